#include "Accounts.h"

#include "Password.h"

namespace store {

std::optional<Record> findAccount(Table& users, const QString& fullName, const QString& password) {
    return firstVerified(accountsNamed(users, fullName), password);
}

QList<Record> accountsNamed(Table& users, const QString& fullName) {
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

bool isValidBirthday(int year, int month, int day) {
    return year >= 1500 && year <= 2500 && QDate::isValid(year, month, day);
}

} // namespace store
