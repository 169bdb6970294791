// The notebook's record layer against a real seeded database: the working copy, the children in Sort order, the next
// Sort, the bodies, renaming and deleting whole branches.

#include "notebook/NoteStore.h"
#include "store/Data.h"

#include "Parts.h"
#include "SeededStore.h"

#include <QtTest>

using namespace notebook;
using namespace testsupport;

// Runs the notebook's record functions against a database that is seeded anew for each test, so no
// test sees another's rows. Setup begins a working copy, tempNote; the tests then append, rename,
// write and delete through the free functions, which take the shared data object. Results are read
// back through those same functions, or by SQL on the tables where a test must tell the copy from
// the stored Note table. The later tests settle the copy by discarding, committing or saving it,
// or abandon it, and check what reached Note.
class TestNoteStore : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    // Points into the object owned by seeded, so it is valid only between init and cleanup.
    TdatMain* data = nullptr;

    // Counts by SQL rather than through tbNote, so the answer doesn't depend on which table tbNote
    // is bound to. Any name other than "Note" counts tempNote.
    int rowCount(const QString& table) {
        const QString sql = table == QLatin1String("Note") ? QStringLiteral("Select Count(*) As N From Note")
                                                           : QStringLiteral("Select Count(*) As N From tempNote");
        return store::Query(data->dbMain).run(sql).first().value(QStringLiteral("N")).toInt();
    }
    QStringList names(qint64 parent) {
        QStringList result;
        for (const NoteNode& node : loadChildren(*data, parent))
            result << node.name;
        return result;
    }
    // Searches the top level only; a nested item's id has to be kept from appendNote. A missing
    // name is reported as a failure.
    qint64 idOf(const QString& name) {
        for (const NoteNode& node : loadChildren(*data, TopLevel))
            if (node.name == name)
                return node.id;
        testsupport::fail(QStringLiteral("no top-level note %1").arg(name));
        return -1;
    }

private slots:
    // QtTest calls this before every test function and every data row. The store must exist before
    // the copy is begun, since the copy is made inside its database.
    void init() {
        seeded = std::make_unique<SeededStore>();
        data = &seeded->data();
        beginNotebookCopy(*data);
    }
    void cleanup() { seeded.reset(); }

    void theSeededItemsComeInSortOrder() {
        const QList<NoteNode> nodes = loadChildren(*data, TopLevel);
        QStringList seen;
        QList<int> icons;
        for (const NoteNode& node : nodes) {
            seen << node.name;
            icons << node.icon;
            QVERIFY(!node.hasChildren);
        }
        QCOMPARE(seen, (QStringList{"Notes...", "Documents", "Pictures", "Musics", "Others"}));
        QCOMPARE(icons, (QList<int>{9, 1, 4, 5, 16}));
    }

    // B and C are added in that order, so B has the lower id. Raising B's Sort to 9 must put it
    // behind C; ordering by id would still give B, C.
    void childrenAreOrderedBySortNotByAge() {
        const qint64 docs = idOf(QStringLiteral("Documents"));
        const qint64 first = appendNote(*data, docs, QStringLiteral("B"));
        appendNote(*data, docs, QStringLiteral("C"));
        data->tbNote.update(first, {{QStringLiteral("Sort"), 9}});
        QCOMPARE(names(docs), (QStringList{"C", "B"}));
        // Index 1 is Documents, second in the seeded order; its flag must agree with the separate
        // hasChildren call.
        QVERIFY(loadChildren(*data, TopLevel).at(1).hasChildren);
        QVERIFY(hasChildren(*data, docs));
        QVERIFY(!hasChildren(*data, first));
    }

    void newItemsFollowTheLargestSort() {
        // Five items are seeded, yet the next Sort is 7: it follows the largest value in use,
        // where counting rows would give 6. A parent without children starts at 1.
        QCOMPARE(nextSort(*data, TopLevel), 7);
        const qint64 musics = idOf(QStringLiteral("Musics"));
        QCOMPARE(nextSort(*data, musics), 1);
        const qint64 added = appendNote(*data, TopLevel, QStringLiteral("New Item"));
        const std::optional<Note> note = loadNote(*data, added);
        QVERIFY(note.has_value());
        QCOMPARE(note->sort, 7);
        QCOMPARE(note->parent, TopLevel);
        QCOMPARE(note->icon, 0);
        QVERIFY(note->text.isEmpty());
        QCOMPARE(appendNote(*data, musics, QStringLiteral("Sub")) > added, true);
        QCOMPARE(loadChildren(*data, musics).first().name, QStringLiteral("Sub"));
        QCOMPARE(nextSort(*data, musics), 2);
    }

    void bodiesAndIconsAreStoredTogether() {
        const qint64 notes = idOf(QStringLiteral("Notes..."));
        // An existing item without a body yields an optional holding an empty array; only an
        // unknown id, as at the end of this test, yields no value.
        QCOMPARE(noteText(*data, notes), std::optional<QByteArray>(QByteArray()));
        // The explicit length of 10 (4 + 1 + 5) carries the zero byte and what follows it; without
        // it the array would end after "body".
        QVERIFY(writeNoteText(*data, notes, QByteArray("body\0bytes", 10), 12));
        QCOMPARE(noteText(*data, notes), std::optional<QByteArray>(QByteArray("body\0bytes", 10)));
        QCOMPARE(loadNote(*data, notes)->icon, 12);
        QVERIFY(!writeNoteText(*data, 9999, QByteArray("lost"), 1));
        QVERIFY(!noteText(*data, 9999).has_value());
    }

    void renamingStoresTheNameAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("quote") << QStringLiteral("It's \"mine\"") << QStringLiteral("It's \"mine\"");
        // Names are cut to 256 characters, so 300 typed leave 256 stored.
        QTest::newRow("too long") << QString(300, QLatin1Char('x')) << QString(256, QLatin1Char('x'));
    }
    void renamingStoresTheNameAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const qint64 others = idOf(QStringLiteral("Others"));
        renameNote(*data, others, typed);
        QCOMPARE(loadNote(*data, others)->name, stored);
    }

    void deletingRemovesTheWholeBranch() {
        const qint64 pictures = idOf(QStringLiteral("Pictures"));
        const qint64 child = appendNote(*data, pictures, QStringLiteral("Child"));
        const qint64 sibling = appendNote(*data, pictures, QStringLiteral("Sibling"));
        appendNote(*data, child, QStringLiteral("Grandchild"));
        appendNote(*data, sibling, QStringLiteral("Grandchild 2"));
        const qint64 kept = appendNote(*data, idOf(QStringLiteral("Others")), QStringLiteral("Kept"));
        // Five seeded rows plus the five appended here. Deleting Pictures takes its two children
        // and two grandchildren along, leaving four seeded rows and Kept.
        QCOMPARE(rowCount(QStringLiteral("tempNote")), 10);
        deleteNoteSubtree(*data, pictures);
        QCOMPARE(rowCount(QStringLiteral("tempNote")), 5);
        QVERIFY(!loadNote(*data, pictures).has_value());
        QVERIFY(loadNote(*data, kept).has_value());
        // Counts rows whose parent no longer exists, leaving out top-level rows, whose Parent is
        // -1. A delete that stopped at the children would leave grandchildren behind here.
        QCOMPARE(store::Query(data->dbMain)
                     .run(QStringLiteral("Select Count(*) As N From tempNote t Where Parent<>-1 And Not Exists "
                                         "(Select 1 From tempNote p Where p.Id=t.Parent)"))
                     .first()
                     .value(QStringLiteral("N"))
                     .toInt(),
                 0);
        // The deletion touched the copy alone, so Note still has its seeded rows.
        QCOMPARE(rowCount(QStringLiteral("Note")), 5);
    }

    void changesReachNoteOnlyWhenCommitted() {
        appendNote(*data, TopLevel, QStringLiteral("Draft"));
        QCOMPARE(rowCount(QStringLiteral("Note")), 5);
        discardNotebookCopy(*data);
        QCOMPARE(rowCount(QStringLiteral("Note")), 5);
        QVERIFY(!data->tbNote.isBoundToCopy());

        // Discarding unbound tbNote from the copy, so a new one is begun before appending. The
        // count of 6 after the commit also shows that the discarded Draft didn't come back.
        beginNotebookCopy(*data);
        appendNote(*data, TopLevel, QStringLiteral("Kept"));
        commitNotebookCopy(*data);
        QCOMPARE(rowCount(QStringLiteral("Note")), 6);
        beginNotebookCopy(*data);
        QCOMPARE(names(TopLevel).last(), QStringLiteral("Kept"));
    }

    // Saving writes the shown body with the copy's changes and begins a fresh copy; a body whose item was deleted in
    // the copy brings nothing back.
    void savingWritesTheBodyWithTheChanges_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("item kept") << false;
        QTest::newRow("item deleted in the copy") << true;
    }
    void savingWritesTheBodyWithTheChanges() {
        QFETCH(bool, deleted);
        const qint64 draft = appendNote(*data, TopLevel, QStringLiteral("Draft"));
        // An earlier body and icon in the copy, which the values handed to saveNotebookCopy must
        // replace.
        QVERIFY(writeNoteText(*data, draft, QByteArray("typed earlier"), 3));
        if (deleted)
            deleteNoteSubtree(*data, draft);
        saveNotebookCopy(*data, NoteBody{draft, QByteArray("typed last"), 7});

        QVERIFY(data->tbNote.isBoundToCopy());
        QCOMPARE(rowCount(QStringLiteral("Note")), deleted ? 5 : 6);
        // Asks Note directly, because tbNote is bound to the fresh copy again after saving.
        const QList<store::QueryRow> rows =
            store::Query(data->dbMain)
                .run(QStringLiteral("Select Text, Icon From Note Where Id=:Id"), {{QStringLiteral(":Id"), draft}});
        if (deleted) {
            QVERIFY(rows.isEmpty());
        } else {
            QCOMPARE(rows.first().value(QStringLiteral("Text")).toByteArray(), QByteArray("typed last"));
            QCOMPARE(rows.first().value(QStringLiteral("Icon")).toInt(), 7);
        }
        // A working copy is in use at this point, yet it must not be reported as left over.
        QVERIFY(!notebookCopyLeftOver(*data));
    }

    void aCopyLeftOverIsReplacedByTheNextBegin() {
        appendNote(*data, TopLevel, QStringLiteral("Unsaved"));
        // The program ended here without settling the copy; the next start begins anew.
        QVERIFY(data->HasWorkingCopy(QStringLiteral("tempNote")));
        // Imitates a new start: tbNote goes back to Note while tempNote, still holding Unsaved,
        // stays in the database. The next begin must refill the copy from Note, so only the five
        // seeded names remain.
        data->tbNote.close();
        data->tbNote.useTable(QStringLiteral("Note"));
        beginNotebookCopy(*data);
        QCOMPARE(names(TopLevel), (QStringList{"Notes...", "Documents", "Pictures", "Musics", "Others"}));
    }
};

// Supplies main for this test program. The include after it is needed because a class with
// Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestNoteStore)
#include "tst_notestore.moc"
