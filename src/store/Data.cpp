/*
 * Holds the program's table objects and connections and moves them between database files and
 * working copies. The accounts live on dbUsers, the personal tables on dbMain. A new personal
 * database is built under a temporary name, moved into place and then connected, and connecting
 * also adds the indexes, tables and columns an older file lacks. A working copy is used by
 * rebinding a Table object to the copy's name, and committing or discarding binds it back to the
 * real table.
 */
#include "Data.h"

#include "Paths.h"
#include "SearchIndex.h"
#include "WorkingCopy.h"
#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace store;

TdatMain* datMain = nullptr;

namespace {
QList<std::function<void(SqlDatabase&)>>& layerSchemas() {
    // Being local to the function, the list is built on first use, so schemas can be added even
    // while other files' static objects are still being initialised.
    static QList<std::function<void(SqlDatabase&)>> makers;
    return makers;
}
} // namespace

// The function is kept and run at every later ConnectUserDatabase, so it must cope with a database
// that already has its tables. One added after connecting takes effect at the next connect.
void store::addDatabaseSchema(std::function<void(SqlDatabase&)> make) {
    layerSchemas().append(std::move(make));
}

namespace {

// A file that is not there counts as deleted; only a failed removal throws.
void removeFile(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw StoreError(QStringLiteral("Cannot delete %1.").arg(path));
}

void replaceFile(const QString& from, const QString& to) {
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to
    // when the target exists.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw StoreError(QStringLiteral("%1: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

TdatMain::TdatMain()
    : tbUsers(dbUsers, usersTable()), tbTaskClass(dbMain, taskClassTable()), tbTask(dbMain, taskTable()),
      tbPersonClass(dbMain, personClassTable()), tbPerson(dbMain, personTable()), tbNote(dbMain, noteTable()),
      tbHelp(dbHelp, helpTable()) {
    datMain = this;
}

TdatMain::~TdatMain() {
    // A later TdatMain may have taken over the pointer, which must then stay.
    if (datMain == this)
        datMain = nullptr;
}

QString TdatMain::accountsPath() {
    return programFolder() + QStringLiteral("Users.dat");
}

QString TdatMain::defaultDatabase() {
    return programFolder() + QStringLiteral("Default.dat");
}

QString TdatMain::settingsPath() {
    return programFolder() + QStringLiteral("Setting.dat");
}

bool TdatMain::isProgramFile(const QString& path) {
    // A file that does not exist yet has no canonical path; its folder may (a link to the program folder).
    const auto canonical = [](const QString& file) {
        const QFileInfo info(QDir::cleanPath(QDir(programFolder()).absoluteFilePath(file)));
        if (info.exists())
            return info.canonicalFilePath();
        const QString folder = info.absoluteDir().canonicalPath();
        return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    };
    const QString target = canonical(path);
    // SQLite's rollback journals, named after the database with "-journal", are reserved along
    // with the files themselves.
    for (const QString& own : {accountsPath(), settingsPath()})
        for (const QString& file : {own, own + QStringLiteral("-journal")})
            if (canonical(file) == target)
                return true;
    return false;
}

void TdatMain::ClearCurrentAccount() {
    LoggedIn = false;
    CurrentId = 0;
    CurrentFilename.clear();
    CurrentFullname.clear();
    CurrentBirthday = core::today();
}

TdatMain::AccountsFile TdatMain::OpenAccounts() {
    const OpenedAccounts opened = openAccountsFile(dbUsers, tbUsers, accountsPath());
    damagedAccountsCopy_ = opened.damagedCopy;
    return opened.state;
}

void TdatMain::AddAccount(const QString& fullName, const QString& fileName, const QDate& birthday,
                          const QString& passwordHash) {
    // The row is written first; if that throws, the current account's fields keep their old
    // values.
    CurrentId = addAccount(dbUsers, tbUsers, accountsPath(), fullName, fileName, birthday, passwordHash);
    CurrentFullname = fullName;
    CurrentBirthday = birthday;
    CurrentFilename = fileName;
}

// Builds a complete database under another name, then swaps it in and connects to it. Whatever
// dbMain had open is closed first and is not reopened after a failure, so the caller must then
// connect a database again before using the tables.
void TdatMain::CreateUserDatabase(const QString& fileName, const SeedRows& seed) {
    const QString folder = folderOf(fileName);
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw StoreError(QStringLiteral("Cannot create the folder %1.").arg(folder));
    for (Table* table : {&tbTaskClass, &tbTask, &tbPersonClass, &tbPerson, &tbNote})
        table->close();
    dbMain.disconnect();

    // The new database is written beside the target under a name of its own and moved over it only when complete,
    // so a failure leaves no half-written file behind and no other file is touched on the way.
    const QString building = createPrivateUniqueFile(fileName + QStringLiteral(".new-"));
    dbMain.setPath(building);
    try {
        dbMain.connect();
        Transaction transaction(dbMain.db());
        createSchema(dbMain.db(), personalTables());
        for (Table* table : {&tbTaskClass, &tbTask, &tbPersonClass, &tbPerson, &tbNote}) {
            table->useTable(table->def().name);
            table->setActiveIndex(table->def().activeIndex);
            table->open();
        }
        // The seed runs inside the transaction with the tables open on the new file, so its rows
        // are committed together with the schema. A StoreError it throws abandons the whole file.
        if (seed)
            seed(*this);
        transaction.commit();
        // The connection is closed before the rename, so SQLite does not hold the file while its
        // name changes.
        dbMain.disconnect();
        // A journal left by the former database would be taken by SQLite as belonging to the new
        // file and rolled back into it, so it goes before the swap.
        removeFile(fileName + QStringLiteral("-journal"));
        replaceFile(building, fileName);
    } catch (const StoreError&) {
        dbMain.disconnect();
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
        throw;
    }
    // The table objects were opened on the building connection, so they are closed before dbMain
    // gets its final path; ConnectUserDatabase does not open them again.
    for (Table* table : {&tbTaskClass, &tbTask, &tbPersonClass, &tbPerson, &tbNote})
        table->close();
    ConnectUserDatabase(fileName);
}

// Brings the schema up to date on every connect, for old and new files alike, so each statement
// run here must be repeatable. The personal tables themselves must already exist, and opening them
// is left to the caller.
void TdatMain::ConnectUserDatabase(const QString& fileName) {
    dbMain.setPath(fileName);
    dbMain.connect();
    for (const QString& sql : lookupIndexSql() + interchangeTableSql())
        dbMain.db().exec(sql);
    for (const AddedColumn& added : interchangeAddedColumns()) {
        // SQLite's ADD COLUMN fails on a column that already exists, so the table's column list is
        // asked first. The query ends with the lambda, before the ALTER runs.
        const bool has = [&] {
            SqlStatement query =
                dbMain.db().prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2"));
            query.bind(1, added.table).bind(2, added.column);
            return query.step();
        }();
        if (!has)
            dbMain.db().exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3")
                                 .arg(added.table, added.column, added.definition));
    }
    createSearchIndex(dbMain.db());
    for (const auto& make : layerSchemas())
        make(dbMain.db());
}

bool TdatMain::CheckDatabaseFile(const QString& fileName, DatabaseRole role) const {
    return checkDatabase(fileName, role, CheckDepth::Structure).usable();
}

void TdatMain::BeginWorkingCopy(Table& table, const QString& tableName, const QString& copyName) {
    table.close();
    // Goes back to the real table first, so the copy is made from it even if the object was still
    // bound to an earlier copy.
    table.useTable(tableName);
    beginCopy(table.connection().db(), table.def(), copyName);
    table.useTable(copyName);
    table.open();
}

void TdatMain::CommitWorkingCopy(Table& table, const QString& tableName, const QString& copyName) {
    CommitWorkingCopies({{&table, tableName, copyName}});
}

// Writes all copies back in one transaction, which is opened on the first copy's connection, so
// every copy in the list must share that connection. If anything throws, the second loop is not
// reached and the tables stay closed and pointed at their copies, from where DiscardWorkingCopy
// can take them back.
void TdatMain::CommitWorkingCopies(const QList<WorkingCopyOfTable>& copies) {
    if (copies.isEmpty())
        return;
    SqlDatabase& db = copies.first().table->connection().db();
    {
        Transaction transaction(db);
        for (const WorkingCopyOfTable& c : copies) {
            c.table->close();
            commitCopy(c.table->connection().db(), c.table->def(), c.copyName);
        }
        transaction.commit();
    }
    // Rebinding waits for the commit, so the tables reopen on data that is already final.
    for (const WorkingCopyOfTable& c : copies) {
        c.table->useTable(c.tableName);
        c.table->open();
    }
}

void TdatMain::DiscardWorkingCopy(Table& table, const QString& tableName, const QString& copyName) {
    table.close();
    // If this throws, the table is left closed and bound to the copy; ClassEdit::discard relies on
    // that to find the tables it still has to rebind.
    discardCopy(table.connection().db(), copyName);
    table.useTable(tableName);
    table.open();
}

bool TdatMain::HasWorkingCopy(const QString& copyName) {
    return copyExists(dbMain.db(), copyName);
}

bool TdatMain::WorkingCopyHoldsChanges(const QString& copyName) {
    return copyHoldsChanges(dbMain.db(), copyName);
}

// Unlike BeginWorkingCopy, this makes no fresh copy: the table is bound to the one already in the
// file, keeping the edits it holds.
void TdatMain::ResumeWorkingCopy(Table& table, const QString& copyName) {
    table.close();
    table.useTable(copyName);
    table.open();
    resumeCopy(table.connection().db(), table.def(), copyName);
}
