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

// A line of the to-do list with everything painting needs, so that painting reads nothing.
struct TodoLine {
    qint64 id = 0;
    QString text;  // the title with every line break as one blank
    int icon = 0;  // task_Icon, 0..20
    int color = 0; // the text colour of the task's category, black without one
};

// The to-do text of a title: every line break, CR LF or a bare LF of other programs, becomes one blank.
QString todoText(const QString& title);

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
    // Removes the task; the kept item it showed goes too when no task of it is left.
    void removeTask(TdatMain& data, qint64 id);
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

private:
    TaskStore() = default;
};

} // namespace calendar
