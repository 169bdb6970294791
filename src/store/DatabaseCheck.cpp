#include "DatabaseCheck.h"

#include "Schema.h"
#include "Sqlite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace store {

namespace {

bool checkOpenDatabase(SqlDatabase& db, DatabaseRole role) {
    auto check = db.prepare(QStringLiteral("PRAGMA quick_check"));
    if (!check.step() || check.textValue(0) != QLatin1String("ok"))
        return false;
    for (const QString& table : requiredTables(role))
        if (!db.hasTable(table))
            return false;
    return true;
}

bool checkFile(const QString& path, DatabaseRole role, bool readOnly) {
    try {
        SqlDatabase db;
        db.open(path, readOnly);
        return checkOpenDatabase(db, role);
    } catch (const StoreError&) {
        return false;
    }
}

bool checkOnCopy(const QString& path, DatabaseRole role) {
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    QString copy = folder.filePath(QStringLiteral("check.db"));
    if (!QFile::copy(path, copy) || !QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")))
        return false;
    return checkFile(copy, role, false);
}

} // namespace

QStringList requiredTables(DatabaseRole role) {
    switch (role) {
    case DatabaseRole::Accounts:
        return {usersTable().name};
    case DatabaseRole::Help:
        return {helpTable().name};
    case DatabaseRole::Personal:
        break;
    }
    QStringList names;
    for (const TableDef* t : personalTables())
        names << t->name;
    return names;
}

bool isUsableDatabase(const QString& path, DatabaseRole role) {
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    QFileInfo journal(path + QStringLiteral("-journal"));
    if (journal.exists() && journal.size() > 0)
        return checkOnCopy(path, role);
    return checkFile(path, role, true);
}

} // namespace store
