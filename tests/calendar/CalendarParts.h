#pragma once

// The calendar page's parts as its tests reach them: the week grid, the date picker's days and the tasks' blocks.

#include "calendar/BlockLayer.h"
#include "calendar/WeekView.h"
#include "skin/PanelStyle.h"

#include "Parts.h"

#include <QLabel>
#include <QTest>

#include <optional>

namespace testsupport {

// The calendar page's week grid, and the date picker's day label of row 1..6 and column 1 (Sunday) .. 7.
inline calendar::TWeekView* weekView(const QObject* page,
                                     std::source_location where = std::source_location::current()) {
    return part<calendar::TWeekView>(page, "tabCalendar", where);
}
inline QLabel* dayLabel(const QObject* page, int row, int column,
                        std::source_location where = std::source_location::current()) {
    return part<QLabel>(page, QStringLiteral("lblday%1%2").arg(row).arg(column), where);
}

// A task's block on the week grid, its rectangle where it stands in the view; none when the task has no block.
inline std::optional<calendar::TaskBlock> taskBlock(const QObject* page, qint64 id) {
    for (const calendar::TaskBlock& b : weekView(page)->blocks())
        if (b.id == id)
            return b;
    return std::nullopt;
}

// The block of one occurrence of a series (id is the series' row), or of a task of its own (occurrence invalid).
inline std::optional<calendar::TaskBlock> occurrenceBlock(const QObject* page, qint64 id, const QDateTime& occurrence) {
    for (const calendar::TaskBlock& b : weekView(page)->blocks())
        if (b.isOf(id, occurrence))
            return b;
    return std::nullopt;
}

// The widget a block stands on: the scroll box for the grid's blocks, the tab sheet for header items.
inline QWidget* blockParent(const QObject* page, const calendar::TaskBlock& block) {
    return weekView(page)->blockLayer(block.headerItem)->parentWidget();
}

// Where a user points at a task's block: just inside its caption, as the window finds it.
inline Spot blockSpot(const QObject* page, qint64 id) {
    const std::optional<calendar::TaskBlock> block = taskBlock(page, id);
    if (!block)
        return {};
    return spotAt(blockParent(page, *block), skin::panelInnerArea(block->rect).topLeft() + QPoint(3, 3));
}

inline Spot occurrenceSpot(const QObject* page, qint64 id, const QDateTime& occurrence) {
    const std::optional<calendar::TaskBlock> block = occurrenceBlock(page, id, occurrence);
    if (!block)
        return {};
    return spotAt(blockParent(page, *block), skin::panelInnerArea(block->rect).topLeft() + QPoint(3, 3));
}

// Whether the pointer at a spot is on a block layer, not on what lies over it or beside it.
inline bool onBlockLayer(const Spot& spot) {
    return qobject_cast<calendar::TBlockLayer*>(spot.widget) != nullptr;
}

// A click on a task's block with a button, or a double-click, as the user gives it.
inline void clickBlock(const QObject* page, qint64 id, Qt::MouseButton button = Qt::LeftButton) {
    const Spot spot = blockSpot(page, id);
    QVERIFY2(onBlockLayer(spot), "the block is not under the pointer");
    QTest::mouseClick(spot.widget, button, {}, spot.pos);
}
inline void doubleClickBlock(const QObject* page, qint64 id) {
    const Spot spot = blockSpot(page, id);
    QVERIFY2(onBlockLayer(spot), "the block is not under the pointer");
    QTest::mouseDClick(spot.widget, Qt::LeftButton, {}, spot.pos);
}

// A click or a double-click on one occurrence's block.
inline void clickOccurrence(const QObject* page, qint64 id, const QDateTime& occurrence) {
    const Spot spot = occurrenceSpot(page, id, occurrence);
    QVERIFY2(onBlockLayer(spot), "the occurrence's block is not under the pointer");
    QTest::mouseClick(spot.widget, Qt::LeftButton, {}, spot.pos);
}
inline void doubleClickOccurrence(const QObject* page, qint64 id, const QDateTime& occurrence) {
    const Spot spot = occurrenceSpot(page, id, occurrence);
    QVERIFY2(onBlockLayer(spot), "the occurrence's block is not under the pointer");
    QTest::mouseDClick(spot.widget, Qt::LeftButton, {}, spot.pos);
}

// The pointer moved onto a task's block.
inline void pointAtBlock(const QObject* page, qint64 id) {
    const Spot spot = blockSpot(page, id);
    QVERIFY2(onBlockLayer(spot), "the block is not under the pointer");
    pointAt(spot.widget, spot.pos);
}

} // namespace testsupport
