#include "Sqlite.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringEncoder>

#include <atomic>
#include <chrono>
#include <thread>

namespace store {

// Statements finished with, by their text, for the connection to use again: the store runs the same few texts
// thousands of times (every row an import writes), and preparing one costs more than running it. Texts made for one
// occasion fill the shelf too, so a full shelf is emptied rather than kept in order of use.
struct StatementShelf {
    static constexpr int Room = 200;

    sqlite3* db = nullptr; // null once the connection is closed: statements coming back are finalized
    QHash<QByteArray, QList<sqlite3_stmt*>> statements;
    int count = 0;

    sqlite3_stmt* take(const QByteArray& sql) {
        auto found = statements.find(sql);
        if (found == statements.end() || found->isEmpty())
            return nullptr;
        --count;
        return found->takeLast();
    }

    void putBack(const QByteArray& sql, sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (count >= Room)
            clear();
        statements[sql].append(stmt);
        ++count;
    }

    void clear() {
        for (const QList<sqlite3_stmt*>& list : std::as_const(statements))
            for (sqlite3_stmt* stmt : list)
                sqlite3_finalize(stmt);
        statements.clear();
        count = 0;
    }
};

namespace {

QString engineText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

bool isDamageCode(int code) {
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// As long as a lock held by another program is waited for, as before every write was asked whether a reader of ours
// is in the way.
constexpr int BusyTimeoutMs = 2000;

} // namespace

bool StoreError::isDamage() const {
    return isDamageCode(code_);
}

bool DamageState::markDamaged(const QString& reason) {
    std::lock_guard lock(mutex_);
    if (damaged_.load())
        return false;
    reason_ = reason;
    damaged_.store(true);
    return true;
}

QString DamageState::reason() const {
    std::lock_guard lock(mutex_);
    return reason_;
}

SqlDatabase::~SqlDatabase() {
    close();
}

void SqlDatabase::open(const QString& path, bool readOnly) {
    close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    flags |= SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString text = engineText(db, rc);
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        throw StoreError(QStringLiteral("%1: %2").arg(path, text), code);
    }
    static std::atomic<quint64> openings{0};
    db_ = db;
    path_ = path;
    readOnly_ = readOnly;
    opening_ = ++openings;
    shelf_ = std::make_shared<StatementShelf>();
    shelf_->db = db_;
    damage_ = std::make_shared<DamageState>();
    queryOnly_ = false;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &SqlDatabase::waitForLock, this);
    // The last guard of a file known damaged: whatever path a write takes, its commit turns into a rollback.
    sqlite3_commit_hook(db_, &SqlDatabase::refuseCommit, this);
    if (!readOnly) {
        // Every commit reaches the disk before it returns: nothing a user saved is lost to a crash.
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // Up to 64 MB of pages are kept, taken only as they are used: an import of 10,000 contacts with photos
        // goes through about 30 MB, and with the default 2 MB its updates took a sixth longer (measured).
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
    }
}

void SqlDatabase::close() {
    if (shelf_) {
        shelf_->clear();
        shelf_->db = nullptr;
        shelf_.reset();
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int SqlDatabase::waitForLock(void* self, int count) {
    return static_cast<SqlDatabase*>(self)->lockBusy(count) ? 1 : 0;
}

bool SqlDatabase::lockBusy(int count) {
    if (count == 0)
        busySince_.start();
    if (lockYield_ && lockYield_())
        return true;
    if (busySince_.elapsed() >= BusyTimeoutMs)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 3 ? 1 : 10));
    return true;
}

int SqlDatabase::refuseCommit(void* self) {
    return static_cast<SqlDatabase*>(self)->damage_->damaged() ? 1 : 0;
}

void SqlDatabase::fail(int rc, const QString& text) {
    if (isDamageCode(rc) && damage_->markDamaged(text) && damageListener_) {
        damageListener_(text);
        throw StoreError(text, rc, true);
    }
    if (damage_->damaged() && ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CONSTRAINT))
        throw StoreError(QStringLiteral("The database \"%1\" is damaged: nothing more is written into it.").arg(path_),
                         rc, isDamageCode(rc));
    throw StoreError(text, rc, isDamageCode(rc) && damageListener_ != nullptr);
}

void SqlDatabase::refuseWriteWhenDamaged(bool writes) {
    if (!damage_->damaged())
        return;
    if (!queryOnly_) {
        // From now on the engine itself refuses every change, also of texts run whole.
        queryOnly_ = true;
        sqlite3_exec(db_, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    }
    if (writes)
        fail(SQLITE_READONLY, {});
}

void SqlDatabase::exec(const QString& sql) {
    if (db_ == nullptr)
        throw StoreError(QStringLiteral("The database is not connected."));
    refuseWriteWhenDamaged(false);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        QString text = message != nullptr ? QString::fromUtf8(message) : engineText(db_, rc);
        sqlite3_free(message);
        fail(sqlite3_extended_errcode(db_) != SQLITE_OK ? sqlite3_extended_errcode(db_) : rc, text);
    }
}

SqlStatement SqlDatabase::prepare(const QString& sql) {
    if (db_ == nullptr)
        throw StoreError(QStringLiteral("The database is not connected."));
    QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = shelf_->take(text);
    if (stmt == nullptr) {
        const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, engineText(db_, rc));
    }
    return SqlStatement(this, stmt, std::move(text), shelf_);
}

qint64 SqlDatabase::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SqlDatabase::changes() const {
    return sqlite3_changes(db_);
}

bool SqlDatabase::hasTable(const QString& name) {
    auto q = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
                                    "COLLATE NOCASE"));
    q.bind(1, name);
    return q.step();
}

bool SqlDatabase::inTransaction() const {
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

SqlStatement::SqlStatement(SqlDatabase* owner, sqlite3_stmt* stmt, QByteArray sql,
                           std::shared_ptr<StatementShelf> shelf)
    : owner_(owner), db_(owner->handle()), stmt_(stmt), sql_(std::move(sql)), shelf_(std::move(shelf)) {}

SqlStatement::~SqlStatement() {
    if (stmt_ == nullptr)
        return;
    // An EXPLAIN tells of the schema as it was when prepared, since it never looks at the tables: it is not kept.
    if (shelf_ && shelf_->db == db_ && sqlite3_stmt_isexplain(stmt_) == 0)
        shelf_->putBack(sql_, stmt_);
    else
        sqlite3_finalize(stmt_);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : owner_(other.owner_), db_(other.db_), stmt_(other.stmt_), sql_(std::move(other.sql_)),
      shelf_(std::move(other.shelf_)) {
    other.stmt_ = nullptr;
}

void SqlStatement::check(int rc) const {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        owner_->fail(rc, engineText(db_, rc));
}

SqlStatement& SqlStatement::bind(const QString& name, const QVariant& value) {
    int position = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
    if (position == 0)
        throw StoreError(QStringLiteral("Unknown parameter %1").arg(name));
    return bind(position, value);
}

int SqlStatement::bindText(int position, const QString& text) {
    if (text.isEmpty())
        return sqlite3_bind_text(stmt_, position, "", 0, SQLITE_STATIC);
    // Encoded straight into memory SQLite takes over, so the text is neither copied again nor allocated twice.
    QStringEncoder utf8(QStringEncoder::Utf8);
    char* buffer = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(utf8.requiredSpace(text.size()))));
    if (buffer == nullptr)
        return SQLITE_NOMEM;
    const char* end = utf8.appendToBuffer(buffer, text);
    return sqlite3_bind_text64(stmt_, position, buffer, sqlite3_uint64(end - buffer), sqlite3_free, SQLITE_UTF8);
}

SqlStatement& SqlStatement::bind(int position, const QVariant& value) {
    int rc = SQLITE_OK;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt_, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(stmt_, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            QByteArray bytes = value.toByteArray();
            rc =
                sqlite3_bind_blob64(stmt_, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = bindText(position, value.toDate().toString(Qt::ISODate));
            break;
        case QMetaType::QDateTime:
            rc = bindText(position, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
            break;
        default:
            rc = bindText(position, value.toString());
            break;
        }
    }
    check(rc);
    return *this;
}

bool SqlStatement::step() {
    owner_->refuseWriteWhenDamaged(sqlite3_stmt_readonly(stmt_) == 0);
    int rc = sqlite3_step(stmt_);
    check(rc);
    return rc == SQLITE_ROW;
}

void SqlStatement::run() {
    while (step()) {
    }
}

void SqlStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqlStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString SqlStatement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QVariant SqlStatement::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(textValue(i));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt_, i);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, i)));
    }
    default:
        return QVariant();
    }
}

qint64 SqlStatement::intValue(int i) const {
    return sqlite3_column_int64(stmt_, i);
}

QString SqlStatement::textValue(int i) const {
    const unsigned char* text = sqlite3_column_text(stmt_, i);
    return QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, i));
}

Transaction::Transaction(SqlDatabase& db) : db_(db) {
    // The outermost transaction of a writer takes the write lock first and waits for it (the busy handler): one that
    // read first and then met another connection's write lock (the search index's building) would fail at once,
    // since the engine cannot wait for a lock while the reader holds back the other's commit.
    if (!db_.inTransaction() && !db_.isReadOnly() && !db_.damageState()->damaged()) {
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        outermost_ = true;
        return;
    }
    static int counter = 0;
    name_ = QStringLiteral("sp%1").arg(++counter);
    db_.exec(QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction() {
    if (done_)
        return;
    try {
        if (outermost_) {
            if (db_.inTransaction())
                db_.exec(QStringLiteral("ROLLBACK"));
            return;
        }
        db_.exec(QStringLiteral("ROLLBACK TO ") + name_);
        db_.exec(QStringLiteral("RELEASE ") + name_);
    } catch (const StoreError&) {
        // The connection is already rolled back by the engine (for example after a full disk).
    }
}

void Transaction::commit() {
    db_.exec(outermost_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + name_);
    done_ = true;
}

} // namespace store
