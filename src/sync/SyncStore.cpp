/*
 * Keeps the sync's memory in the database: the collections, the state agreed for each item, a
 * journal of local changes and the list of conflict copies. Triggers write the journal whenever a
 * task or contact changes while a collection is set up, whichever code made the change.
 * localChanges turns the journal into items to send, and the record functions store the new state
 * and clear the answered rows in one transaction. Writes that come from the server fire the same
 * triggers, so importFromServer and removeFromServer mark the journal's end first and delete what
 * they added after it.
 */
#include "SyncStore.h"

#include "calendar/TaskInterchange.h"
#include "contacts/PersonStore.h"
#include "store/Data.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QCryptographicHash>
#include <QSet>

#include <mutex>

namespace davsync {

namespace {

using store::SqlDatabase;

// The two UNIQUE rules on SyncItem give a UID one href in a collection and an href one UID;
// writeState relies on them to replace old rows. AUTOINCREMENT keeps a journal id from being used
// again after its row is deleted, so an id remembered during a sync cannot come to mean a later
// change.
const QStringList& tableSql() {
    static const QStringList sql{
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"SyncCollection\" (\"url\" TEXT PRIMARY KEY, \"kind\" TEXT NOT NULL, "
            "\"syncToken\" TEXT NOT NULL DEFAULT '', \"ctag\" TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"SyncItem\" (\"collection\" TEXT NOT NULL, \"href\" TEXT NOT NULL, "
                       "\"etag\" TEXT NOT NULL, \"uid\" TEXT NOT NULL, \"kind\" TEXT NOT NULL, \"hash\" TEXT NOT NULL, "
                       "UNIQUE (\"collection\", \"uid\"), UNIQUE (\"collection\", \"href\"))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"SyncItem_Uid\" ON \"SyncItem\" (\"kind\", \"uid\")"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"SyncChange\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"kind\" "
                       "TEXT NOT NULL, \"rowId\" INTEGER NOT NULL, \"uid\" TEXT NOT NULL, \"deleted\" INTEGER NOT "
                       "NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"SyncConflict\" (\"copyUid\" TEXT PRIMARY KEY, \"kind\" TEXT NOT "
                       "NULL, \"ofUid\" TEXT NOT NULL, \"moment\" TEXT NOT NULL)")};
    return sql;
}

// The journal is written while a collection is set up.
const QString JournalOn = QStringLiteral("EXISTS (SELECT 1 FROM \"SyncCollection\")");

// The UID of the item a task goes out in, as an export gives it: a row that stands in for an occurrence goes in its
// series' item; otherwise its piece's, or the one an export gave it.
QString taskUidOf(const QString& id) {
    // The order of the lookups is the rule. The occurrence comes first, so a row that stands in
    // for one day of a series is journalled under the series' UID even if it has a UID of its own.
    // The last value is empty text because the journal's uid column takes no NULL.
    return QStringLiteral("COALESCE((SELECT p.uid FROM \"TaskOccurrence\" o JOIN \"TaskPiece\" p ON p.taskId = "
                          "o.seriesId WHERE o.taskId = %1), (SELECT u.uid FROM \"TaskOccurrence\" o JOIN \"TaskUid\" u "
                          "ON u.taskId = o.seriesId WHERE o.taskId = %1), (SELECT uid FROM \"TaskPiece\" WHERE taskId "
                          "= %1), (SELECT uid FROM \"TaskUid\" WHERE taskId = %1), '')")
        .arg(id);
}

QString personUidOf(const QString& id) {
    // The UID given to the person here goes before the one of the kept original; a person with
    // neither is journalled with an empty UID, which journalByUid can fill in later from the row
    // Id.
    return QStringLiteral("COALESCE((SELECT uid FROM \"PersonUid\" WHERE personId = %1), (SELECT uid FROM "
                          "\"PersonOriginal\" WHERE personId = %1), '')")
        .arg(id);
}

// Apart from the kind, the arguments are SQL expressions and not values: "new.Id" or a whole
// subquery is put into the trigger's text and evaluated when the trigger fires. The closing
// semicolon belongs to the trigger's body.
QString journalRow(const char* kind, const QString& id, const QString& uid, const QString& deleted) {
    return QStringLiteral("INSERT INTO \"SyncChange\" (kind, rowId, uid, deleted) VALUES ('%1', %2, %3, %4);")
        .arg(QLatin1String(kind), id, uid, deleted);
}

// Every row of a table whose class changed: a category's or group's name is the CATEGORIES of its members.
QString journalMembers(const char* kind, const char* table, const QString& uidOf) {
    // One journal row is written for each member, so renaming a category of 20 tasks writes 20
    // rows. The UID expression must name the member's own Id column, not new.Id, which is the
    // category's here.
    return QStringLiteral("INSERT INTO \"SyncChange\" (kind, rowId, uid, deleted) SELECT '%1', \"%2\".\"Id\", %3, 0 "
                          "FROM \"%2\" WHERE \"%2\".classId = new.Id;")
        .arg(QLatin1String(kind), QLatin1String(table), uidOf);
}

// A write that leaves every column as it was (an import of the same item, a same-value update) is no change.
QString anyChanged(const QStringList& columns) {
    // IS NOT compares NULL like a value: NULL to NULL is no change and NULL to 'x' is one. With <>
    // both would give NULL, and a column filled for the first time would go unnoticed.
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("old.\"%1\" IS NOT new.\"%1\"").arg(c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// A trigger's name and its full CREATE text. The text serves twice, to create the trigger and to
// tell whether the one in the database is still the same.
struct Trigger {
    QString name;
    QString sql;
};

Trigger trigger(const QString& name, const QString& event, const QString& when, const QString& body) {
    // The prefix marks the triggers as the journal's own: makeTriggers finds them by it and drops
    // them by it, so no other trigger of the database may begin with it.
    const QString full = QStringLiteral("SyncJournal_") + name;
    return {full, QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 WHEN %3 BEGIN %4 END").arg(full, event, when, body)};
}

QList<Trigger> triggers() {
    const QString taskRow = taskUidOf(QStringLiteral("\"Task\".\"Id\""));
    const QString personRow = personUidOf(QStringLiteral("\"Person\".\"Id\""));
    const QString on = JournalOn;
    const QString changedOn = on + QStringLiteral(" AND ");
    // Gives the deleted flag for triggers on the identity tables: 1 when the task or person row is
    // gone already, 0 when only its identity was taken away and the row still stands.
    const QString gone = QStringLiteral("NOT EXISTS (SELECT 1 FROM \"%1\" WHERE Id = old.%2)");
    // The rule of a series and the occurrences that rows of their own stand in for are the series' item; the
    // moment up to which its alarms rang is not.
    const QStringList rule{QStringLiteral("rule"),    QStringLiteral("zone"),   QStringLiteral("start"),
                           QStringLiteral("seconds"), QStringLiteral("allDay"), QStringLiteral("rdates"),
                           QStringLiteral("exdates")};
    // Changes to a series or an occurrence are journalled with deleted 0, also when their row is
    // deleted, because the task they belong to may live on; whether the item is gone is decided
    // later from its text. A new row may have no UID yet when its trigger fires, so the row Id is
    // journalled beside it.
    return {
        trigger(QStringLiteral("Task_Insert"), QStringLiteral("INSERT ON \"Task\""), on,
                journalRow("Task", QStringLiteral("new.Id"), taskUidOf(QStringLiteral("new.Id")), QStringLiteral("0"))),
        trigger(QStringLiteral("Task_Update"), QStringLiteral("UPDATE ON \"Task\""),
                changedOn + anyChanged(store::taskTable().fieldNames()),
                journalRow("Task", QStringLiteral("new.Id"), taskUidOf(QStringLiteral("new.Id")), QStringLiteral("0"))),
        trigger(QStringLiteral("Task_Delete"), QStringLiteral("DELETE ON \"Task\""), on,
                journalRow("Task", QStringLiteral("old.Id"), taskUidOf(QStringLiteral("old.Id")), QStringLiteral("1"))),
        trigger(QStringLiteral("TaskSeries_Insert"), QStringLiteral("INSERT ON \"TaskSeries\""), on,
                journalRow("Task", QStringLiteral("new.taskId"), taskUidOf(QStringLiteral("new.taskId")),
                           QStringLiteral("0"))),
        trigger(QStringLiteral("TaskSeries_Update"), QStringLiteral("UPDATE ON \"TaskSeries\""),
                changedOn + anyChanged(rule),
                journalRow("Task", QStringLiteral("new.taskId"), taskUidOf(QStringLiteral("new.taskId")),
                           QStringLiteral("0"))),
        trigger(QStringLiteral("TaskSeries_Delete"), QStringLiteral("DELETE ON \"TaskSeries\""), on,
                journalRow("Task", QStringLiteral("old.taskId"), taskUidOf(QStringLiteral("old.taskId")),
                           QStringLiteral("0"))),
        trigger(QStringLiteral("TaskOccurrence_Insert"), QStringLiteral("INSERT ON \"TaskOccurrence\""), on,
                journalRow("Task", QStringLiteral("new.seriesId"), taskUidOf(QStringLiteral("new.seriesId")),
                           QStringLiteral("0"))),
        trigger(QStringLiteral("TaskOccurrence_Update"), QStringLiteral("UPDATE ON \"TaskOccurrence\""),
                changedOn +
                    anyChanged({QStringLiteral("taskId"), QStringLiteral("seriesId"), QStringLiteral("occurrence")}),
                journalRow("Task", QStringLiteral("new.seriesId"), taskUidOf(QStringLiteral("new.seriesId")),
                           QStringLiteral("0"))),
        trigger(QStringLiteral("TaskOccurrence_Delete"), QStringLiteral("DELETE ON \"TaskOccurrence\""), on,
                journalRow("Task", QStringLiteral("old.seriesId"), taskUidOf(QStringLiteral("old.seriesId")),
                           QStringLiteral("0"))),
        // A working copy commits a category by deleting and inserting its row.
        trigger(QStringLiteral("TaskClass_Insert"), QStringLiteral("INSERT ON \"TaskClass\""), on,
                journalMembers("Task", "Task", taskRow)),
        trigger(QStringLiteral("TaskClass_Update"), QStringLiteral("UPDATE ON \"TaskClass\""),
                changedOn + anyChanged({QStringLiteral("Name")}), journalMembers("Task", "Task", taskRow)),
        // Where a task's identity goes before its row (or without it), the UID is taken from here.
        trigger(QStringLiteral("TaskPiece_Delete"), QStringLiteral("DELETE ON \"TaskPiece\""), on,
                journalRow("Task", QStringLiteral("old.taskId"), QStringLiteral("old.uid"),
                           gone.arg(QStringLiteral("Task"), QStringLiteral("taskId")))),
        trigger(QStringLiteral("TaskUid_Delete"), QStringLiteral("DELETE ON \"TaskUid\""), on,
                journalRow("Task", QStringLiteral("old.taskId"), QStringLiteral("old.uid"),
                           gone.arg(QStringLiteral("Task"), QStringLiteral("taskId")))),
        trigger(
            QStringLiteral("Person_Insert"), QStringLiteral("INSERT ON \"Person\""), on,
            journalRow("Person", QStringLiteral("new.Id"), personUidOf(QStringLiteral("new.Id")), QStringLiteral("0"))),
        trigger(
            QStringLiteral("Person_Update"), QStringLiteral("UPDATE ON \"Person\""),
            changedOn + anyChanged(store::personTable().fieldNames()),
            journalRow("Person", QStringLiteral("new.Id"), personUidOf(QStringLiteral("new.Id")), QStringLiteral("0"))),
        trigger(
            QStringLiteral("Person_Delete"), QStringLiteral("DELETE ON \"Person\""), on,
            journalRow("Person", QStringLiteral("old.Id"), personUidOf(QStringLiteral("old.Id")), QStringLiteral("1"))),
        trigger(QStringLiteral("PersonClass_Insert"), QStringLiteral("INSERT ON \"PersonClass\""), on,
                journalMembers("Person", "Person", personRow)),
        trigger(QStringLiteral("PersonClass_Update"), QStringLiteral("UPDATE ON \"PersonClass\""),
                changedOn + anyChanged({QStringLiteral("Name")}), journalMembers("Person", "Person", personRow)),
        trigger(QStringLiteral("PersonUid_Delete"), QStringLiteral("DELETE ON \"PersonUid\""), on,
                journalRow("Person", QStringLiteral("old.personId"), QStringLiteral("old.uid"),
                           gone.arg(QStringLiteral("Person"), QStringLiteral("personId")))),
        trigger(QStringLiteral("PersonOriginal_Delete"), QStringLiteral("DELETE ON \"PersonOriginal\""), on,
                journalRow("Person", QStringLiteral("old.personId"), QStringLiteral("old.uid"),
                           gone.arg(QStringLiteral("Person"), QStringLiteral("personId"))))};
}

// The journal's triggers stand as this program writes them: made when missing, made again when another version
// of the program wrote others.
void makeTriggers(SqlDatabase& db) {
    QHash<QString, QString> standing;
    // In LIKE an underscore stands for any one character, so it is escaped to match only itself.
    store::SqlStatement s = db.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'SyncJournal\\_%' ESCAPE '\\'"));
    while (s.step())
        standing.insert(s.textValue(0), s.textValue(1));
    s.reset();
    const QList<Trigger> wanted = triggers();
    // Equal numbers and equal texts together mean equal sets. The number catches a standing
    // trigger that is no longer wanted; a wanted one that is missing gives an empty text, which
    // equals no trigger's SQL.
    bool same = standing.size() == wanted.size();
    for (const Trigger& t : wanted)
        same = same && standing.value(t.name) == t.sql;
    if (same)
        return;
    // When one differs, all standing ones are dropped first, because a CREATE TRIGGER for a name
    // still in use would fail.
    for (auto it = standing.begin(); it != standing.end(); ++it)
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(it.key()));
    for (const Trigger& t : wanted)
        db.exec(t.sql);
}

SqlDatabase& db(TdatMain& data) {
    return data.dbMain.db();
}

// Whatever is not "Person" counts as a task, so the kinds written by the triggers and by kindName
// must keep exactly these two spellings.
ItemKind kindOf(const QString& name) {
    return name == QLatin1String("Person") ? ItemKind::Person : ItemKind::Task;
}

// Deletes by id and not by UID: a row written for the same item after the journal was read stays
// and is answered by a later sync.
void clearJournal(TdatMain& data, const QList<qint64>& ids) {
    for (const qint64 id : ids)
        db(data).prepare(QStringLiteral("DELETE FROM \"SyncChange\" WHERE id = ?1")).bind(1, id).run();
}

// The mark from which a caller tells its own journal rows from earlier ones. An empty journal
// gives 0, and any row written later has a higher id.
qint64 lastJournalRow(TdatMain& data) {
    store::SqlStatement s = db(data).prepare(QStringLiteral("SELECT coalesce(max(id), 0) FROM \"SyncChange\""));
    const qint64 last = s.step() ? s.intValue(0) : 0;
    s.reset();
    return last;
}

// Correct only with a mark taken in the same transaction, before the caller's first write; with an
// older mark it would also delete changes the user made since.
void clearJournalAfter(TdatMain& data, qint64 last) {
    db(data).prepare(QStringLiteral("DELETE FROM \"SyncChange\" WHERE id > ?1")).bind(1, last).run();
}

// Opens no transaction itself. The callers have one open, so that the state and the clearing of
// the journal rows it answers succeed or fail together.
void writeState(TdatMain& data, const SyncItemState& state) {
    // A row of the same href or the same UID in the collection is replaced: one item, one resource.
    db(data)
        .prepare(QStringLiteral("INSERT OR REPLACE INTO \"SyncItem\" (collection, href, etag, uid, kind, hash) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"))
        .bind(1, state.collection)
        .bind(2, state.href)
        .bind(3, state.etag)
        .bind(4, state.uid)
        .bind(5, kindName(state.kind))
        .bind(6, QString::fromLatin1(state.hash))
        .run();
}

// The hashes agreed for an item in any collection.
QSet<QByteArray> agreedHashes(TdatMain& data, ItemKind kind, const QString& uid) {
    QSet<QByteArray> hashes;
    store::SqlStatement s =
        db(data).prepare(QStringLiteral("SELECT hash FROM \"SyncItem\" WHERE kind = ?1 AND uid = ?2"));
    s.bind(1, kindName(kind)).bind(2, uid);
    while (s.step())
        hashes.insert(s.textValue(0).toLatin1());
    s.reset();
    return hashes;
}

std::optional<SyncItemState> stateOf(TdatMain& data, const QString& collection, const QString& href) {
    store::SqlStatement s = db(data).prepare(
        QStringLiteral("SELECT etag, uid, kind, hash FROM \"SyncItem\" WHERE collection = ?1 AND href = ?2"));
    s.bind(1, collection).bind(2, href);
    std::optional<SyncItemState> state;
    if (s.step())
        state = SyncItemState{
            collection, href, s.textValue(0), s.textValue(1), kindOf(s.textValue(2)), s.textValue(3).toLatin1()};
    s.reset();
    return state;
}

// The journal rows of one kind by the UID of the item they name now: a row still there by the UID it shows (a task
// made here gets one), a row that is gone by the UID it showed when it went. Rows that name no item (made and
// deleted before it had a UID) are in `nothing`.
struct JournalByUid {
    // This order comes from the journal's ids, so items are exported and later sent in the order
    // in which they were first changed.
    QStringList uids; // in the order first named
    QHash<QString, QList<qint64>> rows;
    // Nothing on a server can answer these rows, so localChanges clears them without sending
    // anything.
    QList<qint64> nothing;
};

JournalByUid journalByUid(TdatMain& data, const QList<JournalRow>& journal, ItemKind kind) {
    // A task saved five times has five journal rows but is looked up once.
    QList<qint64> ids;
    for (const JournalRow& r : journal)
        if (r.kind == kind && !ids.contains(r.rowId))
            ids << r.rowId;
    const QHash<qint64, QString> now =
        kind == ItemKind::Task ? calendar::itemUids(data, ids) : contacts::cardUids(data, ids);
    JournalByUid by;
    // Files a journal row under a UID once, and notes the UID itself the first time it comes up.
    const auto add = [&](const QString& uid, qint64 row) {
        if (!by.rows.contains(uid))
            by.uids << uid;
        QList<qint64>& rows = by.rows[uid];
        if (!rows.contains(row))
            rows << row;
    };
    for (const JournalRow& r : journal) {
        if (r.kind != kind)
            continue;
        // A row whose UID changed from A to B is filed under both: B is the item to send now, and
        // A has no text left if no other row carries it, so it counts as deleted.
        const QString current = now.value(r.rowId);
        if (!current.isEmpty())
            add(current, r.id);
        if (!r.uid.isEmpty() && r.uid != current)
            add(r.uid, r.id);
        if (current.isEmpty() && r.uid.isEmpty())
            by.nothing << r.id;
    }
    return by;
}

// The texts of the items of one kind, in the order of the UIDs.
QList<LocalChange> itemsOf(TdatMain& data, ItemKind kind, const QStringList& uids, contacts::VCardVersion version) {
    // Whether an item is deleted is read from its text and not from the journal: a row deleted and
    // made again under the same UID has a text and is a change. The list of journal rows stays
    // empty here; the callers fill it in.
    QList<LocalChange> items;
    if (kind == ItemKind::Task) {
        for (calendar::ItemText& text : calendar::itemTexts(data, uids)) {
            LocalChange c{kind, text.uid, text.text.isEmpty(), {}};
            c.task = std::move(text);
            items << std::move(c);
        }
    } else {
        for (contacts::CardText& text : contacts::cardTexts(data, uids, version)) {
            LocalChange c{kind, text.uid, text.text.isEmpty(), {}};
            c.card = std::move(text);
            items << std::move(c);
        }
    }
    return items;
}

} // namespace

// Tables and triggers are made in one transaction, so a failure leaves no half-made schema. SQLite
// refuses a trigger on a missing table, so the task and person tables must stand before this runs.
void createSyncSchema(SqlDatabase& database) {
    store::Transaction transaction(database);
    for (const QString& sql : tableSql())
        database.exec(sql);
    makeTriggers(database);
    transaction.commit();
}

// May be called repeatedly and from several threads; the schema is handed over once.
void registerSyncSchema() {
    static std::once_flag once;
    std::call_once(once, [] { store::addDatabaseSchema(&createSyncSchema); });
}

QString kindName(ItemKind kind) {
    return kind == ItemKind::Person ? QStringLiteral("Person") : QStringLiteral("Task");
}

// The result is 64 lowercase hex digits, plain ASCII, so it passes through the text column and
// back through Latin-1 unchanged.
QByteArray textHash(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

QList<SyncCollection> loadCollections(TdatMain& data) {
    QList<SyncCollection> collections;
    store::SqlStatement s =
        db(data).prepare(QStringLiteral("SELECT url, kind, syncToken, ctag FROM \"SyncCollection\" ORDER BY url"));
    while (s.step())
        collections << SyncCollection{s.textValue(0), s.textValue(1), s.textValue(2), s.textValue(3)};
    s.reset();
    return collections;
}

// Works for a new collection and a known one alike. The numbered parameters serve both halves of
// the statement, so each value is bound once.
void saveCollection(TdatMain& data, const SyncCollection& collection) {
    db(data)
        .prepare(QStringLiteral("INSERT INTO \"SyncCollection\" (url, kind, syncToken, ctag) VALUES (?1, ?2, ?3, ?4) "
                                "ON CONFLICT (url) DO UPDATE SET kind = ?2, syncToken = ?3, ctag = ?4"))
        .bind(1, collection.url)
        .bind(2, collection.kind)
        .bind(3, collection.syncToken)
        .bind(4, collection.ctag)
        .run();
}

// The tasks and contacts themselves stay. What was agreed about them is lost, so if the collection
// is set up again, its items are met as unknown.
void removeCollection(TdatMain& data, const QString& url) {
    store::Transaction transaction(db(data));
    db(data).prepare(QStringLiteral("DELETE FROM \"SyncItem\" WHERE collection = ?1")).bind(1, url).run();
    db(data).prepare(QStringLiteral("DELETE FROM \"SyncCollection\" WHERE url = ?1")).bind(1, url).run();
    // Without a collection nothing is journalled, and what stands would answer nothing.
    if (loadCollections(data).isEmpty())
        db(data).exec(QStringLiteral("DELETE FROM \"SyncChange\""));
    transaction.commit();
}

QList<SyncItemState> collectionItems(TdatMain& data, const QString& collection) {
    QList<SyncItemState> items;
    store::SqlStatement s = db(data).prepare(
        QStringLiteral("SELECT href, etag, uid, kind, hash FROM \"SyncItem\" WHERE collection = ?1 ORDER BY href"));
    s.bind(1, collection);
    while (s.step())
        items << SyncItemState{collection,     s.textValue(0),         s.textValue(1),
                               s.textValue(2), kindOf(s.textValue(3)), s.textValue(4).toLatin1()};
    s.reset();
    return items;
}

QList<JournalRow> loadJournal(TdatMain& data) {
    QList<JournalRow> rows;
    store::SqlStatement s =
        db(data).prepare(QStringLiteral("SELECT id, kind, rowId, uid, deleted FROM \"SyncChange\" ORDER BY id"));
    while (s.step())
        rows << JournalRow{s.intValue(0), kindOf(s.textValue(1)), s.intValue(2), s.textValue(3), s.intValue(4) != 0};
    s.reset();
    return rows;
}

// Gives the items that really differ from what a server holds, and clears the journal rows that
// turned out to need no sending. Each item carries the ids of the rows it answers; the caller
// gives them back through recordSent, recordAgreed or forgetItem, and until then they stay, so an
// interrupted sync finds the same changes again.
QList<LocalChange> localChanges(TdatMain& data, contacts::VCardVersion version) {
    const QList<JournalRow> journal = loadJournal(data);
    if (journal.isEmpty())
        return {};
    QList<LocalChange> changes;
    // Gathered over both kinds and cleared at the end, since a row may be answered for one item
    // and open for another. If row 12 names A, which has the agreed text, and B, which is changed,
    // A puts 12 in here and the check below takes it out again for B.
    QList<qint64> answered;
    for (const ItemKind kind : {ItemKind::Task, ItemKind::Person}) {
        const JournalByUid by = journalByUid(data, journal, kind);
        answered += by.nothing;
        for (LocalChange& item : itemsOf(data, kind, by.uids, version)) {
            item.journal = by.rows.value(item.uid);
            // States from every collection count, so an item deleted here is still reported when
            // any collection knows it.
            const QSet<QByteArray> agreed = agreedHashes(data, kind, item.uid);
            // Gone here and never on the server, or the text the server has: nothing to send.
            if (item.deleted ? agreed.isEmpty() : agreed.contains(textHash(item.text()))) {
                answered += item.journal;
                continue;
            }
            changes << std::move(item);
        }
    }
    // A row that named two items (its UID changed) is answered only when both are.
    for (const LocalChange& c : changes)
        answered.removeIf([&](qint64 id) { return c.journal.contains(id); });
    if (!answered.isEmpty()) {
        store::Transaction transaction(db(data));
        clearJournal(data, answered);
        transaction.commit();
    }
    return changes;
}

// Gives the items of one kind whether they changed or not, unlike localChanges, and clears
// nothing. Each still carries its journal rows, so that answering the item answers its changes
// too.
QList<LocalChange> localItems(TdatMain& data, ItemKind kind, contacts::VCardVersion version) {
    QStringList uids;
    if (kind == ItemKind::Task) {
        // Several task rows can go out in one item, such as a series and the rows that stand in
        // for its occurrences, so a UID is listed once.
        for (const calendar::IcsExport& e : calendar::tasksForExport(data, std::nullopt))
            if (!uids.contains(e.uid))
                uids << e.uid;
    } else {
        QList<qint64> ids;
        for (const contacts::ContactLine& line :
             contacts::loadContactLines(data, contacts::AllPersons, QStringLiteral("ui_Name")))
            ids << line.id;
        const QHash<qint64, QString> uidOf = contacts::cardUids(data, ids);
        for (const qint64 id : ids)
            uids << uidOf.value(id);
    }
    const JournalByUid by = journalByUid(data, loadJournal(data), kind);
    QList<LocalChange> items = itemsOf(data, kind, uids, version);
    for (LocalChange& item : items)
        item.journal = by.rows.value(item.uid);
    return items;
}

// For an item that needs no sending: the state is written and its journal rows go in one step. If
// either fails, the rows remain and the item is compared again in the next sync.
void recordAgreed(TdatMain& data, const SyncItemState& state, const QList<qint64>& journal) {
    store::Transaction transaction(db(data));
    writeState(data, state);
    clearJournal(data, journal);
    transaction.commit();
}

// The text kept and hashed is the one that was read before sending, carried in the change, not a
// fresh export. A save made while the request was under way therefore gives another hash, and its
// newer journal row is not among those cleared.
void recordSent(TdatMain& data, const LocalChange& change, const QString& collection, const QString& href,
                const QString& etag) {
    store::Transaction transaction(db(data));
    if (change.kind == ItemKind::Task)
        calendar::keepItemText(data, change.task);
    else
        contacts::keepCardText(data, change.card);
    writeState(data, {collection, href, etag, change.uid, change.kind, textHash(change.text())});
    clearJournal(data, change.journal);
    transaction.commit();
}

// removeFromServer calls this inside a transaction of its own, so store::Transaction has to allow
// nesting. The task or contact is not touched, only what the sync remembers of it.
void forgetItem(TdatMain& data, const QString& collection, const QString& href, const QList<qint64>& journal) {
    store::Transaction transaction(db(data));
    db(data)
        .prepare(QStringLiteral("DELETE FROM \"SyncItem\" WHERE collection = ?1 AND href = ?2"))
        .bind(1, collection)
        .bind(2, href)
        .run();
    clearJournal(data, journal);
    transaction.commit();
}

QList<ServerImport> importFromServer(TdatMain& data, const SyncCollection& collection, const QList<ServerItem>& items,
                                     contacts::VCardVersion version) {
    // A collection's kind is not spelled like an item's: "addressbook" means contacts, and any
    // other value is treated as tasks.
    const ItemKind kind = collection.kind == QLatin1String("addressbook") ? ItemKind::Person : ItemKind::Task;
    QList<QByteArray> texts;
    for (const ServerItem& item : items)
        texts << item.text;
    QList<ServerImport> results;
    // The whole batch is one transaction: an exception takes back every item of it, while an item
    // that merely reports an error leaves the others in place.
    store::Transaction transaction(db(data));
    // Every journal row written from here on is this import's own.
    const qint64 last = lastJournalRow(data);
    QStringList uids;
    QSet<qsizetype> groupCards; // a group goes with its contacts as their CATEGORIES; its card is never sent
    if (kind == ItemKind::Task) {
        const QList<calendar::ItemImport> imported = calendar::importItems(data, texts);
        // Results are matched by position, so the import must give one result for each text, in
        // the order given. The UIDs are gathered for failed items too, which keeps the export
        // below in step with the same index.
        for (qsizetype i = 0; i < items.size(); ++i) {
            results << ServerImport{items[i].href, imported[i].uid, imported[i].written, imported[i].error};
            uids << imported[i].uid;
        }
    } else {
        const QList<contacts::CardImport> imported = contacts::importCards(data, texts);
        for (qsizetype i = 0; i < items.size(); ++i) {
            results << ServerImport{items[i].href, imported[i].uid, imported[i].written, imported[i].error};
            uids << imported[i].uid;
            // No error and no person row means the card was a group.
            if (imported[i].error.isEmpty() && imported[i].personId <= 0)
                groupCards.insert(i);
        }
    }
    // What this side would send of each now is the text agreed.
    const QList<LocalChange> agreed = itemsOf(data, kind, uids, version);
    for (qsizetype i = 0; i < results.size(); ++i) {
        // No state is written for a failed item, so it does not count as agreed; its error goes
        // back to the caller in the result.
        if (!results[i].error.isEmpty())
            continue;
        if (groupCards.contains(i)) {
            // Nothing here exports a group card, so its state takes the hash of the server's own
            // text.
            writeState(data,
                       {collection.url, items[i].href, items[i].etag, results[i].uid, kind, textHash(items[i].text)});
            continue;
        }
        if (agreed[i].text().isEmpty()) {
            results[i].error = QStringLiteral("The item shows no task or contact here.");
            continue;
        }
        if (kind == ItemKind::Task)
            calendar::keepItemText(data, agreed[i].task);
        else
            contacts::keepCardText(data, agreed[i].card);
        // The etag is the server's but the hash is of this side's export. The two texts may differ
        // in form, and localChanges compares with an export, so hashing the server's text would
        // make an untouched item look changed.
        writeState(data,
                   {collection.url, items[i].href, items[i].etag, results[i].uid, kind, textHash(agreed[i].text())});
    }
    // Without this the import would be journalled as local changes. With a mark of 40, rows 41 to
    // 43 written by the import go, and a user's change in row 39 stays.
    clearJournalAfter(data, last);
    transaction.commit();
    return results;
}

void removeFromServer(TdatMain& data, const QString& collection, const QString& href) {
    // Read before anything is deleted, because forgetItem removes the row that holds the UID. For
    // an href not known here there is no task or contact to remove, and the rest does nothing
    // harmful to others' rows.
    const std::optional<SyncItemState> state = stateOf(data, collection, href);
    store::Transaction transaction(db(data));
    const qint64 last = lastJournalRow(data);
    if (state) {
        if (state->kind == ItemKind::Task)
            calendar::removeItem(data, state->uid);
        else
            contacts::removeCard(data, state->uid);
    }
    forgetItem(data, collection, href);
    // Removing the task or contact fires the delete triggers; left in place, their rows would
    // report as a deletion by the user what the server itself had asked for.
    clearJournalAfter(data, last);
    transaction.commit();
}

// Must run before the server's version is imported, since that import replaces the local text the
// copy is made from. Unlike an import, it leaves the journal rows of its writes standing, so the
// copy counts as a local change and can be sent as an item of its own. An empty result means no
// copy was made, and then no conflict is noted.
QString keepConflict(TdatMain& data, ItemKind kind, const QString& uid, const QDateTime& when) {
    store::Transaction transaction(db(data));
    const QString copy = kind == ItemKind::Task ? calendar::keepConflictCopy(data, uid, when)
                                                : contacts::keepConflictCopy(data, uid, when);
    if (!copy.isEmpty())
        db(data)
            .prepare(QStringLiteral("INSERT OR REPLACE INTO \"SyncConflict\" (copyUid, kind, ofUid, moment) VALUES "
                                    "(?1, ?2, ?3, ?4)"))
            .bind(1, copy)
            .bind(2, kindName(kind))
            .bind(3, uid)
            .bind(4, when.toUTC().toString(Qt::ISODate))
            .run();
    transaction.commit();
    return copy;
}

QList<SyncConflict> loadConflicts(TdatMain& data) {
    QList<SyncConflict> conflicts;
    // The moments are stored as UTC text in ISO form, so sorting them as text sorts them by time;
    // copies of the same second follow by UID.
    store::SqlStatement s = db(data).prepare(
        QStringLiteral("SELECT kind, copyUid, ofUid, moment FROM \"SyncConflict\" ORDER BY moment, copyUid"));
    while (s.step())
        conflicts << SyncConflict{kindOf(s.textValue(0)), s.textValue(1), s.textValue(2),
                                  QDateTime::fromString(s.textValue(3), Qt::ISODate)};
    s.reset();
    return conflicts;
}

} // namespace davsync
