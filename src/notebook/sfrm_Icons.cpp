/*
 * Shows the outline pictures as a grid in a modal dialog and returns the index of the one the user
 * picks. SelectIcon runs the dialog, and the constructor fills the list in picture order, so an
 * entry's row is also its picture index, which selectedIcon reads once the dialog has closed. OK
 * and a double click on an entry both accept; Cancel rejects.
 */
#include "sfrm_Icons.h"

#include "skin/ImageList.h"
#include "skin/Skin.h"

#include <QListWidget>
#include <QPushButton>

using namespace skin;

TsfrmIcons::TsfrmIcons(QWidget* parent) : QDialog(parent) {
    fixedDialog(this, "sfrmIcons", QStringLiteral("Tessaly - Select icon"), 415, 223);
    QWidget* palIcons = panel(this, "palIcons", 16, 16, 377, 137);
    lvIcons = place(new QListWidget(palIcons), 1, 1, 375, 135);
    lvIcons->setObjectName(QStringLiteral("lvIcons"));
    lvIcons->setAccessibleName(QStringLiteral("Icons"));
    lvIcons->setViewMode(QListView::IconMode);
    lvIcons->setMovement(QListView::Static);
    lvIcons->setResizeMode(QListView::Adjust);
    lvIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvIcons->setSelectionMode(QAbstractItemView::SingleSelection);
    const ImageList& pictures = ImageLists::instance().Outline;
    lvIcons->setIconSize(pictures.size());
    // A 20x20 picture gets a 36x36 grid cell here and a 28x28 entry through the size hint below.
    lvIcons->setGridSize(pictures.size() + QSize(16, 16));
    lvIcons->setSpacing(4);
    // Without captions the entries are the pictures alone, so the selection frames the whole picture.
    lvIcons->setStyleSheet(QStringLiteral("QListView::item:selected { background: palette(highlight); }"));
    for (int index = 0; index < pictures.count(); ++index) {
        auto* entry = new QListWidgetItem(pictures.icon(index), QString(), lvIcons);
        // The entry has no caption, so the picture's name reaches screen readers through this
        // role.
        entry->setData(Qt::AccessibleTextRole, pictures.pictureName(index));
        entry->setToolTip(pictures.pictureName(index));
        entry->setSizeHint(pictures.size() + QSize(8, 8));
    }
    // Nothing is preselected, so OK without a choice gives -1 and not the first picture.
    lvIcons->setCurrentItem(nullptr);
    lvIcons->clearSelection();

    btnOK = commandButton(this, "btnOK", QStringLiteral("&OK"),
                          QStringLiteral("Save changes to database and close window"), 216, 168, 75, 25);
    btnCancel = commandButton(this, "btnCancel", QStringLiteral("&Cancel"),
                              QStringLiteral("Cancel changes to database and close window"), 304, 168, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvIcons, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int TsfrmIcons::selectedIcon() const {
    const QList<QListWidgetItem*> selected = lvIcons->selectedItems();
    return selected.isEmpty() ? -1 : lvIcons->row(selected.first());
}

int TsfrmIcons::SelectIcon(QWidget* parent) {
    // The picker lives on the stack, so its selection is read before it goes out of scope.
    TsfrmIcons picker(parent);
    return picker.exec() == QDialog::Accepted ? picker.selectedIcon() : -1;
}
