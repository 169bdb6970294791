/*
 * Turns two dates into a day count, the count into a phase day for each cycle, and the phase day
 * into a sine value and a whole percent. ComputeBiorhythm runs that chain. The enum value of a
 * cycle is the index into both the constants table and the result array, so their order must stay
 * the same.
 */
#include "Biorhythm.h"

#include <cmath>
#include <limits>

namespace biorhythm {

namespace {

struct CycleConstants {
    int period;
    double factor;
};

// Factors are 6.28 / P cut after the sixth decimal place; the percents and bar widths shown everywhere follow from
// exactly these values.
constexpr std::array<CycleConstants, CycleCount> Cycles = {{
    {23, 0.273043},
    {28, 0.224285},
    {33, 0.190303},
}};

const CycleConstants& constants(BiorhythmCycle cycle) {
    return Cycles[static_cast<std::size_t>(cycle)];
}

// Day zero of the day numbers.
const QDate Epoch(1899, 12, 30);

} // namespace

int CyclePeriod(BiorhythmCycle cycle) {
    return constants(cycle).period;
}

double CycleFactor(BiorhythmCycle cycle) {
    return constants(cycle).factor;
}

qint64 DayNumber(const QDate& date) {
    return date.isValid() ? Epoch.daysTo(date) : 0;
}

qint32 BiorhythmDayCount(const QDate& date, const QDate& birthday) {
    const qint64 difference = DayNumber(date) - DayNumber(birthday);
    const qint64 distance = difference < 0 ? -difference : difference;
    constexpr qint64 Largest = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(distance > Largest ? Largest : distance);
}

int CyclePhaseDay(qint32 dayCount, BiorhythmCycle cycle) {
    // Widened before the sign is turned, because the smallest 32-bit value has no positive
    // counterpart in 32 bits.
    const qint64 distance = dayCount < 0 ? -static_cast<qint64>(dayCount) : dayCount;
    return static_cast<int>(distance % CyclePeriod(cycle));
}

double CycleValue(BiorhythmCycle cycle, double x) {
    return std::sin(x * CycleFactor(cycle));
}

int CyclePercent(double value) {
    return static_cast<int>(std::trunc(value * 100.0));
}

QString FormatCyclePercent(int percent) {
    return QString::number(percent) + QLatin1Char('%');
}

int CycleBarWidth(double value, int scale, int offset) {
    // Truncated before the offset is added, so both sides round toward the midpoint: -0.139 at 150
    // and 150 gives -20 + 150 = 130.
    return static_cast<int>(std::trunc(value * scale)) + offset;
}

BiorhythmReading ComputeBiorhythm(const QDate& birthday, const QDate& date) {
    BiorhythmReading reading;
    reading.dayCount = BiorhythmDayCount(date, birthday);
    for (BiorhythmCycle cycle : AllCycles) {
        CycleReading& part = reading.cycles[static_cast<std::size_t>(cycle)];
        // A day count of 100 gives physical phase day 100 % 23 = 8, value sin(8 * 0.273043), about
        // 0.818, and percent 81.
        part.phaseDay = CyclePhaseDay(reading.dayCount, cycle);
        part.value = CycleValue(cycle, part.phaseDay);
        part.percent = CyclePercent(part.value);
    }
    return reading;
}

} // namespace biorhythm
