#include "Accounts.h"

#include "Password.h"

namespace store {

std::optional<Record> findAccount(Table& users, const QString& fullName, const QString& password) {
    users.setActiveIndex({});
    for (const Record& row : users.rows()) {
        if (row.value(QStringLiteral("Fullname")).toString() != fullName)
            continue;
        if (verifyPassword(row.value(QStringLiteral("Password")).toString(), password))
            return row;
    }
    return std::nullopt;
}

bool isValidBirthday(int year, int month, int day) {
    return year >= 1500 && year <= 2500 && QDate::isValid(year, month, day);
}

} // namespace store
