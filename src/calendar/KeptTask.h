#pragma once

// What the task editor knows of a task's kept item (TaskOriginal): the parts of it that the row cannot show, and the
// occurrence's own start, from which its reminder counts. No widgets here.

#include "TaskRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TdatMain;

namespace calendar {

struct KeptTaskFacts {
    bool kept = false;
    TaskRecord view; // the row as the item gave it (or as the last export wrote it)
    // The occurrence's own start (09:10 where the row shows 09:00); invalid for a task of no kept item and for a
    // piece after midnight.
    QDateTime start;
    QStringList extras; // "location", "1 more category", ... (IcsTask::extras)
};

// The facts of the task of that Id; kept is false for a task made here and never exported.
KeptTaskFacts keptTaskFacts(TdatMain& data, qint64 taskId);

// The editor's line of what the original has beside the row: "more in the original: location, 1 more category,
// 1 more alarm"; empty when it has nothing more.
QString keptExtrasLine(const QStringList& extras);

// The reminder moment for a lead time set in the editor. While the day and begin shown are the ones the item gave,
// the lead counts from the occurrence's own start, as every other program reading the item's TRIGGER counts it
// (30 minutes before 09:10 is 08:40); once the user moved the task, from the begin shown (ComputeRemindTime).
QDateTime keptRemindTime(const KeptTaskFacts& facts, const QDate& date, int beginIndex, int before, int unit);

} // namespace calendar
