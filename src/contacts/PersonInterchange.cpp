/*
 * Moves contacts between vCard files and the contact book in both directions. An import passes
 * each parsed card through a ContactWriter, which makes groups, finds the contact by UID, writes
 * its row and keeps the card's text beside it; finish then settles the groups, commits and
 * announces the change. An export collects rows, UIDs and kept cards, saves them to a file, and
 * keepWrittenCards can record what was written. The writer's written_ list runs parallel to the
 * reading's contacts, and moves between groups and the notes rely on that.
 */
#include "PersonInterchange.h"

#include "PersonStore.h"

#include "core/Parallel.h"
#include "store/Data.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace contacts {

namespace {

// Group names are kept as the group table holds them.
QString groupName(const QString& category) {
    // Lookups cut a category the same way, so one longer than NameLength still finds the group
    // that was made from it.
    return category.left(NameLength);
}

// The order of the categories decides, not that of the groups: the first category that names a
// group wins. Upper and lower case do not matter, as the keys of the table are case-folded too.
std::optional<qint64> firstKnownGroup(const QHash<QString, qint64>& groups, const QStringList& categories) {
    for (const QString& c : categories) {
        const auto found = groups.constFind(groupName(c).toCaseFolded());
        if (found != groups.constEnd())
            return *found;
    }
    return std::nullopt;
}

} // namespace

// Gives either an open device, owned by the caller, or a message and no device. The size is
// checked before anything is read.
VcfFile openVcfFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("The file \"%1\" cannot be read: %2").arg(name, file->errorString())};
    if (file->size() > MaxVcfFileBytes)
        return {{},
                QStringLiteral("The file \"%1\" is too large to import (%2 MB; at most %3 MB).")
                    .arg(name)
                    .arg(file->size() / (1024 * 1024))
                    .arg(MaxVcfFileBytes / (1024 * 1024))};
    return {std::move(file), {}};
}

QString saveVcfFile(const QString& path, const QList<VCardExport>& contacts, const Progress& progress,
                    VCardVersion version, QList<WrittenCard>* written) {
    WrittenCards cards;
    // The list overload is an export without group cards. On a failure or a stop, cards is still
    // empty, so the caller's list is emptied rather than left with old entries.
    const QString error = saveVcfFile(path, VcfExport{contacts, {}}, progress, version, written ? &cards : nullptr);
    if (written)
        *written = std::move(cards.contacts);
    return error;
}

QString saveVcfFile(const QString& path, const VcfExport& book, const Progress& progress, VCardVersion version,
                    WrittenCards* written) {
    // QSaveFile writes beside the target and replaces it only on commit, so every early return
    // below leaves an existing file untouched.
    QSaveFile file(path);
    const auto failed = [&] {
        return QStringLiteral("The file \"%1\" cannot be written: %2")
            .arg(QFileInfo(path).fileName(), file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    WrittenCards cards;
    // The group cards follow the contacts and are not begun once the contacts have failed or been
    // stopped.
    if (!writeVCards(file, book.contacts, progress, version, written ? &cards.contacts : nullptr) ||
        !writeGroupCards(file, book.groups, version, written ? &cards.groups : nullptr)) {
        // A false result means either a write error or a stop by the user, and only the file's own
        // error state tells which. A stop returns an empty text, just as success does.
        if (file.error() != QFileDevice::NoError)
            return failed();
        file.cancelWriting(); // stopped by the user: the file is left as it was
        return {};
    }
    if (!file.commit())
        return failed();
    // Handed over only after the commit, so the caller never records cards of a file that was not
    // saved.
    if (written)
        *written = std::move(cards);
    return {};
}

// Each written card points into the export by index, so book must be the one that was saved, with
// its lists unchanged. This is also where the UID that groupsForExport made for a group is stored.
void keepWrittenCards(TdatMain& data, const VcfExport& book, const WrittenCards& written) {
    store::Transaction transaction(data.dbMain.db());
    keepWrittenCards(data, book.contacts, written.contacts);
    for (const WrittenGroupCard& w : written.groups) {
        const VCardGroupExport& g = book.groups.at(w.index);
        writeGroupCard(data, g.groupId, g.uid, w.card);
    }
    transaction.commit();
}

void keepWrittenCards(TdatMain& data, const QList<VCardExport>& contacts, const QList<WrittenCard>& written) {
    store::Transaction transaction(data.dbMain.db());
    for (const WrittenCard& w : written) {
        const VCardExport& c = contacts.at(w.index);
        // A contact without an Id in the store has no row to keep a card beside.
        if (c.person.id > 0)
            writeKeptCard(data, c.person.id, c.uid, w.card);
    }
    transaction.commit();
}

ContactWriter::ContactWriter(TdatMain& data, bool createGroups)
    : data_(data), transaction_(data.dbMain.db()), createGroups_(createGroups), uids_(loadPersonUids(data)),
      kept_(loadPersonsKeptByImport(data)), keptCards_(loadKeptCardSummaries(data)) {
    // Groups come in their sort order, so of two names that differ only in case the first one
    // takes the name. groupNames_ still holds both, as it is looked up by Id.
    for (const PersonGroup& g : loadGroups(data, QStringLiteral("Sort"))) {
        if (!known_.contains(g.name.toCaseFolded()))
            known_.insert(g.name.toCaseFolded(), g.id);
        groupNames_.insert(g.id, g.name);
        lastSort_ = std::max(lastSort_, g.sort);
    }
    // known_ stays as the book was before the import, while groups_ grows with every group made.
    // createGroupFor needs the first for its decision, and rows are placed by the second.
    groups_ = known_;
    groupOfCard_ = loadGroupCardUids(data);
}

// Places the new group after all the others. The caller passes a name already cut by groupName and
// has checked that no group has it. Both tables are updated at once, so the next card finds the
// group.
qint64 ContactWriter::makeGroup(const QString& name) {
    PersonGroup group;
    group.sort = ++lastSort_;
    group.name = name;
    const qint64 id = writeGroup(data_, group);
    groups_.insert(name.toCaseFolded(), id);
    groupNames_.insert(id, name);
    result_.groupsCreated << name;
    return id;
}

// A group card names a group and its members: the group is the one its UID was kept for, else the one of its name,
// else (when groups are made) a new one. Its members join it, and the card is kept, once every card is written.
void ContactWriter::storeGroupCard(const VCardContact& item) {
    const QString name = groupName(item.person.name);
    qint64 id = groupOfCard_.value(item.uid, 0);
    // The group kept for this UID may have been deleted since, in which case groupNames_ lacks it
    // and the name decides.
    if (id <= 0 || !groupNames_.contains(id))
        id = groups_.value(name.toCaseFolded(), 0);
    if (id <= 0) {
        // Without a group to join, the card is not kept and its members stay where they are. The
        // caller still adds its entry to written_.
        if (!createGroups_)
            return;
        id = makeGroup(name);
    }
    // A later card with the same UID goes to the same group, even under another name. The member
    // list of the view starts empty and is filled by giveMembersTheirGroups.
    groupOfCard_.insert(item.uid, id);
    groupCards_.push_back(
        {id, written_.size(), item.uid, KeptGroupCard{item.original, item.version, {name, {}}}, item.members});
}

// Changes the group in the row and, for a contact this import wrote, in the kept view too, so that
// the import's own move does not look like a later edit of the row. For other contacts only the
// row changes.
void ContactWriter::moveToGroup(qint64 personId, qint64 groupId) {
    const auto at = writtenAt_.constFind(personId);
    if (at != writtenAt_.constEnd() && written_[*at].classId == int(groupId))
        return; // written there already: the card is not written again for nothing
    data_.tbPerson.update(personId, {{QStringLiteral("classId"), groupId}});
    if (at == writtenAt_.constEnd())
        return;
    Written& w = written_[*at];
    w.classId = int(groupId);
    w.view.values[GroupSlot] = groupNames_.value(groupId);
    writeKeptCardView(data_, personId, w.view);
    // The summary has to match the stored view, as keepCard decides by it whether to write.
    if (const auto kept = keptCards_.find(personId); kept != keptCards_.end())
        kept->view = viewText(w.view);
}

// A card read again as it was kept, with the row as it was, is not written again: a large book read again would
// otherwise write all its cards (and photos) anew.
void ContactWriter::keepCard(qint64 id, const VCardContact& item, const CardView& view) {
    // The view is compared along with the digest because the same card text can give another view,
    // for example when the contact's icon or the name of its group has changed.
    KeptCardSummary now{item.originalDigest, viewText(view)};
    const auto stored = keptCards_.find(id);
    if (stored != keptCards_.end() && stored->digest == now.digest && stored->view == now.view)
        return;
    writeKeptCard(data_, id, item.uid, KeptCard{item.original, item.version, view}, now.digest, now.view);
    keptCards_.insert(id, std::move(now));
}

// A contact of two group cards goes to the first that names it: our row holds one group. The other card keeps its
// MEMBER line, and the summary says so.
void ContactWriter::giveMembersTheirGroups() {
    QHash<qint64, qint64> placed; // the group each member went to
    for (GroupCard& g : groupCards_) {
        for (const QString& uid : g.uids) {
            qint64 id = 0;
            // A member may be named with or without the prefix, so abc is tried as abc and then as
            // urn:uuid:abc. For each form a contact of this import comes before one already in the
            // book.
            for (const QString& form : {uid, QStringLiteral("urn:uuid:") + uid}) {
                if (const auto found = thisImport_.constFind(form); found != thisImport_.constEnd())
                    id = found->id;
                else if (id == 0)
                    id = uids_.value(form, 0);
                if (id > 0)
                    break;
            }
            // A member that neither the import nor the book knows is passed over and does not
            // enter the view.
            if (id <= 0)
                continue;
            if (const auto first = placed.constFind(id); first != placed.constEnd()) {
                // The same group naming a contact twice is no conflict and gets no note.
                if (*first != g.groupId)
                    noteOfMember(id, uid, g, groupNames_.value(*first));
                continue;
            }
            placed.insert(id, g.groupId);
            moveToGroup(id, g.groupId);
            // Only members really placed here enter the view, which is why the card is written
            // after the loop over its members.
            g.card.view.members << memberKey(uid);
        }
        writeGroupCard(data_, g.groupId, g.uid, g.card);
    }
}

// Said of the member's own entry when this import brought it, else of the group card's.
void ContactWriter::noteOfMember(qint64 id, const QString& uid, const GroupCard& card, const QString& shownIn) {
    const QString other = groupNames_.value(card.groupId);
    if (const auto at = writtenAt_.constFind(id); at != writtenAt_.constEnd())
        groupNotes_[*at] << QStringLiteral("also a member of %1, not shown").arg(other);
    else
        groupNotes_[card.at] << QStringLiteral("member %1 shown in %2 alone").arg(uid, shownIn);
}

// Whether a contact needs a group is judged by known_, so the groups made do not depend on the
// order of the cards. Take one contact in Chess and another in Club and Chess, with neither group
// in the book: Club is made too, even if Chess was made a moment before.
void ContactWriter::createGroupFor(const VCardContact& item) {
    if (item.isGroup) {
        const QString name = groupName(item.person.name);
        if (createGroups_ && !groups_.contains(name.toCaseFolded()) && !groupOfCard_.contains(item.uid))
            makeGroup(name);
        return;
    }
    // As the book stood before the import, none of the contact's categories is a group: its first one is made.
    if (!createGroups_ || item.categories.isEmpty() || firstKnownGroup(known_, item.categories))
        return;
    const QString name = groupName(item.categories.first());
    if (groups_.contains(name.toCaseFolded()))
        return;
    makeGroup(name);
}

void ContactWriter::createGroupsFor(const QList<VCardContact>& contacts) {
    for (const VCardContact& item : contacts)
        createGroupFor(item);
}

// Finds the contact by its UID, then by the older key if the card has one. It changes nothing in
// the writer, so importContacts can run it ahead on a helper thread. It knows only the UIDs the
// book had at the start; a UID repeated within the import is dealt with in store.
ContactWriter::Row ContactWriter::prepare(const VCardContact& item) const {
    qint64 known = uids_.value(item.uid, 0);
    if (known == 0 && !item.legacyUid.isEmpty())
        known = uids_.value(item.legacyUid, 0);
    const auto stored = kept_.constFind(known);
    return rowFor(item, known, known > 0 && stored != kept_.constEnd() ? &*stored : nullptr);
}

ContactWriter::Row ContactWriter::rowFor(const VCardContact& item, qint64 known, const KeptByImport* stored) const {
    PersonRecord person = item.person;
    const std::optional<qint64> group = firstKnownGroup(groups_, item.categories);
    if (stored != nullptr) {
        // What other programs do not know stays as it was: the icon, the relationships, the group when the file
        // names none.
        person.classId = group ? int(*group) : stored->classId;
        if (!item.hasIcon)
            person.icon = stored->icon;
        person.relations = stored->relations;
    } else {
        // An Id without stored data to carry over is treated as unknown, and store then appends a
        // new contact.
        known = 0;
        person.classId = group ? int(*group) : AllPersons;
    }
    CardView view;
    // The reader may have worked out the values already. Icon and group are set again even then,
    // because they depend on the stored contact and on the groups of this book.
    if (item.hasValues) {
        view = {item.lines, item.values};
        view.values[IconSlot] = QString::number(person.icon);
        view.values[GroupSlot] = groupNames_.value(person.classId);
    } else {
        view = cardView(person, groupNames_.value(person.classId), item.lines);
    }
    // A photo the card gave none for (a server emptied it, it cannot be read) leaves the contact's own as it is.
    store::Record record = person.toRecord();
    if (stored != nullptr && item.photoUnread)
        record.remove(QStringLiteral("ui_Photo"));
    return {known, person.classId, data_.tbPerson.storedRow(record),
            KeptByImport{person.classId, person.icon, person.relations}, std::move(view)};
}

bool ContactWriter::hasStoredPhoto(qint64 id) {
    const std::optional<store::Record> row = data_.tbPerson.byId(id);
    return row && !store::fieldValue(*row, QStringLiteral("ui_Photo")).toByteArray().isEmpty();
}

void ContactWriter::store(const Row& prepared, const VCardContact& item) {
    if (item.isGroup) {
        storeGroupCard(item);
        // A group card takes a place in written_ as well, with Id 0, to keep its indexes equal to
        // those of reading.contacts. Without it, the notes and group moves of all later cards
        // would go to the wrong entry.
        written_.push_back({0, AllPersons, {}});
        return;
    }
    // A later card of a UID this import wrote already updates that contact, from the row as the earlier card left
    // it.
    const auto earlier = item.uid.isEmpty() ? thisImport_.end() : thisImport_.find(item.uid);
    // The prepared row was made without knowledge of the earlier card. Making it again from what
    // that card left keeps its icon, group and relationships where this card gives none, and
    // updates the contact instead of adding it twice.
    const Row row = earlier != thisImport_.end() ? rowFor(item, earlier->id, &earlier->kept) : prepared;
    qint64 id = row.id;
    if (id > 0) {
        data_.tbPerson.update(id, row.values);
        // The note is given only if there is a photo to keep. Its key is the index this card is
        // about to get in written_.
        if (item.photoUnread && hasStoredPhoto(id))
            groupNotes_[written_.size()] << QStringLiteral("photo not read: the contact keeps the photo it had");
        if (!item.legacyUid.isEmpty() && uids_.value(item.uid, 0) != id)
            writePersonUid(data_, id, item.uid); // found by the key of an older version: kept under the new one
        ++result_.updated;
    } else {
        id = data_.tbPerson.append(row.values);
        writePersonUid(data_, id, item.uid);
        ++result_.added;
    }
    // Cards without a UID are not remembered, so two of them never merge into one contact.
    if (!item.uid.isEmpty())
        thisImport_.insert(item.uid, {id, row.kept});
    if (!item.original.isEmpty())
        keepCard(id, item, row.view);
    // A contact written twice points to its later entry, and finish uses this to pass over the
    // earlier one.
    writtenAt_.insert(id, written_.size());
    written_.push_back({id, row.classId, row.view});
}

// For cards that arrive while the file is still being read. Each row is prepared right before it
// is stored, so it sees the groups made so far; groups made by later cards are made good in
// finish.
void ContactWriter::write(const VCardContact* contacts, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        createGroupFor(contacts[i]);
        store(prepare(contacts[i]), contacts[i]);
    }
}

// Takes the same contacts, in the same order, that were stored, with their categories still in
// place. Nothing is committed before this, so a writer dropped without it has not completed its
// import.
ContactImport ContactWriter::finish(const VCardReading& reading) {
    // A group made after a contact was written may come before that contact's group in its categories: the contact
    // goes where an import that made every group first would have put it.
    if (!result_.groupsCreated.isEmpty()) {
        // Say Friends exists and Club does not. A contact in Club and Friends goes to Friends; a
        // later card in Club alone makes Club, and the first contact is then moved there, as Club
        // comes first in its list. Of several cards for one contact, only the last decides.
        for (size_t i = 0; i < written_.size(); ++i) {
            const std::optional<qint64> group = firstKnownGroup(groups_, reading.contacts[qsizetype(i)].categories);
            if (written_[i].id > 0 && group && *group != written_[i].classId && writtenAt_.value(written_[i].id) == i)
                moveToGroup(written_[i].id, *group);
        }
    }
    // Runs after the categories are settled, so a group card that names a contact overrides them.
    // The announcement waits for the commit, so that pages reading the store again find the
    // finished import.
    giveMembersTheirGroups();
    transaction_.commit();
    PersonStore::instance().announceContactsChanged();
    ContactImport result = result_;
    result.skipped = reading.skipped;
    for (qsizetype i = 0; i < reading.contacts.size(); ++i) {
        const VCardContact& c = reading.contacts[i];
        // Joins what the reader noted with what the writer added under the same index, giving one
        // entry per card however many notes it has.
        const QStringList notes = c.notes + groupNotes_.value(size_t(i));
        if (!notes.isEmpty())
            result.notes << VCardSkip{c.entry, notes.join(QStringLiteral("; "))};
    }
    return result;
}

ContactImport importContacts(TdatMain& data, const VCardReading& reading, bool makeGroups, const Progress& progress) {
    ContactWriter writer(data, makeGroups);
    // Every group is made first, so the rows can be made ready on a helper thread while the batch before is written.
    writer.createGroupsFor(reading.contacts);
    const QList<VCardContact>& items = reading.contacts;
    constexpr qsizetype Batch = 256;
    const auto prepare = [&](qsizetype first, qsizetype size) {
        std::vector<ContactWriter::Row> rows;
        rows.reserve(size_t(size));
        for (qsizetype i = first; i < first + size; ++i)
            rows.push_back(writer.prepare(items[i]));
        return rows;
    };
    // Rows carry no reference to their card, so this count pairs them up. It relies on the batches
    // being written in the order of the items.
    qsizetype done = 0;
    const auto write = [&](const std::vector<ContactWriter::Row>& rows) {
        for (const ContactWriter::Row& row : rows)
            writer.store(row, items[done++]);
        return !progress || progress(done, items.size());
    };
    // A stop returns a fresh result with nothing but the flag set. The writer goes out of scope
    // without finish, so its commit is never reached and no change is announced.
    if (!core::inBatchesPreparedAhead(items.size(), Batch, prepare, write)) {
        ContactImport cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return writer.finish(reading);
}

namespace {

// Writes the contacts as the file is read, each card's text and photo let go once written.
VCardReading readAndWrite(ContactWriter& writer, QIODevice& device, const QString& fileName, const Progress& progress,
                          qsizetype partBytes) {
    // Only the card text and the photo are dropped. The categories, notes and entry names must
    // stay, since finish reads them once the whole file is through.
    return readVCards(device, fileName, progress, partBytes, [&](VCardContact* contacts, qsizetype count) {
        writer.write(contacts, count);
        for (qsizetype i = 0; i < count; ++i) {
            contacts[i].original = {};
            contacts[i].person.photo = {};
        }
    });
}

} // namespace

// Imports at once as if the missing groups were wanted, and asks only when the file has been read
// and their names are known. The usual answer then costs no second reading. The device must be
// able to go back to its start, for the case where the groups are refused.
VcfImport importVcfFile(TdatMain& data, QIODevice& device, const QString& fileName, const Progress& progress,
                        const GroupQuestion& askToCreateGroups, qsizetype partBytes) {
    VcfImport imported;
    std::optional<ContactWriter> writer(std::in_place, data, true);
    imported.reading = readAndWrite(*writer, device, fileName, progress, partBytes);
    // A stop or an error during reading is told in imported.reading, with the result left as it
    // was made. A stop at the question is told in imported.result instead.
    if (imported.reading.cancelled || !imported.reading.error.isEmpty())
        return imported;
    const QStringList missing = writer->groupsCreated();
    // No answer means cancel, true keeps the groups already made, and false leads to the second
    // pass. With no groups made there is nothing to ask.
    const std::optional<bool> create = missing.isEmpty() ? std::optional<bool>(true) : askToCreateGroups(missing);
    if (!create) {
        imported.result.cancelled = true;
        return imported;
    }
    if (*create) {
        imported.result = writer->finish(imported.reading);
        return imported;
    }
    // Written again, without the groups, from the file: the reading no longer holds the cards.
    writer.reset();
    // The first writer has been destroyed by now. The second one loads groups and UIDs from the
    // store when it is built, so it must not be made while the first still holds its transaction.
    if (!device.seek(0)) {
        imported.reading.error =
            QStringLiteral("The file \"%1\" cannot be read again: %2").arg(fileName, device.errorString());
        return imported;
    }
    writer.emplace(data, false);
    imported.reading = readAndWrite(*writer, device, fileName, progress, partBytes);
    if (imported.reading.cancelled || !imported.reading.error.isEmpty())
        return imported;
    imported.result = writer->finish(imported.reading);
    return imported;
}

QList<VCardExport> contactsForExport(TdatMain& data, qint64 groupId, const Progress& progress) {
    QHash<qint64, QString> names;
    for (const PersonGroup& g : loadGroups(data, QStringLiteral("Sort")))
        names.insert(g.id, g.name);
    // The store gives UID to contact; an export asks the other way round, so the table is turned
    // about once instead of being searched for every contact.
    QHash<qint64, QString> uidOf;
    const QHash<QString, qint64> uids = loadPersonUids(data);
    for (auto it = uids.begin(); it != uids.end(); ++it)
        uidOf.insert(it.value(), it.key());

    QList<VCardExport> contacts;
    store::Transaction transaction(data.dbMain.db());
    const QList<ContactLine> lines = loadContactLines(data, groupId, QStringLiteral("ui_Name"));
    for (const ContactLine& line : lines) {
        // The user is asked before the first contact and then after each 256. A stop returns the
        // contacts gathered so far, and the UIDs given to them are still committed below.
        if (progress && contacts.size() % 256 == 0 && !progress(contacts.size(), lines.size()))
            break;
        const std::optional<PersonRecord> person = loadPerson(data, line.id);
        if (!person)
            continue;
        QString uid = uidOf.value(person->id);
        // The new UID is stored at once, so that the next export gives the same one and an import
        // of the file finds this contact again.
        if (uid.isEmpty()) {
            uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tessaly");
            writePersonUid(data, person->id, uid);
        }
        VCardExport c{*person, uid, names.value(person->classId), {}};
        if (std::optional<KeptCard> kept = loadKeptCard(data, person->id))
            c.kept = std::move(*kept);
        contacts << std::move(c);
    }
    transaction.commit();
    return contacts;
}

// Collects the members from the exported contacts themselves, so the group cards name no UID that
// is absent from the list passed in. AllPersons as a contact's group means it has none.
QList<VCardGroupExport> groupsForExport(TdatMain& data, const QList<VCardExport>& contacts) {
    QHash<qint64, QStringList> members;
    for (const VCardExport& c : contacts)
        if (c.person.classId != AllPersons)
            members[c.person.classId] << c.uid;
    const QHash<qint64, StoredGroupCard> kept = loadGroupCards(data);
    QList<VCardGroupExport> groups;
    for (const PersonGroup& g : loadGroups(data, QStringLiteral("Sort"))) {
        const auto card = kept.constFind(g.id);
        // A group with a kept card is exported even when it is empty, so that its card is not lost
        // from the file.
        if (card == kept.constEnd() && !members.contains(g.id))
            continue; // a group made here that holds none of them: no card of nothing
        VCardGroupExport group{g.id, g.name, {}, members.value(g.id), {}};
        if (card != kept.constEnd()) {
            group.uid = card->uid;
            group.kept = card->card;
        } else {
            // This UID is not stored here. It reaches the store only through keepWrittenCards,
            // once the file has been written.
            group.uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tessaly");
        }
        groups << std::move(group);
    }
    return groups;
}

VcfExport exportOf(TdatMain& data, qint64 groupId, const Progress& progress) {
    VcfExport book;
    book.contacts = contactsForExport(data, groupId, progress);
    // Group cards go only with the whole book: an export of one group sees only that group's
    // contacts, and the member lists of the others would come out empty.
    if (groupId == AllPersons)
        book.groups = groupsForExport(data, book.contacts);
    return book;
}

// Gives no value when the contact has no kept card, which is not the same as a card without
// extras.
std::optional<CardExtras> keptCardExtras(TdatMain& data, qint64 personId) {
    const std::optional<KeptCard> kept = loadKeptCard(data, personId);
    if (!kept)
        return std::nullopt;
    return cardExtras(kept->text);
}

// Builds one text with a line for each fact. Reasons for skipped cards and notes are each cut off
// after ten: with 13 skipped there are ten reasons and then "... and 3 more skipped."
QString contactImportSummary(const QString& fileName, const ContactImport& result) {
    QStringList lines;
    const QString partly = result.notes.isEmpty()
                               ? QString()
                               : QStringLiteral(", %1 with parts the book does not show").arg(result.notes.size());
    lines << QStringLiteral("Imported from \"%1\": %2 added, %3 updated, %4 skipped%5.")
                 .arg(fileName)
                 .arg(result.added)
                 .arg(result.updated)
                 .arg(result.skipped.size())
                 .arg(partly);
    if (!result.groupsCreated.isEmpty())
        lines << QStringLiteral("New groups: %1.").arg(result.groupsCreated.join(QStringLiteral(", ")));
    constexpr int ShownReasons = 10;
    for (int i = 0; i < std::min<int>(ShownReasons, int(result.skipped.size())); ++i)
        lines << QStringLiteral("Skipped %1: %2.").arg(result.skipped[i].entry, result.skipped[i].reason);
    if (result.skipped.size() > ShownReasons)
        lines << QStringLiteral("... and %1 more skipped.").arg(result.skipped.size() - ShownReasons);
    for (int i = 0; i < std::min<int>(ShownReasons, int(result.notes.size())); ++i)
        lines << QStringLiteral("In %1: %2.").arg(result.notes[i].entry, result.notes[i].reason);
    if (result.notes.size() > ShownReasons)
        lines << QStringLiteral("... and %1 more with parts not shown.").arg(result.notes.size() - ShownReasons);
    if (!result.notes.isEmpty())
        lines << QStringLiteral("Their cards are kept whole: an export gives back what the book does not show.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace contacts
