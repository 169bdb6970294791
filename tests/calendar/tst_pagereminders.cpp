// The calendar page's reminders as the user meets them: the demo task's alarm after the first ticks, the alarm
// switch of the hint panel, a reminder far ahead firing on time while the program runs, and the category manager
// resting the reminder timer and rebuilding the week.

#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "calendar/frame_Calendar.h"
#include "calendar/frm_Alarm.h"
#include "calendar/sfrm_TaskCategory.h"
#include "core/Clock.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"

#include "CalendarParts.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace calendar;
using namespace testsupport;

namespace {

// Scans the application's top-level widgets, so a test needs no pointer from the page. The
// visibility check matters because a closed window can stay in that list until it is deleted.
QList<TfrmAlarm*> openAlarms() {
    QList<TfrmAlarm*> alarms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* alarm = qobject_cast<TfrmAlarm*>(w); alarm != nullptr && alarm->isVisible())
            alarms << alarm;
    return alarms;
}

// The box must be cleared before the click: it starts checked, and closing with it checked arms
// the task again for a later time.
void closeWithoutSnooze(TfrmAlarm* alarm) {
    alarm->findChild<QCheckBox*>(QStringLiteral("chkSnooze"))->setChecked(false);
    QTest::mouseClick(alarm->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
}

} // namespace

class TestPageReminders : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Declared after the store and so destroyed before it, the same order that cleanup() follows.
    std::unique_ptr<TfCalendar> page;

    // Tasks armed in the store before this call are considered when the page fills its reminder
    // list. Afterwards a test either starts Timer1 or fires it by hand with tick().
    void openPage() {
        page = std::make_unique<TfCalendar>(nullptr);
        page->reminderTicker()->setPause(20);
        page->InitCalendar();
        page->show();
    }

    // Writes to the table alone. A test that arms a task while the page is open calls
    // LoadReminders() afterwards to bring it into the list.
    void arm(qint64 id, const QDateTime& moment) {
        seeded->data().tbTask.update(id,
                                     {{QStringLiteral("remind_Need"), true}, {QStringLiteral("remind_Time"), moment}});
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }
    void init() { seeded = std::make_unique<testsupport::SeededStore>(); }
    // A failed check leaves its test early, so alarm windows may still be open here; left alone,
    // they would be counted by openAlarms() in the next test. They go first, while the page and
    // the store still exist.
    void cleanup() {
        for (TfrmAlarm* alarm : openAlarms())
            closeWithoutSnooze(alarm);
        page.reset();
        seeded.reset();
        core::setClock({});
    }

    void demoAlarmAfterTheFirstTicks() {
        openPage();
        QVERIFY(page->reminders().contains(1));
        part<QTimer>(&*page, "Timer1")->start();
        QTRY_COMPARE_WITH_TIMEOUT(openAlarms().size(), 1, 5000);
        TfrmAlarm* alarm = openAlarms().first();
        QCOMPARE(alarm->taskId(), 1);
        // The task is disarmed while its window is still open, so closing the window is not what
        // clears the flag.
        QTRY_VERIFY(!loadTask(seeded->data(), 1)->remindNeed);
        // The timer runs again although the alarm is unanswered, so an open window does not hold
        // up later reminders.
        QTRY_VERIFY(part<QTimer>(&*page, "Timer1")->isActive());
        closeWithoutSnooze(alarm);
        QTRY_VERIFY(openAlarms().isEmpty());
        QVERIFY(!page->reminders().contains(1));
    }

    // The alarm window can be closed while the next one is still to come; its snooze stays.
    void snoozeDuringThePauseStays() {
        openPage();
        // Longer than the pause set in openPage(), to leave time for closing the first alarm
        // before the second one appears.
        page->reminderTicker()->setPause(300);
        const qint64 second = seeded->addTask(core::today(), 41, 45, QStringLiteral("Second"));
        // A minute overdue, so that one tick finds this task and the demo task due together.
        arm(second, core::now().addSecs(-60));
        page->LoadReminders();
        tick(part<QTimer>(&*page, "Timer1"));
        QCOMPARE(openAlarms().size(), 1);
        TfrmAlarm* first = openAlarms().first();
        const qint64 firstId = first->taskId();
        QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        QTRY_VERIFY(!page->reminderTicker()->isRunning());
        // Read after the run has ended, since the rest of the run is what could overwrite the
        // snoozed moment or clear the flag again.
        const std::optional<TaskRecord> snoozed = loadTask(seeded->data(), firstId);
        QVERIFY(snoozed->remindNeed);
        QVERIFY(snoozed->remindTime > core::now().addSecs(4 * 60));
        // The first window is closed, so the one counted here is the second alarm, which came
        // after the pause.
        QCOMPARE(openAlarms().size(), 1);
    }

    void farReminderFiresOnTime() {
        QDateTime now = core::now();
        core::setClock([&now] { return now; });
        const qint64 id = seeded->addTask(now.date().addDays(2), 41, 45, QStringLiteral("Far"));
        arm(id, now.addSecs(30 * 3600));
        seeded->data().tbTask.update(1, {{QStringLiteral("remind_Need"), false}});
        openPage();
        // Thirty hours ahead is too far for the list at opening, so the ticks themselves have to
        // bring the reminder in later.
        QVERIFY(!page->reminders().contains(id));
        // Ten-minute steps of a running program in which nothing else reloads the list.
        for (int minutes = 10; minutes < 30 * 60; minutes += 10) {
            now = now.addSecs(600);
            tick(part<QTimer>(&*page, "Timer1"));
            QVERIFY2(openAlarms().isEmpty(), qPrintable(QString::number(minutes)));
        }
        // The loop made 179 steps of 600 seconds. This is the 180th and brings the clock to 108000
        // seconds, exactly 30 hours, so the alarm must come at its moment and not one step later.
        now = now.addSecs(600);
        tick(part<QTimer>(&*page, "Timer1"));
        QCOMPARE(openAlarms().size(), 1);
        QCOMPARE(openAlarms().first()->taskId(), id);
    }

    void hintSwitchReloadsTheList() {
        const QDate day = core::today().addDays(1);
        const qint64 id = seeded->addTask(day, 41, 45, QStringLiteral("Call"));
        // Sets the moment but not the flag, so the task stays out of the list until the panel's
        // switch arms it.
        seeded->data().tbTask.update(id, {{QStringLiteral("remind_Time"), core::now().addSecs(3600)}});
        openPage();
        page->SetCurrentDate(day);
        // Brings slots 41 to 45 into view, so that the block can be pointed at.
        page->setScrollPosition(SlotTop(40));
        QVERIFY(!page->reminders().contains(id));
        pointAtBlock(&*page, id);
        QVERIFY(weekView(&*page)->hoverButton());
        QTest::mouseClick(weekView(&*page)->hoverButton(), Qt::LeftButton);
        QTest::mouseClick(part<QLabel>(&*page, "imgRemind1"), Qt::LeftButton);
        QVERIFY(page->reminders().contains(id));
        QTest::mouseClick(part<QLabel>(&*page, "imgRemind2"), Qt::LeftButton);
        QVERIFY(!page->reminders().contains(id));
    }

    void categoryManagerRestsTheTimerAndRebuilds() {
        const QDate day = core::today().addDays(30); // a week without the demo task
        // Tasks of "Home" (Id 2) go with it; the other task stays selected.
        const qint64 home = seeded->addTask(day, 41, 45, QStringLiteral("Home task"), 2);
        const qint64 office = seeded->addTask(day, 49, 53, QStringLiteral("Office task"), 1);
        openPage();
        page->SetCurrentDate(day);
        page->SelectTask(office);
        part<QTimer>(&*page, "Timer1")->start();
        // Handed out in the order the messages appear. A third message would find the list empty.
        QList<skin::MessageResult> answers{skin::MessageResult::Ok, skin::MessageResult::Yes};
        bool timerRested = false;
        QVERIFY(withModal<TsfrmTaskCategory>(
            [&] { QTest::mouseClick(part<QPushButton>(&*page, "btnCategory"), Qt::LeftButton); },
            [&](TsfrmTaskCategory* dlg) {
                // Noted here and checked after the dialog has closed, because a failing QVERIFY
                // would return from this lambda alone and leave the dialog open.
                timerRested = !part<QTimer>(&*page, "Timer1")->isActive();
                // Home is the second node; delete it with its tasks, then save.
                auto* tree = part<QTreeWidget>(dlg, "tvGroup");
                tree->setCurrentItem(tree->topLevelItem(1));
                skin::TskMessage::setTestHook([&answers](const skin::Message&) { return answers.takeFirst(); });
                dlg->btnDeleteClick();
                dlg->btnSaveClick();
            }));
        QVERIFY(timerRested);
        QVERIFY(part<QTimer>(&*page, "Timer1")->isActive());
        QCOMPARE(weekView(&*page)->blocks().size(), 1);
        QCOMPARE(weekView(&*page)->blocks().first().id, office);
        QCOMPARE(page->selectedTaskId(), office);
        QVERIFY(!loadTask(seeded->data(), home));
    }
};

QTEST_MAIN(TestPageReminders)
#include "tst_pagereminders.moc"
