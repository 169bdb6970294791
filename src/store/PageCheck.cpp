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

QByteArray tableStep(const QString& table) {
    QString name = table;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("PRAGMA quick_check(\"%1\")").arg(name).toUtf8();
}

bool isDamageCode(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

} // namespace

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
    if (thread_.joinable())
        thread_.join();
}

bool PageCheck::yieldLock() {
    std::unique_lock lock(mutex_);
    if (!holding_)
        return false;
    interrupted_ = true;
    ++progress_.yields;
    // An interrupt that comes before the step's statement has started is forgotten by the engine: ask again until the
    // step has let go.
    while (holding_) {
        sqlite3_interrupt(db_);
        released_.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
}

PageCheck::Progress PageCheck::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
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
    return check->interrupted_ || check->stop_ ? 1 : 0;
}

PageCheck::StepEnd PageCheck::runStep(sqlite3* db, const QByteArray& sql, QStringList& found, QString& failure) {
    found.clear();
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return StepEnd::Interrupted;
        interrupted_ = false;
        holding_ = true;
    }
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        if (rc != SQLITE_DONE)
            rc = sqlite3_extended_errcode(db);
    }
    if (rc != SQLITE_DONE)
        failure = QString::fromUtf8(sqlite3_errmsg(db));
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
    if (interrupted || (rc & 0xff) == SQLITE_INTERRUPT)
        return StepEnd::Interrupted;
    return rc == SQLITE_DONE ? StepEnd::Checked : StepEnd::Failed;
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
    QList<QByteArray> steps{QByteArrayLiteral("PRAGMA quick_check")};
    bool byTable = false;
    DatabaseCheck result{DatabaseState::Usable, {}};
    QStringList found;
    QString failure;
    for (qsizetype i = 0; i < steps.size();) {
        const StepEnd step = runStep(db, steps[i], found, failure);
        if (step == StepEnd::Interrupted) {
            {
                std::lock_guard lock(mutex_);
                if (stop_)
                    break;
            }
            if (!byTable) {
                byTable = true;
                QList<QByteArray> tables{tableStep(QStringLiteral("sqlite_schema"))};
                sqlite3_stmt* list = nullptr;
                const QByteArray names = "SELECT name FROM sqlite_schema WHERE type = 'table'";
                if (sqlite3_prepare_v2(db, names.constData(), -1, &list, nullptr) == SQLITE_OK)
                    while (sqlite3_step(list) == SQLITE_ROW)
                        tables << tableStep(
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))));
                const int rc = sqlite3_finalize(list);
                if (isDamageCode(rc)) {
                    result = {DatabaseState::Damaged, QString::fromUtf8(sqlite3_errmsg(db))};
                    break;
                }
                steps = tables;
                i = 0;
            }
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            ++progress_.stepsDone;
        }
        if (step == StepEnd::Failed) {
            if (isDamageCode(sqlite3_extended_errcode(db)) || failure.contains(QLatin1String("malformed"))) {
                result = {DatabaseState::Damaged, failure};
                break;
            }
            // A table the program dropped since the list was made (a working copy settled) is simply gone.
            if (byTable && failure.startsWith(QLatin1String("no such table"))) {
                ++i;
                continue;
            }
            result = {DatabaseState::Unavailable, QStringLiteral("it cannot be read (%1)").arg(failure)};
            break;
        }
        if (found != QStringList{QStringLiteral("ok")}) {
            QString first = found.value(0);
            if (first.startsWith(QLatin1String("*** ")) && found.size() > 1)
                first = found.at(1);
            result = {DatabaseState::Damaged, first};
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
