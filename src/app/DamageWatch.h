#pragma once

// Watches the personal database while the program runs. The structure check before the login costs the same for any
// size of file, so damage inside a page shows only later: in the check of every page, which runs here on a thread of
// its own, or in the first statement that reads the damaged page. Either way nothing commits into the file from that
// moment (the connection's damage state), and damaged() is emitted once, on the main thread.

#include "store/PageCheck.h"

#include <QObject>

#include <memory>

namespace store {
class SqlDatabase;
}

class TDamageWatch : public QObject {
    Q_OBJECT
public:
    // Watches the file db is connected to now; start() begins the check of every page.
    explicit TDamageWatch(store::SqlDatabase& db, QObject* parent = nullptr);
    ~TDamageWatch() override;

    void start();
    // Ends the check and the watching (before the file is replaced).
    void stop();

    // The check of every page, for those who measure it; null once stopped.
    store::PageCheck* pageCheck() const { return check_.get(); }
    bool checkFinished() const { return finished_; }

signals:
    void damaged(const QString& reason);
    // The check of every page has ended without finding damage (or could not read the file to its end).
    void checkedSound();

private:
    void found(const QString& reason);

    store::SqlDatabase& db_;
    std::unique_ptr<store::PageCheck> check_;
    bool reported_ = false;
    bool finished_ = false;
};
