// The notebook page driven as a user would against a real seeded database: the outline loaded lazily, adding items
// and sub items, deleting branches, renaming in place, the icon picker, saving, full screen, and the answers at exit.

#include "formats/NoteFormat.h"
#include "notebook/NoteEditor.h"
#include "notebook/NoteStore.h"
#include "notebook/frame_Notebook.h"
#include "notebook/sfrm_Icons.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Heard.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>

using namespace notebook;
using namespace testsupport;

namespace {

// Builds a fresh seeded database for each test, adds rows to Note where a test needs them, and
// then opens the page, which puts its work on the copy tempNote. Clicks and keys go through the
// real widgets; results are read from the tree, from the stored notes and by SQL from Note, which
// changes here only by Save or a Yes at closing. Answers to questions are queued before the step
// that asks, and the questions are looked up afterwards. The same program also serves as the
// second process that types and is killed.
const QStringList Seeded{"Notes...", "Documents", "Pictures", "Musics", "Others"};
// Typed by the child process and compared by the parent; both are the same program, so one
// constant serves both.
const QString TypedBeforeTheKill = QStringLiteral("Typed before the kill");

// The other process of typingSurvivesAKill: opens the page on the given file, types into the first note, says
// "stored" once the text has reached the working copy by itself, and waits to be killed.
int typeUntilKilled(const QString& file) {
    // This process never reaches initTestCase(), so the skin has to be applied here.
    skin::applySkin(*qApp);
    TdatMain data;
    data.ConnectUserDatabase(file);
    TfNotebook page(nullptr);
    page.OpenNotebookPage();
    page.show();
    QTextEdit* editor = page.findChild<TNoteEditor*>()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, TypedBeforeTheKill);
    // The page opens with its first note selected, so this is the note that takes the typing.
    const qint64 first = page.selectedId();
    // Waiting runs the event loop, which gives the page time to store the text on its own. Nothing
    // here saves or moves the selection, so only that delayed storing can make the condition true.
    const bool stored = QTest::qWaitFor([&] {
        const std::optional<QByteArray> text = noteText(data, first);
        return text && formats::plainText(formats::readNote(*text).document).trimmed() == TypedBeforeTheKill;
    });
    // Ending without a word on standard output is what tells the parent that the text was never
    // stored.
    if (!stored)
        return 2;
    std::fputs("stored\n", stdout);
    // Standard output to a pipe is buffered; without the flush the word would stay in this process
    // while the parent waits for it.
    std::fflush(stdout);
    // Stays alive with the copy unsettled. Returning earlier would run the destructors, and the
    // parent would no longer be testing a sudden end.
    QTest::qWait(60000);
    return 3;
}

} // namespace

// Only the private slots are run as tests, with the slots ending in _data supplying their rows;
// the members above them are shared helpers. A test opens the page itself, because rows added
// before that land in Note and rows added after it land in the copy.
class TestNotebookPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    // Borrowed from the seeded store and valid only between init() and cleanup().
    TdatMain* data = nullptr;
    std::unique_ptr<TfNotebook> page;

    // Waits until the window is really shown, since the clicks below aim at positions that exist
    // only once the tree is laid out.
    void openPage() {
        page = std::make_unique<TfNotebook>(nullptr);
        page->OpenNotebookPage();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    QTreeWidget* tree() const { return part<QTreeWidget>(page.get(), "tvOutline"); }
    QPushButton* button(const char* name) const { return part<QPushButton>(page.get(), name); }

    // A null parent stands for the top level. Only nodes now in the tree are listed, so a
    // collapsed item gives an empty list even if it has children in the table.
    QStringList captions(QTreeWidgetItem* parent) const {
        QStringList result;
        const int count = parent != nullptr ? parent->childCount() : tree()->topLevelItemCount();
        for (int i = 0; i < count; ++i)
            result << (parent != nullptr ? parent->child(i) : tree()->topLevelItem(i))->text(0);
        return result;
    }
    // An unknown caption fails the test but still returns a substitute node, so that the caller
    // doesn't go on with a null pointer.
    QTreeWidgetItem* topNode(const QString& caption) const {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (tree()->topLevelItem(i)->text(0) == caption)
                return tree()->topLevelItem(i);
        testsupport::fail(QStringLiteral("no top-level node %1").arg(caption));
        return new QTreeWidgetItem(testsupport::standIn<QTreeWidget>());
    }
    // The Id of the row is kept in the node's user data; it is what ties a node to its note when
    // captions change or repeat.
    static qint64 idOf(const QTreeWidgetItem* node) { return node->data(0, Qt::UserRole).toLongLong(); }

    void click(QTreeWidgetItem* node, Qt::MouseButton mouseButton = Qt::LeftButton) {
        // An item scrolled out of view has no usable rectangle, so it is brought into view first.
        // The rectangle is in the coordinates of the viewport, which is why the click goes there
        // and not to the tree.
        tree()->scrollToItem(node);
        QTest::mouseClick(tree()->viewport(), mouseButton, {}, tree()->visualItemRect(node).center());
    }
    // The open caption editor; one that has just closed may wait hidden for its deletion.
    QLineEdit* captionEditor() const {
        for (QLineEdit* box : tree()->viewport()->findChildren<QLineEdit*>())
            if (box->isVisible())
                return box;
        return nullptr;
    }
    // Needs an open caption editor, and replaces the whole caption rather than adding to it.
    void typeCaption(const QString& text) {
        QLineEdit* box = captionEditor();
        QVERIFY(box != nullptr);
        box->selectAll();
        QTest::keyClicks(box, text);
        // Typing an empty string sends no key at all, so the selected old caption has to be
        // deleted by a key of its own.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_Return);
        // The delegate commits the typed caption through a queued call.
        QCoreApplication::processEvents();
        QVERIFY(captionEditor() == nullptr);
    }

    // Goes to the database directly and names its table, so Note and tempNote can be told apart
    // whichever of them the table object is bound to.
    QList<store::QueryRow> rows(const QString& sql) { return store::Query(data->dbMain).run(sql); }
    // The query must call its result N; a Count(*) gives a row even when nothing matches, so
    // taking the first is fine.
    int count(const QString& sql) { return rows(sql).first().value(QStringLiteral("N")).toInt(); }
    // Every row of Note, for comparing the table before and after.
    QStringList noteTable() {
        // A row becomes one string of Id, icon, sort, parent, name and body, such as
        // 9/0/7/-1/Saved/ for a note without text. The body is taken as hex so that any bytes
        // compare as text, and the order by Id makes two lists comparable.
        QStringList result;
        for (const store::QueryRow& r :
             rows(QStringLiteral("Select Id, Icon, Sort, Parent, Name, Hex(Text) As T From Note Order By Id")))
            result << QStringLiteral("%1/%2/%3/%4/%5/%6")
                          .arg(r[QStringLiteral("Id")].toString(), r[QStringLiteral("Icon")].toString(),
                               r[QStringLiteral("Sort")].toString(), r[QStringLiteral("Parent")].toString(),
                               r[QStringLiteral("Name")].toString(), r[QStringLiteral("T")].toString());
        return result;
    }
    // Writes to whatever the table object is bound to: Note before the page is opened, the copy
    // afterwards. The new Id is returned so that a deeper branch can be hung below it.
    qint64 addBelow(qint64 parent, const QString& name, int sort) {
        return data->tbNote.append({{QStringLiteral("Icon"), 2},
                                    {QStringLiteral("Sort"), sort},
                                    {QStringLiteral("Parent"), parent},
                                    {QStringLiteral("Name"), name}});
    }
    qint64 seededId(const QString& name) {
        for (const store::Record& row : data->tbNote.rows())
            if (row.value(QStringLiteral("Name")).toString() == name)
                return row.value(QStringLiteral("Id")).toLongLong();
        testsupport::fail(QStringLiteral("no note %1").arg(name));
        return -1;
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }
    void init() {
        seeded = std::make_unique<SeededStore>();
        data = &seeded->data();
    }
    // The page goes before the database it works on, and this also runs after a test that stopped
    // halfway.
    void cleanup() {
        page.reset();
        seeded.reset();
    }

    // Typed text is kept when the selection moves on and comes back, and reaches Note with Save.
    void typedTextIsKeptAndSaved() {
        openPage();
        auto* editor = page->findChild<notebook::TNoteEditor*>()->editor();
        QVERIFY(editor != nullptr);
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("Buy stamps"));
        // Right after typing the text may still be only in the editor, so either sign of a change
        // will do. Once the selection has moved, Save itself must be enabled.
        QVERIFY(button("btnSave")->isEnabled() || page->findChild<notebook::TNoteEditor*>()->isModified());
        click(topNode(QStringLiteral("Documents")));
        // One editor serves all notes, so it must now show the empty body of Documents and not the
        // text typed for the note before.
        QVERIFY(editor->toPlainText().isEmpty());
        QVERIFY(button("btnSave")->isEnabled());
        click(topNode(QStringLiteral("Notes...")));
        QCOMPARE(editor->toPlainText(), QStringLiteral("Buy stamps"));

        button("btnSave")->click();
        const std::optional<QByteArray> stored = noteText(*data, seededId(QStringLiteral("Notes...")));
        QVERIFY(stored.has_value());
        const formats::NoteReadResult read = formats::readNote(*stored);
        QVERIFY(!read.partial);
        QCOMPARE(formats::plainText(read.document).trimmed(), QStringLiteral("Buy stamps"));
    }

    void theSeededItemsShowWithTheFirstSelected() {
        openPage();
        QCOMPARE(captions(nullptr), Seeded);
        QCOMPARE(tree()->currentItem(), topNode(QStringLiteral("Notes...")));
        QCOMPARE(page->selectedId(), seededId(QStringLiteral("Notes...")));
        // None of the seeded notes has children, so none may offer to expand.
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            QCOMPARE(tree()->topLevelItem(i)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        QVERIFY(button("btnAdd")->isEnabled());
        QVERIFY(button("btnAddSub")->isEnabled());
        QVERIFY(button("btnDelete")->isEnabled());
        QVERIFY(!button("btnSave")->isEnabled());
        QVERIFY(button("btnImport")->isEnabled());
        QVERIFY(button("btnExport")->isEnabled());
        QVERIFY(!page->notebookModified());
        // Opening alone binds the table object to the copy, so even the first change can't reach
        // Note directly; this must not count as a change.
        QVERIFY(data->tbNote.isBoundToCopy());
    }

    void anItemWithChildrenShowsAnExpandButtonOnly() {
        addBelow(seededId(QStringLiteral("Documents")), QStringLiteral("Letters"), 1);
        openPage();
        QTreeWidgetItem* documents = topNode(QStringLiteral("Documents"));
        // The expand button without any child node shows the lazy loading: the page knows that
        // there are children but reads them only on expanding.
        QCOMPARE(documents->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        QCOMPARE(documents->childCount(), 0);
        QVERIFY(!documents->isExpanded());
    }

    void addingPutsANewItemLastAmongItsSiblings_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }
    void addingPutsANewItemLastAmongItsSiblings() {
        QFETCH(bool, byMenu);
        openPage();
        // Musics is the fourth of five, so a new item placed right after the selection would be
        // told apart from one placed last.
        click(topNode(QStringLiteral("Musics")));
        if (byMenu)
            command(page.get(), "Addnode1");
        else
            QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
        QCOMPARE(captions(nullptr), Seeded + QStringList{"New Item"});
        QTreeWidgetItem* added = tree()->topLevelItem(5);
        QCOMPARE(tree()->currentItem(), added);
        QVERIFY(captionEditor() != nullptr);
        // Reads the copy by name, since Note must not hold the new item yet.
        const QList<store::QueryRow> row = rows(QStringLiteral("Select Sort, Parent, Icon, Name, Length(Text) As L "
                                                               "From tempNote Where Id=%1")
                                                    .arg(idOf(added)));
        QCOMPARE(row.size(), 1);
        // A new note gets the highest Sort among its siblings plus one. Counting the five seeded
        // notes would give 6, so the 7 shows that the highest value is used and gaps are left
        // alone.
        QCOMPARE(row.first()[QStringLiteral("Sort")].toInt(), 7);
        QCOMPARE(row.first()[QStringLiteral("Parent")].toInt(), -1);
        QCOMPARE(row.first()[QStringLiteral("Icon")].toInt(), 0);
        QCOMPARE(row.first()[QStringLiteral("Name")].toString(), QStringLiteral("New Item"));
        QVERIFY(page->notebookModified());
        QVERIFY(button("btnSave")->isEnabled());

        // The new item is already in its caption editor, so it can be named without a further
        // command.
        typeCaption(QStringLiteral("Songs"));
        QCOMPARE(added->text(0), QStringLiteral("Songs"));
        QCOMPARE(loadNote(*data, idOf(added))->name, QStringLiteral("Songs"));
    }

    void addingBesideAChildStaysAmongItsSiblings() {
        const qint64 docs = seededId(QStringLiteral("Documents"));
        // A single child with Sort 4: the next one must get 5, where counting the children would
        // give 2.
        addBelow(docs, QStringLiteral("Letters"), 4);
        openPage();
        QTreeWidgetItem* documents = topNode(QStringLiteral("Documents"));
        // The child node exists only after expanding, so this must come before the click on it.
        tree()->expandItem(documents);
        click(documents->child(0));
        QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
        // The new item stands beside the selected child and not below it, which is the difference
        // between adding an item and a sub item.
        QCOMPARE(captions(documents), (QStringList{"Letters", "New Item"}));
        QCOMPARE(loadNote(*data, page->selectedId())->sort, 5);
        QCOMPARE(loadNote(*data, page->selectedId())->parent, docs);
    }

    void theFirstSubItemExpandsItsParent() {
        openPage();
        QTreeWidgetItem* pictures = topNode(QStringLiteral("Pictures"));
        click(pictures);
        // With no children yet there is nothing to expand, so the page has to open the item itself
        // for the new caption to be seen and edited.
        QVERIFY(!pictures->isExpanded());
        QTest::mouseClick(button("btnAddSub"), Qt::LeftButton);
        QVERIFY(pictures->isExpanded());
        QCOMPARE(captions(pictures), QStringList{"New Sub Item"});
        QCOMPARE(tree()->currentItem(), pictures->child(0));
        QVERIFY(captionEditor() != nullptr);
        const std::optional<Note> first = loadNote(*data, page->selectedId());
        // With no sibling to follow, the numbering starts at 1.
        QCOMPARE(first->sort, 1);
        QCOMPARE(first->parent, idOf(pictures));
        QCOMPARE(first->name, QStringLiteral("New Sub Item"));
        typeCaption(QStringLiteral("Holiday"));

        // The parent is open now: the next one is added at the end of its children.
        click(pictures);
        command(page.get(), "Addsubnode1");
        QCOMPARE(captions(pictures), (QStringList{"Holiday", "New Sub Item"}));
        QCOMPARE(loadNote(*data, page->selectedId())->sort, 2);
    }

    void deletingAskesAndRemovesTheWholeBranch_data() {
        QTest::addColumn<skin::MessageResult>("reply");
        QTest::addColumn<int>("rowsLeft");
        // Five seeded notes and four added ones make nine. Documents, Letters, Bills and the two
        // below Letters are five of them, so four are left after a Yes.
        QTest::newRow("yes") << skin::MessageResult::Yes << 4;
        QTest::newRow("no") << skin::MessageResult::No << 9;
    }
    void deletingAskesAndRemovesTheWholeBranch() {
        QFETCH(skin::MessageResult, reply);
        QFETCH(int, rowsLeft);
        const qint64 docs = seededId(QStringLiteral("Documents"));
        const qint64 letters = addBelow(docs, QStringLiteral("Letters"), 1);
        addBelow(letters, QStringLiteral("To Bob"), 1);
        addBelow(letters, QStringLiteral("To Eve"), 2);
        addBelow(docs, QStringLiteral("Bills"), 2);
        openPage();
        const QStringList before = noteTable();
        // This loads only the children of Documents. The two notes below Letters never get a node,
        // so deleting the branch must find them in the table and not in the tree.
        tree()->expandItem(topNode(QStringLiteral("Documents")));
        click(topNode(QStringLiteral("Documents")));
        // The question is asked and answered within the click, so the answer has to be waiting
        // before it.
        seeded->answers << reply;
        QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Are you sure to delete [ Documents ]?"));
        QCOMPARE(seeded->messages.first().buttons, skin::MessageButtons::YesNo);
        QCOMPARE(count(QStringLiteral("Select Count(*) As N From tempNote")), rowsLeft);
        const bool deleted = reply == skin::MessageResult::Yes;
        QCOMPARE(captions(nullptr).contains(QStringLiteral("Documents")), !deleted);
        QCOMPARE(page->notebookModified(), deleted);
        // Whatever the answer, Note is as before: deleting reaches only the copy until a save.
        QCOMPARE(noteTable(), before);
        // Another node must take over the selection, or the next command would have nothing to
        // work on.
        if (deleted)
            QVERIFY(tree()->currentItem() != nullptr);
    }

    void renamingInPlaceStoresTheCaption_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("typed");
        QTest::newRow("F2, empty") << true << QString();
        QTest::newRow("menu, empty") << false << QString();
        QTest::newRow("F2, text") << true << QStringLiteral("Misc & more");
        // Confirming the same caption still counts as a change, as the checks at the end of the
        // test expect for this row too.
        QTest::newRow("F2, caption kept") << true << QStringLiteral("Others");
    }
    void renamingInPlaceStoresTheCaption() {
        QFETCH(bool, byKey);
        QFETCH(QString, typed);
        openPage();
        QTreeWidgetItem* others = topNode(QStringLiteral("Others"));
        click(others);
        // A click only selects; the editor opens by the key or the menu and not by the mouse.
        QVERIFY(captionEditor() == nullptr);
        if (byKey)
            QTest::keyClick(tree(), Qt::Key_F2);
        else
            command(page.get(), "Renamenode1");
        typeCaption(typed);
        QCOMPARE(others->text(0), typed);
        QCOMPARE(loadNote(*data, idOf(others))->name, typed);
        QVERIFY(page->notebookModified());
        QVERIFY(button("btnSave")->isEnabled());
    }

    void theRightButtonSelectsTheNodeUnderIt() {
        openPage();
        click(topNode(QStringLiteral("Pictures")), Qt::RightButton);
        // Commands act on the selected node, so the right button has to select first for the menu
        // to concern the node under the pointer.
        QCOMPARE(tree()->currentItem(), topNode(QStringLiteral("Pictures")));
    }

    void collapsingDropsChildrenAndExpandingReadsThemAgain() {
        const qint64 docs = seededId(QStringLiteral("Documents"));
        const qint64 letters = addBelow(docs, QStringLiteral("Letters"), 1);
        openPage();
        QTreeWidgetItem* documents = topNode(QStringLiteral("Documents"));
        click(documents);
        // The Right key expands the current item, so the click on Documents before it is needed.
        QTest::keyClick(tree(), Qt::Key_Right);
        QVERIFY(documents->isExpanded());
        QCOMPARE(captions(documents), QStringList{"Letters"});
        click(documents->child(0));
        QTest::keyClick(tree(), Qt::Key_F2);
        typeCaption(QStringLiteral("Post"));
        QCOMPARE(loadNote(*data, letters)->name, QStringLiteral("Post"));

        click(documents);
        QTest::keyClick(tree(), Qt::Key_Left);
        QVERIFY(!documents->isExpanded());
        // Collapsing removes the child nodes but keeps the expand button, which returns the item
        // to the state it has after opening the page.
        QCOMPARE(documents->childCount(), 0);
        QCOMPARE(documents->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        // The name is changed in the table behind the tree's back. Had the old nodes been kept and
        // only hidden, the caption Post would still show after expanding.
        renameNote(*data, letters, QStringLiteral("Mail"));
        QTest::keyClick(tree(), Qt::Key_Right);
        QCOMPARE(captions(documents), QStringList{"Mail"});

        // With its last child gone the item loses its expand button when it is collapsed.
        deleteNoteSubtree(*data, letters);
        QTest::keyClick(tree(), Qt::Key_Left);
        QCOMPARE(documents->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }

    void collapsingAroundTheSelectionSelectsTheItem() {
        const qint64 docs = seededId(QStringLiteral("Documents"));
        addBelow(docs, QStringLiteral("Letters"), 1);
        openPage();
        QTreeWidgetItem* documents = topNode(QStringLiteral("Documents"));
        tree()->expandItem(documents);
        click(documents->child(0));
        // The selected child loses its node here. The selection must pass to the parent in the
        // tree and in the page alike, or later commands would reach for a note that is no longer
        // shown.
        tree()->collapseItem(documents);
        QCOMPARE(tree()->currentItem(), documents);
        QCOMPARE(page->selectedId(), docs);
    }

    void theIconPickerSetsTheIcon_data() {
        // Both for the choice and for the expected icon, -1 stands for none: nothing is clicked,
        // and the stored icon must stay.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("expected");
        QTest::newRow("chosen") << 3 << QStringLiteral("btnOK") << 3;
        // The picker offers 24 icons counted from 0, so 23 is the last one.
        QTest::newRow("last") << 23 << QStringLiteral("btnOK") << 23;
        QTest::newRow("OK without a choice") << -1 << QStringLiteral("btnOK") << -1;
        QTest::newRow("cancelled") << 3 << QStringLiteral("btnCancel") << -1;
        QTest::newRow("Esc") << 3 << QStringLiteral("Esc") << -1;
    }
    void theIconPickerSetsTheIcon() {
        QFETCH(int, chosen);
        QFETCH(QString, close);
        QFETCH(int, expected);
        openPage();
        QTreeWidgetItem* musics = topNode(QStringLiteral("Musics"));
        click(musics);
        // The command doesn't return while the picker is open, so the second function works inside
        // that time and has to close the picker in every case.
        QVERIFY(withModal<TsfrmIcons>([this] { command(page.get(), "Changeicon1"); },
                                      [&](TsfrmIcons* picker) {
                                          QCOMPARE(picker->windowTitle(), QStringLiteral("Tessaly - Select icon"));
                                          QCOMPARE(picker->size(), QSize(415, 223));
                                          auto* icons = part<QListWidget>(picker, "lvIcons");
                                          QCOMPARE(icons->count(), 24);
                                          QCOMPARE(icons->viewMode(), QListView::IconMode);
                                          // No icon is marked at the start, which makes OK without
                                          // a choice possible; it must then change nothing.
                                          QVERIFY(icons->selectedItems().isEmpty());
                                          if (chosen >= 0) {
                                              QListWidgetItem* entry = icons->item(chosen);
                                              icons->scrollToItem(entry);
                                              QTest::mouseClick(icons->viewport(), Qt::LeftButton, {},
                                                                icons->visualItemRect(entry).center());
                                              QCOMPARE(picker->selectedIcon(), chosen);
                                          }
                                          if (close == QLatin1String("Esc"))
                                              QTest::keyClick(picker, Qt::Key_Escape);
                                          else
                                              QTest::mouseClick(part<QPushButton>(picker, close), Qt::LeftButton);
                                      }));
        const int stored = loadNote(*data, idOf(musics))->icon;
        // Musics is seeded with icon 5, which has to survive OK without a choice, Cancel and Esc.
        QCOMPARE(stored, expected >= 0 ? expected : 5);
        QCOMPARE(page->notebookModified(), expected >= 0);
    }

    // Every control the Tab key reaches in the icon picker has a name a screen reader can say.
    void theIconPickerNamesEveryControl() {
        openPage();
        click(topNode(QStringLiteral("Musics")));
        QVERIFY(withModal<TsfrmIcons>([this] { command(page.get(), "Changeicon1"); },
                                      [](TsfrmIcons* picker) {
                                          testsupport::verifyEveryControlNamed(picker, 3);
                                          // Closes the picker, without which the menu command
                                          // would never return.
                                          QTest::keyClick(picker, Qt::Key_Escape);
                                      }));
    }

    void leavingWithNoKeepsNoteAsAtLogin() {
        openPage();
        // Taken once the page is open and before the first change, as the state that a No has to
        // leave behind.
        const QStringList atLogin = noteTable();
        QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
        typeCaption(QStringLiteral("Draft"));
        click(topNode(QStringLiteral("Pictures")));
        QTest::mouseClick(button("btnAddSub"), Qt::LeftButton);
        // Answers are used in the order of the questions: Yes confirms the deletion of Others, No
        // refuses to save when the page closes.
        seeded->answers << skin::MessageResult::Yes << skin::MessageResult::No;
        click(topNode(QStringLiteral("Others")));
        QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
        QCOMPARE(captions(nullptr), (QStringList{"Notes...", "Documents", "Pictures", "Musics", "Draft"}));

        page->CloseNotebookPage();
        QCOMPARE(seeded->messages.size(), 2);
        QCOMPARE(seeded->messages.last().text, QStringLiteral("Do you want to save changes to your notebook?"));
        QCOMPARE(seeded->messages.last().buttons, skin::MessageButtons::YesNo);
        QCOMPARE(noteTable(), atLogin);
        // Leaving ends with the table object back on Note and the copy gone. A copy left behind
        // would be looked at as unfinished work at the next start.
        QVERIFY(!data->tbNote.isBoundToCopy());
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("tempNote")));
    }

    void leavingWithYesCommitsTheCopy() {
        openPage();
        QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
        typeCaption(QStringLiteral("Kept"));
        seeded->answers << skin::MessageResult::Yes;
        page->CloseNotebookPage();
        QCOMPARE(seeded->messages.size(), 1);
        QVERIFY(!data->tbNote.isBoundToCopy());
        // Asks Note by name: the item must have arrived there with the Sort it was given in the
        // copy.
        QCOMPARE(count(QStringLiteral("Select Count(*) As N From Note Where Name='Kept' And Sort=7")), 1);
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("tempNote")));
    }

    void leavingWithoutChangesAsksNothing() {
        openPage();
        const QStringList atLogin = noteTable();
        // Moving the selection loads another note into the editor, which must not pass for a
        // change.
        click(topNode(QStringLiteral("Pictures")));
        page->CloseNotebookPage();
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(noteTable(), atLogin);
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("tempNote")));
        // Closing twice must be harmless: the copy is already settled, so there is nothing to ask
        // or commit.
        page->CloseNotebookPage();
        QVERIFY(seeded->messages.isEmpty());
    }

    void savingCommitsAndBeginsAnew() {
        openPage();
        QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
        typeCaption(QStringLiteral("Saved"));
        const qint64 saved = page->selectedId();
        QTest::mouseClick(button("btnSave"), Qt::LeftButton);
        QVERIFY(!page->notebookModified());
        QVERIFY(!button("btnSave")->isEnabled());
        // Saving doesn't end the work on the copy; a new one is in place at once, so later changes
        // are again kept away from Note.
        QVERIFY(data->tbNote.isBoundToCopy());
        const QStringList afterFirst = noteTable();
        QCOMPARE(afterFirst.size(), 6);
        // The newest note has the highest Id and so comes last: icon 0, Sort 7, top level and its
        // caption, in the order that noteTable() writes them.
        QVERIFY(afterFirst.last().startsWith(QStringLiteral("%1/0/7/-1/Saved/").arg(saved)));

        // Nothing changed in between: the second save still commits and recopies, and Note keeps its rows.
        page->SaveNotebook();
        // The save before this is called on the page itself, since the Save button is disabled
        // while nothing has changed.
        QCOMPARE(noteTable(), afterFirst);
        QVERIFY(data->tbNote.isBoundToCopy());
        QCOMPARE(page->selectedId(), saved);
        QCOMPARE(captions(nullptr).last(), QStringLiteral("Saved"));

        // The tree keeps every Id, so the next command reaches the same row.
        QTest::keyClick(tree(), Qt::Key_F2);
        typeCaption(QStringLiteral("Renamed"));
        QTest::mouseClick(button("btnSave"), Qt::LeftButton);
        // Looking for the new name under the old Id shows that the row was changed and not
        // replaced by another.
        QCOMPARE(count(QStringLiteral("Select Count(*) As N From Note Where Name='Renamed' And Id=%1").arg(saved)), 1);
    }

    void movingBetweenNotesKeepsBodiesAndState() {
        openPage();
        const qint64 docs = seededId(QStringLiteral("Documents"));
        // These bytes are put in without the editor. If leaving an untouched note wrote the
        // editor's content back, they would come out in the form of the note writer and the
        // comparison would fail.
        QVERIFY(writeNoteText(*data, docs, QByteArray("written elsewhere"), 1));
        click(topNode(QStringLiteral("Documents")));
        // Leaving and coming back takes the note through both loading and unloading, the two
        // moments at which a body could be rewritten.
        click(topNode(QStringLiteral("Others")));
        click(topNode(QStringLiteral("Documents")));
        QCOMPARE(noteText(*data, docs), std::optional<QByteArray>(QByteArray("written elsewhere")));
        QVERIFY(!page->notebookModified());
        QVERIFY(!button("btnSave")->isEnabled());
    }

    // The program ended without settling its copy; the next start finds the table object on Note and the copy with
    // its changes still in the file.
    void endWithoutSettling() {
        data->tbNote.close();
        data->tbNote.useTable(QStringLiteral("Note"));
        data->tbNote.open();
    }

    void changesLeftByACrashAreOfferedBack_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("Yes keeps them unsaved") << true;
        QTest::newRow("No drops them") << false;
    }
    void changesLeftByACrashAreOfferedBack() {
        QFETCH(bool, restore);
        const QStringList atLogin = noteTable();
        beginNotebookCopy(*data);
        // The table object is bound to the copy by now, so this note exists in tempNote and not in
        // Note.
        appendNote(*data, TopLevel, QStringLiteral("Never saved"));
        endWithoutSettling();
        QVERIFY(notebookCopyLeftOver(*data));

        openPage();
        // Opening the page alone asks nothing; the offer is a separate call, so the answer only
        // has to be ready before that.
        seeded->answers << (restore ? skin::MessageResult::Yes : skin::MessageResult::No);
        page->OfferLeftOverChanges();
        QCOMPARE(seeded->messages.size(), 1);
        QVERIFY(seeded->messages.first().text.endsWith(QStringLiteral("Do you want to restore them?")));
        QCOMPARE(seeded->messages.first().buttons, skin::MessageButtons::YesNo);
        // Neither answer touches Note: Yes takes up the old copy again, No starts from the stored
        // notes.
        QCOMPARE(noteTable(), atLogin);
        QCOMPARE(captions(nullptr), restore ? Seeded + QStringList{"Never saved"} : Seeded);
        // Restored changes are still unsaved, so they must mark the page as changed and enable
        // Save, or they could be lost without a question.
        QCOMPARE(page->notebookModified(), restore);
        QCOMPARE(button("btnSave")->isEnabled(), restore);
        // The offer is made once; a second call must not ask about work that has been dealt with.
        page->OfferLeftOverChanges();
        QCOMPARE(seeded->messages.size(), 1);

        if (restore)
            QTest::mouseClick(button("btnSave"), Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("Select Count(*) As N From Note Where Name='Never saved'")), restore ? 1 : 0);
    }

    void aCopyLeftWithoutChangesIsReplacedSilently() {
        beginNotebookCopy(*data);
        endWithoutSettling();
        QVERIFY(data->HasWorkingCopy(QStringLiteral("tempNote")));
        // It isn't the existence of a copy that counts but whether it differs from Note, so an
        // unchanged one gives no reason to ask.
        QVERIFY(!notebookCopyLeftOver(*data));
        openPage();
        page->OfferLeftOverChanges();
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(captions(nullptr), Seeded);
        QVERIFY(!page->notebookModified());
    }

    // A real copy of the page in another process takes typing, stores it on its own a moment later, and is killed
    // before anyone saves; the next start offers the typed text back.
    void typingSurvivesAKill() {
        const QString file = data->dbMain.path();
        QVERIFY(QFileInfo::exists(file));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable is what sends the child's main() into typing instead of running the tests.
        env.insert(QStringLiteral("NOTEBOOK_TYPIST_DATABASE"), file);
        child.setProcessEnvironment(env);
        // The child's errors go straight to the test log, which keeps its standard output free for
        // the one word awaited below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // Output may arrive in pieces, so it is collected until the word is complete. A child that
        // ends early or says nothing for 20 seconds ends the loop, and the check after it fails.
        while (!said.contains("stored") && child.waitForReadyRead(20000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("stored"), said.constData());
        child.kill();
        QVERIFY(child.waitForFinished());
        // Shows that the child was really killed. Had it given up by itself with 2 or 3, this
        // would be a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QVERIFY(notebookCopyLeftOver(*data));
        openPage();
        seeded->answers << skin::MessageResult::Yes;
        page->OfferLeftOverChanges();
        QCOMPARE(seeded->messages.size(), 1);
        // The typing went into the first note, which is also the one selected on opening, so the
        // restored text shows without a click.
        QCOMPARE(page->findChild<TNoteEditor*>()->editor()->toPlainText(), TypedBeforeTheKill);
        QVERIFY(page->notebookModified());
    }

    void fullScreenHidesTheOutline_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << QStringLiteral("button");
        QTest::newRow("title") << QStringLiteral("title");
        QTest::newRow("menu") << QStringLiteral("menu");
        QTest::newRow("editor") << QStringLiteral("editor");
    }
    void fullScreenHidesTheOutline() {
        QFETCH(QString, how);
        openPage();
        // The four ways must all lead to the same switch; for the editor its signal is sent
        // directly, in place of a command inside it.
        auto toggle = [&] {
            if (how == QLatin1String("button"))
                QTest::mouseClick(button("btnFullScreen"), Qt::LeftButton);
            else if (how == QLatin1String("title"))
                QTest::mouseClick(part<QWidget>(page.get(), "titleOutline"), Qt::LeftButton);
            else if (how == QLatin1String("menu"))
                command(page.get(), "Fullscreen1");
            else
                emit page->editor()->fullScreenRequested();
        };
        auto* outline = part<QWidget>(page.get(), "palOutline");
        auto* editorPanel = part<QWidget>(page.get(), "palNotebook");
        const int editorWidth = page->editor()->width();
        toggle();
        QVERIFY(page->isFullScreen());
        QVERIFY(!outline->isVisible());
        QVERIFY(!part<QWidget>(page.get(), "titleOutline")->isVisible());
        // The panel grows to the left only: its left edge moves from 160 to 16 and its width from
        // 433 to 577, both by 144, so the right edge stays at 593.
        QCOMPARE(editorPanel->geometry(), QRect(16, 32, 577, 265));
        QCOMPARE(part<QWidget>(page.get(), "titleNoteBook")->geometry().left(), 16);
        // The editor has to take up the same 144 pixels, or the wider panel would show an empty
        // strip.
        QCOMPARE(page->editor()->width(), editorWidth + 144);
        // The button and the menu entry name the view that the next use leads to, not the present
        // one, and must change together.
        QCOMPARE(button("btnFullScreen")->text(), QStringLiteral("&Normal"));
        QCOMPARE(part<QAction>(page.get(), "Fullscreen1")->text(), QStringLiteral("&Normal"));

        // The title of the outline is hidden now; its partner over the editor switches back.
        if (how == QLatin1String("title"))
            QTest::mouseClick(part<QWidget>(page.get(), "titleNoteBook"), Qt::LeftButton);
        else
            toggle();
        QVERIFY(!page->isFullScreen());
        QVERIFY(outline->isVisible());
        QCOMPARE(editorPanel->geometry(), QRect(160, 32, 433, 265));
        // Returning to the very same width shows that switching back and forth doesn't add up
        // small shifts.
        QCOMPARE(page->editor()->width(), editorWidth);
        QCOMPARE(button("btnFullScreen")->text(), QStringLiteral("&Full screen"));
    }

    void theControlsAreNamedForAScreenReader_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("add") << "btnAdd" << QStringList{"Add item", "Add item"};
        QTest::newRow("add sub") << "btnAddSub" << QStringList{"Add sub item", "Add sub item"};
        QTest::newRow("delete") << "btnDelete" << QStringList{"Delete item", "Delete selected item"};
        QTest::newRow("save") << "btnSave" << QStringList{"Save", "Save changes to database"};
        // The caption on the button carries an '&' for its shortcut key, which must not be part of
        // what is spoken.
        QTest::newRow("full screen") << "btnFullScreen"
                                     << QStringList{"Full screen", "Switch between Full screen and Normal screen view"};
    }
    void theControlsAreNamedForAScreenReader() {
        QFETCH(QString, control);
        QFETCH(QStringList, expected);
        openPage();
        QCOMPARE(heard(part<QWidget>(page.get(), control)), expected);
        QCOMPARE(heard(tree()).first(), QStringLiteral("Outline"));
    }

    // Exit while a caption is still being typed: the rename counts as a change, so the question comes, and the
    // answer alone decides what Note holds, also after the caption editor goes with the window.
    void exitWithACaptionBeingTypedAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void exitWithACaptionBeingTypedAsks() {
        QFETCH(bool, yes);
        openPage();
        const QStringList atLogin = noteTable();
        QTreeWidgetItem* others = topNode(QStringLiteral("Others"));
        const qint64 id = idOf(others);
        click(others);
        QTest::keyClick(tree(), Qt::Key_F2);
        QLineEdit* box = captionEditor();
        QVERIFY(box != nullptr);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Renamed at exit"));
        // No Return was sent, so the new caption is still only in the editor and the page knows of
        // no change.
        QVERIFY(!page->notebookModified());

        seeded->answers << (yes ? skin::MessageResult::Yes : skin::MessageResult::No);
        // Closing has to take over the open caption before it decides whether to ask; in the other
        // order the rename would be lost without a question.
        page->CloseNotebookPage();
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Do you want to save changes to your notebook?"));
        QVERIFY(captionEditor() == nullptr);
        page->hide();
        // Runs whatever the closed editor left in the queue, while the page is alive and again
        // after it is gone. A caption committed this late would reach Note in spite of a No.
        QCoreApplication::processEvents();
        page.reset();
        QCoreApplication::processEvents();

        // With the copy gone the table object is on Note, so the name read next is what was really
        // saved.
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("tempNote")));
        if (yes) {
            QCOMPARE(loadNote(*data, id)->name, QStringLiteral("Renamed at exit"));
        } else {
            QCOMPARE(noteTable(), atLogin);
        }
    }

    // A damaged file whose parent links run in circles or end at a missing item: those notes come at the top level,
    // the user is told once, the branches below them stay, and deleting one ends.
    void notesOutsideTheOutlineComeAtTheTopLevel() {
        // First put at the top level, because the note that is to become its parent needs this Id
        // before it can be made.
        const qint64 c = addBelow(TopLevel, QStringLiteral("Circle one"), 10);
        const qint64 d = addBelow(c, QStringLiteral("Circle two"), 1);
        const qint64 e = addBelow(TopLevel, QStringLiteral("Own parent"), 11);
        const qint64 f = addBelow(987654, QStringLiteral("Lost parent"), 12);
        addBelow(f, QStringLiteral("Below the lost"), 1);
        // Now each of the two is the parent of the other, so neither can be reached from the top
        // level; the next line makes a note its own parent.
        data->tbNote.update(c, {{QStringLiteral("Parent"), d}});
        data->tbNote.update(e, {{QStringLiteral("Parent"), e}});
        const QStringList damaged = noteTable();
        openPage();
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Warning);
        QVERIFY(seeded->messages.first().text.contains(QStringLiteral("shown at the top level")));
        // A circle is opened at one place: Circle one moves up while Circle two stays below it.
        // The note below the lost one stays with its parent too, so it isn't listed here.
        QCOMPARE(captions(nullptr), (QStringList{"Notes...", "Documents", "Pictures", "Musics", "Others", "Circle one",
                                                 "Own parent", "Lost parent"}));
        QTreeWidgetItem* circle = topNode(QStringLiteral("Circle one"));
        tree()->expandItem(circle);
        QCOMPARE(captions(circle), QStringList{"Circle two"});
        // In Note its child is Circle one. An expand button here would mean that the circle is
        // still closed and could be opened without end.
        QCOMPARE(circle->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        QTreeWidgetItem* lost = topNode(QStringLiteral("Lost parent"));
        tree()->expandItem(lost);
        QCOMPARE(captions(lost), QStringList{"Below the lost"});
        QCOMPARE(noteTable(), damaged); // Note itself is mended only by a save

        page->ReloadNoteTree();
        // Reading the tree again finds the links already mended in the copy, so the warning isn't
        // repeated.
        QCOMPARE(seeded->messages.size(), 1);
        seeded->answers << skin::MessageResult::Yes;
        click(topNode(QStringLiteral("Circle one")));
        QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
        // The warning and the question about deleting. That the click returns at all shows that
        // removing the branch doesn't run round the circle.
        QCOMPARE(seeded->messages.size(), 2);
        QVERIFY(!loadNote(*data, c).has_value());
        QVERIFY(!loadNote(*data, d).has_value());
        QTest::mouseClick(button("btnSave"), Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("Select Count(*) As N From Note Where Id In (%1, %2)").arg(c).arg(d)), 0);
        // The save brings the mended links into Note: the note that was its own parent and the one
        // with the missing parent are both at the top level now, which makes two.
        QCOMPARE(
            count(QStringLiteral("Select Count(*) As N From Note Where Parent=-1 And Id In (%1, %2)").arg(e).arg(f)),
            2);
    }

    void commandsWithoutASelectionDoNothing() {
        // Empties Note before the page opens, since a page with seeded notes always starts with
        // one selected.
        for (const store::Record& row : data->tbNote.rows())
            data->tbNote.remove(row.value(QStringLiteral("Id")).toLongLong());
        openPage();
        QCOMPARE(tree()->topLevelItemCount(), 0);
        QVERIFY(!button("btnAddSub")->isEnabled());
        QVERIFY(!button("btnDelete")->isEnabled());
        const QList<const char*> nodeCommands{"Addsubnode1", "Deletenode1", "Changeicon1", "Renamenode1"};
        for (const char* name : nodeCommands)
            QVERIFY2(!part<QAction>(page.get(), name)->isEnabled(), name);
        // Adding a top-level item and switching the view need no selected node, so they stay
        // available on an empty outline.
        QVERIFY(part<QAction>(page.get(), "Addnode1")->isEnabled());
        QVERIFY(part<QAction>(page.get(), "Fullscreen1")->isEnabled());
        // Calls the disabled commands all the same: with no selection they must neither ask nor
        // change anything.
        for (const char* name : nodeCommands)
            command(page.get(), name);
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY(!page->notebookModified());
        QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
        QCOMPARE(captions(nullptr), QStringList{"New Item"});
        // On an empty table there is no highest Sort to follow, so the first note gets 1.
        QCOMPARE(loadNote(*data, page->selectedId())->sort, 1);
        typeCaption(QStringLiteral("Only"));
        for (const char* name : nodeCommands)
            QVERIFY2(part<QAction>(page.get(), name)->isEnabled(), name);

        // Deleting the only node leaves nothing selected, and the commands off again.
        seeded->answers << skin::MessageResult::Yes;
        QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
        QCOMPARE(tree()->topLevelItemCount(), 0);
        for (const char* name : nodeCommands)
            QVERIFY2(!part<QAction>(page.get(), name)->isEnabled(), name);
    }

    // Captions wider than the outline (long, or deep in the tree) bring its horizontal scroll bar, which scrolls
    // them into view.
    void aWideOutlineScrollsSideways() {
        openPage();
        QScrollBar* bar = tree()->horizontalScrollBar();
        QVERIFY(!bar->isVisible());
        click(topNode(QStringLiteral("Documents")));
        QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
        typeCaption(QStringLiteral("A caption far wider than the outline beside the note"));
        // The bar appears only after the tree has been laid out anew, so the check is repeated
        // while events are handled.
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        QTest::keyClick(tree(), Qt::Key_Right, Qt::NoModifier);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(bar->value(), bar->maximum());
        // Set to a folder, this variable keeps a picture of the page for looking at; it has no
        // part in the result.
        if (qEnvironmentVariableIsSet("NOTEBOOK_SHOTS"))
            page->grab().save(qEnvironmentVariable("NOTEBOOK_SHOTS") + QStringLiteral("/outline-wide.png"));
        // Back to short captions, the bar goes.
        seeded->answers << skin::MessageResult::Yes;
        // The wide item is still the selected one, so this deletes it and leaves only the short
        // captions.
        QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
        QTRY_VERIFY(!bar->isVisible());
    }
};

// Written out in place of the usual macro because the program has two roles, test and typist.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Sizes and positions are compared in exact pixels, so the font scaling must not depend on the
    // screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Must be decided before any test runs: a child that ran the tests would start a child of its
    // own, and so on.
    if (qEnvironmentVariableIsSet("NOTEBOOK_TYPIST_DATABASE"))
        return typeUntilKilled(qEnvironmentVariable("NOTEBOOK_TYPIST_DATABASE"));
    TestNotebookPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_notebookpage.moc"
