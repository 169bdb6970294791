#pragma once

// The task editor: the modal dialog in which a task of the calendar is created or changed. It reads and writes
// its Task row itself and reads TaskClass for the category list.

#include "KeptTask.h"
#include "TaskRecord.h"

#include "skin/FormDialog.h"

#include <QDate>
#include <QDateTime>

#include <optional>

class QCheckBox;
class QComboBox;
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

    // The filling steps of NewTask and EditTask without the modal loop. PrepareEditTask is false when no row
    // has that Id (or the store failed); the dialog is then left as it was.
    void PrepareNewTask(int beginIndex, const QDate& date);
    bool PrepareEditTask(qint64 id);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void createGeneralTab(QWidget* sheet);
    void createDetailTab(QWidget* sheet);
    bool FormKeyPress(QKeyEvent* event) override;
    void FormClose() override;
    // Mouse on a bar (offset 0) or on its frame (offset 3, where the bar begins inside the frame).
    bool barMouse(QLabel* bar, int offset, QMouseEvent* event);
    void setBarValue(QLabel* bar, int value);
    void setBeginIndex(int index);
    void setRemindMoment(const QDateTime& moment);
    void showKept(const calendar::KeptTaskFacts& kept);
    void focusField(QWidget* field);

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

    qint64 taskId_ = -1;
    QDateTime remindTime_;
    std::optional<calendar::TaskRecord> saved_;
    // The kept item of the task being edited, if it came from a file.
    calendar::KeptTaskFacts kept_;
};
