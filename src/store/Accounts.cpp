/*
 * Looks accounts up by name and password and compares the database files they name. Names are
 * matched first and passwords checked only on the rows that remain, since several accounts may
 * share a name. File comparisons go through resolvedPath, so two spellings of one path count as
 * the same file.
 */
#include "Accounts.h"

#include "Data.h"
#include "Password.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

namespace store {

std::optional<Record> findAccount(Table& users, const QString& fullName, const QString& password) {
    return firstVerified(accountsNamed(users, fullName), password);
}

QList<Record> accountsNamed(Table& users, const QString& fullName) {
    // Clears the active index so that rows are walked in table order; it is not set back
    // afterwards.
    users.setActiveIndex({});
    QList<Record> named;
    for (const Record& row : users.rows())
        if (row.value(QStringLiteral("Fullname")).toString() == fullName)
            named << row;
    return named;
}

std::optional<Record> firstVerified(const QList<Record>& accounts, const QString& password) {
    for (const Record& row : accounts)
        if (verifyPassword(row.value(QStringLiteral("Password")).toString(), password))
            return row;
    return std::nullopt;
}

namespace {

QString resolvedPath(const QString& fileName) {
    const QFileInfo info(QDir::cleanPath(QDir(programFolder()).absoluteFilePath(fileName)));
    if (info.exists())
        return info.canonicalFilePath();
    // For a new file only the folder can be resolved: with "link" leading to "/data",
    // "/x/link/a.dat" becomes "/data/a.dat". A missing folder too leaves the plain absolute path.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

bool sameFile(const QString& a, const QString& b) {
    return resolvedPath(a) == resolvedPath(b);
}

QList<Record> accountsUsingFile(Table& users, const QString& fileName, qint64 exceptId) {
    users.setActiveIndex({});
    const QString target = resolvedPath(fileName);
    QList<Record> found;
    for (const Record& row : users.rows())
        if (fieldValue(row, QStringLiteral("Id")).toLongLong() != exceptId &&
            resolvedPath(row.value(QStringLiteral("Filename")).toString()) == target)
            found << row;
    return found;
}

int followKeptFile(Table& users, const QString& from, const QString& to) {
    // The matches are collected before the first update, because each update changes the field
    // they are matched on.
    const QList<Record> moved = accountsUsingFile(users, from);
    for (const Record& row : moved)
        users.update(fieldValue(row, QStringLiteral("Id")).toLongLong(), {{QStringLiteral("Filename"), to}});
    return int(moved.size());
}

std::optional<QString> accountFileProblem(const QString& fileName) {
    if (TdatMain::isProgramFile(fileName))
        return QStringLiteral("\"%1\" is a file that Tessaly keeps for itself; it cannot hold an account's "
                              "database.\r\nPlease choose another file name.")
            .arg(fileName);
    if (QFileInfo(fileName).isDir())
        return QStringLiteral("\"%1\" is a folder, not a file.\r\nPlease choose another file name.").arg(fileName);
    return std::nullopt;
}

bool isValidBirthday(int year, int month, int day) {
    // The calendar check knows leap years: 29 February passes for 2000 but not for 1900.
    return year >= 1500 && year <= 2500 && QDate::isValid(year, month, day);
}

} // namespace store
