// What a sync keeps, on real seeded databases: its tables and the journal's triggers made when a database is opened,
// the journal following every writer of tasks and contacts (a save, a move, a deletion, a series' rule, a category's
// or group's new name), the local changes found from it, an agreed state answering it, and the sync's own import
// leaving nothing to send.

#include "calendar/SeriesStore.h"
#include "calendar/TaskItems.h"
#include "calendar/TaskStore.h"
#include "contacts/PersonItems.h"
#include "contacts/PersonStore.h"
#include "store/ClassEdit.h"
#include "store/Data.h"
#include "sync/SyncStore.h"

#include "SeededStore.h"

#include <QFile>
#include <QtTest>

#include <memory>

using namespace davsync;

namespace {

const QString Calendar = QStringLiteral("https://dav.example/ann/tasks/");
const QString Book = QStringLiteral("https://dav.example/ann/contacts/");
const SyncCollection CalendarCollection{Calendar, QStringLiteral("calendar")};

QByteArray fixture(const char* path) {
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/") + QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", path);
    return file.readAll();
}

QByteArray eventText(const QByteArray& uid, const QByteArray& summary) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//CalDAV Client//EN\r\nBEGIN:VEVENT\r\nUID:" +
           uid +
           "\r\nDTSTAMP:20270101T120000Z\r\nDTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

QStringList uidsOf(const QList<LocalChange>& changes) {
    QStringList uids;
    for (const LocalChange& c : changes)
        uids << c.uid;
    return uids;
}

bool hasTrigger(TdatMain& data, const QString& name) {
    store::SqlStatement s =
        data.dbMain.db().prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?1"));
    s.bind(1, name);
    const bool has = s.step();
    s.reset();
    return has;
}

} // namespace

class TestSyncStore : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    TdatMain* data = nullptr;

    int firstCategory() { return int(calendar::loadCategories(*data).first().id); }

    // Sends every local change as a server would take it, so that the journal starts empty.
    void sendAll() {
        for (const LocalChange& c : localChanges(*data)) {
            if (c.deleted)
                forgetItem(*data, c.kind == ItemKind::Task ? Calendar : Book, c.uid, c.journal);
            else
                recordSent(*data, c, c.kind == ItemKind::Task ? Calendar : Book, c.uid, QStringLiteral("\"1\""));
        }
        QVERIFY(localChanges(*data).isEmpty());
        QVERIFY(loadJournal(*data).isEmpty());
    }

private slots:
    void initTestCase() { registerSyncSchema(); }
    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        saveCollection(*data, {Calendar, QStringLiteral("calendar")});
        saveCollection(*data, {Book, QStringLiteral("addressbook")});
    }
    void cleanup() {
        data = nullptr;
        seeded.reset();
    }

    // The tables and triggers are made when the database is opened, and made again when one is missing or differs.
    void schemaMadeOnOpen() {
        QVERIFY(data->dbMain.db().hasTable(QStringLiteral("SyncItem")));
        QVERIFY(data->dbMain.db().hasTable(QStringLiteral("SyncChange")));
        QVERIFY(hasTrigger(*data, QStringLiteral("SyncJournal_Task_Update")));
        data->dbMain.db().exec(QStringLiteral("DROP TRIGGER \"SyncJournal_Task_Update\""));
        data->dbMain.db().exec(QStringLiteral("DROP TRIGGER \"SyncJournal_Person_Update\""));
        data->dbMain.db().exec(
            QStringLiteral("CREATE TRIGGER \"SyncJournal_Person_Update\" AFTER UPDATE ON Person BEGIN SELECT 1; END"));
        const QString path = data->dbMain.db().path();
        data->ConnectUserDatabase(path);
        QVERIFY(hasTrigger(*data, QStringLiteral("SyncJournal_Task_Update")));
        // The collections stayed; a person saved is journalled by the trigger as this program makes it.
        QCOMPARE(loadCollections(*data).size(), 2);
        contacts::PersonRecord person;
        person.name = QStringLiteral("Eve");
        const qint64 id = contacts::writePerson(*data, person);
        person.id = id;
        person.title = QStringLiteral("Pilot");
        contacts::writePerson(*data, person);
        QCOMPARE(loadJournal(*data).size(), 2);
        QCOMPARE(loadJournal(*data).last().rowId, id);
    }

    // Without a collection nothing is journalled: a database that never syncs keeps no journal.
    void noJournalWithoutCollection() {
        removeCollection(*data, Calendar);
        removeCollection(*data, Book);
        seeded->addTask(QDate(2027, 1, 4), 37, 41, QStringLiteral("Quiet"));
        QVERIFY(loadJournal(*data).isEmpty());
        QVERIFY(localChanges(*data).isEmpty());
    }

    // A task made, changed, moved and deleted shows in the journal with its UID; once sent, nothing is left.
    void journalFollowsATask() {
        sendAll();
        calendar::TaskRecord task;
        task.classId = firstCategory();
        task.title = QStringLiteral("Call the plumber");
        task.date = QDate(2027, 1, 4);
        task.beginSlot = 37;
        task.endSlot = 41;
        task = calendar::TaskStore::instance().saveTask(*data, task);
        QCOMPARE(loadJournal(*data).size(), 1);
        QCOMPARE(loadJournal(*data).first().rowId, task.id);
        QList<LocalChange> changes = localChanges(*data);
        QCOMPARE(changes.size(), 1);
        const QString uid = changes.first().uid;
        QVERIFY(!uid.isEmpty());
        QVERIFY(!changes.first().deleted);
        QVERIFY(changes.first().text().contains("SUMMARY:Call the plumber"));
        recordSent(*data, changes.first(), Calendar, uid + QStringLiteral(".ics"), QStringLiteral("\"a\""));
        QVERIFY(loadJournal(*data).isEmpty());
        QVERIFY(localChanges(*data).isEmpty());

        task.title = QStringLiteral("Call the plumber again");
        calendar::TaskStore::instance().saveTask(*data, task);
        QCOMPARE(loadJournal(*data).first().uid, uid);
        changes = localChanges(*data);
        QCOMPARE(uidsOf(changes), QStringList{uid});
        QVERIFY(changes.first().text().contains("SUMMARY:Call the plumber again"));
        recordSent(*data, changes.first(), Calendar, uid + QStringLiteral(".ics"), QStringLiteral("\"b\""));

        task.date = QDate(2027, 1, 6); // moved on the page
        calendar::TaskStore::instance().saveTask(*data, task);
        changes = localChanges(*data);
        QCOMPARE(uidsOf(changes), QStringList{uid});
        QVERIFY(changes.first().text().contains("20270106"));
        recordSent(*data, changes.first(), Calendar, uid + QStringLiteral(".ics"), QStringLiteral("\"c\""));
        QCOMPARE(collectionItems(*data, Calendar).size(), 1);
        QCOMPARE(collectionItems(*data, Calendar).first().etag, QStringLiteral("\"c\""));

        calendar::TaskStore::instance().removeTask(*data, task.id);
        QVERIFY(loadJournal(*data).first().deleted);
        changes = localChanges(*data);
        QCOMPARE(uidsOf(changes), QStringList{uid});
        QVERIFY(changes.first().deleted);
        forgetItem(*data, Calendar, uid + QStringLiteral(".ics"), changes.first().journal);
        QVERIFY(collectionItems(*data, Calendar).isEmpty());
        QVERIFY(loadJournal(*data).isEmpty());
    }

    // A save that changes nothing writes no journal row; a change and its undoing between two syncs leave the text
    // the server has, and so nothing to send; a task made and deleted between two syncs is nothing to send either.
    void unchangedTextIsNoChange() {
        sendAll();
        const qint64 id = seeded->addTask(QDate(2027, 1, 4), 37, 41, QStringLiteral("Same"), firstCategory());
        const QList<LocalChange> made = localChanges(*data);
        QCOMPARE(made.size(), 1);
        recordSent(*data, made.first(), Calendar, made.first().uid + QStringLiteral(".ics"), QStringLiteral("\"1\""));
        calendar::TaskRecord task = *calendar::loadTask(*data, id);
        calendar::writeTask(*data, task);
        QVERIFY(loadJournal(*data).isEmpty());

        task.title = QStringLiteral("Other");
        calendar::writeTask(*data, task);
        task.title = QStringLiteral("Same");
        calendar::writeTask(*data, task);
        QCOMPARE(loadJournal(*data).size(), 2);
        QVERIFY(localChanges(*data).isEmpty());
        QVERIFY(loadJournal(*data).isEmpty()); // answered, so not looked at again

        const qint64 brief = seeded->addTask(QDate(2027, 1, 5), 37, 41, QStringLiteral("Brief"));
        calendar::TaskStore::instance().removeTask(*data, brief);
        QVERIFY(!loadJournal(*data).isEmpty());
        QVERIFY(localChanges(*data).isEmpty());
        QVERIFY(loadJournal(*data).isEmpty());
    }

    // The sync's own import of the server's items leaves nothing to send, writes nothing the second time, and a
    // change here afterwards is found.
    void ownImportSendsNothing() {
        sendAll();
        const QList<ServerItem> items{
            {QStringLiteral("/ann/tasks/a.ics"), QStringLiteral("\"e1\""), eventText("a@example.com", "Alpha")},
            {QStringLiteral("/ann/tasks/b.ics"), QStringLiteral("\"e2\""), fixture("calendar/ics/thunderbird.ics")},
            {QStringLiteral("/ann/tasks/c.ics"), QStringLiteral("\"e3\""), QByteArray("garbage")}};
        const QList<ServerImport> imported = importFromServer(*data, CalendarCollection, items);
        QCOMPARE(imported.size(), 3);
        QVERIFY(imported[0].written && imported[1].written);
        QVERIFY(!imported[2].error.isEmpty());
        QCOMPARE(collectionItems(*data, Calendar).size(), 2);
        QVERIFY(loadJournal(*data).isEmpty());
        QVERIFY(localChanges(*data).isEmpty());

        const QList<ServerImport> again = importFromServer(*data, CalendarCollection, items);
        QVERIFY(!again[0].written && !again[1].written);
        QVERIFY(loadJournal(*data).isEmpty());

        // The override of the series changed here: the series' item is to send.
        const QList<qint64> ids = calendar::itemTasks(*data, imported[1].uid);
        QCOMPARE(ids.size(), 2);
        calendar::TaskRecord override = *calendar::loadTask(*data, ids[1]);
        override.title = QStringLiteral("Moved again");
        calendar::TaskStore::instance().saveTask(*data, override);
        QCOMPARE(uidsOf(localChanges(*data)), QStringList{imported[1].uid});

        // The server removed the plain event: its task goes here, and nothing is to send of it.
        removeFromServer(*data, Calendar, QStringLiteral("/ann/tasks/a.ics"));
        QVERIFY(calendar::itemTasks(*data, imported[0].uid).isEmpty());
        QCOMPARE(uidsOf(localChanges(*data)), QStringList{imported[1].uid});
        QCOMPARE(collectionItems(*data, Calendar).size(), 1);
    }

    // The rows of a series: its rule changed and an occurrence left out here are changes of its item.
    void seriesTablesAreJournalled() {
        const QList<ServerImport> imported = importFromServer(
            *data, CalendarCollection,
            {{QStringLiteral("/ann/tasks/s.ics"), QStringLiteral("\"1\""), fixture("calendar/ics/thunderbird.ics")}});
        sendAll();
        const QString uid = imported.first().uid;
        const qint64 seriesId = calendar::itemTasks(*data, uid).first();
        const calendar::TaskSeries series = *calendar::loadSeries(*data, seriesId);
        // The third week's occurrence (the second is an EXDATE of the file already).
        calendar::TaskStore::instance().removeOccurrence(*data, seriesId,
                                                         series.series.start.addDays(21).toLocalTime());
        const QList<JournalRow> journal = loadJournal(*data);
        QVERIFY(!journal.isEmpty());
        for (const JournalRow& row : journal)
            QCOMPARE(row.uid, uid);
        const QList<LocalChange> changes = localChanges(*data);
        QCOMPARE(uidsOf(changes), QStringList{uid});
        QVERIFY(changes.first().text().contains("EXDATE"));
    }

    // A new name of a group or category changes the CATEGORIES of its members: each is journalled and sent.
    void classRenameJournalsMembers() {
        const QList<contacts::PersonGroup> groups = contacts::loadGroups(*data, QStringLiteral("Sort"));
        contacts::PersonRecord person;
        person.name = QStringLiteral("Jana Novak");
        person.classId = int(groups.first().id);
        const qint64 member = contacts::writePerson(*data, person);
        person.name = QStringLiteral("Piotr");
        person.classId = int(groups.last().id);
        contacts::writePerson(*data, person);
        sendAll();

        contacts::PersonGroup renamed = groups.first();
        renamed.name = QStringLiteral("Climbing club");
        contacts::writeGroupDetails(*data, renamed);
        const QList<JournalRow> journal = loadJournal(*data);
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal.first().rowId, member);
        const QList<LocalChange> changes = localChanges(*data);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().kind, ItemKind::Person);
        QVERIFY(changes.first().text().contains("CATEGORIES:Climbing club"));
    }

    // The category manager commits a category by deleting and inserting its row: a new name still reaches the
    // category's tasks, and a category changed otherwise sends nothing.
    void categoryManagerRename() {
        const calendar::TaskCategory category = calendar::loadCategories(*data).first();
        const qint64 id = seeded->addTask(QDate(2027, 1, 4), 37, 41, QStringLiteral("Filed"), int(category.id));
        sendAll();
        calendar::CategoryEdit::begin(*data);
        calendar::TaskCategory recoloured = category;
        recoloured.color = 255;
        calendar::CategoryEdit::writeDetails(*data, recoloured);
        calendar::TaskStore::instance().commitCategories(*data);
        QVERIFY(!loadJournal(*data).isEmpty());
        QVERIFY(localChanges(*data).isEmpty());

        calendar::CategoryEdit::begin(*data);
        calendar::TaskCategory renamed = recoloured;
        renamed.name = QStringLiteral("Errands");
        calendar::CategoryEdit::writeDetails(*data, renamed);
        calendar::TaskStore::instance().commitCategories(*data);
        const QList<JournalRow> journal = loadJournal(*data);
        QVERIFY(std::any_of(journal.begin(), journal.end(), [&](const JournalRow& r) { return r.rowId == id; }));
        const QList<LocalChange> changes = localChanges(*data);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().uid, calendar::itemUids(*data, {id}).value(id));
        QVERIFY(changes.first().text().contains("CATEGORIES:Errands"));
    }

    // A contact saved and deleted is journalled with its UID, and a deletion of one the server never had is nothing
    // to send.
    void journalFollowsAContact() {
        sendAll();
        contacts::PersonRecord person;
        person.name = QStringLiteral("Eve");
        const qint64 id = contacts::PersonStore::instance().savePerson(*data, person);
        const QList<LocalChange> made = localChanges(*data);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().card.personId, id);
        recordSent(*data, made.first(), Book, made.first().uid + QStringLiteral(".vcf"), QStringLiteral("\"1\""));
        QCOMPARE(contacts::cardText(*data, made.first().uid).text, made.first().text());

        contacts::PersonStore::instance().saveField(*data, id, QStringLiteral("home_Mobile"), QStringLiteral("+1 555"));
        QCOMPARE(uidsOf(localChanges(*data)), QStringList{made.first().uid});
        contacts::PersonStore::instance().removePerson(*data, id);
        const QList<LocalChange> gone = localChanges(*data);
        QCOMPARE(uidsOf(gone), QStringList{made.first().uid});
        QVERIFY(gone.first().deleted);
    }

    // Cards from the server: a contact and a group card naming it. The contact comes into the group, both states are
    // recorded, and nothing is to send back.
    void groupCardFromServer() {
        sendAll();
        const SyncCollection book{Book, QStringLiteral("addressbook")};
        const QByteArray member = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:m-1@example.com\r\nFN:Mira Holm\r\n"
                                  "N:Holm;Mira;;;\r\nTEL;TYPE=cell:+46 70 123 45 67\r\nEND:VCARD\r\n";
        const QByteArray group = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g-1@example.com\r\nKIND:group\r\nFN:Band\r\n"
                                 "MEMBER:urn:uuid:m-1@example.com\r\nEND:VCARD\r\n";
        const QList<ServerImport> imported =
            importFromServer(*data, book,
                             {{QStringLiteral("/ann/contacts/m-1.vcf"), QStringLiteral("\"1\""), member},
                              {QStringLiteral("/ann/contacts/g-1.vcf"), QStringLiteral("\"2\""), group}});
        QVERIFY2(imported[0].error.isEmpty(), qPrintable(imported[0].error));
        QVERIFY2(imported[1].error.isEmpty(), qPrintable(imported[1].error));
        const qint64 id = contacts::cardPerson(*data, QStringLiteral("m-1@example.com"));
        QVERIFY(id > 0);
        QString groupName;
        for (const contacts::PersonGroup& g : contacts::loadGroups(*data, QStringLiteral("Sort")))
            if (g.id == contacts::loadPerson(*data, id)->classId)
                groupName = g.name;
        QCOMPARE(groupName, QStringLiteral("Band"));
        QCOMPARE(collectionItems(*data, Book).size(), 2);
        QVERIFY(localChanges(*data).isEmpty());
        QCOMPARE(contacts::cardText(*data, QStringLiteral("m-1@example.com")).text, member);
    }

    // A conflict copy is recorded, and is itself a new item to send.
    void conflictIsRecorded() {
        const QList<ServerImport> imported = importFromServer(
            *data, CalendarCollection,
            {{QStringLiteral("/ann/tasks/a.ics"), QStringLiteral("\"1\""), eventText("a@example.com", "Alpha")}});
        sendAll();
        const QDateTime when(QDate(2027, 1, 2), QTime(9, 30));
        const QString copy = keepConflict(*data, ItemKind::Task, imported.first().uid, when);
        QVERIFY(!copy.isEmpty());
        const QList<SyncConflict> conflicts = loadConflicts(*data);
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts.first().copyUid, copy);
        QCOMPARE(conflicts.first().ofUid, imported.first().uid);
        QCOMPARE(conflicts.first().when, when);
        const QList<LocalChange> changes = localChanges(*data);
        QCOMPARE(uidsOf(changes), QStringList{copy});
        QVERIFY(changes.first().text().contains("Conflict copy: the server's version took the place"));
    }

    // Every item, for a first sync: the seeded demo task and a contact, each with its text.
    void everyLocalItem() {
        contacts::PersonRecord person;
        person.name = QStringLiteral("Eve");
        contacts::writePerson(*data, person);
        const QList<LocalChange> tasks = localItems(*data, ItemKind::Task);
        QVERIFY(!tasks.isEmpty());
        for (const LocalChange& c : tasks)
            QVERIFY(c.text().startsWith("BEGIN:VCALENDAR"));
        const QList<LocalChange> cards = localItems(*data, ItemKind::Person);
        QVERIFY(!cards.isEmpty());
        QVERIFY(
            std::any_of(cards.begin(), cards.end(), [](const LocalChange& c) { return c.text().contains("FN:Eve"); }));
    }
};

QTEST_MAIN(TestSyncStore)
#include "tst_syncstore.moc"
