// Two computers, each with its own personal database, syncing with one real radicale on 127.0.0.1, and another
// client (curl) changing items behind their backs: changes go both ways, a conflict keeps both versions, a deletion
// goes across, an expired sync token doubles nothing, and a wrong password changes nothing.

#include "calendar/TaskItems.h"
#include "calendar/TaskStore.h"
#include "contacts/PersonStore.h"
#include "store/Data.h"
#include "sync/Sync.h"
#include "sync/SyncRunner.h"
#include "sync/SyncStore.h"

#include "Radicale.h"
#include "SeededStore.h"

#include <QDirIterator>
#include <QtTest>

#include <memory>

using namespace davsync;
using testsupport::Radicale;
using testsupport::SeededStore;

namespace {

// The tasks made here lie on this day, and titles() and taskTitled() load only its week, so a task
// moved out of that week would look as if it were gone.
const QDate Day(2027, 2, 3);

} // namespace

// Each test gets a new server and two new stores from init(), then changes one side and calls
// syncOf() for each computer in a chosen order. That order matters, since the server is the only
// way from one store to the other: a change on a shows on b only after a has synced and then b.
// Results are read from the report, from the stores and, where needed, from the server itself.
class TestSync : public QObject {
    Q_OBJECT

    std::unique_ptr<Radicale> server;
    std::unique_ptr<SeededStore> a; // the laptop
    std::unique_ptr<SeededStore> b; // the phone's organiser, as another Tessaly
    // Both computers sync with these same settings, and therefore with the same two collections.
    SyncSettings settings;

    // Runs one whole sync and returns when it has ended. The client and the local side are made
    // anew for each call, so what one sync remembers for the next must be in the store. A failure
    // comes back in the report, which the caller has to check.
    SyncReport syncOf(SeededStore& computer, const QString& password = {}) {
        DavClient dav(server->url(), QStringLiteral("tessaly"), password, {});
        LocalSide local(this, computer.data());
        return runSync(dav, local, settings);
    }

    // Sorted, so that the lists of two computers can be compared whatever order their rows come
    // in. Equal titles are all kept, which lets count() show a doubled task.
    QStringList titles(SeededStore& computer) {
        QStringList found;
        for (const calendar::TaskRecord& t : calendar::loadWeekTasks(computer.data(), Day))
            found << t.title;
        found.sort();
        return found;
    }

    // Gives the first match, so a test that looks up a task this way needs a title used once in
    // the week.
    std::optional<calendar::TaskRecord> taskTitled(SeededStore& computer, const QString& title) {
        for (const calendar::TaskRecord& t : calendar::loadWeekTasks(computer.data(), Day))
            if (t.title == title)
                return t;
        return std::nullopt;
    }

    // Returns 0 when no contact has the name.
    qint64 contactNamed(SeededStore& computer, const QString& name) {
        for (const contacts::ContactLine& p : contacts::loadContactLines(computer.data(), contacts::AllPersons, {}))
            if (p.name == name)
                return p.id;
        return 0;
    }

private slots:
    // Done once, before init() makes the first store, so the schema is registered by the time a
    // database is opened.
    void initTestCase() { registerSyncSchema(); }

    // The server comes first because the settings need the hrefs it gives to the new collections.
    // If a check here fails, Qt Test skips the test function.
    void init() {
        server = std::make_unique<Radicale>();
        QVERIFY(server->start());
        DavClient dav(server->url(), QStringLiteral("tessaly"), {}, {});
        const DavCreated calendarMade = dav.createCalendar(server->userHome(), QStringLiteral("Tasks"));
        QVERIFY2(calendarMade.error.ok(), qPrintable(calendarMade.error.text));
        const DavCreated bookMade = dav.createAddressBook(server->userHome(), QStringLiteral("Contacts"));
        QVERIFY2(bookMade.error.ok(), qPrintable(bookMade.error.text));
        // The member outlives a test, so it is reset to drop the hrefs of the server before.
        settings = SyncSettings{};
        settings.server = server->url().toString();
        settings.user = QStringLiteral("tessaly");
        settings.calendar = calendarMade.href;
        settings.addressBook = bookMade.href;
        a = std::make_unique<SeededStore>();
        b = std::make_unique<SeededStore>();
        for (SeededStore* s : {a.get(), b.get()}) {
            s->data().tbTask.open();
            s->data().tbTaskClass.open();
            s->data().tbPerson.open();
            s->data().tbPersonClass.open();
        }
    }

    void cleanup() {
        b.reset();
        a.reset();
        server.reset();
    }

    // A task and a contact made on one computer reach the other; a second sync of both changes nothing.
    void itemsGoAcross() {
        a->addTask(Day, 37, 41, QStringLiteral("Dentist"), 1);
        contacts::PersonRecord anna;
        anna.name = QStringLiteral("Anna Weiss");
        anna.company = QStringLiteral("Weiss & Co");
        contacts::writePerson(a->data(), anna);
        const SyncReport first = syncOf(*a);
        QVERIFY2(first.succeeded(), qPrintable(first.summary()));
        // The task and the contact make two; the seed's own items can add to that, hence a lower
        // bound.
        QVERIFY(first.sent >= 2);
        const SyncReport second = syncOf(*b);
        QVERIFY2(second.succeeded(), qPrintable(second.summary()));
        QVERIFY(titles(*b).contains(QStringLiteral("Dentist")));
        QVERIFY(contactNamed(*b, QStringLiteral("Anna Weiss")) != 0);

        // Both seeds' own items went up too; from now on nothing changes anywhere.
        QVERIFY(syncOf(*a).succeeded());
        // Taken after a's second sync, which brought in what b had sent, so this is the full list
        // that b must match.
        const QStringList onA = titles(*a);
        const SyncReport calm = syncOf(*b);
        QVERIFY2(calm.succeeded(), qPrintable(calm.summary()));
        // The counts are added up so that one comparison covers all three. Deletions are counted
        // apart, but a lost task would show in the titles below.
        QCOMPARE(calm.sent + calm.received + calm.conflicts, 0);
        QCOMPARE(titles(*b), onA);
    }

    // Changed on one side, then on the other; then on both: the server's version takes the place and the local one
    // is kept as a copy, which reaches the other computer too.
    void changesAndConflicts() {
        const qint64 id = a->addTask(Day, 37, 41, QStringLiteral("Dentist"), 1);
        QVERIFY(syncOf(*a).succeeded());
        QVERIFY(syncOf(*b).succeeded());

        calendar::TaskRecord onA = *calendar::loadTask(a->data(), id);
        onA.title = QStringLiteral("Dentist at ten");
        calendar::TaskStore::instance().saveTask(a->data(), onA);
        QVERIFY(syncOf(*a).succeeded());
        QVERIFY(syncOf(*b).succeeded());
        QVERIFY(taskTitled(*b, QStringLiteral("Dentist at ten")).has_value());
        QVERIFY(!taskTitled(*b, QStringLiteral("Dentist")).has_value());

        // Looked up on b by title, because the id from above belongs to a's database.
        calendar::TaskRecord onB = *taskTitled(*b, QStringLiteral("Dentist at ten"));
        onB.title = QStringLiteral("Dentist, B's words");
        calendar::TaskStore::instance().saveTask(b->data(), onB);
        // onA is still the record saved earlier, so this changes the same task a second time and
        // does not add one.
        onA.title = QStringLiteral("Dentist, A's words");
        calendar::TaskStore::instance().saveTask(a->data(), onA);
        // The order picks the winner. a syncs first, so its words are on the server when b arrives
        // with a change of its own, and the conflict is met and counted on b. The other way round,
        // B's words would stand and a would report the conflict.
        QVERIFY(syncOf(*a).succeeded());
        const SyncReport clash = syncOf(*b);
        QVERIFY2(clash.succeeded(), qPrintable(clash.summary()));
        QCOMPARE(clash.conflicts, 1);
        QVERIFY(clash.summary().contains(QStringLiteral("the local version is kept as a copy")));
        const std::optional<calendar::TaskRecord> won = taskTitled(*b, QStringLiteral("Dentist, A's words"));
        const std::optional<calendar::TaskRecord> copy = taskTitled(*b, QStringLiteral("Dentist, B's words"));
        // Ends the test here if either is missing, since copy is dereferenced just below.
        QVERIFY(won && copy);
        // The mark is in the content and not in the title, which is why the copy could be found
        // under B's words.
        QVERIFY2(calendar::loadTask(b->data(), copy->id)->content.startsWith(QStringLiteral("Conflict copy")),
                 qPrintable(calendar::loadTask(b->data(), copy->id)->content));
        QVERIFY(syncOf(*a).succeeded());
        QVERIFY(taskTitled(*a, QStringLiteral("Dentist, B's words")).has_value());
        QVERIFY(taskTitled(*a, QStringLiteral("Dentist, A's words")).has_value());
    }

    // Deleted on one computer, gone on the other; changed behind both by another client, the change comes to both.
    void deletionsAndOtherClients() {
        const qint64 id = a->addTask(Day, 37, 41, QStringLiteral("Dentist"), 1);
        a->addTask(Day, 45, 49, QStringLiteral("Lunch"), 1);
        QVERIFY(syncOf(*a).succeeded());
        QVERIFY(syncOf(*b).succeeded());
        calendar::TaskStore::instance().removeTask(a->data(), id);
        const SyncReport removed = syncOf(*a);
        QVERIFY2(removed.succeeded(), qPrintable(removed.summary()));
        // The same deletion is counted from both ends: a sends it to the server (removedThere),
        // then b takes it over from the server (removedHere).
        QCOMPARE(removed.removedThere, 1);
        const SyncReport followed = syncOf(*b);
        QCOMPARE(followed.removedHere, 1);
        QVERIFY(!taskTitled(*b, QStringLiteral("Dentist")).has_value());

        // curl moves lunch to a new title on the server.
        const qint64 lunch = taskTitled(*a, QStringLiteral("Lunch"))->id;
        // The way from a local task to its address on the server: the row id gives the uid, and
        // the item states that the last sync stored for this calendar give the href for that uid.
        // It works only once the task has been synced.
        const QString uid = calendar::itemUids(a->data(), {lunch}).value(lunch);
        const QList<SyncItemState> known = collectionItems(a->data(), settings.calendar);
        QString href;
        for (const SyncItemState& k : known)
            if (k.uid == uid)
                href = k.href;
        QVERIFY(!href.isEmpty());
        Radicale::Answer got = server->curl("GET", href);
        QCOMPARE(got.status, 200);
        QByteArray changed = got.body;
        // Only the summary is replaced, so the uid stays and the PUT changes the same item. The
        // check after it catches a text in which nothing was found to replace, as the PUT would
        // then change nothing.
        changed.replace("SUMMARY:Lunch", "SUMMARY:Lunch with Anna");
        QVERIFY(changed != got.body);
        const Radicale::Answer put =
            server->curl("PUT", href, changed, {QStringLiteral("Content-Type: text/calendar")});
        // A server may answer a successful PUT with 201 (created) or 204 (no content).
        QVERIFY2(put.status == 201 || put.status == 204, qPrintable(QString::number(put.status)));
        for (SeededStore* computer : {a.get(), b.get()}) {
            const SyncReport r = syncOf(*computer);
            QVERIFY2(r.succeeded(), qPrintable(r.summary()));
            QVERIFY(taskTitled(*computer, QStringLiteral("Lunch with Anna")).has_value());
            QVERIFY(!taskTitled(*computer, QStringLiteral("Lunch")).has_value());
        }
    }

    // Cut in the middle: a PUT that reached the server but whose answer never came is taken as agreed on the next
    // sync (no conflict copy, nothing doubled); a server that is down changes nothing, and the change goes when it is
    // back.
    void cutSyncsFinishLater() {
        const qint64 id = a->addTask(Day, 37, 41, QStringLiteral("Dentist"), 1);
        QVERIFY(syncOf(*a).succeeded());
        const QString uid = calendar::itemUids(a->data(), {id}).value(id);
        QString href;
        for (const SyncItemState& k : collectionItems(a->data(), settings.calendar))
            if (k.uid == uid)
                href = k.href;
        QVERIFY(!href.isEmpty());

        calendar::TaskRecord task = *calendar::loadTask(a->data(), id);
        task.title = QStringLiteral("Dentist at ten");
        calendar::TaskStore::instance().saveTask(a->data(), task);
        // The task is saved but not synced, so the store still counts the change as unsent. curl
        // puts the very text the store gives for the item, which leaves things as they are when
        // the answer to a PUT is lost: the server has the new version and this side does not know
        // it.
        const QByteArray sent = calendar::itemText(a->data(), uid).text;
        QVERIFY(sent.contains("Dentist at ten"));
        const Radicale::Answer put = server->curl("PUT", href, sent, {QStringLiteral("Content-Type: text/calendar")});
        QVERIFY2(put.status == 201 || put.status == 204, qPrintable(QString::number(put.status)));
        const SyncReport after = syncOf(*a);
        QVERIFY2(after.succeeded(), qPrintable(after.summary()));
        // Both sides have moved on since the last sync, which would look like a conflict if the
        // texts were not the same.
        QCOMPARE(after.conflicts, 0);
        // A conflict copy would have the same title and make this 2.
        QCOMPARE(titles(*a).count(QStringLiteral("Dentist at ten")), 1);
        QVERIFY(syncOf(*b).succeeded());
        QCOMPARE(titles(*b).count(QStringLiteral("Dentist at ten")), 1);

        server->stop();
        task.title = QStringLiteral("Dentist at eleven");
        calendar::TaskStore::instance().saveTask(a->data(), task);
        const SyncReport down = syncOf(*a);
        QVERIFY(!down.succeeded());
        QCOMPARE(down.error.kind, DavError::Kind::Network);
        // settings still holds the hrefs from init(), so the collections have to outlive the stop.
        QVERIFY(server->start());
        const SyncReport back = syncOf(*a);
        QVERIFY2(back.succeeded(), qPrintable(back.summary()));
        // Exactly the one change that waited; the failed sync must neither have marked it as sent
        // nor have made other items look changed.
        QCOMPARE(back.sent, 1);
        QVERIFY(syncOf(*b).succeeded());
        QVERIFY(taskTitled(*b, QStringLiteral("Dentist at eleven")).has_value());
        QVERIFY(!taskTitled(*b, QStringLiteral("Dentist at ten")).has_value());
    }

    // A to-do another client put on the server comes here as a task and, changed here, goes back as a to-do with
    // what this side does not show (its status) as it was.
    void aTodoStaysATodo() {
        // The name is joined straight on, so the calendar's href has to end with a slash.
        const QString href = settings.calendar + QStringLiteral("todo-1.ics");
        // The times are in UTC on the date of Day, a Wednesday, so no time zone moves the task out
        // of the week that taskTitled() searches.
        const QByteArray todo = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\n"
                                "UID:todo-1@example.com\r\nDTSTAMP:20270101T120000Z\r\n"
                                "DTSTART:20270203T090000Z\r\nDUE:20270203T100000Z\r\nSUMMARY:Call the bank\r\n"
                                "STATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        const Radicale::Answer put = server->curl("PUT", href, todo, {QStringLiteral("Content-Type: text/calendar")});
        // Only 201 will do here, as the item must be new.
        QVERIFY2(put.status == 201, qPrintable(QString::number(put.status)));
        QVERIFY(syncOf(*a).succeeded());
        std::optional<calendar::TaskRecord> task = taskTitled(*a, QStringLiteral("Call the bank"));
        QVERIFY(task.has_value());
        // Loaded again by its id, so the save starts from the stored task and not from the entry
        // in the week's list.
        task = calendar::loadTask(a->data(), task->id);
        task->title = QStringLiteral("Call the bank about the loan");
        calendar::TaskStore::instance().saveTask(a->data(), *task);
        const SyncReport sent = syncOf(*a);
        QVERIFY2(sent.succeeded(), qPrintable(sent.summary()));
        QCOMPARE(sent.sent, 1);
        const Radicale::Answer got = server->curl("GET", href);
        QCOMPARE(got.status, 200);
        // Both halves are needed: the item must still be a to-do, and no event may have been
        // written in its place or beside it.
        QVERIFY2(got.body.contains("BEGIN:VTODO") && !got.body.contains("BEGIN:VEVENT"), got.body.constData());
        QVERIFY(got.body.contains("SUMMARY:Call the bank about the loan"));
        // The status came from the other client alone, so finding it shows that the change was
        // worked into the item and did not replace it whole.
        QVERIFY(got.body.contains("STATUS:NEEDS-ACTION"));
    }

    // The server stopped in the middle of a first sync and of a later one, while the sync runs on its own thread:
    // the kill lands (some items are on the server, not all), and the next sync finishes the work with every item
    // exactly once on the server and on the other computer.
    void serverStoppedMidSync() {
        for (int i = 0; i < 240; ++i)
            a->addTask(Day, 37, 41, QStringLiteral("Task %1").arg(i), 1);
        // Counts the files in the server's own folder, so it needs no request and works whether
        // the server is up or down.
        const auto storedItems = [&] {
            int n = 0;
            QDirIterator it(server->folder() + QStringLiteral("/collections"), {QStringLiteral("*.ics")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                ++n;
            }
            return n;
        };
        // syncOf() would block until the sync had ended; the runner leaves this thread free to
        // watch the folder and stop the server.
        SyncRunner runner(a->data(), a->data().settingsPath());
        QSignalSpy finished(&runner, &SyncRunner::finished);
        // The wait also ends when the runner does, so a sync that fails early does not use up the
        // 30 seconds. A failed check in here leaves only the lambda, not the test, so the checks
        // after the call have to stand by themselves. The last wait makes sure the runner is done
        // with a's store before syncOf() uses it.
        const auto stopWhenStored = [&](int atLeast) {
            QVERIFY(runner.start(a->data().CurrentId, settings, QString()));
            QTRY_VERIFY_WITH_TIMEOUT(storedItems() >= atLeast || !runner.running(), 30000);
            server->stop();
            QTRY_VERIFY_WITH_TIMEOUT(!runner.running(), 60000);
        };
        stopWhenStored(40);
        QCOMPARE(finished.size(), 1);
        // The signal's first argument tells whether the sync succeeded; success would mean that
        // the stop came too late to cut anything.
        QVERIFY2(!finished.first().first().toBool(), "the server was stopped after the sync had ended");
        QVERIFY(server->start());
        const int landed = storedItems();
        // With 57 items, say, the sync was really cut; with 240 there might be nothing left for
        // the next one to do.
        QVERIFY2(landed >= 40 && landed < 240, qPrintable(QString::number(landed)));
        SyncReport rest = syncOf(*a);
        QVERIFY2(rest.succeeded(), qPrintable(rest.summary()));
        // Items that were stored just before the stop must be recognised as this side's own, not
        // taken for someone else's versions.
        QCOMPARE(rest.conflicts, 0);

        // A later sync cut short: 200 of the tasks changed here.
        for (int i = 0; i < 200; ++i) {
            // Tasks 0 to 199 are renamed and 200 to 239 left alone, so the end result shows both
            // updated and untouched items.
            calendar::TaskRecord t = *taskTitled(*a, QStringLiteral("Task %1").arg(i));
            t.title = QStringLiteral("Changed %1").arg(i);
            calendar::TaskStore::instance().saveTask(a->data(), t);
        }
        // An update overwrites its file, so the number of files no longer shows progress and the
        // text has to be read. This is polled while the server writes, so a file that cannot be
        // opened is just not counted.
        const auto changedOnServer = [&] {
            int n = 0;
            QDirIterator it(server->folder() + QStringLiteral("/collections"), {QStringLiteral("*.ics")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains("SUMMARY:Changed "))
                    ++n;
            }
            return n;
        };
        QVERIFY(runner.start(a->data().CurrentId, settings, QString()));
        QTRY_VERIFY_WITH_TIMEOUT(changedOnServer() >= 30 || !runner.running(), 30000);
        server->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!runner.running(), 60000);
        // The spy has been counting since the first run: one signal for each, and last() is the
        // second run's.
        QCOMPARE(finished.size(), 2);
        QVERIFY2(!finished.last().first().toBool(), "the server was stopped after the sync had ended");
        QVERIFY(server->start());
        QVERIFY2(changedOnServer() < 200, qPrintable(QString::number(changedOnServer())));
        rest = syncOf(*a);
        QVERIFY2(rest.succeeded(), qPrintable(rest.summary()));
        QCOMPARE(rest.conflicts, 0);
        // A conflict copy sent to the server under a changed title would push this above 200.
        QCOMPARE(changedOnServer(), 200);

        const SyncReport onTheOther = syncOf(*b);
        QVERIFY2(onTheOther.succeeded(), qPrintable(onTheOther.summary()));
        const QStringList onA = titles(*a);
        const QStringList onB = titles(*b);
        for (int i = 0; i < 240; ++i) {
            // Task 199 is expected as "Changed 199" and task 200 still as "Task 200".
            const QString title = i < 200 ? QStringLiteral("Changed %1").arg(i) : QStringLiteral("Task %1").arg(i);
            QCOMPARE(onA.count(title), 1);
            QVERIFY2(onB.count(title) == 1,
                     qPrintable(title + QStringLiteral(": ") + QString::number(onB.count(title)) +
                                QStringLiteral(" of ") + QString::number(onB.size())));
        }
        // Both lists are sorted, so equality also rules out any extra task on one side.
        QCOMPARE(onB, onA);
    }

    // A sync token the server no longer knows: everything is compared again, nothing is doubled.
    void expiredTokenDoublesNothing() {
        a->addTask(Day, 37, 41, QStringLiteral("Dentist"), 1);
        QVERIFY(syncOf(*a).succeeded());
        const QStringList before = titles(*a);
        // c is a copy, so the new token counts only once saveCollection() has written it back. The
        // sync before is needed for there to be collections to change.
        for (SyncCollection c : loadCollections(a->data())) {
            c.syncToken = QStringLiteral("http://radicale.org/ns/sync/0000000000000000000000000000000000000000");
            saveCollection(a->data(), c);
        }
        const SyncReport again = syncOf(*a);
        QVERIFY2(again.succeeded(), qPrintable(again.summary()));
        // Shows that the token was really refused; otherwise the checks below could pass on an
        // ordinary sync with nothing to do.
        QVERIFY(again.tokenExpired);
        QCOMPARE(again.conflicts, 0);
        QCOMPARE(titles(*a), before);
        QVERIFY(syncOf(*b).succeeded());
        QCOMPARE(titles(*b).count(QStringLiteral("Dentist")), 1);
    }

    // A wrong password is told in plain words and changes nothing on either side.
    void wrongPasswordChangesNothing() {
        // The password is set when the server is made, so the one from init() is replaced. Its
        // collections go with it, which is why both hrefs are made again below; syncOf() asks the
        // new server for its address.
        server.reset();
        Radicale::Options options;
        options.password = QStringLiteral("right one");
        server = std::make_unique<Radicale>(options);
        QVERIFY(server->start());
        DavClient dav(server->url(), QStringLiteral("tessaly"), options.password, {});
        settings.calendar = dav.createCalendar(server->userHome(), QStringLiteral("Tasks")).href;
        settings.addressBook = dav.createAddressBook(server->userHome(), QStringLiteral("Contacts")).href;
        a->addTask(Day, 37, 41, QStringLiteral("Dentist"), 1);
        const SyncReport refused = syncOf(*a, QStringLiteral("wrong one"));
        QVERIFY(!refused.succeeded());
        // Told apart from Network, which is what a server that is down gives.
        QCOMPARE(refused.error.kind, DavError::Kind::Auth);
        QVERIFY(!refused.summary().contains(QStringLiteral("wrong one")));
        // No item may be noted as synced after a refusal, or the next sync could take the task as
        // already sent.
        QVERIFY(collectionItems(a->data(), settings.calendar).isEmpty());
        const SyncReport right = syncOf(*a, options.password);
        QVERIFY2(right.succeeded(), qPrintable(right.summary()));
        // The same store now sends its task, so the refused try has not used up the change.
        QVERIFY(right.sent >= 1);
    }
};

QTEST_MAIN(TestSync)
#include "tst_sync.moc"
