// The relationship editor and the relationship network, driven as a user would against a real seeded personal
// database: what the editor preselects and offers, what OK, Clear, Cancel and Esc leave in the slot; what the network
// shows around a contact, and walking it with Back, Forward and Reset, also past the length of its history. One test
// goes through the contact editor's slot button to the real relationship editor.

#include "contacts/DialogOpeners.h"
#include "contacts/PersonRecord.h"
#include "contacts/PersonStore.h"
#include "contacts/Photo.h"
#include "contacts/RelationQueries.h"
#include "contacts/sfrm_ContactEdit.h"
#include "contacts/sfrm_RelationEdit.h"
#include "contacts/sfrm_RelationshipNetwork.h"
#include "skin/NetworkArt.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Messages.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

using namespace contacts;
using testsupport::part;
using testsupport::withModal;

namespace {

// The groups of the seeded database.
constexpr int Home = 1;
constexpr int Office = 2;
constexpr int Friends = 3;
// The seeded contact, Marrowind, is in this group, so the editor offers Supports although no test
// adds anyone to it.
constexpr int Supports = 4;

// PNG keeps every pixel exactly, so a colour put in here can be compared for equality after it has
// been stored, loaded and drawn. The buffer writes straight into bytes.
QByteArray pngOf(const QColor& colour, int w = 40, int h = 50) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// QImage counts two images of different pixel formats as unequal even if they look the same, so
// both sides of a comparison are brought to one format first.
QImage comparable(const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The colour in the middle of a picture: the photos of the tests are one colour each.
QColor middleOf(const QPixmap& picture) {
    const QImage image = picture.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The icon is rendered at the photo's size, then the overload for pixmaps reads the middle pixel.
QColor middleOf(const QIcon& icon) {
    return middleOf(icon.pixmap(PhotoSize));
}

QStringList itemTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Chooses an entry as the keyboard does in a closed list: Home, then Down to the entry.
void choose(QComboBox* box, const QString& text) {
    // A failed check in this helper marks the test as failed but returns only from the helper; the
    // caller's steps go on.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    // The keys pass through every entry on the way, and the dialog reacts to each. Choosing
    // Supports from Office, Friends, Supports takes two Downs, and the contacts of Friends are
    // listed for a moment in between.
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), text);
}

// The old text is removed and the new one typed key by key, so the field's length limit and its
// completion take part as they do for a user. An empty text just clears the field. The last check
// demands that every character arrived, so texts above 32 characters cannot be entered through
// this helper.
void typeRelation(QWidget* dialog, const QString& text) {
    QLineEdit* edit = part<QComboBox>(dialog, "cbRelation")->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
}

void click(QWidget* dialog, const char* name) {
    auto* button = part<QPushButton>(dialog, name);
    // A mouse click on a disabled button is silently dropped, and the test would go on as if it
    // had worked; this check makes that case visible.
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Every test starts with the same small set of contacts in a new store. The relationship editor is
// run modally through editSlot(), which hands the open dialog to a list of steps, while the
// network is mostly shown without a modal loop through showNetwork() and driven from the test
// itself. Each contact's photo is a single colour, so the pixel in the middle of a picture tells
// whose photo it is.
class TestRelations : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Borrowed from the seeded store; cleanup() clears it before that store is destroyed.
    TdatMain* data = nullptr;
    qint64 dora = 0; // Office
    qint64 bob = 0;  // Friends
    qint64 carl = 0; // Friends
    qint64 nora = 0; // in no group

    // Writes the contact at once and returns its new id, which the tests use in slots and in the
    // network's history.
    qint64 add(const QString& name, int group, const QColor& photo, int icon = 3) {
        PersonRecord p;
        p.name = name;
        p.classId = group;
        p.icon = icon;
        p.photo = pngOf(photo);
        return writePerson(*data, p);
    }

    // The whole record is loaded, given its four slots and written back, so name, group and photo
    // survive. The loaded record carries its id, which makes the write an update and not a new
    // contact. The contact has to exist, since the optional is dereferenced without a check.
    void setRelations(qint64 id, const std::array<Relation, RelationCount>& relations) {
        PersonRecord p = *loadPerson(*data, id);
        p.relations = relations;
        writePerson(*data, p);
    }

    // Runs the relationship editor on the slot as the contact editor does, with the steps on the open dialog.
    void editSlot(Relation& slot, const std::function<void(TsfrmRelationEdit*)>& act) {
        TsfrmRelationEdit dialog;
        // EditRelation holds the call until the dialog closes, so the steps in act must end by
        // closing it, with a button or Esc. The slot is passed by reference; the tests look at it
        // after this returns to see what the dialog left there.
        QVERIFY(withModal<TsfrmRelationEdit>([&] { dialog.EditRelation(slot); }, act));
    }

    static QComboBox* combo(QWidget* dialog, const char* name) { return part<QComboBox>(dialog, name); }
    static QString label(QWidget* dialog, const QString& name) { return part<QLabel>(dialog, name)->text(); }

    // The contact is prepared before the window is shown, and the wait makes sure that the layout
    // is in place before positions are compared or buttons clicked. Inside this class the name
    // hides contacts::showNetwork, which therefore has to be called with its namespace.
    void showNetwork(TsfrmRelationshipNetwork& dialog, qint64 personId) {
        dialog.PrepareNetwork(personId);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

    static QString shownName(QWidget* dialog) { return label(dialog, "lblName"); }

private slots:
    // Runs once, before the first init(), so all windows of these tests are built with the skin
    // applied.
    void initTestCase() {
        testsupport::isolateEnvironment();
        skin::applySkin(*qApp);
    }

    // Runs before each test and each data row. The spread of the contacts matters: Home stays
    // empty, Office has one contact and Friends two, so Office is the first group offered and Dora
    // the first contact. Nora is in the store but in no group.
    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        data->tbPerson.open();
        data->tbPersonClass.open();
        dora = add(QStringLiteral("Dora"), Office, Qt::red);
        bob = add(QStringLiteral("Bob"), Friends, Qt::blue);
        carl = add(QStringLiteral("Carl"), Friends, Qt::green);
        nora = add(QStringLiteral("Nora"), AllPersons, Qt::yellow);
    }

    void cleanup() {
        // The openers are shared by the whole process and outlive a test. Empty openers leave the
        // real windows in charge, which throughTheContactEditor() and theSeamOpensTheNetwork()
        // depend on.
        setRelationEditorOpener({});
        setNetworkOpener({});
        // The pointer is cleared first, so at no time does it point into a destroyed store.
        data = nullptr;
        seeded.reset();
    }

    // ---- The relationship editor ----

    // Every control the Tab key reaches, in the editor and in the network, has a name a screen reader can say.
    void everyControlHasAName() {
        Relation slot;
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            testsupport::verifyEveryControlNamed(dialog, 4);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        TsfrmRelationshipNetwork network;
        showNetwork(network, dora);
        testsupport::verifyEveryControlNamed(&network, 1, part<QTabWidget>(&network, "pgNetwork"));
    }

    void editorLayout() {
        TsfrmRelationEdit dialog;
        // Preparing an empty slot fills the dialog without entering a modal loop, so it can be
        // measured from here. The empty slot preselects Dora, which is why the photo bears her
        // name at the end.
        dialog.PrepareRelation({});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly - Relationship Editor"));
        QCOMPARE(dialog.size(), QSize(353, 178));
        QCOMPARE(part(&dialog, "palPhoto")->geometry(), QRect(24, 24, 65, 73));
        QCOMPARE(part(&dialog, "imgPhoto")->size(), PhotoSize);
        // Geometry is relative to the parent, so the photo's centre is compared with the centre of
        // the panel's own rect(), not with that of its geometry().
        QCOMPARE(part(&dialog, "imgPhoto")->geometry().center(), part(&dialog, "palPhoto")->rect().center());
        struct Field {
            const char* caption;
            const char* label;
            const char* box;
            int y;
            const char* accessible;
        };
        // The three rows share their columns, captions at 96 and boxes at 192, and lie 32 pixels
        // apart. The accessible name is the caption without its colon.
        for (const Field& f : {Field{"Group:", "constGroup", "cbGroup", 24, "Group"},
                               Field{"Full name:", "constFullname", "cbFullname", 56, "Full name"},
                               Field{"Relationship:", "constRelation", "cbRelation", 88, "Relationship"}}) {
            auto* caption = part<QLabel>(&dialog, f.label);
            QCOMPARE(caption->text(), QString::fromLatin1(f.caption));
            QCOMPARE(caption->x(), 96);
            QCOMPARE(combo(&dialog, f.box)->geometry(), QRect(192, f.y, 137, 20));
            QCOMPARE(combo(&dialog, f.box)->accessibleName(), QString::fromLatin1(f.accessible));
        }
        QVERIFY(!combo(&dialog, "cbGroup")->isEditable());
        QVERIFY(!combo(&dialog, "cbFullname")->isEditable());
        QVERIFY(combo(&dialog, "cbRelation")->isEditable());
        QCOMPARE(itemTexts(combo(&dialog, "cbRelation")),
                 (QStringList{"Friend", "Colleague", "Father", "Mother", "Son", "Daughter", "Brother", "Sister"}));
        struct Button {
            const char* name;
            const char* caption;
            const char* hint;
            int x;
        };
        for (const Button& b : {Button{"btnClear", "&Clear", "Clear relationship and close", 64},
                                Button{"btnOk", "&OK", "Set relationship and close", 152},
                                Button{"btnCancel", "&Cancel", "Close", 240}}) {
            auto* button = part<QPushButton>(&dialog, b.name);
            QCOMPARE(button->geometry(), QRect(b.x, 120, 75, 25));
            QCOMPARE(button->text(), QString::fromLatin1(b.caption));
            QCOMPARE(button->toolTip(), QString::fromLatin1(b.hint));
            QCOMPARE(button->accessibleDescription(), QString::fromLatin1(b.hint));
            // The ampersand in a caption marks the shortcut letter and must not reach the spoken
            // name, so "&Clear" is announced as "Clear".
            QCOMPARE(button->accessibleName(), QString::fromLatin1(b.caption).remove(u'&'));
        }
        // The photo is named after the contact it shows.
        QCOMPARE(part(&dialog, "imgPhoto")->accessibleName(), QStringLiteral("Dora"));
        dialog.close();
    }

    // Only groups with contacts are offered, in the store's order; a group lists its contacts in the store's order.
    void editorOffersGroupsWithContacts() {
        Relation slot;
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            // Of the five seeded groups Home and Others have no contacts and are left out; the
            // other three keep their sort order.
            QCOMPARE(itemTexts(combo(dialog, "cbGroup")), (QStringList{"Office", "Friends", "Supports"}));
            QCOMPARE(itemTexts(combo(dialog, "cbFullname")), QStringList{"Dora"});
            choose(combo(dialog, "cbGroup"), QStringLiteral("Friends"));
            QCOMPARE(itemTexts(combo(dialog, "cbFullname")), (QStringList{"Bob", "Carl"}));
            choose(combo(dialog, "cbGroup"), QStringLiteral("Supports"));
            // Nobody is added to Supports here, so the one name in it is the seeded contact.
            QCOMPARE(itemTexts(combo(dialog, "cbFullname")), QStringList{"Marrowind"});
            click(dialog, "btnCancel");
        });
    }

    void editorOnFilledSlot() {
        Relation slot{carl, QStringLiteral("Friend")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            QCOMPARE(combo(dialog, "cbGroup")->currentText(), QStringLiteral("Friends"));
            QCOMPARE(combo(dialog, "cbFullname")->currentText(), QStringLiteral("Carl"));
            QCOMPARE(combo(dialog, "cbFullname")->currentData().toLongLong(), carl);
            // The stored bytes are run through photoInFrame here as well, because the label shows
            // the framed photo and not the plain picture.
            QCOMPARE(comparable(part<QLabel>(dialog, "imgPhoto")->pixmap()),
                     comparable(photoInFrame(pngOf(Qt::green))));
            QCOMPARE(combo(dialog, "cbRelation")->currentText(), QStringLiteral("Friend"));
            // The choice is already taken over from the slot when the dialog opens. OK without any
            // input therefore stores the same contact and text again.
            QCOMPARE(dialog->ChosenId, carl);
            QCOMPARE(dialog->ChosenText, QStringLiteral("Friend"));
            click(dialog, "btnOk");
        });
        QCOMPARE(slot.id, carl);
        QCOMPARE(slot.text, QStringLiteral("Friend"));
    }

    // Every slot whose contact the lists cannot show preselects the first group with contacts and its first contact,
    // and OK then stores that contact.
    void editorPreselectsFirst_data() {
        // Qt Test calls this function before init(), so no contact of the test exists yet and a
        // row cannot hold an id. Each row carries a case number instead, which the test turns into
        // a contact once the store is there.
        QTest::addColumn<int>("which");
        QTest::newRow("empty slot") << 0;
        QTest::newRow("deleted contact") << 1;
        QTest::newRow("contact without a group") << 2;
        QTest::newRow("contact of a deleted group") << 3;
    }
    void editorPreselectsFirst() {
        QFETCH(int, which);
        qint64 id = NoPerson;
        if (which == 1) {
            id = add(QStringLiteral("Gone"), Friends, Qt::black);
            // The contact is added and removed again, which gives an id that was valid once and
            // now has no row.
            PersonStore::instance().removePerson(*data, id);
        } else if (which == 2) {
            id = nora;
        } else if (which == 3) {
            // There is no group 77 in the seeded store, so this contact exists but belongs to no
            // group that could list it.
            id = add(QStringLiteral("Orphan"), 77, Qt::black);
        }
        Relation slot{id, QStringLiteral("Uncle")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            QCOMPARE(combo(dialog, "cbGroup")->currentText(), QStringLiteral("Office"));
            QCOMPARE(combo(dialog, "cbFullname")->currentText(), QStringLiteral("Dora"));
            QCOMPARE(middleOf(part<QLabel>(dialog, "imgPhoto")->pixmap()), QColor(Qt::red));
            // The text does not depend on the contact: "Uncle" stays although the slot's contact
            // had to be replaced by Dora.
            QCOMPARE(combo(dialog, "cbRelation")->currentText(), QStringLiteral("Uncle"));
            // Walks through every offered group to show that neither contact turns up in any of
            // them.
            for (const QString& group : itemTexts(combo(dialog, "cbGroup"))) {
                choose(combo(dialog, "cbGroup"), group);
                QVERIFY(!itemTexts(combo(dialog, "cbFullname")).contains(QStringLiteral("Nora")));
                QVERIFY(!itemTexts(combo(dialog, "cbFullname")).contains(QStringLiteral("Orphan")));
            }
            // The loop ended on the last group, so the first one is chosen again; otherwise OK
            // would store a contact of Supports.
            choose(combo(dialog, "cbGroup"), QStringLiteral("Office"));
            click(dialog, "btnOk");
        });
        QCOMPARE(slot.id, dora);
        QCOMPARE(slot.text, QStringLiteral("Uncle"));
    }

    void changingTheGroupSelectsItsFirstContact() {
        Relation slot{dora, QStringLiteral("Colleague")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            QCOMPARE(middleOf(part<QLabel>(dialog, "imgPhoto")->pixmap()), QColor(Qt::red));
            choose(combo(dialog, "cbGroup"), QStringLiteral("Friends"));
            QCOMPARE(combo(dialog, "cbFullname")->currentText(), QStringLiteral("Bob"));
            QCOMPARE(middleOf(part<QLabel>(dialog, "imgPhoto")->pixmap()), QColor(Qt::blue));
            // The photo's accessible name has to follow every change of contact, like the picture
            // itself; a screen reader would otherwise announce the previous one.
            QCOMPARE(part(dialog, "imgPhoto")->accessibleName(), QStringLiteral("Bob"));
            choose(combo(dialog, "cbFullname"), QStringLiteral("Carl"));
            QCOMPARE(middleOf(part<QLabel>(dialog, "imgPhoto")->pixmap()), QColor(Qt::green));
            QCOMPARE(part(dialog, "imgPhoto")->accessibleName(), QStringLiteral("Carl"));
            click(dialog, "btnOk");
        });
        QCOMPARE(slot.id, carl);
        QCOMPARE(slot.text, QStringLiteral("Colleague"));
    }

    void noGroupHasContacts() {
        // Contact 1 is the seeded one in Supports; it has to go too, or that group would still be
        // offered. The cast gives the list a single element type, which the loop over a braced
        // list needs.
        for (qint64 id : {dora, bob, carl, qint64(1)})
            PersonStore::instance().removePerson(*data, id);
        QVERIFY(loadGroupsWithContacts(*data).isEmpty());
        Relation slot{bob, QStringLiteral("Friend")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            QCOMPARE(combo(dialog, "cbGroup")->count(), 0);
            QCOMPARE(combo(dialog, "cbFullname")->count(), 0);
            QCOMPARE(combo(dialog, "cbGroup")->currentIndex(), -1);
            QVERIFY(part<QLabel>(dialog, "imgPhoto")->pixmap().isNull());
            click(dialog, "btnOk");
        });
        // With nothing to choose, OK stores NoPerson and does not keep the id of the removed Bob.
        // The text is stored all the same.
        QCOMPARE(slot.id, qint64(NoPerson));
        QCOMPARE(slot.text, QStringLiteral("Friend"));
    }

    // A group of 300 contacts: the opened name list shows a screenful of names at most, around the chosen contact,
    // and scrolls to the others; choosing from it works as in a short list.
    void longGroupOpensAShortList() {
        qint64 chosen = NoPerson;
        for (int i = 1; i <= 300; ++i) {
            // The numbers are padded to three digits so that sorting by name is also sorting by
            // number: "Friend 151" follows "Friend 150". Without the zeros "Friend 16" would come
            // between them.
            const qint64 id = add(QStringLiteral("Friend %1").arg(i, 3, 10, QLatin1Char('0')), Friends, Qt::blue);
            // A contact from the middle is taken so that the opened list has to scroll before it
            // can show the chosen entry.
            if (i == 150)
                chosen = id;
        }
        Relation slot{chosen, QStringLiteral("Friend")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            QComboBox* names = combo(dialog, "cbFullname");
            // The 300 new contacts join Bob and Carl, who were already in Friends.
            QCOMPARE(names->count(), 302);
            QCOMPARE(names->currentText(), QStringLiteral("Friend 150"));
            names->setFocus();
            // Alt+Down opens the list of a combo box from the keyboard; Down alone would just
            // choose the next entry.
            QTest::keyClick(names, Qt::Key_Down, Qt::AltModifier);
            QAbstractItemView* list = names->view();
            QTRY_VERIFY(list->isVisible());
            // The opened list lives in a top-level window of its own, so its height and its place
            // on the screen are measured there.
            const QWidget* popup = list->window();
            QVERIFY(popup != dialog);
            const int rowHeight = list->sizeHintForRow(0);
            QCOMPARE(rowHeight, 20);
            // With rows of 20 pixels the popup may be at most 16 * 20 + 12 = 332 pixels high, and
            // the check after it asks for at least 8 * 20 = 160 pixels of names. All 302 rows
            // would need 6040, so the scroll bar must have a range.
            QVERIFY2(popup->height() <= 16 * rowHeight + 12, qPrintable(QString::number(popup->height())));
            QVERIFY(list->viewport()->height() >= 8 * rowHeight);
            QVERIFY(list->verticalScrollBar()->maximum() > 0);
            QVERIFY(popup->screen()->geometry().contains(popup->geometry()));
            // visualRect() gives the row's place in viewport coordinates, so it is compared with
            // the viewport's rect. An entry scrolled out of sight would lie outside it.
            const QRect current = list->visualRect(list->currentIndex());
            QCOMPARE(list->model()->data(list->currentIndex()).toString(), QStringLiteral("Friend 150"));
            QVERIFY(list->viewport()->rect().contains(current));
            // The first Down goes from 150 to 151, which shows that the keyboard starts at the
            // chosen entry and not at the top.
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            // The popup may take a few turns of the event loop to disappear, so the check is
            // repeated until it has.
            QTRY_VERIFY(!list->isVisible());
            QCOMPARE(names->currentText(), QStringLiteral("Friend 151"));
            click(dialog, "btnOk");
        });
        QCOMPARE(loadPerson(*data, slot.id)->name, QStringLiteral("Friend 151"));
    }

    void okTakesTheTextAsTyped_data() {
        QTest::addColumn<QString>("typed");
        // Tells whether the contact stays in the slot beside the typed text; a relation without a
        // word in it names no contact.
        QTest::addColumn<bool>("kept");
        QTest::newRow("a word") << QStringLiteral("Sister") << true;
        QTest::newRow("surrounded by blanks") << QStringLiteral("  Friend  ") << true;
        QTest::newRow("blanks only") << QStringLiteral("   ") << false;
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("the longest text") << QString(32, u'x') << true;
    }
    void okTakesTheTextAsTyped() {
        QFETCH(QString, typed);
        QFETCH(bool, kept);
        Relation slot{dora, QStringLiteral("Colleague")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            choose(combo(dialog, "cbGroup"), QStringLiteral("Friends"));
            typeRelation(dialog, typed);
            click(dialog, "btnOk");
        });
        // Blanks are ignored only in deciding whether there is a relation. "  Friend  " keeps Bob
        // and its blanks; three blanks give NoPerson, yet the text is stored as those three
        // blanks.
        QCOMPARE(slot.id, kept ? bob : qint64(NoPerson));
        QCOMPARE(slot.text, typed);
    }

    void theTextHoldsAtMost32Characters() {
        Relation slot;
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            QLineEdit* edit = combo(dialog, "cbRelation")->lineEdit();
            edit->setFocus();
            // The keys are sent directly because typeRelation() insists that every character
            // arrives, while here the last 8 of 40 must be refused by the field.
            QTest::keyClicks(edit, QString(40, u'y'));
            QCOMPARE(edit->text(), QString(32, u'y'));
            click(dialog, "btnOk");
        });
        QCOMPARE(slot.text, QString(32, u'y'));
    }

    void clearEmptiesTheSlot() {
        Relation slot{bob, QStringLiteral("Brother")};
        // Clear closes the dialog itself, so no further step is needed. It empties both parts of
        // the slot, the contact and the text.
        editSlot(slot, [&](TsfrmRelationEdit* dialog) { click(dialog, "btnClear"); });
        QCOMPARE(slot.id, qint64(NoPerson));
        QCOMPARE(slot.text, QString());
    }

    // Another contact and another text were chosen, then the dialog was left without OK.
    void cancelKeepsTheSlot_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelKeepsTheSlot() {
        QFETCH(bool, escape);
        Relation slot{bob, QStringLiteral("Brother")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            choose(combo(dialog, "cbGroup"), QStringLiteral("Supports"));
            QCOMPARE(combo(dialog, "cbFullname")->currentText(), QStringLiteral("Marrowind"));
            // Contact and text now both differ from the slot, so either one leaking out on Cancel
            // or Esc would be noticed. The slot may change only through OK or Clear.
            typeRelation(dialog, QStringLiteral("Father"));
            // Esc is sent to the text field, where the focus is after typing, so it has to get
            // through the editable box to the dialog.
            if (escape)
                QTest::keyClick(combo(dialog, "cbRelation")->lineEdit(), Qt::Key_Escape);
            else
                click(dialog, "btnCancel");
        });
        QCOMPARE(slot.id, bob);
        QCOMPARE(slot.text, QStringLiteral("Brother"));
    }

    // Enter moves on through the controls; in the relation's text it neither closes the dialog nor adds a suggestion.
    void enterMovesOn() {
        Relation slot;
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            // The focus widget is asked for anew at every press, because each Enter moves it.
            auto pressEnter = [dialog] { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); };
            QCOMPARE(dialog->focusWidget(), combo(dialog, "cbGroup"));
            pressEnter();
            QCOMPARE(dialog->focusWidget(), combo(dialog, "cbFullname"));
            pressEnter();
            QCOMPARE(dialog->focusWidget(), combo(dialog, "cbRelation"));
            QTest::keyClicks(dialog->focusWidget(), QStringLiteral("Cousin"));
            QCOMPARE(combo(dialog, "cbRelation")->currentText(), QStringLiteral("Cousin"));
            pressEnter();
            QVERIFY(dialog->isVisible());
            // After the text comes Clear and then OK, in the order they stand in the dialog.
            QCOMPARE(dialog->focusWidget(), part(dialog, "btnClear"));
            // An editable QComboBox adds the typed text to its list on Return by default. The
            // count must stay at the eight suggestions, so "Cousin" is not among them.
            QCOMPARE(combo(dialog, "cbRelation")->count(), 8);
            QCOMPARE(combo(dialog, "cbRelation")->currentText(), QStringLiteral("Cousin"));
            // Enter on a button moves on as well and does not press it: the focus goes from Clear
            // to OK, and the slot is not cleared. Space is the key that presses the button.
            pressEnter();
            QCOMPARE(dialog->focusWidget(), part(dialog, "btnOk"));
            QVERIFY(dialog->isVisible());
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
        });
        QCOMPARE(slot.id, dora);
        QCOMPARE(slot.text, QStringLiteral("Cousin"));
    }

    // The contact editor's slot button opens the real editor through the seam; the contact being edited is offered
    // like any other.
    void throughTheContactEditor() {
        // Remembered so that the checks further down can show that Bob's own first slot is
        // untouched, since a relation is stored with the edited contact alone.
        const qint64 before = loadPerson(*data, bob)->relations[0].id;
        TsfrmContactEdit editor(nullptr);
        QVERIFY(editor.PrepareEditContact(carl));
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        part<QTabWidget>(&editor, "pgContactEditor")->setCurrentIndex(3);
        // The new name is typed into the editor but not saved. The slot texts below must use it,
        // so they say Ann although the store still holds Carl.
        part<QLineEdit>(&editor, "editName")->setText(QStringLiteral("Ann"));

        // Counts the runs of the steps, because checks inside them prove nothing if they are never
        // reached.
        int reached = 0;
        QVERIFY(withModal<TsfrmRelationEdit>(
            [&] { QTest::mouseClick(part(&editor, "btnRel1"), Qt::LeftButton); },
            [&](TsfrmRelationEdit* dialog) {
                ++reached;
                // The editor has to be the dialog's parent, which keeps the dialog above it and
                // blocks it while open.
                QCOMPARE(dialog->parentWidget(), &editor);
                choose(combo(dialog, "cbGroup"), QStringLiteral("Friends"));
                QVERIFY(itemTexts(combo(dialog, "cbFullname")).contains(QStringLiteral("Carl")));
                choose(combo(dialog, "cbFullname"), QStringLiteral("Bob"));
                typeRelation(dialog, QStringLiteral("Sister"));
                click(dialog, "btnOk");
            }));
        QCOMPARE(reached, 1);
        // The text is put together from the slot number, the name in the editor's field, the
        // related contact's name and the relation.
        QCOMPARE(label(&editor, "txtRel1"), QStringLiteral("1.Ann is Bob's Sister"));
        QCOMPARE(part(&editor, "btnRel1")->accessibleName(), QStringLiteral("Bob"));

        QVERIFY(withModal<TsfrmRelationEdit>([&] { QTest::mouseClick(part(&editor, "btnRel2"), Qt::LeftButton); },
                                             [&](TsfrmRelationEdit* dialog) {
                                                 choose(combo(dialog, "cbGroup"), QStringLiteral("Friends"));
                                                 // A contact may be related to itself. The list shows
                                                 // the stored name, so the contact edited as Ann is
                                                 // found here as Carl.
                                                 choose(combo(dialog, "cbFullname"), QStringLiteral("Carl"));
                                                 typeRelation(dialog, QStringLiteral("Himself"));
                                                 click(dialog, "btnOk");
                                             }));
        QCOMPARE(label(&editor, "txtRel2"), QStringLiteral("2.Ann is Carl's Himself"));
        // Nothing reached the store yet, and Bob's own slots never change.
        QCOMPARE(loadPerson(*data, carl)->relations[0].id, qint64(NoPerson));
        QCOMPARE(loadPerson(*data, bob)->relations[0].id, before);
        // Saved, the contact holds both relations as chosen.
        click(&editor, "btnSave");
        QVERIFY(!editor.isVisible());
        // Loaded again from the store, as the editor's own state would not show whether both slots
        // were written. The second slot holds Carl's own id.
        const PersonRecord saved = *loadPerson(*data, carl);
        QCOMPARE(saved.relations[0].id, bob);
        QCOMPARE(saved.relations[0].text, QStringLiteral("Sister"));
        QCOMPARE(saved.relations[1].id, carl);
        QCOMPARE(saved.relations[1].text, QStringLiteral("Himself"));
        QCOMPARE(loadPerson(*data, bob)->relations[0].id, before);
    }

    // ---- The relationship network ----

    void networkLayout() {
        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, dora);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly - Relationship Network"));
        QCOMPARE(dialog.size(), QSize(605, 313));
        auto* pages = part<QTabWidget>(&dialog, "pgNetwork");
        QCOMPARE(pages->geometry(), QRect(16, 16, 569, 265));
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->tabText(0), QStringLiteral("        Relationship network    "));
        QWidget* sheet = pages->widget(0);
        // Positions are mapped to the tab's page, because a part may sit inside a panel and its
        // own pos() would then be relative to that panel.
        auto at = [&](const QString& name) { return part(&dialog, name)->mapTo(sheet, QPoint(0, 0)); };

        QCOMPARE(at("lblName"), QPoint(208, 16));
        QCOMPARE(part(&dialog, "lblName")->size(), QSize(153, 14));
        QCOMPARE(at("palPhoto"), QPoint(248, 40));
        QCOMPARE(part(&dialog, "palPhoto")->size(), QSize(73, 81));
        QCOMPARE(part(&dialog, "imgPhoto")->size(), PhotoSize);
        QCOMPARE(part(&dialog, "imgPhoto")->geometry().center(), part(&dialog, "palPhoto")->rect().center());
        QCOMPARE(part(&dialog, "imgPhoto")->toolTip(), QStringLiteral("Main person"));
        QCOMPARE(part(&dialog, "imgPhoto")->accessibleDescription(), QStringLiteral("Main person"));

        struct Slot {
            QPoint button, labels, line;
            QSize lineSize;
            Qt::Alignment align;
        };
        // The order is that of the slot numbers: upper left, upper right, lower left, lower right.
        // A line joins button and photo: in slot 1 the button ends at 32 + 65 = 97, where the line
        // begins, and the line ends at 97 + 151 = 248, where the photo's panel begins.
        const Slot places[] = {{{32, 24}, {104, 48}, {97, 64}, {151, 1}, Qt::AlignLeft},
                               {{472, 32}, {328, 48}, {320, 64}, {151, 1}, Qt::AlignRight},
                               {{48, 112}, {120, 124}, {112, 120}, {153, 21}, Qt::AlignLeft},
                               {{456, 112}, {312, 124}, {304, 120}, {153, 21}, Qt::AlignRight}};
        for (int n = 1; n <= RelationCount; ++n) {
            const Slot& s = places[n - 1];
            auto* button = part<QPushButton>(&dialog, QStringLiteral("btnRel%1").arg(n));
            QCOMPARE(at(button->objectName()), s.button);
            QCOMPARE(button->size(), QSize(65, 73));
            QCOMPARE(button->text(), QString());
            QCOMPARE(button->toolTip(), QStringLiteral("Relationship links"));
            auto* name = part<QLabel>(&dialog, QStringLiteral("lblName%1").arg(n));
            auto* relation = part<QLabel>(&dialog, QStringLiteral("lblRel%1").arg(n));
            QCOMPARE(at(name->objectName()), s.labels);
            // The relation stands 16 pixels below the name and starts at the same x.
            QCOMPARE(at(relation->objectName()), s.labels + QPoint(0, 16));
            for (QLabel* label : {name, relation}) {
                QCOMPARE(label->size(), QSize(137, 14));
                QVERIFY(label->font().bold());
                // The mask drops the vertical part of the alignment, which may be set as well and
                // is of no interest here.
                QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, s.align);
            }
            QCOMPARE(name->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(relation->palette().color(QPalette::WindowText), QColor(51, 51, 51));
            auto* line = part<QLabel>(&dialog, QStringLiteral("Image%1").arg(n));
            QCOMPARE(at(line->objectName()), s.line);
            QCOMPARE(line->size(), s.lineSize);
            // Dora has no relations at this point, so the lines are shown for empty slots too.
            QVERIFY(line->isVisible());
        }
        auto* lblName = part<QLabel>(&dialog, "lblName");
        QVERIFY(lblName->font().bold());
        QCOMPARE(lblName->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(lblName->palette().color(QPalette::WindowText), QColor(128, 0, 0));

        struct Button {
            const char* name;
            const char* caption;
            const char* hint;
            QRect place;
        };
        for (const Button& b : {Button{"btnReset", "&Reset", "Back to the first person", {128, 168, 49, 25}},
                                Button{"btnBack", "&Back", "Back to the last person", {192, 168, 51, 25}},
                                Button{"btnForward", "&Forward", "Select the next person", {256, 168, 49, 25}},
                                Button{"btnReport", "&Report", "Generate link report", {336, 168, 49, 25}},
                                Button{"btnClose", "&Close", "Close", {392, 168, 49, 25}}}) {
            auto* button = part<QPushButton>(&dialog, b.name);
            QCOMPARE(QRect(at(b.name), button->size()), b.place);
            QCOMPARE(button->text(), QString::fromLatin1(b.caption));
            QCOMPARE(button->toolTip(), QString::fromLatin1(b.hint));
            QCOMPARE(button->accessibleName(), QString::fromLatin1(b.caption).remove(u'&'));
        }
        // A network just opened has one entry in its history, with nothing before or after it.
        QVERIFY(!part(&dialog, "btnBack")->isEnabled());
        QVERIFY(!part(&dialog, "btnForward")->isEnabled());
        dialog.close();
    }

    // The lines are one pixel wide in RGB 89,133,39: straight for the upper slots; along the bottom and up at the end
    // next to the photo for the lower ones.
    void networkLines() {
        const QColor green(89, 133, 39);
        // Takes coordinates in logical pixels. On a display with a ratio of 2 the picture has
        // twice as many pixels each way, so (75, 0) is read at (150, 0).
        auto pixel = [](const QImage& image, int x, int y) {
            const qreal ratio = image.devicePixelRatio();
            return image.pixelColor(int(x * ratio), int(y * ratio));
        };
        for (int n : {1, 2}) {
            const QImage line = skin::networkLinkPicture(n).toImage();
            // The first, middle and last of the 151 columns, so a line that stops short at either
            // end is noticed.
            for (int x : {0, 75, 150})
                QCOMPARE(pixel(line, x, 0), green);
        }
        const QImage left = skin::networkLinkPicture(3).toImage();
        const QImage right = skin::networkLinkPicture(4).toImage();
        QCOMPARE(left.deviceIndependentSize(), QSizeF(153, 21));
        // Row 20 is the lowest of the 21 rows; the horizontal part has to run along it from the
        // first to the last of 153 columns.
        for (int x : {0, 76, 152}) {
            QCOMPARE(pixel(left, x, 20), green);
            QCOMPARE(pixel(right, x, 20), green);
        }
        // Above the bottom row a single column is drawn, the one next to the photo: the last
        // column of the left picture, the first of the right one. The opposite end must be
        // transparent.
        for (int y : {0, 10}) {
            QCOMPARE(pixel(left, 152, y), green);
            QCOMPARE(pixel(left, 0, y).alpha(), 0);
            QCOMPARE(pixel(right, 0, y), green);
            QCOMPARE(pixel(right, 152, y).alpha(), 0);
        }
        QCOMPARE(pixel(left, 76, 10).alpha(), 0);
        // There are pictures for the numbers 1 to 4; any number above that is answered with a null
        // pixmap.
        QVERIFY(skin::networkLinkPicture(5).isNull());
    }

    void fourEmptySlots() {
        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, dora);
        QCOMPARE(shownName(&dialog), QStringLiteral("Dora"));
        QCOMPARE(part(&dialog, "lblName")->accessibleName(), QStringLiteral("Dora"));
        QCOMPARE(middleOf(part<QLabel>(&dialog, "imgPhoto")->pixmap()), QColor(Qt::red));
        QCOMPARE(part(&dialog, "imgPhoto")->accessibleName(), QStringLiteral("Dora"));
        for (int n = 1; n <= RelationCount; ++n) {
            auto* button = part<QPushButton>(&dialog, QStringLiteral("btnRel%1").arg(n));
            QVERIFY(!button->isEnabled());
            QVERIFY(button->icon().isNull());
            QCOMPARE(label(&dialog, QStringLiteral("lblName%1").arg(n)), QString());
            QCOMPARE(label(&dialog, QStringLiteral("lblRel%1").arg(n)), QString());
            // Parts are numbered from 1, as in btnRel1 to btnRel4, while the ids are an array that
            // starts at 0.
            QCOMPARE(dialog.RelIds()[size_t(n - 1)], qint64(NoPerson));
        }
    }

    // Filled slots show their contacts' photos and names; a slot naming a deleted contact looks empty and cannot be
    // followed.
    void filledAndDeletedSlots() {
        const qint64 gone = add(QStringLiteral("Gone"), Friends, Qt::black);
        setRelations(dora, {Relation{bob, QStringLiteral("Friend")}, Relation{gone, QStringLiteral("Aunt")},
                            Relation{NoPerson, QString()}, Relation{carl, QStringLiteral("Father")}});
        // The contact is removed after Dora's relations are written, so her second slot still
        // holds its id and the text "Aunt". The network must show neither.
        PersonStore::instance().removePerson(*data, gone);
        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, dora);
        struct Shown {
            bool filled;
            const char* name;
            const char* relation;
            QColor photo;
        };
        const Shown shown[] = {{true, "Bob", "Friend", Qt::blue},
                               {false, "", "", {}},
                               {false, "", "", {}},
                               {true, "Carl", "Father", Qt::green}};
        for (int n = 1; n <= RelationCount; ++n) {
            const Shown& s = shown[n - 1];
            auto* button = part<QPushButton>(&dialog, QStringLiteral("btnRel%1").arg(n));
            QCOMPARE(button->isEnabled(), s.filled);
            QCOMPARE(button->icon().isNull(), !s.filled);
            if (s.filled) {
                // The colour shows that each button got the photo of its own contact and not that
                // of a neighbouring slot.
                QCOMPARE(middleOf(button->icon()), s.photo);
                QCOMPARE(button->accessibleName(), QString::fromLatin1(s.name));
            }
            QCOMPARE(label(&dialog, QStringLiteral("lblName%1").arg(n)), QString::fromLatin1(s.name));
            QCOMPARE(label(&dialog, QStringLiteral("lblRel%1").arg(n)), QString::fromLatin1(s.relation));
        }
        // The id stays in the list although the slot looks empty, so code that uses RelIds() must
        // not take an id other than NoPerson for an existing contact.
        QCOMPARE(dialog.RelIds()[1], gone);
        // The click helper would fail on a disabled button, so the mouse click is sent directly
        // and must have no effect. The handler is then called itself, past the disabled button,
        // and has to refuse the deleted contact too: the history keeps its single entry.
        QTest::mouseClick(part(&dialog, "btnRel2"), Qt::LeftButton);
        dialog.btnRelClick(2);
        QCOMPARE(dialog.HistoryEnd(), 1);
        QCOMPARE(shownName(&dialog), QStringLiteral("Dora"));
        QTest::mouseClick(part(&dialog, "btnRel4"), Qt::LeftButton);
        QCOMPARE(shownName(&dialog), QStringLiteral("Carl"));
        QCOMPARE(dialog.HistoryEnd(), 2);
    }

    // A to B to C, Back twice; following A's link to B again keeps C ahead, following it to D forgets C.
    void walkingTheHistory_data() {
        // The number of A's slot to follow after both steps back; the other columns give the
        // expected history and whether Forward is then possible.
        QTest::addColumn<int>("againThrough");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("forward");
        QTest::newRow("the same link") << 1 << QStringList{"A", "B", "C"} << true;
        QTest::newRow("another link") << 2 << QStringList{"A", "D"} << false;
    }
    void walkingTheHistory() {
        QFETCH(int, againThrough);
        QFETCH(QStringList, history);
        QFETCH(bool, forward);
        const qint64 a = add(QStringLiteral("A"), Home, Qt::red);
        const qint64 b = add(QStringLiteral("B"), Home, Qt::green);
        const qint64 c = add(QStringLiteral("C"), Home, Qt::blue);
        const qint64 d = add(QStringLiteral("D"), Home, Qt::cyan);
        // A leads to B through slot 1 and to D through slot 2, and B leads to C through slot 3.
        // These slot numbers are the buttons clicked below.
        setRelations(
            a, {Relation{b, QStringLiteral("Friend")}, Relation{d, QStringLiteral("Son")}, Relation{}, Relation{}});
        setRelations(b, {Relation{}, Relation{}, Relation{c, QStringLiteral("Sister")}, Relation{}});
        const QHash<qint64, QString> names{{a, "A"}, {b, "B"}, {c, "C"}, {d, "D"}};

        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, a);
        auto* back = part<QPushButton>(&dialog, "btnBack");
        auto* forwardButton = part<QPushButton>(&dialog, "btnForward");
        QVERIFY(!back->isEnabled());
        click(&dialog, "btnRel1");
        QCOMPARE(shownName(&dialog), QStringLiteral("B"));
        QVERIFY(back->isEnabled());
        QVERIFY(!forwardButton->isEnabled());
        click(&dialog, "btnRel3");
        QCOMPARE(shownName(&dialog), QStringLiteral("C"));
        // The position counts from 1, so after two links followed it is 3 and equals the length of
        // the history.
        QCOMPARE(dialog.HistoryPos(), 3);
        click(&dialog, "btnBack");
        QCOMPARE(shownName(&dialog), QStringLiteral("B"));
        QVERIFY(back->isEnabled());
        click(&dialog, "btnBack");
        QCOMPARE(shownName(&dialog), QStringLiteral("A"));
        QVERIFY(!back->isEnabled());
        QVERIFY(forwardButton->isEnabled());
        QCOMPARE(middleOf(part<QLabel>(&dialog, "imgPhoto")->pixmap()), QColor(Qt::red));

        // The history is A, B, C with the position at 1. Slot 1 leads to B, which is the next
        // entry anyway, so the position just moves to 2 and C stays ahead. Slot 2 leads to D,
        // which differs from the next entry, so B and C are dropped and D takes their place.
        click(&dialog, againThrough == 1 ? "btnRel1" : "btnRel2");
        QStringList visited;
        for (qint64 id : dialog.History())
            visited << names.value(id);
        QCOMPARE(visited, history);
        QCOMPARE(dialog.HistoryPos(), 2);
        QCOMPARE(forwardButton->isEnabled(), forward);
        if (forward) {
            click(&dialog, "btnForward");
            QCOMPARE(shownName(&dialog), QStringLiteral("C"));
            QVERIFY(!forwardButton->isEnabled());
        }
    }

    void resetReturnsToTheFirstContact() {
        setRelations(dora, {Relation{bob, QStringLiteral("Friend")}, Relation{}, Relation{}, Relation{}});
        setRelations(bob, {Relation{carl, QStringLiteral("Friend")}, Relation{}, Relation{}, Relation{}});
        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, dora);
        // Reset on the first contact changes nothing and adds no entry, so both buttons stay
        // disabled.
        click(&dialog, "btnReset");
        QCOMPARE(shownName(&dialog), QStringLiteral("Dora"));
        QVERIFY(!part(&dialog, "btnForward")->isEnabled());
        QVERIFY(!part(&dialog, "btnBack")->isEnabled());

        click(&dialog, "btnRel1");
        // The same button means another link now: the first click went from Dora to Bob, and this
        // one follows Bob's first slot to Carl.
        click(&dialog, "btnRel1");
        QCOMPARE(shownName(&dialog), QStringLiteral("Carl"));
        click(&dialog, "btnReset");
        QCOMPARE(shownName(&dialog), QStringLiteral("Dora"));
        // Reset moves the position from 3 back to 1 without cutting the history. Bob and Carl
        // therefore stay ahead, and Forward visits them again.
        QCOMPARE(dialog.HistoryPos(), 1);
        QVERIFY(!part(&dialog, "btnBack")->isEnabled());
        QVERIFY(part(&dialog, "btnForward")->isEnabled());
        click(&dialog, "btnForward");
        QCOMPARE(shownName(&dialog), QStringLiteral("Bob"));
        QVERIFY(part(&dialog, "btnBack")->isEnabled());
        click(&dialog, "btnForward");
        QCOMPARE(shownName(&dialog), QStringLiteral("Carl"));
        QVERIFY(!part(&dialog, "btnForward")->isEnabled());
        QCOMPARE(dialog.HistoryEnd(), 3);
    }

    // Past the length of the history the oldest steps are forgotten: the newest ones stay, and Back walks them.
    void walkingPastTheHistory() {
        // Bob and Carl point to each other through their first slots, so the same button can be
        // clicked any number of times without reaching a dead end.
        setRelations(bob, {Relation{carl, QStringLiteral("Brother")}, Relation{}, Relation{}, Relation{}});
        setRelations(carl, {Relation{bob, QStringLiteral("Brother")}, Relation{}, Relation{}, Relation{}});
        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, bob);
        // Bob, then Carl and Bob in turn: after k steps Carl is shown for odd k.
        const int steps = TsfrmRelationshipNetwork::HistorySize + 100;
        for (int step = 1; step <= steps; ++step)
            click(&dialog, "btnRel1");
        // The number of steps is even, 612 for a history of 512, so the walk ends where it began.
        QCOMPARE(shownName(&dialog), QStringLiteral("Bob"));
        // Once the history is full, end and position stay at its size: each further step drops the
        // oldest entry to make room for the new one.
        QCOMPARE(dialog.HistoryEnd(), TsfrmRelationshipNetwork::HistorySize);
        QCOMPARE(dialog.HistoryPos(), TsfrmRelationshipNetwork::HistorySize);
        QCOMPARE(dialog.History().last(), bob);
        // The first 101 of the 613 contacts visited are forgotten; the oldest kept is Carl.
        QCOMPARE(dialog.History().first(), carl);

        int backs = 0;
        while (part(&dialog, "btnBack")->isEnabled()) {
            click(&dialog, "btnBack");
            ++backs;
            // The walk back starts on Bob, so every odd step shows Carl. This would break if
            // dropping old entries had left a gap or a repeated entry.
            QCOMPARE(shownName(&dialog), backs % 2 == 1 ? QStringLiteral("Carl") : QStringLiteral("Bob"));
        }
        // From position 512 down to 1 takes 511 steps, and that number is odd, so the last contact
        // shown is Carl, the oldest one kept.
        QCOMPARE(backs, TsfrmRelationshipNetwork::HistorySize - 1);
        QCOMPARE(dialog.HistoryPos(), 1);
        QVERIFY(part(&dialog, "btnForward")->isEnabled());
        click(&dialog, "btnForward");
        QCOMPARE(dialog.HistoryPos(), 2);
        // Going back and forward moves the position alone; the end still stands at the full size.
        QCOMPARE(dialog.HistoryEnd(), TsfrmRelationshipNetwork::HistorySize);
    }

    void reportIsNotAvailable() {
        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, dora);
        // Taken out of the box while it is open, since it is gone by the time the text is
        // compared.
        QString shownText;
        QVERIFY(withModal<QMessageBox>([&] { click(&dialog, "btnReport"); },
                                       [&](QMessageBox* box) {
                                           shownText = box->text();
                                           QCOMPARE(box->parentWidget(), &dialog);
                                           box->button(QMessageBox::Ok)->click();
                                       }));
        QCOMPARE(shownText, QStringLiteral("Not available in this version!!"));
        QVERIFY(dialog.isVisible());
        QVERIFY(seeded->messages.isEmpty());
    }

    // The contacts page's seam opens the real network, modally, until "&Close".
    void theSeamOpensTheNetwork() {
        setRelations(dora, {Relation{bob, QStringLiteral("Friend")}, Relation{}, Relation{}, Relation{}});
        QString name;
        QString related;
        // The namespace is needed here because the test's own showNetwork() hides this function.
        // The call returns only after the window is closed, so the steps copy out its texts and
        // then click Close.
        QVERIFY(withModal<TsfrmRelationshipNetwork>([&] { contacts::showNetwork(nullptr, dora); },
                                                    [&](TsfrmRelationshipNetwork* dialog) {
                                                        name = shownName(dialog);
                                                        related = label(dialog, "lblName1");
                                                        click(dialog, "btnClose");
                                                    }));
        QCOMPARE(name, QStringLiteral("Dora"));
        QCOMPARE(related, QStringLiteral("Bob"));
    }

    // Neither window writes to the store.
    void nothingIsWritten() {
        setRelations(dora, {Relation{bob, QStringLiteral("Friend")}, Relation{}, Relation{}, Relation{}});
        // Taken after setRelations(), which writes to the table itself, and before either window
        // opens. Any difference at the end would come from the windows.
        const QList<store::Record> before = data->tbPerson.rows();
        Relation slot{bob, QStringLiteral("Friend")};
        editSlot(slot, [&](TsfrmRelationEdit* dialog) {
            choose(combo(dialog, "cbGroup"), QStringLiteral("Office"));
            click(dialog, "btnOk");
        });
        // OK did take effect, but on the slot in memory; passing it on to the store is left to
        // whoever opened the editor.
        QCOMPARE(slot.id, dora);
        TsfrmRelationshipNetwork dialog;
        showNetwork(dialog, dora);
        click(&dialog, "btnRel1");
        click(&dialog, "btnBack");
        QCOMPARE(data->tbPerson.rows(), before);
    }
};

// The generated .moc is included after the class because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestRelations)
#include "tst_relations.moc"
