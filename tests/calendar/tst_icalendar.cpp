// Tasks through iCalendar files: a round trip of every field, files of other programs made here after the examples
// of RFC 5545 (a VTIMEZONE, UTC, floating times, all-day and recurring events, an event over midnight), the same
// file imported twice, and damaged files. The local clock of these tests is Berlin's.

#include "calendar/ICalendar.h"
#include "calendar/TaskInterchange.h"
#include "calendar/TaskSlots.h"
#include "calendar/TaskStore.h"
#include "store/Data.h"

#include "Messages.h"
#include "SeededStore.h"

#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using namespace calendar;

namespace {

const QDateTime Now(QDate(2026, 7, 1), QTime(12, 0));
const IcsRange Year2026{QDate(2026, 1, 1), QDate(2026, 12, 31)};

QByteArray ics(const char* body) {
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n") + body + "END:VCALENDAR\r\n";
}

// An Outlook-style file: a Windows zone name defined by its own VTIMEZONE (US Eastern, with daylight saving).
const char* OutlookEvent = "BEGIN:VTIMEZONE\r\n"
                           "TZID:Eastern Standard Time\r\n"
                           "BEGIN:STANDARD\r\n"
                           "DTSTART:16011104T020000\r\n"
                           "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\n"
                           "TZOFFSETFROM:-0400\r\n"
                           "TZOFFSETTO:-0500\r\n"
                           "END:STANDARD\r\n"
                           "BEGIN:DAYLIGHT\r\n"
                           "DTSTART:16010311T020000\r\n"
                           "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\r\n"
                           "TZOFFSETFROM:-0500\r\n"
                           "TZOFFSETTO:-0400\r\n"
                           "END:DAYLIGHT\r\n"
                           "END:VTIMEZONE\r\n"
                           "BEGIN:VEVENT\r\n"
                           "UID:040000008200E00074C5B7101A82E008000000001\r\n"
                           "DTSTAMP:20260601T120000Z\r\n"
                           "DTSTART;TZID=Eastern Standard Time:20260710T090000\r\n"
                           "DTEND;TZID=Eastern Standard Time:20260710T100000\r\n"
                           "SUMMARY;LANGUAGE=en-us:Budget review\r\n"
                           "DESCRIPTION:Bring the figures\\nand the slides\r\n"
                           "PRIORITY:1\r\n"
                           "CATEGORIES:office,Travel\r\n"
                           "END:VEVENT\r\n";

// A Google-style file: UTC times, an alarm a day before, and a long line folded.
const char* GoogleEvent = "BEGIN:VEVENT\r\n"
                          "DTSTART:20260710T130000Z\r\n"
                          "DTEND:20260710T134500Z\r\n"
                          "DTSTAMP:20260601T120000Z\r\n"
                          "UID:7kukuqrfedlm2f9t0vfq7dk3vc@google.com\r\n"
                          "SUMMARY:Dentist\r\n"
                          "DESCRIPTION:A long description that another program folded over two lines be\r\n"
                          " cause it is long.\r\n"
                          "CATEGORIES:Home\r\n"
                          "BEGIN:VALARM\r\n"
                          "ACTION:DISPLAY\r\n"
                          "DESCRIPTION:This is an event reminder\r\n"
                          "TRIGGER:-P1D\r\n"
                          "END:VALARM\r\n"
                          "END:VEVENT\r\n";

// An Apple-style file: an all-day event of two days, a time in a zone the file does not define, a VTODO.
const char* AppleEvents = "BEGIN:VEVENT\r\n"
                          "UID:A1B2C3D4-0001\r\n"
                          "DTSTAMP:20260601T120000Z\r\n"
                          "DTSTART;VALUE=DATE:20260714\r\n"
                          "DTEND;VALUE=DATE:20260716\r\n"
                          "SUMMARY:Holiday\r\n"
                          "END:VEVENT\r\n"
                          "BEGIN:VEVENT\r\n"
                          "UID:A1B2C3D4-0002\r\n"
                          "DTSTAMP:20260601T120000Z\r\n"
                          "DTSTART;TZID=Europe/London:20260720T080000\r\n"
                          "DURATION:PT50M\r\n"
                          "SUMMARY:Call London\r\n"
                          "END:VEVENT\r\n"
                          "BEGIN:VTODO\r\n"
                          "UID:A1B2C3D4-0003\r\n"
                          "DTSTAMP:20260601T120000Z\r\n"
                          "DUE:20260721T170000\r\n"
                          "SUMMARY:Send the report\r\n"
                          "PERCENT-COMPLETE:40\r\n"
                          "PRIORITY:5\r\n"
                          "END:VTODO\r\n";

// A floating event from 22:00 to 1:30 the next day.
const char* OverMidnight = "BEGIN:VEVENT\r\n"
                           "UID:night@example.com\r\n"
                           "DTSTAMP:20260601T120000Z\r\n"
                           "DTSTART:20260725T220000\r\n"
                           "DTEND:20260726T013000\r\n"
                           "SUMMARY:Night shift\r\n"
                           "END:VEVENT\r\n";

// Weekly on Mondays from 5 January 2026, ten times; one occurrence removed, one moved to a later hour.
const char* Weekly = "BEGIN:VEVENT\r\n"
                     "UID:weekly@example.com\r\n"
                     "DTSTAMP:20260601T120000Z\r\n"
                     "DTSTART:20260105T100000\r\n"
                     "DTEND:20260105T110000\r\n"
                     "RRULE:FREQ=WEEKLY;COUNT=10\r\n"
                     "EXDATE:20260112T100000\r\n"
                     "SUMMARY:Team meeting\r\n"
                     "END:VEVENT\r\n"
                     "BEGIN:VEVENT\r\n"
                     "UID:weekly@example.com\r\n"
                     "DTSTAMP:20260601T120000Z\r\n"
                     "RECURRENCE-ID:20260119T100000\r\n"
                     "DTSTART:20260119T140000\r\n"
                     "DTEND:20260119T150000\r\n"
                     "SUMMARY:Team meeting (moved)\r\n"
                     "END:VEVENT\r\n";

} // namespace

class TestICalendar : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    TdatMain* data = nullptr;

    QList<TaskRecord> allTasks() {
        QList<TaskRecord> tasks;
        for (const store::Record& row : data->tbTask.rows())
            tasks << TaskRecord::fromRecord(row);
        return tasks;
    }

    const TaskRecord* taskTitled(const QList<TaskRecord>& tasks, const QString& title) {
        for (const TaskRecord& t : tasks)
            if (t.title == title)
                return &t;
        return nullptr;
    }

    IcsTask onlyTask(const IcsReading& reading) {
        [&] {
            QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
            QCOMPARE(reading.tasks.size(), 1);
        }();
        return reading.tasks.value(0);
    }

    int categoryId(const QString& name) {
        for (const TaskCategory& c : loadCategories(*data))
            if (c.name == name)
                return int(c.id);
        return NoCategory;
    }

private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        testsupport::isolateEnvironment();
    }

    void init() {
        seeded = std::make_unique<testsupport::SeededStore>(Now);
        data = &seeded->data();
        data->tbTask.open();
        data->tbTaskClass.open();
    }

    void cleanup() {
        data = nullptr;
        seeded.reset();
    }

    void everyFieldSurvivesExportAndImport() {
        TaskRecord full;
        full.classId = categoryId(QStringLiteral("Home"));
        full.icon = 7;
        full.title = QStringLiteral("Two lines,\r\nwith a comma; and \"quotes\" and ä");
        full.content = QStringLiteral("Content\nover lines, with a backslash \\ too");
        full.priority = 37;
        full.progress = 60;
        full.date = QDate(2026, 8, 3);
        full.beginSlot = 34;
        full.endSlot = 53;
        full.remindNeed = true;
        full.remindBefore = 2;
        full.remindBeforeUnit = RemindHours;
        full.remindSound = 5;
        full.remindTime = ComputeRemindTime(full.date, BeginIndexFromSlot(34), 2, RemindHours);
        TaskRecord snoozed = full;
        snoozed.title = QStringLiteral("snoozed");
        snoozed.classId = NoCategory;
        snoozed.beginSlot = 1;
        snoozed.endSlot = 97;
        snoozed.remindTime = QDateTime(QDate(2026, 8, 2), QTime(17, 5));
        TaskRecord header;
        header.classId = HeaderItem;
        header.title = QStringLiteral("Holiday");
        header.date = QDate(2026, 8, 4);
        header.beginSlot = 1;
        header.endSlot = 97;
        for (TaskRecord* t : {&full, &snoozed, &header})
            t->id = writeTask(*data, *t);

        const IcsRange august{QDate(2026, 8, 1), QDate(2026, 8, 31)};
        const QList<IcsExport> exported = tasksForExport(*data, august);
        QCOMPARE(exported.size(), 3);
        const QByteArray text = writeICalendar(exported);
        QVERIFY(text.contains("CATEGORIES:Home"));
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20260804"));
        QVERIFY(text.contains("TRIGGER:-PT2H"));

        // Into a database of its own: every field as it was, the category found by its name.
        testsupport::SeededStore other(Now);
        other.data().tbTask.open();
        const IcsReading reading = readICalendar(text, QStringLiteral("out.ics"), august);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.tasks.size(), 3);
        const TaskImport result = importTasks(other.data(), reading);
        QCOMPARE(result.added, 3);
        QList<TaskRecord> imported;
        for (const store::Record& row : other.data().tbTask.rows())
            imported << TaskRecord::fromRecord(row);
        for (const TaskRecord* original : {&full, &snoozed, &header}) {
            const TaskRecord* copy = taskTitled(imported, original->title);
            QVERIFY2(copy != nullptr, qPrintable(original->title));
            QCOMPARE(copy->classId, original->classId);
            QCOMPARE(copy->icon, original->icon);
            QCOMPARE(copy->content, original->content);
            QCOMPARE(copy->priority, original->priority);
            QCOMPARE(copy->progress, original->progress);
            QCOMPARE(copy->date, original->date);
            QCOMPARE(copy->beginSlot, original->beginSlot);
            QCOMPARE(copy->endSlot, original->endSlot);
            QCOMPARE(copy->remindNeed, original->remindNeed);
            if (original->remindNeed) {
                QCOMPARE(copy->remindTime, original->remindTime);
                QCOMPARE(copy->remindBefore, original->remindBefore);
                QCOMPARE(copy->remindBeforeUnit, original->remindBeforeUnit);
                QCOMPARE(copy->remindSound, original->remindSound);
            }
        }

        // Exported again, the tasks keep their UIDs; the file read back into the first database changes nothing.
        QList<QString> first, second;
        for (const IcsExport& e : exported)
            first << e.uid;
        for (const IcsExport& e : tasksForExport(*data, august))
            second << e.uid;
        QCOMPARE(second, first);
        const int before = int(allTasks().size());
        const TaskImport again = importTasks(*data, reading);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, 3);
        QCOMPARE(allTasks().size(), before);
    }

    void exportOfAllOrOfARange() {
        seeded->addTask(QDate(2026, 8, 3), 40, 44, QStringLiteral("in"));
        seeded->addTask(QDate(2026, 9, 3), 40, 44, QStringLiteral("out"));
        QCOMPARE(tasksForExport(*data, IcsRange{QDate(2026, 8, 1), QDate(2026, 8, 31)}).size(), 1);
        QCOMPARE(tasksForExport(*data, std::nullopt).size(), allTasks().size());
        QVERIFY(allTasks().size() >= 3);
    }

    void outlookZoneIsBroughtToTheLocalClock() {
        const IcsTask t = onlyTask(readICalendar(ics(OutlookEvent), QStringLiteral("outlook.ics"), Year2026));
        // 9:00 in New York in July is 15:00 in Berlin.
        QCOMPARE(t.task.date, QDate(2026, 7, 10));
        QCOMPARE(t.task.beginSlot, 61);
        QCOMPARE(t.task.endSlot, 65);
        QCOMPARE(t.task.title, QStringLiteral("Budget review"));
        QCOMPARE(t.task.content, QStringLiteral("Bring the figures\nand the slides"));
        QCOMPARE(t.task.priority, 100);
        QCOMPARE(t.categoryName, QStringLiteral("office"));
        QCOMPARE(t.uid, QStringLiteral("040000008200E00074C5B7101A82E008000000001"));

        const TaskImport result = importTasks(*data, readICalendar(ics(OutlookEvent), {}, Year2026));
        QCOMPARE(result.added, 1);
        const QList<TaskRecord> tasks = allTasks();
        const TaskRecord* stored = taskTitled(tasks, QStringLiteral("Budget review"));
        QVERIFY(stored != nullptr);
        QCOMPARE(stored->classId, categoryId(QStringLiteral("Office"))); // matched in any letter case
    }

    void outlookSeriesInItsZone() {
        QByteArray series(OutlookEvent);
        series.replace("SUMMARY;LANGUAGE=en-us:Budget review\r\n",
                       "SUMMARY:Stand-up\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                       "EXDATE;TZID=Eastern Standard Time:20260711T090000\r\n");
        const IcsReading reading = readICalendar(ics(series), {}, Year2026);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.occurrences, 2);
        QCOMPARE(reading.tasks.size(), 2);
        QCOMPARE(reading.tasks[0].task.date, QDate(2026, 7, 10));
        QCOMPARE(reading.tasks[1].task.date, QDate(2026, 7, 12));
        for (const IcsTask& t : reading.tasks)
            QCOMPARE(t.task.beginSlot, 61);
    }

    void googleUtcWithAlarm() {
        const IcsTask t = onlyTask(readICalendar(ics(GoogleEvent), QStringLiteral("google.ics"), Year2026));
        QCOMPARE(t.task.beginSlot, 61); // 13:00 UTC is 15:00 in Berlin's summer
        QCOMPARE(t.task.endSlot, 64);
        QCOMPARE(t.task.content,
                 QStringLiteral("A long description that another program folded over two lines because it is long."));
        QVERIFY(t.task.remindNeed);
        QCOMPARE(t.task.remindBefore, 1);
        QCOMPARE(t.task.remindBeforeUnit, int(RemindDays));
        QCOMPARE(t.task.remindTime, QDateTime(QDate(2026, 7, 9), QTime(15, 0)));
        QCOMPARE(t.categoryName, QStringLiteral("Home"));
    }

    void appleAllDayFloatingZoneAndTodo() {
        const IcsReading reading = readICalendar(ics(AppleEvents), QStringLiteral("apple.ics"), Year2026);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.tasks.size(), 4);
        // The two days of the holiday are header items.
        for (int i : {0, 1}) {
            QCOMPARE(reading.tasks[i].task.classId, HeaderItem);
            QCOMPARE(reading.tasks[i].task.date, QDate(2026, 7, 14).addDays(i));
            QVERIFY(reading.tasks[i].uid.startsWith(QStringLiteral("A1B2C3D4-0001#")));
        }
        // 8:00 in London is 9:00 in Berlin; 50 minutes round outward to the 10:00 line.
        const TaskRecord& call = reading.tasks[2].task;
        QCOMPARE(call.date, QDate(2026, 7, 20));
        QCOMPARE(call.beginSlot, 37);
        QCOMPARE(call.endSlot, 41);
        // The to-do ends at its due time, floating, and takes a quarter hour.
        const TaskRecord& todo = reading.tasks[3].task;
        QCOMPARE(todo.beginSlot, 68);
        QCOMPARE(todo.endSlot, 69);
        QCOMPARE(todo.progress, 40);
        QCOMPARE(todo.priority, 56);
    }

    void eventOverMidnightIsSplit() {
        const IcsReading reading = readICalendar(ics(OverMidnight), {}, Year2026);
        QCOMPARE(reading.split, 1);
        QCOMPARE(reading.tasks.size(), 2);
        QCOMPARE(reading.tasks[0].task.date, QDate(2026, 7, 25));
        QCOMPARE(reading.tasks[0].task.beginSlot, 89);
        QCOMPARE(reading.tasks[0].task.endSlot, 97);
        QCOMPARE(reading.tasks[1].task.date, QDate(2026, 7, 26));
        QCOMPARE(reading.tasks[1].task.beginSlot, 1);
        QCOMPARE(reading.tasks[1].task.endSlot, 7);
        QVERIFY(reading.tasks[0].uid != reading.tasks[1].uid);
        const QString summary = importSummaryText(QStringLiteral("night.ics"), reading, {}, Year2026);
        QVERIFY2(summary.contains(QStringLiteral("1 events that run over midnight were split")), qPrintable(summary));
    }

    void recurringEventsInTheChosenRange_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<QDate>>("days");
        const QDate jan5(2026, 1, 5);
        // Ten Mondays from 5 January, less 12 January; the 19th moved to 14:00 by an entry of its own.
        QList<QDate> all;
        for (int week : {0, 2, 3, 4, 5, 6, 7, 8, 9})
            all << jan5.addDays(7 * week);
        QTest::newRow("whole series") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << all;
        // The moved occurrence is an entry of its own, and keeps to the days as the series does.
        QTest::newRow("February") << QDate(2026, 2, 1) << QDate(2026, 2, 28) << all.mid(3, 4);
        QTest::newRow("the moved one") << QDate(2026, 1, 19) << QDate(2026, 1, 19) << QList<QDate>{QDate(2026, 1, 19)};
        QTest::newRow("none") << QDate(2027, 1, 1) << QDate(2027, 12, 31) << QList<QDate>{};
    }

    void recurringEventsInTheChosenRange() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<QDate>, days);
        const IcsReading reading = readICalendar(ics(Weekly), {}, IcsRange{first, last});
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.recurring, 1);
        QList<QDate> read;
        for (const IcsTask& t : reading.tasks)
            read << t.task.date;
        std::sort(read.begin(), read.end());
        QList<QDate> expected = days;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(read, expected);
        // The moved occurrence comes from its own entry, outside the count of occurrences.
        QCOMPARE(reading.occurrences, int(days.size()) - int(days.contains(QDate(2026, 1, 19))));
        for (const IcsTask& t : reading.tasks)
            QCOMPARE(t.task.beginSlot, t.task.date == QDate(2026, 1, 19) ? 57 : 41);
    }

    // An event that lasts from the year 622 to 2026 and repeats every day: each occurrence covers the whole range,
    // and together they bring each day of the range once, nothing outside it, and say that they were clipped.
    void anEventLongerThanTheRangeIsClippedToIt_data() {
        QTest::addColumn<QByteArray>("times");
        QTest::newRow("timed, UTC") << QByteArray("DTSTART:06220716T130000Z\r\nDTEND:20260101T130000Z\r\n");
        QTest::newRow("all-day") << QByteArray("DTSTART;VALUE=DATE:06220716\r\nDTEND;VALUE=DATE:20260101\r\n");
    }
    void anEventLongerThanTheRangeIsClippedToIt() {
        QFETCH(QByteArray, times);
        const QByteArray text = ics(
            ("BEGIN:VEVENT\r\nUID:era@example.com\r\n" + times + "RRULE:FREQ=DAILY\r\nSUMMARY:Era\r\nEND:VEVENT\r\n")
                .constData());
        const IcsRange spring{QDate(2026, 3, 1), QDate(2026, 4, 30)};
        const IcsReading reading = readICalendar(text, QStringLiteral("era.ics"), spring);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QVERIFY(reading.skipped.isEmpty());
        QCOMPARE(reading.clippedToRange, 1);
        QHash<QDate, int> perDay;
        for (const IcsTask& t : reading.tasks) {
            QVERIFY2(t.task.date >= spring.first && t.task.date <= spring.last,
                     qPrintable(t.task.date.toString(Qt::ISODate)));
            ++perDay[t.task.date];
        }
        // Every day of the range, each once.
        QCOMPARE(perDay.size(), int(spring.first.daysTo(spring.last)) + 1);
        QCOMPARE(reading.tasks.size(), perDay.size());
        QSet<QString> uids;
        for (const IcsTask& t : reading.tasks)
            uids.insert(t.uid);
        QCOMPARE(uids.size(), reading.tasks.size());

        const TaskImport result = importTasks(*data, reading);
        QCOMPARE(result.added, reading.tasks.size());
        const QString summary = importSummaryText(QStringLiteral("era.ics"), reading, result, spring);
        QVERIFY2(summary.startsWith(
                     QStringLiteral("Imported from \"era.ics\": %1 added, 0 updated, 0 skipped.").arg(result.added)),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("1 events reach beyond the days from 2026-03-01 to 2026-04-30; only "
                                                 "their days inside them were imported.")),
                 qPrintable(summary));
        QVERIFY(!summary.contains(QStringLiteral("UID")));
        for (const TaskRecord& t : allTasks())
            if (t.title == QStringLiteral("Era"))
                QVERIFY(t.date >= spring.first && t.date <= spring.last);
    }

    // Rules that began centuries ago bring their occurrences in the range as rules that began last year do.
    void anOldRuleReachesTheRange_data() {
        QTest::addColumn<QByteArray>("times");
        QTest::addColumn<QList<QDate>>("days");
        QList<QDate> everyDay, mondaysAndThursdays;
        for (QDate d(2026, 3, 1); d <= QDate(2026, 3, 14); d = d.addDays(1)) {
            everyDay << d;
            if (d.dayOfWeek() == 1 || d.dayOfWeek() == 4)
                mondaysAndThursdays << d;
        }
        QTest::newRow("daily since 622")
            << QByteArray("DTSTART:06220716T100000\r\nDTEND:06220716T110000\r\nRRULE:FREQ=DAILY\r\n") << everyDay;
        QTest::newRow("daily since 622, UTC")
            << QByteArray("DTSTART:06220716T090000Z\r\nDTEND:06220716T100000Z\r\nRRULE:FREQ=DAILY\r\n") << everyDay;
        QTest::newRow("two days a week since 1700")
            << QByteArray("DTSTART:17000104T100000\r\nDTEND:17000104T110000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\n")
            << mondaysAndThursdays;
        QTest::newRow("every day since 2025, stepped")
            << QByteArray("DTSTART:20250101T100000\r\nDTEND:20250101T110000\r\nRRULE:FREQ=DAILY\r\n") << everyDay;
    }
    void anOldRuleReachesTheRange() {
        QFETCH(QByteArray, times);
        QFETCH(QList<QDate>, days);
        const QByteArray text =
            ics(("BEGIN:VEVENT\r\nUID:old@example.com\r\n" + times + "SUMMARY:Old\r\nEND:VEVENT\r\n").constData());
        const IcsReading reading = readICalendar(text, {}, IcsRange{QDate(2026, 3, 1), QDate(2026, 3, 14)});
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.clipped, 0);
        QCOMPARE(reading.clippedToRange, 0);
        QList<QDate> read;
        for (const IcsTask& t : reading.tasks) {
            read << t.task.date;
            QCOMPARE(t.task.beginSlot, 41); // 10:00, 9:00 UTC in Berlin's winter
            QCOMPARE(t.task.endSlot, 45);
        }
        QCOMPARE(read, days);
        QCOMPARE(reading.occurrences, int(days.size()));
    }

    // An occurrence that begins before the range brings only its part inside it; one wholly before brings nothing;
    // a plain event longer than a year keeps to the range too, and one that never touches it is left out by name.
    void occurrencesAtTheRangesEdge() {
        const QByteArray text =
            ics("BEGIN:VEVENT\r\nUID:late@example.com\r\nDTSTART:20251230T230000\r\nDTEND:20251231T010000\r\n"
                "RRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:Late shift\r\nEND:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:decade@example.com\r\nDTSTART;VALUE=DATE:20200101\r\n"
                "DTEND;VALUE=DATE:20300101\r\nSUMMARY:Decade\r\nEND:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:old@example.com\r\nDTSTART;VALUE=DATE:06220101\r\n"
                "DTEND;VALUE=DATE:07000101\r\nSUMMARY:Old\r\nEND:VEVENT\r\n");
        const IcsRange day{QDate(2026, 1, 1), QDate(2026, 1, 1)};
        const IcsReading reading = readICalendar(text, {}, day);
        QList<QPair<QString, int>> pieces;
        for (const IcsTask& t : reading.tasks) {
            QCOMPARE(t.task.date, day.first);
            pieces << qMakePair(t.task.title, t.task.beginSlot);
        }
        // Dec 30 brings nothing; Dec 31 23:00 to 1:00 brings 0:00 to 1:00; Jan 1 brings 23:00 to midnight.
        QCOMPARE(pieces, (QList<QPair<QString, int>>{{"Late shift", 1}, {"Late shift", 93}, {"Decade", 1}}));
        QVERIFY(!reading.tasks[0].task.remindNeed);
        QCOMPARE(reading.clippedToRange, 2);
        QCOMPARE(reading.skipped.size(), 1);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 3 (\"Old\")"));
        QVERIFY2(reading.skipped[0].reason.contains(QStringLiteral("from 0622-01-01 to 0700-01-01, none of them from "
                                                                   "2026-01-01 to 2026-01-01")),
                 qPrintable(reading.skipped[0].reason));
    }

    // Times that name no real day or hour refuse their entry with the reason; the entries beside them come in.
    void anImpossibleDateRefusesItsEntry_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("reason");
        QTest::newRow("month 99") << QByteArray("BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20269999T130000Z\r\n")
                                  << "its start (DTSTART) 20269999T130000Z is not a real date and time";
        QTest::newRow("31 April") << QByteArray("BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20260431\r\n")
                                  << "its start (DTSTART) 20260431 is not a real date and time";
        QTest::newRow("hour 25") << QByteArray("BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260501T250000\r\n")
                                 << "its start (DTSTART) 20260501T250000 is not a real date and time";
        QTest::newRow("end on 30 February")
            << QByteArray("BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260201T100000\r\nDTEND:20260230T100000\r\n")
            << "its end (DTEND) 20260230T100000 is not a real date and time";
        QTest::newRow("due in month 13") << QByteArray("BEGIN:VTODO\r\nUID:b\r\nDUE:20261301T100000\r\n")
                                         << "its due time (DUE) 20261301T100000 is not a real date and time";
        QTest::newRow("after the year 3000") << QByteArray("BEGIN:VEVENT\r\nUID:b\r\nDTSTART:40540210T090000\r\n")
                                             << "its start (DTSTART) 40540210T090000 lies outside the years 1 to 3000";
        QTest::newRow("repeating") << QByteArray("BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20269999T130000Z\r\n"
                                                 "RRULE:FREQ=DAILY\r\n")
                                   << "its start (DTSTART) 20269999T130000Z is not a real date and time";
    }
    void anImpossibleDateRefusesItsEntry() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, reason);
        const QByteArray end = entry.startsWith("BEGIN:VTODO") ? "END:VTODO\r\n" : "END:VEVENT\r\n";
        const QByteArray text = ics((entry + "SUMMARY:Bad\r\n" + end + GoogleEvent).constData());
        const IcsReading reading = readICalendar(text, QStringLiteral("bad.ics"), Year2026);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.tasks.size(), 1);
        QCOMPARE(reading.tasks[0].task.title, QStringLiteral("Dentist"));
        QCOMPARE(reading.skipped.size(), 1);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 1 (\"Bad\")"));
        QCOMPARE(reading.skipped[0].reason, reason);
        const TaskImport result = importTasks(*data, reading);
        QCOMPARE(result.added, 1);
        const QString summary = importSummaryText(QStringLiteral("bad.ics"), reading, result, Year2026);
        QVERIFY2(summary.contains(QStringLiteral("Skipped entry 1 (\"Bad\"): ") + reason + QLatin1Char('.')),
                 qPrintable(summary));
    }

    // Two entries with one UID: the second is named once, not once for each of its days.
    void aRepeatedUidIsNamedOncePerEntry() {
        const char* holiday = "BEGIN:VEVENT\r\nUID:same@example.com\r\nDTSTART;VALUE=DATE:20260714\r\n"
                              "DTEND;VALUE=DATE:20260718\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n";
        const IcsReading reading = readICalendar(ics((QByteArray(holiday) + holiday).constData()), {}, Year2026);
        QCOMPARE(reading.tasks.size(), 4);
        QCOMPARE(reading.skipped.size(), 1);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 2 (\"Holiday\")"));
        QCOMPARE(reading.skipped[0].reason, QStringLiteral("it repeats the UID of an earlier entry"));
    }

    // A task on a day an iCalendar file cannot write (a damaged row whose day cannot be read, or a year past 3000)
    // is left out of an export and counted, never written as a day of zeros.
    void aTaskOnAnUnwritableDayIsLeftOut() {
        seeded->addTask(QDate(2026, 8, 3), 40, 44, QStringLiteral("fine"));
        const qint64 damaged = seeded->addTask(QDate(2026, 8, 4), 40, 44, QStringLiteral("damaged"));
        data->tbTask.update(damaged, {{QStringLiteral("time_Date"), QStringLiteral("")}});
        QVERIFY(!TaskRecord::fromRecord(*data->tbTask.byId(damaged)).date.isValid());
        int leftOut = -1;
        QList<IcsExport> tasks = tasksForExport(*data, std::nullopt, &leftOut);
        QCOMPARE(leftOut, 1);
        QCOMPARE(tasks.size(), allTasks().size() - 1);
        TaskRecord far = tasks.first().task;
        far.title = QStringLiteral("far");
        far.date = QDate(4842802, 3, 1);
        tasks << IcsExport{far, QStringLiteral("far@tessaly"), {}};
        far.date = QDate(3001, 1, 1); // libical writes no later year
        tasks << IcsExport{far, QStringLiteral("3001@tessaly"), {}};
        far.date = QDate(3000, 12, 31);
        far.title = QStringLiteral("last");
        tasks << IcsExport{far, QStringLiteral("3000@tessaly"), {}};
        const QByteArray text = writeICalendar(tasks);
        QVERIFY(text.contains("SUMMARY:fine"));
        QVERIFY(!text.contains("SUMMARY:damaged"));
        QVERIFY(!text.contains("SUMMARY:far"));
        QVERIFY(text.contains("30001231T"));
        QVERIFY(!text.contains("00000000"));
        QCOMPARE(int(text.count("BEGIN:VEVENT")), int(tasks.size()) - 2);
    }

    void importingTwiceGivesNoDuplicates() {
        const QByteArray text = ics(QByteArray(OutlookEvent) + GoogleEvent + AppleEvents + OverMidnight + Weekly);
        const int before = int(allTasks().size());
        QSignalSpy announced(&TaskStore::instance(), &TaskStore::tasksChanged);
        const TaskImport first = importTasks(*data, readICalendar(text, {}, Year2026));
        QCOMPARE(first.added, 1 + 1 + 4 + 2 + 9);
        QCOMPARE(announced.size(), 1);
        const TaskImport second = importTasks(*data, readICalendar(text, {}, Year2026));
        QCOMPARE(second.added, 0);
        QCOMPARE(second.updated, first.added);
        QCOMPARE(int(allTasks().size()), before + first.added);
    }

    void aCancelledImportWritesNothing() {
        const int before = int(allTasks().size());
        QString many;
        for (int i = 0; i < 500; ++i)
            many += QStringLiteral("BEGIN:VEVENT\r\nUID:n%1\r\nDTSTAMP:20260601T120000Z\r\nDTSTART:20260801T100000\r\n"
                                   "SUMMARY:n%1\r\nEND:VEVENT\r\n")
                        .arg(i);
        const IcsReading reading = readICalendar(ics(many.toUtf8().constData()), {}, Year2026);
        QCOMPARE(reading.tasks.size(), 500);
        int calls = 0;
        const TaskImport result = importTasks(*data, reading, [&](qint64, qint64) { return ++calls < 2; });
        QVERIFY(result.cancelled);
        QCOMPARE(calls, 2);
        QCOMPARE(int(allTasks().size()), before);
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("not iCalendar") << QByteArray("BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n")
                                       << QStringLiteral("The file \"bad.ics\" is not an iCalendar file");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("is not an iCalendar file");
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                                << QStringLiteral("is not an iCalendar file");
        QByteArray cut = ics(QByteArray(GoogleEvent) + OverMidnight);
        cut.truncate(cut.indexOf("END:VEVENT", cut.indexOf("Night shift")));
        QTest::newRow("truncated in an entry")
            << cut
            << QStringLiteral("The file \"bad.ics\" is cut short: it ends before END:VCALENDAR, in the middle "
                              "of entry 2 (\"Night shift\")");
        QByteArray noEnd = ics(GoogleEvent);
        noEnd.chop(int(strlen("END:VCALENDAR\r\n")));
        QTest::newRow("truncated after an entry") << noEnd << QStringLiteral("is cut short");
    }

    void damagedFiles() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const IcsReading reading = readICalendar(text, QStringLiteral("bad.ics"), Year2026);
        QVERIFY2(reading.error.contains(error), qPrintable(reading.error));
        QVERIFY(reading.tasks.isEmpty());
    }

    void anEntryWithoutTimesIsSkippedByName() {
        const QByteArray text = ics("BEGIN:VEVENT\r\nUID:x1\r\nDTSTAMP:20260601T120000Z\r\nSUMMARY:No time\r\n"
                                    "END:VEVENT\r\n"
                                    "BEGIN:VEVENT\r\nUID:x2\r\nDTSTAMP:20260601T120000Z\r\nDTSTART:next week\r\n"
                                    "SUMMARY:Bad time\r\nEND:VEVENT\r\n");
        const IcsReading reading = readICalendar(text, {}, Year2026);
        QVERIFY(reading.error.isEmpty());
        QCOMPARE(reading.skipped.size(), 2);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 1 (\"No time\")"));
        QCOMPARE(reading.skipped[1].entry, QStringLiteral("entry 2 (\"Bad time\")"));
        const TaskImport result = importTasks(*data, reading);
        const QString summary = importSummaryText(QStringLiteral("f.ics"), reading, result, Year2026);
        QVERIFY2(summary.startsWith(QStringLiteral("Imported from \"f.ics\": 0 added, 0 updated, 2 skipped.")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Skipped entry 1 (\"No time\"): it has no start")),
                 qPrintable(summary));
    }

    void pastAlarmsAreNotArmed() {
        QByteArray old(GoogleEvent);
        old.replace("20260710", "20250710");
        const IcsTask t = onlyTask(readICalendar(ics(old), {}, Year2026));
        QVERIFY(!t.task.remindNeed);
        QCOMPARE(t.task.remindBefore, 1);
    }

    void priorityScale_data() {
        QTest::addColumn<int>("ical");
        QTest::addColumn<int>("percent");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("highest") << 1 << 100;
        QTest::newRow("medium") << 5 << 56;
        QTest::newRow("lowest") << 9 << 11;
    }

    void priorityScale() {
        QFETCH(int, ical);
        QFETCH(int, percent);
        QCOMPARE(priorityPercent(ical), percent);
        QCOMPARE(icalPriority(percent), ical);
    }
};

QTEST_MAIN(TestICalendar)
#include "tst_icalendar.moc"
