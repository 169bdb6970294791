/*
 * A note editor widget: a rich text box with its toolbar, context menu, scroll bars and search
 * window. loadNote parses a note, builds a document from it and shows it, and noteText turns the
 * shown document back into bytes. Formats in the document carry numbers that index styles_, which
 * the text box shares by reference, so styles may be appended while a document is shown but must
 * not be removed or reordered. Commands set pendingAction_ before they edit, and undoCommandAdded
 * records that name for the undo and redo captions. The flags loading_ and updatingStyleControls_
 * keep handlers from answering changes the editor makes itself.
 */
#include "NoteEditor.h"

#include "FindReplace.h"
#include "LinkOpener.h"
#include "NoteBridge.h"
#include "formats/NoteFormat.h"
#include "formats/Rtf.h"
#include "skin/Choosers.h"
#include "skin/EditorArt.h"
#include "skin/SkMessage.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using formats::NoteColor;
using formats::ParaConversion;
using formats::TextConversion;
using skin::EditorGlyph;
using skin::MessageButtons;
using skin::MessageKind;
using skin::MessageResult;

namespace notebook {

namespace {

const QString NotAvailable = QStringLiteral("Not avaliable in this version");
// These names are shown to the user after "Undo" and "Redo" in the context menu. They reach it
// through pendingAction_ and the two name lists.
const QString Typing = QStringLiteral("typing");
const QString Removing = QStringLiteral("removing");
const QString Inserting = QStringLiteral("inserting");
const QString ParagraphModification = QStringLiteral("paragraph modification");
const QString ChangingTextStyle = QStringLiteral("changing text style");
const int ScrollBarWidth = 16;

// Only the sizes offered for choice. The box is editable, and fontSizeOf decides which typed sizes
// are accepted.
const QStringList FontSizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                               QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                               QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                               QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};

// A missing number or one outside the sheet counts as 0, so callers can index with the result as
// long as the sheet has a style. With three styles, 2 stays 2 and 3 becomes 0.
template <typename Format> int styleNumberOf(const Format& format, int property, qsizetype count) {
    const int number = format.hasProperty(property) ? format.intProperty(property) : 0;
    return number >= 0 && number < count ? number : 0;
}

// A typed size: sizes the note format cannot hold count as no number.
int fontSizeOf(const QString& text) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size > 0 && size <= formats::limits::FontSize ? size : 10;
}

// The colour goes on the root frame, the same place where toTextDocument puts it and
// fromTextDocument reads it.
void setDocumentBackground(QTextEdit* editor, NoteColor color) {
    QTextFrame* root = editor->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    if (formats::isTransparent(color))
        format.clearBackground();
    else
        format.setBackground(formats::toQColor(color));
    root->setFrameFormat(format);
}

// A root frame without a brush means a transparent page, which is kept apart from a white one.
NoteColor documentBackground(const QTextEdit* editor) {
    const QBrush brush = editor->document()->rootFrame()->frameFormat().background();
    return brush.style() == Qt::NoBrush ? formats::Transparent : formats::fromQColor(brush.color());
}

// The editor's text box with the note's own format on the clipboard: a copy carries its styles, links and pictures
// whole, and a paste finds its styles in the note's sheet or appends them. Plain text, RTF and HTML go along for
// other programs, and a picture copied alone goes as a picture too.
class NoteText : public QTextEdit {
public:
    // Holds a reference to the widget's sheet, not a copy. Styles appended by a paste are
    // therefore at once known to the toolbar commands and to saving, and a sheet assigned by
    // loadNote is seen here as well.
    NoteText(QWidget* parent, formats::StyleSheet& styles) : QTextEdit(parent), styles_(styles) {}

protected:
    // The clipboard object is handed over to the caller, which owns it from then on. The note and
    // RTF forms are both written from one reading of the selection.
    QMimeData* createMimeDataFromSelection() const override {
        const QTextDocumentFragment selection = textCursor().selection();
        auto* data = new QMimeData;
        data->setText(selection.toPlainText());
        data->setHtml(selection.toHtml());
        const formats::NoteDocument copied = selectionDocument(selection, styles_);
        data->setData(NoteMimeType, formats::writeNote(copied));
        data->setData(QStringLiteral("text/rtf"), formats::writeRtf(copied));
        // Only a selection of exactly one paragraph with exactly one picture item also goes as an
        // image. With any text beside it, the picture travels inside the other forms.
        if (copied.paragraphs.size() == 1 && copied.paragraphs.first().items.size() == 1 &&
            copied.paragraphs.first().items.first().kind == formats::NoteItem::Kind::Picture)
            data->setImageData(QImage::fromData(copied.paragraphs.first().items.first().picture.data));
        return data;
    }
    // Must accept what insertFromMimeData can handle. A kind missing here would never be offered
    // to it, and one accepted here but not handled there would paste nothing.
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source->hasFormat(NoteMimeType) || QTextEdit::canInsertFromMimeData(source) || source->hasImage();
    }
    // A page break shows as a dashed line above the paragraph that begins the new page.
    void paintEvent(QPaintEvent* event) override {
        QTextEdit::paintEvent(event);
        // Painted after the text, so the dashed lines lie over it.
        QPainter painter(viewport());
        painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
        // The layout works in document coordinates. With the vertical bar at 300, a block at 340
        // is drawn at 40 in the view.
        const QPointF scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        // Starts at the block at the top of the view and stops below its lower edge, so the cost
        // depends on what is visible and not on the length of the note.
        for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
            const QRectF box = layout->blockBoundingRect(block).translated(scrolled);
            if (box.top() > viewport()->height())
                break;
            if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
                // Half a pixel puts the one pixel pen in the middle of a pixel row, so the line
                // stays sharp: a top of 37.3 gives 37.5.
                const qreal y = std::floor(box.top()) + 0.5;
                painter.drawLine(QPointF(0, y), QPointF(viewport()->width(), y));
            }
        }
    }
    void insertFromMimeData(const QMimeData* source) override {
        // The order decides what wins when the clipboard offers several forms. The note format
        // keeps styles and pictures whole and comes first. The bare image comes last, so content
        // the text edit can take itself is not reduced to a picture.
        if (source->hasFormat(NoteMimeType))
            insertPasted(formats::readNote(source->data(NoteMimeType)).document);
        else if (QTextEdit::canInsertFromMimeData(source))
            QTextEdit::insertFromMimeData(source);
        else if (source->hasImage())
            insertPicture(qvariant_cast<QImage>(source->imageData()));
    }

private:
    void insertPasted(const formats::NoteDocument& pasted) {
        // textCursor() returns a copy, so the editor's caret is set from it afterwards and ends up
        // behind the pasted content.
        QTextCursor cursor = textCursor();
        insertNote(cursor, pasted, styles_);
        setTextCursor(cursor);
        ensureCursorVisible();
    }
    // A picture that another program put on the clipboard alone (a screenshot, a copied image) goes into the note
    // as PNG, in the style of the text at the caret.
    void insertPicture(const QImage& image) {
        if (image.isNull())
            return;
        formats::NotePicture picture;
        picture.format = formats::PictureFormat::Png;
        QBuffer buffer(&picture.data);
        buffer.open(QIODevice::WriteOnly);
        // When the image cannot be encoded, nothing is inserted and no undo step arises.
        if (!image.save(&buffer, "png"))
            return;
        formats::NoteDocument pasted;
        const QTextCharFormat caret = currentCharFormat();
        // With the editor's own sheet as the sheet of the pasted note, the style number below
        // means the same on both sides, and insertNote can match it to an existing style.
        pasted.styles = styles_;
        // The number on the caret's format is forced into the sheet's range, and text without a
        // number counts as style 0.
        const int style = caret.hasProperty(TextStyleProperty)
                              ? std::clamp(caret.intProperty(TextStyleProperty), 0, int(styles_.textStyles.size()) - 1)
                              : 0;
        // Paragraph style 0 only fills the field: the first pasted paragraph joins the caret's,
        // which keeps its format.
        pasted.paragraphs = {formats::NoteParagraph{0, {formats::pictureItem(style, picture)}}};
        insertPasted(pasted);
    }

    formats::StyleSheet& styles_;
};

} // namespace

// The parts are built in an order they depend on. The toolbar comes before the menu, whose items
// click its buttons. The text box comes before the scroll bars that mirror it and before the
// search window that works on it. The defaults are set last, since loading a note updates the
// buttons, menu items and bars together.
TNoteEditor::TNoteEditor(QWidget* palNotebook) : QWidget(palNotebook) {
    setObjectName(QStringLiteral("noteEditor"));
    setGeometry(0, 0, 433, 265);
    auto* palEditTool = new QFrame(this);
    palEditTool->setObjectName(QStringLiteral("palEditTool"));
    palEditTool->setGeometry(1, 1, 431, 51);
    auto* line = new QFrame(palEditTool);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(0, 50, 431, 1);
    buildToolbar(palEditTool);
    buildFontLists(palEditTool);

    rvNotebook_ = new NoteText(this, styles_);
    // The page's colour is painted by the document's root frame alone, so undoing a change of it shows what is stored;
    // a transparent page shows white.
    QPalette white = rvNotebook_->palette();
    white.setColor(QPalette::Base, Qt::white);
    rvNotebook_->setPalette(white);
    rvNotebook_->setObjectName(QStringLiteral("rvNotebook"));
    rvNotebook_->setAccessibleName(QStringLiteral("Note editor")); // the caption above it
    rvNotebook_->setFrameShape(QFrame::NoFrame);
    rvNotebook_->setAcceptRichText(true);
    // The box's own bars stay hidden but still hold range and position. The bars made in
    // buildScrollBars are the ones the user sees.
    rvNotebook_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rvNotebook_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rvNotebook_->setLineWrapMode(QTextEdit::WidgetWidth);
    rvNotebook_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Two filters are needed, because key presses arrive at the text edit itself while mouse
    // presses arrive at its viewport.
    rvNotebook_->installEventFilter(this);
    rvNotebook_->viewport()->installEventFilter(this);
    buildScrollBars();
    buildMenu();

    // Swaps the document the text edit came with for one made here, and connects its change and
    // undo signals to this widget.
    showDocument(freshDocument());
    connect(rvNotebook_, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { popEditor_->popup(rvNotebook_->viewport()->mapToGlobal(at)); });
    connect(rvNotebook_, &QTextEdit::selectionChanged, this, &TNoteEditor::editorSelectionChanged);
    connect(rvNotebook_, &QTextEdit::currentCharFormatChanged, this, &TNoteEditor::updateStyleControls);
    connect(rvNotebook_, &QTextEdit::cursorPositionChanged, this, &TNoteEditor::updateStyleControls);
    setEditorDefaults();
    loadNote({});
}

// Places the buttons at fixed positions in two rows, at 3 and 27. The handlers use members such as
// finder_ that are made later; this works because they are read at the click and not while
// connecting.
void TNoteEditor::buildToolbar(QWidget* bar) {
    const auto connectTo = [this](QToolButton* button, void (TNoteEditor::*handler)()) {
        connect(button, &QToolButton::clicked, this, handler);
    };
    btnCut_ = addButton(bar, "btnCut", 3, 3, QStringLiteral("Cut"), int(EditorGlyph::Cut));
    // The name has to be set before the cut and reset after it, because undoCommandAdded runs
    // while cut() is still at work and takes whatever pendingAction_ holds then.
    connect(btnCut_, &QToolButton::clicked, this, [this] {
        pendingAction_ = Removing;
        rvNotebook_->cut();
        pendingAction_ = Typing;
    });
    btnCopy_ = addButton(bar, "btnCopy", 27, 3, QStringLiteral("Copy"), int(EditorGlyph::Copy));
    connect(btnCopy_, &QToolButton::clicked, this, [this] { rvNotebook_->copy(); });
    auto* btnPaste = addButton(bar, "btnPaste", 51, 3, QStringLiteral("Paste"), int(EditorGlyph::Paste));
    connect(btnPaste, &QToolButton::clicked, this, [this] {
        pendingAction_ = Inserting;
        rvNotebook_->paste();
        pendingAction_ = Typing;
    });
    connectTo(addButton(bar, "btnSelectall", 75, 3, QStringLiteral("Select all"), int(EditorGlyph::SelectAll)),
              &TNoteEditor::btnSelectallClick);
    btnUndo_ = addButton(bar, "btnUndo", 107, 3, QStringLiteral("Undo"), int(EditorGlyph::Undo));
    connectTo(btnUndo_, &TNoteEditor::btnUndoClick);
    btnRedo_ = addButton(bar, "btnRedo", 131, 3, QStringLiteral("Redo"), int(EditorGlyph::Redo));
    connectTo(btnRedo_, &TNoteEditor::btnRedoClick);
    connect(addButton(bar, "btnSearch", 163, 3, QStringLiteral("Search"), int(EditorGlyph::Search)),
            &QToolButton::clicked, this, [this] { finder_->open(false); });
    connect(addButton(bar, "btnReplace", 187, 3, QStringLiteral("Replace"), int(EditorGlyph::Replace)),
            &QToolButton::clicked, this, [this] { finder_->open(true); });

    // Buttons that are shown but only tell the user that the command is not available. Each entry
    // gives the object name, the left edge, the hint and the picture.
    struct Unavailable {
        const char* name;
        int left;
        const char* hint;
        EditorGlyph glyph;
    };
    const Unavailable unavailable[] = {{"btnPrint", 211, "Print", EditorGlyph::Print},
                                       {"btnPicture", 243, "Picture", EditorGlyph::Picture},
                                       {"btnTable", 267, "Table", EditorGlyph::Table},
                                       {"btnHyperlink", 291, "Hyperlink", EditorGlyph::Hyperlink},
                                       {"btnBullets", 323, "Bullets", EditorGlyph::Bullets},
                                       {"btnNumbering", 347, "Numbering", EditorGlyph::Numbering}};
    for (const Unavailable& command : unavailable)
        connectTo(addButton(bar, command.name, command.left, 3, QString::fromLatin1(command.hint), int(command.glyph)),
                  &TNoteEditor::notAvailable);

    connect(addButton(bar, "btnDecInd", 379, 3, QStringLiteral("Decrease indent"), int(EditorGlyph::DecreaseIndent)),
            &QToolButton::clicked, this, [this] { applyParaConversion(ParaConversion::DecreaseIndent); });
    connect(addButton(bar, "btnIncInd", 403, 3, QStringLiteral("Increase Indent"), int(EditorGlyph::IncreaseIndent)),
            &QToolButton::clicked, this, [this] { applyParaConversion(ParaConversion::IncreaseIndent); });

    btnBold_ = addButton(bar, "btnBold", 163, 27, QStringLiteral("Bold"), int(EditorGlyph::Bold));
    btnItalic_ = addButton(bar, "btnItalic", 187, 27, QStringLiteral("Italic"), int(EditorGlyph::Italic));
    btnUnderline_ = addButton(bar, "btnUnderline", 211, 27, QStringLiteral("Underline"), int(EditorGlyph::Underline));
    // A checkable button changes its state before it reports the click, so applyTextConversion
    // reads the new state from the toolbar.
    const std::pair<QToolButton*, TextConversion> toggles[] = {{btnBold_, TextConversion::Bold},
                                                               {btnItalic_, TextConversion::Italic},
                                                               {btnUnderline_, TextConversion::Underline}};
    for (const auto& [button, conversion] : toggles) {
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, conversion] { applyTextConversion(conversion); });
    }

    btnLeft_ = addButton(bar, "btnLeft", 243, 27, QStringLiteral("Align left"), int(EditorGlyph::AlignLeft));
    btnCenter_ = addButton(bar, "btnCenter", 267, 27, QStringLiteral("Align center"), int(EditorGlyph::AlignCenter));
    btnRight_ = addButton(bar, "btnRight", 291, 27, QStringLiteral("Align right"), int(EditorGlyph::AlignRight));
    // The three buttons are not a group of their own in Qt's sense; alignClick keeps exactly one
    // of them checked after a click.
    for (QToolButton* button : {btnLeft_, btnCenter_, btnRight_}) {
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, button] { alignClick(button); });
    }

    btnColor_ = addButton(bar, "btnColor", 323, 27, QStringLiteral("Text color"), int(EditorGlyph::TextColor));
    connectTo(btnColor_, &TNoteEditor::btnColorClick);
    btnBackColor_ = addButton(bar, "btnBackColor", 347, 27, QStringLiteral("Text background color"),
                              int(EditorGlyph::TextBackColor));
    connectTo(btnBackColor_, &TNoteEditor::btnBackColorClick);
    connectTo(
        addButton(bar, "btnBGColor", 379, 27, QStringLiteral("Background color"), int(EditorGlyph::BackgroundColor)),
        &TNoteEditor::btnBGColorClick);
    connectTo(addButton(bar, "btnPBGColor", 403, 27, QStringLiteral("Paragraph background color"),
                        int(EditorGlyph::ParagraphColor)),
              &TNoteEditor::btnPBGColorClick);
}

// Makes one flat button of 20 by 20 pixels. The object name matters beyond styling, since
// buildMenu looks up the paste button by it.
QToolButton* TNoteEditor::addButton(QWidget* bar, const char* name, int left, int top, const QString& hint, int glyph) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 20, 20);
    button->setAutoRaise(true);
    // A button that took the focus would draw it away from the text while the user is working on a
    // selection.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(skin::editorPicture(EditorGlyph(glyph))));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAccessibleDescription(hint);
    return button;
}

void TNoteEditor::buildFontLists(QWidget* bar) {
    cbFont_ = new QComboBox(bar);
    cbFont_->setObjectName(QStringLiteral("cbFont"));
    cbFont_->setGeometry(3, 27, 92, 20);
    cbFont_->setAccessibleName(QStringLiteral("Font"));
    QStringList families = QFontDatabase::families();
    // The editor starts with Arial, so the list must contain it even where the system lacks it.
    // Otherwise setEditorDefaults would find no entry to select.
    if (!families.contains(QStringLiteral("Arial")))
        families.append(QStringLiteral("Arial"));
    families.sort(Qt::CaseInsensitive);
    cbFont_->addItems(families);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // showing the caret's font does not apply it.
    connect(cbFont_, &QComboBox::activated, this, &TNoteEditor::cbFontActivated);

    cbFontsize_ = new QComboBox(bar);
    cbFontsize_->setObjectName(QStringLiteral("cbFontsize"));
    cbFontsize_->setGeometry(107, 27, 44, 20);
    cbFontsize_->setAccessibleName(QStringLiteral("Font size"));
    cbFontsize_->setEditable(true);
    cbFontsize_->lineEdit()->setAccessibleName(QStringLiteral("Font size"));
    // A typed size such as 13 is used but not added to the list.
    cbFontsize_->setInsertPolicy(QComboBox::NoInsert);
    cbFontsize_->addItems(FontSizes);
    connect(cbFontsize_, &QComboBox::textActivated, this, &TNoteEditor::cbFontsizeChanged);
    // Enter on a size of the list activates it; a size typed in is taken here.
    connect(cbFontsize_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // A size found in the list is left to textActivated. Handling it here as well would apply
        // the conversion twice.
        const QString text = cbFontsize_->currentText();
        if (cbFontsize_->findText(text) < 0)
            cbFontsizeChanged(text);
    });
}

// The page's bars mirror the editor's hidden ones: they reach the editor's range plus 2 with a large step of 128,
// and the text edit sets its own bars' large step anew to the height of its view whenever the text is laid out.
void TNoteEditor::buildScrollBars() {
    scrollbarV_ = new QScrollBar(Qt::Vertical, this);
    scrollbarV_->setObjectName(QStringLiteral("scrollbarNotebookV"));
    scrollbarH_ = new QScrollBar(Qt::Horizontal, this);
    scrollbarH_->setObjectName(QStringLiteral("scrollbarNotebookH"));
    // Both directions get the same wiring. `own` is the hidden bar of the text edit and `page` the
    // visible one.
    for (auto [own, page] : {std::pair{rvNotebook_->verticalScrollBar(), scrollbarV_},
                             std::pair{rvNotebook_->horizontalScrollBar(), scrollbarH_}}) {
        page->setSingleStep(32);
        page->setPageStep(128);
        page->hide();
        QScrollBar* ownBar = own;
        QScrollBar* pageBar = page;
        connect(ownBar, &QScrollBar::rangeChanged, this, &TNoteEditor::syncEditorScrollBars);
        // The bars follow each other both ways. This does not run in circles, because a scroll bar
        // that is set to the value it already has emits nothing.
        connect(ownBar, &QScrollBar::valueChanged, pageBar, &QScrollBar::setValue);
        connect(pageBar, &QScrollBar::valueChanged, ownBar, &QScrollBar::setValue);
    }
    placeEditor();
}

// Each page bar reaches the editor's range plus 2 and shows only when there is something to scroll.
void TNoteEditor::syncEditorScrollBars() {
    bool changed = false;
    for (auto [own, page] : {std::pair{rvNotebook_->verticalScrollBar(), scrollbarV_},
                             std::pair{rvNotebook_->horizontalScrollBar(), scrollbarH_}}) {
        const int range = own->maximum();
        // An editor range of 300 gives a page bar from 0 to 302, and a range of 0 gives 0, which
        // hides the bar. The text edit's own bar limits the two extra steps to its maximum.
        page->setRange(0, range > 0 ? range + 2 : 0);
        page->setValue(own->value());
        const bool visible = page->maximum() > 0;
        // Asks whether the bar would be visible if this widget were, which also gives the right
        // answer before the widget is first shown. isVisible() would say no until then.
        changed = changed || page->isVisibleTo(this) != visible;
        page->setVisible(visible);
    }
    // Only a bar that came or went changes the room for the text, so an ordinary change of range
    // moves nothing. The new width can wrap the text differently and bring another change of
    // range.
    if (changed)
        placeEditor();
}

// Lays out the area below the toolbar and takes the room of each shown bar off the text. At 433 by
// 265 the area is 431 by 212 from (1, 52). With the vertical bar shown, the text covers columns 1
// to 415 and the bar 416 to 431.
void TNoteEditor::placeEditor() {
    const int right = scrollbarV_->isVisibleTo(this) ? ScrollBarWidth : 0;
    const int bottom = scrollbarH_->isVisibleTo(this) ? ScrollBarWidth : 0;
    const QRect area(1, 52, width() - 2, height() - 53);
    rvNotebook_->setGeometry(area.adjusted(0, 0, -right, -bottom));
    // QRect's right() is the last column inside the rectangle, not the one after it, hence the
    // added 1. The same holds for bottom() in the next statement.
    scrollbarV_->setGeometry(area.right() + 1 - ScrollBarWidth, area.top(), ScrollBarWidth, area.height() - bottom);
    scrollbarH_->setGeometry(area.left(), area.bottom() + 1 - ScrollBarWidth, area.width() - right, ScrollBarWidth);
}

void TNoteEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The test covers a resize that arrives before the text box exists.
    if (rvNotebook_)
        placeEditor();
}

void TNoteEditor::buildMenu() {
    // Text put in by the search window passes through this callback, so its undo step is named
    // like a paste rather than like typing.
    finder_ = new TFindReplace(this, rvNotebook_, [this](QTextCursor& cursor, const QString& text) {
        pendingAction_ = Inserting;
        cursor.insertText(text);
        pendingAction_ = Typing;
    });
    popEditor_ = new QMenu(this);
    popEditor_->setObjectName(QStringLiteral("popEditor"));
    undoItem_ = addMenuItem(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), int(EditorGlyph::Undo));
    connect(undoItem_, &QAction::triggered, this, &TNoteEditor::btnUndoClick);
    redoItem_ = addMenuItem(QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), int(EditorGlyph::Redo));
    connect(redoItem_, &QAction::triggered, this, &TNoteEditor::btnRedoClick);
    popEditor_->addSeparator();
    cutItem_ = addMenuItem(QStringLiteral("&Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), int(EditorGlyph::Cut));
    // The item clicks the toolbar button instead of calling cut() itself, so both take the same
    // path and set the same action name.
    connect(cutItem_, &QAction::triggered, btnCut_, &QToolButton::click);
    copyItem_ = addMenuItem(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), int(EditorGlyph::Copy));
    connect(copyItem_, &QAction::triggered, btnCopy_, &QToolButton::click);
    QAction* paste = addMenuItem(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), int(EditorGlyph::Paste));
    // The paste button is not kept in a member, so it is found by the object name it got in
    // buildToolbar. Renaming it there would leave this connection without a sender's target.
    connect(paste, &QAction::triggered, findChild<QToolButton*>(QStringLiteral("btnPaste")), &QToolButton::click);
    QAction* all =
        addMenuItem(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A), int(EditorGlyph::SelectAll));
    connect(all, &QAction::triggered, this, &TNoteEditor::btnSelectallClick);
    popEditor_->addSeparator();
    QAction* search =
        addMenuItem(QStringLiteral("&Search"), QKeySequence(Qt::CTRL | Qt::Key_F), int(EditorGlyph::Search));
    connect(search, &QAction::triggered, this, [this] { finder_->open(false); });
    QAction* next = addMenuItem(QStringLiteral("&Find next"), QKeySequence(Qt::Key_F3), int(EditorGlyph::Search));
    connect(next, &QAction::triggered, finder_, &TFindReplace::findNext);
    QAction* replace =
        addMenuItem(QStringLiteral("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_R), int(EditorGlyph::Replace));
    connect(replace, &QAction::triggered, this, [this] { finder_->open(true); });
    popEditor_->addSeparator();
}

// The editor handles the editing keys itself (see eventFilter); the items only need their shortcuts for the
// commands it does not know.
QAction* TNoteEditor::addMenuItem(const QString& caption, const QKeySequence& shortcut, int glyph) {
    QAction* item = popEditor_->addAction(QIcon(skin::editorPicture(EditorGlyph(glyph))), caption);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action belongs to the menu and to this widget. The menu is closed most of the time, and
    // it is the second place that lets the shortcut work while the focus is on the text or another
    // child.
    addAction(item);
    return item;
}

// Sets both the remembered choices and the controls that show them, then loads an empty note so
// that text, history and toolbar start together.
void TNoteEditor::setEditorDefaults() {
    currentFontName_ = QStringLiteral("Arial");
    currentFontSize_ = 10;
    textSwatch_ = formats::Green;
    backSwatch_ = formats::Transparent;
    // While the flag is set, the font and size handlers return at once, so filling the boxes does
    // not count as a choice by the user.
    updatingStyleControls_ = true;
    cbFont_->setCurrentIndex(cbFont_->findText(currentFontName_));
    cbFontsize_->setEditText(QString::number(currentFontSize_));
    updatingStyleControls_ = false;
    for (QToolButton* button : {btnBold_, btnItalic_, btnUnderline_, btnCenter_, btnRight_})
        button->setChecked(false);
    btnLeft_->setChecked(true);
    paintSwatches();
    // An empty white note, unchanged and with nothing to undo.
    if (rvNotebook_)
        loadNote(QByteArray());
}

// A note is built in a document of its own before the editor shows it: the editor then lays out only as much as it
// shows and the rest in idle moments, so a long note opens as quickly as a short one.
void TNoteEditor::loadNote(const QByteArray& text, CaretStyle caretStyle) {
    // From here until the flag falls, changes and undo steps of the new document are neither
    // reported nor named. The calls at the end make up for the updates skipped meanwhile.
    loading_ = true;
    QTextDocument* document = freshDocument();
    const formats::NoteDocument note = formats::readNote(text).document;
    // Built without undo steps (the history starts after loading) and with its page colour, before it is shown.
    document->setUndoRedoEnabled(false);
    toTextDocument(note, *document);
    document->setUndoRedoEnabled(true);
    showDocument(document);
    // Must come before the caret's style is converted, because that reads styles_ and may append
    // to it. The numbers stamped on the new document refer to this sheet.
    styles_ = note.styles;
    QTextCursor start(document);
    rvNotebook_->setTextCursor(start);
    // Nothing is selected here, so only the format for text typed next changes and the note's text
    // keeps its styles.
    if (caretStyle == CaretStyle::Toolbar)
        applyTextConversion(TextConversion::Toolbar);
    // The document's history and the two name lists are emptied together. A name left over would
    // label a step that no longer exists.
    document->clearUndoRedoStacks();
    undoNames_.clear();
    redoNames_.clear();
    pendingAction_ = Typing;
    // Comes after the last change to the document, so a note just loaded counts as unmodified.
    document->setModified(false);
    loading_ = false;
    updateUndoRedo();
    editorSelectionChanged();
    updateStyleControls();
    syncEditorScrollBars();
}

// Copies the default font, text options, margin and style sheet from the document now shown, so
// changing documents does not change how text without explicit formats looks. The text edit is the
// parent of the new one.
QTextDocument* TNoteEditor::freshDocument() const {
    const QTextDocument* shown = rvNotebook_->document();
    auto* document = new QTextDocument(rvNotebook_);
    document->setDefaultFont(shown->defaultFont());
    document->setDefaultTextOption(shown->defaultTextOption());
    document->setDocumentMargin(shown->documentMargin());
    document->setDefaultStyleSheet(shown->defaultStyleSheet());
    return document;
}

// The editor deletes the document it showed before when that one was made here (a child of the editor).
void TNoteEditor::showDocument(QTextDocument* document) {
    // Cuts the old document off first, so nothing it still emits reaches the handlers. The
    // connections belong to a document, not to the editor, and have to be made again for each one.
    disconnect(rvNotebook_->document(), nullptr, this, nullptr);
    rvNotebook_->setDocument(document);
    connect(document, &QTextDocument::contentsChanged, this, &TNoteEditor::editorContentChanged);
    connect(document, &QTextDocument::undoCommandAdded, this, &TNoteEditor::undoCommandAdded);
}

// Styles found for foreign text during this reading go into the written note only. styles_ and the
// shown document stay as they are, so it can be called at any time without marking the note as
// changed.
QByteArray TNoteEditor::noteText() const {
    return formats::writeNote(fromTextDocument(*rvNotebook_->document(), styles_));
}

bool TNoteEditor::isModified() const {
    return rvNotebook_->document()->isModified();
}

void TNoteEditor::setModified(bool modified) {
    rvNotebook_->document()->setModified(modified);
}

QTextEdit* TNoteEditor::editor() const {
    return rvNotebook_;
}

QDialog* TNoteEditor::searchDialog() const {
    return finder_->dialog();
}

void TNoteEditor::btnSelectallClick() {
    rvNotebook_->selectAll();
    rvNotebook_->viewport()->update();
}

// The name moves between the lists before the undo itself, because undo() changes the document and
// editorContentChanged then rewrites the captions from the lists. With "typing" and "removing"
// recorded, "removing" moves over and the undo caption shows "typing".
void TNoteEditor::btnUndoClick() {
    QTextDocument* document = rvNotebook_->document();
    // Without this test a key press with nothing to undo would still move a name and set the lists
    // apart from the history.
    if (!document->isUndoAvailable())
        return;
    if (!undoNames_.isEmpty())
        redoNames_.append(undoNames_.takeLast());
    rvNotebook_->undo();
    updateUndoRedo();
}

// The mirror image of btnUndoClick: the last undone name goes back to the undo list before the
// document redoes its step.
void TNoteEditor::btnRedoClick() {
    QTextDocument* document = rvNotebook_->document();
    if (!document->isRedoAvailable())
        return;
    if (!redoNames_.isEmpty())
        undoNames_.append(redoNames_.takeLast());
    rvNotebook_->redo();
    updateUndoRedo();
}

void TNoteEditor::notAvailable() {
    skin::skMessage.MessageDlg(NotAvailable, MessageKind::Information, MessageButtons::Ok);
}

// Remembers the choice before applying it, since textToolbar reads the remembered name and not the
// box. The focus then returns to the text so that typing can go on.
void TNoteEditor::cbFontActivated(int index) {
    if (updatingStyleControls_ || index < 0)
        return;
    currentFontName_ = cbFont_->itemText(index);
    applyTextConversion(TextConversion::FontName);
    rvNotebook_->setFocus();
}

void TNoteEditor::cbFontsizeChanged(const QString& text) {
    if (updatingStyleControls_ || text.isEmpty())
        return;
    // Text that is no number, or a size outside the allowed range, gives 10 here: "abc", "0" and
    // "-4" all do.
    currentFontSize_ = fontSizeOf(text);
    applyTextConversion(TextConversion::FontSize);
    rvNotebook_->setFocus();
}

// The checks are set before the conversion, which reads them. A click on the button already
// checked would uncheck it, and the loop checks it again.
void TNoteEditor::alignClick(QToolButton* button) {
    for (QToolButton* other : {btnLeft_, btnCenter_, btnRight_})
        other->setChecked(other == button);
    applyParaConversion(ParaConversion::Alignment);
}

void TNoteEditor::btnColorClick() {
    const QColor chosen = skin::chooseColor(formats::toQColor(textSwatch_), this);
    // An invalid colour means nothing was chosen, and then neither the swatch nor the text
    // changes.
    if (!chosen.isValid())
        return;
    textSwatch_ = formats::fromQColor(chosen);
    paintSwatches();
    applyTextConversion(TextConversion::TextColor, textSwatch_);
}

void TNoteEditor::btnBackColorClick() {
    NoteColor color = formats::Transparent;
    const MessageResult answer = skin::skMessage.MessageDlg(
        QStringLiteral("Make the selected text background transparent?\n(YES - make transparent; NO - choose color)"),
        MessageKind::Information, MessageButtons::YesNo);
    // Yes goes straight on with the transparent colour; any other answer leads to the colour
    // chooser.
    if (answer != MessageResult::Yes) {
        // The chooser needs a real colour to start from, so white stands in for a transparent
        // swatch.
        const NoteColor preset = formats::isTransparent(backSwatch_) ? formats::White : backSwatch_;
        const QColor chosen = skin::chooseColor(formats::toQColor(preset), this);
        if (!chosen.isValid())
            return;
        color = formats::fromQColor(chosen);
    }
    backSwatch_ = color;
    paintSwatches();
    applyTextConversion(TextConversion::BackColor, color);
}

void TNoteEditor::btnBGColorClick() {
    const NoteColor current = documentBackground(rvNotebook_);
    const QColor chosen =
        skin::chooseColor(formats::toQColor(formats::isTransparent(current) ? formats::White : current), this);
    if (!chosen.isValid())
        return;
    // The page colour is an undoable change of the document like any other and gets a name of its
    // own. It is kept on the root frame and not in the style sheet.
    pendingAction_ = QStringLiteral("modifying");
    setDocumentBackground(rvNotebook_, formats::fromQColor(chosen));
    pendingAction_ = Typing;
    setModified(true);
    emit contentChanged();
}

void TNoteEditor::btnPBGColorClick() {
    NoteColor color = formats::Transparent;
    const MessageResult answer = skin::skMessage.MessageDlg(
        QStringLiteral(
            "Make the selected paragraph background transparent?\n(YES - make transparent; NO - choose color)"),
        MessageKind::Information, MessageButtons::YesNo);
    if (answer != MessageResult::Yes) {
        // There is no remembered swatch for paragraphs. The chooser starts from the background of
        // the caret's paragraph style.
        const NoteColor current = styles_.paraStyles.at(caretParaStyle()).backColor;
        const QColor chosen =
            skin::chooseColor(formats::toQColor(formats::isTransparent(current) ? formats::White : current), this);
        if (!chosen.isValid())
            return;
        color = formats::fromQColor(chosen);
    }
    applyParaConversion(ParaConversion::BackColor, color);
}

// Collects the state of the toolbar in one value for the style conversion. `chosen` is passed in
// separately, because it belongs to the command just given and not to a control.
formats::TextToolbar TNoteEditor::textToolbar(NoteColor chosen) const {
    formats::TextToolbar toolbar;
    toolbar.bold = btnBold_->isChecked();
    toolbar.italic = btnItalic_->isChecked();
    toolbar.underline = btnUnderline_->isChecked();
    toolbar.fontName = currentFontName_;
    toolbar.fontSize = currentFontSize_;
    toolbar.textSwatch = textSwatch_;
    toolbar.backSwatch = backSwatch_;
    toolbar.chosenColor = chosen;
    return toolbar;
}

// Only looks: a format without a number gets a style worked out on the spot, but nothing is
// appended to the sheet. Moving the caret through foreign text therefore leaves styles_ alone,
// unlike textStyleNumber.
formats::TextStyle TNoteEditor::caretTextStyle() const {
    const QTextCharFormat format = rvNotebook_->currentCharFormat();
    if (!format.hasProperty(TextStyleProperty))
        return textStyleOf(format);
    return styles_.textStyles.at(styleNumberOf(format, TextStyleProperty, styles_.textStyles.size()));
}

// Text pasted from elsewhere carries no style number: it gets the style that looks like it, appended if need be.
int TNoteEditor::textStyleNumber(const QTextCharFormat& format) {
    if (format.hasProperty(TextStyleProperty))
        return styleNumberOf(format, TextStyleProperty, styles_.textStyles.size());
    return formats::findOrAppendTextStyle(styles_, textStyleOf(format));
}

// A paragraph without a number counts as style 0 here, so the alignment buttons show that style
// for it.
int TNoteEditor::caretParaStyle() const {
    return styleNumberOf(rvNotebook_->textCursor().blockFormat(), ParaStyleProperty, styles_.paraStyles.size());
}

// The format of style `number`, keeping the hyperlink of the text it is given to.
QTextCharFormat TNoteEditor::styledFormat(int number, const QTextCharFormat& old) const {
    QTextCharFormat format = charFormat(styles_.textStyles.at(number));
    format.setProperty(TextStyleProperty, number);
    // A text style holds no target address, so the link has to be carried over from the old
    // format. Without this, making a link bold would turn it into plain text.
    if (old.isAnchor()) {
        format.setAnchor(true);
        format.setAnchorHref(old.anchorHref());
    }
    return format;
}

// Without a selection, only the format for the next typed text changes. With one, a first pass
// works out a new style for each run and a second pass applies them.
void TNoteEditor::applyTextConversion(TextConversion conversion, NoteColor chosen) {
    const formats::TextToolbar toolbar = textToolbar(chosen);
    const QTextCursor selection = rvNotebook_->textCursor();
    if (!selection.hasSelection()) {
        const int caret = textStyleNumber(rvNotebook_->currentCharFormat());
        const int number = formats::applyTextConversion(styles_, caret, conversion, toolbar);
        rvNotebook_->setCurrentCharFormat(styledFormat(number, rvNotebook_->currentCharFormat()));
        return;
    }
    struct Run {
        int from;
        int to;
        QTextCharFormat format;
    };
    // Runs are collected before anything is changed, because a new character format can split or
    // join fragments and upset the iteration over them.
    QList<Run> runs;
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QTextDocument* document = rvNotebook_->document();
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the selection. A fragment from 10 to 18 with 12 to 15 selected
            // gives 12 to 15, and with 5 to 14 selected it gives 10 to 14.
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            // Pictures are passed over: setCharFormat replaces the whole format, and the picture's
            // name and stored bytes are part of it.
            if (from >= to || fragment.charFormat().isImageFormat())
                continue;
            // Each run is converted from its own style, so making a selection bold keeps the
            // different fonts and colours in it.
            const int old = textStyleNumber(fragment.charFormat());
            const int number = formats::applyTextConversion(styles_, old, conversion, toolbar);
            runs.append({from, to, styledFormat(number, fragment.charFormat())});
        }
    }
    pendingAction_ = ChangingTextStyle;
    // A separate cursor does the work, so the user's selection and caret stay where they are.
    QTextCursor edit(document);
    // The edit block makes one undo step of all the runs, matching the one name set above.
    edit.beginEditBlock();
    for (const Run& run : runs) {
        edit.setPosition(run.from);
        edit.setPosition(run.to, QTextCursor::KeepAnchor);
        edit.setCharFormat(run.format);
    }
    edit.endEditBlock();
    pendingAction_ = Typing;
    updateStyleControls();
}

void TNoteEditor::applyParaConversion(ParaConversion conversion, NoteColor chosen) {
    formats::ParaToolbar toolbar;
    toolbar.left = btnLeft_->isChecked();
    toolbar.center = btnCenter_->isChecked();
    toolbar.right = btnRight_->isChecked();
    toolbar.chosenColor = chosen;
    const QTextCursor selection = rvNotebook_->textCursor();
    QTextDocument* document = rvNotebook_->document();
    // Whole paragraphs are converted, even those only partly selected. Without a selection both
    // ends lie in the caret's paragraph, which is then the only one. A selection that ends at the
    // very start of a paragraph includes it.
    const QTextBlock last = document->findBlock(selection.selectionEnd());
    // Positions are enough to find the blocks again in the second pass, since a change of block
    // format does not move any text.
    QList<std::pair<int, int>> blocks; // position, new style
    for (QTextBlock block = document->findBlock(selection.selectionStart()); block.isValid(); block = block.next()) {
        const int old = styleNumberOf(block.blockFormat(), ParaStyleProperty, styles_.paraStyles.size());
        blocks.append({block.position(), formats::applyParaConversion(styles_, old, conversion, toolbar)});
        if (block == last)
            break;
    }
    pendingAction_ = ParagraphModification;
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const auto& [position, number] : blocks) {
        QTextBlockFormat format = blockFormat(styles_.paraStyles.at(number));
        format.setProperty(ParaStyleProperty, number);
        edit.setPosition(position);
        edit.setBlockFormat(format);
    }
    edit.endEditBlock();
    pendingAction_ = Typing;
    updateStyleControls();
}

// Runs for each change of the document's content, undo and redo included. While a note is loading
// it stays silent, so opening a note is not reported as an edit.
void TNoteEditor::editorContentChanged() {
    if (loading_)
        return;
    syncEditorScrollBars();
    updateUndoRedo();
    emit contentChanged();
}

// Keeps the toolbar buttons and the menu items for cut and copy in step: they are usable only
// while something is selected.
void TNoteEditor::editorSelectionChanged() {
    const bool selected = rvNotebook_->textCursor().hasSelection();
    btnCut_->setEnabled(selected);
    btnCopy_->setEnabled(selected);
    cutItem_->setEnabled(selected);
    copyItem_->setEnabled(selected);
}

// Shows the style at the caret in the toolbar. Setting a button's check from here does not count
// as a click, so no conversion is applied.
void TNoteEditor::updateStyleControls() {
    const formats::TextStyle style = caretTextStyle();
    updatingStyleControls_ = true;
    // A font that is not installed is not in the list; findText then gives -1 and the box shows no
    // entry.
    cbFont_->setCurrentIndex(cbFont_->findText(style.fontName));
    cbFontsize_->setEditText(QString::number(style.size));
    btnBold_->setChecked(style.bold);
    btnItalic_->setChecked(style.italic);
    btnUnderline_->setChecked(style.underline);
    updatingStyleControls_ = false;
    // Justified paragraphs match none of the three buttons, so all of them are unchecked there.
    const formats::Alignment alignment = styles_.paraStyles.at(caretParaStyle()).alignment;
    btnLeft_->setChecked(alignment == formats::Alignment::Left);
    btnCenter_->setChecked(alignment == formats::Alignment::Center);
    btnRight_->setChecked(alignment == formats::Alignment::Right);
}

void TNoteEditor::undoCommandAdded() {
    if (loading_)
        return;
    // Called once for each new undo step. Typing that the document merges into the step before
    // adds no step, and so no second name.
    undoNames_.append(pendingAction_);
    // A new edit makes the document drop the steps that could be redone, so their names have to go
    // too.
    redoNames_.clear();
    updateUndoRedo();
}

void TNoteEditor::updateUndoRedo() {
    const QTextDocument* document = rvNotebook_->document();
    // The document decides what can be undone, and the names only follow. When it has no steps
    // left, names still in the list are dropped so they cannot label a later step.
    if (!document->isUndoAvailable())
        undoNames_.clear();
    if (!document->isRedoAvailable())
        redoNames_.clear();
    btnUndo_->setEnabled(document->isUndoAvailable());
    undoItem_->setEnabled(document->isUndoAvailable());
    // The caption ends with the newest name, as in "Undo typing". With no name it is just the
    // command.
    undoItem_->setText(QStringLiteral("&Undo ") + (undoNames_.isEmpty() ? QString() : undoNames_.last()));
    btnRedo_->setEnabled(document->isRedoAvailable());
    redoItem_->setEnabled(document->isRedoAvailable());
    redoItem_->setText(QStringLiteral("&Redo ") + (redoNames_.isEmpty() ? QString() : redoNames_.last()));
}

// Draws the two chosen colours into the button pictures. It has to be called after each change of
// a swatch, since nothing else refreshes them.
void TNoteEditor::paintSwatches() {
    btnColor_->setIcon(QIcon(skin::editorColorPicture(EditorGlyph::TextColor, formats::toQColor(textSwatch_))));
    btnBackColor_->setIcon(QIcon(skin::editorColorPicture(EditorGlyph::TextBackColor, formats::toQColor(backSwatch_))));
}

bool TNoteEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rvNotebook_ && event->type() == QEvent::KeyPress)
        return editorKeyPress(static_cast<QKeyEvent*>(event));
    if (watched == rvNotebook_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            QTextCursor cursor = rvNotebook_->textCursor();
            // Drops the selection but leaves the caret in place. The press then goes on to the
            // text edit as usual.
            cursor.clearSelection();
            rvNotebook_->setTextCursor(cursor);
        } else if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            // A link opens with Ctrl and a click: a plain click places the caret, as everywhere else in the text.
            const QString target = rvNotebook_->anchorAt(mouse->position().toPoint());
            if (!target.isEmpty()) {
                openLink(QUrl(target));
                // The press is kept from the text edit, so opening a link does not move the caret
                // or change the selection.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Undo and redo go through our own commands so that the names of the actions follow; the other edits are named
// before the editor makes them.
bool TNoteEditor::editorKeyPress(QKeyEvent* key) {
    if (key->matches(QKeySequence::Undo)) {
        btnUndoClick();
        return true;
    }
    // Ctrl+Y is accepted beside the platform's own key for redo, so the shortcut shown in the menu
    // works everywhere.
    if (key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y)) {
        btnRedoClick();
        return true;
    }
    // Only the name is set here. The key goes on to the text edit, and the undo step it causes
    // picks the name up. A Backspace records "removing", and the next letter typed sets the name
    // back to "typing".
    if (key->matches(QKeySequence::Cut) || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
        pendingAction_ = Removing;
    else if (key->matches(QKeySequence::Paste))
        pendingAction_ = Inserting;
    else
        pendingAction_ = Typing;
    return false;
}

} // namespace notebook
