/*
 * Builds a small popup once, hidden, and reuses it for each task it is given. showTask turns a
 * task into styled lines, lets the text widget measure them, and derives the panel's size, place
 * and scroll range from that height. Scrolling runs through the scroll bar's value, whose change
 * signal moves the text. Presses on child widgets come through an event filter, which keeps the
 * focus on the panel and reports alarm clicks with the task Id and occurrence stored by the last
 * showTask.
 */
#include "HintPanel.h"

#include "HintText.h"
#include "TaskRecord.h"
#include "TaskSlots.h"

#include "skin/CalendarArt.h"
#include "skin/Skin.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

namespace calendar {

namespace {
constexpr int MaxHeight = 207;
constexpr int BarHeight = 21;
// Serves the constructor's first layout alone; showTask sizes the parts again for each task.
constexpr int FullHeight = 206;
} // namespace

THintPanel::THintPanel(QWidget* parent) : QWidget(parent) {
    skin::makePanel(this, "palTaskHint", 0, 0, Width, FullHeight);
    setFocusPolicy(Qt::ClickFocus);
    hide();
    palTopText = skin::place(new QWidget(this), 1, 1, Width - 2, FullHeight - 2 - BarHeight);
    palTopText->setObjectName(QStringLiteral("palTopText"));
    // The 17 pixels of the scroll bar stay reserved even while it is hidden, so the text keeps its
    // width whether or not it overflows.
    scrollboxHint = skin::place(new QWidget(palTopText), 0, 0, palTopText->width() - 17, palTopText->height());
    scrollboxHint->setObjectName(QStringLiteral("scrollboxHint"));
    scrollboxHint->setAutoFillBackground(true);
    QPalette pal = scrollboxHint->palette();
    pal.setColor(QPalette::Window, Qt::white);
    scrollboxHint->setPalette(pal);
    txtTaskHint = skin::place(new THintText(scrollboxHint), 0, 0, 120, 0);
    scrollbarTaskHint =
        skin::place(new QScrollBar(Qt::Vertical, palTopText), palTopText->width() - 17, 0, 17, palTopText->height());
    scrollbarTaskHint->setObjectName(QStringLiteral("scrollbarTaskHint"));
    scrollbarTaskHint->setSingleStep(10);
    scrollbarTaskHint->setPageStep(40);
    scrollbarTaskHint->setFocusPolicy(Qt::NoFocus);
    scrollbarTaskHint->hide();
    connect(scrollbarTaskHint, &QScrollBar::valueChanged, this, &THintPanel::scrollTo);

    palButtonBtns = skin::place(new QWidget(this), 1, FullHeight - 1 - BarHeight, Width - 2, BarHeight);
    palButtonBtns->setObjectName(QStringLiteral("palButtonBtns"));
    // Each picture is named by what it shows, the state of the alarm; its hint says what a click on it does.
    const auto alarmPicture = [this](const char* name, bool on, const QString& shows, const QString& hint) {
        // Both pictures share one spot, so exactly one may be visible; showAlarm sees to that each
        // time a task is shown.
        auto* picture = skin::place(new QLabel(palButtonBtns), 3, 4, 16, 16);
        picture->setObjectName(QString::fromLatin1(name));
        picture->setPixmap(skin::speakerPicture(on));
        picture->setAccessibleName(shows);
        skin::setHint(picture, hint);
        picture->setCursor(Qt::PointingHandCursor);
        return picture;
    };
    imgRemind1 = alarmPicture("imgRemind1", false, QStringLiteral("Alarm off"), QStringLiteral("Enable alarm"));
    imgRemind2 = alarmPicture("imgRemind2", true, QStringLiteral("Alarm on"), QStringLiteral("Disable alarm"));
    btnHintClose = skin::place(new QPushButton(QStringLiteral("x"), palButtonBtns), 112, 5, 17, 15);
    btnHintClose->setObjectName(QStringLiteral("btnHintClose"));
    // The caption is a symbol: the name says what the button does.
    btnHintClose->setAccessibleName(QStringLiteral("Close"));
    skin::setHint(btnHintClose, QStringLiteral("Close"));
    btnHintClose->setFocusPolicy(Qt::NoFocus);
    connect(btnHintClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(txtTaskHint, &THintText::clicked, this, [this] { setFocus(); });
    // A press goes to the child under the pointer, so the panel has to watch its children to take
    // the focus. The text reports its own clicks, and the button and scroll bar refuse focus.
    for (QWidget* w :
         std::initializer_list<QWidget*>{this, palButtonBtns, palTopText, scrollboxHint, imgRemind1, imgRemind2})
        w->installEventFilter(this);
}

void THintPanel::showTask(const TaskRecord& task, const QRect& block) {
    // The title's lines in the title style, a blank line, then the date and the begin on the right. The title is
    // shown as typed: text that looks like a style tag is text.
    QList<MarkupLine> lines;
    const QString title = QString(task.title).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty title still yields one empty line; "a\r\nb" gives two title lines, four with the
    // blank and the date.
    for (const QString& line : title.split(QLatin1Char('\n')))
        lines << MarkupLine{MarkupLine::Title, Qt::AlignLeft, line};
    lines << MarkupLine{MarkupLine::Title, Qt::AlignLeft, QString()};
    lines << MarkupLine{MarkupLine::Date, Qt::AlignRight,
                        QLocale::system().toString(task.date, QLocale::ShortFormat) + QStringLiteral("  ") +
                            HintClockText(task.beginSlot)};
    taskId_ = task.id;
    occurrence_ = task.occurrence;
    raise();
    txtTaskHint->setLines(lines);

    // Borders and button bar take 23 of the 26 added pixels. A text of 100 gives a panel of 126
    // and a view of 103; a text of 250 is capped at 207, leaving a view of 184 and 66 to scroll.
    const int height = std::min(txtTaskHint->height() + 26, MaxHeight);
    int top = block.y() + 2;
    int left = block.x() + 54;
    // Too far right, the panel goes to the block's left with a gap of 6: a block at x 221 gives
    // 275, so left becomes 79 and the panel ends at 215.
    if (left > 274)
        left = block.x() - 142;
    if (top < 2)
        top = 2;
    // Runs after the upper limit and may override it: at the full height of 207 top ends at 1, not
    // 2.
    if (top + height > 200)
        top = 208 - height;
    setGeometry(left, top, Width, height);
    // No layout manager is at work here; palTopText comes first because the sizes and the overflow
    // below are read from its new height.
    palTopText->resize(Width - 2, height - 2 - BarHeight);
    palButtonBtns->move(1, height - 1 - BarHeight);
    scrollboxHint->resize(scrollboxHint->width(), palTopText->height());
    scrollbarTaskHint->setGeometry(palTopText->width() - 17, 0, 17, palTopText->height());
    const int overflow = txtTaskHint->height() - palTopText->height();
    scrollbarTaskHint->setRange(0, std::max(0, overflow));
    scrollbarTaskHint->setValue(0);
    scrollbarTaskHint->setVisible(overflow > 0);
    // setValue emits nothing when the value is already 0, so the text is moved back explicitly.
    scrollTo(0);

    show();
    showAlarm(task.remindNeed);
    setFocus();
}

void THintPanel::showAlarm(bool on) {
    imgRemind2->setVisible(on);
    imgRemind1->setVisible(!on);
}

void THintPanel::scrollText(int delta) {
    // The scroll bar clamps the value to its range, so a text that fits stays put.
    scrollbarTaskHint->setValue(scrollbarTaskHint->value() + delta);
}

void THintPanel::scrollTo(int position) {
    txtTaskHint->move(0, -position);
}

bool THintPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == imgRemind1 || watched == imgRemind2) {
            // The picture clicked shows the old state, so a press on the "off" one arms the alarm.
            const bool on = watched == imgRemind1;
            showAlarm(on);
            setFocus();
            // Sent after the picture has changed, so a directly connected listener can still set
            // it back with showAlarm.
            emit alarmToggled(taskId_, occurrence_, on);
        } else {
            setFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace calendar
