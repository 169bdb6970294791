// The contact detail card, shown in a panel of the contacts page's size and driven with the mouse and keyboard
// against a real seeded personal database: the rows packed from the top, the birthday bars, selecting and editing
// items in place, the mouse wheel, the memo strip and photos. The row layout is also checked without widgets.

#include "contacts/CardLayout.h"
#include "contacts/ContactCard.h"
#include "contacts/MemoStrip.h"
#include "contacts/PersonInterchange.h"
#include "contacts/PersonStore.h"
#include "contacts/Photo.h"
#include "core/Clock.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Heard.h"
#include "Messages.h"
#include "Parts.h"
#include "SeededStore.h"

#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace contacts;
using testsupport::heard;
using testsupport::part;

namespace {

// Second entry heard on the biorhythm bars, their frames and their captions, after the percent or
// the caption text.
const QString CycleHint = QStringLiteral("Double click to show biorhythm analyse report");
// The seeded store's clock is set to this date in init(), so ages in days stay the same whenever
// the tests run.
const QDate Today(2026, 3, 10);

// A contact from "field=value" pairs; "birthday" takes a day count before today.
PersonRecord contact(const QStringList& fields, const QString& name = QStringLiteral("Bea")) {
    // Fields without a branch of their own below go to setDetail under the name given, so a test
    // can fill phones, addresses and mail without further code here.
    PersonRecord p;
    p.name = name;
    p.classId = 1;
    for (const QString& pair : fields) {
        const QString field = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so a value may contain that character itself.
        const QString value = pair.section(QLatin1Char('='), 1);
        // "birthday=9000" becomes the date 9000 days before Today, which lets the bar tests name
        // the age in days directly.
        if (field == QLatin1String("birthday"))
            p.birthday = Today.addDays(-value.toInt());
        else if (field == QLatin1String("ui_Title"))
            p.title = value;
        else if (field == QLatin1String("ui_Company"))
            p.company = value;
        else if (field == QLatin1String("ui_Memo"))
            p.memo = value;
        else
            p.setDetail(field, value);
    }
    return p;
}

// What the layout placed, one "valueLabel top caption" line per row, the caption "-" for none.
QStringList described(const CardLayout& layout) {
    // A placed row holds an index into cardRows(), and the label name is looked up there. A row
    // standing at 120 with its caption reads "homePhone 120 constPhoneHome".
    QStringList lines;
    for (const PlacedRow& row : layout.rows)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(QString::fromLatin1(cardRows()[size_t(row.row)].value))
                     .arg(row.top)
                     .arg(row.caption.isEmpty() ? QStringLiteral("-") : row.caption);
    return lines;
}

// Encodes a single-coloured picture in memory, so the photo tests need no image files. The bytes
// are filled through the buffer, which has to be open for writing before the image is saved.
QByteArray pngOf(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Long enough to wrap to more than twice the strip's height, which memoScrolls checks before it
// relies on it; a drag to offset 29 also stays inside the text.
const QString LongMemo =
    QStringLiteral("Met at the spring fair. Prefers calls in the evening, never before nine. Birthday present ideas: "
                   "books on gardening, a good umbrella, tea from the corner shop. Ask about the new house.");

} // namespace

class TestContactCard : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Owns the widget tree, including the card and the list below, which are plain pointers into
    // it.
    std::unique_ptr<QWidget> page;
    QLineEdit* list = nullptr; // stands in for the page's contact list, which takes the focus elsewhere
    // Belongs to its parent panel and dies with the page; cleanup() only clears the pointer.
    TContactCard* card = nullptr;

    qint64 add(const PersonRecord& p) { return writePerson(seeded->data(), p); }

    // Adds a new row on each call, so two calls in one test mean a change from one contact to
    // another. To show the same contact again, call ShowContactCard with the returned id.
    qint64 show(const PersonRecord& p) {
        const qint64 id = add(p);
        card->ShowContactCard(id);
        return id;
    }

    // Looks from the page down, and the type defaults to QLabel because most parts asked for are
    // labels. Other widgets need their type named, as in at<QWidget>("spacer").
    template <typename T = QLabel> T* at(const char* name) { return part<T>(page.get(), name); }

    // Reads the row anew from the database, so a test can tell a stored value from one that merely
    // stands in a label.
    std::optional<PersonRecord> stored(qint64 id) { return loadPerson(seeded->data(), id); }

    // Plays the events of a real double click: the first click selects the item, then the
    // double-click event arrives, then the button is released. Without the first click the item
    // would not be selected beforehand.
    static void doubleClick(QWidget* target) {
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseDClick(target, Qt::LeftButton);
        QTest::mouseRelease(target, Qt::LeftButton);
    }

    // The band is found by its object name; it is hidden while the card lacks the focus.
    QWidget* highlightBand() { return at<QWidget>("imgDetailBack"); }

    // The value labels that show, by name.
    QStringList shownValues() {
        // Follows the order of cardRows(), so expected lists are written in card order.
        // isVisible() also asks the ancestors, so the page has to be on screen for a label to
        // count.
        QStringList names;
        for (const CardRowDef& def : contacts::cardRows())
            if (at(def.value)->isVisible())
                names << QString::fromLatin1(def.value);
        return names;
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        // Applied once to the application, before init() creates the first widget.
        skin::applySkin(*qApp);
    }

    void init() {
        // The store is given a fixed clock, half past nine on Today; bars() later moves it through
        // seeded->clock.
        seeded = std::make_unique<testsupport::SeededStore>(QDateTime(Today, QTime(9, 30)));
        page = std::make_unique<QWidget>();
        page->setObjectName(QStringLiteral("fContacts"));
        page->resize(607, 343);
        // A focus target outside the card. Tests give it the focus to see what the card does when
        // it loses its own.
        list = skin::place(new QLineEdit(page.get()), 160, 32, 137, 20);
        list->setObjectName(QStringLiteral("lbPerson"));
        QWidget* palDetail = skin::panel(page.get(), "palDetail", 304, 16, 289, 281);
        card = new TContactCard(palDetail);
        page->show();
        // Focus only works in an active window. Without this wait the hasFocus() checks and the
        // focus-driven highlight would depend on how fast the window system is.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // Each test starts with the focus outside the card, so the highlight is hidden and the
        // wheel is not taken until the test clicks into it.
        list->setFocus();
    }

    void cleanup() {
        // The pointers are cleared first, since deleting the page deletes both widgets. The page
        // then goes before the store, so the card does not outlive the database it reads.
        card = nullptr;
        list = nullptr;
        page.reset();
        seeded.reset();
    }

    // The packing rule itself, without widgets.
    void layoutRows_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");
        // The top of the spacer, which follows the last row and so marks where the content ends.
        QTest::addColumn<int>("spacer");

        // Shows the birthday block moving everything by 112. Without it the phone stands at 120,
        // the fax 24 lower at 144, the e-mail opens a new section 32 lower at 176 and the spacer
        // follows at 200. With it the same steps give 232, 256, 288 and 312.
        QTest::newRow("worked example with birthday")
            << QStringList{"birthday=9000", "home_Phone=111", "com_Fax=222", "com_Email=a@b.c"}
            << QStringList{"homePhone 232 constPhoneHome", "comFax 256 constFaxWork", "comEmail 288 constEmailWork"}
            << 312;
        QTest::newRow("worked example without birthday")
            << QStringList{"home_Phone=111", "com_Fax=222", "com_Email=a@b.c"}
            << QStringList{"homePhone 120 constPhoneHome", "comFax 144 constFaxWork", "comEmail 176 constEmailWork"}
            << 200;
        // With no rows at all the spacer stands where the first phone would, at 120.
        QTest::newRow("name only") << QStringList{} << QStringList{} << 120;
        // The birthday is not one of the rows, so the list stays empty, yet it moves the spacer
        // from 120 to 232.
        QTest::newRow("birthday only") << QStringList{"birthday=1"} << QStringList{} << 232;
        QTest::newRow("three phones, 24 apart")
            << QStringList{"home_Phone=1", "com_Phone=2", "com_Fax=3"}
            << QStringList{"homePhone 120 constPhoneHome", "comPhone 144 constPhoneWork", "comFax 168 constFaxWork"}
            << 192;
        // The first row is at 128 and not at 120, since a mobile number opens a section other than
        // the phones. From there 24 separates rows of one section (128 to 152) and 32 opens the
        // next one (152 to 184). The last row at 368 puts the spacer at 392.
        QTest::newRow("every section: 32 before its first row, 24 after")
            << QStringList{"home_Mobile=1", "com_Mobile=2", "home_Email=3", "com_Homepage=4", "home_ICQ=5",
                           "home_AOL=6",    "com_MSN=7",    "home_State=8", "com_Zip=9"}
            << QStringList{"homeMobile 128 constMobileHome", "comMobile 152 constMobileWork",
                           "homeEmail 184 constEmailHome",   "comHomepage 216 constWebWork",
                           "homeIcq 248 constIcqHome",       "homeAol 272 constAolHome",
                           "comMsn 304 constMsnWork",        "homeState 336 constStateHome",
                           "comZip 368 constZipcodeWork"}
            << 392;
        // The address caption goes to the first line that has text. With the first line empty that
        // is the second, which then takes the top place in its section.
        QTest::newRow("home address, second line only")
            << QStringList{"home_Addr2=Flat 4", "home_Zip=1234"}
            << QStringList{"homeAddr2 128 constAddressHome", "homeZip 152 constZipcodeHome"} << 176;
        // The first line has the caption, so the second one stands 24 lower with none, written
        // "-".
        QTest::newRow("home address, both lines")
            << QStringList{"home_Addr1=1 Main St", "home_Addr2=Flat 4"}
            << QStringList{"homeAddr1 128 constAddressHome", "homeAddr2 152 -"} << 176;
        // Both addresses are sections of their own: the work address starts 32 below the home one
        // (128 to 160), even when only its second line is filled.
        QTest::newRow("work address, second line only, after the home address")
            << QStringList{"home_Addr1=1 Main St", "com_Addr2=Unit 7", "com_State=NSW"}
            << QStringList{"homeAddr1 128 constAddressHome", "comAddr2 160 constAddressWork",
                           "comState 184 constStateWork"}
            << 208;
    }

    void layoutRows() {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        QFETCH(int, spacer);
        // The layout is computed from the record alone, so these rows test the arithmetic without
        // any label being moved.
        const CardLayout layout = layoutCard(contact(fields));
        QCOMPARE(described(layout), rows);
        QCOMPARE(layout.spacerTop, spacer);
    }

    void editedFields_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        // The name as the person table spells it, which can differ in letter case from the one
        // derived from the label.
        QTest::addColumn<QString>("schemaField");
        QTest::addColumn<int>("length");
        QTest::newRow("title") << "lblTitle"
                               << "ui_Title"
                               << "ui_Title" << 32;
        QTest::newRow("company") << "lblCompany"
                                 << "ui_Company"
                                 << "ui_Company" << 32;
        QTest::newRow("home phone") << "homePhone"
                                    << "home_Phone"
                                    << "home_Phone" << 32;
        QTest::newRow("work fax") << "comFax"
                                  << "com_Fax"
                                  << "com_Fax" << 32;
        // The label homeIcq gives the field home_Icq, while the table calls it home_ICQ;
        // personField has to bridge the two, or the value would not be found.
        QTest::newRow("letter case of ICQ") << "homeIcq"
                                            << "home_Icq"
                                            << "home_ICQ" << 32;
        // Zip codes and states hold 16 characters, the other fields listed here 32.
        QTest::newRow("home zip") << "homeZip"
                                  << "home_Zip"
                                  << "home_Zip" << 16;
        QTest::newRow("work state") << "comState"
                                    << "com_State"
                                    << "com_State" << 16;
        // An empty field name is the sign for "not editable". It passes through personField as
        // empty and has length 0, so name, birthday and captions need no separate check.
        QTest::newRow("name is not edited here") << "lblName"
                                                 << ""
                                                 << "" << 0;
        QTest::newRow("birthday") << "lblBirthday"
                                  << ""
                                  << "" << 0;
        QTest::newRow("caption") << "constPhoneHome"
                                 << ""
                                 << "" << 0;
    }

    void editedFields() {
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(QString, schemaField);
        QFETCH(int, length);
        QCOMPARE(editedFieldFor(label), field);
        QCOMPARE(personField(field), schemaField);
        QCOMPARE(fieldLength(field), length);
    }

    // No contact is shown here: these are the positions and states straight after construction.
    void controls() {
        QCOMPARE(at<QWidget>("scrollboxDetail")->geometry(), QRect(1, 1, 270, 240));
        QVERIFY(at<QWidget>("scrollboxDetail")->focusPolicy() & Qt::ClickFocus);
        auto* bar = at<QScrollBar>("scrollContacts");
        // The bar joins the viewport without a gap: the viewport starts at 1 and is 270 wide, so
        // the bar begins at 271, with the same top and height.
        QCOMPARE(bar->geometry(), QRect(271, 1, 17, 240));
        QCOMPARE(bar->singleStep(), 32);
        QCOMPARE(bar->pageStep(), 96);
        QCOMPARE(at<QWidget>("palPhoto")->geometry(), QRect(24, 16, 65, 73));
        // Relative to its frame, leaving 4 pixels on each side: 4 + 57 + 4 = 65 across and 4 + 65
        // + 4 = 73 down.
        QCOMPARE(at<QWidget>("imgPhoto")->geometry(), QRect(4, 4, 57, 65));
        QCOMPARE(at("lblName")->geometry(), QRect(96, 16, 169, 19));
        QCOMPARE(at("lblName")->font().pixelSize(), 16);
        QVERIFY(at("lblName")->font().bold());
        QCOMPARE(at("lblTitle")->geometry(), QRect(96, 48, 169, 24));
        QCOMPARE(at("lblCompany")->geometry(), QRect(96, 64, 169, 24));
        QCOMPARE(at("constPhysical")->geometry(), QRect(8, 136, 77, 24));
        QCOMPARE(at("constPhysical")->font().pixelSize(), 11);
        QVERIFY(at("constPhysical")->font().bold());
        QCOMPARE(at("constPhysical")->palette().color(QPalette::WindowText), skin::colorFromValue(5056000));
        QCOMPARE(at("constPhysical")->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(at<QWidget>("imgBarBack2")->geometry(), QRect(96, 162, 161, 21));
        // The coloured strip lies 3 pixels inside its frame: frames start at x 96, so the strip
        // starts at 99, and 21 minus twice 3 gives the height of 15.
        QCOMPARE(at<QWidget>("imgBar3")->pos(), QPoint(99, 189));
        QCOMPARE(at<QWidget>("imgBar3")->height(), 15);
        QCOMPARE(at<QWidget>("lblMemo")->geometry(), QRect(1, 252, 287, 28));
        QCOMPARE(at<QWidget>("palLine")->size(), QSize(250, 1));
        auto* scroll = at<QPushButton>("btnScroll");
        QCOMPARE(scroll->geometry(), QRect(254, 262, 33, 17));
        QCOMPARE(scroll->text(), QStringLiteral("Scroll"));
        QVERIFY(scroll->isCheckable());
        // Down from the start, so a memo begins to move as soon as a contact with one is shown.
        QVERIFY(scroll->isChecked());
        QCOMPARE(at<QPushButton>("btnDetailOk")->text(), QStringLiteral("O"));
        QCOMPARE(at<QPushButton>("btnDetailOk")->size(), QSize(18, 17));
        // The two buttons must not take the focus, so that the editing line keeps it while they
        // are clicked.
        QCOMPARE(at<QPushButton>("btnDetailOk")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(at<QPushButton>("btnDetailCancel")->text(), QStringLiteral("X"));
        QCOMPARE(at<QPushButton>("btnDetailCancel")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(at<QWidget>("editDetail")->size(), QSize(113, 20));
        QCOMPARE(at<QWidget>("spacer")->size(), QSize(50, 5));
        // Asked with isHidden() because it reports the widget's own state, whatever its ancestors
        // do.
        for (const char* hidden : {"imgDetailBack", "editDetail", "btnDetailOk", "btnDetailCancel"})
            QVERIFY2(at<QWidget>(hidden)->isHidden(), hidden);
        // Only the description is checked, since the name in front of it changes with the item
        // being edited; editStores compares both.
        QCOMPARE(heard(at<QWidget>("editDetail")).last(), QStringLiteral("Modify the selected item"));
        QCOMPARE(heard(at<QWidget>("btnDetailOk")), (QStringList{"O", "Apply modify to the selected item"}));
        QCOMPARE(heard(at<QWidget>("btnDetailCancel")), (QStringList{"X", "Cancel modify to the selected item"}));
    }

    // The packing on the card itself, captions beside their values, with the biorhythm commands following the
    // birthday.
    void rowsOnCard_data() {
        // The same contacts as the two worked examples of layoutRows, so the tops on the real
        // labels must equal those the layout computed.
        QTest::addColumn<bool>("birthday");
        QTest::addColumn<QList<int>>("tops");
        QTest::addColumn<int>("spacer");
        QTest::newRow("with birthday") << true << QList<int>{232, 256, 288} << 312;
        QTest::newRow("without birthday") << false << QList<int>{120, 144, 176} << 200;
    }

    void rowsOnCard() {
        QFETCH(bool, birthday);
        QFETCH(QList<int>, tops);
        QFETCH(int, spacer);
        QStringList fields{"home_Phone=555 0101", "com_Fax=555 0199", "com_Email=bea@example.org"};
        if (birthday)
            fields << "birthday=12000";
        // Created before the contact is shown, so the count of one below means that a single show
        // announces its state once.
        QSignalSpy available(card, &TContactCard::biorhythmAvailable);
        show(contact(fields));

        QCOMPARE(available.count(), 1);
        QCOMPARE(available.first().first().toBool(), birthday);
        QCOMPARE(shownValues(), (QStringList{"homePhone", "comFax", "comEmail"}));
        const char* values[] = {"homePhone", "comFax", "comEmail"};
        const char* captions[] = {"constPhoneHome", "constFaxWork", "constEmailWork"};
        for (int i = 0; i < 3; ++i) {
            // A value and its caption share top and height: captions fill x 8 to 85, values start
            // at 96.
            QCOMPARE(at(values[i])->geometry(), QRect(96, tops[i], 169, 24));
            QCOMPARE(at(captions[i])->geometry(), QRect(8, tops[i], 77, 24));
            QVERIFY(at(captions[i])->isVisible());
        }
        QCOMPARE(at("comFax")->text(), QStringLiteral("555 0199"));
        QCOMPARE(at<QWidget>("spacer")->y(), spacer);
        // The birthday line, the three cycle captions and the bars appear and vanish together.
        for (const char* name : {"constBirthday", "lblBirthday", "constPhysical", "constEmotional", "constIntellectual",
                                 "imgBar1", "imgBar2", "imgBar3", "imgBarBack1", "imgBarBack3"})
            QCOMPARE(at<QWidget>(name)->isVisible(), birthday);
        if (birthday) {
            QCOMPARE(at("lblBirthday")->y(), 112);
            // Formatted through the default locale like the card does, so the test passes on
            // machines with other date formats.
            QCOMPARE(at("lblBirthday")->text(), QLocale().toString(Today.addDays(-12000), QLocale::ShortFormat));
        }
    }

    void nameOnly() {
        // A full contact first: nothing of it may stay behind.
        show(contact({"birthday=100", "home_Phone=1", "com_Addr2=2", "home_Zip=3", "ui_Title=Dr", "ui_Memo=Hello"}));
        QVERIFY(!shownValues().isEmpty());
        // Created after the first contact, so it counts the second one alone.
        QSignalSpy available(card, &TContactCard::biorhythmAvailable);
        const qint64 id = show(contact({}, QStringLiteral("Carl")));

        QCOMPARE(card->shownId(), id);
        QCOMPARE(at("lblName")->text(), QStringLiteral("Carl"));
        // A missing title or company is shown as one blank, not as an empty text, and the label
        // stays visible, so it can still be selected and edited.
        QCOMPARE(at("lblTitle")->text(), QStringLiteral(" "));
        QCOMPARE(at("lblCompany")->text(), QStringLiteral(" "));
        for (const char* always : {"lblName", "lblTitle", "lblCompany", "imgPhoto"})
            QVERIFY2(at<QWidget>(always)->isVisible(), always);
        QVERIFY(!at("imgPhoto")->pixmap().isNull());
        QCOMPARE(shownValues(), QStringList{});
        // Some rows have no caption name of their own, such as a second address line; an empty
        // name cannot be looked up and is skipped.
        for (const CardRowDef& def : contacts::cardRows())
            if (*def.caption != '\0')
                QVERIFY2(at(def.caption)->isHidden(), def.caption);
        QVERIFY(at("constBirthday")->isHidden());
        QCOMPARE(at<QWidget>("spacer")->y(), 120);
        QCOMPARE(available.count(), 1);
        QCOMPARE(available.first().first().toBool(), false);
        // Showing a contact selects its title, even when that title is blank.
        QCOMPARE(card->selectedItem(), at("lblTitle"));
    }

    void addressCaptions_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("captionRow");
        // The line expected without a caption; empty when the contact has only one address line.
        QTest::addColumn<QString>("bareRow");
        QTest::newRow("home, second line only") << QStringList{"home_Addr2=Flat 4"} << "constAddressHome"
                                                << "homeAddr2" << QString();
        QTest::newRow("home, both lines")
            << QStringList{"home_Addr1=1 Main St", "home_Addr2=Flat 4"} << "constAddressHome"
            << "homeAddr1"
            << "homeAddr2";
        QTest::newRow("work, second line only") << QStringList{"com_Addr2=Unit 7"} << "constAddressWork"
                                                << "comAddr2" << QString();
        QTest::newRow("work, both lines") << QStringList{"com_Addr1=2 Quay", "com_Addr2=Unit 7"} << "constAddressWork"
                                          << "comAddr1"
                                          << "comAddr2";
    }

    void addressCaptions() {
        QFETCH(QStringList, fields);
        QFETCH(QString, caption);
        QFETCH(QString, captionRow);
        QFETCH(QString, bareRow);
        show(contact(fields));
        QLabel* captionLabel = part<QLabel>(page.get(), caption);
        QVERIFY(captionLabel->isVisible());
        QCOMPARE(captionLabel->y(), part<QLabel>(page.get(), captionRow)->y());
        QCOMPARE(captionLabel->text(),
                 caption.endsWith("Home") ? QStringLiteral("Address home") : QStringLiteral("Address work"));
        // With a single address line there is no bare row left to check.
        if (bareRow.isEmpty())
            return;
        // No caption of any kind stands beside the second line.
        const int top = part<QLabel>(page.get(), bareRow)->y();
        QVERIFY(part<QLabel>(page.get(), bareRow)->isVisible());
        // Goes through every visible caption label, not just the address ones, so a caption left
        // at that height by another section is found too.
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->objectName().startsWith("const") && label->isVisible())
                QVERIFY2(label->y() != top, qPrintable(label->objectName()));
    }

    void bars_data() {
        // The three cycles run over 23, 28 and 33 days. The number of days lived, taken modulo
        // each, gives the phase, and its sine gives the percent.
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("widths");
        // At phase zero the sine is 0 and the strip has its middle width of 78; positive values
        // make it longer, negative ones shorter.
        QTest::newRow("the birthday itself") << 0 << QStringList{"0%", "0%", "0%"} << QList<int>{78, 78, 78};
        // 9200 is 400 times 23, so the first cycle is back at zero, while 16 of 28 and 26 of 33
        // days are gone in the others.
        QTest::newRow("400 physical periods") << 9200 << QStringList{"0%", "-43%", "-97%"} << QList<int>{78, 45, 4};
        // Percentages are cut off, not rounded: sin(2π · 5 / 23) is about 0.979 and reads 97%.
        QTest::newRow("five days") << 5 << QStringList{"97%", "90%", "81%"} << QList<int>{153, 147, 140};
        // 10000 days leave 18 of 23, 4 of 28 and 1 of 33. The first reads -97% like the last cycle
        // at 9200 days, but the strip is 3 wide instead of 4, so the width is not taken from the
        // shortened percent.
        QTest::newRow("10000 days") << 10000 << QStringList{"-97%", "78%", "18%"} << QList<int>{3, 138, 92};
        // Day 17 is the whole day closest to three quarters of 23, the low point of the sine. The
        // strip still keeps 2 pixels and does not vanish.
        QTest::newRow("physical trough") << 17 << QStringList{"-99%", "-62%", "-9%"} << QList<int>{2, 31, 71};
    }

    void bars() {
        QFETCH(int, days);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, widths);
        show(contact({QStringLiteral("birthday=%1").arg(days)}));
        for (int i = 0; i < 3; ++i) {
            auto* bar = part<QLabel>(page.get(), QStringLiteral("imgBar%1").arg(i + 1));
            auto* frame = part<QWidget>(page.get(), QStringLiteral("imgBarBack%1").arg(i + 1));
            QCOMPARE(bar->width(), widths[i]);
            QCOMPARE(bar->text(), texts[i]);
            QCOMPARE(heard(bar), (QStringList{texts[i], CycleHint}));
            // The frame says the same as its strip, so the value can also be reached where a strip
            // is only a few pixels wide.
            QCOMPARE(heard(frame), (QStringList{texts[i], CycleHint}));
            // A strip must stay inside its frame at both extremes, from 2 to 153 pixels.
            QVERIFY(frame->geometry().contains(bar->geometry()));
        }
        // The bars read today from the clock: on the birthday itself every cycle stands at zero.
        seeded->clock = QDateTime(Today.addDays(-days), QTime(9, 30));
        card->ShowBiorhythmBars(Today.addDays(-days));
        for (const char* name : {"imgBar1", "imgBar2", "imgBar3"}) {
            QCOMPARE(at(name)->text(), QStringLiteral("0%"));
            QCOMPARE(at(name)->width(), 78);
        }
    }

    void bar_colours() {
        // Five days give strips 153, 147 and 140 wide, long enough for a point near the right end
        // to lie beyond the centred text.
        show(contact({"birthday=5"}));
        const QImage shot = card->grab().toImage();
        const QList<int> colours{4179597, 2169071, 12615680};
        for (int i = 0; i < 3; ++i) {
            auto* bar = part<QWidget>(page.get(), QStringLiteral("imgBar%1").arg(i + 1));
            // A point near the strip's right end, clear of the percent text.
            const QPoint inside = bar->mapTo(card, QPoint(bar->width() - 3, bar->height() / 2));
            QCOMPARE(shot.pixelColor(inside), skin::colorFromValue(colours[i]));
        }
    }

    // What is read out first is the text a label shows, so a phone number is heard as the number
    // and not as the name of its field.
    void accessibleNames() {
        show(contact({"home_Phone=555 0101", "com_Email=bea@example.org", "ui_Title=Engineer", "ui_Memo=Call after six",
                      "birthday=5"}));
        QCOMPARE(heard(at("homePhone")).first(), QStringLiteral("555 0101"));
        QCOMPARE(heard(at("comEmail")).first(), QStringLiteral("bea@example.org"));
        QCOMPARE(heard(at("constPhoneHome")).first(), QStringLiteral("Phone home"));
        QCOMPARE(heard(at("lblName")).first(), QStringLiteral("Bea"));
        QCOMPARE(heard(at("lblTitle")).first(), QStringLiteral("Engineer"));
        QCOMPARE(heard(at("constIntellectual")), (QStringList{"Intellectual", CycleHint}));
        QCOMPARE(heard(at("imgBar1")).first(), QStringLiteral("97%"));
        QCOMPARE(heard(at<QWidget>("lblMemo")).first(), QStringLiteral("Call after six"));
    }

    void highlightPlacement_data() {
        // The widget that receives the click; the selected item can be another one, as with the
        // bars.
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QRect>("band");
        // The band is 21 high and starts one pixel below the top of its label: title 48 gives 49,
        // first phone 232 gives 233. Title and company stand beside the photo and get a narrow
        // band from x 94; the rows below get one from x 12 that covers caption and value.
        QTest::newRow("title") << "lblTitle"
                               << "lblTitle" << QRect(94, 49, 173, 21);
        QTest::newRow("company") << "lblCompany"
                                 << "lblCompany" << QRect(94, 65, 173, 21);
        QTest::newRow("birthday") << "lblBirthday"
                                  << "lblBirthday" << QRect(12, 113, 253, 21);
        QTest::newRow("caption") << "constPhoneHome"
                                 << "constPhoneHome" << QRect(12, 233, 253, 21);
        QTest::newRow("value") << "comFax"
                               << "comFax" << QRect(12, 257, 253, 21);
        // A click on a strip or its frame selects the caption of that cycle, and the band is
        // placed by that caption: 160 gives 161.
        QTest::newRow("emotional bar") << "imgBar2"
                                       << "constEmotional" << QRect(12, 161, 253, 21);
        QTest::newRow("intellectual frame") << "imgBarBack3"
                                            << "constIntellectual" << QRect(12, 185, 253, 21);
    }

    void highlightPlacement() {
        QFETCH(QString, clicked);
        QFETCH(QString, selected);
        QFETCH(QRect, band);
        show(contact({"birthday=300", "home_Phone=1", "com_Fax=2"}));
        // The title is already selected, but nothing is highlighted while the list has the focus.
        QVERIFY(highlightBand()->isHidden());
        QTest::mouseClick(part<QWidget>(page.get(), clicked), Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(card->selectedItem()->objectName(), selected);
        QVERIFY(highlightBand()->isVisible());
        QCOMPARE(highlightBand()->geometry(), band);
        // The click brought the focus into the card, and with it the wheel.
        QVERIFY(card->takesWheel());
        // Behind every label.
        const QList<QObject*> siblings = highlightBand()->parent()->children();
        // Sibling widgets are stacked in the order of their parent's child list, so the first
        // child is the one painted beneath the others.
        QCOMPARE(siblings.first(), highlightBand());
    }

    // A click on the name or the photo, or the focus coming back, selects the last item again.
    void selectAgain() {
        show(contact({"home_Phone=1", "com_Fax=2"}));
        QTest::mouseClick(at("comFax"), Qt::LeftButton);
        // Losing the focus hides the band but does not forget the selected item; the two ways back
        // below depend on that.
        list->setFocus();
        QVERIFY(highlightBand()->isHidden());
        QTest::mouseClick(at("lblName"), Qt::LeftButton);
        QCOMPARE(card->selectedItem(), at("comFax"));
        QVERIFY(highlightBand()->isVisible());
        QCOMPARE(highlightBand()->y(), at("comFax")->y() + 1);

        list->setFocus();
        QVERIFY(highlightBand()->isHidden());
        // Focus arriving by keyboard must restore the highlight just like a click, without a mouse
        // position to choose an item from.
        at<QWidget>("scrollboxDetail")->setFocus(Qt::TabFocusReason);
        QVERIFY(highlightBand()->isVisible());
        QCOMPARE(highlightBand()->y(), at("comFax")->y() + 1);

        // Showing a contact selects its title.
        card->ShowContactCard(card->shownId());
        QCOMPARE(card->selectedItem(), at("lblTitle"));
        QCOMPARE(highlightBand()->geometry(), QRect(94, 49, 173, 21));
    }

    void editStores_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("maxLength");
        // The name heard on the editing line, which is the wording of the item's caption, so that
        // a listener knows what is being changed.
        QTest::addColumn<QString>("spoken");
        QTest::newRow("title") << "lblTitle"
                               << "ui_Title"
                               << "Engineer" << 32 << "Title";
        // Takes the field with the differing letter case through the whole path, from the label to
        // the stored value and back.
        QTest::newRow("ICQ, in another letter case") << "homeIcq"
                                                     << "home_ICQ"
                                                     << "12345" << 32 << "ICQ home";
        QTest::newRow("work zip") << "comZip"
                                  << "com_Zip"
                                  << "2000" << 16 << "Zipcode work";
    }

    void editStores() {
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(int, maxLength);
        QFETCH(QString, spoken);
        const qint64 id = show(contact({"ui_Title=Engineer", "home_ICQ=12345", "com_Zip=2000", "home_Phone=1"}));
        auto* value = part<QLabel>(page.get(), label);
        // Remembered before editing starts, so the row can be shown to stay in place afterwards.
        const int top = value->y();
        doubleClick(value);

        auto* edit = at<QLineEdit>("editDetail");
        QVERIFY(edit->isVisible());
        QVERIFY(edit->hasFocus());
        QVERIFY(card->takesWheel());
        QCOMPARE(edit->text(), before);
        QCOMPARE(edit->maxLength(), maxLength);
        QCOMPARE(heard(edit), (QStringList{spoken, QStringLiteral("Modify the selected item")}));
        // The editing line lies on the band, at top + 1. The buttons are 17 high against the
        // band's 21, so two pixels more centre them on it, at top + 3.
        QCOMPARE(edit->y(), highlightBand()->y());
        QCOMPARE(highlightBand()->y(), top + 1);
        QCOMPARE(at<QWidget>("btnDetailOk")->y(), top + 3);
        QCOMPARE(at<QWidget>("btnDetailCancel")->geometry(), QRect(237, top + 3, 18, 17));
        QVERIFY(at<QWidget>("btnDetailOk")->isVisible());

        edit->selectAll();
        // Types more than a field can hold. After selectAll() the keys replace the old text, and
        // the line stops at its maximum, 32 or 16 characters.
        QTest::keyClicks(edit, QString(40, QLatin1Char('7')));
        QCOMPARE(edit->text().size(), maxLength);
        QTest::mouseClick(at<QPushButton>("btnDetailOk"), Qt::LeftButton);

        const QString expected(maxLength, QLatin1Char('7'));
        // The row in the table, the label and the name heard must agree, because the label is
        // updated in place without the contact being shown anew.
        QCOMPARE(stored(id)->text(field), expected);
        QCOMPARE(value->text(), expected);
        QCOMPARE(heard(value).first(), expected);
        QVERIFY(edit->isHidden());
        QVERIFY(at<QWidget>("btnDetailOk")->isHidden());
        // The editing line has gone but the card still has the focus, so the item stays
        // highlighted.
        QVERIFY(highlightBand()->isVisible());
        QCOMPARE(value->y(), top);
        QVERIFY(seeded->messages.isEmpty());
    }

    // An emptied value keeps its row, blank, until the contact is shown again.
    void emptiedValueLeavesBlankRow() {
        // Phone at 120, fax at 144 and spacer at 168; the first checks after storing require
        // exactly these tops still, so that rows do not jump under the mouse.
        const qint64 id = show(contact({"home_Phone=555 0101", "com_Fax=555 0199"}));
        doubleClick(at("homePhone"));
        auto* edit = at<QLineEdit>("editDetail");
        QVERIFY(edit->isVisible());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::mouseClick(at<QPushButton>("btnDetailOk"), Qt::LeftButton);

        // An emptied field is stored as empty; it does not keep its old number.
        QCOMPARE(stored(id)->detail("home_Phone"), QString());
        QVERIFY(at("homePhone")->isVisible());
        QCOMPARE(at("homePhone")->text(), QString());
        QCOMPARE(at("comFax")->y(), 144);
        QCOMPARE(at<QWidget>("spacer")->y(), 168);

        // Now the layout is computed again: the phone row drops out and fax and spacer move up by
        // 24.
        card->ShowContactCard(id);
        QVERIFY(at("homePhone")->isHidden());
        QCOMPARE(at("comFax")->y(), 120);
        QCOMPARE(at<QWidget>("spacer")->y(), 144);
    }

    void editDropped_data() {
        // Ways to leave an edit without storing it. Only the O button and Return store, as the
        // tests around this one show.
        QTest::addColumn<QString>("how");
        QTest::newRow("click on another item") << "click";
        QTest::newRow("click on the same item") << "same";
        QTest::newRow("cancel button") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("focus leaves the card") << "leave";
        QTest::newRow("another contact shown") << "show";
    }

    void editDropped() {
        QFETCH(QString, how);
        const qint64 id = show(contact({"home_Phone=555 0101", "com_Fax=555 0199"}));
        doubleClick(at("homePhone"));
        auto* edit = at<QLineEdit>("editDetail");
        QVERIFY(edit->isVisible());
        // The text now differs from the stored number, so an accidental write would be noticed
        // below.
        QTest::keyClicks(edit, QStringLiteral("999"));

        if (how == "click")
            QTest::mouseClick(at("comFax"), Qt::LeftButton);
        else if (how == "same")
            QTest::mouseClick(at("homePhone"), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(at<QPushButton>("btnDetailCancel"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(edit, Qt::Key_Escape);
        else if (how == "leave")
            list->setFocus();
        else
            card->ShowContactCard(add(contact({"home_Phone=1"})));

        QVERIFY(edit->isHidden());
        QVERIFY(at<QWidget>("btnDetailOk")->isHidden());
        QVERIFY(at<QWidget>("btnDetailCancel")->isHidden());
        // Read with the id of the first contact, which also holds for "show", where another one is
        // on the card by now.
        QCOMPARE(stored(id)->detail("home_Phone"), QStringLiteral("555 0101"));
        // With "show" the label already belongs to the other contact and reads "1".
        if (how != "show")
            QCOMPARE(at("homePhone")->text(), QStringLiteral("555 0101"));
        if (how == "click")
            QCOMPARE(highlightBand()->y(), at("comFax")->y() + 1);
        // The highlight stays while the card keeps the focus, and goes with it.
        QCOMPARE(highlightBand()->isVisible(), how != "leave");
        // The wheel follows the focus just like the band: in five of the six cases it stays with
        // the card.
        QCOMPARE(card->takesWheel(), how != "leave");
    }

    // Return must do what the O button does, and leave the focus in the card once the editing line
    // is hidden.
    void enterStores() {
        const qint64 id = show(contact({"com_Phone=1"}));
        doubleClick(at("comPhone"));
        auto* edit = at<QLineEdit>("editDetail");
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("2"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(stored(id)->detail("com_Phone"), QStringLiteral("2"));
        QVERIFY(edit->isHidden());
        QVERIFY(card->takesWheel());
    }

    void storeErrorIsReported() {
        const qint64 id = show(contact({"home_Phone=555 0101"}));
        doubleClick(at("homePhone"));
        auto* edit = at<QLineEdit>("editDetail");
        QTest::keyClicks(edit, QStringLiteral("9"));
        // Removes the table under the open card, so the contact is still displayed when the write
        // fails.
        seeded->data().dbMain.db().exec(QStringLiteral("DROP TABLE Person"));
        QTest::mouseClick(at<QPushButton>("btnDetailOk"), Qt::LeftButton);

        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Error);
        // The label changes only after a successful write, so it must still show the old number.
        // The line stays open, and what was typed is not lost.
        QCOMPARE(at("homePhone")->text(), QStringLiteral("555 0101"));
        QVERIFY(edit->isVisible());
        // Showing a contact now reports the error again and leaves an empty card.
        card->ShowContactCard(id);
        QCOMPARE(seeded->messages.size(), 2);
        // The id -1 stands for "no contact", so a failed read does not leave the card claiming the
        // one shown before.
        QCOMPARE(card->shownId(), qint64(-1));
        QCOMPARE(shownValues(), QStringList{});
    }

    void unknownId() {
        show(contact({"home_Phone=1", "ui_Title=Dr"}));
        // An id that no row has. Unlike a failed query this is no error: the card empties itself
        // and no message appears.
        card->ShowContactCard(987654);
        QCOMPARE(card->shownId(), qint64(-1));
        QCOMPARE(at("lblName")->text(), QString());
        QCOMPARE(at("lblTitle")->text(), QStringLiteral(" "));
        QCOMPARE(shownValues(), QStringList{});
        QCOMPARE(at<QWidget>("spacer")->y(), 120);
        // The blank title can still be double-clicked, but with no contact there is no row to
        // write to, so no editing line may open.
        doubleClick(at("lblTitle"));
        QVERIFY(at<QWidget>("editDetail")->isHidden());
        QVERIFY(seeded->messages.isEmpty());
    }

    void cycleDoubleClicksOpenAnalysis() {
        show(contact({"birthday=40", "home_Phone=1"}));
        QSignalSpy analysis(card, &TContactCard::analysisRequested);
        // Caption, strip and frame of a cycle all lead to the analysis, one request for each
        // double click.
        for (const char* name : {"constPhysical", "imgBar2", "imgBarBack3", "constIntellectual"})
            doubleClick(at<QWidget>(name));
        QCOMPARE(analysis.count(), 4);
        doubleClick(at("lblBirthday"));
        doubleClick(at("constPhoneHome"));
        // The birthday and an ordinary caption ask for nothing, and as neither has an editable
        // field, no editing line opens either.
        QCOMPARE(analysis.count(), 4);
        QVERIFY(at<QWidget>("editDetail")->isHidden());
    }

    void wheel() {
        // Fills every row of the card, so the content is taller than the 240 pixels in view and
        // there is something to scroll.
        QStringList many;
        for (const CardRowDef& def : contacts::cardRows())
            many << QString::fromLatin1(def.field) + "=x";
        show(contact(many + QStringList{"birthday=10"}));
        auto* bar = at<QScrollBar>("scrollContacts");
        const int spacer = at<QWidget>("spacer")->y();
        // The content ends at the lower edge of the spacer, which is 5 high; the range is what
        // exceeds the 240 visible pixels.
        QCOMPARE(bar->maximum(), spacer + 5 - 240);

        QVERIFY(!card->takesWheel());
        // A click beside the labels also has to bring the focus into the card, for otherwise the
        // wheel would stay with the list.
        QTest::mouseClick(at<QWidget>("scrollboxContent"), Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(at<QWidget>("scrollboxDetail")->hasFocus());
        QVERIFY(card->takesWheel());
        card->wheelScroll(-2);
        // One notch moves 24 pixels and a negative count goes down: two notches give 48, one back
        // up gives 24. The content is shifted by the same amount the other way.
        QCOMPARE(bar->value(), 48);
        QCOMPARE(at<QWidget>("scrollboxContent")->y(), -48);
        card->wheelScroll(1);
        QCOMPARE(bar->value(), 24);

        // The scroll position stays with the next contact, as far as that one reaches.
        card->ShowContactCard(add(contact(many)));
        QCOMPARE(bar->value(), 24);
        QCOMPARE(at<QWidget>("scrollboxContent")->y(), -24);
        // A contact with no rows ends at 120 + 5, less than the view, so the range shrinks to
        // nothing and the position is pulled back to 0.
        card->ShowContactCard(add(contact({})));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(at<QWidget>("scrollboxContent")->y(), 0);

        list->setFocus();
        QVERIFY(!card->takesWheel());
    }

    void emptyMemo() {
        // Starts with a memo, so the button is seen to disappear and was not just hidden from the
        // beginning.
        show(contact({"ui_Memo=Call after six"}));
        QVERIFY(at<QWidget>("btnScroll")->isVisible());
        show(contact({}));
        auto* strip = at<TMemoStrip>("lblMemo");
        QVERIFY(at<QWidget>("btnScroll")->isHidden());
        QCOMPARE(strip->text(), QString());
        // No text means no height, and the strip must not run its timer for nothing.
        QCOMPARE(strip->textHeight(), 0);
        QVERIFY(!strip->isMoving());
    }

    void memoScrolls() {
        show(contact({QStringLiteral("ui_Memo=") + LongMemo}));
        auto* strip = at<TMemoStrip>("lblMemo");
        auto* scroll = at<QPushButton>("btnScroll");
        // The timer is found by name and fired by hand, so the test counts steps and does not wait
        // for real time to pass.
        auto* timer = part<QTimer>(strip, "timerMemo");
        QVERIFY(scroll->isVisible());
        QVERIFY(strip->isMoving());
        QCOMPARE(timer->interval(), 50);
        QVERIFY(strip->textHeight() > 2 * strip->height());

        testsupport::tick(timer);
        testsupport::tick(timer);
        // One pixel for each step.
        QCOMPARE(strip->offset(), 2);
        // After the text and 30 blank pixels it starts over.
        const int period = strip->textHeight() + 30;
        // Counting starts at 2 for the steps already made, so exactly one full period has run when
        // the offset is back at 0.
        for (int i = 2; i < period; ++i)
            testsupport::tick(timer);
        QCOMPARE(strip->offset(), 0);

        // Releasing "Scroll" stops the strip, pressing it again lets it continue.
        QTest::mouseClick(scroll, Qt::LeftButton);
        QVERIFY(!scroll->isChecked());
        QVERIFY(!strip->isMoving());
        QTest::mouseClick(scroll, Qt::LeftButton);
        QVERIFY(strip->isMoving());

        // The card out of sight: no timer.
        card->parentWidget()->hide();
        QVERIFY(!strip->isMoving());
        card->parentWidget()->show();
        QVERIFY(strip->isMoving());
    }

    void memoDrag() {
        show(contact({QStringLiteral("ui_Memo=") + LongMemo}));
        auto* strip = at<TMemoStrip>("lblMemo");
        // A known start that is not zero; from here the offset changes by the distance dragged.
        strip->setOffset(5);

        // Pressing holds the text still, so the timer does not pull against the mouse, and gives
        // the card the focus.
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(!strip->isMoving());
        QVERIFY(at<QWidget>("scrollboxDetail")->hasFocus());
        // Up from 20 to 8 is 12 pixels, and 5 + 12 gives 17.
        QTest::mouseMove(strip, QPoint(40, 8));
        QCOMPARE(strip->offset(), 17);
        // Dragging down moves the text back, but never to 0 or past the text's end.
        QTest::mouseMove(strip, QPoint(40, 25));
        QCOMPARE(strip->offset(), 17);
        // The refused move from 8 to 25 would have led to 17 - 17 = 0. It still counts as the last
        // mouse position: from 25 up to 13 is 12, and 17 + 12 gives 29.
        QTest::mouseMove(strip, QPoint(40, 13));
        QCOMPARE(strip->offset(), 29);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(40, 13));
        // The release restarts the movement only because "Scroll" is down; the last part of this
        // test shows the other case.
        QVERIFY(strip->isMoving());

        // With "Scroll" up, the strip stays still after a drag.
        QTest::mouseClick(at<QPushButton>("btnScroll"), Qt::LeftButton);
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(!strip->isMoving());
    }

    void photos_data() {
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("placeholder");
        // Missing and unreadable pictures are treated alike: the placeholder fills the full 57 by
        // 65 and no error is raised.
        QTest::newRow("none") << QByteArray() << QSize(57, 65) << true;
        QTest::newRow("not a picture") << QByteArray("GIF89a but not really a picture") << QSize(57, 65) << true;
        // The first 40 bytes of a real PNG: the signature is right, so only decoding it reveals
        // that the rest is absent.
        QTest::newRow("truncated PNG") << pngOf(QSize(57, 65), Qt::red).left(40) << QSize(57, 65) << true;
        QTest::newRow("a photo") << pngOf(QSize(57, 65), Qt::red) << QSize(57, 65) << false;
        // Scaled with its proportions kept: the width limits it, 57 / 400 is 0.1425, and 200 times
        // that is 28.5, shown as 28.
        QTest::newRow("a large photo, fitted") << pngOf(QSize(400, 200), Qt::red) << QSize(57, 28) << false;
    }

    void photos() {
        QFETCH(QByteArray, photo);
        QFETCH(QSize, shown);
        QFETCH(bool, placeholder);
        PersonRecord p = contact({});
        p.photo = photo;
        show(p);
        const QPixmap picture = at("imgPhoto")->pixmap();
        QCOMPARE(picture.size(), shown);
        // Both sides are brought to the same pixel format, since images in different formats would
        // not compare as equal.
        const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
        if (placeholder)
            QCOMPARE(image, photoPicture(QByteArray()).toImage().convertToFormat(QImage::Format_RGB32));
        else
            QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
    }

    // A contact from a card the row cannot hold whole: below its rows, read-only, the birthday without a year (no
    // biorhythm: it needs a year) and what else the card has, in the words of the import's notes; nothing above
    // moves.
    void whatTheOriginalHoldsMore() {
        QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/contacts/peers/khard.vcf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const VCardReading reading = readVCards(file.readAll(), QStringLiteral("khard.vcf"));
        QCOMPARE(reading.contacts.size(), 1);
        importContacts(seeded->data(), reading, false);
        // The row id is found through the card's uid, which the import keeps with the person.
        const qint64 id = loadPersonUids(seeded->data()).value(reading.contacts[0].uid);
        QVERIFY(id > 0);
        card->ShowContactCard(id);
        // Computed from the stored record as the reference for the labels below. The birthday has
        // no year, so for the layout there is none.
        const CardLayout layout = layoutCard(*stored(id));
        QVERIFY(!layout.birthday);
        QVERIFY(at("constBirthday")->isHidden());
        QVERIFY(at<QWidget>("imgBarBack1")->isHidden());
        for (const PlacedRow& row : layout.rows)
            QCOMPARE(at(cardRows()[size_t(row.row)].value)->y(), row.top);
        QLabel* birthday = at("lblOriginalBirthday");
        QLabel* more = at("lblOriginalMore");
        QVERIFY(birthday->isVisible());
        QVERIFY(more->isVisible());
        QCOMPARE(birthday->text(), QStringLiteral("Birthday: 12 June"));
        QCOMPARE(more->text(), QStringLiteral("more in the original: 1 phone, 1 e-mail"));
        QCOMPARE(heard(birthday).first(), birthday->text());
        QCOMPARE(heard(more).first(), more->text());
        // spacerTop is one row height below the last row. Taking that off and adding the section
        // gap places the extra lines like the start of a further section, 32 below the last row.
        QCOMPARE(birthday->y(), layout.spacerTop - CardRowHeight + SectionGap);
        QCOMPARE(more->y(), birthday->y() + RowGap);
        // The spacer moves below the extra lines, so they count towards the height that can be
        // scrolled.
        QCOMPARE(at<QWidget>("spacer")->y(), more->y() + RowGap);
        // Read-only: a double-click edits nothing.
        doubleClick(more);
        QVERIFY(at<QLineEdit>("editDetail")->isHidden());

        // Given a birthday here, the contact shows it with its biorhythm, and the day of the card no more.
        PersonRecord person = *stored(id);
        person.birthday = QDate(1980, 6, 12);
        writePerson(seeded->data(), person);
        card->ShowContactCard(id);
        QVERIFY(at("constBirthday")->isVisible());
        QVERIFY(birthday->isHidden());
        // With the birthday line gone, the remaining extra line moves up to the first place below
        // the rows.
        QCOMPARE(more->y(), layoutCard(person).spacerTop - CardRowHeight + SectionGap);
        // A contact without a kept card shows neither.
        show(contact({"home_Phone=1"}));
        QVERIFY(birthday->isHidden());
        QVERIFY(more->isHidden());
    }

    void longTextsAreClipped() {
        // W is among the widest letters and 32 is the longest title, so this text cannot fit the
        // 169 pixels of a label.
        const QString wide(32, QLatin1Char('W'));
        show(contact({"ui_Title=" + wide, "home_Email=" + wide, "ui_Memo=" + QString(5000, QLatin1Char('M'))}, wide));
        QCOMPARE(at("lblName")->geometry(), QRect(96, 16, 169, 19));
        QCOMPARE(at("lblTitle")->geometry(), QRect(96, 48, 169, 24));
        QCOMPARE(at("homeEmail")->geometry(), QRect(96, 128, 169, 24));
        // The label holds the whole text; only the drawing ends at its edge, and what is heard or
        // edited is not shortened.
        QCOMPARE(at("homeEmail")->text(), wide);
        QVERIFY(at<TMemoStrip>("lblMemo")->textHeight() > 0);
        // Paints the card once with these texts. The picture is not compared; the step is there to
        // run the painting code on them.
        card->grab();
    }
};

// Supplies main() with a QApplication, which widgets need before the first of them is created.
QTEST_MAIN(TestContactCard)
#include "tst_contactcard.moc"
