#pragma once

// The alarm window: shows a task whose reminder has fallen due, plays its sound and, when it closes with
// "Remind once again in" checked, arms the reminder once more for the chosen delay. It is not modal, stays on top
// of all other windows and frees itself when closed. It belongs to no window, so that the dialogs, modal to the
// window they were opened from, leave it the mouse and the keyboard; it opens beside an open dialog rather than
// over its buttons, or, where the screen has no room beside it, under the dialog.

#include <QDateTime>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

class TfrmAlarm : public QDialog {
    Q_OBJECT
public:
    // The window centres itself on mainWindow when shown; without one, or while it is hidden, on the screen. It is
    // not the window's parent: whoever makes the window frees it if it is still open when the main window goes.
    explicit TfrmAlarm(QWidget* mainWindow = nullptr);

    // Reads the task, fills the window, plays the task's sound and shows the window. When no row has that Id (or
    // the store failed, the error has been shown) nothing is shown, the window frees itself without emitting
    // closed, and the answer is false. For an occurrence of a series, id is the series and occurrence the start its
    // rule gave it: the window shows that occurrence's day, and its snooze is that occurrence's alone.
    bool ShowAlarm(qint64 id, const QDateTime& occurrence = {});

    qint64 taskId() const { return taskId_; }
    const QDateTime& occurrence() const { return occurrence_; }

    void btnCloseClick();

signals:
    // Emitted once, for every way of closing, after the snooze has been written.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window as btnClose does.
    void reject() override;

private:
    void FormCreate();
    // Places the window before it shows; true when it hides nothing of an open dialog.
    bool placeWindow();
    void FormClose();

    QTabWidget* pgAlarms = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDateTime = nullptr;
    QScrollArea* palContent = nullptr;
    QLabel* lblContent = nullptr;
    QCheckBox* chkSnooze = nullptr;
    QSpinBox* editBefore = nullptr;
    QComboBox* cbBeforeUnit = nullptr;
    QPushButton* btnClose = nullptr;

    QPointer<QWidget> mainWindow_;
    qint64 taskId_ = -1;
    QDateTime occurrence_;
    bool shown_ = false;   // ShowAlarm found the task
    bool closing_ = false; // the closing steps have run
};
