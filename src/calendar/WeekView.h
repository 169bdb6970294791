#pragma once

// The week grid of the calendar page: the day header, the scrolled time grid with the marks of the selected day,
// a block per task of the week (header items in the header strip), the small button over the block under the
// pointer, and the hint panel. It shows what the page gives it and reports the user's clicks as signals.
// The blocks are records of the block table; two layers paint them, one over the time grid and one over the
// header strip, so a week of hundreds of tasks costs two widgets.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QWidget>

#include "TaskBlock.h"

class QLabel;
class QScrollBar;

namespace calendar {

class TBlockLayer;
class TDayBand;
class TDayHeader;
class THintPanel;
class TTimeGrid;
struct TaskCategory;
struct TaskRecord;

class TWeekView : public QWidget {
    Q_OBJECT
public:
    static constexpr int BlockTableSize = 627; // blocks a week can show
    static constexpr int ViewHeight = 209;     // grid pixels the scroll box shows

    explicit TWeekView(QWidget* parent);

    // Replaces the blocks by those of a week's tasks; rows beyond the block table get no block. The occurrences of
    // series and the tasks of standIns (rows that stand in for an occurrence) carry the mark that says they repeat.
    void showWeek(const QList<TaskRecord>& tasks, const QList<TaskCategory>& categories,
                  const QSet<qint64>& standIns = {});
    // Gives a task of the shown week its block, new or moved and restyled.
    void showTask(const TaskRecord& task, const TaskCategory* category, bool standIn = false);
    // Removes the task's blocks: every occurrence's for a series.
    void removeTask(qint64 id);
    // A block is known by its task and, for an occurrence of a series, the start its rule gave it.
    bool hasBlock(qint64 id, const QDateTime& occurrence = {}) const;
    // The caption of a task's block, empty when it has none.
    QString blockCaption(qint64 id, const QDateTime& occurrence = {}) const;
    // Moves the marks of the selected day to its column.
    void setCurrentDate(const QDate& date);
    // Scrolls a task's block into view when it lies outside.
    void scrollToTask(qint64 id, const QDateTime& occurrence = {});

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

    // The blocks of the week in block-table order, each with its rectangle where it stands in the view: in the
    // scroll box for the grid's blocks (less the scroll position), on the tab sheet for header items.
    QList<TaskBlock> blocks() const;
    // The layer that paints the header items, or the grid's blocks.
    TBlockLayer* blockLayer(bool headerItems) const { return headerItems ? headerLayer_ : blockLayer_; }
    // The small button over the block the pointer last entered; null when there is none.
    QPushButton* hoverButton() const { return hoverButton_; }
    // The task of the block the pointer last entered, -1 before any, and its occurrence.
    qint64 hoverTask() const { return hoverTask_; }
    QDateTime hoverOccurrence() const { return hoverOccurrence_; }

signals:
    // A press on the grid or the header, with the day of the column under it.
    void datePressed(const QDate& date);
    // The block's task and, for an occurrence of a series, the start its rule gave it.
    void taskPressed(qint64 id, const QDateTime& occurrence);
    void taskDoubleClicked(qint64 id, const QDateTime& occurrence);
    // The hover button asks for the task's hint panel.
    void hintRequested(qint64 id, const QDateTime& occurrence);
    // A block dragged to a day and slots, or resized.
    void taskDragged(qint64 id, const QDateTime& occurrence, const QDate& date, int beginSlot, int endSlot);
    // A double-click on the grid or the header.
    void analysisRequested();
    void menuRequested(const QPoint& globalPos);

private:
    void createGrid();
    void gridPressed(const QPoint& pos);
    bool createBlock(const TaskRecord& task, const TaskCategory* category, bool standIn);
    void blocksChanged();
    TaskBlock* blockOf(qint64 id, const QDateTime& occurrence);
    const TaskBlock* blockOf(qint64 id, const QDateTime& occurrence) const;
    // Where a block stands in the view: its layer's position added.
    QRect viewRect(const TaskBlock& block) const;
    void blockEntered(qint64 id, const QDateTime& occurrence);
    // Takes the hover button out of use. It may be under the pointer or inside its own click (a page that deletes
    // or rebuilds while the pointer rests on it): deleting it at once would hand the pointer to the block layer
    // in the middle of its destructor, and a block entered then would delete it a second time. So it is hidden
    // now and deleted once the event loop is back.
    void dropHoverButton();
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
    BlockTable table_;
    TBlockLayer* blockLayer_ = nullptr;
    TBlockLayer* headerLayer_ = nullptr;
    int scrollPos_ = 0;
    QPointer<QPushButton> hoverButton_;
    qint64 hoverTask_ = -1;
    QDateTime hoverOccurrence_;
};

} // namespace calendar
