#include "PanelStyle.h"

#include <QPainter>

#include <array>

namespace skin {

namespace {

struct Colours {
    QRgb fill;
    QRgb border;
};

constexpr std::array<Colours, PanelStyleCount> kPanelColours{{
    {0xF07BFF, 0xFF00FF},
    {0xF2DCC1, 0xE88D00},
    {0xEDB1B5, 0xD90024},
    {0x92DBF9, 0x00AFF0},
    {0x70FB7F, 0x00A74C},
    {0xA092C8, 0x602D91},
    {0xEFF37F, 0xBD9969},
    {0xF07B7F, 0x8F0012},
    {0x70B5DD, 0x0072BC},
    {0x94AF89, 0x486714},
}};

const Colours& coloursOf(int style0) {
    return kPanelColours.at(style0 >= 0 && style0 < PanelStyleCount ? style0 : PanelStyleCount - 1);
}

// The faint line: a quarter of the border colour over the fill.
QColor faintLine(const QColor& fill, const QColor& border) {
    return QColor((3 * fill.red() + border.red()) / 4, (3 * fill.green() + border.green()) / 4,
                  (3 * fill.blue() + border.blue()) / 4);
}

} // namespace

QColor panelFill(int style0) {
    return QColor::fromRgb(coloursOf(style0).fill);
}

QColor panelBorder(int style0) {
    return QColor::fromRgb(coloursOf(style0).border);
}

void paintPanelStyle(QPainter& painter, const QRect& rect, int styleNumber) {
    if (rect.isEmpty())
        return;
    const int style0 = styleNumber >= 1 && styleNumber <= PanelStyleCount ? styleNumber - 1 : PanelStyleCount - 1;
    const QColor fill = panelFill(style0);
    const QColor border = panelBorder(style0);

    // Too small to round: a plain patch of the border colour.
    if (rect.width() < 5 || rect.height() < 5) {
        painter.fillRect(rect, border);
        return;
    }

    // Drawn as whole pixels, so the tile looks the same at every position and on every paint device.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const int w = rect.width(), h = rect.height();
    painter.fillRect(QRect(l + 1, t + 1, w - 2, h - 2), fill);
    painter.fillRect(QRect(l + 2, t, w - 4, 1), border);
    painter.fillRect(QRect(l + 2, b, w - 4, 1), border);
    painter.fillRect(QRect(l, t + 2, 1, h - 4), border);
    painter.fillRect(QRect(r, t + 2, 1, h - 4), border);
    for (const QPoint corner : {QPoint(l + 1, t + 1), QPoint(r - 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 1, b - 1)})
        painter.fillRect(QRect(corner, QSize(1, 1)), border);
    // The line lies just below the text area, two rows above the bottom border; a tile too low for it goes without.
    if (h >= 8)
        painter.fillRect(QRect(l + 2, b - 2, w - 4, 1), faintLine(fill, border));
}

QRect panelInnerArea(const QRect& rect) {
    return rect.adjusted(5, 4, -7, -3);
}

int panelStyleNumber(const QString& styleName) {
    const QLatin1String prefix("task");
    if (!styleName.startsWith(prefix))
        return PanelStyleCount;
    bool ok = false;
    const int n = styleName.mid(prefix.size()).toInt(&ok);
    // Only the plain decimal names count: "task01" or "task+3" are no style.
    if (!ok || n < 1 || n > PanelStyleCount || QString::number(n) != styleName.mid(prefix.size()))
        return PanelStyleCount;
    return n;
}

} // namespace skin
