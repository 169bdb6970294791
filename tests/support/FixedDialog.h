#pragma once

// A fixed dialog as the program's dialogs are made, for the tests of where dialogs open.

#include "skin/Skin.h"

#include <QDialog>

namespace testsupport {

class FixedDialog : public QDialog {
    Q_OBJECT
public:
    FixedDialog(QWidget* parent, int w, int h) : QDialog(parent) {
        skin::fixedDialog(this, "dialog", QStringLiteral("Tessaly - Test"), w, h);
    }
};

} // namespace testsupport
