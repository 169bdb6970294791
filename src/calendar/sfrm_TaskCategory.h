#pragma once

// The category manager: the modal dialog in which task categories are added, renamed, recoloured and deleted.
// It edits working copies of TaskClass and Task ("TempTaskClass", "TempTask") and replaces both tables by their
// copies together when the user saves; cancelling drops the copies, so either every change becomes visible or none.

#include "skin/ManagerDialog.h"

#include <QColor>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TsfrmTaskCategory : public skin::ManagerDialog {
    Q_OBJECT
public:
    explicit TsfrmTaskCategory(QWidget* parent = nullptr);
    ~TsfrmTaskCategory() override;

    // Opens the dialog modally and returns when it has closed; false when the store failed at any step (the error
    // has been shown). On return the data module's tbTaskClass and tbTask are bound to "TaskClass" and "Task" again.
    static bool ManageCategories(QWidget* parent);

    // The steps of ManageCategories around the modal loop. PrepareCategories makes "Untitled" in an empty TaskClass,
    // begins both working copies and fills the tree; false when the store failed. FinishCategories drops copies that
    // are still open (the dialog failed or was closed without Save or Cancel) and binds the table objects to the
    // tables again; it is false when the store failed at any step since PrepareCategories.
    bool PrepareCategories();
    bool FinishCategories();

    void FillCategoryTree();
    void ShowCategory(qint64 id);
    void StoreCategory();
    void AddCategory();
    void DeleteCategory();
    bool SaveCategoryChanges();
    bool DiscardCategoryChanges();

    // The Id of the category the selected node stands for, or -1 without a selected node.
    qint64 selectedId() const;

    void tvGroupChange();
    void editNameChange();
    void cbIconClick();
    void cbColorClick();
    void editMemoChange();
    // Paint the panel-colour picture of entry index: in the closed field and in the open list. The ground (the
    // highlight of the selected entry) is painted before.
    void cbIconComboBoxDrawItem(QPainter& painter, const QRect& rect, int index);
    void cbIconListBoxDrawItem(QPainter& painter, const QRect& rect, int index);
    void btnAddClick();
    void btnDeleteClick();

protected:
    bool saveChanges() override;
    bool discardChanges() override;

private:
    void FormCreate();
    void createEditorSheet(QWidget* sheet);
    void fillColorList();
    // Selects the entry of the colour value: a named colour, or else the custom entry holding the value.
    void setColorValue(int value);
    int colorValue() const;
    void showExample(int icon, int color);
    QTreeWidgetItem* addNode(qint64 id, const QString& name, int icon);
    // Runs a step of the store; a failure is shown, remembered for ManageCategories' answer and reported as false.
    template <typename Step> bool run(Step&& step);

    QTabWidget* pgTaskCategory = nullptr;
    QTreeWidget* tvGroup = nullptr;
    QLineEdit* editName = nullptr;
    QComboBox* cbIcon = nullptr;
    QWidget* palExample = nullptr;
    QLabel* lblExample = nullptr;
    QComboBox* cbColor = nullptr;
    QLineEdit* editMemo = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    bool failed_ = false;
    int shownColor_ = 0; // the colour value the list showed before the user picked "Custom..."
};
