#pragma once

// The calendar's record and query layer: every SQL text the calendar runs on Task and TaskClass, and the one writer
// of each of their rows. No widgets here. Reads throw store::StoreError; the writes of TaskStore report what
// changed through its signals, which the pages follow instead of reloading one another.

#include "TaskRecord.h"

#include "store/Sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class TdatMain;

namespace calendar {

struct Series;
struct TaskSeries;

// A line of the to-do list with everything painting needs, so that painting reads nothing.
struct TodoLine {
    qint64 id = 0;
    QDateTime occurrence; // for an occurrence of a series (id is the series' row): the start its rule gave it
    QString text;         // the title with every line break as one blank
    int icon = 0;         // task_Icon, 0..20
    int color = 0;        // the text colour of the task's category, black without one
};

// The to-do text of a title: every line break, CR LF or a bare LF of other programs, becomes one blank.
QString todoText(const QString& title);

// The queries give the occurrences of series beside the tasks of their own (SeriesStore.h); a series' own row is
// never listed as a task.
// The tasks of the Sunday-to-Saturday week that holds date, in the order the store gives them.
QList<TaskRecord> loadWeekTasks(TdatMain& data, const QDate& date);
// The day's tasks that are not header items, in order of their begin.
QList<TodoLine> loadTodoLines(TdatMain& data, const QDate& date);
// The days from first to last that hold at least one task.
QSet<QDate> loadBusyDays(TdatMain& data, const QDate& first, const QDate& last);

// An armed reminder: its task and the moment it fires.
struct DueReminder {
    qint64 id = 0;
    QDateTime moment;
    QDateTime occurrence; // an occurrence's reminder: the start its rule gave it; invalid for a task of its own
};
// Armed reminders that are overdue or fall due up to `until`, soonest first, at most `limit`. A local time that the
// clocks skipped is due when the gap ends (readTaskMoment). A stored moment that cannot be read arms nothing, as the
// task's record reads it; such a reminder never fires.
QList<DueReminder> loadDueReminders(TdatMain& data, const QDateTime& until, int limit);

// Writes a task's row: a new row when task.id is 0 or less, otherwise the row of that Id (a row that is gone
// changes nothing). Returns the row's Id. The seed and the data generator write through here too.
qint64 writeTask(TdatMain& data, const TaskRecord& task);
// The categories and the demo task of a new personal database.
void seedCalendar(TdatMain& data);

// The identities (UIDs) tasks carry in iCalendar files, kept in a table of our own beside Task: UID to task Id.
QHash<QString, qint64> loadTaskUids(TdatMain& data);
// Keeps a task's UID, replacing any other UID of that task.
void writeTaskUid(TdatMain& data, qint64 taskId, const QString& uid);
// Keeps many UIDs (task Id and UID) with one prepared statement.
void writeTaskUids(TdatMain& data, const QList<QPair<qint64, QString>>& uids);
// Items of iCalendar files kept whole (TaskOriginal), by UID, and the tasks that show them (TaskPiece), by task Id.
struct KeptItemRow {
    QString uid;
    QString kind;
    QByteArray text;
    QByteArray zones;
};
struct TaskPieceRow {
    QString uid;
    QString occurrence;
    QString view;
};
QHash<QString, KeptItemRow> loadKeptItems(TdatMain& data);
QHash<qint64, TaskPieceRow> loadTaskPieces(TdatMain& data);
// One task's piece and one item, for the task editor.
std::optional<TaskPieceRow> loadTaskPiece(TdatMain& data, qint64 taskId);
std::optional<KeptItemRow> loadKeptItem(TdatMain& data, const QString& uid);
void writeKeptItem(TdatMain& data, const KeptItemRow& item);
void writeTaskPiece(TdatMain& data, qint64 taskId, const TaskPieceRow& piece);
void deleteTaskPiece(TdatMain& data, qint64 taskId);
// Removes the kept items none of whose tasks is left (with their pieces and their tasks' UIDs), as after the category
// manager deleted the tasks of a category. TaskStore::removeTask does the same for the item of the task it removes; an
// occurrence of a series deleted while others are left stays named, to be left out of the series on export.
void forgetItemsWithoutTasks(TdatMain& data);
// The same for one item, when none of its tasks is left.
void forgetItemIfEmpty(TdatMain& data, const QString& uid);
// The same for many at once (an import), with statements prepared once.
class KeptItemWriter {
public:
    explicit KeptItemWriter(TdatMain& data);
    void item(const KeptItemRow& item);
    void piece(qint64 taskId, const TaskPieceRow& piece);

private:
    store::SqlStatement item_;
    store::SqlStatement piece_;
};
// What an import from another program leaves as it was: task Id to icon and alarm sound, for every task.
QHash<qint64, QPair<int, int>> loadTaskIconsAndSounds(TdatMain& data);

// The category manager's edits: the two tables are worked on as copies and committed together.
struct CategoryEdit {
    static void begin(TdatMain& data);
    // Makes an "Untitled!" category in the real table when there is none; true when it did.
    static bool ensureOne(TdatMain& data, const QString& name);
    static qint64 append(TdatMain& data, const QString& name);
    // Name, Icon, Color and Memo of one category.
    static void writeDetails(TdatMain& data, const TaskCategory& category);
    // Removes the category, closes the gap in the order, and deletes its tasks or leaves them without a category,
    // in one step.
    static void remove(TdatMain& data, qint64 id, bool withTasks);
    static void commit(TdatMain& data);
    // Drops the copies that are still bound; true when nothing failed. Without report, failures are not shown: the
    // cleanup after an error the user has seen (a full disk) would only repeat it, and a copy left in the file is
    // dropped by the next begin.
    static bool discard(TdatMain& data, bool report = true);
    static bool isOpen(TdatMain& data);
};

// The writes that pages follow. One instance serves the program.
class TaskStore : public QObject {
    Q_OBJECT
public:
    static TaskStore& instance();

    // Writes the task (see writeTask) and announces it; returns the task as stored, with its Id.
    TaskRecord saveTask(TdatMain& data, TaskRecord task);
    // Removes the task; the kept item it showed goes too when no task of it is left. The row of a series goes with
    // all its occurrences (removeSeries); a row that stands in for an occurrence takes that occurrence with it
    // (removeOccurrence).
    void removeTask(TdatMain& data, qint64 id);

    // Repeating tasks (SeriesStore.cpp). Each announces seriesChanged, after which the occurrences shown are to be
    // read again; rows that go are announced by taskRemoved first.
    // Writes a series: its row (the first occurrence; a new row when row.id is 0 or less) and its TaskSeries row as
    // given, in one transaction. Returns the row as stored, with its Id.
    TaskRecord saveSeries(TdatMain& data, TaskRecord row, TaskSeries series);
    // All occurrences: the row (row.id is the series) and the rule's start, length, all-day and RRULE as given. The
    // series' EXDATEs, RDATEs and the occurrences that rows of their own stand in for move with its start, on its
    // own clock; a snoozed alarm of an occurrence is dropped when the start moved.
    TaskRecord changeAllOccurrences(TdatMain& data, TaskRecord row, const Series& series);
    // Only this occurrence: `edited` becomes the row of its own that stands in for the occurrence (a new row, or the
    // one that already does), and the rule's occurrence is left out. An occurrence whose alarm has rung is not armed
    // again unless its moment is after the series' rungUntil. Returns the row as stored (its own Id, no
    // occurrence); announces taskSaved too.
    TaskRecord changeOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence, TaskRecord edited);
    // Only this occurrence goes: an EXDATE of the series; a row that stood in for it is removed.
    void removeOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence);
    // The series goes: its row, its rule, the rows that stood in for its occurrences and its snoozed alarms.
    void removeSeries(TdatMain& data, qint64 seriesId);
    // An occurrence's alarm rang: the series' rungUntil moves up to that occurrence's alarm, never back, and its
    // snooze is gone. The series stays armed. Announces alarmChanged (the series' Id and whether it is armed).
    void occurrenceRang(TdatMain& data, qint64 seriesId, const QDateTime& occurrence);
    // "Remind once again in" for one occurrence: its alarm rings at `moment`, the others as the rule says.
    void snoozeOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence, const QDateTime& moment);
    // Arms or disarms a task's alarm.
    void setAlarm(TdatMain& data, qint64 id, bool on);
    // Arms a task's alarm for a new moment.
    void snooze(TdatMain& data, qint64 id, const QDateTime& moment);
    // Commits the category manager's copies and announces the change.
    void commitCategories(TdatMain& data);
    // For writers of many tasks at once (an import).
    void announceTasksChanged() { emit tasksChanged(); }

signals:
    void taskSaved(const calendar::TaskRecord& task);
    void taskRemoved(qint64 id);
    void alarmChanged(qint64 id, bool on);
    // Categories, and so possibly the tasks' looks and the tasks themselves, changed.
    void categoriesChanged();
    // Many tasks changed at once (an import): what is shown is to be read again.
    void tasksChanged();
    // A series, its occurrences or the rows that stand in for them changed.
    void seriesChanged(qint64 seriesId);

private:
    TaskStore() = default;
};

} // namespace calendar
