#pragma once

// The calendar's to-do list: the selected day's tasks, one line each with the task's picture and its category's
// colour. The lines carry everything painting needs; the list reads nothing from the store.

#include "TaskStore.h"

#include <QListWidget>

namespace calendar {

class TTodoList : public QListWidget {
    Q_OBJECT
public:
    explicit TTodoList(QWidget* parent);

    void setLines(const QList<TodoLine>& lines);
    // Highlights the line of a task (of an occurrence of a series: the series' Id and the start its rule gave it)
    // without announcing it; nothing is highlighted when no line is of it.
    void showSelected(qint64 id, const QDateTime& occurrence = {});
    void removeTask(qint64 id);

signals:
    // A line became the current one, or the current line was clicked.
    void taskSelected(qint64 id, const QDateTime& occurrence);
    // Enter on the list or a double-click on a line.
    void editRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace calendar
