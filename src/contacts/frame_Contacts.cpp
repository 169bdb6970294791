/*
 * Builds and drives a page with a group tree, a contact list and a card for one contact. A change
 * of group ends in LoadContacts, which fills the list, picks a row and shows its card, or covers
 * the card with a mask when the list is empty. The constructor only builds widgets; InitContacts
 * has to run before data appears, as it opens the tables and sets the sort orders. Deletions and
 * drops go to PersonStore, and the page catches up through that store's signals. GroupOrder and
 * ContactOrder hold the current sort fields, so reloads keep the chosen order.
 */
#include "frame_Contacts.h"

#include "ContactCard.h"
#include "ContactFileCommands.h"
#include "ContactList.h"
#include "ContactListModel.h"
#include "DialogOpeners.h"
#include "PersonStore.h"
#include "sfrm_ContactEdit.h"

#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "core/Clock.h"
#include "skin/ImageList.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <QWheelEvent>

using namespace contacts;

namespace {

// Role under which LoadGroups stores a group's id in column 0 of its tree item; nodeGroup reads it
// back from there.
constexpr int GroupIdRole = Qt::UserRole;

// A null node counts as AllPersons, so the result of currentItem() can be passed in even when the
// tree has no current item.
qint64 nodeGroup(const QTreeWidgetItem* node) {
    return node != nullptr ? node->data(0, GroupIdRole).toLongLong() : AllPersons;
}

QLabel* maskLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(parent);
    skin::showText(label, text);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

// The order matters: the mask sits in palDetail and createMenus connects to card_, both made by
// createLists. watchWheels comes last because it reaches only widgets that already exist.
TfContacts::TfContacts(QWidget* parent) : skin::Page(parent, "fContacts") {
    createLists();
    createButtons();
    createMenus();
    createMask();
    watchWheels(this);
}

void TfContacts::createLists() {
    new skin::TitleBar(this, "titleGroup", QStringLiteral("Groups list:"), 16, 16, 137);
    QWidget* palCategory = skin::panel(this, "palCategory", 16, 32, 137, 265);
    // One pixel of the 137 by 265 panel stays visible on each side: 1 + 135 + 1 across and 1 + 263
    // + 1 down.
    tvGroup = skin::place(new TGroupTree(palCategory), 1, 1, 135, 263);
    // The page answers for the tree here, because accepting a drop depends on DragIndex and on the
    // group stored for the dragged contact.
    tvGroup->acceptsDrop = [this](QTreeWidgetItem* target, const QMimeData* data) {
        return tvGroupDragOver(target, data);
    };
    tvGroup->dropped = [this](QTreeWidgetItem* target, const QMimeData* data) { tvGroupDragDrop(target, data); };
    // Fires for changes made in code as well as by the user, which is why LoadGroups blocks the
    // tree's signals while it rebuilds.
    connect(tvGroup, &QTreeWidget::currentItemChanged, this, &TfContacts::tvGroupChange);
    connect(tvGroup, &QTreeWidget::itemDoubleClicked, this, &TfContacts::btnGroupClick);
    // Scroll areas report this position in viewport coordinates, so it is mapped through the
    // viewport. popGroup is read when the lambda runs, so createMenus may create it after this
    // connection is made.
    connect(tvGroup, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popGroup->popup(tvGroup->viewport()->mapToGlobal(pos)); });

    new skin::TitleBar(this, "titlePerson", QStringLiteral("Contacts list:"), 160, 16, 137);
    QWidget* palPerson = skin::panel(this, "palPerson", 160, 32, 137, 265);
    contactModel_ = new ContactListModel(this);
    lbPerson = skin::place(new TContactList(palPerson, contactModel_), 1, 1, 135, 263);
    // watchWheels installs the same filter on the list again. Qt then moves the existing entry
    // instead of adding a second one, so an event still reaches eventFilter once.
    lbPerson->installEventFilter(this);
    connect(lbPerson, &TContactList::rowChosen, this, &TfContacts::lbPersonClick);
    connect(lbPerson, &TContactList::rowDoubleClicked, this, &TfContacts::btnEditPersonClick);
    // Remembers the row that tvGroupDragOver and tvGroupDragDrop later treat as the dragged
    // contact. It is separate from the selection.
    connect(lbPerson, &TContactList::rowUnderMouse, this, [this](int row) { DragIndex = row; });
    connect(lbPerson, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popPerson->popup(lbPerson->viewport()->mapToGlobal(pos)); });

    palDetail = skin::panel(this, "palDetail", 304, 16, 289, 281);
    card_ = new TContactCard(palDetail);
    connect(card_, &TContactCard::analysisRequested, this, &TfContacts::btnBiorhythmClick);
}

// The mask is a sibling of the card inside palDetail, so it can cover the card without touching
// the rest of the page. It stays hidden until ShowNoContactsPanel needs it.
void TfContacts::createMask() {
    palMask = skin::place(new QWidget(palDetail), 3, 2, 284, 276);
    palMask->setObjectName(QStringLiteral("palMask"));
    // A plain child widget paints no background by default; without this the card would show
    // through between the labels.
    palMask->setAutoFillBackground(true);
    QPalette palette = palMask->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palMask->setPalette(palette);

    lblNoContacts = skin::place(new QLabel(palMask), 32, 96, 219, 24);
    lblNoContacts->setObjectName(QStringLiteral("lblNoContacts"));
    lblNoContacts->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Arial"));
    // Sized in pixels, not points, so the text keeps its proportion to the fixed 24 pixel label
    // whatever the screen's DPI.
    big.setPixelSize(19);
    lblNoContacts->setFont(big);
    auto* shadow = new QGraphicsDropShadowEffect(lblNoContacts);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(0, 0, 0, 90));
    // The label takes ownership of the effect.
    lblNoContacts->setGraphicsEffect(shadow);
    skin::showText(lblNoContacts, QStringLiteral("No contacts in this group."));

    // The two labels and the button read as one sentence. The button covers x from 64 up to 139,
    // and the second label starts at 152.
    maskLabel(palMask, QStringLiteral("Press"), 24, 144);
    btnAddnew = skin::commandButton(palMask, "btnAddnew", QStringLiteral("Add new [+]"),
                                    QStringLiteral("Add a new contact into current group"), 64, 136, 75, 25);
    maskLabel(palMask, QStringLiteral("to add a new contact."), 152, 144);
    connect(btnAddnew, &QPushButton::clicked, this, &TfContacts::btnAddPersonClick);
    palMask->hide();
}

void TfContacts::createButtons() {
    btnGroup = skin::commandButton(this, "btnGroup", QStringLiteral("Group"), QStringLiteral("Manage the groups"), 16,
                                   312, 64, 25);
    btnAddPerson = skin::commandButton(this, "btnAddPerson", QStringLiteral("+"),
                                       QStringLiteral("Add a new contact into current group"), 160, 312, 33, 25);
    btnDeletePerson = skin::commandButton(this, "btnDeletePerson", QStringLiteral("-"),
                                          QStringLiteral("Delete the selected contact"), 200, 312, 33, 25);
    btnEditPerson = skin::commandButton(this, "btnEditPerson", QStringLiteral("Edit"),
                                        QStringLiteral("Edit the selected contact"), 240, 312, 41, 25);
    btnBiorhythm =
        skin::commandButton(this, "btnBiorhythm", QStringLiteral("Biorhythm..."),
                            QStringLiteral("Analyse biorhythm status of the selected person"), 304, 312, 73, 25);
    btnRelationNet =
        skin::commandButton(this, "btnRelationNet", QStringLiteral("Relation..."),
                            QStringLiteral("Analyse the relationship of the selected person"), 384, 312, 73, 25);
    // These two start disabled because no contact is selected yet; EnableContactCommands turns
    // them on once the list has rows.
    btnDeletePerson->setEnabled(false);
    btnEditPerson->setEnabled(false);
    connect(btnGroup, &QPushButton::clicked, this, &TfContacts::btnGroupClick);
    connect(btnAddPerson, &QPushButton::clicked, this, &TfContacts::btnAddPersonClick);
    connect(btnDeletePerson, &QPushButton::clicked, this, &TfContacts::btnDeletePersonClick);
    connect(btnEditPerson, &QPushButton::clicked, this, &TfContacts::btnEditPersonClick);
    connect(btnBiorhythm, &QPushButton::clicked, this, &TfContacts::btnBiorhythmClick);
    connect(btnRelationNet, &QPushButton::clicked, this, &TfContacts::btnRelationNetClick);
}

// Passing the handler as a member pointer lets menu entries share the handlers of the buttons. The
// menu owns the new action.
QAction* TfContacts::addCommand(QMenu* menu, const char* name, const QString& caption, void (TfContacts::*handler)()) {
    QAction* action = menu->addAction(caption, this, handler);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The vCard commands, in both menus, and reached by the page's keyboard too.
void TfContacts::addFileCommands() {
    // Expects both menus to exist already, since the entries are appended to each of them.
    popPerson->addSeparator();
    QAction* import = addCommand(popPerson, "Importcontacts1", QStringLiteral("&Import contacts..."),
                                 &TfContacts::Importcontacts1Click);
    QAction* exporting = addCommand(popPerson, "Exportcontacts1", QStringLiteral("E&xport contacts..."),
                                    &TfContacts::Exportcontacts1Click);
    import->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    exporting->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    popGroup->addSeparator();
    // The same two action objects go into both menus, so text, shortcut and enabled state cannot
    // differ between them. Adding them to the page as well gives the shortcuts a widget to work
    // from while the menus are closed.
    for (QAction* action : {import, exporting}) {
        // Limits the shortcuts to times when the page or one of its children has the focus. With
        // the default context they would work throughout the window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        popGroup->addAction(action);
    }
}

void TfContacts::Importcontacts1Click() {
    importContactsCommand(this);
}

void TfContacts::Exportcontacts1Click() {
    exportContactsCommand(this, selectedGroupId());
}

// Adds one checkable sort choice; the action group unchecks the others. The lambda copies the
// setter and the field name, so it does not depend on the caller's variables.
QAction* TfContacts::addOrder(QMenu* menu, QActionGroup* group, const char* name, const QString& caption,
                              const QString& order, void (TfContacts::*apply)(const QString&)) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    group->addAction(action);
    // triggered is not emitted by setChecked, so ticking the default entry in createMenus does not
    // start a load before the tables are open.
    connect(action, &QAction::triggered, this, [this, apply, order] { (this->*apply)(order); });
    return action;
}

void TfContacts::createMenus() {
    popGroup = new QMenu(this);
    popGroup->setObjectName(QStringLiteral("popGroup"));
    QMenu* groupOrder = popGroup->addMenu(QStringLiteral("&Order by"));
    auto* groupOrders = new QActionGroup(this);
    addOrder(groupOrder, groupOrders, "Byname1", QStringLiteral("By &name"), QStringLiteral("Name"),
             &TfContacts::setGroupOrder);
    // The ticked entry has to match the GroupOrder that InitContacts sets, otherwise the menu
    // would show a different order from the tree.
    addOrder(groupOrder, groupOrders, "Byorder1", QStringLiteral("By &order"), QStringLiteral("Sort"),
             &TfContacts::setGroupOrder)
        ->setChecked(true);
    popGroup->addSeparator();
    addCommand(popGroup, "GroupManage1", QStringLiteral("&Group Manage"), &TfContacts::btnGroupClick);

    popPerson = new QMenu(this);
    popPerson->setObjectName(QStringLiteral("popPerson"));
    addCommand(popPerson, "Addnewcontact1", QStringLiteral("&Add new contact"), &TfContacts::btnAddPersonClick);
    Delete1 = addCommand(popPerson, "Delete1", QStringLiteral("&Delete contact"), &TfContacts::btnDeletePersonClick);
    Edit1 = addCommand(popPerson, "Edit1", QStringLiteral("&Edit contact"), &TfContacts::btnEditPersonClick);
    popPerson->addSeparator();
    QMenu* contactOrder = popPerson->addMenu(QStringLiteral("&Order by"));
    auto* contactOrders = new QActionGroup(this);
    struct Order {
        const char* name;
        const char* caption;
        const char* field;
    };
    // The third value of each entry goes to setContactOrder as the sort field. The one ticked at
    // the start is ui_Name, the value InitContacts gives ContactOrder.
    for (const Order& o :
         {Order{"Byname2", "By &name", "ui_Name"}, Order{"Bybirthday1", "By &birthday", "ui_Birthday"},
          Order{"Byicon1", "By &icon", "ui_Icon"}, Order{"Bygendar1", "By &gendar", "ui_Sex"},
          Order{"Bytitle1", "By &title", "ui_Title"}, Order{"Bycompany1", "By &company", "ui_Company"}})
        addOrder(contactOrder, contactOrders, o.name, QString::fromLatin1(o.caption), QString::fromLatin1(o.field),
                 &TfContacts::setContactOrder)
            ->setChecked(QLatin1String(o.field) == QLatin1String("ui_Name"));
    popPerson->addSeparator();
    Biorhythmanalyse1 = addCommand(popPerson, "Biorhythmanalyse1", QStringLiteral("&Biorhythm analyse"),
                                   &TfContacts::btnBiorhythmClick);
    Relationshipnetwork1 = addCommand(popPerson, "Relationshipnetwork1", QStringLiteral("&Relationship network"),
                                      &TfContacts::btnRelationNetClick);
    addFileCommands();
    Delete1->setEnabled(false);
    Edit1->setEnabled(false);

    // The card switches the biorhythm commands with the birthday of the contact it shows.
    connect(card_, &TContactCard::biorhythmAvailable, this, [this](bool available) {
        btnBiorhythm->setEnabled(available);
        Biorhythmanalyse1->setEnabled(available);
    });
}

// Wheel events go first to the widget under the pointer, so the filter is needed on the page and
// on its descendants at every depth. Widgets created after this call are not covered.
void TfContacts::watchWheels(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TfContacts::InitContacts() {
    runReported([this] {
        datMain->tbPersonClass.useTable(QStringLiteral("PersonClass"));
        datMain->tbPerson.useTable(QStringLiteral("Person"));
        datMain->tbPersonClass.open();
        datMain->tbPerson.open();
    });
    GroupOrder = QStringLiteral("Sort");
    ContactOrder = QStringLiteral("ui_Name");
    LoadGroups(AllPersons, GroupOrder);
    PersonStore& store = PersonStore::instance();
    // Qt::UniqueConnection keeps a repeated InitContacts from connecting twice, which would run
    // each handler twice per signal. It works for member function slots but not for lambdas.
    connect(&store, &PersonStore::contactsChanged, this, &TfContacts::reloadKeepingSelection, Qt::UniqueConnection);
    connect(&store, &PersonStore::personSaved, this, &TfContacts::followSavedContact, Qt::UniqueConnection);
    connect(&store, &PersonStore::personRemoved, this, &TfContacts::followRemovedContact, Qt::UniqueConnection);
}

// Rebuilds the tree and then the contact list. Without a group matching selectGroupId the root
// "All Persons" becomes current; selectContactId is passed on to LoadContacts.
void TfContacts::LoadGroups(qint64 selectGroupId, const QString& order, qint64 selectContactId) {
    QList<PersonGroup> groups;
    runReported([&] { groups = loadGroups(*datMain, order); });

    QTreeWidgetItem* selected = nullptr;
    {
        // clear() and setCurrentItem() would otherwise emit currentItemChanged, and tvGroupChange
        // would load contacts midway without the wanted contact id. The inner scope ends the block
        // before the list is loaded.
        const QSignalBlocker detached(tvGroup);
        tvGroup->setUpdatesEnabled(false);
        tvGroup->clear();
        const skin::ImageList& pictures = skin::ImageLists::instance().PersonClass;
        auto* root = new QTreeWidgetItem(tvGroup, {QStringLiteral("All Persons")});
        root->setData(0, GroupIdRole, qint64(AllPersons));
        root->setIcon(0, pictures.icon(0));
        for (const PersonGroup& group : groups) {
            auto* node = new QTreeWidgetItem(root, {group.name});
            node->setData(0, GroupIdRole, group.id);
            node->setIcon(0, pictures.icon(group.icon));
            if (selected == nullptr && group.id == selectGroupId)
                selected = node;
        }
        root->setExpanded(true);
        tvGroup->setCurrentItem(selected != nullptr ? selected : root);
        tvGroup->setUpdatesEnabled(true);
    }
    // Called directly because the tree's signals were blocked. The id comes from the current item
    // and not from selectGroupId: if group 7 was asked for but no longer exists, the root is
    // current and its id is the one to load.
    LoadContacts(nodeGroup(tvGroup->currentItem()), selectContactId, ContactOrder);
}

// Passes -1 as the contact to select, which asks for no particular one, so the list starts at its
// first row.
void TfContacts::ShowGroup(qint64 groupId) {
    LoadContacts(groupId, -1, ContactOrder);
}

void TfContacts::LoadContacts(qint64 groupId, qint64 selectId, const QString& order) {
    QList<ContactLine> lines;
    runReported([&] { lines = loadContactLines(*datMain, groupId, order); });
    {
        // Keeps the list from announcing a row while its lines are being replaced; the card is
        // updated once, at the end.
        const QSignalBlocker detached(lbPerson);
        contactModel_->setLines(std::move(lines));
    }
    // An empty list has to leave here, since the code below relies on row 0 existing.
    if (contactModel_->rowCount() == 0) {
        EnableContactCommands(false);
        ShowNoContactsPanel();
        return;
    }
    // Done before the card is shown, so that what the card reports through biorhythmAvailable is
    // not overwritten by this general switch.
    EnableContactCommands(true);
    const int row = contactModel_->rowOf(selectId);
    // A contact that is not in the new list falls back to the first row.
    lbPerson->selectRow(row >= 0 ? row : 0);
    ShowContactCard(selectedContactId());
}

// Switches each button together with its menu entry. The commands for adding, importing and
// exporting are left out, because they make sense without a selected contact.
void TfContacts::EnableContactCommands(bool enabled) {
    for (QWidget* button : {btnDeletePerson, btnEditPerson, btnBiorhythm, btnRelationNet})
        button->setEnabled(enabled);
    for (QAction* action : {Delete1, Edit1, Biorhythmanalyse1, Relationshipnetwork1})
        action->setEnabled(enabled);
}

void TfContacts::ShowNoContactsPanel() {
    // The card behind the panel lets go of the contact it showed, so its memo stops scrolling.
    card_->ShowContactCard(-1);
    palMask->show();
    // The mask shares its parent with the card, so it must be on top to hide it.
    palMask->raise();
}

qint64 TfContacts::selectedGroupId() const {
    return nodeGroup(tvGroup->currentItem());
}

// Returns -1 when no row is selected; callers test for that value before they use the id.
qint64 TfContacts::selectedContactId() const {
    const int row = lbPerson->selectedRow();
    return row >= 0 ? contactModel_->line(row).id : -1;
}

// Hiding the mask here undoes ShowNoContactsPanel as soon as there is a contact to show.
void TfContacts::ShowContactCard(qint64 id) {
    palMask->hide();
    card_->ShowContactCard(id);
}

void TfContacts::tvGroupChange() {
    ShowGroup(selectedGroupId());
}

// The range check keeps a row that no longer exists, or a negative one, from being looked up in
// the model.
void TfContacts::lbPersonClick(int row) {
    if (row >= 0 && row < contactModel_->rowCount())
        ShowContactCard(contactModel_->line(row).id);
}

// Opens the contact's own group with the contact selected. If no group is found for the id, the
// page stays as it is.
void TfContacts::SelectContact(qint64 id) {
    std::optional<int> group;
    if (runReported([&] { group = personGroup(*datMain, id); }) && group)
        LoadGroups(*group, GroupOrder, id);
}

void TfContacts::reloadKeepingSelection() {
    // Both ids are read first, because LoadGroups clears the tree and replaces the lines they come
    // from.
    const qint64 group = selectedGroupId();
    const qint64 contact = selectedContactId();
    // "All Persons" is the root that LoadGroups always creates, so only other groups are looked up
    // in the database.
    bool exists = group == AllPersons;
    if (!exists)
        runReported([&] { exists = groupExists(*datMain, group); });
    LoadGroups(exists ? group : AllPersons, GroupOrder, contact);
}

// A contact written by anyone (the editor, the card, a drop, another program's data): its row in the shown list is
// inserted, changed, moved or taken away, and the selection stays where it was.
void TfContacts::followSavedContact(qint64 id) {
    // Row and id are taken before the model changes, as keepSelectionAfterChange needs to know
    // what was selected earlier.
    const int rowBefore = lbPerson->selectedRow();
    const qint64 contactBefore = selectedContactId();
    QList<ContactLine> lines;
    // If the lines cannot be loaded, the list and its selection stay untouched. Only the selected
    // group is queried, so a contact that moved elsewhere is missing from the new lines.
    if (!runReported([&] { lines = loadContactLines(*datMain, selectedGroupId(), ContactOrder); }))
        return;
    contactModel_->followContact(std::move(lines), id);
    keepSelectionAfterChange(rowBefore, contactBefore);
}

void TfContacts::followRemovedContact(qint64 id) {
    const int row = contactModel_->rowOf(id);
    // A contact outside the shown list needs no update here.
    if (row < 0)
        return;
    const int rowBefore = lbPerson->selectedRow();
    const qint64 contactBefore = selectedContactId();
    contactModel_->removeLine(row);
    keepSelectionAfterChange(rowBefore, contactBefore);
}

// The selected contact stays selected while it is listed; when its row went away, the row above it is selected.
void TfContacts::keepSelectionAfterChange(int rowBefore, qint64 contactBefore) {
    if (contactModel_->rowCount() == 0) {
        EnableContactCommands(false);
        ShowNoContactsPanel();
        return;
    }
    EnableContactCommands(true);
    // The same contact is still selected, so the card is not loaded again. The test for -1 matters
    // because two empty selections would also compare equal, and then no row would be chosen.
    if (selectedContactId() == contactBefore && contactBefore != -1)
        return;
    // The contact may still be listed at another row, so it is searched by id first. If it is
    // gone, rowBefore 3 selects row 2, and rowBefore 0 stays at 0 through the max.
    const int row = contactModel_->rowOf(contactBefore);
    if (row >= 0)
        lbPerson->selectRow(row);
    else if (rowBefore >= 0)
        lbPerson->selectRow(std::max(0, rowBefore - 1));
    else
        lbPerson->selectRow(0);
    ShowContactCard(selectedContactId());
}

// After the editor saved a contact, whose row the list already follows: its group becomes the selected one, with
// the contact selected.
void TfContacts::showSavedContact(qint64 id) {
    std::optional<int> group;
    runReported([&] { group = personGroup(*datMain, id); });
    if (!group)
        return;
    // The comparison is with the selected tree entry, so with "All Persons" selected the page also
    // moves to the contact's own group.
    if (*group != selectedGroupId()) {
        LoadGroups(*group, GroupOrder, id);
        return;
    }
    const int row = contactModel_->rowOf(id);
    // Nothing to do when the contact is not listed or is already the selected row.
    if (row < 0 || row == lbPerson->selectedRow())
        return;
    lbPerson->selectRow(row);
    ShowContactCard(id);
}

// The manager may have renamed, reordered or deleted groups and moved their contacts: the page shows the group it
// was opened on, or "All Persons" when that group is gone, from its first contact.
void TfContacts::btnGroupClick() {
    const qint64 group = selectedGroupId();
    openGroupManager(this, group);
    // Stays false for AllPersons too; both cases then lead to the same "All Persons" load below.
    bool exists = false;
    if (group != AllPersons)
        runReported([&] { exists = groupExists(*datMain, group); });
    LoadGroups(exists ? group : AllPersons, GroupOrder);
}

void TfContacts::btnAddPersonClick() {
    TsfrmContactEdit dlg(this, GroupOrder);
    const qint64 id = dlg.AddContact(selectedGroupId());
    // -1 from the dialog means there is no saved contact to show.
    if (id != -1)
        showSavedContact(id);
}

// Also reached by double click, the menu and the Enter keys, so the selection is checked here and
// not left to the disabled button.
void TfContacts::btnEditPersonClick() {
    const qint64 contact = selectedContactId();
    if (contact == -1)
        return;
    TsfrmContactEdit dlg(this, GroupOrder);
    const qint64 id = dlg.EditContact(contact);
    if (id != -1)
        showSavedContact(id);
}

void TfContacts::btnDeletePersonClick() {
    const int row = lbPerson->selectedRow();
    if (row < 0)
        return;
    // A copy, so the contact removed is the one named in the question, even if the list changes
    // while the message box is open.
    const ContactLine line = contactModel_->line(row);
    if (skin::skMessage.MessageDlg(QStringLiteral("Are you sure to delete [%1]?").arg(line.name),
                                   skin::MessageKind::Confirmation,
                                   skin::MessageButtons::OkCancel) != skin::MessageResult::Ok)
        return;
    // The row is not taken out here; followRemovedContact does that when the store emits
    // personRemoved.
    runReported([&] { PersonStore::instance().removePerson(*datMain, line.id); });
}

void TfContacts::btnBiorhythmClick() {
    const qint64 contact = selectedContactId();
    if (contact == -1)
        return;
    std::optional<PersonRecord> person;
    runReported([&] { person = loadPerson(*datMain, contact); });
    // The card can request the analysis as well as the button and the menu, so a valid birthday is
    // required here whatever state those commands are in.
    if (!person || !person->birthday.isValid())
        return;
    TsfrmBiorhythmAnalyse dlg(this);
    dlg.ShowBiorhythmAnalysis(person->name, person->birthday, core::today());
}

void TfContacts::btnRelationNetClick() {
    const qint64 contact = selectedContactId();
    if (contact != -1)
        showNetwork(this, contact);
}

void TfContacts::setGroupOrder(const QString& order) {
    GroupOrder = order;
    // The current group and contact are evaluated before the call, so they survive the rebuilding
    // of the tree.
    LoadGroups(selectedGroupId(), GroupOrder, selectedContactId());
}

void TfContacts::setContactOrder(const QString& order) {
    ContactOrder = order;
    // Only the order of the rows changes, so the tree is left alone and the selected contact is
    // found again by its id.
    LoadContacts(selectedGroupId(), selectedContactId(), ContactOrder);
}

// Accepts only drags that began in this page's list, because DragIndex says nothing about data
// from elsewhere. The current group and "All Persons" are refused as targets.
bool TfContacts::tvGroupDragOver(QTreeWidgetItem* target, const QMimeData* data) {
    const auto* drag = qobject_cast<const ContactDragData*>(data);
    if (drag == nullptr || drag->source() != lbPerson || target == nullptr)
        return false;
    if (target == tvGroup->currentItem() || nodeGroup(target) == AllPersons)
        return false;
    if (DragIndex < 0 || DragIndex >= contactModel_->rowCount())
        return false;
    std::optional<int> group;
    runReported([&] { group = personGroup(*datMain, contactModel_->line(DragIndex).id); });
    // Needed when "All Persons" is shown, where the target can be the contact's own group without
    // being current. A contact in group 3 is refused on 3 and accepted on 5.
    return group && *group != nodeGroup(target);
}

// Relies on tvGroupDragOver having accepted the drop, since that is where DragIndex is checked
// against the row count. The list then follows through the store's signals.
void TfContacts::tvGroupDragDrop(QTreeWidgetItem* target, const QMimeData*) {
    const int row = DragIndex;
    const qint64 contact = contactModel_->line(row).id;
    runReported([&] { PersonStore::instance().moveToGroup(*datMain, contact, int(nodeGroup(target))); });
}

bool TfContacts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && card_->takesWheel()) {
        // One wheel notch is 120 units, so 240 gives 2 steps and -120 gives -1. Anything smaller
        // than 120 divides to 0.
        const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        if (steps != 0)
            card_->wheelScroll(steps);
        // The event is consumed even for 0 steps, so the list or tree under the pointer does not
        // scroll while the card takes the wheel.
        return true;
    }
    if (watched == lbPerson && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
        // list view from handling these keys itself.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            btnEditPersonClick();
            return true;
        case Qt::Key_Insert:
            btnAddPersonClick();
            return true;
        case Qt::Key_Delete:
            // btnDeletePersonClick returns silently without a selection, so the message for the
            // Delete key has to be given here.
            if (lbPerson->selectedRow() < 0)
                skin::skMessage.MessageDlg(QStringLiteral("Please choice a person first!"), skin::MessageKind::Warning,
                                           skin::MessageButtons::Ok);
            else
                btnDeletePersonClick();
            return true;
        default:
            break;
        }
    }
    return skin::Page::eventFilter(watched, event);
}
