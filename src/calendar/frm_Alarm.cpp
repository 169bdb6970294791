/*
 * Builds the alarm window in code, fills it from one task or occurrence, and turns its closing
 * into a snooze. The constructor only lays out the controls; ShowAlarm then reads the record,
 * sizes the text, starts the sound, picks a place and shows the window. The close button, Escape
 * and the window frame all end in closeEvent, which writes the snooze through FormClose and then
 * emits closed. Two flags tie this together: shown_ lets a snooze be written only for a task that
 * was found, and closing_ keeps the closing steps from running twice.
 */
#include "frm_Alarm.h"

#include "AlarmPlacement.h"
#include "AlarmSounds.h"
#include "SeriesStore.h"
#include "TaskRecord.h"
#include "TaskSlots.h"
#include "TaskStore.h"

#include "core/Clock.h"
#include "skin/PageControl.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>

using namespace skin;

namespace {

// The text with both margins is 8 + 337 + 8 = 353 wide, 16 less than the 369 of the scroll area,
// which leaves room for a vertical scroll bar.
constexpr int ContentMargin = 8;
constexpr int ContentWidth = 337;

// Stored titles and contents break lines with CR LF; the labels want a plain line feed.
QString displayText(QString text) {
    // The pair goes first: were single CRs replaced before it, each CR LF would become two line
    // feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QLabel* wrappedText(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The dialogs waiting for the user now, but for the window itself.
QList<QWidget*> openDialogs(const QWidget* self) {
    QList<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && w->isModal())
            open << w;
    return open;
}

} // namespace

TfrmAlarm::TfrmAlarm(QWidget* mainWindow) : QDialog(nullptr), mainWindow_(mainWindow) {
    FormCreate();
}

void TfrmAlarm::FormCreate() {
    fixedDialog(this, "frmAlarm", QStringLiteral("Tessaly - Alarm"), 455, 418);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_DeleteOnClose);
    // Not being modal also keeps other alarm windows out of openDialogs, which gathers modal
    // windows only.
    setWindowModality(Qt::NonModal);

    pgAlarms = place(new PageControl(this, "pgAlarms", 24), 16, 16, 417, 369);
    auto* tabGeneral = new QWidget;
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    pgAlarms->addTab(tabGeneral, QStringLiteral("        Alarm     "));
    backgroundLabel(tabGeneral);

    new TitleBar(tabGeneral, "titleTitle", QStringLiteral("Task title"), 24, 24, 369);
    QWidget* palTitle = panel(tabGeneral, "palTitle", 24, 40, 369, 89);
    lblTitle = place(wrappedText(palTitle, "lblTitle"), 16, 16, 337, 33);
    auto* constDate = place(new QLabel(palTitle), 16, 56, 49, 13);
    showText(constDate, QStringLiteral("Date time"));
    constDate->setObjectName(QStringLiteral("constDate"));
    constDate->setProperty("skin", QStringLiteral("caption"));
    lblDateTime = place(new QLabel(palTitle), 72, 56, 153, 13);
    lblDateTime->setObjectName(QStringLiteral("lblDateTime"));
    lblDateTime->setTextFormat(Qt::PlainText);
    constDate->setBuddy(lblDateTime);

    new TitleBar(tabGeneral, "titleContent", QStringLiteral("Content"), 24, 152, 369);
    palContent = place(new QScrollArea(tabGeneral), 24, 168, 369, 97);
    palContent->setObjectName(QStringLiteral("palContent"));
    palContent->setAccessibleName(QStringLiteral("Content")); // it takes the focus to scroll; named by its caption
    palContent->setProperty("skin", QStringLiteral("panel"));
    palContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    palContent->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content area keeps the size ShowAlarm gives it; a height beyond the view brings up the
    // scroll bar.
    palContent->setWidgetResizable(false);
    auto* contentArea = new QWidget;
    contentArea->setObjectName(QStringLiteral("palContentArea"));
    lblContent = wrappedText(contentArea, "lblContent");
    lblContent->move(ContentMargin, ContentMargin);
    palContent->setWidget(contentArea);
    // The text lies on the panel's own colour, not on the scroll area's.
    palContent->viewport()->setAutoFillBackground(false);
    contentArea->setAutoFillBackground(false);

    chkSnooze = place(new QCheckBox(QStringLiteral("Remind once again in"), tabGeneral), 24, 280, 145, 17);
    chkSnooze->setObjectName(QStringLiteral("chkSnooze"));
    chkSnooze->setStyleSheet(
        QStringLiteral("QCheckBox { color: %1; font-weight: bold; }").arg(colorFromValue(CaptionBlue).name()));
    chkSnooze->setChecked(true);
    editBefore = place(new QSpinBox(tabGeneral), 168, 280, 49, 20);
    editBefore->setObjectName(QStringLiteral("editBefore"));
    editBefore->setRange(1, 60);
    editBefore->setValue(5);
    setHint(editBefore, QStringLiteral("Alarm before"));
    editBefore->setAccessibleName(QStringLiteral("Alarm before"));
    cbBeforeUnit = place(new QComboBox(tabGeneral), 224, 280, 73, 20);
    cbBeforeUnit->setObjectName(QStringLiteral("cbBeforeUnit"));
    // The entries must stay in the order of the unit numbers: FormClose passes the current index
    // straight to SnoozeTime.
    cbBeforeUnit->addItems({QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")});
    cbBeforeUnit->setCurrentIndex(calendar::RemindMinutes);
    setHint(cbBeforeUnit, QStringLiteral("Unit"));
    cbBeforeUnit->setAccessibleName(QStringLiteral("Unit"));

    btnClose = commandButton(this, "btnClose", QStringLiteral("&Close"), QString(), 328, 336);
    // The button is a child of the window, not of the tab, and overlaps the page control, so it
    // has to stay in front.
    btnClose->raise();
    connect(btnClose, &QPushButton::clicked, this, &TfrmAlarm::btnCloseClick);
}

bool TfrmAlarm::ShowAlarm(qint64 id, const QDateTime& occurrence) {
    taskId_ = id;
    occurrence_ = occurrence;
    std::optional<calendar::TaskRecord> found;
    if (!runReported([&] {
            found = occurrence.isValid() ? calendar::loadOccurrence(*datMain, id, occurrence)
                                         : calendar::loadTask(*datMain, id);
        }) ||
        !found) {
        // With closing_ set, a close event in the meantime neither snoozes nor emits closed. The
        // deletion waits for the event loop because this method is still running on the object;
        // the caller must not keep using the window after a false answer.
        closing_ = true;
        deleteLater();
        return false;
    }
    const calendar::TaskRecord& task = *found;
    shown_ = true;
    showText(lblTitle, displayText(task.title));
    const QString day = task.date.isValid() ? QLocale::system().toString(task.date, QLocale::ShortFormat) : QString();
    showText(lblDateTime, day + QStringLiteral("  ") + calendar::AlarmClockText(task.beginSlot) +
                              QStringLiteral(" - ") + calendar::AlarmClockText(task.endSlot));
    showText(lblContent, displayText(task.content));
    // No layout manages the content, so the height the wrapped text needs at the fixed width is
    // worked out here. A text 120 high makes the area 8 + 120 + 8 = 136 high, more than the 97 of
    // the panel, so it scrolls.
    lblContent->resize(ContentWidth, lblContent->heightForWidth(ContentWidth));
    palContent->widget()->resize(ContentMargin + ContentWidth + ContentMargin,
                                 ContentMargin + lblContent->height() + ContentMargin);
    calendar::AlarmSoundPlayer::instance().play(task.remindSound);
    // Placing comes before show(), and so do the flags below: changing a window flag hides a
    // window that is already visible.
    const bool clear = placeWindow();
    // Where it would hide part of a dialog, the dialog stays above it and keeps the keyboard.
    setWindowFlag(Qt::WindowStaysOnTopHint, clear);
    setAttribute(Qt::WA_ShowWithoutActivating, !clear);
    show();
    if (!clear) {
        for (QWidget* dialog : openDialogs(this))
            dialog->raise();
        if (QWidget* waiting = QApplication::activeModalWidget())
            waiting->activateWindow();
    }
    // Once the user has turned to it, closing it hands the keyboard back like any window.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    return true;
}

bool TfrmAlarm::placeWindow() {
    QRect dialogs;
    // Before its first show this window has no frame to measure, so the borders of an open dialog
    // stand in, those of the last one looped over. With borders of 8 left, 31 top, 8 right and 8
    // bottom, 455 by 418 grows to 471 by 457. Without a dialog the margins stay zero.
    QMargins frameMargins;
    for (QWidget* dialog : openDialogs(this)) {
        dialogs |= dialog->frameGeometry();
        const QRect frame = dialog->frameGeometry(), inner = dialog->geometry();
        frameMargins = QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                                frame.bottom() - inner.bottom());
    }
    const QWidget* main = mainWindow_ != nullptr ? mainWindow_->window() : nullptr;
    const bool mainShown = main != nullptr && main->isVisible();
    QScreen* screen = mainShown ? main->screen() : QGuiApplication::primaryScreen();
    const calendar::AlarmPlace place =
        calendar::placeAlarm(size().grownBy(frameMargins), mainShown ? main->frameGeometry() : QRect(), dialogs,
                             screen != nullptr ? screen->availableGeometry() : QRect());
    move(place.frame.topLeft());
    return place.clear;
}

void TfrmAlarm::btnCloseClick() {
    close();
}

// QDialog's own reject would hide the window without a close event, losing the snooze and the
// closed signal.
void TfrmAlarm::reject() {
    btnCloseClick();
}

void TfrmAlarm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closing_)
        return;
    // Set before the steps run, so that a close requested by a slot of closed does not repeat
    // them.
    closing_ = true;
    FormClose();
    emit closed();
}

void TfrmAlarm::FormClose() {
    if (!shown_ || !chkSnooze->isChecked())
        return;
    // Takes over a number that is typed but not yet committed.
    editBefore->interpretText();
    // The delay counts from the moment of closing, not from when the alarm appeared.
    const QDateTime moment = calendar::SnoozeTime(core::now(), editBefore->value(), cbBeforeUnit->currentIndex());
    // The task may have been deleted while the window was open; the write then changes no row.
    runReported([&] {
        if (occurrence_.isValid())
            calendar::TaskStore::instance().snoozeOccurrence(*datMain, taskId_, occurrence_, moment);
        else
            calendar::TaskStore::instance().snooze(*datMain, taskId_, moment);
    });
}
