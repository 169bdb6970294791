// Tasks through iCalendar files: a round trip of every field, files of other programs made here after the examples
// of RFC 5545 (a VTIMEZONE, UTC, floating times, all-day and recurring events, an event over midnight), the same
// file imported twice, and damaged files. The local clock of these tests is Berlin's.

#include "calendar/ICalendar.h"
#include "calendar/IcsKept.h"
#include "calendar/SeriesStore.h"
#include "calendar/TaskInterchange.h"
#include "calendar/TaskSlots.h"
#include "calendar/TaskStore.h"
#include "core/Clock.h"
#include "store/Data.h"

#include "Messages.h"
#include "SeededStore.h"

#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using namespace calendar;

namespace {

// The moment the store is told is the present. Alarms are judged against it: one on 9 July 2026 is
// still to come, one in July 2025 has passed.
const QDateTime Now(QDate(2026, 7, 1), QTime(12, 0));
// The days for which a recurring series is unfolded. Single events are taken even when they lie
// outside, as the test of past alarms shows.
const IcsRange Year2026{QDate(2026, 1, 1), QDate(2026, 12, 31)};

// Puts the calendar's header and end around the given entries. The body must end with a line break
// of its own, or END:VCALENDAR would be glued to its last line. As the body is a C string, it ends
// at the first null byte.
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

// A file as another program wrote it (tests/calendar/ics).
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/calendar/ics/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A component's content lines, unfolded, without their line ends.
QByteArrayList contentLines(const QByteArray& text) {
    QByteArray unfolded = text;
    unfolded.replace("\r\n ", "").replace("\n ", "").replace("\r\n\t", "").replace("\n\t", "");
    unfolded.replace("\r\n", "\n");
    QByteArrayList lines = unfolded.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

QByteArray lineNamed(const QByteArrayList& lines, const QByteArray& prefix) {
    for (const QByteArray& l : lines)
        if (l.startsWith(prefix))
            return l;
    return {};
}

// A text less the UID lines that an item without UID goes out with (the UID it is kept under).
QByteArray withoutMadeUids(const QByteArray& text) {
    static const QRegularExpression made(QStringLiteral("UID:tessaly-[0-9a-f]{40}\\r?\\n"));
    return QString::fromUtf8(text).remove(made).toUtf8();
}

// The components of a file that carry a UID, the series before its instances.
QList<RawComponent> componentsOf(const QByteArray& file, const QByteArray& uid) {
    QList<RawComponent> found;
    for (const RawComponent& c : rawComponents(file, 1))
        if (contentLines(c.text).contains("UID:" + uid))
            found << c;
    return found;
}

// Switches the process's local zone for the life of the object, and back.
class LocalZone {
public:
    explicit LocalZone(const char* zone) : old_(qgetenv("TZ")) { set(zone); }
    ~LocalZone() { set(old_.constData()); }

private:
    static void set(const char* zone) {
        qputenv("TZ", zone);
        tzset();
    }
    QByteArray old_;
};

} // namespace

class TestICalendar : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Points into the seeded store and owns nothing; it is valid from init() to cleanup().
    TdatMain* data = nullptr;

    // Reads the table afresh on each call, so its size before and after an import can be compared.
    QList<TaskRecord> allTasks() {
        QList<TaskRecord> tasks;
        for (const store::Record& row : data->tbTask.rows())
            tasks << TaskRecord::fromRecord(row);
        return tasks;
    }

    // Returns a pointer into the list it was given, so the caller must keep that list in a
    // variable for as long as the result is used. The first match wins, and a missing title gives
    // null.
    const TaskRecord* taskTitled(const QList<TaskRecord>& tasks, const QString& title) {
        for (const TaskRecord& t : tasks)
            if (t.title == title)
                return &t;
        return nullptr;
    }

    IcsTask onlyTask(const IcsReading& reading) {
        // QVERIFY2 and QCOMPARE leave the function with a plain return, which a function with a
        // result does not allow. The inner function takes that return.
        [&] {
            QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
            QCOMPARE(reading.tasks.size(), 1);
        }();
        // value(0) gives an empty task when nothing was read, so after a failed check the caller
        // still gets something it can compare.
        return reading.tasks.value(0);
    }

    // Compares the name exactly, letter case included, unlike the import. An unknown name gives
    // NoCategory.
    int categoryId(const QString& name) {
        for (const TaskCategory& c : loadCategories(*data))
            if (c.name == name)
                return int(c.id);
        return NoCategory;
    }

    int countTitled(const QString& title) {
        int n = 0;
        for (const TaskRecord& t : allTasks())
            n += int(t.title == title);
        return n;
    }

    // The series' row of a kept item (the one task of it with a rule).
    qint64 seriesOf(const QString& uid) {
        for (const TaskRecord& t : tasksOfItem(uid))
            if (isSeries(*data, t.id))
                return t.id;
        return 0;
    }

    // The week's tasks of a title, as the page lists them: (day, begin slot, occurrence of a series or not).
    QList<std::tuple<QDate, int, bool>> weekTitled(const QDate& day, const QString& title) {
        QList<std::tuple<QDate, int, bool>> found;
        for (const TaskRecord& t : loadWeekTasks(*data, day))
            if (t.title == title)
                found << std::tuple{t.date, t.beginSlot, t.occurrence.isValid()};
        std::sort(found.begin(), found.end());
        return found;
    }

    // What an import leaves in TaskOriginal and TaskPiece, read back.
    QList<TaskRecord> tasksOfItem(const QString& uid) {
        QList<TaskRecord> tasks;
        const QHash<qint64, TaskPieceRow> pieces = loadTaskPieces(*data);
        for (auto it = pieces.begin(); it != pieces.end(); ++it)
            if (it->uid == uid)
                if (const std::optional<TaskRecord> t = loadTask(*data, it.key()))
                    tasks << *t;
        std::sort(tasks.begin(), tasks.end(), [](const TaskRecord& a, const TaskRecord& b) { return a.date < b.date; });
        return tasks;
    }

    TaskImport importText(const QByteArray& text, const IcsRange& range = Year2026,
                          IcsRepeats repeats = IcsRepeats::AsSeries) {
        const IcsReading reading = readICalendar(text, QStringLiteral("peer.ics"), range, {}, repeats);
        [&] { QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error)); }();
        return importTasks(*data, reading);
    }

    // Only the alarms of the series looked at ring: the seeded task's is switched off.
    void noOtherAlarms() {
        for (const store::Record& row : data->tbTask.rows())
            data->tbTask.update(row.value(QStringLiteral("Id")).toLongLong(), {{QStringLiteral("remind_Need"), false}});
    }

    // Exports every task as the command does, keeping what was written.
    QByteArray exportAll() {
        QList<IcsWritten> written;
        const QByteArray text = writeICalendar(tasksForExport(*data, std::nullopt), {}, &written);
        keepExported(*data, written);
        return text;
    }

    void saveTitle(const QString& uid, int index, const QString& title) {
        TaskRecord t = tasksOfItem(uid).value(index);
        [&] { QVERIFY(t.id > 0); }();
        t.title = title;
        TaskStore::instance().saveTask(*data, t);
    }

private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read TZ again. The zone is set before any test converts a time,
        // since the expected slots hold for Berlin alone.
        tzset();
        testsupport::isolateEnvironment();
    }

    void init() {
        seeded = std::make_unique<testsupport::SeededStore>(Now);
        data = &seeded->data();
        // Both tables are opened here because the tests read their rows directly and look up
        // categories by name.
        data->tbTask.open();
        data->tbTaskClass.open();
    }

    void cleanup() {
        // Cleared before the store goes, so the pointer does not outlast what it points to.
        data = nullptr;
        seeded.reset();
    }

    // Writes three tasks, exports them, imports the text into a second store and compares field by
    // field. It then reads the same text back into the first store, where the UIDs are already
    // known and nothing may be added.
    void everyFieldSurvivesExportAndImport() {
        TaskRecord full;
        full.classId = categoryId(QStringLiteral("Home"));
        full.icon = 7;
        // Comma, semicolon, backslash and line break are the characters that iCalendar text has to
        // escape. The title uses a CR LF break and the content a bare LF, and both must come back
        // as they were.
        full.title = QStringLiteral("Two lines,\r\nwith a comma; and \"quotes\" and ä");
        full.content = QStringLiteral("Content\nover lines, with a backslash \\ too");
        // An iCalendar priority has ten values, 0 to 9, which cannot tell a hundred percentages
        // apart. An exact 37 has to survive the trip all the same.
        full.priority = 37;
        full.progress = 60;
        full.date = QDate(2026, 8, 3);
        full.beginSlot = 34;
        full.endSlot = 53;
        full.remindNeed = true;
        full.remindBefore = 2;
        full.remindBeforeUnit = RemindHours;
        full.remindSound = 5;
        // Slot 34 is 8:15, so two hours before it is 6:15 on the same day. This regular alarm is
        // the one expected as TRIGGER:-PT2H below.
        full.remindTime = ComputeRemindTime(full.date, BeginIndexFromSlot(34), 2, RemindHours);
        TaskRecord snoozed = full;
        snoozed.title = QStringLiteral("snoozed");
        snoozed.classId = NoCategory;
        snoozed.beginSlot = 1;
        snoozed.endSlot = 97;
        // Two hours before this task's start at midnight would be 22:00 on 2 August. The alarm is
        // set to 17:05 instead, so the time and the "2 hours before" setting disagree and both
        // have to be carried.
        snoozed.remindTime = QDateTime(QDate(2026, 8, 2), QTime(17, 5));
        TaskRecord header;
        // Has the same slots as the snoozed task, 1 to 97. Only the class marks it as a header
        // item, and it is what leads to a date without a time in the file.
        header.classId = HeaderItem;
        header.title = QStringLiteral("Holiday");
        header.date = QDate(2026, 8, 4);
        header.beginSlot = 1;
        header.endSlot = 97;
        // The new ids are kept in the records, so these are the stored tasks from here on.
        for (TaskRecord* t : {&full, &snoozed, &header})
            t->id = writeTask(*data, *t);

        const IcsRange august{QDate(2026, 8, 1), QDate(2026, 8, 31)};
        const QList<IcsExport> exported = tasksForExport(*data, august);
        // Exactly three, which also shows that none of the seeded tasks falls in August.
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
            // The header item has no alarm, so its alarm fields are not compared.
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
        // Compares the order as well as the UIDs. Stable UIDs are what lets a later import
        // recognise its own tasks.
        QCOMPARE(second, first);
        const int before = int(allTasks().size());
        const TaskImport again = importTasks(*data, reading);
        QCOMPARE(again.added, 0);
        // The same reading as before, now imported where the tasks came from: the three UIDs are
        // found, so three updates and no additions.
        QCOMPARE(again.updated, 3);
        QCOMPARE(allTasks().size(), before);
    }

    void exportOfAllOrOfARange() {
        seeded->addTask(QDate(2026, 8, 3), 40, 44, QStringLiteral("in"));
        seeded->addTask(QDate(2026, 9, 3), 40, 44, QStringLiteral("out"));
        QCOMPARE(tasksForExport(*data, IcsRange{QDate(2026, 8, 1), QDate(2026, 8, 31)}).size(), 1);
        // Without a range the export takes the whole table.
        QCOMPARE(tasksForExport(*data, std::nullopt).size(), allTasks().size());
        // Two tasks were added above, so at least one more comes from the seed, and the export
        // without a range is seen to include tasks this test did not make.
        QVERIFY(allTasks().size() >= 3);
    }

    void outlookZoneIsBroughtToTheLocalClock() {
        const IcsTask t = onlyTask(readICalendar(ics(OutlookEvent), QStringLiteral("outlook.ics"), Year2026));
        // 9:00 in New York in July is 15:00 in Berlin.
        QCOMPARE(t.task.date, QDate(2026, 7, 10));
        // Daylight saving puts the zone at four hours behind UTC in July, so 9:00 is 13:00 UTC and
        // 15:00 in Berlin, slot 4 * 15 + 1 = 61. The hour's length puts the end at slot 65.
        QCOMPARE(t.task.beginSlot, 61);
        QCOMPARE(t.task.endSlot, 65);
        QCOMPARE(t.task.title, QStringLiteral("Budget review"));
        QCOMPARE(t.task.content, QStringLiteral("Bring the figures\nand the slides"));
        QCOMPARE(t.task.priority, 100);
        // The file lists two categories, "office,Travel". A task has one, and the first is taken.
        QCOMPARE(t.categoryName, QStringLiteral("office"));
        QCOMPARE(t.uid, QStringLiteral("040000008200E00074C5B7101A82E008000000001"));

        const TaskImport result = importTasks(*data, readICalendar(ics(OutlookEvent), {}, Year2026));
        QCOMPARE(result.added, 1);
        // Kept in a variable because the pointer found next points into it.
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
        const IcsReading reading = readICalendar(ics(series), {}, Year2026, {}, IcsRepeats::AsOccurrences);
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
        // 13:45 UTC is 15:45 in Berlin, slot 4 * 15 + 3 + 1 = 64.
        QCOMPARE(t.task.endSlot, 64);
        // The fold falls inside a word: "be", a line break and one space, then "cause". Both the
        // break and that single space have to go to give "because".
        QCOMPARE(t.task.content,
                 QStringLiteral("A long description that another program folded over two lines because it is long."));
        QVERIFY(t.task.remindNeed);
        QCOMPARE(t.task.remindBefore, 1);
        QCOMPARE(t.task.remindBeforeUnit, int(RemindDays));
        // One day before 15:00 on 10 July. This is still ahead of the test's present, 1 July, so
        // the alarm is armed.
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
            // One item, one piece per day.
            QCOMPARE(reading.tasks[i].uid, QStringLiteral("A1B2C3D4-0001"));
            QCOMPARE(reading.tasks[i].occurrence,
                     QStringLiteral("/") + QDate(2026, 7, 14).addDays(i).toString(Qt::ISODate));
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
        QCOMPARE(reading.tasks[0].uid, reading.tasks[1].uid);
        QCOMPARE(reading.tasks[0].occurrence, QStringLiteral("/2026-07-25"));
        QCOMPARE(reading.tasks[1].occurrence, QStringLiteral("/2026-07-26"));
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
        const IcsReading reading = readICalendar(ics(Weekly), {}, IcsRange{first, last}, {}, IcsRepeats::AsOccurrences);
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
        QSet<QString> occurrences;
        for (const IcsTask& t : reading.tasks) {
            QCOMPARE(t.uid, QStringLiteral("era@example.com"));
            occurrences.insert(t.occurrence);
        }
        QCOMPARE(occurrences.size(), reading.tasks.size());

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
        const IcsReading reading =
            readICalendar(text, {}, IcsRange{QDate(2026, 3, 1), QDate(2026, 3, 14)}, {}, IcsRepeats::AsOccurrences);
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
        const TaskImport first = importTasks(*data, readICalendar(text, {}, Year2026, {}, IcsRepeats::AsOccurrences));
        QCOMPARE(first.added, 1 + 1 + 4 + 2 + 9);
        QCOMPARE(announced.size(), 1);
        const TaskImport second = importTasks(*data, readICalendar(text, {}, Year2026, {}, IcsRepeats::AsOccurrences));
        QCOMPARE(second.added, 0);
        QCOMPARE(second.updated, first.added);
        QCOMPARE(int(allTasks().size()), before + first.added);
    }

    void aCancelledImportWritesNothing() {
        const int before = int(allTasks().size());
        QString many;
        // Enough entries for the import to report its progress at least twice. The single arg()
        // fills both places marked %1, so the title matches the UID.
        for (int i = 0; i < 500; ++i)
            many += QStringLiteral("BEGIN:VEVENT\r\nUID:n%1\r\nDTSTAMP:20260601T120000Z\r\nDTSTART:20260801T100000\r\n"
                                   "SUMMARY:n%1\r\nEND:VEVENT\r\n")
                        .arg(i);
        const IcsReading reading = readICalendar(ics(many.toUtf8().constData()), {}, Year2026);
        QCOMPARE(reading.tasks.size(), 500);
        int calls = 0;
        // The progress function answers true on its first call and false on the second, so the
        // import is stopped when it is already under way.
        const TaskImport result = importTasks(*data, reading, [&](qint64, qint64) { return ++calls < 2; });
        QVERIFY(result.cancelled);
        // After the answer false, the function is not called again.
        QCOMPARE(calls, 2);
        // Tasks handled before the stop must not stay behind: an import is written whole or not at
        // all.
        QCOMPARE(int(allTasks().size()), before);
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("not iCalendar") << QByteArray("BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n")
                                       << QStringLiteral("The file \"bad.ics\" is not an iCalendar file");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("is not an iCalendar file");
        // The length is given because the data holds null bytes, at which a plain C string would
        // end.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                                << QStringLiteral("is not an iCalendar file");
        QByteArray cut = ics(QByteArray(GoogleEvent) + OverMidnight);
        // The search for the end starts at "Night shift", so it finds the end of the second event
        // and not of the first. The first entry stays complete and the second is cut before its
        // end.
        cut.truncate(cut.indexOf("END:VEVENT", cut.indexOf("Night shift")));
        QTest::newRow("truncated in an entry")
            << cut
            << QStringLiteral("The file \"bad.ics\" is cut short: it ends before END:VCALENDAR, in the middle "
                              "of entry 2 (\"Night shift\")");
        QByteArray noEnd = ics(GoogleEvent);
        // The entries are complete here and just the calendar's closing line is gone, which must
        // still count as cut short.
        noEnd.chop(int(strlen("END:VCALENDAR\r\n")));
        QTest::newRow("truncated after an entry") << noEnd << QStringLiteral("is cut short");
    }

    void damagedFiles() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const IcsReading reading = readICalendar(text, QStringLiteral("bad.ics"), Year2026);
        // Several rows give part of the message only, so the test looks for the text inside it.
        QVERIFY2(reading.error.contains(error), qPrintable(reading.error));
        // Even the file whose first entry is complete gives no tasks: a damaged file is refused as
        // a whole.
        QVERIFY(reading.tasks.isEmpty());
    }

    // One entry has no start and the other a start that cannot be read. Both are left out and
    // named by their place, counted from 1, and their title, while the file itself is not in
    // error.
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
        // Nothing was read, so the import has nothing to add or update, and the summary still has
        // to report the two skipped entries.
        const TaskImport result = importTasks(*data, reading);
        const QString summary = importSummaryText(QStringLiteral("f.ics"), reading, result, Year2026);
        QVERIFY2(summary.startsWith(QStringLiteral("Imported from \"f.ics\": 0 added, 0 updated, 2 skipped.")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Skipped entry 1 (\"No time\"): it has no start")),
                 qPrintable(summary));
    }

    void pastAlarmsAreNotArmed() {
        QByteArray old(GoogleEvent);
        // Replaces the date in both start and end, which moves the event back a year and its alarm
        // to 9 July 2025, before the test's present.
        old.replace("20260710", "20250710");
        const IcsTask t = onlyTask(readICalendar(ics(old), {}, Year2026));
        QVERIFY(!t.task.remindNeed);
        // The "1 day before" setting is kept although the alarm is not armed.
        QCOMPARE(t.task.remindBefore, 1);
    }

    // Every component of another program's file goes out again as it came, its zones with it, folded lines, X-
    // properties and line ends included, as long as nobody changed its task here.
    void anUnchangedItemExportsByteForByte_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("components");
        QTest::newRow("khal") << fixture("khal.ics") << 2;
        QTest::newRow("Thunderbird series") << fixture("thunderbird.ics") << 3;
        QTest::newRow("Google") << fixture("google.ics") << 1;
        QTest::newRow("Apple, a VTODO") << fixture("apple.ics") << 3;
        QTest::newRow("radicale, line feeds") << fixture("radicale.ics") << 2;
        QTest::newRow("a change of all later occurrences") << fixture("thisandfuture.ics") << 2;
        QTest::newRow("periods") << fixture("periods.ics") << 1;
    }
    void anUnchangedItemExportsByteForByte() {
        QFETCH(QByteArray, file);
        QFETCH(int, components);
        const TaskImport result = importText(file);
        QVERIFY(result.added > 0);
        const QByteArray out = exportAll();
        // An item that came without UID goes out with the one it is kept under, its other lines as they came.
        const QByteArray asCame = withoutMadeUids(out);
        int checked = 0;
        for (const RawComponent& c : rawComponents(file, 1)) {
            QVERIFY2(asCame.contains(c.text), c.text.constData());
            ++checked;
        }
        QCOMPARE(checked, components);
        // A second export writes the same again.
        QCOMPARE(exportAll(), out);
    }

    // A changed title rewrites the SUMMARY line alone, with its parameters; every other line stays as it stood,
    // unknown X- properties, parameters and the cut start (9:10 on a grid of quarter hours) included.
    void aChangedTitleRewritesOnlyItsLine_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("uid");
        QTest::addColumn<QByteArray>("summary");
        QTest::newRow("khal") << fixture("khal.ics") << QByteArray("5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal")
                              << QByteArray("SUMMARY;LANGUAGE=de:New\\, and better");
        QTest::newRow("Google") << fixture("google.ics") << QByteArray("0f3kq8v1l5u7a2bq9m4r6s8t0c@google.com")
                                << QByteArray("SUMMARY:New\\, and better");
        QTest::newRow("Apple VTODO") << fixture("apple.ics") << QByteArray("6E1C5B2A-3F4D-4E8A-9B7C-1D2E3F4A5B6C")
                                     << QByteArray("SUMMARY:New\\, and better");
        QTest::newRow("Apple event") << fixture("apple.ics") << QByteArray("A7F3D2C1-0B9E-4D8C-A6B5-4E3D2C1B0A99")
                                     << QByteArray("SUMMARY:New\\, and better");
    }
    void aChangedTitleRewritesOnlyItsLine() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, uid);
        QFETCH(QByteArray, summary);
        importText(file);
        saveTitle(QString::fromLatin1(uid), 0, QStringLiteral("New, and better"));
        const QByteArray out = exportAll();
        const QList<RawComponent> before = componentsOf(file, uid);
        const QList<RawComponent> after = componentsOf(out, uid);
        QCOMPARE(before.size(), 1);
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].kind, before[0].kind);
        const QByteArrayList was = contentLines(before[0].text);
        const QByteArrayList is = contentLines(after[0].text);
        QCOMPARE(is.size(), was.size());
        int kept = 0;
        for (qsizetype i = 0; i < was.size(); ++i) {
            if (was[i].startsWith("SUMMARY")) {
                QCOMPARE(is[i], summary);
            } else if (was[i].startsWith("DTSTAMP") || was[i].startsWith("LAST-MODIFIED")) {
                QVERIFY(is[i].startsWith(was[i].left(was[i].indexOf(':') + 1)));
            } else {
                QCOMPARE(is[i], was[i]);
                ++kept;
            }
        }
        QVERIFY(kept >= 5);
        // The changed file reads back with the new title.
        const IcsReading back = readICalendar(out, {}, Year2026);
        bool found = false;
        for (const IcsTask& t : back.tasks)
            found = found || (t.uid == QString::fromLatin1(uid) && t.task.title == QStringLiteral("New, and better"));
        QVERIFY(found);
    }

    // khal's event at 9:10 to 9:50 Berlin with an alarm 30 minutes before: the row shows 9:00 to 10:00, the alarm
    // rings at 8:40, and the summary names what the row could not hold.
    void whatTheRowCannotHoldIsNamed() {
        const QByteArray file = fixture("khal.ics");
        const IcsReading reading = readICalendar(file, QStringLiteral("khal.ics"), Year2026);
        const IcsTask t = onlyTask(reading);
        QCOMPARE(t.task.beginSlot, 37);
        QCOMPARE(t.task.endSlot, 41);
        QVERIFY(t.task.remindNeed);
        QCOMPARE(t.task.remindTime, QDateTime(QDate(2026, 7, 10), QTime(8, 40)));
        QCOMPARE(t.task.remindBefore, 30);
        const TaskImport result = importTasks(*data, reading);
        const QString summary = importSummaryText(QStringLiteral("khal.ics"), reading, result, Year2026);
        QVERIFY2(summary.contains(QStringLiteral("In entry 1 (\"Zahnarzt\"): start rounded to the quarter hour; end "
                                                 "rounded to the quarter hour; location not shown; 1 more category not "
                                                 "shown.\nWhat is not shown is kept and goes out again on export.")),
                 qPrintable(summary));

        const QString google =
            importSummaryText(QStringLiteral("google.ics"), readICalendar(fixture("google.ics"), {}, Year2026),
                              importTasks(*data, readICalendar(fixture("google.ics"), {}, Year2026)), Year2026);
        QVERIFY2(google.contains(QStringLiteral("In entry 1 (\"Design review\"): 2 attendees not shown.")),
                 qPrintable(google));
        // A to-do due at 17:05 has no start of its own: only its end was rounded.
        const IcsReading todo = readICalendar(
            ics("BEGIN:VTODO\r\nUID:due\r\nDUE:20260721T170500\r\nSUMMARY:Due\r\nEND:VTODO\r\n"), {}, Year2026);
        QCOMPARE(todo.notes.size(), 1);
        QCOMPARE(todo.notes[0].parts, QStringList{QStringLiteral("end rounded to the quarter hour")});
        // A category of the file that the database does not have is named with the one the task went to.
        QByteArray travel = fixture("google.ics");
        travel.replace("SUMMARY:Design review", "SUMMARY:Trip\r\nCATEGORIES:Travel");
        travel.replace("@google.com", "@other");
        const IcsReading trip = readICalendar(travel, {}, Year2026);
        const QString moved = importSummaryText({}, trip, importTasks(*data, trip), Year2026);
        QVERIFY2(moved.contains(QStringLiteral("category \"Travel\" not found, put in \"Office\"")), qPrintable(moved));
    }

    // A task made here at 9:00 in Berlin goes out with Berlin's TZID and VTIMEZONE, and a reader in New York sees
    // it at 3:00; the Thunderbird series, kept with its New York zone, reads at 9:00 there.
    void aZonedEventReadsTheSameMomentInBerlinAndNewYork() {
        seeded->addTask(QDate(2026, 7, 14), 37, 41, QStringLiteral("Made here"));
        importText(fixture("thunderbird.ics"));
        const QByteArray out = exportAll();
        QVERIFY2(out.contains("DTSTART;TZID=Europe/Berlin:20260714T090000"), out.constData());
        QVERIFY(out.contains("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"));
        QVERIFY(out.contains("TZID:America/New_York"));

        LocalZone newYork("America/New_York");
        QCOMPARE(QDateTime(QDate(2026, 7, 14), QTime(12, 0)).offsetFromUtc(), -4 * 3600);
        const IcsReading back = readICalendar(out, {}, Year2026, {}, IcsRepeats::AsOccurrences);
        int seen = 0;
        for (const IcsTask& t : back.tasks) {
            if (t.task.title == QStringLiteral("Made here")) {
                QCOMPARE(t.task.date, QDate(2026, 7, 14));
                QCOMPARE(t.task.beginSlot, 13); // 3:00
                ++seen;
            } else if (t.task.title == QStringLiteral("Weekly sync")) {
                QCOMPARE(t.task.beginSlot, 37); // 9:00
                ++seen;
            }
        }
        QCOMPARE(seen, 5);
    }

    // A file without zones (floating times) keeps them floating; only a zone the file names goes out.
    void aFloatingItemStaysFloating() {
        importText(fixture("radicale.ics"));
        const QByteArray out = exportAll();
        QVERIFY(out.contains("DTSTART:20260725T220000\n"));
        saveTitle(QStringLiteral("night-shift-2026@radicale"), 0, QStringLiteral("Late shift"));
        TaskRecord second = tasksOfItem(QStringLiteral("night-shift-2026@radicale")).value(1);
        second.endSlot = 9; // 2:00
        TaskStore::instance().saveTask(*data, second);
        const QByteArray changed = exportAll();
        const QList<RawComponent> night = componentsOf(changed, "night-shift-2026@radicale");
        QCOMPARE(night.size(), 1);
        const QByteArrayList lines = contentLines(night[0].text);
        QCOMPARE(lineNamed(lines, "SUMMARY"), QByteArray("SUMMARY:Late shift"));
        QCOMPARE(lineNamed(lines, "DTSTART"), QByteArray("DTSTART:20260725T220000"));
        QCOMPARE(lineNamed(lines, "DTEND"), QByteArray("DTEND:20260726T020000"));
        QVERIFY(night[0].text.contains("X-RADICALE-NAME:night-shift-2026.ics\n"));
        QVERIFY(!night[0].text.contains("\r\n"));
    }

    // RFC 5545: a local time the clocks skip is read with the offset before the gap, so 2:30 on the morning the
    // clocks go forward in Berlin is 3:30.
    void aStartInTheGapReadsAfterIt_data() {
        QTest::addColumn<QByteArray>("zones");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("slot");
        QByteArray berlin = fixture("khal.ics");
        berlin = berlin.mid(berlin.indexOf("BEGIN:VTIMEZONE"));
        berlin.truncate(berlin.indexOf("BEGIN:VEVENT"));
        QTest::newRow("its VTIMEZONE") << berlin << QByteArray("DTSTART;TZID=Europe/Berlin:20260329T023000") << 15;
        QTest::newRow("a zone the system knows")
            << QByteArray() << QByteArray("DTSTART;TZID=Europe/Berlin:20260329T023000") << 15;
        QTest::newRow("after the gap") << berlin << QByteArray("DTSTART;TZID=Europe/Berlin:20260329T040000") << 17;
        QTest::newRow("UTC") << QByteArray() << QByteArray("DTSTART:20260329T013000Z") << 15;
    }
    void aStartInTheGapReadsAfterIt() {
        QFETCH(QByteArray, zones);
        QFETCH(QByteArray, start);
        QFETCH(int, slot);
        const IcsTask t = onlyTask(readICalendar(
            ics((zones + "BEGIN:VEVENT\r\nUID:gap\r\n" + start + "\r\nDURATION:PT30M\r\nSUMMARY:Gap\r\nEND:VEVENT\r\n")
                    .constData()),
            {}, Year2026));
        QCOMPARE(t.task.date, QDate(2026, 3, 29));
        QCOMPARE(t.task.beginSlot, slot);
    }

    // A weekly series at 09:00 in Berlin comes in as one series: its row, its rule on Berlin's clock with its
    // EXDATE, and its two instances as rows that stand in for their occurrences; every week shows it at 09:00 on
    // either side of both clock changes, and no alarm of the past rings.
    void anImportedSeriesIsOneSeriesOnItsOwnClock() {
        const QString uid = QStringLiteral("choir-2026@example.org");
        const TaskImport result = importText(fixture("weekly-berlin.ics"));
        QCOMPARE(result.added, 3);
        const qint64 id = seriesOf(uid);
        QVERIFY(id > 0);
        const std::optional<TaskSeries> series = loadSeries(*data, id);
        QVERIFY(series.has_value());
        QCOMPARE(series->series.rrule, QByteArray("FREQ=WEEKLY;COUNT=40"));
        QCOMPARE(series->series.start.timeZone().id(), QByteArray("Europe/Berlin"));
        QCOMPARE(series->series.start.toString(Qt::ISODate), QStringLiteral("2026-03-02T09:00:00+01:00"));
        QCOMPARE(series->series.seconds, 3600);
        QCOMPARE(series->series.exdates.size(), 1);
        QCOMPARE(series->series.exdates.first().toLocalTime(), QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
        QCOMPARE(series->rungUntil, Now);
        const QList<QPair<QDateTime, qint64>> overrides = loadOverrides(*data, id);
        QCOMPARE(overrides.size(), 2);
        QCOMPARE(overrides[0].first.toLocalTime(), QDateTime(QDate(2026, 4, 6), QTime(9, 0)));
        QCOMPARE(overrides[1].first.toLocalTime(), QDateTime(QDate(2026, 10, 26), QTime(9, 0)));

        const QString choir = QStringLiteral("Choir");
        using Seen = QList<std::tuple<QDate, int, bool>>;
        QCOMPARE(weekTitled(QDate(2026, 3, 16), choir), Seen{}); // the EXDATE
        QCOMPARE(weekTitled(QDate(2026, 3, 23), choir), (Seen{{QDate(2026, 3, 23), 37, true}}));
        QCOMPARE(weekTitled(QDate(2026, 3, 30), choir), (Seen{{QDate(2026, 3, 30), 37, true}}));
        QCOMPARE(weekTitled(QDate(2026, 4, 6), choir), (Seen{{QDate(2026, 4, 7), 45, false}})); // moved
        QCOMPARE(weekTitled(QDate(2026, 10, 19), choir), (Seen{{QDate(2026, 10, 19), 37, true}}));
        QCOMPARE(weekTitled(QDate(2026, 10, 26), choir), Seen{}); // retitled
        QCOMPARE(weekTitled(QDate(2026, 10, 26), QStringLiteral("Choir (concert)")),
                 (Seen{{QDate(2026, 10, 26), 37, false}}));
        QCOMPARE(weekTitled(QDate(2026, 11, 2), choir), (Seen{{QDate(2026, 11, 2), 37, true}}));
        // The alarms due now are those from now on: none of the months before.
        for (const DueReminder& r : loadDueReminders(*data, Now.addSecs(60), 100))
            QVERIFY(r.id != id);
        const QList<DueReminder> week = loadDueReminders(*data, Now.addDays(7), 100);
        QVERIFY(std::any_of(week.begin(), week.end(), [&](const DueReminder& r) {
            return r.id == id && r.occurrence.toLocalTime() == QDateTime(QDate(2026, 7, 6), QTime(9, 0));
        }));
    }

    // Read again moved by an hour (its EXDATE and RECURRENCE-IDs with it), the series is updated in place: the same
    // rows, one series, at 10:00; the export gives the file's series back as it came.
    void aSeriesReadAgainMovedIsUpdatedInPlace() {
        const QString uid = QStringLiteral("choir-2026@example.org");
        const QByteArray file = fixture("weekly-berlin.ics");
        importText(file);
        QList<qint64> ids;
        for (const TaskRecord& t : tasksOfItem(uid))
            ids << t.id;
        const qint64 id = seriesOf(uid);
        QByteArray moved = file;
        moved.replace("20260302T100000", "20260302T110000").replace("T090000", "T100000");
        const TaskImport second = importText(moved);
        QCOMPARE(second.added, 0);
        QCOMPARE(second.updated, 3);
        QCOMPARE(second.removed, 0);
        QList<qint64> again;
        for (const TaskRecord& t : tasksOfItem(uid))
            again << t.id;
        QCOMPARE(again, ids);
        QCOMPARE(seriesOf(uid), id);
        QCOMPARE(loadSeries(*data, id)->series.start.toString(Qt::ISODate),
                 QStringLiteral("2026-03-02T10:00:00+01:00"));
        QCOMPARE(loadOverrides(*data, id).size(), 2);
        QCOMPARE(weekTitled(QDate(2026, 5, 4), QStringLiteral("Choir")),
                 (QList<std::tuple<QDate, int, bool>>{{QDate(2026, 5, 4), 41, true}}));
        QCOMPARE(weekTitled(QDate(2026, 4, 6), QStringLiteral("Choir")),
                 (QList<std::tuple<QDate, int, bool>>{{QDate(2026, 4, 7), 45, false}}));
        QCOMPARE(countTitled(QStringLiteral("Choir")), 2); // the series' row and the moved instance

        const QList<RawComponent> written = componentsOf(exportAll(), uid.toLatin1());
        const QList<RawComponent> read = componentsOf(moved, uid.toLatin1());
        QCOMPARE(written.size(), 3);
        for (qsizetype i = 0; i < read.size(); ++i)
            QCOMPARE(written[i].text, read[i].text);
    }

    // A series with an EXDATE, a moved and a retitled instance goes out as it came, byte for byte, and again after
    // that export.
    void anUnchangedSeriesGoesOutAsItCame() {
        const QString uid = QStringLiteral("choir-2026@example.org");
        const QByteArray file = fixture("weekly-berlin.ics");
        importText(file);
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        const QList<RawComponent> read = componentsOf(file, uid.toLatin1());
        QCOMPARE(written.size(), 3);
        for (qsizetype i = 0; i < read.size(); ++i)
            QCOMPARE(written[i].text, read[i].text);
        QVERIFY(out.contains(file.mid(file.indexOf("BEGIN:VTIMEZONE"),
                                      file.indexOf("END:VTIMEZONE") - file.indexOf("BEGIN:VTIMEZONE"))));
        QCOMPARE(exportAll(), out);
    }

    // All occurrences an hour later and one deleted here: the series goes out with only those lines changed (its
    // times, its EXDATEs and its instances' RECURRENCE-IDs, with the stamp and sequence of a change); every other
    // line stays as it came, and the next export repeats it.
    void aSeriesChangedHereIsPatched() {
        const QString uid = QStringLiteral("choir-2026@example.org");
        const QByteArray file = fixture("weekly-berlin.ics");
        importText(file);
        const qint64 id = seriesOf(uid);
        TaskSeries series = *loadSeries(*data, id);
        TaskRecord row = *loadTask(*data, id);
        row.beginSlot += 4;
        row.endSlot += 4;
        series.series.start = series.series.start.addSecs(3600);
        TaskStore::instance().changeAllOccurrences(*data, row, series.series);
        TaskStore::instance().removeOccurrence(*data, id, QDateTime(QDate(2026, 5, 11), QTime(10, 0)));
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        const QList<RawComponent> read = componentsOf(file, uid.toLatin1());
        QCOMPARE(written.size(), 3);
        const auto differing = [](const QByteArrayList& a, const QByteArrayList& b) {
            QByteArrayList only;
            for (const QByteArray& l : a)
                if (!b.contains(l))
                    only << l;
            return only;
        };
        const QByteArrayList before = contentLines(read[0].text);
        const QByteArrayList after = contentLines(written[0].text);
        QByteArrayList gone = differing(before, after);
        QByteArrayList added = differing(after, before);
        gone.removeIf([](const QByteArray& l) { return l.startsWith("DTSTAMP"); });
        added.removeIf([](const QByteArray& l) { return l.startsWith("DTSTAMP"); });
        QCOMPARE(gone, (QByteArrayList{"DTSTART;TZID=Europe/Berlin:20260302T090000",
                                       "DTEND;TZID=Europe/Berlin:20260302T100000",
                                       "EXDATE;TZID=Europe/Berlin:20260316T090000"}));
        std::sort(added.begin(), added.end());
        QCOMPARE(added, (QByteArrayList{"DTEND;TZID=Europe/Berlin:20260302T110000",
                                        "DTSTART;TZID=Europe/Berlin:20260302T100000",
                                        "EXDATE;TZID=Europe/Berlin:20260316T100000",
                                        "EXDATE;TZID=Europe/Berlin:20260511T100000", "SEQUENCE:1"}));
        // The instances stand in for the occurrences as moved: their RECURRENCE-IDs alone change.
        for (int i : {1, 2}) {
            QByteArrayList was = differing(contentLines(read[i].text), contentLines(written[i].text));
            QByteArrayList is = differing(contentLines(written[i].text), contentLines(read[i].text));
            QCOMPARE(was.size(), 1);
            QVERIFY2(was.first().startsWith("RECURRENCE-ID;TZID=Europe/Berlin:"), was.first().constData());
            QCOMPARE(is, QByteArrayList{QByteArray(was.first()).replace("T090000", "T100000")});
        }
        QCOMPARE(exportAll(), out);
    }

    // A series made here goes out as a new VEVENT on the local zone's clock with its RRULE and EXDATE, and reads
    // back as the same series.
    void aSeriesMadeHereReadsBackAsTheSameSeries() {
        TaskRecord row;
        row.title = QStringLiteral("Swimming");
        row.classId = categoryId(QStringLiteral("Home"));
        row.date = QDate(2026, 8, 3);
        row.beginSlot = 29; // 07:00
        row.endSlot = 33;
        RepeatRule rule;
        rule.frequency = RepeatRule::Frequency::Weekly;
        rule.weekdays = {Qt::Monday, Qt::Thursday};
        rule.end = RepeatRule::End::Count;
        rule.count = 8;
        Series made;
        made.start = QDateTime(row.date, QTime(7, 0));
        made.seconds = 3600;
        made.rrule = rruleText(rule, made.start, false);
        made.exdates = {QDateTime(QDate(2026, 8, 6), QTime(7, 0))};
        const TaskRecord saved = TaskStore::instance().saveSeries(*data, row, TaskSeries{0, made, {}});
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, loadTaskUids(*data).key(saved.id).toLatin1());
        QCOMPARE(written.size(), 1);
        const QByteArrayList lines = contentLines(written[0].text);
        QCOMPARE(lineNamed(lines, "DTSTART"), QByteArray("DTSTART;TZID=Europe/Berlin:20260803T070000"));
        QCOMPARE(lineNamed(lines, "RRULE"), "RRULE:" + made.rrule);
        QCOMPARE(lineNamed(lines, "EXDATE"), QByteArray("EXDATE;TZID=Europe/Berlin:20260806T070000"));
        QVERIFY(out.contains("BEGIN:VTIMEZONE"));

        const IcsReading back = readICalendar(out, {}, Year2026);
        QCOMPARE(back.series, 1);
        IcsTask t;
        for (const IcsTask& read : back.tasks)
            if (read.task.title == row.title)
                t = read;
        QVERIFY(t.series.has_value());
        QCOMPARE(t.series->rrule, made.rrule);
        QCOMPARE(t.series->start.toLocalTime(), made.start);
        QCOMPARE(t.series->seconds, made.seconds);
        QCOMPARE(t.series->exdates.size(), 1);
        QCOMPARE(t.series->exdates.first().toLocalTime(), made.exdates.first());
        QCOMPARE(occurrenceStarts(*t.series, made.start, made.start.addDays(60), 100),
                 occurrenceStarts(made, made.start, made.start.addDays(60), 100));
        // What went out is kept: the next export repeats it, and the peer's copy read in updates the same series.
        QCOMPARE(exportAll(), out);
        const TaskImport again = importText(out);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, int(allTasks().size())); // the series' row and the seeded task
        QCOMPARE(countTitled(row.title), 1);
        QVERIFY(isSeries(*data, saved.id));
        QCOMPARE(loadSeries(*data, saved.id)->series.rrule, made.rrule);
    }

    // Removing an imported series, or the row of one, forgets its kept item: it goes out no more, and the same file
    // read again is a new series.
    void aSeriesRemovedForgetsItsItem_data() {
        QTest::addColumn<bool>("byRow");
        QTest::newRow("removeSeries") << false;
        QTest::newRow("removeTask of its row") << true;
    }
    void aSeriesRemovedForgetsItsItem() {
        QFETCH(bool, byRow);
        const QString uid = QStringLiteral("choir-2026@example.org");
        importText(fixture("weekly-berlin.ics"));
        const qint64 id = seriesOf(uid);
        QVERIFY(id > 0);
        QVERIFY(loadKeptItems(*data).contains(uid));
        if (byRow)
            TaskStore::instance().removeTask(*data, id);
        else
            TaskStore::instance().removeSeries(*data, id);
        QVERIFY(!loadKeptItems(*data).contains(uid));
        QVERIFY(tasksOfItem(uid).isEmpty());
        QVERIFY(componentsOf(exportAll(), uid.toLatin1()).isEmpty());
        const TaskImport again = importText(fixture("weekly-berlin.ics"));
        QCOMPARE(again.added, 3);
        QVERIFY(seriesOf(uid) > id);
    }

    // Only one occurrence of an imported series changed here: it goes out as an instance of the series (the same
    // UID, RECURRENCE-ID in the form of DTSTART), the series as it came; the export read back adds nothing.
    void anOccurrenceChangedHereGoesOutAsAnInstance() {
        const QString uid = QStringLiteral("choir-2026@example.org");
        const QByteArray file = fixture("weekly-berlin.ics");
        importText(file);
        const qint64 id = seriesOf(uid);
        const QDateTime occurrence(QDate(2026, 5, 4), QTime(9, 0));
        std::optional<TaskRecord> edited = loadOccurrence(*data, id, occurrence);
        QVERIFY(edited.has_value());
        edited->title = QStringLiteral("Choir rehearsal");
        const TaskRecord own = TaskStore::instance().changeOccurrence(*data, id, occurrence, *edited);
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        const QList<RawComponent> read = componentsOf(file, uid.toLatin1());
        QCOMPARE(written.size(), 4);
        for (qsizetype i = 0; i < read.size(); ++i)
            QCOMPARE(written[i].text, read[i].text);
        const QByteArrayList instance = contentLines(written[3].text);
        QCOMPARE(lineNamed(instance, "RECURRENCE-ID"), QByteArray("RECURRENCE-ID;TZID=Europe/Berlin:20260504T090000"));
        QCOMPARE(lineNamed(instance, "SUMMARY"), QByteArray("SUMMARY:Choir rehearsal"));
        QVERIFY(lineNamed(instance, "RRULE").isEmpty());
        QCOMPARE(exportAll(), out);
        const TaskImport again = importText(out);
        QCOMPARE(again.added, 0);
        QCOMPARE(loadOccurrenceLink(*data, own.id)->seriesId, id);
        QCOMPARE(loadOverrides(*data, id).size(), 3);
    }

    // A series made here with one occurrence changed alone and another deleted alone goes out as one item: the series
    // (RRULE, an EXDATE for each occurrence left out) and an instance of the same UID whose RECURRENCE-ID names the
    // changed occurrence's own start on the zone's clock, with its own times and title; never an event of its own.
    // So it goes whether or not the series went out before the occurrence was changed. The next export repeats the
    // file, and a new database reads it as the same series with the same instance.
    // A row an older version wrote and kept as an event of its own goes out as the instance too, its old event no
    // more. An export of the series' first days writes the instance of a later occurrence with it.
    void aSeriesMadeHereGoesOutWithItsOwnInstance_data() {
        QTest::addColumn<bool>("exportedBefore");
        QTest::addColumn<bool>("keptOnItsOwn");
        QTest::newRow("never exported") << false << false;
        QTest::newRow("exported before the change") << true << false;
        QTest::newRow("its own event in an older export") << true << true;
    }
    void aSeriesMadeHereGoesOutWithItsOwnInstance() {
        QFETCH(bool, exportedBefore);
        QFETCH(bool, keptOnItsOwn);
        TaskRecord row;
        row.title = QStringLiteral("Swimming");
        row.classId = categoryId(QStringLiteral("Home"));
        row.date = QDate(2026, 8, 3);
        row.beginSlot = 29; // 07:00
        row.endSlot = 33;
        Series made;
        made.start = QDateTime(row.date, QTime(7, 0));
        made.seconds = 3600;
        made.rrule = "FREQ=WEEKLY;BYDAY=MO,TH;COUNT=8";
        made.exdates = {QDateTime(QDate(2026, 8, 6), QTime(7, 0))};
        const qint64 id = TaskStore::instance().saveSeries(*data, row, TaskSeries{0, made, {}}).id;
        if (exportedBefore)
            exportAll();
        const QDateTime changed(QDate(2026, 8, 10), QTime(7, 0));
        std::optional<TaskRecord> edited = loadOccurrence(*data, id, changed);
        QVERIFY(edited.has_value());
        edited->title = QStringLiteral("Swimming in the lake");
        edited->beginSlot = 33; // 08:00 to 09:00
        edited->endSlot = 37;
        const qint64 own = TaskStore::instance().changeOccurrence(*data, id, changed, *edited).id;
        TaskStore::instance().removeOccurrence(*data, id, QDateTime(QDate(2026, 8, 13), QTime(7, 0)));
        const QString oldOwn = QStringLiteral("old-own@tessaly");
        if (keptOnItsOwn) {
            writeTaskUid(*data, own, oldOwn);
            keepExported(*data,
                         {IcsWritten{IcsItem{oldOwn, QStringLiteral("VEVENT"),
                                             "BEGIN:VEVENT\r\nUID:old-own@tessaly\r\nDTSTAMP:20260701T100000Z\r\n"
                                             "DTSTART;TZID=Europe/Berlin:20260810T080000\r\n"
                                             "DTEND;TZID=Europe/Berlin:20260810T090000\r\n"
                                             "SUMMARY:Swimming in the lake\r\nEND:VEVENT\r\n",
                                             QByteArray(), false},
                                     {IcsKeptPiece{own, QString(), taskView(*loadTask(*data, own))}}}});
        }
        const QList<RawComponent> firstWeek =
            rawComponents(writeICalendar(tasksForExport(*data, IcsRange{row.date, row.date.addDays(6)})), 1);
        QCOMPARE(std::count_if(firstWeek.begin(), firstWeek.end(),
                               [](const RawComponent& c) {
                                   return contentLines(c.text).contains("SUMMARY:Swimming in the lake") &&
                                          !lineNamed(contentLines(c.text), "RECURRENCE-ID").isEmpty();
                               }),
                 1);

        const QByteArray out = exportAll();
        const QString uid = loadTaskUids(*data).key(id);
        QVERIFY(!uid.isEmpty());
        QVERIFY(componentsOf(out, oldOwn.toLatin1()).isEmpty());
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        QCOMPARE(written.size(), 2);
        const QByteArrayList series = contentLines(written[0].text);
        QCOMPARE(lineNamed(series, "RRULE"), "RRULE:" + made.rrule);
        QVERIFY(lineNamed(series, "RECURRENCE-ID").isEmpty());
        QByteArrayList exdates = series;
        exdates.removeIf([](const QByteArray& l) { return !l.startsWith("EXDATE"); });
        QCOMPARE(exdates, (QByteArrayList{"EXDATE;TZID=Europe/Berlin:20260806T070000",
                                          "EXDATE;TZID=Europe/Berlin:20260813T070000"}));
        const QByteArrayList instance = contentLines(written[1].text);
        QCOMPARE(lineNamed(instance, "UID"), "UID:" + uid.toLatin1());
        QCOMPARE(lineNamed(instance, "RECURRENCE-ID"), QByteArray("RECURRENCE-ID;TZID=Europe/Berlin:20260810T070000"));
        QCOMPARE(lineNamed(instance, "DTSTART"), QByteArray("DTSTART;TZID=Europe/Berlin:20260810T080000"));
        QCOMPARE(lineNamed(instance, "DTEND"), QByteArray("DTEND;TZID=Europe/Berlin:20260810T090000"));
        QCOMPARE(lineNamed(instance, "SUMMARY"), QByteArray("SUMMARY:Swimming in the lake"));
        QVERIFY(lineNamed(instance, "RRULE").isEmpty());
        QVERIFY(lineNamed(instance, "EXDATE").isEmpty());
        // No other component of the file shows the changed occurrence.
        int showing = 0;
        for (const RawComponent& c : rawComponents(out, 1))
            showing += int(contentLines(c.text).contains("SUMMARY:Swimming in the lake"));
        QCOMPARE(showing, 1);
        QCOMPARE(exportAll(), out);

        // Read into a new database: the same series, the same instance standing in for the same occurrence.
        cleanup();
        init();
        const TaskImport read = importText(out);
        QCOMPARE(read.skipped.size(), 0);
        const qint64 again = seriesOf(uid);
        QVERIFY(again > 0);
        const TaskSeries back = *loadSeries(*data, again);
        QCOMPARE(back.series.rrule, made.rrule);
        QCOMPARE(back.series.start.toLocalTime(), made.start);
        QCOMPARE(back.series.exdates.size(), 2);
        const QList<QPair<QDateTime, qint64>> overrides = loadOverrides(*data, again);
        QCOMPARE(overrides.size(), 1);
        QCOMPARE(overrides[0].first.toLocalTime(), changed);
        QCOMPARE(loadTask(*data, overrides[0].second)->title, QStringLiteral("Swimming in the lake"));
        using Seen = QList<std::tuple<QDate, int, bool>>;
        QCOMPARE(weekTitled(QDate(2026, 8, 10), QStringLiteral("Swimming")), Seen{});
        QCOMPARE(weekTitled(QDate(2026, 8, 10), QStringLiteral("Swimming in the lake")),
                 (Seen{{QDate(2026, 8, 10), 33, false}}));
        QCOMPARE(weekTitled(QDate(2026, 8, 17), QStringLiteral("Swimming")),
                 (Seen{{QDate(2026, 8, 17), 29, true}, {QDate(2026, 8, 20), 29, true}}));
    }

    // A daily series in a zone only its file defines (an Outlook name) runs here on the local clock; an occurrence
    // deleted alone and another retitled alone go out on that zone's clock, as the file's own EXDATE is: the EXDATE
    // and the RECURRENCE-ID name the occurrences a peer reckons, and the file read back shows the same days.
    // A weekly 09:00 on Outlook's "Eastern Standard Time" is at 09:00 New York time on both sides of the week in which
    // Europe's clocks have gone back and America's not yet (here, in Berlin, 15:00, then 14:00, then 15:00 again).
    void aSeriesOnAWindowsZoneKeepsItsClock() {
        QByteArray event(OutlookEvent);
        event.replace("20260710T090000", "20261023T090000").replace("20260710T100000", "20261023T100000");
        event.replace("SUMMARY;LANGUAGE=en-us:Budget review\r\n",
                      "SUMMARY:Weekly call\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n");
        importText(ics(event));
        const QTimeZone newYork("America/New_York");
        QList<QDateTime> starts;
        for (const QDate& day : {QDate(2026, 10, 23), QDate(2026, 10, 30), QDate(2026, 11, 6)})
            for (const TaskRecord& t : loadWeekTasks(*data, day))
                if (t.title == QStringLiteral("Weekly call") && t.date == day)
                    starts << t.occurrence;
        QCOMPARE(starts, (QList<QDateTime>{QDateTime(QDate(2026, 10, 23), QTime(9, 0), newYork),
                                           QDateTime(QDate(2026, 10, 30), QTime(9, 0), newYork),
                                           QDateTime(QDate(2026, 11, 6), QTime(9, 0), newYork)}));
    }

    void aSeriesOnAZoneOfItsFileGoesOutOnThatClock() {
        QByteArray event(OutlookEvent);
        event.replace("SUMMARY;LANGUAGE=en-us:Budget review\r\n",
                      "SUMMARY:Stand-up\r\nRRULE:FREQ=DAILY;COUNT=4\r\n"
                      "EXDATE;TZID=Eastern Standard Time:20260711T090000\r\n");
        const QString uid = QStringLiteral("040000008200E00074C5B7101A82E008000000001");
        importText(ics(event));
        const qint64 id = seriesOf(uid);
        QVERIFY(id > 0);
        QCOMPARE(loadSeries(*data, id)->series.start, QDateTime(QDate(2026, 7, 10), QTime(15, 0)));
        TaskStore::instance().removeOccurrence(*data, id, QDateTime(QDate(2026, 7, 12), QTime(15, 0)));
        const QDateTime retitled(QDate(2026, 7, 13), QTime(15, 0));
        std::optional<TaskRecord> edited = loadOccurrence(*data, id, retitled);
        QVERIFY(edited.has_value());
        edited->title = QStringLiteral("Stand-up, short");
        TaskStore::instance().changeOccurrence(*data, id, retitled, *edited);

        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        QCOMPARE(written.size(), 2);
        QByteArrayList exdates = contentLines(written[0].text);
        exdates.removeIf([](const QByteArray& l) { return !l.startsWith("EXDATE"); });
        QCOMPARE(exdates, (QByteArrayList{"EXDATE;TZID=Eastern Standard Time:20260711T090000",
                                          "EXDATE;TZID=Eastern Standard Time:20260712T090000"}));
        const QByteArrayList instance = contentLines(written[1].text);
        QCOMPARE(lineNamed(instance, "RECURRENCE-ID"),
                 QByteArray("RECURRENCE-ID;TZID=Eastern Standard Time:20260713T090000"));
        QCOMPARE(lineNamed(instance, "DTSTART"), QByteArray("DTSTART;TZID=Eastern Standard Time:20260713T090000"));
        QCOMPARE(lineNamed(instance, "SUMMARY"), QByteArray("SUMMARY:Stand-up\\, short"));

        const IcsReading back = readICalendar(out, {}, Year2026, {}, IcsRepeats::AsOccurrences);
        QList<std::pair<QDate, QString>> days;
        for (const IcsTask& t : back.tasks)
            if (t.uid == uid)
                days << std::pair{t.task.date, t.task.title};
        std::sort(days.begin(), days.end());
        QCOMPARE(days, (QList<std::pair<QDate, QString>>{{QDate(2026, 7, 10), QStringLiteral("Stand-up")},
                                                         {QDate(2026, 7, 13), QStringLiteral("Stand-up, short")}}));
        QCOMPARE(exportAll(), out);
    }

    // The whole series moved here, by an hour or by a day: its RDATEs and EXDATEs move with its start (a peer leaves
    // out the occurrences whose starts EXDATE names, as the rule now gives them), an EXDATE of an instance deleted
    // here included, and none is left at the old starts. The file read back gives the occurrences shown here.
    void aMovedSeriesMovesItsNamedAndExcludedStarts_data() {
        QTest::addColumn<QByteArray>("start"); // the series' start, 17:00 or ten past: not on a quarter hour
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("quarters");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("an hour later") << QByteArray("170000") << 0 << 4
                                       << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20260907T180000",
                                                         "RDATE;TZID=Europe/Berlin:20260905T110000",
                                                         "EXDATE;TZID=Europe/Berlin:20260921T180000",
                                                         "EXDATE;TZID=Europe/Berlin:20260914T180000"};
        QTest::newRow("a day later") << QByteArray("170000") << 1 << 0
                                     << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20260908T170000",
                                                       "RDATE;TZID=Europe/Berlin:20260906T100000",
                                                       "EXDATE;TZID=Europe/Berlin:20260922T170000",
                                                       "EXDATE;TZID=Europe/Berlin:20260915T170000"};
        QTest::newRow("ten past, an hour later")
            << QByteArray("171000") << 0 << 4
            << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20260907T181000", "RDATE;TZID=Europe/Berlin:20260905T110000",
                              "EXDATE;TZID=Europe/Berlin:20260921T181000", "EXDATE;TZID=Europe/Berlin:20260914T181000"};
    }
    void aMovedSeriesMovesItsNamedAndExcludedStarts() {
        QFETCH(QByteArray, start);
        QFETCH(int, days);
        QFETCH(int, quarters);
        QFETCH(QByteArrayList, lines);
        const QString uid = QStringLiteral("lessons@example.org");
        QByteArray file =
            ics("BEGIN:VEVENT\r\nUID:lessons@example.org\r\nDTSTAMP:20260201T120000Z\r\n"
                "DTSTART;TZID=Europe/Berlin:20260907T170000\r\nDTEND;TZID=Europe/Berlin:20260907T180000\r\n"
                "RRULE:FREQ=WEEKLY;COUNT=6\r\nRDATE;TZID=Europe/Berlin:20260905T100000\r\n"
                "EXDATE;TZID=Europe/Berlin:20260921T170000\r\nSUMMARY:Lessons\r\nSEQUENCE:2\r\n"
                "END:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:lessons@example.org\r\nDTSTAMP:20260201T120000Z\r\n"
                "RECURRENCE-ID;TZID=Europe/Berlin:20260914T170000\r\n"
                "DTSTART;TZID=Europe/Berlin:20260914T173000\r\nDTEND;TZID=Europe/Berlin:20260914T183000\r\n"
                "SUMMARY:Lessons (late)\r\nEND:VEVENT\r\n");
        file.replace("T170000", "T17" + start.mid(2)).replace("T180000", "T18" + start.mid(2));
        importText(file);
        const qint64 id = seriesOf(uid);
        QVERIFY(id > 0);
        QCOMPARE(loadOverrides(*data, id).size(), 1);
        TaskStore::instance().removeTask(*data, loadOverrides(*data, id).first().second);
        TaskRecord row = *loadTask(*data, id);
        Series series = loadSeries(*data, id)->series;
        row.date = row.date.addDays(days);
        row.beginSlot += quarters;
        row.endSlot += quarters;
        series.start = series.start.addDays(days).addSecs(quarters * 15 * 60);
        TaskStore::instance().changeAllOccurrences(*data, row, series);
        const Series moved = loadSeries(*data, id)->series;

        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        QCOMPARE(written.size(), 1);
        QByteArrayList times = contentLines(written[0].text);
        times.removeIf([](const QByteArray& l) {
            return !l.startsWith("DTSTART") && !l.startsWith("RDATE") && !l.startsWith("EXDATE");
        });
        QCOMPARE(times, lines);
        QVERIFY(contentLines(written[0].text).contains("SEQUENCE:3"));
        IcsTask back;
        for (const IcsTask& t : readICalendar(out, {}, Year2026).tasks)
            if (t.uid == uid)
                back = t;
        QVERIFY(back.series.has_value());
        const QDateTime from(QDate(2026, 9, 1), QTime(0, 0));
        const QList<QDateTime> starts = occurrenceStarts(*back.series, from, from.addDays(60), 100);
        QCOMPARE(starts.size(), 5); // six by the rule and one named, less two left out
        QCOMPARE(starts, occurrenceStarts(moved, from, from.addDays(60), 100));
        QCOMPARE(exportAll(), out);
    }

    // Only the rule or the EXDATEs changed (an occurrence deleted alone, another count, an occurrence of a series
    // brought as occurrences deleted): the item is changed, so its series goes out with the moment of the export as
    // DTSTAMP and LAST-MODIFIED and its SEQUENCE one up; its instances stay as they came. The next export repeats
    // it, the SEQUENCE not counted up again.
    void aChangedRuleOrExclusionIsAChangeOfTheItem_data() {
        QTest::addColumn<QByteArray>("fixtureName");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("rule");   // the new rule, or none
        QTest::addColumn<QDateTime>("deleted"); // the occurrence deleted, or none
        QTest::addColumn<QByteArray>("sequence");
        QTest::newRow("an occurrence deleted alone")
            << QByteArray("weekly-berlin.ics") << QStringLiteral("choir-2026@example.org") << true << QByteArray()
            << QDateTime(QDate(2026, 5, 11), QTime(9, 0)) << QByteArray("SEQUENCE:1");
        QTest::newRow("another count") << QByteArray("weekly-berlin.ics") << QStringLiteral("choir-2026@example.org")
                                       << true << QByteArray("FREQ=WEEKLY;COUNT=20") << QDateTime()
                                       << QByteArray("SEQUENCE:1");
        QTest::newRow("an occurrence of a series brought as occurrences")
            << QByteArray("thunderbird.ics") << QStringLiteral("3b0f4c1e-6a7d-4e2b-9a51-7c2f0d8e9b14") << false
            << QByteArray() << QDateTime(QDate(2026, 7, 27), QTime(15, 0)) << QByteArray("SEQUENCE:1");
    }
    void aChangedRuleOrExclusionIsAChangeOfTheItem() {
        QFETCH(QByteArray, fixtureName);
        QFETCH(QString, uid);
        QFETCH(bool, whole);
        QFETCH(QByteArray, rule);
        QFETCH(QDateTime, deleted);
        QFETCH(QByteArray, sequence);
        const QByteArray file = fixture(fixtureName.constData());
        importText(file, Year2026, whole ? IcsRepeats::AsSeries : IcsRepeats::AsOccurrences);
        if (whole) {
            const qint64 id = seriesOf(uid);
            QVERIFY(id > 0);
            if (deleted.isValid())
                TaskStore::instance().removeOccurrence(*data, id, deleted);
            if (!rule.isEmpty()) {
                Series series = loadSeries(*data, id)->series;
                series.rrule = rule;
                TaskStore::instance().changeAllOccurrences(*data, *loadTask(*data, id), series);
            }
        } else {
            qint64 gone = 0;
            for (const TaskRecord& t : tasksOfItem(uid))
                if (QDateTime(t.date, QTime(0, 0)).addSecs(SlotToMinutes(t.beginSlot) * 60) == deleted)
                    gone = t.id;
            QVERIFY(gone > 0);
            TaskStore::instance().removeTask(*data, gone);
        }
        seeded->clock = Now.addDays(3);
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        const QList<RawComponent> read = componentsOf(file, uid.toLatin1());
        QVERIFY(written.size() >= 2);
        QCOMPARE(written.size(), read.size());
        const QByteArrayList lines = contentLines(written[0].text);
        QVERIFY(written[0].text != read[0].text);
        QCOMPARE(lineNamed(lines, "DTSTAMP"), QByteArray("DTSTAMP:20260704T100000Z"));
        if (!lineNamed(contentLines(read[0].text), "LAST-MODIFIED").isEmpty())
            QCOMPARE(lineNamed(lines, "LAST-MODIFIED"), QByteArray("LAST-MODIFIED:20260704T100000Z"));
        QCOMPARE(lines.count(sequence), 1);
        QCOMPARE(lineNamed(lines, "SEQUENCE"), sequence);
        QCOMPARE(lineNamed(lines, "DTSTART"), lineNamed(contentLines(read[0].text), "DTSTART"));
        for (qsizetype i = 1; i < read.size(); ++i)
            QCOMPARE(written[i].text, read[i].text);
        seeded->clock = Now.addDays(4);
        QCOMPARE(exportAll(), out);
    }

    // An imported series read again (the same file, or moved by an hour) keeps the moment up to which its alarms
    // rang here: an occurrence whose alarm rang and was dismissed before does not ring after the import, and one
    // due while the import ran still rings.
    void aSeriesReadAgainKeepsWhatHasRung_data() {
        QTest::addColumn<int>("movedMinutes");
        QTest::addColumn<QDateTime>("due"); // the alarm due after the import
        QTest::newRow("the same file") << 0 << QDateTime(QDate(2026, 7, 13), QTime(8, 45));
        QTest::newRow("an hour earlier") << -60 << QDateTime(QDate(2026, 7, 13), QTime(7, 45));
    }
    void aSeriesReadAgainKeepsWhatHasRung() {
        QFETCH(int, movedMinutes);
        QFETCH(QDateTime, due);
        const QString uid = QStringLiteral("choir-2026@example.org");
        const QByteArray file = fixture("weekly-berlin.ics");
        noOtherAlarms();
        importText(file);
        const qint64 id = seriesOf(uid);
        QVERIFY(id > 0);
        const auto dueOfSeries = [&](const QDateTime& until) {
            QList<QDateTime> moments;
            for (const DueReminder& r : loadDueReminders(*data, until, 100))
                if (r.id == id)
                    moments << r.moment.toLocalTime();
            return moments;
        };
        // The alarm of 6 July rings and is dismissed.
        const QDateTime rang(QDate(2026, 7, 6), QTime(8, 45));
        seeded->clock = rang.addSecs(60);
        QCOMPARE(dueOfSeries(seeded->clock), QList<QDateTime>{rang});
        TaskStore::instance().occurrenceRang(*data, id, QDateTime(QDate(2026, 7, 6), QTime(9, 0)));
        QCOMPARE(loadSeries(*data, id)->rungUntil, rang);
        QCOMPARE(dueOfSeries(seeded->clock), QList<QDateTime>{});

        // A week later the file comes again while the alarm of 13 July is due.
        seeded->clock = QDateTime(QDate(2026, 7, 13), QTime(8, 50));
        QByteArray again = file;
        if (movedMinutes != 0)
            again.replace("T090000", "T080000").replace("20260302T100000", "20260302T090000");
        const TaskImport second = importText(again);
        QCOMPARE(second.added, 0);
        QCOMPARE(seriesOf(uid), id);
        QCOMPARE(loadSeries(*data, id)->rungUntil, rang);
        QCOMPARE(loadSeries(*data, id)->series.start.time(), QTime(9, 0).addSecs(movedMinutes * 60));
        QCOMPARE(dueOfSeries(seeded->clock), QList<QDateTime>{due});
    }

    // A weekly series read twice, the second time moved by an hour, stays one series: the same tasks, moved; the
    // export writes it once, its instance after it, as the file last brought it.
    void aSeriesImportedTwiceStaysOneSeries() {
        const QString uid = QStringLiteral("3b0f4c1e-6a7d-4e2b-9a51-7c2f0d8e9b14");
        const QByteArray file = fixture("thunderbird.ics");
        const TaskImport first = importText(file, Year2026, IcsRepeats::AsOccurrences);
        QCOMPARE(first.added, 5);
        QList<qint64> ids;
        for (const TaskRecord& t : tasksOfItem(uid))
            ids << t.id;
        QCOMPARE(ids.size(), 5);

        QByteArray moved = file;
        moved.replace("T090000", "T100000").replace("20260706T093000", "20260706T103000");
        const TaskImport second = importText(moved, Year2026, IcsRepeats::AsOccurrences);
        QCOMPARE(second.added, 0);
        QCOMPARE(second.updated, 5);
        QCOMPARE(second.removed, 0);
        const QList<TaskRecord> tasks = tasksOfItem(uid);
        QList<qint64> again;
        for (const TaskRecord& t : tasks) {
            again << t.id;
            // 10:00 in New York is 16:00 in Berlin; the moved instance stays at 11:00 (17:00).
            QCOMPARE(t.beginSlot, t.date == QDate(2026, 7, 20) ? 69 : 65);
        }
        std::sort(ids.begin(), ids.end());
        std::sort(again.begin(), again.end());
        QCOMPARE(again, ids);
        QCOMPARE(countTitled(QStringLiteral("Weekly sync")), 4);

        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        const QList<RawComponent> read = componentsOf(moved, uid.toLatin1());
        QCOMPARE(written.size(), 2);
        QCOMPARE(written[0].text, read[0].text);
        QCOMPARE(written[1].text, read[1].text);
    }

    // One occurrence of a series changed here goes out as an instance of its own (RECURRENCE-ID); the series stays
    // as it came.
    void aChangedOccurrenceGoesOutAsAnInstance() {
        const QString uid = QStringLiteral("3b0f4c1e-6a7d-4e2b-9a51-7c2f0d8e9b14");
        const QByteArray file = fixture("thunderbird.ics");
        importText(file, Year2026, IcsRepeats::AsOccurrences);
        const QList<TaskRecord> tasks = tasksOfItem(uid);
        QCOMPARE(tasks[2].date, QDate(2026, 7, 27));
        saveTitle(uid, 2, QStringLiteral("Sync, with guests"));
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        const QList<RawComponent> read = componentsOf(file, uid.toLatin1());
        QCOMPARE(written.size(), 3);
        QCOMPARE(written[0].text, read[0].text);
        QCOMPARE(written[1].text, read[1].text);
        const QByteArrayList instance = contentLines(written[2].text);
        QCOMPARE(lineNamed(instance, "RECURRENCE-ID"),
                 QByteArray("RECURRENCE-ID;TZID=America/New_York:20260727T090000"));
        QCOMPARE(lineNamed(instance, "DTSTART"), QByteArray("DTSTART;TZID=America/New_York:20260727T090000"));
        QCOMPARE(lineNamed(instance, "DTEND"), QByteArray("DTEND;TZID=America/New_York:20260727T093000"));
        QCOMPARE(lineNamed(instance, "SUMMARY"), QByteArray("SUMMARY:Sync\\, with guests"));
        QVERIFY(lineNamed(instance, "RRULE").isEmpty());
        QVERIFY(instance.contains("X-MOZ-GENERATION:3"));

        // Read back, that occurrence alone has the new title, and the series still brings the others.
        const IcsReading back = readICalendar(out, {}, Year2026, {}, IcsRepeats::AsOccurrences);
        QStringList titles;
        for (const IcsTask& t : back.tasks)
            if (t.uid == uid)
                titles << t.task.title;
        QCOMPARE(titles.size(), 5);
        QCOMPARE(titles.count(QStringLiteral("Sync, with guests")), 1);
        QCOMPARE(titles.count(QStringLiteral("Weekly sync")), 3);
    }

    // An occurrence deleted here is left out of the series on the way out (EXDATE), and an instance of it goes;
    // the next export writes the same again.
    void aDeletedOccurrenceIsLeftOutOfTheSeries() {
        const QString uid = QStringLiteral("3b0f4c1e-6a7d-4e2b-9a51-7c2f0d8e9b14");
        importText(fixture("thunderbird.ics"), Year2026, IcsRepeats::AsOccurrences);
        const QList<TaskRecord> tasks = tasksOfItem(uid);
        QCOMPARE(tasks[1].date, QDate(2026, 7, 20)); // the moved instance
        QCOMPARE(tasks[2].date, QDate(2026, 7, 27));
        TaskStore::instance().removeTask(*data, tasks[1].id);
        TaskStore::instance().removeTask(*data, tasks[2].id);
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toLatin1());
        QCOMPARE(written.size(), 1);
        const QByteArrayList lines = contentLines(written[0].text);
        QVERIFY(lines.contains("EXDATE;TZID=America/New_York:20260713T090000"));
        QVERIFY(lines.contains("EXDATE;TZID=America/New_York:20260720T090000"));
        QVERIFY(lines.contains("EXDATE;TZID=America/New_York:20260727T090000"));
        QVERIFY(lines.contains("RRULE:FREQ=WEEKLY;COUNT=6"));
        QCOMPARE(exportAll(), out);
        // Read back, the series brings the three occurrences left.
        int count = 0;
        for (const IcsTask& t : readICalendar(out, {}, Year2026, {}, IcsRepeats::AsOccurrences).tasks)
            count += int(t.uid == uid);
        QCOMPARE(count, 3);
    }

    // A middle piece of an event over three days has no edge of the event's own: moved to another day, it moves the
    // whole event by as much; cut short, it changes nothing of the event, which goes out as it came.
    void aMovedMiddlePieceMovesTheEvent_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("endSlot");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("end");
        const QByteArray nights = ics("BEGIN:VEVENT\r\nUID:nights@example.com\r\nDTSTAMP:20260601T120000Z\r\n"
                                      "DTSTART;TZID=Europe/Berlin:20260720T200000\r\n"
                                      "DTEND;TZID=Europe/Berlin:20260722T030000\r\nSUMMARY:Three nights\r\n"
                                      "X-PEER:kept\r\nEND:VEVENT\r\n");
        QTest::newRow("a day later") << nights << QStringLiteral("Three nights") << QDate(2026, 7, 22) << 0
                                     << QByteArray("DTSTART;TZID=Europe/Berlin:20260721T200000")
                                     << QByteArray("DTEND;TZID=Europe/Berlin:20260723T030000");
        QTest::newRow("two days earlier") << nights << QStringLiteral("Three nights") << QDate(2026, 7, 19) << 0
                                          << QByteArray("DTSTART;TZID=Europe/Berlin:20260718T200000")
                                          << QByteArray("DTEND;TZID=Europe/Berlin:20260720T030000");
        QTest::newRow("all day") << fixture("radicale.ics") << QStringLiteral("Summer camp") << QDate(2026, 8, 6) << 0
                                 << QByteArray("DTSTART;VALUE=DATE:20260805")
                                 << QByteArray("DTEND;VALUE=DATE:20260808");
        QTest::newRow("cut short") << nights << QStringLiteral("Three nights") << QDate(2026, 7, 21) << 73
                                   << QByteArray() << QByteArray();
    }
    void aMovedMiddlePieceMovesTheEvent() {
        QFETCH(QByteArray, file);
        QFETCH(QString, summary);
        QFETCH(QDate, day);
        QFETCH(int, endSlot);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, end);
        importText(file);
        QString uid;
        for (const IcsTask& t : readICalendar(file, {}, Year2026).tasks)
            if (t.task.title == summary)
                uid = t.uid;
        QList<TaskRecord> pieces = tasksOfItem(uid);
        QCOMPARE(pieces.size(), 3);
        TaskRecord middle = pieces[1];
        middle.date = day;
        if (endSlot > 0)
            middle.endSlot = endSlot;
        TaskStore::instance().saveTask(*data, middle);
        const QByteArray out = exportAll();
        // The summer camp has no UID of its own: its item is found by its summary.
        const auto titled = [&summary](const QByteArray& text) {
            QList<RawComponent> found;
            for (const RawComponent& c : rawComponents(text, 1))
                if (contentLines(c.text).contains("SUMMARY:" + summary.toUtf8()))
                    found << c;
            return found;
        };
        const QList<RawComponent> written = titled(out);
        QCOMPARE(written.size(), 1);
        if (start.isEmpty()) {
            QCOMPARE(written[0].text, titled(file).value(0).text);
            return;
        }
        const QByteArrayList lines = contentLines(written[0].text);
        QCOMPARE(lineNamed(lines, "DTSTART"), start);
        QCOMPARE(lineNamed(lines, "DTEND"), end);
        // The event had no SEQUENCE, which counts as 0: its first change of times makes it 1.
        QCOMPARE(lineNamed(lines, "SEQUENCE"), QByteArray("SEQUENCE:1"));
        QCOMPARE(lineNamed(lines, "SUMMARY"), "SUMMARY:" + summary.toUtf8());
        // A changed item without UID goes out with the one it is kept under.
        QCOMPARE(lineNamed(lines, "UID:"), "UID:" + uid.toUtf8());
        // Read back, the event brings three days again, moved.
        QList<QDate> days;
        for (const IcsTask& t : readICalendar(out, {}, Year2026).tasks)
            if (t.uid == uid)
                days << t.task.date;
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[0], pieces[0].date.addDays(pieces[1].date.daysTo(day)));
    }

    // An item whose every task was deleted here goes: it is not exported, its pieces and UIDs are gone, and a later
    // import of its UID is a new item. While one task of a series is left, the item stays with the others left out.
    void anItemGoesWithItsLastTask() {
        const QString series = QStringLiteral("3b0f4c1e-6a7d-4e2b-9a51-7c2f0d8e9b14");
        const QString khal = QStringLiteral("5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal");
        importText(fixture("thunderbird.ics"), Year2026, IcsRepeats::AsOccurrences);
        importText(fixture("khal.ics"));
        const QList<TaskRecord> tasks = tasksOfItem(series);
        QCOMPARE(tasks.size(), 5);
        for (qsizetype i = 0; i + 1 < tasks.size(); ++i)
            TaskStore::instance().removeTask(*data, tasks[i].id);
        QVERIFY(loadKeptItems(*data).contains(series));
        QByteArray out = exportAll();
        QCOMPARE(componentsOf(out, series.toLatin1()).size(), 1);
        QVERIFY(out.contains("EXDATE;TZID=America/New_York:20260706T090000"));

        TaskStore::instance().removeTask(*data, tasks.last().id);
        const qint64 dentist = tasksOfItem(khal).value(0).id;
        TaskStore::instance().removeTask(*data, dentist);
        QVERIFY(!loadKeptItems(*data).contains(series));
        QVERIFY(!loadKeptItems(*data).contains(khal));
        for (const TaskPieceRow& piece : loadTaskPieces(*data))
            QVERIFY(piece.uid != series && piece.uid != khal);
        QVERIFY(!loadTaskUids(*data).contains(khal));
        out = exportAll();
        QVERIFY(!out.contains(series.toLatin1()));
        QVERIFY(!out.contains(khal.toLatin1()));

        // Read again, the items come in whole, as new.
        QCOMPARE(importText(fixture("thunderbird.ics"), Year2026, IcsRepeats::AsOccurrences).added, 5);
        QCOMPARE(importText(fixture("khal.ics")).added, 1);
        QVERIFY(exportAll().contains(componentsOf(fixture("thunderbird.ics"), series.toLatin1()).value(0).text));

        // The category manager deleting a category with its tasks takes their items too.
        CategoryEdit::begin(*data);
        CategoryEdit::remove(*data, categoryId(QStringLiteral("Home")), true);
        TaskStore::instance().commitCategories(*data);
        QVERIFY(tasksOfItem(khal).isEmpty());
        QVERIFY(!loadKeptItems(*data).contains(khal));
        QVERIFY(loadKeptItems(*data).contains(series));
    }

    // A to-do stays a to-do; a changed progress rewrites PERCENT-COMPLETE and keeps Apple's own lines.
    void aTodoStaysATodo() {
        importText(fixture("apple.ics"));
        TaskRecord todo = tasksOfItem(QStringLiteral("6E1C5B2A-3F4D-4E8A-9B7C-1D2E3F4A5B6C")).value(0);
        QCOMPARE(todo.beginSlot, 68); // due at 17:00, shown from 16:45
        todo.progress = 75;
        TaskStore::instance().saveTask(*data, todo);
        const QByteArray out = exportAll();
        const QList<RawComponent> c = componentsOf(out, "6E1C5B2A-3F4D-4E8A-9B7C-1D2E3F4A5B6C");
        QCOMPARE(c.size(), 1);
        QCOMPARE(c[0].kind, QByteArray("VTODO"));
        const QByteArrayList lines = contentLines(c[0].text);
        QCOMPARE(lineNamed(lines, "PERCENT-COMPLETE"), QByteArray("PERCENT-COMPLETE:75"));
        QCOMPARE(lineNamed(lines, "DUE"), QByteArray("DUE;TZID=Europe/Berlin:20260721T170000"));
        QVERIFY(lineNamed(lines, "DTSTART").isEmpty());
        QVERIFY(lines.contains("X-APPLE-SORT-ORDER:730890123"));
    }

    // A moved task writes its start and end in the item's own zone.
    void aMovedTaskKeepsItsZone() {
        importText(fixture("khal.ics"));
        TaskRecord t = tasksOfItem(QStringLiteral("5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal")).value(0);
        t.beginSlot = 45; // 11:00
        t.endSlot = 49;
        TaskStore::instance().saveTask(*data, t);
        const QByteArrayList lines =
            contentLines(componentsOf(exportAll(), "5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal")[0].text);
        QCOMPARE(lineNamed(lines, "DTSTART"), QByteArray("DTSTART;TZID=Europe/Berlin:20260710T110000"));
        QCOMPARE(lineNamed(lines, "DTEND"), QByteArray("DTEND;TZID=Europe/Berlin:20260710T120000"));
        QCOMPARE(lineNamed(lines, "TRIGGER"), QByteArray("TRIGGER:-PT30M"));
        QCOMPARE(lineNamed(lines, "CATEGORIES"), QByteArray("CATEGORIES:Home,Health"));
        QCOMPARE(lineNamed(lines, "LOCATION"), QByteArray("LOCATION:Hauptstraße 5\\, Berlin"));
    }

    // The alarm of a task whose reminder has rung stays in the original: the item goes out as it came.
    void anAlarmThatRangStaysInTheOriginal() {
        const QByteArray file = fixture("khal.ics");
        importText(file);
        const TaskRecord t = tasksOfItem(QStringLiteral("5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal")).value(0);
        QVERIFY(t.remindNeed);
        TaskStore::instance().setAlarm(*data, t.id, false);
        QVERIFY(!loadTask(*data, t.id)->remindNeed);
        const QByteArray out = exportAll();
        QVERIFY(out.contains(componentsOf(file, "5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal")[0].text));
    }

    // An event without UID is known again by its lines: the same file read twice updates it.
    void anEventWithoutUidIsFoundAgain() {
        const QByteArray file = fixture("radicale.ics");
        const TaskImport first = importText(file);
        QCOMPARE(first.added, 2 + 3);
        QByteArray restamped = file;
        restamped.replace("DTSTAMP:20260601T120000Z", "DTSTAMP:20260901T080000Z");
        const TaskImport second = importText(restamped);
        QCOMPARE(second.added, 0);
        QCOMPARE(second.updated, 5);
        QCOMPARE(countTitled(QStringLiteral("Summer camp")), 3);
        const QString uid = readICalendar(file, {}, Year2026).tasks.last().uid;
        QVERIFY(uid.startsWith(QStringLiteral("tessaly-")));
        QCOMPARE(tasksOfItem(uid).size(), 3);

        // Exported unchanged, it goes out as it came but for a UID line of the UID it is kept under (a calendar
        // server refuses an item without one), and that copy read again is the same item.
        QByteArray original;
        for (const RawComponent& c : rawComponents(restamped, 1))
            if (contentLines(c.text).contains("SUMMARY:Summer camp"))
                original = c.text;
        QVERIFY(!original.isEmpty() && !original.contains("UID:"));
        const QByteArray out = exportAll();
        const QList<RawComponent> written = componentsOf(out, uid.toUtf8());
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].text.count("UID:"), 1);
        QCOMPARE(withoutMadeUids(written[0].text), original);
        const TaskImport again = importText(out);
        QCOMPARE(again.added, 0);
        QCOMPARE(countTitled(QStringLiteral("Summer camp")), 3);
    }

    // An item read again that brings fewer tasks (the night shift now ends before midnight) removes the rest, and
    // the summary says so.
    void tasksAnItemNoLongerBringsAreRemoved() {
        const QByteArray file = fixture("radicale.ics");
        importText(file);
        const QString uid = QStringLiteral("night-shift-2026@radicale");
        QCOMPARE(tasksOfItem(uid).size(), 2);
        QByteArray shorter = file;
        shorter.replace("DTEND:20260726T013000", "DTEND:20260725T233000");
        const IcsReading reading = readICalendar(shorter, QStringLiteral("radicale.ics"), Year2026);
        const TaskImport result = importTasks(*data, reading);
        QCOMPARE(result.removed, 1);
        QCOMPARE(result.added, 0);
        const QList<TaskRecord> left = tasksOfItem(uid);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].endSlot, 95);
        QVERIFY(importSummaryText(QStringLiteral("radicale.ics"), reading, result, Year2026)
                    .contains(QStringLiteral("1 tasks that the file no longer holds were removed.")));
    }

    // Tasks an older version imported (known by UID and start in TaskUid, with no kept item) are found again.
    void tasksImportedByAnOlderVersionAreFoundAgain() {
        const QByteArray file = fixture("radicale.ics");
        importText(file);
        const QList<TaskRecord> night = tasksOfItem(QStringLiteral("night-shift-2026@radicale"));
        QCOMPARE(night.size(), 2);
        data->dbMain.db().exec(QStringLiteral("DELETE FROM TaskPiece"));
        data->dbMain.db().exec(QStringLiteral("DELETE FROM TaskOriginal"));
        QVERIFY(loadTaskUids(*data).contains(QStringLiteral("night-shift-2026@radicale#20260725T2200")));
        // The summer camp, without UID, was kept under a hash of its start and summary.
        int older = 0;
        for (const QString& key : loadTaskUids(*data).keys())
            older += int(key.startsWith(QStringLiteral("tessaly-")) && key.contains(QLatin1Char('#')));
        QCOMPARE(older, 3);
        const TaskImport again = importText(file);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, 5);
        QCOMPARE(tasksOfItem(QStringLiteral("night-shift-2026@radicale")).size(), 2);
        QCOMPARE(tasksOfItem(QStringLiteral("night-shift-2026@radicale"))[0].id, night[0].id);
    }

    // A task made here gets a kept item at its first export, so the next export of it is the same bytes and a
    // peer's changed copy finds it again.
    void aTaskMadeHereIsKeptAtItsFirstExport() {
        const qint64 id = seeded->addTask(QDate(2026, 7, 14), 37, 41, QStringLiteral("Made here"));
        const QByteArray first = exportAll();
        const TaskPieceRow piece = loadTaskPieces(*data).value(id);
        QVERIFY(!piece.uid.isEmpty());
        const QList<RawComponent> made = componentsOf(first, piece.uid.toLatin1());
        QCOMPARE(made.size(), 1);
        core::setClock([] { return Now.addDays(1); });
        QVERIFY(exportAll().contains(made[0].text));
        QByteArray peer = first;
        peer.replace("SUMMARY:Made here", "SUMMARY:Changed by the peer\r\nLOCATION:Room 4");
        const TaskImport back = importText(peer);
        QCOMPARE(back.added, 0);
        QCOMPARE(loadTask(*data, id)->title, QStringLiteral("Changed by the peer"));
    }

    // Occurrences named one by one (RDATE) come in beside the start, each keyed to the one series.
    void namedOccurrencesComeInAsASeries() {
        const QByteArray text = ics("BEGIN:VEVENT\r\nUID:dates@example.com\r\nDTSTART:20260105T100000\r\n"
                                    "DTEND:20260105T110000\r\nRDATE:20260110T100000,20260120T100000\r\n"
                                    "RDATE:20270101T100000\r\nSUMMARY:Dates\r\nEND:VEVENT\r\n");
        const IcsReading reading = readICalendar(text, {}, Year2026, {}, IcsRepeats::AsOccurrences);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.recurring, 1);
        QStringList occurrences;
        for (const IcsTask& t : reading.tasks) {
            QCOMPARE(t.uid, QStringLiteral("dates@example.com"));
            QCOMPARE(t.task.beginSlot, 41);
            occurrences << t.occurrence;
        }
        QCOMPARE(occurrences, (QStringList{"20260105T100000", "20260110T100000", "20260120T100000"}));
        QCOMPARE(reading.items.size(), 1);
        QVERIFY(reading.items[0].recurring);
    }

    // An instance with RANGE=THISANDFUTURE changes its occurrence and every later one: the stand-up moves from 9:00
    // to 10:00, lasts 30 minutes and takes its new title from the third week on. Read twice, it stays one series;
    // unchanged, it goes out as it came; a later occurrence changed here goes out as an instance of the changed
    // times, with a RECURRENCE-ID of its own occurrence alone.
    void anInstanceChangesAllLaterOccurrences() {
        const QByteArray file = fixture("thisandfuture.ics");
        const QString uid = QStringLiteral("standup@example.com");
        const IcsReading reading = readICalendar(file, {}, Year2026);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QStringList seen;
        for (const IcsTask& t : reading.tasks)
            seen << QStringLiteral("%1 %2-%3 %4 %5")
                        .arg(t.task.date.toString(Qt::ISODate))
                        .arg(t.task.beginSlot)
                        .arg(t.task.endSlot)
                        .arg(t.task.title, t.occurrence);
        seen.sort();
        QCOMPARE(seen,
                 (QStringList{"2026-07-06 37-38 Stand-up 20260706T090000", "2026-07-13 37-38 Stand-up 20260713T090000",
                              "2026-07-20 41-43 Stand-up (later) 20260720T090000",
                              "2026-07-27 41-43 Stand-up (later) 20260727T090000",
                              "2026-08-03 41-43 Stand-up (later) 20260803T090000",
                              "2026-08-10 41-43 Stand-up (later) 20260810T090000"}));
        QCOMPARE(importTasks(*data, reading).added, 6);
        const TaskImport again = importText(file);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, 6);
        const QByteArray out = exportAll();
        for (const RawComponent& c : rawComponents(file, 1))
            QVERIFY2(out.contains(c.text), c.text.constData());

        saveTitle(uid, 3, QStringLiteral("Stand-up, short"));
        const QList<RawComponent> written = componentsOf(exportAll(), uid.toLatin1());
        QCOMPARE(written.size(), 3);
        const QByteArrayList instance = contentLines(written[2].text);
        QCOMPARE(lineNamed(instance, "RECURRENCE-ID"), QByteArray("RECURRENCE-ID;TZID=Europe/Berlin:20260727T090000"));
        QCOMPARE(lineNamed(instance, "DTSTART"), QByteArray("DTSTART;TZID=Europe/Berlin:20260727T100000"));
        QCOMPARE(lineNamed(instance, "DTEND"), QByteArray("DTEND;TZID=Europe/Berlin:20260727T103000"));
        QCOMPARE(lineNamed(instance, "SUMMARY"), QByteArray("SUMMARY:Stand-up\\, short"));
        QVERIFY(lineNamed(instance, "RRULE").isEmpty());
        QStringList back;
        for (const IcsTask& t : readICalendar(exportAll(), {}, Year2026).tasks)
            if (t.task.date >= QDate(2026, 7, 27))
                back << QStringLiteral("%1 %2").arg(t.task.beginSlot).arg(t.task.title);
        back.sort();
        QCOMPARE(back, (QStringList{"41 Stand-up (later)", "41 Stand-up (later)", "41 Stand-up, short"}));
    }

    // RDATE;VALUE=PERIOD names an occurrence's start and its end or length; the series' own length is for the others.
    // Unchanged, the series goes out as it came; an occurrence of a period changed here keeps the period's times.
    void aPeriodGivesItsOccurrencesTimes() {
        const QByteArray file = fixture("periods.ics");
        const QString uid = QStringLiteral("visits@example.com");
        const IcsReading reading = readICalendar(file, {}, Year2026);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QStringList seen;
        for (const IcsTask& t : reading.tasks)
            seen << QStringLiteral("%1 %2-%3")
                        .arg(t.task.date.toString(Qt::ISODate))
                        .arg(t.task.beginSlot)
                        .arg(t.task.endSlot);
        // In Berlin, two hours after UTC: 16:00-17:00, 10:00-13:30, 14:00-14:45, and 9:00-11:00 of its own zone.
        QCOMPARE(seen, (QStringList{"2026-08-01 65-69", "2026-08-05 41-55", "2026-08-10 57-60", "2026-08-12 37-45"}));
        importTasks(*data, reading);
        const QByteArray out = exportAll();
        QVERIFY(out.contains(rawComponents(file, 1).value(0).text));

        saveTitle(uid, 1, QStringLiteral("Long visit"));
        const QList<RawComponent> written = componentsOf(exportAll(), uid.toLatin1());
        QCOMPARE(written.size(), 2);
        QCOMPARE(written[0].text, rawComponents(file, 1).value(0).text);
        const QByteArrayList instance = contentLines(written[1].text);
        QCOMPARE(lineNamed(instance, "RECURRENCE-ID"), QByteArray("RECURRENCE-ID:20260805T080000Z"));
        QCOMPARE(lineNamed(instance, "DTSTART"), QByteArray("DTSTART:20260805T080000Z"));
        QCOMPARE(lineNamed(instance, "DTEND"), QByteArray("DTEND:20260805T113000Z"));
        QVERIFY(lineNamed(instance, "RDATE").isEmpty());
        // The occurrence a period of another zone names is known by the start's form, UTC.
        QCOMPARE(tasksOfItem(uid).value(3).date, QDate(2026, 8, 12));
        QCOMPARE(loadTaskPieces(*data).value(tasksOfItem(uid).value(3).id).occurrence,
                 QStringLiteral("20260812T070000Z"));
    }

    // A row's view reads back as the same fields, whatever its texts hold, so an unchanged row is never taken for
    // a changed one.
    void aViewReadsBackAsItsRow() {
        TaskRecord t;
        t.classId = 7;
        t.icon = 20;
        t.title = QStringLiteral("Quotes \" and \\ backslash,\r\nlines\ttab \x01 and ä €");
        t.content = QStringLiteral("{\"json\": [1, 2]}\n");
        t.priority = 56;
        t.progress = 40;
        t.date = QDate(2026, 7, 10);
        t.beginSlot = 37;
        t.endSlot = 41;
        t.remindNeed = true;
        t.remindBefore = 30;
        t.remindBeforeUnit = RemindHours;
        t.remindSound = 15;
        const TaskRecord back = taskOfView(taskView(t));
        QVERIFY(!changedFields(back, t).any());
        QCOMPARE(back.title, t.title);
        QCOMPARE(back.content, t.content);
        QCOMPARE(back.remindNeed, true);
        QCOMPARE(back.remindBeforeUnit, int(RemindHours));
        t.title += QLatin1Char('!');
        QVERIFY(changedFields(back, t).title);
    }

    // Only an entry's own RRULE or RDATE asks for the range; a VTIMEZONE's rules do not.
    void hasRecurringEvents_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("recurring");
        QTest::newRow("zone rules only") << fixture("khal.ics") << false;
        QTest::newRow("Outlook zone") << ics(OutlookEvent) << false;
        QTest::newRow("weekly") << ics(Weekly) << true;
        QTest::newRow("Thunderbird series") << fixture("thunderbird.ics") << true;
        QTest::newRow("RDATE") << ics("BEGIN:VEVENT\r\nUID:r\r\nDTSTART:20260105T100000\r\nRDATE:20260110T100000\r\n"
                                      "END:VEVENT\r\n")
                               << true;
        QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBF") + ics(Weekly) << true;
        QTest::newRow("RRULE in a description") << ics("BEGIN:VEVENT\r\nUID:r\r\nDTSTART:20260105T100000\r\n"
                                                       "DESCRIPTION:see\r\n RRULE:FREQ=DAILY\r\nEND:VEVENT\r\n")
                                                << false;
    }
    void hasRecurringEvents() {
        QFETCH(QByteArray, text);
        QFETCH(bool, recurring);
        QCOMPARE(calendar::hasRecurringEvents(text), recurring);
    }

    // The scale is turned round: 1 is the highest in iCalendar and becomes 100 percent, while 0
    // means no priority and stays 0. The other rows fit (10 - p) * 100 / 9, rounded: 5 gives 55.6
    // and so 56, 9 gives 11.1 and so 11.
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
        // The way back has to undo the rounding, so 56 percent becomes 5 again and 11 percent
        // becomes 9.
        QCOMPARE(icalPriority(percent), ical);
    }
};

QTEST_MAIN(TestICalendar)
#include "tst_icalendar.moc"
