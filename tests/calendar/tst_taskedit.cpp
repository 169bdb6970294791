// The task editor, driven as a user would against a real seeded personal database: the proposal of a new task,
// loading a stored (also a damaged) row, the checks before saving and their order, the bars set with the mouse,
// the reminder controls, saving, cancelling and the closing question.

#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "calendar/TaskValidation.h"
#include "calendar/sfrm_TaskEdit.h"
#include "skin/SkMessage.h"
#include "store/Data.h"

#include "Messages.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <ctime>

using namespace calendar;
using namespace skin;
using testsupport::part;

namespace {

// A healthy row to load or to damage. The times are slot numbers, where slot n stands for (n - 1)
// * 15 minutes: 37 is 9:00 and 41 is 10:00. The reminder moment, 18:05 on the day before,
// deliberately differs from begin minus two hours (7:00 on 10 March), so a recomputed moment can
// be told from the stored one. There is no Id, since append returns it.
store::Record storedTaskRow() {
    return {{QStringLiteral("classId"), 2},
            {QStringLiteral("task_Icon"), 5},
            {QStringLiteral("task_Title"), QStringLiteral("Dentist")},
            {QStringLiteral("task_Content"), QStringLiteral("Bring the card")},
            {QStringLiteral("task_Prority"), 30},
            {QStringLiteral("task_Progress"), 70},
            {QStringLiteral("time_Date"), QDate(2026, 3, 10)},
            {QStringLiteral("time_Begin"), 37},
            {QStringLiteral("time_End"), 41},
            {QStringLiteral("remind_Need"), true},
            {QStringLiteral("remind_Time"), QDateTime(QDate(2026, 3, 9), QTime(18, 5))},
            {QStringLiteral("remind_Before"), 2},
            {QStringLiteral("remind_BeforeUnit"), 1},
            {QStringLiteral("remind_Sound"), 6}};
}

} // namespace

// Each test function gets a freshly seeded database from init and creates its own dialog on the
// stack, so the dialog is gone before cleanup drops the database. Input goes through the static
// helpers, which look up controls by object name; results are read from the controls, the recorded
// messages and the task table.
class TestTaskEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Borrowed from seeded, so it is valid only between init and cleanup.
    TdatMain* data = nullptr;

    // Replaces the subject by key events, so the dialog sees the same edits a user would make. An
    // empty text needs its own key: keyClicks with an empty string types nothing and would leave
    // the selected old text in place.
    static void typeSubject(QWidget* dialog, const QString& text) {
        auto* box = part<QPlainTextEdit>(dialog, "editSubject");
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }

    // Types a number over the old one in a spin box of the second page. The number goes in digit
    // by digit, so 12 passes through the text "1" on its way.
    static void setSpin(QWidget* dialog, const char* name, int value) {
        auto* spin = part<QSpinBox>(dialog, name);
        // The page comes first, because a control on a hidden page cannot take the focus.
        part<QTabWidget>(dialog, "pgTaskEditor")->setCurrentIndex(1);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }

    // Chooses an entry as the keyboard does in a closed list: Home, then Down to the entry.
    static void choose(QWidget* dialog, const char* name, int index) {
        // The page is not switched here, so the caller must already show the one that holds the
        // box. Index 0 is reached by Home alone.
        auto* box = part<QComboBox>(dialog, name);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        // Fails when an entry is missing or a key did not arrive. A failure leaves just this
        // helper: the test is marked as failed, but its caller runs on.
        QCOMPARE(box->currentIndex(), index);
    }

    static void click(QWidget* dialog, const char* name) {
        QTest::mouseClick(part<QPushButton>(dialog, name), Qt::LeftButton);
    }

    // Sends the event straight to the target without hit testing, so an x outside the widget, such
    // as -5 or 140, still arrives, as it does while a drag leaves the widget. For a press, button
    // names the button that caused it; for a move it is NoButton, and the pressed buttons stand in
    // held.
    static void mouseAt(QWidget* target, QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(x, 8);
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Texts of the recorded messages in their order. Comparing the entire list also proves that no
    // further message was shown.
    QStringList texts() const {
        QStringList t;
        for (const Message& m : seeded->messages)
            t << m.text;
        return t;
    }

    // Returns the rows by value, so a list taken before an action can be compared with one taken
    // after it.
    QList<store::Record> taskRows() { return data->tbTask.rows(); }

    // Opens the dialog on a new task, by default from 10:00 (index 40 of the quarter hours) on 10
    // March 2026. It waits until the window is active, because the focus checks through
    // QApplication::focusWidget depend on that. A failed wait ends this helper but not the test
    // that called it.
    void showNew(TsfrmTaskEdit& dialog, int beginIndex = 40, QDate date = QDate(2026, 3, 10)) {
        dialog.PrepareNewTask(beginIndex, date);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

private slots:
    // Runs once before the first init, so the stores are seeded in the environment prepared here.
    void initTestCase() { testsupport::isolateEnvironment(); }

    // Both tables must be open before a dialog is made: the tests read and append rows directly,
    // and the group list is compared with the category table.
    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        data->tbTask.open();
        data->tbTaskClass.open();
    }

    // The borrowed pointer is cleared before its owner is destroyed, so it does not dangle between
    // two tests.
    void cleanup() {
        data = nullptr;
        seeded.reset();
    }

    // Every control the Tab key reaches on every page has a name a screen reader can say.
    void everyControlHasAName() {
        TsfrmTaskEdit dialog;
        showNew(dialog);
        testsupport::verifyEveryControlNamed(&dialog, 11, part<QTabWidget>(&dialog, "pgTaskEditor"));
    }

    void layout() {
        TsfrmTaskEdit dialog;
        showNew(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly - Task Information"));
        QCOMPARE(dialog.size(), QSize(506, 398));
        auto* pages = part<QTabWidget>(&dialog, "pgTaskEditor");
        QCOMPARE(pages->geometry(), QRect(16, 16, 465, 353));
        // The trailing blanks belong to the tab texts and count in the comparison.
        QCOMPARE(pages->tabText(0), QStringLiteral("General  "));
        QCOMPARE(pages->tabText(1), QStringLiteral("Detail   "));
        QCOMPARE(part<QPushButton>(&dialog, "btnSave")->geometry(), QRect(280, 320, 75, 25));
        QCOMPARE(part<QPushButton>(&dialog, "btnSave")->toolTip(),
                 QStringLiteral("Save changes to database and close window"));
        QCOMPARE(part<QPushButton>(&dialog, "btnCancel")->toolTip(), QStringLiteral("Cancel change and close window"));
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->geometry(), QRect(64, 16, 105, 20));
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->count(), TaskIconCount);
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->count(), data->tbTaskClass.count());
        // A day has 96 quarter hours. The begin list runs from 0:00 to 23:45, the end list is one
        // quarter later and closes with 24:00, so the same index in both lists means a task of 15
        // minutes.
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeBegin")->count(), 96);
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeBegin")->itemText(95), QStringLiteral("23:45"));
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeEnd")->itemText(95), QStringLiteral("24:00"));
        QCOMPARE(part<QComboBox>(&dialog, "cbSound")->count(), 16);
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeBegin")->accessibleName(), QStringLiteral("From"));
        QCOMPARE(part<QCheckBox>(&dialog, "chkRemind")->text(), QStringLiteral("Remind at the time of"));
        QCOMPARE(part<QFrame>(&dialog, "prgPrority2")->toolTip(), QStringLiteral("Task prority"));
        // The bar is one pixel wide per percent, so the width of 50 is the proposed priority of
        // 50.
        QCOMPARE(part<QLabel>(&dialog, "prgPrority")->geometry(), QRect(67, 19, 50, 15));
        // The owner-drawn lists give their lines the height of their pictures.
        pages->setCurrentIndex(0);
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->view()->sizeHintForRow(0), 22);
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->view()->sizeHintForRow(0), 20);
    }

    // The proposal for a given begin: an end half an hour later, a reminder ten minutes before,
    // and both bars at 50.
    void proposal() {
        TsfrmTaskEdit dialog;
        showNew(dialog, 40, QDate(2026, 3, 10));
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeBegin")->currentText(), QStringLiteral("10:00"));
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeEnd")->currentText(), QStringLiteral("10:30"));
        QVERIFY(part<QCheckBox>(&dialog, "chkRemind")->isChecked());
        QCOMPARE(part<QSpinBox>(&dialog, "editBefore")->value(), 10);
        QCOMPARE(part<QComboBox>(&dialog, "cbBeforeUnit")->currentText(), QStringLiteral("Minutes"));
        QCOMPARE(part<QComboBox>(&dialog, "cbSound")->currentText(), QStringLiteral("Default"));
        // Begin 10:00 less the proposed 10 minutes.
        const QDateTime moment(QDate(2026, 3, 10), QTime(9, 50));
        QCOMPARE(dialog.pendingRemindTime(), moment);
        QCOMPARE(part<QLabel>(&dialog, "lblRemindtime")->text(), RemindMomentText(moment));
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->value(), 2026);
        QCOMPARE(part<QSpinBox>(&dialog, "editMonth")->value(), 3);
        QCOMPARE(part<QSpinBox>(&dialog, "editDay")->value(), 10);
        QCOMPARE(dialog.priority(), 50);
        QCOMPARE(part<QLabel>(&dialog, "prgProgress")->text(), QStringLiteral("50%"));
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->currentIndex(), 0);
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->currentIndex(), 0);
        // A new task keeps the id -1 until a save succeeds; validation relies on this to see that
        // a refused save stored nothing.
        QCOMPARE(dialog.taskId(), qint64(-1));
        // A begin at midnight reminds at 23:50 of the day before, and the label names that day: it shows the moment
        // the alarm comes, which is the moment stored.
        dialog.PrepareNewTask(0, QDate(2026, 3, 10));
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeBegin")->currentText(), QStringLiteral("0:00"));
        QCOMPARE(dialog.pendingRemindTime(), QDateTime(QDate(2026, 3, 9), QTime(23, 50)));
        // The text is spelled out here, while the check further up compares with RemindMomentText
        // itself; this line is the one that pins the format.
        QCOMPARE(part<QLabel>(&dialog, "lblRemindtime")->text(), QStringLiteral("March 9, 2026  23:50:00"));
    }

    // Rows for checkTask alone. The order to be proved is subject, category, icon, year range,
    // real date, times. Most rows with a fault also carry a later one, so the expected result
    // shows which check comes first. A category or icon of -1 means that nothing is chosen, and
    // begin and end are list indexes: 5 and 5 is 1:15 to 1:30.
    void checkOrder_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("check");

        // The column holds int, so the enum is converted on the way in and checkOrder converts the
        // result the same way.
        const auto c = [](TaskCheck check) { return int(check); };
        QTest::newRow("all wrong") << "" << -1 << -1 << 2501 << 4 << 31 << 5 << 1 << c(TaskCheck::SubjectEmpty);
        // A subject made of blanks is not empty and is accepted; 30 April is the last real day of
        // its month.
        QTest::newRow("blanks pass") << "  " << 0 << 0 << 2026 << 4 << 30 << 5 << 5 << c(TaskCheck::Ok);
        QTest::newRow("category before icon")
            << "a" << -1 << -1 << 2026 << 1 << 1 << 5 << 5 << c(TaskCheck::NoCategory);
        QTest::newRow("icon before date") << "a" << 0 << -1 << 2501 << 1 << 1 << 5 << 5 << c(TaskCheck::NoIcon);
        // Both the year and the day are wrong; the year wins, so the real-date check is reached
        // only with a year in range.
        QTest::newRow("2501 before 31 April")
            << "a" << 0 << 0 << 2501 << 4 << 31 << 5 << 1 << c(TaskCheck::YearOutOfRange);
        QTest::newRow("1499") << "a" << 0 << 0 << 1499 << 1 << 1 << 5 << 5 << c(TaskCheck::YearOutOfRange);
        // The upper limit itself is still accepted, while 2501 is not.
        QTest::newRow("2500") << "a" << 0 << 0 << 2500 << 1 << 1 << 5 << 5 << c(TaskCheck::Ok);
        QTest::newRow("31 April before times")
            << "a" << 0 << 0 << 2026 << 4 << 31 << 5 << 1 << c(TaskCheck::DateNotReal);
        // 2100 is divisible by 4 but is a century year not divisible by 400, so it has no 29
        // February.
        QTest::newRow("29 Feb 2100") << "a" << 0 << 0 << 2100 << 2 << 29 << 5 << 5 << c(TaskCheck::DateNotReal);
        // Begin index 37 is 9:15 and end index 36 is 9:15 too. An end equal to the begin is
        // refused just like an earlier one.
        QTest::newRow("end before begin")
            << "a" << 0 << 0 << 2026 << 1 << 1 << 37 << 36 << c(TaskCheck::EndBeforeBegin);
    }

    // Calls the check directly without a window; validation covers the same order through the
    // dialog, with its messages and focus.
    void checkOrder() {
        QFETCH(QString, subject);
        QFETCH(int, category);
        QFETCH(int, icon);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, check);
        const TaskInput input{subject, category, icon, year, month, day, begin, end};
        QCOMPARE(int(checkTask(input)), check);
    }

    // Rows for the whole way through the dialog. An empty message means that the task is saved;
    // otherwise focus names the control that must hold the focus after the message. The icon check
    // has no row here, since the dialog proposes the first icon.
    void validation_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("noCategories");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("focus");

        // The same text serves a year out of range and a day that does not exist. The two differ
        // in the control that gets the focus, editYear or editDay.
        const QString notValid = QStringLiteral("The date you entered is not valid.");
        const QString endBefore = QStringLiteral("End time should after begin time.");
        QTest::newRow("empty subject") << "" << 4 << 31 << 1499 << 37 << 36 << true
                                       << "Please fill in the subject blank."
                                       << "editSubject";
        QTest::newRow("no category") << "Walk" << 4 << 31 << 1499 << 37 << 36 << true
                                     << "Please choice a category for the task."
                                     << "cbGroup";
        QTest::newRow("year 1499 before 31 April")
            << "Walk" << 4 << 31 << 1499 << 37 << 36 << false << notValid << "editYear";
        QTest::newRow("31 April before times")
            << "Walk" << 4 << 31 << 2026 << 37 << 36 << false << notValid << "editDay";
        QTest::newRow("29 February 2027") << "Walk" << 2 << 29 << 2027 << 36 << 36 << false << notValid << "editDay";
        QTest::newRow("9:15 to 9:15") << "Walk" << 3 << 10 << 2026 << 37 << 36 << false << endBefore << "cbTimeEnd";
        QTest::newRow("9:00 to 9:15") << "Walk" << 3 << 10 << 2026 << 36 << 36 << false << ""
                                      << "";
        // 2028 is a leap year, so the day is real. The subject is a single blank, which passes,
        // and the times are 9:00 to 10:15.
        QTest::newRow("29 February 2028") << " " << 2 << 29 << 2028 << 36 << 40 << false << ""
                                          << "";
    }

    void validation() {
        QFETCH(QString, subject);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, year);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(bool, noCategories);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        // The categories go before the dialog is made, so its group list has nothing to select and
        // the category check must fail.
        if (noCategories)
            for (const store::Record& row : data->tbTaskClass.rows())
                data->tbTaskClass.remove(row.value(QStringLiteral("Id")).toLongLong());
        const int before = data->tbTask.count();
        TsfrmTaskEdit dialog;
        showNew(dialog);
        typeSubject(&dialog, subject);
        setSpin(&dialog, "editMonth", month);
        setSpin(&dialog, "editDay", day);
        setSpin(&dialog, "editYear", year);
        // Begin has to be chosen before end, because choosing a begin moves the end with it (see
        // editOnlyBeginKeepsReminder). The other way round the end under test would be
        // overwritten.
        choose(&dialog, "cbTimeBegin", begin);
        choose(&dialog, "cbTimeEnd", end);
        click(&dialog, "btnSave");
        if (message.isEmpty()) {
            QVERIFY(seeded->messages.isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(data->tbTask.count(), before + 1);
            const TaskRecord saved = *loadTask(*data, dialog.taskId());
            QCOMPARE(saved.date, QDate(year, month, day));
            // The lists count from 0 and the table stores slots. Begin index 36 becomes slot 37
            // and end index 36 becomes slot 38, the end list being one quarter ahead.
            QCOMPARE(saved.beginSlot, BeginSlotFromIndex(begin));
            QCOMPARE(saved.endSlot, EndSlotFromIndex(end));
            return;
        }
        QCOMPARE(texts(), QStringList{message});
        QCOMPARE(seeded->messages.first().kind, MessageKind::Information);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::Ok);
        // After a refusal the user lands on the control to correct, while the dialog stays open,
        // the id stays -1 and the table keeps its count.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.taskId(), qint64(-1));
        QCOMPARE(data->tbTask.count(), before);
    }

    void saveWritesRow() {
        TsfrmTaskEdit dialog;
        showNew(dialog, 40, QDate(2026, 3, 10));
        typeSubject(&dialog, QStringLiteral("Buy milk"));
        choose(&dialog, "cbGroup", 2);
        choose(&dialog, "cbIcon", 7);
        // The bar starts 3 pixels inside its frame and has one pixel per percent, so a press at x
        // 83 of the frame gives 80.
        mouseAt(part<QFrame>(&dialog, "prgProgress2"), QEvent::MouseButtonPress, 83, Qt::LeftButton, Qt::LeftButton);
        part<QTabWidget>(&dialog, "pgTaskEditor")->setCurrentIndex(1);
        // The sound is chosen before the reminder is switched off, since switching it off disables
        // the list. The choice must still reach the row.
        choose(&dialog, "cbSound", 4);
        part<QCheckBox>(&dialog, "chkRemind")->click();
        QVERIFY(!part<QSpinBox>(&dialog, "editBefore")->isEnabled());
        QVERIFY(!part<QComboBox>(&dialog, "cbBeforeUnit")->isEnabled());
        QVERIFY(!part<QComboBox>(&dialog, "cbSound")->isEnabled());
        QVERIFY(!part<QPushButton>(&dialog, "btnPlay")->isEnabled());
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.taskId() > 0);

        const store::Record row = *data->tbTask.byId(dialog.taskId());
        const QList<TaskCategory> categories = loadCategories(*data);
        QCOMPARE(row.value(QStringLiteral("task_Title")).toString(), QStringLiteral("Buy milk"));
        // The group list shows the categories in the order of loadCategories, so entry 2 of the
        // list is at(2) here; the row holds the category's id and not its position.
        QCOMPARE(row.value(QStringLiteral("classId")).toLongLong(), categories.at(2).id);
        QCOMPARE(row.value(QStringLiteral("task_Icon")).toInt(), 7);
        QCOMPARE(row.value(QStringLiteral("task_Prority")).toInt(), 50);
        QCOMPARE(row.value(QStringLiteral("task_Progress")).toInt(), 80);
        QCOMPARE(row.value(QStringLiteral("time_Date")).toDate(), QDate(2026, 3, 10));
        // Begin index 40 is stored as 41 and the proposed end, index 41, as 43. Read back, (41 -
        // 1) * 15 minutes is 10:00 and (43 - 1) * 15 is 10:30.
        QCOMPARE(row.value(QStringLiteral("time_Begin")).toInt(), 41);
        QCOMPARE(row.value(QStringLiteral("time_end")).toInt(), 43);
        QCOMPARE(row.value(QStringLiteral("remind_Need")).toBool(), false);
        QCOMPARE(row.value(QStringLiteral("remind_Sound")).toInt(), 4);
        // The moment is written even though the reminder is off: 10:00 less the ten minutes that
        // the disabled controls still show.
        QCOMPARE(row.value(QStringLiteral("remind_Time")).toDateTime(), QDateTime(QDate(2026, 3, 10), QTime(9, 50)));
    }

    // Subject and content are stored as typed: lines apart by CR LF, line separators and no-break spaces kept.
    void textsStoredAsTyped() {
        // The characters that QPlainTextEdit::toPlainText does not give back: it turns a no-break
        // space into a blank and a line separator into a line feed. An editor that read its memos
        // that way would fail here.
        const QString typed = QStringLiteral("Call\u00a0Bob\u2028at home\nsecond line");
        const QString stored = QStringLiteral("Call\u00a0Bob\u2028at home\r\nsecond line");
        TsfrmTaskEdit dialog;
        showNew(dialog, 40, QDate(2026, 3, 10));
        part<QPlainTextEdit>(&dialog, "editSubject")->setPlainText(typed);
        part<QPlainTextEdit>(&dialog, "editContent")->setPlainText(typed);
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(loadTask(*data, dialog.taskId())->title, stored);
        QCOMPARE(loadTask(*data, dialog.taskId())->content, stored);

        // Opened again and saved unchanged, the texts stay as they are.
        TsfrmTaskEdit again;
        // The second round proves that loading and saving undo each other. CR LF must not be
        // doubled or lost when a text passes through the memo again.
        QVERIFY(again.PrepareEditTask(dialog.taskId()));
        again.show();
        click(&again, "btnSave");
        QVERIFY(!again.isVisible());
        QCOMPARE(loadTask(*data, dialog.taskId())->title, stored);
        QCOMPARE(loadTask(*data, dialog.taskId())->content, stored);
    }

    // A reminder that would fall into a daylight-saving gap shows and is stored as the first moment after it.
    void reminderInAGap() {
        // A null array means the variable was not set, which differs from an empty value; the
        // guard below needs the difference to restore the earlier state exactly.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library reads TZ again only through this call, so it must follow the change of the
        // variable here and in the guard.
        tzset();
        // A failing QCOMPARE or QVERIFY returns at once; the guard still restores the zone, so
        // that later tests do not run in Berlin time.
        const auto restore = qScopeGuard([&zone] {
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            tzset();
        });
        const QDate change(2026, 3, 29); // 2:00 becomes 3:00
        // Confirms that the zone has taken effect. Without the gap the checks below would not test
        // what they are meant to.
        QVERIFY(!QDateTime(change, QTime(2, 20)).isValid());
        TsfrmTaskEdit dialog;
        showNew(dialog, 10, change); // 2:30, reminded ten minutes before
        // 2:30 less ten minutes is 2:20, which this day does not have; the first moment after the
        // gap is 3:00, half an hour later than the begin.
        QCOMPARE(dialog.pendingRemindTime(), QDateTime(change, QTime(3, 0)));
        QVERIFY(!part<QLabel>(&dialog, "lblRemindtime")->text().isEmpty());
        typeSubject(&dialog, QStringLiteral("In the gap"));
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(loadTask(*data, dialog.taskId())->remindTime, QDateTime(change, QTime(3, 0)));
    }

    // The editor never changes a task's date without the user, however far ahead it lies.
    void farDatesKept() {
        // A year within the range that checkTask accepts, so the save itself is allowed.
        const QDate far(2150, 6, 1);
        TsfrmTaskEdit dialog;
        showNew(dialog, 40, far);
        typeSubject(&dialog, QStringLiteral("Far"));
        // A spin box silently pulls a value into its range, so a maximum that is too low would
        // change the date without a word. The box is checked before the save and the row after it.
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->value(), 2150);
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(loadTask(*data, dialog.taskId())->date, far);
    }

    void cancelWritesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }

    // Cancel and Esc drop the changed subject without asking, unlike closing the window, which
    // closeQuestion covers. The rows are compared in full, so a change to an existing row would be
    // noticed as well as an added one.
    void cancelWritesNothing() {
        QFETCH(bool, escape);
        const QList<store::Record> before = taskRows();
        const qint64 id = before.first().value(QStringLiteral("Id")).toLongLong();
        TsfrmTaskEdit dialog;
        QVERIFY(dialog.PrepareEditTask(id));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        typeSubject(&dialog, QStringLiteral("Changed"));
        if (escape)
            QTest::keyClick(part<QPlainTextEdit>(&dialog, "editSubject"), Qt::Key_Escape);
        else
            click(&dialog, "btnCancel");
        QVERIFY(!dialog.isVisible());
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(dialog.taskId(), id);
        QCOMPARE(taskRows(), before);
    }

    // The answers to the closing question: Cancel keeps the dialog, No drops the input, and Yes
    // goes through the same checks as the Save button. With an empty subject, Yes leads to a
    // second message and the dialog stays open.
    void closeQuestion_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("messageCount");
        QTest::newRow("Cancel stays") << "Walk" << int(MessageResult::Cancel) << true << 0 << 1;
        QTest::newRow("No closes") << "Walk" << int(MessageResult::No) << false << 0 << 1;
        QTest::newRow("Yes saves") << "Walk" << int(MessageResult::Yes) << false << 1 << 1;
        QTest::newRow("Yes, invalid, stays") << "" << int(MessageResult::Yes) << true << 0 << 2;
    }

    void closeQuestion() {
        QFETCH(QString, subject);
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(int, added);
        QFETCH(int, messageCount);
        const int before = data->tbTask.count();
        TsfrmTaskEdit dialog;
        showNew(dialog);
        typeSubject(&dialog, subject);
        // The answer must be in place before close, since the question is asked and answered
        // within that call.
        seeded->answers = {MessageResult(answer)};
        dialog.close();
        QCOMPARE(seeded->messages.size(), messageCount);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Do you want to save change?"));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Confirmation);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::YesNoCancel);
        if (messageCount > 1)
            QCOMPARE(seeded->messages.at(1).text, QStringLiteral("Please fill in the subject blank."));
        QCOMPARE(dialog.isVisible(), open);
        QCOMPARE(data->tbTask.count(), before + added);
    }

    // The percent of a bar is whole and stays inside its frame at every value: centred on the bar where it fits,
    // else just right of the bar.
    void percentStaysWhole_data() {
        QTest::addColumn<int>("value");
        // The small values give a bar narrower than its text, the large ones a bar with room for
        // it, so both placements occur.
        for (int value : {0, 3, 8, 15, 25, 50, 100})
            QTest::addRow("%d%%", value) << value;
    }

    void percentStaysWhole() {
        QFETCH(int, value);
        TsfrmTaskEdit dialog;
        showNew(dialog);
        part<QTabWidget>(&dialog, "pgTaskEditor")->setCurrentIndex(1);
        auto* frame = part<QFrame>(&dialog, "prgPrority2");
        auto* bar = part<QLabel>(&dialog, "prgPrority");
        // The bar begins at x 3 of the frame, so a press at value + 3 sets exactly this value.
        mouseAt(frame, QEvent::MouseButtonPress, value + 3, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(dialog.priority(), value);
        QCOMPARE(bar->text(), QString::number(value) + QLatin1Char('%'));

        // The text's dark pixels on the bar's rows, inside the frame's border, in frame coordinates.
        const QImage image = frame->parentWidget()->grab(frame->geometry()).toImage();
        // The bar's geometry is relative to the same parent as the frame's; taking off the frame's
        // position turns it into coordinates of the picture.
        const QRect strip = bar->geometry().translated(-frame->pos());
        const QRect inside = frame->contentsRect();
        // Start values outside the possible range, so the first dark pixel replaces both. If none
        // is found, last stays -1.
        int first = inside.right() + 1;
        int last = -1;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        QVERIFY2(last >= 0, "no percent to be seen");
        const int advance = bar->fontMetrics().horizontalAdvance(bar->text());
        // The painted pixels are a little narrower than the advance, which includes the blank
        // margins of the glyphs. Four pixels are allowed for that; a cut-off digit would cost
        // more.
        QVERIFY2(last - first + 1 >= advance - 4,
                 qPrintable(QStringLiteral("%1 pixels of text, %2 wide").arg(last - first + 1).arg(advance)));
        // Strict comparisons: at least one column stays free between the text and the frame's
        // border on both sides.
        QVERIFY(first > inside.left() && last < inside.right());
        // The text needs 6 pixels more than its advance to stand on the bar. With an advance of
        // 24, for example, a bar of 30 holds it and one of 29 puts it to the right.
        if (advance + 6 <= bar->width())
            QVERIFY(first >= strip.left() && last <= strip.right());
        else
            QVERIFY2(first > strip.right(),
                     qPrintable(QStringLiteral("text from %1, bar to %2").arg(first).arg(strip.right())));
    }

    // For the frame, the value is x - 3, for the bar x itself, both held within 0 to 100. So frame
    // x 2 gives -1 and thus 0, frame x 110 gives 107 and thus 100, and bar x -5 gives 0.
    void frameAndBar_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("priority");
        QTest::newRow("frame x 2") << QByteArray("prgPrority2") << 2 << 0;
        QTest::newRow("frame x 53") << QByteArray("prgPrority2") << 53 << 50;
        QTest::newRow("frame x 103") << QByteArray("prgPrority2") << 103 << 100;
        QTest::newRow("frame x 110") << QByteArray("prgPrority2") << 110 << 100;
        QTest::newRow("bar x 20") << QByteArray("prgPrority") << 20 << 20;
        QTest::newRow("bar x -5") << QByteArray("prgPrority") << -5 << 0;
        QTest::newRow("bar x 140") << QByteArray("prgPrority") << 140 << 100;
    }

    void frameAndBar() {
        QFETCH(QByteArray, target);
        QFETCH(int, x);
        QFETCH(int, priority);
        TsfrmTaskEdit dialog;
        showNew(dialog);
        part<QTabWidget>(&dialog, "pgTaskEditor")->setCurrentIndex(1);
        auto* widget = part<QWidget>(&dialog, target.constData());
        // Any button sets the value on a press.
        mouseAt(widget, QEvent::MouseButtonPress, x, Qt::RightButton, Qt::RightButton);
        QCOMPARE(dialog.priority(), priority);
        QCOMPARE(part<QLabel>(&dialog, "prgPrority")->text(), QString::number(priority) + QLatin1Char('%'));
        // The two bars are independent: setting the priority leaves the progress at its proposed
        // 50.
        QCOMPARE(dialog.progress(), 50);
        // A move counts only while the left button is held.
        mouseAt(widget, QEvent::MouseMove, 30, Qt::NoButton, Qt::RightButton);
        QCOMPARE(dialog.priority(), priority);
        mouseAt(widget, QEvent::MouseMove, 30, Qt::NoButton, Qt::LeftButton);
        // The same x of 30 is 27 when measured from the frame and 30 when measured from the bar.
        QCOMPARE(dialog.priority(), target == "prgPrority2" ? 27 : 30);
    }

    // A stored reminder moment survives changes of begin and date; it is computed anew only when
    // the amount or the unit changes. The first dialog shows the one, the second the other, on the
    // row that the first has saved.
    void editOnlyBeginKeepsReminder() {
        const qint64 id = data->tbTask.append(storedTaskRow());
        const QDateTime stored(QDate(2026, 3, 9), QTime(18, 5));
        TsfrmTaskEdit dialog;
        QVERIFY(dialog.PrepareEditTask(id));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(part<QPlainTextEdit>(&dialog, "editSubject")->toPlainText(), QStringLiteral("Dentist"));
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeBegin")->currentText(), QStringLiteral("9:00"));
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeEnd")->currentText(), QStringLiteral("10:00"));
        QCOMPARE(part<QComboBox>(&dialog, "cbBeforeUnit")->currentText(), QStringLiteral("Hours"));
        QCOMPARE(part<QComboBox>(&dialog, "cbSound")->currentIndex(), 6);
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->currentIndex(), 5);
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->currentData().toInt(), 2);
        QCOMPARE(dialog.priority(), 30);
        QCOMPARE(dialog.pendingRemindTime(), stored);
        QCOMPARE(part<QLabel>(&dialog, "lblRemindtime")->text(), RemindMomentText(stored));

        part<QTabWidget>(&dialog, "pgTaskEditor")->setCurrentIndex(1);
        // Index 48 is 12:00. The end moves to half an hour after the new begin; the stored length
        // of one hour is not kept.
        choose(&dialog, "cbTimeBegin", 48);
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeEnd")->currentText(), QStringLiteral("12:30"));
        setSpin(&dialog, "editDay", 12);
        QCOMPARE(dialog.pendingRemindTime(), stored);
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.taskId(), id);
        TaskRecord saved = *loadTask(*data, id);
        QCOMPARE(saved.remindTime, stored);
        QCOMPARE(saved.beginSlot, 49);
        QCOMPARE(saved.endSlot, 51);
        QCOMPARE(saved.date, QDate(2026, 3, 12));

        // Changing the amount recomputes the moment from the date and begin shown.
        TsfrmTaskEdit again;
        QVERIFY(again.PrepareEditTask(id));
        again.show();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        // The row holds 2 hours, so 3 is a real change. It is taken from the 12:00 and 12 March
        // saved above: 12:00 less 3 hours is 9:00.
        setSpin(&again, "editBefore", 3);
        QCOMPARE(again.pendingRemindTime(), QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
        choose(&again, "cbBeforeUnit", 0);
        // With the unit switched to minutes the amount of 3 stays, and 12:00 less 3 minutes is
        // 11:57.
        QCOMPARE(again.pendingRemindTime(), QDateTime(QDate(2026, 3, 12), QTime(11, 57)));
        QCOMPARE(part<QLabel>(&again, "lblRemindtime")->text(), RemindMomentText(again.pendingRemindTime()));
    }

    // A row with values out of range must still open, show something valid in each damaged control
    // and save without a message. The category does not exist, begin lies below slot 1, end lies
    // beyond 97 (24:00), and the priority is above 100.
    void damagedRowOpensAndMends() {
        store::Record row = storedTaskRow();
        row.insert(QStringLiteral("classId"), 999);
        row.insert(QStringLiteral("task_Icon"), 57);
        row.insert(QStringLiteral("time_Begin"), 0);
        row.insert(QStringLiteral("time_End"), 140);
        row.insert(QStringLiteral("task_Prority"), 400);
        const qint64 id = data->tbTask.append(row);
        TsfrmTaskEdit dialog;
        QVERIFY(dialog.PrepareEditTask(id));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->currentIndex(), 0);
        QVERIFY(part<QComboBox>(&dialog, "cbIcon")->currentIndex() >= 0);
        QCOMPARE(part<QComboBox>(&dialog, "cbTimeBegin")->currentText(), QStringLiteral("0:00"));
        QVERIFY(dialog.priority() <= 100);
        click(&dialog, "btnSave");
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY(!dialog.isVisible());
        const TaskRecord saved = *loadTask(*data, id);
        // Loading the saved row again reports no damaged field, so the save has written the mended
        // values and not the ones it read.
        QVERIFY2(!saved.isDamaged(), qPrintable(saved.damagedFields.join(u',')));
        QCOMPARE(saved.classId, int(loadCategories(*data).first().id));
        QCOMPARE(saved.beginSlot, 1);
        // An id without a row is reported by the return value.
        QVERIFY(!dialog.PrepareEditTask(id + 1000));
    }

    // Return moves on to the next control, except in the two memos, where it stays and starts a
    // new line.
    void enterKey_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("icon to subject") << QByteArray("cbIcon") << QByteArray("editSubject");
        QTest::newRow("sound to month") << QByteArray("cbSound") << QByteArray("editMonth");
        QTest::newRow("group to icon") << QByteArray("cbGroup") << QByteArray("cbIcon");
        QTest::newRow("month to day") << QByteArray("editMonth") << QByteArray("editDay");
        QTest::newRow("begin to end") << QByteArray("cbTimeBegin") << QByteArray("cbTimeEnd");
        QTest::newRow("subject keeps") << QByteArray("editSubject") << QByteArray("editSubject");
        QTest::newRow("content keeps") << QByteArray("editContent") << QByteArray("editContent");
    }

    void enterKey() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        TsfrmTaskEdit dialog;
        showNew(dialog);
        auto* start = part<QWidget>(&dialog, from.constData());
        auto* pages = part<QTabWidget>(&dialog, "pgTaskEditor");
        // The start control must be on the visible page to take the focus, so the page is found by
        // asking whether the first one contains it.
        pages->setCurrentIndex(pages->widget(0)->isAncestorOf(start) ? 0 : 1);
        start->setFocus();
        // The focus may arrive a little after setFocus, so this waits for it; a key sent earlier
        // could be judged against the wrong control.
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(to));
        // A single line feed is the whole content: the memo of a new task was empty, and the key
        // went into the text.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(start))
            QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
        // Return must not press the Save button either: that would bring up the message about the
        // empty subject or close the dialog.
        QVERIFY(dialog.isVisible());
        QVERIFY(seeded->messages.isEmpty());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTaskEdit)
#include "tst_taskedit.moc"
