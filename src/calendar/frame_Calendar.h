#pragma once

#include "skin/Page.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QPushButton>

class QLabel;
class QMenu;
class QScrollBar;
class QTimer;
class TBiorhythmChart;

namespace skin {
class PageControl;
}
namespace calendar {
class TDayBand;
class TDayHeader;
class TTaskBlock;
class TTimeGrid;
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
    // The small button over the block the pointer last entered; null when there is none.
    QPushButton* hoverButton() const { return hoverButton_; }
    TBiorhythmChart* chartBiorhythm = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void createCalendarTab();
    void createPopTask();
    void MoveDayHighlight();
    void imgCalendarBackMouseDown(const QPoint& pos);
    void popTaskPopup();
    void OnTaskMouseDown(QLabel* caption);
    void OnTaskDblClick(qint64 id);
    void OnTaskMouseEnter(QLabel* caption);
    void OnbtnDetailClickShow();
    void OnbtnDetailClickHide();
    void OnImgMouseMove();
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    // Creates the block of a task row in the lowest free entry of the block table; nullptr when the table is full.
    calendar::TTaskBlock* createBlock(const calendar::TaskRecord& task);
    void placeBlock(calendar::TTaskBlock* block, const calendar::TaskRecord& task);
    void freeBlocks();
    calendar::TTaskBlock* blockOf(qint64 id) const;

    QDate currentDate_;
    QList<calendar::TTaskBlock*> blocks_; // the block table, entries 1..627 at 0..626
    QLabel* selection_ = nullptr;
    int scrollPos_ = 0;
    qint64 hintTask_ = -1;
    QPointer<QPushButton> hoverButton_;
    QAction* Addnewtask1 = nullptr;
    QAction* Deletetask1 = nullptr;
    QAction* Edittask1 = nullptr;
};
