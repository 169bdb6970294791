#include "Recurrence.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <libical/ical.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace calendar {

namespace {

constexpr int MaxInterval = 999;
constexpr int MaxCount = 999;
constexpr int MaxSteps = 500000;

const char* const DayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

QByteArray dayCode(Qt::DayOfWeek day) {
    return DayCodes[int(day) - 1];
}

// libical counts weekdays from Sunday = 1, Qt from Monday = 1.
Qt::DayOfWeek qtWeekday(icalrecurrencetype_weekday day) {
    return Qt::DayOfWeek(day == ICAL_SUNDAY_WEEKDAY ? 7 : int(day) - 1);
}

// The n-th of the start's weekday in its month, 1..5.
int weekdayPosition(const QDate& date) {
    return (date.day() - 1) / 7 + 1;
}

bool isLastWeekdayOfMonth(const QDate& date) {
    return date.addDays(7).month() != date.month();
}

QString englishDate(const QDate& date, const QString& format) {
    return QLocale(QLocale::English).toString(date, format);
}

QString weekdayName(Qt::DayOfWeek day) {
    return QLocale(QLocale::English).dayName(int(day), QLocale::LongFormat);
}

// "second" ... "tenth" as words, then "11th", "12th", ...
QString ordinal(int n) {
    static const char* const Words[] = {"",      "first",   "second", "third", "fourth", "fifth",
                                        "sixth", "seventh", "eighth", "ninth", "tenth"};
    if (n >= 1 && n <= 10)
        return QString::fromLatin1(Words[n]);
    const int lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

// "31st", "2nd", "14th": a day of the month.
QString numberedDay(int day) {
    const int lastTwo = day % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (day % 10 == 1)
            suffix = "st";
        else if (day % 10 == 2)
            suffix = "nd";
        else if (day % 10 == 3)
            suffix = "rd";
    }
    return QString::number(day) + QLatin1String(suffix);
}

// "Monday", "Monday and Thursday", "Monday, Wednesday and Friday".
QString dayList(const QList<Qt::DayOfWeek>& days) {
    QStringList names;
    for (Qt::DayOfWeek day : days)
        names << weekdayName(day);
    if (names.size() < 2)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// "Every " and, for an interval above one, its ordinal: "Every second ".
QString every(int interval) {
    return interval > 1 ? QStringLiteral("Every %1 ").arg(ordinal(interval)) : QStringLiteral("Every ");
}

QList<Qt::DayOfWeek> weeklyDays(const RepeatRule& rule, const QDate& start) {
    QList<Qt::DayOfWeek> days = rule.weekdays;
    if (days.isEmpty())
        days << Qt::DayOfWeek(start.dayOfWeek());
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

QString untilText(const QDateTime& start, bool allDay, const QDate& until) {
    if (allDay)
        return until.toString(QStringLiteral("yyyyMMdd"));
    // A timed series' UNTIL is a moment in UTC: the end of the last day on the series' own clock.
    const QDateTime last(until, QTime(23, 59, 59), start.timeZone());
    return last.toUTC().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
}

qint64 offsetAt(const QTimeZone& zone, qint64 at);

struct Iterator {
    icalrecur_iterator* it = nullptr;
    ~Iterator() {
        if (it != nullptr)
            icalrecur_iterator_free(it);
    }
};

int listSize(const short* values, int capacity) {
    int n = 0;
    while (n < capacity && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

bool onlyDaysAndMonths(const icalrecurrencetype& r) {
    return listSize(r.by_second, ICAL_BY_SECOND_SIZE) == 0 && listSize(r.by_minute, ICAL_BY_MINUTE_SIZE) == 0 &&
           listSize(r.by_hour, ICAL_BY_HOUR_SIZE) == 0 && listSize(r.by_year_day, ICAL_BY_YEARDAY_SIZE) == 0 &&
           listSize(r.by_week_no, ICAL_BY_WEEKNO_SIZE) == 0 && listSize(r.by_set_pos, ICAL_BY_SETPOS_SIZE) == 0 &&
           r.rscale == nullptr;
}

std::optional<RepeatRule::Frequency> frequencyOf(icalrecurrencetype_frequency freq) {
    switch (freq) {
    case ICAL_DAILY_RECURRENCE:
        return RepeatRule::Frequency::Daily;
    case ICAL_WEEKLY_RECURRENCE:
        return RepeatRule::Frequency::Weekly;
    case ICAL_MONTHLY_RECURRENCE:
        return RepeatRule::Frequency::Monthly;
    case ICAL_YEARLY_RECURRENCE:
        return RepeatRule::Frequency::Yearly;
    default:
        return std::nullopt;
    }
}

// The BY lists a rule of each frequency may hold and still be the editor's: the ones rruleText writes, and none
// at all (the start's own day, month or weekday).
bool readDays(const icalrecurrencetype& r, const QDate& start, RepeatRule& rule) {
    const int days = listSize(r.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = listSize(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int months = listSize(r.by_month, ICAL_BY_MONTH_SIZE);
    switch (rule.frequency) {
    case RepeatRule::Frequency::Daily:
        return days == 0 && monthDays == 0 && months == 0;
    case RepeatRule::Frequency::Weekly:
        if (monthDays != 0 || months != 0)
            return false;
        for (int i = 0; i < days; ++i) {
            if (icalrecurrencetype_day_position(r.by_day[i]) != 0)
                return false;
            rule.weekdays << qtWeekday(icalrecurrencetype_day_day_of_week(r.by_day[i]));
        }
        if (!rule.weekdays.isEmpty() && !rule.weekdays.contains(Qt::DayOfWeek(start.dayOfWeek())))
            return false; // the first occurrence would not be the start
        std::sort(rule.weekdays.begin(), rule.weekdays.end());
        return true;
    case RepeatRule::Frequency::Monthly:
        if (months != 0 || days + monthDays > 1)
            return false;
        if (monthDays == 1)
            return r.by_month_day[0] == start.day();
        if (days == 1) {
            const int position = icalrecurrencetype_day_position(r.by_day[0]);
            if (qtWeekday(icalrecurrencetype_day_day_of_week(r.by_day[0])) != start.dayOfWeek())
                return false;
            if (position == -1 && isLastWeekdayOfMonth(start)) {
                rule.monthlyBy = RepeatRule::MonthlyBy::LastWeekday;
                return true;
            }
            rule.monthlyBy = RepeatRule::MonthlyBy::NthWeekday;
            return position == weekdayPosition(start);
        }
        return true;
    case RepeatRule::Frequency::Yearly:
        return days == 0 && (months == 0 || (months == 1 && r.by_month[0] == start.month())) &&
               (monthDays == 0 || (monthDays == 1 && r.by_month_day[0] == start.day()));
    case RepeatRule::Frequency::None:
        break;
    }
    return false;
}

QString frequencyWords(const RepeatRule& rule, const QDate& start) {
    const int n = rule.interval;
    switch (rule.frequency) {
    case RepeatRule::Frequency::Daily:
        return every(n) + QStringLiteral("day");
    case RepeatRule::Frequency::Weekly: {
        const QList<Qt::DayOfWeek> days = weeklyDays(rule, start);
        if (days.size() == 1)
            return every(n) + weekdayName(days.first());
        return every(n) + QStringLiteral("week on ") + dayList(days);
    }
    case RepeatRule::Frequency::Monthly:
        switch (rule.monthlyBy) {
        case RepeatRule::MonthlyBy::DayOfMonth:
            return every(n) + QStringLiteral("month on the ") + numberedDay(start.day());
        case RepeatRule::MonthlyBy::NthWeekday:
            return every(n) + QStringLiteral("month on the %1 %2")
                                  .arg(ordinal(weekdayPosition(start)), weekdayName(Qt::DayOfWeek(start.dayOfWeek())));
        case RepeatRule::MonthlyBy::LastWeekday:
            return every(n) + QStringLiteral("month on the last %1").arg(weekdayName(Qt::DayOfWeek(start.dayOfWeek())));
        }
        break;
    case RepeatRule::Frequency::Yearly:
        return every(n) + QStringLiteral("year on ") + englishDate(start, QStringLiteral("d MMMM"));
    case RepeatRule::Frequency::None:
        break;
    }
    return {};
}

// The iterator works on the series' own wall clock, without a zone: libical moves a wall time that falls into a
// gap of a zone it knows, and every later occurrence with it (02:30 would stay 03:30 after the spring change).
icaltimetype icalStart(const Series& series) {
    const QDateTime& start = series.start;
    icaltimetype t = icaltime_null_time();
    t.year = start.date().year();
    t.month = start.date().month();
    t.day = start.date().day();
    t.hour = start.time().hour();
    t.minute = start.time().minute();
    t.second = start.time().second();
    return t;
}

// A UTC UNTIL on the series' wall clock, so that the iterator, which has no zone, compares like with like.
void untilOnWallClock(icalrecurrencetype& rule, const Series& series) {
    icaltimetype& until = rule.until;
    if (icaltime_is_null_time(until) || until.is_date || !icaltime_is_utc(until))
        return;
    const QDateTime utc(QDate(until.year, until.month, until.day), QTime(until.hour, until.minute, until.second),
                        Qt::UTC);
    const QDateTime wall = series.start.timeSpec() == Qt::TimeZone ? utc.toTimeZone(series.start.timeZone())
                           : series.start.timeSpec() == Qt::UTC    ? utc
                                                                   : utc.toLocalTime();
    icaltimetype floating = icaltime_null_time();
    floating.year = wall.date().year();
    floating.month = wall.date().month();
    floating.day = wall.date().day();
    floating.hour = wall.time().hour();
    floating.minute = wall.time().minute();
    floating.second = wall.time().second();
    until = floating;
}

icaltimetype icalDay(const QDate& day) {
    // Not icaltime_null_date(), whose clock fields are not zero and shift the iterator's days.
    icaltimetype t = icaltime_null_time();
    t.is_date = 1;
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

// An occurrence the iterator gave, on the series' clock, as a moment on the local clock. A wall time in a gap of
// the series' zone means the offset before the gap (02:30 on the spring-forward night is 03:30).
QDateTime localStart(const icaltimetype& t, const Series& series) {
    const QDate day(t.year, t.month, t.day);
    if (series.allDay)
        return QDateTime(day, QTime(0, 0));
    const QTime time(t.hour, t.minute, t.second);
    const QDateTime& start = series.start;
    if (start.timeSpec() == Qt::TimeZone)
        return wallClockMoment(day, time, start.timeZone()).toLocalTime();
    if (start.timeSpec() == Qt::UTC)
        return QDateTime(day, time, Qt::UTC).toLocalTime();
    return QDateTime(day, time);
}

// Begins the iterator near `from` where stepping there from the first occurrence would take long (a daily rule
// from the year 622 needs half a million steps to reach this century, and one from five years ago costs some
// milliseconds, which hundreds of series in one week grid cannot afford). libical can begin a rule without COUNT at a
// later moment; a rule with COUNT, and one whose range lies a few dozen steps from its start, is stepped through.
void beginNear(Iterator& iterator, const icalrecurrencetype& rule, const icaltimetype& dtstart, const Series& series,
               const QDateTime& from) {
    if (rule.count != 0 || !from.isValid() || from <= series.start)
        return;
    static constexpr qint64 SecondsPerStep[] = {1, 60, 3600, 86400, 7 * 86400, 28 * 86400, 365 * 86400};
    const int frequency = int(rule.freq);
    if (frequency < 0 || frequency >= int(std::size(SecondsPerStep)))
        return;
    constexpr qint64 ManySteps = 32;
    const qint64 steps = series.start.secsTo(from) / (SecondsPerStep[frequency] * std::max<qint64>(1, rule.interval));
    if (steps < ManySteps)
        return;
    // A few days early, so that no offset between the local clock and the series' zone and no occurrence that
    // reaches into the range is skipped.
    const QDate early = from.date().addDays(-2 - series.seconds / 86400);
    icaltimetype at = dtstart;
    at.year = early.year();
    at.month = early.month();
    at.day = early.day();
    if (icalrecur_iterator_set_start(iterator.it, at) != 1) {
        icalrecur_iterator_free(iterator.it);
        iterator.it = icalrecur_iterator_new(rule, dtstart);
    }
}

// A wall-clock time as one number that orders as the times do, so that the iterator's steps far outside the range
// are passed over without turning each into a moment (a zone's offsets cost microseconds a step).
qint64 wallKey(const QDate& day, int hour, int minute, int second) {
    return ((qint64(day.year()) * 13 + day.month()) * 32 + day.day()) * 86400 + hour * 3600 + minute * 60 + second;
}

qint64 wallKey(const icaltimetype& t) {
    return ((qint64(t.year) * 13 + t.month) * 32 + t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// The bound of a range on any clock, as a wall key: the moment's time in UTC, two days wider in the direction asked,
// which is more than any clock's offset from UTC, so that no zone needs to be asked.
qint64 wallBound(qint64 msecs, int direction) {
    constexpr qint64 Margin = 2 * 86400;
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(msecs / 1000 + direction * Margin, Qt::UTC);
    const QTime time = wall.time();
    return wallKey(wall.date(), time.hour(), time.minute(), time.second());
}

// An occurrence the iterator gave, as milliseconds since the epoch. A zone's time is found from its offsets alone;
// comparing and sorting local date-times would ask the C library for the local zone each time.
std::optional<qint64> startMsecs(const icaltimetype& t, const Series& series) {
    if (!series.allDay && series.start.timeSpec() == Qt::TimeZone) {
        const QDate day(t.year, t.month, t.day);
        const QTime time(t.hour, t.minute, t.second);
        if (!day.isValid() || !time.isValid())
            return std::nullopt;
        const QTimeZone zone = series.start.timeZone();
        const qint64 wallAsUtc = QDateTime(day, time, Qt::UTC).toSecsSinceEpoch();
        return wallMoment(wallAsUtc, [&zone](qint64 at) { return offsetAt(zone, at); }) * 1000;
    }
    const QDateTime start = localStart(t, series);
    if (!start.isValid())
        return std::nullopt;
    return start.toMSecsSinceEpoch();
}

// The steps of a rule with COUNT, which libical can only follow from the first occurrence: the week grid asks for
// the same series week after week, so each such rule is stepped through once and its steps are kept, by the rule,
// the start on its clock and that clock.
struct CountedSteps {
    std::vector<qint64> keys;
    std::vector<icaltimetype> times;
    bool cut = false; // the step bound ended the list
};

std::shared_ptr<const CountedSteps> countedSteps(icalrecur_iterator* it, const QByteArray& key) {
    // One thread (the page's) asks; a few thousand series are kept at most.
    static QHash<QByteArray, std::shared_ptr<const CountedSteps>> kept;
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    auto steps = std::make_shared<CountedSteps>();
    for (icaltimetype next = icalrecur_iterator_next(it); !icaltime_is_null_time(next);
         next = icalrecur_iterator_next(it)) {
        if (steps->times.size() >= size_t(MaxSteps)) {
            steps->cut = true;
            break;
        }
        steps->keys.push_back(wallKey(next));
        steps->times.push_back(next);
    }
    if (kept.size() >= 4096)
        kept.clear();
    kept.insert(key, steps);
    return steps;
}

QByteArray countedKey(const Series& series, const icaltimetype& dtstart) {
    const QByteArray clock = series.allDay                             ? QByteArray("day")
                             : series.start.timeSpec() == Qt::TimeZone ? series.start.timeZone().id()
                             : series.start.timeSpec() == Qt::UTC      ? QByteArray("UTC")
                                                                       : QByteArray("local");
    return series.rrule + '\n' + clock + '\n' + QByteArray::number(wallKey(dtstart));
}

} // namespace

namespace {

// A zone's offset from UTC at a moment, with the span between its transitions kept for each zone asked: a zone's
// offset costs microseconds to find, and the occurrences of a series ask for the same span again and again.
qint64 offsetAt(const QTimeZone& zone, qint64 at) {
    struct Span {
        qint64 from = 0, to = -1; // [from, to) in seconds since the epoch
        qint64 offset = 0;
    };
    static QHash<QByteArray, Span> spans;
    const QByteArray id = zone.id();
    Span& span = spans[id];
    if (at >= span.from && at < span.to)
        return span.offset;
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(at, Qt::UTC);
    if (!zone.hasTransitions())
        return zone.offsetFromUtc(moment);
    const QTimeZone::OffsetData before = zone.previousTransition(moment.addSecs(1));
    const QTimeZone::OffsetData after = zone.nextTransition(moment);
    const qint64 offset = zone.offsetFromUtc(moment);
    constexpr qint64 Far = qint64(1) << 40;
    const qint64 from = before.atUtc.isValid() ? before.atUtc.toSecsSinceEpoch() : -Far;
    const qint64 to = after.atUtc.isValid() ? after.atUtc.toSecsSinceEpoch() : Far;
    // Only a span the zone's own transitions bound, and that holds the moment, is kept.
    if (from <= at && at < to && (!before.atUtc.isValid() || before.offsetFromUtc == offset))
        span = Span{from, to, offset};
    return offset;
}

} // namespace

QDateTime wallClockMoment(const QDate& date, const QTime& time, const QTimeZone& zone) {
    const qint64 wallAsUtc = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(wallMoment(wallAsUtc, [&zone](qint64 at) { return offsetAt(zone, at); }));
}

QByteArray rruleText(const RepeatRule& rule, const QDateTime& start, bool allDay) {
    if (!rule.repeats())
        return {};
    const QDate day = start.date();
    QByteArray text;
    switch (rule.frequency) {
    case RepeatRule::Frequency::Daily:
        text = "FREQ=DAILY";
        break;
    case RepeatRule::Frequency::Weekly:
        text = "FREQ=WEEKLY";
        break;
    case RepeatRule::Frequency::Monthly:
        text = "FREQ=MONTHLY";
        break;
    case RepeatRule::Frequency::Yearly:
        text = "FREQ=YEARLY";
        break;
    case RepeatRule::Frequency::None:
        break;
    }
    const int interval = std::clamp(rule.interval, 1, MaxInterval);
    if (interval > 1)
        text += ";INTERVAL=" + QByteArray::number(interval);
    if (rule.frequency == RepeatRule::Frequency::Weekly) {
        QByteArrayList codes;
        for (Qt::DayOfWeek d : weeklyDays(rule, day))
            codes << dayCode(d);
        text += ";BYDAY=" + codes.join(',');
    } else if (rule.frequency == RepeatRule::Frequency::Monthly) {
        const QByteArray weekday = dayCode(Qt::DayOfWeek(day.dayOfWeek()));
        switch (rule.monthlyBy) {
        case RepeatRule::MonthlyBy::DayOfMonth:
            text += ";BYMONTHDAY=" + QByteArray::number(day.day());
            break;
        case RepeatRule::MonthlyBy::NthWeekday:
            text += ";BYDAY=" + QByteArray::number(weekdayPosition(day)) + weekday;
            break;
        case RepeatRule::MonthlyBy::LastWeekday:
            text += ";BYDAY=-1" + weekday;
            break;
        }
    } else if (rule.frequency == RepeatRule::Frequency::Yearly) {
        text += ";BYMONTH=" + QByteArray::number(day.month()) + ";BYMONTHDAY=" + QByteArray::number(day.day());
    }
    if (rule.end == RepeatRule::End::Until && rule.until.isValid())
        text += ";UNTIL=" + untilText(start, allDay, rule.until).toLatin1();
    else if (rule.end == RepeatRule::End::Count)
        text += ";COUNT=" + QByteArray::number(std::clamp(rule.count, 1, MaxCount));
    return text;
}

std::optional<RepeatRule> repeatRuleOf(const QByteArray& rrule, const QDateTime& start) {
    icalerror_clear_errno();
    const icalrecurrencetype r = icalrecurrencetype_from_string(rrule.constData());
    if (icalerrno != ICAL_NO_ERROR || r.freq == ICAL_NO_RECURRENCE || !onlyDaysAndMonths(r))
        return std::nullopt;
    const std::optional<RepeatRule::Frequency> frequency = frequencyOf(r.freq);
    if (!frequency || r.interval < 1 || r.interval > MaxInterval || r.count > MaxCount)
        return std::nullopt;
    RepeatRule rule;
    rule.frequency = *frequency;
    rule.interval = r.interval;
    if (!readDays(r, start.date(), rule))
        return std::nullopt;
    if (r.count > 0) {
        rule.end = RepeatRule::End::Count;
        rule.count = r.count;
    } else if (!icaltime_is_null_time(r.until)) {
        rule.end = RepeatRule::End::Until;
        QDate until(r.until.year, r.until.month, r.until.day);
        if (!r.until.is_date && icaltime_is_utc(r.until)) {
            const QDateTime utc(until, QTime(r.until.hour, r.until.minute, r.until.second), Qt::UTC);
            until =
                start.timeSpec() == Qt::TimeZone ? utc.toTimeZone(start.timeZone()).date() : utc.toLocalTime().date();
        }
        rule.until = until;
    }
    return rule;
}

QString repeatInWords(const RepeatRule& rule, const QDate& start) {
    if (!rule.repeats())
        return QStringLiteral("Does not repeat");
    QString words = frequencyWords(rule, start);
    if (rule.end == RepeatRule::End::Until && rule.until.isValid())
        words += QStringLiteral(" until ") + englishDate(rule.until, QStringLiteral("d MMMM yyyy"));
    else if (rule.end == RepeatRule::End::Count)
        words += rule.count == 1 ? QStringLiteral(", once") : QStringLiteral(", %1 times").arg(rule.count);
    return words;
}

QString rruleInWords(const QByteArray& rrule, const QDateTime& start) {
    if (const std::optional<RepeatRule> rule = repeatRuleOf(rrule, start))
        return repeatInWords(*rule, start.date());
    return QStringLiteral("Repeats as the original says");
}

QList<QDateTime> occurrenceStarts(const Series& series, const QDateTime& from, const QDateTime& to, int limit,
                                  bool* complete) {
    if (complete != nullptr)
        *complete = true;
    QList<QDateTime> starts;
    if (!series.start.isValid() || limit <= 0)
        return starts;
    constexpr std::pair<qint64, qint64> Unbounded{std::numeric_limits<qint64>::min() / 4,
                                                  std::numeric_limits<qint64>::max() / 4};
    const qint64 fromMs = from.isValid() ? from.toMSecsSinceEpoch() : Unbounded.first;
    const qint64 toMs = to.isValid() ? to.toMSecsSinceEpoch() : Unbounded.second;
    const qint64 lengthMs = series.seconds * 1000;
    // An occurrence touches [from, to) when it begins in it, or began before and reaches into it.
    const auto touchesRange = [&](qint64 start) {
        return start < toMs && (start >= fromMs || start + lengthMs > fromMs);
    };
    std::vector<qint64> found;
    const icaltimetype dtstart = series.allDay ? icalDay(series.start.date()) : icalStart(series);
    if (series.rrule.isEmpty()) {
        if (const std::optional<qint64> start = startMsecs(dtstart, series))
            found.push_back(*start);
    } else {
        icalerror_clear_errno();
        icalrecurrencetype rule = icalrecurrencetype_from_string(series.rrule.constData());
        untilOnWallClock(rule, series);
        Iterator iterator{icalerrno == ICAL_NO_ERROR ? icalrecur_iterator_new(rule, dtstart) : nullptr};
        if (iterator.it == nullptr) {
            // A rule libical cannot read leaves the first occurrence.
            if (const std::optional<qint64> start = startMsecs(dtstart, series))
                found.push_back(*start);
        } else {
            beginNear(iterator, rule, dtstart, series, from.toUTC().addSecs(-series.seconds));
            int steps = 0;
            const qint64 earliest = from.isValid() ? wallBound(fromMs - lengthMs, -1) : Unbounded.first;
            const qint64 latest = to.isValid() ? wallBound(toMs, 1) : Unbounded.second;
            // An UNTIL on the local clock depends on the local zone of the moment; such a rule is not kept.
            const std::shared_ptr<const CountedSteps> counted =
                rule.count > 0 && icaltime_is_null_time(rule.until)
                    ? countedSteps(iterator.it, countedKey(series, dtstart))
                    : nullptr;
            size_t index = counted ? size_t(std::lower_bound(counted->keys.begin(), counted->keys.end(), earliest) -
                                            counted->keys.begin())
                                   : 0;
            const auto step = [&] {
                if (!counted)
                    return icalrecur_iterator_next(iterator.it);
                if (index < counted->times.size())
                    return counted->times[index++];
                if (counted->cut && complete != nullptr)
                    *complete = false;
                return icaltime_null_time();
            };
            for (icaltimetype next = step(); !icaltime_is_null_time(next); next = step()) {
                const qint64 key = wallKey(next);
                if (key > latest)
                    break;
                if (key < earliest) {
                    if (++steps > MaxSteps) {
                        if (complete != nullptr)
                            *complete = false;
                        break;
                    }
                    continue;
                }
                const std::optional<qint64> start = startMsecs(next, series);
                if (!start || *start >= toMs)
                    break;
                if (++steps > MaxSteps || qsizetype(found.size()) >= limit) {
                    if (complete != nullptr)
                        *complete = false;
                    break;
                }
                if (touchesRange(*start))
                    found.push_back(*start);
            }
        }
    }
    for (const QDateTime& added : series.rdates) {
        const qint64 start = (series.allDay ? QDateTime(added.date(), QTime(0, 0)) : added).toMSecsSinceEpoch();
        if (touchesRange(start) && std::find(found.begin(), found.end(), start) == found.end())
            found.push_back(start);
    }
    std::vector<qint64> excluded;
    for (const QDateTime& ex : series.exdates)
        excluded.push_back((series.allDay ? QDateTime(ex.date(), QTime(0, 0)) : ex).toMSecsSinceEpoch());
    std::sort(excluded.begin(), excluded.end());
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](qint64 start) {
                                   return std::binary_search(excluded.begin(), excluded.end(), start) ||
                                          !touchesRange(start);
                               }),
                found.end());
    std::sort(found.begin(), found.end());
    if (qsizetype(found.size()) > limit) {
        found.resize(size_t(limit));
        if (complete != nullptr)
            *complete = false;
    }
    starts.reserve(qsizetype(found.size()));
    for (const qint64 start : found)
        starts << QDateTime::fromMSecsSinceEpoch(start);
    return starts;
}

} // namespace calendar
