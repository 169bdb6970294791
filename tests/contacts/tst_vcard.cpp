// Contacts through vCard files: a round trip of every field, files of other programs made here after the examples of
// RFC 2426 and RFC 6350 (2.1 with quoted-printable and character sets, 3.0 as address books write it, 4.0 with a
// data URI), photos scaled as the editor scales them and a 50 MB photo refused, groups by name, the same file
// imported twice, and damaged files.

#include "contacts/PersonInterchange.h"
#include "contacts/PersonStore.h"
#include "contacts/Photo.h"
#include "contacts/VCard.h"
#include "store/Data.h"

#include "Messages.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace contacts;

namespace {

QByteArray pictureBytes(const QSize& size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Base64 folded as 2.1 and 3.0 writers fold it: lines of 72 characters, each continued with a blank.
QByteArray foldedBase64(const QByteArray& bytes) {
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 72)
        out += (i == 0 ? "" : "\r\n ") + b64.mid(i, 72);
    return out;
}

// A line folded every `every` characters, wherever that falls, as RFC 6350 allows.
QByteArray foldedEvery(const QByteArray& line, int every) {
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); i += every)
        out += (i == 0 ? "" : "\r\n ") + line.mid(i, every);
    return out;
}

// The text read from a device a few bytes at a time, as a large file is read.
VCardReading readInParts(const QByteArray& text, qsizetype partBytes) {
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readVCards(buffer, QStringLiteral("bad.vcf"), {}, partBytes);
}

// A device that fails once it has given `good` bytes, as a file on a failing disk does.
class FailingDevice : public QBuffer {
public:
    FailingDevice(QByteArray* bytes, qint64 good) : QBuffer(bytes), good_(good) {}

protected:
    qint64 readData(char* data, qint64 size) override {
        if (pos() >= good_) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        return QBuffer::readData(data, std::min(size, good_ - pos()));
    }

private:
    qint64 good_;
};

QSize photoSize(const QByteArray& stored) {
    return QImage::fromData(stored).size();
}

// An Outlook-style 2.1 card: bare types, quoted-printable with a soft line break, Latin-1 text, a JPEG photo.
QByteArray outlookCard() {
    return QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N;CHARSET=ISO-8859-1:M\xfcller;J\xfcrgen\r\n"
                      "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n"
                      "ORG:Contoso Ltd.;Sales\r\n"
                      "TITLE:Account Manager\r\n"
                      "TEL;WORK;VOICE:+49 30 1234567\r\n"
                      "TEL;HOME;VOICE:+49 30 7654321\r\n"
                      "TEL;CELL;VOICE:+49 170 1111111\r\n"
                      "TEL;WORK;FAX:+49 30 1234568\r\n"
                      "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;Berlin;BE;10115;Germany\r\n"
                      "ADR;HOME;CHARSET=UTF-8:;;Nebenweg 2;Potsdam;BB;14467;\r\n"
                      "EMAIL;PREF;INTERNET:juergen@contoso.example\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE:First line=0D=0ASecond line that goes on and on and is brok=\r\n"
                      "en by a soft line break\r\n"
                      "BDAY:19750302\r\n"
                      "PHOTO;ENCODING=BASE64;TYPE=JPEG:") +
           foldedBase64(pictureBytes(QSize(200, 100), "JPG")) + "\r\n\r\nEND:VCARD\r\n";
}

// A Google-style 3.0 card: grouped properties, types in lists, categories, an inline PNG photo.
QByteArray googleCard() {
    return QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:3.0\r\n"
                      "FN:Anna Svensson\r\n"
                      "N:Svensson;Anna;;;\r\n"
                      "EMAIL;TYPE=INTERNET;TYPE=HOME:anna@example.com\r\n"
                      "EMAIL;TYPE=INTERNET;TYPE=WORK:anna.svensson@work.example\r\n"
                      "TEL;TYPE=CELL:+46 70 123 45 67\r\n"
                      "item1.URL:http\\://anna.example.com\r\n"
                      "item1.X-ABLabel:_$!<HomePage>!$_\r\n"
                      "BDAY:1985-04-12\r\n"
                      "CATEGORIES:myContacts,friends\r\n"
                      "NOTE:Met at the conference\\, 2019\\nLikes tea\r\n"
                      "PHOTO;ENCODING=b;TYPE=PNG:") +
           foldedBase64(pictureBytes(QSize(40, 80), "PNG")) + "\r\nEND:VCARD\r\n";
}

// An Apple-style 3.0 card: N without FN, an ADR with its type twice, an AIM name, a category the book lacks.
const char* AppleCard = "BEGIN:VCARD\r\n"
                        "VERSION:3.0\r\n"
                        "PRODID:-//Apple Inc.//macOS 14.0//EN\r\n"
                        "N:Appleseed;Johnny;;;\r\n"
                        "ORG:Apple Inc.;\r\n"
                        "item1.ADR;type=HOME;type=pref:;;1 Infinite Loop;Cupertino;CA;95014;United States\r\n"
                        "X-AIM;type=HOME;type=pref:johnnyaim\r\n"
                        "TEL;type=WORK;type=VOICE;type=pref:(408) 555-0100\r\n"
                        "CATEGORIES:Travel buddies\r\n"
                        "UID:7B5A9A6B-1DC9-4A8E-9F4B-2E5A8F0A1C11\r\n"
                        "END:VCARD\r\n";

// A 4.0 card: a data URI photo, GENDER, IMPP, quoted TYPE lists.
QByteArray version4Card() {
    return QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:4.0\r\n"
                      "FN:Dr. Kim Lee\r\n"
                      "GENDER:F\r\n"
                      "TEL;VALUE=uri;TYPE=\"work,cell\":tel:+1-555-555-0199\r\n"
                      "IMPP;TYPE=work:icq:123456789\r\n"
                      "BDAY:--0415\r\n"
                      "PHOTO:data:image/png;base64,") +
           pictureBytes(QSize(57, 65), "PNG").toBase64() + "\r\nEND:VCARD\r\n";
}

} // namespace

class TestVCard : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    TdatMain* data = nullptr;

    VCardContact onlyContact(const QByteArray& text) {
        const VCardReading reading = readVCards(text, QStringLiteral("c.vcf"));
        [&] {
            QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
            QCOMPARE(reading.skipped.size(), 0);
            QCOMPARE(reading.contacts.size(), 1);
        }();
        return reading.contacts.value(0);
    }

    int personCount() { return data->tbPerson.count(); }

    qint64 groupNamed(const QString& name) {
        for (const PersonGroup& g : loadGroups(*data, QStringLiteral("Sort")))
            if (g.name == name)
                return g.id;
        return 0;
    }

private slots:
    void initTestCase() { testsupport::isolateEnvironment(); }

    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        data->tbPerson.open();
        data->tbPersonClass.open();
    }

    void cleanup() {
        data = nullptr;
        seeded.reset();
    }

    void everyFieldSurvivesExportAndImport() {
        PersonRecord full;
        full.classId = int(groupNamed(QStringLiteral("Friends")));
        full.name = QStringLiteral("Zoë O'Brien; Jr., the 2nd");
        full.icon = 7;
        full.photo = photoFromBytes(pictureBytes(QSize(300, 200), "PNG")).bytes;
        full.sex = Sex::Female;
        full.birthday = QDate(1984, 2, 29);
        full.title = QStringLiteral("Chief, Things");
        full.company = QStringLiteral("Acme; Sons");
        full.memo = QStringLiteral("Line one\nLine two, with \\ and ; and ,");
        int n = 0;
        for (const QString& field : detailFields())
            full.setDetail(field, QStringLiteral("v%1 ä,;").arg(++n));
        full.id = writePerson(*data, full);
        QVERIFY(!full.photo.isEmpty());

        const QList<VCardExport> exported = contactsForExport(*data, full.classId);
        QCOMPARE(exported.size(), 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.vcf"));
        QCOMPARE(saveVcfFile(path, exported), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(text, writeVCards(exported));
        QVERIFY(text.contains("VERSION:4.0"));
        QVERIFY(text.contains("PHOTO:data:image/png;base64,"));
        for (const QByteArray& line : text.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData());

        testsupport::SeededStore other;
        TdatMain& second = other.data();
        second.tbPerson.open();
        const VCardReading reading = readVCards(text, QStringLiteral("out.vcf"));
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.contacts.size(), 1);
        const ContactImport result = importContacts(second, reading, false);
        QCOMPARE(result.added, 1);
        const QList<ContactLine> friends = loadContactLines(second, full.classId, {});
        QCOMPARE(friends.size(), 1);
        const PersonRecord copy = *loadPerson(second, friends.first().id);
        QCOMPARE(copy.name, full.name);
        QCOMPARE(copy.icon, full.icon);
        QCOMPARE(copy.photo, full.photo);
        QCOMPARE(copy.sex, full.sex);
        QCOMPARE(copy.birthday, full.birthday);
        QCOMPARE(copy.title, full.title);
        QCOMPARE(copy.company, full.company);
        QCOMPARE(copy.memo, full.memo);
        for (const QString& field : detailFields())
            QCOMPARE(copy.detail(field), full.detail(field));

        // Exported again, the contact keeps its UID; the file read back into the first book changes nothing.
        QCOMPARE(contactsForExport(*data, full.classId).first().uid, exported.first().uid);
        const int before = personCount();
        const ContactImport again = importContacts(*data, reading, false);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, 1);
        QCOMPARE(personCount(), before);
    }

    void outlookVersion21() {
        const VCardContact c = onlyContact(outlookCard());
        const PersonRecord& p = c.person;
        QCOMPARE(p.name, QStringLiteral("Jürgen Müller"));
        QCOMPARE(p.company, QStringLiteral("Contoso Ltd."));
        QCOMPARE(p.title, QStringLiteral("Account Manager"));
        QCOMPARE(p.detail(QStringLiteral("com_Phone")), QStringLiteral("+49 30 1234567"));
        QCOMPARE(p.detail(QStringLiteral("home_Phone")), QStringLiteral("+49 30 7654321"));
        QCOMPARE(p.detail(QStringLiteral("home_Mobile")), QStringLiteral("+49 170 1111111"));
        QCOMPARE(p.detail(QStringLiteral("com_Fax")), QStringLiteral("+49 30 1234568"));
        QCOMPARE(p.detail(QStringLiteral("com_Addr1")), QStringLiteral("Hauptstraße 1"));
        QCOMPARE(p.detail(QStringLiteral("com_Addr2")), QStringLiteral("Berlin, Germany"));
        QCOMPARE(p.detail(QStringLiteral("com_State")), QStringLiteral("BE"));
        QCOMPARE(p.detail(QStringLiteral("com_Zip")), QStringLiteral("10115"));
        QCOMPARE(p.detail(QStringLiteral("home_Addr1")), QStringLiteral("Nebenweg 2"));
        QCOMPARE(p.detail(QStringLiteral("home_Email")), QStringLiteral("juergen@contoso.example"));
        QCOMPARE(p.memo, QStringLiteral("First line\r\nSecond line that goes on and on and is broken by a soft line "
                                        "break"));
        QCOMPARE(p.birthday, QDate(1975, 3, 2));
        QCOMPARE(photoSize(p.photo), QSize(200, 100).scaled(PhotoSize, Qt::KeepAspectRatio));
    }

    void googleVersion30() {
        const VCardContact c = onlyContact(googleCard());
        const PersonRecord& p = c.person;
        QCOMPARE(p.name, QStringLiteral("Anna Svensson"));
        QCOMPARE(p.detail(QStringLiteral("home_Email")), QStringLiteral("anna@example.com"));
        QCOMPARE(p.detail(QStringLiteral("com_Email")), QStringLiteral("anna.svensson@work.example"));
        QCOMPARE(p.detail(QStringLiteral("home_Mobile")), QStringLiteral("+46 70 123 45 67"));
        QCOMPARE(p.detail(QStringLiteral("home_Homepage")), QStringLiteral("http://anna.example.com"));
        QCOMPARE(p.birthday, QDate(1985, 4, 12));
        QCOMPARE(p.memo, QStringLiteral("Met at the conference, 2019\nLikes tea"));
        QCOMPARE(c.categories, QStringList({QStringLiteral("myContacts"), QStringLiteral("friends")}));
        // A small photo is scaled up to the frame, as the editor does.
        QCOMPARE(photoSize(p.photo), QSize(40, 80).scaled(PhotoSize, Qt::KeepAspectRatio));

        // The second category names a group of the book, in another letter case.
        QVERIFY(importContacts(*data, readVCards(googleCard(), {}), true).groupsCreated.isEmpty());
        QCOMPARE(loadContactLines(*data, groupNamed(QStringLiteral("Friends")), {}).size(), 1);
    }

    void appleVersion30() {
        const VCardContact c = onlyContact(AppleCard);
        const PersonRecord& p = c.person;
        QCOMPARE(p.name, QStringLiteral("Johnny Appleseed"));
        QCOMPARE(p.company, QStringLiteral("Apple Inc."));
        QCOMPARE(p.detail(QStringLiteral("home_Addr1")), QStringLiteral("1 Infinite Loop"));
        QCOMPARE(p.detail(QStringLiteral("home_Addr2")), QStringLiteral("Cupertino, United States"));
        QCOMPARE(p.detail(QStringLiteral("home_State")), QStringLiteral("CA"));
        QCOMPARE(p.detail(QStringLiteral("home_Zip")), QStringLiteral("95014"));
        QCOMPARE(p.detail(QStringLiteral("home_AOL")), QStringLiteral("johnnyaim"));
        QCOMPARE(p.detail(QStringLiteral("com_Phone")), QStringLiteral("(408) 555-0100"));
        QCOMPARE(c.uid, QStringLiteral("7B5A9A6B-1DC9-4A8E-9F4B-2E5A8F0A1C11"));
        QVERIFY(p.photo.isEmpty());
    }

    void version40() {
        const VCardContact c = onlyContact(version4Card());
        const PersonRecord& p = c.person;
        QCOMPARE(p.name, QStringLiteral("Dr. Kim Lee"));
        QCOMPARE(p.sex, Sex::Female);
        QCOMPARE(p.detail(QStringLiteral("com_Mobile")), QStringLiteral("+1-555-555-0199"));
        QCOMPARE(p.detail(QStringLiteral("com_ICQ")), QStringLiteral("123456789"));
        QVERIFY(!p.birthday.isValid()); // a day without a year
        QCOMPARE(photoSize(p.photo), PhotoSize);
    }

    // Cards are written and read in batches on several threads: the file keeps the book's order, and entries keep
    // their numbers in the file.
    void manyCardsKeepTheirOrder() {
        QList<VCardExport> many;
        for (int i = 0; i < 700; ++i) {
            VCardExport c;
            c.person.name = QStringLiteral("Person %1").arg(i, 3, 10, QLatin1Char('0'));
            c.person.photo = i % 50 == 0 ? pictureBytes(QSize(120, 90), "JPEG") : QByteArray();
            c.uid = QStringLiteral("uid-%1").arg(i);
            many << c;
        }
        QByteArray text = writeVCards(many);
        // Every hundredth card loses its name and is skipped under its number.
        text.replace("FN:Person 100\r\nN:100;Person;;;\r\n", "");
        text.replace("FN:Person 600\r\nN:600;Person;;;\r\n", "");
        qsizetype lastCall = 0;
        const VCardReading reading = readVCards(text, QStringLiteral("many.vcf"), [&](qint64 done, qint64 total) {
            if (done < lastCall || done > total)
                lastCall = -1;
            else
                lastCall = done;
            return true;
        });
        QVERIFY(lastCall > 0);
        QCOMPARE(reading.contacts.size(), 698);
        for (int i = 0, n = 0; i < 700; ++i) {
            if (i == 100 || i == 600)
                continue;
            const VCardContact& c = reading.contacts[n++];
            QCOMPARE(c.person.name, many[i].person.name);
            QCOMPARE(c.uid, many[i].uid);
            QCOMPARE(c.person.photo.isEmpty(), many[i].person.photo.isEmpty());
        }
        QCOMPARE(reading.skipped.size(), 2);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 101"));
        QCOMPARE(reading.skipped[1].entry, QStringLiteral("entry 601"));
    }

    // A photograph stays a JPEG, fitted to the frame as it is seen: a picture stored on its side is turned first.
    void jpegPhotos_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("transformation");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("wide") << QSize(400, 200) << int(QImageIOHandler::TransformationNone) << QSize(57, 28);
        QTest::newRow("tall, large") << QSize(600, 1200) << int(QImageIOHandler::TransformationNone) << QSize(32, 65);
        QTest::newRow("small") << QSize(20, 20) << int(QImageIOHandler::TransformationNone) << QSize(57, 57);
        QTest::newRow("on its side") << QSize(200, 400) << int(QImageIOHandler::TransformationRotate90)
                                     << QSize(57, 28);
    }
    void jpegPhotos() {
        QFETCH(QSize, stored);
        QFETCH(int, transformation);
        QFETCH(QSize, fitted);
        QImage image(stored, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setTransformation(QImageIOHandler::Transformations(transformation));
        QVERIFY(writer.write(image));

        const PhotoFile photo = photoFromBytes(bytes);
        QVERIFY2(photo.error.isEmpty(), qPrintable(photo.error));
        QVERIFY(photo.bytes.startsWith("\xFF\xD8"));
        QBuffer stream(const_cast<QByteArray*>(&photo.bytes));
        stream.open(QIODevice::ReadOnly);
        QImageReader reader(&stream);
        reader.setAutoTransform(true);
        const QImage shown = reader.read();
        QCOMPARE(shown.size(), fitted);
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2).blue() > 150, true);
        // A photo that already fits is kept byte for byte.
        QCOMPARE(photoFromBytes(photo.bytes).bytes, photo.bytes);
    }

    void missingGroupsAreMadeOnlyWhenWanted_data() {
        QTest::addColumn<bool>("create");
        QTest::newRow("made") << true;
        QTest::newRow("not made") << false;
    }

    void missingGroupsAreMadeOnlyWhenWanted() {
        QFETCH(bool, create);
        const VCardReading reading = readVCards(AppleCard, {});
        QSignalSpy announced(&PersonStore::instance(), &PersonStore::contactsChanged);
        const ContactImport result = importContacts(*data, reading, create);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(result.groupsCreated, create ? QStringList{QStringLiteral("Travel buddies")} : QStringList());
        const qint64 group = groupNamed(QStringLiteral("Travel buddies"));
        QCOMPARE(group != 0, create);
        const QList<ContactLine> members = loadContactLines(*data, create ? group : AllPersons, {});
        QVERIFY(std::any_of(members.begin(), members.end(),
                            [](const ContactLine& l) { return l.name == QStringLiteral("Johnny Appleseed"); }));
        if (create)
            QVERIFY(contactImportSummary(QStringLiteral("a.vcf"), result).contains(QStringLiteral("Travel buddies")));
    }

    void importingTwiceGivesNoDuplicates() {
        const QByteArray text = outlookCard() + googleCard() + AppleCard + version4Card();
        const int before = personCount();
        const ContactImport first = importContacts(*data, readVCards(text, {}), false);
        QCOMPARE(first.added, 4);
        const ContactImport second = importContacts(*data, readVCards(text, {}), false);
        QCOMPARE(second.added, 0);
        QCOMPARE(second.updated, 4);
        QCOMPARE(personCount(), before + 4);
    }

    // Cards that repeat a UID: the first adds the contact, each later one updates it as a second import would (the
    // last card's fields, the group kept where a card names none), and the summary counts them as updated. Spread
    // over batches written while the next is made ready, and over parts of a file written while it is read.
    void cardsOfOneUidUpdateTheFirst_data() {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QList<int>>("repeats"); // the places of the cards with the UID "same"
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("a few") << 4 << QList<int>{0, 1, 3} << false;
        QTest::newRow("across batches") << 600 << QList<int>{2, 300, 599} << false;
        QTest::newRow("from a file in parts") << 600 << QList<int>{2, 300, 599} << true;
    }
    void cardsOfOneUidUpdateTheFirst() {
        QFETCH(int, cards);
        QFETCH(QList<int>, repeats);
        QFETCH(bool, fromFile);
        QList<VCardExport> many;
        for (int i = 0; i < cards; ++i) {
            VCardExport c;
            c.person.name = QStringLiteral("Person %1").arg(i);
            c.uid = repeats.contains(i) ? QStringLiteral("same") : QStringLiteral("uid-%1").arg(i);
            c.groupName = i == repeats.first() ? QStringLiteral("Friends") : QString();
            many << c;
        }
        QByteArray text = writeVCards(many);
        const int before = personCount();
        ContactImport result;
        if (fromFile) {
            QBuffer device(&text);
            QVERIFY(device.open(QIODevice::ReadOnly));
            const VcfImport imported = importVcfFile(
                *data, device, QStringLiteral("same.vcf"), {},
                [](const QStringList&) { return std::optional<bool>(true); }, 2000);
            QVERIFY(imported.reading.error.isEmpty());
            result = imported.result;
        } else {
            result = importContacts(*data, readVCards(text, {}), false);
        }
        const int distinct = cards - int(repeats.size()) + 1;
        QCOMPARE(result.added, distinct);
        QCOMPARE(result.updated, int(repeats.size()) - 1);
        QCOMPARE(personCount(), before + distinct);
        const QHash<QString, qint64> uids = loadPersonUids(*data);
        QCOMPARE(uids.size(), distinct);
        const PersonRecord same = *loadPerson(*data, uids.value(QStringLiteral("same")));
        QCOMPARE(same.name, QStringLiteral("Person %1").arg(repeats.last()));
        QCOMPARE(same.classId, int(groupNamed(QStringLiteral("Friends"))));
        QVERIFY(contactImportSummary(QStringLiteral("same.vcf"), result)
                    .startsWith(QStringLiteral("Imported from \"same.vcf\": %1 added, %2 updated, 0 skipped.")
                                    .arg(distinct)
                                    .arg(repeats.size() - 1)));

        // The file again: every contact is found, none is added.
        const ContactImport again = importContacts(*data, readVCards(text, {}), false);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, cards);
        QCOMPARE(personCount(), before + distinct);
    }

    // A file of 300 contacts naming groups: "Friends" (the book has it), "Zoo" and "Cars" (it has not). Contact 10
    // names Zoo before Friends, and comes before contact 200, the first to name Zoo alone.
    static QByteArray groupedFile() {
        QList<VCardExport> many;
        for (int i = 0; i < 300; ++i) {
            VCardExport c;
            c.person.name = QStringLiteral("Person %1").arg(i);
            c.uid = QStringLiteral("uid-%1").arg(i);
            c.groupName = i == 10      ? QStringLiteral("Both")
                          : i == 200   ? QStringLiteral("Zoo")
                          : i == 250   ? QStringLiteral("Cars")
                          : i % 5 == 0 ? QStringLiteral("Friends")
                                       : QString();
            many << c;
        }
        return writeVCards(many).replace("CATEGORIES:Both\r\n", "CATEGORIES:Zoo,Friends\r\n");
    }

    // Each contact's group by name, by UID.
    static QHash<QString, QString> groupsOfContacts(TdatMain& book) {
        QHash<qint64, QString> names;
        for (const PersonGroup& g : loadGroups(book, QStringLiteral("Sort")))
            names.insert(g.id, g.name);
        QHash<QString, QString> groups;
        const QHash<QString, qint64> uids = loadPersonUids(book);
        for (auto it = uids.begin(); it != uids.end(); ++it)
            groups.insert(it.key(), names.value(loadPerson(book, it.value())->classId, QStringLiteral("none")));
        return groups;
    }

    // The import command writes the contacts while the file is read, a part at a time, and asks about the missing
    // groups at the end: whatever the answer, the book ends as reading the whole file and then writing it leaves it.
    void fileImportWritesWhileReading_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("groups made") << 1;
        QTest::newRow("groups not made") << 0;
        QTest::newRow("cancelled at the question") << -1;
    }
    void fileImportWritesWhileReading() {
        QFETCH(int, answer);
        QByteArray text = groupedFile();
        const int before = personCount();
        const int groupsBefore = int(loadGroups(*data, {}).size());
        QStringList asked;
        int writtenWhileReading = 0;
        QBuffer device(&text);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const VcfImport imported = importVcfFile(
            *data, device, QStringLiteral("g.vcf"),
            [&](qint64, qint64) {
                if (asked.isEmpty()) // not the writing again after the answer
                    writtenWhileReading = std::max(writtenWhileReading, personCount() - before);
                return true;
            },
            [&](const QStringList& missing) -> std::optional<bool> {
                asked = missing;
                if (answer < 0)
                    return std::nullopt;
                return answer == 1;
            },
            2000);
        QVERIFY(imported.reading.error.isEmpty());
        QVERIFY2(writtenWhileReading > 0 && writtenWhileReading < 300,
                 qPrintable(QString::number(writtenWhileReading)));
        QCOMPARE(asked, (QStringList{QStringLiteral("Zoo"), QStringLiteral("Cars")}));
        if (answer < 0) {
            QVERIFY(imported.result.cancelled);
            QCOMPARE(personCount(), before);
            QCOMPARE(loadGroups(*data, {}).size(), groupsBefore);
            QVERIFY(loadPersonUids(*data).isEmpty());
            return;
        }
        QCOMPARE(imported.result.added, 300);
        QCOMPARE(imported.result.groupsCreated, answer == 1 ? asked : QStringList());

        testsupport::SeededStore other;
        other.data().tbPerson.open();
        other.data().tbPersonClass.open();
        importContacts(other.data(), readVCards(text, {}), answer == 1);
        const QHash<QString, QString> groups = groupsOfContacts(*data);
        QCOMPARE(groups, groupsOfContacts(other.data()));
        QCOMPARE(groups.value(QStringLiteral("uid-10")),
                 answer == 1 ? QStringLiteral("Zoo") : QStringLiteral("Friends"));
    }

    // An error or a cancel met in a later part, after earlier parts were written, leaves the book as it was.
    void fileImportStoppedOnTheWayWritesNothing_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("damaged") << true;
        QTest::newRow("cancelled") << false;
    }
    void fileImportStoppedOnTheWayWritesNothing() {
        QFETCH(bool, damaged);
        QByteArray text = groupedFile();
        if (damaged)
            text += "BEGIN:VCARD\r\nFN:Open\r\n" + QByteArray(AppleCard);
        const int before = personCount();
        const int groupsBefore = int(loadGroups(*data, {}).size());
        int written = 0;
        QBuffer device(&text);
        QVERIFY(device.open(QIODevice::ReadOnly));
        bool asked = false;
        const VcfImport imported = importVcfFile(
            *data, device, QStringLiteral("g.vcf"),
            [&](qint64, qint64) {
                written = std::max(written, personCount() - before);
                return damaged || written < 50;
            },
            [&](const QStringList&) -> std::optional<bool> {
                asked = true;
                return true;
            },
            2000);
        QVERIFY2(written > 0, "nothing was written before the stop");
        QVERIFY(!asked);
        if (damaged)
            QVERIFY(imported.reading.error.contains(QStringLiteral("has no END:VCARD")));
        else
            QVERIFY(imported.reading.cancelled);
        QCOMPARE(personCount(), before);
        QCOMPARE(loadGroups(*data, {}).size(), groupsBefore);
        QVERIFY(loadPersonUids(*data).isEmpty());
    }

    // Contacts are written a batch at a time, each batch made ready while the one before is written: every contact
    // arrives in the file's order under its UID; read again from a file of another program, each updates its contact
    // and keeps what that program does not know; a stop on the way leaves the book as it was.
    void manyContactsImportedInBatches() {
        const int friends = int(groupNamed(QStringLiteral("Friends")));
        QList<VCardExport> many;
        for (int i = 0; i < 700; ++i) {
            VCardExport c;
            c.person.name = QStringLiteral("Person %1").arg(i);
            c.uid = QStringLiteral("uid-%1").arg(i);
            c.groupName = i % 3 == 0 ? QStringLiteral("Friends") : QString();
            many << c;
        }
        QByteArray text = writeVCards(many);
        text.replace("X-TESSALY-ICON:1\r\n", "");
        const VCardReading reading = readVCards(text, {});
        QCOMPARE(reading.contacts.size(), 700);
        const int before = personCount();
        QCOMPARE(importContacts(*data, reading, false).added, 700);
        QHash<QString, qint64> uids = loadPersonUids(*data);
        qint64 last = 0;
        for (int i = 0; i < 700; ++i) {
            const qint64 id = uids.value(many[i].uid);
            QVERIFY2(id > last, qPrintable(many[i].uid));
            last = id;
            const PersonRecord p = *loadPerson(*data, id);
            QCOMPARE(p.name, many[i].person.name);
            QCOMPARE(p.classId, i % 3 == 0 ? friends : AllPersons);
        }

        // Contacts of the last batch changed in the book.
        PersonRecord moved = *loadPerson(*data, uids.value(QStringLiteral("uid-650")));
        moved.icon = 5;
        moved.classId = friends;
        moved.relations[0] = {uids.value(QStringLiteral("uid-0")), QStringLiteral("Sister")};
        writePerson(*data, moved);
        PersonRecord alone = *loadPerson(*data, uids.value(QStringLiteral("uid-651")));
        alone.classId = AllPersons;
        writePerson(*data, alone);
        const ContactImport again = importContacts(*data, reading, false);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, 700);
        QCOMPARE(personCount(), before + 700);
        const PersonRecord movedAgain = *loadPerson(*data, moved.id);
        QCOMPARE(movedAgain.icon, 5);
        QCOMPARE(movedAgain.classId, friends); // the file names no group for it
        QCOMPARE(movedAgain.relations[0].id, moved.relations[0].id);
        QCOMPARE(movedAgain.relations[0].text, QStringLiteral("Sister"));
        QCOMPARE(loadPerson(*data, alone.id)->classId, friends); // the file names Friends

        // Stopped after the first batch was written: nothing stays.
        QByteArray others = text;
        others.replace("UID:uid-", "UID:other-");
        qint64 stoppedAt = 0;
        const ContactImport stopped = importContacts(*data, readVCards(others, {}), false, [&](qint64 done, qint64) {
            stoppedAt = done;
            return false;
        });
        QVERIFY(stopped.cancelled);
        QVERIFY(stoppedAt > 0 && stoppedAt < 700); // told after some were written
        QCOMPARE(personCount(), before + 700);
        QCOMPARE(loadPersonUids(*data).size(), uids.size());
    }

    void aHugePhotoIsRefusedByName() {
        QByteArray huge = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big Picture\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
        huge += QByteArray(qsizetype(50) * 1024 * 1024 / 3 * 4, 'A');
        huge += "\r\nEND:VCARD\r\n";
        const VCardReading reading = readVCards(huge + AppleCard, QStringLiteral("big.vcf"));
        QVERIFY(reading.error.isEmpty());
        QCOMPARE(reading.contacts.size(), 1);
        QCOMPARE(reading.skipped.size(), 1);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 1 (\"Big Picture\")"));
        QCOMPARE(reading.skipped[0].reason, QStringLiteral("its photo is too large (50.0 MB; at most 10.0 MB)"));
        // From a file, the card is longer than many parts; the part grows until it holds the card.
        const VCardReading parts = readInParts(huge + AppleCard, 1024 * 1024);
        QCOMPARE(parts.contacts.size(), 1);
        QCOMPARE(parts.skipped.size(), 1);
        QCOMPARE(parts.skipped[0].reason, reading.skipped[0].reason);
        const ContactImport result = importContacts(*data, reading, false);
        QVERIFY(contactImportSummary(QStringLiteral("big.vcf"), result)
                    .contains(QStringLiteral("Skipped entry 1 (\"Big Picture\"): its photo is too large")));
    }

    // A photo whose header claims 20000 x 20000 pixels is refused with its size, not called unreadable.
    void aPhotoTooLargeToDecodeIsRefusedWithItsSize() {
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Wide View\r\nPHOTO;ENCODING=b;TYPE=PNG:" +
                                testsupport::pngHeaderClaiming(20000, 20000).toBase64() + "\r\nEND:VCARD\r\n";
        const VCardReading reading = readVCards(card + AppleCard, QStringLiteral("wide.vcf"));
        QVERIFY(reading.error.isEmpty());
        QCOMPARE(reading.contacts.size(), 1);
        QCOMPARE(reading.skipped.size(), 1);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 1 (\"Wide View\")"));
        QCOMPARE(reading.skipped[0].reason,
                 QString::fromUtf8("its photo cannot be used: The picture of the photo is too large for a photo (20000 "
                                   "\u00d7 20000 pixels; at most %1 million pixels).")
                     .arg(qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4 / 1000000));
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("not vCard") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")
                                   << QStringLiteral("The file \"bad.vcf\" is not a vCard file");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("is not a vCard file");
        QByteArray cut = QByteArray(AppleCard) + googleCard();
        cut.chop(200);
        QTest::newRow("truncated")
            << cut
            << QStringLiteral(
                   "The file \"bad.vcf\" is cut short: it ends in the middle of entry 2 (\"Anna Svensson\")");
        QTest::newRow("card inside a card")
            << QByteArray("BEGIN:VCARD\r\nFN:Outer\r\nBEGIN:VCARD\r\nFN:Inner\r\nEND:VCARD\r\n")
            << QStringLiteral("entry 1 (\"Outer\") has no END:VCARD");
    }

    void damagedFiles() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const VCardReading reading = readVCards(text, QStringLiteral("bad.vcf"));
        QVERIFY2(reading.error.contains(error), qPrintable(reading.error));
        QVERIFY(reading.contacts.isEmpty());
        // Read from a file a part at a time, the fault is found as it is in the whole text, with the same numbers.
        for (const qsizetype part : {qsizetype(1), qsizetype(13), VCardPartBytes}) {
            const VCardReading parts = readInParts(text, part);
            QCOMPARE(parts.error, reading.error);
            QVERIFY(parts.contacts.isEmpty());
        }
    }

    // A large file is read a part at a time; cards, folds and soft line breaks that run over the end of a part give
    // what the whole text gives.
    void readingInPartsGivesWhatTheWholeGives_data() {
        QTest::addColumn<qsizetype>("partBytes");
        QTest::newRow("1 byte") << qsizetype(1);
        QTest::newRow("7 bytes") << qsizetype(7);
        QTest::newRow("100 bytes") << qsizetype(100);
        QTest::newRow("5000 bytes") << qsizetype(5000);
        QTest::newRow("as a file") << VCardPartBytes;
    }

    void readingInPartsGivesWhatTheWholeGives() {
        QFETCH(qsizetype, partBytes);
        const QByteArray nameless = "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@example.com\r\nEND:VCARD\r\n";
        constexpr int Rounds = 10;
        QByteArray text = "\xEF\xBB\xBF";
        for (int i = 0; i < Rounds; ++i)
            text += outlookCard() + googleCard() + AppleCard + "\r\n" + nameless + version4Card();
        QVERIFY(text.size() > 3 * 4096); // more than the first part
        const VCardReading whole = readVCards(text, QStringLiteral("bad.vcf"));
        QCOMPARE(whole.contacts.size(), 4 * Rounds);
        const VCardReading parts = readInParts(text, partBytes);
        QCOMPARE(parts.error, QString());
        QCOMPARE(parts.contacts.size(), whole.contacts.size());
        for (qsizetype i = 0; i < whole.contacts.size(); ++i) {
            const VCardContact& a = whole.contacts[i];
            const VCardContact& b = parts.contacts[i];
            QCOMPARE(b.entry, a.entry);
            QCOMPARE(b.uid, a.uid);
            QCOMPARE(b.person.memo, a.person.memo);
            QCOMPARE(b.person.photo, a.person.photo);
            QCOMPARE(b.categories, a.categories);
        }
        QCOMPARE(parts.skipped.size(), Rounds);
        QCOMPARE(parts.skipped.last().entry, QStringLiteral("entry %1").arg(5 * Rounds - 1));
    }

    // Damaged text read in parts gives what the whole text gives: the same error, or the same cards and skips. The
    // damage is made at random (from a fixed seed), from pieces that matter to the first pass.
    void damagedTextReadInPartsGivesWhatTheWholeGives() {
        const QByteArray fixture = (outlookCard() + googleCard() + AppleCard + version4Card()).repeated(4);
        const QByteArrayList pieces{"\r\n",
                                    "\n",
                                    " ",
                                    "=",
                                    "\r\n ",
                                    "BEGIN:VCARD\r\n",
                                    "END:VCARD\r\n",
                                    "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\n",
                                    "FN:X\r\n"};
        QRandomGenerator random(20261216);
        int damaged = 0; // rounds whose text the reader refused, beside those it read
        for (int round = 0; round < 300; ++round) {
            QByteArray text = fixture;
            for (int change = random.bounded(1, 6); change > 0; --change) {
                const qsizetype at = random.bounded(text.size() + 1);
                if (random.bounded(3) == 0)
                    text.remove(at, random.bounded(1, 40));
                else
                    text.insert(at, pieces[random.bounded(pieces.size())]);
            }
            const qsizetype partBytes = qsizetype(1) << random.bounded(12); // 1 to 2048 bytes
            const VCardReading whole = readVCards(text, QStringLiteral("bad.vcf"));
            const VCardReading parts = readInParts(text, partBytes);
            const QByteArray where =
                "round " + QByteArray::number(round) + ", parts of " + QByteArray::number(partBytes);
            QVERIFY2(parts.error == whole.error, where.constData());
            damaged += whole.error.isEmpty() ? 0 : 1;
            QVERIFY2(parts.contacts.size() == whole.contacts.size(), where.constData());
            for (qsizetype i = 0; i < whole.contacts.size(); ++i) {
                QVERIFY2(parts.contacts[i].entry == whole.contacts[i].entry, where.constData());
                QVERIFY2(parts.contacts[i].person.photo == whole.contacts[i].person.photo, where.constData());
            }
            QVERIFY2(parts.skipped.size() == whole.skipped.size(), where.constData());
            for (qsizetype i = 0; i < whole.skipped.size(); ++i)
                QVERIFY2(parts.skipped[i].entry == whole.skipped[i].entry, where.constData());
        }
        QVERIFY2(damaged >= 15 && damaged <= 285, qPrintable(QString::number(damaged)));
    }

    // A reading the user stops brings nothing, whenever it stops: while the cards are found, while they are read
    // on every core, or between the parts of a file.
    void aStoppedReadingBringsNothing_data() {
        QTest::addColumn<int>("answers");
        QTest::newRow("at once") << 0;
        QTest::newRow("soon") << 1;
        QTest::newRow("later") << 3;
    }

    void aStoppedReadingBringsNothing() {
        QFETCH(int, answers);
        const QByteArray nameless = "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@example.com\r\nEND:VCARD\r\n";
        const QByteArray cards = outlookCard() + nameless + googleCard();
        int asked = 0;
        const Progress stopping = [&](qint64, qint64) { return ++asked <= answers; };
        for (const bool inParts : {true, false}) {
            asked = 0;
            VCardReading reading;
            if (inParts) {
                QByteArray bytes = cards.repeated(20);
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                reading = readVCards(buffer, {}, stopping, 512);
            } else {
                reading = readVCards(cards.repeated(120), {}, stopping); // several reports while cards are read
            }
            QVERIFY(asked > answers);
            QVERIFY(reading.cancelled);
            QVERIFY(reading.contacts.isEmpty() && reading.skipped.isEmpty());
        }
    }

    // A photo is decoded with its folds as they stand, wherever a writer put them: in the parameters, in the data
    // URI's head, in the base64.
    void foldsAnywhereInAPhotoLine_data() {
        QTest::addColumn<QByteArray>("photoLine");
        const QByteArray png = pictureBytes(QSize(114, 130), "PNG");
        QTest::newRow("data URI folded in its head") << foldedEvery("PHOTO:data:image/png;base64," + png.toBase64(), 9);
        QTest::newRow("parameters folded")
            << foldedEvery("PHOTO;ENCODING=b;TYPE=PNG:", 11) + foldedBase64(png).prepend("\r\n ");
    }

    void foldsAnywhereInAPhotoLine() {
        QFETCH(QByteArray, photoLine);
        const VCardContact c =
            onlyContact("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Folded\r\n" + photoLine + "\r\nEND:VCARD\r\n");
        QCOMPARE(photoSize(c.person.photo), PhotoSize);
    }

    // The user may stop an export while the contacts are read or while the file is written: the file is then left
    // as it was, and no error is told.
    // A file that fails to be read brings nothing, whether it fails in its first part or in a later one.
    void aFileThatFailsToBeReadBringsNothing_data() {
        QTest::addColumn<qint64>("good");
        QTest::newRow("at once") << qint64(0);
        QTest::newRow("in a later part") << qint64(5000);
    }
    void aFileThatFailsToBeReadBringsNothing() {
        QFETCH(qint64, good);
        QByteArray text;
        for (int i = 0; i < 20; ++i)
            text += AppleCard;
        QVERIFY(good == 0 || qstrlen(AppleCard) * 2 < size_t(good)); // whole cards come before the failure
        FailingDevice device(&text, good);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const VCardReading reading = readVCards(device, QStringLiteral("a.vcf"), {}, 1000);
        QCOMPARE(reading.error, QStringLiteral("The file \"a.vcf\" cannot be read: Input/output error"));
        QVERIFY(reading.contacts.isEmpty());
        QVERIFY(reading.skipped.isEmpty());
    }

    void aStoppedExportLeavesTheFileAsItWas() {
        for (int i = 0; i < 300; ++i) {
            PersonRecord p;
            p.name = QStringLiteral("Person %1").arg(i);
            writePerson(*data, p);
        }
        QList<qint64> told;
        const QList<VCardExport> read = contactsForExport(*data, AllPersons, [&](qint64 done, qint64 total) {
            told << done;
            return done < 256 && total >= 300;
        });
        QCOMPARE(read.size(), 256);
        QCOMPARE(told, (QList<qint64>{0, 256}));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.vcf"));
        const auto stop = [](qint64, qint64) { return false; };
        QCOMPARE(saveVcfFile(path, read, stop), QString());
        QVERIFY(!QFile::exists(path));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("as it was");
        kept.close();
        QCOMPARE(saveVcfFile(path, read, stop), QString());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("as it was"));
        QCOMPARE(saveVcfFile(path, read), QString());
        QCOMPARE(readVCards(*openVcfFile(path).file, {}).contacts.size(), 256);
    }

    void anEmptyPhotoIsNoPhoto() {
        const VCardContact c =
            onlyContact("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Picture\r\nPHOTO;ENCODING=b;TYPE=JPEG:\r\nEND:VCARD\r\n");
        QCOMPARE(c.person.name, QStringLiteral("No Picture"));
        QVERIFY(c.person.photo.isEmpty());
    }

    void aCardWithoutANameIsSkipped() {
        const VCardReading reading = readVCards(
            QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@example.com\r\nEND:VCARD\r\n") + AppleCard, {});
        QCOMPARE(reading.contacts.size(), 1);
        QCOMPARE(reading.skipped.size(), 1);
        QCOMPARE(reading.skipped[0].entry, QStringLiteral("entry 1"));
        QCOMPARE(reading.skipped[0].reason, QStringLiteral("it has no name (FN or N)"));
    }

    // A name is one line of visible text: what is not (a byte order mark, line breaks, NUL) never makes a name, and
    // the name kept is the one the next export writes.
    void aNameIsOneVisibleLine_data() {
        QTest::addColumn<QByteArray>("fn");
        QTest::addColumn<QString>("name");
        QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << QString();
        QTest::newRow("a mark inside") << QByteArray("An\xEF\xBB\xBFn") << QStringLiteral("Ann");
        QTest::newRow("a lone CR") << QByteArray("Ann\rLee") << QStringLiteral("Ann Lee");
        QTest::newRow("controls around") << QByteArray("\x01\tAnn\x7F") << QStringLiteral("Ann");
    }
    void aNameIsOneVisibleLine() {
        QFETCH(QByteArray, fn);
        QFETCH(QString, name);
        const VCardReading reading =
            readVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + fn + "\r\nEND:VCARD\r\n", QStringLiteral("a.vcf"));
        if (name.isEmpty()) {
            QCOMPARE(reading.contacts.size(), 0);
            QCOMPARE(reading.skipped.size(), 1);
            return;
        }
        QCOMPARE(reading.contacts.size(), 1);
        QCOMPARE(reading.contacts[0].person.name, name);
        const VCardReading again =
            readVCards(writeVCards({VCardExport{reading.contacts[0].person, QStringLiteral("u"), {}}}), {});
        QCOMPARE(again.contacts.size(), 1);
        QCOMPARE(again.contacts[0].person.name, name);
    }
};

QTEST_MAIN(TestVCard)
#include "tst_vcard.moc"
