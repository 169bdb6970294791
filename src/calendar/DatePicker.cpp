/*
 * Builds the labels, marks and buttons once and from then on only rewrites them. showMonth fills
 * the day labels from MonthDayCells and keeps the date and the cells; eventFilter later uses both
 * to turn a press on a label into a date. That lookup takes the label's index as the index into
 * cells_, so the cells have to be listed row by row, as the labels are. A click changes nothing
 * here by itself: the marks move when showMonth is called again.
 */
#include "DatePicker.h"

#include "TaskSlots.h"

#include "skin/Skin.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

namespace calendar {

namespace {

constexpr int SilverColor = 12632256;

QLabel* pickerLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h, bool bold) {
    auto* label = skin::place(new QLabel(text, parent), x, y, w, h);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QWidget* colourPicture(QWidget* parent, const char* name, const QColor& colour, int x, int y, int w, int h) {
    auto* picture = skin::place(new QWidget(parent), x, y, w, h);
    picture->setObjectName(QString::fromLatin1(name));
    // A plain child widget does not paint its palette's window colour unless this is set.
    picture->setAutoFillBackground(true);
    QPalette pal = picture->palette();
    pal.setColor(QPalette::Window, colour);
    picture->setPalette(pal);
    return picture;
}

} // namespace

TDatePicker::TDatePicker(QWidget* parent) : QWidget(parent) {
    skin::makePanel(this, "palDatePicker", 16, 168, 137, 129);
    auto* palWeekChange = skin::place(new QWidget(this), 1, 1, 135, 17);
    palWeekChange->setObjectName(QStringLiteral("palWeekChange"));
    auto* previous = monthButton(palWeekChange, "btnPrevMonth", QStringLiteral("< month"),
                                 QStringLiteral("Change date to last month"), 0);
    auto* today = monthButton(palWeekChange, "btnToday", QStringLiteral("today"), QStringLiteral("Go to today"), 45);
    auto* next = monthButton(palWeekChange, "btnNextMonth", QStringLiteral("month >"),
                             QStringLiteral("Change date to next month"), 90);
    connect(previous, &QPushButton::clicked, this, &TDatePicker::previousMonthClicked);
    connect(today, &QPushButton::clicked, this, &TDatePicker::todayClicked);
    connect(next, &QPushButton::clicked, this, &TDatePicker::nextMonthClicked);

    // The marks lie behind the day labels.
    imgWeekBar = colourPicture(this, "imgWeekBar", QColor(255, 240, 240), 8, DayLabelTop(1) - 1, 118, 14);
    // Siblings stack in order of creation: the day mark covers the week bar, and the labels made
    // afterwards cover both.
    imgDayBar =
        colourPicture(this, "imgDayBar", QColor(172, 211, 115), DayLabelLeft(1) + 1, DayLabelTop(1) - 1, 15, 14);
    lblDate = pickerLabel(this, QStringLiteral("lblDate"), QString(), 8, 20, 121, 14, true);
    const char* const weekdays[PickerColumns] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int c = 1; c <= PickerColumns; ++c)
        pickerLabel(this, QStringLiteral("lblWeekday%1").arg(c), QString::fromLatin1(weekdays[c - 1]), DayLabelLeft(c),
                    35, 17, 17, true);
    for (int r = 1; r <= PickerRows; ++r)
        for (int c = 1; c <= PickerColumns; ++c) {
            QLabel* label = pickerLabel(this, QStringLiteral("lblday%1%2").arg(r).arg(c), QString(), DayLabelLeft(c),
                                        DayLabelTop(r), 17, 17, false);
            label->setCursor(Qt::PointingHandCursor);
            // Rows and columns count from 1 and the array from 0: row 2, column 3 goes to (2 - 1)
            // * 7 + 3 - 1 = 9. dayLabel uses the same formula.
            lblday_[size_t((r - 1) * PickerColumns + c - 1)] = label;
        }
    // Runs last, since only children that exist by now get the filter. The button strip is left
    // out, so quick repeated clicks on a month button do not count as double-clicks on the picker.
    for (QObject* child : children())
        if (child != palWeekChange)
            child->installEventFilter(this);
}

QPushButton* TDatePicker::monthButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                                      int x) {
    auto* button = skin::place(new QPushButton(caption, parent), x, 0, 45, 17);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Captions such as "< month" contain a symbol, so a screen reader gets the wording of the
    // hint.
    button->setAccessibleName(hint);
    button->setProperty("skin", QStringLiteral("strip"));
    return button;
}

void TDatePicker::showMonth(const QDate& date, const QSet<QDate>& busy) {
    shown_ = date;
    cells_ = MonthDayCells(date);
    for (const DayCell& cell : cells_) {
        QLabel* label = dayLabel(cell.row, cell.column);
        label->setText(QString::number(cell.date.day()));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, cell.silver ? skin::colorFromValue(SilverColor) : QColor(Qt::black));
        label->setPalette(pal);
        QFont font = label->font();
        // Set for busy and free days alike, because the labels are reused and would keep the bold
        // of the month shown before.
        font.setBold(busy.contains(cell.date));
        label->setFont(font);
        label->setAccessibleName(QLocale().toString(cell.date, QLocale::LongFormat));
        // The day mark moves both ways, the week bar only down to the row. If no cell holds the
        // date, both marks stay where they were.
        if (cell.date == date) {
            imgDayBar->move(label->x() + 1, label->y() - 1);
            imgWeekBar->move(imgWeekBar->x(), label->y() - 1);
        }
    }
    lblDate->setText(MonthCaptionText(date));
}

// Gives -1 for filtered children that are not day labels, such as the marks and the captions.
int TDatePicker::labelIndex(const QObject* label) const {
    const auto found = std::find(lblday_.begin(), lblday_.end(), label);
    return found == lblday_.end() ? -1 : int(found - lblday_.begin());
}

bool TDatePicker::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends the first press of a double-click as an ordinary press, so a day label reports
    // dateClicked before doubleClicked. Returning true keeps the event from reaching
    // mouseDoubleClickEvent through the parent and being reported twice.
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
        return true;
    }
    const int index = labelIndex(watched);
    // Until showMonth has run, cells_ is empty, and the size check makes such a press choose
    // nothing.
    if (event->type() == QEvent::MouseButtonPress && index >= 0 && index < cells_.size() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const DayCell& cell = cells_.at(index);
        // Worked out before the signal: a receiver that calls showMonth replaces cells_, and cell
        // must not be used after that.
        const QDate date = DayClickDate(shown_, cell.date.day(), cell.silver, cell.row);
        if (date.isValid())
            emit dateClicked(date);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Covers double-clicks on the picker's own surface, which the filter on its children does not see.
void TDatePicker::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}

} // namespace calendar
