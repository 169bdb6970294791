// The calendar page's left side and hint panel: the month date picker, the to-do list of the current date and the
// hint panel beside a block, driven as a user would against a real seeded database.

#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "calendar/HintText.h"
#include "calendar/MonthDays.h"
#include "calendar/TaskSlots.h"
#include "calendar/frame_Calendar.h"
#include "calendar/sfrm_TaskEdit.h"
#include "core/Clock.h"
#include "skin/Skin.h"

#include "calendar/HintPanel.h"
#include "calendar/HintText.h"

#include "CalendarParts.h"
#include "Heard.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace calendar;
using namespace testsupport;

namespace {

// Tests reach the other weekdays by adding to this date: plus 1 is Monday, plus 4 is Thursday. In
// the month picker March 2031 begins on a Saturday, so the 9th opens row 3.
const QDate Sunday(2031, 3, 9); // a week far from the seeded demo task

QColor textColour(const QLabel* label) {
    // Reads the colour from the label's palette instead of grabbing pixels, so font rendering
    // cannot disturb the comparison.
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// Qt Test runs the private slots as tests and feeds a function such as dayLabels() from its _data
// partner, one call for each row. The helpers above the slots are ordinary members and are not run
// by themselves.
class TestDatePicker : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Declared after the store, so that default destruction, which goes in reverse order, also
    // takes the page down before the data it shows. Keep these two members in this order.
    std::unique_ptr<TfCalendar> page;

    // Tasks have to be in the store before this call, because the tests expect the freshly opened
    // page to show them already. The page is shown for real, as isVisible() stays false for
    // children of a window that was never shown.
    void openPage(const QDate& date) {
        page = std::make_unique<TfCalendar>(nullptr);
        page->InitCalendar();
        page->SetCurrentDate(date);
        page->show();
    }

    std::optional<TaskBlock> block(qint64 id) const { return taskBlock(&*page, id); }

    // Keeps the row order of the list, so comparing the result checks the sorting as well as the
    // texts.
    QStringList todoTexts() const {
        QStringList texts;
        for (int i = 0; i < part<QListWidget>(&*page, "lbTask")->count(); ++i)
            texts << part<QListWidget>(&*page, "lbTask")->item(i)->text();
        return texts;
    }

    // Comes over the grid onto a block and presses its hover button, as the user opens the hint panel.
    void openHint(qint64 id) {
        // The position is in grid coordinates, and the grid is taller than its view. Adding the
        // scroll position puts the pointer five pixels below the top of the visible part, wherever
        // the test has scrolled to.
        pointAt(part<QWidget>(&*page, "imgCalendarBack"), QPoint(5, 5 + page->scrollPosition()));
        pointAtBlock(&*page, id);
        // Guards the click below against a null button. A failing QVERIFY returns from this helper
        // only, so the calling test still runs on to its own checks.
        QVERIFY(weekView(&*page)->hoverButton());
        QTest::mouseClick(weekView(&*page)->hoverButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }
    // Runs before each test and again before each data row, so tasks added by one row are not
    // there for the next.
    void init() { seeded = std::make_unique<testsupport::SeededStore>(); }
    // Runs after failed tests too. The page goes first, while the store it was opened on still
    // exists.
    void cleanup() {
        page.reset();
        seeded.reset();
    }

    // Rows and columns count from 1, with Sunday in column 1; silver marks days of a neighbouring
    // month. August 2026 begins on a Saturday, in column 7 of row 1, so the 30th opens row 6, the
    // 31st is in column 2 and 1 September follows in column 3.
    void dayLabels_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("silver");
        QTest::newRow("June 2003 starts on Sunday") << QDate(2003, 6, 10) << 1 << 1 << 1 << false;
        QTest::newRow("June 2003 row 1 ends on the 7th") << QDate(2003, 6, 10) << 1 << 7 << 7 << false;
        QTest::newRow("August 2026 reaches row 6") << QDate(2026, 8, 3) << 6 << 2 << 31 << false;
        QTest::newRow("then September in silver") << QDate(2026, 8, 3) << 6 << 3 << 1 << true;
        QTest::newRow("February 2026 ends in row 4") << QDate(2026, 2, 20) << 5 << 1 << 1 << true;
        QTest::newRow("February 2027 opens with 31 January") << QDate(2027, 2, 5) << 1 << 1 << 31 << true;
        // Row 1 of December 2026 opens with 29 November. The last of the 42 cells lies 41 days
        // later, which is 9 January.
        QTest::newRow("December 2026 ends with January") << QDate(2026, 12, 15) << 6 << 7 << 9 << true;
    }

    void dayLabels() {
        QFETCH(QDate, date);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, day);
        QFETCH(bool, silver);
        openPage(date);
        QLabel* label = dayLabel(&*page, row, column);
        // The name carries the row digit and then the column digit, so row 6, column 3 is
        // "lblday63". This proves that the helper fetched the intended label before its contents
        // are judged.
        QCOMPARE(label->objectName(), QStringLiteral("lblday%1%2").arg(row).arg(column));
        QCOMPARE(label->text(), QString::number(day));
        QCOMPARE(textColour(label), silver ? QColor(192, 192, 192) : QColor(Qt::black));
        // Columns are 17 pixels apart starting at x = 8, so column 7 begins at 8 + 17 * 6 = 110.
        // The row tops are not evenly computed here but come from DayLabelTop().
        QCOMPARE(label->geometry(), QRect(8 + 17 * (column - 1), DayLabelTop(row), 17, 17));
    }

    void marksAndCaption() {
        openPage(QDate(2026, 12, 15)); // a Tuesday in row 3
        QLabel* label = dayLabel(&*page, 3, 3);
        QCOMPARE(label->text(), QStringLiteral("15"));
        // The day bar is measured from its label: column 3 starts at x = 42, so the bar covers 43
        // to 57 and leaves one pixel of the 17 free on either side.
        QCOMPARE(part<QWidget>(&*page, "imgDayBar")->geometry(), QRect(label->x() + 1, label->y() - 1, 15, 14));
        // The week bar begins at the first column whatever day is chosen and is 118 wide, one
        // pixel less than seven columns of 17.
        QCOMPARE(part<QWidget>(&*page, "imgWeekBar")->geometry(), QRect(8, label->y() - 1, 118, 14));
        QCOMPARE(part<QLabel>(&*page, "lblDate")->text(), MonthCaptionText(QDate(2026, 12, 15)));
    }

    // The cells of neighbouring months can be clicked too, and take the page to that month, even
    // across a year's end. Row 4 of December 2026 opens with the 20th, so its column 2 is the
    // 21st.
    void clickingADay_data() {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("black day") << QDate(2026, 12, 15) << 4 << 2 << QDate(2026, 12, 21);
        QTest::newRow("31 January from February") << QDate(2027, 2, 5) << 1 << 1 << QDate(2027, 1, 31);
        QTest::newRow("November from December") << QDate(2026, 12, 15) << 1 << 1 << QDate(2026, 11, 29);
        QTest::newRow("January of the next year") << QDate(2026, 12, 15) << 6 << 7 << QDate(2027, 1, 9);
        QTest::newRow("March from February") << QDate(2026, 2, 20) << 5 << 1 << QDate(2026, 3, 1);
    }

    void clickingADay() {
        QFETCH(QDate, shown);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QDate, selected);
        openPage(shown);
        // Only the left button chooses a day.
        QTest::mouseClick(dayLabel(&*page, row, column), Qt::RightButton);
        // Checked between the two clicks, since after the left click a wrongly accepted right
        // click could no longer be told apart.
        QCOMPARE(page->currentDate(), shown);
        QTest::mouseClick(dayLabel(&*page, row, column), Qt::LeftButton);
        QCOMPARE(page->currentDate(), selected);
        QCOMPARE(part<QLabel>(&*page, "lblDate")->text(), MonthCaptionText(selected));
    }

    // A month step keeps the day number but cuts it to the length of the month it reaches: from 31
    // March back gives 29 February in 2024 and 28 February in 2025. A step over the year's end
    // changes the year along with the month.
    void monthButtons_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QDate>("to");
        QTest::newRow("31 March back in a leap year") << QDate(2024, 3, 31) << false << QDate(2024, 2, 29);
        QTest::newRow("31 March back in a common year") << QDate(2025, 3, 31) << false << QDate(2025, 2, 28);
        QTest::newRow("31 January forward") << QDate(2026, 1, 31) << true << QDate(2026, 2, 28);
        QTest::newRow("December forward") << QDate(2026, 12, 15) << true << QDate(2027, 1, 15);
        QTest::newRow("January back") << QDate(2027, 1, 9) << false << QDate(2026, 12, 9);
    }

    void monthButtons() {
        QFETCH(QDate, from);
        QFETCH(bool, forward);
        QFETCH(QDate, to);
        openPage(from);
        QTest::mouseClick(forward ? part<QPushButton>(&*page, "btnNextMonth")
                                  : part<QPushButton>(&*page, "btnPrevMonth"),
                          Qt::LeftButton);
        QCOMPARE(page->currentDate(), to);
        QTest::mouseClick(part<QPushButton>(&*page, "btnToday"), Qt::LeftButton);
        // Compared with the application's own clock, so the test does not depend on the date it is
        // run.
        QCOMPARE(page->currentDate(), core::today());
    }

    void boldDaysAndTheToDoList() {
        const QDate day = Sunday.addDays(2);
        // The later task is added first on purpose: the list must come out ordered by start slot,
        // 37 before 41, and not by the order of insertion.
        seeded->addTask(day, 41, 45, QStringLiteral("Late"));
        seeded->addTask(day, 37, 39, QStringLiteral("Early\r\nsecond line"));
        seeded->addTask(day, 1, 2, QStringLiteral("Holiday"), HeaderItem);
        // A header item makes its day bold but puts no line into the to-do list. This Thursday
        // holds nothing else, so it can show both effects separately.
        seeded->addTask(Sunday.addDays(4), 1, 2, QStringLiteral("Only a header"), HeaderItem);
        openPage(day);
        // The line break inside the subject becomes a single space, which keeps each task on one
        // line. The header item "Holiday" is absent.
        QCOMPARE(todoTexts(), QStringList({QStringLiteral("Early second line"), QStringLiteral("Late")}));
        // Opening a date highlights no line; -1 is the list widget's value for no current row.
        QCOMPARE(part<QListWidget>(&*page, "lbTask")->currentRow(), -1);
        // 9 March 2031 is the Sunday of row 3.
        QVERIFY(dayLabel(&*page, 3, 3)->font().bold());
        QVERIFY(dayLabel(&*page, 3, 5)->font().bold());
        // Wednesday the 12th has no items at all, the counterpart to the two bold days around it.
        QVERIFY(!dayLabel(&*page, 3, 4)->font().bold());
        QTest::mouseClick(dayLabel(&*page, 3, 5), Qt::LeftButton);
        QVERIFY(todoTexts().isEmpty());
    }

    // A click on a line always selects its task, also on the line still highlighted after the selection went.
    void clickOnTheHighlightedLineSelects() {
        const QDate day = Sunday.addDays(1);
        const qint64 id = seeded->addTask(day, 37, 39, QStringLiteral("Only"));
        openPage(day);
        auto* list = part<QListWidget>(&*page, "lbTask");
        // Taken in viewport coordinates, which is why the clicks go to list->viewport() and not to
        // the list. The point stays usable after the date is set again, as the one task returns to
        // row 0.
        const QPoint line = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
        QCOMPARE(page->selectedTaskId(), id);
        page->SetCurrentDate(day); // the same day again: the selection goes, the line stays highlighted
        QCOMPARE(page->selectedTaskId(), -1);
        QCOMPARE(list->currentRow(), 0);
        // Row 0 is already current, so the list widget reports no change of current row. The
        // selection therefore has to follow from the click itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
        QCOMPARE(page->selectedTaskId(), id);
    }

    void toDoListSelectsAndEdits() {
        const QDate day = Sunday.addDays(1);
        const qint64 first = seeded->addTask(day, 37, 39, QStringLiteral("First"));
        const qint64 second = seeded->addTask(day, 41, 45, QStringLiteral("Second"));
        openPage(day);
        const QRect secondLine =
            part<QListWidget>(&*page, "lbTask")->visualItemRect(part<QListWidget>(&*page, "lbTask")->item(1));
        // Fixes the line height at 20 pixels.
        QCOMPARE(secondLine.height(), 20);
        QTest::mouseClick(part<QListWidget>(&*page, "lbTask")->viewport(), Qt::LeftButton, {}, secondLine.center());
        QCOMPARE(page->selectedTaskId(), second);
        QVERIFY(part<QPushButton>(&*page, "btnEditTask")->isEnabled());
        // Selecting a block selects its line.
        page->setScrollPosition(SlotTop(36));
        // The opposite direction to the list click above: the first block is selected while the
        // second line is still current, so the highlight has to move from row 1 to row 0.
        clickBlock(&*page, first);
        QCOMPARE(part<QListWidget>(&*page, "lbTask")->currentRow(), 0);

        QWidget* lines = part<QListWidget>(&*page, "lbTask")->viewport();
        // The first lambda brings up the edit dialog and the second cancels it. The plain click
        // moves the selection from the first task to the second, so the double-click must open the
        // dialog on a line that was just selected, and cancelling must leave that selection alone.
        QVERIFY(withModal<TsfrmTaskEdit>(
            [&] {
                QTest::mouseClick(lines, Qt::LeftButton, {}, secondLine.center());
                QTest::mouseDClick(lines, Qt::LeftButton, {}, secondLine.center());
            },
            [](TsfrmTaskEdit* dlg) { dlg->btnCancelClick(); }));
        QCOMPARE(page->selectedTaskId(), second);
        QCOMPARE(part<QListWidget>(&*page, "lbTask")->currentRow(), 1);
    }

    void deleteTakesTheLineAndTheHint() {
        const qint64 id = seeded->addTask(Sunday.addDays(1), 41, 45, QStringLiteral("Gone"));
        openPage(Sunday.addDays(1));
        page->setScrollPosition(SlotTop(40));
        openHint(id);
        QVERIFY(part<THintPanel>(&*page, "palTaskHint")->isVisible());
        // The block itself was never clicked here. Opening the hint through the hover button must
        // be enough to make its task the one that the delete button acts on.
        QTest::mouseClick(part<QPushButton>(&*page, "btnDeleteTask"), Qt::LeftButton);
        QVERIFY(todoTexts().isEmpty());
        QVERIFY(part<THintPanel>(&*page, "palTaskHint")->isHidden());
    }

    // Weekdays count from 1 for Sunday, so 2 is Monday and 6 is Friday. In the "bottom" row the
    // block's top lies 180 pixels down the view; a hint at the usual offset of 2 would start at
    // 182, and with at least 26 pixels of height it has to be pushed up to end at 208.
    void hintPlacement_data() {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("scroll"); // block top in the view is SlotTop(41) - scroll
        QTest::addColumn<QString>("rule");
        QTest::newRow("Monday opens on the right") << 2 << SlotTop(40) << "right";
        QTest::newRow("Friday opens on the left") << 6 << SlotTop(40) << "left";
        QTest::newRow("at the view's top") << 3 << SlotTop(41) << "top";
        QTest::newRow("kept above the view's bottom") << 3 << SlotTop(41) - 180 << "bottom";
    }

    void hintPlacement() {
        QFETCH(int, weekday);
        QFETCH(int, scroll);
        QFETCH(QString, rule);
        const qint64 id = seeded->addTask(Sunday.addDays(weekday - 1), 41, 42, QStringLiteral("Meeting"));
        openPage(Sunday);
        page->setScrollPosition(scroll);
        openHint(id);
        QVERIFY(part<THintPanel>(&*page, "palTaskHint")->isVisible());
        QCOMPARE(part<THintPanel>(&*page, "palTaskHint")->taskId(), id);
        // The block's rectangle and the hint's geometry are compared directly below, so both must
        // be in the same coordinates. The task has to lie in the week shown, or there is no block
        // to read.
        const QRect b = block(id)->rect;
        const QRect hint = part<THintPanel>(&*page, "palTaskHint")->geometry();
        QCOMPARE(hint.width(), 136);
        // The panel adds 26 pixels to the height of its text and stops growing at 207, a limit
        // reached once the text is 181 high.
        QCOMPARE(hint.height(), std::min(part<THintText>(&*page, "txtTaskHint")->height() + 26, 207));
        // On the left the offset of 142 is the panel's width of 136 plus a gap of 6 before the
        // block. For the "top" and "bottom" rows only the vertical position is checked.
        if (rule == QLatin1String("right"))
            QCOMPARE(hint.topLeft(), QPoint(b.x() + 54, b.y() + 2));
        else if (rule == QLatin1String("left"))
            QCOMPARE(hint.topLeft(), QPoint(b.x() - 142, b.y() + 2));
        else if (rule == QLatin1String("top"))
            QCOMPARE(hint.y(), 2);
        else
            QCOMPARE(hint.y(), 208 - hint.height());
        const QList<MarkupLine> lines = part<THintText>(&*page, "txtTaskHint")->lines();
        QCOMPARE(lines.first().text, QStringLiteral("Meeting"));
        QCOMPARE(lines.first().style, MarkupLine::Title);
        QCOMPARE(lines.last().style, MarkupLine::Date);
        QCOMPARE(lines.last().alignment, Qt::AlignRight);
        // A task at slot 41 reads 10:00 am, forty quarter hours after midnight with slots counted
        // from 1. The two leading blanks and the trailing one belong to the text.
        QVERIFY(lines.last().text.endsWith(QStringLiteral("  10:00 am ")));
    }

    // A subject that looks like the hint's style tags is shown as typed, line by line.
    void hintShowsTheSubjectAsTyped() {
        const qint64 id = seeded->addTask(Sunday.addDays(2), 41, 42, QStringLiteral("<center>Big\r\n<date>news"));
        openPage(Sunday);
        page->setScrollPosition(SlotTop(40));
        openHint(id);
        const QList<MarkupLine> lines = part<THintText>(&*page, "txtTaskHint")->lines();
        // Two lines of subject, an empty spacer and the date line. Were the typed tags taken as
        // markup, the texts and the left alignment checked below would differ.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0).text, QStringLiteral("<center>Big"));
        QCOMPARE(lines.at(0).alignment, Qt::AlignLeft);
        QCOMPARE(lines.at(1).text, QStringLiteral("<date>news"));
        QCOMPARE(lines.at(1).style, MarkupLine::Title);
        QCOMPARE(lines.at(2).text, QString());
        // A screen reader hears the lines as shown, one after the other.
        auto* text = part<THintText>(&*page, "txtTaskHint");
        QVERIFY(text->accessibleName().startsWith(QStringLiteral("<center>Big <date>news ")));
        QCOMPARE(text->accessibleName(),
                 QStringList({lines.at(0).text, lines.at(1).text, lines.at(3).text}).join(u' ').simplified());
        // The second entry is the hint that goes with the name; the text has none.
        QCOMPARE(testsupport::heard(text), (QStringList{text->accessibleName(), QString()}));
    }

    void hintAlarmSwitchAndClosing() {
        const qint64 id = seeded->addTask(Sunday.addDays(1), 41, 45, QStringLiteral("Call"));
        // Sets only the reminder time and leaves the flag for the alarm alone, so the hint starts
        // with the "off" picture. It has to happen before openPage().
        seeded->data().tbTask.update(id, {{QStringLiteral("remind_Time"), QDateTime(Sunday, QTime(9, 0))}});
        openPage(Sunday);
        page->setScrollPosition(SlotTop(40));
        openHint(id);
        QVERIFY(part<QLabel>(&*page, "imgRemind1")->isVisible());
        QVERIFY(part<QLabel>(&*page, "imgRemind2")->isHidden());
        // The pictures are heard as the state they show, their hints as what a click does; the "x" as Close.
        QCOMPARE(testsupport::heard(part<QLabel>(&*page, "imgRemind1")),
                 (QStringList{QStringLiteral("Alarm off"), QStringLiteral("Enable alarm")}));
        QCOMPARE(testsupport::heard(part<QLabel>(&*page, "imgRemind2")),
                 (QStringList{QStringLiteral("Alarm on"), QStringLiteral("Disable alarm")}));
        QCOMPARE(testsupport::heard(part<QPushButton>(&*page, "btnHintClose")),
                 (QStringList{QStringLiteral("Close"), QStringLiteral("Close")}));
        QTest::mouseClick(part<QLabel>(&*page, "imgRemind1"), Qt::LeftButton);
        // Loaded again from the store, so the click must have saved the new state and not merely
        // exchanged the pictures.
        QVERIFY(loadTask(seeded->data(), id)->remindNeed);
        QVERIFY(part<QLabel>(&*page, "imgRemind2")->isVisible());
        QVERIFY(part<QLabel>(&*page, "imgRemind1")->isHidden());
        QTest::mouseClick(part<QLabel>(&*page, "imgRemind2"), Qt::LeftButton);
        QVERIFY(!loadTask(seeded->data(), id)->remindNeed);
        // While the hint is open, the block's hover button carries this text.
        QCOMPARE(weekView(&*page)->hoverButton()->text(), QStringLiteral("-> <-"));
        QTest::mouseClick(part<QPushButton>(&*page, "btnHintClose"), Qt::LeftButton);
        QVERIFY(part<THintPanel>(&*page, "palTaskHint")->isHidden());
        // Opened a second time to show that closing with the button does not prevent it, and to
        // have a visible hint for the week change to hide.
        openHint(id);
        QVERIFY(part<THintPanel>(&*page, "palTaskHint")->isVisible());
        command(&*page, "Nextweek1");
        QVERIFY(part<THintPanel>(&*page, "palTaskHint")->isHidden());
    }

    void longHintScrolls() {
        const qint64 id =
            seeded->addTask(Sunday.addDays(1), 41, 45,
                            QString(40, QLatin1Char('w')).append(QStringLiteral(" many words").repeated(30)));
        openPage(Sunday);
        page->setScrollPosition(SlotTop(40));
        page->activateWindow();
        // Keyboard focus exists only in an active window, so without this wait the hasFocus()
        // check below could fail by timing alone.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        openHint(id);
        QCOMPARE(part<THintPanel>(&*page, "palTaskHint")->height(), 207);
        QVERIFY(part<QScrollBar>(&*page, "scrollbarTaskHint")->isVisible());
        QVERIFY(part<THintPanel>(&*page, "palTaskHint")->hasFocus());
        // An angle delta of -120 is one notch of an ordinary wheel, turned downwards. The event is
        // sent to the page and not to the panel, so the page has to pass it on to the open hint.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page.get(), &wheel);
        QCOMPARE(part<QScrollBar>(&*page, "scrollbarTaskHint")->value(), 24);
        // The text is moved up by exactly the scroll bar's value, hence the opposite sign.
        QCOMPARE(part<THintText>(&*page, "txtTaskHint")->y(), -24);
    }

    // A double-click is a press that selects the day under the pointer, then the double-click itself.
    void doubleClickOpensTheAnalysis_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QDate>("date");
        QTest::newRow("day label") << "lblday42" << QPoint(8, 8) << QDate(2026, 12, 21);
        QTest::newRow("month caption") << "lblDate" << QPoint(5, 5) << QDate(2026, 12, 15);
        QTest::newRow("picker panel") << "palDatePicker" << QPoint(3, 120) << QDate(2026, 12, 15);
        QTest::newRow("day header") << "imgCalendarBar" << QPoint(DayColumnLeft(5) + 3, 30) << QDate(2026, 12, 17);
        QTest::newRow("time grid") << "imgCalendarBack" << QPoint(DayColumnLeft(1) + 3, 100) << QDate(2026, 12, 13);
        QTest::newRow("day band") << "imgBarC2" << QPoint(3, 100) << QDate(2026, 12, 15);
    }

    void doubleClickOpensTheAnalysis() {
        QFETCH(QString, name);
        QFETCH(QPoint, pos);
        QFETCH(QDate, date);
        openPage(QDate(2026, 12, 15));
        // With the grid scrolled to its start, the position 100 pixels down in the "time grid" row
        // lies in the visible part.
        page->setScrollPosition(0);
        // Looked up as a plain QWidget because the rows name widgets of different kinds. The check
        // that follows stops the row if a name is not found.
        auto* target = page->findChild<QWidget*>(name);
        QVERIFY(target);
        QString caption;
        QVERIFY(withModal<TsfrmBiorhythmAnalyse>(
            [&] {
                QTest::mouseClick(target, Qt::LeftButton, {}, pos);
                QTest::mouseDClick(target, Qt::LeftButton, {}, pos);
            },
            [&](TsfrmBiorhythmAnalyse* dlg) {
                // Copied into a variable outside the lambda, because the dialog is closed in the
                // next statement and the caption is examined only afterwards.
                caption = dlg->windowTitle();
                dlg->btnOkClick();
            }));
        QCOMPARE(page->currentDate(), date);
        QVERIFY(caption.startsWith(QStringLiteral("Ann's Biorhythm Status On ")));
    }
};

// Supplies main() with a QApplication, which widgets need. The include after it brings in the
// generated meta-object code, required here because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
