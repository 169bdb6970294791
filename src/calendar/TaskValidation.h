#pragma once

// The checks the task editor runs before it stores a task, in the order it runs them. Pure functions, no widgets.

#include <QString>

namespace calendar {

enum class TaskCheck { Ok, SubjectEmpty, NoCategory, NoIcon, YearOutOfRange, DateNotReal, EndBeforeBegin };

// What the editor holds when Save is pressed. List positions are -1 when nothing is selected.
struct TaskInput {
    QString subject;
    int categoryIndex = -1;
    int iconIndex = -1;
    int year = 0;
    int month = 0;
    int day = 0;
    int beginIndex = 0; // entry of the begin list, 0 = "0:00"
    int endIndex = 0;   // entry of the end list, 0 = "0:15"
};

inline constexpr int LowestTaskYear = 1500;
inline constexpr int HighestTaskYear = 2500;

// The first check that fails, or Ok. A subject of blanks only passes; the end entry may equal the begin entry,
// since the end list starts a quarter hour later than the begin list.
TaskCheck checkTask(const TaskInput& input);
// The information text shown for a failed check; empty for Ok.
QString taskCheckMessage(TaskCheck check);

} // namespace calendar
