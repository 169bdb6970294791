#include "PageCheck.h"

#include "Sqlite.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringList>

#include <chrono>

namespace store {

namespace {

// A step that waits for the file longer than this (another program holding it) leaves the file unchecked.
constexpr auto LockPatience = std::chrono::seconds(60);

QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Rows read in one step of a table read by its rows: about a megabyte of notes with pictures.
constexpr int RowsPerStep = 100;
// A table's check stopped this often by writers is read by its rows instead, in steps that keep their place.
constexpr int StopsBeforeRows = 2;

// The engine's first finding, without the line that names the database.
QString firstFinding(const QStringList& found) {
    for (const QString& row : found)
        for (const QString& line : row.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("*** ")))
                return line;
    return {};
}

bool isDamageCode(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

} // namespace

QByteArray PageCheck::Step::sql() const {
    switch (kind) {
    case Whole:
        return QByteArrayLiteral("PRAGMA quick_check");
    case Table:
        return QStringLiteral("PRAGMA quick_check(%1)").arg(quoted(name)).toUtf8();
    case Rows:
        return QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ?1 ORDER BY rowid LIMIT %2")
            .arg(quoted(name))
            .arg(RowsPerStep)
            .toUtf8();
    case Index:
        return QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2").arg(quoted(table), quoted(name)).toUtf8();
    }
    return {};
}

PageCheck::PageCheck(QString path, std::shared_ptr<DamageState> damage, Finished finished)
    : path_(std::move(path)), damage_(std::move(damage)), finished_(std::move(finished)) {}

PageCheck::~PageCheck() {
    stop();
}

void PageCheck::start() {
    if (thread_.joinable())
        return;
    thread_ = std::thread([this] { run(); });
}

void PageCheck::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        if (holding_ && db_ != nullptr)
            sqlite3_interrupt(db_);
    }
    released_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool PageCheck::yieldLock() {
    std::unique_lock lock(mutex_);
    if (!holding_)
        return false;
    // No step starts while a writer waits here, so that the writer, once told, finds the file free.
    ++writersWaiting_;
    interrupted_ = true;
    ++progress_.yields;
    // An interrupt that comes before the step's statement has started is forgotten by the engine: ask again until the
    // step has let go. Only a running statement is interrupted, so that no interrupt is left over for the next one.
    while (holding_) {
        if (running_)
            sqlite3_interrupt(db_);
        released_.wait_for(lock, std::chrono::milliseconds(1));
    }
    --writersWaiting_;
    released_.notify_all();
    return true;
}

PageCheck::Progress PageCheck::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void PageCheck::setRunning(bool running) {
    std::lock_guard lock(mutex_);
    running_ = running;
}

void PageCheck::clearInterrupt(sqlite3* db) {
    // An interrupt that reached the statement just as it ended stays set until a statement starts with no other
    // running; until then the parser refuses texts with blanks. A text without blanks, stepped once, clears it.
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT(0)", -1, &statement, nullptr) == SQLITE_OK)
        sqlite3_step(statement);
    sqlite3_finalize(statement);
}

int PageCheck::waitForFile(void* self, int count) {
    auto* check = static_cast<PageCheck*>(self);
    if (count == 0)
        check->busySince_ = std::chrono::steady_clock::now();
    if (stopWanted(self) != 0 || std::chrono::steady_clock::now() - check->busySince_ > LockPatience)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

int PageCheck::stopWanted(void* self) {
    auto* check = static_cast<PageCheck*>(self);
    std::lock_guard lock(check->mutex_);
    return check->interrupted_ || check->stop_ || check->writersWaiting_ > 0 ? 1 : 0;
}

PageCheck::StepEnd PageCheck::runStep(sqlite3* db, const Step& step, StepOutcome& out) {
    out = {};
    const QByteArray sql = step.sql();
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return writersWaiting_ == 0 || stop_; });
        if (stop_)
            return StepEnd::Interrupted;
        interrupted_ = false;
        holding_ = true;
    }
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (rc == SQLITE_OK) {
        if (step.kind == Step::Rows)
            sqlite3_bind_int64(statement, 1, step.after);
        setRunning(true);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            ++out.rows;
            if (step.kind == Step::Rows)
                out.lastRow = sqlite3_column_int64(statement, 0);
            else
                out.found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        if (rc != SQLITE_DONE)
            rc = sqlite3_extended_errcode(db);
        setRunning(false);
    }
    if (rc != SQLITE_DONE) {
        out.failure = QString::fromUtf8(sqlite3_errmsg(db));
        out.failureCode = rc;
    }
    // Finishing the statement ends its read transaction: the lock is free before a waiting writer is told so.
    sqlite3_finalize(statement);
    bool interrupted = false;
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        // What a step found while it was being stopped is not trusted either way: it runs again whole.
        interrupted = interrupted_ || stop_;
        interrupted_ = false;
    }
    released_.notify_all();
    if (interrupted) {
        clearInterrupt(db);
        return StepEnd::Interrupted;
    }
    if ((rc & 0xff) == SQLITE_INTERRUPT)
        return StepEnd::Interrupted;
    return rc == SQLITE_DONE ? StepEnd::Checked : StepEnd::Failed;
}

int PageCheck::schemaNames(sqlite3* db, const QByteArray& sql, QStringList& names) {
    // Read between steps; a writer that comes meanwhile is let go first, as during a step.
    const auto since = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return writersWaiting_ == 0 || stop_; });
        }
        names.clear();
        sqlite3_stmt* list = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &list, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(list)) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
        }
        sqlite3_finalize(list);
        if ((rc & 0xff) != SQLITE_INTERRUPT && (rc & 0xff) != SQLITE_BUSY)
            return rc;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || std::chrono::steady_clock::now() - since > LockPatience)
                return rc;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PageCheck::run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        end({DatabaseState::Unavailable, QStringLiteral("it cannot be read (%1)").arg(text)});
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    // While a writer commits, the check waits for the file (the writer's pending lock keeps new readers out).
    sqlite3_busy_handler(db, &PageCheck::waitForFile, this);
    sqlite3_progress_handler(db, 100, &PageCheck::stopWanted, this);
    {
        std::lock_guard lock(mutex_);
        db_ = db;
    }

    // First the whole file in one statement, which also proves that every page belongs to exactly one table. Once a
    // writer has come between, the check goes on table by table (each with its indexes; the schema with the free
    // pages), so that a stopped step costs one table's worth of reading, not the file's.
    QList<Step> steps{Step{Step::Whole, {}, {}}};
    bool byTable = false;
    bool locked = false; // the last step found the file locked
    auto lockedSince = std::chrono::steady_clock::now();
    DatabaseCheck result{DatabaseState::Usable, {}};
    StepOutcome out;
    const auto failed = [&](int rc) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        result = isDamageCode(rc)
                     ? DatabaseCheck{DatabaseState::Damaged, text}
                     : DatabaseCheck{DatabaseState::Unavailable, QStringLiteral("it cannot be read (%1)").arg(text)};
    };
    for (qsizetype i = 0; i < steps.size();) {
        Step& current = steps[i];
        const StepEnd end = runStep(db, current, out);
        if (end == StepEnd::Interrupted) {
            // It had the file: a writer, not another program, stopped it. While the program keeps writing, the
            // check keeps waiting; it ends when the writes pause.
            locked = false;
            {
                std::lock_guard lock(mutex_);
                if (stop_)
                    break;
            }
            if (current.kind == Step::Whole) {
                byTable = true;
                QStringList names;
                const int rc =
                    schemaNames(db, QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"), names);
                if (rc != SQLITE_OK) {
                    failed(rc);
                    break;
                }
                steps = {Step{Step::Table, QStringLiteral("sqlite_schema"), {}}};
                for (const QString& name : std::as_const(names))
                    steps << Step{Step::Table, name, name};
                i = 0;
            } else if (current.kind == Step::Table && !current.table.isEmpty() && ++current.stops >= StopsBeforeRows) {
                // The table is longer to check than the pause between two saves: its rows are read in short steps
                // (every page of the rows and their overflow is loaded, and the engine checks each page it loads),
                // then each of its indexes whole.
                QStringList indexes;
                const QString table = current.table;
                const int rc = schemaNames(
                    db,
                    QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = %1")
                        .arg(QLatin1Char('\'') + QString(table).replace(QLatin1Char('\''), QStringLiteral("''")) +
                             QLatin1Char('\''))
                        .toUtf8(),
                    indexes);
                if (rc != SQLITE_OK) {
                    failed(rc);
                    break;
                }
                steps[i] = Step{Step::Rows, table, table};
                {
                    std::lock_guard lock(mutex_);
                    ++progress_.tablesByRows;
                }
                for (const QString& index : std::as_const(indexes))
                    steps.insert(i + 1, Step{Step::Index, index, table});
            }
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            ++progress_.stepsDone;
        }
        const bool busy = end == StepEnd::Failed && (out.failureCode & 0xff) == SQLITE_BUSY;
        if (busy && !locked)
            lockedSince = std::chrono::steady_clock::now();
        locked = busy;
        if (busy && std::chrono::steady_clock::now() - lockedSince < LockPatience) {
            // The file was being committed to when this step looked at it (the engine answers a reader that meets
            // a commit's journal without waiting): the step runs again.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (end == StepEnd::Failed) {
            if (isDamageCode(out.failureCode)) {
                const QString finding = firstFinding(out.found);
                result = {DatabaseState::Damaged, finding.isEmpty() ? out.failure : finding};
                break;
            }
            // A table the program dropped since the list was made (a working copy settled) is simply gone.
            if (byTable && (out.failure.startsWith(QLatin1String("no such table")) ||
                            out.failure.startsWith(QLatin1String("no such index")))) {
                ++i;
                continue;
            }
            result = {DatabaseState::Unavailable, QStringLiteral("it cannot be read (%1)").arg(out.failure)};
            break;
        }
        if (current.kind == Step::Rows) {
            if (out.rows == 0)
                ++i;
            else
                current.after = out.lastRow;
            continue;
        }
        if (current.kind != Step::Index && out.found != QStringList{QStringLiteral("ok")}) {
            result = {DatabaseState::Damaged, firstFinding(out.found)};
            break;
        }
        ++i;
    }
    bool stopped = false;
    {
        std::lock_guard lock(mutex_);
        db_ = nullptr;
        stopped = stop_;
    }
    sqlite3_close(db);
    if (!stopped)
        end(result);
}

void PageCheck::end(const DatabaseCheck& result) {
    if (result.state == DatabaseState::Damaged && damage_)
        damage_->markDamaged(result.reason);
    {
        std::lock_guard lock(mutex_);
        progress_.finished = true;
    }
    if (finished_)
        finished_(result);
}

} // namespace store
