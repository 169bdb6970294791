/*
 * Turns a sheet or a slot number into a freshly painted pixmap; nothing is cached, so each call
 * paints again. For a tab, one antialiased painter on a blank picture is handed to the helper of
 * that sheet, which sets its own pens and brushes and so relies on no earlier drawing. For a
 * connector only the left-hand shapes are painted, and the right-hand ones are derived by
 * mirroring. Many coordinates end in .5 because a 1-pixel line centred there fills one row or
 * column of pixels instead of blurring over two.
 */
#include "ContactEditArt.h"

#include "Artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace skin {

namespace {

const QColor LinkGreen(89, 133, 39);
const QColor Outline(70, 80, 90);

// A head and shoulders standing on the line at bottom, centred on x.
void figure(QPainter& p, qreal x, qreal bottom, qreal scale, const QColor& clothes) {
    // All measures grow with scale from the base line. At scale 1 the head covers 10.5 to 19.5
    // above bottom, the shoulders reach 9.5 and the body is 16 wide, which leaves a 1-pixel gap as
    // the neck.
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(246, 201, 160));
    p.drawEllipse(QPointF(x, bottom - 15 * scale), 4.5 * scale, 4.5 * scale);
    QPainterPath body;
    body.moveTo(x - 8 * scale, bottom);
    body.cubicTo(x - 8 * scale, bottom - 7 * scale, x - 5 * scale, bottom - 9.5 * scale, x, bottom - 9.5 * scale);
    body.cubicTo(x + 5 * scale, bottom - 9.5 * scale, x + 8 * scale, bottom - 7 * scale, x + 8 * scale, bottom);
    body.closeSubpath();
    p.setBrush(clothes);
    p.drawPath(body);
}

void generalPicture(QPainter& p) {
    // A name card with a portrait and lines of text.
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(250, 250, 240));
    p.drawRoundedRect(QRectF(7.5, 5.5, 33, 22), 2, 2);
    p.fillRect(QRectF(8, 6, 32, 4), QColor(134, 192, 62));
    p.save();
    // At scale 0.75 the body spans x 10 to 22, the full width of the portrait, so the clip cuts
    // off the outer half of its outline. The clip has to be undone before the text lines, which
    // lie outside it.
    p.setClipRect(QRectF(10, 11, 12, 15));
    p.fillRect(QRectF(10, 11, 12, 15), QColor(200, 225, 245));
    figure(p, 16, 26, 0.75, QColor(60, 110, 190));
    p.restore();
    p.setPen(QPen(QColor(120, 130, 140), 1.5));
    for (int y : {14, 18, 22})
        p.drawLine(QPointF(25, y), QPointF(y == 22 ? 33 : 37, y));
}

void personalPicture(QPainter& p) {
    // A house with a red roof.
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(250, 240, 210));
    p.drawRect(QRectF(14.5, 15.5, 19, 14));
    QPainterPath roof;
    roof.moveTo(11, 16.5);
    roof.lineTo(24, 4);
    roof.lineTo(37, 16.5);
    roof.closeSubpath();
    // Drawn after the walls: the roof's base at 16.5 covers their upper edge at 15.5.
    p.setBrush(QColor(210, 50, 40));
    p.drawPath(roof);
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(21.5, 21.5, 5, 8));
    p.setBrush(QColor(170, 210, 240));
    p.drawRect(QRectF(16.5, 18.5, 4, 4));
    p.drawRect(QRectF(27.5, 18.5, 4, 4));
}

void businessPicture(QPainter& p) {
    // A brown briefcase.
    p.setPen(QPen(QColor(80, 50, 20), 1.5));
    p.setBrush(Qt::NoBrush);
    // The handle reaches down to 12.5 and the case, drawn later, starts at 10.5, so the handle's
    // lower end disappears behind it.
    p.drawRoundedRect(QRectF(19.5, 6.5, 9, 6), 1.5, 1.5);
    p.setPen(QPen(QColor(80, 50, 20), 1));
    p.setBrush(QColor(170, 110, 50));
    p.drawRoundedRect(QRectF(10.5, 10.5, 27, 18), 2, 2);
    p.drawLine(QPointF(11, 18.5), QPointF(37, 18.5));
    p.setBrush(QColor(240, 200, 60));
    p.drawRect(QRectF(22.5, 16.5, 3, 4));
}

void relationPicture(QPainter& p) {
    // Two figures joined by a green link.
    figure(p, 13, 29, 1.0, QColor(60, 110, 190));
    figure(p, 35, 29, 1.0, QColor(210, 60, 110));
    p.setPen(QPen(LinkGreen, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
    // runs from 20 to 160 degrees. Its rectangle spans x 13 to 35, the centres of the two figures,
    // and its top at 24,3 carries the dot.
    p.drawArc(QRectF(13, 3, 22, 14), 20 * 16, 140 * 16);
    p.setBrush(LinkGreen);
    p.drawEllipse(QPointF(24, 3), 1.5, 1.5);
}

void memoPicture(QPainter& p) {
    // A yellow note with a pencil.
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(255, 236, 140));
    QPainterPath note;
    note.moveTo(12.5, 3.5);
    note.lineTo(34.5, 3.5);
    note.lineTo(34.5, 22.5);
    // The slanted edge from here to 27.5,29.5 cuts off the lower right corner of the note.
    note.lineTo(27.5, 29.5);
    note.lineTo(12.5, 29.5);
    note.closeSubpath();
    p.drawPath(note);
    p.setPen(QPen(QColor(190, 150, 60), 1));
    // Rules at 9.5, 13.5, 17.5 and 21.5; the last stays above 22.5, where the cut corner begins.
    // The pencil comes later and lies over their ends.
    for (int y = 9; y <= 21; y += 4)
        p.drawLine(QPointF(15, y + 0.5), QPointF(31, y + 0.5));
    QPainterPath pencil;
    pencil.moveTo(28, 26);
    pencil.lineTo(39, 13);
    pencil.lineTo(42, 16);
    pencil.lineTo(31, 29);
    pencil.closeSubpath();
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.setBrush(QColor(60, 130, 200));
    p.drawPath(pencil);
}

// The left-hand connector of slot 1: from the photo's upper edge (the right end) across to the button below its
// left end.
QPixmap upperLink() {
    QPixmap picture = blankPicture(143, 23);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(LinkGreen, 1));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(143, 11.5);
    path.lineTo(16.5, 11.5);
    // The control point is the corner itself, which rounds the turn from sideways to downwards
    // over 4 pixels. The line then ends inside the dot, whose lower edge at 22.5 just fits the
    // height of 23.
    path.quadTo(12.5, 11.5, 12.5, 15.5);
    path.lineTo(12.5, 20);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(LinkGreen);
    p.drawEllipse(QPointF(12.5, 20.5), 2, 2);
    return picture;
}

// The left-hand connector of slot 3: from the button (left) to the photo's side.
QPixmap sideLink() {
    QPixmap picture = blankPicture(17, 13);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(LinkGreen, 1));
    p.drawLine(QPointF(0, 6.5), QPointF(17, 6.5));
    p.setPen(Qt::NoPen);
    p.setBrush(LinkGreen);
    p.drawEllipse(QPointF(2, 6.5), 2, 2);
    return picture;
}

// The right-hand connectors are the mirror images of the left-hand ones.
QPixmap mirrored(const QPixmap& picture) {
    QPixmap mirror = QPixmap::fromImage(picture.toImage().mirrored(true, false));
    // The ratio keeps the logical size equal to the original's: at a ratio of 2, an image of
    // 286x46 pixels still counts as 143x23.
    mirror.setDevicePixelRatio(picture.devicePixelRatio());
    return mirror;
}

} // namespace

QPixmap contactEditTabPicture(ContactEditSheet sheet) {
    QPixmap picture = blankPicture(48, 32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (sheet) {
    case ContactEditSheet::General:
        generalPicture(p);
        break;
    case ContactEditSheet::Personal:
        personalPicture(p);
        break;
    case ContactEditSheet::Business:
        businessPicture(p);
        break;
    case ContactEditSheet::Relation:
        relationPicture(p);
        break;
    case ContactEditSheet::Memo:
        memoPicture(p);
        break;
    }
    return picture;
}

QPixmap relationLinkPicture(int slot) {
    switch (slot) {
    case 1:
        return upperLink();
    case 2:
        return mirrored(upperLink());
    case 3:
        return sideLink();
    case 4:
        return mirrored(sideLink());
    default:
        return {};
    }
}

} // namespace skin
