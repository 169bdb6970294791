/*
 * Provides the two views of the contacts page, the list of contacts and the tree of groups, and
 * the drags that start in them. The list reports mouse and selection events as signals with row
 * numbers. A drag carries an object of its own mime data class, and the tree recognises it by that
 * class instead of by a format. Whether a drop is allowed and what it changes is left to the
 * acceptsDrop and dropped callbacks, so the tree itself moves nothing.
 */
#include "ContactList.h"

#include "ContactListModel.h"

#include "skin/ImageList.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace contacts {

namespace {

constexpr int RowHeight = 20;

// A row: the ground the list prepares (normal or selected), the contact's icon at the left edge one pixel below the
// top, and the name at x 25.
class ContactDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Colours and font come from the widget when there is one, so a change to the view's palette
    // or font shows in the rows. In a row 200 pixels wide the name gets 175 pixels from x 25, and
    // a longer name is cut off there without an ellipsis.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect rect = option.rect;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = option.widget != nullptr ? option.widget->palette() : option.palette;
        p->fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        skin::ImageLists::instance().Person.draw(*p, QPoint(rect.left(), rect.top() + 1),
                                                 index.data(ContactListModel::IconRole).toInt());
        p->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.widget != nullptr ? option.widget->font() : option.font);
        p->drawText(QRect(rect.left() + 25, rect.top() + 1, rect.width() - 25, rect.height() - 1),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), RowHeight};
    }
};

} // namespace

TContactList::TContactList(QWidget* parent, ContactListModel* model) : QListView(parent), model_(model) {
    setObjectName(QStringLiteral("lbPerson"));
    setAccessibleName(QStringLiteral("Contacts list:"));
    setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and use that size for the others, which holds because the
    // delegate gives each row the same height.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ContactDelegate(this));
    setModel(model);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setMouseTracking(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    // This has to follow setModel, which creates the selection model connected here; setting
    // another model later would leave the connection on the old one. An invalid index, as after
    // clearing, emits nothing.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            emit rowChosen(current.row());
    });
}

// Reads the selection and not the current index, which can exist without being selected; -1 means
// that no row is selected.
int TContactList::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TContactList::selectRow(int row) {
    // Keeps a selection made by code from emitting rowChosen, which is left to changes the user
    // makes. A row out of range, such as -1, clears the selection just as silently.
    const QSignalBlocker detached(selectionModel());
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // The view does not hear of the new current row while the signals are blocked, so it is
    // scrolled into sight here.
    scrollTo(index);
}

void TContactList::mousePressEvent(QMouseEvent* event) {
    // Sent before the base class handles the press, and so before any rowChosen that the press
    // causes. Over empty space the row is -1.
    emit rowUnderMouse(indexAt(event->position().toPoint()).row());
    QListView::mousePressEvent(event);
}

void TContactList::mouseMoveEvent(QMouseEvent* event) {
    // Once a drag is under way the row it started on stays the one dragged.
    if (state() != DraggingState)
        emit rowUnderMouse(indexAt(event->position().toPoint()).row());
    QListView::mouseMoveEvent(event);
}

void TContactList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        emit rowDoubleClicked(index.row());
}

// Replaces the base class's drag, which would remove the dragged row from the model after a
// completed move. The call to exec returns only when the drag has ended, and the QDrag owns the
// mime data.
void TContactList::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(new ContactDragData(this, index.row()));
    drag->exec(Qt::MoveAction);
}

TGroupTree::TGroupTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("tvGroup"));
    setAccessibleName(QStringLiteral("Groups list:"));
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setIndentation(23);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(20, 20));
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    viewport()->setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
}

// Switches only the dragging of nodes; drops are accepted in both modes, so contacts can still be
// dropped on groups.
void TGroupTree::setNodesDraggable(bool draggable) {
    setDragEnabled(draggable);
    setDragDropMode(draggable ? QAbstractItemView::DragDrop : QAbstractItemView::DropOnly);
    viewport()->setAcceptDrops(true);
}

void TGroupTree::startDrag(Qt::DropActions) {
    if (currentItem() == nullptr)
        return;
    auto* drag = new QDrag(this);
    // The data is given the tree and no node, unlike the contact drag, which passes its row.
    drag->setMimeData(new GroupDragData(this));
    drag->exec(Qt::MoveAction);
}

void TGroupTree::mousePressEvent(QMouseEvent* event) {
    // The right button selects the node under the mouse, so that the menu acts on it.
    if (event->button() == Qt::RightButton) {
        // A right press on empty space leaves the current node as it was. In both cases the base
        // class does not see the press.
        if (QTreeWidgetItem* node = itemAt(event->position().toPoint()))
            setCurrentItem(node);
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// Judges only the kind of data, since the node is not settled yet. Without acceptance here Qt
// would send no move events for the drag. Data of any other class fails both casts and is refused.
void TGroupTree::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (qobject_cast<const ContactDragData*>(data) != nullptr || qobject_cast<const GroupDragData*>(data) != nullptr)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGroupTree::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // Asked anew at each move, because the answer can differ from node to node. The target is null
    // over empty space, and without a callback every drop is refused.
    if (acceptsDrop && acceptsDrop(target, event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TGroupTree::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The same question as during the move is put again for the final position, so dropped runs
    // only for a target that was accepted.
    if (!acceptsDrop || !acceptsDrop(target, event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The base class is not called, so any change to the groups comes from this callback. It gets
    // a null target if acceptsDrop allowed empty space.
    if (dropped)
        dropped(target, event->mimeData());
}

} // namespace contacts
