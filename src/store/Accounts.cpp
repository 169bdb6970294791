/*
 * Finds the account that matches a typed name and password, and checks the file name and birthday
 * entered for an account.
 */
#include "Accounts.h"

#include "Data.h"
#include "Password.h"

#include <QFileInfo>

namespace store {

std::optional<Record> findAccount(Table& users, const QString& fullName, const QString& password) {
    return firstVerified(accountsNamed(users, fullName), password);
}

QList<Record> accountsNamed(Table& users, const QString& fullName) {
    // No index is active while reading, so the rows come in table order; the earlier index is not
    // put back.
    users.setActiveIndex({});
    QList<Record> named;
    for (const Record& row : users.rows())
        if (row.value(QStringLiteral("Fullname")).toString() == fullName)
            named << row;
    return named;
}

std::optional<Record> firstVerified(const QList<Record>& accounts, const QString& password) {
    // Several accounts may share a name, so the password decides between them, and the first match
    // wins.
    for (const Record& row : accounts)
        if (verifyPassword(row.value(QStringLiteral("Password")).toString(), password))
            return row;
    return std::nullopt;
}

std::optional<QString> accountFileProblem(const QString& fileName) {
    if (TdatMain::isProgramFile(fileName))
        return QStringLiteral("\"%1\" is a file that Tessaly keeps for itself; it cannot hold an account's "
                              "database.\r\nPlease choose another file name.")
            .arg(fileName);
    // A path that does not exist is no folder and passes.
    if (QFileInfo(fileName).isDir())
        return QStringLiteral("\"%1\" is a folder, not a file.\r\nPlease choose another file name.").arg(fileName);
    return std::nullopt;
}

bool isValidBirthday(int year, int month, int day) {
    // Both end years count; 29 February 1900 fails, as 1900 was no leap year.
    return year >= 1500 && year <= 2500 && QDate::isValid(year, month, day);
}

} // namespace store
