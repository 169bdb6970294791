#pragma once

// The icon picker of the notebook: the 24 pictures of the outline, one of which the user picks for a note.

#include <QDialog>

class QListWidget;
class QPushButton;

class TsfrmIcons : public QDialog {
    Q_OBJECT
public:
    explicit TsfrmIcons(QWidget* parent = nullptr);

    // Shows the picker modally, centred on the parent: the picture index chosen with OK, or -1 for OK without a
    // choice, Cancel, Esc or closing.
    static int SelectIcon(QWidget* parent);
    // The index of the selected entry, or -1.
    int selectedIcon() const;

private:
    QListWidget* lvIcons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
