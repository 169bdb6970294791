#include "DatabaseCheck.h"

#include "Schema.h"
#include "Sqlite.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

DatabaseCheck usable() {
    return {DatabaseState::Usable, {}};
}

DatabaseCheck damaged(const QString& reason) {
    return {DatabaseState::Damaged, reason};
}

DatabaseCheck unavailable(const QString& reason) {
    return {DatabaseState::Unavailable, reason};
}

// Sorts an error of the engine. Only the engine's own verdict on the contents counts as damage; anything else (a lock,
// a permission, an I/O failure, lack of memory) may pass, and the file is left alone.
DatabaseCheck fromEngineError(const StoreError& error) {
    switch (error.code() & 0xff) {
    case SQLITE_NOTADB:
        return damaged(QStringLiteral("it is not a database"));
    case SQLITE_CORRUPT:
        return damaged(QStringLiteral("its contents are malformed"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return unavailable(QStringLiteral("it is locked by another program"));
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return unavailable(QStringLiteral("you have no permission to read it"));
    default:
        return unavailable(QStringLiteral("it cannot be read (%1)").arg(error.text()));
    }
}

QList<const TableDef*> requiredDefs(DatabaseRole role) {
    switch (role) {
    case DatabaseRole::Accounts:
        return {&usersTable()};
    case DatabaseRole::Help:
        return {&helpTable()};
    case DatabaseRole::Personal:
        break;
    }
    return personalTables();
}

qint64 pragmaNumber(SqlDatabase& db, const char* pragma) {
    auto statement = db.prepare(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)));
    return statement.step() ? statement.intValue(0) : 0;
}

// What the header and the schema tell, reading no more of the file than they take: the schema can be read, the file
// is as long as its header says, and the tables and fields of the role are there.
DatabaseCheck checkStructure(SqlDatabase& db, DatabaseRole role) {
    pragmaNumber(db, "schema_version");
    const qint64 length = QFileInfo(db.path()).size();
    if (pragmaNumber(db, "page_count") * pragmaNumber(db, "page_size") > length)
        return damaged(QStringLiteral("it is shorter than its contents"));
    for (const TableDef* table : requiredDefs(role)) {
        if (!db.hasTable(table->name))
            return damaged(QStringLiteral("it lacks the table %1").arg(table->name));
        auto info = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
        info.bind(1, table->name);
        QStringList fields;
        while (info.step())
            fields << info.textValue(0).toLower();
        for (const FieldDef& field : table->fields)
            if (!fields.contains(field.name.toLower()))
                return damaged(QStringLiteral("its table %1 lacks the field %2").arg(table->name, field.name));
    }
    return usable();
}

DatabaseCheck checkOpenDatabase(SqlDatabase& db, DatabaseRole role, CheckDepth depth) {
    const DatabaseCheck structure = checkStructure(db, role);
    if (!structure.usable() || depth == CheckDepth::Structure)
        return structure;
    auto check = db.prepare(QStringLiteral("PRAGMA quick_check"));
    if (!check.step() || check.textValue(0) != QLatin1String("ok"))
        return damaged(QStringLiteral("it failed the engine's check"));
    return usable();
}

DatabaseCheck checkCopy(const QString& copy, DatabaseRole role, CheckDepth depth) {
    try {
        SqlDatabase db;
        db.open(copy);
        return checkOpenDatabase(db, role, depth);
    } catch (const StoreError& error) {
        return fromEngineError(error);
    }
}

// A journal left by a crash must be rolled back before the file can be read, and looking may not do that in place.
DatabaseCheck checkOnCopy(const QString& path, DatabaseRole role, CheckDepth depth) {
    QTemporaryDir folder;
    if (!folder.isValid())
        return unavailable(QStringLiteral("it holds an unfinished change and no copy could be made to check it (%1)")
                               .arg(folder.errorString()));
    const QString copy = folder.filePath(QStringLiteral("check.db"));
    const QString journal = QStringLiteral("-journal");
    for (const auto& [from, to] : {std::pair{path, copy}, std::pair{path + journal, copy + journal}}) {
        QFile source(from);
        if (!source.copy(to))
            return unavailable(
                QStringLiteral("it holds an unfinished change and no copy could be made to check it (%1)")
                    .arg(source.errorString()));
    }
    return checkCopy(copy, role, depth);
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

DatabaseCheck checkDatabase(const QString& path, DatabaseRole role, CheckDepth depth) {
    QFileInfo info(path);
    if (!info.exists())
        return {DatabaseState::Missing, {}};
    if (info.isDir())
        return unavailable(QStringLiteral("it is a folder, not a file"));
    if (!info.isFile())
        return unavailable(QStringLiteral("it is not a plain file"));

    // The engine reports an unreadable file only when it first reads; ask the system, whose answer names the cause.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return unavailable(QStringLiteral("you have no permission to read it"));
        return unavailable(QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    ::close(fd);
    // An empty file is a database without tables; it is not opened, so the engine never tidies a journal beside it.
    if (info.size() == 0)
        return damaged(QStringLiteral("it is empty"));

    try {
        SqlDatabase db;
        db.open(path, true);
        return checkOpenDatabase(db, role, depth);
    } catch (const StoreError& error) {
        // A journal that no program is writing was left by a crash; read-only, the engine refuses to roll it back
        // in place, so the check runs on a copy.
        if ((error.code() & 0xff) == SQLITE_READONLY)
            return checkOnCopy(path, role, depth);
        return fromEngineError(error);
    }
}

bool isUsableDatabase(const QString& path, DatabaseRole role, CheckDepth depth) {
    return checkDatabase(path, role, depth).usable();
}

QString unavailableText(const QString& what, const QString& path, const DatabaseCheck& check) {
    return QStringLiteral("%1 \"%2\" cannot be opened now: %3.\r\nIt has not been changed.")
        .arg(what, path, check.reason);
}

} // namespace store
