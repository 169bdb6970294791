/*
 * Shows one calendar task in a three-page dialog, lets the user change it and writes the result
 * through the task store. A public entry runs its Prepare step, which fills the controls and sets
 * taskId_, writes_ and keptRule_, then runs the modal loop and returns saved_, the record the
 * store gave back. On Save the input is checked, gathered into a TaskRecord and handed to
 * writeEntered, which picks by writes_ between a plain task, one occurrence and a whole series.
 * The controls themselves hold the input until then, so the order in which a Prepare step fills
 * them matters: several handlers read neighbouring fields.
 */
#include "sfrm_TaskEdit.h"

#include "SeriesStore.h"
#include "TaskRecord.h"
#include "TaskSlots.h"
#include "TaskStore.h"
#include "TaskValidation.h"

#include "calendar/AlarmSounds.h"
#include "core/Clock.h"
#include "skin/CalendarArt.h"
#include "skin/DrawnList.h"
#include "skin/ImageList.h"
#include "skin/MemoText.h"
#include "skin/PageControl.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>

#include <algorithm>

using namespace skin;

namespace {

// Both roles hang on the entries of cbGroup: the list painter reads the icon from there, and
// enteredTask reads the category's id back.
constexpr int CategoryIdRole = Qt::UserRole;
constexpr int CategoryIconRole = Qt::UserRole + 1;
constexpr int BarColor = 4179597; // green of the priority and progress bars
// A bar is one pixel wide per percent, so this is the greatest value and the greatest width at
// once. Changing it without changing the frame's width of 106 pixels breaks the scale.
constexpr int BarMaximum = 100;
constexpr int BarInset = 3; // the bar begins this far inside its frame

QComboBox* dropDown(QWidget* parent, const char* name, int x, int y, int w, const QString& hint) {
    auto* box = place(new QComboBox(parent), x, y, w, 20);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    return box;
}

// A QSpinBox forces a value set from code into its range as well. A stored "before" of 0, for
// example, shows as 1 in a box that begins at 1, and it is the shown value that is read back on
// saving.
QSpinBox* spinEdit(QWidget* parent, const char* name, int minimum, int maximum, int x, int y, int w) {
    auto* box = place(new QSpinBox(parent), x, y, w, 20);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
}

// The editor takes the panel's inner rectangle once, so the panel must have its final size and
// frame before the call. Tab leaves the field instead of typing a tab character, which keeps the
// keyboard path through the dialog intact.
QPlainTextEdit* memoBox(QWidget* panel, const char* name) {
    auto* edit = new QPlainTextEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(panel->contentsRect());
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setTabChangesFocus(true);
    return edit;
}

// Room around the percent inside a bar, and between a short bar and the percent beside it.
constexpr int TextGap = 3;

// A priority or progress bar: a green strip as wide as its value, with its percent centred on it. A strip too short
// for the whole percent (the lowest values are a few pixels wide) leaves it to its frame, which writes it just right
// of the strip, so the percent is never cut off.
class ValueBar : public QLabel {
public:
    using QLabel::QLabel;
    // Strip and frame both ask this question, so exactly one of them writes the percent. With a
    // text 15 pixels wide the strip must be at least 21 pixels wide (15 + 2 * 3); at 20 the frame
    // takes over.
    bool textFits() const { return fontMetrics().horizontalAdvance(text()) + 2 * TextGap <= width(); }

protected:
    // Replaces QLabel's own painting completely. Calling the base class here would draw the
    // label's text a second time, also in the case where it does not fit.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), colorFromValue(BarColor));
        if (!textFits())
            return;
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The sunken frame behind a ValueBar. Bar and frame are siblings under one parent, not parent and
// child; the paint code relies on that when it converts the bar's position.
class BarFrame : public QFrame {
public:
    using QFrame::QFrame;
    // Keeps a plain pointer; the bar belongs to the parent widget the two share.
    void setBar(ValueBar* bar) { bar_ = bar; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (bar_ == nullptr || bar_->textFits())
            return;
        QPainter painter(this);
        painter.setFont(bar_->font());
        painter.setPen(Qt::black);
        // The bar's position is in the parent's coordinates and has to be brought into the
        // frame's. A bar at (67, 19) with its frame at (64, 16) gives a strip at (3, 3); if it is
        // 5 pixels wide, the text begins at 3 + 5 + 3 = 11.
        const QRect strip(mapFromParent(bar_->pos()), bar_->size());
        const int left = strip.left() + strip.width() + TextGap;
        // QRect::right() is the last column inside the rectangle, hence the + 1 to get the width
        // from the text's start up to the frame's inner edge.
        painter.drawText(QRect(left, strip.top(), contentsRect().right() + 1 - left, strip.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, bar_->text());
    }

private:
    ValueBar* bar_ = nullptr;
};

// The size follows from the bar inside: 100 pixels of scale and 3 of inset on either side make
// 106, and a bar 15 pixels high with the same inset makes 21.
BarFrame* barFrame(QWidget* parent, const char* name, int x, int y, const QString& hint) {
    auto* frame = place(new BarFrame(parent), x, y, 106, 21);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setToolTip(hint);
    return frame;
}

// The bar inside its frame, at x, y of the frame's parent.
ValueBar* bar(BarFrame* frame, const char* name, int x, int y) {
    // The bar is made as a later sibling of the frame, so it is stacked above it. Its width starts
    // at 0 and gets a meaning when setBarValue runs.
    auto* label = place(new ValueBar(frame->parentWidget()), x, y, 0, 15);
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(frame->toolTip());
    frame->setBar(label);
    return label;
}

// A weekly rule on days without the series' first day begins on the first of them, so that the series' row, which is
// its first occurrence, is one of its occurrences: the days from `date` to that day, 0 for every other rule.
int daysToFirstOccurrence(const calendar::RepeatRule& rule, const QDate& date) {
    int shift = 0;
    // Six steps are enough: together with the first day they cover a week, and the set is not
    // empty, so the seventh day must match if the others did not. From a Wednesday with Monday and
    // Friday ticked, Wednesday and Thursday fail and Friday matches, which gives 2. With no
    // weekday ticked the date stays.
    while (rule.frequency == calendar::RepeatRule::Frequency::Weekly && !rule.weekdays.isEmpty() && shift < 6 &&
           !rule.weekdays.contains(Qt::DayOfWeek(date.addDays(shift).dayOfWeek())))
        ++shift;
    return shift;
}

// Moves the reminder by the same number of days as the task, so the time between the two stays
// what the user chose. An invalid reminder moment stays invalid.
calendar::TaskRecord shiftedDays(calendar::TaskRecord task, int days) {
    task.date = task.date.addDays(days);
    if (task.remindTime.isValid())
        task.remindTime = task.remindTime.addDays(days);
    return task;
}

void information(const QString& text) {
    skin::skMessage.MessageDlg(text, MessageKind::Information, MessageButtons::Ok);
}

} // namespace

TsfrmTaskEdit::TsfrmTaskEdit(QWidget* parent) : FormDialog(parent) {
    FormCreate();
}

// The pages are built completely before the signals are connected. Adding the first entries to an
// empty combo box already changes its current index, and a handler such as repeatChanged would
// then reach for controls that do not exist yet.
void TsfrmTaskEdit::FormCreate() {
    fixedDialog(this, "sfrmTaskEdit", QStringLiteral("Tessaly - Task Information"), 506, 398);

    pgTaskEditor = place(new PageControl(this, "pgTaskEditor", 40), 16, 16, 465, 353);
    pgTaskEditor->setIconSize(QSize(48, 32));
    auto* tabGeneral = new QWidget;
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    auto* tabDetail = new QWidget;
    tabDetail->setObjectName(QStringLiteral("tabDetail"));
    pgTaskEditor->addTab(tabGeneral, QIcon(skin::taskGeneralTabPicture()), QStringLiteral("General  "));
    pgTaskEditor->addTab(tabDetail, QIcon(skin::taskDetailTabPicture()), QStringLiteral("Detail   "));
    // The repeat settings have a sheet of their own, so the General and Detail sheets keep every control in place.
    auto* tabRepeat = new QWidget;
    tabRepeat->setObjectName(QStringLiteral("tabRepeat"));
    pgTaskEditor->addTab(tabRepeat, QStringLiteral("Repeat   "));
    createGeneralTab(tabGeneral);
    createDetailTab(tabDetail);
    createRepeatTab(tabRepeat);

    btnSave = commandButton(this, "btnSave", QStringLiteral("&Save"),
                            QStringLiteral("Save changes to database and close window"), 280, 320);
    btnCancel = commandButton(this, "btnCancel", QStringLiteral("&Cancel"),
                              QStringLiteral("Cancel change and close window"), 368, 320);
    // The buttons lie within the page control's area, which reaches down to y = 369 while they
    // begin at 320. They have to be stacked above it to be seen and clicked.
    btnSave->raise();
    btnCancel->raise();

    takeKeysFirst({editSubject,       cbGroup,           cbIcon,
                   editContent,       editMonth,         editDay,
                   editYear,          cbTimeBegin,       cbTimeEnd,
                   chkRemind,         editBefore,        cbBeforeUnit,
                   cbSound,           btnPlay,           cbRepeat,
                   editEvery,         chkWeekdays.at(0), chkWeekdays.at(1),
                   chkWeekdays.at(2), chkWeekdays.at(3), chkWeekdays.at(4),
                   chkWeekdays.at(5), chkWeekdays.at(6), cbMonthlyBy,
                   cbRepeatEnd,       editUntil,         editCount,
                   btnSave,           btnCancel});
    // The bars are labels and frames without signals for the mouse, so their presses and moves are
    // caught in eventFilter. Strip and frame are both watched: a click right of a short strip
    // lands on the frame.
    for (QWidget* control : {static_cast<QWidget*>(prgPrority), static_cast<QWidget*>(prgProgress),
                             static_cast<QWidget*>(prgPrority2), static_cast<QWidget*>(prgProgress2)})
        control->installEventFilter(this);

    connect(btnSave, &QPushButton::clicked, this, &TsfrmTaskEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsfrmTaskEdit::btnCancelClick);
    connect(btnPlay, &QPushButton::clicked, this, &TsfrmTaskEdit::btnPlayClick);
    connect(cbTimeBegin, &QComboBox::currentIndexChanged, this, &TsfrmTaskEdit::cbTimeBeginClick);
    connect(chkRemind, &QCheckBox::toggled, this, &TsfrmTaskEdit::chkRemindClick);
    connect(editBefore, &QSpinBox::valueChanged, this, &TsfrmTaskEdit::editBeforeChange);
    connect(cbBeforeUnit, &QComboBox::currentIndexChanged, this, &TsfrmTaskEdit::editBeforeChange);
    for (QSpinBox* box : {editEvery, editCount, editDay, editMonth, editYear})
        connect(box, &QSpinBox::valueChanged, this, &TsfrmTaskEdit::repeatChanged);
    for (QComboBox* box : {cbRepeat, cbMonthlyBy, cbRepeatEnd, cbTimeBegin})
        connect(box, &QComboBox::currentIndexChanged, this, &TsfrmTaskEdit::repeatChanged);
    for (QCheckBox* box : std::as_const(chkWeekdays))
        connect(box, &QCheckBox::toggled, this, &TsfrmTaskEdit::repeatChanged);
    connect(editUntil, &QDateEdit::dateChanged, this, &TsfrmTaskEdit::repeatChanged);
}

// The order of the entries in cbRepeat, cbMonthlyBy and cbRepeatEnd is part of the logic.
// enteredRule casts their indexes straight to the enums of RepeatRule and showRule casts back, so
// an entry may not be moved or inserted without the matching change to the enum.
void TsfrmTaskEdit::createRepeatTab(QWidget* sheet) {
    backgroundLabel(sheet);
    new TitleBar(sheet, "titleRepeat", QStringLiteral("Repeat"), 16, 16, 425);
    QWidget* palRepeat = panel(sheet, "palRepeat", 16, 32, 425, 217);
    cbRepeat = dropDown(palRepeat, "cbRepeat", 64, 16, 97, QStringLiteral("How the task repeats"));
    cbRepeat->addItems({QStringLiteral("None"), QStringLiteral("Daily"), QStringLiteral("Weekly"),
                        QStringLiteral("Monthly"), QStringLiteral("Yearly")});
    fieldCaption(palRepeat, QStringLiteral("Repeat:"), 0, 16, cbRepeat);
    editEvery = spinEdit(palRepeat, "editEvery", 1, 999, 232, 16, 49);
    fieldCaption(palRepeat, QStringLiteral("Every:"), 168, 16, editEvery);
    lblEveryUnit = place(new QLabel(palRepeat), 288, 19, 60, 13);
    lblEveryUnit->setObjectName(QStringLiteral("lblEveryUnit"));

    fieldCaption(palRepeat, QStringLiteral("On:"), 0, 48, nullptr);
    const QStringList days = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                              QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                              QStringLiteral("Sun")};
    // Position i in chkWeekdays stands for Qt::DayOfWeek(i + 1), because Qt counts Monday as 1 and
    // Sunday as 7. enteredRule and showRule both depend on this order, and FormCreate takes the
    // seven boxes by position.
    for (int i = 0; i < days.size(); ++i) {
        auto* box = place(new QCheckBox(days.at(i), palRepeat), 64 + 48 * i, 50, 46, 17);
        box->setObjectName(QStringLiteral("chk") + days.at(i));
        box->setAccessibleName(days.at(i));
        chkWeekdays << box;
    }

    cbMonthlyBy = dropDown(palRepeat, "cbMonthlyBy", 64, 80, 193, QStringLiteral("Which day of the month"));
    cbMonthlyBy->addItems({QStringLiteral("On the same day"), QStringLiteral("On the same weekday"),
                           QStringLiteral("On the last such weekday")});
    fieldCaption(palRepeat, QStringLiteral("Monthly:"), 0, 80, cbMonthlyBy);

    cbRepeatEnd = dropDown(palRepeat, "cbRepeatEnd", 64, 112, 97, QStringLiteral("When the repeating ends"));
    cbRepeatEnd->addItems({QStringLiteral("Never"), QStringLiteral("Until"), QStringLiteral("After")});
    fieldCaption(palRepeat, QStringLiteral("Ends:"), 0, 112, cbRepeatEnd);
    editUntil = place(new QDateEdit(palRepeat), 168, 112, 97, 20);
    editUntil->setObjectName(QStringLiteral("editUntil"));
    editUntil->setCalendarPopup(true);
    editUntil->setAccessibleName(QStringLiteral("Until"));
    editCount = spinEdit(palRepeat, "editCount", 1, 999, 272, 112, 49);
    editCount->setAccessibleName(QStringLiteral("Times"));
    editCount->setSuffix(QStringLiteral(" times"));

    lblRepeatWords = place(new QLabel(palRepeat), 16, 152, 393, 40);
    lblRepeatWords->setObjectName(QStringLiteral("lblRepeatWords"));
    lblRepeatWords->setWordWrap(true);
    lblRepeatWords->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The begin list counts quarter hours from midnight: index 37 is 37 * 15 = 555 minutes, or 09:15.
// If the three date fields form no real date, the result is invalid, and callers have to expect
// that.
QDateTime TsfrmTaskEdit::enteredStart() const {
    const QDate date(editYear->value(), editMonth->value(), editDay->value());
    return QDateTime(date, QTime(0, 0).addSecs(cbTimeBegin->currentIndex() * 15 * 60));
}

// Builds the rule from the controls and copies just the parts that the chosen frequency and end
// use. A count of 5 left in its field while the list says "Never" thus does not enter the rule,
// and a task without repetition gets a rule with its defaults untouched.
calendar::RepeatRule TsfrmTaskEdit::enteredRule() const {
    using calendar::RepeatRule;
    RepeatRule rule;
    rule.frequency = RepeatRule::Frequency(cbRepeat->currentIndex());
    if (!rule.repeats())
        return rule;
    rule.interval = editEvery->value();
    if (rule.frequency == RepeatRule::Frequency::Weekly)
        for (int i = 0; i < chkWeekdays.size(); ++i)
            if (chkWeekdays.at(i)->isChecked())
                rule.weekdays << Qt::DayOfWeek(i + 1);
    if (rule.frequency == RepeatRule::Frequency::Monthly)
        rule.monthlyBy = RepeatRule::MonthlyBy(cbMonthlyBy->currentIndex());
    rule.end = RepeatRule::End(cbRepeatEnd->currentIndex());
    if (rule.end == RepeatRule::End::Until)
        rule.until = editUntil->date();
    if (rule.end == RepeatRule::End::Count)
        rule.count = editCount->value();
    return rule;
}

// Fills the Repeat page from a rule. The date and begin time must be in their fields already,
// since the proposed end date and the words below are worked out from them; keptRule_ must be set
// too, as repeatChanged reads it.
void TsfrmTaskEdit::showRule(const calendar::RepeatRule& rule, bool editable) {
    {
        // Without the blockers the first changed control would run repeatChanged on a mixture of
        // the old and the new rule. The single call at the end replaces those signals and also
        // applies the new repeatEditable_.
        const QSignalBlocker a(cbRepeat), b(editEvery), c(cbMonthlyBy), d(cbRepeatEnd), e(editUntil), f(editCount);
        cbRepeat->setCurrentIndex(int(rule.frequency));
        editEvery->setValue(rule.interval);
        cbMonthlyBy->setCurrentIndex(int(rule.monthlyBy));
        cbRepeatEnd->setCurrentIndex(int(rule.end));
        // A rule without an end date still needs something to show, so the field proposes three
        // months after the task's day. enteredRule ignores it unless "Until" is chosen.
        editUntil->setDate(rule.until.isValid() ? rule.until : enteredStart().date().addMonths(3));
        // The field starts at 1, so a rule that holds no count is shown as one time.
        editCount->setValue(std::max(rule.count, 1));
        for (int i = 0; i < chkWeekdays.size(); ++i) {
            const QSignalBlocker g(chkWeekdays.at(i));
            chkWeekdays.at(i)->setChecked(rule.weekdays.contains(Qt::DayOfWeek(i + 1)));
        }
    }
    repeatEditable_ = editable;
    repeatChanged();
}

// Brings the Repeat page in line with its own state: which controls are open, the unit beside the
// interval and the rule in words. It changes no input and can therefore be called as often as
// needed.
void TsfrmTaskEdit::repeatChanged() {
    using Frequency = calendar::RepeatRule::Frequency;
    const calendar::RepeatRule rule = enteredRule();
    // Two things close the page: the caller's decision, as for a single occurrence, and a kept
    // rule text that the controls cannot express. In the second case the controls show a default
    // rule, and letting the user edit it would suggest that it is the stored one.
    const bool open = repeatEditable_ && keptRule_.isEmpty();
    cbRepeat->setEnabled(open);
    editEvery->setEnabled(open && rule.repeats());
    for (QCheckBox* box : std::as_const(chkWeekdays))
        box->setEnabled(open && rule.frequency == Frequency::Weekly);
    cbMonthlyBy->setEnabled(open && rule.frequency == Frequency::Monthly);
    cbRepeatEnd->setEnabled(open && rule.repeats());
    editUntil->setEnabled(open && rule.end == calendar::RepeatRule::End::Until);
    editCount->setEnabled(open && rule.end == calendar::RepeatRule::End::Count);
    // Indexed by the frequency's number, with an empty text for "None", so the order must follow
    // the enum just as the entries of cbRepeat do.
    static const QStringList units = {QString(), QStringLiteral("days"), QStringLiteral("weeks"),
                                      QStringLiteral("months"), QStringLiteral("years")};
    showText(lblEveryUnit, units.at(int(rule.frequency)));
    const QDateTime start = enteredStart();
    QString words;
    if (!start.isValid())
        words = QString();
    else if (!keptRule_.isEmpty())
        words = calendar::rruleInWords(keptRule_, start);
    else if (rule.repeats())
        words = calendar::repeatInWords(rule, start.date());
    else
        words = QStringLiteral("Does not repeat");
    showText(lblRepeatWords, words);
}

void TsfrmTaskEdit::createGeneralTab(QWidget* sheet) {
    backgroundLabel(sheet);
    new TitleBar(sheet, "titleSubject", QStringLiteral("Subject"), 16, 16, 217);
    QWidget* palSubject = panel(sheet, "palSubject", 16, 32, 217, 89);
    editSubject = memoBox(palSubject, "editSubject");
    editSubject->setAccessibleName(QStringLiteral("Subject"));

    new TitleBar(sheet, "titleCategory", QStringLiteral("Category"), 248, 16, 193);
    QWidget* palBasic = panel(sheet, "palBasic", 248, 32, 193, 89);
    // The picture comes from the entry's icon role and not from its row, because categories choose
    // their icons freely. The text starts 25 pixels in, to the right of the picture.
    cbGroup =
        place(new DrawnComboBox(palBasic, 20,
                                [](QPainter& p, const QRect& r, const QModelIndex& index) {
                                    skin::ImageLists::instance().TaskClass.draw(p, r.topLeft(),
                                                                                index.data(CategoryIconRole).toInt());
                                    p.drawText(QRect(r.left() + 25, r.top() + 1, r.width() - 25, r.height() - 1),
                                               Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
                                }),
              64, 16, 105, 20);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setToolTip(QStringLiteral("Category for this task"));
    fieldCaption(palBasic, QStringLiteral("Category:"), 0, 16, cbGroup);
    // Here the row is the picture's number. The entries have empty texts, and the current index is
    // what enteredTask stores as the task's icon, so the list may not be sorted or filtered.
    cbIcon = place(new DrawnComboBox(palBasic, 22,
                                     [](QPainter& p, const QRect& r, const QModelIndex& index) {
                                         skin::ImageLists::instance().Task.draw(p, r.topLeft(), index.row());
                                     }),
                   64, 48, 43, 20);
    cbIcon->setObjectName(QStringLiteral("cbIcon"));
    cbIcon->setToolTip(QStringLiteral("Icon displayed in to-do tasks"));
    fieldCaption(palBasic, QStringLiteral("Icon:"), 0, 48, cbIcon);

    new TitleBar(sheet, "titleContent", QStringLiteral("Content"), 16, 144, 425);
    QWidget* palContent = panel(sheet, "palContent", 16, 160, 425, 89);
    editContent = memoBox(palContent, "editContent");
    editContent->setAccessibleName(QStringLiteral("Content"));

    // Below the content, left of the buttons: what the original of an imported task holds beyond these fields.
    lblKeptExtras = hintText(sheet, QString(), 16, 260);
    lblKeptExtras->setObjectName(QStringLiteral("lblKeptExtras"));
    lblKeptExtras->setGeometry(16, 256, 236, 30);
    lblKeptExtras->setWordWrap(true);
    lblKeptExtras->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Stays hidden until showKept has a line to show.
    lblKeptExtras->hide();
}

void TsfrmTaskEdit::createDetailTab(QWidget* sheet) {
    backgroundLabel(sheet);
    new TitleBar(sheet, "titleDate", QStringLiteral("Date & Time"), 16, 16, 217);
    QWidget* palBirthday = panel(sheet, "palBirthday", 16, 32, 217, 89);
    editMonth = spinEdit(palBirthday, "editMonth", 1, 12, 64, 16, 33);
    // The day runs to 31 whatever the month is, so the three fields can hold a date that does not
    // exist, such as 31 April. Code that reads them has to cope with an invalid QDate;
    // ValidateTask turns such a date down before saving.
    editDay = spinEdit(palBirthday, "editDay", 1, 31, 104, 16, 33);
    editYear = spinEdit(palBirthday, "editYear", 1, 9999, 144, 16, 57);
    fieldCaption(palBirthday, QStringLiteral("Date:"), 0, 16, editMonth);
    editMonth->setAccessibleName(QStringLiteral("Month"));
    editDay->setAccessibleName(QStringLiteral("Day"));
    editYear->setAccessibleName(QStringLiteral("Year"));
    cbTimeBegin = dropDown(palBirthday, "cbTimeBegin", 64, 48, 57, QStringLiteral("Begin time of task"));
    cbTimeBegin->addItems(calendar::BeginListEntries());
    fieldCaption(palBirthday, QStringLiteral("From:"), 0, 48, cbTimeBegin);
    cbTimeEnd = dropDown(palBirthday, "cbTimeEnd", 144, 48, 57, QStringLiteral("End time of task"));
    cbTimeEnd->addItems(calendar::EndListEntries());
    fieldCaption(palBirthday, QStringLiteral("To:"), 121, 48, cbTimeEnd, 20);

    new TitleBar(sheet, "titlePrority", QStringLiteral("Prority & Progress"), 248, 16, 193);
    QWidget* palPrority = panel(sheet, "palPrority", 248, 32, 193, 89);
    // The frame has to exist before its bar: bar() takes the parent and the hint from it and
    // registers the new strip with it.
    BarFrame* priorityFrame = barFrame(palPrority, "prgPrority2", 64, 16, QStringLiteral("Task prority"));
    prgPrority2 = priorityFrame;
    fieldCaption(palPrority, QStringLiteral("Prority:"), 0, 16, prgPrority2);
    prgPrority = bar(priorityFrame, "prgPrority", 67, 19);
    BarFrame* progressFrame = barFrame(palPrority, "prgProgress2", 64, 48, QStringLiteral("Task progress"));
    prgProgress2 = progressFrame;
    fieldCaption(palPrority, QStringLiteral("Progress:"), 0, 48, prgProgress2);
    prgProgress = bar(progressFrame, "prgProgress", 67, 51);

    new TitleBar(sheet, "titleReminder", QStringLiteral("Reminder settings"), 16, 144, 425);
    QWidget* palReminder = panel(sheet, "palReminder", 16, 160, 425, 89);
    chkRemind = place(new QCheckBox(QStringLiteral("Remind at the time of"), palReminder), 16, 16, 145, 17);
    chkRemind->setObjectName(QStringLiteral("chkRemind"));
    chkRemind->setToolTip(QStringLiteral("Check to enable alarm of this task"));
    // Wider than the moment's text needs at the skin's font, so that no part of it is cut off.
    lblRemindtime = hintText(palReminder, QString(), 171, 18);
    lblRemindtime->setObjectName(QStringLiteral("lblRemindtime"));
    lblRemindtime->setGeometry(171, 18, 240, 13);
    editBefore = spinEdit(palReminder, "editBefore", 1, 1000, 64, 48, 49);
    editBefore->setToolTip(QStringLiteral("Alarm before"));
    fieldCaption(palReminder, QStringLiteral("Before:"), 0, 48, editBefore);
    cbBeforeUnit = dropDown(palReminder, "cbBeforeUnit", 120, 48, 73, QStringLiteral("Unit"));
    cbBeforeUnit->addItems({QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")});
    cbSound = dropDown(palReminder, "cbSound", 272, 48, 73, QStringLiteral("Alarm sound"));
    cbSound->addItems(calendar::alarmSoundNames());
    fieldCaption(palReminder, QStringLiteral("play sound:"), 200, 48, cbSound, 65);
    btnPlay = place(new QPushButton(QStringLiteral("&Play"), palReminder), 360, 48, 41, 20);
    btnPlay->setObjectName(QStringLiteral("btnPlay"));
}

// The entries below follow the same pattern: prepare, run the modal loop, return saved_. SaveTask
// fills saved_ when the store has accepted the record, so cancelling a freshly made dialog returns
// an empty result. The editing variants return empty without opening the dialog if there is
// nothing to edit.
std::optional<calendar::TaskRecord> TsfrmTaskEdit::NewTask(int beginIndex, const QDate& date) {
    PrepareNewTask(beginIndex, date);
    exec();
    return saved_;
}

std::optional<calendar::TaskRecord> TsfrmTaskEdit::EditTask(qint64 id) {
    if (!PrepareEditTask(id))
        return std::nullopt;
    exec();
    return saved_;
}

std::optional<calendar::TaskRecord> TsfrmTaskEdit::EditOccurrence(qint64 seriesId, const QDateTime& occurrence) {
    if (!PrepareEditOccurrence(seriesId, occurrence))
        return std::nullopt;
    exec();
    return saved_;
}

std::optional<calendar::TaskRecord> TsfrmTaskEdit::EditSeries(qint64 seriesId) {
    if (!PrepareEditSeries(seriesId))
        return std::nullopt;
    exec();
    return saved_;
}

// Sets the starting values for a new task. The date comes before the rule because showRule reads
// it, and keptRule_ is cleared first so that a series edited earlier in the same dialog does not
// keep the Repeat page closed.
void TsfrmTaskEdit::PrepareNewTask(int beginIndex, const QDate& date) {
    editSubject->clear();
    editContent->clear();
    setBarValue(prgPrority, 50);
    setBarValue(prgProgress, 50);
    {
        // The fields are set one after the other, and in between they may hold a mixed date that
        // nobody entered. The words on the Repeat page are refreshed by showRule further down.
        const QSignalBlocker month(editMonth), day(editDay), year(editYear);
        editYear->setValue(date.year());
        editMonth->setValue(date.month());
        editDay->setValue(date.day());
    }
    const int begin = std::clamp(beginIndex, 0, calendar::SlotsPerDay - 1);
    setBeginIndex(begin);
    // Begin index b stands for b * 15 minutes, but the end list starts a quarter hour later, so
    // entry b + 1 means half an hour after the begin. From 23:45 (index 95) the end stays at 95,
    // which is 24:00.
    cbTimeEnd->setCurrentIndex(std::min(begin + 1, calendar::SlotsPerDay - 1));
    {
        const QSignalBlocker before(editBefore), unit(cbBeforeUnit);
        chkRemind->setChecked(true);
        editBefore->setValue(10);
        cbBeforeUnit->setCurrentIndex(calendar::RemindMinutes);
        cbSound->setCurrentIndex(0);
    }
    chkRemindClick();
    // The signals of the "before" fields were blocked above, so the moment for ten minutes ahead
    // has to be computed here.
    setRemindMoment(calendar::ComputeRemindTime(date, begin, 10, calendar::RemindMinutes));
    // The -1 matches neither a category nor an icon, so the first entry of both lists is selected.
    FillCategoryAndIconLists(-1, -1);
    showKept({});
    taskId_ = -1;
    writes_ = Writes::Task;
    keptRule_.clear();
    showRule({}, true);
    pgTaskEditor->setCurrentIndex(0);
    editSubject->setFocus();
}

// Returns false, with nothing changed in the dialog, if the store fails or has no task with this
// id. A row that turns out to be a series is recognised in showSeriesRule, which then replaces
// Writes::Task; writes_ therefore has to be set before that call.
bool TsfrmTaskEdit::PrepareEditTask(qint64 id) {
    std::optional<calendar::TaskRecord> found;
    if (!runReported([&] { found = calendar::loadTask(*datMain, id); }) || !found)
        return false;
    calendar::KeptTaskFacts kept;
    runReported([&] { kept = calendar::keptTaskFacts(*datMain, id); });
    showKept(kept);
    showTask(*found);
    taskId_ = id;
    writes_ = Writes::Task;
    showSeriesRule(id);
    return true;
}

// A series' row edits all its occurrences, with its rule on the Repeat tab; a row that stands in for an occurrence
// does not repeat by itself; a task of its own may be made to repeat.
void TsfrmTaskEdit::showSeriesRule(qint64 id) {
    std::optional<calendar::TaskSeries> series;
    bool standIn = false;
    runReported([&] {
        series = calendar::loadSeries(*datMain, id);
        // The link is looked up just for a row that is no series itself.
        standIn = !series && calendar::loadOccurrenceLink(*datMain, id).has_value();
    });
    keptRule_.clear();
    if (!series) {
        showRule({}, !standIn);
        return;
    }
    writes_ = Writes::AllOccurrences;
    const std::optional<calendar::RepeatRule> rule = calendar::repeatRuleOf(series->series.rrule, series->series.start);
    // A rule text that could not be turned into a RepeatRule is set aside word for word. The page
    // then shows it in words and is closed for editing, and writeEntered saves the series without
    // building a rule from the controls. An empty text is no such case: it is shown as "None".
    if (!rule && !series->series.rrule.isEmpty())
        keptRule_ = series->series.rrule;
    showRule(rule.value_or(calendar::RepeatRule{}), true);
}

// Shows a single occurrence of a series. The series' rule is visible for information but closed,
// since a change to one occurrence cannot alter it.
bool TsfrmTaskEdit::PrepareEditOccurrence(qint64 seriesId, const QDateTime& occurrence) {
    std::optional<calendar::TaskRecord> found;
    if (!runReported([&] { found = calendar::loadOccurrence(*datMain, seriesId, occurrence); }) || !found)
        return false;
    showKept({});
    showTask(*found);
    showSeriesRule(seriesId);
    // showSeriesRule has just filled the page and opened it. Reading the rule back from the
    // controls and showing it again keeps the content and closes the page.
    showRule(enteredRule(), false);
    taskId_ = seriesId;
    // Has to follow showSeriesRule, which sets writes_ to AllOccurrences for a series; with the
    // lines swapped, an edit of one occurrence would be written to the whole series.
    writes_ = Writes::Occurrence;
    occurrence_ = occurrence;
    return true;
}

// PrepareEditTask already handles a series. The second condition rejects an id whose row exists
// but does not repeat, for which writes_ is still Writes::Task.
bool TsfrmTaskEdit::PrepareEditSeries(qint64 seriesId) {
    return PrepareEditTask(seriesId) && writes_ == Writes::AllOccurrences;
}

void TsfrmTaskEdit::showTask(const calendar::TaskRecord& task) {
    {
        const QSignalBlocker subject(editSubject), content(editContent);
        editSubject->setPlainText(shownText(task.title));
        editContent->setPlainText(shownText(task.content));
    }
    setBarValue(prgPrority, task.priority);
    setBarValue(prgProgress, task.progress);
    const QDate date = task.date.isValid() ? task.date : core::now().date();
    {
        const QSignalBlocker month(editMonth), day(editDay), year(editYear);
        editYear->setValue(date.year());
        editMonth->setValue(date.month());
        editDay->setValue(date.day());
    }
    // This also moves the end to half an hour after the begin, so the stored end must be set
    // afterwards or it would be lost.
    setBeginIndex(calendar::BeginIndexFromSlot(task.beginSlot));
    cbTimeEnd->setCurrentIndex(std::clamp(calendar::EndIndexFromSlot(task.endSlot), 0, calendar::SlotsPerDay - 1));
    {
        const QSignalBlocker remind(chkRemind), before(editBefore), unit(cbBeforeUnit);
        chkRemind->setChecked(task.remindNeed);
        editBefore->setValue(task.remindBefore);
        cbBeforeUnit->setCurrentIndex(task.remindBeforeUnit);
        cbSound->setCurrentIndex(task.remindSound);
    }
    // The check box was set with its signals blocked, so the fields that depend on it are enabled
    // or disabled by this direct call.
    chkRemindClick();
    // Last, after every field whose change recomputes the moment: the dialog starts with the stored moment.
    setRemindMoment(task.remindTime);
    FillCategoryAndIconLists(task.classId, task.icon);
    pgTaskEditor->setCurrentIndex(0);
    editSubject->setFocus();
}

// Refills both lists and selects category c and icon k. A value that is not found, because the
// category was deleted or the number is out of range, falls back to the first entry. Clearing and
// filling changes the current index several times, hence the blockers.
void TsfrmTaskEdit::FillCategoryAndIconLists(int c, int k) {
    const QSignalBlocker icons(cbIcon), groups(cbGroup);
    cbIcon->clear();
    // The last picture of the task icon list is never offered.
    const int iconCount = std::min(skin::ImageLists::instance().Task.count() - 1, calendar::TaskIconCount);
    for (int n = 0; n < iconCount; ++n)
        cbIcon->addItem(QString());
    cbIcon->setCurrentIndex(k >= 0 && k < iconCount ? k : 0);

    cbGroup->clear();
    QList<calendar::TaskCategory> categories;
    runReported([&] { categories = calendar::loadCategories(*datMain); });
    int selected = 0;
    for (const calendar::TaskCategory& category : categories) {
        if (category.id == c)
            selected = cbGroup->count();
        cbGroup->addItem(category.name);
        cbGroup->setItemData(cbGroup->count() - 1, category.id, CategoryIdRole);
        cbGroup->setItemData(cbGroup->count() - 1, category.icon, CategoryIconRole);
    }
    // Without categories nothing is selected, and ValidateTask can then report the missing
    // category.
    cbGroup->setCurrentIndex(cbGroup->count() > 0 ? selected : -1);
}

// A series that would end before its first day holds that day alone (its start is always an occurrence), which is
// not what the user meant.
bool TsfrmTaskEdit::repeatEndsAfterStart() {
    const calendar::RepeatRule rule = enteredRule();
    // A disabled end field means that the user could not have set it: the page is closed or
    // another kind of end is chosen. Equality passes, so a task on the 10th may repeat until the
    // 10th, while the 9th is turned down.
    if (!editUntil->isEnabled() || !rule.repeats() || rule.end != calendar::RepeatRule::End::Until ||
        rule.until >= enteredStart().date())
        return true;
    information(QStringLiteral("The repeat should end on or after the day of the task."));
    focusField(editUntil);
    return false;
}

// Checks the input, and at the first failure tells the user and puts the focus on the field to
// correct. The repeat's end is looked at after the task itself has passed, because it is compared
// with a start that must be a real date.
bool TsfrmTaskEdit::ValidateTask() {
    // A spin box keeps a typed text that it has not taken over yet; read what the user typed.
    for (QSpinBox* box : {editMonth, editDay, editYear})
        box->interpretText();
    calendar::TaskInput input;
    input.subject = storedText(editSubject);
    input.categoryIndex = cbGroup->currentIndex();
    input.iconIndex = cbIcon->currentIndex();
    input.year = editYear->value();
    input.month = editMonth->value();
    input.day = editDay->value();
    input.beginIndex = cbTimeBegin->currentIndex();
    input.endIndex = cbTimeEnd->currentIndex();
    const calendar::TaskCheck check = calendar::checkTask(input);
    if (check == calendar::TaskCheck::Ok)
        return repeatEndsAfterStart();
    information(calendar::taskCheckMessage(check));
    switch (check) {
    case calendar::TaskCheck::SubjectEmpty:
        focusField(editSubject);
        break;
    case calendar::TaskCheck::NoCategory:
        focusField(cbGroup);
        break;
    case calendar::TaskCheck::NoIcon:
        focusField(cbIcon);
        break;
    case calendar::TaskCheck::YearOutOfRange:
        focusField(editYear);
        break;
    case calendar::TaskCheck::DateNotReal:
        focusField(editDay);
        break;
    case calendar::TaskCheck::EndBeforeBegin:
        focusField(cbTimeEnd);
        break;
    case calendar::TaskCheck::Ok:
        break;
    }
    return false;
}

// Collects the record from the controls. It checks nothing itself: SaveTask calls it after
// ValidateTask has returned true, so the date is real and a category and an icon are selected.
calendar::TaskRecord TsfrmTaskEdit::enteredTask() const {
    calendar::TaskRecord task;
    // A new task has taskId_ -1 and goes to the store with id 0.
    task.id = std::max<qint64>(taskId_, 0);
    task.title = storedText(editSubject);
    task.content = storedText(editContent);
    task.classId = cbGroup->currentData(CategoryIdRole).toInt();
    task.icon = cbIcon->currentIndex();
    task.priority = priority();
    task.progress = progress();
    task.date = QDate(editYear->value(), editMonth->value(), editDay->value());
    task.beginSlot = calendar::BeginSlotFromIndex(cbTimeBegin->currentIndex());
    task.endSlot = calendar::EndSlotFromIndex(cbTimeEnd->currentIndex());
    task.remindNeed = chkRemind->isChecked();
    task.remindBefore = editBefore->value();
    task.remindBeforeUnit = cbBeforeUnit->currentIndex();
    task.remindSound = cbSound->currentIndex();
    // The moment is taken as it was last set and is not computed again, so a stored reminder that
    // was not touched is written back unchanged.
    task.remindTime = remindTime_;
    return task;
}

// Runs inside the step that SaveTask passes to runReported and returns the record as the store
// wrote it. Which way it takes depends on writes_ and, for a plain task, on whether the user has
// given it a rule.
calendar::TaskRecord TsfrmTaskEdit::writeEntered(const calendar::TaskRecord& task) {
    calendar::TaskStore& store = calendar::TaskStore::instance();
    switch (writes_) {
    case Writes::Occurrence: {
        calendar::TaskRecord edited = task;
        // taskId_ names the series here, not the row to be written. The record must not carry that
        // id, so the series is passed separately together with the occurrence's original time.
        edited.id = 0;
        return store.changeOccurrence(*datMain, taskId_, occurrence_, edited);
    }
    case Writes::AllOccurrences: {
        const std::optional<calendar::TaskRecord> before = calendar::loadTask(*datMain, taskId_);
        const std::optional<calendar::TaskSeries> series = calendar::loadSeries(*datMain, taskId_);
        // The series is read again at the moment of saving. If it no longer exists as one, the
        // input is saved as an ordinary task.
        if (!before || !series)
            return store.saveTask(*datMain, task);
        calendar::Series moved = calendar::movedSeries(series->series, *before, task);
        // A kept rule stays as it is: the controls do not show it, so building a rule from them
        // would replace it with "None".
        if (!keptRule_.isEmpty())
            return store.changeAllOccurrences(*datMain, task, moved);
        const calendar::RepeatRule rule = enteredRule();
        // The order matters: the shift depends on the moved start, the rule text is written for
        // the shifted start, and the task row gets the same shift. If a weekly series on Monday is
        // moved to a Tuesday, the shift is 6, and both the row and the series begin on the next
        // Monday.
        const int shift = daysToFirstOccurrence(rule, moved.start.date());
        moved.start = moved.start.addDays(shift);
        moved.rrule = calendar::rruleText(rule, moved.start, moved.allDay);
        return store.changeAllOccurrences(*datMain, shiftedDays(task, shift), moved);
    }
    case Writes::Task:
        break;
    }
    const calendar::RepeatRule rule = enteredRule();
    // The second condition concerns a row that stands in for an occurrence: its Repeat page is
    // closed, and it is saved as a plain task.
    if (!rule.repeats() || !repeatEditable_)
        return store.saveTask(*datMain, task);
    // A series made here keeps the local clock: its first start is the row's own, exact to the quarter hour.
    const int shift = daysToFirstOccurrence(rule, task.date);
    calendar::TaskSeries series;
    series.series.start = enteredStart().addDays(shift);
    // Slots are quarter hours, so a difference of 2 slots becomes 2 * 15 * 60 = 1800 seconds.
    series.series.seconds = qint64(task.endSlot - task.beginSlot) * 15 * 60;
    series.series.rrule = calendar::rruleText(rule, series.series.start, false);
    return store.saveSeries(*datMain, shiftedDays(task, shift), series);
}

// The result decides whether the dialog may close. If writeEntered throws, neither saved_ nor
// taskId_ has been assigned yet, and both keep their former values. After a success taskId_ takes
// the id of the written record.
bool TsfrmTaskEdit::SaveTask() {
    const calendar::TaskRecord task = enteredTask();
    return runReported([&] {
        saved_ = writeEntered(task);
        taskId_ = saved_->id;
    });
}

// The bar's width is the value itself; there is no second variable. Anything that resizes the bar,
// such as a layout or a scaled form, would change the priority that gets saved. The same holds for
// progress().
int TsfrmTaskEdit::priority() const {
    return prgPrority->width();
}

int TsfrmTaskEdit::progress() const {
    return prgProgress->width();
}

// The dialog closes after both steps have succeeded. Otherwise it stays open with the input as it
// was, so the user can correct it or try again.
void TsfrmTaskEdit::btnSaveClick() {
    if (ValidateTask() && SaveTask())
        finish(QDialog::Accepted);
}

void TsfrmTaskEdit::btnCancelClick() {
    finish(QDialog::Rejected);
}

// Esc reaches the dialog as reject(): it acts as Cancel, without a question.
void TsfrmTaskEdit::reject() {
    btnCancelClick();
}

// Asks before closing. "Cancel" leaves the dialog open, and so does "Yes" when the check or the
// saving fails, so the input is not lost without the user choosing it.
void TsfrmTaskEdit::FormClose() {
    const MessageResult answer = skin::skMessage.MessageDlg(QStringLiteral("Do you want to save change?"),
                                                            MessageKind::Confirmation, MessageButtons::YesNoCancel);
    if (answer == MessageResult::No)
        finish(QDialog::Rejected);
    else if (answer == MessageResult::Yes && ValidateTask() && SaveTask())
        finish(QDialog::Accepted);
}

void TsfrmTaskEdit::cbTimeBeginClick() {
    // After 23:45 the end list holds no entry 30 minutes later; 24:00, its last entry, is the nearest.
    cbTimeEnd->setCurrentIndex(std::min(cbTimeBegin->currentIndex() + 1, calendar::SlotsPerDay - 1));
}

void TsfrmTaskEdit::setBeginIndex(int index) {
    {
        // The handler is called directly below instead of through the signal. A combo box sends no
        // signal when the index stays the same, and the end would then keep the value of the task
        // shown before.
        const QSignalBlocker blocker(cbTimeBegin);
        cbTimeBegin->setCurrentIndex(std::clamp(index, 0, calendar::SlotsPerDay - 1));
    }
    cbTimeBeginClick();
}

// Besides answering the check box, this is called after code has set the box with its signals
// blocked; without that call the fields would keep the state of the previous task.
void TsfrmTaskEdit::chkRemindClick() {
    const bool on = chkRemind->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(editBefore), static_cast<QWidget*>(cbBeforeUnit),
                             static_cast<QWidget*>(cbSound), static_cast<QWidget*>(btnPlay)})
        control->setEnabled(on);
}

void TsfrmTaskEdit::editBeforeChange() {
    const QDate date(editYear->value(), editMonth->value(), editDay->value());
    const QDateTime moment = calendar::keptRemindTime(kept_, date, cbTimeBegin->currentIndex(), editBefore->value(),
                                                      cbBeforeUnit->currentIndex());
    // While the date fields hold no date (31 February on the way to 31 March) the last moment stays.
    if (moment.isValid())
        setRemindMoment(moment);
}

// The facts are stored as well as shown, since editBeforeChange needs them to compute the reminder
// moment. A call with empty facts clears what an earlier task left behind.
void TsfrmTaskEdit::showKept(const calendar::KeptTaskFacts& kept) {
    kept_ = kept;
    const QString line = calendar::keptExtrasLine(kept.extras);
    lblKeptExtras->setText(line);
    lblKeptExtras->setToolTip(line);
    lblKeptExtras->setAccessibleName(line);
    lblKeptExtras->setVisible(!line.isEmpty());
}

// The one place where remindTime_ is set, so the label and the value that gets saved stay
// together. An invalid moment empties the label.
void TsfrmTaskEdit::setRemindMoment(const QDateTime& moment) {
    remindTime_ = moment;
    lblRemindtime->setText(moment.isValid() ? calendar::RemindMomentText(moment) : QString());
}

void TsfrmTaskEdit::btnPlayClick() {
    calendar::AlarmSoundPlayer::instance().play(cbSound->currentIndex());
}

// Stores a value by resizing the bar. Values outside the scale are cut off: a drag to 130 gives
// 100 pixels and "100%", one to -4 gives 0. The texts are taken from the widths after that, so
// they show exactly what priority() and progress() will return.
void TsfrmTaskEdit::setBarValue(QLabel* bar, int value) {
    bar->resize(std::clamp(value, 0, BarMaximum), bar->height());
    for (QLabel* each : {prgPrority, prgProgress})
        each->setText(QString::number(each->width()) + QLatin1Char('%'));
    // The frames write the percents of short bars.
    prgPrority2->update();
    prgProgress2->update();
}

// Turns a mouse position into a percent. The offset removes the frame's inset: a press at x = 53
// in the frame means 50, the same as x = 50 in the strip. A move without the left button is passed
// on. During a drag the position may lie beyond either end; setBarValue limits it.
bool TsfrmTaskEdit::barMouse(QLabel* bar, int offset, QMouseEvent* event) {
    if (event->type() == QEvent::MouseMove && !event->buttons().testFlag(Qt::LeftButton))
        return false;
    const int x = qRound(event->position().x()) - offset;
    setBarValue(bar, x);
    return true;
}

// Turns to the page that contains the field before focusing it, because a control on a hidden page
// cannot receive the keyboard. A field that lies on no page, such as a button, is simply focused.
void TsfrmTaskEdit::focusField(QWidget* field) {
    for (int page = 0; page < pgTaskEditor->count(); ++page)
        if (pgTaskEditor->widget(page)->isAncestorOf(field))
            pgTaskEditor->setCurrentIndex(page);
    field->setFocus();
}

// Makes Enter move to the next field, as Tab does. Returning false leaves the key to the normal
// handling, which the two memo fields need to start a new line.
bool TsfrmTaskEdit::FormKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget* focused = focusWidget();
    if (focused == editSubject || focused == editContent)
        return false;
    // Two fields close a circle on their own page, from the icon back to the subject and from the
    // sound back to the month. Otherwise Enter follows the tab order.
    if (focused == cbIcon)
        focusField(editSubject);
    else if (focused == cbSound)
        focusField(editMonth);
    else
        focusNextChild();
    return true;
}

// Directs the mouse events of the strips and their frames to barMouse. An event on a frame changes
// the strip in it, with the inset as offset because the position is relative to the frame; on the
// strip itself the offset is 0. The rest goes to the base class, which must keep receiving it.
bool TsfrmTaskEdit::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == prgPrority || watched == prgProgress)
            return barMouse(static_cast<QLabel*>(watched), 0, mouse);
        if (watched == prgPrority2)
            return barMouse(prgPrority, BarInset, mouse);
        if (watched == prgProgress2)
            return barMouse(prgProgress, BarInset, mouse);
    }
    return FormDialog::eventFilter(watched, event);
}
