/*
 * Reads the calendar's task lists and due reminders from the database and carries out its writes.
 * The list queries leave out rows that stand for a series, and the series loaders add the
 * occurrences of those rows instead. Further functions keep the tables that tie tasks to UIDs and
 * to kept items, where an item goes once its last task is gone. Category edits run from begin to
 * commit or discard; TaskStore::commitCategories wraps the commit with the clean-up that has to
 * follow it. TaskStore emits its own signals after the write, so a listener that reloads finds the
 * new state.
 */
#include "TaskStore.h"

#include "SeriesStore.h"
#include "TaskSlots.h"

#include "core/Clock.h"
#include "store/ClassEdit.h"
#include "store/Data.h"

#include <QHash>

namespace calendar {

namespace {

const QString TaskClassTable = QStringLiteral("TaskClass");
const QString TaskTable = QStringLiteral("Task");
const QString TaskClassCopy = QStringLiteral("TempTaskClass");
const QString TaskCopy = QStringLiteral("TempTask");

// The row of a series is left out because loadOccurrences delivers its first occurrence as well;
// with both, that task would appear twice.
const QString WeekTasksSql =
    QStringLiteral("Select classId, task_Title, Id, time_Date, time_Begin, time_End From Task\n"
                   "Where time_Date between :DateB And :DateE\n"
                   "And Not Exists (Select 1 From TaskSeries s Where s.taskId = Task.Id)");

// The left join keeps tasks whose classId names no category; their Color comes back null, which
// loadTodoLines takes as the sign of a missing category.
const QString TodoLinesSql = QStringLiteral("Select t.Id, t.task_Title, t.task_Icon, t.classId, c.Color, t.time_Begin\n"
                                            "From Task t Left Join TaskClass c On c.Id = t.classId\n"
                                            "Where (t.time_Date = :DateN) And (t.classId<>-2) And Not Exists (Select 1 "
                                            "From TaskSeries s Where s.taskId = t.Id)\n"
                                            "Order By t.time_Begin");

const QString BusyDaysSql =
    QStringLiteral("Select Distinct time_Date From Task Where time_Date between :DateB And :DateE\n"
                   "And Not Exists (Select 1 From TaskSeries s Where s.taskId = Task.Id)");

// The time condition only narrows the rows down; loadDueReminders reads each moment again and
// compares it with the limit itself.
const QString DueRemindersSql = QStringLiteral("Select Id,remind_Time From Task\n"
                                               "Where (remind_Need=True) And (remind_Time <= :DateNow)\n"
                                               "And Not Exists (Select 1 From TaskSeries s Where s.taskId = Task.Id)\n"
                                               "Order By remind_Time, Id");

// A row of a query, as the typed record reads it, so that damaged values come mended.
TaskRecord taskFromRow(const store::QueryRow& row, std::initializer_list<const char*> names) {
    // Fields the query did not select are missing here, so they read as defaults, and the required
    // ones among them land in damagedFields. For a to-do row that happens to the date and the end
    // slot. Such a record is fit for display but not for writeTask, which would put the defaults
    // over the stored values.
    store::Record r;
    for (const char* name : names) {
        const QVariant value = row.value(QString::fromLatin1(name));
        if (!value.isNull())
            r.insert(QString::fromLatin1(name), value);
    }
    return TaskRecord::fromRecord(r);
}

// The day's occurrences of series that are not header items, each placed among the lines by its begin.
void addOccurrenceLines(TdatMain& data, const QDate& date, QList<TodoLine>& lines, QList<int>& begins) {
    QList<TaskRecord> occurrences = loadOccurrences(data, date, date);
    occurrences.removeIf([](const TaskRecord& task) { return task.isHeaderItem(); });
    if (occurrences.isEmpty())
        return;
    // The categories are needed for the text colours alone, so a day without occurrences returns
    // before loading them.
    const QList<TaskCategory> categories = loadCategories(data);
    for (const TaskRecord& task : std::as_const(occurrences)) {
        // The search needs begins in ascending order, which the query's order provides. An
        // occurrence goes behind lines of the same begin: with begins 33, 40, 40 a new 40 lands at
        // index 3.
        const qsizetype at = std::upper_bound(begins.begin(), begins.end(), task.beginSlot) - begins.begin();
        // Both lists take the entry at the same index; if they drifted apart, the next occurrence
        // would be placed wrongly.
        begins.insert(at, task.beginSlot);
        lines.insert(at, TodoLine{task.id, task.occurrence, todoText(task.title), task.icon,
                                  taskTextColor(task, findCategory(categories, task.classId))});
    }
}

} // namespace

QString todoText(const QString& title) {
    // The pair is replaced before the single line feed, so "a\r\nb" becomes "a b" with one blank;
    // in the other order the carriage return would stay in the text. The copy is needed because
    // replace changes the string it is called on.
    return QString(title)
        .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QList<TaskRecord> loadWeekTasks(TdatMain& data, const QDate& date) {
    QList<TaskRecord> tasks;
    const QList<store::QueryRow> rows = data.queryTask.run(
        WeekTasksSql, {{QStringLiteral(":DateB"), WeekStart(date)}, {QStringLiteral(":DateE"), WeekEnd(date)}});
    tasks.reserve(rows.size());
    for (const store::QueryRow& row : rows)
        tasks << taskFromRow(row, {"Id", "classId", "task_Title", "time_Date", "time_Begin", "time_End"});
    // Occurrences follow after the single tasks, so the list as a whole is in no order of date or
    // time.
    tasks << loadOccurrences(data, WeekStart(date), WeekEnd(date));
    return tasks;
}

QList<TodoLine> loadTodoLines(TdatMain& data, const QDate& date) {
    QList<TodoLine> lines;
    QList<int> begins;
    for (const store::QueryRow& row : data.queryTask.run(TodoLinesSql, {{QStringLiteral(":DateN"), date}})) {
        const TaskRecord task = taskFromRow(row, {"Id", "task_Title", "task_Icon", "classId", "time_Begin"});
        // The mended begin is kept, one for each line, for addOccurrenceLines to search.
        begins << task.beginSlot;
        // An Id and a colour are all that taskTextColor looks at, so the joined row can serve as
        // the category without loading the category list.
        TaskCategory category;
        category.id = task.classId;
        category.color = row.value(QStringLiteral("Color")).toInt();
        // A task whose category is gone reads as one without a category.
        const bool found = !row.value(QStringLiteral("Color")).isNull();
        lines << TodoLine{
            task.id, {}, todoText(task.title), task.icon, taskTextColor(task, found ? &category : nullptr)};
    }
    addOccurrenceLines(data, date, lines, begins);
    return lines;
}

QSet<QDate> loadBusyDays(TdatMain& data, const QDate& first, const QDate& last) {
    QSet<QDate> busy;
    for (const store::QueryRow& row :
         data.queryTask.run(BusyDaysSql, {{QStringLiteral(":DateB"), first}, {QStringLiteral(":DateE"), last}}))
        busy.insert(row.value(QStringLiteral("time_Date")).toDate());
    // A day that has both a single task and an occurrence is still one entry of the set.
    busy.unite(loadOccurrenceDays(data, first, last));
    return busy;
}

QList<DueReminder> loadDueReminders(TdatMain& data, const QDateTime& until, int limit) {
    QList<DueReminder> due;
    for (const store::QueryRow& row : data.queryTask.run(DueRemindersSql, {{QStringLiteral(":DateNow"), until}})) {
        // Counts accepted reminders, not rows read, so unreadable moments do not use up the limit.
        if (due.size() == limit)
            break;
        // A local time the clocks skipped is due when the gap ends; a moment that cannot be read arms nothing, as
        // the task's record reads it. Texts compare as moments only within four-digit years; the moment itself has
        // the last word.
        const QDateTime when = readTaskMoment(row.value(QStringLiteral("remind_Time")));
        if (when.isValid() && when <= until)
            due << DueReminder{row.value(QStringLiteral("Id")).toLongLong(), when, {}};
    }
    due << loadDueOccurrences(data, core::now(), until);
    // Tasks and occurrences are merged before the final cut, so an earlier occurrence can push out
    // a later task. With a limit of 2, tasks at 9:00 and 9:10 and an occurrence at 9:05 give 9:00
    // and 9:05. Equal moments go by Id.
    std::stable_sort(due.begin(), due.end(), [](const DueReminder& a, const DueReminder& b) {
        return a.moment != b.moment ? a.moment < b.moment : a.id < b.id;
    });
    if (due.size() > limit)
        due.resize(limit);
    return due;
}

// Returns the Id the row has afterwards, the new one for an appended task. An update writes every
// field of toRecord, so the record passed in has to be complete.
qint64 writeTask(TdatMain& data, const TaskRecord& task) {
    if (task.id <= 0)
        return data.tbTask.append(task.toRecord());
    data.tbTask.update(task.id, task.toRecord());
    return task.id;
}

void seedCalendar(TdatMain& data) {
    struct Category {
        int sort, icon, color;
        const char* name;
    };
    // Colours are red + 256 x green + 65536 x blue: 128 is a dark red, 32768 = 256 x 128 a dark
    // green, and 32896 = 32768 + 128 both together.
    for (const Category& c :
         {Category{1, 1, 128, "Office"}, Category{2, 3, 32768, "Home"}, Category{3, 9, 32896, "Others"}}) {
        TaskCategory category;
        category.sort = c.sort;
        category.icon = c.icon;
        category.color = c.color;
        category.name = QString::fromLatin1(c.name);
        data.tbTaskClass.append(category.toRecord());
    }

    const QDateTime created = core::now();
    TaskRecord demo;
    // Refers to the third category appended above, so it relies on the table handing out the Ids
    // 1, 2, 3, as for a table that starts out empty.
    demo.classId = 3;
    demo.icon = 5;
    demo.title = QStringLiteral("Welcome for using Tessaly.\r\nThis is a demo to show you the task panel.");
    demo.content = QStringLiteral("You can delete this demo by click the [-] button at the bottom of main screen.");
    demo.priority = 100;
    demo.progress = 100;
    demo.date = created.date();
    // Slot 33 is (33 - 1) x 15 = 480 minutes, 8:00, and slot 53 is 780 minutes, 13:00.
    demo.beginSlot = 33;
    demo.endSlot = 53;
    demo.remindNeed = true;
    // The alarm is set to the present moment and not worked out from the begin slot, so it is due
    // at once.
    demo.remindTime = created;
    demo.remindBefore = 1;
    demo.remindBeforeUnit = RemindMinutes;
    demo.remindSound = 0;
    writeTask(data, demo);
}

namespace {
const QString TaskUidsSql = QStringLiteral("Select taskId, uid From TaskUid");
const QString WriteTaskUidSql = QStringLiteral("Insert Or Replace Into TaskUid (taskId, uid) Values (:Id, :Uid)");
const QString TaskIconsAndSoundsSql = QStringLiteral("Select Id, task_Icon, remind_Sound From Task");
} // namespace

namespace {
const QString KeptItemsSql = QStringLiteral("Select uid, kind, text, zones From TaskOriginal");
const QString TaskPiecesSql = QStringLiteral("Select taskId, uid, occurrence, view From TaskPiece");
const QString WriteKeptItemSql =
    QStringLiteral("Insert Or Replace Into TaskOriginal (uid, kind, text, zones) Values (:Uid, :Kind, :Text, :Zones)");
const QString WriteTaskPieceSql = QStringLiteral("Insert Or Replace Into TaskPiece (taskId, uid, occurrence, view) "
                                                 "Values (:Id, :Uid, :Occurrence, :View)");
const QString DeleteTaskPieceSql = QStringLiteral("Delete From TaskPiece Where taskId = :Id");
const QString CategoryNamesSql = QStringLiteral("Select Id, Name From TaskClass");
// -2 is no category's Id, nor NoCategory's.
const QString ForgetViewCategorySql =
    QStringLiteral("Update TaskPiece Set view = replace(view, :Class, '\"class\":-2,') "
                   "Where taskId In (Select Id From Task Where classId = :Id)");
const QString TaskPieceSql = QStringLiteral("Select uid, occurrence, view From TaskPiece Where taskId = :Id");
// The join with Task makes pieces count only while their task exists; a piece left behind by a
// deleted task does not keep its item alive.
const QString ItemHasTasksSql =
    QStringLiteral("Select 1 From TaskPiece p Join Task t On t.Id = p.taskId Where p.uid = :Uid Limit 1");
const QString ItemsWithoutTasksSql = QStringLiteral(
    "Select uid From TaskOriginal Where uid Not In (Select p.uid From TaskPiece p Join Task t On t.Id = p.taskId)");
// The order matters: the second statement finds the tasks through TaskPiece, so the pieces have to
// be deleted last.
const QString ForgetItemSql[] = {
    QStringLiteral("Delete From TaskOriginal Where uid = :Uid"),
    QStringLiteral("Delete From TaskUid Where taskId In (Select taskId From TaskPiece Where uid = :Uid)"),
    QStringLiteral("Delete From TaskPiece Where uid = :Uid")};

// An item none of whose tasks is left goes with what names it, so that no export writes it again and a later import
// of its UID is a new item.
void forgetItem(TdatMain& data, const QString& uid) {
    // No transaction is opened here; removeTask and forgetItemsWithoutTasks hold one around the
    // call, so that the three deletes take effect together.
    for (const QString& sql : ForgetItemSql)
        data.dbMain.db().prepare(sql).bind(QStringLiteral(":Uid"), uid).run();
}

const QString KeptItemSql = QStringLiteral("Select uid, kind, text, zones From TaskOriginal Where uid = :Uid");
} // namespace

// Has to run after the task row is deleted, since until then the query still finds that task and
// the item stays.
void forgetItemIfEmpty(TdatMain& data, const QString& uid) {
    store::SqlStatement has = data.dbMain.db().prepare(ItemHasTasksSql);
    has.bind(QStringLiteral(":Uid"), uid);
    const bool empty = !has.step();
    // Ends the read before the deletes touch the same table.
    has.reset();
    if (empty)
        forgetItem(data, uid);
}

// Gives nothing for a task that has no piece. Columns are read by position, so their order in
// TaskPieceSql must match the fields of TaskPieceRow.
std::optional<TaskPieceRow> loadTaskPiece(TdatMain& data, qint64 taskId) {
    store::SqlStatement statement = data.dbMain.db().prepare(TaskPieceSql);
    statement.bind(QStringLiteral(":Id"), taskId);
    if (!statement.step())
        return std::nullopt;
    return TaskPieceRow{statement.textValue(0), statement.textValue(1), statement.textValue(2)};
}

std::optional<KeptItemRow> loadKeptItem(TdatMain& data, const QString& uid) {
    store::SqlStatement statement = data.dbMain.db().prepare(KeptItemSql);
    statement.bind(QStringLiteral(":Uid"), uid);
    if (!statement.step())
        return std::nullopt;
    // Text and zones are taken as bytes and not as strings, so no text conversion comes between
    // the table and the caller.
    return KeptItemRow{statement.textValue(0), statement.textValue(1), statement.value(2).toByteArray(),
                       statement.value(3).toByteArray()};
}

QHash<QString, KeptItemRow> loadKeptItems(TdatMain& data) {
    QHash<QString, KeptItemRow> items;
    store::SqlStatement statement = data.dbMain.db().prepare(KeptItemsSql);
    while (statement.step()) {
        KeptItemRow row{statement.textValue(0), statement.textValue(1), statement.value(2).toByteArray(),
                        statement.value(3).toByteArray()};
        items.insert(row.uid, row);
    }
    return items;
}

// Keyed by task Id. The query does not join Task, so pieces whose task is already gone are
// delivered too.
QHash<qint64, TaskPieceRow> loadTaskPieces(TdatMain& data) {
    QHash<qint64, TaskPieceRow> pieces;
    store::SqlStatement statement = data.dbMain.db().prepare(TaskPiecesSql);
    while (statement.step())
        pieces.insert(statement.intValue(0),
                      TaskPieceRow{statement.textValue(1), statement.textValue(2), statement.textValue(3)});
    return pieces;
}

void writeKeptItem(TdatMain& data, const KeptItemRow& item) {
    data.dbMain.db()
        .prepare(WriteKeptItemSql)
        .bind(QStringLiteral(":Uid"), item.uid)
        .bind(QStringLiteral(":Kind"), item.kind)
        .bind(QStringLiteral(":Text"), item.text)
        .bind(QStringLiteral(":Zones"), item.zones)
        .run();
}

// Replaces the whole row, so a caller that changes one value has to pass the others along with it.
void writeTaskPiece(TdatMain& data, qint64 taskId, const TaskPieceRow& piece) {
    data.dbMain.db()
        .prepare(WriteTaskPieceSql)
        .bind(QStringLiteral(":Id"), taskId)
        .bind(QStringLiteral(":Uid"), piece.uid)
        .bind(QStringLiteral(":Occurrence"), piece.occurrence)
        .bind(QStringLiteral(":View"), piece.view)
        .run();
}

void forgetItemsWithoutTasks(TdatMain& data) {
    QStringList uids;
    // The UIDs are collected in full and the query is reset before anything is deleted, because
    // forgetItem removes rows from the tables this query reads.
    store::SqlStatement statement = data.dbMain.db().prepare(ItemsWithoutTasksSql);
    while (statement.step())
        uids << statement.textValue(0);
    statement.reset();
    if (uids.isEmpty())
        return;
    store::Transaction transaction(data.dbMain.db());
    for (const QString& uid : uids)
        forgetItem(data, uid);
    transaction.commit();
}

// Removes only the tie between task and item. The item itself stays until forgetItemIfEmpty or
// forgetItemsWithoutTasks finds it without tasks.
void deleteTaskPiece(TdatMain& data, qint64 taskId) {
    data.dbMain.db().prepare(DeleteTaskPieceSql).bind(QStringLiteral(":Id"), taskId).run();
}

// Both statements are prepared once and bound anew for each row, which spares a long run of writes
// the preparation that writeKeptItem and writeTaskPiece repeat on each call.
KeptItemWriter::KeptItemWriter(TdatMain& data)
    : item_(data.dbMain.db().prepare(WriteKeptItemSql)), piece_(data.dbMain.db().prepare(WriteTaskPieceSql)) {}

void KeptItemWriter::item(const KeptItemRow& item) {
    // Values are bound by position, so their order must follow the placeholders of
    // WriteKeptItemSql: Uid, Kind, Text, Zones.
    item_.bind(1, item.uid).bind(2, item.kind).bind(3, item.text).bind(4, item.zones).run();
    item_.reset();
}

void KeptItemWriter::piece(qint64 taskId, const TaskPieceRow& piece) {
    piece_.bind(1, taskId).bind(2, piece.uid).bind(3, piece.occurrence).bind(4, piece.view).run();
    // The reset makes the statement ready for the next piece.
    piece_.reset();
}

// Maps from UID to task Id, the reverse of how the pairs are passed to writeTaskUids.
QHash<QString, qint64> loadTaskUids(TdatMain& data) {
    QHash<QString, qint64> uids;
    for (const store::QueryRow& row : data.queryTask.run(TaskUidsSql))
        uids.insert(row.value(QStringLiteral("uid")).toString(), row.value(QStringLiteral("taskId")).toLongLong());
    return uids;
}

void writeTaskUids(TdatMain& data, const QList<QPair<qint64, QString>>& uids) {
    // One statement serves the whole list and is reset after each pair. No transaction is opened
    // here, so a caller that needs all pairs or none has to hold one.
    store::SqlStatement statement = data.dbMain.db().prepare(WriteTaskUidSql);
    for (const auto& [id, uid] : uids) {
        statement.bind(QStringLiteral(":Id"), id).bind(QStringLiteral(":Uid"), uid).run();
        statement.reset();
    }
}

QHash<qint64, QPair<int, int>> loadTaskIconsAndSounds(TdatMain& data) {
    QHash<qint64, QPair<int, int>> kept;
    for (const store::QueryRow& row : data.queryTask.run(TaskIconsAndSoundsSql)) {
        // Goes through the typed record so that the values come in range: a stored icon of 99 is
        // returned as 0.
        const TaskRecord task = taskFromRow(row, {"Id", "task_Icon", "remind_Sound"});
        kept.insert(task.id, {task.icon, task.remindSound});
    }
    return kept;
}

void writeTaskUid(TdatMain& data, qint64 taskId, const QString& uid) {
    data.dbMain.db()
        .prepare(WriteTaskUidSql)
        .bind(QStringLiteral(":Id"), taskId)
        .bind(QStringLiteral(":Uid"), uid)
        .run();
}

namespace {

// Built anew for each call, so begin and a later commit or discard share no ClassEdit object;
// whatever an open edit has to remember must be kept outside it.
store::ClassEdit categoryEdit(TdatMain& data) {
    return store::ClassEdit(data, {&data.tbTaskClass, TaskClassTable, TaskClassCopy},
                            {&data.tbTask, TaskTable, TaskCopy}, NoCategory);
}

} // namespace

void CategoryEdit::begin(TdatMain& data) {
    categoryEdit(data).begin();
}

bool CategoryEdit::ensureOne(TdatMain& data, const QString& name) {
    TaskCategory category;
    category.name = name;
    category.icon = 0;
    category.color = 0;
    return categoryEdit(data).ensureOne(category.toRecord());
}

// The new category starts with icon 1, which is panel style 2, and black text. Its Sort is still 0
// in the record handed over, so no position is chosen here.
qint64 CategoryEdit::append(TdatMain& data, const QString& name) {
    TaskCategory category;
    category.name = name;
    category.icon = 1;
    category.color = 0;
    return categoryEdit(data).append(category.toRecord());
}

void CategoryEdit::writeDetails(TdatMain& data, const TaskCategory& category) {
    store::Record row = category.toRecord();
    // Leaves the stored position alone: category.sort is ignored, and a change of name or colour
    // cannot move the category in the list.
    row.remove(QStringLiteral("Sort"));
    data.tbTaskClass.update(category.id, row);
}

void CategoryEdit::remove(TdatMain& data, qint64 id, bool withTasks) {
    categoryEdit(data).remove(id, withTasks);
}

void CategoryEdit::commit(TdatMain& data) {
    categoryEdit(data).commit();
}

bool CategoryEdit::discard(TdatMain& data, bool report) {
    return categoryEdit(data).discard(report);
}

bool CategoryEdit::isOpen(TdatMain& data) {
    return categoryEdit(data).isOpen();
}

TaskStore& TaskStore::instance() {
    // Created on the first call and never deleted, so its destructor does not run at exit and late
    // users still find it.
    static TaskStore* store = new TaskStore;
    return *store;
}

TaskRecord TaskStore::saveTask(TdatMain& data, TaskRecord task) {
    // The copy takes over the Id first, so listeners and the caller get a new task with its real
    // Id instead of 0.
    task.id = writeTask(data, task);
    emit taskSaved(task);
    // The row of a series is its first occurrence: every occurrence shows what changed.
    if (isSeries(data, task.id))
        emit seriesChanged(task.id);
    return task;
}

void TaskStore::removeTask(TdatMain& data, qint64 id) {
    // A series row and a row tied to an occurrence are handed to the series functions, and both
    // paths return before the taskRemoved signal below. A link without a valid occurrence falls
    // through and is deleted as an ordinary task.
    if (isSeries(data, id))
        return removeSeries(data, id);
    if (const std::optional<OccurrenceLink> link = loadOccurrenceLink(data, id); link && link->occurrence.isValid())
        return removeOccurrence(data, link->seriesId, link->occurrence);
    store::Transaction transaction(data.dbMain.db());
    // The piece is read before the delete and its item is checked after it, as the check counts
    // the tasks that still exist. One transaction covers the delete and the clean-up.
    const std::optional<TaskPieceRow> piece = loadTaskPiece(data, id);
    data.tbTask.remove(id);
    if (piece)
        forgetItemIfEmpty(data, piece->uid);
    transaction.commit();
    emit taskRemoved(id);
}

namespace {
// A disarm or snooze is never lost to the category manager: while its copies are open, the alarm goes to the table
// and to the copy alike, so that Cancel and Save both keep it.
void writeAlarm(TdatMain& data, qint64 id, const store::Record& values) {
    // setAlarm calls this inside a transaction of its own, so the two are nested. The values name
    // just the alarm fields; the rest of the task is not passed.
    store::Transaction transaction(data.dbMain.db());
    data.tbTask.update(id, values);
    if (data.tbTask.isBoundToCopy()) {
        // With tbTask bound to the copy, a second table object is pointed at Task by name and
        // opened to write the same values there.
        store::Table table(data.dbMain, store::taskTable());
        table.useTable(TaskTable);
        table.open();
        table.update(id, values);
    }
    transaction.commit();
}
} // namespace

void TaskStore::setAlarm(TdatMain& data, qint64 id, bool on) {
    {
        // The inner block ends the transaction's life before the signal goes out. When arming, the
        // rung alarms are counted before the flag is written, and both belong to the same
        // transaction.
        store::Transaction transaction(data.dbMain.db());
        if (on)
            countAlarmsRungUpToNow(data, id);
        // Just the flag changes, so an alarm that is switched on again keeps the moment stored
        // before.
        writeAlarm(data, id, {{QStringLiteral("remind_Need"), on}});
        transaction.commit();
    }
    emit alarmChanged(id, on);
}

void TaskStore::snooze(TdatMain& data, qint64 id, const QDateTime& moment) {
    // Flag and moment are written together, so snoozing also arms a task that was disarmed. The
    // lead time stays as it was, and the stored moment then no longer follows from it.
    writeAlarm(data, id, {{QStringLiteral("remind_Need"), true}, {QStringLiteral("remind_Time"), moment}});
    emit alarmChanged(id, true);
}

namespace {

QHash<qint64, QString> categoryNames(TdatMain& data) {
    QHash<qint64, QString> names;
    store::SqlStatement statement = data.dbMain.db().prepare(CategoryNamesSql);
    while (statement.step())
        names.insert(statement.intValue(0), statement.textValue(1));
    return names;
}

// A kept item names its task's category by name (CATEGORIES), its view by Id: after a rename the views of the
// category's tasks forget the Id, so that their next export writes the new name.
void forgetRenamedCategories(TdatMain& data, const QHash<qint64, QString>& before) {
    const QHash<qint64, QString> after = categoryNames(data);
    store::Transaction transaction(data.dbMain.db());
    // An Id missing from the earlier names is a new category, and without the contains test its
    // name would look changed from an empty one. For Id 3 the text "class":3, in a view becomes
    // "class":-2, and the closing comma keeps 3 from matching 30.
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.contains(it.key()) && before.value(it.key()) != it.value())
            data.dbMain.db()
                .prepare(ForgetViewCategorySql)
                .bind(QStringLiteral(":Class"), QStringLiteral("\"class\":%1,").arg(it.key()))
                .bind(QStringLiteral(":Id"), it.key())
                .run();
    transaction.commit();
}

} // namespace

void TaskStore::commitCategories(TdatMain& data) {
    // The old names have to be read before the commit replaces them, as they are the only way to
    // tell a rename afterwards.
    const QHash<qint64, QString> names = categoryNames(data);
    CategoryEdit::commit(data);
    forgetRenamedCategories(data, names);
    // The clean-up follows the commit because removing a category can take its tasks along, which
    // may leave items and series without any. The signal comes last, when all of this is done.
    forgetItemsWithoutTasks(data);
    forgetSeriesWithoutTasks(data);
    emit categoriesChanged();
}

} // namespace calendar
