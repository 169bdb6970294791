// The contact book's record and query layer on a real seeded database: rows written and read back, texts cut to
// their fields, damaged values brought into range, the list queries in every order, the in-place field writer, and
// photos made from picture files.

#include "contacts/PersonStore.h"
#include "contacts/Photo.h"
#include "store/Data.h"

#include "SeededStore.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace contacts;

namespace {

// Only the name, the group and, if given, the birthday are set; everything else keeps the defaults
// of PersonRecord. Without the third argument the birthday is a null QDate. The record stays in
// memory until a test hands it to writePerson.
PersonRecord person(const QString& name, int group, const QDate& birthday = {}) {
    PersonRecord p;
    p.name = name;
    p.classId = group;
    p.birthday = birthday;
    return p;
}

// Reduces the lines to their names in the order they came, so one comparison checks both who is
// listed and in which order.
QStringList names(const QList<ContactLine>& lines) {
    QStringList list;
    for (const ContactLine& line : lines)
        list << line.name;
    return list;
}

} // namespace

// Every test works on a store of its own, which init() builds; tests share nothing but the two
// members. There is no cleanup(): the assignment in init() destroys the previous store, after the
// new one has been built.
class TestPersonStore : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Borrowed from the seeded store, so it is valid only until the next init() replaces that
    // store.
    TdatMain* data = nullptr;

private slots:
    // Qt Test runs this before each test function and again before each data row, so contacts
    // written for one row are gone in the next.
    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        // The seeded support contact would take part in every order; these tests bring their own contacts.
        data->tbPerson.remove(1);
    }

    void aWrittenContactReadsBackWhole() {
        PersonRecord p = person(QStringLiteral("Ann"), 2, QDate(1975, 6, 30));
        p.icon = 7;
        p.sex = Sex::Female;
        p.title = QStringLiteral("Pilot");
        p.company = QStringLiteral("Air");
        p.memo = QStringLiteral("line one\r\nline two");
        p.photo = placeholderPhoto();
        // Each detail holds its own field name plus "!", so two fields swapped on the way to the
        // store or back would show up as a mismatch.
        for (const QString& field : detailFields())
            p.setDetail(field, field + QStringLiteral("!"));
        // Filling the third slot alone shows that a relation keeps its position; the first slot
        // has to come back as NoPerson.
        p.relations[2] = {5, QStringLiteral("Sister")};
        const qint64 id = writePerson(*data, p);

        const std::optional<PersonRecord> read = loadPerson(*data, id);
        // QVERIFY leaves the test when it fails, so the dereferences below never meet an empty
        // optional.
        QVERIFY(read);
        QCOMPARE(read->id, id);
        QCOMPARE(read->name, p.name);
        QCOMPARE(read->classId, 2);
        QCOMPARE(read->icon, 7);
        QCOMPARE(read->sex, Sex::Female);
        QCOMPARE(read->birthday, p.birthday);
        QCOMPARE(read->title, p.title);
        QCOMPARE(read->company, p.company);
        QCOMPARE(read->memo, p.memo);
        QCOMPARE(read->photo, p.photo);
        for (const QString& field : detailFields())
            QCOMPARE(read->detail(field), p.detail(field));
        QCOMPARE(read->relations[2].id, 5);
        QCOMPARE(read->relations[2].text, QStringLiteral("Sister"));
        QCOMPARE(read->relations[0].id, NoPerson);
        // An id without a row gives an empty optional, not a record full of defaults.
        QVERIFY(!loadPerson(*data, id + 100));
    }

    void textsAreCutToTheirFields() {
        PersonRecord p = person(QString(40, QLatin1Char('n')), 1);
        p.setDetail(QStringLiteral("home_Zip"), QString(20, QLatin1Char('9')));
        // The phone is set as "COM_PHONE" and read as "com_Phone", so detail names match whatever
        // their case. Its 40 digits are cut to 32, while the 20 of the zip code are cut to 16.
        p.setDetail(QStringLiteral("COM_PHONE"), QString(40, QLatin1Char('5')));
        const std::optional<PersonRecord> read = loadPerson(*data, writePerson(*data, p));
        QCOMPARE(read->name.size(), 32);
        QCOMPARE(read->detail(QStringLiteral("home_Zip")).size(), 16);
        QCOMPARE(read->detail(QStringLiteral("com_Phone")).size(), 32);
    }

    void damagedValuesAreBroughtIntoRange() {
        // The row goes straight into the table, past writePerson, because the values have to be
        // out of range in the store itself. The group and the relations are left out and must read
        // as AllPersons and NoPerson.
        const qint64 id = data->tbPerson.append({{QStringLiteral("ui_Name"), QStringLiteral("Odd")},
                                                 {QStringLiteral("ui_Icon"), 99},
                                                 {QStringLiteral("ui_Sex"), 7},
                                                 {QStringLiteral("ui_Photo"), QByteArray("not a picture")}});
        const std::optional<PersonRecord> read = loadPerson(*data, id);
        // A value out of range is replaced by a fixed fallback: icon 99 becomes 1, sex 7 becomes
        // Unknown.
        QCOMPARE(read->icon, 1);
        QCOMPARE(read->sex, Sex::Unknown);
        QCOMPARE(read->classId, AllPersons);
        for (const Relation& relation : read->relations)
            QCOMPARE(relation.id, NoPerson);
        // Bytes that cannot be decoded still lead to a picture of the full photo size, so a caller
        // need not handle a missing one.
        QCOMPARE(photoPicture(read->photo).size(), PhotoSize);
    }

    void theListComesInTheChosenOrder_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("expected");
        // The three contacts are given values that make all four expected orders different, so
        // sorting by the wrong column cannot pass. Icons 9, 5 and 2 for Bob, Ann and Cid, for
        // instance, sort upwards to Cid, Ann, Bob.
        QTest::newRow("name") << "ui_Name" << QStringList{"Ann", "Bob", "Cid"};
        QTest::newRow("birthday") << "ui_Birthday" << QStringList{"Bob", "Cid", "Ann"};
        QTest::newRow("icon") << "ui_Icon" << QStringList{"Cid", "Ann", "Bob"};
        QTest::newRow("title") << "ui_Title" << QStringList{"Bob", "Ann", "Cid"};
    }
    void theListComesInTheChosenOrder() {
        QFETCH(QString, order);
        QFETCH(QStringList, expected);
        PersonRecord bob = person(QStringLiteral("Bob"), 1, QDate(1950, 1, 1));
        bob.icon = 9;
        bob.title = QStringLiteral("A");
        PersonRecord ann = person(QStringLiteral("Ann"), 1, QDate(1990, 1, 1));
        ann.icon = 5;
        ann.title = QStringLiteral("B");
        PersonRecord cid = person(QStringLiteral("Cid"), 1, QDate(1960, 1, 1));
        cid.icon = 2;
        cid.title = QStringLiteral("C");
        for (const PersonRecord& p : {bob, ann, cid})
            writePerson(*data, p);
        QCOMPARE(names(loadContactLines(*data, 1, order)), expected);
    }

    void aGroupListsItsOwnAndAllPersonsListsEveryone() {
        writePerson(*data, person(QStringLiteral("Ann"), 1));
        writePerson(*data, person(QStringLiteral("Bob"), 2));
        // AllPersons as a contact's own group means that it is in no group: it is missing from
        // group 1 and appears in the list of everyone.
        writePerson(*data, person(QStringLiteral("Nobody's"), AllPersons));
        QCOMPARE(names(loadContactLines(*data, 1, QStringLiteral("ui_Name"))), QStringList{"Ann"});
        QCOMPARE(names(loadContactLines(*data, AllPersons, QStringLiteral("ui_Name"))),
                 (QStringList{"Ann", "Bob", "Nobody's"}));
        QCOMPARE(personGroup(*data, loadContactLines(*data, 2, {}).first().id), 2);
        QVERIFY(!personGroup(*data, 999));
    }

    void anOrderOutsideTheListIsRefused() {
        // An unknown order throws a StoreError; it is neither ignored nor replaced by a default
        // order.
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 loadContactLines(*data, AllPersons, QStringLiteral("ui_Name; Drop Table Person")));
    }

    void groupsComeInEitherOrder() {
        QStringList bySort;
        for (const PersonGroup& g : loadGroups(*data, QStringLiteral("Sort")))
            bySort << g.name;
        QCOMPARE(bySort, (QStringList{"Home", "Office", "Friends", "Supports", "Others"}));
        QStringList byName;
        for (const PersonGroup& g : loadGroups(*data, QStringLiteral("Name")))
            byName << g.name;
        QCOMPARE(byName, (QStringList{"Friends", "Home", "Office", "Others", "Supports"}));
        QVERIFY(groupExists(*data, 3));
        QVERIFY(!groupExists(*data, 33));
    }

    void aFieldIsStoredInPlaceWithinItsLength() {
        const qint64 id = writePerson(*data, person(QStringLiteral("Ann"), 1));
        // The spy has to be connected before the first saveField, or that signal is missed. Each
        // successful save emits personSaved once, hence the count of two.
        QSignalSpy saved(&PersonStore::instance(), &PersonStore::personSaved);
        // The field name again differs in case from the one read back, and the 20 characters are
        // cut to the field's 16.
        PersonStore::instance().saveField(*data, id, QStringLiteral("home_state"), QString(20, QLatin1Char('s')));
        PersonStore::instance().saveField(*data, id, QStringLiteral("com_Mobile"), QStringLiteral("0170"));
        QCOMPARE(saved.size(), 2);
        const std::optional<PersonRecord> read = loadPerson(*data, id);
        QCOMPARE(read->detail(QStringLiteral("home_State")), QString(16, QLatin1Char('s')));
        QCOMPARE(read->detail(QStringLiteral("com_Mobile")), QStringLiteral("0170"));
        // The group is not a field this writer accepts. The contact is loaded again afterwards to
        // show that the refused call left group 1 in place.
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 PersonStore::instance().saveField(*data, id, QStringLiteral("classId"), "3"));
        QCOMPARE(loadPerson(*data, id)->classId, 1);
    }

    void aPictureFileBecomesAPhotoThatFits_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("photo");
        // Pictures are fitted into 57 by 65 with their proportions kept and fractions dropped:
        // 200x100 becomes 57 wide and 28.5, so 28, high; 100x400 becomes 65 high and 16.25, so 16,
        // wide. Small pictures are enlarged: 19x13 times three gives 57x39.
        QTest::newRow("wide") << QSize(200, 100) << QSize(57, 28);
        QTest::newRow("tall") << QSize(100, 400) << QSize(16, 65);
        QTest::newRow("small") << QSize(19, 13) << QSize(57, 39);
    }
    void aPictureFileBecomesAPhotoThatFits() {
        QFETCH(QSize, picture);
        QFETCH(QSize, photo);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("me.jpg"));
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "JPEG"));
        const PhotoFile file = readPhotoFile(path);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QCOMPARE(QImage::fromData(file.bytes).size(), photo);
    }

    void aFileThatIsNoPictureIsRefusedWithAReason() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.png"));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some words");
        // Closing flushes the words to disk; until then readPhotoFile might find an empty file.
        text.close();
        const PhotoFile file = readPhotoFile(path);
        // Failure is reported in the result, not thrown: no bytes, and a reason that names the
        // file. A file that does not exist gets a reason too.
        QVERIFY(file.bytes.isEmpty());
        QVERIFY(file.error.contains(QStringLiteral("notes.png")));
        QVERIFY(!readPhotoFile(dir.filePath(QStringLiteral("missing.png"))).error.isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// here, after the class.
QTEST_MAIN(TestPersonStore)
#include "tst_personstore.moc"
