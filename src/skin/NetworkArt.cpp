/*
 * Paints a connector anew for each request; the shape for slot 4 is not drawn but flipped from
 * that of slot 3.
 */
#include "NetworkArt.h"

#include "Artwork.h"

#include <QPainter>

namespace skin {

namespace {

const QColor LinkGreen(89, 133, 39);

QPixmap straightLink() {
    QPixmap picture = blankPicture(151, 1);
    QPainter p(&picture);
    p.fillRect(QRectF(0, 0, 151, 1), LinkGreen);
    return picture;
}

// Slot 3's connector: along the bottom row from the left edge, then up the rightmost column.
QPixmap risingLink() {
    QPixmap picture = blankPicture(153, 21);
    QPainter p(&picture);
    // Row 20 and column 152 are the last of the 153x21 picture, so the two strokes meet in its
    // lower right corner.
    p.fillRect(QRectF(0, 20, 153, 1), LinkGreen);
    p.fillRect(QRectF(152, 0, 1, 21), LinkGreen);
    return picture;
}

QPixmap mirrored(const QPixmap& picture) {
    QPixmap mirror = QPixmap::fromImage(picture.toImage().mirrored(true, false));
    // Carries the source's ratio over, so that the mirror keeps the same logical size on a scaled
    // screen.
    mirror.setDevicePixelRatio(picture.devicePixelRatio());
    return mirror;
}

} // namespace

QPixmap networkLinkPicture(int slot) {
    switch (slot) {
    case 1:
    case 2:
        return straightLink();
    case 3:
        return risingLink();
    case 4:
        return mirrored(risingLink());
    default:
        return {};
    }
}

} // namespace skin
