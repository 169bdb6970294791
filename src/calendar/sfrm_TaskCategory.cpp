/*
 * Lets the user edit the task categories in a modal dialog that works on copies of the tables
 * until they are saved or dropped. ManageCategories drives it: PrepareCategories opens the copies
 * and fills the tree, exec runs the dialog, and FinishCategories drops copies that are still open.
 * Selecting a node loads its row into the editors, and each edit goes straight back to the copies
 * through StoreCategory, so saving only has to commit. Store calls made through run leave any
 * failure in failed_, which decides the final answer, while modified_ notes that the copies have
 * changed.
 */
#include "sfrm_TaskCategory.h"

#include "TaskRecord.h"
#include "TaskStore.h"

#include "skin/Choosers.h"
#include "skin/DrawnList.h"
#include "skin/ImageList.h"
#include "skin/ManagerDialog.h"
#include "skin/PageControl.h"
#include "skin/PanelStyle.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace skin;

namespace {

const QString Untitled = QStringLiteral("Untitled");

// The two roles share a number without clashing: one is used on the nodes of the tree, the other
// on the entries of the colour list.
constexpr int CategoryIdRole = Qt::UserRole;
constexpr int ColorValueRole = Qt::UserRole;
constexpr int IconItemHeight = 22;
// The custom entry has to be the first in the list, because setColorValue searches the named
// colours from the entry after it.
constexpr int CustomColorEntry = 0;

// The named colours of the text colour list, as red + 256 x green + 65536 x blue: the sixteen standard colours,
// then the four extended ones.
struct NamedColor {
    const char* name;
    int value;
};
// Red sits in the lowest byte: Sky Blue, 0xF0CAA6, is red 166, green 202 and blue 240. The order
// here is the order in the list, one place further down because of the custom entry, so Black is
// entry 1 and Red entry 10.
constexpr NamedColor NamedColors[] = {
    {"Black", 0x000000},       {"Maroon", 0x000080},   {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},        {"Purple", 0x800080},   {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},      {"Red", 0x0000FF},      {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},        {"Fuchsia", 0xFF00FF},  {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
};

// The fill starts one pixel inside the black ground, 14 by 10 in 16 by 12, so that a black border
// remains and even White stands out in the list.
QIcon colorSwatch(int value) {
    QPixmap swatch(16, 12);
    swatch.fill(Qt::black);
    QPainter p(&swatch);
    p.fillRect(1, 1, 14, 10, colorFromValue(value));
    return QIcon(swatch);
}

// The example tile: the panel style of the chosen picture, with the label on top.
class ExamplePanel : public QWidget {
public:
    using QWidget::QWidget;
    void setStyleNumber(int style) {
        style_ = style;
        setProperty("panelStyle", style);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintPanelStyle(p, rect(), style_);
    }

private:
    int style_ = PanelStyleCount;
};

} // namespace

TsfrmTaskCategory::TsfrmTaskCategory(QWidget* parent) : ManagerDialog(parent) {
    FormCreate();
}

TsfrmTaskCategory::~TsfrmTaskCategory() {
    // A dialog freed without FinishCategories must not leave the table objects on the copies.
    if (datMain != nullptr && calendar::CategoryEdit::isOpen(*datMain))
        FinishCategories();
}

void TsfrmTaskCategory::FormCreate() {
    fixedDialog(this, "sfrmTaskCategory", QStringLiteral("Tessaly - Task Category Information"), 537, 332);
    pgTaskCategory = place(new PageControl(this, "pgTaskCategory", 24), 16, 16, 497, 289);
    auto* tabCategoryEdit = new QWidget;
    tabCategoryEdit->setObjectName(QStringLiteral("tabCategoryEdit"));
    pgTaskCategory->addTab(tabCategoryEdit, QStringLiteral("Category Editor   "));
    createEditorSheet(tabCategoryEdit);

    takeKeysFirst({tvGroup, editName, cbIcon, cbColor, editMemo, btnAdd, btnDelete, btnSave, btnCancel});

    connect(tvGroup, &QTreeWidget::currentItemChanged, this, &TsfrmTaskCategory::tvGroupChange);
    // textEdited and activated report only what the user does, so filling the editors from a row
    // does not write that row back. activated also fires when the current entry is picked again,
    // which lets the user reopen the colour chooser while the custom entry is already shown.
    connect(editName, &QLineEdit::textEdited, this, &TsfrmTaskCategory::editNameChange);
    connect(cbIcon, &QComboBox::activated, this, &TsfrmTaskCategory::cbIconClick);
    connect(cbColor, &QComboBox::activated, this, &TsfrmTaskCategory::cbColorClick);
    connect(editMemo, &QLineEdit::textEdited, this, &TsfrmTaskCategory::editMemoChange);
    connect(btnAdd, &QPushButton::clicked, this, &TsfrmTaskCategory::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TsfrmTaskCategory::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &TsfrmTaskCategory::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsfrmTaskCategory::btnCancelClick);
}

void TsfrmTaskCategory::createEditorSheet(QWidget* sheet) {
    backgroundLabel(sheet);
    new TitleBar(sheet, "titleCategory", QStringLiteral("Category"), 24, 16, 209);
    QWidget* palCategory = panel(sheet, "palCategory", 24, 32, 209, 153);
    tvGroup = classTree(palCategory, QStringLiteral("Category"), skin::ImageLists::instance().TaskClass.size());

    new TitleBar(sheet, "titleEditor", QStringLiteral("Editor"), 248, 16, 225);
    QWidget* palEditor = panel(sheet, "palEditor", 248, 32, 225, 153);
    editName = textBox(palEditor, "editName", calendar::CategoryNameLength, 80, 16, 121);
    fieldCaption(palEditor, QStringLiteral("Name:"), 2, 16, editName, 71);

    cbIcon = place(new DrawnComboBox(
                       palEditor, IconItemHeight,
                       [this](QPainter& p, const QRect& r, const QModelIndex& index) {
                           cbIconComboBoxDrawItem(p, r, index.row());
                       },
                       [this](QPainter& p, const QRect& r, const QModelIndex& index) {
                           cbIconListBoxDrawItem(p, r, index.row());
                       }),
                   80, 48, 41, 20);
    cbIcon->setObjectName(QStringLiteral("cbIcon"));
    cbIcon->setToolTip(QStringLiteral("Color of the task panel displayed in calendar"));
    // The entries carry no text because the two callbacks above paint them; what counts is their
    // index, which is stored as the category's icon number.
    for (int n = 0; n < calendar::CategoryIconCount; ++n)
        cbIcon->addItem(QString());
    fieldCaption(palEditor, QStringLiteral("Panel color:"), 2, 48, cbIcon, 71);

    auto* example = place(new ExamplePanel(palEditor), 136, 48, 64, 20);
    example->setObjectName(QStringLiteral("palExample"));
    palExample = example;
    lblExample = new QLabel(QStringLiteral("Example"), palExample);
    lblExample->setObjectName(QStringLiteral("lblExample"));
    lblExample->setGeometry(palExample->rect());
    lblExample->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    lblExample->setFont(font);

    cbColor = place(new QComboBox(palEditor), 80, 80, 120, 20);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    cbColor->setToolTip(QStringLiteral("The text color displayed in to-do tasks"));
    fillColorList();
    fieldCaption(palEditor, QStringLiteral("Text color:"), 2, 80, cbColor, 71);

    editMemo = textBox(palEditor, "editMemo", 32767, 80, 112, 121);
    fieldCaption(palEditor, QStringLiteral("Memo:"), 2, 112, editMemo, 71);

    btnAdd = commandButton(sheet, "btnAdd", QStringLiteral("+"), QStringLiteral("Add a new category"), 32, 198, 33);
    btnDelete =
        commandButton(sheet, "btnDelete", QStringLiteral("-"), QStringLiteral("Delete selected category"), 80, 198, 33);
    btnSave = commandButton(sheet, "btnSave", QStringLiteral("&Save"),
                            QStringLiteral("Save changes to database and close window"), 296, 198);
    btnCancel = commandButton(sheet, "btnCancel", QStringLiteral("&Cancel"),
                              QStringLiteral("Cancel changes and close window"), 384, 198);
    memoField_ = editMemo;
    saveButton_ = btnSave;
}

void TsfrmTaskCategory::fillColorList() {
    // This entry starts with the value 0, the same as Black. A category with colour 0 still shows
    // as Black, since the search in setColorValue skips the custom entry.
    cbColor->addItem(colorSwatch(0), QStringLiteral("Custom..."), 0);
    for (const NamedColor& color : NamedColors)
        cbColor->addItem(colorSwatch(color.value), QString::fromLatin1(color.name), color.value);
}

// Runs one store step and remembers a failure. failed_ stays set through later successes until
// PrepareCategories clears it, so a single failed edit makes ManageCategories answer false.
template <typename Step> bool TsfrmTaskCategory::run(Step&& step) {
    const bool ok = runReported(std::forward<Step>(step));
    if (!ok)
        failed_ = true;
    return ok;
}

bool TsfrmTaskCategory::ManageCategories(QWidget* parent) {
    TsfrmTaskCategory dialog(parent);
    if (dialog.PrepareCategories())
        dialog.exec();
    // Called even when the preparation failed, since the copies may be open by then. True means
    // that no step failed, not that anything was saved: a cancelled dialog also answers true.
    return dialog.FinishCategories();
}

bool TsfrmTaskCategory::PrepareCategories() {
    failed_ = false;
    bool created = false;
    // Runs before the copies are opened, so a category created here is not one of the changes that
    // Cancel drops.
    const bool ok = run([&] { created = calendar::CategoryEdit::ensureOne(*datMain, Untitled); });
    if (created)
        skin::skMessage.MessageDlg(QStringLiteral("A new empty task category has been created by system."),
                                   MessageKind::Information, MessageButtons::Ok);
    if (!ok)
        return false;
    if (!run([] { calendar::CategoryEdit::begin(*datMain); }))
        return false;
    FillCategoryTree();
    modified_ = false;
    // FillCategoryTree returns nothing; a failed load shows only in failed_.
    return !failed_;
}

bool TsfrmTaskCategory::FinishCategories() {
    // After a failed save the user has seen its error once; dropping the copies says nothing more.
    if (calendar::CategoryEdit::isOpen(*datMain) && !calendar::CategoryEdit::discard(*datMain, !failed_))
        failed_ = true;
    return !failed_;
}

void TsfrmTaskCategory::FillCategoryTree() {
    // Clearing the tree and setting the current item would each call tvGroupChange. With the
    // signals held back, the first category is loaded once, by the explicit ShowCategory below.
    const QSignalBlocker blocker(tvGroup);
    tvGroup->clear();
    QList<calendar::TaskCategory> categories;
    // A failed load leaves the list empty, and with it the tree.
    run([&] { categories = calendar::loadCategories(*datMain); });
    for (const calendar::TaskCategory& category : categories)
        addNode(category.id, category.name, category.icon);
    if (tvGroup->topLevelItemCount() > 0) {
        tvGroup->setCurrentItem(tvGroup->topLevelItem(0));
        ShowCategory(selectedId());
    }
}

QTreeWidgetItem* TsfrmTaskCategory::addNode(qint64 id, const QString& name, int icon) {
    auto* node = new QTreeWidgetItem(tvGroup, {name});
    node->setData(0, CategoryIdRole, id);
    node->setIcon(0, skin::ImageLists::instance().TaskClass.icon(icon));
    return node;
}

// Answers -1 when no node is current, as in an empty tree; StoreCategory and tvGroupChange take a
// negative Id as nothing to do.
qint64 TsfrmTaskCategory::selectedId() const {
    const QTreeWidgetItem* node = tvGroup->currentItem();
    return node != nullptr ? node->data(0, CategoryIdRole).toLongLong() : -1;
}

void TsfrmTaskCategory::ShowCategory(qint64 id) {
    std::optional<store::Record> row;
    if (!run([&] { row = datMain->tbTaskClass.byId(id); }) || !row)
        return;
    const calendar::TaskCategory category = calendar::TaskCategory::fromRecord(*row);
    // The four editors are silent until the function ends, so no handler can run while they hold a
    // mix of two categories.
    const QSignalBlocker name(editName), icon(cbIcon), color(cbColor), memo(editMemo);
    editName->setText(category.name);
    cbIcon->setCurrentIndex(category.icon);
    setColorValue(category.color);
    editMemo->setText(category.memo);
    showExample(category.icon, category.color);
}

void TsfrmTaskCategory::showExample(int icon, int color) {
    // Panel styles count from one above the icon index: icon 0 gives style 1, icon 3 gives style
    // 4. The cast relies on createEditorSheet having put an ExamplePanel into palExample.
    static_cast<ExamplePanel*>(palExample)->setStyleNumber(icon + 1);
    lblExample->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; }").arg(colorFromValue(color).name()));
}

// Shows a colour value in the list, under its name if it has one. 0x0000FF selects Red at entry
// 10; 0x123456 matches no name, so the custom entry takes over the value and its swatch and
// becomes current. Choosing a named colour leaves the custom entry's last value in place, and the
// chooser opens with it next time.
void TsfrmTaskCategory::setColorValue(int value) {
    shownColor_ = value;
    for (int i = CustomColorEntry + 1; i < cbColor->count(); ++i)
        if (cbColor->itemData(i, ColorValueRole).toInt() == value) {
            cbColor->setCurrentIndex(i);
            return;
        }
    cbColor->setItemData(CustomColorEntry, value, ColorValueRole);
    cbColor->setItemIcon(CustomColorEntry, colorSwatch(value));
    cbColor->setCurrentIndex(CustomColorEntry);
}

int TsfrmTaskCategory::colorValue() const {
    return cbColor->currentData(ColorValueRole).toInt();
}

// Writes all four fields of the selected category, whichever of them was edited, so the editors
// must be showing that same category when this runs. It is called for every keystroke in the name
// and memo, and modified_ is set only after a write that succeeded.
void TsfrmTaskCategory::StoreCategory() {
    const qint64 id = selectedId();
    if (id < 0)
        return;
    calendar::TaskCategory category;
    category.id = id;
    category.name = editName->text();
    category.icon = cbIcon->currentIndex();
    category.color = colorValue();
    category.memo = editMemo->text();
    if (run([&] { calendar::CategoryEdit::writeDetails(*datMain, category); }))
        modified_ = true;
}

void TsfrmTaskCategory::tvGroupChange() {
    // The Id is negative when the last node has been deleted and nothing is current any more.
    const qint64 id = selectedId();
    if (id >= 0)
        ShowCategory(id);
}

void TsfrmTaskCategory::editNameChange() {
    StoreCategory();
    // The tree is not reloaded after an edit, so the node's caption is brought up to date by hand.
    if (QTreeWidgetItem* node = tvGroup->currentItem())
        node->setText(0, editName->text());
}

void TsfrmTaskCategory::cbIconClick() {
    StoreCategory();
    if (QTreeWidgetItem* node = tvGroup->currentItem())
        node->setIcon(0, skin::ImageLists::instance().TaskClass.icon(cbIcon->currentIndex()));
    showExample(cbIcon->currentIndex(), colorValue());
}

// Handles a pick from the colour list. A named entry is stored as it is; the custom entry first
// opens the chooser, starting from the last custom value. A chosen colour that equals a named one
// moves the list to that name. If the chooser is cancelled, the function returns before
// StoreCategory and the copies stay untouched.
void TsfrmTaskCategory::cbColorClick() {
    if (cbColor->currentIndex() == CustomColorEntry) {
        const QColor initial = colorFromValue(cbColor->itemData(CustomColorEntry, ColorValueRole).toInt());
        const QColor chosen = skin::chooseColor(initial, this);
        const QSignalBlocker blocker(cbColor);
        if (!chosen.isValid()) {
            // Nothing was chosen: the list shows the category's colour again.
            setColorValue(shownColor_);
            return;
        }
        setColorValue(valueFromColor(chosen));
    }
    // For a named entry setColorValue has not run, so this is where the colour to fall back on
    // after a later cancelled chooser is remembered.
    shownColor_ = colorValue();
    StoreCategory();
    showExample(cbIcon->currentIndex(), colorValue());
}

void TsfrmTaskCategory::editMemoChange() {
    StoreCategory();
}

void TsfrmTaskCategory::cbIconComboBoxDrawItem(QPainter& painter, const QRect& rect, int index) {
    skin::ImageLists::instance().TaskClass.draw(painter, rect.topLeft(), index);
}

void TsfrmTaskCategory::cbIconListBoxDrawItem(QPainter& painter, const QRect& rect, int index) {
    skin::ImageLists::instance().TaskClass.draw(painter, rect.topLeft(), index);
}

void TsfrmTaskCategory::AddCategory() {
    qint64 id = -1;
    // The row is written first because the node needs its Id; after a failure the tree stays as it
    // was.
    const bool ok = run([&] { id = calendar::CategoryEdit::append(*datMain, Untitled); });
    if (!ok)
        return;
    // Making the node current runs tvGroupChange, which fills the editors from the new row. The
    // name can be selected only after that, as setting the text would drop the selection.
    tvGroup->setCurrentItem(addNode(id, Untitled, 1));
    // The placeholder name stands selected, so that the first key typed replaces it.
    editName->setFocus();
    editName->selectAll();
    modified_ = true;
}

// Asks twice before anything changes. The first question can still stop the deletion; the second
// only settles what happens to the tasks, and any answer but Yes keeps them.
void TsfrmTaskCategory::DeleteCategory() {
    QTreeWidgetItem* node = tvGroup->currentItem();
    if (node == nullptr)
        return;
    if (skin::skMessage.MessageDlg(QStringLiteral("Are you sure to delete [") + node->text(0) + QStringLiteral("]?"),
                                   MessageKind::Confirmation, MessageButtons::OkCancel) != MessageResult::Ok)
        return;
    const qint64 id = node->data(0, CategoryIdRole).toLongLong();
    const bool deleteTasks =
        skin::skMessage.MessageDlg(
            QStringLiteral("Do you want to delete all the tasks in this category?\r\nOr just put theme into a null "
                           "group?\r\nWarning: This action can NOT be undo !!!"),
            MessageKind::Warning, MessageButtons::YesNo) == MessageResult::Yes;
    // The answers are in; the copies change in one step, so a failure leaves them as they were.
    const bool ok = run([&] { calendar::CategoryEdit::remove(*datMain, id, deleteTasks); });
    if (!ok)
        return;
    // The node goes only once the copies have changed, so the tree never lacks a category they
    // still hold. Deleting the current node moves the selection to a remaining one, and
    // tvGroupChange then loads that category.
    delete node;
    modified_ = true;
}

bool TsfrmTaskCategory::saveChanges() {
    return SaveCategoryChanges();
}

bool TsfrmTaskCategory::discardChanges() {
    return DiscardCategoryChanges();
}

bool TsfrmTaskCategory::SaveCategoryChanges() {
    // A failure here sets failed_, which makes FinishCategories drop the copies without a second
    // message.
    return run([] { calendar::TaskStore::instance().commitCategories(*datMain); });
}

bool TsfrmTaskCategory::DiscardCategoryChanges() {
    // Called without run, so a failure is told to the caller but not kept in failed_; if the
    // copies are still open, FinishCategories tries to drop them again.
    return calendar::CategoryEdit::discard(*datMain);
}

void TsfrmTaskCategory::btnAddClick() {
    AddCategory();
}

void TsfrmTaskCategory::btnDeleteClick() {
    DeleteCategory();
}
