/*
 * Paints small pictures for tabs, the alarm state and task commands, anew on each call. Each
 * function takes a transparent pixmap from blankPicture(), opens an antialiasing painter on it and
 * adds shapes from back to front. Coordinates are in nominal pixels, 48x32 or 16x16, whatever the
 * screen's pixel ratio. Pen and brush stay set from one shape to the next, so moving a shape can
 * change its colours.
 */
#include "CalendarArt.h"

#include "Artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace skin {

QPixmap taskGeneralTabPicture() {
    QPixmap picture = blankPicture(48, 32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The pad: white sheets with a blue binding and ruled lines.
    p.setPen(QPen(QColor(90, 110, 130), 1));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(12.5, 4.5, 20, 25));
    p.setBrush(QColor(60, 110, 190));
    p.drawRect(QRectF(12.5, 2.5, 20, 4));
    p.setPen(QPen(QColor(150, 180, 220), 1));
    // Gives four rules, at y 12.5, 16.5, 20.5 and 24.5; the next step, 28, is past the limit.
    for (int y = 12; y <= 26; y += 4)
        p.drawLine(QPointF(15, y + 0.5), QPointF(30, y + 0.5));
    // The pencil across the pad's corner.
    QPainterPath pencil;
    // The shaft's lower end, from (27, 27) to (30, 30), is also the base of the tip below, so both
    // shapes have to move together.
    pencil.moveTo(27, 27);
    pencil.lineTo(40, 12);
    pencil.lineTo(43, 15);
    pencil.lineTo(30, 30);
    pencil.closeSubpath();
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.setBrush(QColor(245, 190, 40));
    p.drawPath(pencil);
    QPainterPath tip;
    tip.moveTo(27, 27);
    tip.lineTo(30, 30);
    tip.lineTo(25.5, 31.5);
    tip.closeSubpath();
    p.setBrush(QColor(240, 210, 170));
    p.drawPath(tip);
    return picture;
}

QPixmap taskDetailTabPicture() {
    QPixmap picture = blankPicture(48, 32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Two bells on top, then the round face with its hands.
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(210, 40, 40));
    // The bells come before the clock's body, which then covers their lower parts.
    p.drawEllipse(QRectF(12, 2, 9, 9));
    p.drawEllipse(QRectF(27, 2, 9, 9));
    // Centred on the clock at (24, 17). The radius of 12 exceeds the face's 9.5, so the shading
    // stops short of the darker end colour. The face leaves a red rim of 2.5 pixels.
    QRadialGradient face(24, 17, 12);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(225, 225, 215));
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(12, 5, 24, 24));
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(14.5, 7.5, 19, 19));
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 17), QPointF(24, 10.5));
    p.drawLine(QPointF(24, 17), QPointF(29, 19));
    p.setPen(QPen(QColor(120, 20, 20), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 29), QPointF(14, 31));
    p.drawLine(QPointF(32, 29), QPointF(34, 31));
    return picture;
}

QPixmap speakerPicture(bool alarmOn) {
    QPixmap picture = blankPicture(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath speaker;
    speaker.moveTo(1.5, 5.5);
    speaker.lineTo(4.5, 5.5);
    speaker.lineTo(8.5, 1.5);
    speaker.lineTo(8.5, 14.5);
    speaker.lineTo(4.5, 10.5);
    speaker.lineTo(1.5, 10.5);
    speaker.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 60), 1));
    p.setBrush(QColor(110, 120, 150));
    p.drawPath(speaker);
    if (alarmOn) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 90, 200), 1.2));
        // Angles are in sixteenths of a degree: from -60 over a span of 120 makes an arc open to
        // the left, facing away from the speaker. Both arcs are centred on y 8, like the speaker
        // itself.
        p.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6, 2.5, 9, 11), -60 * 16, 120 * 16);
    } else {
        p.setPen(QPen(QColor(220, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 5), QPointF(15, 11));
        p.drawLine(QPointF(15, 5), QPointF(10, 11));
    }
    return picture;
}

QPixmap taskCommandPicture(TaskCommand command) {
    QPixmap picture = blankPicture(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet of the calendar behind the sign.
    p.setPen(QPen(QColor(90, 110, 60), 1));
    p.setBrush(QColor(250, 250, 240));
    p.drawRect(QRectF(1.5, 2.5, 10, 11));
    p.fillRect(QRectF(2, 3, 9, 2.5), QColor(172, 211, 115));
    // There is no default, so a command added to the enum without a case here would show the bare
    // sheet.
    switch (command) {
    case TaskCommand::Add:
    case TaskCommand::Delete: {
        const QColor sign = command == TaskCommand::Add ? QColor(30, 140, 40) : QColor(200, 30, 30);
        p.setPen(QPen(sign, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Both signs share this horizontal bar; Add crosses it at (11.5, 11.5) to make a plus,
        // Delete leaves it as a minus.
        p.drawLine(QPointF(8.5, 11.5), QPointF(14.5, 11.5));
        if (command == TaskCommand::Add)
            p.drawLine(QPointF(11.5, 8.5), QPointF(11.5, 14.5));
        break;
    }
    case TaskCommand::Edit: {
        // A pencil across the sheet, its point at the lower left.
        p.setPen(QPen(QColor(60, 40, 20), 1));
        QPainterPath pencil;
        // The outline starts at the point, and the right corner at x 16 touches the picture's
        // edge, so the pencil cannot grow that way. The dark dot drawn afterwards marks the lead.
        pencil.moveTo(6, 14);
        pencil.lineTo(7, 10.5);
        pencil.lineTo(14, 3.5);
        pencil.lineTo(16, 5.5);
        pencil.lineTo(9, 12.5);
        pencil.closeSubpath();
        p.setBrush(QColor(240, 190, 40));
        p.drawPath(pencil);
        p.setBrush(QColor(60, 40, 20));
        p.drawEllipse(QPointF(6.5, 13.5), 0.8, 0.8);
        break;
    }
    }
    return picture;
}

} // namespace skin
