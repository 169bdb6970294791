// The group manager driven as a user would against a real seeded database: the order kept gap-free through delete
// and drag, the contacts of a deleted group deleted or left without a group, cancel undoing everything, the first
// group made for an empty table, renaming at every keystroke, and the closing question.

#include "contacts/ContactList.h"
#include "contacts/DialogOpeners.h"
#include "contacts/PersonStore.h"
#include "contacts/frame_Contacts.h"
#include "contacts/sfrm_ContactGroup.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace contacts;
using namespace testsupport;
using skin::MessageResult;

namespace {

// The seeded groups in their order: Home 1, Office 2, Friends 3, Supports 4, Others 5.
QStringList namesInOrder(TdatMain& data) {
    // Checks the numbering while it collects the names, so each comparison of names also proves
    // that the places run 1, 2, 3 and so on. With places 1, 2, 4 the third group is reported, as 3
    // was expected.
    QStringList names;
    int expected = 1;
    for (const PersonGroup& group : loadGroups(data, QStringLiteral("Sort"))) {
        if (group.sort != expected++)
            fail(QStringLiteral("the order has a gap or a double at %1").arg(group.name));
        names << group.name;
    }
    return names;
}

// In the manager's tree the groups are the top-level nodes; the contacts page hangs them under a
// root instead.
QStringList nodes(QTreeWidget* tree) {
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names << tree->topLevelItem(i)->text(0);
    return names;
}

} // namespace

// The manager works on copies of the group and person tables, and the tests look at both sides:
// inside the steps at what the dialog shows, after it has closed at what the real tables hold.
// Each test gets a freshly seeded store, and cleanup checks that the dialog has let go of its
// copies.
class TestContactGroup : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    TdatMain* data = nullptr;

    // Writes straight to the store and returns the new id. Called before the manager opens, so
    // that the contact is there when the dialog starts its work.
    qint64 addContact(const QString& name, int group) {
        PersonRecord p;
        p.name = name;
        p.classId = group;
        return writePerson(*data, p);
    }

    // Null when no node has the name; dragNode does not check for that, so it has to be given
    // names that are in the tree.
    QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& name) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        return nullptr;
    }

    // Drags the node onto another node of the same tree, as a mouse drag does: press, enter, move, drop.
    bool dragNode(QTreeWidget* tree, const QString& from, const QString& onto) {
        // The drag data is given only the tree, not a node, so the dragged node is made current
        // before the data is built, as a mouse press would do.
        tree->setCurrentItem(nodeNamed(tree, from));
        GroupDragData carried(tree);
        const QPoint at = tree->visualItemRect(nodeNamed(tree, onto)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &carried, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::MoveAction, &carried, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &move);
        if (!move.isAccepted()) {
            // A refused move is followed by a leave, so that the tree's drag state is ended before
            // a test starts its next drag.
            QDragLeaveEvent leave;
            QApplication::sendEvent(tree->viewport(), &leave);
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::MoveAction, &carried, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &drop);
        return drop.isAccepted();
    }

    // Opens the manager on the group and runs the steps on it; true when it came and closed.
    bool manage(qint64 groupId, const std::function<void(TsfrmContactGroup*)>& steps) {
        // OpenGroupManager blocks while the dialog is open, so the steps are handed over to run on
        // the dialog once it is up, and they have to end by closing it. A failed QCOMPARE or
        // QVERIFY in the steps returns from the steps only, not from the test.
        return withModal<TsfrmContactGroup>(
            [&] {
                TsfrmContactGroup dialog;
                dialog.OpenGroupManager(groupId);
            },
            steps);
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }
    void init() {
        seeded = std::make_unique<SeededStore>();
        data = &seeded->data();
        // The tests and cleanup use these tables directly, so they are opened here and not left to
        // the dialog.
        data->tbPersonClass.open();
        data->tbPerson.open();
    }
    // Runs after every test, whether the dialog was saved or cancelled: both tables must be bound
    // to the real data again and the two working copies dropped. The checks need the store, so it
    // is destroyed last.
    void cleanup() {
        QVERIFY(!data->tbPersonClass.isBoundToCopy());
        QVERIFY(!data->tbPerson.isBoundToCopy());
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("TempPersonClass")));
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("TempPerson")));
        seeded.reset();
    }

    // Every control the Tab key reaches has a name a screen reader can say.
    void everyControlHasAName() {
        QVERIFY(manage(3, [](TsfrmContactGroup* dlg) {
            testsupport::verifyEveryControlNamed(dlg, 5);
            part<QPushButton>(dlg, "btnCancel")->click();
        }));
    }

    void opensOnTheGivenGroupInOrder() {
        QVERIFY(manage(3, [](TsfrmContactGroup* dlg) {
            auto* tree = part<QTreeWidget>(dlg, "tvGroup");
            QCOMPARE(nodes(tree), (QStringList{"Home", "Office", "Friends", "Supports", "Others"}));
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Friends"));
            QCOMPARE(part<QLineEdit>(dlg, "editName")->text(), QStringLiteral("Friends"));
            // The list counts from 0 and the stored pictures from 1, so index and icon are always
            // one apart.
            QCOMPARE(part<QComboBox>(dlg, "cbIcon")->currentIndex(), 2); // the picture 3 of the seeded group
            QCOMPARE(part<QComboBox>(dlg, "cbIcon")->count(), 16);
            // Filling the editor on opening must not count as a change, or closing an untouched
            // dialog would ask about saving.
            QVERIFY(dlg->isWindowModified() == false && !dlg->isModified());
            part<QPushButton>(dlg, "btnCancel")->click();
        }));
        // With -1 no group is asked for, and the manager falls back to the first one.
        QVERIFY(manage(-1, [](TsfrmContactGroup* dlg) {
            QCOMPARE(part<QTreeWidget>(dlg, "tvGroup")->currentItem()->text(0), QStringLiteral("Home"));
            QTest::keyClick(dlg, Qt::Key_Escape);
        }));
    }

    // Taking out place 2 moves the groups behind it up by one: Friends from 3 to 2, Supports from
    // 4 to 3, Others from 5 to 4. namesInOrder would report the gap if they stayed where they
    // were.
    void deletingKeepsTheOrderWithoutGaps() {
        QVERIFY(manage(2, [](TsfrmContactGroup* dlg) {
            QTest::keyClick(part<QPushButton>(dlg, "btnDelete"), Qt::Key_Space);
            part<QPushButton>(dlg, "btnSave")->click();
        }));
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Are you sure to delete [Office]?"));
        QCOMPARE(seeded->messages.size(), 1); // Office had no contacts: nothing more is asked
        QCOMPARE(namesInOrder(*data), (QStringList{"Home", "Friends", "Supports", "Others"}));
    }

    // The contact is lost only when Yes is followed by Save. After Cancel it is still there
    // whatever the answer was, since the deletion touched only the working copy.
    void aDeletedGroupsContactsGoOrStay_data() {
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Yes deletes them") << MessageResult::Yes << true << false;
        QTest::newRow("No leaves them without a group") << MessageResult::No << true << true;
        QTest::newRow("Yes, then Cancel") << MessageResult::Yes << false << true;
        QTest::newRow("No, then Cancel") << MessageResult::No << false << true;
    }
    void aDeletedGroupsContactsGoOrStay() {
        QFETCH(MessageResult, answer);
        QFETCH(bool, save);
        QFETCH(bool, kept);
        const qint64 ann = addContact(QStringLiteral("Ann"), 3);
        // The first answer confirms the deletion of the group, the second decides about its
        // contacts.
        seeded->answers = {MessageResult::Ok, answer};
        QVERIFY(manage(3, [&](TsfrmContactGroup* dlg) {
            part<QPushButton>(dlg, "btnDelete")->click();
            // The node goes at once, before anything is saved: five seeded groups less one.
            QCOMPARE(part<QTreeWidget>(dlg, "tvGroup")->topLevelItemCount(), 4);
            part<QPushButton>(dlg, save ? "btnSave" : "btnCancel")->click();
        }));
        QCOMPARE(
            seeded->messages.last().text,
            QStringLiteral("Do you want to delete all the person contacts in this Group?\r\nOr just put theme into "
                           "a null group?"));
        QCOMPARE(seeded->messages.last().kind, skin::MessageKind::Warning);
        QCOMPARE(loadPerson(*data, ann).has_value(), kept);
        if (kept)
            QCOMPARE(loadPerson(*data, ann)->classId, save ? int(AllPersons) : 3);
        QCOMPARE(namesInOrder(*data).contains(QStringLiteral("Friends")), !save);
        // A group's id and its place are separate things: when Friends is deleted, Supports moves
        // up to place 3 but keeps id 4, so its contact must not be renumbered.
        QCOMPARE(loadPerson(*data, 1)->classId, 4); // the support contact of another group stays
    }

    // Piles up one change of each kind before cancelling: a rename, a deletion that takes its
    // contact along, and an added group with a typed name. None of it may reach the real tables.
    void cancelUndoesEverything() {
        const qint64 ann = addContact(QStringLiteral("Ann"), 3);
        seeded->answers = {MessageResult::Ok, MessageResult::Yes};
        QVERIFY(manage(3, [](TsfrmContactGroup* dlg) {
            auto* tree = part<QTreeWidget>(dlg, "tvGroup");
            tree->setCurrentItem(tree->topLevelItem(0));
            QTest::keyClick(part<QLineEdit>(dlg, "editName"), Qt::Key_Z);
            QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Homez"));
            // Friends, the third node. It holds Ann, so deleting it uses both queued answers.
            tree->setCurrentItem(tree->topLevelItem(2));
            part<QPushButton>(dlg, "btnDelete")->click();
            part<QPushButton>(dlg, "btnAdd")->click();
            QTest::keyClicks(part<QLineEdit>(dlg, "editName"), "X");
            part<QPushButton>(dlg, "btnCancel")->click();
        }));
        QCOMPARE(namesInOrder(*data), (QStringList{"Home", "Office", "Friends", "Supports", "Others"}));
        QCOMPARE(loadPerson(*data, ann)->classId, 3);
    }

    // The dragged group takes the target's number and those between close up. Others from 5 onto 2
    // pushes Office, Friends and Supports to 3, 4 and 5, so it lands before its target; Office
    // from 2 onto 5 pulls the others down to 2, 3 and 4, so it lands behind.
    void draggingANodeGivesItTheTargetsPlace_data() {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("5 onto 2, up") << "Others"
                                      << "Office" << QStringList{"Home", "Others", "Office", "Friends", "Supports"};
        QTest::newRow("2 onto 5, down") << "Office"
                                        << "Others" << QStringList{"Home", "Friends", "Supports", "Others", "Office"};
    }
    void draggingANodeGivesItTheTargetsPlace() {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QStringList, order);
        QVERIFY(manage(-1, [&](TsfrmContactGroup* dlg) {
            auto* tree = part<QTreeWidget>(dlg, "tvGroup");
            // A drop on itself must be refused and leave the order alone, as the drag that follows
            // is checked against the seeded order.
            QVERIFY(!dragNode(tree, dragged, dragged));
            QVERIFY(dragNode(tree, dragged, target));
            QCOMPARE(nodes(tree), order);
            // The selection goes along with the moved node, so the editor stays on the group the
            // user dragged.
            QCOMPARE(tree->currentItem()->text(0), dragged);
            QVERIFY(dlg->isModified());
            part<QPushButton>(dlg, "btnSave")->click();
        }));
        QCOMPARE(namesInOrder(*data), order);
    }

    // Ctrl with an arrow key moves the group itself, while the plain arrow only moves the
    // selection.
    void theKeysMoveAGroupAndSave() {
        QVERIFY(manage(2, [](TsfrmContactGroup* dlg) {
            auto* tree = part<QTreeWidget>(dlg, "tvGroup");
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
            QCOMPARE(nodes(tree), (QStringList{"Office", "Home", "Friends", "Supports", "Others"}));
            // At the top the key must do nothing. The two steps down then lead from place 1 to 3;
            // had the group wrapped round to the end, the order checked below would not come out.
            QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier); // already first
            QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
            QCOMPARE(nodes(tree), (QStringList{"Home", "Friends", "Office", "Supports", "Others"}));
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Office"));
            auto* save = part<QPushButton>(dlg, "btnSave");
            save->setFocus();
            // Space presses the focused button, so saving needs no mouse either.
            QTest::keyClick(save, Qt::Key_Space);
        }));
        QCOMPARE(namesInOrder(*data), (QStringList{"Home", "Friends", "Office", "Supports", "Others"}));
    }

    // The manager does not open on an empty table but makes a group first. That group goes into
    // the real table and not just the working copy, which is why it is still there after Cancel.
    void anEmptyTableGetsAFirstGroupThatCancelKeeps() {
        for (int id = 1; id <= 5; ++id)
            data->tbPersonClass.remove(id);
        QVERIFY(manage(-1, [](TsfrmContactGroup* dlg) {
            QCOMPARE(nodes(part<QTreeWidget>(dlg, "tvGroup")), QStringList{"Untitled!"});
            part<QPushButton>(dlg, "btnCancel")->click();
        }));
        QCOMPARE(seeded->messages.first().text, QStringLiteral("A new empty group has been created by system."));
        QCOMPARE(namesInOrder(*data), QStringList{"Untitled!"});

        // The made group's id is not known beforehand, so it is read back in order to empty the
        // table again.
        data->tbPersonClass.remove(loadGroups(*data, QStringLiteral("Sort")).first().id);
        QVERIFY(manage(-1, [](TsfrmContactGroup* dlg) {
            part<QPushButton>(dlg, "btnDelete")->click(); // the made group, answered OK
            part<QPushButton>(dlg, "btnAdd")->click();
            // The name tells the two origins apart: "Untitled" comes from the Add button,
            // "Untitled!" is the group made for an empty table.
            QCOMPARE(part<QTreeWidget>(dlg, "tvGroup")->currentItem()->text(0), QStringLiteral("Untitled"));
            // A new group puts the focus on the name, so the user can type over the placeholder
            // right away.
            QCOMPARE(dlg->focusWidget(), part<QWidget>(dlg, "editName"));
            part<QPushButton>(dlg, "btnSave")->click();
        }));
        // Numbering starts again at 1 after the last group was deleted and a new one added.
        QCOMPARE(namesInOrder(*data), QStringList{"Untitled"});
    }

    void typingRenamesTheNodeAndTheEditorIsStored() {
        QVERIFY(manage(1, [](TsfrmContactGroup* dlg) {
            auto* name = part<QLineEdit>(dlg, "editName");
            auto* tree = part<QTreeWidget>(dlg, "tvGroup");
            // With the old name selected, the first key replaces it; otherwise the letters would
            // be added to "Home".
            name->selectAll();
            QTest::keyClicks(name, "Fa");
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Fa"));
            QTest::keyClick(name, Qt::Key_M);
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Fam"));
            QTest::keyClicks(part<QLineEdit>(dlg, "editMemo"), "close ones");
            auto* icon = part<QComboBox>(dlg, "cbIcon");
            icon->setFocus();
            // Home jumps to index 0 whatever picture was set, so six steps down end at index 6,
            // which is stored as icon 7.
            QTest::keyClick(icon, Qt::Key_Home);
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(icon, Qt::Key_Down);
            QCOMPARE(icon->currentIndex(), 6);
            part<QLineEdit>(dlg, "editMemo")->setFocus();
            QTest::keyClick(part<QLineEdit>(dlg, "editMemo"), Qt::Key_Return);
            // Return in the memo leads on to the Save button; it neither saves nor closes the
            // dialog by itself.
            QCOMPARE(dlg->focusWidget(), part<QWidget>(dlg, "btnSave"));
            part<QPushButton>(dlg, "btnSave")->click();
        }));
        const PersonGroup home = loadGroups(*data, QStringLiteral("Sort")).first();
        QCOMPARE(home.name, QStringLiteral("Fam"));
        QCOMPARE(home.memo, QStringLiteral("close ones"));
        QCOMPARE(home.icon, 7);
    }

    // A screen reader's edit reaches the editor as a change of its text, not as keys: it is stored and renames the
    // node all the same. Showing another group fills the editor without counting as a change.
    void programmaticEditsAreStored() {
        QVERIFY(manage(2, [](TsfrmContactGroup* dlg) {
            auto* tree = part<QTreeWidget>(dlg, "tvGroup");
            auto* name = part<QLineEdit>(dlg, "editName");
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down); // Friends: the editor is filled, nothing is changed
            QCOMPARE(name->text(), QStringLiteral("Friends"));
            QVERIFY(!dlg->isModified());

            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(name);
            QVERIFY(reader != nullptr && reader->editableTextInterface() != nullptr);
            // Replaces the whole text through the accessibility interface, so no key event is
            // sent. A dialog that listened only for keys would miss this edit.
            reader->editableTextInterface()->replaceText(0, int(name->text().size()), QStringLiteral("Pals"));
            QCOMPARE(name->text(), QStringLiteral("Pals"));
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Pals"));
            QVERIFY(dlg->isModified());
            QAccessible::queryAccessibleInterface(part<QLineEdit>(dlg, "editMemo"))
                ->setText(QAccessible::Value, QStringLiteral("from school"));
            // Set from code as well, without a key or click; index 9 is stored as icon 10.
            part<QComboBox>(dlg, "cbIcon")->setCurrentIndex(9);

            QTest::keyClick(tree, Qt::Key_Up); // Office, then back: the copy holds what was set
            QCOMPARE(name->text(), QStringLiteral("Office"));
            QTest::keyClick(tree, Qt::Key_Down);
            QCOMPARE(name->text(), QStringLiteral("Pals"));
            QCOMPARE(part<QLineEdit>(dlg, "editMemo")->text(), QStringLiteral("from school"));
            QCOMPARE(part<QComboBox>(dlg, "cbIcon")->currentIndex(), 9);
            part<QPushButton>(dlg, "btnSave")->click();
        }));
        // Position 2 is the third group: the rename must not have moved it.
        const PersonGroup friends = loadGroups(*data, QStringLiteral("Sort")).at(2);
        QCOMPARE(friends.name, QStringLiteral("Pals"));
        QCOMPARE(friends.memo, QStringLiteral("from school"));
        QCOMPARE(friends.icon, 10);
        QCOMPARE(namesInOrder(*data), (QStringList{"Home", "Office", "Pals", "Supports", "Others"}));
    }

    // Moving through the groups and adding one fill the editor; closing then asks only for the added group.
    void fillingIsNoChange() {
        // Not expected to be used. It would let the dialog close if a question did come up, and
        // the check for no messages then fails the test.
        seeded->answers = {MessageResult::No};
        QVERIFY(manage(1, [](TsfrmContactGroup* dlg) {
            auto* tree = part<QTreeWidget>(dlg, "tvGroup");
            tree->setFocus();
            // Four steps from Home, the first, reach Others, the fifth, so every group has been
            // through the editor once.
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(tree, Qt::Key_Down);
            QCOMPARE(part<QLineEdit>(dlg, "editName")->text(), QStringLiteral("Others"));
            QVERIFY(!dlg->isModified());
            dlg->close();
        }));
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(namesInOrder(*data), (QStringList{"Home", "Office", "Friends", "Supports", "Others"}));
    }

    // The typed "s" is added to "Home", so "Homes" in the table means saved and "Home" means
    // dropped. The unchanged row has an answer too, but no question may come up to use it.
    void closingAsksOnlyAfterAChange_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("unchanged") << false << MessageResult::Cancel << "Home";
        QTest::newRow("Yes saves") << true << MessageResult::Yes << "Homes";
        QTest::newRow("No drops") << true << MessageResult::No << "Home";
    }
    void closingAsksOnlyAfterAChange() {
        QFETCH(bool, change);
        QFETCH(MessageResult, answer);
        QFETCH(QString, stored);
        seeded->answers = {answer};
        QVERIFY(manage(1, [&](TsfrmContactGroup* dlg) {
            if (change)
                QTest::keyClick(part<QLineEdit>(dlg, "editName"), Qt::Key_S);
            dlg->close();
        }));
        QCOMPARE(seeded->messages.size(), change ? 1 : 0);
        if (change)
            QCOMPARE(seeded->messages.first().text, QStringLiteral("Do you want to save changes?"));
        QCOMPARE(loadGroups(*data, QStringLiteral("Sort")).first().name, stored);
    }

    // Cancel at the question takes back the closing and not the edits. The steps still have to
    // press the Cancel button afterwards, as the dialog would otherwise stay open and block the
    // test.
    void aCancelledQuestionKeepsTheDialogOpen() {
        seeded->answers = {MessageResult::Cancel};
        QVERIFY(manage(1, [](TsfrmContactGroup* dlg) {
            QTest::keyClick(part<QLineEdit>(dlg, "editName"), Qt::Key_S);
            dlg->close();
            QVERIFY(dlg->isVisible());
            part<QPushButton>(dlg, "btnCancel")->click();
        }));
    }

    // Runs the manager from the page itself, once by its button and once by a double click on a
    // group, and checks that the page follows what was saved without being told by the test.
    void thePageShowsTheSavedGroups() {
        TfContacts page(nullptr);
        page.InitContacts();
        page.show();
        auto* tree = part<QTreeWidget>(&page, "tvGroup");
        tree->setCurrentItem(tree->topLevelItem(0)->child(3)); // Supports, holding the support contact
        QVERIFY(withModal<TsfrmContactGroup>([&] { part<QPushButton>(&page, "btnGroup")->click(); },
                                             [](TsfrmContactGroup* dlg) {
                                                 auto* name = part<QLineEdit>(dlg, "editName");
                                                 name->selectAll();
                                                 QTest::keyClicks(name, "Help desk");
                                                 part<QPushButton>(dlg, "btnSave")->click();
                                             }));
        // The page stays on the same group under its new name, with the same contact still
        // selected.
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Help desk"));
        QCOMPARE(page.selectedContactId(), 1);

        // The first answer confirms the deletion, the second keeps the contact and leaves it
        // without a group.
        seeded->answers = {MessageResult::Ok, MessageResult::No};
        // Emits the tree's signal directly instead of clicking, which is enough to reach whatever
        // the page has connected to it.
        QVERIFY(withModal<TsfrmContactGroup>([&] { tree->itemDoubleClicked(tree->currentItem(), 0); },
                                             [](TsfrmContactGroup* dlg) {
                                                 part<QPushButton>(dlg, "btnDelete")->click();
                                                 part<QPushButton>(dlg, "btnSave")->click();
                                             }));
        // The chosen group is gone, so the page falls back to the root node. Contact 1 can still
        // be selected there because it was kept.
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("All Persons"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 4);
        QCOMPARE(page.selectedContactId(), 1);
    }
};

// Creates the QApplication that the dialogs and the skin need, then runs the private slots as
// tests.
QTEST_MAIN(TestContactGroup)
#include "tst_contactgroup.moc"
