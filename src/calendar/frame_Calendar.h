#pragma once

#include "calendar/Reminders.h"
#include "calendar/SeriesStore.h"
#include "skin/Page.h"
#include "skin/SkMessage.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>

class QAction;
class QKeySequence;
class QMenu;
class QPushButton;
class QTimer;
class TfrmAlarm;
class TBiorhythmChart;

namespace skin {
class PageControl;
}
namespace calendar {
class TDatePicker;
class TTodoList;
class TWeekView;
struct TaskRecord;
} // namespace calendar

// The calendar page: the week grid of task blocks around the selected date, the to-do list, the date picker, the
// biorhythm chart, the commands on tasks and the week navigation. The selected task is kept by its Id. The page
// follows the calendar's store: a task saved, removed or re-categorised anywhere shows here. Timer1 checks the
// reminders every two seconds once the main window starts it.
//
// Commands are actions named as in the task menu ("Addnewtask1", "Deletetask1", "Edittask1", "Today1",
// "Prevweek1", "Nextweek1", "Biorhythmanalyse1", and "Importtasks1" and "Exporttasks1" for iCalendar files); the
// buttons below the grid trigger the same handlers.
class TfCalendar : public skin::Page {
    Q_OBJECT
public:
    explicit TfCalendar(QWidget* parent);
    // Alarm windows still open go with the page: they belong to no window of their own.
    ~TfCalendar() override;
    void InitCalendar();
    void startReminderTimer();

    QDate currentDate() const { return currentDate_; }
    void SetCurrentDate(const QDate& date);
    // Selects a task, moving to its day first; nothing happens when no task has that Id. An occurrence of a series
    // is selected by the series' Id and the start its rule gave it, and is found on its own day.
    void SelectTask(qint64 id, const QDateTime& occurrence = {});
    // The selected task's Id, or -1 with nothing selected; for an occurrence, the series' Id and its start.
    qint64 selectedTaskId() const { return selected_; }
    QDateTime selectedOccurrence() const { return selectedOccurrence_; }
    int scrollPosition() const;
    void setScrollPosition(int position);

    void LoadReminders();
    const calendar::ReminderList& reminders() const { return reminders_; }
    calendar::ReminderTicker* reminderTicker() const { return reminderTicker_; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void createButtons();
    void createActions();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption, void (TfCalendar::*handler)());
    void connectParts();
    void addShortcutCommand(QAction* action, const QKeySequence& shortcut);

    void reloadRemindersAfterSave(const calendar::TaskRecord& saved);
    // The record the page shows for a task or an occurrence of a series.
    std::optional<calendar::TaskRecord> shownTask(qint64 id, const QDateTime& occurrence) const;
    // The series the selection belongs to (an occurrence, or a row that stands in for one), or nothing.
    // The occurrence a block shows (an occurrence of a series, or a row that stands in for one); nothing for a task
    // of its own.
    std::optional<calendar::OccurrenceLink> linkOf(qint64 id, const QDateTime& occurrence) const;
    std::optional<calendar::OccurrenceLink> selectedLink() const;
    // "Only this occurrence" / "All occurrences" / Cancel about the selection, asked with `text`.
    skin::MessageResult askOccurrenceScope(const QString& text) const;
    void editSelectedOccurrence(const calendar::OccurrenceLink& link);
    void deleteSelectedOccurrence(const calendar::OccurrenceLink& link);
    void toggleAlarm(qint64 id, const QDateTime& occurrence, bool on);
    // A block dragged or resized on the grid: the task, or after the question the occurrence or the series.
    void taskDragged(qint64 id, const QDateTime& occurrence, const QDate& date, int beginSlot, int endSlot);
    void LoadWeekTasks();
    void LoadTodoList();
    void RefreshDatePicker();
    void UpdateTaskButtons();
    void ShowTaskHint(qint64 id, const QDateTime& occurrence = {});
    void popTaskPopup(const QPoint& globalPos);
    void Timer1Timer();

    // Followers of the calendar's store.
    void taskSaved(const calendar::TaskRecord& task);
    void taskRemoved(qint64 id);
    void categoriesChanged();

    void btnAddTaskClick();
    void btnEditTaskClick();
    void btnDeleteTaskClick();
    void btnTodayClick();
    void Prevweek1Click();
    void Nextweek1Click();
    void btnBiorhythmAnalyseClick();
    void btnAlarmClick();
    void btnCategoryClick();
    void OnTaskDblClick(qint64 id, const QDateTime& occurrence);
    void Importtasks1Click();
    void Exporttasks1Click();

    skin::PageControl* pgCalendar = nullptr;
    calendar::TWeekView* weekView_ = nullptr;
    TBiorhythmChart* chartBiorhythm = nullptr;
    calendar::TTodoList* lbTask = nullptr;
    calendar::TDatePicker* datePicker_ = nullptr;
    QPushButton* btnDeleteTask = nullptr;
    QPushButton* btnEditTask = nullptr;
    QMenu* popTask = nullptr;
    QAction* Addnewtask1 = nullptr;
    QAction* Deletetask1 = nullptr;
    QAction* Edittask1 = nullptr;
    QTimer* Timer1 = nullptr;

    QDate currentDate_;
    qint64 selected_ = -1;
    QDateTime selectedOccurrence_;
    calendar::ReminderList reminders_;
    calendar::ReminderTicker* reminderTicker_ = nullptr;
    QList<QPointer<TfrmAlarm>> alarms_;
    bool categoriesOpen_ = false; // the reminder timer rests while the category manager works on copies
};
