/*
 * Paints two fixed pictures from paths and gradients, back to front, so the order of the drawing
 * steps decides what covers what. The bulb is built as glass, filament, reflection and base. The
 * banner is built as ground, chart lines, waves, halo and text, with the wave helper supplying the
 * curves as paths and a local lambda turning text into outlined shapes. Both functions change the
 * painter's pen and brush as they go, so a step inserted between others must set its own.
 */
#include "DialogArt.h"

#include "Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace skin {

namespace {

// The size is in pixels, not points, so the text keeps its place in the fixed layout whatever the
// screen's dots per inch.
QFont arial(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// One biorhythm cycle of the given period in days, drawn across the banner at 10 pixels a day.
QPainterPath wave(double periodDays, double phaseDays, double middle, double amplitude, int width) {
    QPainterPath path;
    for (int x = 0; x <= width; ++x) {
        // Example with period 23, phase 3, middle 40 and amplitude 26: x 0 is day 3, the sine is
        // about 0.73 and y is about 21. The sine is subtracted because y grows downwards, so that
        // positive values rise above the middle.
        const double day = x / 10.0 + phaseDays;
        const double y = middle - amplitude * std::sin(2 * std::numbers::pi * day / periodDays);
        if (x == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

} // namespace

QPixmap tipsPicture() {
    QPixmap picture = blankPicture(32, 32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // Glass: a round top narrowing into the neck above the screw base.
    const QRectF globe(6.5, 1.5, 19, 19);
    QPainterPath glass;
    glass.moveTo(12.5, 23.5);
    glass.quadTo(12, 19.5, 8.2, 16.9);
    // A negative sweep runs clockwise: from 215 degrees at the lower left over the top to -35
    // degrees at the lower right. The arc starts near 8.2,16.4, and arcTo joins it to the end of
    // the curve before it with a short straight line.
    glass.arcTo(globe, 215, -250);
    glass.quadTo(20, 19.5, 19.5, 23.5);
    glass.closeSubpath();
    QRadialGradient light(QPointF(14, 9), 13);
    light.setColorAt(0, QColor(0xFF, 0xFF, 0xE8));
    light.setColorAt(0.45, QColor(0xFF, 0xF0, 0x7A));
    light.setColorAt(1, QColor(0xF2, 0xB8, 0x1C));
    p.setBrush(light);
    p.setPen(QPen(QColor(0x9A, 0x6E, 0x00), 1));
    p.drawPath(glass);

    // Glowing filament on its two wires.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xB0, 0x50, 0x00), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF filament[] = {{14, 23}, {14, 15.5}, {15, 13.5}, {16, 15.5}, {17, 13.5}, {18, 15.5}, {18, 23}};
    p.drawPolyline(filament, std::size(filament));

    // Reflection on the glass.
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.6, Qt::SolidLine, Qt::RoundCap));
    // From 110 to 165 degrees, the upper left of the glass, the same side as the light's centre at
    // 14,9.
    p.drawArc(QRectF(9.5, 4.5, 13, 13), 110 * 16, 55 * 16);

    // Screw base: three grey bands and the contact.
    QLinearGradient metal(11.5, 0, 20.5, 0);
    metal.setColorAt(0, QColor(0x8C, 0x8C, 0x8C));
    metal.setColorAt(0.4, QColor(0xF0, 0xF0, 0xF0));
    metal.setColorAt(1, QColor(0x70, 0x70, 0x70));
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.8));
    p.setBrush(metal);
    // The bands start at 23.5, 25.5 and 27.5, directly below the glass, and end at 29.5, where the
    // contact begins.
    for (int band = 0; band < 3; ++band)
        p.drawRoundedRect(QRectF(11.5, 23.5 + 2 * band, 9, 2), 0.8, 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRoundedRect(QRectF(14, 29.5, 4, 2), 1, 1);
    return picture;
}

QPixmap aboutPicture() {
    constexpr int Width = 402;
    constexpr int Height = 84;
    // The middle of the 296 visible pixels that start at x 32, which is 180; the middle of the
    // whole picture would be 201 and look off-centre in the dialog.
    constexpr double VisibleCentre = 32 + 296 / 2.0;
    QPixmap picture = blankPicture(Width, Height);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient ground(0, 0, 0, Height);
    ground.setColorAt(0, QColor(0x86, 0xC0, 0x3E));
    ground.setColorAt(1, QColor(0x3F, 0x6B, 0x14));
    p.fillRect(QRectF(0, 0, Width, Height), ground);

    // Day lines and the zero line of the chart behind the waves.
    const double middle = 40;
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // At 10 pixels a day, a spacing of 20 marks every second day.
    for (int x = 5; x < Width; x += 20)
        p.drawLine(QPointF(x + 0.5, 6), QPointF(x + 0.5, Height - 6));
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawLine(QPointF(0, middle + 0.5), QPointF(Width, middle + 0.5));

    // Physical (23 days), emotional (28) and intellectual (33) cycles.
    struct Cycle {
        double period;
        double phase;
        QColor colour;
    };
    // The phase is the day of its cycle at which a wave enters on the left; different phases keep
    // the three from starting together. Later entries are drawn over earlier ones.
    const Cycle cycles[] = {{23, 3, QColor(0xED, 0xFB, 0xCE, 200)},
                            {28, 11, QColor(0xFF, 0xF2, 0x9A, 180)},
                            {33, 20, QColor(0xB8, 0xE0, 0x7A, 230)}};
    p.setBrush(Qt::NoBrush);
    for (const Cycle& cycle : cycles) {
        p.setPen(QPen(cycle.colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(wave(cycle.period, cycle.phase, middle, 26, Width));
    }

    // The name and the line below it, each with a soft dark halo and outline so that they read over the waves.
    p.save();
    p.translate(VisibleCentre, 38);
    // Flattens the circle of radius 120 into an ellipse 240 wide and about 86 high. The restore
    // below is needed, or the text would be moved and squashed as well.
    p.scale(1, 0.36);
    QRadialGradient halo(QPointF(0, 0), 120);
    halo.setColorAt(0, QColor(0x2E, 0x50, 0x10, 140));
    halo.setColorAt(1, QColor(0x2E, 0x50, 0x10, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(0, 0), 120, 120);
    p.restore();

    const auto outlinedText = [&p](const QString& text, const QFont& font, double centreX, double baseline,
                                   const QColor& fill, double outline) {
        QPainterPath path;
        path.addText(0, 0, font, text);
        // Centres the visible shape rather than the text's advance width. A shape with its left
        // edge at 1 and a width of 100, centred on 180, moves by 180 - 50 - 1 = 129 and covers 130
        // to 230.
        path.translate(centreX - path.boundingRect().width() / 2 - path.boundingRect().left(), baseline);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x1E, 0x3A, 0x08, 150), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Stroked first and filled on top, so only the outer half of the pen remains visible: a
        // width of 4 gives a rim of 2 pixels.
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(path);
    };
    outlinedText(QStringLiteral("Tessaly"), arial(36, true), VisibleCentre, 49, Qt::white, 4);
    outlinedText(QStringLiteral("Personal organiser with biorhythm"), arial(11, true), VisibleCentre, 72,
                 QColor(0xED, 0xFB, 0xCE), 3);

    p.setPen(QColor(0x2E, 0x50, 0x10));
    p.drawLine(QPointF(0, Height - 0.5), QPointF(Width, Height - 0.5));
    return picture;
}

} // namespace skin
