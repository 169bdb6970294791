// A weekly series on the calendar page of a real seeded database: its occurrences in three weeks with the mark
// that says they repeat, each block selected as the occurrence it is, and the question "Only this occurrence" /
// "All occurrences" on deleting and on opening one in the editor.

#include "calendar/HintPanel.h"
#include "calendar/SeriesStore.h"
#include "calendar/TaskSlots.h"
#include "calendar/TaskStore.h"
#include "calendar/frame_Calendar.h"
#include "calendar/sfrm_TaskEdit.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "CalendarParts.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace calendar;
using namespace testsupport;
using skin::MessageResult;

namespace {

// A Sunday far from the seeded demo task; the series is on its Wednesday and every Wednesday after, 09:00 to 10:00.
const QDate Sunday(2031, 3, 9);
const QDate FirstWednesday = Sunday.addDays(3);

QDateTime wednesday(int week, int hour = 9) {
    return QDateTime(FirstWednesday.addDays(7 * week), QTime(hour, 0));
}

} // namespace

class TestSeriesPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    TdatMain* data = nullptr;
    std::unique_ptr<TfCalendar> page;
    qint64 series = 0;

    // A weekly series on the local clock, as the editor saves one.
    qint64 addWeekly(const QString& title) {
        TaskRecord row;
        row.classId = 1;
        row.title = title;
        row.date = FirstWednesday;
        row.beginSlot = BeginSlotFromIndex(36); // 9:00
        row.endSlot = EndSlotFromIndex(39);     // 10:00
        row.remindTime = wednesday(0).addSecs(-600);
        row.remindBefore = 10;
        TaskSeries s;
        s.series.start = wednesday(0);
        s.series.seconds = 3600;
        s.series.rrule = "FREQ=WEEKLY;BYDAY=WE";
        return TaskStore::instance().saveSeries(*data, row, s).id;
    }

    void openPage() {
        page = std::make_unique<TfCalendar>(nullptr);
        page->InitCalendar();
        page->show();
        page->setScrollPosition(SlotTop(30));
    }

    // The weeks 0..2 whose Wednesday shows the series, with the clock hour each begins at.
    QList<QPair<int, int>> shownWeeks() {
        QList<QPair<int, int>> weeks;
        for (int week = 0; week < 3; ++week) {
            page->SetCurrentDate(Sunday.addDays(7 * week));
            for (const TaskBlock& b : weekView(&*page)->blocks())
                if (b.repeats)
                    weeks << qMakePair(week, (b.rect.top() + page->scrollPosition()) / SlotPixels / 4);
        }
        return weeks;
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }

    void init() {
        seeded = std::make_unique<SeededStore>();
        data = &seeded->data();
        data->tbTask.open();
        data->tbTaskClass.open();
        series = addWeekly(QStringLiteral("Weekly"));
        openPage();
    }

    // Chooses entry n of a drop-down list from the keyboard.
    static void chooseEntry(QComboBox* box, int n) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < n; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), n);
    }
    static void typeNumber(QSpinBox* box, int value) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QCOMPARE(box->value(), value);
    }

    void cleanup() {
        page.reset();
        data = nullptr;
        seeded.reset();
    }

    // Each week shows its own occurrence with the mark; a task of its own in the same style has none. A click on the
    // second week's occurrence selects that occurrence where it stands, not the series' first day.
    void occurrencesInEveryWeekWithTheirMark() {
        const qint64 plain = seeded->addTask(FirstWednesday.addDays(8), 37, 40, QStringLiteral("Plain"), 1);
        for (int week = 0; week < 3; ++week) {
            page->SetCurrentDate(Sunday.addDays(7 * week));
            const std::optional<TaskBlock> b = occurrenceBlock(&*page, series, wednesday(week));
            QVERIFY2(b.has_value(), qPrintable(QString::number(week)));
            QVERIFY(b->repeats);
            QCOMPARE(b->caption, QStringLiteral("Weekly"));
        }
        page->SetCurrentDate(Sunday.addDays(7));
        const std::optional<TaskBlock> own = occurrenceBlock(&*page, plain, {});
        const std::optional<TaskBlock> repeating = occurrenceBlock(&*page, series, wednesday(1));
        QVERIFY(own && repeating);
        QVERIFY(!own->repeats);
        QCOMPARE(own->style, repeating->style);

        // The mark is drawn: the repeating block's top right corner differs from the plain one's in the same style.
        TBlockLayer* layer = weekView(&*page)->blockLayer(false);
        const QImage shot = layer->grab().toImage();
        const QPoint layerOffset = layer->pos();
        auto corner = [&](const TaskBlock& b) {
            const QRect r = b.rect.translated(-layerOffset);
            return shot.copy(QRect(r.right() - 13, r.top() + 2, 11, 11));
        };
        QVERIFY(corner(*repeating) != corner(*own));

        // A caption of one long word wraps beside the mark: the mark's corner looks as it does without a caption.
        const QImage markAlone = corner(*repeating);
        TaskRecord row = *loadTask(*data, series);
        row.title = QStringLiteral("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
        TaskStore::instance().saveSeries(*data, row, *loadSeries(*data, series));
        QCOMPARE(occurrenceBlock(&*page, series, wednesday(1))->caption, row.title);
        const QImage withCaption = layer->grab().toImage();
        const QRect r = repeating->rect.translated(-layerOffset);
        QCOMPARE(withCaption.copy(QRect(r.right() - 13, r.top() + 2, 11, 11)), markAlone);
        QVERIFY(withCaption.copy(r) != shot.copy(r)); // the caption was drawn

        clickOccurrence(&*page, series, wednesday(1));
        QCOMPARE(page->selectedTaskId(), series);
        QCOMPARE(page->selectedOccurrence(), wednesday(1));
        QCOMPARE(page->currentDate(), wednesday(1).date());
        QVERIFY(part<QPushButton>(&*page, "btnDeleteTask")->isEnabled());
    }

    void deletingAnOccurrence_data() {
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<QList<int>>("weeksLeft");
        QTest::newRow("only this") << MessageResult::ThisOccurrence << QList<int>{0, 2};
        QTest::newRow("all") << MessageResult::AllOccurrences << QList<int>{};
        QTest::newRow("cancel") << MessageResult::Cancel << QList<int>{0, 1, 2};
    }

    void deletingAnOccurrence() {
        QFETCH(MessageResult, answer);
        QFETCH(QList<int>, weeksLeft);
        page->SetCurrentDate(Sunday.addDays(7));
        clickOccurrence(&*page, series, wednesday(1));
        seeded->answer = answer;
        QTest::mouseClick(part<QPushButton>(&*page, "btnDeleteTask"), Qt::LeftButton);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().buttons, skin::MessageButtons::OccurrenceScope);
        QVERIFY(seeded->messages.first().text.contains(QStringLiteral("[Weekly]")));
        QList<int> left;
        for (const auto& [week, hour] : shownWeeks())
            left << week;
        QCOMPARE(left, weeksLeft);
        QCOMPARE(isSeries(*data, series), answer != MessageResult::AllOccurrences);
    }

    // Opening the second week's occurrence asks; only this edits that occurrence (its day in the editor, a row of
    // its own after the save); all edits the series' row, and every week moves with it.
    void openingAnOccurrence_data() {
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<QDate>("shownDate");
        QTest::addColumn<QList<QPair<int, int>>>("weeksAfter");
        QTest::newRow("only this") << MessageResult::ThisOccurrence << wednesday(1).date()
                                   << QList<QPair<int, int>>{{0, 9}, {1, 11}, {2, 9}};
        QTest::newRow("all") << MessageResult::AllOccurrences << FirstWednesday
                             << QList<QPair<int, int>>{{0, 11}, {1, 11}, {2, 11}};
    }

    void openingAnOccurrence() {
        QFETCH(MessageResult, answer);
        QFETCH(QDate, shownDate);
        using Weeks = QList<QPair<int, int>>;
        QFETCH(Weeks, weeksAfter);
        page->SetCurrentDate(Sunday.addDays(7));
        clickOccurrence(&*page, series, wednesday(1));
        seeded->answer = answer;
        QDate shown;
        QVERIFY(withModal<TsfrmTaskEdit>([&] { doubleClickOccurrence(&*page, series, wednesday(1)); },
                                         [&](TsfrmTaskEdit* dlg) {
                                             shown = QDate(part<QSpinBox>(dlg, "editYear")->value(),
                                                           part<QSpinBox>(dlg, "editMonth")->value(),
                                                           part<QSpinBox>(dlg, "editDay")->value());
                                             part<QComboBox>(dlg, "cbTimeBegin")->setCurrentIndex(44); // 11:00
                                             dlg->btnSaveClick();
                                         }));
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().buttons, skin::MessageButtons::OccurrenceScope);
        QCOMPARE(shown, shownDate);
        QCOMPARE(shownWeeks(), weeksAfter);
        QCOMPARE(loadOverrides(*data, series).size(), answer == MessageResult::ThisOccurrence ? 1 : 0);
    }

    // Dragging the second week's occurrence two hours down (or its bottom edge an hour down) asks; only this moves
    // that occurrence, all move every week's, a task of its own moves without a question.
    void movingAnOccurrence_data() {
        QTest::addColumn<bool>("resize");
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<QList<QPair<int, int>>>("weeksAfter");
        QTest::addColumn<QList<int>>("heightsAfter"); // in slots
        QTest::newRow("move only this") << false << MessageResult::ThisOccurrence
                                        << QList<QPair<int, int>>{{0, 9}, {1, 11}, {2, 9}} << QList<int>{4, 4, 4};
        QTest::newRow("move all") << false << MessageResult::AllOccurrences
                                  << QList<QPair<int, int>>{{0, 11}, {1, 11}, {2, 11}} << QList<int>{4, 4, 4};
        QTest::newRow("move cancelled") << false << MessageResult::Cancel
                                        << QList<QPair<int, int>>{{0, 9}, {1, 9}, {2, 9}} << QList<int>{4, 4, 4};
        QTest::newRow("resize only this") << true << MessageResult::ThisOccurrence
                                          << QList<QPair<int, int>>{{0, 9}, {1, 9}, {2, 9}} << QList<int>{4, 8, 4};
        QTest::newRow("resize all") << true << MessageResult::AllOccurrences
                                    << QList<QPair<int, int>>{{0, 9}, {1, 9}, {2, 9}} << QList<int>{8, 8, 8};
    }

    void movingAnOccurrence() {
        QFETCH(bool, resize);
        QFETCH(MessageResult, answer);
        using Weeks = QList<QPair<int, int>>;
        QFETCH(Weeks, weeksAfter);
        QFETCH(QList<int>, heightsAfter);
        page->SetCurrentDate(Sunday.addDays(7));
        const std::optional<TaskBlock> b = occurrenceBlock(&*page, series, wednesday(1));
        QVERIFY(b.has_value());
        QWidget* layer = weekView(&*page)->blockLayer(false);
        const QPoint from = resize ? QPoint(b->rect.center().x(), b->rect.bottom() - 1) - layer->pos()
                                   : skin::panelInnerArea(b->rect).topLeft() + QPoint(3, 3) - layer->pos();
        const QPoint to = from + QPoint(0, resize ? 4 * SlotPixels : 8 * SlotPixels);
        seeded->answer = answer;
        QTest::mousePress(layer, Qt::LeftButton, {}, from);
        QTest::mouseMove(layer, from + QPoint(0, SlotPixels));
        QTest::mouseMove(layer, to);
        QTest::mouseRelease(layer, Qt::LeftButton, {}, to);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().buttons, skin::MessageButtons::OccurrenceScope);
        QCOMPARE(shownWeeks(), weeksAfter);
        QList<int> heights;
        for (int week = 0; week < 3; ++week) {
            page->SetCurrentDate(Sunday.addDays(7 * week));
            for (const TaskBlock& shown : weekView(&*page)->blocks())
                if (shown.repeats)
                    heights << (shown.rect.height() + 1) / SlotPixels;
        }
        QCOMPARE(heights, heightsAfter);
    }

    // On the Sunday the clocks go forward, a task at 1:00 with its alarm half an hour before, dragged to 4:00: the
    // alarm is half an hour before 4:00, not three hours of real time later than it was (which is after 4:00).
    void alarmKeepsItsLeadAcrossTheClockChange() {
        struct BerlinClock {
            const QByteArray before = qgetenv("TZ");
            BerlinClock() { setZone("Europe/Berlin"); }
            ~BerlinClock() { setZone(before); }
            static void setZone(const QByteArray& zone) {
                qputenv("TZ", zone);
                tzset();
            }
        } berlin;
        const QDate change(2027, 3, 28);
        const qint64 id = seeded->addTask(change, 5, 7, QStringLiteral("Early"), 1);
        TaskRecord task = *loadTask(*data, id);
        task.remindNeed = true;
        task.remindTime = QDateTime(change, QTime(0, 30));
        writeTask(*data, task);
        page->SetCurrentDate(change);
        page->setScrollPosition(0);
        const std::optional<TaskBlock> b = occurrenceBlock(&*page, id, {});
        QVERIFY(b.has_value());
        QWidget* layer = weekView(&*page)->blockLayer(false);
        const QPoint from = skin::panelInnerArea(b->rect).topLeft() + QPoint(3, 3) - layer->pos();
        const QPoint to = from + QPoint(0, 12 * SlotPixels);
        QTest::mousePress(layer, Qt::LeftButton, {}, from);
        QTest::mouseMove(layer, to);
        QTest::mouseRelease(layer, Qt::LeftButton, {}, to);
        const std::optional<TaskRecord> moved = loadTask(*data, id);
        QCOMPARE(moved->beginSlot, 17);
        QCOMPARE(moved->remindTime, QDateTime(change, QTime(3, 30), QTimeZone("Europe/Berlin")));
    }

    void movingATaskOfItsOwn() {
        const qint64 plain = seeded->addTask(FirstWednesday.addDays(8), 37, 41, QStringLiteral("Plain"), 1);
        page->SetCurrentDate(Sunday.addDays(7));
        const std::optional<TaskBlock> b = occurrenceBlock(&*page, plain, {});
        QVERIFY(b.has_value());
        QWidget* layer = weekView(&*page)->blockLayer(false);
        const QPoint from = skin::panelInnerArea(b->rect).topLeft() + QPoint(3, 3) - layer->pos();
        const QPoint to = from + QPoint(ColumnPitch, SlotPixels); // a day later, a quarter hour later
        QTest::mousePress(layer, Qt::LeftButton, {}, from);
        QTest::mouseMove(layer, to);
        QTest::mouseRelease(layer, Qt::LeftButton, {}, to);
        QVERIFY(seeded->messages.isEmpty());
        const std::optional<TaskRecord> moved = loadTask(*data, plain);
        QCOMPARE(moved->date, FirstWednesday.addDays(9));
        QCOMPARE(moved->beginSlot, 38);
        QCOMPARE(moved->endSlot, 42);
    }

    // The series' rows are read again whenever the database changed since the last reading: a row written without
    // any announcement, and a change rolled back after it was read inside its transaction.
    void readingFollowsEveryChange() {
        auto titles = [&] {
            QStringList found;
            for (const TaskRecord& t : loadOccurrences(*data, FirstWednesday, FirstWednesday.addDays(14)))
                found << t.title;
            return found;
        };
        const QStringList weekly(3, QStringLiteral("Weekly"));
        QCOMPARE(titles(), weekly);
        TaskRecord row = *loadTask(*data, series);
        row.title = QStringLiteral("Renamed");
        writeTask(*data, row);
        QCOMPARE(titles(), QStringList(3, QStringLiteral("Renamed")));
        {
            store::Transaction transaction(data->dbMain.db());
            TaskSeries changed = *loadSeries(*data, series);
            changed.series.rrule = "FREQ=WEEKLY;INTERVAL=2;BYDAY=WE";
            writeSeries(*data, changed);
            QCOMPARE(titles().size(), 2);
        }
        QCOMPARE(titles(), QStringList(3, QStringLiteral("Renamed")));
    }

    // The to-do list's line of the second week's occurrence selects that occurrence; the hint panel opened from its
    // block shows it, and its alarm switch asks: only this arms that occurrence alone.
    void listAndHintKnowTheOccurrence() {
        page->SetCurrentDate(wednesday(1).date());
        auto* list = part<QListWidget>(&*page, "lbTask");
        QCOMPARE(list->count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(page->selectedTaskId(), series);
        QCOMPARE(page->selectedOccurrence(), wednesday(1));
        QCOMPARE(page->currentDate(), wednesday(1).date());

        const Spot spot = occurrenceSpot(&*page, series, wednesday(1));
        QVERIFY(onBlockLayer(spot));
        pointAt(spot.widget, spot.pos);
        QPushButton* button = weekView(&*page)->hoverButton();
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        THintPanel* hint = weekView(&*page)->hintPanel();
        QTRY_VERIFY(hint->isVisible());
        QCOMPARE(hint->taskId(), series);
        QCOMPARE(hint->occurrence(), wednesday(1));
        seeded->answer = MessageResult::ThisOccurrence;
        QTest::mouseClick(part<QLabel>(hint, "imgRemind1"), Qt::LeftButton);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().buttons, skin::MessageButtons::OccurrenceScope);
        const QList<QPair<QDateTime, qint64>> own = loadOverrides(*data, series);
        QCOMPARE(own.size(), 1);
        QCOMPARE(own.first().first, wednesday(1));
        QVERIFY(loadTask(*data, own.first().second)->remindNeed);
        QVERIFY(!loadTask(*data, series)->remindNeed);
    }

    void wordsFollowTheSettings_data();
    void wordsFollowTheSettings();
    void ruleTheEditorCannotShow();
    void seriesMadeInTheEditor();
    void repeatEndingBeforeTheDayIsRefused();
    void weekdaysChangedForAllOccurrences();
};

// What the Repeat tab of the editor sets, from the keyboard, and the words it shows for it.
void TestSeriesPage::wordsFollowTheSettings_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("frequency"); // the entry of "Repeat:"
    QTest::addColumn<int>("every");
    QTest::addColumn<QList<int>>("weekdays"); // 1 Monday .. 7 Sunday
    QTest::addColumn<int>("monthly");
    QTest::addColumn<int>("end"); // Never, Until, After
    QTest::addColumn<QString>("words");
    QTest::newRow("none") << QDate(2027, 1, 5) << 0 << 1 << QList<int>{} << 0 << 0 << QStringLiteral("Does not repeat");
    QTest::newRow("every second Tuesday until") << QDate(2027, 1, 5) << 2 << 2 << QList<int>{2} << 0 << 1
                                                << QStringLiteral("Every second Tuesday until 30 June 2027");
    QTest::newRow("several weekdays") << QDate(2027, 1, 4) << 2 << 1 << QList<int>{1, 3, 5} << 0 << 0
                                      << QStringLiteral("Every week on Monday, Wednesday and Friday");
    QTest::newRow("every 12th day, 10 times")
        << QDate(2027, 1, 4) << 1 << 12 << QList<int>{} << 0 << 2 << QStringLiteral("Every 12th day, 10 times");
    QTest::newRow("last Friday") << QDate(2027, 1, 29) << 3 << 1 << QList<int>{} << 2 << 0
                                 << QStringLiteral("Every month on the last Friday");
    QTest::newRow("second Tuesday") << QDate(2027, 1, 12) << 3 << 3 << QList<int>{} << 1 << 0
                                    << QStringLiteral("Every third month on the second Tuesday");
    QTest::newRow("yearly") << QDate(2028, 2, 29) << 4 << 1 << QList<int>{} << 0 << 0
                            << QStringLiteral("Every year on 29 February");
}

void TestSeriesPage::wordsFollowTheSettings() {
    QFETCH(QDate, start);
    QFETCH(int, frequency);
    QFETCH(int, every);
    QFETCH(QList<int>, weekdays);
    QFETCH(int, monthly);
    QFETCH(int, end);
    QFETCH(QString, words);
    TsfrmTaskEdit dlg;
    dlg.PrepareNewTask(36, start);
    dlg.show();
    auto* tabs = part<QTabWidget>(&dlg, "pgTaskEditor");
    tabs->setCurrentIndex(2);
    auto* repeat = part<QComboBox>(&dlg, "cbRepeat");
    QCOMPARE(repeat->accessibleName(), QStringLiteral("Repeat"));
    chooseEntry(repeat, frequency);
    if (frequency != 0)
        typeNumber(part<QSpinBox>(&dlg, "editEvery"), every);
    static const char* const days[] = {"chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkSun"};
    for (int day : weekdays) {
        auto* box = part<QCheckBox>(&dlg, days[day - 1]);
        QVERIFY(box->isEnabled());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
    }
    if (frequency == 3)
        chooseEntry(part<QComboBox>(&dlg, "cbMonthlyBy"), monthly);
    if (frequency != 0)
        chooseEntry(part<QComboBox>(&dlg, "cbRepeatEnd"), end);
    if (end == 1)
        part<QDateEdit>(&dlg, "editUntil")->setDate(QDate(2027, 6, 30));
    if (end == 2)
        typeNumber(part<QSpinBox>(&dlg, "editCount"), 10);
    QCOMPARE(part<QLabel>(&dlg, "lblRepeatWords")->text(), words);
    QCOMPARE(part<QLabel>(&dlg, "lblRepeatWords")->accessibleName(), words);
    QCOMPARE(part<QSpinBox>(&dlg, "editEvery")->isEnabled(), frequency != 0);
    dlg.btnCancelClick();
}

// A rule the Repeat tab cannot show is shown in words and kept: its settings cannot be changed.
void TestSeriesPage::ruleTheEditorCannotShow() {
    TaskRecord row = *loadTask(*data, series);
    TaskSeries kept = *loadSeries(*data, series);
    kept.series.rrule = "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1";
    TaskStore::instance().saveSeries(*data, row, kept);
    TsfrmTaskEdit dlg;
    QVERIFY(dlg.PrepareEditSeries(series));
    QCOMPARE(part<QLabel>(&dlg, "lblRepeatWords")->text(), QStringLiteral("Repeats as the original says"));
    QVERIFY(!part<QComboBox>(&dlg, "cbRepeat")->isEnabled());
    part<QComboBox>(&dlg, "cbTimeBegin")->setCurrentIndex(40);
    dlg.btnSaveClick();
    QCOMPARE(loadSeries(*data, series)->series.rrule, kept.series.rrule);
    QCOMPARE(loadSeries(*data, series)->series.start, wednesday(0, 10));
}

// "+" on the page, the subject typed, weekly on Monday and Friday chosen on the Repeat tab: the series keeps the
// local clock and shows in three weeks, twice in each, with the mark.
void TestSeriesPage::seriesMadeInTheEditor() {
    page->SetCurrentDate(Sunday);
    page->setScrollPosition(SlotTop(36)); // a new task begins at 9:00
    QVERIFY(withModal<TsfrmTaskEdit>(
        [&] { QTest::mouseClick(part<QPushButton>(&*page, "btnAddTask"), Qt::LeftButton); },
        [&](TsfrmTaskEdit* dlg) {
            QTest::keyClicks(part<QPlainTextEdit>(dlg, "editSubject"), QStringLiteral("Made"));
            part<QTabWidget>(dlg, "pgTaskEditor")->setCurrentIndex(2);
            chooseEntry(part<QComboBox>(dlg, "cbRepeat"), 2);
            for (const char* day : {"chkMon", "chkFri"}) {
                part<QCheckBox>(dlg, day)->setFocus();
                QTest::keyClick(part<QCheckBox>(dlg, day), Qt::Key_Space);
            }
            QCOMPARE(part<QLabel>(dlg, "lblRepeatWords")->text(), QStringLiteral("Every week on Monday and Friday"));
            dlg->btnSaveClick();
        }));
    qint64 made = -1;
    for (int week = 0; week < 3; ++week) {
        page->SetCurrentDate(Sunday.addDays(7 * week));
        QList<int> columns;
        for (const TaskBlock& b : weekView(&*page)->blocks())
            if (b.caption == QStringLiteral("Made")) {
                QVERIFY(b.repeats);
                QVERIFY(b.occurrence.isValid());
                made = b.id;
                columns << b.rect.left();
            }
        QCOMPARE(columns, (QList<int>{DayColumnLeft(2), DayColumnLeft(6)}));
    }
    const std::optional<TaskSeries> saved = loadSeries(*data, made);
    QVERIFY(saved.has_value());
    QCOMPARE(saved->series.start.timeSpec(), Qt::LocalTime);
    QCOMPARE(saved->series.start, QDateTime(Sunday.addDays(1), QTime(9, 0)));
    QCOMPARE(saved->series.rrule, QByteArray("FREQ=WEEKLY;BYDAY=MO,FR"));
}

// "Until" a day before the task's own: the save is refused with a message, the cursor waits in the until field,
// and nothing is written; the same day is taken.
void TestSeriesPage::repeatEndingBeforeTheDayIsRefused() {
    const qint64 rowsBefore = loadWeekTasks(*data, Sunday).size();
    TsfrmTaskEdit dlg;
    dlg.PrepareNewTask(36, FirstWednesday);
    dlg.show();
    QTest::keyClicks(part<QPlainTextEdit>(&dlg, "editSubject"), QStringLiteral("Short"));
    part<QTabWidget>(&dlg, "pgTaskEditor")->setCurrentIndex(2);
    chooseEntry(part<QComboBox>(&dlg, "cbRepeat"), 1);
    chooseEntry(part<QComboBox>(&dlg, "cbRepeatEnd"), 1);
    auto* until = part<QDateEdit>(&dlg, "editUntil");
    until->setDate(FirstWednesday.addDays(-1));
    part<QTabWidget>(&dlg, "pgTaskEditor")->setCurrentIndex(0);
    dlg.btnSaveClick();
    QCOMPARE(seeded->messages.size(), 1);
    QCOMPARE(seeded->messages.first().text, QStringLiteral("The repeat should end on or after the day of the task."));
    QVERIFY(dlg.isVisible());
    QCOMPARE(part<QTabWidget>(&dlg, "pgTaskEditor")->currentIndex(), 2);
    QTRY_VERIFY(until->hasFocus());
    QCOMPARE(loadWeekTasks(*data, Sunday).size(), rowsBefore);

    until->setDate(FirstWednesday);
    dlg.btnSaveClick();
    QCOMPARE(seeded->messages.size(), 1);
    QVERIFY(dlg.taskId() > 0);
    QCOMPARE(loadSeries(*data, dlg.taskId())->series.rrule.contains("UNTIL="), true);
}

// All occurrences of the Wednesday series changed to Monday and Friday: the series begins on the Friday after, so
// that its first occurrence is one of its days, and the Repeat tab shows the rule again when it is opened next.
void TestSeriesPage::weekdaysChangedForAllOccurrences() {
    {
        TsfrmTaskEdit dlg;
        QVERIFY(dlg.PrepareEditSeries(series));
        dlg.show();
        part<QTabWidget>(&dlg, "pgTaskEditor")->setCurrentIndex(2);
        for (const char* day : {"chkWed", "chkMon", "chkFri"}) {
            part<QCheckBox>(&dlg, day)->setFocus();
            QTest::keyClick(part<QCheckBox>(&dlg, day), Qt::Key_Space);
        }
        QCOMPARE(part<QLabel>(&dlg, "lblRepeatWords")->text(), QStringLiteral("Every week on Monday and Friday"));
        dlg.btnSaveClick();
        QVERIFY(seeded->messages.isEmpty());
    }
    const std::optional<TaskSeries> saved = loadSeries(*data, series);
    QCOMPARE(saved->series.rrule, QByteArray("FREQ=WEEKLY;BYDAY=MO,FR"));
    QCOMPARE(saved->series.start, wednesday(0).addDays(2));
    QCOMPARE(loadTask(*data, series)->date, FirstWednesday.addDays(2));
    TsfrmTaskEdit again;
    QVERIFY(again.PrepareEditSeries(series));
    QVERIFY(part<QComboBox>(&again, "cbRepeat")->isEnabled());
    QCOMPARE(part<QLabel>(&again, "lblRepeatWords")->text(), QStringLiteral("Every week on Monday and Friday"));
}

QTEST_MAIN(TestSeriesPage)
#include "tst_seriespage.moc"
