#pragma once

// The arithmetic of the monthly biorhythm chart on the calendar page: where a day's column lies, which day a chart
// position stands for, where the selected-week band and the selected-day column go, how the columns past the month's
// end are relabelled, where the strokes of one day's piece of a curve stand and which colour that piece is drawn in.
// Pure functions, no widgets.
//
// Chart coordinates have their origin at the top left of the drawing surface, which lies at 38,25 on the sheet. The
// chart always shows 31 columns of 12 pixels, also for shorter months; the columns past the month's last day continue
// into the next month.

#include "Biorhythm.h"

#include <QColor>
#include <QDate>
#include <QPoint>

#include <array>
#include <vector>

namespace biorhythm {

inline constexpr int ChartLeft = 38; // the drawing surface on the sheet
inline constexpr int ChartTop = 25;
inline constexpr int ChartWidth = 371; // 31 columns, the last one a pixel short
inline constexpr int ChartHeight = 219;
inline constexpr int ChartColumns = 31;         // day offsets 0..30
inline constexpr int ColumnPixels = 12;         // the pitch of the day columns
inline constexpr int ChartZeroY = 109;          // a value of 0
inline constexpr int ChartAmplitude = 108;      // pixels from the zero line to +-100 %
inline constexpr int WeekBandWidth = 83;        // seven columns less the shared grid line
inline constexpr int ChartRightEdge = 409;      // the grid's last vertical line on the sheet
inline constexpr int SegmentSteps = 8;          // strokes per day's piece of a curve
inline constexpr int StrokeOverhang = 3;        // each stroke reaches this far above and below its piece
inline constexpr QPoint OutOfSight{1000, 1000}; // where an unused relabelling picture is parked

// Left edge in chart coordinates of the column of day offset i (0 for the 1st): 12 * i. Its centre is 12 * i + 6.
int ColumnX(int dayOffset);

// The day under chart position x: the 1st of the month of the date plus trunc(x / 12) days. Positions in the columns
// past the month's last day give days of the next month.
QDate ChartXToDate(int x, const QDate& date);

// x clamped to the chart's width, 0..371, as a drag past either end selects the first or the last column.
int ClampChartX(int x);

// The sheet's strip left of the grid selects the 1st, the strip right of it the last column: x - 38 clamped.
int BackgroundXToChartX(int sheetX);

// Left edge on the sheet of the selected-day column: (day of month - 1) * 12 + 38.
int DayBarLeft(const QDate& date);

// The selected-week band on the sheet (the week runs Sunday to Saturday). It starts at the column of the week's
// Sunday; a Sunday in the previous month cuts it at the chart's left edge, and a week that runs past the chart's last
// column cuts it at the chart's right edge (not at the month's last day).
struct WeekBand {
    int left = 0;
    int width = 0;
};
WeekBand WeekBandGeometry(const QDate& date);

// Where the three relabelling pictures (the digits 1, 2 and 3) stand for a month of that many days: over the labels
// 29, 30 and 31 of the columns that belong to the next month, the rest out of sight.
std::array<QPoint, 3> RelabelPositions(int daysInMonth);

// The number the column of day offset i shows for the month of the date once relabelled: the day of the month, and
// for the columns past the month's end 1, 2, 3 (the days of the next month they show).
int ColumnLabel(int dayOffset, const QDate& date);

// The chart's first phase position of the cycle for the month of the date: the day count from the birthday to the
// 1st of the month, modulo the period. Column i continues it unreduced: f = ChartPhaseStart + i.
int ChartPhaseStart(BiorhythmCycle cycle, const QDate& date, const QDate& birthday);

// trunc(CycleValue(cycle, x) * -108): pixel offset of the curve from the zero line at day position x, negative
// upward.
int CurveOffset(BiorhythmCycle cycle, double x);

// The pen of a day's piece whose offset at its start is a: a brightness g = 144 - 4 * (a div 4) (36 in a trough,
// 252 at a crest) in the cycle's own colour channel: green, red or blue.
QColor CurvePenColor(BiorhythmCycle cycle, int offset);

// One vertical stroke of a thick segment: column x, rows top up to, not including, bottom.
struct Stroke {
    int x = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const Stroke&) const = default;
};

// The strokes of one day's piece from (x0, y0) to (x1, y1) in that many steps: for e = 1..steps the stroke at
// x0 + (x1 - x0) * e div steps from y0 + (y1 - y0) * e div steps - 3 to y0 + (y1 - y0) * (e + 1) div steps + 3,
// all divisions truncating toward zero.
std::vector<Stroke> ThickSegmentStrokes(int x0, int y0, int x1, int y1, int steps);

} // namespace biorhythm
