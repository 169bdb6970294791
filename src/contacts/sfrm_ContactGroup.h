#pragma once

// The group manager: the modal dialog in which contact groups are added, renamed, given pictures and notes,
// deleted and put in order. It edits working copies of PersonClass and Person ("TempPersonClass", "TempPerson") and
// puts both in place of the tables together when the user saves; cancelling drops them, so either every change
// becomes visible or none.

#include "skin/ManagerDialog.h"

class QComboBox;
class QLineEdit;
class QMimeData;
class QPainter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TsfrmContactGroup : public skin::ManagerDialog {
    Q_OBJECT
public:
    explicit TsfrmContactGroup(QWidget* parent = nullptr);
    ~TsfrmContactGroup() override;

    // Shows the dialog modally with the group of that Id selected (-1 for none) and returns when it has closed. On
    // return the data module's tbPersonClass and tbPerson are bound to "PersonClass" and "Person" again.
    void OpenGroupManager(qint64 groupId);

    // The steps of OpenGroupManager around the modal loop. PrepareGroups makes "Untitled!" in an empty PersonClass,
    // begins both working copies and fills the tree; false when the store failed. FinishGroups drops copies that are
    // still open (an error, or a close without Save or Cancel) and binds the table objects to the tables again.
    bool PrepareGroups(qint64 groupId);
    void FinishGroups();

    void LoadGroupTree(qint64 groupId);
    void ShowGroupInEditor(qint64 groupId);
    void StoreGroupEditor();
    void AddGroup();
    void DeleteGroup();
    void MoveGroup(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    bool CommitGroupChanges();
    bool DiscardGroupChanges();

    // The Id of the group the selected node stands for, or -1 without a selected node.
    qint64 selectedId() const;

protected:
    bool saveChanges() override { return CommitGroupChanges(); }
    // Ctrl+Up and Ctrl+Down in the tree move the selected group one place, as dragging it onto its neighbour does.
    bool FormKeyPress(QKeyEvent* event) override;
    bool discardChanges() override { return DiscardGroupChanges(); }

private:
    void FormCreate();
    void createEditorSheet(QWidget* sheet);
    QTreeWidgetItem* addNode(qint64 id, const QString& name, int icon);
    bool tvGroupDragOver(QTreeWidgetItem* target, const QMimeData* data);
    template <typename Step> bool run(Step&& step);

    void tvGroupChange();
    void editNameChange();
    void cbIconClick();
    void editMemoChange();

    QTreeWidget* tvGroup = nullptr;
    QLineEdit* editName = nullptr;
    QComboBox* cbIcon = nullptr;
    QLineEdit* editMemo = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    bool failed_ = false;
};
