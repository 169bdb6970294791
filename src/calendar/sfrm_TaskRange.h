#pragma once

// The days of an iCalendar export or import: from and to, both included. For an export the box "All days" takes
// every task instead; for an import the days bound the occurrences of recurring events.

#include <QDate>
#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace calendar {

class TsfrmTaskRange : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Export, Import };
    TsfrmTaskRange(QWidget* parent, Purpose purpose, const QDate& first, const QDate& last);

    // The chosen days: nothing for Cancel; for an export, an invalid first day means every task.
    std::optional<std::pair<QDate, QDate>> choose();

private:
    void chkAllDaysClick();
    void btnOKClick();

    QDateEdit* editFrom = nullptr;
    QDateEdit* editTo = nullptr;
    QCheckBox* chkAllDays = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

} // namespace calendar
