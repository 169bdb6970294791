/*
 * Lets the user add, delete, reorder and edit contact groups on copies of the tables that stay
 * open while the dialog is in use. PrepareGroups opens the copies and fills the tree, whose
 * current node decides which group the editor shows and changes. Edits go to the copies at once,
 * so saving only commits them, and FinishGroups drops whatever is still open at the end. Loads and
 * changes pass through run, which records a failure in failed_. Changes that succeed set
 * modified_.
 */
#include "sfrm_ContactGroup.h"

#include "ContactList.h"
#include "PersonStore.h"

#include "skin/DrawnList.h"
#include "skin/ImageList.h"
#include "skin/PageControl.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

using namespace skin;
using contacts::PersonGroup;

namespace {

const QString Untitled = QStringLiteral("Untitled");
// The item data role under which a tree node keeps the Id of its group.
constexpr int GroupIdRole = Qt::UserRole;
constexpr int IconItemHeight = 22;

} // namespace

TsfrmContactGroup::TsfrmContactGroup(QWidget* parent) : ManagerDialog(parent) {
    FormCreate();
}

TsfrmContactGroup::~TsfrmContactGroup() {
    // A dialog freed without FinishGroups must not leave the table objects on the copies.
    if (datMain != nullptr && contacts::groupEdit(*datMain).isOpen())
        FinishGroups();
}

// createEditorSheet has to come first, because the assignments and connections after it use the
// control pointers that it sets.
void TsfrmContactGroup::FormCreate() {
    fixedDialog(this, "sfrmContactGroup", QStringLiteral("Tessaly - Contact Group Information"), 519, 312);
    auto* pages = place(new PageControl(this, "pgContactGroup", 24), 16, 16, 487, 280);
    auto* tabGroupEdit = new QWidget;
    tabGroupEdit->setObjectName(QStringLiteral("tabGroupEdit"));
    pages->addTab(tabGroupEdit, QStringLiteral("Group Editor   "));
    createEditorSheet(tabGroupEdit);
    memoField_ = editMemo;
    saveButton_ = btnSave;

    takeKeysFirst({tvGroup, editName, cbIcon, editMemo, btnAdd, btnDelete, btnSave, btnCancel});

    // Deleting a node that is current also arrives here, so the editor follows to the node that Qt
    // selects next.
    connect(tvGroup, &QTreeWidget::currentItemChanged, this, &TsfrmContactGroup::tvGroupChange);
    // Every change of the texts and the icon is followed, whoever makes it (keys, a screen reader, an input method);
    // the code that fills the editor blocks these signals, so filling never counts as a change.
    connect(editName, &QLineEdit::textChanged, this, &TsfrmContactGroup::editNameChange);
    connect(cbIcon, &QComboBox::currentIndexChanged, this, &TsfrmContactGroup::cbIconClick);
    connect(editMemo, &QLineEdit::textChanged, this, &TsfrmContactGroup::editMemoChange);
    connect(btnAdd, &QPushButton::clicked, this, &TsfrmContactGroup::AddGroup);
    connect(btnDelete, &QPushButton::clicked, this, &TsfrmContactGroup::DeleteGroup);
    connect(btnSave, &QPushButton::clicked, this, &TsfrmContactGroup::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsfrmContactGroup::btnCancelClick);
}

void TsfrmContactGroup::createEditorSheet(QWidget* sheet) {
    backgroundLabel(sheet);
    new TitleBar(sheet, "titleGroups", QStringLiteral("Groups"), 24, 16, 209);
    QWidget* palGroups = panel(sheet, "palGroups", 24, 32, 209, 129);
    auto* tree = new contacts::TGroupTree(palGroups);
    tree->setAccessibleName(QStringLiteral("Groups"));
    tree->setGeometry(palGroups->contentsRect());
    tree->setNodesDraggable(true);
    tree->acceptsDrop = [this](QTreeWidgetItem* target, const QMimeData* data) {
        return tvGroupDragOver(target, data);
    };
    // The drop callback gets only the target; the dragged node is taken to be the current one,
    // which tvGroupDragOver has compared with the target.
    tree->dropped = [this](QTreeWidgetItem* target, const QMimeData*) { MoveGroup(tvGroup->currentItem(), target); };
    tvGroup = tree;

    new TitleBar(sheet, "titleEditor", QStringLiteral("Editor"), 248, 16, 209);
    QWidget* palEditor = panel(sheet, "palEditor", 248, 32, 209, 129);
    editName = textBox(palEditor, "editName", contacts::NameLength, 64, 16, 121);
    fieldCaption(palEditor, QStringLiteral("Name:"), 2, 16, editName, 55);

    const ImageList& pictures = ImageLists::instance().PersonClass;
    const ItemPainter picture = [&pictures](QPainter& p, const QRect& r, const QModelIndex& index) {
        // Icon numbers start at 1 and combo rows at 0, so row 0 paints picture 1. The other uses
        // of cbIcon in this dialog make the same shift.
        pictures.draw(p, r.topLeft(), index.row() + 1);
    };
    cbIcon = place(new DrawnComboBox(palEditor, IconItemHeight, picture), 64, 48, 43, 20);
    cbIcon->setObjectName(QStringLiteral("cbIcon"));
    setHint(cbIcon, QStringLiteral("Icon displayed in front of groups"));
    // Starting at 1 gives one row less than GroupIconCount: a count of 10 would make 9 rows, 0 to
    // 8, for icons 1 to 9.
    for (int n = 1; n < contacts::GroupIconCount; ++n)
        cbIcon->addItem(QString());
    fieldCaption(palEditor, QStringLiteral("Icons:"), 2, 48, cbIcon, 55);

    editMemo = textBox(palEditor, "editMemo", 32767, 64, 80, 121);
    fieldCaption(palEditor, QStringLiteral("Memo:"), 2, 80, editMemo, 55);

    btnAdd = commandButton(sheet, "btnAdd", QStringLiteral("+"), QStringLiteral("Add a new group"), 32, 174, 33);
    btnDelete = commandButton(sheet, "btnDelete", QStringLiteral("-"), QStringLiteral("Delete the selected group"), 80,
                              174, 33);
    btnSave = commandButton(sheet, "btnSave", QStringLiteral("&Save"),
                            QStringLiteral("Save changes to database and close window"), 280, 174);
    btnCancel = commandButton(sheet, "btnCancel", QStringLiteral("&Cancel"),
                              QStringLiteral("Cancel changes to database and close window"), 368, 174);
}

// Runs one store step and returns whether it succeeded. A failure stays in failed_ even if later
// steps succeed, until PrepareGroups resets it, so FinishGroups can tell at the end that something
// went wrong.
template <typename Step> bool TsfrmContactGroup::run(Step&& step) {
    const bool ok = runReported(std::forward<Step>(step));
    if (!ok)
        failed_ = true;
    return ok;
}

void TsfrmContactGroup::OpenGroupManager(qint64 groupId) {
    if (PrepareGroups(groupId))
        exec();
    // Needed even when PrepareGroups returned false, since the copies may already be open when
    // loading the tree fails.
    FinishGroups();
}

bool TsfrmContactGroup::PrepareGroups(qint64 groupId) {
    failed_ = false;
    bool created = false;
    PersonGroup first;
    first.name = QStringLiteral("Untitled!");
    first.icon = 1;
    // At least one group must exist before the copies are opened, so that the tree has a node to
    // select and the editor a group to show.
    if (!run([&] { created = contacts::groupEdit(*datMain).ensureOne(first.toRecord()); }))
        return false;
    if (created)
        skMessage.MessageDlg(QStringLiteral("A new empty group has been created by system."), MessageKind::Information,
                             MessageButtons::Ok);
    if (!run([] { contacts::groupEdit(*datMain).begin(); }))
        return false;
    LoadGroupTree(groupId);
    modified_ = false;
    // LoadGroupTree returns nothing, so a failure inside it is visible here only through failed_.
    return !failed_;
}

void TsfrmContactGroup::FinishGroups() {
    // After a failed step the user has seen its error once; dropping the copies says nothing more.
    if (contacts::groupEdit(*datMain).isOpen())
        contacts::groupEdit(*datMain).discard(!failed_);
}

QTreeWidgetItem* TsfrmContactGroup::addNode(qint64 id, const QString& name, int icon) {
    auto* node = new QTreeWidgetItem({name});
    node->setData(0, GroupIdRole, id);
    node->setIcon(0, ImageLists::instance().PersonClass.icon(icon));
    tvGroup->addTopLevelItem(node);
    return node;
}

// Returns -1 when no node is current; callers take a negative Id as nothing to show or store.
qint64 TsfrmContactGroup::selectedId() const {
    const QTreeWidgetItem* node = tvGroup->currentItem();
    return node != nullptr ? node->data(0, GroupIdRole).toLongLong() : -1;
}

// Rebuilds the tree in the "Sort" order and selects groupId, or the first group when that Id is
// not in the list. If loading fails, the list stays empty, the tree ends up cleared and the editor
// is not touched.
void TsfrmContactGroup::LoadGroupTree(qint64 groupId) {
    QList<PersonGroup> groups;
    run([&] { groups = contacts::loadGroups(*datMain, QStringLiteral("Sort")); });
    QTreeWidgetItem* wanted = nullptr;
    {
        // Keeps currentItemChanged from loading the editor while nodes are being removed and
        // added.
        const QSignalBlocker detached(tvGroup);
        tvGroup->clear();
        for (const PersonGroup& group : groups) {
            QTreeWidgetItem* node = addNode(group.id, group.name, group.icon);
            if (group.id == groupId)
                wanted = node;
        }
    }
    if (tvGroup->topLevelItemCount() == 0)
        return;
    tvGroup->setCurrentItem(wanted != nullptr ? wanted : tvGroup->topLevelItem(0));
    // Fills the editor even if setCurrentItem emitted nothing because the node was current
    // already.
    ShowGroupInEditor(selectedId());
}

// Reads the group from the table rather than from the node, which holds no memo. A failed read or
// an Id without a row leaves the fields untouched.
void TsfrmContactGroup::ShowGroupInEditor(qint64 groupId) {
    std::optional<store::Record> row;
    if (!run([&] { row = datMain->tbPersonClass.byId(groupId); }) || !row)
        return;
    const PersonGroup group = PersonGroup::fromRecord(*row);
    // Without these, setting the name would trigger StoreGroupEditor at once and write the
    // previous group's icon and memo into the newly selected group.
    const QSignalBlocker name(editName), icon(cbIcon), memo(editMemo);
    editName->setText(group.name);
    // Icon 3 selects row 2. A stored icon of 0 would give -1, no selection, so it is raised to row
    // 0; the next edit of that group then stores icon 1.
    cbIcon->setCurrentIndex(std::max(0, group.icon - 1));
    editMemo->setText(group.memo);
}

// Writes name, icon and memo together to the selected group, whichever of them changed, so the
// editor must already show that group.
void TsfrmContactGroup::StoreGroupEditor() {
    const qint64 id = selectedId();
    if (id < 0)
        return;
    PersonGroup group;
    group.id = id;
    group.name = editName->text();
    group.icon = cbIcon->currentIndex() + 1;
    group.memo = editMemo->text();
    if (run([&] { contacts::writeGroupDetails(*datMain, group); }))
        modified_ = true;
}

void TsfrmContactGroup::tvGroupChange() {
    const qint64 id = selectedId();
    if (id >= 0)
        ShowGroupInEditor(id);
}

void TsfrmContactGroup::editNameChange() {
    StoreGroupEditor();
    // Updating the node in place avoids reloading the tree, which would rebuild the nodes and
    // refill the editor during typing.
    if (QTreeWidgetItem* node = tvGroup->currentItem())
        node->setText(0, editName->text());
}

void TsfrmContactGroup::cbIconClick() {
    StoreGroupEditor();
    if (QTreeWidgetItem* node = tvGroup->currentItem())
        node->setIcon(0, ImageLists::instance().PersonClass.icon(cbIcon->currentIndex() + 1));
}

void TsfrmContactGroup::editMemoChange() {
    StoreGroupEditor();
}

void TsfrmContactGroup::AddGroup() {
    PersonGroup group;
    group.name = Untitled;
    group.icon = 1;
    qint64 id = -1;
    // The store comes first because it supplies the Id for the node; on failure the tree is
    // unchanged.
    if (!run([&] { id = contacts::groupEdit(*datMain).append(group.toRecord()); }))
        return;
    {
        // The new node becomes current silently, and the editor is then filled once by the
        // explicit call below.
        const QSignalBlocker detached(tvGroup);
        tvGroup->setCurrentItem(addNode(id, Untitled, 1));
    }
    ShowGroupInEditor(id);
    editName->setFocus();
    modified_ = true;
}

// Asks everything before changing anything. Declining the first question stops the deletion; the
// second decides only what happens to the contacts, so any answer but Yes still deletes the group.
void TsfrmContactGroup::DeleteGroup() {
    QTreeWidgetItem* node = tvGroup->currentItem();
    if (node == nullptr)
        return;
    if (skMessage.MessageDlg(QStringLiteral("Are you sure to delete [") + node->text(0) + QStringLiteral("]?"),
                             MessageKind::Confirmation, MessageButtons::OkCancel) != MessageResult::Ok)
        return;
    const qint64 id = node->data(0, GroupIdRole).toLongLong();
    int members = 0;
    if (!run([&] { members = contacts::groupEdit(*datMain).memberCount(id); }))
        return;
    // A group without members skips the second question, and withContacts is then false.
    const bool withContacts =
        members > 0 && skMessage.MessageDlg(QStringLiteral("Do you want to delete all the person contacts in this "
                                                           "Group?\r\nOr just put theme into a null group?"),
                                            MessageKind::Warning, MessageButtons::YesNo) == MessageResult::Yes;
    // The answers are in; the copies change in one step, so a failure leaves them as they were.
    if (!run([&] { contacts::groupEdit(*datMain).remove(id, withContacts); }))
        return;
    // Deleting the item also takes it out of the tree. Signals stay on here so that the editor
    // moves to the next current group; when none is left, tvGroupChange does nothing.
    delete node;
    modified_ = true;
}

// Accepts only a group dragged within this tree onto another node. The cast gives null for any
// other kind of data, and target is null over empty space.
bool TsfrmContactGroup::tvGroupDragOver(QTreeWidgetItem* target, const QMimeData* data) {
    const auto* drag = qobject_cast<const contacts::GroupDragData*>(data);
    return drag != nullptr && drag->source() == tvGroup && tvGroup->currentItem() != nullptr && target != nullptr &&
           target != tvGroup->currentItem();
}

void TsfrmContactGroup::MoveGroup(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
    if (dragged == nullptr || target == nullptr || dragged == target)
        return;
    // Both indexes are read before the node is taken out, since its removal shifts the ones after
    // it.
    const int from = tvGroup->indexOfTopLevelItem(dragged);
    const int to = tvGroup->indexOfTopLevelItem(target);
    const qint64 id = dragged->data(0, GroupIdRole).toLongLong();
    if (!run([&] { contacts::groupEdit(*datMain).move(id, target->data(0, GroupIdRole).toLongLong()); }))
        return;
    // Moving up puts the node just before the target, moving down just after it: in both cases at the target's
    // index once the node is out of the tree.
    const QSignalBlocker detached(tvGroup);
    // With A, B, C, D, moving A (0) onto C (2) leaves B, C, D and inserts at 2: B, C, A, D. Moving
    // D (3) onto B (1) gives A, D, B, C. Signals are blocked because taking the current node out
    // would make another one current and load it into the editor.
    tvGroup->takeTopLevelItem(from);
    tvGroup->insertTopLevelItem(to, dragged);
    tvGroup->setCurrentItem(dragged);
    modified_ = true;
}

bool TsfrmContactGroup::FormKeyPress(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up;
    if (focusWidget() == tvGroup && event->modifiers() == Qt::ControlModifier && (up || event->key() == Qt::Key_Down)) {
        QTreeWidgetItem* dragged = tvGroup->currentItem();
        // At either end of the tree the neighbour is null and MoveGroup does nothing. The key
        // still counts as handled, so the tree does not act on it too.
        if (dragged != nullptr)
            MoveGroup(dragged, up ? tvGroup->itemAbove(dragged) : tvGroup->itemBelow(dragged));
        return true;
    }
    return ManagerDialog::FormKeyPress(event);
}

bool TsfrmContactGroup::CommitGroupChanges() {
    // A failed commit sets failed_, so FinishGroups later drops the copies without a second
    // message.
    return run([] { contacts::groupEdit(*datMain).commit(); });
}

bool TsfrmContactGroup::DiscardGroupChanges() {
    // Does not go through run: the result goes straight to the caller and failed_ keeps its value.
    return contacts::groupEdit(*datMain).discard();
}
