#pragma once

// The arithmetic of the month date picker: which day each of its 42 labels shows, and which date a click on a
// label means. Rows 1..6, columns 1 (Sunday) .. 7 (Saturday); row 1 holds the 1st of the month.

#include <QDate>
#include <QList>

namespace calendar {

inline constexpr int PickerRows = 6;
inline constexpr int PickerColumns = 7;

struct DayCell {
    int row = 1;
    int column = 1;
    QDate date;
    bool silver = false; // a day of the month before or after the displayed one
};

// The 42 labels for the month of date, row by row: the days before the 1st back to Sunday, then the month, then
// the days of the next month up to the sixth row's Saturday.
QList<DayCell> MonthDayCells(const QDate& date);
// The date meant by a click on a label that shows day of month `day`: in the displayed month when the label is
// black, in the month before when it is silver in row 1, in the month after when it is silver in a later row.
QDate DayClickDate(const QDate& displayed, int day, bool silver, int row);
// Top of the label row r (1..6) and left of column c (1..7) in the picker panel.
int DayLabelTop(int row);
int DayLabelLeft(int column);

} // namespace calendar
