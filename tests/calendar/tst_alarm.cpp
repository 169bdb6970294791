// The alarm window against a real seeded personal database, with a clock the test sets: its layout and texts, the
// sound, and the snooze written when it closes, by every way of closing.

#include "calendar/AlarmSounds.h"
#include "calendar/Reminders.h"
#include "calendar/TaskSlots.h"
#include "calendar/frm_Alarm.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Heard.h"
#include "Messages.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace calendar;
using namespace skin;
using testsupport::part;

namespace {

// Drives the alarm window from the outside: a task is put into or taken from a fresh database, the
// window is opened for it directly or through the reminder ticker, and the tests read its
// controls, the sounds played and the row left behind after closing. Time comes from the seeded
// store's clock, which begins at this moment and moves only when a test sets it, so snooze times
// can be compared to the second. Windows opened for a task delete themselves after closing, so
// those tests hold them by QPointer and wait for it to become null.
const QDateTime Start(QDate(2026, 3, 10), QTime(9, 0));

} // namespace

// Qt Test calls init and cleanup around each data row, not just each function, so rows cannot see
// one another's tasks or sounds. The skin and the sound sink are set once for the whole run.
class TestAlarm : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Not owned: it points into the seeded store and is valid only between init and cleanup.
    TdatMain* data = nullptr;
    // The sound numbers in the order the player's sink received them; a test can thus check both
    // which sound was asked for and how often.
    QList<int> sounds;

    // Adds a task whose reminder is armed and due at Start, and returns its row's id. Begin and
    // end are quarter-hours of the day counted from 1, so 33 is 32 × 15 minutes = 08:00. The
    // task's date differs from the reminder's, which shows whether the window prints the right
    // one.
    qint64 addTask(int begin, int end, const QString& title, const QString& content) {
        return data->tbTask.append({{QStringLiteral("classId"), 1},
                                    {QStringLiteral("task_Title"), title},
                                    {QStringLiteral("task_Content"), content},
                                    {QStringLiteral("time_Date"), QDate(2026, 4, 18)},
                                    {QStringLiteral("time_Begin"), begin},
                                    {QStringLiteral("time_End"), end},
                                    {QStringLiteral("remind_Need"), true},
                                    {QStringLiteral("remind_Time"), Start},
                                    {QStringLiteral("remind_Sound"), 7}});
    }

    // The row must exist, as the result of the lookup is dereferenced unchecked. The record is
    // returned by value, so call this again after a change to see the new state.
    store::Record row(qint64 id) { return *data->tbTask.byId(id); }

    // Opens the window for the task as the reminder tick does: the alarm, then after the pause the disarming.
    TfrmAlarm* fire(qint64 id) {
        // Declared before the ticker, so it is destroyed after it.
        ReminderList list;
        list.Load(*data);
        ReminderTicker ticker(list, *data);
        // No pause between alarm and disarming, so the wait below ends quickly.
        ticker.setPause(0);
        TfrmAlarm* opened = nullptr;
        // The lambda refers to locals of this function. That holds because the ticker is a local
        // too, and its connections end with it on return.
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 due) {
            // Other tasks in the store may be due at the same tick; only the wanted one gets a
            // window.
            if (due != id)
                return;
            // On the heap, because the window deletes itself after closing.
            opened = new TfrmAlarm;
            opened->ShowAlarm(due);
        });
        ticker.Tick(nullptr);
        // Runs the event loop until the ticker has finished, which includes the disarming. If it
        // does not finish within Qt's time limit, the null result makes the caller's check fail.
        if (!QTest::qWaitFor([&] { return !ticker.isRunning(); }))
            return nullptr;
        // Still null when no alarm came for this id.
        return opened;
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        applySkin(*qApp);
        // The player is one shared instance, so the sink set here serves all tests. It writes to
        // this object's list, which init empties instead of setting a new sink.
        calendar::AlarmSoundPlayer::instance().setSink([this](int n, const QString&) { sounds << n; });
    }

    // The store is created anew with its clock at Start. The data pointer has to be taken after
    // that, and the task table opened before a test appends to it.
    void init() {
        sounds.clear();
        seeded = std::make_unique<testsupport::SeededStore>(Start);
        data = &seeded->data();
        data->tbTask.open();
    }

    // The pointer is cleared before the store it points into is destroyed.
    void cleanup() {
        data = nullptr;
        seeded.reset();
    }

    // Each rectangle is relative to the control's own parent, so only controls in the same
    // container can be compared: titleTitle ends at 24 + 16 = 40, where palTitle begins, and
    // titleContent at 152 + 16 = 168, where palContent begins.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("pgAlarms") << "pgAlarms" << QRect(16, 16, 417, 369);
        QTest::newRow("titleTitle") << "titleTitle" << QRect(24, 24, 369, 16);
        QTest::newRow("palTitle") << "palTitle" << QRect(24, 40, 369, 89);
        QTest::newRow("lblTitle") << "lblTitle" << QRect(16, 16, 337, 33);
        QTest::newRow("constDate") << "constDate" << QRect(16, 56, 49, 13);
        QTest::newRow("lblDateTime") << "lblDateTime" << QRect(72, 56, 153, 13);
        QTest::newRow("titleContent") << "titleContent" << QRect(24, 152, 369, 16);
        QTest::newRow("palContent") << "palContent" << QRect(24, 168, 369, 97);
        QTest::newRow("chkSnooze") << "chkSnooze" << QRect(24, 280, 145, 17);
        QTest::newRow("editBefore") << "editBefore" << QRect(168, 280, 49, 20);
        QTest::newRow("cbBeforeUnit") << "cbBeforeUnit" << QRect(224, 280, 73, 20);
        QTest::newRow("btnClose") << "btnClose" << QRect(328, 336, 75, 25);
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TfrmAlarm window;
        // This window is on the stack, and deleting it on close would free memory that was never
        // on the heap.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // The window is neither shown nor given a task here, so the geometry must be complete when
        // the constructor returns.
        QWidget* control = window.findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), geometry);
    }

    // Every control the Tab key reaches has a name a screen reader can say.
    void everyControlHasAName() {
        TfrmAlarm window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        testsupport::verifyEveryControlNamed(&window, 4);
    }

    void windowAndDefaults() {
        TfrmAlarm window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(window.windowTitle(), QStringLiteral("Tessaly - Alarm"));
        QCOMPARE(window.size(), QSize(455, 418));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowFlags().testFlags(skin::fixedDialogFlags()));
        QVERIFY(!window.isModal());
        auto* pages = part<QTabWidget>(&window, "pgAlarms");
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("tabGeneral"));
        // The spaces belong to the caption and are compared exactly.
        QCOMPARE(pages->tabText(0), QStringLiteral("        Alarm     "));
        QCOMPARE(part<QWidget>(&window, "titleTitle")->accessibleName(), QStringLiteral("Task title"));
        QCOMPARE(part<QWidget>(&window, "titleContent")->accessibleName(), QStringLiteral("Content"));
        QCOMPARE(part<QLabel>(&window, "constDate")->text(), QStringLiteral("Date time"));
        auto* snooze = part<QCheckBox>(&window, "chkSnooze");
        QCOMPARE(snooze->text(), QStringLiteral("Remind once again in"));
        // Snoozing is on from the start, with 5 minutes: closing an untouched window arms the
        // reminder again.
        QVERIFY(snooze->isChecked());
        auto* before = part<QSpinBox>(&window, "editBefore");
        QCOMPARE(before->value(), 5);
        // With at least 1 the snooze cannot end at the closing moment itself.
        QCOMPARE(before->minimum(), 1);
        QCOMPARE(before->maximum(), 60);
        QCOMPARE(before->toolTip(), QStringLiteral("Alarm before"));
        auto* unit = part<QComboBox>(&window, "cbBeforeUnit");
        QCOMPARE(unit->currentText(), QStringLiteral("Minutes"));
        QCOMPARE(unit->count(), 3);
        QCOMPARE(unit->itemText(1), QStringLiteral("Hours"));
        QCOMPARE(unit->itemText(2), QStringLiteral("Days"));
        QCOMPARE(unit->toolTip(), QStringLiteral("Unit"));
        QCOMPARE(part<QPushButton>(&window, "btnClose")->text(), QStringLiteral("&Close"));
    }

    // Begin and end are the quarter-hour numbers stored with the task: 53 is 52 × 15 = 780
    // minutes, 13:00. The end of the day, 97, is 1440 minutes and is shown as 00:00, not 24:00.
    void texts_data() {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("span");
        QTest::newRow("demo hours") << 33 << 53 << "08:00 - 13:00";
        QTest::newRow("ends at 24:00") << 89 << 97 << "22:00 - 00:00";
        QTest::newRow("midnight to quarter past") << 1 << 2 << "00:00 - 00:15";
    }

    void texts() {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(QString, span);
        // Twenty-one lines with CR LF endings, and a tag in the first: one text to check line
        // endings, plain display and scrolling.
        const QString content =
            QStringLiteral("Bring the <b>card</b>.\r\n") + QString(QStringLiteral("Line\r\n")).repeated(20);
        const qint64 id = addTask(begin, end, QStringLiteral("Dentist\r\nDr. Miller"), content);
        QPointer<TfrmAlarm> window = new TfrmAlarm;
        QVERIFY(window->ShowAlarm(id));
        QVERIFY(window->isVisible());
        QCOMPARE(window->taskId(), id);
        // Exactly one sound, with the number that addTask stored.
        QCOMPARE(sounds, QList<int>{7});
        QCOMPARE(part<QLabel>(window, "lblTitle")->text(), QStringLiteral("Dentist\nDr. Miller"));
        // The expected date is built with the system's short format, so the test does not depend
        // on the machine's locale. Two spaces separate it from the times.
        QCOMPARE(part<QLabel>(window, "lblDateTime")->text(),
                 QLocale::system().toString(QDate(2026, 4, 18), QLocale::ShortFormat) + QStringLiteral("  ") + span);
        auto* text = part<QLabel>(window, "lblContent");
        QCOMPARE(text->text(), QString(content).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // As plain text the <b> stays visible as typed instead of turning the word bold.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->pos(), QPoint(8, 8));
        QCOMPARE(text->width(), 337);
        // Twenty-one lines do not fit the panel: the content scrolls.
        auto* area = part<QScrollArea>(window, "palContent");
        QVERIFY(area->widget()->height() > area->viewport()->height());
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        window->close();
        // Deletion on close is deferred to the event loop, so the pointer becomes null only after
        // events have run; a plain check right after close would fail.
        QTRY_VERIFY(window.isNull());
    }

    // A screen reader hears what each control shows as its name and its hint as its description. A label's name
    // is its text, set with it; the bus serves the same for labels and buttons.
    void heard_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const QString day = QLocale::system().toString(QDate(2026, 4, 18), QLocale::ShortFormat);
        QTest::newRow("lblTitle") << "lblTitle"
                                  << "Dentist\nDr. Miller"
                                  << "";
        QTest::newRow("constDate") << "constDate"
                                   << "Date time"
                                   << "";
        QTest::newRow("lblDateTime") << "lblDateTime" << day + QStringLiteral("  08:00 - 13:00") << "";
        QTest::newRow("lblContent") << "lblContent"
                                    << "Bring the card.\nThen pay."
                                    << "";
        QTest::newRow("editBefore") << "editBefore"
                                    << "Alarm before"
                                    << "Alarm before";
        QTest::newRow("cbBeforeUnit") << "cbBeforeUnit"
                                      << "Unit"
                                      << "Unit";
        QTest::newRow("chkSnooze") << "chkSnooze"
                                   << "Remind once again in"
                                   << "";
        // The button's text is "&Close", where the ampersand marks the shortcut key; the spoken
        // name must come without it.
        QTest::newRow("btnClose") << "btnClose"
                                  << "Close"
                                  << "";
    }

    void heard() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const qint64 id =
            addTask(33, 53, QStringLiteral("Dentist\r\nDr. Miller"), QStringLiteral("Bring the card.\r\nThen pay."));
        QPointer<TfrmAlarm> window = new TfrmAlarm;
        QVERIFY(window->ShowAlarm(id));
        // The temporary bytes behind qPrintable live until the end of this statement, long enough
        // for the lookup.
        QWidget* widget = part<QWidget>(window, qPrintable(control));
        QCOMPARE(widget->toolTip(), description);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), name);
            QCOMPARE(label->accessibleName(), label->text());
        } else {
            // The button's text stands in only where no accessible name is set. A row for a
            // control that is neither label nor button must therefore have a name, or the cast
            // gives null. For btnClose the text would be "&Close", so that row passes only with a
            // name of its own.
            QCOMPARE(widget->accessibleName().isEmpty() ? qobject_cast<QAbstractButton*>(widget)->text()
                                                        : widget->accessibleName(),
                     name);
        }
        QCOMPARE(widget->accessibleDescription(), description);
        // The spin box and the combo box are left out here and checked by their properties only.
        // The parentheses around the list keep the macro from splitting it at its comma.
        if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr)
            QCOMPARE(testsupport::heard(widget), (QStringList{name, description}));
        window->close();
        QTRY_VERIFY(window.isNull());
    }

    // A task that is gone shows no window; the window frees itself and writes nothing.
    void missingTask() {
        // The pointer shows the deletion although the window never became visible and was not
        // closed by the test.
        QPointer<TfrmAlarm> window = new TfrmAlarm;
        QSignalSpy closed(window.data(), &TfrmAlarm::closed);
        const int rows = data->tbTask.count();
        QVERIFY(!window->ShowAlarm(9999));
        QVERIFY(!window->isVisible());
        QTRY_VERIFY(window.isNull());
        // The spy keeps its own list, so it can be read after the window is gone. No closed signal
        // may come, since no alarm was shown.
        QCOMPARE(closed.size(), 0);
        QCOMPARE(data->tbTask.count(), rows);
        QVERIFY(sounds.isEmpty());
    }

    // The snooze counts from the moment of closing, not from the moment that fired, for every way of closing;
    // unchecked, the reminder stays disarmed.
    void snooze_data() {
        // The unit is the index in the combo box: 0 minutes, 1 hours, 2 days. Where the box is
        // unchecked, count and unit are still set but must have no effect.
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unit");
        QTest::addColumn<qint64>("afterSeconds"); // snooze moment after the closing moment; -1: not armed
        QTest::newRow("defaults, button") << "button" << true << 5 << 0 << qint64(5 * 60);
        QTest::newRow("1 hour, button") << "button" << true << 1 << 1 << qint64(3600);
        QTest::newRow("1 hour, Escape") << "escape" << true << 1 << 1 << qint64(3600);
        QTest::newRow("1 hour, window closed") << "close" << true << 1 << 1 << qint64(3600);
        // The largest count with the largest unit. A day is expected as 86400 seconds, so a change
        // of daylight saving time in between does not lengthen or shorten the snooze.
        QTest::newRow("60 days, button") << "button" << true << 60 << 2 << qint64(60 * 86400);
        QTest::newRow("unchecked, button") << "button" << false << 1 << 1 << qint64(-1);
        QTest::newRow("unchecked, Escape") << "escape" << false << 5 << 0 << qint64(-1);
    }

    void snooze() {
        QFETCH(QString, way);
        QFETCH(bool, checked);
        QFETCH(int, count);
        QFETCH(int, unit);
        QFETCH(qint64, afterSeconds);
        // A task of the seeded data, not one from addTask; its reminder must be due at Start for
        // the ticker to open a window.
        const qint64 id = data->tbTask.rows().first().value(QStringLiteral("Id")).toLongLong();
        QPointer<TfrmAlarm> window = fire(id);
        QVERIFY(window != nullptr);
        QVERIFY(!row(id).value(QStringLiteral("remind_Need")).toBool()); // the tick has disarmed it
        QSignalSpy closed(window.data(), &TfrmAlarm::closed);

        part<QCheckBox>(window, "chkSnooze")->setChecked(checked);
        part<QSpinBox>(window, "editBefore")->setValue(count);
        part<QComboBox>(window, "cbBeforeUnit")->setCurrentIndex(unit);
        // 09:17:03, clearly apart from Start: one hour of snooze must end at 10:17:03, while
        // counting from the alarm would give 10:00:00.
        const QDateTime closing = Start.addSecs(17 * 60 + 3);
        // The clock moves after the window has opened and before it closes, so only the closing
        // can read the new time.
        seeded->clock = closing;
        if (way == QLatin1String("button"))
            QTest::mouseClick(part<QPushButton>(window, "btnClose"), Qt::LeftButton);
        else if (way == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();

        // Checked without waiting: the signal is sent during the closing itself, and once only,
        // whichever way was taken.
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(window.isNull());
        const store::Record after = row(id);
        QCOMPARE(after.value(QStringLiteral("remind_Need")).toBool(), afterSeconds >= 0);
        // Unchecked, the stored time stays at Start, which shows that closing did not write a new
        // one.
        QCOMPARE(after.value(QStringLiteral("remind_Time")).toDateTime(),
                 afterSeconds >= 0 ? closing.addSecs(afterSeconds) : Start);
        QVERIFY(seeded->messages.isEmpty());
    }

    // Closing after the task was deleted writes nothing and reports nothing.
    void closeAfterDelete() {
        const qint64 id = addTask(33, 53, QStringLiteral("Gone"), QString());
        QPointer<TfrmAlarm> window = new TfrmAlarm;
        QVERIFY(window->ShowAlarm(id));
        QSignalSpy closed(window.data(), &TfrmAlarm::closed);
        // The row goes while the window is open with its snooze still checked, so closing has a
        // time to write but no row to write it to.
        data->tbTask.remove(id);
        // Counted after the removal, so that a row added again by the closing would show as a
        // difference.
        const int rows = data->tbTask.count();
        QTest::mouseClick(part<QPushButton>(window, "btnClose"), Qt::LeftButton);
        // The signal still comes once, so whoever waits for the window to close is told even when
        // the task is gone.
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(data->tbTask.count(), rows);
        QVERIFY(!data->tbTask.byId(id));
        QVERIFY(seeded->messages.isEmpty());
    }
};

// Unlike a guiless main this creates a QApplication, which the widgets and the qApp used in
// initTestCase need.
QTEST_MAIN(TestAlarm)
#include "tst_alarm.moc"
