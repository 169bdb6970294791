// Times repeating tasks on ten years of tasks: the queries of a week switch with 300 series in the database (daily,
// weekly on several days, monthly, yearly; begun over the ten years; a third with EXDATEs and occurrences that are
// rows of their own), the week switch of the calendar page, the reminder list rebuilt and a series saved. The
// database holds 100,000 tasks, a busy week of 300 more around today and the series; it is made once and kept in
// $TMPDIR/tessaly-bench (or /tmp/tessaly-bench) as Series.dat, and used again while it still fits.
// Usage: bench_series [repetitions]   (runs offscreen unless a platform is chosen)

#include "BenchSupport.h"

#include "calendar/MonthDays.h"
#include "calendar/Reminders.h"
#include "calendar/SeriesStore.h"
#include "calendar/TaskSlots.h"
#include "calendar/TaskStore.h"
#include "calendar/frame_Calendar.h"
#include "calendar/sfrm_TaskEdit.h"
#include "core/Clock.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTimeZone>

#include <memory>

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;
using bench::scalar;

namespace {

constexpr int Tasks = 100000;
constexpr int BusyWeekTasks = 300;
constexpr int SeriesCount = 300;

QByteArray ruleOf(int kind, QRandomGenerator& dice, const QDate& start) {
    static const char* const Weekly[] = {"FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=WEEKLY;BYDAY=TU,TH",
                                         "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR", "FREQ=WEEKLY;BYDAY=SA,SU"};
    QByteArray rule;
    switch (kind) {
    case 0:
        rule = dice.bounded(3) == 0 ? "FREQ=DAILY;INTERVAL=2" : "FREQ=DAILY";
        break;
    case 1:
        rule = Weekly[dice.bounded(4)];
        break;
    case 2:
        rule = dice.bounded(2) == 0 ? "FREQ=MONTHLY;BYMONTHDAY=" + QByteArray::number(start.day())
                                    : "FREQ=MONTHLY;BYDAY=" + QByteArray::number((start.day() - 1) / 7 + 1) +
                                          QByteArray("MOTUWETHFRSASU").mid((start.dayOfWeek() - 1) * 2, 2);
        break;
    default:
        rule = "FREQ=YEARLY;BYMONTH=" + QByteArray::number(start.month()) +
               ";BYMONTHDAY=" + QByteArray::number(start.day());
    }
    // A sixth end after a number of occurrences, a sixth on a day; the rest never end.
    switch (dice.bounded(6)) {
    case 0:
        rule += ";COUNT=" + QByteArray::number(50 + dice.bounded(900));
        break;
    case 1:
        rule +=
            ";UNTIL=" + start.addDays(dice.bounded(4000)).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "T225959Z";
        break;
    default:
        break;
    }
    return rule;
}

// 300 series begun over the ten years before today, half on Berlin's clock and half on the local one, half armed;
// every third has three EXDATEs and two occurrences of its own (one moved a day later, one retitled) around today.
void addSeries(TdatMain& data, const QDate& today) {
    QRandomGenerator dice(29);
    const QTimeZone berlin("Europe/Berlin");
    calendar::TaskStore& store = calendar::TaskStore::instance();
    store::Transaction transaction(data.dbMain.db());
    for (int i = 0; i < SeriesCount; ++i) {
        const QDate day = today.addDays(-dice.bounded(3650));
        const QTime time(7 + dice.bounded(12), 15 * dice.bounded(4));
        calendar::TaskSeries series;
        series.series.start = i % 2 == 0 ? QDateTime(day, time, berlin) : QDateTime(day, time);
        series.series.seconds = 15 * 60 * (2 + dice.bounded(8));
        series.series.rrule = ruleOf(i % 4, dice, day);
        const QDateTime local = series.series.start.toLocalTime();
        calendar::TaskRecord row;
        row.classId = 1 + dice.bounded(3);
        row.icon = dice.bounded(21);
        row.title = QStringLiteral("Series %1").arg(i + 1);
        row.date = local.date();
        row.beginSlot = local.time().msecsSinceStartOfDay() / (15 * 60 * 1000) + 1;
        row.endSlot = std::min(97, row.beginSlot + int(series.series.seconds / 900));
        row.remindNeed = i % 2 == 1;
        row.remindTime = local.addSecs(-10 * 60);
        row.id = calendar::writeTask(data, row);
        series.taskId = row.id;
        if (i % 3 == 0) {
            const QList<QDateTime> near =
                calendar::occurrenceStarts(series.series, QDateTime(today.addDays(-21), QTime(0, 0)),
                                           QDateTime(today.addDays(21), QTime(0, 0)), 5);
            for (int k = 0; k < std::min<qsizetype>(3, near.size()); ++k)
                series.series.exdates << near.at(k);
            calendar::writeSeries(data, series);
            for (int k = 3; k < near.size(); ++k) {
                calendar::TaskRecord own = calendar::occurrenceRecord(row, series.series, near.at(k));
                if (k == 3)
                    own.date = own.date.addDays(1);
                else
                    own.title += QStringLiteral(", retitled");
                store.changeOccurrence(data, row.id, near.at(k), own);
            }
        } else {
            calendar::writeSeries(data, series);
        }
    }
    transaction.commit();
}

void openSeriesDatabase(TdatMain& data, const QString& path) {
    devdata::GeneratorOptions options;
    options.tasks = Tasks;
    options.busyWeekTasks = BusyWeekTasks;
    options.contacts = 0;
    options.notes = 0;
    bench::openGeneratedDatabase(data, path, options, [](TdatMain& d) {
        return scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Task")) >= Tasks + BusyWeekTasks &&
               d.dbMain.db().hasTable(QStringLiteral("TaskSeries"));
    });
    if (scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM TaskSeries")) < SeriesCount) {
        print(QStringLiteral("Adding %1 series ...").arg(SeriesCount));
        addSeries(data, core::today());
    }
}

// The editor's fields of a weekly series on Monday and Thursday, as a user sets them.
void fillWeeklySeries(TsfrmTaskEdit& dlg) {
    dlg.findChild<QPlainTextEdit*>(QStringLiteral("editSubject"))->setPlainText(QStringLiteral("Saved"));
    dlg.findChild<QComboBox*>(QStringLiteral("cbRepeat"))->setCurrentIndex(2);
    dlg.findChild<QCheckBox*>(QStringLiteral("chkMon"))->setChecked(true);
    dlg.findChild<QCheckBox*>(QStringLiteral("chkThu"))->setChecked(true);
}

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    skin::applySkin(app);
    const int repetitions = bench::repetitionsAsked(argc, argv, 40);
    bench::useBenchFolder();

    TdatMain data;
    bench::nameBenchUser(data);
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("Series.dat"));
    openSeriesDatabase(data, path);
    data.tbTask.open();
    data.tbTaskClass.open();

    const QDate busy = core::today();
    const QDate quiet = busy.addDays(-7);
    const QList<calendar::TaskRecord> week = calendar::loadWeekTasks(data, busy);
    const auto occurrences =
        std::count_if(week.begin(), week.end(), [](const calendar::TaskRecord& t) { return t.isOccurrence(); });
    print(QStringLiteral("%1: %2 tasks, %3 series (%4 rows of their own), busy week %5 tasks of which %6 occurrences")
              .arg(path)
              .arg(scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM Task")))
              .arg(scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM TaskSeries")))
              .arg(scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM TaskOccurrence")))
              .arg(week.size())
              .arg(occurrences));
    print(QStringLiteral("%1 repetitions").arg(repetitions));

    // The queries of a week switch, each alone: the week's tasks, the day's to-do lines, the date picker's month.
    report(QStringLiteral("week query (loadWeekTasks)"),
           measure(repetitions * 2, [&](int i) { calendar::loadWeekTasks(data, i % 2 == 0 ? busy : quiet); }));
    report(QStringLiteral("occurrences of the week alone"), measure(repetitions, [&](int) {
               calendar::loadOccurrences(data, calendar::WeekStart(busy), calendar::WeekEnd(busy));
           }));
    report(QStringLiteral("to-do lines of a day"),
           measure(repetitions * 2, [&](int i) { calendar::loadTodoLines(data, i % 2 == 0 ? busy : quiet); }));
    const QList<calendar::DayCell> cells = calendar::MonthDayCells(busy);
    report(QStringLiteral("busy days of the date picker"),
           measure(repetitions, [&](int) { calendar::loadBusyDays(data, cells.first().date, cells.last().date); }));
    // The series as an import leaves them, none of whose alarms has rung; then as a running program keeps them,
    // every alarm due so far rung (rungUntil a minute ago).
    calendar::ReminderList reminders;
    data.dbMain.db().exec(QStringLiteral("UPDATE TaskSeries SET rungUntil = ''"));
    report(QStringLiteral("reminder list rebuilt, nothing rung yet"),
           measure(repetitions, [&](int) { reminders.Load(data); }));
    print(QStringLiteral("  (%1 reminders listed)").arg(reminders.count()));
    data.dbMain.db().exec(QStringLiteral("UPDATE TaskSeries SET rungUntil = '%1'")
                              .arg(core::now().addSecs(-60).toUTC().toString(Qt::ISODate)));
    report(QStringLiteral("reminder list rebuilt, due alarms rung"),
           measure(repetitions, [&](int) { reminders.Load(data); }));
    print(QStringLiteral("  (%1 reminders listed)").arg(reminders.count()));
    report(QStringLiteral("of which the series' alarms"),
           measure(repetitions, [&](int) { calendar::loadDueOccurrences(data, core::now(), core::now().addDays(1)); }));

    TfCalendar page(nullptr);
    page.InitCalendar();
    page.resize(607, 343);
    page.show();
    QApplication::processEvents();
    report(QStringLiteral("week switch (blocks rebuilt)"),
           measure(repetitions * 2, [&](int i) { page.SetCurrentDate(i % 2 == 0 ? busy : quiet); }));
    report(QStringLiteral("week switch, painted"), measure(repetitions * 2, [&](int i) {
               page.SetCurrentDate(i % 2 == 0 ? busy : quiet);
               page.repaint();
           }));

    // A new weekly series saved while the page shows the busy week: the rows written and the page following.
    page.SetCurrentDate(busy);
    QList<qint64> made;
    report(QStringLiteral("series saved, page follows"), measure(repetitions, [&](int) {
               calendar::TaskRecord row;
               row.classId = 1;
               row.title = QStringLiteral("Saved");
               row.date = busy;
               row.beginSlot = 41;
               row.endSlot = 45;
               calendar::TaskSeries series;
               series.series.start = QDateTime(busy, QTime(10, 0));
               series.series.seconds = 3600;
               series.series.rrule = "FREQ=WEEKLY;BYDAY=MO,TH";
               made << calendar::TaskStore::instance().saveSeries(data, row, series).id;
               page.repaint();
           }));
    for (const qint64 id : made)
        calendar::TaskStore::instance().removeSeries(data, id);
    made.clear();

    // The same from the task editor: its Repeat tab set to weekly on Monday and Thursday, Save pressed, the dialog
    // closed and the page painted as it follows.
    std::unique_ptr<TsfrmTaskEdit> dlg;
    report(QStringLiteral("series saved from the editor, page follows"),
           measure(
               repetitions,
               [&](int) {
                   dlg->btnSaveClick();
                   made << dlg->taskId();
                   dlg.reset();
                   page.repaint();
               },
               {},
               [&](int) {
                   dlg = std::make_unique<TsfrmTaskEdit>(&page);
                   dlg->PrepareNewTask(40, busy);
                   fillWeeklySeries(*dlg);
               }));
    for (const qint64 id : made)
        calendar::TaskStore::instance().removeSeries(data, id);
    return 0;
}
