#pragma once

// The contact book's record and query layer: every SQL text the contacts subsystem runs on Person and PersonClass,
// and the one writer of each of their rows. No widgets here. Reads throw store::StoreError. A write… function
// writes without announcing; a save… of PersonStore writes and announces what changed through its signals.

#include "KeptCard.h"
#include "PersonRecord.h"

#include "store/ClassEdit.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class TdatMain;

namespace contacts {

// The orders of the groups tree: the names of the PersonClass indexes.
const QStringList& groupOrders(); // "Sort", "Name"
// The orders of the contact list: the Person fields it may be sorted by.
const QStringList& contactOrders(); // "ui_Name", "ui_Birthday", "ui_Icon", "ui_Sex", "ui_Title", "ui_Company"

// Every group in the order of that index ("Sort" or "Name"), through the group table object, so that it reads the
// working copy while the group manager has one bound.
QList<PersonGroup> loadGroups(TdatMain& data, const QString& order);
// The contacts of a group (every contact for AllPersons) in the order of one field of contactOrders(), or in the
// order the store gives them for an empty order. Photos are not read.
QList<ContactLine> loadContactLines(TdatMain& data, qint64 groupId, const QString& order);
// The contact of that Id with its photo, or nothing when there is none.
std::optional<PersonRecord> loadPerson(TdatMain& data, qint64 id);
// The group of a contact, without reading the rest of its row; nothing when there is no such contact.
std::optional<int> personGroup(TdatMain& data, qint64 id);
// True when a group of that Id exists.
bool groupExists(TdatMain& data, qint64 groupId);

// Writes a contact's row: a new row when person.id is 0 or less, otherwise the row of that Id. Returns the Id.
qint64 writePerson(TdatMain& data, const PersonRecord& person);
// Writes a group's row: a new row when group.id is 0 or less, otherwise the row of that Id. Returns the Id.
qint64 writeGroup(TdatMain& data, const PersonGroup& group);
// The group manager's edits: PersonClass and Person worked on as copies and committed together.
store::ClassEdit groupEdit(TdatMain& data);
// Writes Name, Icon and Memo of a group; its place in the order stays.
void writeGroupDetails(TdatMain& data, const PersonGroup& group);

// The identities (UIDs) contacts carry in vCard files, kept in a table of our own beside Person: UID to contact Id.
QHash<QString, qint64> loadPersonUids(TdatMain& data);
// Keeps a contact's UID, replacing any other UID of that contact.
void writePersonUid(TdatMain& data, qint64 personId, const QString& uid);
// What an import from another program leaves as it was in a contact.
struct KeptByImport {
    int classId = AllPersons;
    int icon = 1;
    std::array<Relation, RelationCount> relations;
};
// The same for every contact, by Id.
QHash<qint64, KeptByImport> loadPersonsKeptByImport(TdatMain& data);

// The cards contacts came in as from a file, or last went out as (KeptCard.h), in a table of our own beside Person;
// nothing for a contact that has none.
std::optional<KeptCard> loadKeptCard(TdatMain& data, qint64 personId);
// The digest (cardDigest) and the view's text (viewText) are the card's own unless given.
void writeKeptCard(TdatMain& data, qint64 personId, const QString& uid, const KeptCard& card,
                   const QByteArray& digest = {}, const QString& view = {});
// Of every kept card, by contact Id, its digest and view (as viewText gives it), read without the cards.
struct KeptCardSummary {
    QByteArray digest;
    QString view;
};
QHash<qint64, KeptCardSummary> loadKeptCardSummaries(TdatMain& data);
// Only the view of a kept card, when the row changed after the card was kept (a group given later in an import).
void writeKeptCardView(TdatMain& data, qint64 personId, const CardView& view);
// The group cards (KIND:group) groups came in or last went out as: the group of a card's UID, and the card kept
// for a group.
QHash<QString, qint64> loadGroupCardUids(TdatMain& data);
struct StoredGroupCard {
    QString uid;
    KeptGroupCard card;
};
QHash<qint64, StoredGroupCard> loadGroupCards(TdatMain& data);
void writeGroupCard(TdatMain& data, qint64 groupId, const QString& uid, const KeptGroupCard& card);

// The groups and the support contact of a new personal database.
void seedContacts(TdatMain& data);

// The writes that pages follow. One instance serves the program.
class PersonStore : public QObject {
    Q_OBJECT
public:
    static PersonStore& instance();

    // Writes the contact (see writePerson) and announces it; returns its Id.
    qint64 savePerson(TdatMain& data, const PersonRecord& person);
    // Writes one text field of a contact (ui_Title, ui_Company or a detail field), cut to the field's length, and
    // announces the contact. Any other field name is refused with a StoreError.
    void saveField(TdatMain& data, qint64 id, const QString& fieldName, const QString& value);
    void moveToGroup(TdatMain& data, qint64 id, int groupId);
    void removePerson(TdatMain& data, qint64 id);
    // For writers of many contacts at once (the group manager, an import).
    void announceContactsChanged() { emit contactsChanged(); }

signals:
    void personSaved(qint64 id);
    void personRemoved(qint64 id);
    // Groups or many contacts changed at once (the group manager, an import): lists are to be read again.
    void contactsChanged();

private:
    PersonStore() = default;
};

} // namespace contacts
