/*
 * Builds the widgets of the week grid and keeps one table entry per shown block, which the two
 * block layers paint. Task records pass through makeBlock into the table, and a change to the
 * table is followed by blocksChanged so that both layers hear of it. Rectangles are stored in
 * their layer's own coordinates; scrolling moves the children of the scroll box, and viewRect adds
 * the layer's position to find where a block stands now. User input leaves as signals, and the
 * owner answers through calls such as showWeek, showTask or setCurrentDate. Hiding a hover button
 * can re-enter blockEntered, so the members must be consistent before that happens.
 */
#include "WeekView.h"

#include "BlockLayer.h"
#include "HintPanel.h"
#include "TaskRecord.h"
#include "TaskSlots.h"
#include "WeekGrid.h"

#include "skin/Skin.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace calendar {

namespace {
constexpr int HeaderItemTop = 22;
constexpr int HeaderItemHeight = 21;
constexpr int ScrollMaximum = 2355; // the grid's last pixel row; the view shows ViewHeight rows of it
} // namespace

TWeekView::TWeekView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabCalendar"));
    // The table gets its full size here and is not grown afterwards: createBlock only fills empty
    // entries. This comes before createGrid, which hands the table to both layers.
    table_.resize(BlockTableSize);
    createGrid();
    // Needs the scroll box that createGrid has just made. As its latest child the panel is stacked
    // above the grid, the bands and the block layer, and it scrolls along with them.
    hint_ = new THintPanel(scrollboxCalendar);
}

void TWeekView::createGrid() {
    imgCalendarBar = new TDayHeader(this);
    imgCalendarBar->move(0, 0);
    connect(imgCalendarBar, &TDayHeader::mousePressed, this, &TWeekView::gridPressed);
    connect(imgCalendarBar, &TDayHeader::doubleClicked, this, &TWeekView::analysisRequested);
    imgBarC1 = skin::place(new QLabel(this), DayColumnLeft(1), 20, ColumnWidth, 25);
    imgBarC1->setObjectName(QStringLiteral("imgBarC1"));
    imgBarC1->setAutoFillBackground(true);
    QPalette pal = imgBarC1->palette();
    pal.setColor(QPalette::Window, skin::colorFromValue(MarkPaleColor));
    imgBarC1->setPalette(pal);
    // The mark covers part of the day header, so presses on it must fall through to the header
    // beneath, which turns them into a date.
    imgBarC1->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerLayer_ = skin::place(new TBlockLayer(this, table_, true), 0, HeaderItemTop, GridWidth, HeaderItemHeight);

    // The scroll box keeps its pictures and blocks at their grid position less the scroll position.
    scrollboxCalendar = skin::place(new QWidget(this), 0, 50, GridWidth, ViewHeight);
    scrollboxCalendar->setObjectName(QStringLiteral("scrollboxCalendar"));
    scrollboxCalendar->setFocusPolicy(Qt::ClickFocus);
    imgCalendarBack = new TTimeGrid(scrollboxCalendar);
    imgCalendarBack->move(0, 0);
    // Stacking: the grid, then the column band, then its working-hours band, then every block above them.
    imgBarC2 = skin::place(new TDayBand(scrollboxCalendar, MarkPaleColor, MarkLineColor, 0, true), DayColumnLeft(1), 0,
                           ColumnWidth, 2351);
    imgBarC2->setObjectName(QStringLiteral("imgBarC2"));
    imgBarC3 = skin::place(new TDayBand(scrollboxCalendar, MarkDeepColor, MarkLineColor, 791, true), DayColumnLeft(1),
                           791, ColumnWidth, 769);
    imgBarC3->setObjectName(QStringLiteral("imgBarC3"));
    imgBarC3->hide();
    blockLayer_ = skin::place(new TBlockLayer(scrollboxCalendar, table_, false), 0, 0, GridWidth, GridHeight);
    // The signal goes out first, so the page has finished selecting before the scroll box takes
    // the focus. With that focus, gridHasFocus lets the wheel scroll the grid.
    connect(blockLayer_, &TBlockLayer::pressed, this, [this](qint64 id, const QDateTime& occurrence) {
        emit taskPressed(id, occurrence);
        scrollboxCalendar->setFocus();
    });
    connect(blockLayer_, &TBlockLayer::entered, this, &TWeekView::blockEntered);
    // The layer reports a column number counted from 1, so column 1 is the week's first day and
    // column 3 is WeekStart plus two days.
    connect(blockLayer_, &TBlockLayer::dragged, this,
            [this](qint64 id, const QDateTime& occurrence, int weekday, int begin, int end) {
                emit taskDragged(id, occurrence, WeekStart(currentDate_).addDays(weekday - 1), begin, end);
            });
    connect(blockLayer_, &TBlockLayer::doubleClicked, this, &TWeekView::taskDoubleClicked);
    connect(blockLayer_, &TBlockLayer::menuRequested, this, &TWeekView::menuRequested);
    connect(imgCalendarBack, &TGridArea::mousePressed, this, &TWeekView::gridPressed);
    // The bands lie over the selected day's own column: a click there chooses nothing new and only takes the focus.
    for (TDayBand* band : {imgBarC2, imgBarC3})
        connect(band, &TGridArea::mousePressed, this, [this] { scrollboxCalendar->setFocus(); });
    for (TGridArea* area : std::initializer_list<TGridArea*>{imgCalendarBack, imgBarC2, imgBarC3}) {
        connect(area, &TGridArea::doubleClicked, this, &TWeekView::analysisRequested);
        // Moving over the grid takes the hover button away.
        connect(area, &TGridArea::mouseMoved, this, [this] {
            // The button is only hidden here, not dropped: hoverButton_ and hoverTask_ keep their
            // values until the next block is entered.
            if (hoverButton_ != nullptr)
                hoverButton_->hide();
        });
        area->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(area, &QWidget::customContextMenuRequested, this,
                [this, area](const QPoint& pos) { emit menuRequested(area->mapToGlobal(pos)); });
    }

    scrollbarCalendar = skin::place(new QScrollBar(Qt::Vertical, this), GridWidth, 0, 17, 259);
    scrollbarCalendar->setObjectName(QStringLiteral("scrollbarCalendar"));
    // The scroll position is the grid row at the top of the view, so the last one is 2355 - 209 +
    // 1 = 2147. setScrollPosition clamps to this same maximum.
    scrollbarCalendar->setRange(0, ScrollMaximum - ViewHeight + 1);
    scrollbarCalendar->setSingleStep(96);
    scrollbarCalendar->setPageStep(192);
    connect(scrollbarCalendar, &QScrollBar::valueChanged, this, &TWeekView::setScrollPosition);
}

// Serves both the header and the grid. Only the x position counts, and both start at x 0, so one
// column calculation fits the two.
void TWeekView::gridPressed(const QPoint& pos) {
    emit datePressed(DateAtColumn(pos.x(), currentDate_));
    scrollboxCalendar->setFocus();
}

// Only the x positions change. The bands in the scroll box must keep their y, which already
// contains the scroll offset. The working-hours band shows in columns 2 to 6 and is hidden in the
// week's first and last columns.
void TWeekView::setCurrentDate(const QDate& date) {
    currentDate_ = date;
    const int n = WeekdayNumber(date);
    const int left = DayColumnLeft(n);
    imgBarC1->move(left, imgBarC1->y());
    imgBarC2->move(left, imgBarC2->y());
    imgBarC3->move(left, imgBarC3->y());
    imgBarC3->setVisible(n >= 2 && n <= 6);
}

// Moves all child widgets of the scroll box by the difference, so an open hint panel and the hover
// button stay with their block. Going from 0 to 96 gives a delta of -96, and everything moves up
// 96 pixels. Positions outside the range are clamped, so 2200 becomes 2147.
void TWeekView::setScrollPosition(int position) {
    position = std::clamp(position, 0, scrollbarCalendar->maximum());
    const int delta = scrollPos_ - position;
    scrollPos_ = position;
    if (delta != 0)
        for (QObject* child : scrollboxCalendar->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                w->move(w->x(), w->y() + delta);
    // Setting the bar calls this method again through valueChanged. scrollPos_ already holds the
    // new position by then, so the second call finds a delta of 0 and the values equal, and it
    // ends there.
    if (scrollbarCalendar->value() != position)
        scrollbarCalendar->setValue(position);
}

void TWeekView::wheelScroll(int steps) {
    setScrollPosition(scrollPos_ + 14 * steps);
}

bool TWeekView::gridHasFocus() const {
    return scrollboxCalendar->hasFocus();
}

void TWeekView::focusGrid() {
    scrollboxCalendar->setFocus();
}

// Header items are left alone because their strip does not scroll.
void TWeekView::scrollToTask(qint64 id, const QDateTime& occurrence) {
    const TaskBlock* block = blockOf(id, occurrence);
    if (block == nullptr || block->headerItem)
        return;
    // The rectangle is relative to the visible part: a negative y lies above it, and a bottom
    // beyond 210 lies below. scrollPos_ + r.y() is the block's row in the grid, and one SlotPixels
    // less leaves a small gap above it. With the view at 960 and y at -480, the target is row 480
    // less that gap.
    const QRect r = viewRect(*block);
    if (r.y() < 0 || r.y() + r.height() > ViewHeight + 1)
        setScrollPosition(scrollPos_ + r.y() - SlotPixels);
}

namespace {

// The rectangle is relative to the layer that will paint the block, so a header item has y 0 and a
// grid block ignores the scroll position. A row that stands in for an occurrence has no occurrence
// of its own, so only the standIn flag can mark it as repeating.
TaskBlock makeBlock(const TaskRecord& task, const TaskCategory* category, bool standIn) {
    TaskBlock block;
    block.id = task.id;
    block.occurrence = task.occurrence;
    block.repeats = task.occurrence.isValid() || standIn;
    block.headerItem = task.isHeaderItem();
    const int left = DayColumnLeft(WeekdayNumber(task.date));
    block.rect = block.headerItem
                     ? QRect(left, 0, ColumnWidth, HeaderItemHeight)
                     : QRect(left, SlotTop(task.beginSlot), ColumnWidth, BlockHeight(task.beginSlot, task.endSlot));
    block.caption = task.title;
    block.style = taskPanelStyle(task, category);
    block.textColor = taskTextColor(task, category);
    return block;
}

} // namespace

// Takes the first empty entry, which may be one that removeTask freed. It returns false when the
// table is full and does not tell the layers; the caller runs blocksChanged.
bool TWeekView::createBlock(const TaskRecord& task, const TaskCategory* category, bool standIn) {
    const auto entry = std::find(table_.begin(), table_.end(), std::nullopt);
    if (entry == table_.end())
        return false;
    *entry = makeBlock(task, category, standIn);
    return true;
}

void TWeekView::blocksChanged() {
    blockLayer_->tableChanged();
    headerLayer_->tableChanged();
}

void TWeekView::showWeek(const QList<TaskRecord>& tasks, const QList<TaskCategory>& categories,
                         const QSet<qint64>& standIns) {
    // The table is emptied and the layers told before the hover button goes, because hiding the
    // button can make a layer look for a block under the pointer.
    std::fill(table_.begin(), table_.end(), std::nullopt);
    blocksChanged();
    // The hover button belongs to a block that is gone.
    dropHoverButton();
    hideHint();
    // Once one task finds no entry the rest cannot either, so the loop stops.
    for (const TaskRecord& task : tasks)
        if (!createBlock(task, findCategory(categories, task.classId), standIns.contains(task.id)))
            break;
    blocksChanged();
}

void TWeekView::showTask(const TaskRecord& task, const TaskCategory* category, bool standIn) {
    TaskBlock* block = blockOf(task.id, task.occurrence);
    // A block of the same kind is overwritten in place and so keeps its position in the table.
    if (block != nullptr && block->headerItem == task.isHeaderItem()) {
        *block = makeBlock(task, category, standIn);
    } else {
        // A task that became a header item, or stopped being one, gets a new block of the other kind.
        if (block != nullptr)
            removeTask(task.id);
        createBlock(task, category, standIn);
    }
    blocksChanged();
}

void TWeekView::removeTask(qint64 id) {
    for (std::optional<TaskBlock>& entry : table_)
        if (entry && entry->id == id)
            entry.reset();
    blocksChanged();
    // The block is gone first, so that the pointer the button leaves finds nothing of it.
    if (hoverTask_ == id)
        dropHoverButton();
}

bool TWeekView::hasBlock(qint64 id, const QDateTime& occurrence) const {
    return blockOf(id, occurrence) != nullptr;
}

QString TWeekView::blockCaption(qint64 id, const QDateTime& occurrence) const {
    const TaskBlock* block = blockOf(id, occurrence);
    return block != nullptr ? block->caption : QString();
}

TaskBlock* TWeekView::blockOf(qint64 id, const QDateTime& occurrence) {
    // The cast only takes back the const that as_const added, since this overload runs on a
    // non-const view.
    return const_cast<TaskBlock*>(std::as_const(*this).blockOf(id, occurrence));
}

const TaskBlock* TWeekView::blockOf(qint64 id, const QDateTime& occurrence) const {
    for (const std::optional<TaskBlock>& entry : table_)
        if (entry && entry->isOf(id, occurrence))
            return &*entry;
    return nullptr;
}

// setScrollPosition moves the grid's layer to minus the scroll position, so adding the layer's
// position accounts for scrolling. A block at row 1000 with the view at 960 comes out at y 40.
QRect TWeekView::viewRect(const TaskBlock& block) const {
    return block.rect.translated(blockLayer(block.headerItem)->pos());
}

QList<TaskBlock> TWeekView::blocks() const {
    QList<TaskBlock> list;
    for (const std::optional<TaskBlock>& entry : table_)
        if (entry) {
            list << *entry;
            // Changes the copy in the list only; the table keeps the layer's coordinates.
            list.last().rect = viewRect(*entry);
        }
    return list;
}

void TWeekView::showHint(const TaskRecord& task) {
    if (const TaskBlock* block = blockOf(task.id, task.occurrence))
        hint_->showTask(task, viewRect(*block));
}

void TWeekView::hideHint() {
    hint_->hide();
}

void TWeekView::blockEntered(qint64 id, const QDateTime& occurrence) {
    const TaskBlock* block = blockOf(id, occurrence);
    if (block == nullptr)
        return;
    // Taken before dropHoverButton, which can run this method again for another block.
    const QRect r = viewRect(*block);
    dropHoverButton();
    if (hoverButton_ != nullptr)
        return; // the pointer the old button handed on has already made the new one
    hoverButton_ = skin::place(new QPushButton(scrollboxCalendar), r.x() + 2, r.y() + 2, 48, 17);
    hoverButton_->setObjectName(QStringLiteral("btnDetail"));
    hoverButton_->setFocusPolicy(Qt::NoFocus);
    // Entering another block closes the hint of the previous one. Returning to the same block
    // leaves an open hint alone, and setHoverAction below then gives the new button the closing
    // action.
    if (hoverTask_ != id || hoverOccurrence_ != occurrence)
        hideHint();
    hoverTask_ = id;
    hoverOccurrence_ = occurrence;
    setHoverAction(hint_->isVisible());
    hoverButton_->show();
    hoverButton_->raise();
}

void TWeekView::dropHoverButton() {
    // The member is cleared before anything else, so a nested blockEntered sees no button and can
    // store a new one. From here on only the local pointer is used.
    QPushButton* button = hoverButton_;
    hoverButton_ = nullptr;
    if (button == nullptr)
        return;
    disconnect(button, nullptr, this, nullptr);
    // Hiding the button under the pointer hands the pointer to what lies beneath, which may enter a block and
    // make a new hover button at once; this one is out of use by then.
    button->hide();
    button->deleteLater();
}

// Needs a hover button to exist. The old click connection is removed first; otherwise one click
// would both open and close the hint.
void TWeekView::setHoverAction(bool hintOpen) {
    disconnect(hoverButton_, &QPushButton::clicked, this, nullptr);
    hoverButton_->setText(hintOpen ? QStringLiteral("-> <-") : QStringLiteral("<= =>"));
    if (hintOpen) {
        connect(hoverButton_, &QPushButton::clicked, this, [this] {
            hideHint();
            setHoverAction(false);
        });
    } else {
        connect(hoverButton_, &QPushButton::clicked, this, [this] {
            // The signal's receiver may change the day and reload the week, which drops this
            // button. The action is switched only if the same button is still in place, since
            // hoverButton_ may now be null or belong to another block.
            QPushButton* button = hoverButton_;
            emit hintRequested(hoverTask_, hoverOccurrence_);
            if (hoverButton_ == button)
                setHoverAction(true);
        });
    }
}

} // namespace calendar
