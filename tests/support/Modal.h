#pragma once

// Driving a modal dialog from a test. A dialog's exec() blocks the test, so the steps on the dialog run from the
// event loop once the dialog is up; a check that fails there only leaves those steps. This helper makes such a
// failure fail the test, and never leaves a dialog open: a test that goes wrong fails instead of hanging.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace testsupport {

// Closes a dialog the way its window's close command would.
inline void closeDialog(QWidget* dialog) {
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    else
        dialog->close();
}

// Runs `opens` (a click, a key or a call that shows a modal dialog, at once or from the event loop) and runs `act`
// on the dialog of class D as soon as it is the active modal window, then waits for the dialog to close. True when the
// dialog came, every check in act passed and act closed the dialog (or what it did closed it within the timeout).
// Otherwise the test is failed, the dialog closed, and the answer is false: use it as QVERIFY(withModal<D>(...)).
template <typename D>
bool withModal(const std::function<void()>& opens, const std::function<void(D*)>& act, int timeoutMs = 5000) {
    bool reached = false;
    bool leftOpen = false;
    bool neverCame = false;
    QPointer<D> dialog;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!reached) {
            auto* shown = qobject_cast<D*>(QApplication::activeModalWidget());
            if (shown == nullptr) {
                if (clock.elapsed() > timeoutMs) {
                    // Another window may be blocking; close it so that `opens` returns.
                    neverCame = true;
                    poll.stop();
                    if (QWidget* other = QApplication::activeModalWidget())
                        closeDialog(other);
                }
                return;
            }
            reached = true;
            dialog = shown;
            act(shown);
            if (QTest::currentTestFailed() && dialog != nullptr && dialog->isVisible())
                closeDialog(dialog);
            clock.restart();
            return;
        }
        if (dialog == nullptr || !dialog->isVisible()) {
            poll.stop();
        } else if (clock.elapsed() > timeoutMs) {
            leftOpen = true;
            poll.stop();
            closeDialog(dialog);
        }
    });
    poll.start();
    opens();
    while (poll.isActive())
        QTest::qWait(5);
    if (!reached || neverCame) {
        QTest::qFail("the dialog never came", __FILE__, __LINE__);
        return false;
    }
    if (leftOpen) {
        QTest::qFail("the dialog stayed open after the steps on it", __FILE__, __LINE__);
        return false;
    }
    return !QTest::currentTestFailed();
}

} // namespace testsupport
