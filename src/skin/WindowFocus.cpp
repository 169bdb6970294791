#include "WindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace skin {

namespace {

bool takesKeyboard(const QWidget* widget) {
    if (widget == nullptr || !widget->isWindow() || widget->testAttribute(Qt::WA_ShowWithoutActivating))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The window the keyboard goes back to when this one closes: the window it belongs to, else the dialog waiting for
// the user (a window of no one's, as the alarm is, closes over it), else the first one shown.
QWidget* windowBelow(const QWidget* closed) {
    for (QWidget* owner = closed->parentWidget(); owner != nullptr; owner = owner->window()->parentWidget()) {
        if (owner->window()->isVisible() && takesKeyboard(owner->window()))
            return owner->window();
    }
    if (QWidget* waiting = QApplication::activeModalWidget();
        waiting != nullptr && waiting != closed && waiting->isVisible() && takesKeyboard(waiting))
        return waiting;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != closed && window->isVisible() && takesKeyboard(window))
            return window;
    }
    return nullptr;
}

bool keyboardIsHeld() {
    const QWidget* active = QApplication::activeWindow();
    return active != nullptr && active->isVisible();
}

class KeyboardKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (takesKeyboard(widget)) {
                if (type == QEvent::Show)
                    activateLater(widget);
                else if (QApplication::activeWindow() == widget || QApplication::activeWindow() == nullptr)
                    giveBackLater(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Once the window is mapped: asking before does nothing on X.
    static void activateLater(QWidget* widget) {
        QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
            if (window && window->isVisible() && !window->isActiveWindow())
                window->activateWindow();
        });
    }

    // After the events the closing brings, so that a window shown in its place keeps the keyboard.
    void giveBackLater(QWidget* closed) {
        QTimer::singleShot(0, this, [below = QPointer<QWidget>(windowBelow(closed))] {
            if (below && below->isVisible() && !keyboardIsHeld())
                below->activateWindow();
        });
    }
};

} // namespace

void activateWindowsWhenShown(QApplication& app) {
    app.installEventFilter(new KeyboardKeeper(&app));
}

} // namespace skin
