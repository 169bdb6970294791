#pragma once

// Reaching the parts of a window as a user meets them: controls by their object names, commands by the names of
// their actions. A part that is not there stops the test with its name.

#include "calendar/BlockLayer.h"
#include "calendar/WeekView.h"
#include "skin/PanelStyle.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>

#include <optional>

namespace testsupport {

template <typename T = QWidget> T* part(const QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (found == nullptr)
        qFatal("%s has no part named %s", qPrintable(root->objectName()), qPrintable(name));
    return found;
}

template <typename T = QWidget> T* part(const QObject* root, const char* name) {
    return part<T>(root, QString::fromLatin1(name));
}

// Triggers a named command, as its menu item or shortcut would.
inline void command(const QObject* root, const char* name) {
    part<QAction>(root, name)->trigger();
}

// A timer's tick now, as if its interval had passed.
inline void tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// The calendar page's week grid, and the date picker's day label of row 1..6 and column 1 (Sunday) .. 7.
inline calendar::TWeekView* weekView(const QObject* page) {
    return part<calendar::TWeekView>(page, "tabCalendar");
}
inline QLabel* dayLabel(const QObject* page, int row, int column) {
    return part<QLabel>(page, QStringLiteral("lblday%1%2").arg(row).arg(column));
}

// A task's block on the week grid, its rectangle where it stands in the view; none when the task has no block.
inline std::optional<calendar::TaskBlock> taskBlock(const QObject* page, qint64 id) {
    for (const calendar::TaskBlock& b : weekView(page)->blocks())
        if (b.id == id)
            return b;
    return std::nullopt;
}

// The widget a block stands on: the scroll box for the grid's blocks, the tab sheet for header items.
inline QWidget* blockParent(const QObject* page, const calendar::TaskBlock& block) {
    return weekView(page)->blockLayer(block.headerItem)->parentWidget();
}

// What the window finds under a point of a widget, and the point in the found widget.
struct Spot {
    QWidget* widget = nullptr;
    QPoint pos;
};
inline Spot spotAt(QWidget* on, const QPoint& pos) {
    QWidget* window = on->window();
    QWidget* found = window->childAt(on->mapTo(window, pos));
    return {found, found != nullptr ? found->mapFromGlobal(on->mapToGlobal(pos)) : QPoint()};
}

// Where a user points at a task's block: just inside its caption, as the window finds it.
inline Spot blockSpot(const QObject* page, qint64 id) {
    const std::optional<calendar::TaskBlock> block = taskBlock(page, id);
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

// The pointer moved over the window to a point of a widget: the window finds what lies there and tells whom it
// leaves and whom it enters.
inline void pointAt(QWidget* on, const QPoint& pos) {
    QWidget* window = on->window();
    QTest::mouseMove(window->windowHandle(), on->mapTo(window, pos));
}

// The pointer moved onto a task's block.
inline void pointAtBlock(const QObject* page, qint64 id) {
    const Spot spot = blockSpot(page, id);
    QVERIFY2(onBlockLayer(spot), "the block is not under the pointer");
    pointAt(spot.widget, spot.pos);
}

} // namespace testsupport
