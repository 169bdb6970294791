#pragma once

#include "Table.h"

#include <QDate>
#include <optional>

namespace store {

// The first account, in table order, whose full name equals the typed one exactly (same case, no
// trimming) and whose stored hash verifies the typed password.
std::optional<Record> findAccount(Table& users, const QString& fullName, const QString& password);

// True when month, day and year form a calendar date with the year in 1500..2500.
bool isValidBirthday(int year, int month, int day);

} // namespace store
