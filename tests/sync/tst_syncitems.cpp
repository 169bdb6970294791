// Tasks and contacts one item at a time, as a server holds them, on real seeded databases: an item read and written
// back byte for byte, a series with its overridden occurrence as one VCALENDAR, the same bytes imported twice writing
// nothing, a contact's card out and in giving the same row, removing an item, and conflict copies.

#include "calendar/SeriesStore.h"
#include "calendar/TaskItems.h"
#include "calendar/TaskStore.h"
#include "contacts/PersonItems.h"
#include "contacts/PersonStore.h"
#include "store/Data.h"

#include "SeededStore.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace calendar;

namespace {

QByteArray fixture(const char* path) {
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/") + QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", path);
    return file.readAll();
}

// A plain event as a server would hold it, in a VCALENDAR of another program, with lines no row holds.
const QByteArray PlainEvent = "BEGIN:VCALENDAR\r\n"
                              "VERSION:2.0\r\n"
                              "PRODID:-//Example Corp.//CalDAV Client//EN\r\n"
                              "BEGIN:VEVENT\r\n"
                              "UID:plain-1@example.com\r\n"
                              "DTSTAMP:20270101T120000Z\r\n"
                              "DTSTART:20270105T090000Z\r\n"
                              "DTEND:20270105T100000Z\r\n"
                              "SUMMARY:Dentist\r\n"
                              "LOCATION:Main Street 4\r\n"
                              "X-EXAMPLE-COLOUR:teal\r\n"
                              "DESCRIPTION:Bring the card.\r\n"
                              "END:VEVENT\r\n"
                              "END:VCALENDAR\r\n";

const QByteArray NightShift = "BEGIN:VCALENDAR\r\n"
                              "VERSION:2.0\r\n"
                              "PRODID:-//Example Corp.//CalDAV Client//EN\r\n"
                              "BEGIN:VEVENT\r\n"
                              "UID:night-1@example.com\r\n"
                              "DTSTAMP:20270101T120000Z\r\n"
                              "DTSTART:20270106T220000\r\n"
                              "DTEND:20270107T060000\r\n"
                              "SUMMARY:Night shift\r\n"
                              "END:VEVENT\r\n"
                              "END:VCALENDAR\r\n";

qint64 totalChanges(TdatMain& data) {
    return sqlite3_total_changes64(data.dbMain.db().handle());
}

int count(const QByteArray& text, const char* what) {
    return int(text.count(what));
}

// The card's VEVENT components as they stand in a text, from BEGIN to END with their line ends.
QList<QByteArray> components(const QByteArray& text, const QByteArray& kind = "VEVENT") {
    QList<QByteArray> found;
    qsizetype at = 0;
    while ((at = text.indexOf("BEGIN:" + kind + "\r\n", at)) >= 0) {
        const QByteArray end = "END:" + kind + "\r\n";
        const qsizetype stop = text.indexOf(end, at);
        found << text.mid(at, stop + end.size() - at);
        at = stop;
    }
    return found;
}

} // namespace

class TestSyncItems : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    TdatMain* data = nullptr;

    // A database of its own for each test; a second one stands for another computer.
    void freshDatabase() {
        data = nullptr;
        seeded.reset();
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
    }

private slots:
    void init() { freshDatabase(); }
    void cleanup() {
        data = nullptr;
        seeded.reset();
    }

    // An item read in and written out again: the components as they stood, in one VCALENDAR; what this program
    // writes, read on another computer and written out there, is the same bytes.
    void itemRoundTrip_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("tasks");
        QTest::newRow("plain event") << PlainEvent << 1 << 1;
        QTest::newRow("series with an override and its zone") << fixture("calendar/ics/thunderbird.ics") << 2 << 2;
        QTest::newRow("zoned series with two overrides") << fixture("calendar/ics/weekly-berlin.ics") << 3 << 3;
        QTest::newRow("event split at midnight") << NightShift << 1 << 2;
    }
    void itemRoundTrip() {
        QFETCH(QByteArray, text);
        QFETCH(int, events);
        QFETCH(int, tasks);
        const ItemImport in = importItem(*data, text);
        QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
        QVERIFY(in.written);
        QCOMPARE(in.taskIds.size(), tasks);
        const ItemText out = itemText(*data, in.uid);
        QCOMPARE(count(out.text, "BEGIN:VCALENDAR"), 1);
        QCOMPARE(count(out.text, "END:VCALENDAR"), 1);
        QCOMPARE(components(out.text).size(), events);
        // Unchanged: every component byte for byte as the server's, nothing written anew.
        QCOMPARE(components(out.text), components(text));
        QVERIFY(out.written.isEmpty());
        if (text.contains("BEGIN:VTIMEZONE"))
            QCOMPARE(components(out.text, "VTIMEZONE"), components(text, "VTIMEZONE"));

        freshDatabase();
        const ItemImport there = importItem(*data, out.text);
        QVERIFY2(there.error.isEmpty(), qPrintable(there.error));
        QCOMPARE(there.uid, in.uid);
        QCOMPARE(itemText(*data, there.uid).text, out.text);
    }

    // The same bytes a second time write nothing at all, and leave the tasks as the first time left them.
    void sameItemTwiceWritesNothing() {
        const QByteArray series = fixture("calendar/ics/thunderbird.ics");
        const QList<ItemImport> first = importItems(*data, {series, PlainEvent});
        QVERIFY(first[0].written && first[1].written);
        const qint64 before = totalChanges(*data);
        const QList<ItemImport> again = importItems(*data, {series, PlainEvent});
        QCOMPARE(totalChanges(*data), before);
        QVERIFY(!again[0].written);
        QVERIFY(!again[1].written);
        QCOMPARE(again[0].taskIds, first[0].taskIds);
        QCOMPARE(again[1].taskIds, first[1].taskIds);

        // A task changed here is no longer as the item says: the server's bytes put it back.
        TaskRecord task = *loadTask(*data, first[1].taskIds.first());
        task.title = QStringLiteral("Changed here");
        writeTask(*data, task);
        const ItemImport back = importItem(*data, PlainEvent);
        QVERIFY(back.written);
        QCOMPARE(loadTask(*data, first[1].taskIds.first())->title, QStringLiteral("Dentist"));
    }

    // A series with an overridden occurrence is one item: both rows name its UID, and a change of the override here
    // goes out in the same VCALENDAR as an instance, the series' lines as they came.
    void seriesIsOneItem() {
        const QByteArray text = fixture("calendar/ics/thunderbird.ics");
        const ItemImport in = importItem(*data, text);
        QCOMPARE(in.taskIds.size(), 2);
        QVERIFY(isSeries(*data, in.taskIds[0]));
        const qint64 override = in.taskIds[1];
        QVERIFY(loadOccurrenceLink(*data, override).has_value());
        const QHash<qint64, QString> uids = itemUids(*data, in.taskIds);
        QCOMPARE(uids.value(in.taskIds[0]), in.uid);
        QCOMPARE(uids.value(override), in.uid);

        TaskRecord moved = *loadTask(*data, override);
        moved.title = QStringLiteral("Weekly sync (room 4)");
        TaskStore::instance().saveTask(*data, moved);
        const ItemText out = itemText(*data, in.uid);
        QCOMPARE(count(out.text, "BEGIN:VCALENDAR"), 1);
        const QList<QByteArray> events = components(out.text);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0], components(text)[0]);
        QVERIFY(events[1].contains("RECURRENCE-ID;TZID=America/New_York:20260720T090000"));
        QVERIFY(events[1].contains("SUMMARY:Weekly sync (room 4)"));
        QVERIFY(!out.written.isEmpty());

        // Kept once the server has it: the next text repeats it byte for byte.
        keepItemText(*data, out);
        QCOMPARE(itemText(*data, in.uid).text, out.text);
    }

    // A series made here goes out with its rule, and an occurrence changed here alone in the same item, as an
    // instance of it, before the server has the series and after.
    void seriesMadeHere() {
        const QDateTime start(QDate(2027, 3, 1), QTime(10, 0));
        TaskRecord row;
        row.classId = int(loadCategories(*data).first().id);
        row.title = QStringLiteral("Standup");
        row.date = start.date();
        row.beginSlot = 41;
        row.endSlot = 43;
        TaskSeries series;
        series.series.start = start;
        series.series.seconds = 30 * 60;
        series.series.rrule = "FREQ=WEEKLY;COUNT=4";
        const qint64 id = TaskStore::instance().saveSeries(*data, row, series).id;
        TaskRecord moved = *loadOccurrence(*data, id, start.addDays(7));
        moved.title = QStringLiteral("Standup (moved)");
        moved.beginSlot = 49;
        moved.endSlot = 51;
        const qint64 own = TaskStore::instance().changeOccurrence(*data, id, moved.occurrence, moved).id;
        const QHash<qint64, QString> uids = itemUids(*data, {own, id});
        const QString uid = uids.value(id);
        QCOMPARE(uids.value(own), uid);
        QCOMPARE(itemTasks(*data, uid), (QList<qint64>{id, own}));
        const ItemText sent = itemText(*data, uid);
        QList<QByteArray> events = components(sent.text);
        QCOMPARE(events.size(), 2);
        QVERIFY(events[0].contains("RRULE:FREQ=WEEKLY;COUNT=4"));
        QVERIFY(events[1].contains("RECURRENCE-ID"));
        QVERIFY(events[1].contains("SUMMARY:Standup (moved)"));
        keepItemText(*data, sent);
        QCOMPARE(itemText(*data, uid).text, sent.text);

        moved = *loadTask(*data, own);
        moved.title = QStringLiteral("Standup (room 2)");
        TaskStore::instance().saveTask(*data, moved);
        QCOMPARE(itemUids(*data, {own}).value(own), uid);
        events = components(itemText(*data, uid).text);
        QCOMPARE(events.size(), 2);
        QVERIFY(events[1].contains("SUMMARY:Standup (room 2)"));
    }

    // A task made here gets a UID as an export gives it, the same each time asked, and its text is read back on
    // another computer as the same task.
    void taskMadeHere() {
        const qint64 id = seeded->addTask(QDate(2027, 2, 3), 37, 41, QStringLiteral("Call the plumber"),
                                          int(loadCategories(*data).first().id));
        const QString uid = itemUids(*data, {id}).value(id);
        QVERIFY(uid.endsWith(QStringLiteral("@tessaly")));
        QCOMPARE(itemUids(*data, {id}).value(id), uid);
        const ItemText out = itemText(*data, uid);
        QVERIFY(out.text.contains(("UID:" + uid).toUtf8()));
        QCOMPARE(out.written.size(), 1);
        keepItemText(*data, out);
        QCOMPARE(itemText(*data, uid).text, out.text);
        const TaskRecord here = *loadTask(*data, id);

        freshDatabase();
        const ItemImport there = importItem(*data, out.text);
        QCOMPARE(there.uid, uid);
        QCOMPARE(there.taskIds.size(), 1);
        const TaskRecord task = *loadTask(*data, there.taskIds.first());
        QCOMPARE(task.title, here.title);
        QCOMPARE(task.date, here.date);
        QCOMPARE(task.beginSlot, here.beginSlot);
        QCOMPARE(task.endSlot, here.endSlot);
        QCOMPARE(itemText(*data, uid).text, out.text);
    }

    // Removing an item takes every row of it: the series with its override, and the kept text, so that its text is
    // empty and a later import of the UID is a new item.
    void removeItemTakesEveryRow() {
        const ItemImport in = importItem(*data, fixture("calendar/ics/thunderbird.ics"));
        const ItemImport other = importItem(*data, PlainEvent);
        QCOMPARE(removeItem(*data, in.uid), 1); // the series' row takes its override with it
        for (const qint64 id : in.taskIds)
            QVERIFY(!loadTask(*data, id));
        QVERIFY(itemText(*data, in.uid).text.isEmpty());
        QVERIFY(!loadKeptItem(*data, in.uid));
        QVERIFY(itemTasks(*data, in.uid).isEmpty());
        QCOMPARE(itemTasks(*data, other.uid), other.taskIds);
        QCOMPARE(removeItem(*data, QStringLiteral("no-such-uid")), 0);
    }

    // Texts that are not one item are refused with nothing written.
    void notOneItemIsRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("two UIDs") << fixture("calendar/ics/apple.ics");
        QTest::newRow("no event") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
        QTest::newRow("not iCalendar") << QByteArray("<html>502 Bad Gateway</html>");
    }
    void notOneItemIsRefused() {
        QFETCH(QByteArray, text);
        const qint64 before = totalChanges(*data);
        const ItemImport in = importItem(*data, text);
        QVERIFY(!in.error.isEmpty());
        QVERIFY(!in.written);
        QCOMPARE(totalChanges(*data), before);
    }

    // A contact's card out and in: the same row on another computer, its group made there by name, and the same
    // card back out.
    void cardRoundTrip() {
        contacts::PersonRecord person;
        person.name = QStringLiteral("Jana Novak");
        person.title = QStringLiteral("Engineer");
        person.company = QStringLiteral("Hydro Works");
        person.setDetail(QStringLiteral("home_Phone"), QStringLiteral("+420 555 123 456"));
        person.setDetail(QStringLiteral("home_Email"), QStringLiteral("jana@example.org"));
        person.birthday = QDate(1990, 4, 12);
        person.memo = QStringLiteral("Met at the fair.\nLikes tea.");
        const QList<contacts::PersonGroup> groups = contacts::loadGroups(*data, QStringLiteral("Sort"));
        person.classId = int(groups.last().id);
        const QString groupName = groups.last().name;
        person.id = contacts::writePerson(*data, person);
        const QString uid = contacts::cardUids(*data, {person.id}).value(person.id);
        QVERIFY(!uid.isEmpty());
        const contacts::CardText out = contacts::cardText(*data, uid);
        QCOMPARE(out.personId, person.id);
        QVERIFY(out.text.startsWith("BEGIN:VCARD"));
        contacts::keepCardText(*data, out);
        QCOMPARE(contacts::cardText(*data, uid).text, out.text);
        const contacts::PersonRecord here = *contacts::loadPerson(*data, person.id);

        freshDatabase();
        // The group exists there under another Id, or is made.
        const contacts::CardImport in = contacts::importCard(*data, out.text);
        QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
        QVERIFY(in.written);
        contacts::PersonRecord there = *contacts::loadPerson(*data, in.personId);
        QString thereGroup;
        for (const contacts::PersonGroup& g : contacts::loadGroups(*data, QStringLiteral("Sort")))
            if (g.id == there.classId)
                thereGroup = g.name;
        QCOMPARE(thereGroup, groupName);
        there.id = here.id;
        there.classId = here.classId;
        QCOMPARE(there.toRecord(), here.toRecord());
        QCOMPARE(contacts::cardText(*data, uid).text, out.text);

        // The same card again writes nothing.
        const qint64 before = totalChanges(*data);
        const contacts::CardImport again = contacts::importCard(*data, out.text);
        QVERIFY(!again.written);
        QCOMPARE(again.personId, in.personId);
        QCOMPARE(totalChanges(*data), before);
    }

    // A card of another program is kept whole: out again byte for byte, unchanged.
    void foreignCardKeptWhole() {
        const QByteArray card = fixture("contacts/peers/khard.vcf");
        const contacts::CardImport in = contacts::importCard(*data, card);
        QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
        QVERIFY(!in.notes.isEmpty()); // the third phone, the second e-mail ...
        QCOMPARE(contacts::cardText(*data, in.uid, contacts::VCardVersion::V40).text, card);
        const qint64 before = totalChanges(*data);
        QVERIFY(!contacts::importCard(*data, card).written);
        QCOMPARE(totalChanges(*data), before);
        QVERIFY(contacts::removeCard(*data, in.uid));
        QVERIFY(!contacts::loadPerson(*data, in.personId));
        QCOMPARE(contacts::cardPerson(*data, in.uid), 0);
        QVERIFY(!contacts::removeCard(*data, in.uid));
    }

    // A conflict copy: the local version under a new UID, its content (or memo) beginning with the line that says
    // so, the original left as it was for the server's version to take its place.
    void conflictCopyOfTask() {
        const ItemImport in = importItem(*data, fixture("calendar/ics/thunderbird.ics"));
        TaskRecord series = *loadTask(*data, in.taskIds[0]);
        series.title = QStringLiteral("Weekly sync, changed here");
        writeTask(*data, series);
        const QDateTime when(QDate(2027, 1, 2), QTime(23, 40));
        const QString copy = keepConflictCopy(*data, in.uid, when);
        QVERIFY(!copy.isEmpty());
        QVERIFY(copy != in.uid);
        const QList<qint64> ids = itemTasks(*data, copy);
        QCOMPARE(ids.size(), 2); // the series and its override
        for (const qint64 id : ids) {
            QVERIFY(!in.taskIds.contains(id));
            QVERIFY(loadTask(*data, id)->content.startsWith(
                QStringLiteral("Conflict copy: the server's version took the place of this one on 2027-01-02 23:40.")));
        }
        QCOMPARE(loadTask(*data, ids[0])->title, QStringLiteral("Weekly sync, changed here"));
        QVERIFY(isSeries(*data, ids[0]));
        const QByteArray copyText = itemText(*data, copy).text;
        QVERIFY(copyText.contains(("UID:" + copy).toUtf8()));
        QVERIFY(!copyText.contains(in.uid.toUtf8()));
        QVERIFY(copyText.contains("Conflict copy: the server's version"));
        // The original is untouched.
        QCOMPARE(itemTasks(*data, in.uid), in.taskIds);
        QCOMPARE(loadTask(*data, in.taskIds[0])->content, series.content);
        QVERIFY(keepConflictCopy(*data, QStringLiteral("no-such-uid"), when).isEmpty());
    }

    void conflictCopyOfContact() {
        const contacts::CardImport in = contacts::importCard(*data, fixture("contacts/peers/khard.vcf"));
        const contacts::PersonRecord original = *contacts::loadPerson(*data, in.personId);
        const QString copy = contacts::keepConflictCopy(*data, in.uid, QDateTime(QDate(2027, 1, 2), QTime(8, 5)));
        QVERIFY(!copy.isEmpty());
        const qint64 id = contacts::cardPerson(*data, copy);
        QVERIFY(id > 0 && id != in.personId);
        const contacts::PersonRecord person = *contacts::loadPerson(*data, id);
        QCOMPARE(
            person.memo,
            QStringLiteral("Conflict copy: the server's version took the place of this one on 2027-01-02 08:05.\n") +
                original.memo);
        QCOMPARE(person.name, original.name);
        QCOMPARE(person.detail(QStringLiteral("home_Mobile")), original.detail(QStringLiteral("home_Mobile")));
        const QByteArray copyCard = contacts::cardText(*data, copy).text;
        QVERIFY(copyCard.contains(("UID:" + copy).toUtf8()));
        QVERIFY(copyCard.contains("NICKNAME:Max")); // what the row cannot hold came along
        QCOMPARE(contacts::loadPerson(*data, in.personId)->toRecord(), original.toRecord());
    }
};

QTEST_MAIN(TestSyncItems)
#include "tst_syncitems.moc"
