#pragma once

// The skinned message box through which every message reaches the user.

#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;

namespace skin {

enum class MessageKind { Warning, Error, Information, Confirmation };
// OccurrenceScope: "Only this occurrence", "All occurrences" and Cancel, the question on an occurrence of a series.
enum class MessageButtons { Ok, YesNo, YesNoCancel, OkCancel, OccurrenceScope };
enum class MessageResult { Ok, Yes, No, Cancel, ThisOccurrence, AllOccurrences };

struct Message {
    QString text;
    MessageKind kind;
    MessageButtons buttons;
};

class TskMessage {
public:
    // Shows the message modally, centred on the active window (or else on the dialog waiting for the user), and
    // returns the button pressed.
    // Closing the box by the window's close command counts as the Esc button.
    MessageResult MessageDlg(const QString& text, MessageKind kind, MessageButtons buttons) const;

    static QString caption(MessageKind kind);
    static MessageResult enterResult(MessageButtons buttons);
    static MessageResult escapeResult(MessageButtons buttons);

    // Tests answer messages through this hook instead of a window; an empty hook shows them again.
    using Answerer = std::function<MessageResult(const Message&)>;
    static void setTestHook(Answerer answerer);
};

// The program's one message box.
inline const TskMessage skMessage{};

// Shows an error's own text in an error box with an OK button; the application installs it as the store's error sink.
void showErrorBox(const QString& text);

// The window of a message; made by MessageDlg, public so that its look can be rendered.
class MessageWindow : public QDialog {
    Q_OBJECT
public:
    MessageWindow(const Message& message, QWidget* parent);
    MessageResult result() const { return result_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void addButton(const QString& caption, MessageResult result);
    void finish(MessageResult result);

    Message message_;
    MessageResult result_;
    QList<QPushButton*> buttons_;
};

} // namespace skin
