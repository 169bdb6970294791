// The calendar page's week grid: blocks of a week's tasks, selection, delete, the add proposal and navigation.

#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "calendar/TaskBlock.h"
#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "calendar/WeekGrid.h"
#include "calendar/frame_Calendar.h"
#include "calendar/sfrm_TaskEdit.h"
#include "core/Clock.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

using namespace calendar;
using namespace testsupport;
using namespace skin;

namespace {

// A Sunday far from the seeded demo task, so that its week holds only the tasks a test adds.
const QDate Sunday(2031, 3, 9);

} // namespace

class TestCalendarPage : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    TdatMain* data = nullptr;
    std::unique_ptr<TfCalendar> page;

    TTaskBlock* block(qint64 id) const {
        for (TTaskBlock* b : weekView(&*page)->taskBlocks())
            if (b->id() == id)
                return b;
        return nullptr;
    }

    // The block whose caption lies under a point of the scroll box, as a click would find it.
    qint64 idAt(const QPoint& pos) const {
        QWidget* w = part<QWidget>(&*page, "scrollboxCalendar")->childAt(pos);
        for (; w != nullptr; w = w->parentWidget())
            if (auto* b = qobject_cast<TTaskBlock*>(w))
                return b->id();
        return -1;
    }

    void openPage() {
        page = std::make_unique<TfCalendar>(nullptr);
        page->InitCalendar();
        page->show();
    }

    void clickBlock(TTaskBlock* b) { QTest::mouseClick(b->caption(), Qt::LeftButton, {}, QPoint(3, 3)); }

private slots:
    void initTestCase() { applySkin(*qApp); }

    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
    }

    void cleanup() {
        page.reset();
        data = nullptr;
        seeded.reset();
    }

    void startsOnTodayWithTheDemoTask() {
        openPage();
        QCOMPARE(page->currentDate(), core::today());
        QVERIFY(!part<QPushButton>(&*page, "btnDeleteTask")->isEnabled());
        QVERIFY(!part<QPushButton>(&*page, "btnEditTask")->isEnabled());
        QCOMPARE(part<QWidget>(&*page, "imgBarC1")->x(), DayColumnLeft(WeekdayNumber(core::today())));
        QCOMPARE(page->scrollPosition() % SlotPixels, 0);
        QCOMPARE(part<QScrollBar>(&*page, "scrollbarCalendar")->value(), page->scrollPosition());
    }

    void blockGeometry_data() {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::newRow("last quarter") << 96 << 97 << 2304 << 23;
        QTest::newRow("first quarter") << 1 << 2 << 24 << 23;
        QTest::newRow("nine to eleven") << 37 << 45 << 888 << 191;
    }

    void blockGeometry() {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, top);
        QFETCH(int, height);
        const qint64 id = seeded->addTask(Sunday.addDays(3), begin, end, QStringLiteral("T"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(500);
        TTaskBlock* b = block(id);
        QVERIFY(b);
        QCOMPARE(b->parentWidget(), part<QWidget>(&*page, "scrollboxCalendar"));
        QCOMPARE(b->geometry(), QRect(DayColumnLeft(4), top - 500, ColumnWidth, height));
        page->setScrollPosition(0);
        QCOMPARE(b->y(), top);
        QCOMPARE(part<QWidget>(&*page, "imgCalendarBack")->y(), 0);
    }

    void overlappingBlocksLaterOnTop() {
        const qint64 first = seeded->addTask(Sunday.addDays(2), 37, 45, QStringLiteral("first"));
        const qint64 second = seeded->addTask(Sunday.addDays(2), 41, 49, QStringLiteral("second"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(36));
        TTaskBlock* a = block(first);
        TTaskBlock* b = block(second);
        QVERIFY(a && b);
        QCOMPARE(a->x(), b->x());
        QCOMPARE(a->width(), 52);
        // In the overlap the later block covers the earlier; above it only the earlier shows.
        const int x = DayColumnLeft(3) + 20;
        QCOMPARE(idAt(QPoint(x, SlotTop(43) - page->scrollPosition())), second);
        QCOMPARE(idAt(QPoint(x, SlotTop(38) - page->scrollPosition())), first);
    }

    void headerItemAndCaptionColour() {
        const QList<TaskCategory> categories = loadCategories(*data);
        QVERIFY(!categories.isEmpty());
        const TaskCategory c = categories.first();
        const qint64 header = seeded->addTask(Sunday.addDays(6), 1, 2, QStringLiteral("Holiday"), HeaderItem);
        const qint64 task = seeded->addTask(Sunday.addDays(1), 10, 12, QStringLiteral("Cat"), int(c.id));
        openPage();
        page->SetCurrentDate(Sunday);
        TTaskBlock* h = block(header);
        QVERIFY(h);
        QCOMPARE(h->parentWidget(), part<QWidget>(&*page, "tabCalendar"));
        QCOMPARE(h->geometry(), QRect(DayColumnLeft(7), 22, 52, 21));
        QCOMPARE(h->styleNumber(), 10);
        QCOMPARE(h->caption()->text(), QStringLiteral("Holiday"));
        TTaskBlock* t = block(task);
        QVERIFY(t);
        QCOMPARE(t->styleNumber(), c.icon + 1);
        QCOMPARE(t->captionColor(), c.color);
        QCOMPARE(t->id(), task);
        // A header item cannot be selected.
        QTest::mouseClick(h->caption(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(page->selectedTaskId(), -1);
    }

    void damagedRowDrawn() {
        data->tbTask.append({{QStringLiteral("classId"), 987},
                             {QStringLiteral("task_Icon"), 99},
                             {QStringLiteral("task_Title"), QStringLiteral("broken")},
                             {QStringLiteral("time_Date"), Sunday.addDays(5)},
                             {QStringLiteral("time_Begin"), 120},
                             {QStringLiteral("time_End"), -4}});
        openPage();
        page->SetCurrentDate(Sunday);
        QCOMPARE(weekView(&*page)->taskBlocks().size(), 1);
        TTaskBlock* b = weekView(&*page)->taskBlocks().first();
        QCOMPARE(b->styleNumber(), 10);
        QCOMPARE(b->captionColor(), 0);
        QCOMPARE(b->x(), DayColumnLeft(6));
        QVERIFY(b->height() > 0);
        QVERIFY(b->y() + page->scrollPosition() + b->height() <= GridLastLine);
        clickBlock(b);
        QCOMPARE(page->selectedTaskId(), b->id());
    }

    void weekChangeRebuildsDayChangeKeeps() {
        const qint64 id = seeded->addTask(Sunday.addDays(3), 40, 44, QStringLiteral("W"));
        seeded->addTask(Sunday.addDays(7), 40, 44, QStringLiteral("next"));
        openPage();
        page->SetCurrentDate(Sunday.addDays(3));
        page->setScrollPosition(SlotTop(38));
        QPointer<TTaskBlock> kept = block(id);
        QVERIFY(kept);
        clickBlock(kept);
        QCOMPARE(page->selectedTaskId(), id);
        QVERIFY(part<QPushButton>(&*page, "btnDeleteTask")->isEnabled());
        // A click in the time strip picks the week's Sunday: same week, same blocks, no selection.
        QTest::mouseClick(part<QWidget>(&*page, "imgCalendarBack"), Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(page->currentDate(), Sunday);
        QCOMPARE(kept.data(), block(id));
        QCOMPARE(page->selectedTaskId(), -1);
        QVERIFY(!part<QPushButton>(&*page, "btnEditTask")->isEnabled());
        QCOMPARE(part<QWidget>(&*page, "imgBarC1")->x(), DayColumnLeft(1));
        QVERIFY(part<QWidget>(&*page, "imgBarC3")->isHidden());
        // A click in the header on Wednesday.
        QTest::mouseClick(part<QWidget>(&*page, "imgCalendarBar"), Qt::LeftButton, {},
                          QPoint(DayColumnLeft(4) + 5, 30));
        QCOMPARE(page->currentDate(), Sunday.addDays(3));
        QVERIFY(!part<QWidget>(&*page, "imgBarC3")->isHidden());
        QCOMPARE(part<QWidget>(&*page, "imgBarC3")->x(), DayColumnLeft(4));
        QVERIFY(kept);
        command(&*page, "Nextweek1");
        QCOMPARE(page->currentDate(), Sunday.addDays(10));
        QVERIFY(block(id) == nullptr);
        QCOMPARE(weekView(&*page)->taskBlocks().size(), 1);
        QCOMPARE(weekView(&*page)->taskBlocks().first()->caption()->text(), QStringLiteral("next"));
        command(&*page, "Prevweek1");
        QCOMPARE(weekView(&*page)->taskBlocks().size(), 1);
        QCOMPARE(weekView(&*page)->taskBlocks().first()->id(), id);
    }

    void deleteConfirmedOrCancelled_data() {
        QTest::addColumn<MessageResult>("reply");
        QTest::newRow("ok") << MessageResult::Ok;
        QTest::newRow("cancel") << MessageResult::Cancel;
    }

    void deleteConfirmedOrCancelled() {
        QFETCH(MessageResult, reply);
        const qint64 id = seeded->addTask(Sunday.addDays(4), 1, 3, QStringLiteral("Go"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        clickBlock(block(id));
        seeded->answer = reply;
        QTest::mouseClick(part<QPushButton>(&*page, "btnDeleteTask"), Qt::LeftButton);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Are you sure to delete [Go]?"));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Confirmation);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::OkCancel);
        const bool deleted = reply == MessageResult::Ok;
        QCOMPARE(data->tbTask.byId(id).has_value(), !deleted);
        QCOMPARE(block(id) == nullptr, deleted);
        QCOMPARE(page->selectedTaskId(), deleted ? -1 : id);
        QCOMPARE(part<QPushButton>(&*page, "btnDeleteTask")->isEnabled(), !deleted);
    }

    void addProposesTheViewTop() {
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        QString begin, end;
        const int before = weekView(&*page)->taskBlocks().size();
        QVERIFY(withModal<TsfrmTaskEdit>(
            [&] { QTest::mouseClick(part<QPushButton>(&*page, "btnAddTask"), Qt::LeftButton); },
            [&](TsfrmTaskEdit* dlg) {
                begin = part<QComboBox>(dlg, "cbTimeBegin")->currentText();
                end = part<QComboBox>(dlg, "cbTimeEnd")->currentText();
                dlg->btnCancelClick();
            }));
        QCOMPARE(begin, QStringLiteral("0:00"));
        QCOMPARE(end, QStringLiteral("0:30"));
        QCOMPARE(weekView(&*page)->taskBlocks().size(), before);
    }

    void selectScrollsBlockIntoView() {
        const qint64 id = seeded->addTask(Sunday.addDays(2), 80, 82, QStringLiteral("late"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        page->SelectTask(id);
        QCOMPARE(page->scrollPosition(), SlotTop(80) - SlotPixels);
        QCOMPARE(block(id)->y(), SlotPixels);
        QCOMPARE(page->currentDate(), Sunday.addDays(2));
        QCOMPARE(page->selectedTaskId(), id);
    }

    void hoverButtonFollowsThePointer() {
        const qint64 first = seeded->addTask(Sunday.addDays(1), 41, 45, QStringLiteral("A"));
        const qint64 second = seeded->addTask(Sunday.addDays(5), 41, 45, QStringLiteral("B"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(40));
        QVERIFY(weekView(&*page)->hoverButton() == nullptr);
        TTaskBlock* a = block(first);
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QCoreApplication::sendEvent(a->caption(), &enter);
        QPointer<QPushButton> button = weekView(&*page)->hoverButton();
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(a->x() + 2, a->y() + 2, 48, 17));
        QCOMPARE(button->text(), QStringLiteral("<= =>"));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(page->selectedTaskId(), first);
        QCOMPARE(button->text(), QStringLiteral("-> <-"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("<= =>"));
        // Entering another block replaces the button.
        QCoreApplication::sendEvent(block(second)->caption(), &enter);
        QVERIFY(button.isNull());
        QVERIFY(weekView(&*page)->hoverButton());
        QCOMPARE(weekView(&*page)->hoverButton()->x(), DayColumnLeft(6) + 2);
        // Moving over the grid hides it; it scrolls with the blocks meanwhile.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(part<QWidget>(&*page, "imgCalendarBack"), &move);
        QVERIFY(weekView(&*page)->hoverButton()->isHidden());
        // A new week takes the button away with the blocks.
        command(&*page, "Nextweek1");
        QVERIFY(weekView(&*page)->hoverButton() == nullptr);
    }

    void scrollBarAndWheel() {
        const qint64 id = seeded->addTask(Sunday.addDays(1), 41, 45, QStringLiteral("A"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        QCOMPARE(part<QScrollBar>(&*page, "scrollbarCalendar")->maximum(), 2147);
        part<QScrollBar>(&*page, "scrollbarCalendar")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(page->scrollPosition(), 96);
        part<QScrollBar>(&*page, "scrollbarCalendar")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(page->scrollPosition(), 288);
        QCOMPARE(block(id)->y(), SlotTop(41) - 288);
        part<QScrollBar>(&*page, "scrollbarCalendar")->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(part<QWidget>(&*page, "imgCalendarBack")->y() + part<QWidget>(&*page, "imgCalendarBack")->height(),
                 TWeekView::ViewHeight);

        page->setScrollPosition(288);
        auto wheel = [this](int delta) {
            QWheelEvent e(QPointF(100, 100), page->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(page.get(), &e);
        };
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        part<QPushButton>(&*page, "btnAddTask")->setFocus();
        wheel(-120);
        QCOMPARE(page->scrollPosition(), 288);
        QTest::mouseClick(part<QWidget>(&*page, "imgCalendarBack"), Qt::LeftButton, {}, QPoint(120, 40));
        QVERIFY(part<QWidget>(&*page, "scrollboxCalendar")->hasFocus());
        wheel(-120);
        QCOMPARE(page->scrollPosition(), 302);
        wheel(120);
        wheel(120);
        QCOMPARE(page->scrollPosition(), 274);
        QCOMPARE(block(id)->y(), SlotTop(41) - 274);
    }

    // "+", a subject and a day, Save: the new task's block stands selected in its day's column, in this week or,
    // for a day of another week, in that week, which the page moves to.
    // The bands over the selected day's column only take the focus: the selected task stays selected.
    void dayBandsKeepTheSelection() {
        const qint64 id = seeded->addTask(Sunday.addDays(3), 40, 44, QStringLiteral("W"));
        openPage();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        page->SetCurrentDate(Sunday.addDays(3));
        page->setScrollPosition(SlotTop(30));
        page->SelectTask(id);
        QCOMPARE(page->selectedTaskId(), id);
        auto* band = part<QWidget>(&*page, "imgBarC3");
        QVERIFY(band->isVisible());
        QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(page->selectedTaskId(), id);
        QCOMPARE(page->currentDate(), Sunday.addDays(3));
        QVERIFY(part<QWidget>(&*page, "scrollboxCalendar")->hasFocus());
    }

    // The task commands of the menu show pictures of their own, one for each.
    void taskCommandPictures() {
        openPage();
        QList<QImage> seen;
        for (const char* name : {"Addnewtask1", "Deletetask1", "Edittask1"}) {
            const QImage picture = part<QAction>(&*page, name)->icon().pixmap(16, 16).toImage();
            QVERIFY(!picture.isNull());
            QVERIFY2(!seen.contains(picture), name);
            bool drawn = false;
            for (int y = 0; y < picture.height() && !drawn; ++y)
                for (int x = 0; x < picture.width() && !drawn; ++x)
                    drawn = qAlpha(picture.pixel(x, y)) != 0;
            QVERIFY2(drawn, name);
            seen << picture;
        }
    }

    void addAndSave_data() {
        QTest::addColumn<int>("weeksAway");
        QTest::newRow("this week") << 0;
        QTest::newRow("next week") << 1;
        QTest::newRow("two weeks back") << -2;
    }

    void addAndSave() {
        QFETCH(int, weeksAway);
        openPage();
        page->SetCurrentDate(Sunday.addDays(2));
        const QDate day = Sunday.addDays(4 + 7 * weeksAway);
        QVERIFY(withModal<TsfrmTaskEdit>(
            [&] { QTest::mouseClick(part<QPushButton>(&*page, "btnAddTask"), Qt::LeftButton); },
            [&](TsfrmTaskEdit* dlg) {
                QTest::keyClicks(part<QPlainTextEdit>(dlg, "editSubject"), QStringLiteral("Dentist"));
                part<QSpinBox>(dlg, "editYear")->setValue(day.year());
                part<QSpinBox>(dlg, "editMonth")->setValue(day.month());
                part<QSpinBox>(dlg, "editDay")->setValue(day.day());
                QTest::mouseClick(part<QPushButton>(dlg, "btnSave"), Qt::LeftButton);
            }));
        const qint64 id = page->selectedTaskId();
        QVERIFY(id > 1);
        QCOMPARE(loadTask(*data, id)->title, QStringLiteral("Dentist"));
        QCOMPARE(page->currentDate(), day);
        QList<TTaskBlock*> blocks;
        for (TTaskBlock* b : weekView(&*page)->taskBlocks())
            if (b->id() == id)
                blocks << b;
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first()->x(), DayColumnLeft(WeekdayNumber(day)));
        QCOMPARE(blocks.first()->caption()->text(), QStringLiteral("Dentist"));
        QVERIFY(blocks.first()->isVisible());
        auto* list = part<QListWidget>(&*page, "lbTask");
        QVERIFY(list->currentItem() != nullptr);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Dentist"));
        QVERIFY(part<QPushButton>(&*page, "btnEditTask")->isEnabled());
    }

    void analysisAndShowTodayButtons() {
        openPage();
        page->SetCurrentDate(Sunday.addDays(2));
        QString caption;
        QVERIFY(withModal<TsfrmBiorhythmAnalyse>(
            [&] { QTest::mouseClick(part<QPushButton>(&*page, "btnBiorhythmAnalyse"), Qt::LeftButton); },
            [&](TsfrmBiorhythmAnalyse* dlg) {
                caption = dlg->windowTitle();
                dlg->btnOkClick();
            }));
        QVERIFY(caption.startsWith(QStringLiteral("Ann's Biorhythm Status On ")));
        QTest::mouseClick(part<QPushButton>(&*page, "btnAlarm"), Qt::LeftButton);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Not avaliable in this version"));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Information);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::Ok);
        QCOMPARE(page->currentDate(), Sunday.addDays(2));
        command(&*page, "Today1");
        QCOMPARE(page->currentDate(), core::today());
    }

    void doubleClickEditsTheBlockInPlace() {
        const qint64 id = seeded->addTask(Sunday.addDays(3), 41, 45, QStringLiteral("Edit me"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(40));
        QPointer<TTaskBlock> b = block(id);
        // The editor comes up after the double-click has been handled; then make the task an hour longer.
        QVERIFY(withModal<TsfrmTaskEdit>([&] { QTest::mouseDClick(b->caption(), Qt::LeftButton, {}, QPoint(3, 3)); },
                                         [&](TsfrmTaskEdit* dlg) {
                                             auto* end = part<QComboBox>(dlg, "cbTimeEnd");
                                             end->setCurrentIndex(end->currentIndex() + 4);
                                             dlg->btnSaveClick();
                                         }));
        QCOMPARE(b->height(), BlockHeight(41, 49));
        QVERIFY(b);
        QCOMPARE(weekView(&*page)->taskBlocks().size(), 1);
        QCOMPARE(page->selectedTaskId(), id);
        QCOMPARE(page->currentDate(), Sunday.addDays(3));
        QCOMPARE(loadTask(*data, id)->endSlot, 49);
    }
};

QTEST_MAIN(TestCalendarPage)
#include "tst_calendarpage.moc"
