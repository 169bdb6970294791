#pragma once

#include "Table.h"

#include <QDate>
#include <optional>

namespace store {

// The first account, in table order, whose full name equals the typed one exactly (same case, no
// trimming) and whose stored hash verifies the typed password.
std::optional<Record> findAccount(Table& users, const QString& fullName, const QString& password);
// The two steps of findAccount: the accounts of that exact name, in table order, and the first of them whose stored
// hash verifies the password. The second touches no table, so it may run on a thread of its own.
QList<Record> accountsNamed(Table& users, const QString& fullName);
std::optional<Record> firstVerified(const QList<Record>& accounts, const QString& password);

// Whether two file names name the same file, once relative names are placed in the program folder and links are
// followed; a file that does not exist yet is compared by its folder's resolved path and its name.
bool sameFile(const QString& a, const QString& b);
// The accounts, in table order, whose database is that file, leaving out the row exceptId.
QList<Record> accountsUsingFile(Table& users, const QString& fileName, qint64 exceptId = 0);
// Points every account whose database is the file `from` at `to`, where that file has been kept; returns how many.
int followKeptFile(Table& users, const QString& from, const QString& to);

// Why a file cannot hold an account's database (one the program keeps for itself, or a folder), in the words the
// account dialogs show; nothing when it can.
std::optional<QString> accountFileProblem(const QString& fileName);

// True when month, day and year form a calendar date with the year in 1500..2500.
bool isValidBirthday(int year, int month, int day);

} // namespace store
