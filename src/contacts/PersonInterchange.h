#pragma once

// Contacts in and out of vCard files: the database side of VCard. An import is one transaction, so a file is taken
// in whole or not at all; a contact imported or exported before is found again by its UID and updated instead of
// doubled. No widgets here.

#include "PersonStore.h"
#include "VCard.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TdatMain;

namespace contacts {

struct ContactImport {
    int added = 0;
    int updated = 0;
    QList<VCardSkip> skipped;
    // Per entry, what the book could not hold of it ("name cut to 32 characters; 3rd phone not shown"); its card is
    // kept whole all the same.
    QList<VCardSkip> notes;
    QStringList groupsCreated;
    bool cancelled = false; // nothing was written
};

inline constexpr qint64 MaxVcfFileBytes = 1024LL * 1024 * 1024;

// A file opened for an import (read it with readVCards); no file and an error naming it when it cannot be read or
// is too large.
struct VcfFile {
    std::unique_ptr<QFile> file;
    QString error;
};
VcfFile openVcfFile(const QString& path);
// Writes the contacts into a file, whole or not at all; the error names the file, empty when it was written. When
// progress returns false, nothing is written and there is no error.
// The cards written otherwise than they were kept are told to `written` (see writeVCards).
QString saveVcfFile(const QString& path, const QList<VCardExport>& contacts, const Progress& progress = {},
                    VCardVersion version = VCardVersion::V40, QList<WrittenCard>* written = nullptr);
// After an export, what was written is what each contact's card is kept as, so that exporting it again unchanged
// repeats it byte for byte, and an import of the peer's copy finds it.
void keepWrittenCards(TdatMain& data, const QList<VCardExport>& contacts, const QList<WrittenCard>& written);

// What an export writes: the contacts, then, for an export of every contact, the group cards.
struct VcfExport {
    QList<VCardExport> contacts;
    QList<VCardGroupExport> groups;
};
struct WrittenCards {
    QList<WrittenCard> contacts;
    QList<WrittenGroupCard> groups;
};
QString saveVcfFile(const QString& path, const VcfExport& book, const Progress& progress, VCardVersion version,
                    WrittenCards* written = nullptr);
void keepWrittenCards(TdatMain& data, const VcfExport& book, const WrittenCards& written);

// The writing side of an import: one transaction, begun when the writer is made and undone when it goes without
// finish(). A contact goes to the first group its CATEGORIES name; with createGroups, a group that the book did not
// have when the writer was made is made as a contact naming it first comes, otherwise such a contact goes without a
// group (a contact updated keeps its group). A contact imported before under the same UID is updated, keeping what
// other programs do not know; so is one that an earlier card of the same file added. Errors of the store come as
// store::StoreError.
class ContactWriter {
public:
    ContactWriter(TdatMain& data, bool createGroups);

    void write(const VCardContact* contacts, qsizetype count);
    // The names of the groups made so far, in the order of the file.
    const QStringList& groupsCreated() const { return result_.groupsCreated; }
    // Keeps what was written and announces the change through PersonStore::contactsChanged. The reading is the one
    // whose contacts were written, in its order.
    ContactImport finish(const VCardReading& reading);

    // The same writing in two steps, so that rows can be made ready on another thread while this one writes: the
    // groups are made first, then each contact's row is made (prepare does not change the writer) and stored.
    struct Row {
        qint64 id = 0; // the contact imported before under the same UID; 0 for a new contact
        int classId = AllPersons;
        store::StoredRow values;
        KeptByImport kept; // what the row leaves for a later card of the same UID to keep
        CardView view;     // what the row holds of the card
    };
    void createGroupsFor(const QList<VCardContact>& contacts);
    Row prepare(const VCardContact& item) const;
    void store(const Row& row, const VCardContact& item);

private:
    void createGroupFor(const VCardContact& item);
    qint64 makeGroup(const QString& name);
    void storeGroupCard(const VCardContact& item);
    void giveMembersTheirGroups();
    struct GroupCard;
    void noteOfMember(qint64 id, const QString& uid, const GroupCard& card, const QString& shownIn);
    void moveToGroup(qint64 personId, qint64 groupId);
    void keepCard(qint64 id, const VCardContact& item, const CardView& view);
    // Whether the contact has a photo in the book: a card whose photo cannot be read leaves it.
    bool hasStoredPhoto(qint64 id);
    Row rowFor(const VCardContact& item, qint64 known, const KeptByImport* stored) const;

    struct Written {
        qint64 id;
        int classId;
        CardView view;
    };
    TdatMain& data_;
    store::Transaction transaction_;
    bool createGroups_;
    QHash<QString, qint64> known_;       // the groups the book had, by case-folded name
    QHash<QString, qint64> groups_;      // and those made since
    QHash<qint64, QString> groupNames_;  // every group's name by its Id
    QHash<QString, qint64> groupOfCard_; // the groups of the group cards kept, by the cards' UIDs
    // A group card of this import: kept once its members have their group, with the members it gave the group.
    struct GroupCard {
        qint64 groupId;
        size_t at; // its place in written_
        QString uid;
        KeptGroupCard card;
        QStringList uids; // the members it names
    };
    std::vector<GroupCard> groupCards_;
    QHash<size_t, QStringList>
        groupNotes_; // said of an entry by the group cards or the writing, by its place in written_
    int lastSort_ = 0;
    QHash<QString, qint64> uids_;
    QHash<qint64, KeptByImport> kept_;
    QHash<qint64, KeptCardSummary> keptCards_; // the cards kept, as this import leaves them
    // The contacts this import wrote, by UID, with what they keep: a later card of the same UID updates its contact
    // as a second import of the file would. Only store() reads and changes it, on the writing thread; prepare() may
    // run ahead on another thread and knows only the contacts the book held before.
    struct ByUid {
        qint64 id;
        KeptByImport kept;
    };
    QHash<QString, ByUid> thisImport_;
    std::vector<Written> written_;    // one for each contact given, in their order (Id 0 for a group card)
    QHash<qint64, size_t> writtenAt_; // the last place of each contact written
    ContactImport result_;
};

// Writes what a file read brought, in one transaction; missing groups are made when createGroups is set. When
// progress, told the contacts written, returns false, nothing is written and the result says it was cancelled.
ContactImport importContacts(TdatMain& data, const VCardReading& reading, bool createGroups,
                             const Progress& progress = {});

// A vCard file imported as the import command does it: the contacts are written as they are read, and the groups
// the file names that the book lacks are made on the way. When there are such groups, nothing is kept before the
// question has its answer: true keeps everything, false writes the contacts again without those groups (the device read
// again from its start), none (cancel) keeps nothing. Errors of the store come as store::StoreError, with nothing
// written.
using GroupQuestion = std::function<std::optional<bool>(const QStringList& missing)>;
struct VcfImport {
    VCardReading reading; // its error or cancel: nothing was written
    ContactImport result;
};
VcfImport importVcfFile(TdatMain& data, QIODevice& device, const QString& fileName, const Progress& progress,
                        const GroupQuestion& askToCreateGroups, qsizetype partBytes = VCardPartBytes);

// The contacts of a group (every contact for AllPersons) with their photos and UIDs; a contact that has no UID yet
// gets one, kept for the next export. Progress is told the contacts read; when it returns false, the reading stops
// there.
QList<VCardExport> contactsForExport(TdatMain& data, qint64 groupId, const Progress& progress = {});
// The groups of the book as group cards naming the contacts given (each of them by its UID): every group that came
// as a group card or was exported as one, and every other group that holds one of the contacts.
QList<VCardGroupExport> groupsForExport(TdatMain& data, const QList<VCardExport>& contacts);
// What the export of a group writes (every contact for AllPersons): its contacts, and with every contact, the group
// cards. A file of one group holds no group card: it hands those contacts over, their group as CATEGORIES.
VcfExport exportOf(TdatMain& data, qint64 groupId, const Progress& progress = {});

// What the kept card of a contact holds that its row cannot (cardExtras); nothing when it has no kept card.
std::optional<CardExtras> keptCardExtras(TdatMain& data, qint64 personId);

// The summary shown at the end of an import: added, updated, skipped and why, the groups made.
QString contactImportSummary(const QString& fileName, const ContactImport& result);

} // namespace contacts
