#pragma once

// Where a window stands against the window it belongs to.

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdlib>

namespace testsupport {

// The distance between two frames' centres, at most one pixel in each direction when one is centred on the other.
inline bool centredOn(const QRect& frame, const QRect& owner) {
    const QPoint d = frame.center() - owner.center();
    return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
}

// Both frames and their centres, for the message of a failed centredOn.
inline QString describe(const QRect& frame, const QRect& owner) {
    return QStringLiteral("frame %1,%2 %3x%4 centre %5,%6; owner frame %7,%8 %9x%10 centre %11,%12")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.center().x())
        .arg(frame.center().y())
        .arg(owner.x())
        .arg(owner.y())
        .arg(owner.width())
        .arg(owner.height())
        .arg(owner.center().x())
        .arg(owner.center().y());
}

} // namespace testsupport
