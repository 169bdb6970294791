/*
 * Paints a caption and a gradient-filled bust on an opaque image, and keeps one pixmap copy of it
 * for repeated use.
 */
#include "ContactArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skin {

QImage noPhotoImage() {
    QImage image(57, 65, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF4, 0xF8, 0xEC));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x5A, 0x6E, 0x4A));
    p.drawText(QRect(0, 3, 57, 14), Qt::AlignCenter, QStringLiteral("No Photo"));

    // A head and shoulders in grey-green.
    QLinearGradient shade(0, 22, 0, 65);
    // The gradient runs over image rows 22 to 65, not over each shape, so head and body share one
    // shade: the chin, near 39.5, is about 40% of the way to the darker colour.
    shade.setColorAt(0, QColor(0xB9, 0xC8, 0xA8));
    shade.setColorAt(1, QColor(0x8E, 0xA3, 0x7C));
    p.setPen(QPen(QColor(0x6F, 0x85, 0x5E), 1));
    p.setBrush(shade);
    p.drawEllipse(QRectF(20.5, 22.5, 16, 17));
    QPainterPath body;
    body.moveTo(9.5, 64.5);
    body.cubicTo(10, 50, 18, 43, 28.5, 43);
    body.cubicTo(39, 43, 47, 50, 47.5, 64.5);
    body.closeSubpath();
    p.drawPath(body);
    return image;
}

QPixmap noPhotoPicture() {
    // Painted at the first call and shared afterwards; that call needs a running QGuiApplication,
    // as every QPixmap does.
    static const QPixmap picture = QPixmap::fromImage(noPhotoImage());
    return picture;
}

} // namespace skin
