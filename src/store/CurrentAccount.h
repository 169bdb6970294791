#pragma once

// The logged-in account's own data written back to "Users", and the announcement of that change. Pages that show
// the user's name or birthday follow currentAccountChanged instead of being reloaded by the settings page.

#include <QDate>
#include <QObject>
#include <QString>

class TdatMain;

namespace store {

struct AccountEdit {
    QString fullName;
    QDate birthday;
    QString fileName;
    // Empty keeps the stored password; anything else is stored as a new salted hash.
    QString password;
};

enum class AccountSave {
    Saved,
    NotFound, // no row of "Users" names the current database file: nothing was written
};

// Writes the edit into the first row of "Users", in table order, whose Filename equals data.CurrentFilename exactly,
// then makes it the current account's data and announces the change. Throws StoreError when the write fails, with
// nothing changed.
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
