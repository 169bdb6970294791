// The contacts page's commands on vCard files, driven as a user drives them: the shortcut or the menu command, the
// file dialog answered, the question about groups the book lacks, the summary at the end, and the page showing what
// came in.

#include "contacts/ContactList.h"
#include "contacts/PersonStore.h"
#include "contacts/frame_Contacts.h"
#include "skin/Choosers.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Files.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace contacts;
using namespace testsupport;

namespace {

// Class id of the seeded group that the tests choose by the name "Friends". Id and name have to
// point at the same group, or a contact written with this id would not be in the list that
// chooseGroup opens.
constexpr int Friends = 3;

// One entry per outcome: Ann names a group the book lacks, Ben names one it has, and the third has
// an N of empty parts and no FN, so it counts as nameless and is skipped as entry 3.
const char* Cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Walker\r\nUID:ann@example.com\r\nCATEGORIES:Hikers\r\n"
                    "END:VCARD\r\n"
                    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ben Stone\r\nUID:ben@example.com\r\nCATEGORIES:Friends\r\n"
                    "END:VCARD\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nEMAIL:nobody@example.com\r\nEND:VCARD\r\n";

} // namespace

// Lets a test data column hold the enum and QFETCH read it back. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(skin::MessageResult)

class TestContactFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    // Borrowed from seeded, so it is valid only between init and cleanup.
    TdatMain* data = nullptr;
    std::unique_ptr<TfContacts> page;
    // Shared by all tests of the run: a later test or data row that uses the same file name writes
    // over the earlier file.
    QTemporaryDir dir;

    // The qualified call is needed because this member hides the namespace function of the same
    // name.
    QString writeFile(const char* name, const QByteArray& text) {
        return testsupport::writeFile(QDir(dir.path()), QString::fromLatin1(name), text);
    }

    // Looked up at each call, since init builds a new page for every test and a stored pointer
    // would dangle.
    TGroupTree* tree() const { return part<TGroupTree>(page.get(), "tvGroup"); }
    TContactList* list() const { return part<TContactList>(page.get(), "lbPerson"); }

    // The page hangs its groups under a single root node, so the root's own text is not among the
    // names.
    QStringList groupNodes() const {
        QStringList names;
        QTreeWidgetItem* root = tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            names << root->child(i)->text(0);
        return names;
    }
    // Reads the model rather than the painted rows, so contacts scrolled out of sight count too.
    QStringList listed() const {
        QStringList names;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            names << list()->model()->index(row, 0).data().toString();
        return names;
    }
    // Qt matches a shortcut against the active window, so the page is activated and focused before
    // the keys are sent.
    void pressOnPage(Qt::Key key) {
        QApplication::setActiveWindow(page.get());
        page->setFocus();
        QTest::keyClick(page.get(), key, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Selects a group by a real click. visualItemRect answers in viewport coordinates, which is
    // why the viewport gets the click and not the tree. For an unknown name QFAIL marks the test
    // failed but returns only from this helper; the caller runs on.
    void chooseGroup(const QString& name) {
        QTreeWidgetItem* root = tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == name) {
                const QRect rect = tree()->visualItemRect(root->child(i));
                QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no group ") + name));
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }

    // The store comes first because the page is filled from it. The wait for exposure makes sure
    // that clicks and shortcuts meet a window that is really shown.
    void init() {
        seeded = std::make_unique<SeededStore>();
        data = &seeded->data();
        page = std::make_unique<TfContacts>(nullptr);
        page->InitContacts();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    void cleanup() {
        // The page goes before the store it shows, the reverse of init. The prepared file names
        // are emptied so that none is left over for the next test.
        page.reset();
        skin::setNextFileNames({});
        data = nullptr;
        seeded.reset();
    }

    void importAsksAboutMissingGroups_data() {
        QTest::addColumn<skin::MessageResult>("answer");
        QTest::addColumn<bool>("made");
        QTest::newRow("yes") << skin::MessageResult::Yes << true;
        QTest::newRow("no") << skin::MessageResult::No << false;
    }

    // The answer decides only about the group: both rows expect 2 added and 1 skipped, so with No
    // Ann still comes in, just without Hikers.
    void importAsksAboutMissingGroups() {
        QFETCH(skin::MessageResult, answer);
        QFETCH(bool, made);
        skin::setNextFileNames({writeFile("cards.vcf", Cards)});
        // Used up in order: the first answers the question about the groups, the second closes the
        // summary.
        seeded->answers = {answer, skin::MessageResult::Ok};
        pressOnPage(Qt::Key_I);
        // Runs the event loop until both messages have come, so the test does not depend on the
        // import being done when the key click returns.
        QTRY_COMPARE(seeded->messages.size(), 2);
        const skin::Message question = seeded->messages[0];
        QCOMPARE(question.kind, skin::MessageKind::Confirmation);
        QCOMPARE(question.buttons, skin::MessageButtons::YesNoCancel);
        QVERIFY2(question.text.startsWith(QStringLiteral("The file names groups that the contact book does not have: "
                                                         "Hikers.")),
                 qPrintable(question.text));
        const QString summary = seeded->messages[1].text;
        QVERIFY2(summary.startsWith(QStringLiteral("Imported from \"cards.vcf\": 2 added, 0 updated, 1 skipped.")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Skipped entry 3: it has no name (FN or N).")), qPrintable(summary));

        // The tree and the list show what came in.
        QCOMPARE(groupNodes().contains(QStringLiteral("Hikers")), made);
        QVERIFY(listed().contains(QStringLiteral("Ann Walker")));
        chooseGroup(QStringLiteral("Friends"));
        // An exact match: Ben is the only contact in Friends, so Ann has not slipped into an
        // existing group.
        QCOMPARE(listed(), QStringList{QStringLiteral("Ben Stone")});
        if (made) {
            chooseGroup(QStringLiteral("Hikers"));
            QCOMPARE(listed(), QStringList{QStringLiteral("Ann Walker")});
        }
    }

    // Only one message may appear, the question itself. The person count and the missing Hikers
    // node show that neither contacts nor groups were written before the answer.
    void cancelAtTheQuestionImportsNothing() {
        skin::setNextFileNames({writeFile("cards.vcf", Cards)});
        seeded->answers = {skin::MessageResult::Cancel};
        const int before = data->tbPerson.count();
        command(page.get(), "Importcontacts1");
        QTRY_COMPARE(seeded->messages.size(), 1);
        QCOMPARE(data->tbPerson.count(), before);
        QVERIFY(!groupNodes().contains(QStringLiteral("Hikers")));
    }

    void aFileThatIsNoVCardIsNamed() {
        skin::setNextFileNames({writeFile("notes.vcf", "Just some text\r\n")});
        command(page.get(), "Importcontacts1");
        QTRY_COMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Error);
        // The message gives the bare file name, not the path in the temporary directory.
        QCOMPARE(seeded->messages.first().text,
                 QStringLiteral("The file \"notes.vcf\" is not a vCard file: it does not "
                                "begin with BEGIN:VCARD.\nNothing was imported."));
    }

    void exportOfTheChosenGroup() {
        PersonRecord friendOf;
        friendOf.name = QStringLiteral("Cleo Park");
        friendOf.classId = Friends;
        writePerson(*data, friendOf);
        // writePerson goes to the store behind the page's back; the announcement is what makes the
        // page load the new contact before its group is chosen.
        PersonStore::instance().announceContactsChanged();
        chooseGroup(QStringLiteral("Friends"));
        const QString path = dir.filePath(QStringLiteral("friends.vcf"));
        skin::setNextFileNames({path});
        pressOnPage(Qt::Key_E);
        QTRY_COMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("1 contacts were exported to \"friends.vcf\"."));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // A single card shows that the export kept to the chosen group, as the seeded support
        // contact belongs to another one.
        QCOMPARE(text.count("BEGIN:VCARD"), 1);
        QVERIFY(text.contains("FN:Cleo Park"));
        // The contact holds only the group's id, 3; the file has to carry the name.
        QVERIFY(text.contains("CATEGORIES:Friends"));
    }

    // The file dialog's type list offers 3.0 for peers that mangle the photos of 4.0; the photo goes out inline.
    void exportAsVersion30_data() {
        // The type picked in the dialog sets the version, and the version sets how the photo is
        // written: a data URI in 4.0, an ENCODING=b value in 3.0.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("photo");
        QTest::newRow("vCard files") << "vCard files (*.vcf *.vcard)" << QByteArray("VERSION:4.0")
                                     << QByteArray("PHOTO;VALUE=uri:data:image/png;base64,");
        QTest::newRow("vCard 3.0") << "vCard 3.0 (*.vcf)" << QByteArray("VERSION:3.0")
                                   << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:");
    }
    void exportAsVersion30() {
        QFETCH(QString, filter);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, photo);
        PersonRecord withPhoto;
        withPhoto.name = QStringLiteral("Dana Moss");
        withPhoto.classId = Friends;
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        withPhoto.photo = png;
        // The id is needed further down to load the card kept for this contact.
        withPhoto.id = writePerson(*data, withPhoto);
        PersonStore::instance().announceContactsChanged();
        chooseGroup(QStringLiteral("Friends"));
        const QString path = dir.filePath(QStringLiteral("friends.vcf"));
        skin::setNextFileNames({path}, {filter});
        command(page.get(), "Exportcontacts1");
        QTRY_COMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("1 contacts were exported to \"friends.vcf\"."));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Line breaks on both sides make the version match a whole line. The photo is matched only
        // at the start of its line, because the encoded picture follows.
        QVERIFY(text.contains("\r\n" + version + "\r\n"));
        QVERIFY(text.contains("\r\n" + photo));
        // What went out is what the contact's card is kept as: the next export repeats it.
        const std::optional<KeptCard> kept = loadKeptCard(*data, withPhoto.id);
        QVERIFY(kept);
        // The whole file can be compared with one card because the group holds a single contact.
        QCOMPARE(kept->text, text);
    }

    // The summary names per entry what the book could not hold of it.
    void theSummaryNamesWhatWasCut() {
        // The name has 37 characters, so the cut to 32 drops "y III". The three untyped numbers
        // meet two places: the first becomes the home phone, the second the work phone, and the
        // third finds no room.
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:long@example.com\r\n"
                                "FN:Bartholomew Fitzgerald-Montgomery III\r\n"
                                "TEL:+1 555 0101\r\nTEL:+1 555 0102\r\nTEL:+1 555 0103\r\nEND:VCARD\r\n";
        skin::setNextFileNames({writeFile("long.vcf", card)});
        seeded->answers = {skin::MessageResult::Ok};
        command(page.get(), "Importcontacts1");
        QTRY_COMPARE(seeded->messages.size(), 1);
        const QString summary = seeded->messages.first().text;
        QCOMPARE(summary, QStringLiteral(
                              "Imported from \"long.vcf\": 1 added, 0 updated, 0 skipped, 1 with parts the book does "
                              "not show.\n"
                              "In entry 1 (\"Bartholomew Fitzgerald-Montgomery III\"): name cut to 32 characters; 2nd "
                              "home phone stored as the work phone; 3rd phone not shown.\n"
                              "Their cards are kept whole: an export gives back what the book does not show."));
        QVERIFY(listed().contains(QStringLiteral("Bartholomew Fitzgerald-Montgomery III").left(32)));
    }

    // Both menus must hold the very same action object, since contains compares pointers.
    void commandsAreInBothMenusWithTheirOwnShortcuts() {
        auto* popPerson = part<QMenu>(page.get(), "popPerson");
        auto* popGroup = part<QMenu>(page.get(), "popGroup");
        for (const char* name : {"Importcontacts1", "Exportcontacts1"}) {
            QAction* action = part<QAction>(page.get(), name);
            QVERIFY(popPerson->actions().contains(action));
            QVERIFY(popGroup->actions().contains(action));
        }
        // Qt triggers neither action when two share a shortcut, so each one found on the page must
        // be unique. Actions without a shortcut are passed over, or they would all clash on the
        // empty key.
        QMap<QKeySequence, QString> seen;
        for (QAction* action : page->findChildren<QAction*>()) {
            if (action->shortcut().isEmpty())
                continue;
            QVERIFY2(!seen.contains(action->shortcut()), qPrintable(action->objectName()));
            seen.insert(action->shortcut(), action->objectName());
        }
        QCOMPARE(seen.value(QKeySequence(QStringLiteral("Ctrl+Shift+I"))), QStringLiteral("Importcontacts1"));
        QCOMPARE(seen.value(QKeySequence(QStringLiteral("Ctrl+Shift+E"))), QStringLiteral("Exportcontacts1"));
    }
};

// Supplies a main with a QApplication, which initTestCase needs for the skin. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestContactFiles)
#include "tst_contactfiles.moc"
