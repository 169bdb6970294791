#include "WeekView.h"

#include "HintPanel.h"
#include "TaskBlock.h"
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
    blocks_.fill(nullptr, BlockTableSize);
    createGrid();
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
    imgBarC1->setAttribute(Qt::WA_TransparentForMouseEvents);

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
    connect(imgCalendarBack, &TGridArea::mousePressed, this, &TWeekView::gridPressed);
    // The bands lie over the selected day's own column: a click there chooses nothing new and only takes the focus.
    for (TDayBand* band : {imgBarC2, imgBarC3})
        connect(band, &TGridArea::mousePressed, this, [this] { scrollboxCalendar->setFocus(); });
    for (TGridArea* area : std::initializer_list<TGridArea*>{imgCalendarBack, imgBarC2, imgBarC3}) {
        connect(area, &TGridArea::doubleClicked, this, &TWeekView::analysisRequested);
        // Moving over the grid takes the hover button away.
        connect(area, &TGridArea::mouseMoved, this, [this] {
            if (hoverButton_ != nullptr)
                hoverButton_->hide();
        });
        area->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(area, &QWidget::customContextMenuRequested, this,
                [this, area](const QPoint& pos) { emit menuRequested(area->mapToGlobal(pos)); });
    }

    scrollbarCalendar = skin::place(new QScrollBar(Qt::Vertical, this), GridWidth, 0, 17, 259);
    scrollbarCalendar->setObjectName(QStringLiteral("scrollbarCalendar"));
    scrollbarCalendar->setRange(0, ScrollMaximum - ViewHeight + 1);
    scrollbarCalendar->setSingleStep(96);
    scrollbarCalendar->setPageStep(192);
    connect(scrollbarCalendar, &QScrollBar::valueChanged, this, &TWeekView::setScrollPosition);
}

void TWeekView::gridPressed(const QPoint& pos) {
    emit datePressed(DateAtColumn(pos.x(), currentDate_));
    scrollboxCalendar->setFocus();
}

void TWeekView::setCurrentDate(const QDate& date) {
    currentDate_ = date;
    const int n = WeekdayNumber(date);
    const int left = DayColumnLeft(n);
    imgBarC1->move(left, imgBarC1->y());
    imgBarC2->move(left, imgBarC2->y());
    imgBarC3->move(left, imgBarC3->y());
    imgBarC3->setVisible(n >= 2 && n <= 6);
}

void TWeekView::setScrollPosition(int position) {
    position = std::clamp(position, 0, scrollbarCalendar->maximum());
    const int delta = scrollPos_ - position;
    scrollPos_ = position;
    if (delta != 0)
        for (QObject* child : scrollboxCalendar->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                w->move(w->x(), w->y() + delta);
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

void TWeekView::scrollToTask(qint64 id) {
    TTaskBlock* block = blockOf(id);
    if (block != nullptr && block->parentWidget() == scrollboxCalendar &&
        (block->y() < 0 || block->y() + block->height() > ViewHeight + 1))
        setScrollPosition(scrollPos_ + block->y() - SlotPixels);
}

void TWeekView::placeBlock(TTaskBlock* block, const TaskRecord& task) {
    const int left = DayColumnLeft(WeekdayNumber(task.date));
    if (task.isHeaderItem())
        block->setGeometry(left, HeaderItemTop, ColumnWidth, HeaderItemHeight);
    else
        block->setGeometry(left, SlotTop(task.beginSlot) - scrollPos_, ColumnWidth,
                           BlockHeight(task.beginSlot, task.endSlot));
}

void TWeekView::styleBlock(TTaskBlock* block, const TaskRecord& task, const TaskCategory* category) {
    block->setStyleNumber(taskPanelStyle(task, category));
    block->setCaption(task.title, taskTextColor(task, category));
    block->setAccessibleName(task.title);
}

TTaskBlock* TWeekView::createBlock(const TaskRecord& task, const TaskCategory* category) {
    const auto entry = std::find(blocks_.begin(), blocks_.end(), nullptr);
    if (entry == blocks_.end())
        return nullptr;
    TTaskBlock* block = spareBlock(task.isHeaderItem());
    block->setId(task.id);
    *entry = block;
    styleBlock(block, task, category);
    placeBlock(block, task);
    block->show();
    block->raise();
    return block;
}

void TWeekView::showWeek(const QList<TaskRecord>& tasks, const QList<TaskCategory>& categories) {
    freeBlocks();
    hideHint();
    for (const TaskRecord& task : tasks)
        if (createBlock(task, findCategory(categories, task.classId)) == nullptr)
            break;
}

void TWeekView::showTask(const TaskRecord& task, const TaskCategory* category) {
    TTaskBlock* block = blockOf(task.id);
    if (block == nullptr) {
        createBlock(task, category);
        return;
    }
    if (block->parentWidget() != (task.isHeaderItem() ? this : scrollboxCalendar)) {
        // A task that became a header item, or stopped being one, moves to the other kind of block.
        removeTask(task.id);
        createBlock(task, category);
        return;
    }
    placeBlock(block, task);
    styleBlock(block, task, category);
}

void TWeekView::removeTask(qint64 id) {
    for (TTaskBlock*& block : blocks_)
        if (block != nullptr && block->id() == id) {
            if (hoverButton_ != nullptr && hoverTask_ == id)
                delete hoverButton_;
            releaseBlock(block);
        }
}

bool TWeekView::hasBlock(qint64 id) const {
    return blockOf(id) != nullptr;
}

QString TWeekView::blockCaption(qint64 id) const {
    const TTaskBlock* block = blockOf(id);
    return block != nullptr ? block->caption()->text() : QString();
}

TTaskBlock* TWeekView::spareBlock(bool headerItem) {
    std::vector<TTaskBlock*>& spares = headerItem ? spareHeaderBlocks_ : spareGridBlocks_;
    if (!spares.empty()) {
        TTaskBlock* block = spares.back();
        spares.pop_back();
        return block;
    }
    auto* block = new TTaskBlock(headerItem ? static_cast<QWidget*>(this) : scrollboxCalendar, 0);
    if (!headerItem) {
        block->watchCaption();
        connect(block, &TTaskBlock::pressed, this, [this, block] {
            emit taskPressed(block->id());
            scrollboxCalendar->setFocus();
        });
        connect(block, &TTaskBlock::entered, this, [this, block] { blockEntered(block); });
        connect(block, &TTaskBlock::doubleClicked, this, &TWeekView::taskDoubleClicked);
        connect(block, &TTaskBlock::menuRequested, this, &TWeekView::menuRequested);
    }
    return block;
}

void TWeekView::releaseBlock(TTaskBlock*& block) {
    block->hide();
    (block->parentWidget() == this ? spareHeaderBlocks_ : spareGridBlocks_).push_back(block);
    block = nullptr;
}

void TWeekView::freeBlocks() {
    for (TTaskBlock*& block : blocks_)
        if (block != nullptr)
            releaseBlock(block);
    // The hover button belongs to a block that is gone.
    delete hoverButton_;
}

TTaskBlock* TWeekView::blockOf(qint64 id) const {
    for (TTaskBlock* block : blocks_)
        if (block != nullptr && block->id() == id)
            return block;
    return nullptr;
}

QList<TTaskBlock*> TWeekView::taskBlocks() const {
    QList<TTaskBlock*> list;
    for (TTaskBlock* block : blocks_)
        if (block != nullptr)
            list << block;
    return list;
}

void TWeekView::showHint(const TaskRecord& task) {
    if (TTaskBlock* block = blockOf(task.id))
        hint_->showTask(task, block->geometry());
}

void TWeekView::hideHint() {
    hint_->hide();
}

void TWeekView::blockEntered(TTaskBlock* block) {
    delete hoverButton_;
    hoverButton_ = skin::place(new QPushButton(scrollboxCalendar), block->x() + 2, block->y() + 2, 48, 17);
    hoverButton_->setObjectName(QStringLiteral("btnDetail"));
    hoverButton_->setFocusPolicy(Qt::NoFocus);
    if (hoverTask_ != block->id())
        hideHint();
    hoverTask_ = block->id();
    setHoverAction(hint_->isVisible());
    hoverButton_->show();
    hoverButton_->raise();
}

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
            QPushButton* button = hoverButton_;
            emit hintRequested(hoverTask_);
            if (hoverButton_ == button)
                setHoverAction(true);
        });
    }
}

} // namespace calendar
