/*
 * Converts between dates and pixels on a fixed grid of 31 day columns, and works out curve
 * offsets, pen colours and strokes. Clamping comes before the division that turns a position into
 * a day offset from the 1st. Sheet positions are chart positions plus ChartLeft. Results depend on
 * the arguments alone.
 */
#include "ChartGeometry.h"

#include "core/Week.h"

#include <algorithm>

namespace biorhythm {

namespace {

QDate firstOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

} // namespace

int ColumnX(int dayOffset) {
    return ColumnPixels * dayOffset;
}

QDate ChartXToDate(int x, const QDate& date) {
    // Integer division truncates toward zero, as the chart's column arithmetic does.
    return firstOfMonth(date).addDays(x / ColumnPixels);
}

// The upper bound 371 / 12 gives offset 30, so a clamped position stays within the 31 columns.
int ClampChartX(int x) {
    return std::clamp(x, 0, ChartWidth);
}

int BackgroundXToChartX(int sheetX) {
    return ClampChartX(sheetX - ChartLeft);
}

int DayBarLeft(const QDate& date) {
    return (date.day() - 1) * ColumnPixels + ChartLeft;
}

WeekBand WeekBandGeometry(const QDate& date) {
    // The week's Sunday lies (weekday number - 1) days before the date, 1 for Sunday ... 7 for Saturday.
    WeekBand band{(date.day() - core::WeekdayNumber(date)) * ColumnPixels + ChartLeft, WeekBandWidth};
    const int lastFullLeft = ChartRightEdge - WeekBandWidth; // 326: the band ends on the grid's last line
    // With Saturday the 1st, left is -34: the width shrinks to -34 + 83 - 38 = 11 and the band
    // starts at 38.
    if (band.left < ChartLeft) {
        band.width = band.left + WeekBandWidth - ChartLeft;
        band.left = ChartLeft;
    } else if (band.left > lastFullLeft) {
        // Sunday the 29th gives left 374, width 83 + 326 - 374 = 35.
        band.width = WeekBandWidth + lastFullLeft - band.left;
        band.left = ChartRightEdge - band.width;
    }
    return band;
}

std::array<QPoint, 3> RelabelPositions(int daysInMonth) {
    std::array<QPoint, 3> positions{OutOfSight, OutOfSight, OutOfSight};
    // The labels of offsets 28, 29 and 30 (days 29, 30, 31) stand at 374, 386 and 398 on the sheet.
    constexpr int LabelTop = 245;
    // Months of 28 to 31 days keep the index within 0..2; 30 days place only the first picture, at
    // 398.
    for (int offset = daysInMonth; offset < ChartColumns; ++offset) {
        const std::size_t picture = static_cast<std::size_t>(offset - daysInMonth);
        positions[picture] = QPoint(ChartLeft + ColumnX(offset), LabelTop);
    }
    return positions;
}

int ColumnLabel(int dayOffset, const QDate& date) {
    const int days = firstOfMonth(date).daysInMonth();
    return dayOffset < days ? dayOffset + 1 : dayOffset - days + 1;
}

int ChartPhaseStart(BiorhythmCycle cycle, const QDate& date, const QDate& birthday) {
    return CyclePhaseDay(BiorhythmDayCount(firstOfMonth(date), birthday), cycle);
}

int CurveOffset(BiorhythmCycle cycle, double x) {
    return static_cast<int>(CycleValue(cycle, x) * -ChartAmplitude);
}

QColor CurvePenColor(BiorhythmCycle cycle, int offset) {
    const int g = 144 - 4 * (offset / 4);
    switch (cycle) {
    case BiorhythmCycle::Physical:
        return QColor(0, g, 0);
    case BiorhythmCycle::Emotional:
        return QColor(g, 0, 0);
    case BiorhythmCycle::Intellectual:
        return QColor(0, 0, g);
    }
    return QColor(0, 0, 0);
}

std::vector<Stroke> ThickSegmentStrokes(int x0, int y0, int x1, int y1, int steps) {
    std::vector<Stroke> strokes;
    if (steps <= 0)
        return strokes;
    strokes.reserve(static_cast<std::size_t>(steps));
    for (int e = 1; e <= steps; ++e) {
        // Multiplying before dividing spreads the remainder: 12 pixels in 8 steps give x offsets
        // 1, 3, 4, 6, 7, 9, 10, 12.
        strokes.push_back({x0 + (x1 - x0) * e / steps, y0 + (y1 - y0) * e / steps - StrokeOverhang,
                           y0 + (y1 - y0) * (e + 1) / steps + StrokeOverhang});
    }
    return strokes;
}

} // namespace biorhythm
