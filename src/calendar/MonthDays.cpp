/*
 * Lays out the six weeks of a month picker, turns a clicked label back into a date and gives the
 * pixel position of each label.
 */
#include "MonthDays.h"

#include "TaskSlots.h"

#include <algorithm>

namespace calendar {

QList<DayCell> MonthDayCells(const QDate& date) {
    const QDate first(date.year(), date.month(), 1);
    QDate d = WeekStart(first);
    QList<DayCell> cells;
    cells.reserve(PickerRows * PickerColumns);
    for (int row = 1; row <= PickerRows; ++row)
        for (int column = 1; column <= PickerColumns; ++column) {
            cells.append({row, column, d, d.month() != first.month()});
            d = d.addDays(1);
        }
    return cells;
}

QDate DayClickDate(const QDate& displayed, int day, bool silver, int row) {
    QDate month(displayed.year(), displayed.month(), 1);
    // With January 2024 displayed, a silver 31 in row 1 gives 31 December 2023, and a silver 3 in
    // row 5 gives 3 February 2024.
    if (silver)
        month = month.addMonths(row == 1 ? -1 : 1);
    return {month.year(), month.month(), day};
}

int DayLabelTop(int row) {
    static constexpr int Tops[PickerRows] = {49, 62, 75, 88, 100, 112};
    return Tops[std::clamp(row, 1, PickerRows) - 1];
}

int DayLabelLeft(int column) {
    return 8 + 17 * (column - 1);
}

} // namespace calendar
