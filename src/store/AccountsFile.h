#pragma once

// The accounts file "Users.dat" as a whole: opening it at start, keeping a damaged one aside, and appending an
// account, which makes the file first when there is none. The data module's OpenAccounts and AddAccount run these on
// its dbUsers and tbUsers; the rows themselves (finding an account, the files they name) are in Accounts.h.

#include "Table.h"

#include <QDate>
#include <QString>

namespace store {

enum class AccountsFile {
    HasAccounts, // open, holding at least one account
    NoAccounts,  // missing, empty or damaged (then kept aside): the first account is to be made
    Unavailable, // there, but it cannot be opened now; the user has been told and nothing was changed
};

struct OpenedAccounts {
    AccountsFile state = AccountsFile::NoAccounts;
    // The name a damaged file was kept under; empty when the file was not damaged.
    QString damagedCopy;
};

// Opens the accounts file at path on db and opens users on its table. A damaged file is kept under a new name and
// the user is told; the first account is then to be made. A file that cannot be opened now (locked, no permission)
// is not damaged: the user is told and it is left as it is.
OpenedAccounts openAccountsFile(Connection& db, Table& users, const QString& path);

// Appends one account to the accounts file at path, connecting db to it and making the file (private to its owner)
// and its table when they are missing; the new account's Id.
qint64 addAccount(Connection& db, Table& users, const QString& path, const QString& fullName, const QString& fileName,
                  const QDate& birthday, const QString& passwordHash);

} // namespace store
