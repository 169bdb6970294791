/*
 * Builds and runs a contact card: a photo, a header, a birthday block with three cycle bars,
 * detail rows edited in place, and a memo strip. FormCreate makes the widgets once;
 * ShowContactCard then loads one person into person_ and shows, hides and moves those same widgets
 * for it. Mouse events reach eventFilter, which sorts them into selecting a label, opening the
 * edit over it or asking for the biorhythm analysis. SelectedItem, EditedItem and EditedField
 * carry the state between these steps, and the focus decides whether the highlight shows. An
 * accepted edit goes to PersonStore first and into person_ and the label only once it is stored.
 */
#include "ContactCard.h"

#include "MemoStrip.h"
#include "PersonInterchange.h"
#include "PersonStore.h"
#include "Photo.h"

#include "biorhythm/Biorhythm.h"
#include "biorhythm/CycleBar.h"
#include "core/Clock.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace contacts {

namespace {

using namespace biorhythm;

constexpr int ContentWidth = 270;
constexpr int ContentHeight = 240;
constexpr int WheelStep = 24;

// A caption spans 8 to 85 and a value 96 to 265, so both fit the 270 wide content, with an 11
// pixel gutter between them.
constexpr int CaptionLeft = 8;
constexpr int CaptionWidth = 77;
constexpr int ValueLeft = 96;
constexpr int ValueWidth = 169;

// Scale and offset add up to 155, which is the 161 pixel frame less 3 pixels on either side.
constexpr int BarScale = 77;
constexpr int BarOffset = 78;

const QString CycleHint = QStringLiteral("Double click to show biorhythm analyse report");

// The names, position and colour of one cycle row. The top is in content coordinates and the
// colour is a number for skin::colorFromValue.
struct CycleRowDef {
    const char* caption;
    const char* captionText;
    const char* frame;
    const char* bar;
    int top;
    int colour;
};

// The order matters: ShowBiorhythmBars uses the numeric value of a BiorhythmCycle as the index
// into the widgets made from these rows. The tops are 24 apart, so the last row ends at 184 + 24 =
// 208, which is CardTopWithBirthday.
constexpr std::array<CycleRowDef, 3> CycleRows = {{
    {"constPhysical", "Physical", "imgBarBack1", "imgBar1", 136, 4179597},
    {"constEmotional", "Emotional", "imgBarBack2", "imgBar2", 160, 2169071},
    {"constIntellectual", "Intellectual", "imgBarBack3", "imgBar3", 184, 12615680},
}};

// Sized in pixels rather than points, because the labels have fixed pixel geometry that does not
// grow with the screen's resolution.
QFont arial(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The highlight behind the selected item: a soft green band.
class Highlight : public QWidget {
public:
    explicit Highlight(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, QColor(0xF4, 0xFB, 0xE6));
        fill.setColorAt(1, QColor(0xCD, 0xEA, 0x9E));
        painter.setBrush(fill);
        painter.setPen(QColor(0x86, 0xC0, 0x3E));
        // The half pixel inset puts the one pixel outline on pixel centres; on the bare rectangle
        // half of its width would fall outside the widget and be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
};

QPushButton* smallButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                         const QRect& geometry) {
    auto* button =
        skin::place(new QPushButton(caption, parent), geometry.x(), geometry.y(), geometry.width(), geometry.height());
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("skin", QStringLiteral("strip"));
    button->setFont(arial(11, false));
    button->setAccessibleName(caption);
    if (!hint.isEmpty())
        skin::setHint(button, hint);
    // Inside a dialog, an auto-default button could be pressed by the Enter key while the focus is
    // elsewhere.
    button->setAutoDefault(false);
    return button;
}

QFrame* separatorLine(QWidget* parent, const char* name, int y, const QColor& colour) {
    auto* line = skin::place(new QFrame(parent), 19, y, 250, 1);
    line->setObjectName(QString::fromLatin1(name));
    // A plain child widget leaves its background unpainted, so without this the Window colour set
    // below would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

} // namespace

TContactCard::TContactCard(QWidget* palDetail) : QWidget(palDetail) {
    FormCreate();
}

void TContactCard::FormCreate() {
    setObjectName(QStringLiteral("cardContact"));
    // The parent must not be null, and its size is read just this once; the memo strip is placed
    // from the resulting height.
    setGeometry(parentWidget()->rect());

    // Not a QScrollArea: its bar sits inside the area, where this box is 270 wide with the bar beside it, and it would
    // take the wheel, which scrolls the card 24 pixels through the page and only while the card has the focus.
    scrollboxDetail = skin::place(new QWidget(this), 1, 1, ContentWidth, ContentHeight);
    scrollboxDetail->setObjectName(QStringLiteral("scrollboxDetail"));
    scrollboxDetail->setFocusPolicy(Qt::StrongFocus);
    scrollboxDetail->setAccessibleDescription(QStringLiteral("Contact details"));
    // The labels, the photo, the bars and the edit get the same filter, so mouse handling for the
    // whole content sits in eventFilter instead of in subclasses.
    scrollboxDetail->installEventFilter(this);
    content = skin::place(new QWidget(scrollboxDetail), 0, 0, ContentWidth, ContentHeight);
    content->setObjectName(QStringLiteral("scrollboxContent"));
    content->installEventFilter(this);

    scrollContacts = skin::place(new QScrollBar(Qt::Vertical, this), 1 + ContentWidth, 1, 17, ContentHeight);
    scrollContacts->setObjectName(QStringLiteral("scrollContacts"));
    scrollContacts->setSingleStep(32);
    scrollContacts->setPageStep(96);
    // There is nothing to scroll until placeSpacer knows the height of the content.
    scrollContacts->setRange(0, 0);
    connect(scrollContacts, &QScrollBar::valueChanged, this, &TContactCard::scrollTo);

    // The highlight is made first, so that it lies behind every label.
    imgDetailBack = new Highlight(content);
    imgDetailBack->setObjectName(QStringLiteral("imgDetailBack"));
    imgDetailBack->hide();

    createHeader();
    createBirthdayBlock();
    createDetailRows();
    createOriginalLines();
    createEditControls();
    spacer = skin::place(new QWidget(content), 0, CardTopWithoutBirthday + CardRowHeight, 50, 5);
    spacer->setObjectName(QStringLiteral("spacer"));
    // The marker has no use for clicks; this way they reach the content beneath it.
    spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    createMemo();

    // SelectedItem is dereferenced without a test in showSelection, so it has to point at a label
    // from the start. ShowContactCard puts it back to lblTitle for the same reason.
    SelectedItem = lblTitle;
    // This signal reports focus moves in the whole application; the handler sorts out those that
    // cross the border of the card.
    connect(qApp, &QApplication::focusChanged, this, &TContactCard::scrollboxDetailFocusChanged);
    connect(&PersonStore::instance(), &PersonStore::personSaved, this, &TContactCard::followSavedContact);
}

// The object name is more than a label for debugging: highlightFor and editedFieldFor decide by it
// whether the label can be selected and which field it edits.
QLabel* TContactCard::cardLabel(const QString& name, const QRect& geometry, int pixelSize, bool bold) {
    auto* label = new QLabel(content);
    label->setGeometry(geometry);
    label->setObjectName(name);
    // Contact data is shown as typed; with automatic detection, a value that looks like markup
    // would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(arial(pixelSize, bold));
    label->installEventFilter(this);
    return label;
}

QLabel* TContactCard::captionLabel(const QString& name, const QString& text, int top) {
    QLabel* caption = cardLabel(name, QRect(CaptionLeft, top, CaptionWidth, CardRowHeight), 11, true);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setProperty("skin", QStringLiteral("caption"));
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, skin::colorFromValue(skin::CaptionBlue));
    caption->setPalette(palette);
    skin::showText(caption, text);
    return caption;
}

void TContactCard::createHeader() {
    palPhoto = skin::panel(content, "palPhoto", 24, 16, 65, 73);
    palPhoto->installEventFilter(this);
    imgPhoto = skin::place(new QLabel(palPhoto), 4, 4, 57, 65);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setAccessibleName(QStringLiteral("Photo"));
    imgPhoto->installEventFilter(this);

    lblName = cardLabel(QStringLiteral("lblName"), QRect(96, 16, 169, 19), 16, true);
    auto* shadow = new QGraphicsDropShadowEffect(lblName);
    shadow->setBlurRadius(3);
    shadow->setOffset(1, 1);
    shadow->setColor(QColor(0, 0, 0, 90));
    lblName->setGraphicsEffect(shadow);
    // Title and company overlap by 8 pixels (48 to 72 and 64 to 88). Centred text keeps the two
    // apart, and in the shared strip the company label, made later, lies on top and takes the
    // click.
    lblTitle = cardLabel(QStringLiteral("lblTitle"), QRect(96, 48, 169, 24), 11, false);
    lblCompany = cardLabel(QStringLiteral("lblCompany"), QRect(96, 64, 169, 24), 11, false);
}

// Makes the birthday line and the cycle rows at fixed places. They are never moved, only shown or
// hidden together by showBirthday; the detail rows begin below them or take their place.
void TContactCard::createBirthdayBlock() {
    constBirthday = captionLabel(QStringLiteral("constBirthday"), QStringLiteral("Birthday"), 112);
    lblBirthday = cardLabel(QStringLiteral("lblBirthday"), QRect(ValueLeft, 112, ValueWidth, CardRowHeight), 11, false);
    for (std::size_t i = 0; i < CycleRows.size(); ++i) {
        const CycleRowDef& row = CycleRows[i];
        QLabel* caption = captionLabel(QString::fromLatin1(row.caption), QString::fromLatin1(row.captionText), row.top);
        skin::setHint(caption, CycleHint);

        auto* bar = new biorhythm::CycleBar(content, skin::colorFromValue(row.colour));
        auto* frame = skin::place(new biorhythm::CycleWell(content), ValueLeft, row.top + 2, 161, 21);
        frame->setBar(bar);
        frame->setObjectName(QString::fromLatin1(row.frame));
        skin::setHint(frame, CycleHint);
        frame->installEventFilter(this);
        // The bar was made before its frame because the frame is given a pointer to it, so it
        // starts out underneath and has to be raised.
        bar->raise();
        // Inset by 3 pixels in the 161 by 21 frame at 96, which leaves a height of 15. The width
        // is provisional; ShowBiorhythmBars sets it from the reading.
        bar->setGeometry(99, row.top + 5, BarOffset, 15);
        bar->setObjectName(QString::fromLatin1(row.bar));
        bar->setTextFormat(Qt::PlainText);
        bar->setFont(arial(11, false));
        skin::setHint(bar, CycleHint);
        bar->installEventFilter(this);

        cycleCaptions[i] = caption;
        barFrames[i] = frame;
        bars[i] = bar;
    }
}

// Makes the labels for the whole table once, at top 0. The index in rowValues and rowCaptions is
// the index into cardRows(), which is what PlacedRow::row refers to.
void TContactCard::createDetailRows() {
    for (int i = 0; i < CardRowCount; ++i) {
        const CardRowDef& row = cardRows()[size_t(i)];
        // A second address line has an empty caption name, so its entry stays unset and placeRows
        // has to test for that.
        if (*row.caption != '\0')
            rowCaptions[size_t(i)] =
                captionLabel(QString::fromLatin1(row.caption), QString::fromLatin1(row.captionText), 0);
        rowValues[size_t(i)] =
            cardLabel(QString::fromLatin1(row.value), QRect(ValueLeft, 0, ValueWidth, CardRowHeight), 11, false);
    }
}

void TContactCard::createOriginalLines() {
    for (QLabel** line : {&lblOriginalBirthday, &lblOriginalMore}) {
        *line = cardLabel(line == &lblOriginalBirthday ? QStringLiteral("lblOriginalBirthday")
                                                       : QStringLiteral("lblOriginalMore"),
                          QRect(CaptionLeft, 0, ValueLeft + ValueWidth - CaptionLeft, CardRowHeight), 11, false);
        QPalette palette = (*line)->palette();
        palette.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
        (*line)->setPalette(palette);
        (*line)->hide();
    }
}

// One edit and one pair of buttons serve whichever label is being edited; startEdit moves them to
// its row. Horizontally they follow one another: the edit ends at 209, the buttons start at 216
// and 237.
void TContactCard::createEditControls() {
    editDetail = skin::place(new QLineEdit(content), ValueLeft, 0, 113, 20);
    editDetail->setObjectName(QStringLiteral("editDetail"));
    editDetail->setFont(arial(11, false));
    skin::setHint(editDetail, QStringLiteral("Modify the selected item"));
    editDetail->installEventFilter(this);
    editDetail->hide();
    connect(editDetail, &QLineEdit::returnPressed, this, &TContactCard::btnDetailOkClick);

    btnDetailOk = smallButton(content, "btnDetailOk", QStringLiteral("O"),
                              QStringLiteral("Apply modify to the selected item"), QRect(216, 2, 18, 17));
    btnDetailCancel = smallButton(content, "btnDetailCancel", QStringLiteral("X"),
                                  QStringLiteral("Cancel modify to the selected item"), QRect(237, 2, 18, 17));
    for (QPushButton* button : {btnDetailOk, btnDetailCancel}) {
        // A click on a button leaves the focus in the edit, so hideEdit is the one that hands it
        // on to the content area.
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    connect(btnDetailOk, &QPushButton::clicked, this, &TContactCard::btnDetailOkClick);
    connect(btnDetailCancel, &QPushButton::clicked, this, &TContactCard::btnDetailCancelClick);
}

// The strip, its button and the two lines are children of the card, not of the content, so they
// stay put while the rows scroll.
void TContactCard::createMemo() {
    palLine = separatorLine(this, "palLine", 245, QColor(0x86, 0xC0, 0x3E));
    palLine2 = separatorLine(this, "palLine2", 246, Qt::white);

    lblMemo = skin::place(new TMemoStrip(this), 1, height() - 1 - 28, 287, 28);
    // Pressing the strip halts its movement; on release it moves again only if the Scroll button
    // is still checked.
    connect(lblMemo, &TMemoStrip::pressed, this, [this] {
        lblMemo->setScrolling(false);
        scrollboxDetail->setFocus(Qt::MouseFocusReason);
    });
    connect(lblMemo, &TMemoStrip::released, this, [this] { lblMemo->setScrolling(btnScroll->isChecked()); });

    btnScroll = smallButton(this, "btnScroll", QStringLiteral("Scroll"), QString(), QRect(254, 262, 33, 17));
    btnScroll->setCheckable(true);
    btnScroll->setChecked(true);
    btnScroll->setStyleSheet(QStringLiteral("QPushButton:checked { background: #9ACB55; }"));
    btnScroll->hide();
    connect(btnScroll, &QPushButton::clicked, this, &TContactCard::btnScrollClick);
}

// Replaces whatever the card showed. When no person is found or the load yields nothing, person_
// ends up empty and the card goes blank instead of keeping the previous contact; shownId then
// gives -1 and editing is refused.
void TContactCard::ShowContactCard(qint64 id) {
    std::optional<PersonRecord> person;
    if (datMain != nullptr)
        runReported([&] { person = loadPerson(*datMain, id); });
    person_ = std::move(person);
    // An empty record lets the code below run unchanged when there is no person; being static, it
    // outlives the reference to it.
    static const PersonRecord nobody;
    const PersonRecord& shown = person_ ? *person_ : nobody;

    // Rebuilt out of sight: the content paints once, when it is complete.
    scrollboxDetail->setUpdatesEnabled(false);
    hideEdit();
    SelectedItem = lblTitle;
    EditedItem = nullptr;
    if (person_)
        showPhoto(shown.photo);
    else
        imgPhoto->clear();
    skin::showText(lblName, shown.name);
    // A screen reader that reaches the card says whose it is.
    scrollboxDetail->setAccessibleName(shown.name.isEmpty() ? QStringLiteral("Contact details") : shown.name);
    // The blank exists in the label only. startEdit takes its text from person_, so the space does
    // not get into the edit.
    skin::showText(lblTitle, shown.title.isEmpty() ? QStringLiteral(" ") : shown.title);
    skin::showText(lblCompany, shown.company.isEmpty() ? QStringLiteral(" ") : shown.company);

    const CardLayout layout = layoutCard(shown);
    showBirthday(shown.birthday);
    placeRows(layout, shown);
    // The lines kept from the original come after the last row and push the spacer down, so they
    // must be placed before the scroll range is worked out.
    placeSpacer(placeOriginalLines(layout.spacerTop, shown));
    // If the focus is already in the card, no focus change will come to show the highlight, so it
    // is set here for the title.
    if (inContent(QApplication::focusWidget()))
        showSelection();
    else
        hideSelection();
    scrollboxDetail->setUpdatesEnabled(true);

    showMemo(shown.memo);
    emit biorhythmAvailable(layout.birthday);
}

void TContactCard::showPhoto(const QByteArray& stored) {
    imgPhoto->setPixmap(photoInFrame(stored));
}

void TContactCard::showBirthday(const QDate& birthday) {
    const bool has = birthday.isValid();
    for (QWidget* w : {static_cast<QWidget*>(constBirthday), static_cast<QWidget*>(lblBirthday)})
        w->setVisible(has);
    for (std::size_t i = 0; i < CycleRows.size(); ++i) {
        cycleCaptions[i]->setVisible(has);
        barFrames[i]->setVisible(has);
        bars[i]->setVisible(has);
    }
    // Without a valid birthday there is nothing to compute from; the bars keep their old widths
    // but are hidden.
    if (!has)
        return;
    ShowBiorhythmBars(birthday);
    skin::showText(lblBirthday, QLocale().toString(birthday, QLocale::ShortFormat));
}

void TContactCard::ShowBiorhythmBars(const QDate& birthday) {
    const BiorhythmReading reading = ComputeBiorhythm(birthday, core::today());
    for (BiorhythmCycle cycle : AllCycles) {
        const auto i = static_cast<std::size_t>(cycle);
        const CycleReading& part = reading[cycle];
        // Only the width changes, so the bar's left edge stays at 99.
        bars[i]->resize(CycleBarWidth(part.value, BarScale, BarOffset), bars[i]->height());
        skin::showText(bars[i], FormatCyclePercent(part.percent));
        // The frame may write the percent beside a narrow strip, so it is named by it as well.
        barFrames[i]->setAccessibleName(bars[i]->text());
        barFrames[i]->update();
    }
}

// Shows exactly the rows the layout lists. Everything is hidden first, since the layout does not
// name the rows left over from the previous contact.
void TContactCard::placeRows(const CardLayout& layout, const PersonRecord& shown) {
    for (int i = 0; i < CardRowCount; ++i) {
        if (rowCaptions[size_t(i)] != nullptr)
            rowCaptions[size_t(i)]->hide();
        rowValues[size_t(i)]->hide();
    }
    for (const PlacedRow& placed : layout.rows) {
        QLabel* value = rowValues[size_t(placed.row)];
        value->move(ValueLeft, placed.top);
        skin::showText(value, shown.detail(QString::fromLatin1(cardRows()[size_t(placed.row)].field)));
        value->show();
        if (placed.caption.isEmpty())
            continue;
        // Looked up by name and not by row index, because a second address line without a first
        // borrows the caption that belongs to another row. The layout has to name a caption that
        // exists, as the result is used untested.
        auto* caption = content->findChild<QLabel*>(placed.caption, Qt::FindDirectChildrenOnly);
        caption->move(CaptionLeft, placed.top);
        caption->show();
    }
}

// Returns the new top for the spacer. With top 300 the first line goes to 300 - 24 + 32 = 308 and
// a second to 332, and the result is 356; with no lines it is 300 again.
int TContactCard::placeOriginalLines(int top, const PersonRecord& shown) {
    std::optional<CardExtras> extras;
    if (person_ && datMain != nullptr)
        runReported([&] { extras = keptCardExtras(*datMain, person_->id); });
    std::vector<std::pair<QLabel*, QString>> lines;
    // The birthday without a year appears only when there is no full one, which has its own row at
    // the top.
    if (extras && !shown.birthday.isValid() && extras->birthdayWithoutYear.isValid())
        lines.emplace_back(lblOriginalBirthday,
                           QStringLiteral("Birthday: ") +
                               QLocale().toString(extras->birthdayWithoutYear, QStringLiteral("d MMMM")));
    if (extras && !extras->more.isEmpty())
        lines.emplace_back(lblOriginalMore,
                           QStringLiteral("more in the original: ") + extras->more.join(QStringLiteral(", ")));
    lblOriginalBirthday->hide();
    lblOriginalMore->hide();
    // The lines come after the last row as a section of their own, so that nothing above them moves.
    int y = top - CardRowHeight + SectionGap;
    for (const auto& [line, text] : lines) {
        line->move(CaptionLeft, y);
        skin::showText(line, text);
        line->show();
        y += RowGap;
    }
    return lines.empty() ? top : y;
}

// Fixes the content height and the scroll range. A top of 356 gives a height of 361 and a range of
// 0 to 121; a top of 120 gives 125, which is raised to 240, so the range is 0 to 0 and the bar is
// disabled.
void TContactCard::placeSpacer(int top) {
    spacer->move(spacer->x(), top);
    const int height = std::max(ContentHeight, top + spacer->height());
    content->resize(ContentWidth, height);
    scrollContacts->setRange(0, height - ContentHeight);
    scrollContacts->setEnabled(height > ContentHeight);
    // setRange emits valueChanged only when it has to clamp the position, so the content is moved
    // explicitly to match the bar in either case.
    scrollTo(scrollContacts->value());
}

// The checked state of the Scroll button carries over from one contact to the next; the button
// itself hides when there is no memo.
void TContactCard::showMemo(const QString& memo) {
    lblMemo->setText(memo);
    lblMemo->setScrolling(btnScroll->isChecked());
    btnScroll->setVisible(!memo.isEmpty());
    btnScroll->raise();
}

qint64 TContactCard::shownId() const {
    return person_ ? person_->id : -1;
}

QLabel* TContactCard::selectedItem() const {
    return SelectedItem;
}

bool TContactCard::takesWheel() const {
    return inContent(QApplication::focusWidget());
}

// Positive steps scroll towards the top: at 48, one step gives 24. The scroll bar clamps the
// value, so no limits are checked here.
void TContactCard::wheelScroll(int steps) {
    scrollContacts->setValue(scrollContacts->value() - steps * WheelStep);
}

void TContactCard::scrollTo(int position) {
    content->move(0, -position);
}

// The scroll bar, the memo strip and the Scroll button lie outside scrollboxDetail, so focus there
// does not count. Null, when no widget has the focus, gives false.
bool TContactCard::inContent(const QWidget* widget) const {
    return widget != nullptr && (widget == scrollboxDetail || scrollboxDetail->isAncestorOf(widget));
}

void TContactCard::selectItem(QLabel* label) {
    // Set before the focus moves, because the focus handler may call showSelection at once and
    // that reads SelectedItem.
    SelectedItem = label;
    // Taking the focus shows the selection too.
    if (!scrollboxDetail->hasFocus())
        scrollboxDetail->setFocus(Qt::MouseFocusReason);
    // Still needed when the focus was already inside the card, for instance in the edit: the
    // handler ignores such moves. It also closes an open edit.
    showSelection();
}

void TContactCard::showSelection() {
    const QRect band = highlightFor(SelectedItem->objectName(), SelectedItem->geometry());
    if (band.isNull())
        return;
    imgDetailBack->setGeometry(band);
    imgDetailBack->lower();
    imgDetailBack->show();
    hideEdit();
}

void TContactCard::hideSelection() {
    imgDetailBack->hide();
    hideEdit();
}

// Closes the edit without storing it; what was typed is dropped, and the next startEdit fills the
// edit from person_ again.
void TContactCard::hideEdit() {
    // The focus stays in the card when the edit it was in goes away.
    if (editDetail->hasFocus())
        scrollboxDetail->setFocus(Qt::OtherFocusReason);
    editDetail->hide();
    btnDetailOk->hide();
    btnDetailCancel->hide();
}

// What a screen reader calls the value being edited: the caption shown on its row, or what the row holds.
QString TContactCard::rowCaption(const QLabel* value) const {
    if (value == lblTitle)
        return QStringLiteral("Title");
    if (value == lblCompany)
        return QStringLiteral("Company");
    // Matches by position, so a borrowed caption is found as well. Hidden captions keep the top of
    // an earlier contact and must be skipped; isVisibleTo judges that even while the card itself
    // is not on screen.
    for (const QLabel* caption : value->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (caption->objectName().startsWith(QStringLiteral("const")) && caption->isVisibleTo(value->parentWidget()) &&
            caption->y() == value->y())
            return caption->text();
    return QStringLiteral("Address, second line");
}

// Expects the label to have been selected just before, since the edit is placed by the highlight's
// top. Does nothing without a person or for a label that has no field.
void TContactCard::startEdit(QLabel* label) {
    const QString field = editedFieldFor(label->objectName());
    if (!person_ || field.isEmpty())
        return;
    EditedItem = label;
    EditedField = field;
    const int top = imgDetailBack->y();
    editDetail->move(ValueLeft, top);
    btnDetailOk->move(btnDetailOk->x(), top + 2);
    btnDetailCancel->move(btnDetailCancel->x(), top + 2);
    editDetail->setMaxLength(fieldLength(field));
    editDetail->setText(person_->text(field));
    editDetail->setAccessibleName(rowCaption(label));
    imgDetailBack->show();
    for (QWidget* w : {static_cast<QWidget*>(editDetail), static_cast<QWidget*>(btnDetailOk),
                       static_cast<QWidget*>(btnDetailCancel)}) {
        w->raise();
        w->show();
    }
    // Comes after the edit is shown, since a hidden widget cannot take the focus yet. The move
    // from the content area stays inside the card, so the focus handler leaves the edit open.
    editDetail->setFocus(Qt::MouseFocusReason);
    editDetail->selectAll();
}

// Reached from the O button and from Return in the edit. The guards cover a call when no edit is
// open.
void TContactCard::btnDetailOkClick() {
    if (!person_ || EditedItem == nullptr || editDetail->isHidden())
        return;
    const QString text = editDetail->text().left(fieldLength(EditedField));
    const qint64 id = person_->id;
    // A personSaved signal that arrives during the save would otherwise make followSavedContact
    // rebuild the card, which sets EditedItem to null while it is still needed below.
    storingField_ = true;
    const bool stored = runReported([&] { PersonStore::instance().saveField(*datMain, id, EditedField, text); });
    storingField_ = false;
    // After a failed save the edit stays open with the typed text, and person_ and the label keep
    // the old value.
    if (!stored)
        return;
    // The copy in person_ has to follow the store, because the next edit starts from it. Title and
    // company are members of their own; the other fields go through setDetail.
    if (EditedField == QLatin1String("ui_Title"))
        person_->title = text;
    else if (EditedField == QLatin1String("ui_Company"))
        person_->company = text;
    else
        person_->setDetail(EditedField, text);
    // Only the text changes. Rows are not laid out again until the next ShowContactCard, so a
    // value that was emptied keeps its row until then.
    skin::showText(EditedItem, text);
    hideEdit();
}

// The shown contact was written elsewhere: the card shows what is stored now.
void TContactCard::followSavedContact(qint64 id) {
    if (!storingField_ && person_ && person_->id == id)
        ShowContactCard(id);
}

void TContactCard::btnDetailCancelClick() {
    hideEdit();
}

void TContactCard::btnScrollClick() {
    lblMemo->setScrolling(btnScroll->isChecked());
}

void TContactCard::scrollboxDetailFocusChanged(QWidget* old, QWidget* now) {
    // Focus that moves within the card (a click on "O" or "X" passes it from the edit to the content area) changes
    // nothing by itself.
    if (inContent(old) == inContent(now))
        return;
    // Only the content area itself brings the highlight back. Focus that returns from another
    // window straight into the edit is left alone, as showSelection would close that edit.
    if (now == scrollboxDetail) {
        showSelection();
        return;
    }
    // Focus that moves to another window (a dialog, an error box) comes back here; only a move within this window
    // leaves the card.
    if (inContent(old) && now != nullptr && now->window() == window())
        hideSelection();
}

// Caption, bar and frame of a row count as one, so a click on any of them selects or opens the
// same cycle. Gives -1 for other objects.
int TContactCard::cycleOf(QObject* watched) const {
    for (std::size_t i = 0; i < CycleRows.size(); ++i)
        if (watched == cycleCaptions[i] || watched == bars[i] || watched == barFrames[i])
            return int(i);
    return -1;
}

// True means the press is used up and the widget does not see it. The edit must get false, or a
// click could not place its cursor.
bool TContactCard::clicked(QObject* watched) {
    if (watched == scrollboxDetail || watched == content) {
        scrollboxDetail->setFocus(Qt::MouseFocusReason);
        return true;
    }
    // The name and the photo have no highlight of their own; a click there brings back the current
    // selection.
    if (watched == lblName || watched == palPhoto || watched == imgPhoto) {
        selectItem(SelectedItem);
        return true;
    }
    if (const int cycle = cycleOf(watched); cycle >= 0) {
        selectItem(cycleCaptions[size_t(cycle)]);
        return true;
    }
    auto* label = qobject_cast<QLabel*>(watched);
    // Only whether the label's name has a highlight matters here, so an empty geometry will do.
    if (label != nullptr && label->parentWidget() == content && !highlightFor(label->objectName(), {}).isNull()) {
        selectItem(label);
        return true;
    }
    return false;
}

bool TContactCard::doubleClicked(QObject* watched) {
    if (cycleOf(watched) >= 0) {
        emit analysisRequested();
        return true;
    }
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == nullptr || editedFieldFor(label->objectName()).isEmpty())
        return false;
    // The order is fixed: selectItem places the highlight that startEdit reads its top from, and
    // it also hides the edit, so calling it second would close what was just opened.
    selectItem(label);
    startEdit(label);
    return true;
}

bool TContactCard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && clicked(watched))
            return true;
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && doubleClicked(watched))
            return true;
        break;
    case QEvent::KeyPress:
        // Escape is consumed so that it ends the edit alone; QLineEdit would pass it on to its
        // parents, where a surrounding dialog would close.
        if (watched == editDetail && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            btnDetailCancelClick();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace contacts
