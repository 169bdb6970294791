/*
 * Routes the ways of closing a manager into two endings, save or discard, each of which runs the
 * subclass's hook before finishing the dialog. The modified flag, which this code only reads,
 * decides whether closing the form asks first. Enter is turned into focus movement here.
 */
#include "ManagerDialog.h"

#include "SkMessage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace skin {

QTreeWidget* ManagerDialog::classTree(QWidget* panel, const QString& accessibleName, QSize iconSize) {
    auto* tree = new QTreeWidget(panel);
    tree->setObjectName(QStringLiteral("tvGroup"));
    tree->setAccessibleName(accessibleName);
    // The geometry is taken once, so the panel needs its final size and frame before this call.
    tree->setGeometry(panel->contentsRect());
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(23);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setIconSize(iconSize);
    return tree;
}

void ManagerDialog::btnSaveClick() {
    // A failed save closes too: the copies are then dropped and the tables stay as they were.
    saveChanges();
    finish(QDialog::Accepted);
}

void ManagerDialog::btnCancelClick() {
    discardChanges();
    finish(QDialog::Rejected);
}

// Esc reaches the dialog as reject(): it acts as Cancel, without a question.
void ManagerDialog::reject() {
    btnCancelClick();
}

// Unchanged copies go the Cancel way without a question. Any answer other than Yes or No leaves
// the dialog open with its changes.
void ManagerDialog::FormClose() {
    if (!modified_) {
        btnCancelClick();
        return;
    }
    const MessageResult answer = skMessage.MessageDlg(QStringLiteral("Do you want to save changes?"),
                                                      MessageKind::Confirmation, MessageButtons::YesNoCancel);
    if (answer == MessageResult::Yes)
        btnSaveClick();
    else if (answer == MessageResult::No)
        btnCancelClick();
}

bool ManagerDialog::FormKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Both pointers may stay null in a manager without a memo; Enter then just moves to the next
    // control.
    if (memoField_ != nullptr && saveButton_ != nullptr && focusWidget() == memoField_)
        saveButton_->setFocus();
    else
        focusNextChild();
    return true;
}

} // namespace skin
