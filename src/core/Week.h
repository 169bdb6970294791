#pragma once

// The Sunday-to-Saturday week that the calendar and the biorhythm chart share.

#include <QDate>

namespace core {

// 1 for Sunday, 2 for Monday ... 7 for Saturday.
int WeekdayNumber(const QDate& date);
// The Sunday and the Saturday of the week that holds date.
QDate WeekStart(const QDate& date);
QDate WeekEnd(const QDate& date);
// True when a and b lie in one Sunday-to-Saturday week of one calendar year. Two days of a week that straddles
// New Year are not the same week, so moving between them reloads the week.
bool SameWeek(const QDate& a, const QDate& b);

} // namespace core
