#pragma once

// The arithmetic every window of the calendar repeats: quarter-hour time slots and their list entries, the geometry
// of the week grid, the Sunday-to-Saturday week, reminder moments, the panel style of a task block and the clock
// texts. Pure functions, no state.
//
// A slot v stands for the clock time (v - 1) x 15 minutes: slot 1 is 0:00, slot 96 is 23:45, slot 97 is 24:00.
// A task covers the quarter hours from its begin slot up to, not including, its end slot.
//
// Date-time arithmetic works on the wall clock, as day numbers do (whole days plus a day fraction): adding ten hours
// to midnight gives 10:00 also on a day whose clocks change.

#include "core/Week.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

namespace calendar {

inline constexpr int SlotsPerDay = 96;    // begin slots 1..96, end slots 2..97
inline constexpr int FirstSlot = 1;       // 0:00
inline constexpr int LastSlot = 97;       // 24:00, the end of the day
inline constexpr int SlotMinutes = 15;    // one slot is a quarter hour
inline constexpr int SlotPixels = 24;     // height of a quarter hour in the week grid
inline constexpr int TimeStripWidth = 41; // the strip of time labels left of Sunday
inline constexpr int ColumnPitch = 53;    // distance of the day columns
inline constexpr int ColumnWidth = 52;    // width of a day column and of a task block

// Units of remind_BeforeUnit and of the snooze interval.
enum RemindUnit { RemindMinutes = 0, RemindHours = 1, RemindDays = 2 };

// Clock time of slot v as a day fraction: (v - 1) x 15 minutes (slot 97 gives 1.0).
double SlotToTime(int slot);
// Minutes after midnight of slot v: (v - 1) x 15 (slot 97 gives 1440).
int SlotToMinutes(int slot);

// The begin list offers 96 entries "0:00" ... "23:45"; entry i is i x 15 minutes, slot i + 1.
int BeginSlotFromIndex(int index);
// v - 1, and 0 for every v < 2, so a stored begin of 0 selects "0:00" as 1 does.
int BeginIndexFromSlot(int slot);
// The end list offers 96 entries "0:15" ... "24:00"; entry j is (j + 1) x 15 minutes, slot j + 2.
int EndSlotFromIndex(int index);
int EndIndexFromSlot(int slot);

// Clock text "h:mm" of a slot as the lists and the time labels of the grid show it: "0:00", "8:15", "24:00".
// Slots below 1 show as slot 1, slots above 97 as slot 97 (this holds for every clock text below).
QString SlotListText(int slot);
QStringList BeginListEntries(); // 96 texts, "0:00" ... "23:45"
QStringList EndListEntries();   // 96 texts, "0:15" ... "24:00"

// Top edge in grid pixels of a block that begins at slot v: 24 x v, one pixel below the line of its begin time
// (the line of 0:00 lies at y = 23).
int SlotTop(int slot);
// (end - begin) x 24 - 1: the block's last row lies just above the line of its end time.
int BlockHeight(int beginSlot, int endSlot);

using core::SameWeek;
using core::WeekdayNumber;
using core::WeekEnd;
using core::WeekStart;
// Left edge of the day column of weekday number n: 53 x n - 12 (Sunday 41 ... Saturday 359).
int DayColumnLeft(int weekdayNumber);
// The day of date's week under grid position x: WeekStart + trunc((x - 41) / 53), truncated toward zero, so the time
// labels (x < 41) give the Sunday and x >= 412 the following Sunday.
QDate DateAtColumn(int x, const QDate& date);

// The moment a reminder fires: the begin of list entry beginIndex on date, less before x the unit (minutes, hours,
// days); for any other unit nothing is subtracted. A moment in a daylight-saving gap moves forward to the first
// moment after the gap; only an invalid date gives no moment.
QDateTime ComputeRemindTime(const QDate& date, int beginIndex, int before, int unit);
// The local moment of a wall-clock time on a day. A time the clocks skip (the spring-forward gap) stands for the
// first moment after the gap, the moment that the skipped time became.
QDateTime LocalWallMoment(const QDate& date, const QTime& time);
// now plus count x the unit (minutes, hours, days); for any other unit, now. A daylight-saving gap moves it forward
// as above.
QDateTime SnoozeTime(const QDateTime& now, int count, int unit);

// Number 1..10 of the panel style of a task block: 10 for tasks without a category (-1) and header items (-2),
// otherwise the category's Icon + 1.
int PanelStyleNumber(int classId, int categoryIcon);
// "task" followed by PanelStyleNumber: "task10" for -1 and -2, otherwise "task" + (Icon + 1).
QString PanelStyleName(int classId, int categoryIcon);

// "hh:nn" of the alarm window: two-digit hours of the 24-hour clock; slot 97 (a whole day) gives "00:00".
QString AlarmClockText(int slot);
// "hh:mm am/pm " of the hint panel, with the trailing blank: "08:00 am ", "01:00 pm ", midnight "12:00 am ".
QString HintClockText(int slot);
// The reminder moment in the editor: "mmmm d, yyyy  hh:nn:ss" (two blanks), month names of the locale.
QString RemindMomentText(const QDateTime& moment, const QLocale& locale = QLocale());
// Month caption of the date picker: "mmmm, yyyy".
QString MonthCaptionText(const QDate& date, const QLocale& locale = QLocale());

} // namespace calendar
