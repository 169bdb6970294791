#pragma once

#include "skin/Page.h"

#include <QString>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTreeWidgetItem;

namespace contacts {
class ContactListModel;
class TContactCard;
class TContactList;
class TGroupTree;
} // namespace contacts

// The contacts page: the groups tree, the contact list of the selected group and the card of the selected contact,
// with the commands on contacts. Groups and contacts are kept by their Ids. The page follows the contact book's
// store where many contacts change at once (the group manager, an import).
//
// Commands are actions named as in the contact menu ("Addnewcontact1", "Delete1", "Edit1", "Biorhythmanalyse1",
// "Relationshipnetwork1", "GroupManage1", and the orders "Byname1", "Byorder1" of the groups and "Byname2",
// "Bybirthday1", "Byicon1", "Bygendar1", "Bytitle1", "Bycompany1" of the contacts, and "Importcontacts1" and
// "Exportcontacts1" for vCard files); the buttons trigger the same handlers. The lists are "tvGroup" and "lbPerson",
// the card "cardContact", the panel over an empty group "palMask".
class TfContacts : public skin::Page {
    Q_OBJECT
public:
    explicit TfContacts(QWidget* parent);
    void InitContacts();

    // The selected group's Id (-1 for "All Persons" or none) and the selected contact's Id (-1 for none).
    qint64 selectedGroupId() const;
    qint64 selectedContactId() const;
    // Shows the contact's card, selected in the list of its group.
    void SelectContact(qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadGroups(qint64 selectGroupId, const QString& order, qint64 selectContactId = -1);
    void ShowGroup(qint64 groupId);
    void LoadContacts(qint64 groupId, qint64 selectId, const QString& order);
    void EnableContactCommands(bool enabled);
    void ShowNoContactsPanel();

    void createLists();
    void createMask();
    void createButtons();
    void createMenus();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption, void (TfContacts::*handler)());
    QAction* addOrder(QMenu* menu, QActionGroup* group, const char* name, const QString& caption, const QString& order,
                      void (TfContacts::*apply)(const QString&));
    void watchWheels(QWidget* root);

    void ShowContactCard(qint64 id);
    void reloadKeepingSelection();
    void followSavedContact(qint64 id);
    void followRemovedContact(qint64 id);
    void keepSelectionAfterChange(int rowBefore, qint64 contactBefore);
    void showSavedContact(qint64 id);

    void tvGroupChange();
    void lbPersonClick(int row);
    void btnGroupClick();
    void btnAddPersonClick();
    void btnEditPersonClick();
    void btnDeletePersonClick();
    void btnBiorhythmClick();
    void btnRelationNetClick();
    void addFileCommands();
    void Importcontacts1Click();
    void Exportcontacts1Click();
    void setGroupOrder(const QString& order);
    void setContactOrder(const QString& order);
    bool tvGroupDragOver(QTreeWidgetItem* target, const QMimeData* data);
    void tvGroupDragDrop(QTreeWidgetItem* target, const QMimeData* data);

    contacts::TGroupTree* tvGroup = nullptr;
    contacts::ContactListModel* contactModel_ = nullptr;
    contacts::TContactList* lbPerson = nullptr;
    QWidget* palDetail = nullptr;
    contacts::TContactCard* card_ = nullptr;
    QWidget* palMask = nullptr;
    QLabel* lblNoContacts = nullptr;
    QPushButton* btnAddnew = nullptr;
    QPushButton* btnGroup = nullptr;
    QPushButton* btnAddPerson = nullptr;
    QPushButton* btnDeletePerson = nullptr;
    QPushButton* btnEditPerson = nullptr;
    QPushButton* btnBiorhythm = nullptr;
    QPushButton* btnRelationNet = nullptr;
    QMenu* popGroup = nullptr;
    QMenu* popPerson = nullptr;
    QAction* Delete1 = nullptr;
    QAction* Edit1 = nullptr;
    QAction* Biorhythmanalyse1 = nullptr;
    QAction* Relationshipnetwork1 = nullptr;

    QString GroupOrder = QStringLiteral("Sort");
    QString ContactOrder = QStringLiteral("ui_Name");
    int DragIndex = -1; // the row under the mouse when it was last pressed or moved: the row a drag carries
};
