// The contact editor, driven as a user would against a real seeded personal database: the group and icon lists,
// a new and a stored contact, the checks before saving and their order, saving (also "Add Similar"), the
// relationship slots, the photo, the closing question and the Enter key.

#include "contacts/ContactValidation.h"
#include "contacts/DialogOpeners.h"
#include "contacts/PersonRecord.h"
#include "contacts/PersonStore.h"
#include "contacts/Photo.h"
#include "contacts/sfrm_ContactEdit.h"
#include "skin/Choosers.h"
#include "skin/ContactArt.h"
#include "skin/ContactEditArt.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Sqlite.h"

#include "Messages.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace contacts;
using namespace skin;
using testsupport::part;

namespace {

// The 22 edits of the Personal and Business pages and the fields they show.
const QList<QPair<QString, QString>>& detailEdits() {
    // A function-local static is built once, on the first call, and handed out by reference, so
    // the loops and the data function that use it can keep that reference. The order of the pairs
    // means nothing; each one ties an edit's object name to the field it must fill. detailFields()
    // also has com_Mobile, which no edit shows, so it is not listed here.
    static const QList<QPair<QString, QString>> edits{
        {"editPersonPhone", "home_Phone"},       {"editPersonMobile", "home_Mobile"},
        {"editPersonEmail", "home_Email"},       {"editPersonWebpage", "home_Homepage"},
        {"editPersonAddress1", "home_Addr1"},    {"editPersonAddress2", "home_Addr2"},
        {"editPersonZipcode", "home_Zip"},       {"editPersonState", "home_State"},
        {"editPersonIcq", "home_ICQ"},           {"editPersonMsn", "home_MSN"},
        {"editPersonAol", "home_AOL"},           {"editBusinessPhone", "com_Phone"},
        {"editBusinessFax", "com_Fax"},          {"editBusinessEmail", "com_Email"},
        {"editBusinessWebpage", "com_Homepage"}, {"editBusinessAddress1", "com_Addr1"},
        {"editBusinessAddress2", "com_Addr2"},   {"editBusinessZipcode", "com_Zip"},
        {"editBusinessState", "com_State"},      {"editBusinessIcq", "com_ICQ"},
        {"editBusinessMsn", "com_MSN"},          {"editBusinessAol", "com_AOL"}};
    return edits;
}

// Encodes through a buffer that writes straight into bytes. PNG is lossless, which the tests need:
// they compare stored photos byte for byte and read single pixels back.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture a label shows, in one format for comparing.
QImage shown(const QLabel* label) {
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Converted like the result of shown(), because QImage's comparison treats two images of different
// formats as unequal even when their pixels agree.
QImage placeholderImage() {
    return noPhotoImage().convertToFormat(QImage::Format_ARGB32);
}

// A plain one-colour picture. Its size is what most photo checks look at, and photoChosen also
// reads its colour back.
QImage filled(int w, int h, const QColor& colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Each test gets a fresh store from init(), drives a TsfrmContactEdit through the helpers below
// with real key and mouse events, then reads the result back through loadPerson() or the raw row.
// QVERIFY and QCOMPARE return only from the function they stand in, so a check that fails inside a
// helper or a lambda marks the test as failed but lets its caller run on.
class TestContactEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Points into the store owned by seeded, so it is valid only between init() and cleanup().
    TdatMain* data = nullptr;
    std::unique_ptr<QSignalSpy> saves; // the contacts the store announces saved

    // Brings forward the page that holds the control, since a user can only reach what is in
    // front. A control that lies on no page, such as a command button, matches nothing and leaves
    // the current page as it is; validation() relies on that when it saves from the Memo page.
    static void showPageOf(QWidget* dialog, QWidget* control) {
        auto* pages = part<QTabWidget>(dialog, "pgContactEditor");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(control))
                pages->setCurrentIndex(i);
    }

    // Replaces the whole text of an edit with key strokes, so the edit's length limit applies as
    // it does for a user: 35 digits typed into an edit limited to 16 leave 16.
    static void type(QWidget* dialog, const QString& name, const QString& text) {
        auto* box = part<QLineEdit>(dialog, name);
        showPageOf(dialog, box);
        box->setFocus();
        box->selectAll();
        // Typing an empty string sends no key at all and the selected old text would stay, so
        // emptying an edit needs a Delete on the selection.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }

    // The selection makes the first digit replace the old number instead of being added to it. The
    // digits pass through the spin box's own range, so a value above its maximum, such as 2500 for
    // the year, cannot be entered this way; checkOrder covers those without a window.
    static void setSpin(QWidget* dialog, const char* name, int value) {
        auto* spin = part<QSpinBox>(dialog, name);
        showPageOf(dialog, spin);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }

    // Chooses an entry as the keyboard does in a closed list: Home, then Down to the entry.
    static void choose(QWidget* dialog, const char* name, int index) {
        auto* box = part<QComboBox>(dialog, name);
        showPageOf(dialog, box);
        box->setFocus();
        // Home gives a known start whatever was selected before, including nothing at all. From
        // there index 4 takes four Downs, which for cbIcon means stored icon 5.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        // Confirms the key strokes landed on the wanted entry, so that a later mismatch in the
        // saved contact points to the editor and not to this helper.
        QCOMPARE(box->currentIndex(), index);
    }

    // Finds QPushButtons only. The birthday check box and the photo label are clicked directly by
    // the tests that need them.
    static void click(QWidget* dialog, const QString& name) {
        auto* button = part<QPushButton>(dialog, name);
        showPageOf(dialog, button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static QString text(QWidget* dialog, const QString& name) { return part<QLabel>(dialog, name)->text(); }

    // Gives all message texts in the order they were shown, so comparing with a one-element list
    // proves both the text and that nothing else was said.
    QStringList texts() const {
        QStringList t;
        for (const Message& m : seeded->messages)
            t << m.text;
        return t;
    }

    // Opens the editor without blocking, so the test can go on as straight code. AddContact()
    // would not return before the dialog closes and needs withModal. The wait for the active
    // window matters because the tests send keys and check which widget has the focus.
    void showNew(TsfrmContactEdit& dialog, qint64 groupId = AllPersons) {
        dialog.PrepareAddContact(groupId);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    // The same for a stored contact. The id must exist: when PrepareEditContact() refuses it, the
    // check leaves this helper and the window is not shown.
    void showEdit(TsfrmContactEdit& dialog, qint64 id) {
        QVERIFY(dialog.PrepareEditContact(id));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    // Writes straight to the table without going through the editor. This does not announce a
    // save, so lastSaved() still tells only about what the dialog did; storedContactRoundTrip
    // checks that the spy is empty after two such writes.
    qint64 addPerson(const PersonRecord& person) { return writePerson(*data, person); }

    // The contact that others are related to. The relations array starts at 0 while the page
    // counts slots from 1, so these two entries are slots 1 and 4.
    PersonRecord bob() {
        PersonRecord p;
        p.classId = 3;
        p.name = QStringLiteral("Bob");
        p.icon = 4;
        p.photo = pngOf(filled(40, 50, Qt::blue));
        p.relations[0] = {7, QStringLiteral("Friend")};
        p.relations[3] = {8, QStringLiteral("Son")};
        return p;
    }

    // A contact with every field filled, related to the contact of relatedId in slot 1.
    PersonRecord ann(qint64 relatedId) {
        PersonRecord p;
        p.classId = 2;
        p.name = QStringLiteral("Ann");
        p.icon = 7;
        p.photo = pngOf(filled(50, 60, Qt::red));
        p.sex = Sex::Female;
        p.birthday = QDate(1984, 5, 17);
        p.title = QStringLiteral("Nurse");
        p.company = QStringLiteral("City Hospital");
        p.memo = QStringLiteral("First line\r\nsecond line");
        // The text is built from the part after the underscore: home_State becomes "State of Ann".
        // At 12 characters that fits the 16 allowed for states and zip codes, and the longest,
        // "Homepage of Ann" with 15, also stays below its limit, so no edit shortens a value when
        // the contact is opened.
        for (const QString& f : detailFields())
            p.setDetail(f, f.mid(f.indexOf(u'_') + 1) + QStringLiteral(" of Ann"));
        p.relations[0] = {relatedId, QStringLiteral("Sister")};
        return p;
    }

    // The id must exist, as the result is used without a test for an empty one. Tests take the raw
    // row where a PersonRecord could hide a difference, such as a null column or an icon number
    // out of range.
    store::Record row(qint64 id) { return *data->tbPerson.byId(id); }

    // The contact the store announced saved last, or -1 when nothing was saved since the test began.
    qint64 lastSaved() const { return saves->isEmpty() ? -1 : saves->last().first().toLongLong(); }

private slots:
    void initTestCase() { testsupport::isolateEnvironment(); }

    // Runs before each test function and again for each data row, so contacts, messages and saves
    // never carry over. The store comes first because data points into it. The tables are opened
    // here since the tests read them directly, before and beside the dialog.
    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        data->tbPerson.open();
        data->tbPersonClass.open();
        saves = std::make_unique<QSignalSpy>(&PersonStore::instance(), &PersonStore::personSaved);
    }

    // Runs after a failed test too. The opener and the file names are set outside this object, and
    // the openers hold references to local variables of the finished test, so they must not live
    // on into the next one. The pointer is cleared before the store it points into goes away.
    void cleanup() {
        setRelationEditorOpener({});
        setNextFileNames({});
        saves.reset();
        data = nullptr;
        seeded.reset();
    }

    // Every control the Tab key reaches on every page has a name a screen reader can say.
    void everyControlHasAName() {
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        testsupport::verifyEveryControlNamed(&dialog, 21, part<QTabWidget>(&dialog, "pgContactEditor"));
    }

    // Pins the window to exact pixels, captions and hints, so a deliberate change of the layout
    // has to be made here as well.
    void layout() {
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly - Contact Information"));
        QCOMPARE(dialog.size(), QSize(602, 430));
        auto* pages = part<QTabWidget>(&dialog, "pgContactEditor");
        QCOMPARE(pages->geometry(), QRect(16, 16, 561, 385));
        // The captions are compared with their trailing blank.
        const QStringList captions{"General ", "Personal ", "Business ", "Relation ", "Memo "};
        const QStringList names{"tabGeneral", "tabPersonal", "tabBusiness", "tabRelation", "tabMemo"};
        QCOMPARE(pages->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pages->tabText(i), captions[i]);
            QCOMPARE(pages->widget(i)->objectName(), names[i]);
            QVERIFY(!pages->tabIcon(i).isNull());
        }
        QCOMPARE(pages->iconSize(), QSize(48, 32));
        // The three buttons differ only in name, texts and x; the loop supplies the common y,
        // width and height. 280, 368 and 456 are 88 apart, which is a width of 75 and a gap of 13.
        const struct {
            const char* name;
            const char* caption;
            const char* hint;
            int x;
        } buttons[] = {{"btnAddNew", "&Add Similar", "Add a new contact with the same information", 280},
                       {"btnSave", "&Save", "Save changes to database and close window", 368},
                       {"btnCancel", "&Cancel", "Cancel change and close window", 456}};
        for (const auto& b : buttons) {
            auto* button = part<QPushButton>(&dialog, b.name);
            QCOMPARE(button->geometry(), QRect(b.x, 352, 75, 25));
            QCOMPARE(button->text(), QString::fromLatin1(b.caption));
            QCOMPARE(button->toolTip(), QString::fromLatin1(b.hint));
        }
        QCOMPARE(part<QLineEdit>(&dialog, "editCompany")->width(), 281);
        QCOMPARE(part<QWidget>(&dialog, "palPhoto")->size(), QSize(65, 73));
        QCOMPARE(part<QLabel>(&dialog, "imgPhoto")->size(), QSize(57, 65));
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->count(), 18);
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->view()->sizeHintForRow(0), 22);
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->view()->sizeHintForRow(0), 20);
        auto* gender = part<QComboBox>(&dialog, "cbGendar");
        QCOMPARE(gender->count(), 3);
        QCOMPARE(gender->itemText(2), QStringLiteral("Unknow"));
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->maximum(), 2099);
        QCOMPARE(part<QSpinBox>(&dialog, "editMonth")->maximum(), 12);
        QCOMPARE(part<QSpinBox>(&dialog, "editDay")->maximum(), 31);
        QCOMPARE(part<QCheckBox>(&dialog, "chkBirthday")->toolTip(), QStringLiteral("Check to enable birthday"));
        // Zip and state edits take 16 characters, the others 32. detailEditsStoreTheirFields
        // checks the same limits from the other side, by typing more than fits and comparing with
        // fieldLength().
        for (const auto& [name, fieldName] : detailEdits())
            QCOMPARE(part<QLineEdit>(&dialog, name)->maxLength(),
                     fieldName.endsWith(QStringLiteral("Zip")) || fieldName.endsWith(QStringLiteral("State")) ? 16
                                                                                                              : 32);

        // The relation page: its buttons and connectors where the layout puts them, inside the selector box.
        const QPoint buttonAt[] = {{56, 32}, {136, 40}, {304, 40}, {384, 32}};
        // The page is mirrored about x = 252.5: the buttons run from 56 to 449, and the photo
        // frame from 216 to 289. A button moved on one side needs its partner and both connectors
        // moved too.
        for (int n = 1; n <= 4; ++n) {
            auto* button = part<QPushButton>(&dialog, QStringLiteral("btnRel%1").arg(n));
            QCOMPARE(button->geometry(), QRect(buttonAt[n - 1], QSize(65, 73)));
            QCOMPARE(button->toolTip(), QStringLiteral("Set relationship..."));
            QCOMPARE(part<QLabel>(&dialog, QStringLiteral("txtRel%1").arg(n))->toolTip(),
                     QStringLiteral("The relationship of this person"));
        }
        QCOMPARE(part<QWidget>(&dialog, "palPhoto2")->geometry(), QRect(216, 8, 73, 81));
        // Connector numbers are not button numbers. Connector 1 rises from btnRel1 and 2 from
        // btnRel4, while 3 lies beside btnRel2 and 4 beside btnRel3. Each reaches 3 pixels into
        // the photo frame: 76 + 143 = 219 against the frame's left edge at 216, and 286 against
        // its right edge at 289.
        QCOMPARE(part<QLabel>(&dialog, "imgLink1")->geometry(), QRect(76, 8, 143, 23));
        QCOMPARE(part<QLabel>(&dialog, "imgLink2")->geometry(), QRect(286, 8, 143, 23));
        QCOMPARE(part<QLabel>(&dialog, "imgLink3")->geometry(), QRect(202, 68, 17, 13));
        QCOMPARE(part<QLabel>(&dialog, "imgLink4")->geometry(), QRect(286, 68, 17, 13));
        QCOMPARE(part<QPlainTextEdit>(&dialog, "editMemo")->size(), QSize(473, 209));
    }

    // Every control of every page lies inside the page control and clear of the command buttons below it, and no
    // two input controls of a page overlap.
    void controlsStayInsideTheirSheet() {
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        auto* pages = part<QTabWidget>(&dialog, "pgContactEditor");
        // The commands are read once and compared with the controls of all pages, as they stay
        // visible whichever page is in front.
        QList<QRect> commands;
        for (const char* name : {"btnAddNew", "btnSave", "btnCancel"})
            commands << part<QPushButton>(&dialog, name)->geometry();
        int checked = 0;
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QWidget* sheet = pages->widget(i);
            QList<QPair<QString, QRect>> inputs;
            for (QWidget* w : sheet->findChildren<QWidget*>()) {
                // Skips what a user does not see as a control of its own: hidden widgets, the
                // background label, and the inner parts of spin boxes, combo boxes and scroll
                // areas, which already lie inside a control that is checked.
                if (!w->isVisibleTo(sheet) || w->objectName() == QStringLiteral("lblBackGround") ||
                    w->parentWidget()->inherits("QAbstractSpinBox") || w->parentWidget()->inherits("QComboBox") ||
                    w->parentWidget()->inherits("QAbstractScrollArea") || w->inherits("QScrollBar") ||
                    qobject_cast<QAbstractScrollArea*>(w->parentWidget()->parentWidget()) != nullptr)
                    continue;
                // Controls can sit in nested boxes, so each is moved into dialog coordinates
                // before it is compared with the page control and the command buttons.
                const QRect onDialog(w->mapTo(&dialog, QPoint(0, 0)), w->size());
                QVERIFY2(pages->geometry().contains(onDialog), qPrintable(w->objectName()));
                // A child reaching over its own parent would be cut off there even when it still
                // lies within the page control, so this is checked separately.
                QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
                for (const QRect& command : commands)
                    QVERIFY2(!command.intersects(onDialog), qPrintable(w->objectName()));
                // Only widgets that take the focus are compared with each other. Labels may
                // overlap by design, as the relation connectors do with the photo frame.
                if (w->focusPolicy() != Qt::NoFocus)
                    inputs.append({w->objectName(), onDialog});
                ++checked;
            }
            // Starting b after a compares each pair once and no control with itself. Both names go
            // into the failure message.
            for (int a = 0; a < inputs.size(); ++a)
                for (int b = a + 1; b < inputs.size(); ++b)
                    QVERIFY2(!inputs[a].second.intersects(inputs[b].second),
                             qPrintable(inputs[a].first + QStringLiteral(" / ") + inputs[b].first));
        }
        // Guards the test itself: if the conditions above began to skip too much, the loops would
        // pass without having checked anything.
        QVERIFY(checked > 60);
    }

    // What a screen reader speaks: every control that takes the focus has a name, and hints are descriptions.
    void accessibleNames() {
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        int controls = 0;
        // Inner parts of composite controls, tab bars and scroll bars are left out, as are widgets
        // without an object name; the name has to be set on the control the program itself
        // created.
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty() ||
                w->parentWidget()->inherits("QAbstractSpinBox") || w->parentWidget()->inherits("QComboBox") ||
                w->inherits("QTabBar") || w->inherits("QScrollBar") ||
                w->parentWidget()->inherits("QAbstractScrollArea"))
                continue;
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            // The hint must be offered as the description as well, since a tool tip appears only
            // under the mouse.
            if (!w->toolTip().isEmpty())
                QCOMPARE(w->accessibleDescription(), w->toolTip());
            ++controls;
        }
        // As above, a lower bound that keeps the filter from quietly passing over everything.
        QVERIFY(controls >= 40);
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->accessibleName(), QStringLiteral("Full name"));
        QCOMPARE(part<QLineEdit>(&dialog, "editPersonZipcode")->accessibleName(), QStringLiteral("Zipcode"));
        QCOMPARE(part<QComboBox>(&dialog, "cbGendar")->accessibleName(), QStringLiteral("Gendar"));
        QCOMPARE(part<QCheckBox>(&dialog, "chkBirthday")->accessibleName(), QStringLiteral("Birthday"));
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->accessibleName(), QStringLiteral("Year"));
        QCOMPARE(part<QLineEdit>(&dialog, "editBusinessAddress2")->accessibleName(),
                 QStringLiteral("Address, second line"));
        QCOMPARE(part<QPushButton>(&dialog, "btnSave")->accessibleName(), QStringLiteral("Save"));
        QCOMPARE(part<QPushButton>(&dialog, "btnRel1")->accessibleName(), QStringLiteral("Select"));
        // For a relation sentence the spoken name is the sentence itself, so it has to follow when
        // the slot changes; relationThroughEditor checks that for a filled slot.
        auto* sentence = part<QLabel>(&dialog, "txtRel3");
        QCOMPARE(sentence->accessibleName(), sentence->text());
    }

    void relationConnectors() {
        // The sizes equal those of the imgLink labels in layout(), so the pictures fill their
        // labels without being scaled. They are compared independently of the screen's pixel
        // ratio.
        for (int slot : {1, 2})
            QCOMPARE(relationLinkPicture(slot).deviceIndependentSize(), QSizeF(143, 23));
        for (int slot : {3, 4})
            QCOMPARE(relationLinkPicture(slot).deviceIndependentSize(), QSizeF(17, 13));
        // There are four connectors; any other number tested here gives a null picture and not a
        // failure.
        QVERIFY(relationLinkPicture(5).isNull());
        // The upper connectors leave the photo sideways at their inner end and come down onto the middle of their
        // button at the outer end; the side connectors run across at half height.
        const auto inked = [](int slot, int x, int y) {
            return relationLinkPicture(slot).toImage().pixelColor(x, y).alpha() > 0;
        };
        // Picture 1 lies at x = 76 on the page, so its x = 12 is page x 88, the middle of btnRel1
        // (56 + 32). The inner end, x = 142, meets the photo frame at half height. Row 21 is empty
        // at 60 and 130, which shows that only the outer end comes down.
        QVERIFY(inked(1, 142, 11) && inked(1, 12, 21) && !inked(1, 130, 21) && !inked(1, 60, 21));
        // The mirror image: picture 2 starts at 286, so x = 130 is page x 416, the middle of
        // btnRel4 (384 + 32).
        QVERIFY(inked(2, 0, 11) && inked(2, 130, 21) && !inked(2, 12, 21) && !inked(2, 60, 21));
        QVERIFY(inked(3, 8, 6) && inked(4, 8, 6) && !inked(3, 8, 0) && !inked(4, 8, 12));
        // Two rows below the middle line there is ink near the outer end only, at x = 2 for
        // picture 3 and x = 14 for picture 4. Swapped or mirrored pictures would fail here
        // although the middle points alone look the same in both.
        QVERIFY(inked(3, 2, 8) && !inked(3, 15, 8) && inked(4, 14, 8) && !inked(4, 2, 8));
        for (ContactEditSheet sheet : {ContactEditSheet::General, ContactEditSheet::Personal,
                                       ContactEditSheet::Business, ContactEditSheet::Relation, ContactEditSheet::Memo})
            QCOMPARE(contactEditTabPicture(sheet).deviceIndependentSize(), QSizeF(48, 32));
    }

    // AllPersons is no group a contact can belong to, and group 99 does not exist; both must fall
    // back to the first entry of the list.
    void addPreselectsGroup_data() {
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<QString>("group");
        QTest::newRow("All Persons: the first group") << qint64(AllPersons) << "Home";
        QTest::newRow("Friends") << qint64(3) << "Friends";
        QTest::newRow("Others, the last") << qint64(5) << "Others";
        QTest::newRow("a group that is gone") << qint64(99) << "Home";
    }

    void addPreselectsGroup() {
        QFETCH(qint64, groupId);
        QFETCH(QString, group);
        TsfrmContactEdit dialog(nullptr);
        qint64 result = 0;
        qint64 shownGroup = 0;
        bool reached = false;
        // AddContact() blocks until the dialog closes, so the checks run in the second function
        // while it is open. The flag reached proves that they ran: a check that fails in there
        // leaves only the lambda.
        QVERIFY(testsupport::withModal<TsfrmContactEdit>([&] { result = dialog.AddContact(groupId); },
                                                         [&](TsfrmContactEdit* d) {
                                                             reached = true;
                                                             auto* groups = part<QComboBox>(d, "cbGroup");
                                                             QCOMPARE(groups->currentText(), group);
                                                             // Remembered so that the second half can compare the
                                                             // saved classId with the id behind the shown entry,
                                                             // also in the rows where the requested group was not
                                                             // used.
                                                             shownGroup = groups->currentData().toLongLong();
                                                             QCOMPARE(part<QComboBox>(d, "cbIcon")->currentIndex(), 0);
                                                             click(d, "btnCancel");
                                                         }));
        QVERIFY(reached);
        // Cancel answers -1, which differs from the 0 that result starts with, so an unset result
        // cannot pass.
        QCOMPARE(result, qint64(-1));

        // A save from it makes a new contact, in that group.
        const int before = data->tbPerson.count();
        reached = false;
        // The same dialog object is used again, so this also shows that preparing it a second time
        // starts a new contact after a cancelled one.
        QVERIFY(testsupport::withModal<TsfrmContactEdit>([&] { result = dialog.AddContact(groupId); },
                                                         [&](TsfrmContactEdit* d) {
                                                             reached = true;
                                                             type(d, "editName", QStringLiteral("Newt"));
                                                             click(d, "btnSave");
                                                         }));
        QVERIFY(reached);
        QCOMPARE(data->tbPerson.count(), before + 1);
        QCOMPARE(result, lastSaved());
        QCOMPARE(loadPerson(*data, result)->name, QStringLiteral("Newt"));
        QCOMPARE(loadPerson(*data, result)->classId, shownGroup);
    }

    void groupOrder_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("ids");
        // The ids must travel with their names. By name, Others comes before Supports, so the ids
        // end in 5, 4; a list that sorted only the texts would store the wrong group.
        QTest::newRow("Sort") << "Sort" << QStringList{"Home", "Office", "Friends", "Supports", "Others"}
                              << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("Name") << "Name" << QStringList{"Friends", "Home", "Office", "Others", "Supports"}
                              << QList<qint64>{3, 1, 2, 5, 4};
    }

    void groupOrder() {
        QFETCH(QString, order);
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, ids);
        TsfrmContactEdit dialog(nullptr, order);
        showNew(dialog);
        auto* groups = part<QComboBox>(&dialog, "cbGroup");
        QStringList shown;
        // Hides the fixture's data pointer for the rest of this function; here it is the list of
        // ids behind the entries.
        QList<qint64> data;
        for (int i = 0; i < groups->count(); ++i) {
            shown << groups->itemText(i);
            data << groups->itemData(i).toLongLong();
        }
        QCOMPARE(shown, names);
        QCOMPARE(data, ids);
        QCOMPARE(groups->currentIndex(), 0);
    }

    // With sixty groups the opened group list, drawn by the program, shows ten of them below the box and scrolls to
    // the rest, as the skin makes every drop-down list.
    void longGroupListOpensShort() {
        // Adds groups 6 to 60 to the five seeded ones. They are expected to receive their own
        // number as id, since showNew() later asks for id 40 and the list then moves on to "Group
        // 41". The icon stays within 1 to 16: 6 gives 7, 16 gives 1.
        for (int i = 6; i <= 60; ++i) {
            PersonGroup group;
            group.sort = i;
            group.icon = 1 + i % 16;
            group.name = QStringLiteral("Group %1").arg(i, 2, 10, QLatin1Char('0'));
            writeGroup(*data, group);
        }
        const QFont font = QApplication::font();
        // The style sheet and font belong to the application and would change the sizes the other
        // tests measure. The guard puts them back even when a check below returns early, so the
        // font has to be read before the skin is applied.
        const auto unskinned = qScopeGuard([&] {
            qApp->setStyleSheet(QString());
            QApplication::setFont(font);
        });
        // The skin comes before the dialog is built, so that its lists are created and measured
        // with it.
        skin::applySkin(*qApp);
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog, 40);
        auto* groups = part<QComboBox>(&dialog, "cbGroup");
        QCOMPARE(groups->count(), 60);
        QCOMPARE(groups->currentData().toLongLong(), 40);
        showPageOf(&dialog, groups);
        groups->setFocus();
        // Alt+Down opens a combo box's list, whereas Down alone would just move to the next entry.
        QTest::keyClick(groups, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = groups->view();
        QTRY_VERIFY(list->isVisible());
        const QWidget* popup = list->window();
        const int rowHeight = list->sizeHintForRow(0);
        QCOMPARE(rowHeight, 20);
        // Ten rows of 20 pixels give 200, and 12 more are allowed for what surrounds the rows, so
        // the popup may be 212 high. Sixty rows would need 1200.
        QVERIFY2(popup->height() <= 10 * rowHeight + 12, qPrintable(QString::number(popup->height())));
        // The list has to open under the box, with one pixel of overlap allowed, and not on top of
        // it.
        QVERIFY(popup->geometry().top() >= groups->mapToGlobal(QPoint(0, groups->height())).y() - 1);
        // Group 40 is far outside the first ten rows, so the list must have scrolled to it when it
        // opened.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(groups->currentText(), QStringLiteral("Group 41"));
    }

    void newContactIsCleared() {
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        QCOMPARE(part<QComboBox>(&dialog, "cbGendar")->currentText(), QStringLiteral("Male"));
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->value(), 1970);
        QCOMPARE(part<QSpinBox>(&dialog, "editMonth")->value(), 1);
        QCOMPARE(part<QSpinBox>(&dialog, "editDay")->value(), 1);
        // A new contact starts with the birthday switched on at 1 January 1970, unlike a stored
        // contact without one, which birthdayBox opens with the box unchecked and the same date
        // greyed out.
        QVERIFY(part<QCheckBox>(&dialog, "chkBirthday")->isChecked());
        QVERIFY(part<QSpinBox>(&dialog, "editYear")->isEnabled());
        QCOMPARE(shown(part<QLabel>(&dialog, "imgPhoto")), placeholderImage());
        QCOMPARE(shown(part<QLabel>(&dialog, "imgPhoto2")), placeholderImage());
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(text(&dialog, QStringLiteral("txtRel%1").arg(n)),
                     QStringLiteral("%1.No relationship selected.").arg(n));
            QCOMPARE(part<QPushButton>(&dialog, QStringLiteral("btnRel%1").arg(n))->text(), QStringLiteral("Select"));
            QVERIFY(part<QPushButton>(&dialog, QStringLiteral("btnRel%1").arg(n))->icon().isNull());
        }
        QCOMPARE(dialog.focusWidget(), part<QWidget>(&dialog, "editName"));
        // Saved, it is a contact without relations and with the placeholder photo.
        type(&dialog, "editName", QStringLiteral("Nora"));
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        // The result of loadPerson() is used without a test, so the save must have been announced:
        // with -1 from lastSaved() there would be no contact to read.
        const PersonRecord saved = *loadPerson(*data, lastSaved());
        for (const Relation& relation : saved.relations)
            QCOMPARE(relation.id, qint64(NoPerson));
        // What is stored is the placeholder picture itself, not an empty photo.
        QCOMPARE(saved.photo, placeholderPhoto());
    }

    // The order of the checks and their limits, without a window.
    void checkOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("birthday");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("check");
        const auto c = [](ContactCheck check) { return int(check); };
        // Rows that test the order break later rules as well. This one breaks them all and must
        // report just the name; in "group before icon" the group and the icon are both missing and
        // the year is 1, and the group is named.
        QTest::newRow("all wrong") << "" << false << false << true << 1499 << 4 << 31 << c(ContactCheck::NameEmpty);
        // The name is not trimmed before the check, so a single blank counts as filled in.
        QTest::newRow("blanks pass") << " " << true << true << true << 2000 << 2 << 29 << c(ContactCheck::Ok);
        QTest::newRow("group before icon") << "a" << false << false << true << 1 << 1 << 1 << c(ContactCheck::NoGroup);
        QTest::newRow("icon before birthday") << "a" << true << false << true << 1 << 1 << 1 << c(ContactCheck::NoIcon);
        QTest::newRow("unchecked skips the date")
            << "a" << true << true << false << 1 << 4 << 31 << c(ContactCheck::Ok);
        QTest::newRow("1499 before 31 April")
            << "a" << true << true << true << 1499 << 4 << 31 << c(ContactCheck::YearOutOfRange);
        // The accepted years are 1500 to 2500, both included, so each limit is tested with its
        // neighbour outside: 1499 and 2501.
        QTest::newRow("1500") << "a" << true << true << true << 1500 << 1 << 1 << c(ContactCheck::Ok);
        QTest::newRow("2500") << "a" << true << true << true << 2500 << 12 << 31 << c(ContactCheck::Ok);
        QTest::newRow("2501") << "a" << true << true << true << 2501 << 1 << 1 << c(ContactCheck::YearOutOfRange);
        QTest::newRow("31 April") << "a" << true << true << true << 2001 << 4 << 31 << c(ContactCheck::DateNotReal);
        // 1900 is divisible by 100 but not by 400 and has no 29 February, while 2000 in "blanks
        // pass" is a leap year.
        QTest::newRow("29 Feb 1900") << "a" << true << true << true << 1900 << 2 << 29 << c(ContactCheck::DateNotReal);
    }

    void checkOrder() {
        QFETCH(QString, name);
        QFETCH(bool, group);
        QFETCH(bool, icon);
        QFETCH(bool, birthday);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, check);
        const ContactInput input{name, group, icon, birthday, year, month, day};
        QCOMPARE(int(checkContact(input)), check);
        // Ties the texts to the results: Ok has no message, and each refusal tested must have one,
        // or the user would see nothing happen.
        QCOMPARE(contactCheckMessage(checkContact(input)).isEmpty(), check == int(ContactCheck::Ok));
    }

    void validation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("noGroups");
        QTest::addColumn<bool>("birthday");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("focus");

        // A year out of range and a date that does not exist give the same text. The focus tells
        // them apart: editYear for the first, editDay for the second.
        const QString notValid = QStringLiteral("The birthday you entered is not valid.");
        QTest::newRow("empty name") << "" << true << true << 1499 << 4 << 31 << "Please fill in the name blank."
                                    << "editName";
        QTest::newRow("no groups") << "Carl" << true << true << 1499 << 4 << 31
                                   << "Please choice a group for the contact."
                                   << "cbGroup";
        QTest::newRow("1499") << "Carl" << false << true << 1499 << 1 << 1 << notValid << "editYear";
        QTest::newRow("1500") << "Carl" << false << true << 1500 << 1 << 1 << ""
                              << "";
        QTest::newRow("29 Feb 2000") << "Carl" << false << true << 2000 << 2 << 29 << ""
                                     << "";
        QTest::newRow("29 Feb 1999") << "Carl" << false << true << 1999 << 2 << 29 << notValid << "editDay";
        QTest::newRow("31 April") << "Carl" << false << true << 2001 << 4 << 31 << notValid << "editDay";
        QTest::newRow("unchecked, 31 April 1499") << "Carl" << false << false << 1499 << 4 << 31 << ""
                                                  << "";
    }

    void validation() {
        QFETCH(QString, name);
        QFETCH(bool, noGroups);
        QFETCH(bool, birthday);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        // The groups go before the dialog is shown, so its list comes up empty and no group can be
        // selected.
        if (noGroups)
            for (const store::Record& group : data->tbPersonClass.rows())
                data->tbPersonClass.remove(group.value(QStringLiteral("Id")).toLongLong());
        const int before = data->tbPerson.count();
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->count(), noGroups ? 0 : 5);
        type(&dialog, "editName", name);
        // The day box accepts 31 next to April, as the boxes do not know of each other; whether
        // the date exists is decided on saving.
        setSpin(&dialog, "editMonth", month);
        setSpin(&dialog, "editDay", day);
        setSpin(&dialog, "editYear", year);
        // Done after the dates are typed, because unchecking disables the spin boxes and they
        // would take no more keys.
        if (!birthday)
            QTest::mouseClick(part<QCheckBox>(&dialog, "chkBirthday"), Qt::LeftButton);
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->isEnabled(), birthday);
        // Leave the General page, so that a failed check has to bring its field back.
        part<QTabWidget>(&dialog, "pgContactEditor")->setCurrentIndex(4);
        // btnSave lies on no page, so this click does not bring a page forward. If General is in
        // front afterwards, the editor itself went back to it.
        click(&dialog, "btnSave");
        if (message.isEmpty()) {
            QVERIFY(seeded->messages.isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(data->tbPerson.count(), before + 1);
            QVERIFY(lastSaved() > 0);
            const PersonRecord saved = *loadPerson(*data, lastSaved());
            QCOMPARE(saved.name, name);
            QCOMPARE(saved.birthday, birthday ? QDate(year, month, day) : QDate());
            // Read from the raw row, so that a contact without a birthday is stored as null and
            // not as some default date.
            QVERIFY(row(lastSaved()).value(QStringLiteral("ui_Birthday")).isNull() == !birthday);
            return;
        }
        QCOMPARE(texts(), QStringList{message});
        QCOMPARE(seeded->messages.first().kind, MessageKind::Information);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::Ok);
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        // A widget on a page that is not in front is not visible, so this fails if the editor sets
        // the focus without turning back to the page.
        QVERIFY(dialog.focusWidget()->isVisible());
        QVERIFY(dialog.isVisible());
        // A refused save must neither write nor announce anything, and the typed name has to
        // survive so that the user can correct the rest.
        QVERIFY(saves->isEmpty());
        QCOMPARE(data->tbPerson.count(), before);
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->text(), name);
    }

    void birthdayBox() {
        PersonRecord none;
        none.classId = 1;
        none.name = QStringLiteral("No birthday");
        const qint64 id = addPerson(none);
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, id);
        auto* box = part<QCheckBox>(&dialog, "chkBirthday");
        QVERIFY(!box->isChecked());
        for (const char* name : {"editYear", "editMonth", "editDay"})
            QVERIFY(!part<QSpinBox>(&dialog, name)->isEnabled());
        // Without a birthday the greyed boxes show the default date. Checking the box then starts
        // from it, which is why changing just the day to 24 stores 24 January 1970.
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->value(), 1970);
        QTest::mouseClick(box, Qt::LeftButton);
        for (const char* name : {"editYear", "editMonth", "editDay"})
            QVERIFY(part<QSpinBox>(&dialog, name)->isEnabled());
        setSpin(&dialog, "editDay", 24);
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(loadPerson(*data, id)->birthday, QDate(1970, 1, 24));
    }

    // A stored contact is shown field by field, and saved unchanged its row stays exactly as it was.
    void storedContactRoundTrip() {
        // Bob is written first because Ann's first slot needs his id.
        const qint64 bobId = addPerson(bob());
        const qint64 id = addPerson(ann(bobId));
        const store::Record before = row(id);
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, id);
        QCOMPARE(part<QLineEdit>(&dialog, "editName")->text(), QStringLiteral("Ann"));
        QCOMPARE(part<QLineEdit>(&dialog, "editTitle")->text(), QStringLiteral("Nurse"));
        QCOMPARE(part<QLineEdit>(&dialog, "editCompany")->text(), QStringLiteral("City Hospital"));
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->currentText(), QStringLiteral("Office"));
        // Icons are stored from 1 and listed from 0, so Ann's icon 7 is entry 6.
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->currentIndex(), 6);
        QCOMPARE(part<QComboBox>(&dialog, "cbGendar")->currentText(), QStringLiteral("Female"));
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->value(), 1984);
        QCOMPARE(part<QSpinBox>(&dialog, "editMonth")->value(), 5);
        QCOMPARE(part<QSpinBox>(&dialog, "editDay")->value(), 17);
        QVERIFY(part<QCheckBox>(&dialog, "chkBirthday")->isChecked());
        // The memo is stored with "\r\n" and the edit shows "\n". The comparison of the whole row
        // after saving therefore also requires that the line ends are put back.
        QCOMPARE(part<QPlainTextEdit>(&dialog, "editMemo")->toPlainText(), QStringLiteral("First line\nsecond line"));
        for (const auto& [name, fieldName] : detailEdits())
            QCOMPARE(part<QLineEdit>(&dialog, name)->text(), ann(bobId).detail(fieldName));
        // 50 x 60 fits the frame of 57 x 65, so the photo is shown in its own size and not
        // enlarged.
        QCOMPARE(part<QLabel>(&dialog, "imgPhoto")->pixmap().size(), QSize(50, 60));
        QCOMPARE(part<QLabel>(&dialog, "imgPhoto2")->pixmap().size(), QSize(50, 60));
        QCOMPARE(text(&dialog, "txtRel1"), QStringLiteral("1.Ann is Bob's Sister"));
        QVERIFY(saves->isEmpty());
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        // One click announces one save; a second signal would make listeners refresh twice.
        QCOMPARE(saves->count(), 1);
        QCOMPARE(lastSaved(), id);
        QCOMPARE(row(id), before);
    }

    // Typing into each edit of the Personal and Business pages stores the text in its own field.
    void detailEditsStoreTheirFields_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("fieldName");
        for (const auto& [name, fieldName] : detailEdits())
            QTest::newRow(qPrintable(name)) << name << fieldName;
    }

    void detailEditsStoreTheirFields() {
        QFETCH(QString, edit);
        QFETCH(QString, fieldName);
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        type(&dialog, "editName", QStringLiteral("Dora"));
        // 35 digits, more than the longest edit takes, so each row also tests the limit: 32
        // remain, or 16 for zip codes and states.
        const QString typed = QStringLiteral("12345678901234567890123456789012345");
        type(&dialog, edit, typed);
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        const PersonRecord saved = *loadPerson(*data, lastSaved());
        // Looks at every detail field, not just the one typed into. An edit bound to the wrong
        // field fails twice, with its own field empty and a foreign one filled.
        for (const QString& f : detailFields())
            QCOMPARE(saved.detail(f), f == fieldName ? typed.left(fieldLength(f)) : QString());
    }

    // "Add Similar" on a stored contact updates it, empties the name and keeps the rest; the next save makes a
    // second contact, and the editor answers with that one.
    void addSimilar() {
        const qint64 bobId = addPerson(bob());
        PersonRecord first = ann(bobId);
        // A second relation in slot 3, beside the one in slot 1, shows that the copy keeps several
        // slots and the gap between them.
        first.relations[2] = {bobId, QStringLiteral("Cousin")};
        const qint64 annId = addPerson(first);
        const int before = data->tbPerson.count();
        TsfrmContactEdit dialog(nullptr);
        qint64 result = 0;
        bool savedTwice = false;
        QVERIFY(testsupport::withModal<TsfrmContactEdit>(
            [&] { result = dialog.EditContact(annId); },
            [&](TsfrmContactEdit* d) {
                type(d, "editTitle", QStringLiteral("Doctor"));
                click(d, "btnAddNew");
                // The checks up to the next typed name look at the state after the first save: Ann
                // is updated under her own id, the number of contacts has not grown, and the
                // editor waits for a new name.
                QVERIFY(seeded->messages.isEmpty());
                QVERIFY(d->isVisible());
                QCOMPARE(part<QLineEdit>(d, "editName")->text(), QString());
                QCOMPARE(d->focusWidget(), part<QWidget>(d, "editName"));
                QCOMPARE(lastSaved(), annId);
                QCOMPARE(loadPerson(*data, annId)->title, QStringLiteral("Doctor"));
                QCOMPARE(data->tbPerson.count(), before);
                type(d, "editName", QStringLiteral("Carl"));
                click(d, "btnSave");
                // Set as the last step, so it is true only if no check above it failed and left
                // the lambda early.
                savedTwice = true;
            }));
        QVERIFY(savedTwice);
        QCOMPARE(data->tbPerson.count(), before + 1);
        // EditContact() was called for Ann but answers with the contact saved last, so a caller
        // must not assume it gets back the id it passed in.
        QVERIFY(result != annId);
        QCOMPARE(result, lastSaved());
        const PersonRecord updated = *loadPerson(*data, annId);
        const PersonRecord second = *loadPerson(*data, result);
        QCOMPARE(updated.name, QStringLiteral("Ann"));
        QCOMPARE(second.name, QStringLiteral("Carl"));
        QCOMPARE(second.title, QStringLiteral("Doctor"));
        QCOMPARE(second.company, updated.company);
        QCOMPARE(second.classId, updated.classId);
        QCOMPARE(second.icon, updated.icon);
        QCOMPARE(second.sex, updated.sex);
        QCOMPARE(second.birthday, updated.birthday);
        QCOMPARE(second.photo, updated.photo);
        QCOMPARE(second.memo, updated.memo);
        for (int n = 0; n < RelationCount; ++n) {
            QCOMPARE(second.relations[size_t(n)].id, updated.relations[size_t(n)].id);
            QCOMPARE(second.relations[size_t(n)].text, updated.relations[size_t(n)].text);
        }
        QCOMPARE(second.relations[2].text, QStringLiteral("Cousin"));
        for (const QString& f : detailFields())
            if (f != QStringLiteral("com_Mobile"))
                QCOMPARE(second.detail(f), updated.detail(f));
        // The work mobile belongs to the stored contact only: a contact made in the editor has none.
        QCOMPARE(updated.detail(QStringLiteral("com_Mobile")), QStringLiteral("Mobile of Ann"));
        QCOMPARE(second.detail(QStringLiteral("com_Mobile")), QString());
    }

    // com_Mobile has no edit, so the editor cannot read it back from its controls. It must carry
    // the value over from the loaded contact, or saving any other change would erase it.
    void workMobileSurvives() {
        PersonRecord p;
        p.classId = 1;
        p.name = QStringLiteral("Eve");
        p.setDetail(QStringLiteral("com_Mobile"), QStringLiteral("0170 555 12"));
        const qint64 id = addPerson(p);
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, id);
        type(&dialog, "editBusinessPhone", QStringLiteral("0221 77"));
        type(&dialog, "editName", QStringLiteral("Eve Ray"));
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        const PersonRecord saved = *loadPerson(*data, id);
        QCOMPARE(saved.name, QStringLiteral("Eve Ray"));
        QCOMPARE(saved.detail(QStringLiteral("com_Phone")), QStringLiteral("0221 77"));
        QCOMPARE(saved.detail(QStringLiteral("com_Mobile")), QStringLiteral("0170 555 12"));
    }

    // A relation set through the relationship editor shows as a sentence and is stored on this contact only.
    void relationThroughEditor() {
        const qint64 bobId = addPerson(bob());
        const store::Record bobBefore = row(bobId);
        int opened = 0;
        qint64 offered = 0;
        // Stands in for the relationship editor. The slot is passed by reference, so what is
        // assigned here is what the editor gets back; parent is checked because the second dialog
        // has to belong to this one.
        setRelationEditorOpener([&](QWidget* parent, Relation& relation) {
            ++opened;
            QVERIFY(qobject_cast<TsfrmContactEdit*>(parent) != nullptr);
            offered = relation.id;
            relation = {bobId, QStringLiteral("Sister")};
        });
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        type(&dialog, "editName", QStringLiteral("Ann"));
        click(&dialog, "btnRel2");
        QCOMPARE(opened, 1);
        // An empty slot is offered as NoPerson, which is how the relationship editor can tell a
        // new relation from an existing one.
        QCOMPARE(offered, qint64(NoPerson));
        QCOMPARE(text(&dialog, "txtRel2"), QStringLiteral("2.Ann is Bob's Sister"));
        QCOMPARE(part<QLabel>(&dialog, "txtRel2")->accessibleName(), QStringLiteral("2.Ann is Bob's Sister"));
        auto* button = part<QPushButton>(&dialog, "btnRel2");
        QCOMPARE(button->text(), QString());
        QVERIFY(!button->icon().isNull());
        // A filled button shows a picture and no text, so its spoken name has to come from the
        // related contact.
        QCOMPARE(button->accessibleName(), QStringLiteral("Bob"));
        QCOMPARE(text(&dialog, "txtRel1"), QStringLiteral("1.No relationship selected."));

        // The sentence is made when the slot is shown; renaming afterwards leaves it.
        type(&dialog, "editName", QStringLiteral("Anna"));
        QCOMPARE(text(&dialog, "txtRel2"), QStringLiteral("2.Ann is Bob's Sister"));
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        const PersonRecord saved = *loadPerson(*data, lastSaved());
        // btnRel2 is relations[1]. The neighbour at index 0 is checked to stay empty, which
        // catches a slot number used directly as an index.
        QCOMPARE(saved.relations[1].id, bobId);
        QCOMPARE(saved.relations[1].text, QStringLiteral("Sister"));
        QCOMPARE(saved.relations[0].id, qint64(NoPerson));
        // The relation is one-sided: Bob's row is compared whole, so not even an unrelated column
        // of his may change.
        QCOMPARE(row(bobId), bobBefore);
    }

    void relationCleared() {
        const qint64 bobId = addPerson(bob());
        const qint64 annId = addPerson(ann(bobId));
        // The opener first checks that it was handed the stored relation, then empties it.
        // NoPerson is what clears a slot, both in the display and in the saved row.
        setRelationEditorOpener([&](QWidget*, Relation& relation) {
            QCOMPARE(relation.id, bobId);
            QCOMPARE(relation.text, QStringLiteral("Sister"));
            relation = {NoPerson, QString()};
        });
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, annId);
        QCOMPARE(text(&dialog, "txtRel1"), QStringLiteral("1.Ann is Bob's Sister"));
        click(&dialog, "btnRel1");
        QCOMPARE(text(&dialog, "txtRel1"), QStringLiteral("1.No relationship selected."));
        QCOMPARE(part<QPushButton>(&dialog, "btnRel1")->text(), QStringLiteral("Select"));
        QVERIFY(part<QPushButton>(&dialog, "btnRel1")->icon().isNull());
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(loadPerson(*data, annId)->relations[0].id, qint64(NoPerson));
    }

    // A slot naming a contact that was deleted shows as empty, yet keeps its values and is stored back as it was.
    void deletedRelatedContact() {
        const qint64 bobId = addPerson(bob());
        PersonRecord p = ann(bobId);
        p.relations[2] = {bobId, QStringLiteral("Friend")};
        const qint64 annId = addPerson(p);
        // Removing Bob leaves his id in Ann's slots. The editor finds nobody under it and shows
        // the slots as empty, but must not take that as a reason to clear them on saving.
        PersonStore::instance().removePerson(*data, bobId);
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, annId);
        QCOMPARE(text(&dialog, "txtRel3"), QStringLiteral("3.No relationship selected."));
        QCOMPARE(text(&dialog, "txtRel1"), QStringLiteral("1.No relationship selected."));
        QCOMPARE(part<QPushButton>(&dialog, "btnRel3")->text(), QStringLiteral("Select"));
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        const PersonRecord saved = *loadPerson(*data, annId);
        QCOMPARE(saved.relations[2].id, bobId);
        QCOMPARE(saved.relations[2].text, QStringLiteral("Friend"));
    }

    // A slot shows what the relationship editor gave it: a sentence for a stored contact, an empty slot for a number
    // that names none, which the slot still keeps (the next editor is offered it, a save stores it); emptied, it
    // keeps no text either.
    void relationSlotsKeepWhatTheyAreGiven() {
        const qint64 bobId = addPerson(bob());
        Relation given;
        Relation offered;
        int opened = 0;
        // Answers each click with whatever given holds at that moment and records what it was
        // offered, so the test can feed one slot three different relations in turn.
        setRelationEditorOpener([&](QWidget*, Relation& relation) {
            ++opened;
            offered = relation;
            relation = given;
        });
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        type(&dialog, "editName", QStringLiteral("Ann"));
        given = {bobId, QStringLiteral("Niece")};
        click(&dialog, "btnRel4");
        QCOMPARE(text(&dialog, "txtRel4"), QStringLiteral("4.Ann is Bob's Niece"));
        // No contact has this number, so the slot has to look empty while it keeps both the number
        // and the text. The next click proves it: 12345 and "Aunt" are offered again.
        given = {12345, QStringLiteral("Aunt")};
        click(&dialog, "btnRel4");
        QCOMPARE(offered.id, bobId);
        QCOMPARE(text(&dialog, "txtRel4"), QStringLiteral("4.No relationship selected."));
        // Saves the first contact and keeps the dialog and its slots for a second one. The name is
        // emptied by it, which is why it is typed again below.
        click(&dialog, "btnAddNew");
        QVERIFY(seeded->messages.isEmpty());
        const PersonRecord kept = *loadPerson(*data, lastSaved());
        QCOMPARE(kept.relations[3].id, qint64(12345));
        QCOMPARE(kept.relations[3].text, QStringLiteral("Aunt"));

        type(&dialog, "editName", QStringLiteral("Ann"));
        // The text is given on purpose together with NoPerson: an emptied slot must drop it, so
        // that no stray word is stored.
        given = {NoPerson, QStringLiteral("Aunt")};
        click(&dialog, "btnRel4");
        QCOMPARE(offered.id, qint64(12345));
        QCOMPARE(offered.text, QStringLiteral("Aunt"));
        QCOMPARE(text(&dialog, "txtRel4"), QStringLiteral("4.No relationship selected."));
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(opened, 3);
        const PersonRecord emptied = *loadPerson(*data, lastSaved());
        QVERIFY(emptied.id != kept.id);
        for (const Relation& relation : emptied.relations) {
            QCOMPARE(relation.id, qint64(NoPerson));
            QCOMPARE(relation.text, QString());
        }
        // Slots are numbered 1 to 4: there is no other slot to reach.
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnRel0")), nullptr);
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnRel5")), nullptr);
    }

    void photoChosen_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("...") << false;
        QTest::newRow("double-click on the photo") << true;
    }

    void photoChosen() {
        QFETCH(bool, doubleClick);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(filled(200, 100, Qt::green).save(file));
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        type(&dialog, "editName", QStringLiteral("Wide"));
        // Supplies the answer of the file dialog in advance, so it has to be set before the click
        // or double-click that asks for a file.
        setNextFileNames({file});
        if (doubleClick)
            QTest::mouseDClick(part<QLabel>(&dialog, "imgPhoto"), Qt::LeftButton);
        else
            click(&dialog, "btnAddPhoto");
        QVERIFY(seeded->messages.isEmpty());
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        // The stored photo is the chosen picture made photo size, and it is what the editor showed.
        const QImage chosen = QImage::fromData(loadPerson(*data, lastSaved())->photo);
        QCOMPARE(chosen.width(), 57);
        // 200 x 100 scaled to a width of 57 would be 28.5 high. The tolerance, written without
        // division, accepts 28 and 29, so either way of rounding passes while the proportions are
        // kept.
        QVERIFY2(qAbs(chosen.height() * 200 - 57 * 100) <= 200, qPrintable(QString::number(chosen.height())));
        QCOMPARE(chosen.pixelColor(28, chosen.height() / 2), QColor(Qt::green));
        QCOMPARE(part<QLabel>(&dialog, "imgPhoto")->pixmap().size(), chosen.size());
        QCOMPARE(part<QLabel>(&dialog, "imgPhoto2")->pixmap().size(), chosen.size());
    }

    void photoRefusedOrCancelled() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.png"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The name ends in .png but the content is text, so the file must be judged by what it
            // contains.
            f.write("these are notes, not a picture");
        }
        const QByteArray before = pngOf(filled(30, 40, Qt::yellow));
        PersonRecord p;
        p.classId = 1;
        p.name = QStringLiteral("Fay");
        p.photo = before;
        const qint64 id = addPerson(p);
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, id);
        setNextFileNames({file});
        click(&dialog, "btnAddPhoto");
        // The user sees the reader's own error text unchanged, as the only message.
        QCOMPARE(texts(), QStringList{readPhotoFile(file).error});
        QVERIFY(seeded->messages.first().text.contains(QStringLiteral("notes.png")));
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::Ok);
        // The contact's earlier photo must stay in the frame after a refused file. It is converted
        // like shown() so that the two can be compared.
        const QImage beforeShown = photoInFrame(before).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown(part<QLabel>(&dialog, "imgPhoto")), beforeShown);
        QCOMPARE(part<QLabel>(&dialog, "imgPhoto")->pixmap().size(), QSize(30, 40));
        // Cancelling the file dialog changes nothing and says nothing.
        seeded->messages.clear();
        // An empty file name is what a cancelled file dialog returns.
        setNextFileNames({QString()});
        click(&dialog, "btnAddPhoto");
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(shown(part<QLabel>(&dialog, "imgPhoto")), beforeShown);
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        // The stored bytes are unchanged, so a photo that was not replaced is not encoded again on
        // saving.
        QCOMPARE(loadPerson(*data, id)->photo, before);
    }

    // A picture too large to be decoded is refused with its size, before anything is read but its header.
    void aHugePictureIsRefusedWithItsSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("why");
        // Both sides are exactly 20000 and pass the limit per side, so only the 400 million pixels
        // are refused. The expected limit is worked out from Qt's allocation limit in megabytes at
        // 4 bytes a pixel: 256 MB would give 67 million.
        QTest::newRow("20000 x 20000") << 20000 << 20000
                                       << QString::fromUtf8("20000 \u00d7 20000 pixels; at most %1 million pixels")
                                              .arg(qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4 / 1000000);
        // Just 300000 pixels, far below the first limit, so this row reaches the limit per side
        // alone.
        QTest::newRow("30000 wide") << 30000 << 10
                                    << QString::fromUtf8("30000 \u00d7 10 pixels; at most 20000 pixels a side");
    }
    void aHugePictureIsRefusedWithItsSize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("huge.png"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(testsupport::pngHeaderClaiming(quint32(width), quint32(height)));
        }
        // Makes sure the file does what it is meant for: Qt reads the claimed size from the header
        // although no such picture follows.
        QCOMPARE(QImageReader(file).size(), QSize(width, height));
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        setNextFileNames({file});
        click(&dialog, "btnAddPhoto");
        QCOMPARE(texts(),
                 QStringList{QStringLiteral("The picture \"huge.png\" is too large for a photo (%1).").arg(why)});
        QCOMPARE(seeded->messages.first().kind, MessageKind::Warning);
        QCOMPARE(shown(part<QLabel>(&dialog, "imgPhoto")), placeholderImage());
    }

    // Without a photo of its own a contact stores the placeholder: a new one, one cleared with "x", one whose stored
    // photo was missing or no picture at all.
    void placeholderStored_data() {
        QTest::addColumn<QByteArray>("stored"); // null: a new contact
        QTest::addColumn<bool>("clear");
        QTest::newRow("new contact") << QByteArray() << false;
        QTest::newRow("photo cleared") << pngOf(filled(20, 20, Qt::red)) << true;
        // An empty but non-null array. The test tells "no photo stored" from "new contact" by
        // isNull(), so this must not be shortened to QByteArray().
        QTest::newRow("no photo stored") << QByteArray("") << false;
        // Begins like a PNG but cannot be decoded, so looking at the first bytes would not be
        // enough to recognise it.
        QTest::newRow("stored photo is no picture") << QByteArray("\x89PNG garbage", 12) << false;
    }

    void placeholderStored() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, clear);
        qint64 id = 0;
        if (!stored.isNull()) {
            PersonRecord p;
            p.classId = 1;
            p.name = QStringLiteral("Gil");
            p.photo = stored;
            id = addPerson(p);
        }
        TsfrmContactEdit dialog(nullptr);
        if (id > 0)
            showEdit(dialog, id);
        else
            showNew(dialog);
        if (stored.isNull())
            type(&dialog, "editName", QStringLiteral("Gil"));
        if (clear) {
            // The stored photo has to be visible first, or the clearing below would prove nothing.
            QCOMPARE(part<QLabel>(&dialog, "imgPhoto")->pixmap().size(), QSize(20, 20));
            click(&dialog, "btnClearPhoto");
        }
        QCOMPARE(shown(part<QLabel>(&dialog, "imgPhoto")), placeholderImage());
        QCOMPARE(shown(part<QLabel>(&dialog, "imgPhoto2")), placeholderImage());
        click(&dialog, "btnSave");
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY(!dialog.isVisible());
        // Also for a stored contact opened and saved without touching the photo: the missing or
        // unreadable one is replaced by the placeholder in the row.
        QCOMPARE(loadPerson(*data, lastSaved())->photo, placeholderPhoto());
    }

    // Values out of range in a stored row open without harm. A picture number outside the list selects no icon:
    // the save is refused until the user chooses one, so no picture is made up for the contact.
    void damagedRowOpensAndMends_data() {
        QTest::addColumn<int>("storedIcon");
        QTest::addColumn<int>("shownIndex"); // -1: nothing selected
        // Valid icons are 1 to 18, shown as entries 0 to 17. 18 is the last that selects
        // something; 0, 57 and -3 fall outside on both sides.
        QTest::newRow("icon 0") << 0 << -1;
        QTest::newRow("icon 57") << 57 << -1;
        QTest::newRow("icon -3") << -3 << -1;
        QTest::newRow("icon 18, the last") << 18 << 17;
    }
    void damagedRowOpensAndMends() {
        QFETCH(int, storedIcon);
        QFETCH(int, shownIndex);
        // Appended as a raw row, since the test needs values the editor itself would not store: a
        // group and a sex that do not exist, an icon out of range and a negative relation.
        const qint64 id = data->tbPerson.append({{QStringLiteral("classId"), 999},
                                                 {QStringLiteral("ui_Name"), QStringLiteral("Odd")},
                                                 {QStringLiteral("ui_Icon"), storedIcon},
                                                 {QStringLiteral("ui_Sex"), 9},
                                                 {QStringLiteral("rel_id2"), -40}});
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, id);
        QCOMPARE(part<QComboBox>(&dialog, "cbGroup")->currentIndex(), 0);
        QCOMPARE(part<QComboBox>(&dialog, "cbIcon")->currentIndex(), shownIndex);
        QCOMPARE(part<QComboBox>(&dialog, "cbGendar")->currentText(), QStringLiteral("Unknow"));
        QCOMPARE(text(&dialog, "txtRel2"), QStringLiteral("2.No relationship selected."));
        click(&dialog, "btnSave");
        if (shownIndex < 0) {
            QCOMPARE(texts(), QStringList{"Please choice a icon for the contact."});
            QCOMPARE(seeded->messages.first().kind, MessageKind::Information);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.focusWidget(), part<QWidget>(&dialog, "cbIcon"));
            // The refused save leaves the damaged value in the row; it is replaced only once the
            // user has chosen.
            QCOMPARE(row(id).value(QStringLiteral("ui_Icon")).toInt(), storedIcon);
            // Cleared so that the check after the second save sees its messages alone.
            seeded->messages.clear();
            choose(&dialog, "cbIcon", 4);
            click(&dialog, "btnSave");
        }
        QVERIFY(seeded->messages.isEmpty());
        QVERIFY(!dialog.isVisible());
        const PersonRecord saved = *loadPerson(*data, id);
        // Entry 4 was chosen, which is icon 5. In the row with icon 18 nothing had to be chosen
        // and the stored value stays.
        const int expectedIcon = shownIndex < 0 ? 5 : storedIcon;
        QCOMPARE(saved.classId, 1);
        QCOMPARE(saved.icon, expectedIcon);
        QCOMPARE(row(id).value(QStringLiteral("ui_Icon")).toInt(), expectedIcon);
        // A negative number is cleaned up to NoPerson on saving, unlike the positive number of a
        // missing contact, which relationSlotsKeepWhatTheyAreGiven expects to be kept.
        QCOMPARE(row(id).value(QStringLiteral("rel_id2")).toLongLong(), qint64(NoPerson));
    }

    // No withModal is needed: for an id that does not exist EditContact() answers -1 at once,
    // without opening the dialog or showing a message.
    void editUnknownContact() {
        TsfrmContactEdit dialog(nullptr);
        QCOMPARE(dialog.EditContact(424242), qint64(-1));
        QVERIFY(!dialog.isVisible());
        QVERIFY(seeded->messages.isEmpty());
    }

    // A store that refuses the write shows its error; the dialog stays open and the next save still changes the
    // same contact.
    void storeErrorKeepsDialogOpen() {
        const qint64 bobId = addPerson(bob());
        const int before = data->tbPerson.count();
        TsfrmContactEdit dialog(nullptr);
        showEdit(dialog, bobId);
        type(&dialog, "editTitle", QStringLiteral("Pilot"));
        // A second connection to the same file holds SQLite's exclusive lock, so the editor's
        // write fails for real and not through a simulated error.
        store::SqlDatabase other;
        other.open(data->dbMain.path());
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        click(&dialog, "btnSave");
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().kind, MessageKind::Error);
        QVERIFY(dialog.isVisible());
        QVERIFY(saves->isEmpty());
        // The lock has to be released before the second save. That save succeeding with the title
        // still typed in shows that the failure cost the user nothing.
        other.exec(QStringLiteral("ROLLBACK"));
        other.close();
        click(&dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(lastSaved(), bobId);
        QCOMPARE(data->tbPerson.count(), before);
        QCOMPARE(loadPerson(*data, bobId)->title, QStringLiteral("Pilot"));
    }

    void cancelWritesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelWritesNothing() {
        QFETCH(bool, escape);
        const qint64 bobId = addPerson(bob());
        // All rows are kept, not just their number, so a change to Bob himself would be noticed
        // too.
        const QList<store::Record> before = data->tbPerson.rows();
        TsfrmContactEdit dialog(nullptr);
        qint64 result = 0;
        bool reached = false;
        QVERIFY(testsupport::withModal<TsfrmContactEdit>([&] { result = dialog.EditContact(bobId); },
                                                         [&](TsfrmContactEdit* d) {
                                                             reached = true;
                                                             type(d, "editName", QStringLiteral("Changed"));
                                                             if (escape)
                                                                 QTest::keyClick(part<QLineEdit>(d, "editName"),
                                                                                 Qt::Key_Escape);
                                                             else
                                                                 click(d, "btnCancel");
                                                         }));
        QVERIFY(reached);
        QCOMPARE(result, qint64(-1));
        // Cancel and Esc drop the change without asking, whereas closing the window, as in
        // closeQuestion, asks first.
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(data->tbPerson.rows(), before);
    }

    void closeQuestion_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("messageCount");
        // For each answer the columns give whether the dialog stays open, how many contacts are
        // added and how many messages appear. Yes with an empty name counts two: the question,
        // then the refused check, which also keeps the window open.
        QTest::newRow("Cancel stays") << "Hal" << int(MessageResult::Cancel) << true << 0 << 1;
        QTest::newRow("No closes") << "Hal" << int(MessageResult::No) << false << 0 << 1;
        QTest::newRow("Yes saves") << "Hal" << int(MessageResult::Yes) << false << 1 << 1;
        QTest::newRow("Yes, invalid, stays") << "" << int(MessageResult::Yes) << true << 0 << 2;
    }

    void closeQuestion() {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(int, added);
        QFETCH(int, messageCount);
        const int before = data->tbPerson.count();
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        type(&dialog, "editName", name);
        // The answer must be waiting before close(), because the question is asked during that
        // call.
        seeded->answers = {MessageResult(answer)};
        dialog.close();
        QCOMPARE(seeded->messages.size(), messageCount);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Do you want to save change?"));
        QCOMPARE(seeded->messages.first().kind, MessageKind::Confirmation);
        QCOMPARE(seeded->messages.first().buttons, MessageButtons::YesNoCancel);
        if (messageCount > 1)
            QCOMPARE(seeded->messages.at(1).text, QStringLiteral("Please fill in the name blank."));
        QCOMPARE(dialog.isVisible(), open);
        QCOMPARE(data->tbPerson.count(), before + added);
        QCOMPARE(lastSaved() > 0, added == 1);
    }

    // Enter moves on like Tab but stays within the page: the last edit of the Personal and
    // Business pages returns to the first. The memo is the exception, since Enter has to make a
    // new line there.
    void enterKey_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("company to group") << "editCompany"
                                          << "cbGroup";
        QTest::newRow("gender to name") << "cbGendar"
                                        << "editName";
        QTest::newRow("private AOL to private phone") << "editPersonAol"
                                                      << "editPersonPhone";
        QTest::newRow("business AOL to business phone") << "editBusinessAol"
                                                        << "editBusinessPhone";
        QTest::newRow("name to title") << "editName"
                                       << "editTitle";
        QTest::newRow("group to icon") << "cbGroup"
                                       << "cbIcon";
        QTest::newRow("month to day") << "editMonth"
                                      << "editDay";
        QTest::newRow("year to box") << "editYear"
                                     << "chkBirthday";
        QTest::newRow("private phone to mobile") << "editPersonPhone"
                                                 << "editPersonMobile";
        QTest::newRow("business address to second line") << "editBusinessAddress1"
                                                         << "editBusinessAddress2";
        QTest::newRow("memo keeps") << "editMemo"
                                    << "editMemo";
    }

    void enterKey() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TsfrmContactEdit dialog(nullptr);
        showNew(dialog);
        auto* start = part<QWidget>(&dialog, from);
        showPageOf(&dialog, start);
        start->setFocus();
        QCOMPARE(dialog.focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget()->objectName(), to);
        // The cast succeeds only for the memo row, where the focus staying put is not enough: the
        // line break must have arrived.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(start))
            QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
        // Enter must not press a default button, so the dialog stays open and nothing is saved.
        // The seeded store starts with one contact, hence the count of 1.
        QVERIFY(dialog.isVisible());
        QVERIFY(seeded->messages.isEmpty());
        QCOMPARE(data->tbPerson.count(), 1);
    }
};

// Creates the application object that the widgets need and runs the private slots as tests. The
// moc file is included below because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TestContactEdit)
#include "tst_contactedit.moc"
