/*
 * Judges the editor's input by a chain of early returns, so only the first failure is reported; a
 * separate function turns it into the text for the user.
 */
#include "TaskValidation.h"

#include <QDate>

namespace calendar {

TaskCheck checkTask(const TaskInput& input) {
    if (input.subject.isEmpty())
        return TaskCheck::SubjectEmpty;
    if (input.categoryIndex < 0)
        return TaskCheck::NoCategory;
    if (input.iconIndex < 0)
        return TaskCheck::NoIcon;
    if (input.year < LowestTaskYear || input.year > HighestTaskYear)
        return TaskCheck::YearOutOfRange;
    // Catches days the month lacks, leap years included: 29 February passes in 2024 and fails in
    // 2023.
    if (!QDate::isValid(input.year, input.month, input.day))
        return TaskCheck::DateNotReal;
    // Begin 5 with end 5 passes as a quarter hour; end 4 would be the same moment as begin 5, so
    // it fails.
    if (input.endIndex < input.beginIndex)
        return TaskCheck::EndBeforeBegin;
    return TaskCheck::Ok;
}

QString taskCheckMessage(TaskCheck check) {
    switch (check) {
    case TaskCheck::Ok:
        return {};
    case TaskCheck::SubjectEmpty:
        return QStringLiteral("Please fill in the subject blank.");
    case TaskCheck::NoCategory:
        return QStringLiteral("Please choice a category for the task.");
    case TaskCheck::NoIcon:
        return QStringLiteral("Please choice a icon for the task.");
    case TaskCheck::YearOutOfRange:
    case TaskCheck::DateNotReal:
        return QStringLiteral("The date you entered is not valid.");
    case TaskCheck::EndBeforeBegin:
        return QStringLiteral("End time should after begin time.");
    }
    return {};
}

} // namespace calendar
