/*
 * Saves the logged-in account's edited data in a fixed order: find the row, check the claim to the
 * file, write, refresh the current fields, announce.
 */
#include "CurrentAccount.h"

#include "Accounts.h"
#include "Data.h"
#include "Password.h"

namespace store {

AccountSave saveCurrentAccount(TdatMain& data, const AccountEdit& edit) {
    const std::optional<Record> row = data.CurrentId > 0 ? data.tbUsers.byId(data.CurrentId) : std::nullopt;
    if (!row)
        return AccountSave::NotFound;
    // An account keeping its present file is not asked for a password, even when others share that
    // file.
    if (!sameFile(edit.fileName, row->value(QStringLiteral("Filename")).toString())) {
        const QList<Record> owners = accountsUsingFile(data.tbUsers, edit.fileName, data.CurrentId);
        if (!owners.isEmpty() && !(edit.otherAccountPassword && firstVerified(owners, *edit.otherAccountPassword)))
            return AccountSave::FileOfAnotherAccount;
    }
    Record values{{QStringLiteral("Fullname"), edit.fullName},
                  {QStringLiteral("Birthday"), edit.birthday},
                  {QStringLiteral("Filename"), edit.fileName}};
    if (!edit.password.isEmpty())
        values.insert(QStringLiteral("Password"), hashPassword(edit.password));
    data.tbUsers.update(fieldValue(*row, QStringLiteral("Id")).toLongLong(), values);
    // Set only after the update has returned, so a failed write leaves the old values, and before
    // the signal, so listeners read the new ones.
    data.CurrentFullname = edit.fullName;
    data.CurrentBirthday = edit.birthday;
    data.CurrentFilename = edit.fileName;
    emit AccountEvents::instance().currentAccountChanged();
    return AccountSave::Saved;
}

AccountEvents& AccountEvents::instance() {
    // Created on the first call, and the same object for emitters and listeners.
    static AccountEvents events;
    return events;
}

} // namespace store
