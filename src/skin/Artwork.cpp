/*
 * Draws the program's icon, splash, login and message box pictures with QPainter at fixed pixel
 * coordinates. Most public functions pass a drawing routine to render(), which supplies a
 * transparent image and an antialiasing painter and returns a pixmap. The routines paint back to
 * front, so the order of calls inside them decides what covers what. Colours come from one
 * palette, and the icon and the splash share the cycle tables and sineWave(). Only the splash is
 * kept in the pixmap cache; blankPicture() just prepares an empty pixmap for callers that paint
 * for themselves.
 */
#include "skin/Artwork.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

#include <array>
#include <cmath>

namespace skin {

namespace {

namespace pal {
// These values have a zero alpha byte, so they are turned into colours through rgb(), which sets
// the opacity.
constexpr QRgb ink = 0x24303C;
constexpr QRgb paper = 0xFFFFFF;
constexpr QRgb page = 0xEDFBCE;
constexpr QRgb caption = 0x00264D;
constexpr QRgb red = 0xE53935;
constexpr QRgb yellow = 0xFFD54F;
constexpr QRgb gold = 0xF9B825;
constexpr QRgb green = 0x7CB342;
constexpr QRgb darkGreen = 0x4E8A1E;
constexpr QRgb deepGreen = 0x2F6210;
constexpr QRgb leaf = 0x43A047;
constexpr QRgb blue = 0x1E88E5;
constexpr QRgb sky = 0xBBDEFB;
constexpr QRgb skin = 0xF6C9A0;
constexpr QRgb hair = 0x4E342E;
constexpr QRgb silver = 0xCFD8DC;
} // namespace pal

// The three biorhythm cycles, in days, and the colours the chart gives them.
constexpr std::array<int, 3> kCycleDays{23, 28, 33};
// Runs parallel to kCycleDays: one index picks both the length and the colour, so the two must
// keep the same order.
constexpr std::array<QRgb, 3> kCycleColours{pal::red, pal::leaf, pal::blue};

QColor rgb(QRgb value, int alpha = 255) {
    QColor colour = QColor::fromRgb(value);
    colour.setAlpha(alpha);
    return colour;
}

QPen inkPen(qreal width = 1.0) {
    return QPen(rgb(pal::ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves its pen and brush set on the painter, so a caller that draws on directly has to set its
// own first.
void outlined(QPainter& p, const QPainterPath& path, const QBrush& fill, qreal width = 1.0) {
    p.setPen(inkPen(width));
    p.setBrush(fill);
    p.drawPath(path);
}

// The size is in pixels, not points, so the text fits the fixed layouts whatever the screen's
// resolution setting.
QFont boldFont(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// A new QImage has undefined contents, hence the transparent fill before drawing. The painter is
// ended before the conversion, so the image is complete and no longer in use when the pixmap is
// made from it.
template <typename Draw> QPixmap render(QSize size, Draw draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    draw(p);
    p.end();
    return QPixmap::fromImage(image);
}

// Samples the curve every half pixel and joins the points with lines. The sine is subtracted
// because y grows downwards, so positive values rise above the middle. The phase is in radians and
// the period in pixels. The 0.01 slack keeps the last sample at the right end despite rounding.
QPainterPath sineWave(qreal left, qreal right, qreal middle, qreal amplitude, qreal period, qreal phase) {
    QPainterPath wave;
    for (qreal x = left; x <= right + 0.01; x += 0.5) {
        const QPointF point(x, middle - amplitude * std::sin(2 * M_PI * (x - left) / period + phase));
        if (x == left)
            wave.moveTo(point);
        else
            wave.lineTo(point);
    }
    return wave;
}

// The application icon: a calendar page with the three biorhythm waves on a green tile.

void iconTile(QPainter& p, int s) {
    // The half pixel inset centres the one pixel outline on whole pixels, which keeps it crisp
    // under antialiasing.
    const QRectF tile(0.5, 0.5, s - 1, s - 1);
    QLinearGradient shade(0, 0, 0, s);
    shade.setColorAt(0, rgb(0xA5D86B));
    shade.setColorAt(1, rgb(pal::darkGreen));
    const qreal radius = s * 0.2;
    p.setPen(QPen(rgb(pal::deepGreen), 1));
    p.setBrush(shade);
    p.drawRoundedRect(tile, radius, radius);
}

// The sheet's rectangle, shared by the binding and the waves so that both stay aligned. The
// minimums keep a visible tile border at small sizes: size 16 gives margin 2 and top 3, a sheet of
// 12x11; size 64 gives margin 9 and top 12, a sheet of 46x43.
QRect iconPage(int s) {
    const int margin = std::max(2, qRound(s * 0.14));
    const int top = std::max(3, qRound(s * 0.18));
    return {margin, top, s - 2 * margin, s - top - margin};
}

void iconPageWithBinding(QPainter& p, int s) {
    const QRect page = iconPage(s);
    const qreal radius = s >= 32 ? s * 0.05 : 1;
    const QRectF outline = QRectF(page).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath sheet;
    sheet.addRoundedRect(outline, radius, radius);
    outlined(p, sheet, rgb(pal::paper));
    // iconWaves() computes the same band height to start below the header, so the two formulas
    // must change together.
    const int band = std::max(3, qRound(s * 0.16));
    QPainterPath header;
    header.addRoundedRect(QRectF(outline.left(), outline.top(), outline.width(), band), radius, radius);
    outlined(p, header, rgb(pal::red));
    // Below 32 pixels a ring would be under 2 pixels wide, so the small icons go without.
    if (s >= 32) {
        const qreal ringW = s * 0.06, ringH = s * 0.13;
        for (qreal fx : {0.32, 0.68}) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(s * fx - ringW / 2, page.top() - ringH * 0.45, ringW, ringH), ringW / 2,
                                ringW / 2);
            outlined(p, ring, rgb(pal::silver));
        }
    }
}

void iconWaves(QPainter& p, int s) {
    const QRect page = iconPage(s);
    const int band = std::max(3, qRound(s * 0.16));
    const qreal left = page.left() + std::max(1.5, s * 0.04);
    // QRect::right() is left + width - 1, so the 1 is added back to reach the real edge; bottom()
    // below is treated the same way.
    const qreal right = page.right() + 1 - std::max(1.5, s * 0.04);
    const qreal top = page.top() + band + std::max(1.0, s * 0.04);
    const qreal bottom = page.bottom() + 1 - std::max(1.5, s * 0.05);
    const qreal middle = (top + bottom) / 2;
    // Holds the crests a little inside the plot area. For size 64 the area runs from 24.56 to
    // 51.8, so the middle is 38.18 and the amplitude 13.62 - 1.28 = 12.34.
    const qreal amplitude = (bottom - top) / 2 - std::max(0.8, s * 0.02);
    const qreal width = s <= 32 ? 1.4 : s / 20.0;
    // Small icons have no room for three curves: 16 gets one, 22 and 24 get two, 32 and up get all
    // three.
    const int waves = s <= 16 ? 1 : s <= 24 ? 2 : 3;
    p.save();
    p.setClipRect(QRectF(page).adjusted(1, 1, -1, -1));
    for (int i = 0; i < waves; ++i) {
        // With fewer than three waves the index counts down from the longest cycle: one wave is
        // the 33 day one, two are the 33 and then the 28 day one.
        const int cycle = waves == 3 ? i : 2 - i;
        // Scaled so that the 28 day wave makes exactly one turn across the sheet; the 23 day wave
        // needs about 0.82 of the width and the 33 day wave about 1.18. The phase step of 2.1
        // radians is about a third of a turn, which spreads the curves apart.
        const qreal period = (right - left) * kCycleDays.at(cycle) / 28.0;
        p.setPen(QPen(rgb(kCycleColours.at(cycle)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(sineWave(left, right, middle, amplitude, period, i * 2.1));
    }
    p.restore();
}

QPixmap appIconPixmap(int s) {
    return render(QSize(s, s), [s](QPainter& p) {
        iconTile(p, s);
        iconPageWithBinding(p, s);
        iconWaves(p, s);
    });
}

// People of the login and account pictures.

void portrait(QPainter& p, QRgb shirt) {
    // The coordinates belong to a 98x122 picture. The shoulders run down to y 130.5, past the
    // bottom edge, so callers clip before drawing the portrait.
    QPainterPath body;
    body.addRoundedRect(QRectF(12.5, 70.5, 73, 60), 26, 26);
    outlined(p, body, rgb(shirt), 1.5);
    QPainterPath collar;
    collar.moveTo(39, 71);
    collar.lineTo(49, 84);
    collar.lineTo(59, 71);
    outlined(p, collar, rgb(pal::paper), 1.5);
    QPainterPath neck;
    neck.addRect(QRectF(43, 60, 12, 12));
    outlined(p, neck, rgb(pal::skin), 1.5);
    QPainterPath head;
    head.addEllipse(QPointF(49, 44), 20, 22);
    outlined(p, head, rgb(pal::skin), 1.5);
    QPainterPath hair;
    hair.moveTo(28, 44);
    hair.cubicTo(26, 22, 40, 18, 52, 20);
    hair.cubicTo(64, 21, 72, 28, 70, 44);
    hair.cubicTo(64, 36, 52, 34, 44, 30);
    hair.cubicTo(40, 36, 34, 38, 28, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(pal::hair));
    // Cutting the hair to the head's shape lets its curves overshoot freely. Its fill covers part
    // of the head's outline, which is why that outline is drawn again afterwards.
    p.drawPath(hair.intersected(head));
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen(1.5));
    p.drawPath(head);
    p.setBrush(rgb(pal::ink));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(42, 46), 2, 2.4);
    p.drawEllipse(QPointF(56, 46), 2, 2.4);
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen(1.5));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock; 200 to
    // 340 degrees is the lower part of the ellipse, a smile.
    p.drawArc(QRectF(42, 48, 14, 9), 200 * 16, 140 * 16);
}

void pictureBackground(QPainter& p, QSize size) {
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, rgb(pal::paper));
    shade.setColorAt(1, rgb(pal::page));
    p.setPen(QPen(rgb(pal::green), 1));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
}

// Draws in a coordinate system with the bow's centre at the origin and the shaft along x, so every
// part scales with the length. A negative angle lifts the tip: length 56 at -22 degrees ends about
// 52 pixels to the right and 21 above the bow.
void goldKey(QPainter& p, QPointF bowCentre, qreal length, qreal angleDegrees, qreal outline) {
    p.save();
    p.translate(bowCentre);
    p.rotate(angleDegrees);
    const qreal r = length * 0.2;
    QPainterPath key;
    key.addEllipse(QPointF(0, 0), r, r);
    key.addRect(QRectF(r * 0.7, -r * 0.28, length - r * 0.7, r * 0.56));
    key.addRect(QRectF(length * 0.7, 0, length * 0.1, r * 0.8));
    key.addRect(QRectF(length * 0.86, 0, length * 0.14, r * 0.6));
    QPainterPath hole;
    hole.addEllipse(QPointF(-r * 0.35, 0), r * 0.35, r * 0.35);
    // simplified() merges the overlapping parts into one contour; without it the outline would
    // also run through the inside of the key. The hole is cut out last, so the background shows
    // through it.
    outlined(p, key.simplified().subtracted(hole), rgb(pal::gold), outline);
    p.restore();
}

void padlock(QPainter& p, const QRectF& r) {
    QPainterPath shackle;
    shackle.addRoundedRect(QRectF(r.left() + r.width() * 0.22, r.top(), r.width() * 0.56, r.height() * 0.75),
                           r.width() * 0.28, r.width() * 0.28);
    // A 4 pixel dark stroke under a 2 pixel silver one leaves a dark edge of 1 pixel on both
    // sides. The body comes next and hides the lower part of the closed shackle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgb(pal::ink), 4));
    p.drawPath(shackle);
    p.setPen(QPen(rgb(pal::silver), 2));
    p.drawPath(shackle);
    QPainterPath body;
    body.addRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.42, r.width(), r.height() * 0.58), 2, 2);
    outlined(p, body, rgb(pal::gold));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(pal::ink));
    const QPointF hole(r.center().x(), r.top() + r.height() * 0.66);
    p.drawEllipse(hole, 1.8, 1.8);
    p.drawRect(QRectF(hole.x() - 0.8, hole.y(), 1.6, r.height() * 0.18));
}

// Splash window parts.

constexpr QSize kSplashSize(424, 222);
constexpr QRect kProgressStrip(98, 168, 326, 14);

void splashBackground(QPainter& p) {
    QLinearGradient shade(0, 0, 0, kSplashSize.height());
    shade.setColorAt(0, rgb(0xF8FFE8));
    shade.setColorAt(0.6, rgb(pal::page));
    shade.setColorAt(1, rgb(0xCDEB97));
    p.fillRect(QRect(QPoint(0, 0), kSplashSize), shade);
}

void splashWaves(QPainter& p) {
    const QRectF chart(0, 100, kSplashSize.width(), 56);
    p.setPen(QPen(rgb(pal::green, 90), 1));
    for (int x = 12; x < kSplashSize.width(); x += 24)
        p.drawLine(QPointF(x + 0.5, chart.top()), QPointF(x + 0.5, chart.bottom()));
    p.setPen(QPen(rgb(pal::darkGreen, 140), 1, Qt::DashLine));
    p.drawLine(QPointF(0, chart.center().y() + 0.5), QPointF(kSplashSize.width(), chart.center().y() + 0.5));
    const qreal pixelsPerDay = 9;
    // At 9 pixels a day the periods are 207, 252 and 297 pixels, so the 424 pixel width shows
    // about 47 days. The amplitude is 56 / 2 - 4 = 24, which leaves room for the stroke.
    for (int i = 0; i < 3; ++i) {
        const QPainterPath wave = sineWave(chart.left(), chart.right(), chart.center().y(), chart.height() / 2 - 4,
                                           kCycleDays.at(i) * pixelsPerDay, 0.9 * i + 0.4);
        p.setBrush(Qt::NoBrush);
        // The wide pale stroke goes under each coloured one and sets it off from the grid and the
        // waves already drawn where they cross.
        p.setPen(QPen(rgb(pal::paper, 200), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wave);
        p.setPen(QPen(rgb(kCycleColours.at(i), 230), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wave);
    }
}

void splashTitle(QPainter& p) {
    p.drawPixmap(24, 18, appIconPixmap(64));
    p.setFont(boldFont(50));
    const QRect title(100, 14, 310, 64);
    p.setPen(rgb(pal::paper));
    // The white copy, moved by 2 pixels, must come before the dark text, which would otherwise be
    // covered by its own shadow.
    p.drawText(title.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaly"));
    p.setPen(rgb(pal::caption));
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaly"));
    QFont tagline(QStringLiteral("Liberation Sans"));
    tagline.setPixelSize(13);
    p.setFont(tagline);
    p.setPen(rgb(pal::deepGreen));
    p.drawText(QRect(102, 74, 310, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Calendar  \u00B7  Contacts  \u00B7  Notebook  \u00B7  Biorhythm"));
}

void splashProgressTrack(QPainter& p) {
    // The track starts at x 92.5 and is 346 wide, so it ends at 438.5, beyond the picture's 424.
    // Its right end is cut off and it appears to run out of the window, while the strip inside it
    // stays one plain colour.
    const QRectF track(kProgressStrip.left() - 5.5, kProgressStrip.top() - 3.5, kProgressStrip.width() + 20,
                       kProgressStrip.height() + 6);
    p.setPen(QPen(rgb(pal::green), 1));
    p.setBrush(rgb(pal::paper));
    p.drawRoundedRect(track, 4, 4);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(rgb(pal::caption));
    p.drawText(QRect(8, kProgressStrip.top() - 2, 80, kProgressStrip.height() + 4), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Loading"));
}

void splashFooter(QPainter& p) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(rgb(pal::deepGreen));
    p.drawText(QRect(12, 196, 400, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Your personal organiser: days, people, notes and rhythms"));
    p.setPen(QPen(rgb(pal::deepGreen), 1));
    p.setBrush(Qt::NoBrush);
    // The frame is drawn last, over the background, the waves and the track that reach the edge.
    p.drawRect(QRectF(0.5, 0.5, kSplashSize.width() - 1, kSplashSize.height() - 1));
}

// Message box icons.

QPainterPath discPath() {
    QPainterPath disc;
    disc.addEllipse(QRectF(1.5, 1.5, 29, 29));
    return disc;
}

void warningIcon(QPainter& p) {
    QPainterPath sign;
    sign.moveTo(16, 2.5);
    sign.lineTo(30.5, 28.5);
    sign.lineTo(1.5, 28.5);
    sign.closeSubpath();
    p.setPen(QPen(rgb(pal::ink), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(rgb(pal::yellow));
    p.drawPath(sign);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(pal::ink));
    p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.5, 1.5);
    p.drawEllipse(QPointF(16, 24.5), 1.8, 1.8);
}

void errorIcon(QPainter& p) {
    outlined(p, discPath(), rgb(pal::red));
    p.setPen(QPen(rgb(pal::paper), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void informationIcon(QPainter& p) {
    outlined(p, discPath(), rgb(pal::blue));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(pal::paper));
    p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11.5), 1, 1);
    p.drawRect(QRectF(12, 13.5, 4, 2));
    p.drawRect(QRectF(12, 23, 8, 2));
}

void confirmationIcon(QPainter& p) {
    outlined(p, discPath(), rgb(pal::leaf));
    p.setFont(boldFont(22));
    p.setPen(rgb(pal::paper));
    p.drawText(QRectF(0, 0.5, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

// The cache may drop the picture when it needs room; the lookup then fails and the splash is
// simply drawn and stored again.
QPixmap splashPicture() {
    static const QString key = QStringLiteral("tessaly-splash");
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = render(kSplashSize, [](QPainter& p) {
        splashBackground(p);
        splashWaves(p);
        splashTitle(p);
        splashProgressTrack(p);
        splashFooter(p);
    });
    QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap loginPicture() {
    return render(QSize(98, 122), [](QPainter& p) {
        pictureBackground(p, QSize(98, 122));
        p.save();
        // The clip leaves out the outermost pixel, so the shoulders cannot paint over the frame.
        // It is lifted before the key, which lies in front of the portrait.
        p.setClipRect(QRectF(1, 1, 96, 120));
        portrait(p, pal::blue);
        p.restore();
        goldKey(p, QPointF(30, 102), 56, -22, 1.5);
    });
}

QPixmap accountPicture() {
    return render(QSize(98, 122), [](QPainter& p) {
        pictureBackground(p, QSize(98, 122));
        p.save();
        p.setClipRect(QRectF(1, 1, 96, 120));
        portrait(p, pal::leaf);
        p.restore();
        QPainterPath badge;
        badge.addEllipse(QPointF(74, 98), 15, 15);
        outlined(p, badge, rgb(pal::gold), 1.5);
        // Both strokes of the plus are 16 long and centred on the badge at (74, 98); with their
        // round caps they reach 10.5 from the centre, inside its radius of 15.
        p.setPen(QPen(rgb(pal::paper), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(74, 90), QPointF(74, 106));
        p.drawLine(QPointF(66, 98), QPointF(82, 98));
    });
}

QPixmap loginTabPicture() {
    return render(QSize(48, 32), [](QPainter& p) {
        padlock(p, QRectF(6.5, 2.5, 20, 27));
        goldKey(p, QPointF(27, 20), 20, -25, 1);
    });
}

QIcon appIcon() {
    QIcon icon;
    for (int s : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(appIconPixmap(s));
    return icon;
}

QPixmap messageIcon(int kind) {
    using Draw = void (*)(QPainter&);
    // The position in this table is the kind number, so the order is part of the interface. The
    // range check comes before at(), which would throw for an unknown kind.
    static constexpr std::array<Draw, 4> kinds{warningIcon, errorIcon, informationIcon, confirmationIcon};
    if (kind < 0 || kind >= int(kinds.size()))
        return render(QSize(32, 32), [](QPainter&) {});
    return render(QSize(32, 32), kinds.at(kind));
}

// The pixmap has more physical pixels than its nominal size: 48x32 at ratio 2 is 96x64. With the
// ratio set before painting, callers still draw in 48x32 coordinates. The fill is needed because a
// new pixmap's contents are undefined.
QPixmap blankPicture(int width, int height) {
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(width, height) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace skin
