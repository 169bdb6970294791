/*
 * Paints the program's small pictures at run time and hands them out by index. The first call of
 * instance builds the lists: makeList walks a table of Picture entries, render gives each draw
 * function a painter on a transparent image, and the finished pixmaps and their names go side by
 * side into an ImageList. The draw functions are largely composed of shared shapes such as house,
 * star and bust, which scale to the pixel area they get. Shapes leave the painter's pen and brush
 * changed, and later shapes cover earlier ones, so the order of calls matters.
 */
#include "ImageList.h"

#include "PanelStyle.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

namespace skin {

// Pictures and names belong together by position: the name at index 3 describes the picture at
// index 3. The sizes of the pixmaps are not checked against the list's size.
ImageList::ImageList(QString name, QSize size, QList<QPixmap> pictures, QStringList names)
    : m_name(std::move(name)), m_size(size), m_pictures(std::move(pictures)), m_names(std::move(names)) {}

// An index outside the list, such as -1 for no choice, gives an empty text.
QString ImageList::pictureName(int index) const {
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}

const QString& ImageList::name() const {
    return m_name;
}

QSize ImageList::size() const {
    return m_size;
}

int ImageList::count() const {
    return int(m_pictures.size());
}

// An index outside the list gives a transparent picture of the list's size, so a caller that lays
// out by picture size keeps its alignment.
QPixmap ImageList::pixmap(int index) const {
    if (index >= 0 && index < count())
        return m_pictures.at(index);
    QPixmap empty(m_size);
    empty.fill(Qt::transparent);
    return empty;
}

// Goes through pixmap, so an index outside the list gives a blank icon of the usual size and not a
// null icon.
QIcon ImageList::icon(int index) const {
    return QIcon(pixmap(index));
}

// Draws straight from the stored pixmap; an index outside the list leaves the painter's ground
// untouched.
void ImageList::draw(QPainter& p, QPoint topLeft, int index) const {
    if (index >= 0 && index < count())
        p.drawPixmap(topLeft, m_pictures.at(index));
}

namespace {

namespace pal {
// The palette is written as 0xRRGGBB with a zero alpha byte, so these values must pass through
// rgb() to become opaque colours.
constexpr QRgb ink = 0x24303C;
constexpr QRgb paper = 0xFFFFFF;
constexpr QRgb cream = 0xFFF8E1;
constexpr QRgb red = 0xE53935;
constexpr QRgb darkRed = 0xB71C1C;
constexpr QRgb brick = 0xC0603A;
constexpr QRgb orange = 0xFB8C00;
constexpr QRgb yellow = 0xFFD54F;
constexpr QRgb gold = 0xF9B825;
constexpr QRgb green = 0x7CB342;
constexpr QRgb darkGreen = 0x4E8A1E;
constexpr QRgb leaf = 0x43A047;
constexpr QRgb paleGreen = 0xDCEDC8;
constexpr QRgb blue = 0x1E88E5;
constexpr QRgb lightBlue = 0x90CAF9;
constexpr QRgb sky = 0xBBDEFB;
constexpr QRgb navy = 0x00264D;
constexpr QRgb purple = 0x8E24AA;
constexpr QRgb violet = 0x7E57C2;
constexpr QRgb pink = 0xF48FB1;
constexpr QRgb brown = 0x8D6E63;
constexpr QRgb darkBrown = 0x5D4037;
constexpr QRgb carton = 0xD7A86E;
constexpr QRgb tan = 0xFFE0B2;
constexpr QRgb grey = 0x9E9E9E;
constexpr QRgb darkGrey = 0x546E7A;
constexpr QRgb silver = 0xCFD8DC;
constexpr QRgb skin = 0xF6C9A0;
constexpr QRgb skinLine = 0x7A4A2E;
constexpr QRgb hairDark = 0x4E342E;
constexpr QRgb hairBlond = 0xE6B85C;
constexpr QRgb hairRed = 0xC8642D;
constexpr QRgb hairGrey = 0xD5D5D5;
} // namespace pal

// QColor::fromRgb ignores the alpha byte and gives an opaque colour. QColor::fromRgba would make
// the whole palette transparent.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

QPen inkPen(qreal width = 1.0) {
    return QPen(rgb(pal::ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The rectangle whose 1-pixel outline falls exactly on the outer ring of pixels of r.
QRectF box(const QRect& r) {
    // A 1-pixel pen is centred on its path, so the path must run through pixel centres. For a
    // 16x16 area at 0,0 the result goes from 0.5 to 15.5, and the pen fills exactly pixel columns
    // 0 and 15 instead of smearing over two.
    return QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
}

// A sub-rectangle of a, given as fractions of its size, rounded to whole pixels.
QRect part(const QRect& a, qreal fx, qreal fy, qreal fw, qreal fh) {
    // The edges are rounded, not the width and height, so parts that meet at the same fraction
    // share an edge at any size. The chimney of a 16x16 house has its left edge at 10.56 and its
    // right edge at 13.12, which become 11 and 13, a width of 2.
    const int l = a.x() + qRound(a.width() * fx);
    const int t = a.y() + qRound(a.height() * fy);
    const int r = a.x() + qRound(a.width() * (fx + fw));
    const int b = a.y() + qRound(a.height() * (fy + fh));
    // A part never vanishes: when both edges round to the same pixel it is still 1 pixel wide or
    // high.
    return {l, t, std::max(1, r - l), std::max(1, b - t)};
}

// A point of a, as fractions between the centres of its first and last pixels.
QPointF pt(const QRect& a, qreal fx, qreal fy) {
    // In a 16-pixel area 0 gives 0.5 and 1 gives 15.5, the centres of the end pixels. Without the
    // minus 1 a line drawn at 1 would fall outside the area.
    return {a.x() + 0.5 + (a.width() - 1) * fx, a.y() + 0.5 + (a.height() - 1) * fy};
}

// Fills and strokes in one call. The stroke lies half inside the shape, so whatever is painted
// over the fill later may cut into the outline, and several shapes below draw their outline again
// for that reason.
void outlined(QPainter& p, const QPainterPath& path, QRgb fill, QRgb outline = pal::ink) {
    p.setPen(QPen(rgb(outline), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(rgb(fill));
    p.drawPath(path);
}

// The rectangle is in whole pixels and its outline is part of it: a width of 2 is outline alone,
// with no fill showing. A radius of 0 gives square corners.
void rectShape(QPainter& p, const QRect& r, QRgb fill, qreal radius = 0) {
    QPainterPath path;
    path.addRoundedRect(box(r), radius, radius);
    outlined(p, path, fill);
}

// Returned as a path so that callers can also clip to it or intersect other shapes with it.
QPainterPath ellipsePath(const QRect& r) {
    QPainterPath path;
    path.addEllipse(box(r));
    return path;
}

void ellipseShape(QPainter& p, const QRect& r, QRgb fill) {
    outlined(p, ellipsePath(r), fill);
}

void polygonShape(QPainter& p, const QPolygonF& polygon, QRgb fill) {
    QPainterPath path;
    path.addPolygon(polygon);
    // The closing edge is added here, so callers list each corner once and need not repeat the
    // first.
    path.closeSubpath();
    outlined(p, path, fill);
}

void line(QPainter& p, QPointF from, QPointF to, QRgb colour, qreal width = 1.0) {
    p.setPen(QPen(rgb(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
}

// Fills whole pixels without an outline. The rectangle has integer edges, so antialiasing leaves
// them crisp, and the painter's pen and brush are neither used nor changed.
void pixels(QPainter& p, const QRect& r, QRgb colour) {
    p.fillRect(r, rgb(colour));
}

void glyph(QPainter& p, const QRectF& r, const QString& text, QRgb colour, int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    // The size is set in pixels, since a point size would make the letter grow with the screen's
    // resolution while the picture stays the same size.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(rgb(colour));
    p.drawText(r, Qt::AlignCenter, text);
}

// Shapes shared by several lists, drawn to fit the pixel area a.

void house(QPainter& p, const QRect& a, QRgb roof) {
    // The chimney comes before the roof so that the roof hides its foot. The wall starts at 0.45,
    // above the eaves at 0.52, so no gap opens between wall and roof.
    rectShape(p, part(a, 0.66, 0.08, 0.16, 0.4), pal::brick);
    rectShape(p, part(a, 0.12, 0.45, 0.76, 0.55), pal::tan);
    // Rounded to a whole pixel and then moved to its centre, which keeps the long lower edge of
    // the roof sharp: 8.5 in a 16-pixel house and 10.5 in a 20-pixel one.
    const qreal eave = a.y() + qRound(a.height() * 0.52) + 0.5;
    polygonShape(p,
                 {QPointF(a.x() + 0.5, eave), QPointF(a.x() + a.width() / 2.0, a.y() + 0.5),
                  QPointF(a.x() + a.width() - 0.5, eave)},
                 roof);
    rectShape(p, part(a, 0.22, 0.66, 0.22, 0.34), pal::brown);
    rectShape(p, part(a, 0.56, 0.62, 0.22, 0.2), pal::lightBlue);
}

void heart(QPainter& p, const QRect& a, QRgb colour) {
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    QPainterPath path;
    // The path starts at the lower tip, climbs the left side, dips to the notch at 0.5, 0.24 and
    // returns down the right side. The right half mirrors the left, each x becoming 1 - x, so a
    // change to one half needs the same change in the other.
    path.moveTo(o + QPointF(w * 0.5, h * 0.94));
    path.cubicTo(o + QPointF(w * 0.2, h * 0.72), o + QPointF(w * 0.04, h * 0.55), o + QPointF(w * 0.04, h * 0.34));
    path.cubicTo(o + QPointF(w * 0.04, h * 0.14), o + QPointF(w * 0.2, h * 0.06), o + QPointF(w * 0.3, h * 0.06));
    path.cubicTo(o + QPointF(w * 0.4, h * 0.06), o + QPointF(w * 0.48, h * 0.12), o + QPointF(w * 0.5, h * 0.24));
    path.cubicTo(o + QPointF(w * 0.52, h * 0.12), o + QPointF(w * 0.6, h * 0.06), o + QPointF(w * 0.7, h * 0.06));
    path.cubicTo(o + QPointF(w * 0.8, h * 0.06), o + QPointF(w * 0.96, h * 0.14), o + QPointF(w * 0.96, h * 0.34));
    path.cubicTo(o + QPointF(w * 0.96, h * 0.55), o + QPointF(w * 0.8, h * 0.72), o + QPointF(w * 0.5, h * 0.94));
    outlined(p, path, colour);
}

void star(QPainter& p, const QRect& a, QRgb colour) {
    // The centre lies below the middle because a five-pointed star reaches a full radius upwards
    // but only about 0.81 of it downwards. At 16 pixels the radius is 7.5 and the centre is at
    // 8.64, so the star spans about 1.1 to 14.7.
    const QPointF centre(a.x() + a.width() / 2.0, a.y() + a.height() * 0.54);
    const qreal outer = a.width() / 2.0 - 0.5;
    const qreal inner = outer * 0.45;
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        // The ten corners are 36 degrees apart, starting at -90, which is straight up because y
        // grows downwards. Even corners are tips and odd ones the notches between them.
        const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
        const qreal radius = i % 2 == 0 ? outer : inner;
        points << centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
    }
    polygonShape(p, points, colour);
}

void envelope(QPainter& p, const QRect& a) {
    const QRect body = part(a, 0, 0.18, 1, 0.66);
    rectShape(p, body, pal::paper, 1);
    const QRectF b = box(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen());
    // The flap is an open line from corner to corner through a point 58 percent down; the body's
    // own outline serves as its upper edge.
    p.drawPolyline(QPolygonF{b.topLeft(), QPointF(b.center().x(), b.top() + b.height() * 0.58), b.topRight()});
}

void calendarPage(QPainter& p, const QRect& a, QRgb header) {
    const QRect page = part(a, 0, 0.12, 1, 0.88);
    rectShape(p, page, pal::paper, 1);
    const QRect band = part(a, 0, 0.12, 1, 0.3);
    rectShape(p, band, header, 1);
    for (qreal x : {0.28, 0.72})
        line(p, pt(a, x, 0), pt(a, x, 0.2), pal::ink, 1.4);
    // The cells scale with the page: 2 pixels at a width of 16, 3 at a width of 20. The minimum of
    // 2 matters because a cell is painted one pixel lower than its size.
    const int cell = std::max(2, a.width() / 6);
    const int top = band.bottom() + 2;
    // Rows are added while a full cell still fits on the page. At 16x16 the page ends at pixel 15
    // and the cells start at 8: rows end at 10 and 13, and a third would reach 16. At 20x20 two
    // rows fit as well, so the red day in the second row shows at both sizes.
    for (int row = 0; top + row * (cell + 1) + cell <= page.bottom(); ++row)
        for (int col = 0; col < 3; ++col) {
            // Centres three cells and the two 2-pixel gaps between them. For a width of 16 that is
            // (16 - 6 - 4) / 2 = 3, so the columns start at 3, 7 and 11.
            const int left = a.x() + (a.width() - 3 * cell - 2 * 2) / 2 + col * (cell + 2);
            pixels(p, QRect(left, top + row * (cell + 1), cell, cell - 1),
                   row == 1 && col == 1 ? pal::red : pal::silver);
        }
}

void book(QPainter& p, const QRect& a, QRgb cover) {
    // The block of pages is set to the right of and below the cover, which is painted over it and
    // leaves just a white rim visible on those two sides.
    const QRect pages = part(a, 0.2, 0.12, 0.72, 0.88);
    rectShape(p, pages, pal::paper);
    const QRect front = part(a, 0.14, 0, 0.72, 0.86);
    rectShape(p, front, cover, 1);
    const QRect spine = QRect(front.left() + 2, front.top() + 1, 1, front.height() - 2);
    pixels(p, spine, pal::ink);
    pixels(p, part(a, 0.4, 0.2, 0.34, 0.14), pal::paper);
}

void notePad(QPainter& p, const QRect& a, QRgb sheet) {
    const QRect page = part(a, 0.1, 0.12, 0.8, 0.88);
    rectShape(p, page, sheet);
    // The wider step at 20 pixels keeps the number of lines the same. A 16x16 pad has lines at 6,
    // 8, 10 and 12, a 20x20 pad at 7, 10, 13 and 16.
    const int step = a.height() >= 20 ? 3 : 2;
    for (int y = page.top() + step + 2; y < page.bottom() - 1; y += step)
        pixels(p, QRect(page.left() + 2, y, page.width() - 4, 1), pal::lightBlue);
    for (qreal x : {0.3, 0.5, 0.7}) {
        const QPointF top = pt(a, x, 0);
        // The binding strokes start at the top of the area, above the sheet, and run down onto it;
        // they are at least 2 pixels long.
        line(p, top, top + QPointF(0, qMax(2.0, a.height() * 0.16)), pal::ink, 1.2);
    }
}

void pencil(QPainter& p, QPointF tip, QPointF end, qreal width) {
    // This thicker line lies under the whole pencil and shows one pixel on each side as its
    // outline, so it has to be drawn first.
    line(p, tip, end, pal::ink, width + 2);
    // The unit vector from the tip to the end. The two points must differ, as their distance is
    // the divisor.
    const QPointF dir = (end - tip) / std::hypot(end.x() - tip.x(), end.y() - tip.y());
    // The sharpened part is 1.6 widths long, so a pencil 2 pixels wide has 3.2 pixels of bare wood
    // before the orange shaft starts.
    const QPointF wood = tip + dir * (width * 1.6);
    line(p, wood, end - dir * 0.5, pal::orange, width);
    line(p, tip + dir * 0.4, wood, pal::tan, width * 0.8);
    // The eraser covers the last part of the shaft, so it follows the shaft.
    line(p, end - dir * (width * 1.2), end - dir * 0.5, pal::pink, width);
}

void musicNotes(QPainter& p, const QRect& a, QRgb colour) {
    const qreal w = a.width(), h = a.height();
    const QSizeF headSize(w * 0.38, h * 0.27);
    const QRectF left(QPointF(a.x() + 0.5, a.y() + h * 0.73 - 0.5), headSize);
    const QRectF right(QPointF(a.x() + w * 0.6 - 0.5, a.y() + h * 0.6 - 0.5), headSize);
    const int stem = w >= 20 ? 2 : 1;
    const int beam = std::max(2, qRound(h * 0.16));
    // The stems end just inside the right edge of their heads, and the rounding puts them on whole
    // pixels. At 16x16 the heads end at 6.58 and 15.18, which places the 1-pixel stems at x 5 and
    // 13.
    const int leftX = qRound(left.right() - 1) - stem, rightX = qRound(right.right() - 1) - stem;
    const int leftTop = a.y() + qRound(h * 0.16), rightTop = a.y();
    QPainterPath stems;
    stems.addRect(QRectF(leftX, leftTop, stem, left.center().y() - leftTop));
    stems.addRect(QRectF(rightX, rightTop, stem, right.center().y() - rightTop));
    // The beam is a slanted band whose upper edge joins the tops of both stems, the right one
    // being higher. It reaches over the full width of the right stem.
    stems.addPolygon(QPolygonF{QPointF(leftX, leftTop), QPointF(rightX + stem, rightTop),
                               QPointF(rightX + stem, rightTop + beam), QPointF(leftX, leftTop + beam)});
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(pal::ink));
    p.drawPath(stems.simplified());
    // The heads come last, so they cover the lower ends of the stems, which run down to the centre
    // of each head.
    for (const QRectF& r : {left, right}) {
        QPainterPath noteHead;
        noteHead.addEllipse(r);
        outlined(p, noteHead, colour);
    }
}

void globe(QPainter& p, const QRect& a) {
    const QPainterPath sea = ellipsePath(a);
    outlined(p, sea, pal::lightBlue);
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    QPainterPath land;
    land.addEllipse(QRectF(o + QPointF(w * 0.12, h * 0.18), QSizeF(w * 0.36, h * 0.3)));
    land.addEllipse(QRectF(o + QPointF(w * 0.3, h * 0.4), QSizeF(w * 0.22, h * 0.42)));
    land.addEllipse(QRectF(o + QPointF(w * 0.58, h * 0.22), QSizeF(w * 0.3, h * 0.26)));
    land.addEllipse(QRectF(o + QPointF(w * 0.64, h * 0.56), QSizeF(w * 0.2, h * 0.2)));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(pal::leaf));
    // The land is cut to the disc, since some of the ellipses would otherwise stick out of the
    // round edge.
    p.drawPath(land.intersected(sea));
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen());
    // The land covers the inner half of the outline where it touches the edge, so the outline is
    // drawn again without a fill.
    p.drawPath(sea);
}

void lightBulb(QPainter& p, const QRect& a) {
    // The socket is drawn first. It starts at 0.68 of the height and the neck of the glass ends at
    // 0.7, so the glass overlaps it slightly and no gap shows.
    rectShape(p, part(a, 0.32, 0.68, 0.36, 0.3), pal::silver);
    pixels(p, part(a, 0.38, 0.8, 0.24, 0.06), pal::grey);
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    QPainterPath glass;
    glass.addEllipse(QRectF(o + QPointF(w * 0.14, 0.5), QSizeF(w * 0.72, h * 0.64)));
    QPainterPath neck;
    neck.addRect(QRectF(o + QPointF(w * 0.34, h * 0.4), QSizeF(w * 0.32, h * 0.3)));
    // Glass and neck are united before drawing, so that one outline runs around both and no line
    // crosses where they meet.
    outlined(p, glass.united(neck), pal::yellow);
    line(p, o + QPointF(w * 0.36, h * 0.24), o + QPointF(w * 0.3, h * 0.36), pal::paper, 1.2);
}

void deskPhone(QPainter& p, const QRect& a, QRgb colour) {
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    polygonShape(p,
                 {o + QPointF(w * 0.22, h * 0.38), o + QPointF(w * 0.78, h * 0.38), o + QPointF(w - 0.5, h - 0.5),
                  o + QPointF(0.5, h - 0.5)},
                 colour);
    QPainterPath handset;
    // The corner radius is half the height of the handset, which makes its ends full half circles.
    handset.addRoundedRect(QRectF(o + QPointF(0.5, h * 0.12), QSizeF(w - 1, h * 0.24)), h * 0.12, h * 0.12);
    outlined(p, handset, colour);
    ellipseShape(p, part(a, 0.34, 0.5, 0.32, 0.38), pal::paper);
    pixels(p, part(a, 0.47, 0.66, 0.08, 0.08), pal::ink);
}

void mobilePhone(QPainter& p, const QRect& a) {
    rectShape(p, part(a, 0.25, 0, 0.5, 1), pal::darkGrey, 2);
    rectShape(p, part(a, 0.31, 0.12, 0.38, 0.34), pal::paleGreen);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            pixels(p, part(a, 0.38 + col * 0.16, 0.58 + row * 0.16, 0.08, 0.08), pal::paper);
}

void clockFace(QPainter& p, const QRect& a) {
    ellipseShape(p, a, pal::blue);
    ellipseShape(p, a.adjusted(2, 2, -2, -2), pal::paper);
    // QRect::center rounds down for even sizes: in a 16x16 face it is 7, 7. The hands are 4
    // pixels, so one covers y 3 to 7 and the other x 7 to 10, and the clock shows three.
    const QPoint c = a.center();
    const int hand = a.width() / 4;
    pixels(p, QRect(c.x(), c.y() - hand, 1, hand + 1), pal::ink);
    pixels(p, QRect(c.x(), c.y(), hand, 1), pal::ink);
    // The pivot is the pixel both hands share, so it is painted after them.
    pixels(p, QRect(c, QSize(1, 1)), pal::red);
}

void banknote(QPainter& p, const QRect& a) {
    const QRect note = part(a, 0, 0.16, 0.88, 0.56);
    rectShape(p, note, pal::green, 1);
    ellipseShape(p, part(a, 0.3, 0.26, 0.28, 0.36), pal::paleGreen);
    // The two coins lie over the lower right corner of the note, which stops at 0.88 of the width
    // to leave room for them.
    ellipseShape(p, part(a, 0.5, 0.46, 0.5, 0.54), pal::gold);
    ellipseShape(p, part(a, 0.62, 0.58, 0.26, 0.3), pal::yellow);
}

// The back shared by the closed, open and document folders. The body starts at 0.2 while the tab
// reaches down to 0.3, so the body covers the tab's lower edge and both look like one piece.
void folderBack(QPainter& p, const QRect& a, QRgb colour) {
    const QRect tab = part(a, 0, 0.1, 0.44, 0.2);
    rectShape(p, tab, colour, 1);
    rectShape(p, part(a, 0, 0.2, 1, 0.75), colour, 1);
}

void folder(QPainter& p, const QRect& a) {
    folderBack(p, a, pal::gold);
    pixels(p, part(a, 0.05, 0.3, 0.9, 0.05), pal::yellow);
}

void openFolder(QPainter& p, const QRect& a) {
    folderBack(p, a, pal::gold);
    // The sheet lies between the back and the front flap: it starts at 0.28 and the flap at 0.44,
    // so a strip of paper stays visible above the flap.
    rectShape(p, part(a, 0.12, 0.28, 0.76, 0.3), pal::paper);
    const QPointF o(a.x(), a.y());
    const qreal w = a.width(), h = a.height();
    // The flap leans: its upper edge runs from 0.22 to the right side, its lower edge from the
    // left side to 0.8, as if it were tilted towards the viewer.
    polygonShape(p,
                 {o + QPointF(w * 0.22, h * 0.44), o + QPointF(w - 0.5, h * 0.44), o + QPointF(w * 0.8, h * 0.95 - 0.5),
                  o + QPointF(0.5, h * 0.95 - 0.5)},
                 pal::yellow);
}

void documentFolder(QPainter& p, const QRect& a) {
    folderBack(p, a, pal::gold);
    const QRect sheet = part(a, 0.2, 0.04, 0.56, 0.6);
    rectShape(p, sheet, pal::paper);
    // At 20x20 the sheet covers y 1 to 12 and gets lines at 3, 5, 7 and 9. The front pocket
    // painted next starts at y 10 and hides the rest of the sheet.
    for (int y = sheet.top() + 2; y < sheet.bottom() - 1; y += 2)
        pixels(p, QRect(sheet.left() + 2, y, sheet.width() - 4, 1), pal::grey);
    rectShape(p, part(a, 0, 0.5, 1, 0.45), pal::yellow, 1);
}

void documentPage(QPainter& p, const QRect& a) {
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    const qreal fold = w * 0.3;
    const qreal l = o.x() + w * 0.16 + 0.5, r = o.x() + w * 0.84 - 0.5, t = o.y() + 0.5, b = o.y() + h - 0.5;
    // The page leaves out its upper right corner, and the silver triangle that follows fills the
    // place as the folded corner.
    polygonShape(p, {QPointF(l, t), QPointF(r - fold, t), QPointF(r, t + fold), QPointF(r, b), QPointF(l, b)},
                 pal::paper);
    polygonShape(p, {QPointF(r - fold, t), QPointF(r - fold, t + fold), QPointF(r, t + fold)}, pal::silver);
    // The lines start below the fold, so none runs into it. At 20x20 the fold ends at 6.5, which
    // gives lines at 8, 10, 12, 14 and 16.
    for (int y = int(t + fold) + 2; y < int(b) - 1; y += 2)
        pixels(p, QRect(int(l) + 2, y, int(r - l) - 3, 1), pal::lightBlue);
}

void pictureFrame(QPainter& p, const QRect& a) {
    const QRect frame = part(a, 0, 0.12, 1, 0.76);
    rectShape(p, frame, pal::sky);
    const QRectF inner = box(frame);
    p.save();
    // The hills reach one pixel beyond the frame at the sides and the bottom, so that their
    // outline there is clipped away and only the ridge shows. The clip ends with restore, before
    // the sun is drawn.
    p.setClipRect(inner);
    const qreal w = inner.width(), h = inner.height();
    const QPointF o = inner.topLeft();
    polygonShape(p,
                 {o + QPointF(-1, h + 1), o + QPointF(w * 0.34, h * 0.34), o + QPointF(w * 0.62, h * 0.72),
                  o + QPointF(w * 0.76, h * 0.56), o + QPointF(w + 1, h + 1)},
                 pal::green);
    p.restore();
    outlined(p, ellipsePath(part(a, 0.64, 0.22, 0.22, 0.22)), pal::yellow);
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen());
    // The hills cover the inner half of the frame's outline, so it is drawn again over them.
    p.drawRect(inner);
}

void filmStrip(QPainter& p, const QRect& a) {
    const QRect strip = part(a, 0.1, 0, 0.8, 1);
    rectShape(p, strip, pal::darkGrey);
    // The perforation repeats every 3 pixels and stops before a hole would touch the lower edge:
    // at a height of 20 the holes start at 2, 5, 8, 11 and 14.
    for (int y = strip.top() + 2; y + 2 < strip.bottom(); y += 3) {
        pixels(p, QRect(strip.left() + 1, y, 2, 2), pal::paper);
        pixels(p, QRect(strip.right() - 2, y, 2, 2), pal::paper);
    }
    const int frameLeft = strip.left() + 4, frameWidth = strip.width() - 8;
    // Two equal frames share what is left after the borders and the gap. For 20 pixels that is (20
    // - 5) / 2 = 7: the blue frame covers y 2 to 8, row 9 stays dark and the yellow one covers 10
    // to 16.
    const int frameHeight = (strip.height() - 5) / 2;
    pixels(p, QRect(frameLeft, strip.top() + 2, frameWidth, frameHeight), pal::lightBlue);
    pixels(p, QRect(frameLeft, strip.top() + 3 + frameHeight, frameWidth, frameHeight), pal::yellow);
}

void spreadsheet(QPainter& p, const QRect& a) {
    const QRect sheet = part(a, 0, 0.1, 1, 0.8);
    rectShape(p, sheet, pal::paper);
    pixels(p, QRect(sheet.left() + 1, sheet.top() + 1, sheet.width() - 2, 3), pal::green);
    // The limit drops a line that would land next to the right border. A width of 20 gives a step
    // of 6, so lines at 6 and 12 are drawn and 18 is left out, which makes three columns.
    for (int x = sheet.left() + sheet.width() / 3; x < sheet.right() - 1; x += sheet.width() / 3)
        pixels(p, QRect(x, sheet.top() + 1, 1, sheet.height() - 2), pal::grey);
    for (int y = sheet.top() + 4; y < sheet.bottom(); y += 3)
        pixels(p, QRect(sheet.left() + 1, y, sheet.width() - 2, 1), pal::grey);
}

void flag(QPainter& p, const QRect& a, QRgb colour) {
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    QPainterPath cloth;
    cloth.moveTo(o + QPointF(w * 0.22, h * 0.08));
    cloth.cubicTo(o + QPointF(w * 0.45, h * -0.04), o + QPointF(w * 0.62, h * 0.2), o + QPointF(w - 0.5, h * 0.08));
    cloth.lineTo(o + QPointF(w - 0.5, h * 0.56));
    // The lower edge repeats the wave of the upper one 0.48 of the height further down, drawn from
    // right to left, so the cloth keeps the same width along its length.
    cloth.cubicTo(o + QPointF(w * 0.62, h * 0.68), o + QPointF(w * 0.45, h * 0.44), o + QPointF(w * 0.22, h * 0.56));
    cloth.closeSubpath();
    outlined(p, cloth, colour);
    // The pole is drawn over the cloth, which starts at 0.22 of the width, just inside the pole's
    // right edge at 0.24, so the cloth appears fixed to it.
    rectShape(p, part(a, 0.1, 0, 0.14, 1), pal::darkBrown);
}

void padlock(QPainter& p, const QRect& a) {
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    QPainterPath shackle;
    shackle.addRoundedRect(QRectF(o + QPointF(w * 0.24, 0.5), QSizeF(w * 0.52, h * 0.7)), w * 0.26, w * 0.26);
    p.setBrush(Qt::NoBrush);
    // The shackle is one path stroked twice, 3.2 wide in ink and then 1.4 wide in silver, which
    // leaves an outline of 0.9 on either side. The lock's body then hides its lower half.
    p.setPen(QPen(rgb(pal::ink), 3.2));
    p.drawPath(shackle);
    p.setPen(QPen(rgb(pal::silver), 1.4));
    p.drawPath(shackle);
    rectShape(p, part(a, 0.08, 0.42, 0.84, 0.58), pal::gold, 1.5);
    pixels(p, part(a, 0.45, 0.58, 0.1, 0.24), pal::ink);
}

void checkMark(QPainter& p, const QRect& a) {
    ellipseShape(p, a, pal::leaf);
    const qreal w = a.width(), h = a.height();
    const QPointF o(a.x(), a.y());
    QPainterPath tick;
    tick.moveTo(o + QPointF(w * 0.27, h * 0.52));
    tick.lineTo(o + QPointF(w * 0.43, h * 0.68));
    tick.lineTo(o + QPointF(w * 0.73, h * 0.34));
    p.setBrush(Qt::NoBrush);
    // The stroke grows with the disc but stays at least 2 pixels wide, so the tick can still be
    // read in a small picture.
    p.setPen(QPen(rgb(pal::paper), std::max(2.0, w * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

void letterDisc(QPainter& p, const QRect& a, QRgb colour, const QString& letter) {
    ellipseShape(p, a, colour);
    // The letter is moved down by half a pixel against the disc, and its size follows the height:
    // 18 pixels give 13, and 22 give 16.
    glyph(p, QRectF(a).adjusted(0, 0.5, 0, 0.5), letter, pal::paper, qRound(a.height() * 0.72));
}

void carton(QPainter& p, const QRect& a) {
    const QPointF o(a.x(), a.y());
    const qreal w = a.width(), h = a.height();
    rectShape(p, part(a, 0.06, 0.36, 0.88, 0.64), pal::carton);
    // The two flaps mirror each other around the middle. They share its point at 0.36 of the
    // height, where the box begins, and lean outwards to the upper corners.
    polygonShape(p,
                 {o + QPointF(w * 0.06 + 0.5, h * 0.36 + 0.5), o + QPointF(0.5, h * 0.12),
                  o + QPointF(w * 0.44, h * 0.12), o + QPointF(w * 0.5, h * 0.36 + 0.5)},
                 pal::tan);
    polygonShape(p,
                 {o + QPointF(w * 0.5, h * 0.36 + 0.5), o + QPointF(w * 0.56, h * 0.12), o + QPointF(w - 0.5, h * 0.12),
                  o + QPointF(w * 0.94 - 0.5, h * 0.36 + 0.5)},
                 pal::tan);
    pixels(p, part(a, 0.36, 0.5, 0.28, 0.1), pal::paper);
}

void gear(QPainter& p, QPointF centre, qreal radius, int teeth, QRgb colour) {
    QPainterPath wheel;
    const qreal inner = radius * 0.78;
    for (int i = 0; i < teeth * 4; ++i) {
        // A tooth takes four points, and the offset of half a step centres it in its share of the
        // circle. With 9 teeth the step is 10 degrees and the offset 5: the points at 15 and 25
        // degrees lie on the outer radius, those at 5 and 35 on the inner one.
        const qreal angle = qDegreesToRadians(360.0 * i / (teeth * 4) + 360.0 / teeth / 8);
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? radius : inner;
        const QPointF point = centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
        if (i == 0)
            wheel.moveTo(point);
        else
            wheel.lineTo(point);
    }
    wheel.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, radius * 0.32, radius * 0.32);
    // The hole is cut out of the wheel rather than painted, so whatever lies behind the gear shows
    // through it.
    outlined(p, wheel.subtracted(hole), colour);
}

// People are drawn as busts: a head over rounded shoulders cut by the bottom edge.

enum class Hair { Short, Long, Bald, Bun, Pigtails, Tuft, Side };

// One person as given to bust. Both rectangles are in pixels of the picture, and the body may run
// past the lower edge, where the picture cuts it. Hair colour, style and skin have defaults, so
// head, body and shirt are enough for a plain figure.
struct Bust {
    QRect head;
    QRect body;
    QRgb shirt;
    QRgb hair = pal::hairDark;
    Hair style = Hair::Short;
    QRgb skin = pal::skin;
};

// Paints the hair that lies on the head itself. The shapes below reach about a pixel beyond the
// head and are then cut to its ellipse, so the hair follows the skull without having to be exact.
// Hair outside the head belongs to bust, which draws it earlier.
void hairOnHead(QPainter& p, const Bust& b, const QPainterPath& head) {
    const QRectF h = box(b.head);
    QPainterPath hair;
    switch (b.style) {
    case Hair::Short:
    case Hair::Bun:
    case Hair::Pigtails:
        hair.addRect(QRectF(h.left() - 1, h.top() - 1, h.width() + 2, h.height() * 0.38 + 1));
        break;
    case Hair::Long:
        hair.addRect(QRectF(h.left() - 1, h.top() - 1, h.width() + 2, h.height() * 0.36 + 1));
        hair.addRect(QRectF(h.left() - 1, h.top(), h.width() * 0.2 + 1, h.height() + 1));
        hair.addRect(QRectF(h.right() - h.width() * 0.2, h.top(), h.width() * 0.2 + 1, h.height() + 1));
        break;
    case Hair::Side:
        // The lower edge is uneven, at 0.45, 0.3 and 0.5 of the head's height from left to right,
        // which gives a parting at 0.4 of the width.
        hair.addPolygon(QPolygonF{QPointF(h.left() - 1, h.top() - 1), QPointF(h.right() + 1, h.top() - 1),
                                  QPointF(h.right() + 1, h.top() + h.height() * 0.5),
                                  QPointF(h.left() + h.width() * 0.4, h.top() + h.height() * 0.3),
                                  QPointF(h.left() - 1, h.top() + h.height() * 0.45)});
        break;
    case Hair::Bald:
        // Two patches at the temples, from a quarter of the height down, leave the crown bare.
        hair.addRect(QRectF(h.left() - 1, h.top() + h.height() * 0.25, h.width() * 0.22 + 1, h.height() * 0.3));
        hair.addRect(
            QRectF(h.right() - h.width() * 0.22, h.top() + h.height() * 0.25, h.width() * 0.22 + 1, h.height() * 0.3));
        break;
    case Hair::Tuft:
        hair.addEllipse(QRectF(h.center().x() - h.width() * 0.18, h.top() - 1, h.width() * 0.36, h.height() * 0.26));
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(b.hair));
    p.drawPath(hair.intersected(head));
    // The hair covers the inner half of the head's outline, so this is drawn again. The brush has
    // to be cleared first, or the whole face would be filled with the hair colour.
    p.setBrush(Qt::NoBrush);
    p.setPen(rgb(pal::skinLine));
    p.drawPath(head);
}

void eyes(QPainter& p, const QRect& head) {
    // The inset is taken from the first and the last pixel column, so the eyes stay symmetrical. A
    // head 8 pixels wide at x 4 has an inset of 2 and eyes at x 6 and 9.
    const int inset = qRound(head.width() * 0.3);
    const int y = head.top() + qRound(head.height() * 0.55);
    // Eyes become two pixels high from a head width of 11, which the heads of the contacts tab
    // reach and those of the small pictures do not.
    const QSize eye(1, head.width() >= 11 ? 2 : 1);
    pixels(p, QRect(QPoint(head.left() + inset, y), eye), pal::ink);
    pixels(p, QRect(QPoint(head.right() - inset, y), eye), pal::ink);
}

// Builds a person from back to front: hair behind the head, shoulders, head, hair on the head,
// eyes. Hats, beards and headsets are added by the caller afterwards and must be given the same
// head rectangle.
void bust(QPainter& p, const Bust& b) {
    const QRectF h = box(b.head);
    if (b.style == Hair::Long) {
        QPainterPath back;
        // The hair behind the head is one pixel wider on each side and hangs about a third of the
        // head's height below the chin; the shoulders then cover part of it.
        back.addRoundedRect(h.adjusted(-1, h.height() * 0.3, 1, h.height() * 0.32), 2, 2);
        outlined(p, back, b.hair);
    }
    if (b.style == Hair::Bun)
        outlined(p,
                 ellipsePath(QRect(b.head.center().x() - b.head.width() / 4 + 1, b.head.top() - 2, b.head.width() / 2,
                                   b.head.height() / 2)),
                 b.hair);
    if (b.style == Hair::Pigtails) {
        // The pigtails are at least 3 pixels across. For the girl's head, 7 wide at x 5, they are
        // 3 wide and cover x 3 to 5 and 12 to 14, one on each side.
        const int d = std::max(3, b.head.width() / 2 - 1);
        const int y = b.head.top();
        outlined(p, ellipsePath(QRect(b.head.left() - d / 2 - 1, y, d, d)), b.hair);
        outlined(p, ellipsePath(QRect(b.head.right() - d / 2 + 2, y, d, d)), b.hair);
    }
    QRect shoulders = b.body;
    // The shoulders are pulled up under the chin when they start too low, so no gap shows around
    // the round lower edge of the head. With the head's last row at 8 and a body from 9, they
    // start at 7.
    shoulders.setTop(std::min(shoulders.top(), b.head.bottom() - 1));
    // The body is made at least twice as high as it is wide, which pushes its lower rounded
    // corners below the picture and leaves a straight cut. In a picture with a frame lower down
    // the caller has to clip, as groupAddressCard does.
    shoulders.setHeight(std::max(shoulders.height(), 2 * shoulders.width()));
    QPainterPath body;
    const QRectF r = box(shoulders);
    // The radius is limited to half the height so that the corners cannot overlap. A body 12
    // pixels wide gets 11 * 0.42 = 4.62.
    const qreal radius = std::min(r.width() * 0.42, r.height() * 0.5);
    body.addRoundedRect(r, radius, radius);
    outlined(p, body, b.shirt);
    const QPainterPath head = ellipsePath(b.head);
    outlined(p, head, b.skin, pal::skinLine);
    hairOnHead(p, b, head);
    eyes(p, b.head);
}

// Three centred rows of 6, 4 and 2 pixels under the chin form a V. The body's width should be
// even, so that its middle falls between two pixels.
void collar(QPainter& p, const QRect& head, const QRect& body) {
    const int cx = body.x() + body.width() / 2;
    const int y = head.bottom() + 1;
    pixels(p, QRect(cx - 3, y, 6, 1), pal::paper);
    pixels(p, QRect(cx - 2, y + 1, 4, 1), pal::paper);
    pixels(p, QRect(cx - 1, y + 2, 2, 1), pal::paper);
}

void tie(QPainter& p, const QRect& head, const QRect& body, QRgb colour) {
    collar(p, head, body);
    const int cx = body.x() + body.width() / 2;
    // The tie runs from below the chin to the end of the body rectangle, past the edge of the
    // picture, and covers the middle of the collar.
    pixels(p, QRect(cx - 1, head.bottom() + 1, 2, body.bottom() - head.bottom()), colour);
}

// Colours the part of the face below 0.62 of its height, cut to the head's ellipse. It paints over
// a finished bust, so it must follow it, and it draws the face's outline again where the beard
// covered it.
void beard(QPainter& p, const QRect& head, QRgb colour) {
    const QPainterPath face = ellipsePath(head);
    const QRectF h = box(head);
    QPainterPath lower;
    lower.addRect(QRectF(h.left() - 1, h.top() + h.height() * 0.62, h.width() + 2, h.height()));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(colour));
    p.drawPath(lower.intersected(face));
    p.setBrush(Qt::NoBrush);
    p.setPen(rgb(pal::skinLine));
    p.drawPath(face);
}

void headset(QPainter& p, const QRect& head) {
    const QRectF h = box(head);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgb(pal::ink), 1.6, Qt::SolidLine, Qt::FlatCap));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so the band
    // spans 15 to 165 degrees over the top of the head.
    p.drawArc(h.adjusted(-0.8, -0.8, 0.8, 0.8), 15 * 16, 150 * 16);
    const int cupW = std::max(3, qRound(head.width() * 0.3));
    const int cupH = std::max(4, qRound(head.height() * 0.45));
    // Centres the cups on the head's height and then lowers them by one pixel. For a head 10 high
    // at y 3 the cup is 5 high and starts at 3 + 2 + 1 = 6.
    const int cupTop = head.top() + (head.height() - cupH) / 2 + 1;
    rectShape(p, QRect(head.left() - cupW / 2, cupTop, cupW, cupH), pal::red, 1);
    rectShape(p, QRect(head.right() - cupW / 2 + 1, cupTop, cupW, cupH), pal::red, 1);
    const QPointF mouth(h.center().x() - h.width() * 0.12, h.bottom() - h.height() * 0.15);
    QPainterPath boom;
    // The microphone arm starts at the lower corner of the left cup and bends to a point just left
    // of the middle, 15 percent above the chin.
    boom.moveTo(head.left() + 0.5, cupTop + cupH - 0.5);
    boom.quadTo(head.left() + 1.5, mouth.y() + 0.5, mouth.x(), mouth.y());
    p.setPen(QPen(rgb(pal::ink), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(boom);
}

void hardHat(QPainter& p, const QRect& head, QRgb colour) {
    const QRectF h = box(head);
    QPainterPath dome;
    dome.moveTo(h.left() - 1, h.top() + h.height() * 0.42);
    // The arc starts at the left, at 180 degrees, and the negative sweep takes it clockwise over
    // the top. The straight pieces on both sides form a brim that reaches one pixel beyond the
    // head.
    dome.arcTo(QRectF(h.left() + 0.5, h.top() - 1, h.width() - 1, h.height() * 0.9), 180, -180);
    dome.lineTo(h.right() + 1, h.top() + h.height() * 0.42);
    dome.closeSubpath();
    outlined(p, dome, colour);
}

void chefHat(QPainter& p, const QRect& head) {
    const QRectF h = box(head);
    QPainterPath puff;
    // The puff rises 0.6 of the head's height above it, so the head has to be set lower in the
    // picture than usual; personCook moves it down by 2 pixels.
    puff.addEllipse(QRectF(h.left() - 1, h.top() - h.height() * 0.6, h.width() + 2, h.height() * 0.62));
    QPainterPath band;
    band.addRect(QRectF(h.left() + 0.5, h.top() - h.height() * 0.2, h.width() - 1, h.height() * 0.42));
    outlined(p, puff.united(band), pal::paper);
}

void peakedCap(QPainter& p, const QRect& head, QRgb colour) {
    const QRectF h = box(head);
    QPainterPath cap;
    cap.addRect(QRectF(h.left() - 0.5, h.top() - 1, h.width() + 1, h.height() * 0.36));
    outlined(p, cap, colour);
    // The peak sticks out further on the right than on the left, which makes the cap look turned
    // to that side.
    line(p, QPointF(h.left() + 1, h.top() + h.height() * 0.34), QPointF(h.right() + 1.5, h.top() + h.height() * 0.34),
         pal::ink, 1.6);
    pixels(p, QRect(QPoint(int(h.center().x()), int(h.top())), QSize(1, 1)), pal::gold);
}

void mortarboard(QPainter& p, const QRect& head) {
    const QRectF h = box(head);
    const qreal cx = h.center().x(), top = h.top() - 1;
    // A flat diamond seen from slightly above, 2 pixels wider than the head on each side. Its
    // lower corner overlaps the forehead so that the cap sits on the head.
    polygonShape(p,
                 {QPointF(h.left() - 2, top + 1.5), QPointF(cx, top - 1.5), QPointF(h.right() + 2, top + 1.5),
                  QPointF(cx, top + 4)},
                 pal::ink);
    line(p, QPointF(h.right() + 1, top + 1.5), QPointF(h.right() + 1, top + 5), pal::gold, 1.2);
}

// The arm is measured from the centre to the tip and a bar is two thirds of it thick: an arm of 6
// gives bars 12 long and 4 thick.
void redCross(QPainter& p, QPointF centre, qreal arm) {
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(pal::red));
    p.drawRect(QRectF(centre.x() - arm, centre.y() - arm / 3, arm * 2, arm * 2 / 3));
    p.drawRect(QRectF(centre.x() - arm / 3, centre.y() - arm, arm * 2 / 3, arm * 2));
}

// Task pictures, 16x16.

const QRect kTask(0, 0, 16, 16);

void taskNotePad(QPainter& p) {
    notePad(p, kTask, pal::cream);
}

void taskPeople(QPainter& p) {
    // The person at the back is drawn first, so the one in front overlaps the shoulders. The same
    // order holds in the other pictures with several people.
    bust(p, {QRect(8, 1, 7, 7), QRect(6, 8, 10, 10), pal::blue, pal::hairDark});
    bust(p, {QRect(1, 4, 7, 7), QRect(0, 11, 10, 10), pal::leaf, pal::hairBlond});
}

void taskHouse(QPainter& p) {
    house(p, kTask, pal::red);
}
void taskHeart(QPainter& p) {
    heart(p, kTask, pal::red);
}
void taskTelephone(QPainter& p) {
    deskPhone(p, kTask.adjusted(0, 1, 0, -1), pal::red);
}

void taskLetter(QPainter& p) {
    envelope(p, kTask);
    pixels(p, QRect(11, 5, 3, 3), pal::red);
}

void taskClock(QPainter& p) {
    clockFace(p, kTask);
}
void taskCalendar(QPainter& p) {
    calendarPage(p, kTask, pal::red);
}
void taskBook(QPainter& p) {
    book(p, kTask, pal::blue);
}

void taskCar(QPainter& p) {
    QPainterPath body;
    body.moveTo(0.5, 12.5);
    body.lineTo(0.5, 8.5);
    body.lineTo(3.5, 7.5);
    body.lineTo(5.5, 3.5);
    body.lineTo(11.5, 3.5);
    body.lineTo(13.5, 7.5);
    body.lineTo(15.5, 8.5);
    body.lineTo(15.5, 12.5);
    body.closeSubpath();
    outlined(p, body, pal::red);
    polygonShape(p, {QPointF(4.5, 7.5), QPointF(6, 4.5), QPointF(7.5, 4.5), QPointF(7.5, 7.5)}, pal::sky);
    polygonShape(p, {QPointF(8.5, 7.5), QPointF(8.5, 4.5), QPointF(11, 4.5), QPointF(12.5, 7.5)}, pal::sky);
    // The wheels follow the body, since they cover its lower edge.
    ellipseShape(p, QRect(2, 10, 5, 5), pal::darkGrey);
    ellipseShape(p, QRect(10, 10, 5, 5), pal::darkGrey);
}

void taskPlane(QPainter& p) {
    QPainterPath plane;
    plane.addRoundedRect(QRectF(6.5, 0.5, 3, 15), 1.5, 1.5);
    plane.addPolygon(QPolygonF{QPointF(0.5, 9), QPointF(7, 4.5), QPointF(9, 4.5), QPointF(15.5, 9), QPointF(15.5, 10.5),
                               QPointF(0.5, 10.5)});
    plane.addPolygon(
        QPolygonF{QPointF(4.5, 15.5), QPointF(7, 12.5), QPointF(9, 12.5), QPointF(11.5, 15.5), QPointF(4.5, 15.5)});
    outlined(p, plane.simplified(), pal::lightBlue);
    pixels(p, QRect(7, 2, 2, 2), pal::navy);
}

void taskGift(QPainter& p) {
    rectShape(p, QRect(2, 7, 12, 9), pal::red);
    rectShape(p, QRect(1, 4, 14, 4), pal::darkRed);
    // The ribbon runs from y 5 to 14, across the lid and the box, and leaves the outlines at rows
    // 4 and 15 intact.
    pixels(p, QRect(7, 5, 2, 10), pal::yellow);
    ellipseShape(p, QRect(3, 0, 5, 5), pal::yellow);
    ellipseShape(p, QRect(8, 0, 5, 5), pal::yellow);
}

void taskCake(QPainter& p) {
    rectShape(p, QRect(1, 9, 14, 6), pal::pink, 1);
    pixels(p, QRect(2, 12, 12, 1), pal::paper);
    rectShape(p, QRect(1, 7, 14, 3), pal::cream, 1);
    // The icing runs down below its layer in three places; the middle drop is one pixel shorter
    // than the others.
    for (int x : {4, 8, 11})
        pixels(p, QRect(x, 10, 1, x == 8 ? 1 : 2), pal::cream);
    line(p, QPointF(0, 15.5), QPointF(16, 15.5), pal::ink);
    pixels(p, QRect(7, 3, 2, 4), pal::blue);
    pixels(p, QRect(7, 1, 2, 2), pal::orange);
    pixels(p, QRect(8, 0, 1, 1), pal::yellow);
}

void taskCoffee(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    // The handle is an ellipse stroked in ink and then in white with a thinner pen, which gives it
    // an outline on both sides. The cup drawn next covers its left part.
    p.setPen(QPen(rgb(pal::ink), 3));
    p.drawEllipse(QRectF(10, 6.5, 4.5, 5));
    p.setPen(QPen(rgb(pal::paper), 1));
    p.drawEllipse(QRectF(10, 6.5, 4.5, 5));
    rectShape(p, QRect(2, 5, 10, 10), pal::paper, 2);
    pixels(p, QRect(3, 6, 8, 2), pal::brown);
    line(p, QPointF(5.5, 0.5), QPointF(5.5, 2.5), pal::grey);
    line(p, QPointF(8.5, 1.5), QPointF(8.5, 3.5), pal::grey);
}

void taskStar(QPainter& p) {
    star(p, kTask, pal::yellow);
}
void taskFlag(QPainter& p) {
    flag(p, kTask, pal::red);
}
void taskKey(QPainter& p) {
    QPainterPath key;
    key.addEllipse(box(QRect(0, 4, 8, 8)));
    for (const QRect& r : {QRect(6, 6, 10, 3), QRect(11, 8, 2, 4), QRect(14, 8, 2, 3)})
        key.addRect(box(r));
    QPainterPath hole;
    hole.addEllipse(box(QRect(2, 7, 2, 2)));
    // The hole is cut out of the key, so the ground behind the picture shows through it.
    outlined(p, key.simplified().subtracted(hole), pal::gold);
}
void taskMoney(QPainter& p) {
    banknote(p, kTask);
}
void taskMobile(QPainter& p) {
    mobilePhone(p, kTask);
}
void taskMusic(QPainter& p) {
    musicNotes(p, kTask, pal::violet);
}

void taskComputer(QPainter& p) {
    // Foot, base and screen go from back to front: the screen covers the top of the foot, and the
    // base its lower end.
    rectShape(p, QRect(5, 11, 6, 3), pal::silver);
    rectShape(p, QRect(2, 13, 12, 3), pal::silver, 1);
    rectShape(p, QRect(0, 1, 16, 11), pal::silver, 1);
    rectShape(p, QRect(2, 3, 12, 7), pal::blue);
    line(p, QPointF(4, 6), QPointF(7, 5), pal::lightBlue);
}

void taskLightBulb(QPainter& p) {
    lightBulb(p, kTask);
}

// Contact-group pictures, 20x20.

const QRect kGroup(0, 0, 20, 20);

void groupAddressCard(QPainter& p) {
    rectShape(p, QRect(0, 3, 20, 15), pal::paper, 2);
    p.save();
    // bust lengthens the shoulders far below the card, so the drawing is clipped to the card's
    // inside while the person is drawn.
    p.setClipRect(box(QRect(0, 3, 20, 15)));
    bust(p, {QRect(3, 6, 6, 6), QRect(2, 12, 8, 8), pal::blue});
    p.restore();
    for (int y : {7, 10, 13})
        pixels(p, QRect(11, y, 6, 1), pal::grey);
    // The shoulders reach the clip edge and cover the card's lower outline there, so this stretch
    // is drawn again.
    line(p, QPointF(0.5, 17.5), QPointF(19.5, 17.5), pal::ink);
}

void groupHome(QPainter& p) {
    house(p, kGroup, pal::red);
}

void groupFamily(QPainter& p) {
    bust(p, {QRect(2, 1, 8, 8), QRect(0, 9, 12, 12), pal::blue});
    bust(p, {QRect(12, 8, 7, 7), QRect(10, 15, 10, 9), pal::orange, pal::hairBlond});
}

void groupFriends(QPainter& p) {
    bust(p, {QRect(11, 2, 8, 8), QRect(9, 10, 11, 12), pal::orange, pal::hairRed});
    bust(p, {QRect(2, 3, 8, 8), QRect(0, 11, 11, 12), pal::leaf, pal::hairDark, Hair::Side});
}

void groupLove(QPainter& p) {
    heart(p, kGroup.adjusted(0, 1, 0, 0), pal::pink);
}

void groupSchool(QPainter& p) {
    polygonShape(p, {QPointF(0.5, 7), QPointF(10, 2.5), QPointF(19.5, 7), QPointF(10, 11.5)}, pal::navy);
    QPainterPath bowl;
    bowl.moveTo(4.5, 9.5);
    bowl.lineTo(4.5, 14);
    bowl.quadTo(10, 18, 15.5, 14);
    bowl.lineTo(15.5, 9.5);
    bowl.lineTo(10, 12);
    bowl.closeSubpath();
    // The upper edge of the bowl follows the lower edges of the board and dips to the middle, so
    // the cap looks like one piece. The cord and tassel lie over both.
    outlined(p, bowl, pal::navy);
    line(p, QPointF(10, 7), QPointF(17.5, 9), pal::gold, 1.2);
    line(p, QPointF(17.5, 9), QPointF(17.5, 15), pal::gold, 1.5);
}

void groupBusiness(QPainter& p) {
    rectShape(p, QRect(6, 2, 8, 5), pal::darkBrown, 2);
    // The opening of the handle is painted white, not cut out, so it stays white on a coloured
    // ground.
    rectShape(p, QRect(8, 4, 4, 3), pal::paper);
    rectShape(p, QRect(0, 5, 20, 13), pal::brown, 2);
    line(p, QPointF(0.5, 10.5), QPointF(19.5, 10.5), pal::ink);
    rectShape(p, QRect(8, 9, 4, 4), pal::gold);
}

void groupVip(QPainter& p) {
    star(p, kGroup, pal::gold);
}
void groupPhoneBook(QPainter& p) {
    deskPhone(p, kGroup.adjusted(0, 2, 0, -1), pal::leaf);
}

void groupSupport(QPainter& p) {
    // Head and headset need the same rectangle, so the person is kept in a variable and not passed
    // to bust directly.
    const Bust agent{QRect(5, 3, 10, 10), QRect(2, 13, 16, 10), pal::blue, pal::hairBlond};
    bust(p, agent);
    headset(p, agent.head);
}

void groupWeb(QPainter& p) {
    globe(p, kGroup);
}

void groupShopping(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen(1.4));
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse.
    p.drawArc(QRectF(6, 1, 8, 9), 0, 180 * 16);
    polygonShape(p, {QPointF(2.5, 6.5), QPointF(17.5, 6.5), QPointF(18.5, 19.5), QPointF(1.5, 19.5)}, pal::orange);
    ellipseShape(p, QRect(5, 8, 2, 2), pal::ink);
    ellipseShape(p, QRect(13, 8, 2, 2), pal::ink);
}

void groupHealth(QPainter& p) {
    rectShape(p, kGroup.adjusted(1, 1, -1, -1), pal::paper, 4);
    redCross(p, QPointF(10, 10), 6);
}

void groupSports(QPainter& p) {
    const QPainterPath ball = ellipsePath(kGroup.adjusted(1, 1, -1, -1));
    outlined(p, ball, pal::orange);
    p.save();
    p.setClipPath(ball);
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen());
    p.drawLine(QPointF(10, 0), QPointF(10, 20));
    p.drawLine(QPointF(0, 10), QPointF(20, 10));
    // The side seams are ellipses centred outside the ball, at x -1 and 21. With a radius of 7
    // they enter it as arcs reaching x 6 and 14, equally far from the middle, and the clip cuts
    // the rest away.
    p.drawEllipse(QPointF(-1, 10), 7, 9);
    p.drawEllipse(QPointF(21, 10), 7, 9);
    p.restore();
}

void groupOffice(QPainter& p) {
    rectShape(p, QRect(2, 1, 11, 19), pal::silver);
    // The lower building overlaps the right edge of the tall one, so it is drawn after it; the
    // windows of both follow.
    rectShape(p, QRect(12, 7, 7, 13), pal::lightBlue);
    for (int y = 3; y <= 14; y += 3)
        for (int x : {4, 7, 10})
            pixels(p, QRect(x, y, 2, 2), pal::blue);
    for (int y = 9; y <= 15; y += 3)
        pixels(p, QRect(14, y, 3, 1), pal::navy);
    rectShape(p, QRect(6, 16, 4, 4), pal::darkBrown);
}

void groupTeam(QPainter& p) {
    bust(p, {QRect(7, 0, 7, 7), QRect(5, 7, 11, 11), pal::purple, pal::hairDark});
    bust(p, {QRect(1, 5, 7, 7), QRect(0, 12, 9, 10), pal::leaf, pal::hairBlond, Hair::Long});
    bust(p, {QRect(13, 5, 7, 7), QRect(11, 12, 9, 10), pal::orange, pal::hairRed});
}

void groupOthers(QPainter& p) {
    rectShape(p, kGroup.adjusted(0, 3, 0, -3), pal::silver, 4);
    ellipseShape(p, QRect(2, 8, 4, 4), pal::red);
    ellipseShape(p, QRect(8, 8, 4, 4), pal::gold);
    ellipseShape(p, QRect(14, 8, 4, 4), pal::blue);
}

// Contact pictures, 16x16.

const QRect kHead(4, 1, 8, 8);
// Together with kHead this is the usual adult figure. The body starts right below the head and
// goes on to y 19, past the 16-pixel picture, so that no lower edge shows.
const QRect kShoulders(2, 9, 12, 10);

void personMan(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::blue});
}
void personWoman(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::red, pal::hairBlond, Hair::Long});
}
void personBoy(QPainter& p) {
    // Children have a head of 7 pixels instead of 8, set 3 pixels lower, so they look smaller than
    // the adults beside them in a list.
    bust(p, {QRect(5, 4, 7, 7), QRect(3, 11, 10, 8), pal::leaf, pal::hairRed});
}

void personGirl(QPainter& p) {
    bust(p, {QRect(5, 4, 7, 7), QRect(3, 11, 10, 8), pal::pink, pal::hairDark, Hair::Pigtails});
}

void personBaby(QPainter& p) {
    // The blanket is drawn first and is wider than the body, so it shows on both sides of the
    // baby.
    rectShape(p, QRect(1, 10, 14, 8), pal::sky, 4);
    bust(p, {QRect(3, 2, 10, 10), QRect(2, 10, 12, 8), pal::sky, pal::hairBlond, Hair::Tuft});
    pixels(p, QRect(7, 9, 2, 1), pal::red);
}

void personGrandfather(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::brown, pal::hairGrey, Hair::Bald});
    beard(p, kHead, pal::hairGrey);
}

void personGrandmother(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::violet, pal::hairGrey, Hair::Bun});
}

void personBusinessman(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::darkGrey, pal::hairDark, Hair::Side});
    tie(p, kHead, kShoulders, pal::red);
}

void personBusinesswoman(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::navy, pal::hairRed, Hair::Long});
    collar(p, kHead, kShoulders);
}

void personSportsman(QPainter& p) {
    // The head is moved down by one pixel because the cap rises above it; the cap gets the same
    // shifted rectangle.
    bust(p, {kHead.translated(0, 1), kShoulders, pal::orange, pal::hairBlond});
    peakedCap(p, kHead.translated(0, 1), pal::red);
}

void personBeard(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::leaf, pal::darkBrown});
    beard(p, kHead, pal::darkBrown);
}

void personDoctor(QPainter& p) {
    bust(p, {kHead, kShoulders, pal::paper, pal::hairDark});
    redCross(p, QPointF(8, 13), 2);
}

void personStudent(QPainter& p) {
    bust(p, {QRect(4, 3, 8, 8), QRect(2, 11, 12, 8), pal::purple, pal::hairDark});
    // The board's upper corner lies 2.5 pixels above the head's outline, at y 1 for this head,
    // which therefore starts at 3 rather than 1.
    mortarboard(p, QRect(4, 3, 8, 8));
}

void personWorker(QPainter& p) {
    bust(p, {kHead.translated(0, 1), kShoulders, pal::orange});
    hardHat(p, kHead.translated(0, 1), pal::yellow);
}

void personCook(QPainter& p) {
    bust(p, {kHead.translated(0, 2), kShoulders.translated(0, 1), pal::paper});
    chefHat(p, kHead.translated(0, 2));
}

void personOfficer(QPainter& p) {
    bust(p, {kHead.translated(0, 1), kShoulders, pal::navy});
    peakedCap(p, kHead.translated(0, 1), pal::navy);
}

void personCouple(QPainter& p) {
    bust(p, {QRect(8, 2, 7, 7), QRect(6, 9, 10, 10), pal::red, pal::hairBlond, Hair::Long});
    bust(p, {QRect(1, 3, 7, 7), QRect(0, 10, 10, 10), pal::blue});
}

void personGroup(QPainter& p) {
    bust(p, {QRect(5, 0, 6, 6), QRect(3, 6, 10, 10), pal::purple});
    // The outer bodies reach one pixel beyond the left and right edges of the picture, which cuts
    // them.
    bust(p, {QRect(0, 4, 6, 6), QRect(-1, 10, 8, 10), pal::leaf, pal::hairBlond});
    bust(p, {QRect(10, 4, 6, 6), QRect(9, 10, 8, 10), pal::orange, pal::hairRed});
}

void personSupportDesk(QPainter& p) {
    const Bust agent{kHead.translated(0, 1), kShoulders.translated(0, 1), pal::leaf, pal::hairBlond};
    bust(p, agent);
    headset(p, agent.head);
}

// Notebook and help tree pictures, 20x20.

const QRect kNode(0, 0, 20, 20);

void nodeFolder(QPainter& p) {
    folder(p, kNode.adjusted(0, 1, 0, 0));
}
void nodeDocuments(QPainter& p) {
    documentFolder(p, kNode);
}
void nodeOpenFolder(QPainter& p) {
    openFolder(p, kNode.adjusted(0, 1, 0, 0));
}
void nodeDocument(QPainter& p) {
    documentPage(p, kNode);
}
void nodePicture(QPainter& p) {
    pictureFrame(p, kNode);
}
void nodeMusic(QPainter& p) {
    musicNotes(p, kNode.adjusted(1, 1, -1, -1), pal::violet);
}
void nodeBook(QPainter& p) {
    book(p, kNode, pal::red);
}

void nodeOpenBook(QPainter& p) {
    QPainterPath leftPage;
    leftPage.moveTo(10, 5);
    leftPage.quadTo(6, 2.5, 0.5, 4);
    leftPage.lineTo(0.5, 16.5);
    leftPage.quadTo(6, 15, 10, 17.5);
    leftPage.closeSubpath();
    QPainterPath rightPage;
    rightPage.moveTo(10, 5);
    rightPage.quadTo(14, 2.5, 19.5, 4);
    rightPage.lineTo(19.5, 16.5);
    rightPage.quadTo(14, 15, 10, 17.5);
    rightPage.closeSubpath();
    outlined(p, leftPage, pal::paper);
    outlined(p, rightPage, pal::paper);
    // The text lines rise towards the outer edges like the pages do, so those on the right mirror
    // those on the left.
    for (int i = 0; i < 3; ++i) {
        line(p, QPointF(3, 7.5 + i * 3), QPointF(8, 8 + i * 3), pal::lightBlue);
        line(p, QPointF(12, 8 + i * 3), QPointF(17, 7.5 + i * 3), pal::lightBlue);
    }
    line(p, QPointF(10, 5), QPointF(10, 17.5), pal::ink);
}

void nodeHelp(QPainter& p) {
    letterDisc(p, kNode.adjusted(1, 1, -1, -1), pal::blue, QStringLiteral("?"));
}

void nodeNotes(QPainter& p) {
    // The pad gives up 3 pixels on the right, where the pencil sticks out over its edge.
    notePad(p, kNode.adjusted(0, 0, -3, 0), pal::yellow);
    pencil(p, QPointF(10, 16), QPointF(18.5, 4), 2);
}

void nodeStar(QPainter& p) {
    star(p, kNode, pal::yellow);
}
void nodeFilm(QPainter& p) {
    filmStrip(p, kNode);
}
void nodeWeb(QPainter& p) {
    globe(p, kNode.adjusted(1, 1, -1, -1));
}
void nodeTable(QPainter& p) {
    spreadsheet(p, kNode);
}
void nodeFlag(QPainter& p) {
    flag(p, kNode, pal::red);
}
void nodeIdea(QPainter& p) {
    lightBulb(p, kNode.adjusted(2, 0, -2, 0));
}
void nodeOthers(QPainter& p) {
    carton(p, kNode);
}
void nodeCalendar(QPainter& p) {
    calendarPage(p, kNode, pal::leaf);
}
void nodeMail(QPainter& p) {
    envelope(p, kNode);
}
void nodeDone(QPainter& p) {
    checkMark(p, kNode.adjusted(1, 1, -1, -1));
}
void nodeInfo(QPainter& p) {
    ellipseShape(p, kNode.adjusted(1, 1, -1, -1), pal::leaf);
    // The letter is set from single pixel blocks and not with glyph, so it looks the same
    // whichever font is installed.
    pixels(p, QRect(9, 4, 2, 2), pal::paper);
    pixels(p, QRect(9, 7, 2, 8), pal::paper);
    pixels(p, QRect(8, 7, 1, 1), pal::paper);
    pixels(p, QRect(8, 14, 4, 1), pal::paper);
}
void nodePrivate(QPainter& p) {
    padlock(p, kNode.adjusted(2, 0, -2, 0));
}
void nodePencil(QPainter& p) {
    pencil(p, QPointF(2, 18), QPointF(17, 3), 3.5);
}
void nodeFavourite(QPainter& p) {
    heart(p, kNode.adjusted(0, 1, 0, 0), pal::pink);
}

// Category tiles, 20x20: the style's colour bar above its number.

void categoryTile(QPainter& p, int style0) {
    QPainterPath tile;
    tile.addRoundedRect(box(QRect(0, 0, 20, 20)), 3, 3);
    p.setPen(QPen(panelBorder(style0), 1));
    p.setBrush(rgb(pal::paper));
    p.drawPath(tile);
    // With antialiasing a 1-pixel pen on whole coordinates would blur over two pixels. Without it
    // the bar is sharp and covers x 2 to 17 and y 2 to 6, as drawRect adds one pixel for the pen.
    // It is switched on again for the number.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(panelBorder(style0));
    p.setBrush(panelFill(style0));
    p.drawRect(QRect(2, 2, 15, 4));
    p.setRenderHint(QPainter::Antialiasing, true);
    // Styles count from 0 and the tile shows them from 1. Style 9 therefore reads 10, and its two
    // digits get a slightly smaller size to fit.
    glyph(p, QRectF(0, 7, 20, 13), QString::number(style0 + 1), pal::navy, style0 == 9 ? 10 : 11);
}

// Tab pictures, 48x32.

void tabCalendar(QPainter& p) {
    const QRect page(9, 3, 30, 28);
    rectShape(p, page, pal::paper, 2);
    rectShape(p, QRect(9, 3, 30, 8), pal::red, 2);
    for (int x : {15, 32}) {
        rectShape(p, QRect(x, 0, 3, 7), pal::silver, 1);
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            pixels(p, QRect(12 + col * 5, 13 + row * 4, 4, 3), row == 2 && col == 3 ? pal::red : pal::paleGreen);
    QPainterPath wave;
    for (int x = 0; x <= 26; ++x) {
        // One full sine period across 26 pixels. The minus sign makes it rise first, since y grows
        // downwards: it starts at 21, goes up to 15 near x 17, crosses 21 again at x 24 and falls
        // to 27.
        const QPointF point(11 + x, 21 - 6 * std::sin(x / 26.0 * 2 * M_PI));
        if (x == 0)
            wave.moveTo(point);
        else
            wave.lineTo(point);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgb(pal::blue), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(wave);
}

void tabContacts(QPainter& p) {
    rectShape(p, QRect(4, 4, 28, 24), pal::cream, 3);
    for (int y : {10, 14, 18})
        pixels(p, QRect(7, y, 10, 1), pal::grey);
    bust(p, {QRect(30, 3, 12, 12), QRect(25, 15, 22, 18), pal::red, pal::hairBlond, Hair::Long});
    bust(p, {QRect(18, 6, 13, 13), QRect(13, 18, 23, 18), pal::blue, pal::hairDark, Hair::Side});
}

void tabNotebook(QPainter& p) {
    rectShape(p, QRect(10, 2, 25, 29), pal::leaf, 2);
    // The white sheet starts 3 pixels to the right of the cover and hides the rest of it, leaving
    // a green spine. The rings below lie across the edge between the two.
    rectShape(p, QRect(13, 2, 22, 29), pal::paper, 1);
    for (int y = 8; y < 29; y += 4)
        pixels(p, QRect(16, y, 16, 1), pal::lightBlue);
    for (int y = 5; y < 30; y += 4) {
        ellipseShape(p, QRect(8, y, 6, 3), pal::silver);
    }
    pencil(p, QPointF(26, 25), QPointF(41, 5), 4);
}

void tabSettings(QPainter& p) {
    gear(p, QPointF(20.5, 17.5), 13, 9, pal::silver);
    // The centres are about 17.9 pixels apart while the radii add up to 20.5, so the wheels
    // overlap, and the gold one is drawn second to lie in front.
    gear(p, QPointF(36.5, 9.5), 7.5, 7, pal::gold);
}

void tabHelp(QPainter& p) {
    QPainterPath pages;
    pages.moveTo(24, 14);
    pages.quadTo(14, 9, 4.5, 12);
    pages.lineTo(4.5, 29.5);
    pages.quadTo(14, 27, 24, 31);
    pages.quadTo(34, 27, 43.5, 29.5);
    pages.lineTo(43.5, 12);
    pages.quadTo(34, 9, 24, 14);
    pages.closeSubpath();
    outlined(p, pages, pal::paper);
    line(p, QPointF(24, 14), QPointF(24, 31), pal::ink);
    // The disc covers the upper middle of the open book, so it comes after the pages and their
    // centre fold.
    letterDisc(p, QRect(13, 0, 22, 22), pal::blue, QStringLiteral("?"));
}

using Drawer = void (*)(QPainter&);

// A picture of a list: what it shows, and how it is drawn.
struct Picture {
    // Read as Latin-1 by makeList. It is also shown to the user: the icon picker takes it as tool
    // tip and accessible name.
    const char* name;
    // A plain function pointer, which lets the tables be compile-time constants. Each function
    // paints for the size that makeList gets with its table.
    Drawer draw;
};

// The databases store a picture's index in its list, so these lists only ever grow at their end: a picture
// that moves or goes changes what every stored row shows. tst_imagelists pins each index to its name.

constexpr std::array<Picture, 22> kTaskPictures{{
    {"note pad", taskNotePad},
    {"people", taskPeople},
    {"house", taskHouse},
    {"heart", taskHeart},
    {"telephone", taskTelephone},
    {"letter", taskLetter},
    {"clock", taskClock},
    {"calendar", taskCalendar},
    {"book", taskBook},
    {"car", taskCar},
    {"plane", taskPlane},
    {"gift", taskGift},
    {"cake", taskCake},
    {"coffee", taskCoffee},
    {"star", taskStar},
    {"flag", taskFlag},
    {"key", taskKey},
    {"money", taskMoney},
    {"mobile", taskMobile},
    {"music", taskMusic},
    {"computer", taskComputer},
    {"light bulb", taskLightBulb},
}};

// The number in the type has to change with the entries. Too many do not compile, but too few
// leave entries at the end whose draw pointer is null, and makeList would call it.
constexpr std::array<Picture, 17> kGroupPictures{{
    {"address card", groupAddressCard},
    {"home", groupHome},
    {"family", groupFamily},
    {"friends", groupFriends},
    {"love", groupLove},
    {"school", groupSchool},
    {"business", groupBusiness},
    {"vip", groupVip},
    {"phone book", groupPhoneBook},
    {"support", groupSupport},
    {"web", groupWeb},
    {"shopping", groupShopping},
    {"health", groupHealth},
    {"sports", groupSports},
    {"office", groupOffice},
    {"team", groupTeam},
    {"others", groupOthers},
}};

// These are drawn on 16x16 pixels, unlike the contact groups, which use 20x20, so a draw function
// cannot simply move from one table to the other.
constexpr std::array<Picture, 19> kPersonPictures{{
    {"man", personMan},
    {"woman", personWoman},
    {"boy", personBoy},
    {"girl", personGirl},
    {"baby", personBaby},
    {"grandfather", personGrandfather},
    {"grandmother", personGrandmother},
    {"businessman", personBusinessman},
    {"businesswoman", personBusinesswoman},
    {"sportsman", personSportsman},
    {"beard", personBeard},
    {"doctor", personDoctor},
    {"student", personStudent},
    {"worker", personWorker},
    {"cook", personCook},
    {"officer", personOfficer},
    {"couple", personCouple},
    {"group", personGroup},
    {"support desk", personSupportDesk},
}};

// The icon picker fills its list in this order and returns the row, so a position here is the
// number a caller receives for the chosen picture.
constexpr std::array<Picture, 24> kNodePictures{{
    {"folder", nodeFolder},     {"documents", nodeDocuments}, {"open folder", nodeOpenFolder},
    {"document", nodeDocument}, {"picture", nodePicture},     {"music", nodeMusic},
    {"book", nodeBook},         {"open book", nodeOpenBook},  {"help", nodeHelp},
    {"notes", nodeNotes},       {"star", nodeStar},           {"film", nodeFilm},
    {"web", nodeWeb},           {"table", nodeTable},         {"flag", nodeFlag},
    {"idea", nodeIdea},         {"others", nodeOthers},       {"calendar", nodeCalendar},
    {"mail", nodeMail},         {"done", nodeDone},           {"info", nodeInfo},
    {"private", nodePrivate},   {"pencil", nodePencil},       {"favourite", nodeFavourite},
}};

constexpr std::array<Picture, 5> kTabPictures{{
    {"calendar", tabCalendar},
    {"contacts", tabContacts},
    {"notebook", tabNotebook},
    {"settings", tabSettings},
    {"help", tabHelp},
}};

// A template, so it takes both the plain functions of the tables and the lambda of the category
// tiles, which captures its style. It creates a QPixmap, so the application object must exist
// before it runs.
template <typename Draw> QPixmap render(QSize size, Draw draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn; the
    // unpainted parts then stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    draw(p);
    // The painter has to let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(image);
}

// Draws the table's pictures in order and collects their names in the same loop, which keeps both
// lists equally long and an index valid for both. The size is the canvas for each picture: it does
// not scale the drawing.
ImageList makeList(const QString& name, QSize size, std::span<const Picture> list) {
    QList<QPixmap> pictures;
    QStringList names;
    for (const Picture& picture : list) {
        pictures << render(size, picture.draw);
        names << QString::fromLatin1(picture.name);
    }
    return ImageList(name, size, pictures, names);
}

ImageList makeCategoryTiles() {
    QList<QPixmap> pictures;
    QStringList names;
    for (int style0 = 0; style0 < PanelStyleCount; ++style0) {
        // The style number is captured by value, and render calls the lambda at once. The tile at
        // index 0 is style 0 and is named tile 1.
        pictures << render(QSize(20, 20), [style0](QPainter& p) { categoryTile(p, style0); });
        names << QStringLiteral("tile %1").arg(style0 + 1);
    }
    return ImageList(QStringLiteral("TaskClass"), QSize(20, 20), pictures, names);
}

} // namespace

const ImageLists& ImageLists::instance() {
    // Built once, on the first call, and kept until the program ends, so the references handed out
    // stay valid. Since this creates pixmaps, the first call must come after the application
    // object is made. The lists are assigned by position, so their order here must not change on
    // its own.
    static const ImageLists lists{
        makeCategoryTiles(),
        makeList(QStringLiteral("Task"), QSize(16, 16), kTaskPictures),
        makeList(QStringLiteral("PersonClass"), QSize(20, 20), kGroupPictures),
        makeList(QStringLiteral("Person"), QSize(16, 16), kPersonPictures),
        makeList(QStringLiteral("Outline"), QSize(20, 20), kNodePictures),
        makeList(QStringLiteral("ToolBar"), QSize(48, 32), kTabPictures),
    };
    return lists;
}

} // namespace skin
