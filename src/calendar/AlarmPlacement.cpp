#include "AlarmPlacement.h"

#include <algorithm>
#include <array>

namespace calendar {

namespace {

constexpr int Gap = 8; // pixels between the dialog and the alarm

// Moves a frame into the screen where it fits; a frame larger than the screen keeps its top-left corner on it.
QRect within(QRect frame, const QRect& screen) {
    frame.moveLeft(std::max(screen.left(), std::min(frame.left(), screen.right() - frame.width() + 1)));
    frame.moveTop(std::max(screen.top(), std::min(frame.top(), screen.bottom() - frame.height() + 1)));
    return frame;
}

qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

AlarmPlace placeAlarm(const QSize& frame, const QRect& mainWindow, const QRect& dialogs, const QRect& screen) {
    const QRect around = mainWindow.isValid() ? mainWindow : screen;
    QRect centred(QPoint(), frame);
    centred.moveCenter(around.center());
    centred = within(centred, screen);
    if (!dialogs.isValid())
        return {centred, true};

    // Beside the dialogs, centred on them along the side.
    QRect right = centred, left = centred, below = centred, above = centred;
    right.moveLeft(dialogs.right() + 1 + Gap);
    right.moveTop(dialogs.center().y() - frame.height() / 2);
    left.moveRight(dialogs.left() - 1 - Gap);
    left.moveTop(right.top());
    below.moveTop(dialogs.bottom() + 1 + Gap);
    below.moveLeft(dialogs.center().x() - frame.width() / 2);
    above.moveBottom(dialogs.top() - 1 - Gap);
    above.moveLeft(below.left());
    const std::array<QRect, 4> sides{within(right, screen), within(left, screen), within(below, screen),
                                     within(above, screen)};
    for (const QRect& side : sides)
        if (!side.intersects(dialogs))
            return {side, true};
    const auto least = std::min_element(sides.begin(), sides.end(), [&dialogs](const QRect& a, const QRect& b) {
        return area(a & dialogs) < area(b & dialogs);
    });
    return {*least, false};
}

} // namespace calendar
