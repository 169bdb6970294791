// Times the calendar page on ten years of tasks: switching the week grid to another week (SetCurrentDate across a
// week boundary, the blocks rebuilt), with and without painting the page, and opening the task editor on a task.
// The database holds 100,000 tasks over ten years and a busy week of 300 more around today; it is made once and
// kept in $TMPDIR/tessaly-bench (or /tmp/tessaly-bench), and used again while it still fits.
// Usage: bench_calendar [repetitions]   (runs offscreen unless a platform is chosen)

#include "BenchSupport.h"

#include "calendar/TaskBlock.h"
#include "calendar/TaskSlots.h"
#include "calendar/WeekView.h"
#include "calendar/frame_Calendar.h"
#include "calendar/sfrm_TaskEdit.h"
#include "core/Clock.h"
#include "devdata/Generator.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/DatabaseCheck.h"
#include "store/Paths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

using bench::benchFolder;
using bench::measure;
using bench::measureOwn;
using bench::print;
using bench::report;
using bench::scalar;

namespace {

constexpr int Tasks = 100000;
constexpr int BusyWeekTasks = 300;

qint64 weekTasks(TdatMain& data, const QDate& day) {
    return scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM Task WHERE time_Date BETWEEN :b AND :e"),
                  {{QStringLiteral(":b"), calendar::WeekStart(day)}, {QStringLiteral(":e"), calendar::WeekEnd(day)}});
}

// Connects to the calendar database, making it first unless a usable one for this week is there.
void openCalendarDatabase(TdatMain& data, const QString& path) {
    devdata::GeneratorOptions options;
    options.tasks = Tasks;
    options.busyWeekTasks = BusyWeekTasks;
    options.contacts = 0;
    options.notes = 0;
    bench::openGeneratedDatabase(data, path, options, [](TdatMain& d) {
        return scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Task")) >= Tasks + BusyWeekTasks &&
               weekTasks(d, core::today()) >= BusyWeekTasks;
    });
}

// The milliseconds from a click on the named button of the dialog that `open` shows until the page is painted again.
double untilPainted(QWidget& page, const std::function<void()>& open, const char* button) {
    QElapsedTimer timer;
    QTimer::singleShot(0, [button, &timer] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* pressed = dialog != nullptr ? dialog->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
        if (pressed == nullptr)
            qFatal("no dialog with %s", button);
        timer.start();
        pressed->click();
    });
    open();
    page.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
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
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("Calendar.dat"));
    openCalendarDatabase(data, path);

    // The check before a login reads the header and the schema; the whole check reads every page of the file.
    report(QStringLiteral("check before login (header and schema)"), measure(repetitions, [&](int) {
               store::checkDatabase(path, store::DatabaseRole::Personal, store::CheckDepth::Structure);
           }));
    report(QStringLiteral("whole check (every page)"), measure(std::max(1, repetitions / 8), [&](int) {
               store::checkDatabase(path, store::DatabaseRole::Personal, store::CheckDepth::Whole);
           }));

    const QDate busy = core::today();
    const QDate quiet = busy.addDays(-7);
    print(QStringLiteral("%1: %2 tasks, %3 in the busy week, %4 in the week before, file %5 MB")
              .arg(path)
              .arg(scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM Task")))
              .arg(weekTasks(data, busy))
              .arg(weekTasks(data, quiet))
              .arg(double(QFileInfo(path).size()) / (1024.0 * 1024.0), 0, 'f', 1));

    TfCalendar page(nullptr);
    page.InitCalendar();
    page.resize(607, 343);
    page.show();
    QApplication::processEvents();

    // Every timed run crosses a week boundary: into the busy week on even runs, out of it on odd ones.
    const auto switchWeek = [&](int i) { page.SetCurrentDate(i % 2 == 0 ? busy : quiet); };
    print(QStringLiteral("%1 repetitions").arg(repetitions));
    report(QStringLiteral("week switch (blocks rebuilt)"), measure(repetitions * 2, switchWeek));
    report(QStringLiteral("into the busy week"),
           measure(
               repetitions, [&](int) { page.SetCurrentDate(busy); }, {}, [&](int) { page.SetCurrentDate(quiet); }));
    report(QStringLiteral("into the busy week, painted"), measure(
                                                              repetitions,
                                                              [&](int) {
                                                                  page.SetCurrentDate(busy);
                                                                  page.repaint();
                                                              },
                                                              {}, [&](int) { page.SetCurrentDate(quiet); }));

    const QList<calendar::TaskBlock> blocks =
        page.findChild<calendar::TWeekView*>(QStringLiteral("tabCalendar"))->blocks();
    const qint64 id = blocks.isEmpty() ? 1 : blocks.last().id;
    report(QStringLiteral("task editor opened on a task"), measure(repetitions, [&](int) {
               TsfrmTaskEdit editor(&page);
               editor.PrepareEditTask(id);
               editor.show();
               editor.repaint();
           }));
    report(QStringLiteral("task editor opened for a new task"), measure(repetitions, [&](int) {
               TsfrmTaskEdit editor(&page);
               editor.PrepareNewTask(36, busy);
               editor.show();
               editor.repaint();
           }));

    // Saving in the editor and closing the category manager, timed as a user meets them: from the click on the
    // dialog's button until the page behind it is painted again, with the busy week shown.
    page.SetCurrentDate(busy);
    page.SelectTask(id);
    auto* editTask = page.findChild<QAction*>(QStringLiteral("Edittask1"));
    auto* category = page.findChild<QPushButton*>(QStringLiteral("btnCategory"));
    report(QStringLiteral("task saved in the editor, page painted"), measureOwn(repetitions, [&](int) {
               return untilPainted(
                   page, [&] { editTask->trigger(); }, "btnSave");
           }));
    report(QStringLiteral("task editor cancelled, page painted"), measureOwn(repetitions, [&](int) {
               return untilPainted(
                   page, [&] { editTask->trigger(); }, "btnCancel");
           }));
    report(QStringLiteral("category manager saved, page painted"), measureOwn(repetitions, [&](int) {
               return untilPainted(
                   page, [&] { category->click(); }, "btnSave");
           }));
    report(QStringLiteral("category manager cancelled, page painted"), measureOwn(repetitions, [&](int) {
               return untilPainted(
                   page, [&] { category->click(); }, "btnCancel");
           }));
    return 0;
}
