// Times the search over notes, tasks and contacts on the lifetime database (100,000 tasks, 10,000 contacts with
// photos, 10,000 notes with about 200 MB of pictures): the index built from nothing, the results of each letter of
// a word typed into the search window until it has painted, saving a note of 1 MB with the index kept in step, and
// the index's size against the text it indexes. The database is made once and kept in $TMPDIR/tessaly-bench (or
// /tmp/tessaly-bench), and used again while it still fits.
// Usage: bench_search [repetitions]   (runs offscreen unless a platform is chosen; on Xvfb for painting's cost)

#include "BenchSupport.h"

#include "app/frm_Search.h"
#include "formats/NoteFormat.h"
#include "notebook/NoteSearch.h"
#include "notebook/NoteStore.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Paths.h"
#include "store/SearchIndex.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;
using bench::scalar;

namespace {

// Dropping and creating the tables comes before the timer starts, so the printed time is that of
// the filling alone.
void buildFromNothing(TdatMain& data) {
    data.dbMain.db().exec(QStringLiteral("DROP TABLE IF EXISTS SearchBuild"));
    store::createSearchIndex(data.dbMain.db());
    QElapsedTimer timer;
    timer.start();
    // The build gets the database's path and the function that makes a note plain; reportSize uses
    // that same function to count the notes' text.
    store::SearchBuild build(data.dbMain.db().path(), &notebook::noteSearchText);
    int batches = 0;
    // Counts the steps that returned true. The last call, which reports the end, is in the time
    // but not in the number of batches.
    while (build.step())
        ++batches;
    print(QStringLiteral("  index built from nothing in %1 s (%2 batches)")
              .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2)
              .arg(batches));
}

// The text the index holds, in UTF-8 bytes, and the pages of its tables.
void reportSize(TdatMain& data) {
    // length counts characters in a text but bytes in a BLOB, hence the cast: é counts 1 as text
    // and 2 as UTF-8 bytes. The coalesce is needed because joining with NULL gives NULL, and sum
    // would then leave out the whole row, title included.
    qint64 text = scalar(data, QStringLiteral("SELECT sum(length(CAST(coalesce(task_Title, '') || "
                                              "coalesce(task_Content, '') AS BLOB))) FROM Task"));
    const qint64 taskText = text;
    text +=
        scalar(data, QStringLiteral("SELECT sum(length(CAST(coalesce(ui_Name, '') || coalesce(ui_Title, '') || "
                                    "coalesce(ui_Company, '') || coalesce(ui_Memo, '') || coalesce(home_Phone, '') "
                                    "|| coalesce(home_Mobile, '') || coalesce(home_Email, '') || "
                                    "coalesce(home_Addr1, '') || coalesce(home_Addr2, '') || coalesce(com_Phone, '') "
                                    "|| coalesce(com_Email, '') || coalesce(com_Addr1, '') AS BLOB))) FROM Person"));
    // The total is kept running, so the contacts' share is what it grew by since the tasks were
    // counted.
    const qint64 personText = text - taskText;
    // Notes cannot be summed in SQL, as their stored form holds styles and pictures too. Each is
    // made plain as for the index, one row at a time, so that the 200 MB are not held in memory
    // together.
    store::SqlStatement notes = data.dbMain.db().prepare(QStringLiteral("SELECT Name, Text FROM Note"));
    qint64 noteText = 0;
    while (notes.step()) {
        const store::NoteSearchText t = notebook::noteSearchText(notes.textValue(0), notes.value(1).toByteArray());
        noteText += t.name.toUtf8().size() + t.body.toUtf8().size();
    }
    text += noteText;
    // dbstat gives a row for each page, and pgsize is the page's full size, so space still free
    // within the index's pages counts as well.
    const qint64 index =
        scalar(data, QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name LIKE '%Search%' OR name "
                                    "= 'SearchBuild'"));
    print(QStringLiteral("  indexed text %1 MB (tasks %2, contacts %3, notes %4); index %5 MB, %6 % of the text")
              .arg(double(text) / 1e6, 0, 'f', 1)
              .arg(double(taskText) / 1e6, 0, 'f', 1)
              .arg(double(personText) / 1e6, 0, 'f', 1)
              .arg(double(noteText) / 1e6, 0, 'f', 1)
              .arg(double(index) / 1e6, 0, 'f', 1)
              .arg(100.0 * double(index) / double(text), 0, 'f', 0));
    // The underscore is escaped because LIKE takes a bare one for any character: TaskSearch_%
    // would also match the tables of TaskSearchSpaceless, and their pages would be counted twice.
    // The width of -22 pads the names on the right to line up the figures.
    for (const char* table : {"NoteSearch", "NoteSearchInitials", "TaskSearch", "TaskSearchSpaceless", "PersonSearch",
                              "PersonSearchSpaceless"})
        print(QStringLiteral("    %1 %2 MB")
                  .arg(QLatin1String(table), -22)
                  .arg(double(scalar(data, QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name LIKE '%1\\_%' "
                                                          "ESCAPE '\\'")
                                               .arg(QLatin1String(table)))) /
                           1e6,
                       0, 'f', 1));
}

// A word the data holds, from a task's title.
QString wordOfTheData(TdatMain& data) {
    // The order and the fixed offset give the same title each time for the same database. With no
    // more than 5000 titles of that length there is no row, and "meeting" is used.
    store::SqlStatement s = data.dbMain.db().prepare(
        QStringLiteral("SELECT task_Title FROM Task WHERE length(task_Title) > 12 ORDER BY Id LIMIT 1 OFFSET 5000"));
    QString title = s.step() ? s.textValue(0) : QStringLiteral("meeting");
    // The first word of six or more characters is wanted, since each of its letters becomes a
    // measurement of its own; a title without one gives its first word, whatever its length.
    for (const QString& word : title.split(QLatin1Char(' ')))
        if (word.size() >= 6)
            return word.toLower();
    return title.section(QLatin1Char(' '), 0, 0).toLower();
}

// Each letter typed into the window, from the key to the last paint of the results.
void timeTyping(const QString& word, int repetitions) {
    TfrmSearch window;
    window.ShowSearch();
    auto* edit = window.findChild<QLineEdit*>(QStringLiteral("editSearch"));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("lbResults"));
    // Lets the events of the window's first showing run out, so that they do not fall into the
    // first measurement.
    QApplication::processEvents();
    // For each length the text is first set one letter short, then a single key completes it. With
    // "meeting" and length 3, the field is set to "me" and the key "e" makes it "mee".
    for (int length = 1; length <= word.size(); ++length) {
        const QString typed = word.left(length);
        int results = 0;
        report(QStringLiteral("\"%1\" typed, results painted").arg(typed),
               measure(
                   repetitions,
                   [&](int) {
                       // The key code can be 0 because the line edit inserts the event's text.
                       // setText has left the cursor at the end, so the letter lands behind the
                       // prefix.
                       QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed.back()));
                       QApplication::sendEvent(edit, &press);
                       window.repaint();
                       // Overwritten by each repetition, so the count printed below is that of the
                       // last one.
                       results = list->count();
                   },
                   {}, [&](int) { edit->setText(typed.left(length - 1)); }));
        print(QStringLiteral("    %1 lines").arg(results));
    }
    // Words that match many rows at once: a single common letter and two words; letters that begin few words, whose
    // tasks are looked for through the index; a word that finds nothing.
    for (const QString& typed :
         {QStringLiteral("a"), QStringLiteral("e"), word + QStringLiteral(" a"), QStringLiteral("q"),
          QStringLiteral("x"), QStringLiteral("zz"), QStringLiteral("qqqq")}) {
        // Here the whole text is set in one step rather than typed. The field is cleared for each
        // repetition, because setting the text it already holds would signal no change and so
        // start no new search.
        report(QStringLiteral("\"%1\" set, results painted").arg(typed), measure(
                                                                             repetitions,
                                                                             [&](int) {
                                                                                 edit->setText(typed);
                                                                                 window.repaint();
                                                                             },
                                                                             {}, [&](int) { edit->clear(); }));
    }
}

// Puts a note of its own into the database, times whole saves of it and then two parts of that
// work separately, and finally deletes it so that the kept database can be used again.
void timeLargeSave(TdatMain& data, int repetitions) {
    notebook::beginNotebookCopy(data);
    formats::NoteDocument document;
    document.paragraphs.clear();
    QString words;
    const QStringList vocabulary{"river", "mountain", "ledger", "quarterly", "meeting", "garden", "invoice", "travel"};
    // Since 7 and 8 share no factor, i * 7 % 8 visits all eight words: 0, 7, 6, 5 and so on. The
    // number after each word runs from w0 to w4999 and then starts again.
    for (int i = 0; words.size() < 1'000'000; ++i)
        words += vocabulary.at(i * 7 % vocabulary.size()) + QStringLiteral(" w%1 ").arg(i % 5000);
    // "w0 " occurs once in 5000 words (w10 does not contain it), so it cuts the text into
    // paragraphs of about 67,600 characters, some 16 in all.
    for (const QString& paragraph : words.split(QStringLiteral("w0 ")))
        document.paragraphs.append({0, {formats::textItem(0, paragraph)}});
    const QByteArray bytes = formats::writeNote(document);
    // The note must be appended first, as its id is what ties the body to it in this save and the
    // later ones.
    const qint64 id = notebook::appendNote(data, notebook::TopLevel, QStringLiteral("Search bench"));
    notebook::saveNotebookCopy(data, notebook::NoteBody{id, bytes, 0});
    print(QStringLiteral("  the note: %1 kB of text, %2 paragraphs")
              .arg(words.size() / 1024)
              .arg(document.paragraphs.size()));
    int round = 0;
    report(QStringLiteral("saved a note of 1 MB, index kept in step"), measure(repetitions, [&](int) {
               // Each round changes a fresh copy of the original, so the body differs from the one
               // saved before, yet the note does not grow. The copying and writeNote are part of
               // the time measured.
               formats::NoteDocument changed = document;
               changed.paragraphs.first().items.first().text += QStringLiteral(" change%1").arg(++round);
               const QByteArray body = formats::writeNote(changed);
               notebook::saveNotebookCopy(data, notebook::NoteBody{id, body, 0});
           }));
    // The plain text is prepared outside the measurement, so that the next figure holds the
    // index's work and its commit but no conversion.
    const store::NoteSearchText before = notebook::noteSearchText(QStringLiteral("Search bench"), bytes);
    store::NoteSearchText after = before;
    after.body += QStringLiteral(" changed");
    notebook::saveNotebookCopy(data, notebook::NoteBody{id, bytes, 0}); // the index holds `before` now
    bool changed = false;
    // putNote is given the old text and the new one, and the flag swaps them: the first repetition
    // goes from `before` to `after`, the second back again. The old text passed must be what the
    // index holds at that moment.
    report(QStringLiteral("  of which the index: out and in again"), measure(repetitions, [&](int) {
               store::Transaction transaction(data.dbMain.db());
               store::putNote(data.dbMain.db(), id, changed ? after : before, changed ? before : after);
               transaction.commit();
               changed = !changed;
           }));
    // An odd number of repetitions, such as the default 5, ends with `after` in the index.
    if (changed) // back to what Note holds, before the note is deleted by it
        store::putNote(data.dbMain.db(), id, after, before);
    // Twice, because putNote needs the plain text of both the old and the new body.
    report(QStringLiteral("  of which the note made plain twice"), measure(repetitions, [&](int) {
               notebook::noteSearchText(QString(), bytes);
               notebook::noteSearchText(QString(), bytes);
           }));
    // The deletion is followed by a save that carries no note body, as there is no edited note
    // left to store.
    notebook::deleteNoteSubtree(data, id);
    notebook::saveNotebookCopy(data, std::nullopt);
}

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    skin::applySkin(app);
    const int repetitions = bench::repetitionsAsked(argc, argv, 5);
    bench::useBenchFolder();

    TdatMain data;
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("Search.dat"));
    // The kept file is accepted only if all three counts reach the sizes the benchmark is about;
    // more rows than that are no reason to refuse it.
    bench::openGeneratedDatabase(data, path, devdata::GeneratorOptions{}, [](TdatMain& d) {
        return scalar(d, QStringLiteral("SELECT count(*) FROM Task")) >= 100000 &&
               scalar(d, QStringLiteral("SELECT count(*) FROM Person")) >= 10000 &&
               scalar(d, QStringLiteral("SELECT count(*) FROM Note")) >= 10000;
    });
    data.CurrentFilename = path;
    print(QStringLiteral("%1: %2 tasks, %3 contacts, %4 notes, file %5 MB")
              .arg(path)
              .arg(scalar(data, QStringLiteral("SELECT count(*) FROM Task")))
              .arg(scalar(data, QStringLiteral("SELECT count(*) FROM Person")))
              .arg(scalar(data, QStringLiteral("SELECT count(*) FROM Note")))
              .arg(QFileInfo(path).size() / 1'000'000));

    // The index has to be built first: reportSize measures its tables, and the typed searches look
    // things up in it.
    buildFromNothing(data);
    reportSize(data);
    notebook::beginNotebookCopy(data);
    timeTyping(wordOfTheData(data), repetitions);
    timeLargeSave(data, repetitions);
    notebook::discardNotebookCopy(data);
    return 0;
}
