#pragma once

// Reaching the parts of a window as a user meets them: controls by their object names, commands by the names of
// their actions.
//
// A part that is not there fails the running test at the line that asked for it, and the caller gets a stand-in of
// the asked type: a fresh object that no window shows, kept until the application ends. The test goes on against the
// stand-in to its end (or to its next check, which returns) and the test functions after it still run. Leaving the
// test at once is not open to a helper: QtTest 6.4 ends the whole program on an exception out of a test function,
// and a return leaves only the helper.

#include <QAction>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <source_location>
#include <type_traits>

namespace testsupport {

// Fails the running test with `message`, at `where`.
void fail(const QString& message, std::source_location where = std::source_location::current());

namespace detail {
// The hidden widget that owns the stand-ins; deleted as the application closes.
QWidget* standInOwner();
} // namespace detail

// A stand-in of type T: a widget or object made with the stand-ins' owner as parent (and null for a second argument
// a widget may take), or for an abstract button a push button.
template <typename T> T* standIn() {
    QWidget* owner = detail::standInOwner();
    if constexpr (std::is_abstract_v<T> && std::is_base_of_v<T, QPushButton>)
        return new QPushButton(owner);
    else if constexpr (std::is_constructible_v<T, QWidget*>)
        return new T(owner);
    else if constexpr (std::is_constructible_v<T, QWidget*, std::nullptr_t>)
        return new T(owner, nullptr);
    else
        static_assert(std::is_constructible_v<T, QWidget*>, "no stand-in can be made of this type: ask for a base");
}

template <typename T = QWidget>
T* part(const QObject* root, const QString& name, std::source_location where = std::source_location::current()) {
    if (T* found = root->findChild<T*>(name))
        return found;
    fail(QStringLiteral("%1 has no part named %2").arg(root->objectName(), name), where);
    return standIn<T>();
}

template <typename T = QWidget>
T* part(const QObject* root, const char* name, std::source_location where = std::source_location::current()) {
    return part<T>(root, QString::fromLatin1(name), where);
}

// Triggers a named command, as its menu item or shortcut would.
inline void command(const QObject* root, const char* name,
                    std::source_location where = std::source_location::current()) {
    part<QAction>(root, name, where)->trigger();
}

// A timer's tick now, as if its interval had passed.
inline void tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// What the window finds under a point of a widget, and the point in the found widget.
struct Spot {
    QWidget* widget = nullptr;
    QPoint pos;
};
inline Spot spotAt(QWidget* on, const QPoint& pos) {
    QWidget* window = on->window();
    QWidget* found = window->childAt(on->mapTo(window, pos));
    return {found, found != nullptr ? found->mapFromGlobal(on->mapToGlobal(pos)) : QPoint()};
}

// The pointer moved over the window to a point of a widget: the window finds what lies there and tells whom it
// leaves and whom it enters.
inline void pointAt(QWidget* on, const QPoint& pos) {
    QWidget* window = on->window();
    QTest::mouseMove(window->windowHandle(), on->mapTo(window, pos));
}

} // namespace testsupport
