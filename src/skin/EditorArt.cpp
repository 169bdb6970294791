/*
 * Maps each toolbar command to a small painting in a 16x16 logical square. editorPicture prepares
 * the picture and an antialiased painter, drawGlyph picks the helper for the command, and whatever
 * it does not list goes on to drawColorGlyph. editorColorPicture starts from that same result and
 * adds the swatch strip along the bottom. The helpers share the three colours below and set pen
 * and brush themselves, so they can be combined in one glyph, as the copy, paste and print
 * pictures do.
 */
#include "EditorArt.h"

#include "Artwork.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace skin {

namespace {

const QColor Ink(40, 40, 40);
const QColor Paper(250, 250, 245);
const QColor Accent(40, 90, 170);

void drawLetter(QPainter& p, const QString& letter, bool bold, bool italic, bool underline) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size keeps the letter within the 16-pixel square at any screen resolution.
    font.setPixelSize(12);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(Ink);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
}

void drawSheet(QPainter& p, const QRectF& rect) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(rect);
    p.setPen(QPen(QColor(150, 170, 200), 1));
    // Writing lines start 3 below the upper edge and stop short of the lower one. A sheet from 1.5
    // to 11.5 gets them at 4.5, 6.5 and 8.5; 10.5 is no longer below the limit.
    for (qreal y = rect.top() + 3; y < rect.bottom() - 1; y += 2)
        p.drawLine(QPointF(rect.left() + 2, y), QPointF(rect.right() - 2, y));
}

// Text lines 1 pixel high at rows 3, 6, 9 and 12, alternately long and short, placed by `align`.
void drawLines(QPainter& p, Qt::Alignment align) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int i = 0; i < 4; ++i) {
        // Long lines are 12 wide and start at 2 under every alignment; only the short ones of 8
        // move, to 2 on the left, 4 in the centre and 6 on the right. The alignments differ in
        // nothing else.
        const int width = i % 2 == 0 ? 12 : 8;
        int left = 2;
        if (align & Qt::AlignHCenter)
            left = 8 - width / 2;
        else if (align & Qt::AlignRight)
            left = 14 - width;
        p.drawRect(left, 3 + 3 * i, width, 1);
    }
}

void drawArrow(QPainter& p, bool left) {
    QPainterPath arrow;
    // The two directions mirror each other about x 8: tip 2 and back 7 on the left become 14 and 9
    // on the right.
    const qreal tip = left ? 2 : 14;
    const qreal back = left ? 7 : 9;
    arrow.moveTo(tip, 6);
    arrow.lineTo(back, 2);
    arrow.lineTo(back, 10);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPath(arrow);
    p.setPen(QPen(Accent, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(back, 6);
    // The tail leaves the back of the head, swings out to the side away from the tip and returns
    // to the bottom centre at 8,13 in both directions.
    curve.cubicTo(left ? 14 : 2, 6, left ? 14 : 2, 13, left ? 8 : 8, 13);
    p.drawPath(curve);
}

void drawMagnifier(QPainter& p) {
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
    p.setPen(QPen(QColor(120, 80, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 9), QPointF(14, 14));
}

void drawScissors(QPainter& p) {
    p.setPen(QPen(Ink, 1.2));
    p.drawLine(QPointF(4, 1), QPointF(11, 10));
    p.drawLine(QPointF(12, 1), QPointF(5, 10));
    p.setPen(QPen(QColor(190, 30, 30), 1.5));
    p.setBrush(Qt::NoBrush);
    // The finger rings come after the blades and cover their lower ends at y 10.
    p.drawEllipse(QRectF(1.5, 10, 4.5, 4.5));
    p.drawEllipse(QRectF(10, 10, 4.5, 4.5));
}

void drawPaste(QPainter& p) {
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.setBrush(QColor(200, 150, 80));
    p.drawRect(QRectF(1.5, 2.5, 10, 12));
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(4.5, 1.5, 4, 2));
    // The sheet is last so that it covers the lower right part of the board.
    drawSheet(p, QRectF(7.5, 6.5, 7, 8));
}

void drawTable(QPainter& p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    // Two lines each way divide the frame into three rows and three columns.
    p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
    p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
    p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
    p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
}

void drawPicture(QPainter& p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(200, 230, 250));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 60));
    // The hill's foot at 13 stays inside the frame's lower edge at 13.5, and it is filled without
    // a pen so that no outline crosses the frame.
    QPainterPath hill;
    hill.moveTo(2, 13);
    hill.lineTo(7, 7);
    hill.lineTo(10, 10);
    hill.lineTo(12, 8);
    hill.lineTo(14, 13);
    hill.closeSubpath();
    p.drawPath(hill);
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(QRectF(10, 4, 3, 3));
}

void drawPrinter(QPainter& p) {
    // The order builds the depth: the body covers the lower end of this sheet, and the blank paper
    // coming out is drawn over the body.
    drawSheet(p, QRectF(4.5, 1.5, 7, 6));
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(170, 170, 175));
    p.drawRect(QRectF(1.5, 6.5, 13, 6));
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void drawLink(QPainter& p) {
    p.setPen(QPen(Accent, 2));
    p.setBrush(Qt::NoBrush);
    // The two rings overlap between x 7.5 and 8.5, which makes them read as joined.
    p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(7.5, 5.5, 7, 5), 2.5, 2.5);
}

void drawList(QPainter& p, bool numbered) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // Rows start at 2, 7 and 12. The marker is 3 high, so the text line at y + 1 meets its
        // middle.
        const int y = 2 + 5 * i;
        p.setBrush(Accent);
        if (numbered)
            p.drawRect(2, y, 1, 3);
        else
            p.drawEllipse(QRectF(1.5, y, 3, 3));
        p.setBrush(Ink);
        p.drawRect(6, y + 1, 9, 1);
    }
}

void drawIndent(QPainter& p, bool increase) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int i = 0; i < 4; ++i)
        p.drawRect(i == 0 || i == 3 ? 1 : 7, 2 + 4 * i, i == 0 || i == 3 ? 14 : 8, 1);
    QPainterPath arrow;
    // The tip is at the right for a larger indent, pointing towards the text, and at the left for
    // a smaller one.
    arrow.moveTo(increase ? 5 : 1, 8);
    arrow.lineTo(increase ? 1 : 5, 5);
    arrow.lineTo(increase ? 1 : 5, 11);
    arrow.closeSubpath();
    p.setBrush(Accent);
    p.drawPath(arrow);
}

// The sheet and the lines end above row 13, where editorColorPicture paints the swatch.
void drawColorGlyph(QPainter& p, EditorGlyph glyph) {
    switch (glyph) {
    case EditorGlyph::TextColor:
        drawLetter(p, QStringLiteral("A"), true, false, false);
        break;
    case EditorGlyph::TextBackColor:
        p.fillRect(QRect(3, 1, 10, 10), QColor(255, 250, 150));
        drawLetter(p, QStringLiteral("a"), true, false, false);
        break;
    case EditorGlyph::BackgroundColor:
        drawSheet(p, QRectF(2.5, 0.5, 11, 11));
        break;
    // Of the present glyphs only ParagraphColor arrives here. A new glyph without a case of its
    // own in either switch would also show these four lines.
    default:
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        for (int y = 1; y < 11; y += 3)
            p.drawRect(2, y, 12, 1);
        break;
    }
}

void drawGlyph(QPainter& p, EditorGlyph glyph) {
    switch (glyph) {
    case EditorGlyph::Cut:
        return drawScissors(p);
    case EditorGlyph::Copy:
        drawSheet(p, QRectF(1.5, 1.5, 8, 10));
        // Moved by 5 and 3 and drawn second, so the front sheet hides part of the one behind it.
        return drawSheet(p, QRectF(6.5, 4.5, 8, 10));
    case EditorGlyph::Paste:
        return drawPaste(p);
    case EditorGlyph::SelectAll:
        p.fillRect(QRect(1, 1, 14, 14), QColor(170, 200, 240));
        return drawLines(p, Qt::AlignLeft);
    case EditorGlyph::Undo:
        return drawArrow(p, true);
    case EditorGlyph::Redo:
        return drawArrow(p, false);
    case EditorGlyph::Search:
        return drawMagnifier(p);
    case EditorGlyph::Replace:
        // The search picture with a red stroke added at the upper right, which tells the two
        // commands apart.
        drawMagnifier(p);
        p.setPen(QPen(QColor(190, 30, 30), 1.5));
        return p.drawLine(QPointF(10, 3), QPointF(15, 3));
    case EditorGlyph::Print:
        return drawPrinter(p);
    case EditorGlyph::Picture:
        return drawPicture(p);
    case EditorGlyph::Table:
        return drawTable(p);
    case EditorGlyph::Hyperlink:
        return drawLink(p);
    case EditorGlyph::Bullets:
        return drawList(p, false);
    case EditorGlyph::Numbering:
        return drawList(p, true);
    case EditorGlyph::DecreaseIndent:
        return drawIndent(p, false);
    case EditorGlyph::IncreaseIndent:
        return drawIndent(p, true);
    case EditorGlyph::Bold:
        return drawLetter(p, QStringLiteral("B"), true, false, false);
    case EditorGlyph::Italic:
        return drawLetter(p, QStringLiteral("I"), false, true, false);
    case EditorGlyph::Underline:
        return drawLetter(p, QStringLiteral("U"), false, false, true);
    case EditorGlyph::AlignLeft:
        return drawLines(p, Qt::AlignLeft);
    case EditorGlyph::AlignCenter:
        return drawLines(p, Qt::AlignHCenter);
    case EditorGlyph::AlignRight:
        return drawLines(p, Qt::AlignRight);
    default:
        return drawColorGlyph(p, glyph);
    }
}

} // namespace

QPixmap editorPicture(EditorGlyph glyph) {
    QPixmap picture = blankPicture(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    drawGlyph(p, glyph);
    return picture;
}

QPixmap editorColorPicture(EditorGlyph glyph, const QColor& swatch) {
    // The glyph's painter has ended by the time this returns, so a second one can open on the same
    // picture. It needs no antialiasing, as it fills whole pixels only.
    QPixmap picture = editorPicture(glyph);
    QPainter p(&picture);
    if (swatch.isValid()) {
        p.fillRect(QRect(2, 13, 14, 4), swatch);
    } else {
        // Transparent: a grey and white chequer.
        for (int x = 2; x < 16; x += 2) {
            // The squares are 2 wide and alternate by column, and the lower row swaps the colours:
            // x 2 is white above grey, x 4 grey above white. The lower row is 1 high because the
            // picture ends at row 15.
            p.fillRect(QRect(x, 13, 2, 2), (x / 2) % 2 == 0 ? QColor(150, 150, 150) : Qt::white);
            p.fillRect(QRect(x, 15, 2, 1), (x / 2) % 2 == 0 ? Qt::white : QColor(150, 150, 150));
        }
    }
    return picture;
}

} // namespace skin
