#pragma once

// A small wrapper over the SQLite C API: connections, prepared statements with bound parameters,
// and nestable transactions. Errors of the engine are thrown as StoreError carrying the engine's text.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class StoreError : public std::runtime_error {
public:
    // code is the engine's extended result code, 0 for an error that is not the engine's.
    // told: the user hears of this error another way (the damage of a watched file is reported by its listener).
    explicit StoreError(const QString& text, int code = 0, bool told = false)
        : std::runtime_error(text.toStdString()), text_(text), code_(code), told_(told) {}
    const QString& text() const { return text_; }
    int code() const { return code_; }
    bool told() const { return told_; }
    // The engine found the file malformed or not a database at all.
    bool isDamage() const;

private:
    QString text_;
    int code_;
    bool told_;
};

// What is known of the damage of one connection's file. Shared by the connection and whatever checks the file beside
// it (on another thread): once it is marked, no transaction on the connection commits again.
class DamageState {
public:
    // Records the damage; true for the first report only. Safe from any thread.
    bool markDamaged(const QString& reason);
    bool damaged() const { return damaged_.load(); }
    QString reason() const;

private:
    std::atomic<bool> damaged_{false};
    mutable std::mutex mutex_;
    QString reason_;
};

class SqlStatement;
struct StatementShelf;

class SqlDatabase {
public:
    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens the file; a missing file is created unless readOnly.
    void open(const QString& path, bool readOnly = false);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const { return readOnly_; }
    const QString& path() const { return path_; }
    // Which opening of a file this is: no two opens in the process share a number, so a reading kept for one
    // connection is not taken for another that counts the same changes.
    quint64 opening() const { return opening_; }

    void exec(const QString& sql);
    // A statement of that text; one prepared before and finished with is used again (reset, nothing bound).
    SqlStatement prepare(const QString& sql);
    qint64 lastInsertId() const;
    int changes() const;
    bool hasTable(const QString& name); // table or view, any letter case
    bool inTransaction() const;

    sqlite3* handle() const { return db_; }

    // The damage known of this file; a new one with each open. Once it is marked nothing commits into the file: a
    // write is refused and an open transaction can only roll back.
    const std::shared_ptr<DamageState>& damageState() const { return damage_; }
    // Called on the connection's thread when a statement first meets the engine's verdict that the file is damaged
    // (SQLITE_CORRUPT, SQLITE_NOTADB); the error thrown then is marked as told. Kept across opens.
    using DamageListener = std::function<void(const QString& reason)>;
    void setDamageListener(DamageListener listener) { damageListener_ = std::move(listener); }
    // Asked first whenever the file's lock is in the way: a reader of our own (the check of every page) that lets go
    // of it at once answers true, and the write goes on without waiting. Kept across opens.
    using LockYield = std::function<bool()>;
    void setLockYield(LockYield yield) { lockYield_ = std::move(yield); }

    // Throws the engine's error rc; damage marks the file first (see damageState).
    [[noreturn]] void fail(int rc, const QString& text);
    // Throws when the file is known damaged and the statement would write.
    void refuseWriteWhenDamaged(bool writes);

private:
    static int waitForLock(void* self, int count);
    static int refuseCommit(void* self);
    bool lockBusy(int count);

    sqlite3* db_ = nullptr;
    QString path_;
    bool readOnly_ = false;
    quint64 opening_ = 0;
    std::shared_ptr<StatementShelf> shelf_;
    std::shared_ptr<DamageState> damage_ = std::make_shared<DamageState>();
    bool queryOnly_ = false; // the engine itself refuses writes (set once the damage is known here)
    DamageListener damageListener_;
    LockYield lockYield_;
    QElapsedTimer busySince_;
};

class SqlStatement {
public:
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds by name (":DateB") or by position (1-based).
    SqlStatement& bind(const QString& name, const QVariant& value);
    SqlStatement& bind(int position, const QVariant& value);
    bool step(); // true while a row is available
    void run();  // steps to the end
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;
    qint64 intValue(int i) const;
    QString textValue(int i) const;

private:
    friend class SqlDatabase;
    SqlStatement(SqlDatabase* owner, sqlite3_stmt* stmt, QByteArray sql, std::shared_ptr<StatementShelf> shelf);
    void check(int rc) const;
    int bindText(int position, const QString& text);
    SqlDatabase* owner_;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QByteArray sql_;
    std::shared_ptr<StatementShelf> shelf_; // where the statement goes back when it is finished with
};

// A transaction that rolls back unless committed; nests through savepoints.
class Transaction {
public:
    explicit Transaction(SqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    SqlDatabase& db_;
    QString name_;           // the savepoint of a nested transaction
    bool outermost_ = false; // began with BEGIN IMMEDIATE
    bool done_ = false;
};

} // namespace store
