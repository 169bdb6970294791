// Repeating tasks on a real seeded database, with a clock the test sets and the process on Berlin's clock: the
// occurrences the week, the to-do list and the date picker are given, the writes of only this occurrence and of all,
// the reminders of occurrences and their alarm window, and a file made before the series' tables.

#include "calendar/AlarmSounds.h"
#include "calendar/Reminders.h"
#include "calendar/SeriesStore.h"
#include "calendar/TaskStore.h"
#include "calendar/WeekView.h"
#include "calendar/frame_Calendar.h"
#include "calendar/frm_Alarm.h"
#include "core/Clock.h"
#include "skin/Skin.h"
#include "store/ClassEdit.h"
#include "store/Data.h"

#include "Messages.h"
#include "Parts.h"
#include "SeededStore.h"

#include "app/Seed.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <ctime>

using namespace calendar;
using testsupport::part;

namespace {

const QTimeZone Berlin("Europe/Berlin");
const QDateTime Start(QDate(2027, 1, 4), QTime(8, 0)); // the test clock: a Monday morning

QDateTime berlin(int y, int m, int d, int h, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Berlin);
}

void useZone(const char* zone) {
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestSeries : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    TdatMain* data = nullptr;

    // A series whose row is its first occurrence, as the editor would save it: slots of the local start, its alarm
    // `lead` minutes before, armed or not.
    qint64 addSeries(const QDateTime& start, const QByteArray& rule, const QString& title = QStringLiteral("Series"),
                     bool armed = false, int minutes = 60, const QList<QDateTime>& exdates = {}) {
        const QDateTime local = start.toLocalTime();
        TaskRecord row;
        row.classId = 1;
        row.title = title;
        row.date = local.date();
        row.beginSlot = local.time().msecsSinceStartOfDay() / (15 * 60 * 1000) + 1;
        row.endSlot = row.beginSlot + minutes / 15;
        row.remindNeed = armed;
        row.remindTime = local.addSecs(-10 * 60);
        row.remindBefore = 10;
        TaskSeries series;
        series.series.start = start;
        series.series.seconds = minutes * 60;
        series.series.rrule = rule;
        series.series.exdates = exdates;
        return TaskStore::instance().saveSeries(*data, row, series).id;
    }

    QList<TaskRecord> ofId(const QList<TaskRecord>& tasks, qint64 id) {
        QList<TaskRecord> found;
        for (const TaskRecord& task : tasks)
            if (task.id == id)
                found << task;
        return found;
    }

    qint64 rowsOf(const QString& table, qint64 id, const QString& field) {
        return data->queryTask
            .run(QStringLiteral("Select Count(*) As n From %1 Where %2 = %3").arg(table, field).arg(id))
            .first()
            .value(QStringLiteral("n"))
            .toLongLong();
    }

    void noOtherAlarms() {
        for (const store::Record& row : data->tbTask.rows())
            data->tbTask.update(row.value(QStringLiteral("Id")).toLongLong(), {{QStringLiteral("remind_Need"), false}});
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        useZone("Europe/Berlin");
        skin::applySkin(*qApp);
        AlarmSoundPlayer::instance().setSink([](int, const QString&) {});
    }

    void init() {
        seeded = std::make_unique<testsupport::SeededStore>(Start);
        data = &seeded->data();
        data->tbTask.open();
        data->tbTaskClass.open();
    }

    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmAlarm*>(w) != nullptr)
                delete w;
        useZone("Europe/Berlin");
        const QList<skin::Message> messages = seeded->messages;
        data = nullptr;
        seeded.reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.isEmpty() ? QString() : messages.first().text));
    }

    // A weekly 09:00 on Berlin's clock is at 09:00 there in every week, on both sides of both clock changes; on a
    // local clock with other change days it moves against the local hours instead. The row itself is never listed
    // beside its first occurrence.
    void weeklySeriesKeepsItsOwnClock_data() {
        QTest::addColumn<QByteArray>("localZone");
        QTest::addColumn<QDate>("week");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("localTime");
        const QByteArray here("Europe/Berlin"), there("America/New_York");
        QTest::newRow("first week") << here << QDate(2027, 1, 4) << QDate(2027, 1, 5) << QTime(9, 0);
        QTest::newRow("before spring") << here << QDate(2027, 3, 21) << QDate(2027, 3, 23) << QTime(9, 0);
        QTest::newRow("after spring") << here << QDate(2027, 3, 28) << QDate(2027, 3, 30) << QTime(9, 0);
        QTest::newRow("before autumn") << here << QDate(2027, 10, 26) << QDate(2027, 10, 26) << QTime(9, 0);
        QTest::newRow("after autumn") << here << QDate(2027, 11, 1) << QDate(2027, 11, 2) << QTime(9, 0);
        QTest::newRow("New York, winter") << there << QDate(2027, 1, 12) << QDate(2027, 1, 12) << QTime(3, 0);
        QTest::newRow("New York, only there summer")
            << there << QDate(2027, 3, 23) << QDate(2027, 3, 23) << QTime(4, 0);
        QTest::newRow("New York, both summer") << there << QDate(2027, 3, 30) << QDate(2027, 3, 30) << QTime(3, 0);
    }

    void weeklySeriesKeepsItsOwnClock() {
        QFETCH(QByteArray, localZone);
        QFETCH(QDate, week);
        QFETCH(QDate, day);
        QFETCH(QTime, localTime);
        useZone(localZone.constData());
        const qint64 id = addSeries(berlin(2027, 1, 5, 9), "FREQ=WEEKLY;BYDAY=TU");

        const QList<TaskRecord> shown = ofId(loadWeekTasks(*data, week), id);
        QCOMPARE(shown.size(), 1);
        const TaskRecord& occurrence = shown.first();
        QVERIFY(occurrence.isOccurrence());
        QCOMPARE(occurrence.occurrence.toTimeZone(Berlin).time(), QTime(9, 0));
        QCOMPARE(occurrence.date, day);
        QCOMPARE(occurrence.beginSlot, localTime.hour() * 4 + 1);
        QCOMPARE(occurrence.endSlot, occurrence.beginSlot + 4);
        QCOMPARE(occurrence.remindTime, occurrence.occurrence.addSecs(-600));
        QCOMPARE(occurrence.title, QStringLiteral("Series"));
    }

    // EXDATE leaves Tuesday out; Wednesday's occurrence moved to the next Monday and Thursday's retitled are rows
    // of their own, in place of the rule's occurrences, in the week, the to-do list and the date picker.
    void exceptionsInTheWeek_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("occurrences");
        const QStringList series{QStringLiteral("Daily")};
        QTest::newRow("Monday") << QDate(2027, 6, 7) << series << 1;
        QTest::newRow("Tuesday, excluded") << QDate(2027, 6, 8) << QStringList() << 0;
        QTest::newRow("Wednesday, moved away") << QDate(2027, 6, 9) << QStringList() << 0;
        QTest::newRow("Thursday, retitled") << QDate(2027, 6, 10) << QStringList{QStringLiteral("Retitled")} << 0;
        QTest::newRow("Friday") << QDate(2027, 6, 11) << series << 1;
        QTest::newRow("next Monday, moved here")
            << QDate(2027, 6, 14) << QStringList{QStringLiteral("Daily"), QStringLiteral("Moved")} << 1;
    }

    void exceptionsInTheWeek() {
        QFETCH(QDate, day);
        QFETCH(QStringList, titles);
        QFETCH(int, occurrences);
        const qint64 id = addSeries(berlin(2027, 6, 1, 10), "FREQ=DAILY", QStringLiteral("Daily"), false, 60,
                                    {berlin(2027, 6, 8, 10)});
        QSignalSpy saved(&TaskStore::instance(), &TaskStore::taskSaved);
        QSignalSpy changed(&TaskStore::instance(), &TaskStore::seriesChanged);
        TaskRecord moved = *loadOccurrence(*data, id, berlin(2027, 6, 9, 10));
        moved.date = QDate(2027, 6, 14);
        moved.beginSlot = 61;
        moved.endSlot = 65;
        moved.title = QStringLiteral("Moved");
        const TaskRecord movedRow = TaskStore::instance().changeOccurrence(*data, id, moved.occurrence, moved);
        TaskRecord retitled = *loadOccurrence(*data, id, berlin(2027, 6, 10, 10));
        retitled.title = QStringLiteral("Retitled");
        const TaskRecord retitledRow = TaskStore::instance().changeOccurrence(*data, id, retitled.occurrence, retitled);
        QCOMPARE(saved.size(), 2);
        QCOMPARE(changed.size(), 2);
        QVERIFY(movedRow.id != id && retitledRow.id != id && !movedRow.isOccurrence());
        // Changing the override again changes that row; it makes no second one.
        QCOMPARE(TaskStore::instance().changeOccurrence(*data, id, retitled.occurrence, retitled).id, retitledRow.id);
        QVERIFY(!loadOccurrence(*data, id, retitled.occurrence));

        QList<TaskRecord> week = loadWeekTasks(*data, day);
        week.removeIf([&](const TaskRecord& t) { return t.date != day; });
        QStringList shown;
        int shownOccurrences = 0;
        for (const TaskRecord& task : std::as_const(week)) {
            shown << task.title;
            shownOccurrences += task.isOccurrence() ? 1 : 0;
            QVERIFY(!task.isOccurrence() || task.id == id);
        }
        shown.sort();
        QCOMPARE(shown, titles);
        QCOMPARE(shownOccurrences, occurrences);

        QStringList lines;
        for (const TodoLine& line : loadTodoLines(*data, day))
            lines << line.text;
        lines.sort();
        QCOMPARE(lines, titles);
        QCOMPARE(loadBusyDays(*data, day, day).contains(day), !titles.isEmpty());
    }

    // Only this occurrence goes as an EXDATE, the row that stood in for one goes with it, and the series goes
    // whole with its rows, rule, overrides and snoozes; each is announced.
    void deletingOneOrAll() {
        const qint64 id = addSeries(berlin(2027, 6, 1, 10), "FREQ=DAILY;COUNT=10");
        TaskStore& store = TaskStore::instance();
        TaskRecord third = *loadOccurrence(*data, id, berlin(2027, 6, 3, 10));
        third.title = QStringLiteral("Own row");
        const qint64 own = store.changeOccurrence(*data, id, third.occurrence, third).id;
        store.snoozeOccurrence(*data, id, berlin(2027, 6, 5, 10), berlin(2027, 6, 5, 9, 55));
        QSignalSpy removed(&store, &TaskStore::taskRemoved);
        QSignalSpy changed(&store, &TaskStore::seriesChanged);
        const auto days = [&] {
            QList<int> found;
            for (const TaskRecord& t :
                 loadWeekTasks(*data, QDate(2027, 6, 1)) + loadWeekTasks(*data, QDate(2027, 6, 8)))
                if (t.id == id)
                    found << t.date.day();
            std::sort(found.begin(), found.end());
            return found;
        };
        QCOMPARE(days(), (QList<int>{1, 2, 4, 5, 6, 7, 8, 9, 10}));

        store.removeOccurrence(*data, id, berlin(2027, 6, 2, 10));
        QCOMPARE(days(), (QList<int>{1, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(loadSeries(*data, id)->series.exdates, QList<QDateTime>{berlin(2027, 6, 2, 10)});
        QCOMPARE(removed.size(), 0);
        QCOMPARE(changed.size(), 1);

        // Deleting the row of its own takes its occurrence with it; the rule does not give it back.
        store.removeTask(*data, own);
        QVERIFY(!loadTask(*data, own));
        QCOMPARE(rowsOf(QStringLiteral("TaskOccurrence"), own, QStringLiteral("taskId")), 0);
        QCOMPARE(days(), (QList<int>{1, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(loadSeries(*data, id)->series.exdates.size(), 2);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.last().first().toLongLong(), own);

        third = *loadOccurrence(*data, id, berlin(2027, 6, 4, 10));
        const qint64 another = store.changeOccurrence(*data, id, third.occurrence, third).id;
        removed.clear();
        store.removeTask(*data, id);
        QVERIFY(!loadTask(*data, id) && !loadTask(*data, another));
        QCOMPARE(days(), QList<int>());
        QVERIFY(!isSeries(*data, id));
        QCOMPARE(rowsOf(QStringLiteral("TaskOccurrence"), id, QStringLiteral("seriesId")), 0);
        QCOMPARE(rowsOf(QStringLiteral("TaskOccurrenceAlarm"), id, QStringLiteral("seriesId")), 0);
        QCOMPARE(removed.size(), 2);
        QVERIFY(loadWeekTasks(*data, QDate(2027, 6, 4)).isEmpty());
    }

    // A category deleted with its tasks takes its series' rule, overrides' links and snoozes along; a row of its own
    // in another category stays as a task of its own, and deleting it deletes just it.
    void categoryDeletedWithItsSeries() {
        const qint64 id = addSeries(berlin(2027, 6, 1, 10), "FREQ=DAILY;COUNT=10");
        TaskStore& store = TaskStore::instance();
        TaskRecord third = *loadOccurrence(*data, id, berlin(2027, 6, 3, 10));
        third.classId = 2;
        const qint64 own = store.changeOccurrence(*data, id, third.occurrence, third).id;
        store.snoozeOccurrence(*data, id, berlin(2027, 6, 5, 10), berlin(2027, 6, 5, 9, 55));
        QVERIFY(loadOccurrenceLink(*data, own).has_value());

        CategoryEdit::begin(*data);
        CategoryEdit::remove(*data, 1, true);
        store.commitCategories(*data);
        QVERIFY(!loadTask(*data, id));
        QVERIFY(!isSeries(*data, id));
        QCOMPARE(rowsOf(QStringLiteral("TaskOccurrence"), id, QStringLiteral("seriesId")), 0);
        QCOMPARE(rowsOf(QStringLiteral("TaskOccurrenceAlarm"), id, QStringLiteral("seriesId")), 0);
        QVERIFY(!loadOccurrenceLink(*data, own).has_value());
        const QList<TaskRecord> week = loadWeekTasks(*data, QDate(2027, 6, 1));
        QCOMPARE(ofId(week, own).size(), 1);
        QVERIFY(ofId(week, id).isEmpty());

        store.removeTask(*data, own);
        QVERIFY(!loadTask(*data, own));
    }

    // Another database on the same data module, written by the same steps (so its connection counts the same
    // changes as the first did when its series were read): its own series are shown, not the first one's.
    void anotherDatabaseShowsItsOwnSeries() {
        QTemporaryDir dir;
        const QDate week(2027, 6, 1);
        const auto makeWith = [&](const QString& name) {
            data->CreateUserDatabase(dir.filePath(name + QStringLiteral(".dat")), seedPersonalDatabase);
            data->tbTask.open();
            data->tbTaskClass.open();
            addSeries(berlin(2027, 6, 1, 10), "FREQ=DAILY;COUNT=3", name);
            return data->queryTask.run(QStringLiteral("Select total_changes() As n")).first().value("n").toLongLong();
        };
        const auto titles = [&] {
            QSet<QString> found;
            for (const TaskRecord& t : loadWeekTasks(*data, week))
                if (t.isOccurrence())
                    found << t.title;
            return found;
        };
        const qint64 changesOfA = makeWith(QStringLiteral("A"));
        QCOMPARE(titles(), QSet<QString>{QStringLiteral("A")});
        QCOMPARE(makeWith(QStringLiteral("B")), changesOfA);
        QCOMPARE(titles(), QSet<QString>{QStringLiteral("B")});
    }

    // All occurrences: moving the start a day later moves the EXDATEs and the overridden occurrences with it.
    void changingAllMovesTheExceptions() {
        const qint64 id = addSeries(berlin(2027, 6, 1, 10), "FREQ=DAILY;COUNT=5", QStringLiteral("Daily"), false, 60,
                                    {berlin(2027, 6, 2, 10)});
        TaskRecord own = *loadOccurrence(*data, id, berlin(2027, 6, 3, 10));
        own.title = QStringLiteral("Own");
        TaskStore::instance().changeOccurrence(*data, id, own.occurrence, own);
        TaskRecord row = *loadTask(*data, id);
        row.date = row.date.addDays(1);
        Series series = loadSeries(*data, id)->series;
        series.start = series.start.addDays(1);
        TaskStore::instance().changeAllOccurrences(*data, row, series);

        QList<int> days;
        for (const TaskRecord& t : loadWeekTasks(*data, QDate(2027, 6, 1)) + loadWeekTasks(*data, QDate(2027, 6, 6)))
            if (t.id == id)
                days << t.date.day();
        std::sort(days.begin(), days.end());
        QCOMPARE(days, (QList<int>{2, 5, 6}));
        QCOMPARE(loadSeries(*data, id)->series.exdates, QList<QDateTime>{berlin(2027, 6, 3, 10)});
        QCOMPARE(loadOverrides(*data, id).first().first, berlin(2027, 6, 4, 10));
    }

    // A daily 09:00 with its alarm ten minutes before: each occurrence rings once, the tick counts it as rung and
    // the series stays armed, so the third rings after the first two; after a long pause only the latest overdue
    // occurrence rings.
    void eachOccurrenceRings() {
        noOtherAlarms();
        const qint64 id = addSeries(berlin(2027, 1, 4, 9), "FREQ=DAILY", QStringLiteral("Daily"), true);
        ReminderList list;
        ReminderTicker ticker(list, *data);
        ticker.setPause(0);
        QList<QDateTime> rang;
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 due, const QDateTime& occurrence) {
            QCOMPARE(due, id);
            rang << occurrence;
        });
        QSignalSpy finished(&ticker, &ReminderTicker::finished);

        for (int day = 0; day < 3; ++day) {
            seeded->clock = berlin(2027, 1, 4 + day, 8, 51);
            QVERIFY(list.Load(*data));
            QCOMPARE(list.count(), 2); // today's, overdue, and tomorrow's
            QCOMPARE(list.at(0).occurrence, berlin(2027, 1, 4 + day, 9));
            ticker.Tick(nullptr);
            QTRY_COMPARE(finished.size(), day + 1);
            QCOMPARE(rang.size(), day + 1);
            QCOMPARE(rang.last(), berlin(2027, 1, 4 + day, 9));
            QVERIFY(loadTask(*data, id)->remindNeed);
            QCOMPARE(loadSeries(*data, id)->rungUntil, berlin(2027, 1, 4 + day, 8, 50));
        }

        seeded->clock = berlin(2027, 1, 20, 12, 0);
        QVERIFY(list.Load(*data));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(0).occurrence, berlin(2027, 1, 20, 9));
        QCOMPARE(list.at(1).occurrence, berlin(2027, 1, 21, 9));
        ticker.Tick(nullptr);
        QTRY_COMPARE(finished.size(), 4);
        QCOMPARE(rang.size(), 4);
        QVERIFY(list.Load(*data));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).moment, berlin(2027, 1, 21, 8, 50));
    }

    // A series made with a first start days ago rings from the moment it was saved on, and one armed again after a
    // pause rings from then on: no alarm of an occurrence that passed before comes up.
    void ringsFromWhenItWasMadeOrArmed() {
        noOtherAlarms();
        seeded->clock = berlin(2027, 1, 4, 12, 0);
        const qint64 id = addSeries(berlin(2027, 1, 1, 9), "FREQ=DAILY", QStringLiteral("Late"), true);
        QList<DueReminder> due = loadDueReminders(*data, core::now().addDays(2), 16);
        QVERIFY(!due.isEmpty());
        QCOMPARE(due.first().occurrence, berlin(2027, 1, 5, 9));

        TaskStore::instance().setAlarm(*data, id, false);
        seeded->clock = berlin(2027, 1, 7, 12, 0);
        QVERIFY(loadDueReminders(*data, core::now().addDays(2), 16).isEmpty());
        TaskStore::instance().setAlarm(*data, id, true);
        due = loadDueReminders(*data, core::now().addDays(2), 16);
        QVERIFY(!due.isEmpty());
        QCOMPARE(due.first().occurrence, berlin(2027, 1, 8, 9));

        // Armed again in the editor ("All occurrences", the reminder ticked) after another pause.
        TaskStore::instance().setAlarm(*data, id, false);
        seeded->clock = berlin(2027, 1, 10, 12, 0);
        TaskRecord row = *loadTask(*data, id);
        row.remindNeed = true;
        TaskStore::instance().changeAllOccurrences(*data, row, loadSeries(*data, id)->series);
        due = loadDueReminders(*data, core::now().addDays(2), 16);
        QVERIFY(!due.isEmpty());
        QCOMPARE(due.first().occurrence, berlin(2027, 1, 11, 9));
    }

    // "Remind once again in" on an occurrence's alarm window snoozes that occurrence alone: it rings again five
    // minutes after the window closed, the next day's still rings by the rule.
    void snoozingOneOccurrence() {
        noOtherAlarms();
        const qint64 id = addSeries(berlin(2027, 1, 4, 9), "FREQ=DAILY", QStringLiteral("Daily"), true);
        seeded->clock = berlin(2027, 1, 5, 8, 52);
        ReminderList list;
        QVERIFY(list.Load(*data));
        ReminderTicker ticker(list, *data);
        ticker.setPause(0);
        QList<QPointer<TfrmAlarm>> windows;
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 due, const QDateTime& occurrence) {
            auto* alarm = new TfrmAlarm;
            windows << alarm;
            QVERIFY(alarm->ShowAlarm(due, occurrence));
        });
        QSignalSpy finished(&ticker, &ReminderTicker::finished);
        ticker.Tick(nullptr);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->occurrence(), berlin(2027, 1, 5, 9));
        QVERIFY(part<QLabel>(windows.first(), "lblDateTime")
                    ->text()
                    .startsWith(QLocale::system().toString(QDate(2027, 1, 5), QLocale::ShortFormat)));
        QVERIFY(part<QCheckBox>(windows.first(), "chkSnooze")->isChecked());
        seeded->clock = berlin(2027, 1, 5, 8, 53);
        QTest::mouseClick(part<QPushButton>(windows.first(), "btnClose"), Qt::LeftButton);
        QTRY_VERIFY(windows.first().isNull());

        QVERIFY(list.Load(*data));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(0).moment, berlin(2027, 1, 5, 8, 58));
        QCOMPARE(list.at(0).occurrence, berlin(2027, 1, 5, 9));
        QCOMPARE(list.at(1).moment, berlin(2027, 1, 6, 8, 50));
        QCOMPARE(loadOccurrence(*data, id, berlin(2027, 1, 5, 9))->remindTime, berlin(2027, 1, 5, 8, 58));
        QCOMPARE(loadOccurrence(*data, id, berlin(2027, 1, 6, 9))->remindTime, berlin(2027, 1, 6, 8, 50));

        seeded->clock = berlin(2027, 1, 5, 8, 58);
        ticker.Tick(nullptr);
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows.last()->occurrence(), berlin(2027, 1, 5, 9));
        part<QCheckBox>(windows.last(), "chkSnooze")->setChecked(false);
        windows.last()->close();
        QVERIFY(list.Load(*data));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).occurrence, berlin(2027, 1, 6, 9));
        QCOMPARE(rowsOf(QStringLiteral("TaskOccurrenceAlarm"), id, QStringLiteral("seriesId")), 0);
    }

    // The calendar page follows a series: once it is saved, its occurrences are blocks of the week shown, and an
    // occurrence's alarm opens a window on that occurrence's day whose snooze is that occurrence's own.
    void pageShowsAndRingsOccurrences() {
        noOtherAlarms();
        TfCalendar page(nullptr);
        page.reminderTicker()->setPause(0);
        page.InitCalendar();
        page.show();
        page.SetCurrentDate(QDate(2027, 1, 6));
        const qint64 id = addSeries(berlin(2027, 1, 4, 9), "FREQ=DAILY", QStringLiteral("Daily"), true);
        QList<int> days;
        for (const TaskBlock& block : part<TWeekView>(&page, "tabCalendar")->blocks())
            if (block.id == id)
                days << block.rect.left();
        QCOMPARE(days.size(), 6); // Monday to Saturday of the week of 3 January

        seeded->clock = berlin(2027, 1, 6, 8, 51);
        page.LoadReminders();
        testsupport::tick(part<QTimer>(&page, "Timer1"));
        TfrmAlarm* alarm = nullptr;
        QTRY_VERIFY((alarm = [] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (auto* a = qobject_cast<TfrmAlarm*>(w); a != nullptr && a->isVisible())
                                return a;
                        return static_cast<TfrmAlarm*>(nullptr);
                    }()) != nullptr);
        QCOMPARE(alarm->taskId(), id);
        QCOMPARE(alarm->occurrence(), berlin(2027, 1, 6, 9));
        QVERIFY(part<QLabel>(alarm, "lblDateTime")
                    ->text()
                    .startsWith(QLocale::system().toString(QDate(2027, 1, 6), QLocale::ShortFormat)));
        QTest::mouseClick(part<QPushButton>(alarm, "btnClose"), Qt::LeftButton);
        QTRY_COMPARE(rowsOf(QStringLiteral("TaskOccurrenceAlarm"), id, QStringLiteral("seriesId")), 1);
        QVERIFY(loadTask(*data, id)->remindNeed);
        QCOMPARE(page.reminders().at(0).occurrence, berlin(2027, 1, 6, 9));
        QCOMPARE(page.reminders().at(0).moment, berlin(2027, 1, 6, 8, 56));
    }

    // A rule without end asked for ten years gives each week's occurrence, and no more.
    void ruleWithoutEndInTenYears() {
        const qint64 id = addSeries(berlin(2020, 1, 7, 9), "FREQ=WEEKLY;BYDAY=TU");
        const QDate first(2030, 1, 1), last(2039, 12, 31);
        const QSet<QDate> busy = loadBusyDays(*data, first, last);
        int tuesdays = 0;
        for (QDate d = first; d <= last; d = d.addDays(1))
            tuesdays += d.dayOfWeek() == Qt::Tuesday ? 1 : 0;
        QCOMPARE(busy.size(), tuesdays);
        for (const QDate& day : busy)
            QCOMPARE(day.dayOfWeek(), int(Qt::Tuesday));
        QCOMPARE(loadOccurrences(*data, first, last).size(), tuesdays);
        QCOMPARE(ofId(loadWeekTasks(*data, QDate(2039, 12, 27)), id).size(), 1);
    }

    // A file made before the series' tables gets them when it is opened, and takes a series.
    void fileMadeBeforeTheTables() {
        const qint64 plain = seeded->addTask(QDate(2027, 6, 2), 41, 45, QStringLiteral("Plain"));
        const QString path = data->dbMain.db().path();
        for (const char* table : {"TaskSeries", "TaskOccurrence", "TaskOccurrenceAlarm"})
            data->dbMain.db().exec(QStringLiteral("Drop Table %1").arg(QLatin1String(table)));
        data->dbMain.disconnect();
        data->ConnectUserDatabase(path);
        data->tbTask.open();
        QCOMPARE(ofId(loadWeekTasks(*data, QDate(2027, 6, 2)), plain).size(), 1);
        QVERIFY(!loadDueReminders(*data, Start.addDays(1), 256).isEmpty()); // the seeded demo
        const qint64 id = addSeries(berlin(2027, 6, 1, 10), "FREQ=DAILY");
        QCOMPARE(ofId(loadWeekTasks(*data, QDate(2027, 6, 2)), id).size(), 5);
    }
};

QTEST_MAIN(TestSeries)
#include "tst_series.moc"
