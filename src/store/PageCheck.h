#pragma once

// The engine's check of every page of a database file, run on a thread of its own while the program works on the
// file. The structure check before a login costs the same for any size of file; this one reads the whole file (about
// a second for 400 MB) and so runs behind the program, never in front of it.

#include "DatabaseCheck.h"

#include <QString>
#include <QStringList>

#include <chrono>

#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace store {

class DamageState;

class PageCheck {
public:
    // Called on the check's thread once it has ended: usable, damaged (reason: the engine's first finding) or
    // unavailable (the file could not be read to the end). Not called when the check is stopped.
    using Finished = std::function<void(const DatabaseCheck& result)>;

    // damage, when given, is marked as soon as a fault is found, before finished is called: the connection it belongs
    // to commits nothing from that moment.
    PageCheck(QString path, std::shared_ptr<DamageState> damage, Finished finished);
    ~PageCheck(); // stops the check and waits for its thread
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    void start();
    void stop();

    // For a writer of the program whose lock the check is in the way of (a connection's LockYield): the check lets go
    // of its read lock at once and runs the step it was in again once the file is free. True when it held the lock
    // and has let go. Safe from any thread.
    bool yieldLock();

    // What the check went through so far: its steps (the whole file at once, or one table with its indexes at a time
    // once a writer has come between, or a table's rows a hundred at a time), and how often it let a writer go first.
    struct Progress {
        int stepsDone = 0;
        int yields = 0;
        int tablesByRows = 0; // tables read by their rows, their check having been stopped too often
        bool finished = false;
    };
    Progress progress() const;

private:
    // One statement of the check, which holds the file's read lock while it runs.
    struct Step {
        enum Kind {
            Whole, // the engine's check of the whole file
            Table, // the engine's check of one table with its indexes (name; table empty for the schema)
            Rows,  // the next rows of a table, from above the row `after`
            Index, // every page of one index (name) of a table
        } kind;
        QString name;
        QString table;
        qint64 after = std::numeric_limits<qint64>::min();
        int stops = 0; // how often writers stopped it
        QByteArray sql() const;
    };
    struct StepOutcome {
        QStringList found; // what the engine's check reported ("ok" or its findings)
        int rows = 0;
        qint64 lastRow = 0;
        QString failure;
        int failureCode = 0;
    };
    enum class StepEnd { Checked, Interrupted, Failed };
    void run();
    StepEnd runStep(sqlite3* db, const Step& step, StepOutcome& out);
    void end(const DatabaseCheck& result);
    void setRunning(bool running);
    static void clearInterrupt(sqlite3* db);
    // The names a query of the schema lists; the engine's result code.
    int schemaNames(sqlite3* db, const QByteArray& sql, QStringList& names);
    static int stopWanted(void* self);
    static int waitForFile(void* self, int count);

    QString path_;
    std::shared_ptr<DamageState> damage_;
    Finished finished_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    sqlite3* db_ = nullptr;    // the check's connection while a step runs; interrupted under mutex_ only
    bool holding_ = false;     // a step is under way and may hold the read lock
    bool running_ = false;     // its statement is being stepped
    bool interrupted_ = false; // a writer asked the running step to let go
    bool stop_ = false;
    int writersWaiting_ = 0; // writers in yieldLock
    Progress progress_;
    std::chrono::steady_clock::time_point busySince_;
};

} // namespace store
