/*
 * Turns a picked group, contact and relation text into an Id and a text for one slot. The choice
 * cascades: the group box decides what the contact box is filled with, and the selected contact
 * decides which photo is shown. PrepareRelation copies the slot into ChosenId and ChosenText
 * before the dialog is shown, OK and Clear change the two, and StoreRelation writes them back
 * however the dialog was closed. The loaders fill their boxes with signals blocked, so the groups
 * have to be loaded before the contacts.
 */
#include "sfrm_RelationEdit.h"

#include "PersonStore.h"
#include "Photo.h"
#include "RelationQueries.h"

#include "skin/DrawnList.h"
#include "skin/ImageList.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <optional>

using namespace skin;

namespace {

// Items of the two drawn lists carry their Id and picture number under these roles, beside the
// name.
constexpr int IdRole = Qt::UserRole;
constexpr int IconRole = Qt::UserRole + 1;
constexpr int ItemHeight = 20;
// A group may hold hundreds of contacts; the open list shows this many and scrolls to the others.
constexpr int VisibleItems = 12;

// A picture from the list at the item's left and top, the name at x = 25.
ItemPainter pictureAndName(const ImageList& pictures) {
    // The painter holds a reference to the list, not a copy, so the pictures must outlive the
    // combo box; FormCreate passes lists of the ImageLists instance.
    return [&pictures](QPainter& p, const QRect& r, const QModelIndex& index) {
        pictures.draw(p, r.topLeft(), index.data(IconRole).toInt());
        p.drawText(QRect(r.left() + 25, r.top() + 1, r.width() - 25, r.height() - 1), Qt::AlignLeft | Qt::AlignTop,
                   index.data(Qt::DisplayRole).toString());
    };
}

QComboBox* drawnList(QWidget* parent, const char* name, const ImageList& pictures, int y) {
    auto* box = place(new DrawnComboBox(parent, ItemHeight, pictureAndName(pictures)), 192, y, 137, 20);
    box->setObjectName(QString::fromLatin1(name));
    // The skin opens every drop-down list as a plain list that keeps to this number.
    box->setMaxVisibleItems(VisibleItems);
    return box;
}

void addItem(QComboBox* box, qint64 id, const QString& name, int icon) {
    // Adding to an empty combo box makes the new item current and signals it at once, before its
    // Id is set below, so callers block the box's signals while filling it.
    box->addItem(name);
    box->setItemData(box->count() - 1, id, IdRole);
    box->setItemData(box->count() - 1, icon, IconRole);
}

// The item of that Id, or the first item when none has it.
int itemOrFirst(const QComboBox* box, qint64 id) {
    const int found = box->findData(id, IdRole);
    // An empty box gives 0 as well, which is no valid index there, so callers check the count
    // first and use -1.
    return found >= 0 ? found : 0;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

TsfrmRelationEdit::TsfrmRelationEdit(QWidget* parent) : FormDialog(parent) {
    FormCreate();
}

void TsfrmRelationEdit::FormCreate() {
    fixedDialog(this, "sfrmRelationEdit", QStringLiteral("Tessaly - Relationship Editor"), 353, 178);

    palPhoto = place(new QFrame(this), 24, 24, 65, 73);
    palPhoto->setObjectName(QStringLiteral("palPhoto"));
    palPhoto->setFrameStyle(QFrame::Panel | QFrame::Raised);
    imgPhoto = place(new QLabel(palPhoto), 4, 4, 57, 65);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setAccessibleName(QStringLiteral("Photo"));

    const ImageLists& lists = ImageLists::instance();
    cbGroup = drawnList(this, "cbGroup", lists.PersonClass, 24);
    fieldCaption(this, QStringLiteral("Group:"), 96, 24, cbGroup, 81)->setObjectName(QStringLiteral("constGroup"));
    cbFullname = drawnList(this, "cbFullname", lists.Person, 56);
    fieldCaption(this, QStringLiteral("Full name:"), 96, 56, cbFullname, 81)
        ->setObjectName(QStringLiteral("constFullname"));

    cbRelation = place(new QComboBox(this), 192, 88, 137, 20);
    cbRelation->setObjectName(QStringLiteral("cbRelation"));
    // The line edit exists only once the box is editable, so this comes before the length limit
    // set below.
    cbRelation->setEditable(true);
    // The suggestions stay as they are: a typed text is the slot's, not a new suggestion.
    cbRelation->setInsertPolicy(QComboBox::NoInsert);
    cbRelation->addItems({QStringLiteral("Friend"), QStringLiteral("Colleague"), QStringLiteral("Father"),
                          QStringLiteral("Mother"), QStringLiteral("Son"), QStringLiteral("Daughter"),
                          QStringLiteral("Brother"), QStringLiteral("Sister")});
    cbRelation->lineEdit()->setMaxLength(contacts::NameLength);
    fieldCaption(this, QStringLiteral("Relationship:"), 96, 88, cbRelation, 81)
        ->setObjectName(QStringLiteral("constRelation"));

    btnClear = commandButton(this, "btnClear", QStringLiteral("&Clear"), QStringLiteral("Clear relationship and close"),
                             64, 120);
    btnOk = commandButton(this, "btnOk", QStringLiteral("&OK"), QStringLiteral("Set relationship and close"), 152, 120);
    btnCancel = commandButton(this, "btnCancel", QStringLiteral("&Cancel"), QStringLiteral("Close"), 240, 120);

    takeKeysFirst({cbGroup, cbFullname, cbRelation, btnClear, btnOk, btnCancel});

    connect(cbGroup, &QComboBox::currentIndexChanged, this, &TsfrmRelationEdit::cbGroupChange);
    connect(cbFullname, &QComboBox::currentIndexChanged, this, &TsfrmRelationEdit::cbFullnameChange);
    connect(btnClear, &QPushButton::clicked, this, &TsfrmRelationEdit::btnClearClick);
    connect(btnOk, &QPushButton::clicked, this, &TsfrmRelationEdit::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsfrmRelationEdit::btnCancelClick);
}

void TsfrmRelationEdit::EditRelation(contacts::Relation& slot) {
    PrepareRelation(slot);
    exec();
    // Runs after Cancel too: the Chosen values are then still the copy made by PrepareRelation, so
    // the slot gets back what it had.
    StoreRelation(slot);
}

void TsfrmRelationEdit::PrepareRelation(const contacts::Relation& slot) {
    ChosenId = slot.id;
    ChosenText = slot.text;
    // Stays empty for an empty slot and when the lookup fails; both take the branch that starts at
    // AllPersons.
    std::optional<int> group;
    if (slot.id != contacts::NoPerson)
        runReported([&] { group = contacts::personGroup(*datMain, slot.id); });
    if (group) {
        // For contact 42 in group 7 this selects group 7; the next call lists that group's
        // contacts and selects 42.
        LoadRelationGroups(*group);
        LoadRelationContacts(slot.id);
    } else {
        LoadRelationGroups(contacts::AllPersons);
        LoadRelationContacts(contacts::NoPerson);
    }
    // Set as text rather than by index, so a relation outside the suggestions is shown as well.
    cbRelation->setEditText(slot.text);
    cbGroup->setFocus();
}

void TsfrmRelationEdit::StoreRelation(contacts::Relation& slot) const {
    slot.id = ChosenId;
    slot.text = ChosenText;
}

void TsfrmRelationEdit::LoadRelationGroups(qint64 groupId) {
    // Without the blocker, clearing and refilling would run cbGroupChange and load contacts for
    // passing selections. The contact box is not touched here, so the caller follows with
    // LoadRelationContacts.
    const QSignalBlocker blocker(cbGroup);
    cbGroup->clear();
    QList<contacts::PersonGroup> groups;
    runReported([&] { groups = contacts::loadGroupsWithContacts(*datMain); });
    for (const contacts::PersonGroup& group : groups)
        addItem(cbGroup, group.id, group.name, group.icon);
    cbGroup->setCurrentIndex(cbGroup->count() > 0 ? itemOrFirst(cbGroup, groupId) : -1);
}

void TsfrmRelationEdit::LoadRelationContacts(qint64 contactId) {
    {
        // Clearing, filling and selecting could each set off a photo load; with the signals held
        // back the photo is loaded once, after this block, for the final selection.
        const QSignalBlocker blocker(cbFullname);
        cbFullname->clear();
        QList<contacts::ContactLine> lines;
        if (cbGroup->currentIndex() >= 0) {
            const qint64 groupId = cbGroup->currentData(IdRole).toLongLong();
            runReported([&] { lines = contacts::loadContactLines(*datMain, groupId, QString()); });
        }
        for (const contacts::ContactLine& line : lines)
            addItem(cbFullname, line.id, line.name, line.icon);
        cbFullname->setCurrentIndex(cbFullname->count() > 0 ? itemOrFirst(cbFullname, contactId) : -1);
    }
    showChosenPhoto();
}

void TsfrmRelationEdit::cbGroupChange() {
    // NoPerson asks for no particular contact, so the first one of the new group is selected.
    LoadRelationContacts(contacts::NoPerson);
}

void TsfrmRelationEdit::cbFullnameChange() {
    showChosenPhoto();
}

void TsfrmRelationEdit::showChosenPhoto() {
    // Stays empty without a selected contact, or when loading gives no record; the previous photo
    // and its accessible name are then removed, so they do not pass for the new selection's.
    std::optional<contacts::PersonRecord> person;
    const qint64 id = selectedContactId();
    if (id != contacts::NoPerson)
        runReported([&] { person = contacts::loadPerson(*datMain, id); });
    if (!person) {
        imgPhoto->clear();
        imgPhoto->setAccessibleName(QStringLiteral("Photo"));
        return;
    }
    imgPhoto->setPixmap(contacts::photoInFrame(person->photo));
    imgPhoto->setAccessibleName(person->name);
}

qint64 TsfrmRelationEdit::selectedContactId() const {
    return cbFullname->currentIndex() >= 0 ? cbFullname->currentData(IdRole).toLongLong() : contacts::NoPerson;
}

void TsfrmRelationEdit::btnOkClick() {
    ChosenText = cbRelation->currentText();
    // A text of blanks names no relation: the slot becomes empty rather than a nameless relation.
    ChosenId = isBlank(ChosenText) ? contacts::NoPerson : selectedContactId();
    finish(QDialog::Accepted);
}

void TsfrmRelationEdit::btnClearClick() {
    ChosenId = contacts::NoPerson;
    ChosenText.clear();
    finish(QDialog::Accepted);
}

void TsfrmRelationEdit::btnCancelClick() {
    finish(QDialog::Rejected);
}

// Esc reaches the dialog as reject(): it acts as Cancel.
void TsfrmRelationEdit::reject() {
    btnCancelClick();
}

// Closing the window by other means keeps the slot as it was, as Cancel does; nothing here is stored, so there is
// nothing to ask about.
void TsfrmRelationEdit::FormClose() {
    btnCancelClick();
}

// Enter moves the focus to the next control, as Tab does, and is reported as handled; for other
// keys the false leaves them unhandled here.
bool TsfrmRelationEdit::FormKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    focusNextChild();
    return true;
}
