// The calendar page's week grid: blocks of a week's tasks, selection, delete, the add proposal and navigation.

#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "calendar/BlockLayer.h"
#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "calendar/WeekGrid.h"
#include "calendar/frame_Calendar.h"
#include "calendar/sfrm_TaskEdit.h"
#include "core/Clock.h"
#include "skin/PanelStyle.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "CalendarParts.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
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

// Runs a real calendar page against a seeded store and checks it through the widgets a user would
// meet, found by object name. Before each test function or data row init() makes a new store, and
// cleanup() drops page and store afterwards, so no rows or selection carry over. A test puts its
// rows in the store first, then calls openPage(), moves to a day and scrolls; only then do the
// block helpers have something to look at. Positions come from the slot and column helpers of the
// calendar code, and answers to message boxes are set beforehand in the store fixture, which also
// records the messages.
class TestCalendarPage : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Borrowed from the seeded store, which owns it; valid only between init() and cleanup().
    TdatMain* data = nullptr;
    std::unique_ptr<TfCalendar> page;

    // Returns a copy of the block as it stands now, or nothing if the week shown has no such task.
    // The rect in the copy does not follow a later scroll, so tests ask again after moving the
    // view. Needs openPage() first, since the page pointer is dereferenced.
    std::optional<TaskBlock> block(qint64 id) const { return taskBlock(&*page, id); }

    // The block under a point of the scroll box, as a click would find it.
    qint64 idAt(const QPoint& pos) const {
        // The lookup goes in two steps: first the widget that would receive a click at this point,
        // then, if that is a block layer, the block under the point in the layer's own
        // coordinates. A hover button lying over a block therefore hides it here just as it does
        // for the pointer.
        const Spot spot = spotAt(part<QWidget>(&*page, "scrollboxCalendar"), pos);
        auto* layer = qobject_cast<TBlockLayer*>(spot.widget);
        const TaskBlock* b = layer != nullptr ? layer->blockAt(spot.pos) : nullptr;
        // Gives -1 for empty grid, the same value the page reports when no task is selected.
        return b != nullptr ? b->id : -1;
    }

    // The argument picks between the two layers: false gives the one with the timed blocks in the
    // scroll box, true the strip of header items above it.
    TBlockLayer* gridLayer() const { return weekView(&*page)->blockLayer(false); }

    // Called by the tests themselves and not by init(), so that a test can first add tasks or set
    // the clock and have the page start from them.
    void openPage() {
        page = std::make_unique<TfCalendar>(nullptr);
        page->InitCalendar();
        page->show();
    }

    // The qualified name is needed: inside the class this member hides the helper of the same
    // name, and an unqualified call would look only at the member.
    void clickBlock(qint64 id, Qt::MouseButton button = Qt::LeftButton) { testsupport::clickBlock(&*page, id, button); }

private slots:
    // Runs once before the first test, so that the pages are built with the skin's metrics and
    // pictures already in place.
    void initTestCase() { applySkin(*qApp); }

    // Qt Test calls this before every test function and again for every data row, so even rows of
    // one table do not see each other's tasks.
    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
    }

    void cleanup() {
        // A test that moved the cursor takes it off the page, so that no window made later opens under it.
        QCursor::setPos(QPoint(-1000, -1000));
        // The page goes before the store whose tasks it shows; the borrowed pointer is cleared
        // between the two so that it never outlives its owner.
        page.reset();
        data = nullptr;
        seeded.reset();
    }

    // The column atSlot tells whether the start position can be worked out from the time (true) or
    // is cut off at the end of the scroll range (false).
    void startsOnTodayWithTheDemoTask_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("atSlot");
        QTest::newRow("morning") << QTime(10, 7) << true;
        // Late in the day the grid can scroll no further than its end.
        QTest::newRow("late evening") << QTime(23, 50) << false;
    }
    void startsOnTodayWithTheDemoTask() {
        QFETCH(QTime, time);
        QFETCH(bool, atSlot);
        // The real date is joined with the row's time, and the moment is taken once, so the
        // expected date and the page's date cannot fall on different sides of midnight.
        const QDateTime moment(QDate::currentDate(), time);
        core::setClock([moment] { return moment; });
        openPage();
        // The clock is put back before the first check. A failing QCOMPARE returns from the
        // function at once, and a fixed clock left behind would reach the tests that follow.
        core::setClock({});
        QCOMPARE(page->currentDate(), moment.date());
        QVERIFY(!part<QPushButton>(&*page, "btnDeleteTask")->isEnabled());
        QVERIFY(!part<QPushButton>(&*page, "btnEditTask")->isEnabled());
        // The band marks the current day's column; WeekdayNumber() counts from Sunday as 1.
        QCOMPARE(part<QWidget>(&*page, "imgBarC1")->x(), DayColumnLeft(WeekdayNumber(moment.date())));
        auto* bar = part<QScrollBar>(&*page, "scrollbarCalendar");
        // An hour is 96 pixels and a quarter 24, with the minutes cut down to the quarter by
        // integer division. 10:07 gives 10 * 96 + 0 * 24 = 960. 23:50 would give 23 * 96 + 3 * 24
        // = 2280, which lies past the end of the scroll bar's range, so the maximum is expected
        // instead.
        QCOMPARE(page->scrollPosition(), atSlot ? time.hour() * 96 + time.minute() / 15 * 24 : bar->maximum());
        QCOMPARE(bar->value(), page->scrollPosition());
    }

    // Slots are quarter hours counted from 1 at 0:00, so 37 is 9:00 and 45 is 11:00. A block's top
    // is its begin slot times 24, and its height is 24 per slot less one pixel: nine to eleven
    // gives 37 * 24 = 888 and 8 * 24 - 1 = 191. The end slot is the first one no longer covered,
    // which is why the last quarter of the day ends at 97.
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
        // 500 is no multiple of the 24 pixel slot, so a block that was snapped to whole slots
        // while scrolling would show up here.
        page->setScrollPosition(500);
        std::optional<TaskBlock> b = block(id);
        QVERIFY(b);
        QVERIFY(!b->headerItem);
        QCOMPARE(blockParent(&*page, *b), part<QWidget>(&*page, "scrollboxCalendar"));
        // Block rects are relative to the view, not to the whole grid: the nine o'clock block
        // stands at 888 - 500 = 388. A block scrolled out above keeps its rect with a negative
        // top, as the first quarter does with 24 - 500 = -476. Sunday plus three days is
        // Wednesday, column 4.
        QCOMPARE(b->rect, QRect(DayColumnLeft(4), top - 500, ColumnWidth, height));
        page->setScrollPosition(0);
        // Fetched anew, because the copy in b still holds the position from before the scroll.
        QCOMPARE(block(id)->rect.y(), top);
        QCOMPARE(part<QWidget>(&*page, "imgCalendarBack")->y(), 0);
    }

    // The tasks run from 9:00 to 11:00 and from 10:00 to 12:00 on one Tuesday, so they share slots
    // 41 to 44. They are not set side by side: both take the full column width, and the order of
    // adding decides which one is on top.
    void overlappingBlocksLaterOnTop() {
        const qint64 first = seeded->addTask(Sunday.addDays(2), 37, 45, QStringLiteral("first"));
        const qint64 second = seeded->addTask(Sunday.addDays(2), 41, 49, QStringLiteral("second"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(36));
        std::optional<TaskBlock> a = block(first);
        std::optional<TaskBlock> b = block(second);
        QVERIFY(a && b);
        QCOMPARE(a->rect.x(), b->rect.x());
        QCOMPARE(a->rect.width(), 52);
        // In the overlap the later block covers the earlier; above it only the earlier shows.
        const int x = DayColumnLeft(3) + 20;
        // Slot 43 is 10:30, inside both tasks, while slot 38 is 9:15, where only the first one
        // runs. Taking off the scroll position turns a grid height into a height in the view.
        QCOMPARE(idAt(QPoint(x, SlotTop(43) - page->scrollPosition())), second);
        QCOMPARE(idAt(QPoint(x, SlotTop(38) - page->scrollPosition())), first);
        // A click there selects what it finds.
        const auto clickAt = [this](int y) {
            // The point is looked up again for every click, since the widget under it is what a
            // real click would go to.
            const Spot spot = spotAt(part<QWidget>(&*page, "scrollboxCalendar"), QPoint(DayColumnLeft(3) + 20, y));
            // Guards the click below against a missing widget. In a lambda the macro leaves only
            // the lambda; the failure is still recorded for the test.
            QVERIFY(spot.widget);
            QTest::mouseClick(spot.widget, Qt::LeftButton, {}, spot.pos);
        };
        clickAt(SlotTop(43) - page->scrollPosition());
        QCOMPARE(page->selectedTaskId(), second);
        // Sets the view again so that slot 38 is certain to be inside it, whatever the selection
        // before did to the scroll position.
        page->setScrollPosition(SlotTop(36));
        clickAt(SlotTop(38) - page->scrollPosition());
        QCOMPARE(page->selectedTaskId(), first);
        // Beside the blocks, in Monday's column, the grid takes the click: it picks the day and drops the selection.
        const QPoint beside(DayColumnLeft(2) + 20, SlotTop(43) - page->scrollPosition());
        const Spot grid = spotAt(part<QWidget>(&*page, "scrollboxCalendar"), beside);
        // The layer lies over the grid, yet where it has no block the widget found is the grid's
        // own background.
        QCOMPARE(grid.widget, part<QWidget>(&*page, "imgCalendarBack"));
        QTest::mouseClick(grid.widget, Qt::LeftButton, {}, grid.pos);
        QCOMPARE(page->selectedTaskId(), -1);
        QCOMPARE(page->currentDate(), Sunday.addDays(1));
    }

    // The layer paints the blocks in table order in their panel styles, the captions in their categories' colours.
    void blocksPaintedInTableOrder() {
        const QList<TaskCategory> categories = loadCategories(*data);
        // Two categories with different icons are a precondition: with the same panel style the
        // tiles would look alike and the pixel checks could not tell which one is on top.
        QVERIFY(categories.size() >= 2);
        const TaskCategory c1 = categories.at(0);
        const TaskCategory c2 = categories.at(1);
        QVERIFY(c1.icon != c2.icon);
        // The lower caption runs on into the overlap, where the upper tile covers it.
        seeded->addTask(Sunday.addDays(2), 37, 45, QStringLiteral("WWW ").repeated(14), int(c1.id));
        // Added second, so it comes later in the table and has to be painted over the first.
        seeded->addTask(Sunday.addDays(2), 41, 49, QStringLiteral("MMMM"), int(c2.id));
        openPage();
        page->SetCurrentDate(Sunday);
        // The lower tile alone at the top of the view, both in the middle, the upper alone at the bottom.
        page->setScrollPosition(SlotTop(38));
        // Handles the pending events, so that the picture is not taken before the scroll has
        // reached the widgets.
        QApplication::processEvents();
        auto* box = part<QWidget>(&*page, "scrollboxCalendar");
        const QImage shot = box->grab().toImage();
        // The reference picture is painted with the skin's own routine on an empty image, in table
        // order, without captions. It is comparable only where no text stands, which is why the
        // points checked lie near the right edge of the tiles.
        const QImage expected = [&] {
            QImage image(shot.size(), shot.format());
            image.fill(Qt::transparent);
            QPainter p(&image);
            // With this shift the tiles can be given in grid coordinates and still land where the
            // scrolled view shows them.
            p.translate(0, -page->scrollPosition());
            // A category's panel style is its icon number plus one.
            skin::paintPanelStyle(p, QRect(DayColumnLeft(3), SlotTop(37), 52, BlockHeight(37, 45)), c1.icon + 1);
            skin::paintPanelStyle(p, QRect(DayColumnLeft(3), SlotTop(41), 52, BlockHeight(41, 49)), c2.icon + 1);
            return image;
        }();
        // Inside the tiles, right of the captions: the fill of the lower tile above the overlap, of the upper one in
        // it.
        const int x = DayColumnLeft(3) + 48;
        // Slot 39 lies in the lower tile alone and slot 43 in the overlap. Ten pixels below the
        // top of slot 45 the lower tile has already ended, so only the upper one is left.
        for (int y : {SlotTop(39), SlotTop(43), SlotTop(45) + 10}) {
            const QPoint at(x, y - page->scrollPosition());
            QCOMPARE(shot.pixelColor(at), expected.pixelColor(at));
        }
        // Makes sure that the fills really differ in the picture. Without this the loop above
        // would also pass with two tiles of the same look, whatever their order.
        QVERIFY(shot.pixelColor(x, SlotTop(39) - page->scrollPosition()) !=
                shot.pixelColor(x, SlotTop(43) - page->scrollPosition()));
        // Each caption is written in its own colour, the upper over the lower.
        const auto inks = [&](const QRect& area) {
            // Moves the area from grid to view coordinates and cuts it to the picture, so that the
            // pixel reads below stay within the image.
            const QRect shown = area.translated(0, -page->scrollPosition()) & shot.rect();
            QSet<QRgb> seen;
            for (int y = shown.top(); y <= shown.bottom(); ++y)
                for (int x = shown.left(); x <= shown.right(); ++x)
                    seen.insert(shot.pixel(x, y));
            return seen;
        };
        // 96 pixels are four slots, from 37 up to 41: the part of the lower tile that the upper
        // one leaves free.
        const QRect firstCaption = skin::panelInnerArea(QRect(DayColumnLeft(3), SlotTop(37), 52, 96));
        const QRect secondTile(DayColumnLeft(3), SlotTop(41), 52, 96);
        // Looks for the exact caption colour. Smoothed glyph edges mix with the fill and do not
        // count, so the text needs strokes with fully covered pixels; the wide letters of the
        // captions provide them.
        QVERIFY(inks(firstCaption).contains(skin::colorFromValue(c1.color).rgb()));
        QVERIFY(inks(skin::panelInnerArea(secondTile)).contains(skin::colorFromValue(c2.color).rgb()));
        // The long lower caption would leave its colour here if captions were drawn in a pass of
        // their own after the tiles. Each tile has to be finished, caption included, before the
        // next one covers it.
        QVERIFY(!inks(secondTile).contains(skin::colorFromValue(c1.color).rgb()));
    }

    // A screen reader meets every block as a child of its layer, named by its caption, where the block stands.
    void blocksHeardByName() {
        const qint64 header = seeded->addTask(Sunday.addDays(6), 1, 2, QStringLiteral("Holiday"), HeaderItem);
        const qint64 first = seeded->addTask(Sunday.addDays(2), 37, 45, QStringLiteral("Dentist"));
        seeded->addTask(Sunday.addDays(4), 41, 49, QStringLiteral("Call Bob"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(36));
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(gridLayer());
        QVERIFY(grid);
        // Two and not three, because the holiday is a header item and belongs to the strip's
        // layer.
        QCOMPARE(grid->childCount(), 2);
        QStringList names;
        for (int i = 0; i < grid->childCount(); ++i) {
            QAccessibleInterface* child = grid->child(i);
            QVERIFY(child);
            QCOMPARE(child->role(), QAccessible::Button);
            // Child and index have to agree both ways, as assistive software walks the tree in
            // either direction.
            QCOMPARE(grid->indexOfChild(child), i);
            QCOMPARE(child->parent(), grid);
            names << child->text(QAccessible::Name);
        }
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(names, (QStringList{QStringLiteral("Dentist"), QStringLiteral("Call Bob")}));
        const QRect shown = block(first)->rect;
        auto* box = part<QWidget>(&*page, "scrollboxCalendar");
        // Accessible rects are in screen coordinates, whereas the block's rect is relative to the
        // scroll box; hence the mapping of the corner while the size stays the same.
        QCOMPARE(grid->child(0)->rect(), QRect(box->mapToGlobal(shown.topLeft()), shown.size()));
        QCOMPARE(grid->childAt(box->mapToGlobal(shown.center()).x(), box->mapToGlobal(shown.center()).y()),
                 grid->child(0));
        QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(weekView(&*page)->blockLayer(true));
        QVERIFY(strip);
        QCOMPARE(strip->childCount(), 1);
        QCOMPARE(strip->child(0)->text(QAccessible::Name), QStringLiteral("Holiday"));
        QCOMPARE(strip->child(0)->role(), QAccessible::ListItem);
        // Pressing the block's button selects its task; deleting it takes its child away.
        QAccessibleActionInterface* action = grid->child(0)->actionInterface();
        QVERIFY(action);
        // Goes through the accessible action alone, without a mouse event, and must end in the
        // same selection as a click.
        action->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(page->selectedTaskId(), first);
        weekView(&*page)->removeTask(first);
        // The interface fetched before the removal is asked again: its children have to follow the
        // blocks of the layer and not a list taken at the start. Call Bob moves up from index 1 to
        // 0.
        QCOMPARE(grid->childCount(), 1);
        QCOMPARE(grid->child(0)->text(QAccessible::Name), QStringLiteral("Call Bob"));
        QVERIFY(taskBlock(&*page, header));
    }

    // Compares the two kinds of block. A header item is marked by passing HeaderItem as its
    // category; it sits in the strip above the grid with a fixed height and style. A timed task
    // takes style and caption colour from its category.
    void headerItemAndCaptionColour() {
        const QList<TaskCategory> categories = loadCategories(*data);
        QVERIFY(!categories.isEmpty());
        const TaskCategory c = categories.first();
        const qint64 header = seeded->addTask(Sunday.addDays(6), 1, 2, QStringLiteral("Holiday"), HeaderItem);
        const qint64 task = seeded->addTask(Sunday.addDays(1), 10, 12, QStringLiteral("Cat"), int(c.id));
        openPage();
        page->SetCurrentDate(Sunday);
        std::optional<TaskBlock> h = block(header);
        QVERIFY(h);
        QVERIFY(h->headerItem);
        QCOMPARE(blockParent(&*page, *h), part<QWidget>(&*page, "tabCalendar"));
        // Slots 1 and 2 play no part in the place of a header item: top 22 and height 21 are
        // fixed, and only the day counts. Sunday plus six is Saturday, column 7.
        QCOMPARE(h->rect, QRect(DayColumnLeft(7), 22, 52, 21));
        QCOMPARE(h->style, 10);
        QCOMPARE(h->caption, QStringLiteral("Holiday"));
        std::optional<TaskBlock> t = block(task);
        QVERIFY(t);
        QVERIFY(!t->headerItem);
        QCOMPARE(t->style, c.icon + 1);
        QCOMPARE(t->textColor, c.color);
        QCOMPARE(t->id, task);
        // A header item cannot be selected, and the header beneath it does not see the click either.
        QCOMPARE(blockSpot(&*page, header).widget, weekView(&*page)->blockLayer(true));
        // A click in the header picks the day of its column, so if this one were passed on, the
        // current date would become Saturday. That it stays Sunday shows that the item swallows
        // the click.
        clickBlock(header);
        QCOMPARE(page->selectedTaskId(), -1);
        QCOMPARE(page->currentDate(), Sunday);
        // Beside it the header takes the click.
        const Spot beside = spotAt(part<QWidget>(&*page, "tabCalendar"), QPoint(DayColumnLeft(6) + 5, 30));
        QCOMPARE(beside.widget, part<QWidget>(&*page, "imgCalendarBar"));
    }

    // A row with an unknown category, an icon out of range, a begin past the last slot and an end
    // before the begin. The page has to turn it into a block that can still be seen and selected,
    // so that the user can reach the task.
    void damagedRowDrawn() {
        // Appended to the table directly, so that the odd values are stored just as they are given
        // here.
        data->tbTask.append({{QStringLiteral("classId"), 987},
                             {QStringLiteral("task_Icon"), 99},
                             {QStringLiteral("task_Title"), QStringLiteral("broken")},
                             {QStringLiteral("time_Date"), Sunday.addDays(5)},
                             {QStringLiteral("time_Begin"), 120},
                             {QStringLiteral("time_End"), -4}});
        openPage();
        page->SetCurrentDate(Sunday);
        QCOMPARE(weekView(&*page)->blocks().size(), 1);
        const TaskBlock b = weekView(&*page)->blocks().first();
        // An unusable icon leads to style 10, the one header items have, and an unknown category
        // to text colour 0.
        QCOMPARE(b.style, 10);
        QCOMPARE(b.textColor, 0);
        QCOMPARE(b.rect.x(), DayColumnLeft(6));
        QVERIFY(b.rect.height() > 0);
        // Adding the scroll position gives the top in the grid, so this checks that the block ends
        // within the grid even though its begin slot, 120, lies beyond the day's 96.
        QVERIFY(b.rect.y() + page->scrollPosition() + b.rect.height() <= GridLastLine);
        // Scrolls to one slot above the block. Its place comes from the page's correction of the
        // row, so it is read from the block and not worked out from the stored slots.
        page->setScrollPosition(b.rect.y() + page->scrollPosition() - SlotPixels);
        clickBlock(b.id);
        QCOMPARE(page->selectedTaskId(), b.id);
    }

    // Begin 0 is stored by other programs for 0:00, as 1 is: the task has the block of 0:00 to its end, is listed,
    // opens in the editor from the block and from the list, and is deleted from the page.
    void beginZeroIsMidnight_data() {
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("shownEnd");
        QTest::newRow("to 0:30") << 3 << 3;
        QTest::newRow("to 0:15") << 2 << 2;
        // Begin 0 and end 1 both mean 0:00, which would leave a block without height. It is shown
        // one slot long, from 1 to 2, with the height of 24 - 1 = 23 pixels.
        QTest::newRow("end 1 as well") << 1 << 2;
    }
    void beginZeroIsMidnight() {
        QFETCH(int, end);
        QFETCH(int, shownEnd);
        // The row goes in directly so that the 0 is stored as it is. No reminder is wanted, as the
        // test is about the time alone.
        const qint64 id = data->tbTask.append({{QStringLiteral("classId"), 1},
                                               {QStringLiteral("task_Title"), QStringLiteral("Midnight")},
                                               {QStringLiteral("time_Date"), Sunday.addDays(3)},
                                               {QStringLiteral("time_Begin"), 0},
                                               {QStringLiteral("time_End"), end},
                                               {QStringLiteral("remind_Need"), false}});
        openPage();
        page->SetCurrentDate(Sunday.addDays(3));
        page->setScrollPosition(0);
        QVERIFY(block(id));
        // The block begins at slot 1 although 0 is stored. Slot 0 would put it 24 pixels higher,
        // above the line of 0:00.
        QCOMPARE(block(id)->rect, QRect(DayColumnLeft(4), SlotTop(1), ColumnWidth, BlockHeight(1, shownEnd)));
        auto* list = part<QListWidget>(&*page, "lbTask");
        QCOMPARE(list->count(), 1);
        clickBlock(id);
        QCOMPARE(page->selectedTaskId(), id);
        QString begin;
        // The first function opens the dialog, the second runs while it is open. The second has to
        // close it, since the modal call does not return before that. The text is kept in a
        // variable outside because the dialog's widgets are not to be touched afterwards.
        QVERIFY(withModal<TsfrmTaskEdit>([&] { doubleClickBlock(&*page, id); },
                                         [&](TsfrmTaskEdit* dlg) {
                                             begin = part<QComboBox>(dlg, "cbTimeBegin")->currentText();
                                             dlg->btnCancelClick();
                                         }));
        QCOMPARE(begin, QStringLiteral("0:00"));
        // Cancelling the editor must leave both the selection and the block, as the delete below
        // works on the selected task.
        QCOMPARE(page->selectedTaskId(), id);
        QVERIFY(block(id));
        // Has to be set before the click: the question is asked and answered while the click is
        // still being handled.
        seeded->answer = MessageResult::Ok;
        QTest::mouseClick(part<QPushButton>(&*page, "btnDeleteTask"), Qt::LeftButton);
        QCOMPARE(seeded->messages.size(), 1);
        QVERIFY(!data->tbTask.byId(id));
        QVERIFY(!block(id));
        QCOMPARE(list->count(), 0);
    }

    // Moving to another day of the same week may only shift the marking; a new week has to replace
    // the blocks. The hover button serves as the witness, because it belongs to the blocks and
    // would go with them in a rebuild.
    void weekChangeRebuildsDayChangeKeeps() {
        const qint64 id = seeded->addTask(Sunday.addDays(3), 40, 44, QStringLiteral("W"));
        // Sunday plus seven is the first day of the next week, so this task must not appear until
        // the page moves on.
        seeded->addTask(Sunday.addDays(7), 40, 44, QStringLiteral("next"));
        openPage();
        page->SetCurrentDate(Sunday.addDays(3));
        page->setScrollPosition(SlotTop(38));
        QVERIFY(block(id));
        clickBlock(id);
        QCOMPARE(page->selectedTaskId(), id);
        QVERIFY(part<QPushButton>(&*page, "btnDeleteTask")->isEnabled());
        // Rebuilding the blocks would take the hover button away with them.
        pointAtBlock(&*page, id);
        // A QPointer turns null by itself when the button is deleted, so the checks below can ask
        // whether it is still there without touching a dead object.
        QPointer<QPushButton> kept = weekView(&*page)->hoverButton();
        QVERIFY(kept);
        // A click in the time strip picks the week's Sunday: same week, same blocks, no selection.
        QTest::mouseClick(part<QWidget>(&*page, "imgCalendarBack"), Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(page->currentDate(), Sunday);
        QVERIFY(kept);
        // The scroll position has stayed as well: slot 40 is still two slots, 48 pixels, below the
        // top of the view.
        QCOMPARE(block(id)->rect, QRect(DayColumnLeft(4), SlotTop(40) - SlotTop(38), 52, BlockHeight(40, 44)));
        QCOMPARE(page->selectedTaskId(), -1);
        QVERIFY(!part<QPushButton>(&*page, "btnEditTask")->isEnabled());
        QCOMPARE(part<QWidget>(&*page, "imgBarC1")->x(), DayColumnLeft(1));
        // With Sunday as the current day the band imgBarC3 is hidden; for Wednesday, below, it is
        // shown over that day's column.
        QVERIFY(part<QWidget>(&*page, "imgBarC3")->isHidden());
        // A click in the header on Wednesday.
        QTest::mouseClick(part<QWidget>(&*page, "imgCalendarBar"), Qt::LeftButton, {},
                          QPoint(DayColumnLeft(4) + 5, 30));
        QCOMPARE(page->currentDate(), Sunday.addDays(3));
        QVERIFY(!part<QWidget>(&*page, "imgBarC3")->isHidden());
        QCOMPARE(part<QWidget>(&*page, "imgBarC3")->x(), DayColumnLeft(4));
        QVERIFY(kept);
        command(&*page, "Nextweek1");
        // The step keeps the weekday: Wednesday, Sunday plus 3, becomes the Wednesday at Sunday
        // plus 10.
        QCOMPARE(page->currentDate(), Sunday.addDays(10));
        QVERIFY(!block(id));
        // The button is out of use and hidden at once, and deleted once the events have run.
        QVERIFY(weekView(&*page)->hoverButton() == nullptr);
        QVERIFY(!kept || kept->isHidden());
        // Deletion is deferred to the event loop, so this waits with events running instead of
        // checking once.
        QTRY_VERIFY(!kept);
        QCOMPARE(weekView(&*page)->blocks().size(), 1);
        QCOMPARE(weekView(&*page)->blocks().first().caption, QStringLiteral("next"));
        // Going back builds the first week again from the store; the block is a new one,
        // recognised by its task id.
        command(&*page, "Prevweek1");
        QCOMPARE(weekView(&*page)->blocks().size(), 1);
        QCOMPARE(weekView(&*page)->blocks().first().id, id);
    }

    void deleteConfirmedOrCancelled_data() {
        QTest::addColumn<MessageResult>("reply");
        QTest::newRow("ok") << MessageResult::Ok;
        QTest::newRow("cancel") << MessageResult::Cancel;
    }

    // One body serves both answers. With OK the row, the block, the selection and the button's
    // enabled state go together; with Cancel none of them may change. Checking all four catches a
    // page that updates its view before it has the answer.
    void deleteConfirmedOrCancelled() {
        QFETCH(MessageResult, reply);
        const qint64 id = seeded->addTask(Sunday.addDays(4), 1, 3, QStringLiteral("Go"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        clickBlock(id);
        seeded->answer = reply;
        QTest::mouseClick(part<QPushButton>(&*page, "btnDeleteTask"), Qt::LeftButton);
        // Exactly one question, whichever answer is given: neither a second request nor a report
        // after the deletion.
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Are you sure to delete [Go]?"));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Confirmation);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::OkCancel);
        const bool deleted = reply == MessageResult::Ok;
        QCOMPARE(data->tbTask.byId(id).has_value(), !deleted);
        QCOMPARE(block(id).has_value(), !deleted);
        QCOMPARE(page->selectedTaskId(), deleted ? -1 : id);
        QCOMPARE(part<QPushButton>(&*page, "btnDeleteTask")->isEnabled(), !deleted);
    }

    // The editor opened by "+" proposes a time from the scroll position and not from the clock:
    // with the view at the top it is 0:00, with an end half an hour later.
    void addProposesTheViewTop() {
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        QString begin, end;
        const qsizetype before = weekView(&*page)->blocks().size();
        QVERIFY(withModal<TsfrmTaskEdit>(
            [&] { QTest::mouseClick(part<QPushButton>(&*page, "btnAddTask"), Qt::LeftButton); },
            [&](TsfrmTaskEdit* dlg) {
                begin = part<QComboBox>(dlg, "cbTimeBegin")->currentText();
                end = part<QComboBox>(dlg, "cbTimeEnd")->currentText();
                // Leaves without saving, so the number of blocks taken before must be unchanged
                // afterwards.
                dlg->btnCancelClick();
            }));
        QCOMPARE(begin, QStringLiteral("0:00"));
        QCOMPARE(end, QStringLiteral("0:30"));
        QCOMPARE(weekView(&*page)->blocks().size(), before);
    }

    // Selecting from code has to bring the task into sight. Slot 80, at 19:45, is far below a view
    // that starts at the top of the grid.
    void selectScrollsBlockIntoView() {
        const qint64 id = seeded->addTask(Sunday.addDays(2), 80, 82, QStringLiteral("late"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        page->SelectTask(id);
        // The view stops one slot above the block, so that the block is not pressed against the
        // upper edge.
        QCOMPARE(page->scrollPosition(), SlotTop(80) - SlotPixels);
        QCOMPARE(block(id)->rect.y(), SlotPixels);
        // The selection also moves the current day, from Sunday to the task's Tuesday.
        QCOMPARE(page->currentDate(), Sunday.addDays(2));
        QCOMPARE(page->selectedTaskId(), id);
    }

    // Follows one button through its life: none before the pointer comes, made on entering a
    // block, kept while moving inside it, replaced at the next block, hidden over the grid and
    // gone with the week.
    void hoverButtonFollowsThePointer() {
        const qint64 first = seeded->addTask(Sunday.addDays(1), 41, 45, QStringLiteral("A"));
        const qint64 second = seeded->addTask(Sunday.addDays(5), 41, 45, QStringLiteral("B"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(40));
        QVERIFY(weekView(&*page)->hoverButton() == nullptr);
        const QRect a = block(first)->rect;
        pointAtBlock(&*page, first);
        QPointer<QPushButton> button = weekView(&*page)->hoverButton();
        QVERIFY(button);
        // Inset by 2 pixels at the top left. With 48 pixels of width in a column of 52 the same 2
        // pixels remain on the right.
        QCOMPARE(button->geometry(), QRect(a.x() + 2, a.y() + 2, 48, 17));
        QCOMPARE(button->text(), QStringLiteral("<= =>"));
        // Without a focus policy of its own, a click on the button cannot take the keyboard focus
        // to a widget that may vanish at the next move of the pointer.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->isVisible());
        // The button lies over the caption: the pointer there finds it, not the block.
        QCOMPARE(blockSpot(&*page, first).widget, button.data());
        // Moving on within the caption below the button keeps the button.
        const Spot lower = spotAt(part<QWidget>(&*page, "scrollboxCalendar"), QPoint(a.x() + 10, a.y() + 40));
        // 40 pixels below the block's top is clear of the button, which ends at 2 + 17 = 19, but
        // still inside the block of four slots.
        QCOMPARE(lower.widget, gridLayer());
        pointAt(lower.widget, lower.pos);
        QCOMPARE(weekView(&*page)->hoverButton(), button.data());
        // The first press selects the task and turns the arrows inward; the second turns them
        // back. The caption thus shows which of the two states the button is in.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(page->selectedTaskId(), first);
        QCOMPARE(button->text(), QStringLiteral("-> <-"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("<= =>"));
        // Entering another block replaces the button.
        pointAtBlock(&*page, second);
        // Both outcomes are right at this point: the old button may be deleted already or only
        // hidden and waiting for the event loop. It must not remain visible beside the new one.
        QVERIFY(button.isNull() || button->isHidden());
        QTRY_VERIFY(button.isNull());
        QCOMPARE(weekView(&*page)->hoverTask(), second);
        QVERIFY(weekView(&*page)->hoverButton());
        QCOMPARE(weekView(&*page)->hoverButton()->x(), DayColumnLeft(6) + 2);
        // Moving over the grid hides it; it scrolls with the blocks meanwhile.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent straight to the grid without moving the cursor; sendEvent() returns after the event
        // has been handled, so the result can be checked at once.
        QCoreApplication::sendEvent(part<QWidget>(&*page, "imgCalendarBack"), &move);
        // Hidden but not deleted: the view still returns the button, unlike after the change of
        // week below.
        QVERIFY(weekView(&*page)->hoverButton()->isHidden());
        // A new week takes the button away with the blocks.
        command(&*page, "Nextweek1");
        QVERIFY(weekView(&*page)->hoverButton() == nullptr);
    }

    // The pointer rests on the hover button of a block while its task is deleted from the keyboard or by a
    // screen reader's press on "-": the button under the pointer goes with the block, and the page lives on.
    void deleteWithThePointerOnTheHoverButton_data() {
        QTest::addColumn<bool>("accessible");
        QTest::newRow("tab and space") << false;
        QTest::newRow("press through accessibility") << true;
    }
    void deleteWithThePointerOnTheHoverButton() {
        QFETCH(bool, accessible);
        const qint64 id = seeded->addTask(Sunday.addDays(2), 41, 45, QStringLiteral("Gone"));
        const qint64 other = seeded->addTask(Sunday.addDays(4), 41, 45, QStringLiteral("Stays"));
        openPage();
        // Key presses and focus count only in the active window, so the test waits for the
        // activation before going on.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(40));
        // The pointer itself moves, from the grid onto the block and then onto its hover button: the cursor moves
        // too, which is what the window asks when a widget under the pointer goes away.
        const Spot start = spotAt(part<QWidget>(&*page, "scrollboxCalendar"), QPoint(5, 5));
        QCOMPARE(start.widget, part<QWidget>(&*page, "imgCalendarBack"));
        QTest::mouseMove(start.widget, start.pos);
        const Spot onBlock = blockSpot(&*page, id);
        QVERIFY(onBlockLayer(onBlock));
        QTest::mouseMove(onBlock.widget, onBlock.pos);
        QPointer<QPushButton> button = weekView(&*page)->hoverButton();
        QVERIFY(button);
        QCOMPARE(weekView(&*page)->hoverTask(), id);
        const QPoint onButton = button->rect().center();
        QTest::mouseMove(button, onButton);
        // Makes sure that the cursor itself has moved and not just that an event was delivered. On
        // this rests the situation the test is about.
        QCOMPARE(QCursor::pos(), button->mapToGlobal(onButton));
        QCOMPARE(spotAt(button, onButton).widget, button.data());
        QVERIFY(button->underMouse());
        // The button is a widget of its own, so once the pointer is on it the layer beneath is no
        // longer under the mouse, although the block is still the hovered one.
        QVERIFY(!gridLayer()->underMouse());
        // The click goes to the window and not to the button, so that Qt looks up the target
        // itself and keeps its own record of the widget under the pointer, as with real input.
        QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, button->mapTo(page.get(), onButton));
        QCOMPARE(page->selectedTaskId(), id);
        QCOMPARE(button->text(), QStringLiteral("-> <-"));
        QVERIFY(button->underMouse());

        auto* btnDelete = part<QPushButton>(&*page, "btnDeleteTask");
        seeded->answer = MessageResult::Ok;
        if (accessible) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(btnDelete);
            QVERIFY(face != nullptr && face->actionInterface() != nullptr);
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // A press through the accessibility interface clicks the button a moment later.
            QTRY_COMPARE(seeded->messages.size(), 1);
        } else {
            // Starts from the neighbour and tabs once, so that the keyboard reaches "-" in the
            // page's tab order. The pointer stays on the hover button all the while.
            part<QPushButton>(&*page, "btnAddTask")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), btnDelete);
            QTest::keyClick(btnDelete, Qt::Key_Space);
        }
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Are you sure to delete [Gone]?"));
        QVERIFY(!data->tbTask.byId(id));
        QVERIFY(!block(id));
        QCOMPARE(page->selectedTaskId(), -1);
        QVERIFY(!part<QWidget>(&*page, "palTaskHint")->isVisible());
        // The view gives up the button together with the block at once; the object itself may live
        // until the events have run, hence the wait after it.
        QVERIFY(weekView(&*page)->hoverButton() == nullptr);
        QTRY_VERIFY(button.isNull());
        // The page goes on: the other block still takes the pointer and its hover button.
        const Spot onOther = blockSpot(&*page, other);
        QVERIFY(onBlockLayer(onOther));
        QTest::mouseMove(onOther.widget, onOther.pos);
        QVERIFY(weekView(&*page)->hoverButton());
        QCOMPARE(weekView(&*page)->hoverTask(), other);
    }

    // Covers the ways to scroll and their steps: 96 pixels, one hour, for a single step of the
    // bar, 192 for a page, and 14 for a wheel notch.
    void scrollBarAndWheel() {
        const qint64 id = seeded->addTask(Sunday.addDays(1), 41, 45, QStringLiteral("A"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(0);
        QCOMPARE(part<QScrollBar>(&*page, "scrollbarCalendar")->maximum(), 2147);
        part<QScrollBar>(&*page, "scrollbarCalendar")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(page->scrollPosition(), 96);
        part<QScrollBar>(&*page, "scrollbarCalendar")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // 96 + 192 = 288, which is twelve slots or three hours.
        QCOMPARE(page->scrollPosition(), 288);
        QCOMPARE(block(id)->rect.y(), SlotTop(41) - 288);
        part<QScrollBar>(&*page, "scrollbarCalendar")->triggerAction(QAbstractSlider::SliderToMaximum);
        // At the end of the range the lower edge of the grid meets the lower edge of the view, so
        // no empty strip can appear below midnight.
        QCOMPARE(part<QWidget>(&*page, "imgCalendarBack")->y() + part<QWidget>(&*page, "imgCalendarBack")->height(),
                 TWeekView::ViewHeight);

        page->setScrollPosition(288);
        // Builds a wheel event with the angle alone, 120 being one notch. A negative angle turns
        // the wheel towards the user and scrolls down.
        auto wheel = [this](int delta) {
            QWheelEvent e(QPointF(100, 100), page->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(page.get(), &e);
        };
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // With the focus on a button the wheel must not move the grid. The click on the grid
        // further down gives the focus to the scroll box, and from then on the wheel works.
        part<QPushButton>(&*page, "btnAddTask")->setFocus();
        wheel(-120);
        QCOMPARE(page->scrollPosition(), 288);
        QTest::mouseClick(part<QWidget>(&*page, "imgCalendarBack"), Qt::LeftButton, {}, QPoint(120, 40));
        QVERIFY(part<QWidget>(&*page, "scrollboxCalendar")->hasFocus());
        wheel(-120);
        QCOMPARE(page->scrollPosition(), 302);
        wheel(120);
        wheel(120);
        // One notch down went from 288 to 302; two notches up take off 28 and end at 274.
        QCOMPARE(page->scrollPosition(), 274);
        QCOMPARE(block(id)->rect.y(), SlotTop(41) - 274);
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
        // Unlike a click on the grid beside a block, which picks the day and drops the selection,
        // this one may change neither the day nor the selected task.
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
            // Compares the pictures and not the names behind them, so two actions sharing one
            // drawing are caught. The action's name is given as the message, since the loop would
            // not tell which one failed.
            QVERIFY2(!seen.contains(picture), name);
            bool drawn = false;
            // A pixmap that is fully transparent is not null, so the check above would let it
            // pass. The search stops at the first pixel with any opacity.
            for (int y = 0; y < picture.height() && !drawn; ++y)
                for (int x = 0; x < picture.width() && !drawn; ++x)
                    drawn = qAlpha(picture.pixel(x, y)) != 0;
            QVERIFY2(drawn, name);
            seen << picture;
        }
    }

    // Negative values go back. With -2 the day is Sunday plus 4 - 14 = -10, that is 27 February
    // 2031, so this row crosses into another month too.
    void addAndSave_data() {
        QTest::addColumn<int>("weeksAway");
        QTest::newRow("this week") << 0;
        QTest::newRow("next week") << 1;
        QTest::newRow("two weeks back") << -2;
    }

    void addAndSave() {
        QFETCH(int, weeksAway);
        openPage();
        // The page stands on Tuesday while the task is saved for a Thursday, so the new day must
        // come from the editor's fields and not from the page.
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
        // The test learns the new task's id from the selection alone, so saving must have selected
        // the task by now.
        const qint64 id = page->selectedTaskId();
        QVERIFY(id > 1);
        QCOMPARE(loadTask(*data, id)->title, QStringLiteral("Dentist"));
        QCOMPARE(page->currentDate(), day);
        QList<TaskBlock> blocks;
        // Collects the matches instead of stopping at the first, so that a block drawn twice is
        // noticed.
        for (const TaskBlock& b : weekView(&*page)->blocks())
            if (b.id == id)
                blocks << b;
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first().rect.x(), DayColumnLeft(WeekdayNumber(day)));
        QCOMPARE(blocks.first().caption, QStringLiteral("Dentist"));
        // Selected, it stands in the view, where the pointer finds it.
        QCOMPARE(blockSpot(&*page, id).widget, gridLayer());
        auto* list = part<QListWidget>(&*page, "lbTask");
        // The list has to mark the new task as well: a current item is set, and it is the saved
        // one.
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
        // Only the beginning is compared; what follows the name and the fixed words is left open.
        QVERIFY(caption.startsWith(QStringLiteral("Ann's Biorhythm Status On ")));
        QTest::mouseClick(part<QPushButton>(&*page, "btnAlarm"), Qt::LeftButton);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Not avaliable in this version"));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Information);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::Ok);
        // The alarm button shows its message and leaves the page on its day.
        QCOMPARE(page->currentDate(), Sunday.addDays(2));
        // The page is far from the present, so the command has to cross many weeks at once. The
        // expected date comes from the program's own clock.
        command(&*page, "Today1");
        QCOMPARE(page->currentDate(), core::today());
    }

    // Any button selects a block; the menu then offers the commands on it. A header item has no menu.
    void rightClickSelectsAndOpensTheMenu() {
        const qint64 header = seeded->addTask(Sunday.addDays(6), 1, 2, QStringLiteral("Holiday"), HeaderItem);
        const qint64 id = seeded->addTask(Sunday.addDays(3), 41, 45, QStringLiteral("Menu"));
        openPage();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(40));
        // Puts the focus elsewhere first. Otherwise the later check that the scroll box has it
        // would not show that the right click moved it.
        part<QPushButton>(&*page, "btnAddTask")->setFocus();
        auto* menu = part<QMenu>(&*page, "popTask");
        // The request for a menu is sent apart from the click, so selecting by the right button
        // and opening the menu are checked one after the other.
        const auto contextMenu = [](const Spot& spot) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, spot.pos, spot.widget->mapToGlobal(spot.pos));
            QCoreApplication::sendEvent(spot.widget, &event);
        };
        contextMenu(blockSpot(&*page, header));
        QVERIFY(!menu->isVisible());
        clickBlock(id, Qt::RightButton);
        QCOMPARE(page->selectedTaskId(), id);
        QVERIFY(part<QWidget>(&*page, "scrollboxCalendar")->hasFocus());
        contextMenu(blockSpot(&*page, id));
        QVERIFY(menu->isVisible());
        QVERIFY(part<QAction>(&*page, "Deletetask1")->isEnabled());
        QVERIFY(part<QAction>(&*page, "Edittask1")->isEnabled());
        // An open popup keeps taking the input, so it is closed before the page goes away in
        // cleanup().
        menu->close();
    }

    // The task runs from 10:00 to 11:00, slots 41 to 45. Saving a later end has to change the
    // existing block: the same id, still selected, and still the only one in the week.
    void doubleClickEditsTheBlockInPlace() {
        const qint64 id = seeded->addTask(Sunday.addDays(3), 41, 45, QStringLiteral("Edit me"));
        openPage();
        page->SetCurrentDate(Sunday);
        page->setScrollPosition(SlotTop(40));
        QVERIFY(block(id));
        // The editor comes up after the double-click has been handled; then make the task an hour longer.
        QVERIFY(withModal<TsfrmTaskEdit>([&] { doubleClickBlock(&*page, id); },
                                         [&](TsfrmTaskEdit* dlg) {
                                             auto* end = part<QComboBox>(dlg, "cbTimeEnd");
                                             // The list goes in quarter hours, so four entries
                                             // further on are one hour: from 45 to 49, which is
                                             // 12:00.
                                             end->setCurrentIndex(end->currentIndex() + 4);
                                             dlg->btnSaveClick();
                                         }));
        QVERIFY(block(id));
        QCOMPARE(block(id)->rect.height(), BlockHeight(41, 49));
        QCOMPARE(weekView(&*page)->blocks().size(), 1);
        QCOMPARE(page->selectedTaskId(), id);
        QCOMPARE(page->currentDate(), Sunday.addDays(3));
        // The block's height could come from the view alone; reading the task again shows that the
        // new end has reached the store.
        QCOMPARE(loadTask(*data, id)->endSlot, 49);
    }
};

// Supplies main() with an application object and runs the private slots above. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCalendarPage)
#include "tst_calendarpage.moc"
