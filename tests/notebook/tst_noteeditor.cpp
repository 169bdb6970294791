// The note editor: loading and saving a note's body, the toolbar's commands and the style conversions they make,
// the caret's style in the toolbar, undo and redo names, find and replace.

#include "formats/NoteFormat.h"
#include "formats/Rtf.h"
#include "notebook/LinkOpener.h"
#include "notebook/NoteBridge.h"
#include "notebook/NoteEditor.h"
#include "skin/Choosers.h"
#include "skin/SkMessage.h"

#include "Messages.h"
#include "Parts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace formats;
using notebook::TNoteEditor;

namespace {

// A note of one paragraph per text, all in "Normal text".
QByteArray plainNote(const QStringList& paragraphs, int paraStyle = 0, const StyleSheet& styles = defaultStyleSheet()) {
    // The note takes the whole sheet passed in, so `paraStyle` may name a style that the caller
    // appended to it.
    NoteDocument note;
    note.styles = styles;
    // A fresh document's own paragraphs are dropped first, so the note holds exactly one per entry
    // of `paragraphs`.
    note.paragraphs.clear();
    for (const QString& text : paragraphs)
        note.paragraphs.append(NoteParagraph{paraStyle, {textItem(0, text)}});
    return writeNote(note);
}

// `from` becomes the anchor and `to` the caret, so the toolbar shows the style at `to`. Positions
// count through the whole document, and each paragraph end takes one place: after a first
// paragraph of 10 characters the second begins at 11.
void select(QTextEdit* editor, int from, int to) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so nothing moves in the editor until the cursor is set back.
    editor->setTextCursor(cursor);
}

// Anchor and caret at the same place leave no selection, so a selection made earlier is dropped
// too.
void caretAt(QTextEdit* editor, int position) {
    select(editor, position, position);
}

// The text style of the run holding `text` in the saved note.
TextStyle savedStyleOf(const TNoteEditor& editor, const QString& text, int* number = nullptr) {
    // The style is read from the saved bytes rather than from the live editor, so each check made
    // through this helper also covers saving and reading back. The match is by substring and the
    // first run wins, so the text asked for should occur in one run only.
    const NoteDocument note = readNote(editor.noteText()).document;
    for (const NoteParagraph& paragraph : note.paragraphs) {
        for (const NoteItem& item : paragraph.items) {
            if (item.text.contains(text)) {
                // `number` is written only when a run is found. Callers start it at -1, which no
                // saved run can have as its index into the sheet.
                if (number)
                    *number = item.style;
                return note.styles.textStyles.at(item.style);
            }
        }
    }
    testsupport::fail(QStringLiteral("no run holds the text %1").arg(text));
    return {};
}

} // namespace

// Every test row works on an editor of its own, built by init() and removed by cleanup(). Message
// boxes and colour choosers are answered from lists that the test fills beforehand, so a test must
// queue its answers before the click that asks for them.
class TestNoteEditor : public QObject {
    Q_OBJECT

    QWidget* panel_ = nullptr;
    // Created as a child of `panel_`, so it goes when the panel is deleted and is never deleted by
    // itself.
    TNoteEditor* editor_ = nullptr;
    // Collects the messages shown since init() or since the test last cleared it. Tests check its
    // size as well as its entries, to catch a message too many.
    QList<skin::Message> messages_;
    // recordMessages() gets the address of this list, so a test can assign answers after init()
    // has run.
    QList<skin::MessageResult> answers_;

    // The default argument is evaluated where button() is called, so `where` names the line in the
    // test and not this helper.
    QToolButton* button(const char* name, std::source_location where = std::source_location::current()) {
        return testsupport::part<QToolButton>(editor_, name, where);
    }
    QTextEdit* rv() { return editor_->editor(); }
    // The keys go in at the caret and replace a selection if there is one, so a test places the
    // caret before it types.
    void type(const QString& text) {
        rv()->setFocus();
        QTest::keyClicks(rv(), text);
    }
    // Matching by prefix finds the undo and redo items whatever action name follows, such as
    // "&Undo typing". The ampersand is part of the caption and must be in the prefix. The menu is
    // asked for at each call, so no test keeps an item across a change.
    QAction* menuItem(const QString& prefix) {
        for (QAction* item : editor_->contextMenu()->actions())
            if (item->text().startsWith(prefix))
                return item;
        testsupport::fail(QStringLiteral("no menu item begins with %1").arg(prefix));
        return testsupport::standIn<QAction>();
    }

private slots:
    // Qt Test calls this before each test function, and before each row of one that has data.
    // Recording starts before the editor exists, so a message shown while it is being built would
    // be caught as well.
    void init() {
        messages_.clear();
        answers_.clear();
        testsupport::recordMessages(messages_, &answers_);
        panel_ = new QWidget;
        // The width leaves room for the tool panel, which toolbarButtonsAtTheirPlaces() expects to
        // be 431 wide. The height matters to pageScrollBarsFollowTheEditor(), which needs 60 lines
        // not to fit.
        panel_->resize(433, 265);
        editor_ = new TNoteEditor(panel_);
        panel_->show();
        // The tests that grab the viewport, and those that ask isVisible(), depend on a window
        // that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(panel_));
    }
    // Qt Test runs this after a failed test too, so nothing left over reaches the next one. The
    // panel goes first, while messages are still recorded.
    void cleanup() {
        delete panel_;
        testsupport::stopRecordingMessages();
        // Drops colours that were queued but never asked for; otherwise the next test's chooser
        // could receive them.
        skin::setNextColors({});
    }

    // Qt Test pairs a slot named X_data with the test X and runs X once for each row added here.
    void toolbarButtonsAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("hint");
        // Buttons within a group stand 24 apart, which is their width of 20 and a gap of 4. A new
        // group starts 32 after the last button, as from 75 to 107. The second row's top of 27 is
        // 3 + 20 + 4.
        const struct {
            const char* name;
            int left, top;
            const char* hint;
        } rows[] = {{"btnCut", 3, 3, "Cut"},
                    {"btnCopy", 27, 3, "Copy"},
                    {"btnPaste", 51, 3, "Paste"},
                    {"btnSelectall", 75, 3, "Select all"},
                    {"btnUndo", 107, 3, "Undo"},
                    {"btnRedo", 131, 3, "Redo"},
                    {"btnSearch", 163, 3, "Search"},
                    {"btnReplace", 187, 3, "Replace"},
                    {"btnPrint", 211, 3, "Print"},
                    {"btnPicture", 243, 3, "Picture"},
                    {"btnTable", 267, 3, "Table"},
                    {"btnHyperlink", 291, 3, "Hyperlink"},
                    {"btnBullets", 323, 3, "Bullets"},
                    {"btnNumbering", 347, 3, "Numbering"},
                    {"btnDecInd", 379, 3, "Decrease indent"},
                    {"btnIncInd", 403, 3, "Increase Indent"},
                    {"btnBold", 163, 27, "Bold"},
                    {"btnItalic", 187, 27, "Italic"},
                    {"btnUnderline", 211, 27, "Underline"},
                    {"btnLeft", 243, 27, "Align left"},
                    {"btnCenter", 267, 27, "Align center"},
                    {"btnRight", 291, 27, "Align right"},
                    {"btnColor", 323, 27, "Text color"},
                    {"btnBackColor", 347, 27, "Text background color"},
                    {"btnBGColor", 379, 27, "Background color"},
                    {"btnPBGColor", 403, 27, "Paragraph background color"}};
        // The button's object name also serves as the row's name, so a failure says which button
        // it concerns.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << QPoint(row.left, row.top)
                                    << QString::fromLatin1(row.hint);
    }
    void toolbarButtonsAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, hint);
        auto* tool = editor_->findChild<QWidget*>(QStringLiteral("palEditTool"));
        QVERIFY(tool);
        // The last button ends at 403 + 20 = 423 across and 27 + 20 = 47 down, so the panel leaves
        // a few pixels beyond both.
        QCOMPARE(tool->size(), QSize(431, 51));
        // The button is looked up inside the tool panel, so one placed elsewhere in the editor
        // would not be found.
        auto* control = tool->findChild<QToolButton*>(name);
        QVERIFY(control);
        // geometry() is relative to the button's parent, so the table's positions are those within
        // that parent and not on the screen.
        QCOMPARE(control->geometry(), QRect(position, QSize(20, 20)));
        QCOMPARE(control->toolTip(), hint);
        // The hint serves twice, as tooltip and as accessible description, and a change to one
        // must be made to the other. The accessible name only has to be present.
        QCOMPARE(control->accessibleDescription(), hint);
        QVERIFY(!control->accessibleName().isEmpty());
        QVERIFY(!control->icon().isNull());
    }

    // No note is loaded here, so these are the values that the toolbar has straight after
    // construction.
    void fontListsStartAtTheDefaults() {
        auto* font = editor_->findChild<QComboBox*>(QStringLiteral("cbFont"));
        auto* size = editor_->findChild<QComboBox*>(QStringLiteral("cbFontsize"));
        QCOMPARE(font->currentText(), QStringLiteral("Arial"));
        QStringList families;
        // The families depend on the machine, so only their order is checked and not their names
        // or number.
        for (int i = 0; i < font->count(); ++i)
            families.append(font->itemText(i));
        QStringList sorted = families;
        // Ignoring case matters: a plain sort would put a family with a small first letter after
        // all those with capitals.
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(families, sorted);
        QCOMPARE(size->currentText(), QStringLiteral("10"));
        // Checking the count and both ends pins the list's range without repeating its 16 entries.
        QCOMPARE(size->count(), 16);
        QCOMPARE(size->itemText(0), QStringLiteral("8"));
        QCOMPARE(size->itemText(15), QStringLiteral("72"));
        QVERIFY(button("btnLeft")->isChecked());
        QVERIFY(!button("btnBold")->isChecked());
    }

    void loadingClearsModifiedAndUndo() {
        // Typing first gives the editor a modified flag and an undo step, so the checks after
        // loading show that both were cleared and not merely never set.
        type(QStringLiteral("abc"));
        QVERIFY(editor_->isModified());
        editor_->loadNote(plainNote({QStringLiteral("stored")}));
        QVERIFY(!editor_->isModified());
        QCOMPARE(rv()->toPlainText(), QStringLiteral("stored"));
        QVERIFY(!button("btnUndo")->isEnabled());
        QVERIFY(!menuItem(QStringLiteral("&Undo"))->isEnabled());
        // The trailing space belongs to the caption: the action's name follows it, and with
        // nothing to undo that name is empty.
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo "));
        QCOMPARE(rv()->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void typingSetsModifiedAndSignals() {
        // Empty bytes load as an empty note, which is how several tests get a blank page.
        editor_->loadNote({});
        QSignalSpy changed(editor_, &TNoteEditor::contentChanged);
        QVERIFY(!editor_->isModified());
        type(QStringLiteral("x"));
        QVERIFY(editor_->isModified());
        // At least one signal is asked for, not exactly one, as a single key may change the
        // document in more than one step.
        QVERIFY(changed.count() >= 1);
        // The flag can be cleared without loading anything; the text typed so far stays.
        editor_->setModified(false);
        QVERIFY(!editor_->isModified());
    }

    // Typing into an empty note takes its look from the toolbar and not from "Normal text", so a
    // style has to be added to the sheet for it.
    void typingInAFreshNoteUsesTheToolbarsStyle() {
        editor_->loadNote({});
        type(QStringLiteral("Hello"));
        int number = -1;
        const TextStyle style = savedStyleOf(*editor_, QStringLiteral("Hello"), &number);
        // The default sheet holds text styles 0 to 5, so a number of 6 or more means an added one.
        QVERIFY(number >= 6);
        QVERIFY(!style.standard);
        QCOMPARE(style.fontName, QStringLiteral("Arial"));
        QCOMPARE(style.size, 10);
        // Green is the toolbar's starting text colour. Text loaded in style 0 is black, as the
        // bold test shows, so the colour tells the two sources apart.
        QCOMPARE(style.color, Green);
        QCOMPARE(style.backColor, Transparent);
        QVERIFY(!style.bold);
    }

    // Style commands convert: they look for a style equal to the run's own with the one change
    // made, and append it only if the sheet has none. Without the search, every click would make
    // the sheet grow.
    void boldTwiceOnNormalTextAppendsOneStyle() {
        editor_->loadNote(plainNote({QStringLiteral("one two")}));
        // The count is taken after loading, so styles that come with the note are not counted as
        // added.
        const qsizetype before = editor_->styleSheet().textStyles.size();
        select(rv(), 0, 3);
        QTest::mouseClick(button("btnBold"), Qt::LeftButton);
        // Style 0 made bold is not yet in the sheet, so this first click appends it.
        QCOMPARE(editor_->styleSheet().textStyles.size(), before + 1);
        // "one two" has "two" at 4 to 7. Selecting it must reset the button, or the next click
        // would switch bold off instead of on.
        select(rv(), 4, 7);
        QVERIFY(!button("btnBold")->isChecked()); // the caret's style is mirrored: "two" is not bold
        QTest::mouseClick(button("btnBold"), Qt::LeftButton);
        // The second conversion starts from the same style 0 and finds the style added for "one".
        QCOMPARE(editor_->styleSheet().textStyles.size(), before + 1);

        int one = -1;
        int two = -1;
        const TextStyle bold = savedStyleOf(*editor_, QStringLiteral("one"), &one);
        savedStyleOf(*editor_, QStringLiteral("two"), &two);
        // Both words must share one style number; two equal styles under different numbers would
        // mean the search failed.
        QCOMPARE(one, two);
        QVERIFY(bold.bold);
        QVERIFY(!bold.standard);
        // Only boldness changes in the conversion. Colour and font come from the run's old style
        // and not from the toolbar, whose own text colour is green.
        QCOMPARE(bold.color, Black);
        QCOMPARE(bold.fontName, QStringLiteral("Arial"));
        QVERIFY(button("btnBold")->isChecked());
        QVERIFY(editor_->isModified());
    }

    void alignmentButtonsAreExclusiveAndMirrorTheCaret_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << "btnLeft" << int(Qt::AlignLeft);
        QTest::newRow("center") << "btnCenter" << int(Qt::AlignHCenter);
        QTest::newRow("right") << "btnRight" << int(Qt::AlignRight);
    }
    void alignmentButtonsAreExclusiveAndMirrorTheCaret() {
        QFETCH(QString, name);
        QFETCH(int, alignment);
        // Paragraph style 1 of the default sheet is the centred one. Both paragraphs start with
        // it, so a change that spills into the second one shows up below.
        editor_->loadNote(plainNote({QStringLiteral("first"), QStringLiteral("second")}, 1)); // both centred
        caretAt(rv(), 1);
        QVERIFY(button("btnCenter")->isChecked());
        // With only a caret, the command works on the caret's paragraph. In the "center" row the
        // button is already checked, and the click must leave it so.
        QTest::mouseClick(button(name.toLatin1().constData()), Qt::LeftButton);
        const QStringList all = {QStringLiteral("btnLeft"), QStringLiteral("btnCenter"), QStringLiteral("btnRight")};
        for (const QString& other : all)
            QCOMPARE(button(other.toLatin1().constData())->isChecked(), other == name);
        // The mask removes the vertical flags that a block's alignment may carry, leaving the
        // horizontal part to compare.
        QCOMPARE(int(rv()->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask), alignment);
        // The second paragraph must still be centred, and the button must follow the caret there
        // and back.
        caretAt(rv(), rv()->document()->lastBlock().position());
        QVERIFY(button("btnCenter")->isChecked());
        caretAt(rv(), 0);
        QVERIFY(button(name.toLatin1().constData())->isChecked());
        const NoteDocument saved = readNote(editor_->noteText()).document;
        const ParaStyle first = saved.styles.paraStyles.at(saved.paragraphs.at(0).style);
        // In the note's format the alignment is a number: 0 for left, 1 for centre and 2 for
        // right.
        QCOMPARE(int(first.alignment), name == "btnLeft" ? 0 : name == "btnCenter" ? 1 : 2);
    }

    void indentSteps_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("indents");
        // A step is 20 and the limit 200: 120 goes to 140, 160, 180, 200, and a fifth click
        // changes nothing.
        QTest::newRow("increase to the limit") << 120 << "btnIncInd" << QList<int>{140, 160, 180, 200, 200};
        // 10 less a step of 20 would be negative, so the indent stops at 0 and stays there.
        QTest::newRow("decrease to zero") << 10 << "btnDecInd" << QList<int>{0, 0};
    }
    void indentSteps() {
        QFETCH(int, start);
        QFETCH(QString, command);
        QFETCH(QList<int>, indents);
        StyleSheet styles = defaultStyleSheet();
        ParaStyle indented;
        indented.leftIndent = start;
        // The default sheet has paragraph styles 0 and 1, so the appended one is number 2, the
        // number given to plainNote() below.
        styles.paraStyles.append(indented);
        editor_->loadNote(plainNote({QStringLiteral("text")}, 2, styles));
        for (int expected : indents) {
            QTest::mouseClick(button(command.toLatin1().constData()), Qt::LeftButton);
            // The block's margin is a floating-point number in the same unit as the stored indent,
            // hence the rounding before comparing.
            QCOMPARE(qRound(rv()->document()->firstBlock().blockFormat().leftMargin()), expected);
        }
        const NoteDocument saved = readNote(editor_->noteText()).document;
        // Only the last indent matters for saving; the steps on the way need not leave a trace in
        // the paragraph.
        QCOMPARE(saved.styles.paraStyles.at(saved.paragraphs.at(0).style).leftIndent, indents.last());
    }

    void fontSizeListApplies_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("size");
        QTest::newRow("from the list") << "14" << 14;
        // 13 is not among the list's entries, so this row shows that a size typed by hand is
        // accepted.
        QTest::newRow("own size") << "13" << 13;
        // Input that is no usable size, whether text or zero, leaves the run at 10 and puts "10"
        // back in the box.
        QTest::newRow("not a number") << "big" << 10;
        QTest::newRow("zero") << "0" << 10;
    }
    void fontSizeListApplies() {
        QFETCH(QString, typed);
        QFETCH(int, size);
        editor_->loadNote(plainNote({QStringLiteral("sized")}));
        select(rv(), 0, 5);
        auto* list = editor_->findChild<QComboBox*>(QStringLiteral("cbFontsize"));
        // The old size is selected so that the keys replace it; otherwise "14" would be added to
        // the "10" already there.
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), typed);
        // Return applies the typed size to the selection, which the editor keeps while the focus
        // is in the list.
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        QCOMPARE(savedStyleOf(*editor_, QStringLiteral("sized")).size, size);
        QCOMPARE(list->currentText(), QString::number(size));
    }

    void textColorPaintsAndApplies() {
        editor_->loadNote(plainNote({QStringLiteral("red")}));
        select(rv(), 0, 3);
        // The next chooser returns this colour without showing a dialog that would wait for a
        // user.
        skin::setNextColors({QColor(255, 0, 0)});
        QTest::mouseClick(button("btnColor"), Qt::LeftButton);
        // A NoteColor holds blue in the high byte and red in the low one, so QColor(255, 0, 0) is
        // stored as 0x0000FF.
        QCOMPARE(savedStyleOf(*editor_, QStringLiteral("red")).color, NoteColor(0x0000FF));
        // Cancelled: nothing changes.
        select(rv(), 0, 3);
        // An invalid QColor stands for a cancelled chooser. The run must keep its red and not turn
        // black.
        skin::setNextColors({QColor()});
        QTest::mouseClick(button("btnColor"), Qt::LeftButton);
        QCOMPARE(savedStyleOf(*editor_, QStringLiteral("red")).color, NoteColor(0x0000FF));
        // New typing takes the swatch's colour.
        caretAt(rv(), 3);
        // Loading another note does not reset the toolbar's colour: the red chosen before goes to
        // the text typed into the empty note.
        editor_->loadNote({});
        type(QStringLiteral("new"));
        QCOMPARE(savedStyleOf(*editor_, QStringLiteral("new")).color, NoteColor(0x0000FF));
    }

    void textBackgroundAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<NoteColor>("expected");
        // Yes settles the matter without a colour, so the colour in this row is never queued.
        QTest::newRow("transparent") << int(skin::MessageResult::Yes) << QColor() << Transparent;
        // Blue as QColor(0, 0, 255) becomes 0xFF0000 in the note's byte order.
        QTest::newRow("chosen colour") << int(skin::MessageResult::No) << QColor(0, 0, 255) << NoteColor(0xFF0000);
        // No followed by a cancelled chooser must leave the yellow that the test sets first.
        QTest::newRow("cancelled") << int(skin::MessageResult::No) << QColor() << NoteColor(0x00FFFF);
    }
    void textBackgroundAsksFirst() {
        QFETCH(int, answer);
        QFETCH(QColor, chosen);
        QFETCH(NoteColor, expected);
        editor_->loadNote(plainNote({QStringLiteral("marked")}));
        select(rv(), 0, 6);
        // A first round gives the text a yellow background. Without it the cancelled row could not
        // tell "unchanged" from "made transparent".
        answers_ = {skin::MessageResult::No};
        skin::setNextColors({QColor(255, 255, 0)});
        QTest::mouseClick(button("btnBackColor"), Qt::LeftButton);
        QCOMPARE(savedStyleOf(*editor_, QStringLiteral("marked")).backColor, NoteColor(0x00FFFF));
        // The first round's question is dropped, so the count below covers the second click only.
        messages_.clear();
        answers_ = {skin::MessageResult(answer)};
        if (answer == int(skin::MessageResult::No))
            skin::setNextColors({chosen});
        // The text is still selected from the first round, so the second click acts on the same
        // run.
        QTest::mouseClick(button("btnBackColor"), Qt::LeftButton);
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_.at(0).text, QStringLiteral("Make the selected text background transparent?\n"
                                                      "(YES - make transparent; NO - choose color)"));
        QCOMPARE(messages_.at(0).kind, skin::MessageKind::Information);
        QCOMPARE(messages_.at(0).buttons, skin::MessageButtons::YesNo);
        QCOMPARE(savedStyleOf(*editor_, QStringLiteral("marked")).backColor, expected);
    }

    void paragraphAndDocumentBackgrounds() {
        editor_->loadNote(plainNote({QStringLiteral("para")}));
        // No means choosing a colour, as with the text background.
        answers_ = {skin::MessageResult::No};
        skin::setNextColors({QColor(0, 255, 0)});
        // Nothing is selected, so the colour goes to the paragraph with the caret, through its
        // paragraph style.
        QTest::mouseClick(button("btnPBGColor"), Qt::LeftButton);
        NoteDocument saved = readNote(editor_->noteText()).document;
        QCOMPARE(saved.styles.paraStyles.at(saved.paragraphs.at(0).style).backColor, NoteColor(0x00FF00));

        editor_->loadNote(plainNote({QStringLiteral("page")}));
        // The spy is made after loading, so the signals it counts come from the background change
        // and not from the load.
        QSignalSpy changed(editor_, &TNoteEditor::contentChanged);
        skin::setNextColors({QColor(0, 0, 128)});
        QTest::mouseClick(button("btnBGColor"), Qt::LeftButton);
        QVERIFY(editor_->isModified());
        QVERIFY(changed.count() >= 1);
        saved = readNote(editor_->noteText()).document;
        // Unlike the paragraph's colour, this one is a field of the note itself and not of a
        // style. QColor(0, 0, 128) is stored as 0x800000.
        QCOMPARE(saved.background, NoteColor(0x800000));
        // The whole page shows the colour, below the text too, and undoing the change shows what is stored again.
        const auto bottomColour = [this] {
            // The sample is taken 3 pixels above the bottom edge, far below the single line of
            // text, so colouring only the text's area would not pass.
            const QImage shown = rv()->viewport()->grab().toImage();
            return shown.pixelColor(shown.width() / 2, shown.height() - 3);
        };
        QCOMPARE(bottomColour(), QColor(0, 0, 128));
        // The background change is an undo step like any edit. Both the stored value and the
        // painted page must go back.
        QTest::mouseClick(button("btnUndo"), Qt::LeftButton);
        QCOMPARE(readNote(editor_->noteText()).document.background, White);
        QCOMPARE(bottomColour(), QColor(Qt::white));
    }

    void unavailableCommandsSaySo_data() {
        QTest::addColumn<QString>("name");
        // The object name is the only thing that differs between the rows; all six buttons must
        // give the same message.
        for (const char* name : {"btnPrint", "btnPicture", "btnTable", "btnHyperlink", "btnBullets", "btnNumbering"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void unavailableCommandsSaySo() {
        QFETCH(QString, name);
        QTest::mouseClick(button(name.toLatin1().constData()), Qt::LeftButton);
        // Exactly one message also shows that the command did not go on to ask for anything else.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_.at(0).text, QStringLiteral("Not avaliable in this version"));
        QCOMPARE(messages_.at(0).kind, skin::MessageKind::Information);
        QCOMPARE(messages_.at(0).buttons, skin::MessageButtons::Ok);
    }

    void undoAndRedoNameTheirActions() {
        editor_->loadNote(plainNote({QStringLiteral("words")}));
        caretAt(rv(), 5);
        // Letters typed in a row join into one undo step, so the two of them count as a single
        // "typing" on the stack.
        type(QStringLiteral("ab"));
        QVERIFY(button("btnUndo")->isEnabled());
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo typing"));
        select(rv(), 0, 5);
        QTest::mouseClick(button("btnBold"), Qt::LeftButton);
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo changing text style"));
        // A new change leaves nothing to redo, so the button is off until something is undone.
        QVERIFY(!button("btnRedo")->isEnabled());
        // The step moves from undo to redo with its name. The undo item then shows the one below
        // it, the typing.
        QTest::mouseClick(button("btnUndo"), Qt::LeftButton);
        QCOMPARE(menuItem(QStringLiteral("&Redo"))->text(), QStringLiteral("&Redo changing text style"));
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo typing"));
        QVERIFY(button("btnRedo")->isEnabled());
        // The saved note is checked too, as the captions alone would not show that the style went
        // back.
        QVERIFY(!savedStyleOf(*editor_, QStringLiteral("words")).bold);
        QTest::mouseClick(button("btnRedo"), Qt::LeftButton);
        QVERIFY(savedStyleOf(*editor_, QStringLiteral("words")).bold);
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo changing text style"));
        QTest::mouseClick(button("btnUndo"), Qt::LeftButton);
        // The style step was undone by the click before, so this key undoes the typing, both
        // letters at once. It shows that the keyboard and the button work on the same stack.
        QTest::keyClick(rv(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rv()->toPlainText(), QStringLiteral("words"));
        QCOMPARE(menuItem(QStringLiteral("&Redo"))->text(), QStringLiteral("&Redo typing"));
        // Loading is not an undo step, so the stack is empty once the typing is gone and the
        // loaded text stays.
        QVERIFY(!button("btnUndo")->isEnabled());
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo "));
    }

    void cutAndCopyNeedASelection() {
        editor_->loadNote(plainNote({QStringLiteral("cut me")}));
        // The button and the menu item are checked in turn, since both must follow the selection.
        QVERIFY(!button("btnCut")->isEnabled());
        QVERIFY(!menuItem(QStringLiteral("&Copy"))->isEnabled());
        QTest::mouseClick(button("btnSelectall"), Qt::LeftButton);
        QVERIFY(button("btnCut")->isEnabled());
        QVERIFY(menuItem(QStringLiteral("&Copy"))->isEnabled());
        QTest::mouseClick(button("btnCut"), Qt::LeftButton);
        QCOMPARE(rv()->toPlainText(), QString());
        // Cutting has an action name of its own, "removing", which differs from the names for
        // typing and for style changes.
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo removing"));
    }

    void pastedTextKeepsItsLook() {
        NoteDocument note;
        // Text style 1 is the default sheet's heading, bold and blue. The plain run after it makes
        // sure that the paste lands in text of another style.
        note.paragraphs = {NoteParagraph{0, {textItem(1, QStringLiteral("Title")), textItem(0, QStringLiteral(" x"))}}};
        editor_->loadNote(writeNote(note));
        select(rv(), 0, 5);
        QTest::mouseClick(button("btnCopy"), Qt::LeftButton);
        // "Title x" has 7 characters, so this is the end of the text and the pasted word will take
        // 7 to 12.
        caretAt(rv(), 7);
        QTest::mouseClick(button("btnPaste"), Qt::LeftButton);
        QCOMPARE(rv()->toPlainText(), QStringLiteral("Title xTitle"));
        QVERIFY(button("btnBold")->isChecked()); // the caret follows the pasted heading
        // Only the pasted word is selected, so the original "Title" at the start keeps its style.
        select(rv(), 7, 12);
        QTest::mouseClick(button("btnItalic"), Qt::LeftButton);
        const NoteDocument saved = readNote(editor_->noteText()).document;
        // The italic run differs from the plain " x" before it, so it is saved as an item of its
        // own and is the last one.
        const NoteItem& pasted = saved.paragraphs.at(0).items.last();
        QCOMPARE(pasted.text, QStringLiteral("Title"));
        const TextStyle style = saved.styles.textStyles.at(pasted.style);
        // Adding italic must not lose the bold and the blue that came with the paste.
        QVERIFY(style.bold && style.italic);
        QCOMPARE(style.color, Blue);
    }

    // Copying between notes goes through the note's own format: the pasted text keeps its style (appended to a sheet
    // that lacks it), its link and its picture's bytes; other programs get plain text, and a lone picture as a picture.
    void copyingBetweenNotesKeepsStylesAndPictures() {
        // The unequal sides let the check of the copied picture's size notice swapped or scaled
        // dimensions.
        QImage blue(12, 8, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "png");
        StyleSheet styles = defaultStyleSheet();
        // The style starts as a copy of style 0 and differs in several fields at once, so a paste
        // that carries only some of them fails sameLook().
        TextStyle quote = styles.textStyles.at(0);
        quote.name = QStringLiteral("Quote");
        quote.italic = true;
        quote.color = Maroon;
        quote.size = 14;
        // The default sheet ends at 5, so the new style is number 6, which the first item below
        // uses.
        styles.textStyles.append(quote);
        NoteDocument source;
        source.styles = styles;
        source.paragraphs = {NoteParagraph{0,
                                           {textItem(6, QStringLiteral("Said")),
                                            textItem(4, QStringLiteral("web"), QStringLiteral("https://example.org/")),
                                            pictureItem(0, NotePicture{PictureFormat::Png, png, {0, 0}})}}};
        editor_->loadNote(writeNote(source));
        // The range is 4 for "Said", 3 for "web" and 1 for the picture, as a picture takes one
        // position in the text.
        select(rv(), 0, 8);
        QTest::mouseClick(button("btnCopy"), Qt::LeftButton);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied->hasFormat(notebook::NoteMimeType));
        // In plain text the picture is U+FFFC, the object replacement character, which is also how
        // toPlainText() shows it.
        QCOMPARE(copied->text(), QStringLiteral("Saidweb\uFFFC"));
        // The rich text is read back with the project's own reader and must hold the same
        // characters as the plain text.
        const formats::RtfReadResult rtf = formats::readRtf(copied->data(QStringLiteral("text/rtf")));
        QVERIFY2(rtf.ok(), qPrintable(rtf.errorText));
        QCOMPARE(plainText(rtf.document), QStringLiteral("Saidweb\uFFFC"));

        // This note has the default sheet alone, so style 6 of the copied text does not exist here
        // and must be added on pasting.
        editor_->loadNote(plainNote({QStringLiteral("Here: ")}));
        caretAt(rv(), 6);
        QTest::mouseClick(button("btnPaste"), Qt::LeftButton);
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo inserting"));
        const NoteDocument saved = readNote(editor_->noteText()).document;
        // Text copied from inside one paragraph joins the caret's paragraph and must not open a
        // new one.
        QCOMPARE(saved.paragraphs.size(), 1);
        const QList<NoteItem>& items = saved.paragraphs.first().items;
        // The four items are "Here: ", "Said", the link and the picture, so the indices 1 to 3
        // below are the pasted ones.
        QCOMPARE(items.size(), 4);
        // The looks are compared rather than the style numbers, as a style may get another number
        // in the new sheet.
        QVERIFY(sameLook(saved.styles.textStyles.at(items[1].style), quote));
        QCOMPARE(items[1].text, QStringLiteral("Said"));
        QCOMPARE(items[2].link, QStringLiteral("https://example.org/"));
        // The bytes and the size {0, 0} must be unchanged: the picture is carried as stored and
        // not encoded anew.
        QCOMPARE(items[3].picture, (NotePicture{PictureFormat::Png, png, {0, 0}}));
        // Pasted again, the style is found rather than appended once more.
        const qsizetype styleCount = saved.styles.textStyles.size();
        QTest::mouseClick(button("btnPaste"), Qt::LeftButton);
        QCOMPARE(editor_->styleSheet().textStyles.size(), styleCount);

        // The text is now 6 + 8 + 8 = 22 long, so the last position, 21 to 22, is the second
        // picture alone.
        select(rv(), 21, 22);
        QTest::mouseClick(button("btnCopy"), Qt::LeftButton);
        const QImage picture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
        QCOMPARE(picture.size(), QSize(12, 8));

        // A damaged note on the clipboard pastes what it can, here nothing.
        auto* damaged = new QMimeData;
        // The format's name is right but the bytes are not, so the reader has to cope with content
        // that it cannot use. setMimeData() takes over the object, so the test does not delete it.
        damaged->setData(notebook::NoteMimeType, QByteArray("not a note"));
        QGuiApplication::clipboard()->setMimeData(damaged);
        QTest::mouseClick(button("btnPaste"), Qt::LeftButton);
        // The second picture is still selected when the damaged data is pasted. With nothing to
        // insert, the paste must not remove the selection either.
        QCOMPARE(rv()->toPlainText(), QStringLiteral("Here: Saidweb\uFFFCSaidweb\uFFFC"));
    }

    // Another program's picture comes on the clipboard as image data alone; it pastes as a picture of the note.
    void aPictureAloneOnTheClipboardPastes() {
        editor_->loadNote(plainNote({QStringLiteral("Look: ")}));
        caretAt(rv(), 6);
        QImage shot(9, 7, QImage::Format_ARGB32);
        shot.fill(QColor(10, 200, 30));
        auto* clip = new QMimeData;
        clip->setImageData(shot);
        QGuiApplication::clipboard()->setMimeData(clip);
        // This confirms the setup: the clipboard offers no text, so only the image can account for
        // what is pasted.
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
        QTest::mouseClick(button("btnPaste"), Qt::LeftButton);
        QCOMPARE(rv()->toPlainText(), QStringLiteral("Look: \uFFFC"));
        QCOMPARE(menuItem(QStringLiteral("&Undo"))->text(), QStringLiteral("&Undo inserting"));
        const NoteDocument saved = readNote(editor_->noteText()).document;
        const NoteItem& pasted = saved.paragraphs.first().items.last();
        QCOMPARE(pasted.kind, NoteItem::Kind::Picture);
        // An image from the clipboard has no file bytes of its own, so it is stored as PNG, which
        // loses nothing.
        QCOMPARE(pasted.picture.format, PictureFormat::Png);
        const QImage stored = QImage::fromData(pasted.picture.data);
        QCOMPARE(stored.size(), QSize(9, 7));
        // (4, 3) is the middle of the 9 by 7 picture; its exact colour shows that the pixels came
        // through, not just the size.
        QCOMPARE(stored.pixelColor(4, 3), QColor(10, 200, 30));
        // The keyboard's paste takes it too.
        QTest::keyClick(rv(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rv()->toPlainText(), QStringLiteral("Look: \uFFFC\uFFFC"));
    }

    void rightClickRemovesTheSelection() {
        editor_->loadNote(plainNote({QStringLiteral("select me")}));
        select(rv(), 0, 6);
        // The button is on before the click, so its being off afterwards is a result of the click.
        QVERIFY(button("btnCopy")->isEnabled());
        QTest::mouseClick(rv()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!rv()->textCursor().hasSelection());
        QVERIFY(!button("btnCopy")->isEnabled());
        // The menu opened by the right click is closed here, so it does not stay up over the next
        // test.
        editor_->contextMenu()->close();
    }

    void contextMenuItems() {
        QStringList captions;
        QStringList keys;
        for (QAction* item : editor_->contextMenu()->actions()) {
            // Separators appear as "-", so the comparison covers the grouping as well as the
            // items' order. The menu ends with one.
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
            // toString() gives the shortcut in its portable form, the same on every platform, and
            // an empty string for separators.
            keys.append(item->shortcut().toString());
        }
        QCOMPARE(captions, (QStringList{"&Undo ", "&Redo ", "-", "&Cut", "&Copy", "&Paste", "Select &All", "-",
                                        "&Search", "&Find next", "&Replace", "-"}));
        QCOMPARE(keys, (QStringList{"Ctrl+Z", "Ctrl+Y", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A", "", "Ctrl+F", "F3",
                                    "Ctrl+R", ""}));
    }

    void findPresetsTheFirstLineAndFindsNext() {
        editor_->loadNote(plainNote({QStringLiteral("alpha beta"), QStringLiteral("gamma alpha")}));
        // The first paragraph takes 0 to 9 and its end takes 10, so 14 reaches three letters into
        // the second. The find box can hold one line only, so it is given "alpha beta" and not the
        // rest.
        select(rv(), 0, 14); // "alpha beta" and "gam"
        QTest::mouseClick(button("btnSearch"), Qt::LeftButton);
        QDialog* dialog = editor_->searchDialog();
        QVERIFY(dialog && dialog->isVisible());
        auto* findText = dialog->findChild<QLineEdit*>(QStringLiteral("editFindText"));
        QCOMPARE(findText->text(), QStringLiteral("alpha beta"));
        findText->setText(QStringLiteral("alpha"));
        // The caret stands just after the first letter of the first "alpha", so that one lies
        // behind the search and the next is the one to find.
        caretAt(rv(), 1);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnFindNext")), Qt::LeftButton);
        QCOMPARE(rv()->textCursor().selectedText(), QStringLiteral("alpha"));
        // The second paragraph starts at 11 and "gamma " takes 6 more, which gives 17.
        QCOMPARE(rv()->textCursor().selectionStart(), 17);
        QVERIFY(messages_.isEmpty());
        // The menu item repeats the dialog's search from the match just found. It does not wrap
        // round to the "alpha" at 0 but reports that nothing was found.
        menuItem(QStringLiteral("&Find next"))->trigger();
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_.at(0).text, QStringLiteral("Search string \"alpha\" not found."));
        QCOMPARE(messages_.at(0).kind, skin::MessageKind::Information);
        // Replace closes the find dialog and opens its own, with the same find text.
        QTest::mouseClick(button("btnReplace"), Qt::LeftButton);
        QDialog* replace = editor_->searchDialog();
        QVERIFY(replace && replace->isVisible());
        QVERIFY(replace->findChild<QLineEdit*>(QStringLiteral("editReplaceText")));
        // findChildren() counts hidden dialogs as well, so the find dialog must be gone and not
        // merely closed.
        QCOMPARE(editor_->findChildren<QDialog*>().size(), 1);
    }

    void replaceAllCounts() {
        editor_->loadNote(plainNote({QStringLiteral("a a a")}));
        // The caret is at the start, so all three matches lie ahead of it.
        caretAt(rv(), 0);
        QTest::mouseClick(button("btnReplace"), Qt::LeftButton);
        QDialog* dialog = editor_->searchDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit*>(QStringLiteral("editFindText"))->setText(QStringLiteral("a"));
        dialog->findChild<QLineEdit*>(QStringLiteral("editReplaceText"))->setText(QStringLiteral("b"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnReplaceAll")), Qt::LeftButton);
        QCOMPARE(rv()->toPlainText(), QStringLiteral("b b b"));
        // One message gives the total; there is none for each replacement, and no "not found" at
        // the end.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_.at(0).text, QStringLiteral("There were 3 replacements."));
    }

    void replaceOneAtATime() {
        editor_->loadNote(plainNote({QStringLiteral("cat Cat cat")}));
        caretAt(rv(), 0);
        QTest::mouseClick(button("btnReplace"), Qt::LeftButton);
        QDialog* dialog = editor_->searchDialog();
        dialog->findChild<QLineEdit*>(QStringLiteral("editFindText"))->setText(QStringLiteral("cat"));
        dialog->findChild<QLineEdit*>(QStringLiteral("editReplaceText"))->setText(QStringLiteral("dog"));
        // With the case respected, "Cat" at 4 is no match, which leaves those at 0 and 8.
        dialog->findChild<QCheckBox*>(QStringLiteral("chkMatchCase"))->setChecked(true);
        auto* replace = dialog->findChild<QPushButton*>(QStringLiteral("btnReplaceOne"));
        QTest::mouseClick(replace, Qt::LeftButton); // nothing selected: finds the first
        QCOMPARE(rv()->toPlainText(), QStringLiteral("cat Cat cat"));
        // The match at 0 is now selected, so this click replaces it and goes on to select the
        // next.
        QTest::mouseClick(replace, Qt::LeftButton);
        QCOMPARE(rv()->toPlainText(), QStringLiteral("dog Cat cat"));
        // "dog" is as long as "cat", so the last match is still at 8, and "Cat" was passed over.
        QCOMPARE(rv()->textCursor().selectionStart(), 8);
        QTest::mouseClick(replace, Qt::LeftButton);
        QCOMPARE(rv()->toPlainText(), QStringLiteral("dog Cat dog"));
        // The last replacement is made first, and only the search after it finds nothing and says
        // so.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_.at(0).text, QStringLiteral("Search string \"cat\" not found."));
    }

    void ctrlClickOpensAHyperlink() {
        NoteDocument note;
        note.paragraphs = {NoteParagraph{0, {textItem(4, QStringLiteral("site"), QStringLiteral("https://x.test/"))}}};
        editor_->loadNote(writeNote(note));
        QList<QUrl> opened;
        // The opener stands in for the system's browser and collects the addresses. It holds a
        // reference to the local list, so it is taken back before the addresses are compared.
        notebook::setLinkOpener([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        // The rectangle of a cursor at position 0 is the caret's place before the first letter, in
        // viewport coordinates. Moving 6 pixels to the right puts the click on the word.
        const QRect word = rv()->cursorRect(QTextCursor(rv()->document()));
        const QPoint inside = word.center() + QPoint(6, 0);
        // A plain click only places the caret, so that a link's text can be edited; Ctrl is what
        // opens it.
        QTest::mouseClick(rv()->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(rv()->viewport(), Qt::LeftButton, Qt::ControlModifier, inside);
        notebook::setLinkOpener({});
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://x.test/"))});
    }

    void toolbarMirrorsTheCaretsStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        // Each row's style has just one of the three attributes, so a button wired to the wrong
        // one fails in at least one row.
        QTest::newRow("Heading") << 1 << true << false << false;
        QTest::newRow("Keywords") << 3 << false << true << false;
        QTest::newRow("Jump 1") << 4 << false << false << true;
    }
    void toolbarMirrorsTheCaretsStyle() {
        QFETCH(int, style);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        NoteDocument note;
        // The copy keeps the row's attributes and changes only the size and the font, so the
        // buttons must stay the same while the lists change. It becomes style 6.
        TextStyle large = note.styles.textStyles.at(style);
        large.size = 24;
        large.fontName = QStringLiteral("No Such Font");
        note.styles.textStyles.append(large);
        note.paragraphs = {
            NoteParagraph{0,
                          {textItem(0, QStringLiteral("plain ")), textItem(style, QStringLiteral("styled")),
                           textItem(6, QStringLiteral("large"))}}};
        editor_->loadNote(writeNote(note));
        auto* font = editor_->findChild<QComboBox*>(QStringLiteral("cbFont"));
        auto* size = editor_->findChild<QComboBox*>(QStringLiteral("cbFontsize"));
        // "plain " takes 0 to 6, "styled" 6 to 12 and "large" 12 to 17, so 8, 14 and 3 each fall
        // inside one run.
        caretAt(rv(), 8);
        QCOMPARE(button("btnBold")->isChecked(), bold);
        QCOMPARE(button("btnItalic")->isChecked(), italic);
        QCOMPARE(button("btnUnderline")->isChecked(), underline);
        QCOMPARE(font->currentText(), QStringLiteral("Arial"));
        QCOMPARE(size->currentText(), QStringLiteral("10"));
        caretAt(rv(), 14);
        QCOMPARE(button("btnBold")->isChecked(), bold);
        // A font that the list does not have leaves it without a selection. Keeping the earlier
        // "Arial" would show a font that the text does not name.
        QCOMPARE(font->currentIndex(), -1);
        QCOMPARE(size->currentText(), QStringLiteral("24"));
        // Going back to plain text shows that the buttons are switched off again as well as on.
        caretAt(rv(), 3);
        QVERIFY(!button("btnBold")->isChecked() && !button("btnItalic")->isChecked());
        QVERIFY(!button("btnUnderline")->isChecked());
        QVERIFY(!editor_->isModified()); // mirroring changes nothing
    }

    void pageScrollBarsFollowTheEditor() {
        auto* vertical = editor_->findChild<QScrollBar*>(QStringLiteral("scrollbarNotebookV"));
        QVERIFY(vertical);
        QVERIFY(!vertical->isVisible());
        QStringList lines;
        // Sixty lines are far more than the panel's height can show, so the editor has to scroll.
        for (int i = 0; i < 60; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        editor_->loadNote(plainNote(lines));
        QScrollBar* own = rv()->verticalScrollBar();
        QVERIFY(own->maximum() > 0);
        QVERIFY(vertical->isVisible());
        // The outer bar's range is 2 longer than that of the editor's own bar, while their values
        // match one to one, as checked below.
        QCOMPARE(vertical->maximum(), own->maximum() + 2);
        QCOMPARE(vertical->singleStep(), 32);
        QCOMPARE(vertical->pageStep(), 128);
        // The click falls 30 pixels above the bar's lower end and must scroll down: here the outer
        // bar leads and the editor follows.
        QTest::mouseClick(vertical, Qt::LeftButton, Qt::NoModifier, QPoint(8, vertical->height() - 30));
        QVERIFY(vertical->value() > 0);
        QCOMPARE(own->value(), vertical->value());
        const int scrolled = vertical->value();
        // Now the other direction: the editor scrolls itself back to the caret, and the outer bar
        // has to follow.
        caretAt(rv(), 0);
        rv()->ensureCursorVisible();
        QVERIFY(own->value() < scrolled);
        QCOMPARE(vertical->value(), own->value());
        // An empty note needs no scrolling, so the bar hides again and does not keep the range of
        // the long note.
        editor_->loadNote({});
        QVERIFY(!vertical->isVisible());
    }

    // Pictures are decoded only when painted; they show all the same, and keep their bytes and sizes when saved.
    void picturesShowAndKeepTheirSizes() {
        // Pure red occurs nowhere else on the page, so counting red pixels measures the area that
        // the pictures cover.
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "png");
        NoteDocument note;
        // The same bytes are used twice. The size {0, 0} means the picture's own, 40 by 30, while
        // {20, 10} has it drawn smaller.
        note.paragraphs = {NoteParagraph{0,
                                         {textItem(0, QStringLiteral("Own size: ")),
                                          pictureItem(0, NotePicture{PictureFormat::Png, png, {0, 0}})}},
                           NoteParagraph{0, {pictureItem(0, NotePicture{PictureFormat::Png, png, {20, 10}})}}};
        editor_->loadNote(writeNote(note));

        // The conversion to RGB32 gives every pixel full alpha, which the comparison with qRgb()
        // needs.
        const QImage shown = rv()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int redPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                redPixels += shown.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        // 1200 pixels for the first picture and 200 for the second. The sum is 1400 only if both
        // are drawn whole and at their sizes.
        QCOMPARE(redPixels, 40 * 30 + 20 * 10);

        const NoteDocument saved = readNote(editor_->noteText()).document;
        QCOMPARE(saved.paragraphs.size(), 2);
        // The {0, 0} must come back as it was and not be replaced by the 40 by 30 found when
        // painting.
        QCOMPARE(saved.paragraphs[0].items.last().picture, (NotePicture{PictureFormat::Png, png, {0, 0}}));
        QCOMPARE(saved.paragraphs[1].items.last().picture, (NotePicture{PictureFormat::Png, png, {20, 10}}));
    }

    // A paragraph that begins a new page shows a dashed line above it, and keeps its page break when saved.
    void pageBreaksShowAndStay() {
        NoteDocument note;
        // The last field of the second paragraph is its page break; the first one leaves it at its
        // default, false.
        note.paragraphs = {NoteParagraph{0, {textItem(0, QStringLiteral("first page"))}},
                           NoteParagraph{0, {textItem(0, QStringLiteral("second page"))}, true}};
        editor_->loadNote(writeNote(note));
        const QTextBlock second = rv()->document()->lastBlock();
        // The block's top is in document coordinates. Nothing is scrolled, so it is also the row
        // in the viewport where the line is drawn.
        const int top = qFloor(rv()->document()->documentLayout()->blockBoundingRect(second).top());
        const QImage shown = rv()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int grey = 0;
        for (int x = 0; x < shown.width(); ++x)
            grey += shown.pixel(x, top) == qRgb(128, 128, 128) ? 1 : 0;
        // A dashed line has gaps: more than a third of the row must be grey, but not all of it,
        // which a solid line would give.
        QVERIFY2(grey > shown.width() / 3 && grey < shown.width(), qPrintable(QString::number(grey)));
        const NoteDocument saved = readNote(editor_->noteText()).document;
        QCOMPARE(saved.paragraphs.size(), 2);
        QVERIFY(!saved.paragraphs[0].pageBreak);
        QVERIFY(saved.paragraphs[1].pageBreak);
    }

    // This makes a picture for a person to look at. The test itself checks only that something was
    // grabbed, so a change in the look does not fail it.
    void renderedLook() {
        editor_->loadNote(plainNote({QStringLiteral("Plain words, "), QStringLiteral("centred heading")}));
        select(rv(), 0, 5);
        QTest::mouseClick(button("btnBold"), Qt::LeftButton);
        caretAt(rv(), rv()->document()->lastBlock().position());
        QTest::mouseClick(button("btnCenter"), Qt::LeftButton);
        // "Plain words, " has 13 characters, so the caret is at the end of the first paragraph and
        // not in the centred one.
        caretAt(rv(), 13);
        type(QStringLiteral("green typing"));
        const QImage image = panel_->grab().toImage();
        QVERIFY(!image.isNull());
        // The file goes to the system's temporary folder under a fixed name, so each run replaces
        // the last one's picture.
        image.save(QDir::temp().filePath(QStringLiteral("tessaly-noteeditor.png")));
    }
};

// The macro supplies main() with the application object that widgets need. The include after it
// brings in the meta-object code for Q_OBJECT, as the class is declared in a source file and not
// in a header.
QTEST_MAIN(TestNoteEditor)
#include "tst_noteeditor.moc"
