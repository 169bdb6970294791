#pragma once

// The logged-in account's own data written back to "Users", and the announcement of that change. Pages that show
// the user's name or birthday follow currentAccountChanged instead of being reloaded by the settings page.

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

class TdatMain;

namespace store {

struct AccountEdit {
    QString fullName;
    QDate birthday;
    QString fileName;
    // Empty keeps the stored password; anything else is stored as a new salted hash.
    QString password;
    // The password of an account whose database is fileName, typed by the user to share it; none when not asked.
    std::optional<QString> otherAccountPassword;
};

enum class AccountSave {
    Saved,
    NotFound,             // the logged-in account's row is gone from "Users": nothing was written
    FileOfAnotherAccount, // fileName is another account's database and none of their passwords was given
};

// Writes the edit into the logged-in account's own row of "Users" (data.CurrentId), then makes it the current
// account's data and announces the change. A database file that another account names, other than the one this
// account already has, is taken only with the password of one of those accounts: who knows neither may not read
// their data. Throws StoreError when the write fails, with nothing changed.
AccountSave saveCurrentAccount(TdatMain& data, const AccountEdit& edit);

class AccountEvents : public QObject {
    Q_OBJECT
public:
    static AccountEvents& instance();

signals:
    // CurrentFullname, CurrentBirthday or CurrentFilename of the data module has been saved anew.
    void currentAccountChanged();
};

} // namespace store
