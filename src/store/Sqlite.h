#pragma once

// A small wrapper over the SQLite C API: connections, prepared statements with bound parameters,
// and nestable transactions. Errors of the engine are thrown as StoreError carrying the engine's text.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class StoreError : public std::runtime_error {
public:
    // code is the engine's extended result code, 0 for an error that is not the engine's.
    explicit StoreError(const QString& text, int code = 0)
        : std::runtime_error(text.toStdString()), text_(text), code_(code) {}
    const QString& text() const { return text_; }
    int code() const { return code_; }

private:
    QString text_;
    int code_;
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

    void exec(const QString& sql);
    // A statement of that text; one prepared before and finished with is used again (reset, nothing bound).
    SqlStatement prepare(const QString& sql);
    qint64 lastInsertId() const;
    int changes() const;
    bool hasTable(const QString& name); // table or view, any letter case
    bool inTransaction() const;

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    QString path_;
    bool readOnly_ = false;
    std::shared_ptr<StatementShelf> shelf_;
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
    SqlStatement(sqlite3* db, sqlite3_stmt* stmt, QByteArray sql, std::shared_ptr<StatementShelf> shelf);
    void check(int rc) const;
    int bindText(int position, const QString& text);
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
    QString name_;
    bool done_ = false;
};

} // namespace store
