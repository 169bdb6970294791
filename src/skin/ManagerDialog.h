#pragma once

// The base of the managers that edit a list of classes (task categories, contact groups) on working copies: a tree
// of the classes beside an editor, "+" and "-", "&Save" and "&Cancel". What the managers share is how they close:
// "&Save" commits and closes, "&Cancel" and Esc drop the changes and close, any other way of closing asks "Do you want
// to save changes?" once something was changed; and Enter moves on through the controls, from the memo to "&Save".

#include "FormDialog.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace skin {

class ManagerDialog : public FormDialog {
    Q_OBJECT
public:
    using FormDialog::FormDialog;

    bool isModified() const { return modified_; }

    void btnSaveClick();
    void btnCancelClick();

protected:
    // Put the working copies in place of the tables, or drop them; false when the store failed (it was shown).
    virtual bool saveChanges() = 0;
    virtual bool discardChanges() = 0;

    // The tree of classes: pictures of the given size, indent 23, no root lines, read-only, one selection.
    static QTreeWidget* classTree(QWidget* panel, const QString& accessibleName, QSize iconSize);

    void reject() override;
    void FormClose() override;
    bool FormKeyPress(QKeyEvent* event) override;

    bool modified_ = false;
    QLineEdit* memoField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

} // namespace skin
