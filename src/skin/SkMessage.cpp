/*
 * Puts a message before the user in a modal box and hands back the answer. MessageDlg passes the
 * message to the test hook if one is set; otherwise it runs a MessageWindow and reads its result()
 * once exec returns. One table, hasButton, decides which answers a button set offers, and the
 * Enter and Esc answers are derived from it. Clicks, Enter, Esc and the window's close command all
 * end in finish, which stores the answer before it closes the box.
 */
#include "SkMessage.h"

#include "Artwork.h"
#include "Skin.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace skin {

namespace {
// Starts empty, which tests false in MessageDlg, so windows are shown until a hook is set.
TskMessage::Answerer& testHook() {
    static TskMessage::Answerer hook;
    return hook;
}

// The window a message speaks for: the active one, or else the dialog that waits for the user. Right after a message
// closes no window is active until the window manager has handed the keyboard back, and a second message (a question
// after a question) still belongs to the dialog that asks it.
QWidget* messageOwner() {
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible())
        return active;
    QWidget* waiting = QApplication::activeModalWidget();
    // Without an owner the box blocks the whole program and is centred on the screen's free area.
    return waiting != nullptr && waiting->isVisible() ? waiting : nullptr;
}

// Must agree with the buttons the MessageWindow constructor adds for each set; otherwise Enter or
// Esc could return an answer the box does not show.
bool hasButton(MessageButtons buttons, MessageResult result) {
    switch (buttons) {
    case MessageButtons::Ok:
        return result == MessageResult::Ok;
    case MessageButtons::YesNo:
        return result == MessageResult::Yes || result == MessageResult::No;
    case MessageButtons::YesNoCancel:
        return result != MessageResult::Ok;
    case MessageButtons::OkCancel:
        return result == MessageResult::Ok || result == MessageResult::Cancel;
    case MessageButtons::OccurrenceScope:
        return result == MessageResult::ThisOccurrence || result == MessageResult::AllOccurrences ||
               result == MessageResult::Cancel;
    }
    return false;
}
} // namespace

QString TskMessage::caption(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Warning");
    case MessageKind::Error:
        return QStringLiteral("Error");
    case MessageKind::Information:
        return QStringLiteral("Information");
    case MessageKind::Confirmation:
        break;
    }
    return QStringLiteral("Confirm");
}

// OkCancel gives Ok; YesNo and YesNoCancel have no Ok and give Yes.
MessageResult TskMessage::enterResult(MessageButtons buttons) {
    // Has to come first: this set has neither Ok nor Yes, so the line below would answer with a
    // button that is not there.
    if (buttons == MessageButtons::OccurrenceScope)
        return MessageResult::ThisOccurrence;
    return hasButton(buttons, MessageResult::Ok) ? MessageResult::Ok : MessageResult::Yes;
}

// Cancel is tried before No, so YesNoCancel gives Cancel and YesNo gives No. A box with OK alone
// gives Ok, so there Esc and OK cannot be told apart.
MessageResult TskMessage::escapeResult(MessageButtons buttons) {
    if (hasButton(buttons, MessageResult::Cancel))
        return MessageResult::Cancel;
    if (hasButton(buttons, MessageResult::No))
        return MessageResult::No;
    return MessageResult::Ok;
}

// The hook serves the whole program and stays until it is replaced.
void TskMessage::setTestHook(Answerer answerer) {
    testHook() = std::move(answerer);
}

MessageResult TskMessage::MessageDlg(const QString& text, MessageKind kind, MessageButtons buttons) const {
    Message message{text, kind, buttons};
    if (testHook())
        return testHook()(message);
    MessageWindow window(message, messageOwner());
    window.exec();
    return window.result();
}

void showErrorBox(const QString& text) {
    skMessage.MessageDlg(text, MessageKind::Error, MessageButtons::Ok);
}

// The result starts as the Esc answer, so it is valid even before a button is pressed.
MessageWindow::MessageWindow(const Message& message, QWidget* parent)
    : QDialog(parent), message_(message), result_(TskMessage::escapeResult(message.buttons)) {
    setObjectName(QStringLiteral("skMessage"));
    setWindowTitle(TskMessage::caption(message.kind));
    setWindowFlags(fixedDialogFlags());
    // Modal to the window it speaks for, as the dialogs are (fixedDialog), so that an alarm stays usable.
    setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // Placing waits for the show event, when the layout built below has given the box its size.
    centreOnOwnerWhenShown(this);

    auto* icon = new QLabel(this);
    // The kind's number selects the picture, so the order of MessageKind matters here.
    icon->setPixmap(messageIcon(int(message.kind)));
    icon->setAlignment(Qt::AlignTop);
    icon->setAccessibleName(TskMessage::caption(message.kind));
    QString shown = message.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    auto* text = new QLabel(shown, this);
    text->setObjectName(QStringLiteral("lblMessage"));
    // Left to guess the format, the label could take a text containing tags for rich text and
    // swallow them.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(false);
    text->setAccessibleName(shown);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(text, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(buttonRow);

    switch (message.buttons) {
    case MessageButtons::Ok:
        addButton(QStringLiteral("&OK"), MessageResult::Ok);
        break;
    case MessageButtons::YesNo:
        addButton(QStringLiteral("&Yes"), MessageResult::Yes);
        addButton(QStringLiteral("&No"), MessageResult::No);
        break;
    case MessageButtons::YesNoCancel:
        addButton(QStringLiteral("&Yes"), MessageResult::Yes);
        addButton(QStringLiteral("&No"), MessageResult::No);
        addButton(QStringLiteral("&Cancel"), MessageResult::Cancel);
        break;
    case MessageButtons::OkCancel:
        addButton(QStringLiteral("&OK"), MessageResult::Ok);
        addButton(QStringLiteral("&Cancel"), MessageResult::Cancel);
        break;
    case MessageButtons::OccurrenceScope:
        addButton(QStringLiteral("Only this occurrence"), MessageResult::ThisOccurrence);
        addButton(QStringLiteral("All occurrences"), MessageResult::AllOccurrences);
        addButton(QStringLiteral("&Cancel"), MessageResult::Cancel);
        break;
    }
    for (QPushButton* button : buttons_)
        buttonRow->addWidget(button);
    buttonRow->addStretch(1);
    // The box takes its size from its contents and cannot be resized; as the text does not wrap,
    // its longest line can set the width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageWindow::addButton(const QString& caption, MessageResult result) {
    auto* button = new QPushButton(caption, this);
    // The object name follows the caption: "&OK" gives "btnOK", "All occurrences" gives "btnAll
    // occurrences". Changing a caption changes the name too.
    button->setObjectName(QStringLiteral("btn") + QString(caption).remove(QLatin1Char('&')));
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setMinimumSize(75, 25);
    button->setAutoDefault(false);
    if (result == TskMessage::enterResult(message_.buttons)) {
        button->setDefault(true);
        button->setFocus();
    }
    QObject::connect(button, &QPushButton::clicked, this, [this, result] { finish(result); });
    buttons_ << button;
}

void MessageWindow::finish(MessageResult result) {
    result_ = result;
    // Ok is 0 and Yes is 1, the values of QDialog's Rejected and Accepted, so the dialog's own
    // code and signals do not tell the answer; result() does.
    done(int(result));
}

// QDialog's own handling would click the default button wherever the focus is; here, after tabbing
// to "No", Enter answers No.
void MessageWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter answers with the button that has the focus; the focus starts on the default answer.
        const auto focused = std::find(buttons_.begin(), buttons_.end(), focusWidget());
        if (focused != buttons_.end())
            (*focused)->click();
        else
            finish(TskMessage::enterResult(message_.buttons));
        return;
    }
    // Esc goes on to QDialog, which calls reject().
    QDialog::keyPressEvent(event);
}

void MessageWindow::reject() {
    finish(TskMessage::escapeResult(message_.buttons));
}

} // namespace skin
