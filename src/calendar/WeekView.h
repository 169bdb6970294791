#pragma once

// The week grid of the calendar page: the day header, the scrolled time grid with the marks of the selected day,
// a block per task of the week (header items in the header strip), the small button over the block under the
// pointer, and the hint panel. It shows what the page gives it and reports the user's clicks as signals.

#include <QDate>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QScrollBar;

namespace calendar {

class TDayBand;
class TDayHeader;
class THintPanel;
class TTaskBlock;
class TTimeGrid;
struct TaskCategory;
struct TaskRecord;

class TWeekView : public QWidget {
    Q_OBJECT
public:
    static constexpr int BlockTableSize = 627; // blocks a week can show
    static constexpr int ViewHeight = 209;     // grid pixels the scroll box shows

    explicit TWeekView(QWidget* parent);

    // Replaces the blocks by those of a week's tasks; rows beyond the block table get no block.
    void showWeek(const QList<TaskRecord>& tasks, const QList<TaskCategory>& categories);
    // Gives a task of the shown week its block, new or moved and restyled.
    void showTask(const TaskRecord& task, const TaskCategory* category);
    void removeTask(qint64 id);
    bool hasBlock(qint64 id) const;
    // The caption of a task's block, empty when it has none.
    QString blockCaption(qint64 id) const;
    // Moves the marks of the selected day to its column.
    void setCurrentDate(const QDate& date);
    // Scrolls a task's block into view when it lies outside.
    void scrollToTask(qint64 id);

    int scrollPosition() const { return scrollPos_; }
    void setScrollPosition(int position);
    // The mouse wheel over the page: steps of 14 pixels, down for positive counts.
    void wheelScroll(int steps);
    bool gridHasFocus() const;
    void focusGrid();

    THintPanel* hintPanel() const { return hint_; }
    // Opens the hint panel of a task beside its block; nothing when it has none.
    void showHint(const TaskRecord& task);
    void hideHint();

    // The blocks of the week in block-table order.
    QList<TTaskBlock*> taskBlocks() const;
    // The small button over the block the pointer last entered; null when there is none.
    QPushButton* hoverButton() const { return hoverButton_; }
    // The task of the block the pointer last entered, -1 before any.
    qint64 hoverTask() const { return hoverTask_; }

signals:
    // A press on the grid or the header, with the day of the column under it.
    void datePressed(const QDate& date);
    void taskPressed(qint64 id);
    void taskDoubleClicked(qint64 id);
    // The hover button asks for the task's hint panel.
    void hintRequested(qint64 id);
    // A double-click on the grid or the header.
    void analysisRequested();
    void menuRequested(const QPoint& globalPos);

private:
    void createGrid();
    void gridPressed(const QPoint& pos);
    TTaskBlock* createBlock(const TaskRecord& task, const TaskCategory* category);
    void styleBlock(TTaskBlock* block, const TaskRecord& task, const TaskCategory* category);
    void placeBlock(TTaskBlock* block, const TaskRecord& task);
    // Blocks are kept for the next week rather than destroyed: making and styling hundreds of widgets would cost
    // more than the week switch may take.
    TTaskBlock* spareBlock(bool headerItem);
    void releaseBlock(TTaskBlock*& block);
    void freeBlocks();
    TTaskBlock* blockOf(qint64 id) const;
    void blockEntered(TTaskBlock* block);
    // The hover button's caption and click action: hide the open hint panel, or show it.
    void setHoverAction(bool hintOpen);

    TDayHeader* imgCalendarBar = nullptr;
    QLabel* imgBarC1 = nullptr;
    QWidget* scrollboxCalendar = nullptr;
    TTimeGrid* imgCalendarBack = nullptr;
    TDayBand* imgBarC2 = nullptr;
    TDayBand* imgBarC3 = nullptr;
    QScrollBar* scrollbarCalendar = nullptr;
    THintPanel* hint_ = nullptr;

    QDate currentDate_;
    QList<TTaskBlock*> blocks_; // the block table, entries 1..627 at 0..626
    std::vector<TTaskBlock*> spareGridBlocks_;
    std::vector<TTaskBlock*> spareHeaderBlocks_;
    int scrollPos_ = 0;
    QPointer<QPushButton> hoverButton_;
    qint64 hoverTask_ = -1;
};

} // namespace calendar
