/*
 * Routes keys and close requests of the dialog to the two virtual handlers of the derived class.
 * Keys arrive through the event filter on the chained controls or through the dialog's own key
 * event, and closing_ tells a close made by finish() from one asked for outside.
 */
#include "FormDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace skin {

void FormDialog::takeKeysFirst(std::initializer_list<QWidget*> tabOrder) {
    QWidget* previous = nullptr;
    for (QWidget* control : tabOrder) {
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
        control->installEventFilter(this);
        if (auto* button = qobject_cast<QPushButton*>(control))
            button->setAutoDefault(false);
    }
}

void FormDialog::finish(int result) {
    // Set around done() so that a close event arriving meanwhile is accepted instead of calling
    // FormClose again.
    closing_ = true;
    done(result);
    closing_ = false;
}

void FormDialog::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    FormClose();
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event);
}

bool FormDialog::eventFilter(QObject* watched, QEvent* event) {
    // A key refused here goes on to the control; if that ignores it too, it reaches keyPressEvent
    // and FormKeyPress sees it a second time.
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace skin
