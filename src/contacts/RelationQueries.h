#pragma once

// The reads of the relationship editor and the relationship network. No widgets here; reads throw
// store::StoreError. Neither window writes to the store.

#include "PersonRecord.h"

#include <QList>

class TdatMain;

namespace contacts {

// The groups that at least one contact belongs to, in the order the store keeps them; a group without contacts has
// nothing to offer as a relation.
QList<PersonGroup> loadGroupsWithContacts(TdatMain& data);

} // namespace contacts
