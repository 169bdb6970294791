/*
 * Shows one contact in a five-page modal dialog and hands the edited contact to PersonStore. The
 * Prepare methods fill the controls, exec runs the dialog, and ResultId carries the Id of the last
 * saved contact back to the caller, or -1. EditId and loaded_ name the stored row that a save
 * changes; a successful save drops both, so a further save from the still open dialog is handed
 * over with Id 0. Texts stay in their widgets until contactFromControls gathers them, while photo_
 * and Relations hold what the widgets only picture. A save must pass ValidateContact first,
 * because contactFromControls relies on its checks.
 */
#include "sfrm_ContactEdit.h"

#include "ContactValidation.h"
#include "DialogOpeners.h"
#include "PersonStore.h"
#include "Photo.h"

#include "skin/Choosers.h"
#include "skin/ContactEditArt.h"
#include "skin/DrawnList.h"
#include "skin/ImageList.h"
#include "skin/MemoText.h"
#include "skin/PageControl.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>

using namespace skin;

namespace {

// Item data of cbGroup: the group's Id, which contactFromControls reads back, and the picture
// number that drawGroupItem paints.
constexpr int GroupIdRole = Qt::UserRole;
constexpr int GroupIconRole = Qt::UserRole + 1;
constexpr int ShortFieldLength = 16; // zip codes and states
// What the number boxes show when a contact has no birthday. Whether a birthday is stored depends
// on chkBirthday, not on this date.
const QDate NoBirthdayShown(1970, 1, 1);

// One edit of the Personal or Business page: its name after the page's prefix, its field after the field prefix,
// and its caption (none for the second address line).
struct DetailRow {
    // Appended to the page's prefix to form the object name: "editPerson" and "Phone" give
    // "editPersonPhone".
    const char* name;
    // Appended to the field prefix to form the record's field: "home_" and "Homepage" give
    // "home_Homepage". It may differ from the name, as "Webpage" does here.
    const char* field;
    const char* caption;
};

// A titled box of detail edits at x, y of the page.
struct DetailBox {
    const char* title;
    int x;
    int y;
    // The order of the rows fixes each edit's index in the page's array, and with it the first and
    // last edit between which FormKeyPress wraps.
    QList<DetailRow> rows;
};

constexpr int DetailRowStep = 28;
constexpr int DetailBoxWidth = 257;

// The first edit stands at y 10 and each further one a step lower: two rows at 10 and 38 need 66
// pixels, four rows need 122. The General page uses the same height for its two-row boxes.
int detailBoxHeight(int rows) {
    return DetailRowStep * rows + 10;
}

// Decodes the bytes instead of looking at a header, so a damaged image, or one in a format Qt has
// no reader for, counts as no picture too.
bool isPicture(const QByteArray& bytes) {
    return !bytes.isEmpty() && !QImage::fromData(bytes).isNull();
}

// Centres a 57 x 65 label by the frame's current size, so the frame must have its final size
// before this call. The 65 x 73 frame leaves a margin of 4 pixels, the 73 x 81 frame one of 8.
QLabel* photoLabel(QWidget* frame, const char* name) {
    auto* label = place(new QLabel(frame), (frame->width() - 57) / 2, (frame->height() - 65) / 2, 57, 65);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QStringLiteral("Photo"));
    return label;
}

// The framed box in which a photo stands centred.
QWidget* photoFrame(QWidget* parent, const char* name, int x, int y, int w, int h) {
    return panel(parent, name, x, y, w, h);
}

// The hint is also the accessible name, since the three birthday boxes share one caption and that
// belongs to the check box.
QSpinBox* numberBox(QWidget* parent, const char* name, int minimum, int maximum, int x, int y, int w,
                    const QString& hint) {
    auto* box = place(new QSpinBox(parent), x, y, w, 20);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setAccessibleName(hint);
    setHint(box, hint);
    return box;
}

QLabel* linkPicture(QWidget* parent, int slot, int x, int y) {
    // Sizes the label in device independent pixels: a picture 80 pixels wide with a pixel ratio of
    // 2 takes 40 units of the layout.
    const QPixmap picture = relationLinkPicture(slot);
    auto* label = place(new QLabel(parent), x, y, qRound(picture.deviceIndependentSize().width()),
                        qRound(picture.deviceIndependentSize().height()));
    label->setObjectName(QStringLiteral("imgLink%1").arg(slot));
    label->setPixmap(picture);
    return label;
}

void information(const QString& text) {
    skMessage.MessageDlg(text, MessageKind::Information, MessageButtons::Ok);
}

void drawGroupItem(QPainter& p, const QRect& r, const QModelIndex& index) {
    ImageLists::instance().PersonClass.draw(p, r.topLeft(), index.data(GroupIconRole).toInt());
    p.drawText(QRect(r.left() + 25, r.top() + 1, r.width() - 25, r.height() - 1), Qt::AlignLeft | Qt::AlignTop,
               index.data(Qt::DisplayRole).toString());
}

// The items hold no data; the row alone picks the picture. Row 0 draws picture 1, the same shift
// by one that FillGroupAndIconLists and contactFromControls use.
void drawIconItem(QPainter& p, const QRect& r, const QModelIndex& index) {
    ImageLists::instance().Person.draw(p, r.topLeft(), index.row() + 1);
}

} // namespace

// The controls are built here at once, because the Prepare methods write into them before exec
// shows the dialog.
TsfrmContactEdit::TsfrmContactEdit(QWidget* parent, const QString& groupOrder)
    : FormDialog(parent), groupOrder_(groupOrder) {
    FormCreate();
}

void TsfrmContactEdit::FormCreate() {
    fixedDialog(this, "sfrmContactEdit", QStringLiteral("Tessaly - Contact Information"), 602, 430);

    pgContactEditor = place(new PageControl(this, "pgContactEditor", 40), 16, 16, 561, 385);
    pgContactEditor->setIconSize(QSize(48, 32));
    // Five tabs with pictures fill the control's width only with narrow margins.
    pgContactEditor->skinTabBar()->setSideMargins(3, 6);
    pgContactEditor->setAccessibleName(QStringLiteral("Contact Information"));
    struct Sheet {
        const char* name;
        const char* caption;
        ContactEditSheet picture;
    };
    // The order fixes the page indexes: the create calls below take their sheets by number, and
    // the Prepare methods open page 0.
    for (const Sheet& s : {Sheet{"tabGeneral", "General ", ContactEditSheet::General},
                           Sheet{"tabPersonal", "Personal ", ContactEditSheet::Personal},
                           Sheet{"tabBusiness", "Business ", ContactEditSheet::Business},
                           Sheet{"tabRelation", "Relation ", ContactEditSheet::Relation},
                           Sheet{"tabMemo", "Memo ", ContactEditSheet::Memo}}) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(s.name));
        pgContactEditor->addTab(sheet, QIcon(contactEditTabPicture(s.picture)), QString::fromLatin1(s.caption));
    }
    createGeneralTab(pgContactEditor->widget(0));
    createPersonalTab(pgContactEditor->widget(1));
    createBusinessTab(pgContactEditor->widget(2));
    createRelationTab(pgContactEditor->widget(3));
    createMemoTab(pgContactEditor->widget(4));

    btnAddNew = commandButton(this, "btnAddNew", QStringLiteral("&Add Similar"),
                              QStringLiteral("Add a new contact with the same information"), 280, 352);
    btnSave = commandButton(this, "btnSave", QStringLiteral("&Save"),
                            QStringLiteral("Save changes to database and close window"), 368, 352);
    btnCancel = commandButton(this, "btnCancel", QStringLiteral("&Cancel"),
                              QStringLiteral("Cancel change and close window"), 456, 352);
    // The page control reaches from y 16 to 400 and the buttons stand at y 352 as its siblings, so
    // they must lie above it to be seen and clicked.
    for (QPushButton* button : {btnAddNew, btnSave, btnCancel})
        button->raise();

    // Reads the pointers as they are now, so it must come after the create calls and the three
    // command buttons; before them the edits and relation buttons do not exist.
    takeKeysFirst(
        {btnAddPhoto,      btnClearPhoto,    editName,         editTitle,         editCompany,      cbGroup,
         cbIcon,           editMonth,        editDay,          editYear,          chkBirthday,      cbGendar,
         personEdits[0],   personEdits[1],   personEdits[2],   personEdits[3],    personEdits[4],   personEdits[5],
         personEdits[6],   personEdits[7],   personEdits[8],   personEdits[9],    personEdits[10],  businessEdits[0],
         businessEdits[1], businessEdits[2], businessEdits[3], businessEdits[4],  businessEdits[5], businessEdits[6],
         businessEdits[7], businessEdits[8], businessEdits[9], businessEdits[10], btnRel[0],        btnRel[1],
         btnRel[2],        btnRel[3],        editMemo,         btnAddNew,         btnSave,          btnCancel});
    // The label covers the frame except for a margin of 4 pixels; both are watched so that a
    // double click anywhere in the box opens the photo chooser.
    for (QWidget* picture : {palPhoto, static_cast<QWidget*>(imgPhoto)})
        picture->installEventFilter(this);

    connect(btnAddNew, &QPushButton::clicked, this, &TsfrmContactEdit::btnAddNewClick);
    connect(btnSave, &QPushButton::clicked, this, &TsfrmContactEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsfrmContactEdit::btnCancelClick);
    connect(btnAddPhoto, &QPushButton::clicked, this, &TsfrmContactEdit::btnAddPhotoClick);
    connect(btnClearPhoto, &QPushButton::clicked, this, &TsfrmContactEdit::btnClearPhotoClick);
    connect(chkBirthday, &QCheckBox::toggled, this, &TsfrmContactEdit::chkBirthdayClick);
    // Slots are numbered from 1 in captions, object names and btnRelClick, while the arrays start
    // at 0. The lambda keeps its own n, as the clicked signal does not tell which slot it came
    // from.
    for (int n = 1; n <= contacts::RelationCount; ++n)
        connect(btnRel[size_t(n - 1)], &QPushButton::clicked, this, [this, n] { btnRelClick(n); });
}

void TsfrmContactEdit::createGeneralTab(QWidget* sheet) {
    backgroundLabel(sheet);
    new TitleBar(sheet, "titleBasic", QStringLiteral("Basic information"), 16, 16, 529);
    QWidget* palBasic = panel(sheet, "palBasic", 16, 32, 529, 113);
    palPhoto = photoFrame(palBasic, "palPhoto", 16, 8, 65, 73);
    imgPhoto = photoLabel(palPhoto, "imgPhoto");
    btnAddPhoto =
        commandButton(palBasic, "btnAddPhoto", QStringLiteral("..."), QStringLiteral("Select a photo"), 16, 85, 31, 20);
    btnClearPhoto =
        commandButton(palBasic, "btnClearPhoto", QStringLiteral("x"), QStringLiteral("Clear photo"), 50, 85, 31, 20);
    // The buttons' captions are signs; a screen reader speaks what they do.
    btnAddPhoto->setAccessibleName(QStringLiteral("Select a photo"));
    btnClearPhoto->setAccessibleName(QStringLiteral("Clear photo"));
    editName = textBox(palBasic, "editName", contacts::NameLength, 168, 16, 281);
    fieldCaption(palBasic, QStringLiteral("Full name:"), 96, 16, editName, 65);
    editTitle = textBox(palBasic, "editTitle", contacts::NameLength, 168, 44, 281);
    fieldCaption(palBasic, QStringLiteral("Title:"), 96, 44, editTitle, 65);
    editCompany = textBox(palBasic, "editCompany", contacts::NameLength, 168, 72, 281);
    fieldCaption(palBasic, QStringLiteral("Company:"), 96, 72, editCompany, 65);

    new TitleBar(sheet, "titleGroup", QStringLiteral("Group select"), 16, 160, DetailBoxWidth);
    QWidget* palGroup = panel(sheet, "palGroup", 16, 176, DetailBoxWidth, detailBoxHeight(2));
    cbGroup = place(new DrawnComboBox(palGroup, 20, drawGroupItem), 80, 10, 161, 20);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    setHint(cbGroup, QStringLiteral("Group for this contact information"));
    fieldCaption(palGroup, QStringLiteral("Groups:"), 0, 10, cbGroup, 72);
    cbIcon = place(new DrawnComboBox(palGroup, 22, drawIconItem), 80, 38, 49, 20);
    cbIcon->setObjectName(QStringLiteral("cbIcon"));
    setHint(cbIcon, QStringLiteral("Icon displayed in front of contacts"));
    fieldCaption(palGroup, QStringLiteral("Icons:"), 0, 38, cbIcon, 72);

    new TitleBar(sheet, "titleBirthday", QStringLiteral("Birthday"), 288, 160, DetailBoxWidth);
    QWidget* palBirthday = panel(sheet, "palBirthday", 288, 176, DetailBoxWidth, detailBoxHeight(2));
    // Each box limits only its own number, so month 2 and day 30 can stand together. Whether the
    // three make a real date is left to checkContact.
    editMonth = numberBox(palBirthday, "editMonth", 1, 12, 80, 10, 41, QStringLiteral("Month"));
    editDay = numberBox(palBirthday, "editDay", 1, 31, 125, 10, 41, QStringLiteral("Day"));
    editYear = numberBox(palBirthday, "editYear", 1, 2099, 170, 10, 53, QStringLiteral("Year"));
    chkBirthday = place(new QCheckBox(palBirthday), 230, 12, 17, 17);
    chkBirthday->setObjectName(QStringLiteral("chkBirthday"));
    setHint(chkBirthday, QStringLiteral("Check to enable birthday"));
    fieldCaption(palBirthday, QStringLiteral("Birthday:"), 0, 10, chkBirthday, 72);
    cbGendar = place(new QComboBox(palBirthday), 80, 38, 81, 20);
    cbGendar->setObjectName(QStringLiteral("cbGendar"));
    // The order must follow the values of contacts::Sex: the index is cast to and from that type
    // when a contact is shown and saved.
    cbGendar->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unknow")});
    fieldCaption(palBirthday, QStringLiteral("Gendar:"), 0, 38, cbGendar, 72);
}

namespace {

// Builds the titled boxes of a detail page and returns their edits in the order of the boxes.
std::array<QLineEdit*, 11> detailPage(QWidget* sheet, const char* prefix, const char* fieldPrefix,
                                      std::initializer_list<DetailBox> boxes) {
    backgroundLabel(sheet);
    // The boxes passed in must have exactly 11 rows together, as 2 + 2 + 4 + 3 do. One more would
    // write past the array; one less would leave a null pointer that clearContact and showContact
    // use.
    std::array<QLineEdit*, 11> edits{};
    size_t next = 0;
    int box = 0;
    for (const DetailBox& b : boxes) {
        ++box;
        // For the prefix "editPerson" the first box gets "titlePerson1" and "palPerson1". The two
        // arrays are kept in variables so that the pointers from constData stay valid during the
        // calls below.
        const QByteArray title = QByteArray(prefix).replace("edit", "title") + QByteArray::number(box);
        const QByteArray name = QByteArray(prefix).replace("edit", "pal") + QByteArray::number(box);
        new TitleBar(sheet, title.constData(), QString::fromLatin1(b.title), b.x, b.y, DetailBoxWidth);
        QWidget* pal =
            panel(sheet, name.constData(), b.x, b.y + 16, DetailBoxWidth, detailBoxHeight(int(b.rows.size())));
        int y = 10;
        for (const DetailRow& row : b.rows) {
            const QString field = QString::fromLatin1(fieldPrefix) + QString::fromLatin1(row.field);
            // The edit's width follows the field's length: fields of 16 characters get a box of 97
            // pixels, others one of 161.
            const bool narrow = contacts::fieldLength(field) == ShortFieldLength;
            const QByteArray editName = QByteArray(prefix) + row.name;
            QLineEdit* edit =
                textBox(pal, editName.constData(), contacts::fieldLength(field), 80, y, narrow ? 97 : 161);
            // Ties the edit to its record field. showContact and contactFromControls loop over the
            // edits and know the field only from this property.
            edit->setProperty("field", field);
            // A row without a caption has no label for a screen reader to speak, so the edit gets
            // a name of its own.
            if (row.caption != nullptr)
                fieldCaption(pal, QString::fromLatin1(row.caption), 0, y, edit, 72);
            else
                edit->setAccessibleName(QStringLiteral("Address, second line"));
            edits[next++] = edit;
            y += DetailRowStep;
        }
    }
    return edits;
}

} // namespace

// The box positions follow from detailBoxHeight: the panel of the four address rows runs from y 32
// to 154, so the next title stands at 168. On the left, two rows end at 98 and the next title
// stands at 112.
void TsfrmContactEdit::createPersonalTab(QWidget* sheet) {
    personEdits =
        detailPage(sheet, "editPerson", "home_",
                   {{"Basic", 16, 16, {{"Phone", "Phone", "Phone:"}, {"Mobile", "Mobile", "Mobile:"}}},
                    {"Internet", 16, 112, {{"Email", "Email", "E-mail:"}, {"Webpage", "Homepage", "Webpage:"}}},
                    {"Address",
                     288,
                     16,
                     {{"Address1", "Addr1", "Address:"},
                      {"Address2", "Addr2", nullptr},
                      {"Zipcode", "Zip", "Zipcode:"},
                      {"State", "State", "State:"}}},
                    {"Messager", 288, 168, {{"Icq", "ICQ", "ICQ:"}, {"Msn", "MSN", "MSN:"}, {"Aol", "AOL", "AOL:"}}}});
}

// Laid out as the Personal page, with the fields under "com_" and a fax number in place of the
// mobile one. Both arrays therefore have the same length, but index 1 means a different field in
// each.
void TsfrmContactEdit::createBusinessTab(QWidget* sheet) {
    businessEdits =
        detailPage(sheet, "editBusiness", "com_",
                   {{"Basic", 16, 16, {{"Phone", "Phone", "Phone:"}, {"Fax", "Fax", "FAX:"}}},
                    {"Internet", 16, 112, {{"Email", "Email", "E-mail:"}, {"Webpage", "Homepage", "Webpage:"}}},
                    {"Address",
                     288,
                     16,
                     {{"Address1", "Addr1", "Address:"},
                      {"Address2", "Addr2", nullptr},
                      {"Zipcode", "Zip", "Zipcode:"},
                      {"State", "State", "State:"}}},
                    {"Messager", 288, 168, {{"Icq", "ICQ", "ICQ:"}, {"Msn", "MSN", "MSN:"}, {"Aol", "AOL", "AOL:"}}}});
}

void TsfrmContactEdit::createRelationTab(QWidget* sheet) {
    backgroundLabel(sheet);
    // The selector's inner coordinates are fixed; its boxes stand in the middle of the 559 pixels wide sheet.
    const int boxWidth = 505;
    const int x = 27;
    new TitleBar(sheet, "titleRelation", QStringLiteral("Relationship selector"), x, 16, boxWidth);
    QWidget* palRelation = panel(sheet, "palRelation", x, 32, boxWidth, 121);
    // The link pictures are made before the photo frame and the buttons, because later siblings
    // lie above earlier ones. Pictures 2 and 4 start at x 286 while the frame reaches to 288, so
    // there the frame covers them.
    linkPicture(palRelation, 1, 76, 8);
    linkPicture(palRelation, 2, 286, 8);
    linkPicture(palRelation, 3, 202, 68);
    linkPicture(palRelation, 4, 286, 68);
    palPhoto2 = photoFrame(palRelation, "palPhoto2", 216, 8, 73, 81);
    imgPhoto2 = photoLabel(palPhoto2, "imgPhoto2");
    // One point for each slot, taken by n - 1; a larger RelationCount needs more points here and
    // more link pictures above.
    const QPoint buttonAt[] = {{56, 32}, {136, 40}, {304, 40}, {384, 32}};
    for (int n = 1; n <= contacts::RelationCount; ++n) {
        const QByteArray name = "btnRel" + QByteArray::number(n);
        QPushButton* button =
            commandButton(palRelation, name.constData(), QStringLiteral("Select"),
                          QStringLiteral("Set relationship..."), buttonAt[n - 1].x(), buttonAt[n - 1].y(), 65, 73);
        // A button draws its icon no larger than its icon size, so without this a related person's
        // photo would shrink to the style's small default.
        button->setIconSize(contacts::PhotoSize);
        btnRel[size_t(n - 1)] = button;
    }

    new TitleBar(sheet, "titleExpression", QStringLiteral("Relationship expression"), x, 168, boxWidth);
    QWidget* palExpression = panel(sheet, "palExpression", x, 184, boxWidth, 92);
    for (int n = 1; n <= contacts::RelationCount; ++n) {
        auto* label = place(new QLabel(palExpression), 16, 8 + 20 * (n - 1), boxWidth - 32, 16);
        label->setObjectName(QStringLiteral("txtRel%1").arg(n));
        setHint(label, QStringLiteral("The relationship of this person"));
        txtRel[size_t(n - 1)] = label;
    }
}

void TsfrmContactEdit::createMemoTab(QWidget* sheet) {
    backgroundLabel(sheet);
    const int boxWidth = 489;
    const int x = 35; // in the middle of the sheet
    new TitleBar(sheet, "titleMemo", QStringLiteral("Memo"), x, 16, boxWidth);
    QWidget* palMemo = panel(sheet, "palMemo", x, 32, boxWidth, 225);
    editMemo = place(new QPlainTextEdit(palMemo), 8, 8, 473, 209);
    editMemo->setObjectName(QStringLiteral("editMemo"));
    editMemo->setAccessibleName(QStringLiteral("Memo"));
    // Tab leaves the memo as it leaves the other fields, so it cannot be typed into the text.
    // Enter still starts a new line, since FormKeyPress leaves that key to the memo.
    editMemo->setTabChangesFocus(true);
}

// The answer of exec is not needed: ResultId is -1 until a save succeeds. After "Add Similar" and
// then Cancel it still holds the Id of the contact added last.
qint64 TsfrmContactEdit::AddContact(qint64 groupId) {
    PrepareAddContact(groupId);
    exec();
    return ResultId;
}

// Returns -1 without opening the dialog when the contact cannot be read or does not exist.
qint64 TsfrmContactEdit::EditContact(qint64 personId) {
    if (!PrepareEditContact(personId))
        return -1;
    exec();
    return ResultId;
}

// Starts with picture 1 and the given group. A groupId that is not in the list, such as -1,
// selects the first group.
void TsfrmContactEdit::PrepareAddContact(qint64 groupId) {
    clearContact();
    EditId = -1;
    loaded_.reset();
    FillGroupAndIconLists(groupId, 1);
    pgContactEditor->setCurrentIndex(0);
    editName->setFocus();
}

// The row is read before any control changes, so a failed read or an unknown Id leaves the editor
// as it was.
bool TsfrmContactEdit::PrepareEditContact(qint64 personId) {
    std::optional<store::Record> row;
    if (!runReported([&] { row = datMain->tbPerson.byId(personId); }) || !row)
        return false;
    const contacts::PersonRecord found = contacts::PersonRecord::fromRecord(*row);
    showContact(found);
    EditId = personId;
    loaded_ = found;
    // The record brings a stored picture number out of range to 1; the list shows the number as stored, so that
    // such a contact has no icon selected and is not saved with one the user never chose.
    bool numbered = false;
    const int storedIcon = store::fieldValue(*row, QStringLiteral("ui_Icon")).toInt(&numbered);
    // A stored value that is no number is passed as 0, which selects no icon either.
    FillGroupAndIconLists(found.classId, numbered ? storedIcon : 0);
    pgContactEditor->setCurrentIndex(0);
    editName->setFocus();
    return true;
}

// Leaves the group and icon lists alone; FillGroupAndIconLists, which the caller runs next, fills
// and selects them.
void TsfrmContactEdit::clearContact() {
    setPhoto(contacts::placeholderPhoto());
    for (QLineEdit* edit : {editName, editTitle, editCompany})
        edit->clear();
    cbGendar->setCurrentIndex(int(contacts::Sex::Male));
    // This is a valid date, so setBirthday checks the box and a new contact starts with the number
    // boxes enabled at 1970-1-1.
    setBirthday(NoBirthdayShown);
    for (QLineEdit* edit : personEdits)
        edit->clear();
    for (QLineEdit* edit : businessEdits)
        edit->clear();
    for (int n = 1; n <= contacts::RelationCount; ++n)
        ShowRelationSlot(contacts::NoPerson, QString(), n);
    editMemo->clear();
}

void TsfrmContactEdit::showContact(const contacts::PersonRecord& person) {
    // A stored photo that is no picture shows the placeholder, and a save stores the placeholder in its place.
    setPhoto(isPicture(person.photo) ? person.photo : contacts::placeholderPhoto());
    // Must be set before the relation slots are shown below: ShowRelationSlot takes this contact's
    // name from the box for its sentences.
    editName->setText(person.name);
    editTitle->setText(person.title);
    editCompany->setText(person.company);
    cbGendar->setCurrentIndex(int(person.sex));
    setBirthday(person.birthday);
    for (QLineEdit* edit : personEdits)
        edit->setText(person.detail(edit->property("field").toString()));
    for (QLineEdit* edit : businessEdits)
        edit->setText(person.detail(edit->property("field").toString()));
    for (int n = 1; n <= contacts::RelationCount; ++n) {
        const contacts::Relation& relation = person.relations[size_t(n - 1)];
        Relations[size_t(n - 1)] = relation;
        ShowRelationSlot(relation.id, relation.text, n);
    }
    editMemo->setPlainText(shownText(person.memo));
}

// An invalid date unchecks the box and leaves the number boxes disabled at 1970-1-1.
void TsfrmContactEdit::setBirthday(const QDate& birthday) {
    const QDate shown = birthday.isValid() ? birthday : NoBirthdayShown;
    editYear->setValue(shown.year());
    editMonth->setValue(shown.month());
    editDay->setValue(shown.day());
    {
        // Keeps toggled from calling chkBirthdayClick here. The signal would come only when the
        // state changes, so the call below does the work in either case, and just once.
        const QSignalBlocker blocker(chkBirthday);
        chkBirthday->setChecked(birthday.isValid());
    }
    chkBirthdayClick();
}

// Also resets ResultId, which makes this the start of a run of the editor: an Id left from an
// earlier run must not be returned after a Cancel.
void TsfrmContactEdit::FillGroupAndIconLists(qint64 groupId, int icon) {
    ResultId = -1;
    const QSignalBlocker icons(cbIcon), groups(cbGroup);
    cbIcon->clear();
    // Picture 0 is not offered, hence the minus one: with both counts at 21 the list has 20 items
    // for the pictures 1 to 20. An empty image list gives -1, so no item is added and none is
    // selected.
    const int iconCount = std::min(ImageLists::instance().Person.count(), contacts::PersonIconCount) - 1;
    for (int n = 0; n < iconCount; ++n)
        cbIcon->addItem(QString());
    // A picture number outside the list (0 from a file written elsewhere) selects nothing: the check then asks for
    // an icon instead of a save storing picture 1 in its place.
    cbIcon->setCurrentIndex(icon >= 1 && icon <= iconCount ? icon - 1 : -1);

    cbGroup->clear();
    QList<contacts::PersonGroup> list;
    // After a failed read the list stays empty and no group is selected, so the check refuses to
    // save until there is one.
    runReported([&] { list = contacts::loadGroups(*datMain, groupOrder_); });
    int selected = 0;
    for (const contacts::PersonGroup& group : list) {
        if (group.id == groupId)
            selected = cbGroup->count();
        cbGroup->addItem(group.name);
        cbGroup->setItemData(cbGroup->count() - 1, group.id, GroupIdRole);
        cbGroup->setItemData(cbGroup->count() - 1, group.icon, GroupIconRole);
    }
    cbGroup->setCurrentIndex(cbGroup->count() > 0 ? selected : -1);
}

// Stores the relation in Relations and shows it on the button and in the sentence of slot n,
// counted from 1. If the related contact cannot be loaded, the slot looks empty but Relations
// keeps the entry, so a save writes the link back instead of dropping it.
void TsfrmContactEdit::ShowRelationSlot(qint64 id, const QString& text, int n) {
    if (n < 1 || n > contacts::RelationCount)
        return;
    QPushButton* button = btnRel[size_t(n - 1)];
    QLabel* sentence = txtRel[size_t(n - 1)];
    // btnRelClick passes the text of this very entry by reference. The new Relation is built in
    // full before it is assigned, so the text survives. Without a person the text is dropped too.
    Relations[size_t(n - 1)] = id == contacts::NoPerson ? contacts::Relation{} : contacts::Relation{id, text};
    std::optional<contacts::PersonRecord> related;
    if (id != contacts::NoPerson)
        runReported([&] { related = contacts::loadPerson(*datMain, id); });
    if (!related) {
        button->setIcon(QIcon());
        button->setText(QStringLiteral("Select"));
        button->setAccessibleName(QStringLiteral("Select"));
        showText(sentence, QStringLiteral("%1.No relationship selected.").arg(n));
        return;
    }
    button->setText(QString());
    button->setIcon(QIcon(contacts::photoInFrame(related->photo)));
    button->setAccessibleName(related->name);
    // The strings go in through one arg call, so a name that itself contains "%1" is not replaced
    // in turn. The number is made a string for that overload. Slot 2 may read "2.Ann is Ben's
    // sister".
    showText(sentence,
             QStringLiteral("%1.%2 is %3's %4").arg(QString::number(n), editName->text(), related->name, text));
}

// Only reads the controls and stores nothing. It reports one problem at a time and puts the focus
// on the field to correct.
bool TsfrmContactEdit::ValidateContact() {
    // A spin box keeps a typed text that it has not taken over yet; read what the user typed.
    for (QSpinBox* box : {editMonth, editDay, editYear})
        box->interpretText();
    contacts::ContactInput input;
    input.name = editName->text();
    input.hasGroup = cbGroup->currentIndex() >= 0;
    input.hasIcon = cbIcon->currentIndex() >= 0;
    input.birthdayChecked = chkBirthday->isChecked();
    input.year = editYear->value();
    input.month = editMonth->value();
    input.day = editDay->value();
    const contacts::ContactCheck check = contacts::checkContact(input);
    if (check == contacts::ContactCheck::Ok)
        return true;
    // The message is modal and comes first; the focus is moved after it closes, so that the user
    // returns to the field in question.
    information(contacts::contactCheckMessage(check));
    switch (check) {
    case contacts::ContactCheck::NameEmpty:
        focusField(editName);
        break;
    case contacts::ContactCheck::NoGroup:
        focusField(cbGroup);
        break;
    case contacts::ContactCheck::NoIcon:
        focusField(cbIcon);
        break;
    case contacts::ContactCheck::YearOutOfRange:
        focusField(editYear);
        break;
    case contacts::ContactCheck::DateNotReal:
        focusField(editDay);
        break;
    // Already answered by the return above. With the case listed and no default, the compiler can
    // warn when a new value has no field to focus.
    case contacts::ContactCheck::Ok:
        break;
    }
    return false;
}

contacts::PersonRecord TsfrmContactEdit::contactFromControls() const {
    // A changed contact starts from its stored row, which keeps the fields the editor shows no control for.
    contacts::PersonRecord person = EditId != -1 && loaded_ ? *loaded_ : contacts::PersonRecord{};
    // Id 0 goes to the store for a contact that has no row yet, while inside the editor -1 means
    // that none is being changed.
    person.id = EditId != -1 ? EditId : 0;
    person.name = editName->text();
    person.title = editTitle->text();
    person.company = editCompany->text();
    // Needs a selected group: without one currentData is invalid and toInt gives 0.
    // ValidateContact rules that out before a save.
    person.classId = cbGroup->currentData(GroupIdRole).toInt();
    // Item 0 is picture 1. With nothing selected this would give 0, which ValidateContact refuses
    // beforehand.
    person.icon = cbIcon->currentIndex() + 1;
    // A combo box with nothing selected has index -1; the clamp turns it into 0 instead of casting
    // a value that Sex does not have.
    person.sex = contacts::Sex(std::clamp(cbGendar->currentIndex(), 0, 2));
    person.photo = photo_.isEmpty() ? contacts::placeholderPhoto() : photo_;
    // Relies on ValidateContact having called interpretText, so that numbers just typed are
    // counted. An unchecked box gives an invalid QDate, the same mark for "no birthday" that
    // setBirthday understands.
    person.birthday =
        chkBirthday->isChecked() ? QDate(editYear->value(), editMonth->value(), editDay->value()) : QDate();
    for (QLineEdit* edit : personEdits)
        person.setDetail(edit->property("field").toString(), edit->text());
    for (QLineEdit* edit : businessEdits)
        person.setDetail(edit->property("field").toString(), edit->text());
    person.relations = Relations;
    person.memo = storedText(editMemo);
    return person;
}

bool TsfrmContactEdit::SaveContact() {
    const contacts::PersonRecord person = contactFromControls();
    qint64 id = -1;
    if (!runReported([&] { id = contacts::PersonStore::instance().savePerson(*datMain, person); }))
        return false;
    // Only now: after a failed write the next save still changes the same row.
    EditId = -1;
    // A similar contact saved next thus starts from an empty record and takes over only what the
    // controls show, not the other fields of the contact saved before.
    loaded_.reset();
    ResultId = id;
    return true;
}

// Keeps the other entries as a template and clears just the name. The empty name makes the next
// check ask for a new one, so a second click cannot store the same contact twice.
bool TsfrmContactEdit::SaveSimilar() {
    if (!SaveContact())
        return false;
    editName->clear();
    return true;
}

void TsfrmContactEdit::btnAddNewClick() {
    if (ValidateContact() && SaveSimilar())
        focusField(editName);
}

void TsfrmContactEdit::btnSaveClick() {
    if (ValidateContact() && SaveContact())
        finish(QDialog::Accepted);
}

// Contacts already stored by "Add Similar" stay, and ResultId keeps the last one's Id; only the
// entries since then are dropped.
void TsfrmContactEdit::btnCancelClick() {
    finish(QDialog::Rejected);
}

// Esc reaches the dialog as reject(): it acts as Cancel, without a question.
void TsfrmContactEdit::reject() {
    btnCancelClick();
}

// Cancel does not finish the dialog, nor does Yes when the check or the write fails: the entries
// stay for the user to correct or save again.
void TsfrmContactEdit::FormClose() {
    const MessageResult answer = skMessage.MessageDlg(QStringLiteral("Do you want to save change?"),
                                                      MessageKind::Confirmation, MessageButtons::YesNoCancel);
    if (answer == MessageResult::No)
        finish(QDialog::Rejected);
    else if (answer == MessageResult::Yes && ValidateContact() && SaveContact())
        finish(QDialog::Accepted);
}

void TsfrmContactEdit::btnAddPhotoClick() {
    const QString path =
        chooseOpenFile(this, QStringLiteral("Select a photo"),
                       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), contacts::photoFileFilter());
    // An empty path means that the chooser was cancelled; the present photo stays, as it does
    // after an unreadable file below.
    if (path.isEmpty())
        return;
    const contacts::PhotoFile file = contacts::readPhotoFile(path);
    if (!file.error.isEmpty()) {
        skMessage.MessageDlg(file.error, MessageKind::Warning, MessageButtons::Ok);
        return;
    }
    setPhoto(file.bytes);
}

void TsfrmContactEdit::btnClearPhotoClick() {
    setPhoto(contacts::placeholderPhoto());
}

// Keeps the bytes as given for the save, while the labels of the General and Relation pages show a
// picture made from them. Changing the photo only through here keeps the three in step.
void TsfrmContactEdit::setPhoto(const QByteArray& bytes) {
    photo_ = bytes;
    const QPixmap picture = contacts::photoInFrame(bytes);
    imgPhoto->setPixmap(picture);
    imgPhoto2->setPixmap(picture);
}

void TsfrmContactEdit::btnRelClick(int n) {
    // A reference, so editRelation changes the entry in Relations itself. The slot is then drawn
    // anew from the result, also when the relation was removed.
    contacts::Relation& relation = Relations[size_t(n - 1)];
    contacts::editRelation(this, relation);
    ShowRelationSlot(relation.id, relation.text, n);
}

// Called by the check box and directly by setBirthday. Disabled boxes keep their numbers, so
// checking the box again brings back the same date.
void TsfrmContactEdit::chkBirthdayClick() {
    const bool on = chkBirthday->isChecked();
    for (QSpinBox* box : {editMonth, editDay, editYear})
        box->setEnabled(on);
}

void TsfrmContactEdit::focusField(QWidget* field) {
    // A field on a hidden page cannot take the focus, so its page is brought to the front first.
    // The check can fail while the user is on another page, for instance with an empty name on the
    // Memo page.
    for (int page = 0; page < pgContactEditor->count(); ++page)
        if (pgContactEditor->widget(page)->isAncestorOf(field))
            pgContactEditor->setCurrentIndex(page);
    field->setFocus();
}

// Makes Enter move to the next field, and returns true when the key is used up. In the memo it
// returns false, so that Enter reaches the text as a line break.
bool TsfrmContactEdit::FormKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget* focused = focusWidget();
    if (focused == editMemo)
        return false;
    // These fields do not follow the plain order. Company leads on to the group, and the last
    // field of each entry page wraps to its first, so repeated Enter stays on the page instead of
    // running on to the buttons.
    if (focused == editCompany)
        focusField(cbGroup);
    else if (focused == cbGendar)
        focusField(editName);
    else if (focused == personEdits.back())
        focusField(personEdits.front());
    else if (focused == businessEdits.back())
        focusField(businessEdits.front());
    else
        focusNextChild();
    return true;
}

bool TsfrmContactEdit::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the double click here, so a click on the label does not reach the frame
    // as well and open the chooser twice.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == palPhoto || watched == imgPhoto)) {
        btnAddPhotoClick();
        return true;
    }
    return FormDialog::eventFilter(watched, event);
}
