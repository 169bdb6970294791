#pragma once

// The base of the modal dialogs in which Enter moves on through the controls instead of pressing a default button,
// and which close through their own handling only: a close request of the window (its title bar button, Alt+F4)
// is theirs to answer, and they leave by finish().

#include <QDialog>

#include <initializer_list>

namespace skin {

class FormDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // Chains the controls in this tab order and lets the dialog see their keys before they do (spin boxes, lists
    // and push buttons would take Enter themselves); the push buttons among them stop being default buttons.
    void takeKeysFirst(std::initializer_list<QWidget*> tabOrder);
    // Closes the dialog with this result, past FormClose.
    void finish(int result);

    // A key pressed in the dialog or in one of the controls given to takeKeysFirst; true when the dialog used it.
    virtual bool FormKeyPress(QKeyEvent* event) = 0;
    // The window was asked to close other than by finish(); it stays open unless this calls finish().
    virtual void FormClose() = 0;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closing_ = false;
};

} // namespace skin
