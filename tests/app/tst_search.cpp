// The search over notes, tasks and contacts against a real seeded database: what each save puts into the index and
// takes out of it, the notebook's unsaved working copy, accents, letter case, Japanese, phone digits, typed FTS5
// syntax, an index built afterwards while it is searched, and an index left by a killed writer or a failed save.

#include "app/Search.h"
#include "app/frm_Main.h"
#include "app/frm_Search.h"
#include "calendar/TaskStore.h"
#include "calendar/frame_Calendar.h"
#include "contacts/PersonStore.h"
#include "contacts/frame_Contacts.h"
#include "formats/NoteFormat.h"
#include "notebook/NoteEditor.h"
#include "notebook/NoteSearch.h"
#include "notebook/NoteStore.h"
#include "notebook/frame_Notebook.h"
#include "store/Data.h"
#include "store/SearchIndex.h"

#include "Parts.h"
#include "ProgramFolder.h"
#include "SeededStore.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace testsupport;
using store::SearchKind;

namespace {

// Builds the stored form of a note with one paragraph for each line of the text. The paragraph
// list is cleared first, so the document holds exactly the lines given; an empty text still gives
// one empty paragraph, since split keeps empty parts.
QByteArray noteBytes(const QString& text) {
    formats::NoteDocument document;
    document.paragraphs.clear();
    for (const QString& line : text.split(QLatin1Char('\n')))
        document.paragraphs.append({0, {formats::textItem(0, line)}});
    return formats::writeNote(document);
}

// The child's part of the kill case: writes tasks through the triggers, many to a transaction, until it is killed.
int writeUntilKilled(const QString& path) {
    // The child opens the file on a connection of its own and has no QApplication: main hands over
    // to this function before one is created.
    store::SqlDatabase db;
    db.open(path);
    // A small page cache spills the transaction's pages into the file long before it commits: a kill then leaves the
    // file holding half a transaction, for the journal to roll back.
    db.exec(QStringLiteral("PRAGMA cache_size = 8"));
    // Standard output is the child's one way to tell the parent how far it is. A line is written
    // after its round's commit, so each line the parent reads stands for rows that are already in
    // the file.
    QTextStream out(stdout);
    // The loop has no end condition, so the function never returns normally: the parent's kill, or
    // an exception from the store, ends it.
    for (int round = 0;; ++round) {
        // One round is one transaction of 200 inserts, an update and a delete, so the triggers for
        // all three kinds of change have run inside what a kill can cut off.
        store::Transaction transaction(db);
        for (int i = 0; i < 200; ++i)
            db.prepare(QStringLiteral("INSERT INTO Task (task_Title, task_Content, time_Date) VALUES (?1, ?2, "
                                      "'2026-01-05')"))
                .bind(1, QStringLiteral("killword %1").arg(round))
                .bind(2, QString(2000, QLatin1Char('x')))
                .run();
        // Both statements look for titles that still begin with killword. Row 77 is divisible by 7
        // and by 11: the update renames it to "renamed 77", after which the delete no longer
        // matches it. Row 22 is divisible by 11 alone and is deleted.
        db.exec(QStringLiteral("UPDATE Task SET task_Title = 'renamed ' || Id WHERE Id % 7 = 0 AND task_Title LIKE "
                               "'killword%'"));
        db.exec(QStringLiteral("DELETE FROM Task WHERE Id % 11 = 0 AND task_Title LIKE 'killword%'"));
        transaction.commit();
        // Qt::endl flushes the stream; without the flush the line could stay in the child's
        // buffer, and the parent would wait for its three rounds in vain.
        out << "committed " << round << Qt::endl;
    }
}

// A journal that holds pages to roll back starts with its header's magic number; one still being begun does not.
bool journalIsHot(const QString& path) {
    // A journal that is missing, cannot be opened or is shorter than eight bytes compares unequal
    // and counts as not hot, so the caller needs no check of its own.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8) == QByteArray::fromHex("d9d505f920a163d7");
}

} // namespace

// Each test function, and each row of a data-driven one, gets a database of its own: init seeds
// it, opens the notebook's working copy and builds the index, and cleanup throws it away. Notes go
// through the working copy and need save() before the index knows them; tasks and contacts are
// written to the database at once. The helpers found() and indexed() then look from two sides: the
// whole search as the user gets it, and the notes' index by itself.
class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    // Points into the store that seeded owns. It is valid from init until cleanup resets seeded,
    // and must not be kept beyond one test.
    TdatMain* data = nullptr;

    // Runs the build to its end in this thread. SearchBuild is given the file's path and the
    // function that turns a stored note into searchable text; each step does one batch and returns
    // false when nothing is left, hence the empty loop body.
    void buildIndex() {
        store::SearchBuild build(data->dbMain.db().path(), &notebook::noteSearchText);
        while (build.step()) {
        }
        QVERIFY(store::searchIndexComplete(data->dbMain.db()));
    }
    // Adds a top-level note to the working copy alone. The search finds it from there at once, but
    // indexed() sees it after save() or a commit of the copy.
    qint64 addNote(const QString& name, const QString& text) {
        const qint64 id = notebook::appendNote(*data, notebook::TopLevel, name);
        notebook::writeNoteText(*data, id, noteBytes(text), 0);
        return id;
    }
    // Takes the working copy's changes into the notebook and its index together. A StoreError
    // passes through to the caller, which aFailedSaveLeavesIndexAndDataAgreeing relies on.
    void save() { notebook::saveNotebookCopy(*data, std::nullopt); }
    // Saves a new task straight to the database and returns its id; no save() is needed. The date
    // is fixed because theWindowIsDrivenByKeys expects it in the result's line, as "4 Mar 2026",
    // and as the calendar's date after the task is opened.
    qint64 addTask(const QString& title, const QString& content) {
        calendar::TaskRecord task;
        task.title = title;
        task.content = content;
        task.date = QDate(2026, 3, 4);
        return calendar::TaskStore::instance().saveTask(*data, task).id;
    }
    // Saves a new contact straight to the database and returns its id. The phone number goes in as
    // the home_Phone detail, and without a group argument the contact belongs to none, which the
    // result's line shows as "All Persons".
    qint64 addContact(const QString& name, const QString& phone, const QString& memo = {},
                      int group = contacts::AllPersons) {
        contacts::PersonRecord person;
        person.name = name;
        person.memo = memo;
        person.classId = group;
        person.setDetail(QStringLiteral("home_Phone"), phone);
        return contacts::PersonStore::instance().savePerson(*data, person);
    }
    // Runs the whole search, working copy included, and keeps the ids of one kind. The order of
    // the results is kept, so a test may compare against a list to check the ranking too.
    QList<qint64> found(SearchKind kind, const QString& typed) {
        QList<qint64> ids;
        for (const SearchResult& result : SearchResults(*data).find(typed))
            if (result.kind == kind)
                ids << result.id;
        return ids;
    }
    // The committed notes the index finds, without the working copy.
    QList<qint64> indexed(const QString& typed) {
        // This goes to SearchQuery directly, past SearchResults, so a note changed or deleted in
        // the working copy still shows here as it was last saved.
        QList<qint64> ids;
        for (const store::SearchHit& hit : store::SearchQuery(data->dbMain.db()).find(store::searchTerms(typed), 100))
            if (hit.kind == SearchKind::Note)
                ids << hit.id;
        return ids;
    }
    // Returns the first column of the first row, or -1 when the query gives no row, a value that
    // no count(*) can have.
    qint64 count(const QString& sql) {
        store::SqlStatement s = data->dbMain.db().prepare(sql);
        return s.step() ? s.intValue(0) : -1;
    }

private slots:
    // Qt Test calls this before each test function and each data row. The index is built last, on
    // the finished seed, so every test starts from a complete index; the tests of a missing one
    // take it apart themselves.
    void init() {
        seeded = std::make_unique<SeededStore>();
        data = &seeded->data();
        notebook::beginNotebookCopy(*data);
        buildIndex();
    }
    // Dropping the whole store lets a test leave dropped tables, thousands of rows or an unsaved
    // working copy behind without any effect on the next one.
    void cleanup() { seeded.reset(); }

    // Each kind by what its save writes: text stored, text typed, found or not.
    void wordsAreFound_data() {
        // The kind travels through the table as an int and is cast back to SearchKind in the test,
        // so the enum needs no registration with the meta-type system.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        const int note = int(SearchKind::Note), task = int(SearchKind::Task), contact = int(SearchKind::Contact);
        QTest::newRow("note word") << note << "The quarterly zebrafish report"
                                   << "zebrafish" << true;
        QTest::newRow("note prefix while typing") << note << "The quarterly zebrafish report"
                                                  << "zebr" << true;
        QTest::newRow("note two words") << note << "The quarterly zebrafish report"
                                        << "report quart" << true;
        QTest::newRow("note word missing") << note << "The quarterly zebrafish report"
                                           << "zebrafish monthly" << false;
        // A word is matched from its beginning: "zebr" finds zebrafish, "fish" does not. Japanese
        // writes no spaces between words, so the rows below expect a match in the middle of the
        // text.
        QTest::newRow("note inside a word") << note << "The quarterly zebrafish report"
                                            << "fish" << false;
        QTest::newRow("accents typed") << note << "Creme brulee for Zoe"
                                       << "crème BRÛLÉE" << true;
        QTest::newRow("accents stored") << note << "Crème brûlée chez Zoë"
                                        << "CREME brulee zoe" << true;
        QTest::newRow("japanese two letters") << note << "明日は東京で会議があります"
                                              << "会議" << true;
        QTest::newRow("japanese phrase") << note << "明日は東京で会議があります"
                                         << "東京で会議" << true;
        QTest::newRow("japanese absent") << note << "明日は東京で会議があります"
                                         << "大阪" << false;
        QTest::newRow("task title") << task << "Dentist appointment"
                                    << "DENT" << true;
        QTest::newRow("task accents") << task << "Réunion à Genève"
                                      << "geneve reunion" << true;
        QTest::newRow("task japanese two letters") << task << "明日は東京で会議があります"
                                                   << "会議" << true;
        QTest::newRow("task japanese phrase") << task << "明日は東京で会議があります"
                                              << "東京で会" << true;
        QTest::newRow("task japanese absent") << task << "明日は東京で会議があります"
                                              << "大阪" << false;
        QTest::newRow("contact name") << contact << "Zoë Kowalski"
                                      << "zoe kow" << true;
        QTest::newRow("contact japanese") << contact << "山田太郎"
                                          << "太郎" << true;
    }
    // Stores the text the way its kind is saved and compares the outcome with the row. A note is
    // checked twice: in the index after the save, and then through the whole search, where the
    // working copy takes part.
    void wordsAreFound() {
        QFETCH(int, kind);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        qint64 id = 0;
        switch (SearchKind(kind)) {
        case SearchKind::Note:
            // The text is put on the second line, so a note is found by its later paragraphs and
            // not just by its first.
            id = addNote(QStringLiteral("Note"), QStringLiteral("Before\n") + stored);
            save();
            QCOMPARE(indexed(typed).contains(id), found); // the saved note, by the index itself
            break;
        case SearchKind::Task:
            id = addTask(QStringLiteral("Task"), stored);
            break;
        case SearchKind::Contact:
            id = addContact(stored, {});
            break;
        }
        // The local variable found, fetched from the row, hides the method of the same name, so
        // the method has to be called through this.
        QCOMPARE(this->found(SearchKind(kind), typed).contains(id), found);
    }

    // A word of one or two letters is found by the words it begins, accents and case ignored, for each kind.
    void shortWordsAreFoundByTheirBeginnings_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // The twelve rows below are repeated for each of the three kinds, 36 in all, because each
        // kind must give the same answer for the same stored text.
        for (const SearchKind kind : {SearchKind::Note, SearchKind::Task, SearchKind::Contact}) {
            const char* name = kind == SearchKind::Note ? "note" : kind == SearchKind::Task ? "task" : "contact";
            // Puts the kind in front of the row's name, as in "note first letter", which keeps the
            // names distinct across the three rounds.
            const auto row = [&](const char* what, const QString& typed, bool found) {
                QTest::addRow("%s %s", name, what) << int(kind) << typed << found;
            };
            row("first letter", QStringLiteral("v"), true);
            row("first letter, accent stored", QStringLiteral("e"), true);
            row("first letter, accent typed", QStringLiteral("É"), true);
            row("two letters", QStringLiteral("Vi"), true);
            row("two letters, accent", QStringLiteral("el"), true);
            // In the stored "Élan vital" the letter l is second in the one word and last in the
            // other, and "it" lies inside vital. Neither begins a word, so neither is found.
            row("a letter inside a word", QStringLiteral("l"), false);
            row("two letters inside a word", QStringLiteral("it"), false);
            row("signs around", QStringLiteral("(v)"), true);
            row("two short words", QStringLiteral("v e"), true);
            // Every typed word must be found: v begins vital, but nothing stored begins with x, so
            // the two together find nothing. The long word in the last row does not make up for a
            // missing short one either.
            row("one of two missing", QStringLiteral("v x"), false);
            row("with a long word", QStringLiteral("vital é"), true);
            row("with a long word, missing", QStringLiteral("vital x"), false);
        }
    }
    void shortWordsAreFoundByTheirBeginnings() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        // Two words, one beginning with an accented capital: "e", "É" and "el" must all reach
        // Élan, while "v" and "Vi" reach vital.
        const QString stored = QStringLiteral("Élan vital");
        qint64 id = 0;
        switch (SearchKind(kind)) {
        case SearchKind::Note:
            // The note's name begins with k, a letter no row types, so a hit can come from the
            // stored text alone. The task and the contact likewise get no other text.
            id = addNote(QStringLiteral("Kept"), stored);
            save();
            QCOMPARE(indexed(typed).contains(id), found);
            break;
        case SearchKind::Task:
            id = addTask(stored, {});
            break;
        case SearchKind::Contact:
            id = addContact(stored, {});
            break;
        }
        QCOMPARE(this->found(SearchKind(kind), typed).contains(id), found);
    }

    // The newest tasks are read for a short word; one older than they are is found through the index.
    void aShortWordFindsOlderTasks() {
        // The words quince, jam and jar begin with letters that no word of the thousand later
        // tasks begins with, so a hit for q or j has to come from this old task.
        const qint64 old = addTask(QStringLiteral("Quince jam"), QStringLiteral("for the jar"));
        {
            // One transaction around the thousand saves spares a commit to disk for each of them.
            store::Transaction transaction(data->dbMain.db());
            for (int i = 0; i < 1000; ++i)
                addTask(QStringLiteral("Plain task %1").arg(i), QStringLiteral("nothing else"));
            transaction.commit();
        }
        // Makes sure that the old task really has at least a thousand newer ones before it;
        // otherwise the searches below could be answered from the newest tasks and prove nothing.
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM Task WHERE Id > %1").arg(old)) >= 1000);
        for (const char* typed : {"q", "Qu", "j q", "jam q"})
            QVERIFY2(found(SearchKind::Task, QString::fromLatin1(typed)).contains(old), typed);
        // The long word jam fits, but no word of the task begins with z, so the older task has to
        // stay out.
        QVERIFY(!found(SearchKind::Task, QStringLiteral("jam z")).contains(old));
        // The newest of many found first.
        const QList<qint64> plain = found(SearchKind::Task, QStringLiteral("p"));
        // The letter p begins "Plain" in a thousand tasks, yet the search returns 30 of them: that
        // is its limit for one kind.
        QCOMPARE(plain.size(), 30);
        // Read from its end the list has to rise, so read from its front the ids fall. With the
        // highest id of the table in front, the 30 are led by the newest task.
        QVERIFY(std::is_sorted(plain.rbegin(), plain.rend()));
        QCOMPARE(plain.first(), count(QStringLiteral("SELECT max(Id) FROM Task")));
    }

    // Ann's number, stored as "+49 (30) 123-4567", has the digits 49301234567. "301234567" starts
    // at the area code, and "3012" joins the end of the area code to the start of the number, so
    // signs between digits must not count and a match may begin inside the number.
    void contactByPhoneDigits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("digits together") << "1234567" << true;
        QTest::newRow("digits as written") << "123-4567" << true;
        QTest::newRow("with the area code") << "301234567" << true;
        QTest::newRow("inside the number") << "3012" << true;
        QTest::newRow("other digits") << "7654321" << false;
        QTest::newRow("digits and a name") << "4567 ann" << true;
        QTest::newRow("digits and another name") << "4567 bob" << false;
    }
    // Bob is there so that "bob" is a word some card has. "4567 bob" then fails because the digits
    // and the name are on different cards, not because the name is unknown.
    void contactByPhoneDigits() {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        const qint64 id = addContact(QStringLiteral("Ann Example"), QStringLiteral("+49 (30) 123-4567"));
        addContact(QStringLiteral("Bob Other"), QStringLiteral("555 0100"));
        QCOMPARE(this->found(SearchKind::Contact, typed).contains(id), found);
        // The digits are nowhere in the card's own words.
        QVERIFY(!this->found(SearchKind::Contact, QStringLiteral("1234567 bob")).contains(id));
    }

    // Follows a note, a task and a contact in turn through adding, changing and removing. After
    // each step the old words must be gone and the new ones found.
    void changesAndRemovalsLeaveTheIndex() {
        const qint64 note = addNote(QStringLiteral("Plans"), QStringLiteral("the walrus plan"));
        save();
        QCOMPARE(found(SearchKind::Note, QStringLiteral("walrus")), QList<qint64>{note});
        // A word of two letters is checked beside the full word because short words are looked up
        // by word beginnings, which have to be kept up to date as well.
        QVERIFY(indexed(QStringLiteral("wa")).contains(note));
        notebook::writeNoteText(*data, note, noteBytes(QStringLiteral("the narwhal plan")), 0);
        save();
        QVERIFY(indexed(QStringLiteral("walrus")).isEmpty());
        QCOMPARE(indexed(QStringLiteral("narwhal")), QList<qint64>{note});
        // The initials of the words it had are gone with them.
        QVERIFY(!indexed(QStringLiteral("wa")).contains(note));
        QVERIFY(indexed(QStringLiteral("na")).contains(note));
        // The deletion happens in the working copy. Until the save, the search and the index
        // therefore give different answers, and both are checked.
        notebook::deleteNoteSubtree(*data, note);
        // Deleted in the working copy: not found, though the index still holds the saved note.
        QVERIFY(found(SearchKind::Note, QStringLiteral("narwhal")).isEmpty());
        QCOMPARE(indexed(QStringLiteral("narwhal")), QList<qint64>{note});
        save();
        QVERIFY(indexed(QStringLiteral("narwhal")).isEmpty());
        QVERIFY(!indexed(QStringLiteral("na")).contains(note));
        QVERIFY(found(SearchKind::Note, QStringLiteral("narwhal")).isEmpty());

        const qint64 task = addTask(QStringLiteral("Walrus feeding"), QStringLiteral("fish at noon"));
        QCOMPARE(found(SearchKind::Task, QStringLiteral("noon")), QList<qint64>{task});
        // A record that carries the id of a saved task changes that task instead of adding one.
        // The title stays the same, so the test turns on the content: noon must go and dusk must
        // come.
        calendar::TaskRecord changed;
        changed.id = task;
        changed.title = QStringLiteral("Walrus feeding");
        changed.content = QStringLiteral("fish at dusk");
        changed.date = QDate(2026, 3, 4);
        calendar::TaskStore::instance().saveTask(*data, changed);
        QVERIFY(found(SearchKind::Task, QStringLiteral("noon")).isEmpty());
        QCOMPARE(found(SearchKind::Task, QStringLiteral("dusk")), QList<qint64>{task});
        calendar::TaskStore::instance().removeTask(*data, task);
        QVERIFY(found(SearchKind::Task, QStringLiteral("dusk walrus")).isEmpty());

        const qint64 person =
            addContact(QStringLiteral("Walrus Keeper"), QStringLiteral("0301"), QStringLiteral("zoo"));
        // Saves one field of an existing card. The search for "aquarium walrus" then needs the new
        // company and the old name together, so saving a field must not lose the card's other
        // words from the index.
        contacts::PersonStore::instance().saveField(*data, person, QStringLiteral("ui_Company"),
                                                    QStringLiteral("Aquarium"));
        QCOMPARE(found(SearchKind::Contact, QStringLiteral("aquarium walrus")), QList<qint64>{person});
        contacts::PersonStore::instance().removePerson(*data, person);
        QVERIFY(found(SearchKind::Contact, QStringLiteral("walrus")).isEmpty());
    }

    // A long note is indexed in pieces: its words are found together from any of them, an edit of one line leaves
    // the other pieces in their rows, and a word taken out is gone, as is the note when deleted.
    void aLongNoteIsIndexedInPieces() {
        // Four thousand lines of about fifty characters make a text of some 200,000 characters,
        // long enough to be split. The two rare words go near its start and its end, so that they
        // fall into different pieces.
        QStringList lines;
        for (int i = 0; i < 4000; ++i)
            lines << QStringLiteral("line %1 of the long ledger, with words to fill it").arg(i);
        lines[5] += QStringLiteral(" aardvark");
        lines[3900] += QStringLiteral(" zeppelin");
        const qint64 id = addNote(QStringLiteral("Long"), lines.join(QLatin1Char('\n')));
        save();
        // Reads the ids from the table in which FTS5 keeps one row for each indexed row. The
        // pieces of long notes have negative ids there, and the fixed order makes two readings
        // comparable as lists.
        const auto pieces = [&] {
            QStringList rows;
            store::SqlStatement s =
                data->dbMain.db().prepare(QStringLiteral("SELECT id FROM NoteSearch_docsize WHERE id < 0 ORDER BY id"));
            while (s.step())
                rows << QString::number(s.intValue(0));
            return rows;
        };
        const QStringList first = pieces();
        QVERIFY2(first.size() >= 2, qPrintable(first.join(QLatin1Char(' '))));
        // Each search joins words from both ends of the note, whole, begun or as a single letter.
        // No one piece has them all, so the pieces must be put together before the note is judged.
        for (const char* typed : {"aardvark zeppelin", "zepp aard", "long zeppelin", "z aardvark", "aa ze l"})
            QVERIFY2(indexed(QString::fromLatin1(typed)).contains(id), typed);
        // One word is in a piece and the other nowhere, so the note must not be found. The letter
        // q is missing as well until quagga is added further down.
        QVERIFY(!indexed(QStringLiteral("aardvark walrus")).contains(id));
        QVERIFY(!indexed(QStringLiteral("aardvark q")).contains(id));

        // The changed line lies in the middle, away from both rare words, so the edit touches one
        // piece and leaves theirs alone.
        lines[2000] += QStringLiteral(" quagga");
        notebook::writeNoteText(*data, id, noteBytes(lines.join(QLatin1Char('\n'))), 0);
        save();
        const QStringList second = pieces();
        QCOMPARE(second.size(), first.size());
        int kept = 0;
        for (const QString& row : second)
            kept += first.contains(row);
        QCOMPARE(kept, first.size() - 1);
        QVERIFY(indexed(QStringLiteral("quagga aardvark zeppelin")).contains(id));
        QVERIFY(indexed(QStringLiteral("q aardvark")).contains(id));

        lines[2000].remove(QStringLiteral(" quagga"));
        notebook::writeNoteText(*data, id, noteBytes(lines.join(QLatin1Char('\n'))), 0);
        save();
        // With the text back as it was, the ids are the first ones again: a piece's id goes by its
        // text and not by when it was written.
        QCOMPARE(pieces(), first);
        QVERIFY(!indexed(QStringLiteral("quagga")).contains(id));
        QVERIFY(!indexed(QStringLiteral("q aardvark")).contains(id));
        // FTS5's own command to compare the index with itself. It gives no rows; a damaged index
        // makes the statement fail, and the exception ends the test.
        data->dbMain.db().exec(QStringLiteral("INSERT INTO NoteSearch (NoteSearch) VALUES ('integrity-check')"));

        notebook::deleteNoteSubtree(*data, id);
        save();
        QVERIFY(pieces().isEmpty());
        QVERIFY(indexed(QStringLiteral("aardvark")).isEmpty());
        QVERIFY(!indexed(QStringLiteral("aa")).contains(id));
    }

    // Two notes swap places: the saved one loses okapi in the working copy, and an unsaved one
    // gains it. A search that read the index alone would name the wrong note, and one that merged
    // both without care would name two.
    void theWorkingCopyIsFoundBeforeSave() {
        const qint64 saved = addNote(QStringLiteral("Saved"), QStringLiteral("an okapi in the saved text"));
        save();
        const qint64 draft = addNote(QStringLiteral("Draft"), QStringLiteral("an okapi drawn today"));
        notebook::writeNoteText(*data, saved, noteBytes(QStringLiteral("a tapir instead")), 0);
        notebook::renameNote(*data, saved, QStringLiteral("Renamed"));
        // The index alone still holds the saved texts; the search takes the copy's in their place.
        QCOMPARE(indexed(QStringLiteral("okapi")), QList<qint64>{saved});
        QCOMPARE(found(SearchKind::Note, QStringLiteral("okapi")), QList<qint64>{draft});
        QCOMPARE(found(SearchKind::Note, QStringLiteral("tapir renamed")), QList<qint64>{saved});
        // Counted over every kind, not just notes: the changed note must appear once, with the new
        // name and text of the copy.
        const QList<SearchResult> results = SearchResults(*data).find(QStringLiteral("tapir"));
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().title, QStringLiteral("Renamed"));
        QCOMPARE(results.first().snippet, QStringLiteral("a <b>tapir</b> instead"));
        // Committed at exit, without the Save command's body: the index learns the copy's notes all the same.
        notebook::commitNotebookCopy(*data);
        QCOMPARE(indexed(QStringLiteral("tapir renamed")), QList<qint64>{saved});
        QCOMPARE(indexed(QStringLiteral("okapi")), QList<qint64>{draft});
        // With no copy in use (the notebook's tab not yet shown) the notes are read from the notebook itself.
        const QList<SearchResult> saved2 = SearchResults(*data).find(QStringLiteral("tapir"));
        QCOMPARE(saved2.size(), 1);
        QCOMPARE(saved2.first().title, QStringLiteral("Renamed"));
        QVERIFY(seeded->messages.isEmpty());
    }

    void snippetsMarkTheMatch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("snippet");
        QTest::newRow("word") << "one two three"
                              << "two"
                              << "one <b>two</b> three";
        // The mark covers the letters that were typed and not the whole word, so "twofold" is bold
        // up to its third letter.
        QTest::newRow("prefix") << "one twofold three"
                                << "two"
                                << "one <b>two</b>fold three";
        QTest::newRow("accents") << "déjà vu"
                                 << "DEJA"
                                 << "<b>déjà</b> vu";
        // Terms are marked where they stand in the text, whatever order they were typed in.
        QTest::newRow("every term") << "red and blue"
                                    << "blue red"
                                    << "<b>red</b> and <b>blue</b>";
        // The snippet is marked-up text, so the note's own angle brackets and ampersand are
        // escaped while the marks around the match are not.
        QTest::newRow("escaped") << "a <tag> & more"
                                 << "more"
                                 << "a &lt;tag&gt; &amp; <b>more</b>";
        QTest::newRow("japanese") << "明日は東京で会議"
                                  << "東京"
                                  << "明日は<b>東京</b>で会議";
        QTest::newRow("no match") << "plain words"
                                  << "zzz"
                                  << "plain words";
        // The match follows a run of 200 letters without a space. The snippet is cut shortly
        // before the match, at the start of a word, and an ellipsis shows that text was left out.
        QTest::newRow("far in") << QString(200, QLatin1Char('a')) + " the needle"
                                << "needle"
                                << "…the <b>needle</b>";
    }
    void snippetsMarkTheMatch() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, snippet);
        const QString made = store::markedSnippet(text, store::searchTerms(typed));
        // The row with the far match has 211 characters and is the one row longer than 100. It is
        // compared by its end; the short texts must match as a whole.
        if (text.size() > 100)
            QVERIFY2(made.endsWith(snippet), qPrintable(made));
        else
            QCOMPARE(made, snippet);
    }

    // Whatever is typed is a search: quotes, stars, operators and brackets of FTS5's own syntax are words or nothing.
    void typedSyntaxIsNeverAnError_data() {
        // The operators count as plain words. "gold OR copper" asks for three words and fails on
        // copper, "gold AND NOT silver" fails on and, and "NEAR(gold silver, 2)" fails on the 2.
        // "OR" and "NEAR(" are found because the note has both words.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("quote") << "\"" << false;
        QTest::newRow("quotes around") << "\"gold\"" << true;
        QTest::newRow("unbalanced") << "\"gold" << true;
        QTest::newRow("star") << "*" << false;
        QTest::newRow("star word") << "gol*" << true;
        QTest::newRow("near") << "NEAR(" << true;
        QTest::newRow("near call") << "NEAR(gold silver, 2)" << false;
        QTest::newRow("or") << "OR" << true;
        QTest::newRow("or between") << "gold OR copper" << false;
        QTest::newRow("and not") << "gold AND NOT silver" << false;
        QTest::newRow("column") << "name:gold" << false;
        QTest::newRow("caret minus plus") << "^gold -silver +x" << false;
        QTest::newRow("brackets") << "( ) { } [ ]" << false;
        QTest::newRow("japanese quote") << "会\"議" << false;
        QTest::newRow("digits quote") << "12\"34" << false;
    }
    void typedSyntaxIsNeverAnError() {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        // The note, the task and the contact share words, and the contact has digits, so the typed
        // text goes through the search of each kind; the expected answer in the table is about the
        // note alone.
        const qint64 id = addNote(QStringLiteral("Metals"), QStringLiteral("gold OR silver, near the shop"));
        addTask(QStringLiteral("gold OR silver"), QStringLiteral("near"));
        addContact(QStringLiteral("Gold Near"), QStringLiteral("1234"));
        save();
        QList<SearchResult> results;
        // A syntax error of FTS5 would come out of the search as a StoreError. It is caught here
        // so that the failure shows the store's own message.
        try {
            results = SearchResults(*data).find(typed);
        } catch (const store::StoreError& error) {
            QFAIL(qPrintable(error.text()));
        }
        bool note = false;
        for (const SearchResult& result : results)
            note = note || (result.kind == SearchKind::Note && result.id == id);
        QCOMPARE(note, found);
    }

    // An older database has no index: it is built batch by batch, and what is built is found meanwhile.
    void anOlderDatabaseIsIndexedAfterwards() {
        // Note and task are saved while the index is complete, so both were searchable before it
        // is taken apart; what is missing afterwards is missing because of the dropped tables.
        const qint64 note = addNote(QStringLiteral("Old"), QStringLiteral("quokka note"));
        save();
        const qint64 task = addTask(QStringLiteral("quokka task"), {});
        for (const char* sql : {"DROP TABLE SearchBuild", "DROP TABLE TaskSearch", "DROP TRIGGER TaskSearch_Insert"})
            data->dbMain.db().exec(QString::fromLatin1(sql));
        // Puts the tables and the trigger back but does not fill them for the rows that exist
        // already: the index reports itself incomplete, and the old task is not found.
        store::createSearchIndex(data->dbMain.db());
        QVERIFY(!store::searchIndexComplete(data->dbMain.db()));
        QVERIFY(found(SearchKind::Task, QStringLiteral("quokka")).isEmpty());
        // A save meanwhile leaves the row to the building.
        const qint64 later = addTask(QStringLiteral("quokka later"), {});
        store::SearchBuild build(data->dbMain.db().path(), &notebook::noteSearchText);
        QCOMPARE(build.progress(), 0.0);
        // The first step covers the tasks, both the old one and the one saved during the build,
        // and leaves the notes for a later step. Progress must then lie strictly between its two
        // ends.
        QVERIFY(build.step()); // the tasks
        QVERIFY(build.progress() > 0.0 && build.progress() < 1.0);
        QCOMPARE(found(SearchKind::Task, QStringLiteral("quokka")), (QList<qint64>{later, task}));
        // The notes' own table was not dropped, yet the note is not found until its turn comes:
        // without the SearchBuild table the notes are built anew as well.
        QVERIFY(indexed(QStringLiteral("quokka")).isEmpty());
        while (build.step()) {
        }
        QCOMPARE(build.progress(), 1.0);
        QVERIFY(store::searchIndexComplete(data->dbMain.db()));
        QCOMPARE(indexed(QStringLiteral("quokka")), QList<qint64>{note});
    }

    // The window of an older database builds its index on a thread of its own, shows how far it is, and finds what
    // is built.
    void theWindowBuildsAMissingIndex() {
        {
            // Three thousand rows keep the build busy long enough for the window to be seen with
            // its bar, and for the search to be typed while the build runs.
            store::Transaction transaction(data->dbMain.db());
            for (int i = 0; i < 3000; ++i)
                addTask(QStringLiteral("quokka %1").arg(i), {});
            transaction.commit();
        }
        // Dropping this one table is enough to make the index count as unbuilt, so that showing
        // the window starts a build.
        data->dbMain.db().exec(QStringLiteral("DROP TABLE SearchBuild"));
        store::createSearchIndex(data->dbMain.db());
        TfrmSearch window;
        window.ShowSearch();
        auto* bar = testsupport::part<QProgressBar>(&window, "prgBuild");
        QVERIFY(bar->isVisible());
        QVERIFY(SearchBuilder::running() != nullptr);
        QTest::keyClicks(testsupport::part<QLineEdit>(&window, "editSearch"), QStringLiteral("quokka"));
        auto* list = testsupport::part<QListWidget>(&window, "lbResults");
        // The macro keeps the event loop turning while it waits, which the window needs to hear
        // from the building thread and hide its bar.
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(store::searchIndexComplete(data->dbMain.db()));
        QCOMPARE(list->count(), 31); // the heading and the first 30
        QVERIFY(seeded->messages.isEmpty());
    }

    // A search that finds nothing says so in one line, which is no result: Down and Enter pass it by, a screen reader
    // reads it. A contact shows its group, or "All Persons", the only list of a contact without a group.
    void theWindowSaysWhereAndWhenNothingIsFound() {
        store::SqlStatement groups =
            data->dbMain.db().prepare(QStringLiteral("SELECT Id, Name FROM PersonClass ORDER BY Id LIMIT 1"));
        QVERIFY(groups.step());
        const int group = int(groups.intValue(0));
        const QString groupName = groups.textValue(1);
        // The id and the name are taken first, since a reset statement stands on no row. The reset
        // ends the reading before the contacts are written.
        groups.reset();
        addContact(QStringLiteral("Gideon Grouped"), QStringLiteral("555 0100"), {}, group);
        addContact(QStringLiteral("Ulla Ungrouped"), QStringLiteral("555 0101"));

        TfrmSearch window;
        window.ShowSearch();
        auto* edit = testsupport::part<QLineEdit>(&window, "editSearch");
        auto* list = testsupport::part<QListWidget>(&window, "lbResults");
        // Counts the results the window hands out, which shows at the end that Enter on the line
        // "Nothing found" opened nothing.
        QSignalSpy chosen(&window, &TfrmSearch::resultChosen);
        QCOMPARE(list->count(), 0); // nothing typed, nothing said
        QTest::keyClicks(edit, QStringLiteral("gideon"));
        // Two lines: the heading of the kind and the one contact below it.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Gideon Grouped - %1: Gideon Grouped 555 0100").arg(groupName));
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("ulla"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Ulla Ungrouped - All Persons: Ulla Ungrouped 555 0101"));

        edit->clear();
        QCOMPARE(list->count(), 0);
        // The search is typed with a space at its end, and the message quotes it without.
        QTest::keyClicks(edit, QStringLiteral("zzyzx "));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QString::fromUtf8("Nothing found for \u201Czzyzx\u201D"));
        // The line cannot be selected, and that is what makes it no result. The key presses below
        // check the effect: no row becomes current and nothing is chosen.
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsSelectable));
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(list);
        QVERIFY(access != nullptr && access->childCount() == 1);
        QCOMPARE(access->child(0)->text(QAccessible::Name), list->item(0)->text());
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(list->currentRow(), -1);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(chosen.count(), 0);
        // Signs alone are no search, and find nothing either.
        edit->clear();
        // A star leaves no word to search for, but the box is not empty: the window answers with
        // its message, whereas an empty box leaves the list empty.
        QTest::keyClicks(edit, QStringLiteral("*"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QString::fromUtf8("Nothing found for \u201C*\u201D"));
        QVERIFY(seeded->messages.isEmpty());
    }

    // The building writes on a connection of its own while the program saves: a save that reads before it writes
    // waits for the building's batch instead of failing at once with a locked database.
    void aSaveWaitsForABuildingBatch() {
        // The path is copied out before the thread starts, so the thread works on its own
        // connection and does not touch the data of this one.
        const QString path = data->dbMain.db().path();
        std::atomic<bool> locked{false};
        std::thread batch([&] {
            store::SqlDatabase db;
            db.open(path);
            // IMMEDIATE takes the write lock at the start of the transaction rather than at the
            // first write.
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            db.exec(QStringLiteral("INSERT INTO Task (task_Title) VALUES ('written by a batch')"));
            // Set after the insert, so this thread goes on only once the lock is held; set any
            // earlier, the note could be written before there was anything to wait for.
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            db.exec(QStringLiteral("COMMIT"));
        });
        while (!locked)
            std::this_thread::yield();
        QElapsedTimer waited;
        waited.start();
        // The error is kept and checked after the join. A failing check returns from the function
        // at once, and destroying a thread that has not been joined would end the whole program.
        QString error;
        try {
            addNote(QStringLiteral("During"), QStringLiteral("written while a batch is written"));
        } catch (const store::StoreError& e) {
            error = e.text();
        }
        batch.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The lock is held for 300 ms, but the clock starts a little after it is taken. The limit
        // of 200 leaves room for that and still shows that the save really waited.
        QVERIFY(waited.elapsed() >= 200);
        // The task written by the thread contains the word batch too, but found() keeps notes
        // alone, so the one hit is the note.
        QCOMPARE(found(SearchKind::Note, QStringLiteral("batch")).size(), 1);
    }

    // A writer killed inside its transaction: the journal rolls the rows and their index back together.
    void aKilledWriterLeavesIndexAndDataAgreeing() {
        const QString path = data->dbMain.db().path();
        const QString journal = path + QStringLiteral("-journal");
        // Killed while a transaction is open, its journal stays as the hot journal. A kill that lands between two
        // transactions leaves none, and the child is started again.
        bool hot = false;
        for (int attempt = 0; attempt < 5 && !hot; ++attempt) {
            QProcess child;
            // The child is this same test program, which main sends into writeUntilKilled when it
            // sees the argument.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-until-killed"), path});
            QVERIFY(child.waitForStarted());
            QByteArray said;
            // Each read empties the pipe, so what was said is collected in one buffer. Three lines
            // mean three committed rounds, which gives the comparisons below rows to count.
            QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).count("committed") >= 3, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(journal), 20000);
            child.kill();
            QVERIFY(child.waitForFinished());
            // Shows that the kill ended the child: had it failed by itself and returned, the exit
            // would count as normal.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            // Looked at before this process reads the database again, because that read rolls the
            // journal back and removes it.
            hot = journalIsHot(journal);
        }
        QVERIFY2(hot, "the child was never inside a transaction when it was killed");

        const qint64 rows = count(QStringLiteral("SELECT count(*) FROM Task WHERE task_Title LIKE 'killword%'"));
        QVERIFY(!QFileInfo::exists(journal)); // rolled back by the first read, half a transaction of rows and index
        QVERIFY(rows > 0);
        // In the rows with killword in the title, the trigger must have put the word into the
        // index. A half-kept transaction would leave more rows on one side than on the other.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TaskSearch WHERE TaskSearch MATCH 'killword'")), rows);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TaskSearch WHERE TaskSearch MATCH 'renamed'")),
                 count(QStringLiteral("SELECT count(*) FROM Task WHERE task_Title LIKE 'renamed%'")));
        // The index has one size row for each indexed task, so equal totals rule out both index
        // rows without a task and tasks without an index row, as far as numbers can show it.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TaskSearch_docsize")),
                 count(QStringLiteral("SELECT count(*) FROM Task")));
        data->dbMain.db().exec(QStringLiteral("INSERT INTO TaskSearch (TaskSearch) VALUES ('integrity-check')"));
    }

    // A note's save that fails after the index was written takes the index back with the note.
    void aFailedSaveLeavesIndexAndDataAgreeing() {
        // The note is saved once with ibex and then changed to oryx. After the failed save, the
        // index must still give the first text and not the second.
        const qint64 note = addNote(QStringLiteral("Kept"), QStringLiteral("the ibex"));
        save();
        notebook::writeNoteText(*data, note, noteBytes(QStringLiteral("the oryx")), 0);
        addNote(QStringLiteral("boom"), QStringLiteral("never saved"));
        // The trigger refuses the note named boom, so the save breaks while it is under way. A
        // temporary trigger belongs to this connection and leaves the file's own schema as it is.
        data->dbMain.db().exec(QStringLiteral("CREATE TEMP TRIGGER Fail AFTER INSERT ON main.Note WHEN new.Name = "
                                              "'boom' BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
        bool failed = false;
        try {
            save();
        } catch (const store::StoreError& error) {
            // The message is checked as well, so that a save that fails for some other reason does
            // not pass for the one arranged here.
            failed = error.text().contains(QStringLiteral("the disk is full"));
        }
        QVERIFY(failed);
        QCOMPARE(indexed(QStringLiteral("ibex")), QList<qint64>{note});
        QVERIFY(indexed(QStringLiteral("oryx")).isEmpty());
        QVERIFY(indexed(QStringLiteral("never")).isEmpty());
        // The working copy still holds the changes, and so they are found.
        QCOMPARE(found(SearchKind::Note, QStringLiteral("oryx")), QList<qint64>{note});
        data->dbMain.db().exec(QStringLiteral("DROP TRIGGER temp.Fail"));
        // The same working copy is saved again without the trigger. Both notes must arrive, so the
        // failed save has neither lost the changes nor left a transaction open.
        save();
        QCOMPARE(indexed(QStringLiteral("oryx")), QList<qint64>{note});
        QCOMPARE(indexed(QStringLiteral("never saved")).size(), 1);
    }

    // The window as a user drives it: the shortcut opens it, the words typed list the results by kind, Down goes to
    // the first result and Enter opens it where it lives.
    void theWindowIsDrivenByKeys() {
        // The note lies inside a folder because its result names where it is: "Trip - Travel".
        const qint64 folder = notebook::appendNote(*data, notebook::TopLevel, QStringLiteral("Travel"));
        const qint64 note = notebook::appendNote(*data, folder, QStringLiteral("Trip"));
        notebook::writeNoteText(*data, note, noteBytes(QStringLiteral("Day one\nThe capybara lives by the river")), 0);
        save();
        const qint64 task = addTask(QStringLiteral("Capybara feeding"), QStringLiteral("at noon"));
        const qint64 person = addContact(QStringLiteral("Carla Capybara"), QStringLiteral("555 0199"));

        testsupport::setTipsAtStart(false);
        // Set before the main window is created. The guard below takes the setting back even when
        // a check fails and leaves the function early.
        TfrmMain::setTrayAvailable(false);
        const auto trayBack = qScopeGuard([] { TfrmMain::setTrayAvailable(std::nullopt); });
        data->CurrentFilename = data->dbMain.db().path();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The pages' own menus offer the search too.
        auto* search = testsupport::part<QAction>(&main, "Search1");
        for (const char* menu : {"popTask", "popGroup", "popPerson", "popOutline"})
            QVERIFY2(testsupport::part<QMenu>(&main, menu)->actions().contains(search), menu);
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QWidget* window = nullptr;
        // The window is looked up by its object name anew on each try, and the assignment inside
        // the macro leaves the pointer for the lines that follow.
        QTRY_VERIFY((window = main.findChild<QWidget*>(QStringLiteral("frmSearch"))) != nullptr && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessaly - Search"));
        auto* edit = testsupport::part<QLineEdit>(window, "editSearch");
        auto* list = testsupport::part<QListWidget>(window, "lbResults");
        QTRY_VERIFY(edit->hasFocus());
        // init has already built the whole index, so opening the window has nothing to build and
        // shows no progress.
        QVERIFY(!testsupport::part<QProgressBar>(window, "prgBuild")->isVisible());

        QTest::keyClicks(edit, QStringLiteral("capyb"));
        // The list alternates: rows 0, 2 and 4 are the headings, rows 1, 3 and 5 the results. The
        // row numbers further down rest on this.
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        QCOMPARE(lines, (QStringList{"Notes", "Trip - Travel: Day one The capybara lives by the river", "Tasks",
                                     "Capybara feeding - 4 Mar 2026: Capybara feeding at noon", "Contacts",
                                     "Carla Capybara - All Persons: Carla Capybara 555 0199"}));
        // A screen reader reads each line as it shows.
        QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list);
        QVERIFY(listAccess != nullptr && listAccess->childCount() == lines.size());
        QCOMPARE(listAccess->child(1)->text(QAccessible::Name), lines.at(1));
        QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), QStringLiteral("Find"));

        QTest::keyClick(edit, Qt::Key_Down);
        QVERIFY(list->hasFocus());
        // Row 0 is the heading of the notes, so the first result is row 1.
        QCOMPARE(list->currentRow(), 1);
        QTest::keyClick(list, Qt::Key_Return);
        auto* pages = testsupport::part<QTabWidget>(&main, "pgMainToolBar");
        auto* notebookPage = testsupport::part<TfNotebook>(&main, "fNotebook");
        QCOMPARE(pages->currentWidget(), testsupport::part<QWidget>(&main, "tabNotebook"));
        QCOMPARE(notebookPage->selectedId(), note);
        // Opening the note also selects the match in its text, and as in the snippet it is the
        // typed part, not the whole word.
        QCOMPARE(notebookPage->editor()->editor()->textCursor().selectedText(), QStringLiteral("capyb"));

        // Down past a heading to the task, Up back over it, and down again to the contact.
        window->activateWindow();
        // Opening the note has turned to the main window, so the search window is made active
        // again and the keys start from the box as before.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        // From the note in row 1, Down steps over the heading in row 2 to the task in row 3.
        QCOMPARE(list->currentRow(), 3);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(testsupport::part<TfCalendar>(&main, "fCalendar")->selectedTaskId(), task);
        QCOMPARE(testsupport::part<TfCalendar>(&main, "fCalendar")->currentDate(), QDate(2026, 3, 4));

        // The list has kept its place at row 3, so one more Down passes the heading in row 4 and
        // lands on the contact.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 5);
        QTest::keyClick(list, Qt::Key_Down); // the last stays
        QCOMPARE(list->currentRow(), 5);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(testsupport::part<TfContacts>(&main, "fContacts")->selectedContactId(), person);

        // Up from the first result goes back to the box; Esc closes the window.
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(seeded->messages.isEmpty());
    }
};

// A main of its own, because the program also has to serve as the child of the kill case; the
// ready-made Qt Test main would take the child's argument for a test option.
int main(int argc, char** argv) {
    // Checked before the QApplication is made, so the child needs no display. The path arrives in
    // the local encoding, as the system passes arguments.
    if (argc == 3 && QByteArray(argv[1]) == "--write-until-killed")
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_search.moc"
