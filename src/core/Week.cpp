#include "Week.h"

namespace core {

int WeekdayNumber(const QDate& date) {
    // QDate counts Monday 1 .. Sunday 7; an invalid date gives 0 and so reads as Sunday.
    return date.dayOfWeek() % 7 + 1;
}

QDate WeekStart(const QDate& date) {
    return date.addDays(1 - WeekdayNumber(date));
}

QDate WeekEnd(const QDate& date) {
    return date.addDays(7 - WeekdayNumber(date));
}

bool SameWeek(const QDate& a, const QDate& b) {
    // Week numbers of the following days (Monday-based weeks shifted to Sunday) are compared together with the
    // calendar year, so the week that straddles New Year counts as two. The week numbers alone would also match
    // week 1 at the start of a year and the week 1 that begins in its last days; comparing the Sundays keeps
    // those apart.
    if (!a.isValid() || !b.isValid())
        return false;
    return a.addDays(1).weekNumber() == b.addDays(1).weekNumber() && a.year() == b.year() &&
           WeekStart(a) == WeekStart(b);
}

} // namespace core
