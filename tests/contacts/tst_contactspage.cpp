// The contacts page driven as a user would against a real seeded database: the groups tree and the contact list,
// both orders kept with the selection, the no-contacts panel, deleting, dragging a contact onto a group, the keys,
// adding and editing through the contact editor, and the group manager's return.

#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "contacts/ContactCard.h"
#include "contacts/ContactList.h"
#include "contacts/ContactListModel.h"
#include "contacts/DialogOpeners.h"
#include "contacts/PersonStore.h"
#include "contacts/Photo.h"
#include "contacts/frame_Contacts.h"
#include "contacts/sfrm_ContactEdit.h"
#include "core/Clock.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Heard.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

using namespace contacts;
using namespace testsupport;

namespace {

// The seeded groups: Home 1, Office 2, Friends 3, Supports 4 (with the support contact "Marrowind"), Others 5.
constexpr int Home = 1;
constexpr int Office = 2;
constexpr int Friends = 3;
constexpr int Supports = 4;

} // namespace

// Each test runs against its own store: init() makes the database and pins the clock, the test
// writes its contacts, openPage() builds the page on them, and cleanup() takes everything down.
// The contacts usually have to be written before the page opens, because add() goes past the page.
// Qt Test runs the private slots as tests, so the helpers stay above that section. Checks are made
// both on the widgets and on the database, as a page can look right without having stored
// anything.
class TestContactsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    // Borrowed from the seeded store, so it is valid only from init() until cleanup(); each init()
    // points it at the new store.
    TdatMain* data = nullptr;
    std::unique_ptr<TfContacts> page;

    // Writes the record straight into the database and returns its id. An open page is not told
    // about it; a test that wants the page to follow must announce the change itself. The seeded
    // Marrowind has id 1, so the first contact added here gets 2 and the next 3.
    qint64 add(const QString& name, int group, const QDate& birthday = {}) {
        PersonRecord p;
        p.name = name;
        p.classId = group;
        p.birthday = birthday;
        return writePerson(*data, p);
    }

    // Fills the page before showing it and waits until the window is exposed, because the clicks
    // and drops aim at item rectangles, which need a laid-out view. QVERIFY leaves only this
    // helper when it fails, not the test that called it.
    void openPage() {
        page = std::make_unique<TfContacts>(nullptr);
        page->InitContacts();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // The widgets are looked up by object name on each call instead of being kept, so nothing
    // points into a page that cleanup() has destroyed. All of these need openPage() first.
    TGroupTree* tree() const { return part<TGroupTree>(page.get(), "tvGroup"); }
    TContactList* list() const { return part<TContactList>(page.get(), "lbPerson"); }
    TContactCard* card() const { return part<TContactCard>(page.get(), "cardContact"); }

    // Reads the display text from the model in row order, so one comparison checks the contents,
    // the order and that there are no surplus rows.
    QStringList listed() const {
        QStringList names;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            names << list()->model()->index(row, 0).data().toString();
        return names;
    }
    // Gives an empty string when no row is selected, which no test contact has as its name.
    QString selectedName() const {
        const int row = list()->selectedRow();
        return row < 0 ? QString() : list()->model()->index(row, 0).data().toString();
    }
    // AllPersons stands for the root itself, and the groups are its direct children with their id
    // in the user role. A group that is not in the tree gives null, which the group manager test
    // uses to see that a group has gone.
    QTreeWidgetItem* node(qint64 groupId) const {
        QTreeWidgetItem* root = tree()->topLevelItem(0);
        if (groupId == AllPersons)
            return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->data(0, Qt::UserRole).toLongLong() == groupId)
                return root->child(i);
        return nullptr;
    }
    // Selects the group by a real click, so the page hears of it through the tree's own signals.
    // The rectangle is in viewport coordinates, hence the click goes to the viewport. The
    // comparison at once stops a wrong selection from surfacing later as a wrong list.
    void chooseGroup(qint64 groupId) {
        const QRect rect = tree()->visualItemRect(node(groupId));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(page->selectedGroupId(), groupId);
    }
    // The row counts in the order shown at that moment, so the same contact can need another row
    // after a change of order or a deletion.
    void clickRow(int row) {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Collects two flags over three buttons and their three menu actions. If one is enabled and
    // another is not, both flags end up false and the test fails; otherwise the flags are opposite
    // and one answer speaks for all six. The biorhythm commands are left out because they also
    // depend on the birthday, and the add commands because they stay enabled without a contact.
    bool commandsEnabled() const {
        bool all = true;
        bool none = true;
        for (const char* name : {"btnDeletePerson", "btnEditPerson", "btnRelationNet"}) {
            all = all && part<QPushButton>(page.get(), name)->isEnabled();
            none = none && !part<QPushButton>(page.get(), name)->isEnabled();
        }
        for (const char* name : {"Delete1", "Edit1", "Relationshipnetwork1"}) {
            all = all && part<QAction>(page.get(), name)->isEnabled();
            none = none && !part<QAction>(page.get(), name)->isEnabled();
        }
        if (!all && !none)
            fail(QStringLiteral("the contact commands are not switched together"));
        return all;
    }
    // A widget counts as visible only while its window is shown too, so this says something only
    // after openPage().
    bool maskShown() const { return part<QWidget>(page.get(), "palMask")->isVisible(); }

    // Presses the mouse on a row, as the start of a drag does, and offers the drag to a node of the tree.
    bool offerDrop(int row, QTreeWidgetItem* target, bool drop, const QMimeData* foreign = nullptr) {
        // The click makes the dragged row the selected one, as it would be for a user. The button
        // is released again before the drag events are sent by hand, so the list is not left with
        // a press of its own. Row -1 skips this and stands for a drag that carries no row.
        if (row >= 0) {
            const QRect rect = list()->visualRect(list()->model()->index(row, 0));
            QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, rect.center());
        }
        // The events hold only a pointer to the mime data. It may live on the stack because
        // sendEvent() returns after the event has been handled, and so no event outlives it.
        ContactDragData carried(list(), row);
        const QMimeData* mime = foreign != nullptr ? foreign : &carried;
        const QPointF at = tree()->visualItemRect(target).center();
        // A drag enters the tree before it moves over a node; the tree takes only drags that come from the list.
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree()->viewport(), &enter);
        // Without an accepted entry Qt sends no moves and no drop.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree()->viewport(), &move);
        // A drag that ends without a drop is closed with a leave event, as Qt does it, so the tree
        // is not left in the middle of a drag when the next offer begins. The result is then
        // whether the node would have taken the drop.
        if (!drop || !move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(tree()->viewport(), &leave);
            return move.isAccepted();
        }
        // Reached only after both the entry and the move were accepted. A false result from this
        // function can therefore come from any of the three stages, which is why the refusal test
        // also looks at the stored groups.
        QDropEvent dropped(at, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree()->viewport(), &dropped);
        return dropped.isAccepted();
    }

private slots:
    // Runs once before all tests, so each page is created with the skin already applied to the
    // application.
    void initTestCase() { skin::applySkin(*qApp); }

    // Runs before each test and before each data row, so no row sees what another one wrote. The
    // fixed clock keeps anything read through it the same on whatever day the tests run.
    void init() {
        seeded = std::make_unique<SeededStore>();
        data = &seeded->data();
        core::setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); });
    }
    // Runs after a failed test as well. The page goes first because it works on the store, which
    // goes last. The openers and the clock are global: an opener left behind would hold references
    // to local variables of a finished test, so both openers are emptied here.
    void cleanup() {
        page.reset();
        setGroupManagerOpener({});
        setNetworkOpener({});
        core::setClock({});
        seeded.reset();
    }

    // Zoe is written before Adam, so the expected list can only come from sorting by name and not
    // from the order of the ids.
    void theBookOpensOnAllPersonsWithTheFirstContact() {
        add(QStringLiteral("Zoe"), Home);
        add(QStringLiteral("Adam"), Office);
        openPage();
        QTreeWidgetItem* root = tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("All Persons"));
        QVERIFY(root->isExpanded());
        QCOMPARE(tree()->currentItem(), root);
        QStringList groups;
        for (int i = 0; i < root->childCount(); ++i)
            groups << root->child(i)->text(0);
        // This is the groups' own order and not the alphabet, which would put Friends first.
        QCOMPARE(groups, (QStringList{"Home", "Office", "Friends", "Supports", "Others"}));
        QCOMPARE(listed(), (QStringList{"Adam", "Marrowind", "Zoe"}));
        QCOMPARE(selectedName(), QStringLiteral("Adam"));
        QCOMPARE(card()->shownId(), page->selectedContactId());
        QVERIFY(!maskShown());
        QVERIFY(commandsEnabled());
    }

    // Marrowind, id 1, is the only contact in the seeded store, so removing it leaves all groups
    // standing with nobody in them.
    void groupsWithoutContactsShowTheEmptyPanel() {
        data->tbPerson.remove(1);
        openPage();
        QCOMPARE(tree()->currentItem(), node(AllPersons));
        QVERIFY(listed().isEmpty());
        QVERIFY(maskShown());
        QCOMPARE(heard(part<QWidget>(page.get(), "lblNoContacts")).first(),
                 QStringLiteral("No contacts in this group."));
        QVERIFY(!commandsEnabled());
        QVERIFY(!part<QPushButton>(page.get(), "btnBiorhythm")->isEnabled());
        QVERIFY(!part<QAction>(page.get(), "Biorhythmanalyse1")->isEnabled());
        // Adding has to stay possible here, as it is the way out of an empty book.
        QVERIFY(part<QPushButton>(page.get(), "btnAddPerson")->isEnabled());
        QVERIFY(part<QAction>(page.get(), "Addnewcontact1")->isEnabled());
    }

    // The contact carries AllPersons as its group, which is no group of the tree. The root lists
    // contacts whatever their group, while a group node lists only its own, so Loose shows up
    // under the root alone.
    void aContactWithoutAGroupIsListedUnderAllPersonsOnly() {
        add(QStringLiteral("Loose"), AllPersons);
        add(QStringLiteral("Homer"), Home);
        openPage();
        QVERIFY(listed().contains(QStringLiteral("Loose")));
        chooseGroup(Home);
        QCOMPARE(listed(), QStringList{"Homer"});
        chooseGroup(Friends);
        QVERIFY(listed().isEmpty());
        QVERIFY(maskShown());
        chooseGroup(AllPersons);
        QVERIFY(!maskShown());
    }

    // Sorted by name the list is Bea, Marrowind, so row 1 is the seeded contact with id 1.
    void clickingARowShowsItsCard() {
        add(QStringLiteral("Bea"), Home);
        openPage();
        clickRow(1);
        QCOMPARE(selectedName(), QStringLiteral("Marrowind"));
        QCOMPARE(card()->shownId(), 1);
    }

    // By name Ed is row 4; by birthday, oldest first, he is row 0 with 1940. Had the page kept the
    // row number instead of the contact, the selection would land on Cy, who is row 4 in the new
    // order. All birthdays fall on 1 January, so only the year decides.
    void aChangeOfContactOrderKeepsTheSelectedContact() {
        const QList<std::pair<const char*, QDate>> people{{"Ada", QDate(1990, 1, 1)}, {"Ben", QDate(1950, 1, 1)},
                                                          {"Cy", QDate(1980, 1, 1)},  {"Di", QDate(1960, 1, 1)},
                                                          {"Ed", QDate(1940, 1, 1)},  {"Flo", QDate(1970, 1, 1)}};
        for (const auto& [name, birthday] : people)
            add(QString::fromLatin1(name), Friends, birthday);
        openPage();
        chooseGroup(Friends);
        clickRow(4);
        QCOMPARE(selectedName(), QStringLiteral("Ed"));
        command(page.get(), "Bybirthday1");
        QVERIFY(part<QAction>(page.get(), "Bybirthday1")->isChecked());
        QVERIFY(!part<QAction>(page.get(), "Byname2")->isChecked());
        QCOMPARE(listed(), (QStringList{"Ed", "Ben", "Di", "Flo", "Cy", "Ada"}));
        QCOMPARE(selectedName(), QStringLiteral("Ed"));
        QCOMPARE(card()->shownId(), page->selectedContactId());
        QCOMPARE(page->selectedGroupId(), Friends);
    }

    // By name Office moves from second place to third, after Friends and Home, so keeping the
    // position would select Home. Oscar is the second row, which tells a kept selection from one
    // that falls back to the first contact.
    void aChangeOfGroupOrderKeepsGroupAndContact() {
        add(QStringLiteral("Olive"), Office);
        add(QStringLiteral("Oscar"), Office);
        openPage();
        chooseGroup(Office);
        clickRow(1);
        command(page.get(), "Byname1");
        QVERIFY(part<QAction>(page.get(), "Byname1")->isChecked());
        QVERIFY(!part<QAction>(page.get(), "Byorder1")->isChecked());
        QCOMPARE(node(AllPersons)->child(0)->text(0), QStringLiteral("Friends"));
        QCOMPARE(page->selectedGroupId(), Office);
        QCOMPARE(selectedName(), QStringLiteral("Oscar"));
        QCOMPARE(card()->shownId(), page->selectedContactId());
        // The editor lists the groups in the page's order.
        QStringList offered;
        // The click opens the editor modally, and the second function works on the dialog while it
        // is open. It has to close the dialog itself, here with Cancel, and the names it gathered
        // are compared after that.
        QVERIFY(withModal<TsfrmContactEdit>([&] { part<QPushButton>(page.get(), "btnEditPerson")->click(); },
                                            [&](TsfrmContactEdit* dlg) {
                                                auto* groups = part<QComboBox>(dlg, "cbGroup");
                                                for (int i = 0; i < groups->count(); ++i)
                                                    offered << groups->itemText(i);
                                                part<QPushButton>(dlg, "btnCancel")->click();
                                            }));
        QCOMPARE(offered, (QStringList{"Friends", "Home", "Office", "Others", "Supports"}));
    }

    // The row above takes over the selection. The first row has none above it, so there the
    // contact that moves up into its place is selected: deleting Ada leaves Bea.
    void deletingAsksAndSelectsTheRowAbove_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("selectedAfter");
        QTest::newRow("first row") << 0 << "Bea";
        QTest::newRow("middle row") << 1 << "Ada";
        QTest::newRow("last row") << 2 << "Bea";
    }
    void deletingAsksAndSelectsTheRowAbove() {
        QFETCH(int, row);
        QFETCH(QString, selectedAfter);
        for (const char* name : {"Ada", "Bea", "Cy"})
            add(QString::fromLatin1(name), Home);
        openPage();
        chooseGroup(Home);
        clickRow(row);
        // Name and id are taken before the deletion, because afterwards the selection is already
        // on another contact.
        const QString doomed = selectedName();
        const qint64 doomedId = page->selectedContactId();

        // The answer has to be queued before the click, since the question is asked during it.
        // Cancel comes first, to show that the question alone removes nothing, and the same
        // contact is then deleted with Ok.
        seeded->answers = {skin::MessageResult::Cancel};
        part<QPushButton>(page.get(), "btnDeletePerson")->click();
        QCOMPARE(seeded->messages.last().text, QStringLiteral("Are you sure to delete [%1]?").arg(doomed));
        QCOMPARE(seeded->messages.last().kind, skin::MessageKind::Confirmation);
        QCOMPARE(listed().size(), 3);

        seeded->answers = {skin::MessageResult::Ok};
        part<QPushButton>(page.get(), "btnDeletePerson")->click();
        QVERIFY(!listed().contains(doomed));
        // Asks the database as well as the list; loadPerson gives an empty optional for an id that
        // is gone.
        QVERIFY(!loadPerson(*data, doomedId));
        QCOMPARE(selectedName(), selectedAfter);
        QCOMPARE(card()->shownId(), page->selectedContactId());
    }

    void deletingTheLastContactOfAGroupShowsTheEmptyPanel() {
        add(QStringLiteral("Solo"), Friends);
        openPage();
        chooseGroup(Friends);
        seeded->answers = {skin::MessageResult::Ok};
        QTest::keyClick(list(), Qt::Key_Delete);
        QVERIFY(listed().isEmpty());
        QVERIFY(maskShown());
        QVERIFY(!commandsEnabled());

        // The earlier question is cleared away so that the count of one covers only the second key
        // press. The key still reaches the page while the delete button is disabled, so the page
        // must answer it with a warning and not with a question about nobody.
        seeded->messages.clear();
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Please choice a person first!"));
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Warning);
    }

    void refusedDrops_data() {
        QTest::addColumn<int>("selectedGroup");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("onto All Persons") << Home << int(AllPersons) << 0 << false;
        QTest::newRow("onto the selected group") << Home << Home << 0 << false;
        // With All Persons shown, the rows are Homer at 0 and Sup at 1. Sup is dragged onto
        // Supports, which is not the selected group, so the refusal has to come from the contact's
        // own group and not from the group shown.
        QTest::newRow("onto its own group") << int(AllPersons) << Supports << 1 << false;
        QTest::newRow("from no row") << Home << Office << -1 << false;
        QTest::newRow("from another program") << Home << Office << 0 << true;
    }
    void refusedDrops() {
        QFETCH(int, selectedGroup);
        QFETCH(int, target);
        QFETCH(int, row);
        QFETCH(bool, foreign);
        // Homer gets id 2 and Sup id 3, the ids checked at the end. Marrowind is removed so that
        // the list under All Persons holds just these two and the row numbers in the data stay
        // simple.
        add(QStringLiteral("Homer"), Home);
        data->tbPerson.remove(1);
        add(QStringLiteral("Sup"), Supports);
        openPage();
        chooseGroup(selectedGroup);
        // Plain text with the name of a real contact: the tree has to go by where the drag comes
        // from and not by what its text says.
        QMimeData other;
        other.setText(QStringLiteral("Homer"));
        QVERIFY(!offerDrop(row, node(target), true, foreign ? &other : nullptr));
        QCOMPARE(*personGroup(*data, 2), Home);
        QCOMPARE(*personGroup(*data, 3), Supports);
    }

    // While a group is shown, a contact moved elsewhere no longer belongs in the list, so its row
    // goes and the row above is selected, as after a deletion: Bea leaves row 1 and Ada at row 0
    // takes over.
    void aDropWhileAGroupIsShownTakesTheContactAway() {
        add(QStringLiteral("Ada"), Home);
        const qint64 bea = add(QStringLiteral("Bea"), Home);
        add(QStringLiteral("Cy"), Home);
        openPage();
        chooseGroup(Home);
        QVERIFY(offerDrop(1, node(Friends), true));
        QCOMPARE(*personGroup(*data, bea), Friends);
        QCOMPARE(listed(), (QStringList{"Ada", "Cy"}));
        QCOMPARE(selectedName(), QStringLiteral("Ada"));
        QCOMPARE(page->selectedGroupId(), Home);

        QVERIFY(offerDrop(0, node(Friends), true));
        // Not the same contact twice: once Ada has left, Cy has moved up to row 0. With Bea from
        // before, Friends then holds three.
        QVERIFY(offerDrop(0, node(Friends), true));
        QVERIFY(listed().isEmpty());
        QVERIFY(maskShown());
        QCOMPARE(loadContactLines(*data, Friends, {}).size(), 3);
    }

    // All Persons lists contacts of any group, so the move changes the stored group but neither
    // the row nor the group shown.
    void aDropUnderAllPersonsKeepsTheRow() {
        const qint64 homer = add(QStringLiteral("Homer"), Home);
        openPage();
        const int row = listed().indexOf(QStringLiteral("Homer"));
        QVERIFY(offerDrop(row, node(Office), true));
        QCOMPARE(*personGroup(*data, homer), Office);
        QVERIFY(listed().contains(QStringLiteral("Homer")));
        QCOMPARE(page->selectedGroupId(), qint64(AllPersons));
    }

    void theGroupManagerReturnsToWhatStillExists() {
        add(QStringLiteral("Fred"), Friends);
        const qint64 olive = add(QStringLiteral("Olive"), Office);
        openPage();
        chooseGroup(Office);
        qint64 openedOn = 0;
        // Plays the part of the group manager: it deletes the group the page is showing and leaves
        // Olive without one. The page has to notice on return that its group is gone and fall back
        // to All Persons, where Olive is still listed.
        setGroupManagerOpener([&](QWidget*, qint64 group) {
            openedOn = group;
            data->tbPersonClass.remove(Office);
            data->tbPerson.update(olive, {{QStringLiteral("classId"), -1}});
        });
        part<QPushButton>(page.get(), "btnGroup")->click();
        QCOMPARE(openedOn, Office);
        QCOMPARE(page->selectedGroupId(), qint64(AllPersons));
        QCOMPARE(listed(), (QStringList{"Fred", "Marrowind", "Olive"}));
        QVERIFY(node(Office) == nullptr);

        // The second round uses a manager that changes nothing, opened from the menu action
        // instead of the button. The group still exists, so the page must stay on it.
        chooseGroup(Friends);
        setGroupManagerOpener([](QWidget*, qint64) {});
        command(page.get(), "GroupManage1");
        QCOMPARE(page->selectedGroupId(), Friends);
        QCOMPARE(selectedName(), QStringLiteral("Fred"));
    }

    // Whatever the manager did, the page comes back on the first contact of the group it shows, not on the contact
    // that was selected before.
    void theGroupManagerReturnsToTheFirstContact_data() {
        QTest::addColumn<qint64>("group");
        QTest::addColumn<bool>("deleteGroup");
        QTest::addColumn<qint64>("shownAfter");
        QTest::addColumn<QString>("firstAfter");
        QTest::newRow("group kept") << qint64(Friends) << false << qint64(Friends) << QStringLiteral("Fay");
        QTest::newRow("group deleted") << qint64(Friends) << true << qint64(AllPersons) << QStringLiteral("Fay");
        QTest::newRow("all persons") << qint64(AllPersons) << false << qint64(AllPersons) << QStringLiteral("Fay");
    }
    void theGroupManagerReturnsToTheFirstContact() {
        QFETCH(qint64, group);
        QFETCH(bool, deleteGroup);
        QFETCH(qint64, shownAfter);
        QFETCH(QString, firstAfter);
        add(QStringLiteral("Fay"), Friends);
        add(QStringLiteral("Fred"), Friends);
        openPage();
        if (group != AllPersons)
            chooseGroup(group);
        // Row 1 is Fred in all three cases, also under All Persons, where the order is Fay, Fred,
        // Marrowind. The two checks that follow make sure the selection starts away from the
        // expected result; otherwise the test would pass even if the return did nothing.
        clickRow(1);
        QVERIFY(list()->selectedRow() == 1);
        QVERIFY(selectedName() != firstAfter);
        bool opened = false;
        setGroupManagerOpener([&](QWidget*, qint64) {
            opened = true;
            // Only the group is removed. Fay and Fred keep its id, and All Persons must list them
            // all the same.
            if (deleteGroup)
                data->tbPersonClass.remove(Friends);
        });
        part<QPushButton>(page.get(), "btnGroup")->click();
        QVERIFY(opened);
        QCOMPARE(page->selectedGroupId(), shownAfter);
        QCOMPARE(list()->selectedRow(), 0);
        QCOMPARE(selectedName(), firstAfter);
        QCOMPARE(card()->shownId(), page->selectedContactId());
    }

    // The new contact sorts before Marrowind and pushes it from row 0 to row 1. The selection has
    // to move along with the contact instead of staying on the row. Nothing reaches the page until
    // the change is announced.
    void storeWidesChangesAreFollowed() {
        openPage();
        add(QStringLiteral("Imported"), Supports);
        PersonStore::instance().announceContactsChanged();
        QCOMPARE(listed(), (QStringList{"Imported", "Marrowind"}));
        QCOMPARE(selectedName(), QStringLiteral("Marrowind"));
    }

    // Another writer than the page (a sync, the card, a dialog of another page) saves through the store: the list
    // inserts, changes, moves and removes rows without being filled anew, and the selection stays on its contact.
    void savesFromOutsideThePageAreFollowed() {
        add(QStringLiteral("Bea"), Home);
        add(QStringLiteral("Dan"), Home);
        openPage();
        clickRow(1);
        QCOMPARE(selectedName(), QStringLiteral("Dan"));
        // Set up after the page has been filled, so only later resets count. A reset would mean
        // that the list was filled anew instead of being changed row by row.
        QSignalSpy resets(list()->model(), &QAbstractItemModel::modelReset);
        PersonStore& store = PersonStore::instance();

        PersonRecord cal;
        cal.name = QStringLiteral("Cal");
        cal.classId = Friends;
        // Cal goes in between Bea and Dan, so the selected Dan slides from row 1 to row 2.
        const qint64 calId = store.savePerson(*data, cal);
        QCOMPARE(listed(), (QStringList{"Bea", "Cal", "Dan", "Marrowind"}));
        QCOMPARE(selectedName(), QStringLiteral("Dan"));

        std::optional<PersonRecord> dan = loadPerson(*data, page->selectedContactId());
        QVERIFY(dan.has_value());
        // The new name carries the selected row from 2 to 0. Selection and card must follow it
        // there, and the card must show the new name without being chosen again.
        dan->name = QStringLiteral("Abe");
        store.savePerson(*data, *dan);
        QCOMPARE(listed(), (QStringList{"Abe", "Bea", "Cal", "Marrowind"}));
        QCOMPARE(selectedName(), QStringLiteral("Abe"));
        QCOMPARE(part<QLabel>(page.get(), "lblName")->text(), QStringLiteral("Abe"));

        store.removePerson(*data, page->selectedContactId());
        QCOMPARE(listed(), (QStringList{"Bea", "Cal", "Marrowind"}));
        QCOMPARE(selectedName(), QStringLiteral("Bea"));
        QCOMPARE(part<QLabel>(page.get(), "lblName")->text(), QStringLiteral("Bea"));
        QCOMPARE(resets.count(), 0);

        chooseGroup(Friends);
        QCOMPARE(listed(), QStringList{"Cal"});
        // Choosing another group may fill the list anew, so the count starts over from here.
        resets.clear();
        add(QStringLiteral("Elsewhere"), Office);
        // Saved without any change: the store still reports it, and the Friends list must not take
        // in a contact of Supports.
        store.savePerson(*data, *loadPerson(*data, 1)); // Marrowind, in another group
        QCOMPARE(listed(), QStringList{"Cal"});
        // Moving the only contact out empties the list and brings up the panel; moving it back has
        // to select it again and enable the commands, both without a reset.
        store.moveToGroup(*data, calId, Home);
        QVERIFY(listed().isEmpty());
        QVERIFY(maskShown());
        QVERIFY(!commandsEnabled());
        store.moveToGroup(*data, calId, Friends);
        QCOMPARE(listed(), QStringList{"Cal"});
        QCOMPARE(selectedName(), QStringLiteral("Cal"));
        QVERIFY(!maskShown());
        QVERIFY(commandsEnabled());
        QCOMPARE(resets.count(), 0);
    }

    // Marrowind is the only contact and so the selected one, which is why id 1 must arrive at the
    // opener.
    void theNetworkOpensOnTheSelectedContact() {
        openPage();
        qint64 shown = 0;
        setNetworkOpener([&](QWidget*, qint64 person) { shown = person; });
        command(page.get(), "Relationshipnetwork1");
        QCOMPARE(shown, 1);
    }

    // The biorhythm commands follow the birthday of the selected contact, not merely the presence
    // of a selection: enabled for Ada, disabled on Marrowind although a contact is selected.
    void theAnalysisOpensForAContactWithABirthday() {
        add(QStringLiteral("Ada"), Home, QDate(1980, 5, 17));
        openPage();
        QCOMPARE(selectedName(), QStringLiteral("Ada"));
        QVERIFY(part<QPushButton>(page.get(), "btnBiorhythm")->isEnabled());
        QVERIFY(withModal<TsfrmBiorhythmAnalyse>([&] { part<QPushButton>(page.get(), "btnBiorhythm")->click(); },
                                                 [](TsfrmBiorhythmAnalyse* dlg) {
                                                     QVERIFY(dlg->findChild<QLabel*>(QStringLiteral("txtPhy")) !=
                                                             nullptr);
                                                     dlg->btnOkClick();
                                                 }));
        clickRow(1); // Marrowind has no birthday
        QVERIFY(!part<QPushButton>(page.get(), "btnBiorhythm")->isEnabled());
        QVERIFY(!part<QAction>(page.get(), "Biorhythmanalyse1")->isEnabled());
    }

    // All Persons is not a group a contact can be stored in, so the editor proposes the first real
    // one, Home. After saving, the page leaves All Persons for that group; the list then holds
    // Newt alone, because Marrowind belongs to Supports.
    void addingFromAllPersonsGoesToTheFirstGroup() {
        openPage();
        QVERIFY(withModal<TsfrmContactEdit>([&] { QTest::keyClick(list(), Qt::Key_Insert); },
                                            [](TsfrmContactEdit* dlg) {
                                                auto* group = part<QComboBox>(dlg, "cbGroup");
                                                QCOMPARE(group->currentText(), QStringLiteral("Home"));
                                                QTest::keyClicks(part<QLineEdit>(dlg, "editName"), "Newt");
                                                part<QPushButton>(dlg, "btnSave")->click();
                                            }));
        QCOMPARE(page->selectedGroupId(), Home);
        QCOMPARE(listed(), QStringList{"Newt"});
        QCOMPARE(selectedName(), QStringLiteral("Newt"));
        QCOMPARE(card()->shownId(), page->selectedContactId());
    }

    // Friends has no contacts at first, so the empty panel is up and has to go once the new
    // contact is saved.
    void addingFromAGroupPreselectsIt() {
        openPage();
        chooseGroup(Friends);
        QVERIFY(withModal<TsfrmContactEdit>([&] { part<QPushButton>(page.get(), "btnAddnew")->click(); },
                                            [](TsfrmContactEdit* dlg) {
                                                QCOMPARE(part<QComboBox>(dlg, "cbGroup")->currentText(),
                                                         QStringLiteral("Friends"));
                                                QTest::keyClicks(part<QLineEdit>(dlg, "editName"), "Pal");
                                                part<QPushButton>(dlg, "btnSave")->click();
                                            }));
        QCOMPARE(page->selectedGroupId(), Friends);
        QCOMPARE(selectedName(), QStringLiteral("Pal"));
        QVERIFY(!maskShown());
    }

    // Sorted by name Mover is the first row in Home and therefore selected when Return opens the
    // editor. After the save the page goes to Office with him instead of staying in Home on
    // Stayer.
    void editingIntoAnotherGroupFollowsTheContact() {
        add(QStringLiteral("Mover"), Home);
        add(QStringLiteral("Stayer"), Home);
        openPage();
        chooseGroup(Home);
        QVERIFY(withModal<TsfrmContactEdit>([&] { QTest::keyClick(list(), Qt::Key_Return); },
                                            [](TsfrmContactEdit* dlg) {
                                                QCOMPARE(part<QLineEdit>(dlg, "editName")->text(),
                                                         QStringLiteral("Mover"));
                                                auto* group = part<QComboBox>(dlg, "cbGroup");
                                                group->setCurrentIndex(group->findText(QStringLiteral("Office")));
                                                part<QPushButton>(dlg, "btnSave")->click();
                                            }));
        QCOMPARE(page->selectedGroupId(), Office);
        QCOMPARE(selectedName(), QStringLiteral("Mover"));
    }

    void cancellingTheEditorChangesNothing() {
        openPage();
        QVERIFY(
            withModal<TsfrmContactEdit>([&] { part<QPushButton>(page.get(), "btnEditPerson")->click(); },
                                        [](TsfrmContactEdit* dlg) { part<QPushButton>(dlg, "btnCancel")->click(); }));
        QCOMPARE(page->selectedGroupId(), qint64(AllPersons));
        QCOMPARE(selectedName(), QStringLiteral("Marrowind"));
    }

    void theWheelAnywhereScrollsTheCardWhileItHasTheFocus() {
        PersonRecord full;
        full.name = QStringLiteral("Aaron");
        full.classId = Home;
        full.birthday = QDate(1970, 1, 1);
        // Every detail field gets a value so that the card grows taller than its view. The scroll
        // bar needs a range above 48, as two wheel steps of 24 are measured further down and must
        // not be cut off at the end.
        for (const QString& field : detailFields())
            full.setDetail(field, QStringLiteral("x"));
        writePerson(*data, full);
        openPage();
        QCOMPARE(selectedName(), QStringLiteral("Aaron"));
        auto* bar = part<QScrollBar>(page.get(), "scrollContacts");
        QVERIFY(bar->maximum() > 48);
        // One notch down: Qt counts 120 units of angle to a notch, and negative is towards the
        // user. The event goes straight to the given widget, as if the pointer were over it.
        const auto wheelDown = [&](QWidget* over) {
            QWheelEvent wheel(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &wheel);
        };

        // While the list has the focus, the wheel leaves the card alone, even when the pointer is
        // over the name on the page.
        list()->setFocus();
        wheelDown(list()->viewport());
        wheelDown(part<QWidget>(page.get(), "lblName"));
        QCOMPARE(bar->value(), 0);

        // The click into the card gives it the focus. From then on the wheel scrolls it by 24 a
        // notch wherever the pointer is, over the list (0 to 24) as well as over a button (24 to
        // 48).
        QTest::mouseClick(part<QWidget>(page.get(), "scrollboxContent"), Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(card()->takesWheel());
        wheelDown(list()->viewport());
        QCOMPARE(bar->value(), 24);
        wheelDown(part<QWidget>(page.get(), "btnAddPerson"));
        QCOMPARE(bar->value(), 48);
        QCOMPARE(selectedName(), QStringLiteral("Aaron")); // the list itself did not move
    }

    void theRightButtonSelectsTheGroupUnderIt() {
        openPage();
        const QRect office = tree()->visualItemRect(node(Office));
        // Only the press is sent, so the group has to be selected by then and not on release.
        // Office is empty in the seeded store, hence the panel.
        QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, office.center());
        QCOMPARE(page->selectedGroupId(), Office);
        QVERIFY(maskShown());
    }

    void aDamagedContactIsShownAndMendedInTheEditor() {
        // The row is appended to the table directly, with a group that does not exist, an icon out
        // of range and bytes that are no picture. The name sorts it first, so the page opens right
        // on it.
        const qint64 odd = data->tbPerson.append({{QStringLiteral("classId"), 99},
                                                  {QStringLiteral("ui_Name"), QStringLiteral("Aaa Odd")},
                                                  {QStringLiteral("ui_Icon"), 55},
                                                  {QStringLiteral("ui_Photo"), QByteArray("no picture at all")}});
        openPage();
        QCOMPARE(selectedName(), QStringLiteral("Aaa Odd"));
        QCOMPARE(card()->shownId(), odd);
        list()->grab(); // the row with an icon out of range is drawn
        // The icon out of range selects none: the save asks for one, and stores the one chosen.
        QVERIFY(withModal<TsfrmContactEdit>(
            [&] { part<QPushButton>(page.get(), "btnEditPerson")->click(); },
            [&](TsfrmContactEdit* dlg) {
                QCOMPARE(part<QComboBox>(dlg, "cbGroup")->currentText(), QStringLiteral("Home"));
                auto* icon = part<QComboBox>(dlg, "cbIcon");
                QCOMPARE(icon->currentIndex(), -1);
                // The first save has to be refused with the dialog still open, so that the missing
                // icon can be chosen and the save tried again.
                part<QPushButton>(dlg, "btnSave")->click();
                QVERIFY(dlg->isVisible());
                QCOMPARE(seeded->messages.last().text, QStringLiteral("Please choice a icon for the contact."));
                icon->setFocus();
                // Home goes to the entry at index 0 and Down to index 1, which is stored as icon
                // 2: the stored icons count from 1, the entries from 0.
                QTest::keyClick(icon, Qt::Key_Home);
                QTest::keyClick(icon, Qt::Key_Down);
                part<QPushButton>(dlg, "btnSave")->click();
            }));
        const std::optional<PersonRecord> mended = loadPerson(*data, odd);
        QCOMPARE(mended->classId, Home);
        QCOMPARE(mended->icon, 2);
        // One save mends all three: the unknown group became Home, which the editor had
        // preselected, the icon is the chosen one, and the unreadable photo gave way to the
        // placeholder.
        QCOMPARE(mended->photo, placeholderPhoto());
        QCOMPARE(page->selectedGroupId(), Home);
        QCOMPARE(selectedName(), QStringLiteral("Aaa Odd"));
    }

    // The caption comes first and the hint second. For the add button the caption is a bare plus
    // sign, so the hint has to say what it does.
    void theCommandsSpeakTheirCaptionsAndHints() {
        openPage();
        QCOMPARE(heard(part<QPushButton>(page.get(), "btnAddPerson")),
                 (QStringList{"+", "Add a new contact into current group"}));
        QCOMPARE(heard(part<QPushButton>(page.get(), "btnRelationNet")),
                 (QStringList{"Relation...", "Analyse the relationship of the selected person"}));
        QCOMPARE(heard(list()).first(), QStringLiteral("Contacts list:"));
        QCOMPARE(heard(tree()).first(), QStringLiteral("Groups list:"));
    }
};

// The moc output has to be included after this, because a class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestContactsPage)
#include "tst_contactspage.moc"
