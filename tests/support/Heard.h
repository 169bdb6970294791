#pragma once

// What a screen reader hears of a control: the name and the description that the control's accessible interface
// serves on the desktop accessibility bus, the name first.

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace testsupport {

inline QStringList heard(QWidget* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (face == nullptr)
        return {};
    return {face->text(QAccessible::Name), face->text(QAccessible::Description)};
}

} // namespace testsupport
