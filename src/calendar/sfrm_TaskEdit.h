#pragma once

// The task editor: the modal dialog in which a task of the calendar is created or changed. It reads and writes
// its Task row itself and reads TaskClass for the category list.

#include "KeptTask.h"
#include "Recurrence.h"
#include "TaskRecord.h"

#include "skin/FormDialog.h"

#include <QDate>
#include <QDateTime>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TsfrmTaskEdit : public skin::FormDialog {
    Q_OBJECT
public:
    explicit TsfrmTaskEdit(QWidget* parent = nullptr);

    // Proposes a task on date beginning at begin-list entry beginIndex, shows the dialog modally and returns the
    // task as stored, or nothing when the dialog was closed without saving.
    std::optional<calendar::TaskRecord> NewTask(int beginIndex, const QDate& date);
    // Loads the task of that Id, shows the dialog modally and returns the task as stored, or nothing when it was
    // not saved (or no row has that Id).
    std::optional<calendar::TaskRecord> EditTask(qint64 id);
    // Only this occurrence of a series: shows the occurrence; saving makes (or updates) the row of its own that
    // stands in for it. Returns that row as stored.
    std::optional<calendar::TaskRecord> EditOccurrence(qint64 seriesId, const QDateTime& occurrence);
    // All occurrences: shows the series' row (its first occurrence); saving changes the series, its start moved
    // with the row's date and times on the series' own clock. Returns the row as stored.
    std::optional<calendar::TaskRecord> EditSeries(qint64 seriesId);

    // The filling steps of NewTask and EditTask without the modal loop. PrepareEditTask is false when no row
    // has that Id (or the store failed); the dialog is then left as it was.
    void PrepareNewTask(int beginIndex, const QDate& date);
    bool PrepareEditTask(qint64 id);
    bool PrepareEditOccurrence(qint64 seriesId, const QDateTime& occurrence);
    bool PrepareEditSeries(qint64 seriesId);

    // Category c (an Id, or -1 for the first) and task icon k (or -1 for the first).
    void FillCategoryAndIconLists(int c, int k);
    bool ValidateTask();
    // Writes the row; false when the store failed (the error has been shown).
    bool SaveTask();

    // -1 while a new task is being made; the edited or saved row's Id otherwise.
    qint64 taskId() const { return taskId_; }
    // The moment that will be written to remind_Time.
    QDateTime pendingRemindTime() const { return remindTime_; }
    int priority() const;
    int progress() const;

    void btnSaveClick();
    void btnCancelClick();
    void cbTimeBeginClick();
    void chkRemindClick();
    void editBeforeChange();
    void btnPlayClick();
    // Any change of the repeat settings, the date or the begin: which settings apply, and the rule in words.
    void repeatChanged();
    // The rule the Repeat tab sets now.
    calendar::RepeatRule enteredRule() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void createGeneralTab(QWidget* sheet);
    void createDetailTab(QWidget* sheet);
    void createRepeatTab(QWidget* sheet);
    // Fills the Repeat tab with a rule; `editable` false shows it (or a kept rule in keptRule_) without letting it
    // change: an occurrence alone, or a row that stands in for one, does not repeat by itself.
    void showRule(const calendar::RepeatRule& rule, bool editable);
    QDateTime enteredStart() const;
    bool repeatEndsAfterStart();
    void showSeriesRule(qint64 id);
    bool FormKeyPress(QKeyEvent* event) override;
    void FormClose() override;
    // Mouse on a bar (offset 0) or on its frame (offset 3, where the bar begins inside the frame).
    bool barMouse(QLabel* bar, int offset, QMouseEvent* event);
    void setBarValue(QLabel* bar, int value);
    void setBeginIndex(int index);
    void setRemindMoment(const QDateTime& moment);
    void showKept(const calendar::KeptTaskFacts& kept);
    void focusField(QWidget* field);
    void showTask(const calendar::TaskRecord& task);
    calendar::TaskRecord enteredTask() const;
    calendar::TaskRecord writeEntered(const calendar::TaskRecord& task);

    QTabWidget* pgTaskEditor = nullptr;
    QPlainTextEdit* editSubject = nullptr;
    QComboBox* cbGroup = nullptr;
    QComboBox* cbIcon = nullptr;
    QPlainTextEdit* editContent = nullptr;
    QSpinBox* editMonth = nullptr;
    QSpinBox* editDay = nullptr;
    QSpinBox* editYear = nullptr;
    QComboBox* cbTimeBegin = nullptr;
    QComboBox* cbTimeEnd = nullptr;
    QFrame* prgPrority2 = nullptr;
    QLabel* prgPrority = nullptr;
    QFrame* prgProgress2 = nullptr;
    QLabel* prgProgress = nullptr;
    QCheckBox* chkRemind = nullptr;
    QLabel* lblRemindtime = nullptr;
    QSpinBox* editBefore = nullptr;
    QComboBox* cbBeforeUnit = nullptr;
    QComboBox* cbSound = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* lblKeptExtras = nullptr;
    QComboBox* cbRepeat = nullptr;
    QSpinBox* editEvery = nullptr;
    QLabel* lblEveryUnit = nullptr;
    QList<QCheckBox*> chkWeekdays; // Monday first
    QComboBox* cbMonthlyBy = nullptr;
    QComboBox* cbRepeatEnd = nullptr;
    QDateEdit* editUntil = nullptr;
    QSpinBox* editCount = nullptr;
    QLabel* lblRepeatWords = nullptr;

    qint64 taskId_ = -1;
    // What saving writes: the task's own row, one occurrence of the series taskId_, or all of them.
    enum class Writes { Task, Occurrence, AllOccurrences };
    Writes writes_ = Writes::Task;
    QDateTime occurrence_; // Writes::Occurrence: the start the rule gave it
    bool repeatEditable_ = true;
    // A series' RRULE that the Repeat tab cannot show: kept as it is, shown in words.
    QByteArray keptRule_;
    QDateTime remindTime_;
    std::optional<calendar::TaskRecord> saved_;
    // The kept item of the task being edited, if it came from a file.
    calendar::KeptTaskFacts kept_;
};
