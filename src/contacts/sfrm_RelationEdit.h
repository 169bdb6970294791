#pragma once

// The relationship editor: the small modal dialog in which one relationship slot of a contact is set by choosing a
// group, a contact of that group and the relation's text. The contact editor creates it for one click on a slot
// button and destroys it after EditRelation returns. It changes only the slot in memory, never the store.

#include "PersonRecord.h"

#include "skin/FormDialog.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TsfrmRelationEdit : public skin::FormDialog {
    Q_OBJECT
public:
    explicit TsfrmRelationEdit(QWidget* parent = nullptr);

    // Shows the dialog modally on the slot and, once it has closed, writes ChosenId and ChosenText back into it.
    void EditRelation(contacts::Relation& slot);
    // The filling steps of EditRelation without the modal loop.
    void PrepareRelation(const contacts::Relation& slot);
    void StoreRelation(contacts::Relation& slot) const;

    // Fills cbGroup with the groups that have contacts and selects the group of that Id, or the first one.
    void LoadRelationGroups(qint64 groupId);
    // Fills cbFullname with the contacts of the selected group and selects the contact of that Id, or the first one.
    void LoadRelationContacts(qint64 contactId);

    qint64 ChosenId = contacts::NoPerson;
    QString ChosenText;

    void btnOkClick();
    void btnClearClick();
    void btnCancelClick();

protected:
    void reject() override;

private:
    void FormCreate();
    bool FormKeyPress(QKeyEvent* event) override;
    void FormClose() override;

    void cbGroupChange();
    void cbFullnameChange();
    void showChosenPhoto();
    qint64 selectedContactId() const;

    QFrame* palPhoto = nullptr;
    QLabel* imgPhoto = nullptr;
    QComboBox* cbGroup = nullptr;
    QComboBox* cbFullname = nullptr;
    QComboBox* cbRelation = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
