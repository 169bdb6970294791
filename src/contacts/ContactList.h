#pragma once

// The two lists of the contacts page: the contact list, whose rows the program draws and from which a contact is
// dragged, and the groups tree, onto which it is dropped.

#include <QListView>
#include <QMimeData>
#include <QTreeWidget>

#include <functional>

namespace contacts {

class ContactListModel;

// What a drag from the contact list carries: the list it came from and the row dragged.
class ContactDragData : public QMimeData {
    Q_OBJECT
public:
    ContactDragData(const QListView* source, int row) : source_(source), row_(row) {}
    const QListView* source() const { return source_; }
    int row() const { return row_; }

private:
    const QListView* source_;
    int row_;
};

// What a drag of a node inside a groups tree carries: the tree it came from.
class GroupDragData : public QMimeData {
    Q_OBJECT
public:
    explicit GroupDragData(const QTreeWidget* source) : source_(source) {}
    const QTreeWidget* source() const { return source_; }

private:
    const QTreeWidget* source_;
};

class TContactList : public QListView {
    Q_OBJECT
public:
    TContactList(QWidget* parent, ContactListModel* model);
    ContactListModel* contactModel() const { return model_; }
    // The selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);

signals:
    // A row was clicked, or chosen with the keys.
    void rowChosen(int row);
    void rowDoubleClicked(int row);
    // The mouse was pressed or moved over this row (-1 over no row).
    void rowUnderMouse(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    ContactListModel* model_;
};

class TGroupTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TGroupTree(QWidget* parent);
    // Lets the user drag the selected node inside the tree.
    void setNodesDraggable(bool draggable);

    // Whether a drop of that drag is taken on that node, and what the drop does.
    std::function<bool(QTreeWidgetItem* target, const QMimeData* data)> acceptsDrop;
    std::function<void(QTreeWidgetItem* target, const QMimeData* data)> dropped;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
};

} // namespace contacts
