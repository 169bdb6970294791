#pragma once

// One transparent widget that paints a whole set of task blocks of the week grid from the block table: the grid's
// blocks over the time grid, or the header items in the header strip. Later entries of the table paint over earlier
// ones and win the pointer. The layer takes the pointer only over its blocks (its mask), so the grid beneath keeps
// its own clicks. A screen reader meets each block as a child of the layer, named by its caption.

#include "TaskBlock.h"

#include <QAccessible>
#include <QWidget>

#include <map>
#include <optional>
#include <utility>

namespace calendar {

class TBlockLayer : public QWidget {
    Q_OBJECT
public:
    // A layer of the grid's blocks reports the mouse on their captions; a layer of header items does not.
    TBlockLayer(QWidget* parent, const BlockTable& table, bool headerItems);
    ~TBlockLayer() override;

    bool headerItems() const { return headerItems_; }
    // Repaints and takes the pointer over the blocks as the table holds them now.
    void tableChanged();
    // The layer's blocks, bottom first.
    QList<const TaskBlock*> blocks() const;
    // The topmost block under a point of the layer, null where there is none.
    const TaskBlock* blockAt(const QPoint& pos) const;
    // The block whose caption the point lies on, as the topmost block there shows it; null elsewhere.
    const TaskBlock* captionAt(const QPoint& pos) const;

    // The accessible child of a block, made on first request and kept until the table changes.
    QAccessibleInterface* accessibleBlock(const TaskBlock& block) const;

signals:
    // Each with the block's task and, for an occurrence of a series, the start its rule gave it.
    void pressed(qint64 id, const QDateTime& occurrence);
    // The pointer came onto a block's caption.
    void entered(qint64 id, const QDateTime& occurrence);
    // After the double-click has been handled, with the task the block showed then.
    void doubleClicked(qint64 id, const QDateTime& occurrence);
    void menuRequested(const QPoint& globalPos);
    // A block was dragged to another place, or its bottom edge up or down: the column (weekday number, 1 Sunday
    // .. 7 Saturday) and the slots it is to take, snapped to the quarter hours of the grid.
    void dragged(qint64 id, const QDateTime& occurrence, int weekday, int beginSlot, int endSlot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool ofLayer(const std::optional<TaskBlock>& entry) const;
    QRegion blockRegion() const;
    void pointerAt(const QPoint& pos);
    void forgetAccessibleBlocks();
    // Where the dragged block would go with the pointer at pos: its weekday number, begin and end slot.
    struct DragTarget {
        int weekday = 1;
        int beginSlot = 1;
        int endSlot = 2;
    };
    DragTarget dragTarget(const QPoint& pos) const;

    // A press on a block: dragging it moves it, dragging near its bottom edge resizes it.
    struct Drag {
        TaskBlock block;
        QPoint from;
        bool resize = false;
        bool moving = false;
        QRect ghost;
    };
    std::optional<Drag> drag_;

    const BlockTable& table_;
    bool headerItems_;
    // The block whose caption the pointer is on.
    qint64 pointed_ = -1;
    QDateTime pointedOccurrence_;
    QFont font_;
    // By task Id and occurrence start (milliseconds since the epoch; the least value for a task of its own).
    mutable std::map<std::pair<qint64, qint64>, QAccessible::Id> accessibleBlocks_;
};

} // namespace calendar
