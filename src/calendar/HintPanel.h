#pragma once

// The hint panel of the week grid: a task's title, date and begin over its block, its alarm switch and a close
// button. It shows the task the page gives it and keeps that task's Id.

#include <QDateTime>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

namespace calendar {

class THintText;
struct TaskRecord;

class THintPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 136;

    explicit THintPanel(QWidget* parent);

    // Shows the task beside its block (the block's geometry in the panel's parent) and takes the focus.
    void showTask(const TaskRecord& task, const QRect& block);
    // The task shown, or -1 before the first.
    qint64 taskId() const { return taskId_; }
    // For an occurrence of a series (taskId is the series' row): the start its rule gave it.
    QDateTime occurrence() const { return occurrence_; }
    // Shows the alarm switch as armed or not.
    void showAlarm(bool on);
    // Scrolls the text when it is longer than the panel.
    void scrollText(int delta);

signals:
    // The alarm switch was clicked: arm (on) or disarm the shown task or occurrence.
    void alarmToggled(qint64 id, const QDateTime& occurrence, bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollTo(int position);

    QWidget* palTopText = nullptr;
    QWidget* scrollboxHint = nullptr;
    THintText* txtTaskHint = nullptr;
    QScrollBar* scrollbarTaskHint = nullptr;
    QWidget* palButtonBtns = nullptr;
    QLabel* imgRemind1 = nullptr;
    QLabel* imgRemind2 = nullptr;
    QPushButton* btnHintClose = nullptr;
    qint64 taskId_ = -1;
    QDateTime occurrence_;
};

} // namespace calendar
