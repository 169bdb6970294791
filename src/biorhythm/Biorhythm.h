#pragma once

// The biorhythm computation shared by the calendar chart, the analysis dialog and the contact card: from a birthday
// and a day, the position of that day in each of the three cycles, the cycle's value there and that value as a whole
// percent. Pure functions, no state.
//
// The factors are fixed six-place decimals (6.28 / P cut after the sixth place), not 2*pi / P, so sin(x * k) does
// not repeat exactly after P days. The day count is reduced modulo P before the sine is taken; the chart passes
// unreduced day positions to CycleValue. Every percent and bar width the program shows depends on this, so the two
// must never be swapped.

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>

namespace biorhythm {

// The three cycles, in the order every list of three in the user interface follows.
enum class BiorhythmCycle { Physical, Emotional, Intellectual };

inline constexpr std::size_t CycleCount = 3;
inline constexpr std::array<BiorhythmCycle, CycleCount> AllCycles = {
    BiorhythmCycle::Physical, BiorhythmCycle::Emotional, BiorhythmCycle::Intellectual};

// The period of a cycle in days: 23, 28 and 33.
int CyclePeriod(BiorhythmCycle cycle);
// The cycle's factor k: 0.273043, 0.224285 and 0.190303.
double CycleFactor(BiorhythmCycle cycle);

// One cycle on one day.
struct CycleReading {
    int phaseDay = 0;   // 0..P-1
    double value = 0.0; // -1..+1
    int percent = 0;    // -99..+99 for whole phase days
};

// The result of ComputeBiorhythm.
struct BiorhythmReading {
    qint32 dayCount = 0; // never negative
    std::array<CycleReading, CycleCount> cycles{};

    const CycleReading& operator[](BiorhythmCycle cycle) const { return cycles[static_cast<std::size_t>(cycle)]; }
};

// The date as a day number: whole days since 1899-12-30 (an invalid date counts as 0).
qint64 DayNumber(const QDate& date);

// The whole days between the two dates, in either order: trunc(|date - birthday|). Counts beyond the range of a
// 32-bit integer (millions of years) are held at its maximum.
qint32 BiorhythmDayCount(const QDate& date, const QDate& birthday);

// The day count modulo the cycle's period, 0..P-1 (a negative count is taken by its distance from zero).
int CyclePhaseDay(qint32 dayCount, BiorhythmCycle cycle);

// sin(x * k) for a day position x; the analysis passes whole phase days, the chart half-day positions.
double CycleValue(BiorhythmCycle cycle, double x);

// The value as a whole percent, truncated toward zero (-0.139 gives -13).
int CyclePercent(double value);

// The percent as text: "97%", "0%", "-13%".
QString FormatCyclePercent(int percent);

// The pixel width of a status bar whose midpoint stands for 0 %: trunc(value * scale) + offset. The analysis dialog
// uses scale 150 and offset 150 (widths 1..299), the contact card 77 and 78 (widths 2..154).
int CycleBarWidth(double value, int scale, int offset);

// The reading of all three cycles for the birthday on the date.
BiorhythmReading ComputeBiorhythm(const QDate& birthday, const QDate& date);

} // namespace biorhythm
