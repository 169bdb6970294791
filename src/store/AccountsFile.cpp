#include "AccountsFile.h"

#include "DatabaseCheck.h"
#include "Errors.h"
#include "Paths.h"

namespace store {

namespace {

// Keeps a damaged accounts file under a new name and tells the user; the kept name, or empty when it could not be
// renamed (the user has been told that too).
QString keepDamagedAccounts(const QString& path) {
    QString kept;
    try {
        kept = keepFileAside(path, QStringLiteral(".damaged"));
    } catch (const StoreError& error) {
        reportError(
            QStringLiteral("The accounts file \"%1\" is damaged and cannot be renamed: %2").arg(path, error.text()));
        return {};
    }
    reportError(QStringLiteral("The accounts file is damaged.\r\nIt has been kept as \"%1\"; a new accounts file "
                               "will be created.")
                    .arg(kept));
    return kept;
}

} // namespace

OpenedAccounts openAccountsFile(Connection& db, Table& users, const QString& path) {
    const DatabaseCheck check = checkDatabase(path, DatabaseRole::Accounts, CheckDepth::Structure);
    switch (check.state) {
    case DatabaseState::Missing:
        return {AccountsFile::NoAccounts, {}};
    case DatabaseState::Unavailable:
        reportError(unavailableText(QStringLiteral("The accounts file"), path, check));
        return {AccountsFile::Unavailable, {}};
    case DatabaseState::Damaged: {
        const QString kept = keepDamagedAccounts(path);
        return {kept.isEmpty() ? AccountsFile::Unavailable : AccountsFile::NoAccounts, kept};
    }
    case DatabaseState::Usable:
        break;
    }
    try {
        db.setPath(path);
        db.connect();
        users.useTable(usersTable().name);
        users.open();
        return {users.count() > 0 ? AccountsFile::HasAccounts : AccountsFile::NoAccounts, {}};
    } catch (const StoreError& error) {
        // Found sound a moment ago; whatever stops it now (another program took it) is no reason to start afresh.
        users.close();
        db.disconnect();
        reportError(QStringLiteral("The accounts file \"%1\" cannot be opened now: %2\r\nIt has not been changed.")
                        .arg(path, error.text()));
        return {AccountsFile::Unavailable, {}};
    }
}

qint64 addAccount(Connection& db, Table& users, const QString& path, const QString& fullName, const QString& fileName,
                  const QDate& birthday, const QString& passwordHash) {
    if (!db.connected() || db.path() != path) {
        // A new accounts file is private to its owner from the moment it exists.
        createPrivateFile(path);
        db.setPath(path);
        db.connect();
    }
    if (!db.db().hasTable(usersTable().name)) {
        Transaction transaction(db.db());
        createSchema(db.db(), {&usersTable()});
        transaction.commit();
    }
    users.useTable(usersTable().name);
    users.open();
    return users.append({{QStringLiteral("Fullname"), fullName},
                         {QStringLiteral("Birthday"), birthday},
                         {QStringLiteral("Filename"), fileName},
                         {QStringLiteral("Password"), passwordHash}});
}

} // namespace store
