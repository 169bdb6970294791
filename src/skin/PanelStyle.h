#pragma once

// The ten panel styles of task blocks ("task1" .. "task10"): a tile with rounded corners, a one-pixel border in the
// style's colour, the style's fill and a faint line near the bottom. The colours are those of panelFill and
// panelBorder, so blocks and category tiles always agree.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace skin {

inline constexpr int PanelStyleCount = 10;

// Colours of the ten panel styles of task blocks and category tiles, index 0..9 = style 1..10; any other index has
// the colours of style 10, the style of tasks without a category.
QColor panelFill(int style0);
QColor panelBorder(int style0);

// Paints the tile of style 1..10 filling rect; any other number paints style 10, the style of tasks without a
// category. Corner pixels stay untouched, so the background shows through the rounding.
void paintPanelStyle(QPainter& painter, const QRect& rect, int styleNumber);

// Where a block's text goes: rect inset 5 pixels from the left, 4 from the top, 7 from the right and 3 from the
// bottom.
QRect panelInnerArea(const QRect& rect);

// The number of a style name "task1" .. "task10"; 10 for any other name.
int panelStyleNumber(const QString& styleName);

} // namespace skin
