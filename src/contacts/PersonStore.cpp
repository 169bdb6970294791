/*
 * Moves contacts, groups, their UIDs and their kept vCards between the database and the types of
 * the contact book. Each function works on the TdatMain it is given: whole rows go through the
 * table objects tbPerson and tbPersonClass, lists and lookups through queryPerson, and kept cards
 * through statements prepared on dbMain. PersonRecord and PersonGroup translate rows with
 * fromRecord and toRecord. The free functions write silently; the PersonStore methods write first
 * and then emit a signal, so a caller that uses the free functions must announce the change
 * itself.
 */
#include "PersonStore.h"

#include "store/Data.h"

namespace contacts {

namespace {

// The list is read from an index of our own that holds every field it shows or sorts by, so no row with its photo
// is read; the planner would otherwise walk the rows in the order of a one-field index.
const QString AllContactsSql = QStringLiteral("Select Id,ui_Icon,ui_Name From Person Indexed By Person_Lookup_List");
// SQLite refuses a statement whose Indexed By names a missing index instead of choosing another
// plan, so both list queries depend on Person_Lookup_List being there.
const QString GroupContactsSql =
    QStringLiteral("Select Id,ui_Icon,ui_Name From Person Indexed By Person_Lookup_List\nWhere classId=:Group");
const QString PersonGroupSql = QStringLiteral("Select classId From Person Where Id=:Id");
const QString GroupExistsSql = QStringLiteral("Select Id From PersonClass Where Id=:Id");

// A column name cannot be bound as a parameter, so it is pasted into the SQL. What gets pasted is
// the spelling from contactOrders(), not the caller's text: "UI_NAME" gives "Order By ui_Name,
// Id". An empty order adds no clause.
QString orderClause(const QString& order) {
    if (order.isEmpty())
        return {};
    for (const QString& field : contactOrders())
        if (field.compare(order, Qt::CaseInsensitive) == 0)
            // The Id after the chosen field keeps contacts of equal values in one order from one load to the next.
            return QStringLiteral("\nOrder By %1, Id").arg(field);
    throw store::StoreError(QStringLiteral("The contacts cannot be ordered by %1.").arg(order));
}

} // namespace

const QStringList& groupOrders() {
    static const QStringList orders{QStringLiteral("Sort"), QStringLiteral("Name")};
    return orders;
}

// orderClause puts these strings into the SQL, so each must be a column of Person. A field added
// here belongs in the Person_Lookup_List index too, or sorting by it reads the full rows.
const QStringList& contactOrders() {
    static const QStringList orders{QStringLiteral("ui_Name"),  QStringLiteral("ui_Birthday"),
                                    QStringLiteral("ui_Icon"),  QStringLiteral("ui_Sex"),
                                    QStringLiteral("ui_Title"), QStringLiteral("ui_Company")};
    return orders;
}

// Any order other than "Name", in any letter case, falls back to "Sort" without an error, unlike
// the contact orders. The chosen index stays active on the shared tbPersonClass after the return.
QList<PersonGroup> loadGroups(TdatMain& data, const QString& order) {
    data.tbPersonClass.setActiveIndex(order.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0
                                          ? QStringLiteral("Name")
                                          : QStringLiteral("Sort"));
    QList<PersonGroup> groups;
    for (const store::Record& row : data.tbPersonClass.rows())
        groups << PersonGroup::fromRecord(row);
    return groups;
}

QList<ContactLine> loadContactLines(TdatMain& data, qint64 groupId, const QString& order) {
    const bool all = groupId == AllPersons;
    const QString sql = (all ? AllContactsSql : GroupContactsSql) + orderClause(order);
    QVariantMap parameters;
    // The query for all contacts has no :Group in its text, so the parameter is given only when a
    // single group is asked for.
    if (!all)
        parameters.insert(QStringLiteral(":Group"), groupId);
    QList<ContactLine> lines;
    const QList<store::QueryRow> rows = data.queryPerson.run(sql, parameters);
    lines.reserve(rows.size());
    // Values are read by column name, so the query may name the icon before the name although
    // ContactLine holds them the other way round.
    for (const store::QueryRow& row : rows)
        lines << ContactLine{row.value(QStringLiteral("Id")).toLongLong(),
                             row.value(QStringLiteral("ui_Name")).toString(),
                             row.value(QStringLiteral("ui_Icon")).toInt()};
    return lines;
}

std::optional<PersonRecord> loadPerson(TdatMain& data, qint64 id) {
    const std::optional<store::Record> row = data.tbPerson.byId(id);
    if (!row)
        return std::nullopt;
    return PersonRecord::fromRecord(*row);
}

// Two cases are kept apart: no row gives nothing, while a row whose classId does not convert to a
// number, such as a Null, counts as a contact without a group.
std::optional<int> personGroup(TdatMain& data, qint64 id) {
    const QList<store::QueryRow> rows = data.queryPerson.run(PersonGroupSql, {{QStringLiteral(":Id"), id}});
    if (rows.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int group = rows.first().value(QStringLiteral("classId")).toInt(&ok);
    return ok ? group : AllPersons;
}

bool groupExists(TdatMain& data, qint64 groupId) {
    return !data.queryPerson.run(GroupExistsSql, {{QStringLiteral(":Id"), groupId}}).isEmpty();
}

// toRecord gives every field, the photo included, so an update overwrites the whole row. To change
// an existing contact, start from loadPerson; a record filled only in part would reset the other
// fields to their defaults.
qint64 writePerson(TdatMain& data, const PersonRecord& person) {
    if (person.id <= 0)
        return data.tbPerson.append(person.toRecord());
    data.tbPerson.update(person.id, person.toRecord());
    return person.id;
}

// The group's Sort is written as well, so the value in the record decides its place;
// writeGroupDetails leaves that out.
qint64 writeGroup(TdatMain& data, const PersonGroup& group) {
    if (group.id <= 0)
        return data.tbPersonClass.append(group.toRecord());
    data.tbPersonClass.update(group.id, group.toRecord());
    return group.id;
}

store::ClassEdit groupEdit(TdatMain& data) {
    return store::ClassEdit(data,
                            {&data.tbPersonClass, QStringLiteral("PersonClass"), QStringLiteral("TempPersonClass")},
                            {&data.tbPerson, QStringLiteral("Person"), QStringLiteral("TempPerson")}, AllPersons);
}

void writeGroupDetails(TdatMain& data, const PersonGroup& group) {
    store::Record row = group.toRecord();
    // A field missing from the record is left as it is by the update. With Sort still in it, a
    // PersonGroup holding the default sort of 0 would lose its stored place.
    row.remove(QStringLiteral("Sort"));
    data.tbPersonClass.update(group.id, row);
}

namespace {
const QString PersonUidsSql = QStringLiteral("Select personId, uid From PersonUid");
const QString WritePersonUidSql = QStringLiteral("Insert Or Replace Into PersonUid (personId, uid) Values (:Id, :Uid)");
// loadPersonsKeptByImport reads these columns by position, so their order must change together
// with the indexes there.
const QString KeptByImportSql = QStringLiteral(
    "Select Id, classId, ui_Icon, rel_id1, rel_id2, rel_id3, rel_id4, rel_r1, rel_r2, rel_r3, rel_r4 From Person");
} // namespace

QHash<QString, qint64> loadPersonUids(TdatMain& data) {
    QHash<QString, qint64> uids;
    for (const store::QueryRow& row : data.queryPerson.run(PersonUidsSql))
        uids.insert(row.value(QStringLiteral("uid")).toString(), row.value(QStringLiteral("personId")).toLongLong());
    return uids;
}

QHash<qint64, KeptByImport> loadPersonsKeptByImport(TdatMain& data) {
    const QList<store::QueryRow> rows = data.queryPerson.run(KeptByImportSql);
    QHash<qint64, KeptByImport> kept;
    kept.reserve(rows.size());
    for (const store::QueryRow& row : rows) {
        // The columns come in the order the query names them.
        KeptByImport k;
        k.classId = storedGroupId(row.at(1));
        k.icon = storedIcon(row.at(2));
        // The four Ids start at column 3 and the four texts follow them at column 7: slot 0 takes
        // columns 3 and 7, slot 3 takes columns 6 and 10.
        for (int n = 0; n < RelationCount; ++n)
            k.relations[size_t(n)] = storedRelation(row.at(3 + n), row.at(3 + RelationCount + n));
        kept.insert(row.at(0).toLongLong(), k);
    }
    return kept;
}

void writePersonUid(TdatMain& data, qint64 personId, const QString& uid) {
    data.dbMain.db()
        .prepare(WritePersonUidSql)
        .bind(QStringLiteral(":Id"), personId)
        .bind(QStringLiteral(":Uid"), uid)
        .run();
}

namespace {
const QString KeptCardSql = QStringLiteral("Select version, text, view From PersonOriginal Where personId = :Id");
const QString WriteKeptCardSql =
    QStringLiteral("Insert Or Replace Into PersonOriginal (personId, uid, version, digest, view, text) Values (:Id, "
                   ":Uid, :Version, :Digest, :View, :Text)");
const QString KeptCardSummariesSql = QStringLiteral("Select personId, digest, view From PersonOriginal");
const QString WriteKeptViewSql = QStringLiteral("Update PersonOriginal Set view = :View Where personId = :Id");
const QString GroupCardUidsSql = QStringLiteral("Select classId, uid From PersonClassOriginal");
const QString GroupCardsSql = QStringLiteral("Select classId, uid, version, view, text From PersonClassOriginal");
const QString WriteGroupCardSql =
    QStringLiteral("Insert Or Replace Into PersonClassOriginal (classId, uid, version, text, view) Values (:Id, :Uid, "
                   ":Version, :Text, :View)");
} // namespace

std::optional<KeptCard> loadKeptCard(TdatMain& data, qint64 personId) {
    store::SqlStatement query = data.dbMain.db().prepare(KeptCardSql);
    query.bind(QStringLiteral(":Id"), personId);
    if (!query.step())
        return std::nullopt;
    KeptCard card;
    card.version = query.textValue(0).toLatin1();
    // The card is taken as bytes, not as text, because it has to go out again byte for byte.
    card.text = query.value(1).toByteArray();
    card.view = viewFromText(query.textValue(2));
    return card;
}

// An empty digest or view is worked out from the card, so a caller that already has them can spare
// the work. A view passed in must be in the form viewText gives, since loadKeptCard reads it back
// with viewFromText.
void writeKeptCard(TdatMain& data, qint64 personId, const QString& uid, const KeptCard& card, const QByteArray& digest,
                   const QString& view) {
    data.dbMain.db()
        .prepare(WriteKeptCardSql)
        .bind(QStringLiteral(":Id"), personId)
        .bind(QStringLiteral(":Uid"), uid)
        .bind(QStringLiteral(":Version"), QString::fromLatin1(card.version))
        .bind(QStringLiteral(":Digest"), digest.isEmpty() ? cardDigest(card.text) : digest)
        .bind(QStringLiteral(":View"), view.isEmpty() ? viewText(card.view) : view)
        .bind(QStringLiteral(":Text"), card.text)
        .run();
}

QHash<qint64, KeptCardSummary> loadKeptCardSummaries(TdatMain& data) {
    QHash<qint64, KeptCardSummary> kept;
    store::SqlStatement query = data.dbMain.db().prepare(KeptCardSummariesSql);
    while (query.step())
        kept.insert(query.intValue(0), {query.value(1).toByteArray(), query.textValue(2)});
    return kept;
}

// This is a plain update: for a contact without a kept card it matches no row and writes nothing.
// The digest may stay, as the card's text does not change.
void writeKeptCardView(TdatMain& data, qint64 personId, const CardView& view) {
    data.dbMain.db()
        .prepare(WriteKeptViewSql)
        .bind(QStringLiteral(":Id"), personId)
        .bind(QStringLiteral(":View"), viewText(view))
        .run();
}

QHash<QString, qint64> loadGroupCardUids(TdatMain& data) {
    QHash<QString, qint64> uids;
    for (const store::QueryRow& row : data.queryPerson.run(GroupCardUidsSql))
        uids.insert(row.value(QStringLiteral("uid")).toString(), row.value(QStringLiteral("classId")).toLongLong());
    return uids;
}

// The positions follow GroupCardsSql, where view comes before text; WriteGroupCardSql names them
// the other way round, but binds by name.
QHash<qint64, StoredGroupCard> loadGroupCards(TdatMain& data) {
    QHash<qint64, StoredGroupCard> cards;
    store::SqlStatement query = data.dbMain.db().prepare(GroupCardsSql);
    while (query.step()) {
        StoredGroupCard stored;
        stored.uid = query.textValue(1);
        stored.card.version = query.textValue(2).toLatin1();
        stored.card.view = groupViewFromText(query.textValue(3));
        stored.card.text = query.value(4).toByteArray();
        cards.insert(query.value(0).toLongLong(), std::move(stored));
    }
    return cards;
}

void writeGroupCard(TdatMain& data, qint64 groupId, const QString& uid, const KeptGroupCard& card) {
    data.dbMain.db()
        .prepare(WriteGroupCardSql)
        .bind(QStringLiteral(":Id"), groupId)
        .bind(QStringLiteral(":Uid"), uid)
        .bind(QStringLiteral(":Version"), QString::fromLatin1(card.version))
        .bind(QStringLiteral(":Text"), card.text)
        .bind(QStringLiteral(":View"), groupViewText(card.view))
        .run();
}

// Each record keeps its Id of 0, so every write appends a row; a second call would add all of them
// again.
void seedContacts(TdatMain& data) {
    struct Group {
        int sort, icon;
        const char* name;
    };
    for (const Group& g : {Group{1, 1, "Home"}, Group{2, 14, "Office"}, Group{3, 3, "Friends"}, Group{4, 9, "Supports"},
                           Group{5, 16, "Others"}}) {
        PersonGroup group;
        group.sort = g.sort;
        group.icon = g.icon;
        group.name = QString::fromLatin1(g.name);
        writeGroup(data, group);
    }

    PersonRecord support;
    // This is the Id of "Supports", the fourth group appended. It holds only when the groups are
    // written first, in this order, into an empty table that numbers its rows from 1.
    support.classId = 4;
    support.name = QStringLiteral("Marrowind");
    support.icon = 18;
    support.sex = Sex::Unknown;
    support.title = QStringLiteral("Supports");
    support.company = QStringLiteral("Marrowind");
    support.setDetail(QStringLiteral("com_Email"), QStringLiteral("support@tessaly.example"));
    support.setDetail(QStringLiteral("com_Homepage"), QStringLiteral("https://www.tessaly.example/"));
    writePerson(data, support);
}

// The instance is never deleted, so connections to its signals hold until the program ends.
PersonStore& PersonStore::instance() {
    static PersonStore* store = new PersonStore;
    return *store;
}

qint64 PersonStore::savePerson(TdatMain& data, const PersonRecord& person) {
    const qint64 id = writePerson(data, person);
    // The Id comes from the write, since a new contact's record still holds 0. Emitting afterwards
    // lets a directly connected slot load the row as saved, and a write that throws announces
    // nothing.
    emit personSaved(id);
    return id;
}

// An unknown name becomes an empty field and is refused, as is ui_Name. The check must come before
// the cut: fieldLength is 0 for a field that is not text, which would empty the value. A zip code
// of 20 characters is stored as its first 16.
void PersonStore::saveField(TdatMain& data, qint64 id, const QString& fieldName, const QString& value) {
    const QString field = personField(fieldName);
    const bool editable =
        detailFields().contains(field) || field == QStringLiteral("ui_Title") || field == QStringLiteral("ui_Company");
    if (!editable)
        throw store::StoreError(QStringLiteral("The field %1 cannot be changed here.").arg(fieldName));
    data.tbPerson.update(id, {{field, value.left(fieldLength(field))}});
    emit personSaved(id);
}

// Only classId is written, so the other fields keep their values; AllPersons takes the contact out
// of its group.
void PersonStore::moveToGroup(TdatMain& data, qint64 id, int groupId) {
    data.tbPerson.update(id, {{QStringLiteral("classId"), groupId}});
    emit personSaved(id);
}

void PersonStore::removePerson(TdatMain& data, qint64 id) {
    data.tbPerson.remove(id);
    // The row is already gone when this is emitted, so a slot can use the Id only to find what it
    // holds itself; loadPerson gives nothing for it.
    emit personRemoved(id);
}

} // namespace contacts
