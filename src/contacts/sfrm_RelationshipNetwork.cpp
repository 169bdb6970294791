/*
 * Shows one contact in the middle with the contacts of its relation slots around it, and lets the
 * user walk from person to person. ShowPerson draws the page and notes the neighbours' ids in
 * relIds_, from which a click on a slot finds its target. The path walked is kept in history_, and
 * historyPos_ counts its entries up to and including the shown one, so the shown person is
 * history_[historyPos_ - 1]. PrepareNetwork has to run before any navigation, since it puts the
 * first entry into the history.
 */
#include "sfrm_RelationshipNetwork.h"

#include "PersonStore.h"
#include "Photo.h"

#include "skin/NetworkArt.h"
#include "skin/PageControl.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

using namespace skin;

namespace {

const QColor NameMaroon(128, 0, 0);
const QColor RelationGrey = colorFromValue(3355443); // RGB 51, 51, 51
const QString NoRelationship = QStringLiteral("No relationship");

QLabel* boldLabel(QWidget* parent, const QString& name, int x, int y, int w, const QColor& colour,
                  Qt::Alignment align) {
    auto* label = place(new QLabel(parent), x, y, w, 14);
    label->setObjectName(name);
    // A widget hands out its font and palette read-only, so both are copied, changed and set
    // again.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// Empty in three cases: no person asked for, none stored under that id, or a failed read. Callers
// treat them alike, and NoPerson does not reach the store.
std::optional<contacts::PersonRecord> storedPerson(qint64 id) {
    std::optional<contacts::PersonRecord> person;
    if (id != contacts::NoPerson)
        runReported([&] { person = contacts::loadPerson(*datMain, id); });
    return person;
}

} // namespace

TsfrmRelationshipNetwork::TsfrmRelationshipNetwork(QWidget* parent) : QDialog(parent) {
    // Marks the slots as unlinked until ShowPerson sets them.
    relIds_.fill(contacts::NoPerson);
    FormCreate();
}

void TsfrmRelationshipNetwork::FormCreate() {
    fixedDialog(this, "sfrmRelationshipNetwork", QStringLiteral("Tessaly - Relationship Network"), 605, 313);
    pgNetwork = place(new PageControl(this, "pgNetwork", 24), 16, 16, 569, 265);
    auto* tabNetwork = new QWidget;
    tabNetwork->setObjectName(QStringLiteral("tabNetwork"));
    pgNetwork->addTab(tabNetwork, QStringLiteral("        Relationship network    "));
    createNetworkSheet(tabNetwork);

    connect(btnReset, &QPushButton::clicked, this, &TsfrmRelationshipNetwork::btnResetClick);
    connect(btnBack, &QPushButton::clicked, this, &TsfrmRelationshipNetwork::btnBackClick);
    connect(btnForward, &QPushButton::clicked, this, &TsfrmRelationshipNetwork::btnForwardClick);
    connect(btnReport, &QPushButton::clicked, this, &TsfrmRelationshipNetwork::btnReportClick);
    connect(btnClose, &QPushButton::clicked, this, &TsfrmRelationshipNetwork::btnCloseClick);
    // n is captured by value, so each button keeps its own slot number. The loop needs a button
    // for each slot up to RelationCount, so createNetworkSheet must have created them before.
    for (int n = 1; n <= contacts::RelationCount; ++n)
        connect(btnRel[size_t(n - 1)], &QPushButton::clicked, this, [this, n] { btnRelClick(n); });
}

void TsfrmRelationshipNetwork::createNetworkSheet(QWidget* sheet) {
    backgroundLabel(sheet);
    lblName = boldLabel(sheet, QStringLiteral("lblName"), 208, 16, 153, NameMaroon, Qt::AlignHCenter);

    // The three points are the button, the labels and the connecting line. For slot 1 the button
    // spans x 32 to 97 and the line begins at 97; for slot 2 the line begins at 320, by the right
    // edge of the photo frame (248 + 73 = 321).
    createSlot(sheet, 1, {32, 24}, {104, 48}, {97, 64}, Qt::AlignLeft);
    createSlot(sheet, 2, {472, 32}, {328, 48}, {320, 64}, Qt::AlignRight);
    createSlot(sheet, 3, {48, 112}, {120, 124}, {112, 120}, Qt::AlignLeft);
    createSlot(sheet, 4, {456, 112}, {312, 124}, {304, 120}, Qt::AlignRight);

    // The photo stands above the lines that end at its edges.
    palPhoto = place(new QFrame(sheet), 248, 40, 73, 81);
    palPhoto->setObjectName(QStringLiteral("palPhoto"));
    palPhoto->setFrameStyle(QFrame::Panel | QFrame::Raised);
    palPhoto->setAutoFillBackground(true);
    imgPhoto = place(new QLabel(palPhoto), 8, 8, 57, 65);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setAlignment(Qt::AlignCenter);
    setHint(imgPhoto, QStringLiteral("Main person"));

    btnReset = commandButton(sheet, "btnReset", QStringLiteral("&Reset"), QStringLiteral("Back to the first person"),
                             128, 168, 49);
    btnBack = commandButton(sheet, "btnBack", QStringLiteral("&Back"), QStringLiteral("Back to the last person"), 192,
                            168, 51);
    btnForward = commandButton(sheet, "btnForward", QStringLiteral("&Forward"),
                               QStringLiteral("Select the next person"), 256, 168, 49);
    btnReport = commandButton(sheet, "btnReport", QStringLiteral("&Report"), QStringLiteral("Generate link report"),
                              336, 168, 49);
    btnClose = commandButton(sheet, "btnClose", QStringLiteral("&Close"), QStringLiteral("Close"), 392, 168, 49);
    // Captions such as "&Forward" fill these narrow buttons only without the skin's side padding.
    for (QPushButton* button : {btnReset, btnBack, btnForward, btnReport, btnClose})
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 0px; }"));
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
}

// Builds slot n, counted from 1, and files its widgets at index n - 1. The line is created first
// so that the button and labels, being later siblings, lie above it where they overlap.
void TsfrmRelationshipNetwork::createSlot(QWidget* sheet, int n, QPoint button, QPoint labels, QPoint line,
                                          Qt::Alignment align) {
    const QPixmap picture = networkLinkPicture(n);
    // The size is taken in logical pixels: a picture 200 pixels wide with a device pixel ratio of
    // 2 gets a label 100 wide.
    auto* image = place(new QLabel(sheet), line.x(), line.y(), qRound(picture.deviceIndependentSize().width()),
                        qRound(picture.deviceIndependentSize().height()));
    image->setObjectName(QStringLiteral("Image%1").arg(n));
    image->setPixmap(picture);

    const QByteArray name = "btnRel" + QByteArray::number(n);
    QPushButton* btn = commandButton(sheet, name.constData(), QString(), QStringLiteral("Relationship links"),
                                     button.x(), button.y(), 65, 73);
    btn->setIconSize(contacts::PhotoSize);
    btn->setAccessibleName(NoRelationship);
    // Stays disabled until showSlot finds a stored contact for the slot.
    btn->setEnabled(false);
    btnRel[size_t(n - 1)] = btn;

    lblNames[size_t(n - 1)] =
        boldLabel(sheet, QStringLiteral("lblName%1").arg(n), labels.x(), labels.y(), 137, Qt::black, align);
    lblRels[size_t(n - 1)] =
        boldLabel(sheet, QStringLiteral("lblRel%1").arg(n), labels.x(), labels.y() + 16, 137, RelationGrey, align);
}

void TsfrmRelationshipNetwork::ShowNetwork(qint64 personId) {
    PrepareNetwork(personId);
    exec();
}

void TsfrmRelationshipNetwork::PrepareNetwork(qint64 personId) {
    history_ = {personId};
    historyPos_ = 1;
    ShowPerson(personId);
    // ShowPerson does not touch these buttons; each way of navigating sets them itself. With one
    // entry in the history there is nowhere to go in either direction.
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
}

void TsfrmRelationshipNetwork::ShowPerson(qint64 personId) {
    // The page is drawn once, with everything changed.
    setUpdatesEnabled(false);
    const std::optional<contacts::PersonRecord> person = storedPerson(personId);
    showText(lblName, person ? person->name : QString());
    imgPhoto->setPixmap(contacts::photoInFrame(person ? person->photo : QByteArray()));
    imgPhoto->setAccessibleName(person ? person->name : QString());
    for (int n = 1; n <= contacts::RelationCount; ++n) {
        // For a person who is not stored, the slots get default relations, so nothing of the
        // person shown before remains.
        const contacts::Relation relation = person ? person->relations[size_t(n - 1)] : contacts::Relation{};
        // Has to precede showSlot, which takes the contact's id from relIds_ and not from a
        // parameter.
        relIds_[size_t(n - 1)] = relation.id;
        showSlot(n, relation.text);
    }
    setUpdatesEnabled(true);
}

// A slot whose contact is not stored (any more) is shown empty, its relation text too, and cannot be followed.
void TsfrmRelationshipNetwork::showSlot(int n, const QString& relation) {
    // Cleared first, so the early return below leaves an empty slot and not the previous person's
    // neighbour.
    clearSlot(n);
    const std::optional<contacts::PersonRecord> related = storedPerson(relIds_[size_t(n - 1)]);
    if (!related)
        return;
    QPushButton* button = btnRel[size_t(n - 1)];
    button->setIcon(QIcon(contacts::photoInFrame(related->photo)));
    button->setAccessibleName(related->name);
    button->setEnabled(true);
    showText(lblNames[size_t(n - 1)], related->name);
    showText(lblRels[size_t(n - 1)], relation);
}

void TsfrmRelationshipNetwork::clearSlot(int n) {
    QPushButton* button = btnRel[size_t(n - 1)];
    button->setIcon(QIcon());
    button->setAccessibleName(NoRelationship);
    button->setEnabled(false);
    showText(lblNames[size_t(n - 1)], QString());
    showText(lblRels[size_t(n - 1)], QString());
}

// Moves one step forward along the path. If the next entry is already this person, the path stays
// and just the position advances; otherwise the entries after the position are cut off and the
// person is appended. With 7, 9, 4 and position 2, going to 4 keeps the path, while going to 5
// makes it 7, 9, 5; the position becomes 3 both times.
void TsfrmRelationshipNetwork::GoToPerson(qint64 personId) {
    const bool onTheSamePath = historyPos_ < HistoryEnd() && history_[historyPos_] == personId;
    if (!onTheSamePath) {
        history_.resize(historyPos_);
        history_.append(personId);
    }
    // The limit can be passed only by the append above, and by one entry, so dropping one is
    // enough.
    if (HistoryEnd() > HistorySize)
        dropOldestEntry();
    ++historyPos_;
    ShowPerson(personId);
    btnForward->setEnabled(HistoryEnd() != historyPos_);
    btnBack->setEnabled(true);
}

// A full history makes room for the next contact by forgetting the first; Reset then returns to the oldest one kept.
void TsfrmRelationshipNetwork::dropOldestEntry() {
    history_.removeFirst();
    // The entries have moved down by one, so the position follows. With a limit of 3 and position
    // 3, a fourth entry is appended, the first dropped and the position set to 2; GoToPerson
    // raises it to 3, the new last entry.
    --historyPos_;
}

void TsfrmRelationshipNetwork::GoBack() {
    // Position 1 is the oldest entry; one step further back would read index -1.
    if (historyPos_ <= 1)
        return;
    --historyPos_;
    // After the decrement, position 2 means index 1. The entries behind it stay, so Forward can
    // return to them.
    ShowPerson(history_[historyPos_ - 1]);
    btnForward->setEnabled(HistoryEnd() != historyPos_);
    btnBack->setEnabled(historyPos_ != 1);
}

void TsfrmRelationshipNetwork::btnRelClick(int n) {
    const qint64 id = relIds_[size_t(n - 1)];
    // Looked up again, because the contact may have gone since the page was drawn; the history
    // then stays as it is.
    if (storedPerson(id))
        GoToPerson(id);
}

void TsfrmRelationshipNetwork::btnResetClick() {
    // Only the position goes back. The path is kept, so Forward can walk it again from the start.
    historyPos_ = 1;
    ShowPerson(history_.first());
    btnForward->setEnabled(HistoryEnd() != 1);
    btnBack->setEnabled(false);
}

void TsfrmRelationshipNetwork::btnBackClick() {
    GoBack();
}

void TsfrmRelationshipNetwork::btnForwardClick() {
    if (historyPos_ < HistoryEnd())
        GoToPerson(history_[historyPos_]);
}

// The link report is not part of this version; the box is the plain one, not the skin's.
void TsfrmRelationshipNetwork::btnReportClick() {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QStringLiteral("Not available in this version!!"), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("msgReport"));
    box.exec();
}

void TsfrmRelationshipNetwork::btnCloseClick() {
    accept();
}
