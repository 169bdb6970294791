#pragma once

// The month date picker of the calendar page: the month caption, the month buttons and 42 day labels, the days
// that hold tasks in bold and marks behind the selected day and its week. It shows what the page tells it and
// reports clicks; the selected date belongs to the page.

#include "MonthDays.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace calendar {

class TDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit TDatePicker(QWidget* parent);

    // Shows the month of date with date marked; busy days are set in bold.
    void showMonth(const QDate& date, const QSet<QDate>& busy);

signals:
    // A left click on a day label, with the date it means; other buttons choose nothing.
    void dateClicked(const QDate& date);
    void previousMonthClicked();
    void todayClicked();
    void nextMonthClicked();
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPushButton* monthButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, int x);
    // The label of row 1..6 and column 1 (Sunday) .. 7 (Saturday).
    QLabel* dayLabel(int row, int column) const { return lblday_[size_t((row - 1) * PickerColumns + column - 1)]; }
    int labelIndex(const QObject* label) const;

    QLabel* lblDate = nullptr;
    QWidget* imgWeekBar = nullptr;
    QWidget* imgDayBar = nullptr;
    std::array<QLabel*, PickerRows * PickerColumns> lblday_{};
    QDate shown_;
    QList<DayCell> cells_;
};

} // namespace calendar
