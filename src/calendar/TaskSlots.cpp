#include "TaskSlots.h"

#include <QTimeZone>

#include <algorithm>

namespace calendar {

namespace {

constexpr qint64 MinutesPerHour = 60;
constexpr qint64 MinutesPerDay = 24 * MinutesPerHour;
constexpr qint64 MSecsPerDay = MinutesPerDay * 60 * 1000;

// Texts never show a clock outside 0:00 .. 24:00.
int textSlot(int slot) {
    return std::clamp(slot, FirstSlot, LastSlot);
}

// Length of one unit of remind_BeforeUnit in minutes; 0 for an unknown unit, so nothing is added or subtracted.
qint64 unitMinutes(int unit) {
    switch (unit) {
    case RemindMinutes:
        return 1;
    case RemindHours:
        return MinutesPerHour;
    case RemindDays:
        return MinutesPerDay;
    default:
        return 0;
    }
}

qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The moment of a wall-clock time on a day, of the same kind of time as `like` (local, UTC, offset or zone). A
// time that falls into a daylight-saving gap does not exist: the first moment after the gap stands for it.
QDateTime wallMoment(const QDate& date, qint64 msecsOfDay, const QDateTime& like) {
    const auto make = [&like](qint64 msecs, const QDate& day) {
        const qint64 days = floorDiv(msecs, MSecsPerDay);
        const QDate shifted = day.addDays(days);
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs - days * MSecsPerDay));
        if (like.timeSpec() == Qt::TimeZone)
            return QDateTime(shifted, time, like.timeZone());
        return QDateTime(shifted, time, like.timeSpec(), like.offsetFromUtc());
    };
    QDateTime moment = make(msecsOfDay, date);
    // Gaps are whole minutes long, an hour or two at most (a day where a zone changed sides of the date line).
    const qint64 start = floorDiv(msecsOfDay, 60 * 1000) * 60 * 1000;
    for (qint64 minute = 1; !moment.isValid() && minute <= 26 * MinutesPerHour; ++minute)
        moment = make(start + minute * 60 * 1000, date);
    return moment;
}

// Moves a moment by minutes on the wall clock: the date and the clock time change as with day numbers, whatever the
// clocks of the time zone do in between. The moment keeps its kind of time (local, UTC, offset or zone).
QDateTime addWallMinutes(const QDateTime& moment, qint64 minutes) {
    if (!moment.isValid())
        return {};
    return wallMoment(moment.date(), qint64(moment.time().msecsSinceStartOfDay()) + minutes * 60 * 1000, moment);
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

double SlotToTime(int slot) {
    return double(SlotToMinutes(slot)) / double(MinutesPerDay);
}

int SlotToMinutes(int slot) {
    return (slot - 1) * SlotMinutes;
}

int BeginSlotFromIndex(int index) {
    return index + 1;
}

int BeginIndexFromSlot(int slot) {
    return slot < 2 ? 0 : slot - 1;
}

int EndSlotFromIndex(int index) {
    return index + 2;
}

int EndIndexFromSlot(int slot) {
    return slot - 2;
}

QString SlotListText(int slot) {
    const int minutes = SlotToMinutes(textSlot(slot));
    return QString::number(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60);
}

QStringList BeginListEntries() {
    QStringList entries;
    for (int i = 0; i < SlotsPerDay; ++i)
        entries << SlotListText(BeginSlotFromIndex(i));
    return entries;
}

QStringList EndListEntries() {
    QStringList entries;
    for (int j = 0; j < SlotsPerDay; ++j)
        entries << SlotListText(EndSlotFromIndex(j));
    return entries;
}

int SlotTop(int slot) {
    return SlotPixels * slot;
}

int BlockHeight(int beginSlot, int endSlot) {
    return (endSlot - beginSlot) * SlotPixels - 1;
}

int DayColumnLeft(int weekdayNumber) {
    return ColumnPitch * weekdayNumber - 12;
}

QDate DateAtColumn(int x, const QDate& date) {
    // Integer division truncates toward zero, as the grid's hit test does.
    return WeekStart(date).addDays((x - TimeStripWidth) / ColumnPitch);
}

QDateTime ComputeRemindTime(const QDate& date, int beginIndex, int before, int unit) {
    if (!date.isValid())
        return {};
    // (i div 4) hours + (i mod 4) x 15 minutes is i x 15 minutes.
    const qint64 minutes = qint64(beginIndex) * SlotMinutes - qint64(before) * unitMinutes(unit);
    // Counted from the day's start on the wall clock, which need not exist itself.
    return wallMoment(date, minutes * 60 * 1000, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
}

QDateTime LocalWallMoment(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return {};
    return wallMoment(date, time.msecsSinceStartOfDay(), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
}

QDateTime SnoozeTime(const QDateTime& now, int count, int unit) {
    return addWallMinutes(now, qint64(count) * unitMinutes(unit));
}

int PanelStyleNumber(int classId, int categoryIcon) {
    if (classId == -1 || classId == -2)
        return 10;
    return categoryIcon + 1;
}

QString PanelStyleName(int classId, int categoryIcon) {
    return QStringLiteral("task") + QString::number(PanelStyleNumber(classId, categoryIcon));
}

QString AlarmClockText(int slot) {
    // A whole day wraps to 00:00, as the clock shows midnight.
    const int minutes = SlotToMinutes(textSlot(slot)) % int(MinutesPerDay);
    return twoDigits(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60);
}

QString HintClockText(int slot) {
    const int minutes = SlotToMinutes(textSlot(slot)) % int(MinutesPerDay);
    const int hour = minutes / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return twoDigits(hour12) + QLatin1Char(':') + twoDigits(minutes % 60) +
           (hour < 12 ? QStringLiteral(" am ") : QStringLiteral(" pm "));
}

QString RemindMomentText(const QDateTime& moment, const QLocale& locale) {
    if (!moment.isValid())
        return {};
    return locale.toString(moment, QStringLiteral("MMMM d, yyyy  HH:mm:ss"));
}

QString MonthCaptionText(const QDate& date, const QLocale& locale) {
    if (!date.isValid())
        return {};
    return locale.toString(date, QStringLiteral("MMMM, yyyy"));
}

} // namespace calendar
