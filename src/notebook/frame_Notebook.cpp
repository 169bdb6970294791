/*
 * Runs the notebook page: an outline tree and a note editor over the working copy of Note. Tree
 * nodes are loaded a level at a time on expanding and dropped on collapsing, so the copy holds the
 * data and the tree is a view of it. The editor's text reaches the copy by timer, on a change of
 * selection and at closing; SaveNotebook moves everything into Note. shownId_ names the note in
 * the editor, notebookModified_ says there is something to save, and settled_ stops late writes
 * after closing. OpenNotebookPage must run before the page is used.
 */
#include "frame_Notebook.h"

#include "NoteSearch.h"

#include "NoteEditor.h"
#include "NoteStore.h"
#include "sfrm_Icons.h"

#include "formats/NoteFormat.h"
#include "skin/Choosers.h"
#include "skin/ImageList.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace notebook;

namespace {

constexpr int NoteIdRole = Qt::UserRole;
// The icon's number is kept beside the picture, because a QIcon does not tell which list entry it
// came from and the number is what the row stores.
constexpr int IconRole = Qt::UserRole + 1;

// Left and width of the editor side in the normal and the full-screen layout.
constexpr int EditorLeft = 160;
constexpr int EditorWidth = 433;
constexpr int FullLeft = 16;
// Both layouts end at the same right edge: 160 + 433 and 16 + 577 are both 593.
constexpr int FullWidth = 577;

const QString FullScreenCaption = QStringLiteral("&Full screen");
const QString NormalCaption = QStringLiteral("&Normal");

// No node gives -1, the value of TopLevel; shownId_ uses -1 for no note as well.
qint64 nodeId(const QTreeWidgetItem* node) {
    return node != nullptr ? node->data(0, NoteIdRole).toLongLong() : -1;
}

int nodeIcon(const QTreeWidgetItem* node) {
    return node->data(0, IconRole).toInt();
}

void showIcon(QTreeWidgetItem* node, int icon) {
    node->setData(0, IconRole, icon);
    node->setIcon(0, skin::ImageLists::instance().Outline.icon(icon));
}

// Moves title and panel together and changes left and width alone, so their rows on the page stay
// as built.
void moveSide(QWidget* title, QWidget* panel, int left, int width) {
    title->setGeometry(left, title->y(), width, title->height());
    panel->setGeometry(left, panel->y(), width, panel->height());
}

} // namespace

// Builds the controls; the page reads no notes here, that is left to OpenNotebookPage.
TfNotebook::TfNotebook(QWidget* parent) : skin::Page(parent, "fNotebook") {
    createOutline();
    createEditor();
    createButtons();
    createMenu();
}

void TfNotebook::createOutline() {
    titleOutline = new skin::TitleBar(this, "titleOutline", QStringLiteral("Outline:"), 16, 16, 137);
    titleOutline->setCursor(Qt::PointingHandCursor);
    titleOutline->installEventFilter(this);
    palOutline = skin::panel(this, "palOutline", 16, 32, 137, 265);
    tvOutline = skin::place(new QTreeWidget(palOutline), 1, 1, 135, 263);
    tvOutline->setObjectName(QStringLiteral("tvOutline"));
    tvOutline->setAccessibleName(QStringLiteral("Outline"));
    tvOutline->setHeaderHidden(true);
    tvOutline->setIndentation(23);
    tvOutline->setIconSize(skin::ImageLists::instance().Outline.size());
    // In-place editing starts by the platform's edit key or by the rename command; a double click
    // is left to expand and collapse.
    tvOutline->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tvOutline->setSelectionMode(QAbstractItemView::SingleSelection);
    tvOutline->setContextMenuPolicy(Qt::CustomContextMenu);
    // The caption column is as wide as its widest shown caption, so a long or deep item brings the horizontal bar.
    tvOutline->header()->setStretchLastSection(false);
    tvOutline->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tvOutline->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tvOutline->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tvOutline->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tvOutline->verticalScrollBar()->setSingleStep(23);
    tvOutline->verticalScrollBar()->setPageStep(92);
    // Mouse events of a scrolling view arrive at its viewport, so a filter on the tree itself
    // would miss the right click handled in eventFilter.
    tvOutline->viewport()->installEventFilter(this);
    // The signal also brings the previous item, which the handler leaves out: shownId_ already
    // says which note the editor holds.
    connect(tvOutline, &QTreeWidget::currentItemChanged, this, &TfNotebook::tvOutlineChange);
    connect(tvOutline, &QTreeWidget::itemExpanded, this, &TfNotebook::tvOutlineExpanding);
    connect(tvOutline, &QTreeWidget::itemCollapsed, this, &TfNotebook::tvOutlineCollapsing);
    // The end of in-place editing renames, also when the caption stayed as it was; Escape ends it without a rename.
    connect(tvOutline->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        // The signal carries the editor widget and not the item, so the current item is taken as
        // the edited one. The view connected to its delegate before this handler did, and slots
        // run in the order they were connected, so the node already has the new caption here.
        if (QTreeWidgetItem* node = tvOutline->currentItem())
            tvOutlineEdited(node, 0);
    });
    connect(tvOutline, &QTreeWidget::itemClicked, this, &TfNotebook::updateNodeButtons);
    connect(tvOutline, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popOutline->popup(tvOutline->viewport()->mapToGlobal(pos)); });
}

void TfNotebook::createEditor() {
    titleNoteBook =
        new skin::TitleBar(this, "titleNoteBook", QStringLiteral("Note editor:"), EditorLeft, 16, EditorWidth);
    titleNoteBook->setCursor(Qt::PointingHandCursor);
    titleNoteBook->installEventFilter(this);
    palNotebook = skin::panel(this, "palNotebook", EditorLeft, 32, EditorWidth, 265);
    editor_ = new TNoteEditor(palNotebook);
    connect(editor_, &TNoteEditor::contentChanged, this, &TfNotebook::editorContentChanged);
    // Typing reaches the working copy within a second, so a crash or a kill loses no more than that.
    storeTimer_ = new QTimer(this);
    storeTimer_->setSingleShot(true);
    storeTimer_->setInterval(1000);
    connect(storeTimer_, &QTimer::timeout, this, [this] {
        // The note is looked up when the timer fires, not when it was started, so the editor's
        // text goes to the note it shows at that moment.
        if (shownId_ >= 0)
            StoreNoteText(shownId_);
    });
    connect(editor_, &TNoteEditor::fullScreenRequested, this, &TfNotebook::ToggleFullScreen);
}

void TfNotebook::createButtons() {
    btnAdd = skin::commandButton(this, "btnAdd", QStringLiteral("+"), QStringLiteral("Add item"), 16, 312, 33, 25);
    btnAddSub =
        skin::commandButton(this, "btnAddSub", QStringLiteral("+..."), QStringLiteral("Add sub item"), 56, 312, 33, 25);
    btnDelete = skin::commandButton(this, "btnDelete", QStringLiteral("-"), QStringLiteral("Delete selected item"), 96,
                                    312, 33, 25);
    btnSave = skin::commandButton(this, "btnSave", QStringLiteral("&Save"), QStringLiteral("Save changes to database"),
                                  160, 312, 49, 25);
    btnImport =
        skin::commandButton(this, "btnImport", QStringLiteral("&Import"),
                            QStringLiteral("Load text from exist file, into the current document"), 216, 312, 49, 25);
    btnExport = skin::commandButton(this, "btnExport", QStringLiteral("&Export"),
                                    QStringLiteral("Export current document to file"), 272, 312, 49, 25);
    btnFullScreen =
        skin::commandButton(this, "btnFullScreen", FullScreenCaption,
                            QStringLiteral("Switch between Full screen and Normal screen view"), 336, 312, 73, 25);
    // The symbols alone say little to a screen reader.
    btnAdd->setAccessibleName(QStringLiteral("Add item"));
    btnAddSub->setAccessibleName(QStringLiteral("Add sub item"));
    btnDelete->setAccessibleName(QStringLiteral("Delete item"));
    // These wait for a selected node or a change. Add stays enabled, since without a node it makes
    // a top-level item.
    for (QPushButton* button : {btnAddSub, btnDelete, btnSave})
        button->setEnabled(false);
    connect(btnAdd, &QPushButton::clicked, this, &TfNotebook::btnAddClick);
    connect(btnAddSub, &QPushButton::clicked, this, &TfNotebook::btnAddSubClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfNotebook::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &TfNotebook::SaveNotebook);
    connect(btnFullScreen, &QPushButton::clicked, this, &TfNotebook::ToggleFullScreen);
    connect(btnImport, &QPushButton::clicked, this, &TfNotebook::ImportNote);
    connect(btnExport, &QPushButton::clicked, this, &TfNotebook::ExportNote);
    createConvertPanel();
}

// The menu owns the action; the pointer is returned so that the caller can enable and disable it
// later.
QAction* TfNotebook::addCommand(const char* name, const QString& caption, void (TfNotebook::*handler)()) {
    QAction* action = popOutline->addAction(caption, this, handler);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TfNotebook::createMenu() {
    popOutline = new QMenu(this);
    popOutline->setObjectName(QStringLiteral("popOutline"));
    addCommand("Addnode1", QStringLiteral("&Add node"), &TfNotebook::btnAddClick);
    nodeCommands_.append(addCommand("Addsubnode1", QStringLiteral("Add &sub node"), &TfNotebook::btnAddSubClick));
    nodeCommands_.append(addCommand("Deletenode1", QStringLiteral("&Delete node"), &TfNotebook::btnDeleteClick));
    popOutline->addSeparator();
    nodeCommands_.append(addCommand("Changeicon1", QStringLiteral("&Change icon"), &TfNotebook::ChangeNoteIcon));
    nodeCommands_.append(addCommand("Renamenode1", QStringLiteral("&Rename node"), &TfNotebook::RenameNodeClick));
    // Some tree changes are made with its signals blocked, so the commands are brought up to date
    // once more as the menu opens.
    connect(popOutline, &QMenu::aboutToShow, this, &TfNotebook::updateNodeButtons);
    for (QAction* command : std::as_const(nodeCommands_))
        command->setEnabled(false); // as the buttons, until a node is selected
    popOutline->addSeparator();
    Fullscreen1 = addCommand("Fullscreen1", FullScreenCaption, &TfNotebook::ToggleFullScreen);
}

// Serves two purposes. It is installed on the title bars and the tree's viewport for good, and on
// the whole application while setConverting is on, when it sees the events of every widget first.
bool TfNotebook::eventFilter(QObject* watched, QEvent* event) {
    // While a file is read the window takes events, and Esc anywhere in it stops the import.
    if (converting_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The flag is atomic because the import may read it on a thread of its own. Returning true
        // keeps the key from the widget it was meant for. An export is given no flag, so during
        // one Esc is just swallowed.
        cancelImport_ = true;
        return true;
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press && watched == tvOutline->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A right press selects the node under it before the context menu opens, so the menu's
        // commands act on that node. On an empty spot the selection stays. The press then goes on
        // to the tree as usual.
        if (mouse->button() == Qt::RightButton)
            if (QTreeWidgetItem* node = tvOutline->itemAt(mouse->position().toPoint()))
                tvOutline->setCurrentItem(node);
    } else if (event->type() == QEvent::MouseButtonRelease && (watched == titleOutline || watched == titleNoteBook)) {
        // The left button alone switches the layout, but a release of any button on a title ends
        // here.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ToggleFullScreen();
        return true;
    }
    return skin::Page::eventFilter(watched, event);
}

// A caption editor still open when the page goes commits its text on the way out; the page no longer takes it then.
TfNotebook::~TfNotebook() {
    disconnect(tvOutline->itemDelegate(), nullptr, this, nullptr);
}

qint64 TfNotebook::selectedId() const {
    return nodeId(tvOutline->currentItem());
}

void TfNotebook::OpenNotebookPage() {
    editor_->setEditorDefaults();
    // The dialogs turn a filter into an index into these lists, so the import and the export must
    // use the same lists that made the filter text.
    importTypes_ = importFileTypes();
    exportTypes_ = exportFileTypes();
    bool leftOver = false;
    if (!runReported([&leftOver] {
            // The test has to come first: beginning a copy replaces the one left over, and its
            // changes would be gone.
            leftOver = notebookCopyLeftOver(*datMain);
            if (leftOver)
                resumeNotebookCopy(*datMain);
            else
                beginNotebookCopy(*datMain);
        }))
        return;
    // With nothing left over the question counts as already asked, and OfferLeftOverChanges
    // returns at once.
    leftOverOffered_ = !leftOver;
    ReloadNoteTree();
    // Restored changes count as unsaved, so Save is enabled and closing asks about them.
    setNotebookModified(leftOver);
}

void TfNotebook::OfferLeftOverChanges() {
    if (leftOverOffered_)
        return;
    // Set before the question, so that another call while the dialog is open does not ask again.
    leftOverOffered_ = true;
    const skin::MessageResult answer = skin::skMessage.MessageDlg(
        QStringLiteral("Tessaly did not close properly last time, and your notebook had changes that were not saved.\n"
                       "Do you want to restore them?"),
        skin::MessageKind::Confirmation, skin::MessageButtons::YesNo);
    // Yes needs no more work, because OpenNotebookPage has already resumed the copy and the
    // outline shows it.
    if (answer == skin::MessageResult::Yes)
        return;
    if (!runReported([] {
            // The fresh copy holds the notes as last saved; the outline still shows the old one
            // until it is reloaded below.
            discardNotebookCopy(*datMain);
            beginNotebookCopy(*datMain);
        }))
        return;
    ReloadNoteTree();
    setNotebookModified(false);
}

void TfNotebook::CloseNotebookPage() {
    TdatMain& data = *datMain;
    // Returns for a page that was never opened, and for a second call, since the table is no
    // longer bound to the copy once it is committed or discarded.
    if (!data.tbNote.isOpen() || !data.tbNote.isBoundToCopy())
        return;
    // A caption still being typed is a change like any other: it is renamed first, so the question below comes.
    finishCaptionEditing();
    // Typing sets this flag at once through editorContentChanged, before the timer stores it, so
    // text not yet in the copy also brings the question.
    if (!notebookModified_) {
        runReported([&data] { discardNotebookCopy(data); });
    } else {
        const skin::MessageResult answer =
            skin::skMessage.MessageDlg(QStringLiteral("Do you want to save changes to your notebook?"),
                                       skin::MessageKind::Confirmation, skin::MessageButtons::YesNo);
        if (answer == skin::MessageResult::Yes) {
            // The commit moves what the copy holds, so the editor's last text must be put there
            // first. It also has to happen before settled_ is set, as StoreNoteText does nothing
            // afterwards.
            if (tvOutline->currentItem() != nullptr)
                StoreNoteText(selectedId());
            runReported([&data] { commitNotebookCopy(data); });
        } else {
            runReported([&data] { discardNotebookCopy(data); });
        }
    }
    // The table now stands for Note itself: nothing the page does later (a caption editor closing as the window goes,
    // the typing timer) may write into it.
    settled_ = true;
    storeTimer_->stop();
}

// Ends the in-place editing of a caption as Enter would, storing what was typed.
void TfNotebook::finishCaptionEditing() {
    // The view hands out the editor it opened for an item as that item's index widget.
    QWidget* captionEditor = tvOutline->indexWidget(tvOutline->currentIndex());
    if (captionEditor == nullptr)
        return;
    QAbstractItemDelegate* delegate = tvOutline->itemDelegate();
    // The commit comes first: it puts the typed text into the node and runs the rename connected
    // in createOutline. Closing the editor alone would drop the text.
    emit delegate->commitData(captionEditor);
    emit delegate->closeEditor(captionEditor, QAbstractItemDelegate::NoHint);
}

// A damaged file may hold notes whose parent links run in a circle or end nowhere; the outline would never reach
// them, and deleting one would never end. They become top-level items of the working copy (Note gets the mend with
// the next save), and the user is told once.
void TfNotebook::placeUnreachableNotes() {
    QList<qint64> placed;
    // The namespace is needed, as the plain name would find this method. The links are mended on
    // each reload, while the message is shown once in the page's life.
    if (!runReported([&placed] { placed = notebook::placeUnreachableNotes(*datMain); }) || placed.isEmpty() ||
        unreachableReported_)
        return;
    unreachableReported_ = true;
    skin::skMessage.MessageDlg(
        QStringLiteral(
            "Some notes of your notebook are linked to parent items that do not lead back to the outline, as "
            "happens in a damaged file.\nThey are shown at the top level of the outline now; saving the "
            "notebook keeps them there."),
        skin::MessageKind::Warning, skin::MessageButtons::Ok);
}

void TfNotebook::ReloadNoteTree() {
    placeUnreachableNotes();
    {
        // Clearing moves the current item, and the handler would then store and load notes for
        // nodes that are going away. The block ends before the first node is selected below,
        // because that selection has to load its note.
        const QSignalBlocker quiet(tvOutline);
        tvOutline->clear();
    }
    // With no shown note, the selection below loads its note without first storing the editor's
    // text, which belongs to the outline just cleared.
    shownId_ = -1;
    LoadNoteChildren(nullptr);
    if (tvOutline->topLevelItemCount() > 0)
        tvOutline->setCurrentItem(tvOutline->topLevelItem(0));
    updateNodeButtons();
}

QTreeWidgetItem* TfNotebook::addNode(QTreeWidgetItem* parent, qint64 id, int icon, const QString& name,
                                     bool hasChildren) {
    // The constructor appends the node after its siblings. That matches the database, where
    // children are read in Sort order and a new one gets the largest Sort.
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvOutline);
    node->setText(0, name);
    node->setData(0, NoteIdRole, id);
    // Without this flag neither the edit key nor editItem would open the caption for editing.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    showIcon(node, icon);
    // An item whose children are not loaded has no child nodes, so the tree would draw no expander
    // by itself. The indicator is forced on from the database's answer, and expanding it is what
    // loads the children.
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return node;
}

void TfNotebook::removeChildNodes(QTreeWidgetItem* node) {
    // takeChildren hands the nodes over to the caller, which must delete them; deeper nodes go
    // with their parents. Pointers kept to any of them are invalid afterwards.
    const QList<QTreeWidgetItem*> children = node->takeChildren();
    qDeleteAll(children);
}

void TfNotebook::LoadNoteChildren(QTreeWidgetItem* node) {
    // Loading nodes is no change by the user, so the state found here is put back at the end.
    const bool modified = notebookModified_;
    {
        const QSignalBlocker quiet(tvOutline);
        tvOutline->setUpdatesEnabled(false);
        // Nodes from an earlier load go first, or a child would appear twice. Without a node the
        // top level is loaded, and ReloadNoteTree has cleared that already.
        if (node != nullptr)
            removeChildNodes(node);
        runReported([&] {
            for (const NoteNode& child : loadChildren(*datMain, node != nullptr ? nodeId(node) : TopLevel))
                addNode(node, child.id, child.icon, child.name, child.hasChildren);
        });
        tvOutline->setUpdatesEnabled(true);
    }
    updateNodeButtons();
    setNotebookModified(modified);
}

// Looks at direct children that are loaded; a collapsed node has none, so callers expand it first.
QTreeWidgetItem* TfNotebook::childById(QTreeWidgetItem* node, qint64 id) const {
    for (int i = 0; i < node->childCount(); ++i)
        if (nodeId(node->child(i)) == id)
            return node->child(i);
    return nullptr;
}

void TfNotebook::selectAndEdit(QTreeWidgetItem* node) {
    // Selecting runs tvOutlineChange, which stores the note left behind and loads the new empty
    // one before the caption opens for editing.
    tvOutline->setCurrentItem(node);
    tvOutline->scrollToItem(node);
    tvOutline->editItem(node, 0);
    updateNodeButtons();
    // Set here because the callers have just appended a row, while loading the new note leaves the
    // state as it was.
    setNotebookModified(true);
}

void TfNotebook::AddNoteItem(QTreeWidgetItem* node) {
    tvOutline->setFocus();
    // The new item becomes the last one beside the given node, below the same parent, and not its
    // direct successor. Without a node it goes to the top level.
    QTreeWidgetItem* parent = node != nullptr ? node->parent() : nullptr;
    const qint64 parentId = parent != nullptr ? nodeId(parent) : TopLevel;
    const QString name = QStringLiteral("New Item");
    qint64 id = -1;
    // The row is written before the node is made, so a failed append leaves the outline unchanged
    // and the node has its Id from the start.
    if (!runReported([&] { id = appendNote(*datMain, parentId, name); }))
        return;
    QTreeWidgetItem* added = nullptr;
    {
        const QSignalBlocker quiet(tvOutline);
        added = addNode(parent, id, 0, name, false);
    }
    selectAndEdit(added);
}

void TfNotebook::AddNoteSubItem(QTreeWidgetItem* node) {
    if (node == nullptr)
        return;
    tvOutline->setFocus();
    const QString name = QStringLiteral("New Sub Item");
    qint64 id = -1;
    if (!runReported([&] { id = appendNote(*datMain, nodeId(node), name); }))
        return;
    QTreeWidgetItem* added = nullptr;
    // An expanded node has its children loaded, so the new one is simply added after them.
    if (node->isExpanded()) {
        const QSignalBlocker quiet(tvOutline);
        added = addNode(node, id, 0, name, false);
    } else {
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Expanding runs tvOutlineExpanding, which reads the children from the copy, the new row
        // among them. Adding a node here too would show the item twice, so it is looked up by its
        // Id instead.
        node->setExpanded(true);
        added = childById(node, id);
    }
    if (added != nullptr)
        selectAndEdit(added);
}

void TfNotebook::DeleteNoteItem(QTreeWidgetItem* node) {
    if (node == nullptr)
        return;
    const QString question = QStringLiteral("Are you sure to delete [ ") + node->text(0) + QStringLiteral(" ]?");
    if (skin::skMessage.MessageDlg(question, skin::MessageKind::Confirmation, skin::MessageButtons::YesNo) !=
        skin::MessageResult::Yes)
        return;
    // Works on the rows, so it also deletes items further down that the outline has not loaded.
    if (!runReported([&] { deleteNoteSubtree(*datMain, nodeId(node)); }))
        return;
    // The child nodes go with it, and the tree moves the selection on. The handler then tries to
    // store the shown note; if that was deleted, pendingBody finds no row for it and nothing is
    // written.
    delete node;
    updateNodeButtons();
    setNotebookModified(true);
}

void TfNotebook::RenameNoteItem(qint64 id, const QString& name) {
    if (settled_)
        return;
    if (runReported([&] { renameNote(*datMain, id, name); }))
        setNotebookModified(true);
}

void TfNotebook::ChangeNoteIcon() {
    QTreeWidgetItem* node = tvOutline->currentItem();
    if (node == nullptr)
        return;
    // A negative number means that no icon was chosen.
    const int icon = TsfrmIcons::SelectIcon(window());
    if (icon < 0)
        return;
    {
        const QSignalBlocker quiet(tvOutline);
        showIcon(node, icon);
    }
    tvOutline->viewport()->update();
    if (runReported([&] { setNoteIcon(*datMain, nodeId(node), icon); }))
        setNotebookModified(true);
}

void TfNotebook::SaveNotebook() {
    // The save takes the editor's text along itself, so the pending store is not needed.
    storeTimer_->stop();
    if (!runReported([this] {
            // The body is handed over rather than stored in the copy first, so it is written once,
            // into Note. Nothing is handed over when no item is selected or the editor is
            // unchanged.
            saveNotebookCopy(*datMain, tvOutline->currentItem() != nullptr ? pendingBody(selectedId()) : std::nullopt);
        }))
        return;
    setNotebookModified(false);
    // Cleared only after a save that worked. As long as it is set, pendingBody goes on offering
    // the text, so a failed save loses nothing.
    editor_->setModified(false);
}

void TfNotebook::LoadNoteText(qint64 id) {
    // Showing a note is not a change, so the state is remembered here and put back at the end.
    const bool modified = notebookModified_;
    QByteArray text;
    // A missing row, or an error before the text was read, leaves the text empty, and the editor
    // then shows an empty note.
    runReported([&] { text = noteText(*datMain, id).value_or(QByteArray()); });
    {
        // Without the block, loading could report changed content, which would count as typing and
        // start the timer.
        const QSignalBlocker quiet(editor_);
        editor_->loadNote(text);
        editor_->setModified(false);
    }
    shownId_ = id;
    setNotebookModified(modified);
}

// The editor's body for the item, when it changed and the item still exists.
std::optional<NoteBody> TfNotebook::pendingBody(qint64 id) {
    if (!editor_->isModified())
        return std::nullopt;
    // The icon of a node and its row change together, so the row's own icon is right for any other node.
    const std::optional<int> icon = noteIcon(*datMain, id);
    if (!icon)
        return std::nullopt;
    // On a change of selection the current node is already the new one while id is still the note
    // being left. The node's icon is used only when both are the same item; otherwise the icon
    // from the row is.
    QTreeWidgetItem* node = tvOutline->currentItem();
    return NoteBody{id, editor_->noteText(), node != nullptr && nodeId(node) == id ? nodeIcon(node) : *icon};
}

void TfNotebook::StoreNoteText(qint64 id) {
    storeTimer_->stop();
    if (settled_)
        return;
    // The editor's modified flag is left set here, because Note itself does not have the text yet;
    // SaveNotebook relies on it to find the body.
    bool stored = false;
    runReported([&] {
        if (const std::optional<NoteBody> body = pendingBody(id))
            stored = writeNoteText(*datMain, body->id, body->text, body->icon);
    });
    if (stored)
        setNotebookModified(true);
}

void TfNotebook::ToggleFullScreen() {
    fullScreen_ = !fullScreen_;
    // Taken before the panel moves. The editor then grows or shrinks by the difference, 577 - 433
    // = 144, and so keeps its margins inside the panel.
    const int oldWidth = palNotebook->width();
    if (fullScreen_)
        moveSide(titleNoteBook, palNotebook, FullLeft, FullWidth);
    else
        moveSide(titleNoteBook, palNotebook, EditorLeft, EditorWidth);
    titleOutline->setVisible(!fullScreen_);
    palOutline->setVisible(!fullScreen_);
    editor_->resize(editor_->width() + palNotebook->width() - oldWidth, editor_->height());
    const QString caption = fullScreen_ ? NormalCaption : FullScreenCaption;
    btnFullScreen->setText(caption);
    // A screen reader would read out the mark of the shortcut key, so it is removed: "&Normal"
    // becomes "Normal".
    btnFullScreen->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    Fullscreen1->setText(caption);
}

// Flag and Save button change together here; setting the flag elsewhere would leave the button out
// of step.
void TfNotebook::setNotebookModified(bool modified) {
    notebookModified_ = modified;
    btnSave->setEnabled(modified);
}

// Also called directly after changes made with the tree's signals blocked, since the selection
// handler does not run for those.
void TfNotebook::updateNodeButtons() {
    const bool selected = tvOutline->currentItem() != nullptr;
    btnAddSub->setEnabled(selected);
    btnDelete->setEnabled(selected);
    for (QAction* command : std::as_const(nodeCommands_))
        command->setEnabled(selected);
}

bool TfNotebook::ShowNote(qint64 id, const QList<store::SearchTerm>& terms) {
    QList<qint64> path;
    if (!runReported([&] { path = notePathIds(*datMain, id); }))
        return false;
    // The way from the top level down, with the note last: for 12 below 7 below 3 it is 3, 7, 12.
    // Each step is looked for among the children of the node found before it.
    path.append(id);
    QTreeWidgetItem* node = nullptr;
    for (const qint64 step : path) {
        QTreeWidgetItem* found = nullptr;
        if (node == nullptr) {
            for (int i = 0; i < tvOutline->topLevelItemCount() && found == nullptr; ++i)
                if (nodeId(tvOutline->topLevelItem(i)) == step)
                    found = tvOutline->topLevelItem(i);
        } else {
            // Does nothing on a node already expanded, whose children are loaded.
            node->setExpanded(true); // loads its children
            found = childById(node, step);
        }
        if (found == nullptr)
            return false;
        node = found;
    }
    // Selecting loads the note into the editor, so it must come before the search in the editor's
    // text below.
    tvOutline->setCurrentItem(node);
    tvOutline->scrollToItem(node);
    QTextEdit* text = editor_->editor();
    if (const std::optional<store::TextMatch> match = store::firstMatch(text->toPlainText(), terms)) {
        QTextCursor cursor(text->document());
        // Offsets in the plain text serve as positions in the document. A match at 10 with length
        // 4 puts the anchor at 10 and the cursor at 14, which selects it.
        cursor.setPosition(int(match->begin));
        cursor.setPosition(int(match->begin + match->length), QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        text->ensureCursorVisible();
    }
    text->setFocus();
    // Also true when no term is found in the body, as for a match in the name alone; the note is
    // then shown without a selection.
    return true;
}

void TfNotebook::StoreShownNote() {
    // Stores without waiting for the timer, so that whoever reads the copy next finds the text as
    // typed. Does nothing when no note is shown or the page is closed.
    if (shownId_ >= 0 && !settled_)
        StoreNoteText(shownId_);
}

void TfNotebook::tvOutlineChange(QTreeWidgetItem* current) {
    // The note being left is stored first, because loading the next one replaces the editor's text
    // and clears its modified flag.
    if (shownId_ >= 0)
        StoreNoteText(shownId_);
    if (current != nullptr)
        LoadNoteText(nodeId(current));
    updateNodeButtons();
}

void TfNotebook::tvOutlineExpanding(QTreeWidgetItem* node) {
    // Children are read again at each expanding, so the nodes show the rows as they are now.
    LoadNoteChildren(node);
}

void TfNotebook::tvOutlineCollapsing(QTreeWidgetItem* node) {
    // True when the current item lies anywhere below the collapsing node, found by climbing from
    // it to the top. The node itself does not count, as the parents are compared and not the item.
    const bool holdsCurrent = [&] {
        for (QTreeWidgetItem* up = tvOutline->currentItem(); up != nullptr; up = up->parent())
            if (up->parent() == node)
                return true;
        return false;
    }();
    // The selection leaves the children through the handler, so the shown note is stored first.
    if (holdsCurrent)
        tvOutline->setCurrentItem(node);
    // Asked of the database, because the nodes that could tell are about to be removed.
    bool children = false;
    runReported([&] { children = hasChildren(*datMain, nodeId(node)); });
    const QSignalBlocker quiet(tvOutline);
    removeChildNodes(node);
    // Without child nodes the item would lose its expander and could not be opened again, so the
    // indicator is set from the answer above.
    node->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                           : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TfNotebook::tvOutlineEdited(QTreeWidgetItem* node, int column) {
    if (column == 0)
        RenameNoteItem(nodeId(node), node->text(0));
}

void TfNotebook::editorContentChanged() {
    // Changes to the outline stay pending when the editor's own changes are undone.
    if (editor_->isModified())
        setNotebookModified(true);
    storeTimer_->start();
}

void TfNotebook::btnAddClick() {
    AddNoteItem(tvOutline->currentItem());
}

void TfNotebook::btnAddSubClick() {
    AddNoteSubItem(tvOutline->currentItem());
}

void TfNotebook::btnDeleteClick() {
    DeleteNoteItem(tvOutline->currentItem());
}

void TfNotebook::RenameNodeClick() {
    // Just opens the caption for editing; the row is renamed when the edit is committed, through
    // the handler in createOutline.
    if (QTreeWidgetItem* node = tvOutline->currentItem())
        tvOutline->editItem(node, 0);
}

// ---- import and export ----

void TfNotebook::createConvertPanel() {
    palConvert = new QFrame(this);
    palConvert->setObjectName(QStringLiteral("palConvert"));
    palConvert->setFrameShape(QFrame::Box);
    palConvert->setGeometry(184, 152, 233, 49);
    // The panel lies over other controls, which would show through without a filled background.
    palConvert->setAutoFillBackground(true);
    constConvert = new QLabel(QStringLiteral("Converting text, please wait......"), palConvert);
    constConvert->setObjectName(QStringLiteral("constConvert"));
    constConvert->move(16, 8);
    constConvert->adjustSize();
    prgConvert = new QProgressBar(palConvert);
    prgConvert->setObjectName(QStringLiteral("prgConvert"));
    prgConvert->setGeometry(16, 26, 200, 17);
    prgConvert->setRange(0, 100);
    prgConvert->setTextVisible(true);
    prgConvert->setFormat(QStringLiteral("%p%"));
    prgConvert->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #87bb0f; }")); // 1031047
    palConvert->hide();
}

// The converters' progress: the bar and its percent, repainted, and the window's pending events processed.
void TfNotebook::showConvertProgress(int percent) {
    const int value = std::clamp(percent, 0, 100);
    // The bar is repainted when its value changes, but events are processed on every call, so Esc
    // is noticed even while the percentage stands still.
    if (prgConvert->value() != value) {
        prgConvert->setValue(value);
        prgConvert->setAccessibleName(QStringLiteral("%1%").arg(value));
        prgConvert->repaint();
    }
    // Handlers can run in here, in the middle of a conversion; that is why setConverting disables
    // the controls that would start another one or edit the note.
    QApplication::processEvents();
}

// While a file is converted the window repaints and takes events; the commands that would start another
// conversion or change the note wait.
void TfNotebook::setConverting(bool converting) {
    converting_ = converting;
    // Cleared at both ends, so an Esc pressed during one conversion cannot stop the next.
    cancelImport_ = false;
    // The focus may be in any widget, so the key is caught at the application. The filter is taken
    // off again as soon as the conversion ends, and Esc then works as usual.
    if (converting)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    palConvert->setVisible(converting);
    if (converting) {
        prgConvert->setValue(0);
        palConvert->raise();
        // Painted at once, as the work that follows may take a while before events are processed.
        palConvert->repaint();
    }
    for (QWidget* control : {static_cast<QWidget*>(btnImport), static_cast<QWidget*>(btnExport),
                             static_cast<QWidget*>(tvOutline), static_cast<QWidget*>(editor_)})
        control->setEnabled(!converting);
}

// Only a file read whole replaces the note; a failed or cancelled import leaves the document and its modified state
// as they were.
void TfNotebook::ImportNote() {
    QString filter;
    const QString path =
        skin::chooseOpenFile(this, QStringLiteral("Import"), QString(), dialogFilter(importTypes_), &filter);
    if (path.isEmpty())
        return;
    // The index counts from 1 and 0 means no match. The filter chosen in the dialog decides, then
    // the file's name, and with neither the first type is taken; index 3 reads entry 2 of the
    // list.
    int index = typeIndexOfFilter(importTypes_, filter);
    if (index == 0)
        index = std::max(1, typeIndexOfFile(importTypes_, path));
    setConverting(true);
    const ImportResult imported = importNoteFile(
        path, importTypes_.at(index - 1), [this](int percent) { showConvertProgress(percent); }, &cancelImport_);
    // Ends the converting state before any message is shown, so the dialogs get their own Esc. The
    // result already records a cancellation, so clearing the flag loses nothing.
    setConverting(false);
    editor_->editor()->setFocus();
    // Asked before ok, since a cancelled import is no error to report: the user ended it and gets
    // no message.
    if (imported.cancelled)
        return;
    if (!imported.ok) {
        skin::skMessage.MessageDlg(QStringLiteral("Unable to import file [") + path + QStringLiteral("]\n") +
                                       imported.errorText,
                                   skin::MessageKind::Error, skin::MessageButtons::Ok);
        return;
    }
    editor_->loadNote(formats::writeNote(imported.document), TNoteEditor::CaretStyle::OfText);
    setNotebookModified(true);
    // Marked after loading, so that pendingBody takes the imported text for a change and the next
    // store or save writes it.
    editor_->setModified(true);
    if (!imported.remarks.isEmpty())
        skin::skMessage.MessageDlg(QStringLiteral("The file [") + path + QStringLiteral("] was imported.\n") +
                                       imported.remarks.join(QLatin1Char('\n')),
                                   skin::MessageKind::Information, skin::MessageButtons::Ok);
}

void TfNotebook::ExportNote() {
    QString filter;
    const QString path =
        skin::chooseSaveFile(this, QStringLiteral("Export"), QString(), dialogFilter(exportTypes_), &filter);
    if (path.isEmpty())
        return;
    int index = typeIndexOfFilter(exportTypes_, filter);
    if (index == 0)
        index = std::max(1, typeIndexOfFile(exportTypes_, path));
    const FileType& type = exportTypes_.at(index - 1);
    // A name typed without an extension gets the chosen type's.
    QString target = path;
    // The pattern without its star is the extension: for "*.rtf" the name "letter" becomes
    // "letter.rtf", while "letter.txt" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        target += type.patterns.first().mid(1);
    // Exporting is no change to the note, so the editor's state is kept here and put back at the
    // end.
    const bool modified = editor_->isModified();
    // Taken from the editor and not from the database, so the file gets what is on screen, typing
    // not yet stored included.
    const formats::NoteDocument note = formats::readNote(editor_->noteText()).document;
    setConverting(true);
    QString errorText;
    const bool written =
        exportNoteFile(note, target, type, errorText, [this](int percent) { showConvertProgress(percent); });
    setConverting(false);
    if (!written)
        skin::skMessage.MessageDlg(QStringLiteral("Unable to export file [") + target + QStringLiteral("]\n") +
                                       errorText,
                                   skin::MessageKind::Error, skin::MessageButtons::Ok);
    editor_->setModified(modified);
    editor_->editor()->setFocus();
}
