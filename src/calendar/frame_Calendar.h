#pragma once

#include "calendar/Reminders.h"
#include "skin/Page.h"

#include <QDate>

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <vector>

class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class QScrollBar;
class QTimer;
class TBiorhythmChart;

namespace skin {
class PageControl;
}
namespace calendar {
class TDayBand;
class TDayHeader;
class THintText;
class TTaskBlock;
class TTimeGrid;
struct TaskCategory;
struct TaskRecord;
} // namespace calendar

// The calendar page: the week grid of task blocks around the selected date, the commands on tasks and the week
// navigation. Timer1 checks the reminders every two seconds once the main window enables it.
class TfCalendar : public skin::Page {
    Q_OBJECT
public:
    static constexpr int BlockTableSize = 627;
    static constexpr int ViewHeight = 209;

    explicit TfCalendar(QWidget* parent);
    void InitCalendar();
    QTimer* Timer1;

    QDate currentDate() const { return currentDate_; }
    void SetCurrentDate(const QDate& date);
    void SelectTask(qint64 id);
    void AddTaskBlock(qint64 id);
    void LoadWeekTasks();
    void UpdateTaskButtons();
    void RefreshDatePicker();
    void LoadTodoList();
    void ShowTaskHint();
    // Arms (on) or disarms one task's alarm from the hint panel.
    void SetTaskAlarm(qint64 id, bool on);
    void LoadReminders();
    void Timer1Timer();
    const calendar::ReminderList& reminders() const { return reminders_; }
    calendar::ReminderTicker* reminderTicker() const { return reminderTicker_; }

    // The selected task's Id, or -1 with nothing selected.
    qint64 selectedTaskId() const;
    int scrollPosition() const { return scrollPos_; }
    void setScrollPosition(int position);
    // The blocks of the week in block-table order (empty entries skipped).
    QList<calendar::TTaskBlock*> taskBlocks() const;

    void btnAddTaskClick();
    void btnEditTaskClick();
    void btnDeleteTaskClick();
    void btnTodayClick();
    void Prevweek1Click();
    void Nextweek1Click();
    void btnBiorhythmAnalyseClick();
    void btnAlarmClick();
    void btnCategoryClick();
    void btnPrevMonthClick();
    void btnNextMonthClick();
    void OnDayClick(QLabel* label);
    void btnHintCloseClick();
    void HintClick();
    void imgRemind1Click();
    void imgRemind2Click();

    skin::PageControl* pgCalendar = nullptr;
    QWidget* tabCalendar = nullptr;
    QWidget* tabBiorhythm = nullptr;
    QWidget* coverGreen = nullptr;
    QPushButton* btnCategory = nullptr;
    QPushButton* btnAddTask = nullptr;
    QPushButton* btnDeleteTask = nullptr;
    QPushButton* btnEditTask = nullptr;
    QPushButton* btnBiorhythmAnalyse = nullptr;
    QPushButton* btnAlarm = nullptr;
    calendar::TDayHeader* imgCalendarBar = nullptr;
    QLabel* imgBarC1 = nullptr;
    QWidget* scrollboxCalendar = nullptr;
    calendar::TTimeGrid* imgCalendarBack = nullptr;
    calendar::TDayBand* imgBarC2 = nullptr;
    calendar::TDayBand* imgBarC3 = nullptr;
    QScrollBar* scrollbarCalendar = nullptr;
    QMenu* popTask = nullptr;

    QWidget* palPerson = nullptr;
    QListWidget* lbTask = nullptr;

    QWidget* palDatePicker = nullptr;
    QPushButton* btnPrevMonth = nullptr;
    QPushButton* btnToday = nullptr;
    QPushButton* btnNextMonth = nullptr;
    QLabel* lblDate = nullptr;
    QWidget* imgWeekBar = nullptr;
    QWidget* imgDayBar = nullptr;
    // The day label of row 1..6 and column 1 (Sunday) .. 7 (Saturday), named "lblday" + row + column.
    QLabel* dayLabel(int row, int column) const { return lblday_[(row - 1) * 7 + column - 1]; }

    QWidget* palTaskHint = nullptr;
    QWidget* palButtonBtns = nullptr;
    QLabel* imgRemind1 = nullptr;
    QLabel* imgRemind2 = nullptr;
    QPushButton* btnHintClose = nullptr;
    QWidget* palTopText = nullptr;
    QScrollBar* scrollbarTaskHint = nullptr;
    QWidget* scrollboxHint = nullptr;
    calendar::THintText* txtTaskHint = nullptr;
    // The small button over the block the pointer last entered; null when there is none.
    QPushButton* hoverButton() const { return hoverButton_; }
    TBiorhythmChart* chartBiorhythm = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void createCalendarTab();
    void createPopTask();
    void createTodoList();
    void createDatePicker();
    void createHintPanel();
    void lbTaskListBoxClick();
    void lbTaskDrawItem(QPainter& painter, const QRect& rect, qint64 id, const QString& text, bool selected);
    void hideTaskHint();
    bool datePickerEvent(QObject* watched, QEvent* event);
    bool todoListEvent(QObject* watched, QEvent* event);
    void scrollTaskHint(int position);
    // Adds the to-do line of a task: its title with every CR LF as one blank, carrying the task's Id.
    void addTodoItem(qint64 id, const QString& title);
    void selectTodoItem(qint64 id);
    void removeTodoItem(qint64 id);
    void MoveDayHighlight();
    void imgCalendarBackMouseDown(const QPoint& pos);
    void popTaskPopup();
    void OnTaskMouseDown(QLabel* caption);
    void OnTaskDblClick(qint64 id);
    void OnTaskMouseEnter(QLabel* caption);
    void OnbtnDetailClickShow();
    void OnbtnDetailClickHide();
    // The hover button's caption and click action: hide the open hint panel, or show it.
    void setHoverAction(bool hintOpen);
    void OnImgMouseMove();
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    // Creates the block of a task row in the lowest free entry of the block table; nullptr when the table is full.
    calendar::TTaskBlock* createBlock(const calendar::TaskRecord& task,
                                      const QList<calendar::TaskCategory>& categories);
    void placeBlock(calendar::TTaskBlock* block, const calendar::TaskRecord& task);
    void freeBlocks();
    // Blocks are kept for the next week rather than destroyed: making and styling hundreds of widgets would cost
    // more than the week switch may take.
    calendar::TTaskBlock* spareBlock(bool headerItem);
    void releaseBlock(calendar::TTaskBlock*& block);
    calendar::TTaskBlock* blockOf(qint64 id) const;

    QDate currentDate_;
    std::array<QLabel*, 42> lblday_{};
    calendar::ReminderList reminders_;
    calendar::ReminderTicker* reminderTicker_ = nullptr;
    bool categoriesOpen_ = false;         // the reminder timer rests while the category manager works on copies
    QList<calendar::TTaskBlock*> blocks_; // the block table, entries 1..627 at 0..626
    std::vector<calendar::TTaskBlock*> spareGridBlocks_;
    std::vector<calendar::TTaskBlock*> spareHeaderBlocks_;
    QLabel* selection_ = nullptr;
    int scrollPos_ = 0;
    qint64 hintTask_ = -1;
    QPointer<QPushButton> hoverButton_;
    QAction* Addnewtask1 = nullptr;
    QAction* Deletetask1 = nullptr;
    QAction* Edittask1 = nullptr;
};
