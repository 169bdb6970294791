// Times the notebook page on a notebook of 10,000 notes holding about 200 MB of pictures: opening the page (the
// working copy begun, the top level shown, the first note loaded and painted), switching to a note of 1 MB with
// pictures, and saving after one note changed. The database is made once and kept in $TMPDIR/tessaly-bench (or
// /tmp/tessaly-bench), and used again while it still fits.
// Usage: bench_notebook [repetitions]   (runs offscreen unless a platform is chosen)

#include "BenchSupport.h"

#include "formats/NoteFormat.h"
#include "notebook/NoteEditor.h"
#include "notebook/NoteStore.h"
#include "notebook/frame_Notebook.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;
using bench::scalar;

namespace {

// The number asked of the generator and also the least count that openNotebookDatabase accepts in
// a kept file. Raised, it makes the test refuse an older, smaller database; lowered, it still lets
// a larger one through.
constexpr int Notes = 10000;
// Serves as the row's name in the database and as the caption topNode looks for. It is pasted
// between single quotes into one SQL text, so it must not hold a quote itself.
const QString LargeNoteName = QStringLiteral("A note of 1 MB");

// Counts the pictures' data as it is stored in the note, not their pixels; a document without
// pictures gives 0.
qint64 pictureBytes(const formats::NoteDocument& document) {
    qint64 bytes = 0;
    for (const formats::NoteParagraph& paragraph : document.paragraphs)
        for (const formats::NoteItem& item : paragraph.items)
            if (item.kind == formats::NoteItem::Kind::Picture)
                bytes += item.picture.data.size();
    return bytes;
}

// A top-level note of about 1 MB: the pictures of the generated notes until they make half of it, and their text
// for the rest.
QByteArray largeNote(TdatMain& data) {
    // Starts with no paragraphs at all, so that everything in the note comes from the generated
    // ones.
    formats::NoteDocument large;
    large.paragraphs.clear();
    qint64 pictures = 0;
    qint64 size = 0;
    // The limit only bounds the reading: at about 56 kB a note, some twenty are enough and the
    // loop leaves early. Should the rows run out first, the note just stays smaller.
    for (const store::QueryRow& row :
         store::Query(data.dbMain).run(QStringLiteral("SELECT Text FROM Note WHERE Length(Text) > 0 LIMIT 400"))) {
        const formats::NoteDocument document =
            formats::readNote(row.value(QStringLiteral("Text")).toByteArray()).document;
        for (const formats::NoteParagraph& paragraph : document.paragraphs) {
            // Only the first item decides. A picture further along does not make a paragraph a
            // picture paragraph here, though pictureBytes still counts its data.
            const bool picture =
                !paragraph.items.isEmpty() && paragraph.items.first().kind == formats::NoteItem::Kind::Picture;
            // The limit is 512,000 bytes. The paragraph that crosses it is kept, and only the
            // picture paragraphs after it are left out, while text goes on being added.
            if (picture && pictures > 500 * 1024)
                continue;
            large.paragraphs.append(paragraph);
            pictures = pictureBytes(large);
        }
        // Measured on the written form, framing included, and only once for each source note, so
        // the result can pass 1,048,576 bytes by what the last source note added.
        size = formats::writeNote(large).size();
        if (size >= 1024 * 1024)
            break;
    }
    return formats::writeNote(large);
}

// Tasks and contacts are set to zero so that notes make up the file. The large note is added apart
// from the generator, because its content is taken from the generated notes, which must exist
// first.
void openNotebookDatabase(TdatMain& data, const QString& path) {
    devdata::GeneratorOptions options;
    options.tasks = 0;
    options.busyWeekTasks = 0;
    options.contacts = 0;
    options.notes = Notes;
    // Documents of 56 kB on average, about half of them picture: some 200 MB of pictures in all.
    options.noteBytes = 56000;
    // At least, not exactly: the large note added below brings the count to 10,001, and a kept
    // file must still pass.
    bench::openGeneratedDatabase(data, path, options, [](TdatMain& d) {
        return scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Note")) >= Notes;
    });
    // Looked up by name, so a database used again does not get a second large note on each run.
    if (scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM Note WHERE Name = '%1'").arg(LargeNoteName)) == 0) {
        // It has to be a top-level note, since topNode searches no deeper.
        data.tbNote.append({{QStringLiteral("Icon"), 1},
                            {QStringLiteral("Sort"), 1000},
                            {QStringLiteral("Parent"), notebook::TopLevel},
                            {QStringLiteral("Name"), LargeNoteName},
                            {QStringLiteral("Text"), largeNote(data)}});
    }
}

// Compares the whole caption and takes the first match. It does not return null: a missing node
// ends the program, so callers use the result unchecked.
QTreeWidgetItem* topNode(QTreeWidget* tree, const QString& caption) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == caption)
            return tree->topLevelItem(i);
    qFatal("no top-level node %s", qPrintable(caption));
}

// A click of the left button, delivered as the window system would.
void click(QTreeWidget* tree, QTreeWidgetItem* node) {
    // Scrolling comes first, because visualItemRect answers in viewport coordinates for the
    // present scroll position; the centre of a node out of view would lie outside the viewport.
    tree->scrollToItem(node);
    QWidget* viewport = tree->viewport();
    const QPointF local(tree->visualItemRect(node).center());
    const QPointF global(viewport->mapToGlobal(local));
    // The buttons argument is the state after the event: left still held at the press, none at the
    // release. sendEvent delivers at once, so the handlers have run when click returns and their
    // time falls within the measurement.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &release);
}

// Gives the next save something to write. The note grows by one letter with each call. textCursor
// returns a copy, so the moved cursor must be set back before the text is inserted.
void typeOneLetter(TfNotebook& page) {
    QTextEdit* editor = page.editor()->editor();
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    editor->insertPlainText(QStringLiteral("x"));
}

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    skin::applySkin(app);
    const int repetitions = bench::repetitionsAsked(argc, argv, 20);
    bench::useBenchFolder();

    TdatMain data;
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("Notebook.dat"));
    openNotebookDatabase(data, path);
    qint64 allPictures = 0;
    // Reads and parses every note before any timing starts, only for the figure printed below.
    for (const store::QueryRow& row : store::Query(data.dbMain).run(QStringLiteral("SELECT Text FROM Note")))
        allPictures += pictureBytes(formats::readNote(row.value(QStringLiteral("Text")).toByteArray()).document);
    // Taking the first row unchecked relies on openNotebookDatabase, which has made sure that the
    // note exists.
    const QByteArray large =
        store::Query(data.dbMain)
            .run(QStringLiteral("SELECT Text FROM Note WHERE Name = :Name"), {{QStringLiteral(":Name"), LargeNoteName}})
            .first()
            .value(QStringLiteral("Text"))
            .toByteArray();
    print(QStringLiteral("%1: %2 notes, %3 MB of pictures, file %4 MB; the large note %5 kB with %6 kB of pictures")
              .arg(path)
              .arg(scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM Note")))
              .arg(double(allPictures) / (1024.0 * 1024.0), 0, 'f', 1)
              .arg(double(QFileInfo(path).size()) / (1024.0 * 1024.0), 0, 'f', 1)
              .arg(large.size() / 1024)
              .arg(pictureBytes(formats::readNote(large).document) / 1024));
    print(QStringLiteral("%1 repetitions").arg(repetitions));

    // Held outside the lambdas, since one repetition's page is made in openPage and destroyed in
    // closePage. It has no parent widget, so this pointer is its only owner.
    std::unique_ptr<TfNotebook> page;
    const auto openPage = [&] {
        page = std::make_unique<TfNotebook>(nullptr);
        page->resize(607, 343);
        page->OpenNotebookPage();
        // The page must be shown before the repaint, which does nothing on a hidden widget.
        // repaint paints at once instead of waiting for the event loop, so painting is part of the
        // time.
        page->show();
        page->repaint();
    };
    // The number is unused; it is there because measure passes one to its callables.
    const auto closePage = [&](int) {
        page->CloseNotebookPage();
        page.reset();
    };
    report(QStringLiteral("page opened: copy begun, top level, first note"),
           measure(
               repetitions, [&](int) { openPage(); }, closePage));

    // The page is opened once more and stays open for all that follows. The node pointers taken
    // from its tree are good only as long as this page lives.
    openPage();
    auto* tree = page->findChild<QTreeWidget*>(QStringLiteral("tvOutline"));
    QTreeWidgetItem* largeNode = topNode(tree, LargeNoteName);
    QTreeWidgetItem* smallNode = topNode(tree, QStringLiteral("Documents"));
    // The last argument goes back to the small note for each repetition; otherwise all clicks
    // after the first would land on the note already shown and time no switch.
    report(QStringLiteral("switched to the note of 1 MB, painted"), measure(
                                                                        repetitions,
                                                                        [&](int) {
                                                                            click(tree, largeNode);
                                                                            page->repaint();
                                                                        },
                                                                        {}, [&](int) { click(tree, smallNode); }));
    report(QStringLiteral("switched away from it, painted"), measure(
                                                                 repetitions,
                                                                 [&](int) {
                                                                     click(tree, smallNode);
                                                                     page->repaint();
                                                                 },
                                                                 {}, [&](int) { click(tree, largeNode); }));

    // The click on the small node makes sure that the letters typed below go into that note.
    // QPushButton's click runs the connected slots before it returns, so the save itself is timed,
    // while the typing is passed separately as preparation.
    auto* save = page->findChild<QPushButton*>(QStringLiteral("btnSave"));
    click(tree, smallNode);
    report(QStringLiteral("saved after a small note changed"),
           measure(
               repetitions, [&](int) { save->click(); }, {}, [&](int) { typeOneLetter(*page); }));
    click(tree, largeNode);
    report(QStringLiteral("saved after the note of 1 MB changed"),
           measure(
               repetitions, [&](int) { save->click(); }, {}, [&](int) { typeOneLetter(*page); }));
    // Run by hand because destroying the pointer alone would not call CloseNotebookPage.
    closePage(0);
    return 0;
}
