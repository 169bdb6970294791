#pragma once

// Repeating tasks: how a series repeats (the part of an iCalendar RRULE the task editor can set), that rule in
// words, and the starts of a series' occurrences in a range. No widgets and no store here.
//
// Occurrences are computed by libical's recurrence iterator on the series' own wall clock (its zone), so a weekly
// 09:00 in Berlin stays at 09:00 there across the clock changes; only the starts found are turned into local time.
// A rule without end is never followed past the range asked for.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace calendar {

// How a series repeats, as the editor sets it.
struct RepeatRule {
    enum class Frequency { None, Daily, Weekly, Monthly, Yearly };
    // Monthly: on the start's day of the month, on its n-th weekday (the second Tuesday), or on the last one.
    enum class MonthlyBy { DayOfMonth, NthWeekday, LastWeekday };
    enum class End { Never, Until, Count };

    Frequency frequency = Frequency::None;
    int interval = 1;              // every N days, weeks, months or years; 1..999
    QList<Qt::DayOfWeek> weekdays; // weekly: the days, Monday first; empty: the start's weekday
    MonthlyBy monthlyBy = MonthlyBy::DayOfMonth;
    End end = End::Never;
    QDate until;   // End::Until: the last day an occurrence may begin on
    int count = 0; // End::Count: the number of occurrences, 1..999

    bool repeats() const { return frequency != Frequency::None; }
    bool operator==(const RepeatRule&) const = default;
};

// The RRULE value of a rule for a series that begins at `start` ("FREQ=WEEKLY;INTERVAL=2;BYDAY=TU"); empty for a
// rule that does not repeat. A timed series' UNTIL is the end of the last day on its own clock, in UTC.
QByteArray rruleText(const RepeatRule& rule, const QDateTime& start, bool allDay);
// The rule an RRULE value states, or nothing when the editor cannot show it (a rule of hours, BYSETPOS, several
// months, ...): such a rule is kept as it is and shown in the words of rruleInWords.
std::optional<RepeatRule> repeatRuleOf(const QByteArray& rrule, const QDateTime& start);

// "Every second Tuesday until 30 June 2027", "Every month on the 31st, 10 times", "Every year on 29 February".
QString repeatInWords(const RepeatRule& rule, const QDate& start);
// The same for an RRULE value the editor cannot show: its words where they can be said, otherwise "Repeats as
// the original says".
QString rruleInWords(const QByteArray& rrule, const QDateTime& start);

// A series: the start of its first occurrence on its own clock, how long each lasts, how it repeats, the starts
// it adds (RDATE) and those it leaves out (EXDATE, by the start the rule gave them).
struct Series {
    QDateTime start; // with the series' zone; a floating series uses the local clock
    qint64 seconds = 0;
    bool allDay = false;
    QByteArray rrule; // empty: only start and rdates
    QList<QDateTime> rdates;
    QList<QDateTime> exdates;
};

// The moment a zone's wall-clock time names, given the zone's offset from UTC at any moment (seconds since the
// epoch). A time the clocks skip (the spring-forward gap) is read with the offset before the gap, as RFC 5545 says:
// 02:30 in a gap of one hour at 02:00 is 03:30. A time that comes twice (the fall-back hour) is its first coming.
template <typename OffsetAt> qint64 wallMoment(qint64 wallAsUtc, const OffsetAt& offsetAt) {
    const qint64 before = wallAsUtc - offsetAt(wallAsUtc - 86400);
    if (before + offsetAt(before) == wallAsUtc)
        return before;
    const qint64 after = wallAsUtc - offsetAt(before);
    if (after + offsetAt(after) == wallAsUtc)
        return after;
    return before;
}
// The same for a zone Qt knows.
QDateTime wallClockMoment(const QDate& date, const QTime& time, const QTimeZone& zone);

// The starts of the occurrences that touch [from, to), on the local clock, in order, at most `limit` of them.
// `complete` is cleared when the limit or the iterator's step bound cut the list short.
QList<QDateTime> occurrenceStarts(const Series& series, const QDateTime& from, const QDateTime& to, int limit,
                                  bool* complete = nullptr);

} // namespace calendar
