// Import and export on the notebook page, driven through its buttons with the file dialogs answered: every type
// both ways, cancelling, the type lists with and without LibreOffice (a stand-in program plays it), the progress
// panel while a converter works, and bad files giving the message that names them with the editor still usable.

#include "formats/Markdown.h"
#include "formats/NoteFormat.h"
#include "formats/Rtf.h"
#include "notebook/NoteEditor.h"
#include "notebook/NoteFiles.h"
#include "notebook/NoteStore.h"
#include "notebook/frame_Notebook.h"
#include "skin/Choosers.h"
#include "skin/Skin.h"

#include "Files.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace notebook;
using namespace testsupport;

namespace {

// The sample most round trips start from. Tests reach its parts by position: paragraph 1 holds the
// link as item 0 and the picture as item 1, and the bold "Title" is item 0 of paragraph 0.
// Reordering or inserting runs here therefore breaks assertions elsewhere, as well as the byte
// offset the truncated RTF case expects.
formats::NoteDocument richNote() {
    formats::NoteDocument note;
    note.background = 0xDDEEFF;
    formats::ParaStyle right;
    right.alignment = formats::Alignment::Right;
    right.leftIndent = 40;
    right.backColor = 0x00FFFF;
    // Paragraphs refer to their style by its number in the note's own list, so the style has to be
    // registered before the paragraph that uses it is built.
    const int rightNo = formats::findOrAppendParaStyle(note.styles, right);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    note.paragraphs = {
        formats::NoteParagraph{
            0, {formats::textItem(1, QStringLiteral("Title")), formats::textItem(0, QStringLiteral(" and café"))}},
        formats::NoteParagraph{rightNo,
                               {formats::textItem(4, QStringLiteral("a link"), QStringLiteral("https://x.org/")),
                                formats::pictureItem(0, {formats::PictureFormat::Png, png, QSize(0, 0)})}},
        formats::NoteParagraph{0, {formats::textItem(3, QStringLiteral("last line"))}}};
    return note;
}

// Reduces the types to their filter strings, so a whole list is compared in one go, order
// included.
QStringList descriptions(const QList<FileType>& types) {
    QStringList result;
    for (const FileType& type : types)
        result << type.filter();
    return result;
}

// A single-colour picture of 5 by 4 pixels. PNG is lossless, so a test can tell which file was
// really loaded by looking at one pixel of what comes back.
QByteArray pngOf(QColor color) {
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// Collects the pictures in reading order and keeps repeats, so a picture shown twice counts twice.
QList<formats::NotePicture> picturesOf(const formats::NoteDocument& note) {
    QList<formats::NotePicture> pictures;
    for (const formats::NoteParagraph& paragraph : note.paragraphs)
        for (const formats::NoteItem& item : paragraph.items)
            if (item.kind == formats::NoteItem::Kind::Picture)
                pictures.append(item.picture);
    return pictures;
}

// Relies on plainText putting a line feed between paragraphs. An entry equals a paragraph's text
// as long as that paragraph has no line break of its own.
QStringList paragraphTexts(const formats::NoteDocument& note) {
    return formats::plainText(note).split(QLatin1Char('\n'));
}

// The text style of the run that holds `text`, or a default style when none does.
formats::TextStyle styleOfRun(const formats::NoteDocument& note, const QString& text) {
    // The first run that contains the text wins, in reading order, so callers pass words that
    // occur in one place.
    for (const formats::NoteParagraph& paragraph : note.paragraphs)
        for (const formats::NoteItem& item : paragraph.items)
            if (item.kind == formats::NoteItem::Kind::Text && item.text.contains(text))
                return note.styles.textStyles.at(item.style);
    return {};
}

// Looks at the first run of a paragraph alone and passes over paragraphs that are empty or begin
// with a picture. The pointer leads into the note handed in, so it holds while that note lives and
// its paragraphs are left alone; null means no match.
const formats::NoteParagraph* paragraphStarting(const formats::NoteDocument& note, const QString& text) {
    for (const formats::NoteParagraph& paragraph : note.paragraphs)
        if (!paragraph.items.isEmpty() && paragraph.items.first().kind == formats::NoteItem::Kind::Text &&
            paragraph.items.first().text.startsWith(text))
            return &paragraph;
    return nullptr;
}

// What a reader sees of text: for each character its letter, and beside it which of bold (b), italic (i),
// underline (u) and strike-out (s) it has; blanks are compared without marks, since a writer keeps marks off them.
// A tab and a no-break space read as blanks, a line separator as a line break.
struct Seen {
    // The two members run in parallel: marks.at(i) belongs to text.at(i). Code that removes a
    // character must remove its entry in marks too, as the break-at-the-end case does.
    QString text;
    QStringList marks;
    bool operator==(const Seen&) const = default;
};

// Gives a fixed four-character code, so bold with underline is "b-u-" and plain text is "----".
// The fixed places keep codes comparable and failure messages readable.
QString marksCode(bool bold, bool italic, bool underline, bool strike) {
    return QString() + (bold ? u'b' : u'-') + (italic ? u'i' : u'-') + (underline ? u'u' : u'-') +
           (strike ? u's' : u'-');
}

// Adds text to what has been seen so far, one mark entry per character. For example "\tx" with
// code "b---" adds four blanks and an x to the text, and "blank" four times and then "b---" to the
// marks.
void see(Seen& seen, const QString& text, const QString& code) {
    for (QChar c : text) {
        // A tab goes through the same function as four single blanks, so text and marks grow by
        // four together. The note side and the document side agree only if a tab in the note comes
        // back as four blanks.
        if (c == QLatin1Char('\t')) {
            for (int i = 0; i < 4; ++i)
                see(seen, QStringLiteral(" "), code);
            continue;
        }
        if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
        // Qt's reader makes a new paragraph of a line break.
        if (c == QChar::LineSeparator || c == QLatin1Char('\n'))
            c = QChar::ParagraphSeparator;
        seen.text += c;
        // isSpace is also true for the paragraph separator, so separators are entered as "blank".
        // That is why callers can pass an empty code for them.
        seen.marks.append(c.isSpace() ? QStringLiteral("blank") : code);
    }
}

// Produces the expected side of the Markdown comparison straight from the note, with no writer or
// reader involved. seenInDocument builds the other side in the same form.
Seen seenInNote(const formats::NoteDocument& note) {
    Seen seen;
    for (const formats::NoteParagraph& paragraph : note.paragraphs) {
        // The separator goes between paragraphs, and the test is whether any text has been
        // gathered, so empty paragraphs at the very start of a note leave no trace.
        if (!seen.text.isEmpty())
            see(seen, QStringLiteral("\u2029"), {});
        for (const formats::NoteItem& item : paragraph.items) {
            const formats::TextStyle& style = note.styles.textStyles.at(item.style);
            // A picture stands as the object replacement character, the one Qt keeps in a
            // document's text at the place of an image, so both sides have the same length.
            see(seen,
                item.kind == formats::NoteItem::Kind::Picture ? QString(QChar::ObjectReplacementCharacter) : item.text,
                marksCode(style.bold, style.italic, style.underline, style.strikeOut));
        }
    }
    return seen;
}

// The same view of what Qt's reader made of a file. Blocks take the place of paragraphs and
// fragments the place of runs; because marks are noted per character, it does not matter where Qt
// splits its fragments.
Seen seenInDocument(const QTextDocument& document) {
    Seen seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            see(seen, QStringLiteral("\u2029"), {});
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Weights heavier than Bold count as bold too, so the code does not depend on the
            // exact weight the reader sets.
            see(seen, it.fragment().text(),
                marksCode(format.fontWeight() >= QFont::Bold, format.fontItalic(), format.fontUnderline(),
                          format.fontStrikeOut()));
        }
    }
    return seen;
}

} // namespace

// Each case runs against its own seeded store, its own page and its own temporary folder, made in
// init. Most cases load a note, answer the file dialog in advance, click a button and then look at
// three things: the note read back from the editor, the modified state of editor and page, and the
// messages the store helper collected. A few call importNoteFile, exportNoteFile or the writers
// directly when the page would hide what they check.
class TestNoteImport : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    std::unique_ptr<TfNotebook> page;
    std::unique_ptr<QTemporaryDir> folder;

    // Looked up afresh on each call because openPage replaces the page. A pointer kept from before
    // that call would lead to a destroyed editor.
    TNoteEditor* editor() const { return page->findChild<TNoteEditor*>(); }
    QPushButton* button(const char* name) const { return part<QPushButton>(page.get(), name); }
    QString file(const QString& name) const { return folder->filePath(name); }
    // Reads the note back from the bytes the editor gives out, so comparisons cover the editor's
    // own conversion and not just what the widget displays.
    formats::NoteDocument shown() const { return formats::readNote(editor()->noteText()).document; }

    // Replaces any page that is already open. It waits until the window is exposed because the
    // tests send it clicks and keys and check focus and visibility.
    void openPage() {
        page = std::make_unique<TfNotebook>(nullptr);
        page->OpenNotebookPage();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    // Loads a note without going through import. Tests rely on the editor counting as unmodified
    // afterwards, so that a later change of that state can be put down to the step under test.
    void showNote(const formats::NoteDocument& note) { editor()->loadNote(formats::writeNote(note)); }
    // The answer has to be queued before the click, since the click runs the dialog and the whole
    // export before it returns. An empty path plays the user cancelling.
    void exportTo(const QString& path) {
        skin::setNextFileNames({path});
        QTest::mouseClick(button("btnExport"), Qt::LeftButton);
    }
    // The click returns when the import is over, even where a thread or a converter does the work;
    // events are handled meanwhile. That is why tests can check results on the next line, and why
    // they watch progress with timers set up beforehand.
    void importFrom(const QString& path) {
        skin::setNextFileNames({path});
        QTest::mouseClick(button("btnImport"), Qt::LeftButton);
    }
    // A stand-in for LibreOffice: takes its arguments as soffice does, waits a little, and writes the output file:
    // for "rtf" a fixed RTF document, for any other format a copy of its input.
    QString fakeOffice() {
        const QString path = file(QStringLiteral("soffice"));
        // The backslashes are halved twice: by C++ and then by printf, so four here become one in
        // the file, which starts with {\rtf1. The half-second sleep gives the progress test time
        // to see the bar move. An input path containing "broken" makes the script write an error
        // to stderr and exit with 1, which plays a failed conversion.
        const QByteArray script =
            "#!/bin/sh\n"
            "while [ $# -gt 0 ]; do case $1 in --convert-to) fmt=$2; shift 2;;\n"
            "  --outdir) out=$2; shift 2;; -*) shift;; *) in=$1; shift;; esac; done\n"
            "sleep 0.5\n"
            "base=$(basename \"$in\"); base=${base%.*}\n"
            "case $in in *broken*) echo 'Error: source file could not be loaded' >&2; exit 1;; esac\n"
            "if [ \"$fmt\" = rtf ]; then printf '{\\\\rtf1 From the office\\\\par}' > \"$out/$base.rtf\";\n"
            "else cp \"$in\" \"$out/$base.$fmt\"; fi\n";
        // An empty path tells the caller that the script could not be written; the test checks for
        // it before going on.
        if (!writeFile(path, script))
            return {};
        // A newly written file is not executable, and the script could not be started as a program
        // without this bit.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }
    // Order matters here. The lookup is set first because the page makes its type lists when it
    // opens, and the empty answer keeps a LibreOffice installed on the test machine out of the
    // results. The store and the folder exist before the page is shown.
    void init() {
        setOfficeProgramLookup([] { return QString(); });
        seeded = std::make_unique<SeededStore>();
        folder = std::make_unique<QTemporaryDir>();
        openPage();
    }
    // The page goes before the store it was opened on. The dialog answers and the lookup live
    // outside this object, so they are cleared as well; otherwise an unused answer or a test's own
    // lookup would carry over into the next case.
    void cleanup() {
        page.reset();
        seeded.reset();
        skin::setNextFileNames({});
        setOfficeProgramLookup({});
    }

    void theOwnFormatRestoresTheDocumentExactly() {
        showNote(richNote());
        // The reference is what the editor holds after loading, not richNote() itself, so the
        // comparison at the end measures the file format and not adjustments made while loading.
        const formats::NoteDocument note = shown();
        QCOMPARE(note.background, richNote().background);
        exportTo(file(QStringLiteral("note.qva")));
        QVERIFY(QFile::exists(file(QStringLiteral("note.qva"))));
        // Exporting writes a copy elsewhere; it neither counts as a change nor needs a save.
        QVERIFY(!editor()->isModified());
        QVERIFY(!page->notebookModified());

        // An empty note goes in between, so the content found afterwards can only have come from
        // the file.
        showNote(formats::NoteDocument{});
        importFrom(file(QStringLiteral("note.qva")));
        QCOMPARE(shown(), note);
        QVERIFY(seeded->messages.isEmpty());
        // The import counts as a change of the selected note.
        QVERIFY(editor()->isModified());
        QVERIFY(page->notebookModified());
        QVERIFY(button("btnSave")->isEnabled());
        // After the import the caret is back in the text, so the user can type on without
        // clicking.
        QVERIFY(editor()->editor()->hasFocus());
    }

    // "expected" is compared as a beginning, not as the whole text, which is why the Markdown row
    // can stop after the link. The picture shows up as U+FFFC in the RTF and HTML rows; the plain
    // text row has no such character, since that format cannot carry it.
    void eachTypeExportsAndImports_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // the text after the way out and back
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("rtf") << "note.rtf"
                             << "Title and café\na link\uFFFC\nlast line" << QByteArray("{\\rtf1");
        QTest::newRow("html") << "note.html"
                              << "Title and café\na link\uFFFC\nlast line" << QByteArray("<!DOCTYPE");
        QTest::newRow("markdown") << "note.md"
                                  << "Title and café\na link" << QByteArray("**Title**");
        QTest::newRow("plain text") << "note.txt"
                                    << "Title and café\na link\nlast line" << QByteArray("Title and");
    }
    // The type is picked from the extension alone. Checking the first bytes before importing shows
    // that the right writer ran; a round trip by itself would also pass if two types were mixed up
    // in the same way both ways.
    void eachTypeExportsAndImports() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(QByteArray, starts);
        showNote(richNote());
        exportTo(file(name));
        QFile written(file(name));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(written.readAll().startsWith(starts), qPrintable(name));

        showNote(formats::NoteDocument{});
        importFrom(file(name));
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY2(formats::plainText(shown()).startsWith(expected), qPrintable(formats::plainText(shown())));
        QVERIFY(editor()->isModified());
    }

    // Goes beyond the text check of the table above: page colour, bold, link address, alignment,
    // indent and picture each have to survive RTF. The positions are those of richNote, so this
    // also shows that runs are not merged or split on the way.
    void rtfKeepsLooksAndLinks() {
        showNote(richNote());
        exportTo(file(QStringLiteral("note.rtf")));
        showNote(formats::NoteDocument{});
        importFrom(file(QStringLiteral("note.rtf")));
        const formats::NoteDocument note = shown();
        QCOMPARE(note.background, formats::NoteColor(0xDDEEFF));
        const formats::NoteItem& title = note.paragraphs.at(0).items.at(0);
        QVERIFY(note.styles.textStyles.at(title.style).bold);
        QCOMPARE(note.paragraphs.at(1).items.at(0).link, QStringLiteral("https://x.org/"));
        const formats::ParaStyle& para = note.styles.paraStyles.at(note.paragraphs.at(1).style);
        QCOMPARE(para.alignment, formats::Alignment::Right);
        QCOMPARE(para.leftIndent, 40);
        QCOMPARE(note.paragraphs.at(1).items.at(1).kind, formats::NoteItem::Kind::Picture);
    }

    void htmlHoldsItsPictures() {
        showNote(richNote());
        exportTo(file(QStringLiteral("note.html")));
        QFile written(file(QStringLiteral("note.html")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray html = written.readAll();
        // "note-picture:" is the name pictures go by inside the program. Left in the file it would
        // point to nothing for a browser.
        QVERIFY(!html.contains("note-picture:"));
        // The Base64 text is made from the sample's own PNG bytes, so the picture must be embedded
        // unchanged and not encoded again.
        QVERIFY(html.contains("src=\"data:image/png;base64," +
                              richNote().paragraphs.at(1).items.at(1).picture.data.toBase64()));
    }

    // An ODT file is a ZIP archive, hence "PK" at the start. The type name can be found in the raw
    // bytes because the mimetype entry is stored uncompressed. The lookup set in init finds no
    // office, so the export has to manage without one.
    void odtIsWrittenByQt() {
        showNote(richNote());
        exportTo(file(QStringLiteral("note.odt")));
        QFile written(file(QStringLiteral("note.odt")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray data = written.readAll();
        QVERIFY(data.startsWith("PK"));
        QVERIFY(data.contains("application/vnd.oasis.opendocument.text"));
        QVERIFY(seeded->messages.isEmpty());
    }

    void htmlKeepsThePageColour() {
        showNote(richNote());
        exportTo(file(QStringLiteral("page.html")));
        // Loading nothing resets the page to white, and the next line proves it. Without that step
        // the old colour could still be there and the import would seem to have restored it.
        editor()->loadNote({});
        QCOMPARE(shown().background, formats::White);
        importFrom(file(QStringLiteral("page.html")));
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(shown().background, richNote().background);
    }

    // The runs keep their fonts and the page its colour; unzip shows what the file holds, as an office reads it.
    void odtKeepsFontsAndThePageColour() {
        // The added run differs from style 0 in font and size alone, so the file must name two
        // fonts side by side, Arial and DejaVu Serif.
        formats::NoteDocument note = richNote();
        formats::TextStyle serif = note.styles.textStyles.at(0);
        serif.fontName = QStringLiteral("DejaVu Serif");
        serif.size = 13;
        note.paragraphs[2].items.append(
            formats::textItem(formats::findOrAppendTextStyle(note.styles, serif), QStringLiteral(" in serif")));
        showNote(note);
        const QString path = file(QStringLiteral("fonts.odt"));
        exportTo(path);
        QVERIFY(seeded->messages.isEmpty());
        // The XML inside the archive is compressed, so a plain search of the bytes would not find
        // it. Where unzip is missing the case is skipped, not failed.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            QSKIP("unzip is not installed");
        // Returns the unpacked content of one archive entry. A timeout or a failed unzip gives an
        // empty array, which then makes the checks on its content fail.
        const auto entry = [&](const QString& name) {
            QProcess process;
            process.start(unzip, {QStringLiteral("-p"), path, name});
            return process.waitForFinished(10000) && process.exitCode() == 0 ? process.readAllStandardOutput()
                                                                             : QByteArray();
        };
        const QByteArray content = entry(QStringLiteral("content.xml"));
        QVERIFY(content.contains("in serif"));
        QVERIFY(content.contains("fo:font-family=\"Arial\""));
        QVERIFY(content.contains("fo:font-family=\"DejaVu Serif\""));
        // Qt writes its empty format first, in "Sans"; no text uses it.
        QCOMPARE(content.count("fo:font-family=\"Sans\""), 1);
        // Matches Qt's output down to the line break and the indent, so that the one "Sans"
        // counted above is known to belong to style c0. A Qt that lays out this XML differently
        // would need new text here.
        QVERIFY(content.contains("style:name=\"c0\" style:family=\"text\">\n      <style:text-properties "
                                 "fo:font-family=\"Sans\"/>"));
        QVERIFY(!content.contains("text:style-name=\"c0\""));
        const QByteArray styles = entry(QStringLiteral("styles.xml"));
        // The page colour belongs to the page and not to a run, so it is looked for in styles.xml,
        // and the manifest has to list that entry for a reader to take it.
        QVERIFY2(styles.contains("fo:background-color=\"" + formats::toQColor(note.background).name().toLatin1() + '"'),
                 styles.constData());
        QVERIFY(entry(QStringLiteral("META-INF/manifest.xml")).contains("styles.xml"));
        // The whole archive still tests good, and its mimetype comes first, as the format asks.
        QProcess test;
        // unzip -t unpacks all entries and checks their checksums, so sizes or checksums that no
        // longer fit the content show up here.
        test.start(unzip, {QStringLiteral("-t"), path});
        QVERIFY(test.waitForFinished(10000));
        QCOMPARE(test.exitCode(), 0);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A ZIP entry begins with a header of 30 bytes followed by its name. Bytes 30 to 37 are
        // therefore the first entry's name, and "mimetype" has exactly eight letters.
        QCOMPARE(written.read(38).mid(30), QByteArray("mimetype"));
    }

    // With no extension to go by, the export falls back to the program's own format and adds .qva
    // to the name itself.
    void aNameWithoutExtensionGetsTheType() {
        showNote(richNote());
        exportTo(file(QStringLiteral("plain")));
        QVERIFY(QFile::exists(file(QStringLiteral("plain.qva"))));
    }

    // Import and export are both cancelled on a clean note. The folder listing at the end matters
    // as much as the note: a cancelled export must not leave even an empty file.
    void cancellingChangesNothing() {
        showNote(richNote());
        const QByteArray before = editor()->noteText();
        importFrom(QString());
        exportTo(QString());
        QCOMPARE(editor()->noteText(), before);
        QVERIFY(!editor()->isModified());
        QVERIFY(!page->notebookModified());
        QVERIFY(!button("btnSave")->isEnabled());
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
        QVERIFY(seeded->messages.isEmpty());
    }

    // The type lists are asked for again after the lookup changes, with no page involved, so this
    // shows that they follow the lookup at the time of the call.
    void typeListsShowWhatIsThere() {
        const QStringList fixed{QStringLiteral("Quova text format(*.qva)"), QStringLiteral("Rich text format(*.rtf)")};
        const QStringList text{QStringLiteral("HTML document(*.html *.htm)"), QStringLiteral("Markdown document(*.md)"),
                               QStringLiteral("Plain text(*.txt)")};
        QCOMPARE(descriptions(importFileTypes()), fixed + text);
        // Qt can write OpenDocument text but has no reader for it, so without an office the type
        // appears for export and not for import.
        QCOMPARE(descriptions(exportFileTypes()), fixed + text + QStringList{"OpenDocument text(*.odt)"});

        // The path need not exist, because nothing is started here; an answer that is not empty is
        // enough for the office types to appear.
        setOfficeProgramLookup([] { return QStringLiteral("/opt/office/soffice"); });
        const QStringList office{QStringLiteral("OpenDocument text(*.odt)"), QStringLiteral("Word document(*.docx)"),
                                 QStringLiteral("Word 97-2003 document(*.doc)")};
        QCOMPARE(descriptions(importFileTypes()), fixed + text + office);
        // With an office present, OpenDocument text stands among the office types and is not
        // listed a second time, so both lists come out equal.
        QCOMPARE(descriptions(exportFileTypes()), fixed + text + office);
    }

    void officeFormatsGoThroughLibreOfficeWithTheBarMoving() {
        const QString office = fakeOffice();
        QVERIFY(!office.isEmpty());
        setOfficeProgramLookup([office] { return office; });
        openPage(); // the lists are made when the page opens
        auto* bar = part<QProgressBar>(page.get(), "prgConvert");
        QWidget* panel = part<QWidget>(page.get(), "palConvert");
        QVERIFY(!panel->isVisible());
        // Every value the bar takes while it is shown, and how often a timer of the window ticked meanwhile.
        QList<int> seen;
        connect(bar, &QProgressBar::valueChanged, [&](int value) {
            if (panel->isVisible())
                seen << value;
        });
        int ticks = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] { ticks += panel->isVisible() ? 1 : 0; });
        // At 20 ms a tick, the script's half second allows for about 25 ticks. The check asks for
        // three, which leaves room for a slow machine.
        watch.start(20);

        QVERIFY(writeFile(file(QStringLiteral("letter.docx")), "not really a document"));
        importFrom(file(QStringLiteral("letter.docx")));
        QCOMPARE(formats::plainText(shown()), QStringLiteral("From the office"));
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY2(ticks >= 3, "the window processed events while the converter worked");
        QVERIFY2(seen.size() >= 2 && seen.last() > seen.first(), "the bar moved while the converter worked");
        QVERIFY(!panel->isVisible());

        showNote(richNote());
        exportTo(file(QStringLiteral("out.docx")));
        QFile written(file(QStringLiteral("out.docx")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("{\\rtf1")); // the stand-in copies the RTF it was given

        exportTo(file(QStringLiteral("broken.docx")));
        QCOMPARE(seeded->messages.size(), 1);
        QVERIFY(seeded->messages.first().text.startsWith(
            QStringLiteral("Unable to export file [%1]").arg(file(QStringLiteral("broken.docx")))));
        QVERIFY(seeded->messages.first().text.contains(QStringLiteral("source file could not be loaded")));
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Error);
    }

    // A large file is read while the window takes its events: the bar moves while the reader works.
    void aLargeImportShowsProgress() {
        formats::NoteDocument big;
        // Starts from no paragraphs at all, so that the block count checked below is exactly the
        // number appended.
        big.paragraphs.clear();
        const QString line = QStringLiteral("A line of a long report, written again and again to make it large. ");
        // The line is 67 characters long, so doubled and repeated 60,000 times it makes 8,040,000
        // characters. RTF's control words lift that over the 8,388,608 bytes checked below. The
        // style changes from 0 to 3 in turn, so neighbouring paragraphs cannot share one format.
        for (int i = 0; i < 60000; ++i)
            big.paragraphs.append(formats::NoteParagraph{0, {formats::textItem(i % 4, line + line)}});
        const QByteArray rtf = formats::writeRtf(big);
        QVERIFY(rtf.size() > 8 * 1024 * 1024);
        QVERIFY(writeFile(file(QStringLiteral("large.rtf")), rtf));
        auto* bar = part<QProgressBar>(page.get(), "prgConvert");
        QWidget* panel = part<QWidget>(page.get(), "palConvert");
        QList<int> seen;
        QTimer watch;
        // The bar is sampled by a timer here instead of through its signal, so a recorded value
        // proves two things at once: the event loop ran, and the bar stood there at that moment.
        connect(&watch, &QTimer::timeout, [&] {
            if (panel->isVisible())
                seen << bar->value();
        });
        watch.start(10);
        importFrom(file(QStringLiteral("large.rtf")));
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(editor()->editor()->document()->blockCount(), 60000);
        // Two samples are the least that can show movement. A read that blocked the window would
        // give none, since the timer could not fire.
        QVERIFY2(seen.size() >= 2, "the window processed events while the file was read");
        QVERIFY(seen.last() > seen.first());
    }

    // Rows differ in whether the note was modified before, because a failed import must neither
    // set that state nor clear it. Empty data means that no file is written at all.
    void badFilesAreNamedAndTheNoteStaysAsItWas_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("modifiedBefore");
        QTest::addColumn<QString>("reason"); // the second line of the message
        QByteArray newer = formats::writeNote(richNote());
        newer[8] = char(9); // version 9
        // Multiplying by 7 and cutting to a byte runs through all 256 values before repeating,
        // since 7 is odd. The 2000 bytes thus hold zeros and control characters, and the same ones
        // on each run.
        QByteArray binary(2000, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 7);
        // Cutting at 300 bytes makes byte 299 the last one, the number in the message. The reason
        // depends on that byte lying inside a control word, so a change to the RTF writer's header
        // or to richNote can call for another length or another text.
        QTest::newRow("truncated rtf") << "cut.rtf" << formats::writeRtf(richNote()).left(300) << false
                                       << "The file is cut short at byte 299: The file ends inside a control word.";
        QTest::newRow("garbage rtf") << "garbage.rtf" << QByteArray("Dear Ann, this is not RTF at all.") << true
                                     << "This is not an RTF file.";
        QTest::newRow("binary rtf") << "binary.rtf" << binary << false << "This is not an RTF file.";
        QTest::newRow("binary text") << "binary.txt" << binary << true << "This is not a text file.";
        QTest::newRow("newer own format")
            << "newer.qva" << newer << false << "The note was written by a newer version of the program.";
        QTest::newRow("missing") << "missing.rtf" << QByteArray() << false << "No such file or directory";
    }
    void badFilesAreNamedAndTheNoteStaysAsItWas() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(bool, modifiedBefore);
        QFETCH(QString, reason);
        if (!data.isEmpty())
            QVERIFY(writeFile(file(name), data));
        showNote(richNote());
        // Comes after showNote, because loading sets the modified state itself. The page's own
        // state is then read instead of assumed, so the test compares before and after without
        // fixing how the two are linked.
        editor()->setModified(modifiedBefore);
        const QByteArray before = editor()->noteText();
        const bool pageModifiedBefore = page->notebookModified();
        importFrom(file(name));
        QCOMPARE(seeded->messages.size(), 1);
        // Compared as a whole: the first line names the file with its full path, the second gives
        // the reason from the table.
        QCOMPARE(seeded->messages.first().text,
                 QStringLiteral("Unable to import file [%1]\n%2").arg(file(name), reason));
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Error);
        QCOMPARE(editor()->noteText(), before);
        QCOMPARE(editor()->isModified(), modifiedBefore);
        QCOMPARE(page->notebookModified(), pageModifiedBefore);
        QTextEdit* edit = editor()->editor();
        QVERIFY(edit->isEnabled());
        QVERIFY(button("btnImport")->isEnabled());
        // Enabled widgets alone would not show that the editor recovered, so the test types into
        // it and looks for the words.
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("still here"));
        QVERIFY(edit->toPlainText().contains(QStringLiteral("still here")));
    }

    // The user's own steps: type, Save, import a file that is not RTF, OK, Save; the saved note keeps its text.
    void aFailedImportLeavesTheSavedNote() {
        QByteArray noise(4096, '\0');
        // A small generator with a fixed start gives the same noise on each run. The unsigned
        // product wraps by definition, and the top byte is taken because the low bits of such a
        // generator repeat after a few steps.
        quint32 x = 12345;
        for (char& byte : noise) {
            x = x * 1103515245u + 12345u;
            byte = char(x >> 24);
        }
        QVERIFY(writeFile(file(QStringLiteral("noise.rtf")), noise));
        QTextEdit* edit = editor()->editor();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("Call the plumber"));
        // Saving first gives a clean page and a stored note, so that anything the failed import
        // disturbs stands out against both.
        QTest::mouseClick(button("btnSave"), Qt::LeftButton);
        QVERIFY(!page->notebookModified());
        importFrom(file(QStringLiteral("noise.rtf")));
        QCOMPARE(seeded->messages.size(), 1);
        QVERIFY(seeded->messages.first().text.startsWith(QStringLiteral("Unable to import file [")));
        QVERIFY(!page->notebookModified());
        QVERIFY(!button("btnSave")->isEnabled());
        QCOMPARE(edit->toPlainText(), QStringLiteral("Call the plumber"));
        button("btnSave")->click(); // disabled: nothing happens, as for the user
        // Asks the store and not the editor, since the point is what was kept on disk or in the
        // database behind the page.
        const std::optional<QByteArray> stored = noteText(seeded->data(), page->selectedId());
        QVERIFY(stored.has_value());
        // Trimmed because the comparison is about the words, not about blanks or breaks around
        // them.
        QCOMPARE(formats::plainText(formats::readNote(*stored).document).trimmed(), QStringLiteral("Call the plumber"));
    }

    // Text files in the encodings editors write; only a file that is not UTF-8 is said to be read otherwise.
    void plainTextFindsItsEncoding_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("guessed");
        // The dash, the curly quotes and the euro sign lie in the range 0x80 to 0x9F of
        // Windows-1252, where Latin-1 has control codes. Reading the file as Latin-1 would
        // therefore not pass.
        const QString word = QStringLiteral("Café crème – “déjà” €5");
        QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
        // Writes the two byte orders by hand. The euro sign, 0x20AC, becomes AC 20 in the
        // little-endian text and 20 AC in the other; é, 0x00E9, becomes E9 00 and 00 E9. The order
        // mark at the front is what tells them apart.
        for (const QChar c : word) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            utf16le.append(lo).append(hi);
            utf16be.append(hi).append(lo);
        }
        QTest::newRow("utf-8") << word.toUtf8() << word << false;
        QTest::newRow("utf-8 with its mark") << QByteArray("\xEF\xBB\xBF") + word.toUtf8() << word << false;
        QTest::newRow("utf-16 little end first") << utf16le << word << false;
        QTest::newRow("utf-16 big end first") << utf16be << word << false;
        // The d and the 5 are written as \x64 and \x35 because a hex escape takes in all hex
        // digits that follow: "\x93d" would be read as one number too large for a byte.
        QTest::newRow("windows-1252") << QByteArray("Caf\xE9 cr\xE8me \x96 \x93\x64\xE9j\xE0\x94 \x80\x35") << word
                                      << true;
        // These letters have the same codes in Latin-1 and Windows-1252, so such a file comes out
        // right although the message speaks of Windows-1252.
        QTest::newRow("latin-1") << QByteArray("Gr\xFC\xDF Gott, Fran\xE7oise")
                                 << QStringLiteral("Grüß Gott, Françoise") << true;
        // Plain ASCII is valid UTF-8 as well, so no encoding is guessed and the user is told
        // nothing.
        QTest::newRow("ascii") << QByteArray("plain words") << QStringLiteral("plain words") << false;
    }
    void plainTextFindsItsEncoding() {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(bool, guessed);
        QVERIFY(writeFile(file(QStringLiteral("words.txt")), data));
        importFrom(file(QStringLiteral("words.txt")));
        QCOMPARE(editor()->editor()->toPlainText(), text);
        QVERIFY(editor()->isModified());
        // A guess is reported as information and not as an error, since the text did arrive; the
        // message lets the user judge whether the letters look right.
        if (guessed) {
            QCOMPARE(seeded->messages.size(), 1);
            QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Information);
            QCOMPARE(seeded->messages.first().text,
                     QStringLiteral("The file [%1] was imported.\nThe file is not in UTF-8; it was read as "
                                    "Windows-1252 (Western European).")
                         .arg(file(QStringLiteral("words.txt"))));
        } else {
            QVERIFY(seeded->messages.isEmpty());
        }
    }

    // The upper half of Windows-1252 as the import reads it, through Qt's converter, which comes with ICU.
    void windows1252IsReadByItsTable() {
        // Checked first so that a Qt without this converter fails with its cause named, and not
        // with a puzzling difference in the text further down.
        QVERIFY2(QStringDecoder("windows-1252").isValid(), "this Qt has no Windows-1252 converter (built without ICU)");
        // Indexed by the byte less 0x80. The five codes the page leaves free keep their own value
        // as a placeholder, so the indexes stay right; the loop below skips them.
        constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        QByteArray bytes;
        QString expected;
        // An int is used because a char could not count past 0xFF and end the loop. Byte 0x80
        // takes High[0], the euro sign; from 0xA0 on the byte is itself the Unicode value. Less
        // the five free codes, 123 characters are compared.
        for (int c = 0x80; c <= 0xFF; ++c) {
            if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) { // left free by the code page
                bytes.append(char(c));
                expected.append(QChar(c < 0xA0 ? High[c - 0x80] : char16_t(c)));
            }
        }
        QVERIFY(writeFile(file(QStringLiteral("all.txt")), bytes));
        importFrom(file(QStringLiteral("all.txt")));
        // The bytes are not valid UTF-8, so the one message is the note about the encoding.
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(editor()->editor()->document()->toRawText(), expected); // no space for U+00A0
    }

    // 20,000 nested elements took Qt's reader seconds to minutes; the import flattens them below the limit and keeps
    // every text.
    void deeplyNestedHtmlIsFlattened_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::newRow("divs") << "<div>"
                              << "</div>";
        QTest::newRow("tables") << "<table><tr><td>"
                                << "</td></tr></table>";
    }
    void deeplyNestedHtmlIsFlattened() {
        QFETCH(QString, open);
        QFETCH(QString, close);
        constexpr int Depth = 20000;
        QString html = QStringLiteral("<html><body>");
        // Room for all tags at once: 20,000 times 11 characters plus 100 is 220,100 for the divs,
        // and 660,100 for the tables with their 33.
        html.reserve(Depth * (open.size() + close.size()) + 100);
        // The first opening tag is written here together with the words at the top, so the loop
        // starts at 1. That gives 20,000 opening tags against 20,000 closing ones, and "after"
        // stands outside them all.
        html += open + QStringLiteral("top words");
        for (int i = 1; i < Depth; ++i)
            html += open;
        html += QStringLiteral("deepest words");
        for (int i = 0; i < Depth; ++i)
            html += close;
        html += QStringLiteral("after</body></html>");
        QVERIFY(writeFile(file(QStringLiteral("deep.html")), html.toUtf8()));
        importFrom(file(QStringLiteral("deep.html")));
        QCOMPARE(seeded->messages.size(), 1);
        const skin::Message said = seeded->messages.first();
        QCOMPARE(said.kind, skin::MessageKind::Information);
        // The user is told that the structure was changed. This ties the test to the limit of 64
        // levels named in the message.
        QVERIFY2(said.text.contains(QStringLiteral("were nested deeper than 64 levels")), qPrintable(said.text));
        // Words from the outermost level, the innermost level and behind the nest must all be
        // there, so neither flattening nor an early stop may drop text.
        const QString text = editor()->editor()->toPlainText();
        QVERIFY(text.contains(QStringLiteral("top words")));
        QVERIFY(text.contains(QStringLiteral("deepest words")));
        QVERIFY(text.contains(QStringLiteral("after")));
        QVERIFY(editor()->isModified());
    }

    // Esc while a long file is read stops the import; the note stays as it was and nothing is said.
    void escCancelsALongImport_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("html") << "long.html";
        QTest::newRow("rtf") << "long.rtf";
    }
    // Both readers are covered, each with a file large enough to be interrupted. The second half
    // imports the same file to the end, which shows that the file itself was good.
    void escCancelsALongImport() {
        QFETCH(QString, name);
        formats::NoteDocument big;
        big.paragraphs.clear();
        const QString line = QStringLiteral("A line of a long report, written again and again to make it large. ");
        for (int i = 0; i < 60000; ++i)
            big.paragraphs.append(formats::NoteParagraph{0, {formats::textItem(i % 4, line + line)}});
        QByteArray data;
        if (name.endsWith(QLatin1String(".rtf"))) {
            data = formats::writeRtf(big);
        } else {
            QString html = QStringLiteral("<html><body>");
            // Both places marked %1 take the same line, so a paragraph has 149 characters and the
            // file about 8.9 million, comparable to the RTF case.
            for (int i = 0; i < 60000; ++i)
                html += QStringLiteral("<p><b>%1</b> %1</p>").arg(line);
            data = html.toUtf8();
        }
        QVERIFY(writeFile(file(name), data));
        showNote(richNote());
        editor()->setModified(false);
        const QByteArray before = editor()->noteText();
        QWidget* panel = part<QWidget>(page.get(), "palConvert");
        auto* bar = part<QProgressBar>(page.get(), "prgConvert");
        // Keeps the timer from sending Esc a second time, which could reach the page after the
        // import has ended, and later proves that the key was sent at all.
        bool pressed = false;
        QTimer watch;
        // Esc once the bar has moved: the file is being read on its thread by then.
        connect(&watch, &QTimer::timeout, [&] {
            if (panel->isVisible() && bar->value() > 0 && !pressed) {
                pressed = true;
                // The key goes where a real key press would, to the widget with the focus. The
                // page takes it when nothing has the focus, since keyClick needs a widget.
                QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : page.get(),
                                Qt::Key_Escape);
            }
        });
        // One millisecond, so that the key follows soon after the first movement of the bar. A
        // slow watch could find the import already finished.
        watch.start(1);
        importFrom(file(name));
        watch.stop();
        // If the read ends before the bar is seen to move, this fails and says so, instead of the
        // later checks failing for no clear reason.
        QVERIFY2(pressed, "Esc came while the file was read");
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY(!panel->isVisible());
        QCOMPARE(editor()->noteText(), before);
        QVERIFY(!editor()->isModified());
        QVERIFY(!page->notebookModified());
        QVERIFY(button("btnImport")->isEnabled());

        // The same file without Esc replaces the note, so the case above was the cancel.
        importFrom(file(name));
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY(editor()->noteText() != before);
        QVERIFY(editor()->isModified());
    }
    // The pictures are looked for beside the file, not in the folder the program runs in; one that is not there
    // is named in the remarks. Read on the import's own thread, as the page reads it.
    void relativePicturesAreFoundBesideTheFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("html") << "note.html"
                              << QByteArray("<p>Before <img src=\"pics/red.png\"> and <img src=\"gone.png\"></p>");
        QTest::newRow("markdown") << "note.md" << QByteArray("Before ![red](pics/red.png) and ![x](gone.png)\n");
    }
    // Runs the import twice: first directly, to look at the result with its remarks, then through
    // the page, to see that remark and picture both arrive there.
    void relativePicturesAreFoundBesideTheFile() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("notes/pics")));
        // Red beside the note and blue under the current folder, with the same relative path: the
        // colour of the imported picture tells which folder was searched.
        QVERIFY(writeFile(file(QStringLiteral("notes/pics/red.png")), pngOf(Qt::red)));
        QVERIFY(writeFile(file(QStringLiteral("notes/") + name), text));
        // The current folder holds a picture of the same name in another colour, which must not be taken.
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("elsewhere/pics")));
        QVERIFY(writeFile(file(QStringLiteral("elsewhere/pics/red.png")), pngOf(Qt::blue)));
        // The current folder belongs to the whole process. It is put back right after the import
        // and before the result is checked, because a failing check leaves the function at once
        // and would take the changed folder into later cases.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(file(QStringLiteral("elsewhere"))));
        int progressCalls = 0;
        const QList<FileType> types = importFileTypes();
        // typeIndexOfFile counts from 1 while the list counts from 0, hence the minus one. The
        // same step appears wherever a test picks a type by file name.
        const ImportResult imported =
            importNoteFile(file(QStringLiteral("notes/") + name), types.at(typeIndexOfFile(types, name) - 1),
                           [&](int) { ++progressCalls; });
        QDir::setCurrent(before);
        QVERIFY(imported.ok);
        QVERIFY(progressCalls > 0);
        const QList<formats::NotePicture> pictures = picturesOf(imported.document);
        // The missing picture leaves no empty picture behind in the note; it is reported in the
        // remarks alone.
        QCOMPARE(pictures.size(), 1);
        const QImage picture = QImage::fromData(pictures.first().data);
        QCOMPARE(picture.size(), QSize(5, 4));
        QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::red));
        QCOMPARE(imported.remarks.size(), 1);
        QVERIFY2(imported.remarks.first().contains(QStringLiteral("gone.png")), qPrintable(imported.remarks.first()));
        QVERIFY(!imported.remarks.first().contains(QStringLiteral("red.png")));

        // Through the page the remark reaches the user, and the picture the note.
        importFrom(file(QStringLiteral("notes/") + name));
        QCOMPARE(seeded->messages.size(), 1);
        QVERIFY(seeded->messages.first().text.contains(QStringLiteral("gone.png")));
        QCOMPARE(picturesOf(shown()).size(), 1);
    }

    // After an import the toolbar shows the font and size of the text at the caret, and typing there goes on in it.
    void theToolbarShowsTheImportedStyle() {
        QVERIFY(writeFile(file(QStringLiteral("serif.html")),
                          "<p><span style=\"font-family:'DejaVu Serif'; font-size:14pt; font-weight:700\">Serif "
                          "text</span></p>"));
        auto* font = part<QComboBox>(page.get(), "cbFont");
        auto* size = part<QComboBox>(page.get(), "cbFontsize");
        // Pins the starting state, so that the serif font seen after the import is a change and
        // not a leftover.
        QCOMPARE(font->currentText(), QStringLiteral("Arial"));
        // The font has to be among the choices of the box. Where it is not installed the case
        // stops here, before the import could be blamed.
        QVERIFY(font->findText(QStringLiteral("DejaVu Serif")) >= 0);
        importFrom(file(QStringLiteral("serif.html")));
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(font->currentText(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(size->currentText(), QStringLiteral("14"));
        QVERIFY(part<QAbstractButton>(page.get(), "btnBold")->isChecked());
        // The words are typed where the caret stands after an import, at the very start. That they
        // form one run with the imported text proves they took on its style exactly; any
        // difference would give two runs.
        QTest::keyClicks(editor()->editor(), QStringLiteral("New "));
        const formats::NoteDocument note = shown();
        QCOMPARE(note.paragraphs.first().items.size(), 1);
        QCOMPARE(note.paragraphs.first().items.first().text, QStringLiteral("New Serif text"));
        // Saves a picture of the page for looking at, when the variable names a folder. It has no
        // influence on the result.
        if (qEnvironmentVariableIsSet("NOTEBOOK_SHOTS"))
            page->grab().save(qEnvironmentVariable("NOTEBOOK_SHOTS") + QStringLiteral("/imported-serif.png"));
    }

    // Lists keep their bullets and numbers as text at the start of indented paragraphs, headings are larger and
    // bold, and an id on a heading makes no link.
    void listsAndHeadingsKeepTheirLook_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("html") << "list.html"
                              << QByteArray("<h1 id=\"top\">Big title</h1><h3>Small title</h3><p>Body text</p>"
                                            "<ul><li>apples</li><li>pears<ol><li>first</li><li>second</li></ol>"
                                            "</li></ul>");
        QTest::newRow("markdown") << "list.md"
                                  << QByteArray("# Big title\n\n### Small title\n\nBody text\n\n- apples\n"
                                                "- pears\n  1. first\n  2. second\n");
    }
    // The same content is written as HTML and as Markdown and must pass the same checks, so the
    // two readers cannot drift apart. The result is examined directly first and then once more
    // through the page.
    void listsAndHeadingsKeepTheirLook() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QVERIFY(writeFile(file(name), text));
        const QList<FileType> types = importFileTypes();
        const ImportResult imported = importNoteFile(file(name), types.at(typeIndexOfFile(types, name) - 1));
        QVERIFY(imported.ok);
        const formats::NoteDocument& note = imported.document;
        const QStringList texts = paragraphTexts(note);
        // The note has no list structure to inspect, so the bullet and the number have to be found
        // as characters at the start of the paragraph's text.
        for (const QString& expected : {QStringLiteral("\u2022 apples"), QStringLiteral("\u2022 pears"),
                                        QStringLiteral("1. first"), QStringLiteral("2. second")})
            QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1Char('|'))));
        // Gives -1 for a paragraph that was not found, a value that fails the checks on Body and
        // on the bullet, so a missing line is not mistaken for one without indent.
        const auto indentOf = [&](const QString& start) {
            const formats::NoteParagraph* paragraph = paragraphStarting(note, start);
            return paragraph == nullptr ? -1 : note.styles.paraStyles.at(paragraph->style).leftIndent;
        };
        QCOMPARE(indentOf(QStringLiteral("Body")), 0);
        QVERIFY(indentOf(QStringLiteral("\u2022 apples")) > 0);
        // The numbered list is nested in the bulleted one, and the deeper level must be visible as
        // a larger indent.
        QVERIFY(indentOf(QStringLiteral("1. first")) > indentOf(QStringLiteral("\u2022 apples")));

        const formats::TextStyle big = styleOfRun(note, QStringLiteral("Big title"));
        const formats::TextStyle small = styleOfRun(note, QStringLiteral("Small title"));
        const formats::TextStyle body = styleOfRun(note, QStringLiteral("Body text"));
        QVERIFY(big.bold);
        QVERIFY(small.bold);
        QVERIFY(!body.bold);
        QCOMPARE(body.size, 10);
        QVERIFY2(big.size > small.size && small.size > body.size, qPrintable(QString::number(big.size)));
        // The heading is one run: its first letter carries no empty link.
        for (const formats::NoteParagraph& paragraph : note.paragraphs)
            for (const formats::NoteItem& item : paragraph.items) {
                QVERIFY(item.link.isEmpty());
                QVERIFY(!note.styles.textStyles.at(item.style).hyperlink);
            }
        // "B" also begins "Body text", but the first match in reading order is "Big title", the
        // heading meant here.
        QCOMPARE(paragraphStarting(note, QStringLiteral("B"))->items.size(), 1);

        importFrom(file(name));
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(editor()->editor()->document()->firstBlock().text(), QStringLiteral("Big title"));
        if (qEnvironmentVariableIsSet("NOTEBOOK_SHOTS"))
            page->grab().save(qEnvironmentVariable("NOTEBOOK_SHOTS") + QStringLiteral("/lists-") + name + ".png");
    }
    // Markdown export read back by Qt's Markdown reader: the same text with the same bold, italic, underline and
    // strike-out, whatever the runs' order and blanks; lines that begin with blanks or with what Markdown takes for
    // a heading, list or quote stay text; pictures are found in the folder beside the file.
    void markdownReadsBackAsWritten_data() {
        // The rows give paragraphs and style numbers only; the styles behind the numbers are added
        // by the test, since a note's list of styles cannot come out of the table alone.
        QTest::addColumn<QList<formats::NoteParagraph>>("paragraphs");
        using formats::textItem;
        using P = formats::NoteParagraph;
        // Text styles appended in init of the case: 6 bold, 7 italic, 8 underline, 9 bold italic underline,
        // 10 bold italic, 11 strike-out.
        QTest::newRow("bold italic underline") << QList<P>{P{0, {textItem(9, QStringLiteral("all three"))}}};
        // Here one mark begins before another ends, as in bold, bold italic, italic. Markdown's
        // marks must nest, so the writer has to close and reopen them at the right places.
        QTest::newRow("marks that overlap")
            << QList<P>{P{0,
                          {textItem(6, QStringLiteral("bold")), textItem(10, QStringLiteral("both")),
                           textItem(7, QStringLiteral("italic")), textItem(0, QStringLiteral("plain")),
                           textItem(9, QStringLiteral("three")), textItem(6, QStringLiteral("back"))}}};
        // Emphasis signs are sensitive to their neighbours: in **(x)**y the closing stars stand
        // between a bracket and a letter and do not count as an end by the usual rule. The row
        // checks that the writer copes with such places.
        QTest::newRow("marks inside words and beside signs")
            << QList<P>{P{0,
                          {textItem(0, QStringLiteral("un")), textItem(8, QStringLiteral("der")),
                           textItem(0, QStringLiteral("line ")), textItem(6, QStringLiteral("(x)")),
                           textItem(0, QStringLiteral("y.")), textItem(11, QStringLiteral("z"))}}};
        // "** b **" is not bold in Markdown, since a mark may not have a blank on its inner side.
        // The blanks have to end up outside the marks without being lost.
        QTest::newRow("blanks at the edges")
            << QList<P>{P{0,
                          {textItem(0, QStringLiteral("a ")), textItem(6, QStringLiteral(" b ")),
                           textItem(8, QStringLiteral("under lined ")), textItem(11, QStringLiteral("gone")),
                           textItem(0, QStringLiteral(" c"))}}};
        // A tab or four blanks at the start of a line mean a code block in Markdown; the check for
        // fixed-pitch text below would catch that.
        QTest::newRow("a tab first") << QList<P>{P{0, {textItem(0, QStringLiteral("\tindented text"))}},
                                                 P{0, {textItem(0, QStringLiteral("    four blanks"))}}};
        QTest::newRow("markdown signs as text") << QList<P>{
            P{0, {textItem(0, QStringLiteral("# not a heading *x* _y_ [z](w) <b> a\\b & c | d"))}},
            P{0, {textItem(0, QStringLiteral("1. not a list"))}}, P{0, {textItem(0, QStringLiteral("- nor this"))}},
            P{0, {textItem(0, QStringLiteral("> no quote"))}}};
        // A break at the end of a paragraph shows nothing in Markdown; it must not leave a backslash behind.
        QTest::newRow("a break at the end")
            << QList<P>{P{0, {textItem(6, QStringLiteral("last\n"))}}, P{0, {textItem(0, QStringLiteral("next"))}}};
        QTest::newRow("line breaks and a link")
            << QList<P>{P{0,
                          {textItem(6, QStringLiteral("first\n\tsecond")),
                           textItem(0, QStringLiteral(" see "), QStringLiteral("https://x.org/a b")),
                           textItem(7, QStringLiteral("end"))}}};
    }
    void markdownReadsBackAsWritten() {
        QFETCH(QList<formats::NoteParagraph>, paragraphs);
        formats::NoteDocument note;
        // The order fixes the style numbers used in the table: the first entry becomes 6, bold,
        // and the last one 11, strike-out. New styles belong at the end.
        for (const auto& [bold, italic, underline, strike] : {std::tuple{true, false, false, false},
                                                              {false, true, false, false},
                                                              {false, false, true, false},
                                                              {true, true, true, false},
                                                              {true, true, false, false},
                                                              {false, false, false, true}}) {
            formats::TextStyle style;
            style.bold = bold;
            style.italic = italic;
            style.underline = underline;
            style.strikeOut = strike;
            note.styles.textStyles.append(style);
        }
        note.paragraphs = paragraphs;
        const QString path = file(QStringLiteral("back.md"));
        QString errorText;
        // Writes through the export function without the page, so the note keeps exactly the runs
        // of the table and is not rearranged by a trip through the editor.
        QVERIFY2(
            exportNoteFile(note, path, exportFileTypes().at(typeIndexOfFile(exportFileTypes(), path) - 1), errorText),
            qPrintable(errorText));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString markdown = QString::fromUtf8(written.readAll());
        // Qt's reader is used and not the program's own import, so an error shared by writer and
        // importer cannot cancel itself out.
        QTextDocument read;
        read.setMarkdown(markdown);
        Seen expected = seenInNote(note);
        // The note reads as "last", break, paragraph end, "next", which gives two separators in a
        // row. The trailing break is not expected back, so one separator is taken out, from the
        // text and from the marks at the same index.
        if (QTest::currentDataTag() == QByteArray("a break at the end")) {
            const qsizetype at = expected.text.indexOf(QChar::ParagraphSeparator);
            expected.text.remove(at, 1);
            expected.marks.remove(at);
        }
        // The text is compared by itself first, because a plain difference in words is easier to
        // read in a failure than the list of marks.
        QCOMPARE(seenInDocument(read).text, expected.text);
        QVERIFY2(seenInDocument(read) == expected,
                 qPrintable(markdown + QLatin1Char('\n') + seenInDocument(read).marks.join(QLatin1Char(' '))));
        // None of the lines may have turned into structure: no heading, no list and, shown by the
        // fixed pitch, no code.
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().headingLevel(), 0);
            QVERIFY(block.textList() == nullptr);
            QVERIFY(!block.charFormat().fontFixedPitch());
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                QVERIFY2(!it.fragment().charFormat().fontFixedPitch(), qPrintable(markdown));
                // The blank in the address has to be written as %20, since a bare blank would end
                // the address in Markdown's link form.
                if (it.fragment().charFormat().isAnchor())
                    QCOMPARE(it.fragment().charFormat().anchorHref(), QStringLiteral("https://x.org/a%20b"));
            }
        }
    }

    // Many notes of random runs (words, blanks, signs, line breaks, every mix of marks) read back as written.
    void randomNotesReadBackFromMarkdown() {
        // The fixed start value makes the same 300 notes on each run, so a failure can be
        // repeated.
        QRandomGenerator random(20270102);
        // Marks change between words here, as they mostly do: where they change inside a word beside other marks
        // ("a.b**_~~word") Qt's reader does not take all of them back.
        const QStringList words{QStringLiteral("word"), QStringLiteral(" "),    QStringLiteral("two words"),
                                QStringLiteral("a.b"),  QStringLiteral("\t"),   QStringLiteral("\n"),
                                QStringLiteral("x y "), QStringLiteral("it's"), QStringLiteral("a*b_c~d")};
        int checked = 0;
        for (int round = 0; round < 300; ++round) {
            formats::NoteDocument note;
            // The four low bits stand for bold, italic, underline and strike-out, and the styles
            // land at numbers 6 to 20, that is marks plus 5. Marks 5, bold with underline, becomes
            // style 10.
            for (int marks = 1; marks < 16; ++marks) {
                formats::TextStyle style;
                style.bold = (marks & 1) != 0;
                style.italic = (marks & 2) != 0;
                style.underline = (marks & 4) != 0;
                style.strikeOut = (marks & 8) != 0;
                note.styles.textStyles.append(style);
            }
            formats::NoteParagraph paragraph;
            const int runs = 1 + int(random.bounded(6));
            for (int i = 0; i < runs; ++i) {
                QString text;
                for (int n = 1 + int(random.bounded(3)); n > 0; --n)
                    text += words.at(int(random.bounded(int(words.size()))));
                // The first run stays plain. For the others 0 means plain and 1 to 15 a mix of
                // marks; adding 5 gives the style number. The blank put in front of those runs
                // keeps the change of marks between words.
                const int style = i == 0 ? 0 : int(random.bounded(16)); // 0, or 6..20: every mix of marks
                if (i > 0)
                    text.prepend(QLatin1Char(' '));
                paragraph.items.append(formats::textItem(style == 0 ? 0 : style + 5, text));
            }
            // Blanks at the end of a line and a break at the end are not kept by Markdown; leave them out here.
            for (formats::NoteItem& item : paragraph.items) {
                item.text.replace(QRegularExpression(QStringLiteral("[ \t]+\n")), QStringLiteral("\n"));
                // Two breaks with nothing but blanks between them would make an empty line, which
                // ends a paragraph in Markdown. A z is put between them, so "\n \n" becomes
                // "\nz\n".
                item.text.replace(QRegularExpression(QStringLiteral("\n[ \t]*\n")), QStringLiteral("\nz\n"));
            }
            // With a letter at both ends the paragraph cannot begin or end with a blank or a
            // break, whatever words were drawn.
            paragraph.items.first().text.prepend(QLatin1Char('A'));
            paragraph.items.last().text.append(QLatin1Char('Z'));
            note.paragraphs = {paragraph};
            note = formats::normalized(note);
            const QString markdown =
                formats::writeMarkdown(note, [](const formats::NotePicture&) { return QString(); });
            QTextDocument read;
            read.setMarkdown(markdown);
            Seen expected = seenInNote(note);
            Seen seen = seenInDocument(read);
            // Blanks around a line break are Markdown's to drop.
            static const QRegularExpression aroundBreak(QStringLiteral(" *\u2029 *"));
            const QString expectedText = expected.text.replace(aroundBreak, QStringLiteral("\u2029"));
            const QString seenText = seen.text.replace(aroundBreak, QStringLiteral("\u2029"));
            QVERIFY2(seenText == expectedText, qPrintable(markdown + QStringLiteral(" => ") + seenText));
            // Dropping blanks around breaks has shortened the texts but not the mark lists, so
            // positions no longer match. Only the marks of visible characters are compared, in
            // their order.
            QStringList expectedMarks;
            QStringList seenMarks;
            for (qsizetype i = 0; i < expected.marks.size(); ++i)
                if (expected.marks.at(i) != QStringLiteral("blank"))
                    expectedMarks.append(expected.marks.at(i));
            for (qsizetype i = 0; i < seen.marks.size(); ++i)
                if (seen.marks.at(i) != QStringLiteral("blank"))
                    seenMarks.append(seen.marks.at(i));
            QVERIFY2(seenMarks == expectedMarks,
                     qPrintable(markdown + QStringLiteral(" => ") + seenMarks.join(QLatin1Char(' ')) +
                                QStringLiteral(" / ") + expectedMarks.join(QLatin1Char(' '))));
            ++checked;
        }
        QCOMPARE(checked, 300);
    }

    void markdownPicturesGoBesideTheFile() {
        formats::NoteDocument note;
        const formats::NotePicture red{formats::PictureFormat::Png, pngOf(Qt::red), QSize(0, 0)};
        const formats::NotePicture green{formats::PictureFormat::Png, pngOf(Qt::green), QSize(0, 0)};
        // Red appears twice and green once, in two paragraphs: three places that show a picture,
        // but two different pictures to store.
        note.paragraphs = {formats::NoteParagraph{0,
                                                  {formats::textItem(0, QStringLiteral("Red ")),
                                                   formats::pictureItem(0, red), formats::pictureItem(0, green)}},
                           formats::NoteParagraph{0, {formats::pictureItem(0, red)}}};
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("out")));
        // The blank in the name is deliberate: it also goes into the name of the picture folder,
        // so the links in the file must cope with it.
        const QString path = file(QStringLiteral("out/My note.md"));
        showNote(note);
        exportTo(path);
        QVERIFY(seeded->messages.isEmpty());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString markdown = QString::fromUtf8(written.readAll());
        QVERIFY(!markdown.contains(QStringLiteral("note-picture:")));
        // One file per picture, however often it is shown.
        const QStringList files = QDir(file(QStringLiteral("out/My note_files"))).entryList(QDir::Files);
        QCOMPARE(files.size(), 2);

        QTextDocument read;
        // The links are relative, so Qt needs the file's own address to find the pictures. Without
        // it they would be looked for in the current folder.
        read.setBaseUrl(QUrl::fromLocalFile(path));
        read.setMarkdown(markdown);
        QList<QColor> colors;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    // Depending on how Qt loaded it, the resource comes as a pixmap or as an
                    // image, so both are accepted. A link that leads nowhere gives a null image
                    // and fails below.
                    const QVariant resource = read.resource(QTextDocument::ImageResource,
                                                            QUrl(it.fragment().charFormat().toImageFormat().name()));
                    const QImage image = resource.userType() == QMetaType::QPixmap
                                             ? qvariant_cast<QPixmap>(resource).toImage()
                                             : qvariant_cast<QImage>(resource);
                    QVERIFY2(!image.isNull(), qPrintable(markdown));
                    colors.append(image.pixelColor(1, 1));
                }
        // The order proves that each link leads to its own picture, and that the repeated red one
        // shares a file without being mixed up with green.
        QCOMPARE(colors, (QList<QColor>{Qt::red, Qt::green, Qt::red}));

        // And our own import takes the file back with its pictures and no remark.
        importFrom(path);
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(picturesOf(shown()).size(), 3);
    }
};

// Makes the application object and runs the private slots as test cases. The class is declared in
// this source file, so the moc output has to be included after it.
QTEST_MAIN(TestNoteImport)
#include "tst_noteimport.moc"
