#include "Data.h"

#include "Paths.h"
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

void createSchema(SqlDatabase& db, const QList<const TableDef*>& tables) {
    for (const TableDef* table : tables) {
        db.exec(table->createSql(table->name));
        for (const QString& sql : table->createIndexSql(table->name))
            db.exec(sql);
    }
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
}

void removeFile(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw StoreError(QStringLiteral("Cannot delete %1.").arg(path));
}

void replaceFile(const QString& from, const QString& to) {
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
    damagedAccountsCopy_.clear();
    const QString path = accountsPath();
    const DatabaseCheck check = CheckDatabase(path, DatabaseRole::Accounts);
    switch (check.state) {
    case DatabaseState::Missing:
        return AccountsFile::NoAccounts;
    case DatabaseState::Unavailable:
        ShowError(unavailableText(QStringLiteral("The accounts file"), path, check));
        return AccountsFile::Unavailable;
    case DatabaseState::Damaged:
        return keepDamagedAccounts(path) ? AccountsFile::NoAccounts : AccountsFile::Unavailable;
    case DatabaseState::Usable:
        break;
    }
    try {
        dbUsers.setPath(path);
        dbUsers.connect();
        tbUsers.bind(usersTable().name);
        tbUsers.open();
        return tbUsers.count() > 0 ? AccountsFile::HasAccounts : AccountsFile::NoAccounts;
    } catch (const StoreError& error) {
        // Found sound a moment ago; whatever stops it now (another program took it) is no reason to start afresh.
        tbUsers.close();
        dbUsers.disconnect();
        ShowError(QStringLiteral("The accounts file \"%1\" cannot be opened now: %2\r\nIt has not been changed.")
                      .arg(path, error.text()));
        return AccountsFile::Unavailable;
    }
}

bool TdatMain::keepDamagedAccounts(const QString& path) {
    QString kept;
    try {
        kept = keepFileAside(path, QStringLiteral(".damaged"));
    } catch (const StoreError& error) {
        ShowError(
            QStringLiteral("The accounts file \"%1\" is damaged and cannot be renamed: %2").arg(path, error.text()));
        return false;
    }
    damagedAccountsCopy_ = kept;
    ShowError(QStringLiteral("The accounts file is damaged.\r\nIt has been kept as \"%1\"; a new accounts file "
                             "will be created.")
                  .arg(kept));
    return true;
}

void TdatMain::AddAccount(const QString& fullName, const QString& fileName, const QDate& birthday,
                          const QString& passwordHash) {
    const QString path = accountsPath();
    if (!dbUsers.connected() || dbUsers.path() != path) {
        // A new accounts file is private to its owner from the moment it exists.
        createPrivateFile(path);
        dbUsers.setPath(path);
        dbUsers.connect();
    }
    if (!dbUsers.db().hasTable(usersTable().name)) {
        Transaction transaction(dbUsers.db());
        createSchema(dbUsers.db(), {&usersTable()});
        transaction.commit();
    }
    tbUsers.bind(usersTable().name);
    tbUsers.open();
    CurrentId = tbUsers.append({{QStringLiteral("Fullname"), fullName},
                                {QStringLiteral("Birthday"), birthday},
                                {QStringLiteral("Filename"), fileName},
                                {QStringLiteral("Password"), passwordHash}});
    CurrentFullname = fullName;
    CurrentBirthday = birthday;
    CurrentFilename = fileName;
}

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
            table->bind(table->def().name);
            table->setActiveIndex(table->def().activeIndex);
            table->open();
        }
        if (seed)
            seed(*this);
        transaction.commit();
        dbMain.disconnect();
        removeFile(fileName + QStringLiteral("-journal"));
        replaceFile(building, fileName);
    } catch (const StoreError&) {
        dbMain.disconnect();
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
        throw;
    }
    for (Table* table : {&tbTaskClass, &tbTask, &tbPersonClass, &tbPerson, &tbNote})
        table->close();
    ConnectUserDatabase(fileName);
}

void TdatMain::ConnectUserDatabase(const QString& fileName) {
    dbMain.setPath(fileName);
    dbMain.connect();
    for (const QString& sql : lookupIndexSql() + interchangeTableSql())
        dbMain.db().exec(sql);
}

bool TdatMain::CheckDatabaseFile(const QString& fileName, DatabaseRole role) const {
    return CheckDatabase(fileName, role).usable();
}

DatabaseCheck TdatMain::CheckDatabase(const QString& fileName, DatabaseRole role) const {
    return checkDatabase(fileName, role, CheckDepth::Structure);
}

void TdatMain::BeginWorkingCopy(Table& table, const QString& tableName, const QString& copyName) {
    table.close();
    table.bind(tableName);
    beginCopy(table.connection().db(), table.def(), copyName);
    table.bind(copyName);
    table.open();
}

void TdatMain::CommitWorkingCopy(Table& table, const QString& tableName, const QString& copyName) {
    CommitWorkingCopies({{&table, tableName, copyName}});
}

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
    for (const WorkingCopyOfTable& c : copies) {
        c.table->bind(c.tableName);
        c.table->open();
    }
}

void TdatMain::DiscardWorkingCopy(Table& table, const QString& tableName, const QString& copyName) {
    table.close();
    discardCopy(table.connection().db(), copyName);
    table.bind(tableName);
    table.open();
}

bool TdatMain::HasWorkingCopy(const QString& copyName) {
    return copyExists(dbMain.db(), copyName);
}

bool TdatMain::WorkingCopyHoldsChanges(const QString& copyName) {
    return copyHoldsChanges(dbMain.db(), copyName);
}

void TdatMain::ResumeWorkingCopy(Table& table, const QString& copyName) {
    table.close();
    table.bind(copyName);
    table.open();
    resumeCopy(table.connection().db(), table.def(), copyName);
}
