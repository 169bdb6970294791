#pragma once

// Reaching the parts of a window as a user meets them: controls by their object names, commands by the names of
// their actions. A part that is not there stops the test with its name.

#include "calendar/WeekView.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

namespace testsupport {

template <typename T = QWidget> T* part(const QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (found == nullptr)
        qFatal("%s has no part named %s", qPrintable(root->objectName()), qPrintable(name));
    return found;
}

template <typename T = QWidget> T* part(const QObject* root, const char* name) {
    return part<T>(root, QString::fromLatin1(name));
}

// Triggers a named command, as its menu item or shortcut would.
inline void command(const QObject* root, const char* name) {
    part<QAction>(root, name)->trigger();
}

// A timer's tick now, as if its interval had passed.
inline void tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// The calendar page's week grid, and the date picker's day label of row 1..6 and column 1 (Sunday) .. 7.
inline calendar::TWeekView* weekView(const QObject* page) {
    return part<calendar::TWeekView>(page, "tabCalendar");
}
inline QLabel* dayLabel(const QObject* page, int row, int column) {
    return part<QLabel>(page, QStringLiteral("lblday%1%2").arg(row).arg(column));
}

} // namespace testsupport
