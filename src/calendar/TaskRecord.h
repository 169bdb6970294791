#pragma once

// Typed rows of the Task and TaskClass tables as the calendar uses them, and their loading through the data
// module's table objects.
//
// Reading is forgiving: a damaged row (a missing or out-of-range value) is read with every value brought into its
// range, so the week grid, the to-do list and the reminders can use it without further checks. The row as stored is
// kept beside the typed values, and the fields that needed mending are named, so an editor can show what was there
// and save the mended values.

#include "store/Table.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TdatMain;

namespace calendar {

inline constexpr int NoCategory = -1; // classId of a task without a category
inline constexpr int HeaderItem = -2; // classId of an item drawn in the day's header strip

inline constexpr int TaskIconCount = 21;     // task_Icon 0..20
inline constexpr int CategoryIconCount = 10; // Icon 0..9, also panel styles 1..10
inline constexpr int CategoryNameLength = 32;

struct TaskRecord {
    qint64 id = 0;            // 0 for a task not stored yet
    int classId = NoCategory; // Id of a TaskClass row, NoCategory or HeaderItem
    int icon = 0;             // 0..20
    QString title;            // may hold CR LF
    QString content;
    int priority = 0;  // percent 0..100 (stored as task_Prority)
    int progress = 0;  // percent 0..100
    QDate date;        // the task's day; invalid only when the row holds none
    int beginSlot = 1; // 1..96
    int endSlot = 2;   // 2..97, greater than beginSlot
    bool remindNeed = false;
    QDateTime remindTime;     // the moment the alarm fires; valid whenever remindNeed is set
    int remindBefore = 10;    // 1..1000
    int remindBeforeUnit = 0; // 0 minutes, 1 hours, 2 days
    int remindSound = 0;      // 0..15
    // For an occurrence of a series (id is then the series' row): the start its rule gave it, its key. Invalid for
    // a task of its own.
    QDateTime occurrence;

    // The row as it was read, and the schema names of the fields whose stored values had to be mended.
    store::Record stored;
    QStringList damagedFields;

    bool isDamaged() const { return !damagedFields.isEmpty(); }
    bool isHeaderItem() const { return classId == HeaderItem; }
    bool isOccurrence() const { return occurrence.isValid(); }
    // The stored value of a field, by its name in any letter case; null when the row had none.
    QVariant storedValue(const QString& fieldName) const;

    static TaskRecord fromRecord(const store::Record& row);
    // Every field the calendar writes, under the schema's names; without Id (the table hands it out) and without
    // task_Finished, which the calendar never touches.
    store::Record toRecord() const;
};

struct TaskCategory {
    qint64 id = 0;
    int sort = 0;  // position in every category list, 1, 2, 3 ...
    QString name;  // at most 32 characters are stored
    int icon = 9;  // 0..9: picture of the category icon list and panel style icon + 1
    int color = 0; // text colour of the category's tasks, red + 256 x green + 65536 x blue
    QString memo;

    store::Record stored;
    QStringList damagedFields;

    bool isDamaged() const { return !damagedFields.isEmpty(); }
    QVariant storedValue(const QString& fieldName) const;

    static TaskCategory fromRecord(const store::Record& row);
    // Sort, Name, Icon, Color and Memo under the schema's names, without Id.
    store::Record toRecord() const;
};

// The category a task's classId names, or nullptr for -1, -2 and an Id that names no category.
const TaskCategory* findCategory(const QList<TaskCategory>& categories, int classId);

// Panel style number 1..10 and text colour of a task's block. A task whose category is missing (nullptr, or one
// whose Id is not the task's classId) looks like a task without a category: style 10 and black text.
int taskPanelStyle(const TaskRecord& task, const TaskCategory* category);
int taskTextColor(const TaskRecord& task, const TaskCategory* category);

// A moment as the Task table stores it (remind_Time). The table reads a local time that the clocks skipped (the
// spring-forward gap, written in another zone or by another program) as no moment; here it stands for the moment
// the skipped time became, as a reminder set for it is due then. Text that holds no moment gives none.
QDateTime readTaskMoment(const QVariant& stored);

// Loading through the data module's table objects; errors of the store come as store::StoreError.
// The task of that Id, or nothing when there is none. A reminder moment the clocks skipped is read as above.
std::optional<TaskRecord> loadTask(TdatMain& data, qint64 id);
// The category of that Id, or nothing for -1, -2 and an Id that names no category.
std::optional<TaskCategory> loadCategory(TdatMain& data, int classId);
// Every category in Sort order (rows of equal Sort in Id order), whatever index the table object has active.
QList<TaskCategory> loadCategories(TdatMain& data);

} // namespace calendar
