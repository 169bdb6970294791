#pragma once

// Repeating tasks in the calendar's record layer: the rows of TaskSeries (a series' rule beside its Task row, which
// is its first occurrence), TaskOccurrence (an occurrence that is a row of its own: moved, retitled, its own
// reminder) and TaskOccurrenceAlarm (an occurrence's snoozed alarm), and the occurrences the week grid, the to-do
// list, the date picker and the reminders are given. No widgets here; the writes that announce themselves are
// members of TaskStore. Reads throw store::StoreError.
//
// An occurrence is the series' row moved to its day: its record has the series' Id and, as `occurrence`, the start
// the rule gave it (on the local clock). Overridden occurrences and those in the series' EXDATEs are never listed as
// occurrences; an override is listed as the task of its own it is.

#include "Recurrence.h"
#include "TaskRecord.h"
#include "TaskStore.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class TdatMain;

namespace calendar {

// A series as TaskSeries keeps it.
struct TaskSeries {
    qint64 taskId = 0; // the series' Task row
    // The first start with the series' zone (a series of the local clock: in local time), exact to the second;
    // the rule, the length, RDATEs and EXDATEs.
    Series series;
    // The occurrences' alarms due up to this moment have rung or were dismissed; invalid: none has.
    QDateTime rungUntil;
};

// An occurrence's start as the tables keep it: on the series' clock, "yyyy-MM-ddTHH:mm:ss" (all-day
// "yyyy-MM-dd"); and back, as a moment on the local clock (an all-day occurrence: its day at 00:00).
QString occurrenceText(const Series& series, const QDateTime& start);
QDateTime occurrenceFromText(const Series& series, const QString& text);

std::optional<TaskSeries> loadSeries(TdatMain& data, qint64 taskId);
bool isSeries(TdatMain& data, qint64 taskId);
// Writes the series' TaskSeries row (taskId must name its Task row), replacing the one kept.
void writeSeries(TdatMain& data, const TaskSeries& series);

// The rule, links and snoozes of series whose Task row is gone, after a writer that deletes Task rows alone (the
// category manager's commit).
void forgetSeriesWithoutTasks(TdatMain& data);

// The alarms of a series due up to now count as rung, so that a series armed again after a pause rings from now
// on rather than for an occurrence that passed meanwhile. Nothing for a row that is not a series.
void countAlarmsRungUpToNow(TdatMain& data, qint64 seriesId);

// Every series, by its Task row (an export's look at all rows at once).
QHash<qint64, TaskSeries> loadAllSeries(TdatMain& data);
// What an import compares a series with when it is read again, and an export to tell a series changed here: its
// rule, clock, start, length, RDATEs and EXDATEs in one text.
QString seriesViewText(const Series& series);

// The occurrence a task of its own stands in for.
struct OccurrenceLink {
    qint64 seriesId = 0;
    QDateTime occurrence;
};
std::optional<OccurrenceLink> loadOccurrenceLink(TdatMain& data, qint64 taskId);
// The Ids of every task that stands in for an occurrence, for the mark on their blocks.
QSet<qint64> loadStandInIds(TdatMain& data);
// The overrides of a series: their task Ids with the occurrence each stands in for, in order of the occurrences.
QList<QPair<QDateTime, qint64>> loadOverrides(TdatMain& data, qint64 seriesId);
// Links a task of its own to the occurrence it stands in for (an import's overridden instance), or unlinks it.
void writeOccurrenceLink(TdatMain& data, qint64 taskId, qint64 seriesId, const QString& occurrence);
void deleteOccurrenceLink(TdatMain& data, qint64 taskId);
// Takes a row's rule away: the row is a task of its own again (an item read again that no longer repeats).
void deleteSeriesRule(TdatMain& data, qint64 taskId);

// The series after its row was edited from `before` to `after` (All occurrences): its first start moves by the
// days and quarter hours the row's date and begin moved, on the series' own clock, so an unchanged row keeps a start
// that is not on a quarter hour; its length follows the row's slots when they changed.
Series movedSeries(const Series& series, const TaskRecord& before, const TaskRecord& after);

// The record of an occurrence: the series' row on the occurrence's local day, its begin slot that of the start's
// quarter hour, as many slots long as the row (clipped at 24:00), and its alarm the row's lead time before it.
TaskRecord occurrenceRecord(const TaskRecord& row, const Series& series, const QDateTime& occurrence);
// The moment the rule's alarm of an occurrence is due: the row's lead time (its alarm before its start) before the
// occurrence's start.
QDateTime occurrenceAlarm(const TaskRecord& row, const Series& series, const QDateTime& occurrence);
// The occurrence's record as stored now, with its snoozed alarm if it has one; nothing when the series is gone or
// the rule gives no such occurrence (excluded or overridden).
std::optional<TaskRecord> loadOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence);

// While one lives, the queries below read the series' rows once for `data` and use that reading again: the week,
// the to-do list and the date picker of one date change each need them. Only reads may happen while it lives.
class SeriesReadOnce {
public:
    explicit SeriesReadOnce(TdatMain& data);
    ~SeriesReadOnce();
    SeriesReadOnce(const SeriesReadOnce&) = delete;
    SeriesReadOnce& operator=(const SeriesReadOnce&) = delete;

private:
    bool outermost_;
};

// The occurrences of every series that begin on a day from first to last (on the local clock), in order of their
// starts within each series. For the queries of TaskStore.h.
QList<TaskRecord> loadOccurrences(TdatMain& data, const QDate& first, const QDate& last);
// The local days from first to last on which an occurrence of a series begins.
QSet<QDate> loadOccurrenceDays(TdatMain& data, const QDate& first, const QDate& last);
// The occurrences' alarms that are due up to `until`: each occurrence whose rule's alarm falls after the series'
// rungUntil (of an armed series), and every snoozed occurrence by its own moment. After a pause, only the latest
// overdue occurrence of a series is listed: the earlier ones count as rung once it has. Soonest first.
QList<DueReminder> loadDueOccurrences(TdatMain& data, const QDateTime& now, const QDateTime& until);

} // namespace calendar
