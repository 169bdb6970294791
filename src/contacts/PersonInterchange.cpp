#include "PersonInterchange.h"

#include "PersonStore.h"

#include "core/Parallel.h"
#include "store/Data.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace contacts {

namespace {

QHash<QString, qint64> groupsByName(TdatMain& data) {
    QHash<QString, qint64> byName;
    for (const PersonGroup& g : loadGroups(data, QStringLiteral("Sort"))) {
        if (!byName.contains(g.name.toCaseFolded()))
            byName.insert(g.name.toCaseFolded(), g.id);
    }
    return byName;
}

// Group names are kept as the group table holds them.
QString groupName(const QString& category) {
    return category.left(NameLength);
}

std::optional<qint64> firstKnownGroup(const QHash<QString, qint64>& groups, const QStringList& categories) {
    for (const QString& c : categories) {
        const auto found = groups.constFind(groupName(c).toCaseFolded());
        if (found != groups.constEnd())
            return *found;
    }
    return std::nullopt;
}

void createGroups(TdatMain& data, const QStringList& names, QHash<QString, qint64>& groups) {
    int sort = 0;
    for (const PersonGroup& g : loadGroups(data, QStringLiteral("Sort")))
        sort = std::max(sort, g.sort);
    for (const QString& name : names) {
        PersonGroup group;
        group.sort = ++sort;
        group.name = name;
        groups.insert(name.toCaseFolded(), writeGroup(data, group));
    }
}

} // namespace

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

QString saveVcfFile(const QString& path, const QList<VCardExport>& contacts, const Progress& progress) {
    QSaveFile file(path);
    const auto failed = [&] {
        return QStringLiteral("The file \"%1\" cannot be written: %2")
            .arg(QFileInfo(path).fileName(), file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    if (!writeVCards(file, contacts, progress)) {
        if (file.error() != QFileDevice::NoError)
            return failed();
        file.cancelWriting(); // stopped by the user: the file is left as it was
        return {};
    }
    return file.commit() ? QString() : failed();
}

QStringList missingGroups(TdatMain& data, const VCardReading& reading) {
    const QHash<QString, qint64> groups = groupsByName(data);
    QStringList missing;
    QSet<QString> seen;
    for (const VCardContact& c : reading.contacts) {
        if (c.categories.isEmpty() || firstKnownGroup(groups, c.categories))
            continue;
        const QString name = groupName(c.categories.first());
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            missing << name;
        }
    }
    return missing;
}

namespace {

// What the import writes for one contact of the file.
struct ContactWrite {
    qint64 id = 0; // the contact imported before under the same UID; 0 for a new contact
    store::StoredRow row;
};

ContactWrite contactWrite(const store::Table& table, const VCardContact& item, const QHash<QString, qint64>& groups,
                          const QHash<QString, qint64>& uids, const QHash<qint64, KeptByImport>& kept) {
    PersonRecord person = item.person;
    const std::optional<qint64> group = firstKnownGroup(groups, item.categories);
    const qint64 known = uids.value(item.uid, 0);
    const auto stored = kept.constFind(known);
    if (known > 0 && stored != kept.constEnd()) {
        // What other programs do not know stays as it was: the icon, the relationships, the group when the file
        // names none.
        person.classId = group ? int(*group) : stored->classId;
        if (!item.hasIcon)
            person.icon = stored->icon;
        person.relations = stored->relations;
        return {known, table.storedRow(person.toRecord())};
    }
    person.classId = group ? int(*group) : AllPersons;
    return {0, table.storedRow(person.toRecord())};
}

} // namespace

ContactImport importContacts(TdatMain& data, const VCardReading& reading, bool makeGroups, const Progress& progress) {
    ContactImport result;
    result.skipped = reading.skipped;
    store::Transaction transaction(data.dbMain.db());
    QHash<QString, qint64> groups = groupsByName(data);
    if (makeGroups) {
        result.groupsCreated = missingGroups(data, reading);
        createGroups(data, result.groupsCreated, groups);
    }
    const QHash<QString, qint64> uids = loadPersonUids(data);
    const QHash<qint64, KeptByImport> kept = loadPersonsKeptByImport(data);
    const QList<VCardContact>& items = reading.contacts;
    QList<QPair<qint64, QString>> newUids;
    // The rows are made ready on a helper thread while the batch before is written.
    constexpr qsizetype Batch = 256;
    const auto prepare = [&](qsizetype first, qsizetype size) {
        std::vector<ContactWrite> writes;
        writes.reserve(size_t(size));
        for (qsizetype i = first; i < first + size; ++i)
            writes.push_back(contactWrite(data.tbPerson, items[i], groups, uids, kept));
        return writes;
    };
    qsizetype done = 0;
    const auto write = [&](const std::vector<ContactWrite>& writes) {
        for (const ContactWrite& w : writes) {
            if (w.id > 0) {
                data.tbPerson.update(w.id, w.row);
                ++result.updated;
            } else {
                newUids.append({data.tbPerson.append(w.row), items[done].uid});
                ++result.added;
            }
            ++done;
        }
        return !progress || progress(done, items.size());
    };
    if (!core::inBatchesPreparedAhead(items.size(), Batch, prepare, write)) {
        result.cancelled = true;
        return result;
    }
    storePersonUids(data, newUids);
    transaction.commit();
    PersonStore::instance().announceContactsChanged();
    return result;
}

QList<VCardExport> contactsForExport(TdatMain& data, qint64 groupId, const Progress& progress) {
    QHash<qint64, QString> names;
    for (const PersonGroup& g : loadGroups(data, QStringLiteral("Sort")))
        names.insert(g.id, g.name);
    QHash<qint64, QString> uidOf;
    const QHash<QString, qint64> uids = loadPersonUids(data);
    for (auto it = uids.begin(); it != uids.end(); ++it)
        uidOf.insert(it.value(), it.key());

    QList<VCardExport> contacts;
    store::Transaction transaction(data.dbMain.db());
    const QList<ContactLine> lines = loadContactLines(data, groupId, QStringLiteral("ui_Name"));
    for (const ContactLine& line : lines) {
        if (progress && contacts.size() % 256 == 0 && !progress(contacts.size(), lines.size()))
            break;
        const std::optional<PersonRecord> person = loadPerson(data, line.id);
        if (!person)
            continue;
        QString uid = uidOf.value(person->id);
        if (uid.isEmpty()) {
            uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tessaly");
            storePersonUid(data, person->id, uid);
        }
        contacts << VCardExport{*person, uid, names.value(person->classId)};
    }
    transaction.commit();
    return contacts;
}

QString contactImportSummary(const QString& fileName, const ContactImport& result) {
    QStringList lines;
    lines << QStringLiteral("Imported from \"%1\": %2 added, %3 updated, %4 skipped.")
                 .arg(fileName)
                 .arg(result.added)
                 .arg(result.updated)
                 .arg(result.skipped.size());
    if (!result.groupsCreated.isEmpty())
        lines << QStringLiteral("New groups: %1.").arg(result.groupsCreated.join(QStringLiteral(", ")));
    constexpr int ShownReasons = 10;
    for (int i = 0; i < std::min<int>(ShownReasons, int(result.skipped.size())); ++i)
        lines << QStringLiteral("Skipped %1: %2.").arg(result.skipped[i].entry, result.skipped[i].reason);
    if (result.skipped.size() > ShownReasons)
        lines << QStringLiteral("... and %1 more skipped.").arg(result.skipped.size() - ShownReasons);
    return lines.join(QLatin1Char('\n'));
}

} // namespace contacts
