/*
 * Rewrites the logged-in account's row, found by its current file name, then gives the data module
 * the same values and emits the signal last, so that listeners read the new ones.
 */
#include "CurrentAccount.h"

#include "Data.h"
#include "Password.h"

namespace store {

AccountSave saveCurrentAccount(TdatMain& data, const AccountEdit& edit) {
    data.tbUsers.setActiveIndex({});
    const std::optional<Record> row = data.tbUsers.locate({{QStringLiteral("Filename"), data.CurrentFilename}});
    if (!row)
        return AccountSave::NotFound;
    Record values{{QStringLiteral("Fullname"), edit.fullName},
                  {QStringLiteral("Birthday"), edit.birthday},
                  {QStringLiteral("Filename"), edit.fileName}};
    if (!edit.password.isEmpty())
        values.insert(QStringLiteral("Password"), hashPassword(edit.password));
    data.tbUsers.update(fieldValue(*row, QStringLiteral("Id")).toLongLong(), values);
    data.CurrentFullname = edit.fullName;
    data.CurrentBirthday = edit.birthday;
    // The lookup above needs the old file name, so it is replaced only after the update.
    data.CurrentFilename = edit.fileName;
    emit AccountEvents::instance().currentAccountChanged();
    return AccountSave::Saved;
}

AccountEvents& AccountEvents::instance() {
    static AccountEvents events;
    return events;
}

} // namespace store
