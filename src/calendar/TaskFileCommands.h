#pragma once

// The calendar's commands on iCalendar files, as the page runs them: the file dialog, the days, a progress bar that
// keeps the window answering during a long import, and the messages at the end.

#include <QDate>

class QWidget;

namespace calendar {

// Asks for a file and imports its tasks; the page follows TaskStore::tasksChanged.
void importTasksCommand(QWidget* parent);
// Asks for the days (the week of `current` proposed) and a file, and exports the tasks.
void exportTasksCommand(QWidget* parent, const QDate& current);

} // namespace calendar
