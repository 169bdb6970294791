// The category manager, driven as a user would against a real seeded personal database: the tree and the editor
// fields, storing each change in the working copies, adding and deleting categories (with the Sort close-up and the
// tasks of a deleted category), saving both tables together, cancelling, the closing question and the Enter key.

#include "calendar/TaskRecord.h"
#include "calendar/sfrm_TaskCategory.h"
#include "skin/Choosers.h"
#include "skin/ImageList.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Messages.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace skin;
using testsupport::part;

namespace {

// Rows of a table as stored, read around the table objects: what every other window sees.
QList<store::QueryRow> stored(const QString& table, const QString& columns) {
    // Sorting by Id rather than Sort keeps the lists comparable by position, whatever order the
    // dialog gives the categories. The table name goes into the SQL text, so the name of a working
    // copy works here as well.
    return datMain->queryTask.run(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY Id").arg(columns, table));
}

// Each row becomes one string such as "2:2:Home:3:32768:", which ends in a colon when the memo is
// empty. With "TempTaskClass" as the argument it reads the dialog's working copy, and without one
// the stored table, so a test can compare the two.
QStringList categoryRows(const QString& table = QStringLiteral("TaskClass")) {
    QStringList rows;
    for (const store::QueryRow& r : stored(table, QStringLiteral("Id, Sort, Name, Icon, Color, Memo")))
        rows << QStringLiteral("%1:%2:%3:%4:%5:%6")
                    .arg(r[QStringLiteral("Id")].toString(), r[QStringLiteral("Sort")].toString(),
                         r[QStringLiteral("Name")].toString(), r[QStringLiteral("Icon")].toString(),
                         r[QStringLiteral("Color")].toString(), r[QStringLiteral("Memo")].toString());
    return rows;
}

// "Id:classId" of every task.
QStringList taskRows(const QString& table = QStringLiteral("Task")) {
    // A task whose category was deleted but which was itself kept shows up here with classId -1,
    // as in "2:-1". Pass "TempTask" to see the state inside an open dialog.
    QStringList rows;
    for (const store::QueryRow& r : stored(table, QStringLiteral("Id, classId")))
        rows << r[QStringLiteral("Id")].toString() + QLatin1Char(':') + r[QStringLiteral("classId")].toString();
    return rows;
}

} // namespace

// Most tests follow one path: show() switches the table objects to working copies, the test acts
// on the widgets, Save or Cancel hides the dialog, and FinishCategories() puts the table objects
// back on the stored tables. What was stored can be judged after that last step, while checks made
// earlier show what the open dialog holds back. Tests that go through manage() leave the preparing
// and finishing to ManageCategories.
class TestTaskCategory : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Points into the store owned by seeded, so it is valid only between init() and cleanup().
    TdatMain* data = nullptr;

    // The node order in this tree is the order in which the tests count rows: 0 is Office, 1 is
    // Home and 2 is Others in the seeded data.
    static QTreeWidget* tree(QWidget* dialog) { return part<QTreeWidget>(dialog, "tvGroup"); }

    // Reads the top level only, from top to bottom, so comparing the whole list checks names,
    // order and count at once.
    static QStringList nodeTexts(QWidget* dialog) {
        QStringList texts;
        for (int i = 0; i < tree(dialog)->topLevelItemCount(); ++i)
            texts << tree(dialog)->topLevelItem(i)->text(0);
        return texts;
    }

    // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport and
    // not to the tree itself. The final check makes sure that the click really made the node
    // current before a test builds on it.
    static void clickNode(QWidget* dialog, int row) {
        QTreeWidget* t = tree(dialog);
        const QRect r = t->visualItemRect(t->topLevelItem(row));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(t->currentItem(), t->topLevelItem(row));
    }

    // The click is delivered before this returns, and with it any question the button raises. The
    // answers in seeded->answers must therefore be in place before the call.
    static void click(QWidget* dialog, const char* name) {
        QTest::mouseClick(part<QPushButton>(dialog, name), Qt::LeftButton);
    }

    // Chooses an entry in the open list with the keyboard: Home, Down to the entry, Enter.
    static void choose(QWidget* dialog, const char* name, int index) {
        // Index 5, for example, is Home followed by five Down keys. The list's visibility is
        // polled because a popup may need the event loop to open or close. An entry that opens the
        // colour dialog needs its answer queued with setNextColors() beforehand.
        auto* box = part<QComboBox>(dialog, name);
        box->setFocus();
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
    }

    // PrepareCategories() comes first because the dialog is to show the working copies, not the
    // stored tables. Waiting for the active window matters for the tests that set the focus and
    // type, since an inactive window does not reliably get it.
    static void show(TsfrmTaskCategory& dialog) {
        QVERIFY(dialog.PrepareCategories());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    // The date and the two numbers are the same for each task, so the tasks differ just in title
    // and category. The expected lists in the tests tell them apart by Id.
    void addTask(int classId) {
        seeded->addTask(QDate(2026, 3, 10), 37, 41, QStringLiteral("task of %1").arg(classId), classId);
    }

    // The state to expect after FinishCategories(), whether the dialog saved, cancelled or failed:
    // both table objects are open on the stored tables and neither working copy is left behind.
    void verifyBoundToTables() {
        QCOMPARE(data->tbTaskClass.boundName(), QStringLiteral("TaskClass"));
        QCOMPARE(data->tbTask.boundName(), QStringLiteral("Task"));
        QVERIFY(data->tbTaskClass.isOpen());
        QVERIFY(data->tbTask.isOpen());
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("TempTaskClass")));
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("TempTask")));
    }

    // Deletes "Home" (the second node) together with its tasks, then saves.
    void deleteHomeWithTasksAndSave(TsfrmTaskCategory* dialog) {
        // Ok confirms the deletion and Yes deletes the tasks too. Home owns tasks 2 and 3, so a
        // successful save leaves "1:3" and "4:1".
        seeded->answers = {MessageResult::Ok, MessageResult::Yes};
        clickNode(dialog, 1);
        click(dialog, "btnDelete");
        click(dialog, "btnSave");
    }

    // Runs ManageCategories through the test's modal helper; act works on the open dialog, which is cancelled
    // afterwards if act left it open. The manager's answer comes back in ok.
    bool manage(const std::function<void(TsfrmTaskCategory*)>& act, bool& ok) {
        // ManageCategories blocks while its dialog is open, so act has to run from inside the
        // modal helper. The visibility check is needed because act may already have closed the
        // dialog with Save, and Cancel must then not be pressed as well. ok is passed by reference
        // because the return value belongs to the helper.
        return testsupport::withModal<TsfrmTaskCategory>([&] { ok = TsfrmTaskCategory::ManageCategories(nullptr); },
                                                         [&](TsfrmTaskCategory* dialog) {
                                                             act(dialog);
                                                             if (dialog->isVisible())
                                                                 click(dialog, "btnCancel");
                                                         });
    }

private slots:
    // Runs once, before the first test. The skin is set on the application, so it is in place
    // before a dialog is built and measured.
    void initTestCase() {
        testsupport::isolateEnvironment();
        applySkin(*qApp);
    }

    // Runs before each test and each data row, so no row sees what an earlier one saved. The
    // tables are opened here because the tests expect the manager to find them open and to leave
    // them open.
    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        data->tbTask.open();
        data->tbTaskClass.open();
        // Beside the seeded task of "Others" (Id 1): two tasks of "Home" and one of "Office".
        addTask(2);
        // Together with the seeded task this gives the starting list "1:3", "2:2", "3:2", "4:1",
        // on which the expected task lists are based.
        addTask(2);
        addTask(1);
    }

    // The pointer is cleared before the store it points into is destroyed. The colour queue is
    // emptied because iconAndColor() fills it for each row, including rows that never open the
    // colour dialog, and a leftover answer would reach the next test.
    void cleanup() {
        data = nullptr;
        seeded.reset();
        skin::setNextColors({});
    }

    void layoutAndFirstCategory() {
        TsfrmTaskCategory dialog;
        show(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly - Task Category Information"));
        QCOMPARE(dialog.size(), QSize(537, 332));
        auto* pages = part<QTabWidget>(&dialog, "pgTaskCategory");
        QCOMPARE(pages->geometry(), QRect(16, 16, 497, 289));
        QCOMPARE(pages->tabText(0), QStringLiteral("Category Editor   "));
        QCOMPARE(part<QPushButton>(&dialog, "btnAdd")->geometry(), QRect(32, 198, 33, 25));
        QCOMPARE(part<QPushButton>(&dialog, "btnDelete")->toolTip(), QStringLiteral("Delete selected category"));
        QCOMPARE(part<QPushButton>(&dialog, "btnCancel")->toolTip(), QStringLiteral("Cancel changes and close window"));
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->geometry(), QRect(80, 16, 121, 20));
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->accessibleName(), QStringLiteral("Name"));
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->count(), 10);
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->accessibleName(), QStringLiteral("Panel color"));
        QCOMPARE(part<QComboBox>(&dialog, "cbColor")->itemText(0), QStringLiteral("Custom..."));

        // The copies are what the dialog reads and writes.
        QCOMPARE(data->tbTaskClass.boundName(), QStringLiteral("TempTaskClass"));
        // Both tables are switched, not just the categories, because deleting a category also
        // changes or removes tasks.
        QCOMPARE(data->tbTask.boundName(), QStringLiteral("TempTask"));
        QCOMPARE(nodeTexts(&dialog), QStringList({"Office", "Home", "Others"}));
        // Each node carries its category's Id as user data. The third node has Id 3 here, but the
        // row and the Id part ways as soon as a category is deleted.
        QCOMPARE(tree(&dialog)->topLevelItem(2)->data(0, Qt::UserRole).toLongLong(), qint64(3));
        // The first node is selected and shown: Office, icon 1, maroon.
        QCOMPARE(dialog.selectedId(), qint64(1));
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->text(), QStringLiteral("Office"));
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->currentIndex(), 1);
        QCOMPARE(part<QComboBox>(&dialog, "cbColor")->currentText(), QStringLiteral("Maroon"));
        // The panel style counts from 1 while the icon index counts from 0, so icon 1 gives style
        // 2.
        QCOMPARE(part<QWidget>(&dialog, "palExample")->property("panelStyle").toInt(), 2);
        // Filling the fields for the first node must not count as an edit, or closing an untouched
        // dialog would ask about saving.
        QVERIFY(!dialog.isModified());
        click(&dialog, "btnCancel");
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.FinishCategories());
        verifyBoundToTables();
        QVERIFY(seeded->messages.isEmpty());
    }

    // Every control the Tab key reaches has a name a screen reader can say.
    void everyControlHasAName() {
        TsfrmTaskCategory dialog;
        show(dialog);
        testsupport::verifyEveryControlNamed(&dialog, 6, part<QTabWidget>(&dialog, "pgTaskCategory"));
        click(&dialog, "btnCancel");
        QVERIFY(dialog.FinishCategories());
    }

    void deleteCategory_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("tasksAnswer");
        QTest::addColumn<QStringList>("categories"); // Id:Sort:Name after saving
        QTest::addColumn<QStringList>("tasks");      // Id:classId after saving
        // Home has Sort 2, so deleting it moves Others from Sort 3 to 2 while its Id stays 3.
        // Answering No keeps tasks 2 and 3 but sets their classId to -1.
        QTest::newRow("Home, keep its tasks") << 1 << int(MessageResult::No) << QStringList{"1:1:Office", "3:2:Others"}
                                              << QStringList{"1:3", "2:-1", "3:-1", "4:1"};
        QTest::newRow("Home, delete its tasks")
            << 1 << int(MessageResult::Yes) << QStringList{"1:1:Office", "3:2:Others"} << QStringList{"1:3", "4:1"};
        // Removing the first category shifts both that follow: Home goes from Sort 2 to 1 and
        // Others from 3 to 2. Office owns just task 4, so that is the one task to lose its
        // category.
        QTest::newRow("Office, keep its task") << 0 << int(MessageResult::No) << QStringList{"2:1:Home", "3:2:Others"}
                                               << QStringList{"1:3", "2:2", "3:2", "4:-1"};
        // With nothing behind the deleted category no Sort value changes. Task 1, the seeded task
        // of Others, goes with it.
        QTest::newRow("Others, last in order") << 2 << int(MessageResult::Yes) << QStringList{"1:1:Office", "2:2:Home"}
                                               << QStringList{"2:2", "3:2", "4:1"};
    }

    void deleteCategory() {
        QFETCH(int, node);
        QFETCH(int, tasksAnswer);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, tasks);
        // Taken before the dialog opens, so the later comparison shows that the deletion stayed in
        // the working copies.
        const QStringList categoriesBefore = categoryRows();
        const QStringList tasksBefore = taskRows();
        TsfrmTaskCategory dialog;
        show(dialog);
        clickNode(&dialog, node);
        // The name has to be read now, since the node is gone after the deletion and the
        // question's text contains it.
        const QString name = tree(&dialog)->topLevelItem(node)->text(0);
        // Answers are used in the order of the questions: Ok confirms the deletion, and the row's
        // value then decides what happens to the tasks.
        seeded->answers = {MessageResult::Ok, MessageResult(tasksAnswer)};
        click(&dialog, "btnDelete");
        QCOMPARE(seeded->messages.size(), 2);
        QCOMPARE(seeded->messages.at(0).text, QStringLiteral("Are you sure to delete [%1]?").arg(name));
        QCOMPARE(seeded->messages.at(0).kind, MessageKind::Confirmation);
        QCOMPARE(seeded->messages.at(0).buttons, MessageButtons::OkCancel);
        QCOMPARE(seeded->messages.at(1).text,
                 QStringLiteral("Do you want to delete all the tasks in this category?\r\nOr "
                                "just put theme into a null group?\r\nWarning: This action "
                                "can NOT be undo !!!"));
        QCOMPARE(seeded->messages.at(1).kind, MessageKind::Warning);
        QCOMPARE(seeded->messages.at(1).buttons, MessageButtons::YesNo);
        QVERIFY(!nodeTexts(&dialog).contains(name));
        QVERIFY(dialog.isModified());
        // Nothing is visible outside the dialog before it saves.
        QCOMPARE(categoryRows(), categoriesBefore);
        QCOMPARE(taskRows(), tasksBefore);

        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(seeded->messages.size(), 2); // no closing question after Save
        QVERIFY(dialog.FinishCategories());
        verifyBoundToTables();
        QStringList saved;
        // Cuts "3:2:Others:9:32896:" down to "3:2:Others", the part that the data rows spell out.
        for (const QString& row : categoryRows())
            saved << row.section(QLatin1Char(':'), 0, 2);
        QCOMPARE(saved, categories);
        QCOMPARE(taskRows(), tasks);
    }

    void deleteAnsweredCancel() {
        TsfrmTaskCategory dialog;
        show(dialog);
        clickNode(&dialog, 1);
        // Cancel on the first question ends the matter: the question about the tasks must not
        // follow, which is why one message is expected.
        seeded->answers = {MessageResult::Cancel};
        click(&dialog, "btnDelete");
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(nodeTexts(&dialog).size(), 3);
        QVERIFY(!dialog.isModified());
        // The working copy still equals the stored table row for row, so the refused deletion also
        // left the Sort values alone.
        QCOMPARE(categoryRows(QStringLiteral("TempTaskClass")), categoryRows());
    }

    void cancelUndoesDeletions() {
        const QStringList categoriesBefore = categoryRows();
        const QStringList tasksBefore = taskRows();
        TsfrmTaskCategory dialog;
        show(dialog);
        clickNode(&dialog, 1);
        seeded->answers = {MessageResult::Ok, MessageResult::Yes};
        click(&dialog, "btnDelete");
        // The copy has lost tasks 2 and 3 of the four. This proves that there was something to
        // undo when Cancel is pressed next.
        QCOMPARE(taskRows(QStringLiteral("TempTask")).size(), 2);
        click(&dialog, "btnCancel");
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.FinishCategories());
        verifyBoundToTables();
        QCOMPARE(categoryRows(), categoriesBefore);
        QCOMPARE(taskRows(), tasksBefore);
    }

    // Deleting every category leaves no selected node; "-" then does nothing and the fields store nothing.
    void deleteLastAndNothingSelected() {
        TsfrmTaskCategory dialog;
        show(dialog);
        // No node is clicked between the deletions, so the loop also relies on the dialog
        // selecting a remaining node after each one. Two questions for each of three categories
        // make the six messages counted below.
        for (int i = 0; i < 3; ++i) {
            seeded->answers = {MessageResult::Ok, MessageResult::No};
            click(&dialog, "btnDelete");
        }
        QCOMPARE(tree(&dialog)->topLevelItemCount(), 0);
        QCOMPARE(dialog.selectedId(), qint64(-1));
        QCOMPARE(seeded->messages.size(), 6);
        // With no selection the button must not even ask, so the count stays at six.
        click(&dialog, "btnDelete");
        QCOMPARE(seeded->messages.size(), 6);
        auto* name = part<QLineEdit>(&dialog, "editName");
        name->setFocus();
        // A keystroke without a selected category must neither fail nor create a row in the copy.
        QTest::keyClicks(name, QStringLiteral("x"));
        QVERIFY(categoryRows(QStringLiteral("TempTaskClass")).isEmpty());
        click(&dialog, "btnSave");
        QVERIFY(dialog.FinishCategories());
        QVERIFY(categoryRows().isEmpty());
        // No was the answer each time, so all four tasks survive without a category.
        QCOMPARE(taskRows(), QStringList({"1:-1", "2:-1", "3:-1", "4:-1"}));
    }

    void typingNameThenEscape() {
        TsfrmTaskCategory dialog;
        show(dialog);
        clickNode(&dialog, 1);
        auto* name = part<QLineEdit>(&dialog, "editName");
        name->setFocus();
        name->selectAll();
        // An empty name is accepted while editing: the node's text becomes empty at once and is
        // not held back until a valid name is typed.
        QTest::keyClick(name, Qt::Key_Delete);
        QCOMPARE(tree(&dialog)->topLevelItem(1)->text(0), QString());
        const QString typed = QStringLiteral("Garden");
        for (int i = 0; i < typed.size(); ++i) {
            // Keys are sent one at a time to show that each is stored at once: after "G" and "a"
            // both the node and the record read "Ga". byId(2) reads the working copy here, because
            // tbTaskClass is bound to it while the dialog is open.
            QTest::keyClick(name, typed.at(i).toLatin1());
            QCOMPARE(tree(&dialog)->topLevelItem(1)->text(0), typed.left(i + 1));
            QCOMPARE(data->tbTaskClass.byId(2)->value(QStringLiteral("Name")).toString(), typed.left(i + 1));
        }
        QVERIFY(dialog.isModified());
        // The stored row still says Home, although the working copy already says Garden.
        QCOMPARE(categoryRows().at(1), QStringLiteral("2:2:Home:3:32768:"));
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(seeded->messages.size(), 0); // Escape cancels without the closing question
        QVERIFY(dialog.FinishCategories());
        verifyBoundToTables();
        QCOMPARE(categoryRows().at(1), QStringLiteral("2:2:Home:3:32768:"));
    }

    void switchingCategoriesChangesNothing() {
        const QStringList before = categoryRows();
        TsfrmTaskCategory dialog;
        show(dialog);
        // The order goes forwards, back and forwards again, and it ends on Others, whose icon 9
        // and olive colour are checked below. Loading a category into the fields sets the same
        // widgets that a user edits, so this is where an unwanted store would show.
        for (int row : {1, 2, 0, 2}) {
            clickNode(&dialog, row);
            QCOMPARE(part<QLineEdit>(&dialog, "editName")->text(), tree(&dialog)->topLevelItem(row)->text(0));
        }
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->currentIndex(), 9);
        QCOMPARE(part<QComboBox>(&dialog, "cbColor")->currentText(), QStringLiteral("Olive"));
        QCOMPARE(part<QWidget>(&dialog, "palExample")->property("panelStyle").toInt(), 10);
        QVERIFY(!dialog.isModified());
        // Compares the full rows, so a value written back to the wrong category while switching
        // would be found too.
        QCOMPARE(categoryRows(QStringLiteral("TempTaskClass")), before);
        // Without a change, closing asks nothing and drops the copies.
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY(dialog.FinishCategories());
        verifyBoundToTables();
        QCOMPARE(categoryRows(), before);
    }

    void addWhileAnotherIsSelected() {
        TsfrmTaskCategory dialog;
        show(dialog);
        clickNode(&dialog, 1);
        click(&dialog, "btnAdd");
        // The new category goes to the end, not behind the selected Home.
        QCOMPARE(nodeTexts(&dialog), QStringList({"Office", "Home", "Others", "Untitled"}));
        QCOMPARE(tree(&dialog)->currentItem(), tree(&dialog)->topLevelItem(3));
        QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(&dialog, "editName"));
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->text(), QStringLiteral("Untitled"));
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->currentIndex(), 1);
        QCOMPARE(part<QComboBox>(&dialog, "cbColor")->currentText(), QStringLiteral("Black"));
        QVERIFY(dialog.isModified());
        // The focus is in the name with "Untitled" selected: typing names the new category at once.
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->selectedText(), QStringLiteral("Untitled"));
        // The keys go to whatever widget holds the focus, as they would for a user, and replace
        // the selected text. Without the selection the result would be "Untitled" and "Sport" run
        // together.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sport"));
        QCOMPARE(tree(&dialog)->currentItem()->text(0), QStringLiteral("Sport"));
        click(&dialog, "btnSave");
        QVERIFY(dialog.FinishCategories());
        // The new row gets Id 4 and Sort 4. Its icon 1 and colour 0, which is black, are the
        // defaults checked above, and the three older rows are unchanged.
        QCOMPARE(categoryRows(),
                 QStringList({"1:1:Office:1:128:", "2:2:Home:3:32768:", "3:3:Others:9:32896:", "4:4:Sport:1:0:"}));
    }

    void iconAndColor_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("chosen"); // answer of the colour dialog; invalid: cancelled
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("color");
        QTest::addColumn<bool>("modified");
        // The rows start from Home with icon 3 and colour 32768, and the value that is not chosen
        // must stay. The row's name counts panel colours from 1 but the list index counts from 0,
        // so colour 6 is index 5 and is stored as icon 5.
        QTest::newRow("panel colour 6") << QByteArray("cbIcon") << 5 << QColor() << 5 << 32768 << true;
        QTest::newRow("panel colour 1") << QByteArray("cbIcon") << 0 << QColor() << 0 << 32768 << true;
        // Colours are stored as red + green * 256 + blue * 65536. Navy is blue 128 alone, so 128 *
        // 65536 = 8388608.
        QTest::newRow("navy") << QByteArray("cbColor") << 5 << QColor() << 3 << 8388608 << true;
        QTest::newRow("cream, extended") << QByteArray("cbColor") << 19 << QColor() << 3 << 15793151 << true;
        // Index 0 is "Custom...", which takes its colour from the colour dialog. Red 1, green 2
        // and blue 3 give 1 + 512 + 196608 = 197121.
        QTest::newRow("custom") << QByteArray("cbColor") << 0 << QColor(1, 2, 3) << 3 << 1 + 2 * 256 + 3 * 65536
                                << true;
        // A colour picked in the dialog may equal one from the list. It must then be stored with
        // the same value as the named entry, here that of navy.
        QTest::newRow("custom, named result")
            << QByteArray("cbColor") << 0 << QColor(0, 0, 128) << 3 << 8388608 << true;
        // Cancelling the colour dialog is no edit: the old colour stays and the dialog remains
        // unmodified.
        QTest::newRow("custom cancelled") << QByteArray("cbColor") << 0 << QColor() << 3 << 32768 << false;
    }

    void iconAndColor() {
        QFETCH(QByteArray, list);
        QFETCH(int, index);
        QFETCH(QColor, chosen);
        QFETCH(int, icon);
        QFETCH(int, color);
        QFETCH(bool, modified);
        // The colour dialog's answer, should the row open it; an invalid colour is its Cancel button.
        skin::setNextColors({chosen});
        TsfrmTaskCategory dialog;
        show(dialog);
        clickNode(&dialog, 1);
        choose(&dialog, list.constData(), index);
        // Read from the working copy, since nothing is saved in this test.
        const calendar::TaskCategory home = calendar::TaskCategory::fromRecord(*data->tbTaskClass.byId(2));
        QCOMPARE(home.icon, icon);
        QCOMPARE(home.color, color);
        QCOMPARE(home.name, QStringLiteral("Home"));
        QCOMPARE(dialog.isModified(), modified);
        // The list must end on the entry for the stored colour. After a cancelled custom choice
        // that means going back from "Custom..." to the old colour.
        QCOMPARE(part<QComboBox>(&dialog, "cbColor")->currentData().toInt(), color);
        QCOMPARE(part<QWidget>(&dialog, "palExample")->property("panelStyle").toInt(), icon + 1);
        auto* example = part<QLabel>(&dialog, "lblExample");
        // A style sheet reaches a widget's palette when the widget is polished, so polishing is
        // forced before the colour is read.
        example->ensurePolished();
        QCOMPARE(example->palette().color(QPalette::WindowText), colorFromValue(color));
        // The node shows the picture of the panel colour.
        const QImage node = tree(&dialog)->topLevelItem(1)->icon(0).pixmap(20, 20).toImage();
        // Pixmaps have no comparison by content, so both sides are turned into images.
        QCOMPARE(node, skin::ImageLists::instance().TaskClass.pixmap(icon).toImage());
        // Another category is untouched.
        QCOMPARE(categoryRows(QStringLiteral("TempTaskClass")).at(0), QStringLiteral("1:1:Office:1:128:"));
    }

    void memoIsStored() {
        TsfrmTaskCategory dialog;
        show(dialog);
        auto* memo = part<QLineEdit>(&dialog, "editMemo");
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("work"));
        // show() leaves the first category selected, so the memo belongs to Office. Typing into
        // the field is enough to store it in the copy, without Enter or a change of focus.
        QCOMPARE(categoryRows(QStringLiteral("TempTaskClass")).at(0), QStringLiteral("1:1:Office:1:128:work"));
        QVERIFY(dialog.isModified());
    }

    void closeQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("storedName");
        // The name is changed from Office to Work before closing, so storedName tells whether that
        // change reached the stored table.
        QTest::newRow("Cancel stays open") << int(MessageResult::Cancel) << true << "Office";
        QTest::newRow("No drops the changes") << int(MessageResult::No) << false << "Office";
        QTest::newRow("Yes saves") << int(MessageResult::Yes) << false << "Work";
    }

    void closeQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(QString, storedName);
        TsfrmTaskCategory dialog;
        show(dialog);
        auto* name = part<QLineEdit>(&dialog, "editName");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Work"));
        // close() asks its question before it returns, so the answer is queued first.
        seeded->answers = {MessageResult(answer)};
        dialog.close();
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Do you want to save changes?"));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Confirmation);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::YesNoCancel);
        QCOMPARE(dialog.isVisible(), open);
        // After Cancel the dialog goes on working with the copies, so it must be ended properly
        // before FinishCategories() can be called. Its Cancel button does this without asking
        // again, and drops the changes.
        if (open) {
            QCOMPARE(data->tbTaskClass.boundName(), QStringLiteral("TempTaskClass"));
            click(&dialog, "btnCancel");
        }
        QVERIFY(dialog.FinishCategories());
        verifyBoundToTables();
        QCOMPARE(categoryRows().at(0).section(QLatin1Char(':'), 2, 2), storedName);
    }

    void enterKey_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("name to panel colour") << QByteArray("editName") << QByteArray("cbIcon");
        QTest::newRow("text colour to memo") << QByteArray("cbColor") << QByteArray("editMemo");
        QTest::newRow("memo to save") << QByteArray("editMemo") << QByteArray("btnSave");
        // Enter on the Save button moves the focus on instead of pressing it. The dialog therefore
        // has to be still open at the end of the test.
        QTest::newRow("save to cancel") << QByteArray("btnSave") << QByteArray("btnCancel");
    }

    void enterKey() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        TsfrmTaskCategory dialog;
        show(dialog);
        auto* start = part<QWidget>(&dialog, from.constData());
        start->setFocus();
        // The focus may arrive late, and Enter sent too early would start from the wrong widget.
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Return);
        // Compared by object name, so a failure prints which widget got the focus instead.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(to));
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.isModified());
        QVERIFY(seeded->messages.isEmpty());
    }

    // An empty TaskClass gets "Untitled" before the copies are made, so it stays even when the dialog is cancelled.
    void emptyCategoryTable() {
        for (const store::Record& row : data->tbTaskClass.rows())
            data->tbTaskClass.remove(row.value(QStringLiteral("Id")).toLongLong());
        QStringList shown;
        bool ok = false;
        // The node texts are copied while the dialog is open, because they are needed after
        // ManageCategories has returned. act leaves the dialog open, so manage() cancels it.
        QVERIFY(manage([&](TsfrmTaskCategory* dialog) { shown = nodeTexts(dialog); }, ok));
        QVERIFY(ok);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text,
                 QStringLiteral("A new empty task category has been created by system."));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Information);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::Ok);
        QCOMPARE(shown, QStringList{"Untitled"});
        verifyBoundToTables();
        // The Ids 1 to 3 of the removed categories are not used again, so the new row gets Id 4,
        // while Sort starts again at 1. Its icon is 0, unlike the 1 that a category added with the
        // button gets.
        QCOMPARE(categoryRows(), QStringList{"4:1:Untitled:0:0:"});
    }

    void manageAndSave() {
        bool ok = false;
        QVERIFY(manage([this](TsfrmTaskCategory* dialog) { deleteHomeWithTasksAndSave(dialog); }, ok));
        // ok is true after a save, and also after a plain cancel as in emptyCategoryTable(). It
        // reports that nothing failed, not that something changed, so the stored rows are checked
        // as well.
        QVERIFY(ok);
        verifyBoundToTables();
        QCOMPARE(categoryRows().size(), 2);
        QCOMPARE(taskRows(), QStringList({"1:3", "4:1"}));
    }

    // A full disk during Save: one error box, and the tables as they were.
    void fullDiskShowsOneError() {
        const QStringList categoriesBefore = categoryRows();
        const QStringList tasksBefore = taskRows();
        // Starts as true, so the false expected below can come only from the manager.
        bool ok = true;
        QVERIFY(manage(
            [this](TsfrmTaskCategory* dialog) {
                seeded->answers = {MessageResult::Ok, MessageResult::Yes};
                clickNode(dialog, 1);
                click(dialog, "btnDelete");
                // A long memo in the copy needs new pages of the table when it is saved; no page more may be
                // added to the file from here on.
                data->tbTaskClass.update(1, {{QStringLiteral("Memo"), QString(200000, QLatin1Char('m'))}});
                // SQLite does not lower this limit below the present size of the file, so a value
                // of 1 freezes the file at its current number of pages. It is set after the memo
                // is in the copy, since that update needs room itself.
                data->dbMain.db().exec(QStringLiteral("PRAGMA max_page_count = 1"));
                click(dialog, "btnSave");
            },
            ok));
        // Lifts the limit again before the tables are read back.
        data->dbMain.db().exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        QVERIFY(!ok);
        // Filtered by kind, because the two questions of the deletion are in the same list.
        QStringList errors;
        for (const Message& m : seeded->messages)
            if (m.kind == MessageKind::Error)
                errors << m.text;
        QCOMPARE(errors.size(), 1);
        verifyBoundToTables();
        QCOMPARE(categoryRows(), categoriesBefore);
        QCOMPARE(taskRows(), tasksBefore);
    }

    // A save that fails on the second table keeps both tables as they were: they are replaced together or not at all.
    void failedSaveChangesNeither() {
        const QStringList categoriesBefore = categoryRows();
        const QStringList tasksBefore = taskRows();
        // The trigger refuses any DELETE on the stored Task table, so replacing its rows fails
        // while TaskClass itself could be replaced. It lives in this test's own store and
        // disappears with it.
        data->dbMain.db().exec(QStringLiteral(
            "CREATE TRIGGER refuse_task_delete BEFORE DELETE ON Task BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
        bool ok = false;
        QVERIFY(manage([this](TsfrmTaskCategory* dialog) { deleteHomeWithTasksAndSave(dialog); }, ok));
        QVERIFY(!ok);
        // The two questions of the deletion and one error box. The last message must carry the
        // database's own text, so a user learns the cause.
        QCOMPARE(seeded->messages.size(), 3);
        QCOMPARE(seeded->messages.last().kind, MessageKind::Error);
        QVERIFY2(seeded->messages.last().text.contains(QStringLiteral("disk refused")),
                 qPrintable(seeded->messages.last().text));
        verifyBoundToTables();
        // The categories matter most here: no trigger guards their table, so they stay unchanged
        // only if the save as a whole is undone.
        QCOMPARE(categoryRows(), categoriesBefore);
        QCOMPARE(taskRows(), tasksBefore);
    }
};

// Supplies main() with an application object. The moc file has to be included below because the
// class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestTaskCategory)
#include "tst_taskcategory.moc"
