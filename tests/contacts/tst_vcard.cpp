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
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace contacts;

Q_DECLARE_METATYPE(contacts::Sex)
Q_DECLARE_METATYPE(contacts::VCardVersion)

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

// A file of tests/contacts/peers: cards in the shapes other programs write them, made here by hand.
QByteArray peerFile(const QString& name) {
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/contacts/peers/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The cards of a text, each from its BEGIN line to the line end of its END line.
QList<QByteArray> cardsOf(const QByteArray& text) {
    QList<QByteArray> cards;
    qsizetype from = text.indexOf("BEGIN:VCARD");
    while (from >= 0) {
        const qsizetype end = text.indexOf("END:VCARD", from);
        const qsizetype lineEnd = text.indexOf('\n', end);
        cards << text.mid(from, (lineEnd < 0 ? text.size() : lineEnd + 1) - from);
        from = text.indexOf("BEGIN:VCARD", end);
    }
    return cards;
}

QStringList linesOf(const QByteArray& card) {
    QStringList lines = QString::fromUtf8(QByteArray(card).replace("\r\n ", "")).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

int slotOfField(const QString& field) {
    for (int slot = 0; slot < KeptSlotCount; ++slot)
        if (slotField(slot) == field)
            return slot;
    return -1;
}

// A text field of a contact by its name in the table: the name, title, company or a detail field.
void setText(PersonRecord& person, const QString& field, const QString& value) {
    if (field == QLatin1String("ui_Name"))
        person.name = value;
    else if (field == QLatin1String("ui_Title"))
        person.title = value;
    else if (field == QLatin1String("ui_Company"))
        person.company = value;
    else
        person.setDetail(field, value);
}

QByteArray smallPng() {
    return pictureBytes(QSize(20, 24), "PNG");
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

    qint64 idNamed(const QString& name) {
        for (const ContactLine& line : loadContactLines(*data, AllPersons, {}))
            if (line.name == name)
                return line.id;
        return 0;
    }

    ContactImport importText(const QByteArray& text, const QString& fileName = QStringLiteral("peer.vcf")) {
        const VCardReading reading = readVCards(text, fileName);
        [&] { QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error)); }();
        return importContacts(*data, reading, true);
    }

    // Every contact of the book exported, as the export command writes them, what was written then kept.
    QByteArray exportAll(VCardVersion version = VCardVersion::V40) {
        const QList<VCardExport> contacts = contactsForExport(*data, AllPersons);
        QList<WrittenCard> written;
        const QByteArray text = writeVCards(contacts, version, &written);
        keepWrittenCards(*data, contacts, written);
        return text;
    }

    // Every contact and group of the book exported, as the export command writes them, what was written then kept.
    QByteArray exportBook(VCardVersion version = VCardVersion::V40) {
        const VcfExport book = exportOf(*data, AllPersons);
        WrittenCards written;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.vcf"));
        [&] { QCOMPARE(saveVcfFile(path, book, {}, version, &written), QString()); }();
        keepWrittenCards(*data, book, written);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The group card of that name in a text.
    static QByteArray groupCardNamed(const QByteArray& text, const QString& name) {
        for (const QByteArray& card : cardsOf(text)) {
            const VCardReading reading = readVCards(card, {});
            if (reading.contacts.size() == 1 && reading.contacts[0].isGroup && reading.contacts[0].person.name == name)
                return card;
        }
        return {};
    }

    QStringList memberNames(const QString& group) {
        QStringList names;
        for (const ContactLine& line : loadContactLines(*data, groupNamed(group), QStringLiteral("ui_Name")))
            names << line.name;
        return names;
    }

    // The card the book exports for the contact of that UID.
    QByteArray exportedCard(const QString& uid, VCardVersion version = VCardVersion::V40) {
        for (const QByteArray& card : cardsOf(exportAll(version)))
            if (readVCards(card, {}).contacts.value(0).uid == uid)
                return card;
        return {};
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
        QVERIFY(text.contains("PHOTO;VALUE=uri:data:image/png;base64,"));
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
        // The cards went into the book as they were written, and out of memory.
        QCOMPARE(imported.reading.contacts.size(), 300);
        for (const VCardContact& c : imported.reading.contacts)
            QVERIFY(c.original.isEmpty());
        const std::optional<KeptCard> kept = loadKeptCard(*data, loadPersonUids(*data).value(QStringLiteral("uid-10")));
        QVERIFY(kept);
        QVERIFY(kept->text.contains("UID:uid-10\r\n"));
        QCOMPARE(cardsOf(text).count(kept->text), 1);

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

    // A photo that cannot be used is left out with a word; the rest of its card comes in.
    void aHugePhotoIsRefusedByName() {
        QByteArray huge = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big Picture\r\nTEL:+1 555 0100\r\n"
                          "PHOTO;ENCODING=b;TYPE=JPEG:";
        huge += QByteArray(qsizetype(50) * 1024 * 1024 / 3 * 4, 'A');
        huge += "\r\nEND:VCARD\r\n";
        const VCardReading reading = readVCards(huge + AppleCard, QStringLiteral("big.vcf"));
        QVERIFY(reading.error.isEmpty());
        QCOMPARE(reading.contacts.size(), 2);
        QVERIFY(reading.skipped.isEmpty());
        const VCardContact& big = reading.contacts[0];
        QCOMPARE(big.entry, QStringLiteral("entry 1 (\"Big Picture\")"));
        QCOMPARE(big.person.detail(QStringLiteral("home_Phone")), QStringLiteral("+1 555 0100"));
        QVERIFY(big.person.photo.isEmpty());
        QCOMPARE(big.notes, QStringList{QStringLiteral("photo not shown: it is too large (50.0 MB; at most 10.0 MB)")});
        // From a file, the card is longer than many parts; the part grows until it holds the card.
        const VCardReading parts = readInParts(huge + AppleCard, 1024 * 1024);
        QCOMPARE(parts.contacts.size(), 2);
        QCOMPARE(parts.contacts[0].notes, big.notes);
        QCOMPARE(parts.contacts[0].original, big.original);
        const ContactImport result = importContacts(*data, reading, false);
        QCOMPARE(result.added, 2);
        const QString summary = contactImportSummary(QStringLiteral("big.vcf"), result);
        QVERIFY2(summary.contains(QStringLiteral("In entry 1 (\"Big Picture\"): photo not shown: it is too large")),
                 qPrintable(summary));
    }

    // A photo whose header claims 20000 x 20000 pixels is refused with its size, not called unreadable.
    void aPhotoTooLargeToDecodeIsRefusedWithItsSize() {
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Wide View\r\nPHOTO;ENCODING=b;TYPE=PNG:" +
                                testsupport::pngHeaderClaiming(20000, 20000).toBase64() + "\r\nEND:VCARD\r\n";
        const VCardReading reading = readVCards(card + AppleCard, QStringLiteral("wide.vcf"));
        QVERIFY(reading.error.isEmpty());
        QCOMPARE(reading.contacts.size(), 2);
        QVERIFY(reading.skipped.isEmpty());
        QCOMPARE(reading.contacts[0].entry, QStringLiteral("entry 1 (\"Wide View\")"));
        QCOMPARE(reading.contacts[0].notes,
                 QStringList{QString::fromUtf8("photo not shown: the picture of the photo is too large for a photo "
                                               "(20000 \u00d7 20000 pixels; at most %1 million pixels)")
                                 .arg(qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4 / 1000000)});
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
            readVCards(writeVCards({VCardExport{reading.contacts[0].person, QStringLiteral("u"), {}, {}}}), {});
        QCOMPARE(again.contacts.size(), 1);
        QCOMPARE(again.contacts[0].person.name, name);
    }

    // ---------------------------------------------------------------------------------------------------------
    // Cards kept whole

    // Each peer's card comes in whole: every value where the row has room for it, and a word for each that it has
    // none for, was cut or went to another field.
    void peerCardsComeIn_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("note");
        const QString max = QStringLiteral("Maximilian Alexander von Hohenberg-Lindqvist");
        const QString khard = QStringLiteral("khard.vcf");
        QTest::newRow("khard name cut") << khard << max << "ui_Name" << max.left(32) << "name cut to 32 characters";
        QTest::newRow("khard second home phone") << khard << max << "com_Phone"
                                                 << "+49 40 654321"
                                                 << "2nd home phone stored as the work phone";
        QTest::newRow("khard fourth phone") << khard << max << "home_Phone"
                                            << "+49 40 123456"
                                            << "4th phone not shown";
        QTest::newRow("khard e-mail cut")
            << khard << max << "home_Email" << QStringLiteral("maximilian.hohenberg-lindqvist@example.org").left(32)
            << "home e-mail cut to 32 characters";
        QTest::newRow("khard second home e-mail") << khard << max << "com_Email"
                                                  << "max@example.net"
                                                  << "2nd home e-mail stored as the work e-mail";
        QTest::newRow("khard third e-mail") << khard << max << "home_Mobile"
                                            << "+49 151 2345678"
                                            << "3rd e-mail not shown";
        QTest::newRow("khard company unit") << khard << max << "ui_Company"
                                            << "Nordlicht Consulting GmbH"
                                            << "company unit not shown: Research";
        QTest::newRow("khard birthday without a year") << khard << max << "ui_Birthday"
                                                       << ""
                                                       << "birthday without a year not shown";
        QTest::newRow("khard others") << khard << max << "ui_Title"
                                      << "Principal"
                                      << "not shown (kept for export): NICKNAME, X-JABBER";
        QTest::newRow("thunderbird without gender") << "thunderbird.vcf"
                                                    << "Ingrid Nilsson"
                                                    << "ui_Sex" << QString::number(int(Sex::Unknown)) << "";
        QTest::newRow("thunderbird birthday") << "thunderbird.vcf"
                                              << "Ingrid Nilsson"
                                              << "ui_Birthday"
                                              << "1979-03-04"
                                              << "";
        QTest::newRow("google item group") << "google.vcf"
                                           << "Anna Svensson"
                                           << "com_Email"
                                           << "anna.work@example.com"
                                           << "photo not shown: it is a link to a picture elsewhere";
        QTest::newRow("google untyped phone") << "google.vcf"
                                              << "Anna Svensson"
                                              << "home_Phone"
                                              << "+46 70 123 45 67"
                                              << "not shown (kept for export): X-ABLABEL";
        QTest::newRow("apple year left out") << "apple.vcf"
                                             << "Johnny Appleseed"
                                             << "ui_Birthday"
                                             << ""
                                             << "birthday without a year not shown";
        QTest::newRow("apple address") << "apple.vcf"
                                       << "Johnny Appleseed"
                                       << "home_Addr2"
                                       << "Cupertino, United States"
                                       << "";
        QTest::newRow("android quoted-printable") << "android.vcf" << QString::fromUtf8("Lena Åberg") << "home_Mobile"
                                                  << "+46701112233"
                                                  << "";
        QTest::newRow("radicale emptied photo") << "radicale.vcf"
                                                << "Omar Haddad"
                                                << "home_Mobile"
                                                << "+33-6-12-34-56-78"
                                                << "";
        QTest::newRow("radicale gender") << "radicale.vcf"
                                         << "Omar Haddad"
                                         << "ui_Sex"
                                         << "0"
                                         << "";
    }
    void peerCardsComeIn() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, note);
        const QByteArray text = peerFile(file);
        QVERIFY(!text.isEmpty());
        const VCardReading reading = readVCards(text, file);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QVERIFY(reading.skipped.isEmpty());
        const auto found = std::find_if(reading.contacts.begin(), reading.contacts.end(),
                                        [&](const VCardContact& c) { return c.person.name == name; });
        QVERIFY(found != reading.contacts.end());
        if (!note.isEmpty())
            QVERIFY2(found->notes.contains(note), qPrintable(found->notes.join(QStringLiteral(" | "))));
        importContacts(*data, reading, true);
        const qint64 id = idNamed(name.left(NameLength));
        QVERIFY(id > 0);
        const std::optional<PersonRecord> stored = loadPerson(*data, id);
        QCOMPARE(keptValues(*stored, {})[size_t(slotOfField(field))], value);
    }

    // A contact changed nowhere exports as its card came, byte for byte, and the file read again updates it.
    void unchangedCardsExportByteForByte_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("contacts");
        for (const auto& [file, contacts] : {std::pair{"khard.vcf", 1},
                                             {"thunderbird.vcf", 1},
                                             {"google.vcf", 1},
                                             {"apple.vcf", 2},
                                             {"android.vcf", 1},
                                             {"radicale.vcf", 1}})
            QTest::newRow(file) << QString::fromLatin1(file) << contacts;
    }
    void unchangedCardsExportByteForByte() {
        QFETCH(QString, file);
        QFETCH(int, contacts);
        const QByteArray text = peerFile(file);
        const int before = personCount();
        QCOMPARE(importText(text).added, contacts);
        const QByteArray exported = exportAll();
        int found = 0;
        for (const QByteArray& card : cardsOf(text)) {
            if (card.contains("KIND:group"))
                continue;
            const VCardContact read = onlyContact(card);
            if (read.version == "2.1") {
                // 2.1 goes out as 4.0, as the same contact (aVersion21CardGoesOutInTheExportsVersion).
                const QList<QByteArray> cards = cardsOf(exported);
                const auto out = std::find_if(cards.begin(), cards.end(),
                                              [&](const QByteArray& c) { return onlyContact(c).uid == read.uid; });
                QVERIFY(out != cards.end());
                const VCardContact back = onlyContact(*out);
                QCOMPARE(back.version, QByteArray("4.0"));
                QCOMPARE(back.person.toRecord(), read.person.toRecord());
            } else if (!card.contains("\nUID:")) {
                // A card without UID gains one line: the UID it is kept under.
                QByteArray withUid = card;
                withUid.insert(withUid.indexOf("END:VCARD"), "UID:" + read.uid.toLatin1() + "\r\n");
                QVERIFY2(exported.contains(withUid), card.constData());
            } else {
                QVERIFY2(exported.contains(card), card.constData());
            }
            ++found;
        }
        QCOMPARE(found, contacts);
        // Again, with nothing written anew; and the file read again finds every card, UID or none.
        QList<WrittenCard> written;
        QCOMPARE(writeVCards(contactsForExport(*data, AllPersons), VCardVersion::V40, &written), exported);
        QVERIFY(written.isEmpty());
        const ContactImport again = importText(text);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.updated, contacts);
        QCOMPARE(personCount(), before + contacts);
    }

    // A field changed here rewrites its line alone, its group prefix and parameters kept; a field emptied takes
    // its line out, and a field the card had no line for gets one before END.
    void anEditedFieldRewritesOnlyItsLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("come");
        QTest::newRow("phone in an item group") << "google.vcf"
                                                << "Anna Svensson"
                                                << "home_Phone"
                                                << "+46 70 999 99 99" << QStringList{"item2.TEL:+46 70 123 45 67"}
                                                << QStringList{"item2.TEL:+46 70 999 99 99"};
        QTest::newRow("phone as a tel URI")
            << "radicale.vcf"
            << "Omar Haddad"
            << "home_Mobile"
            << "+33 6 00 00 00 00" << QStringList{"TEL;TYPE=cell;VALUE=uri:tel:+33-6-12-34-56-78"}
            << QStringList{"TEL;TYPE=cell;VALUE=uri:tel:+33 6 00 00 00 00"};
        QTest::newRow("e-mail emptied") << "thunderbird.vcf"
                                        << "Ingrid Nilsson"
                                        << "home_Email"
                                        << "" << QStringList{"EMAIL;PREF=1:ingrid@example.se"} << QStringList{};
        QTest::newRow("title added") << "thunderbird.vcf"
                                     << "Ingrid Nilsson"
                                     << "ui_Title"
                                     << "Chair" << QStringList{} << QStringList{"TITLE:Chair"};
        QTest::newRow("name with its N") << "apple.vcf"
                                         << "Jenny Seed"
                                         << "ui_Name"
                                         << "Jenny Appleseed" << QStringList{"N:Seed;Jenny;;;", "FN:Jenny Seed"}
                                         << QStringList{"N:Appleseed;Jenny;;;", "FN:Jenny Appleseed"};
        QTest::newRow("company keeps its unit")
            << "khard.vcf" << QStringLiteral("Maximilian Alexander von Hohenberg-Lindqvist").left(NameLength)
            << "ui_Company"
            << "Nordlicht AG" << QStringList{"ORG:Nordlicht Consulting GmbH;Research"}
            << QStringList{"ORG:Nordlicht AG;Research"};
        QTest::newRow("street alone") << "apple.vcf"
                                      << "Johnny Appleseed"
                                      << "home_Addr1"
                                      << "1 Apple Park Way"
                                      << QStringList{"item2.ADR;type=HOME;type=pref:;;1 Infinite Loop;Cupertino;CA;"
                                                     "95014;United States"}
                                      << QStringList{"item2.ADR;type=HOME;type=pref:;;1 Apple Park Way;Cupertino;CA;"
                                                     "95014;United States"};
        // A 2.1 card goes out as 4.0: every line of 2.1's own forms in 4.0's, the changed name among them.
        QTest::newRow("2.1 as 4.0, quoted-printable written plain")
            << "android.vcf" << QString::fromUtf8("Lena Åberg") << "ui_Name"
            << "Lena Berg"
            << QStringList{"VERSION:2.1",
                           "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=85berg;Lena;;;",
                           "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Lena =C3=85berg",
                           "TEL;CELL:+46701112233",
                           "TEL;HOME:+4681112233",
                           "EMAIL;HOME:lena@example.se",
                           "PHOTO;ENCODING=BASE64;PNG:iVBORw0KGgoAAAANSUhEUgAAABQAAAAYCAIAAAB1KUoh",
                           "AAAAHElEQVR4nGM4IadBNmIY1TyqeVTzqOZRzfTWDAAV",
                           "n/pQyLOFnAAAAABJRU5ErkJggg=="}
            << QStringList{
                   "VERSION:4.0",
                   "N:Berg;Lena;;;",
                   "FN:Lena Berg",
                   "TEL;TYPE=cell:+46701112233",
                   "TEL;TYPE=home:+4681112233",
                   "EMAIL;TYPE=home:lena@example.se",
                   "PHOTO;VALUE=uri:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABQAAAAYCAIAAAB1KUohAAAAHElEQVR4"
                   "nGM4IadBNmIY1TyqeVTzqOZRzfTWDAAVn/pQyLOFnAAAAABJRU5ErkJggg=="};
    }
    void anEditedFieldRewritesOnlyItsLine() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, come);
        const QByteArray text = peerFile(file);
        importText(text);
        const qint64 id = idNamed(name);
        QVERIFY(id > 0);
        PersonRecord person = *loadPerson(*data, id);
        setText(person, field, value);
        writePerson(*data, person);
        const QString uid = loadPersonUids(*data).key(id);
        QByteArray original;
        for (const QByteArray& card : cardsOf(text))
            if (readVCards(card, {}).contacts.value(0).uid == uid)
                original = card;
        QVERIFY(!original.isEmpty());
        const QByteArray card = exportedCard(uid);
        QVERIFY(!card.isEmpty());
        const QStringList before = linesOf(original);
        QStringList after = linesOf(card);
        // A card without UID takes the one it was kept under, so that the peer's copy of it is found again.
        if (!original.contains("\nUID:")) {
            QCOMPARE(after.count(QStringLiteral("UID:") + uid), 1);
            after.removeAll(QStringLiteral("UID:") + uid);
        }
        QStringList removed;
        for (const QString& line : before)
            if (!after.contains(line))
                removed << line;
        QStringList added;
        for (const QString& line : after)
            if (!before.contains(line))
                added << line;
        QVERIFY2(removed == gone, qPrintable(removed.join(QStringLiteral(" | "))));
        QVERIFY2(added == come, qPrintable(added.join(QStringLiteral(" | "))));
        // The lines that stayed are in their order, and a new line comes just before END.
        QStringList stayed = after;
        for (const QString& line : added)
            stayed.removeAll(line);
        QStringList kept = before;
        for (const QString& line : removed)
            kept.removeAll(line);
        QCOMPARE(stayed, kept);
        if (gone.isEmpty())
            QCOMPARE(after.at(after.size() - 2), come.last());
        // Exported again, the card is what was written.
        QCOMPARE(exportedCard(uid), card);
    }

    // A 2.1 line in quoted-printable and another character set keeps the parts of it that did not change, now as
    // plain UTF-8 in the form of the export's version.
    void aQuotedPrintableLineKeepsItsOtherParts() {
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:qp\r\nFN:Uwe Kurz\r\n"
                                "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;Berlin;BE;10115;Germany\r\n"
                                "ORG;CHARSET=ISO-8859-1:M\xfcller AG;Verk\xe4ufe\r\n"
                                "TITLE;QUOTED-PRINTABLE:Gesch=C3=A4ftsf=C3=BChrer\r\nEND:VCARD\r\n";
        importText(card);
        const qint64 id = idNamed(QStringLiteral("Uwe Kurz"));
        PersonStore::instance().saveField(*data, id, QStringLiteral("com_Zip"), QStringLiteral("10117"));
        PersonStore::instance().saveField(*data, id, QStringLiteral("ui_Company"), QStringLiteral("Kurz GmbH"));
        PersonStore::instance().saveField(*data, id, QStringLiteral("ui_Title"), QStringLiteral("Chef"));
        const QByteArray out = exportedCard(QStringLiteral("qp"));
        QVERIFY2(out.contains("\r\nADR;TYPE=work:;;Hauptstra\xc3\x9f"
                              "e 1;Berlin;BE;10117;Germany\r\n"),
                 out.constData());
        QVERIFY2(out.contains("\r\nORG:Kurz GmbH;Verk\xc3\xa4"
                              "ufe\r\n"),
                 out.constData());
        QVERIFY2(out.contains("\r\nTITLE:Chef\r\n"), out.constData()); // the bare encoding parameter of 2.1 goes
        const VCardContact back = onlyContact(out);
        QCOMPARE(back.person.detail(QStringLiteral("com_Addr1")), QString::fromUtf8("Hauptstraße 1"));
        QCOMPARE(back.person.detail(QStringLiteral("com_Zip")), QStringLiteral("10117"));
        QCOMPARE(back.person.company, QStringLiteral("Kurz GmbH"));
    }

    // A value our row had to cut is given back whole while it is unchanged; the summary names each cut.
    void aCutValueComesBackWholeAndTheSummaryNamesIt() {
        const QByteArray text = peerFile(QStringLiteral("khard.vcf"));
        const ContactImport result = importText(text, QStringLiteral("khard.vcf"));
        const QString summary = contactImportSummary(QStringLiteral("khard.vcf"), result);
        QVERIFY2(summary.startsWith(QStringLiteral("Imported from \"khard.vcf\": 1 added, 0 updated, 0 skipped, 1 with "
                                                   "parts the book does not show.")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("In entry 1 (\"Maximilian Alexander von Hohenberg-Lindqvist\"): name "
                                                 "cut to 32 characters; ")),
                 qPrintable(summary));
        for (const char* said : {"2nd home phone stored as the work phone; 4th phone not shown",
                                 "home e-mail cut to 32 characters", "2nd home e-mail stored as the work e-mail"})
            QVERIFY2(summary.contains(QLatin1String(said)), said);

        const QString uid = QStringLiteral("5c3e1f0a-7d7e-4a43-9c5f-0a7e1b2c3d4e");
        const qint64 id = loadPersonUids(*data).value(uid);
        PersonStore::instance().saveField(*data, id, QStringLiteral("ui_Title"), QStringLiteral("Partner"));
        QByteArray card = exportedCard(uid);
        QVERIFY(card.contains("\r\nTITLE:Partner\r\n"));
        QVERIFY(card.contains("\r\nFN:Maximilian Alexander von Hohenberg-Lindqvist\r\n"));
        QVERIFY(card.contains("\r\nEMAIL;TYPE=home:maximilian.hohenberg-lindqvist@example.org\r\n"));
        // Changed here, the address goes out as the row has it.
        PersonStore::instance().saveField(*data, id, QStringLiteral("home_Email"), QStringLiteral("max@example.org"));
        card = exportedCard(uid);
        QVERIFY(card.contains("\r\nEMAIL;TYPE=home:max@example.org\r\n"));
        QVERIFY(!card.contains("lindqvist@example.org"));
        QVERIFY(card.contains("\r\nTEL;TYPE=work:+49 40 999999\r\n")); // the phone the row had no room for
    }

    void genderMissingOrUnknownIsUnknown_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Sex>("sex");
        QTest::newRow("none") << QByteArray() << Sex::Unknown;
        QTest::newRow("male") << QByteArray("GENDER:M\r\n") << Sex::Male;
        QTest::newRow("female with identity") << QByteArray("GENDER:F;woman\r\n") << Sex::Female;
        QTest::newRow("other") << QByteArray("GENDER:O\r\n") << Sex::Unknown;
        QTest::newRow("unknown") << QByteArray("GENDER:U\r\n") << Sex::Unknown;
        QTest::newRow("3.0 extension") << QByteArray("X-GENDER:Female\r\n") << Sex::Female;
    }
    void genderMissingOrUnknownIsUnknown() {
        QFETCH(QByteArray, line);
        QFETCH(Sex, sex);
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g\r\nFN:Sam Reed\r\n" + line + "END:VCARD\r\n";
        importText(card);
        const std::optional<PersonRecord> stored = loadPerson(*data, idNamed(QStringLiteral("Sam Reed")));
        QCOMPARE(stored->sex, sex);
        // Unchanged, the card goes out as it came, with no GENDER it did not have.
        QCOMPARE(exportedCard(QStringLiteral("g")), card);
    }

    // Group cards make groups, and their members go into them; no contact is named after a group.
    void groupCardsBecomeGroups_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("apple") << "apple.vcf"
                               << "Family" << QStringList{"Jenny Seed", "Johnny Appleseed"};
        QTest::newRow("4.0 kind") << "radicale.vcf"
                                  << "Climbing club" << QStringList{"Omar Haddad"};
    }
    void groupCardsBecomeGroups() {
        QFETCH(QString, file);
        QFETCH(QString, group);
        QFETCH(QStringList, members);
        const QByteArray text = peerFile(file);
        const int groupsBefore = int(loadGroups(*data, QStringLiteral("Sort")).size());
        for (int round = 0; round < 2; ++round) {
            const ContactImport result = importText(text);
            QCOMPARE(result.groupsCreated, round == 0 ? QStringList{group} : QStringList{});
            QCOMPARE(idNamed(group), 0);
            const qint64 groupId = groupNamed(group);
            QVERIFY(groupId > 0);
            QStringList names;
            for (const ContactLine& line : loadContactLines(*data, groupId, QStringLiteral("ui_Name")))
                names << line.name;
            QCOMPARE(names, members);
        }
        QCOMPARE(int(loadGroups(*data, QStringLiteral("Sort")).size()), groupsBefore + 1);
        // The members' cards went out as they came: a group card, not CATEGORIES, put them in the group.
        const QByteArray exported = exportAll();
        for (const QByteArray& card : cardsOf(text))
            if (!card.contains("KIND:group"))
                QVERIFY(exported.contains(card));
    }

    // A group card goes out as it came while its group has the members it gave it; once members leave or join and
    // the group is renamed, only its MEMBER, FN and N lines change, and the file read again gives the group back.
    void groupCardsGoOutAndComeBack_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("leaves");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QString>("memberLine");
        QTest::newRow("3.0 of an address book server")
            << "apple.vcf"
            << "Family"
            << "Jenny Seed"
            << QStringList{"N:Family", "FN:Family",
                           "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:9C1E2D3F-4A5B-4C6D-8E7F-901A2B3C4D5E"}
            << "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:";
        QTest::newRow("4.0 kind") << "radicale.vcf"
                                  << "Climbing club"
                                  << "Omar Haddad"
                                  << QStringList{"FN:Climbing club",
                                                 "MEMBER:urn:uuid:2a7c9e4f-1b3d-4e5f-8a9b-0c1d2e3f4a5b"}
                                  << "MEMBER:urn:uuid:";
    }
    void groupCardsGoOutAndComeBack() {
        QFETCH(QString, file);
        QFETCH(QString, group);
        QFETCH(QString, leaves);
        QFETCH(QStringList, gone);
        QFETCH(QString, memberLine);
        const QByteArray text = peerFile(file);
        importText(text);
        const QByteArray original = groupCardNamed(text, group);
        QVERIFY(!original.isEmpty());
        QByteArray exported = exportBook();
        QVERIFY2(exported.contains(original), exported.constData());
        QCOMPARE(cardsOf(exported).count(original), 1);

        // Changed here: a member leaves, a contact made here joins, the group gets a new name.
        const qint64 groupId = groupNamed(group);
        PersonStore::instance().moveToGroup(*data, idNamed(leaves), AllPersons);
        PersonRecord made;
        made.name = QStringLiteral("Vera Holm");
        made.classId = int(groupId);
        made.id = writePerson(*data, made);
        PersonGroup renamed;
        for (const PersonGroup& g : loadGroups(*data, QStringLiteral("Sort")))
            if (g.id == groupId)
                renamed = g;
        QCOMPARE(renamed.id, groupId);
        renamed.name = QStringLiteral("Kin");
        writeGroupDetails(*data, renamed);
        exported = exportBook();
        const QByteArray card = groupCardNamed(exported, QStringLiteral("Kin"));
        QVERIFY2(!card.isEmpty(), exported.constData());
        const QStringList before = linesOf(original);
        const QStringList after = linesOf(card);
        QStringList removed;
        for (const QString& line : before)
            if (!after.contains(line))
                removed << line;
        QStringList added;
        for (const QString& line : after)
            if (!before.contains(line))
                added << line;
        QCOMPARE(removed, gone);
        const QString veraUid = loadPersonUids(*data).key(made.id);
        QVERIFY(!veraUid.isEmpty());
        QStringList come;
        for (const QString& line : gone)
            if (line.startsWith(QLatin1String("N:")) || line.startsWith(QLatin1String("FN:")))
                come << QString(line).replace(group, QStringLiteral("Kin"));
        come << memberLine + veraUid;
        added.sort();
        come.sort();
        QCOMPARE(added, come);
        // What was written is kept: the next export repeats it, and the file read again gives the group.
        QCOMPARE(groupCardNamed(exportBook(), QStringLiteral("Kin")), card);
        importText(exported);
        QVERIFY(memberNames(QStringLiteral("Kin")).contains(QStringLiteral("Vera Holm")));
        QVERIFY(!memberNames(QStringLiteral("Kin")).contains(leaves));
        QCOMPARE(groupCardNamed(exportBook(), QStringLiteral("Kin")), card);
    }

    // A group made here gets a group card of the version written, naming its members by UID; an empty group made
    // here gets none, and an export of one group writes no group card.
    void aGroupMadeHereGetsAGroupCard_data() {
        QTest::addColumn<VCardVersion>("version");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("member");
        QTest::newRow("4.0") << VCardVersion::V40 << QByteArray("\r\nKIND:group\r\n") << QByteArray("MEMBER:urn:uuid:");
        QTest::newRow("3.0") << VCardVersion::V30 << QByteArray("\r\nX-ADDRESSBOOKSERVER-KIND:group\r\n")
                             << QByteArray("X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:");
    }
    void aGroupMadeHereGetsAGroupCard() {
        QFETCH(VCardVersion, version);
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, member);
        PersonGroup choir;
        choir.name = QStringLiteral("Choir");
        choir.id = writeGroup(*data, choir);
        QStringList uids;
        for (const char* name : {"Pia Lund", "Ola Dahl"}) {
            PersonRecord p;
            p.name = QString::fromLatin1(name);
            p.classId = int(choir.id);
            p.id = writePerson(*data, p);
            writePersonUid(*data, p.id, QStringLiteral("uid-") + p.name.left(3));
            uids << QStringLiteral("uid-") + p.name.left(3);
        }
        QVERIFY(exportOf(*data, choir.id).groups.isEmpty());
        QVERIFY(!writeVCards(exportOf(*data, choir.id).contacts).contains("KIND:group"));
        const QByteArray exported = exportBook(version);
        QVERIFY(groupCardNamed(exported, QStringLiteral("Home")).isEmpty()); // seeded, and empty
        const QByteArray card = groupCardNamed(exported, QStringLiteral("Choir"));
        QVERIFY2(card.contains(kind), card.constData());
        for (const QString& uid : uids)
            QVERIFY2(card.contains(member + uid.toLatin1() + "\r\n"), card.constData());
        const VCardContact read = onlyContact(card);
        QCOMPARE(read.members, (QStringList{"uid-Ola", "uid-Pia"}));
        QVERIFY(!read.uid.isEmpty());
        // Kept as written: exported again it is the same card, and read again it finds its group by UID.
        QCOMPARE(groupCardNamed(exportBook(version), QStringLiteral("Choir")), card);
        PersonStore::instance().moveToGroup(*data, idNamed(QStringLiteral("Pia Lund")), AllPersons);
        const int groups = int(loadGroups(*data, QStringLiteral("Sort")).size());
        const ContactImport back = importText(exported);
        QCOMPARE(back.groupsCreated, QStringList());
        QCOMPARE(int(loadGroups(*data, QStringLiteral("Sort")).size()), groups);
        QCOMPARE(memberNames(QStringLiteral("Choir")), (QStringList{"Ola Dahl", "Pia Lund"}));
    }

    // A file whose kept group cards have no view yet gains the column when it is opened, and a card kept there
    // reads as its own name and members: it goes out as it came until a member leaves.
    // A group card without UID goes out with the one it is kept under, as a contact's card does, and the file read
    // again finds the group by it.
    void aGroupCardWithoutUidGoesOutWithItsUid() {
        const QByteArray member = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:0000aaaa-0000-4000-8000-000000000001\r\n"
                                  "FN:Elin Ask\r\nEND:VCARD\r\n";
        const QByteArray group = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Rowers\r\n"
                                 "MEMBER:urn:uuid:0000aaaa-0000-4000-8000-000000000001\r\nEND:VCARD\r\n";
        importText(member + group);
        const QString uid = onlyContact(group).uid;
        QVERIFY(uid.startsWith(QStringLiteral("tessaly-")));
        QByteArray expected = group;
        expected.insert(expected.indexOf("END:VCARD"), "UID:" + uid.toLatin1() + "\r\n");
        const QByteArray first = groupCardNamed(exportBook(), QStringLiteral("Rowers"));
        QCOMPARE(first, expected);
        QCOMPARE(groupCardNamed(exportBook(), QStringLiteral("Rowers")), expected); // kept as written
        const int groups = int(loadGroups(*data, QStringLiteral("Sort")).size());
        importText(member + first);
        QCOMPARE(int(loadGroups(*data, QStringLiteral("Sort")).size()), groups);
        QCOMPARE(memberNames(QStringLiteral("Rowers")), QStringList{QStringLiteral("Elin Ask")});
    }

    void aGroupCardKeptWithoutAViewStandsForItsOwnView() {
        const QByteArray text = peerFile(QStringLiteral("apple.vcf"));
        importText(text);
        const QByteArray family = groupCardNamed(text, QStringLiteral("Family"));
        data->dbMain.db().exec(QStringLiteral("ALTER TABLE PersonClassOriginal DROP COLUMN view"));
        const QString path = data->dbMain.path();
        data->dbMain.disconnect();
        data->ConnectUserDatabase(path);
        QVERIFY(!loadGroupCards(*data).isEmpty());
        QCOMPARE(loadGroupCards(*data).begin()->card.view.members, QStringList());
        QCOMPARE(groupCardNamed(exportBook(), QStringLiteral("Family")), family);
        PersonStore::instance().moveToGroup(*data, idNamed(QStringLiteral("Jenny Seed")), AllPersons);
        const QByteArray card = groupCardNamed(exportBook(), QStringLiteral("Family"));
        QVERIFY(!card.contains("9C1E2D3F"));
        QVERIFY(card.contains("MEMBER:urn:uuid:7B5A9A6B-1DC9-4A8E-9F4B-2E5A8F0A1C11\r\n"));
    }

    // Our row holds one group: a contact two group cards name goes to the first, the summary says so, and the
    // other card keeps its MEMBER line.
    void aContactOfTwoGroupCardsGoesToTheFirst() {
        const QByteArray text = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:ann\r\nFN:Ann Lee\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:bo\r\nFN:Bo Ek\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g1\r\nKIND:group\r\nFN:Climbers\r\n"
                                "MEMBER:urn:uuid:ann\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g2\r\nKIND:group\r\nFN:Family\r\n"
                                "MEMBER:urn:uuid:bo\r\nMEMBER:urn:uuid:ann\r\nEND:VCARD\r\n";
        const ContactImport result = importText(text, QStringLiteral("two.vcf"));
        QCOMPARE(memberNames(QStringLiteral("Climbers")), QStringList{"Ann Lee"});
        QCOMPARE(memberNames(QStringLiteral("Family")), QStringList{"Bo Ek"});
        const QString summary = contactImportSummary(QStringLiteral("two.vcf"), result);
        QVERIFY2(summary.contains(QStringLiteral("In entry 1 (\"Ann Lee\"): also a member of Family, not shown.")),
                 qPrintable(summary));
        QCOMPARE(result.notes.size(), 1);
        // Both cards go out as they came, the second with Ann's line.
        const QByteArray exported = exportBook();
        for (const QByteArray& card : cardsOf(text))
            QVERIFY2(exported.contains(card), card.constData());
        // Moved here to the second group, Ann leaves the first card; the second names her already.
        PersonStore::instance().moveToGroup(*data, idNamed(QStringLiteral("Ann Lee")), int(groupNamed("Family")));
        const QByteArray moved = exportBook();
        QVERIFY(!groupCardNamed(moved, QStringLiteral("Climbers")).contains("MEMBER"));
        QCOMPARE(groupCardNamed(moved, QStringLiteral("Family")), cardsOf(text).at(3));
    }

    // Photos go out in the form of the card's version: a data URI with VALUE=uri in 4.0, inline base64 with its
    // type in 3.0, which servers that read 4.0 photos badly keep.
    void photosGoOutInTheFormOfTheVersion() {
        PersonRecord made;
        made.name = QStringLiteral("Pia Lund");
        made.photo = photoFromBytes(smallPng()).bytes;
        writePerson(*data, made);
        const QByteArray base64 = made.photo.toBase64();
        const QList<VCardExport> contacts = contactsForExport(*data, AllPersons);
        const auto pia = std::find_if(contacts.begin(), contacts.end(),
                                      [](const VCardExport& c) { return c.person.name == QLatin1String("Pia Lund"); });
        QVERIFY(pia != contacts.end());
        const QByteArray v4 = writeVCards({*pia});
        const QByteArray v3 = writeVCards({*pia}, VCardVersion::V30);
        QVERIFY(v4.contains("VERSION:4.0\r\n"));
        QVERIFY(v4.contains("PHOTO;VALUE=uri:data:image/png;base64,"));
        QVERIFY(v3.contains("VERSION:3.0\r\n"));
        QVERIFY(v3.contains("PHOTO;ENCODING=b;TYPE=PNG:"));
        QVERIFY(!v3.contains("data:"));
        for (const QByteArray& text : {v4, v3}) {
            const VCardReading back = readVCards(text, {});
            QCOMPARE(back.contacts.size(), 1);
            QCOMPARE(back.contacts[0].person.photo, made.photo);
            QVERIFY(QByteArray(text).replace("\r\n ", "").contains(base64));
        }

        // A 4.0 card kept with a data URI goes out as 3.0 when that is asked for, with the same picture.
        const QByteArray photo = pictureBytes(QSize(80, 90), "PNG");
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:kim\r\nFN:Kim Lee\r\nX-PEER:kept\r\n"
                                "item3.PHOTO:data:image/png;base64," +
                                photo.toBase64() + "\r\nEND:VCARD\r\n";
        importText(card);
        QCOMPARE(exportedCard(QStringLiteral("kim")), card);
        const QByteArray as30 = exportedCard(QStringLiteral("kim"), VCardVersion::V30);
        QVERIFY(as30.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:kim\r\nFN:Kim Lee\r\nX-PEER:kept\r\n"));
        QVERIFY(QByteArray(as30).replace("\r\n ", "").contains("item3.PHOTO;ENCODING=b;TYPE=PNG:" + photo.toBase64()));
        const VCardReading back = readVCards(as30, {});
        QCOMPARE(back.contacts.size(), 1);
        QCOMPARE(back.contacts[0].person.photo, photoFromBytes(photo).bytes);
        QCOMPARE(back.contacts[0].notes, QStringList{QStringLiteral("not shown (kept for export): X-PEER")});

        // A photo given here to a 3.0 card replaces its link in the 3.0 form.
        importText(peerFile(QStringLiteral("google.vcf")));
        PersonRecord anna = *loadPerson(*data, idNamed(QStringLiteral("Anna Svensson")));
        anna.photo = made.photo;
        writePerson(*data, anna);
        const QByteArray google = exportedCard(loadPersonUids(*data).key(anna.id));
        QVERIFY(!google.contains("googleusercontent"));
        QVERIFY(QByteArray(google).replace("\r\n ", "").contains("\r\nPHOTO;ENCODING=b;TYPE=PNG:" + base64 + "\r\n"));
    }

    void photosComeInFromEveryForm_data() {
        QTest::addColumn<QByteArray>("card");
        const QByteArray b64 = smallPng().toBase64();
        const QByteArray head = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ola Dahl\r\n";
        QTest::newRow("2.1 base64 folded")
            << head + "PHOTO;ENCODING=BASE64;TYPE=PNG:" + foldedBase64(smallPng()) + "\r\n\r\nEND:VCARD\r\n";
        QTest::newRow("2.1 base64 on bare lines") << head + "PHOTO;PNG;BASE64:" + b64.left(30) + "\r\n" +
                                                         b64.mid(30, 30) + "\r\n" + b64.mid(60) +
                                                         "\r\n\r\nEND:VCARD\r\n";
        QTest::newRow("2.1 without its encoding") << head + "PHOTO;PNG:" + b64 + "\r\nEND:VCARD\r\n";
        QTest::newRow("android fixture") << cardsOf(peerFile(QStringLiteral("android.vcf"))).value(0);
        QTest::newRow("3.0 b") << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ola Dahl\r\nPHOTO;ENCODING=b;TYPE=PNG:" + b64 +
                                      "\r\nEND:VCARD\r\n";
        QTest::newRow("4.0 data URI") << "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ola Dahl\r\nPHOTO:data:image/png;base64," +
                                             b64 + "\r\nEND:VCARD\r\n";
        QTest::newRow("4.0 VALUE=uri") << "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ola Dahl\r\nPHOTO;VALUE=uri:data:image/"
                                          "png;base64," +
                                              b64 + "\r\nEND:VCARD\r\n";
    }
    void photosComeInFromEveryForm() {
        QFETCH(QByteArray, card);
        const VCardContact c = onlyContact(card);
        QVERIFY2(c.notes.isEmpty(), qPrintable(c.notes.join(QStringLiteral(" | "))));
        QCOMPARE(c.person.photo, photoFromBytes(smallPng()).bytes);
        QCOMPARE(c.original, card);
    }

    // A card without UID is found by its lines, all but those that change with each save, so the same card read
    // again updates its contact; changed here and exported, it carries the UID it is kept under.
    void cardsWithoutUidAreFoundAgain() {
        const QByteArray text = peerFile(QStringLiteral("android.vcf"));
        QCOMPARE(importText(text).added, 1);
        QByteArray withRevision = text;
        withRevision.replace("VERSION:2.1\r\n", "VERSION:2.1\r\nREV:20270101T120000Z\r\nPRODID:-//Phone//\r\n");
        QCOMPARE(importText(withRevision).updated, 1);
        QByteArray changed = text;
        changed.replace("TEL;HOME:+4681112233", "TEL;HOME:+4681112234");
        QCOMPARE(importText(changed).added, 1); // another card to anyone who cannot tell
        const qint64 id = idNamed(QString::fromUtf8("Lena Åberg"));
        const QString uid = loadPersonUids(*data).key(id);
        QVERIFY(uid.startsWith(QStringLiteral("tessaly-")));
        PersonStore::instance().saveField(*data, id, QStringLiteral("home_Email"), QStringLiteral("lena@example.org"));
        const QByteArray card = exportedCard(uid);
        QVERIFY(card.contains("\r\nUID:" + uid.toLatin1() + "\r\nEND:VCARD\r\n"));
        const int before = personCount();
        const ContactImport back = importText(card);
        QCOMPARE(back.updated, 1);
        QCOMPARE(personCount(), before);
    }

    // A CardDAV server refuses a card without UID: such a card goes out with the UID it is kept under even
    // unchanged, every other line as it came, and what was written is kept, so the next export repeats it.
    void aCardWithoutUidGoesOutWithItsUidUnchanged_data() {
        QTest::addColumn<QByteArray>("card");
        QTest::newRow("3.0") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ove Berg\r\nN:Berg;Ove;;;\r\n"
                                           "TEL;TYPE=CELL:+46 70 555 0101\r\nX-PEER:kept\r\nEND:VCARD\r\n");
        QTest::newRow("4.0, lines ending in LF") << QByteArray("BEGIN:VCARD\nVERSION:4.0\nFN:Ove Berg\n"
                                                               "NOTE:folded\n  note\nEND:VCARD\n");
    }
    void aCardWithoutUidGoesOutWithItsUidUnchanged() {
        QFETCH(QByteArray, card);
        QCOMPARE(importText(card).added, 1);
        const qint64 id = idNamed(QStringLiteral("Ove Berg"));
        const QString uid = loadPersonUids(*data).key(id);
        QVERIFY(uid.startsWith(QStringLiteral("tessaly-")));
        const QByteArray eol = card.contains("\r\n") ? "\r\n" : "\n";
        QByteArray expected = card;
        expected.insert(expected.indexOf("END:VCARD"), "UID:" + uid.toLatin1() + eol);
        const QByteArray first = exportedCard(uid);
        QCOMPARE(first, expected);
        QCOMPARE(first.count("UID:"), 1);
        QCOMPARE(exportedCard(uid), expected); // kept as written: the same again
        QCOMPARE(exportedCard(uid, VCardVersion::V30).count("UID:"), 1);
        const int before = personCount();
        QCOMPARE(importText(first).updated, 1);
        QCOMPARE(personCount(), before);
    }

    // 2.1's forms are neither 3.0 nor 4.0, and a server refuses them: a kept 2.1 card goes out in the export's
    // version, the lines the reader understands in that version's form, the others as they came, and it is kept so.
    void aVersion21CardGoesOutInTheExportsVersion_data() {
        QTest::addColumn<VCardVersion>("version");
        QTest::addColumn<QByteArray>("versionLine");
        QTest::addColumn<QByteArray>("tel");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QByteArray>("photo");
        QTest::newRow("3.0") << VCardVersion::V30 << QByteArray("VERSION:3.0") << QByteArray("TEL;TYPE=cell,home:")
                             << QByteArray("EMAIL;TYPE=internet,pref:") << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:");
        QTest::newRow("4.0") << VCardVersion::V40 << QByteArray("VERSION:4.0") << QByteArray("TEL;TYPE=\"cell,home\":")
                             << QByteArray("EMAIL;TYPE=internet;PREF=1:")
                             << QByteArray("PHOTO;VALUE=uri:data:image/png;base64,");
    }
    void aVersion21CardGoesOutInTheExportsVersion() {
        QFETCH(VCardVersion, version);
        QFETCH(QByteArray, versionLine);
        QFETCH(QByteArray, tel);
        QFETCH(QByteArray, email);
        QFETCH(QByteArray, photo);
        const QByteArray b64 = smallPng().toBase64();
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:old\r\nN;CHARSET=ISO-8859-1:J\xf6rg;Ute\r\n"
                                "FN;CHARSET=ISO-8859-1:Ute J\xf6rg\r\nTEL;CELL;HOME:+46 70 111 2233\r\n"
                                "EMAIL;INTERNET;PREF:ute@example.se\r\n"
                                "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe, Freunde;=0D=0A=\r\n"
                                "zweite Zeile\r\n"
                                "X-PEER;CHARSET=UTF-8:kept\r\n"
                                "PHOTO;PNG;BASE64:" +
                                b64.left(40) + "\r\n" + b64.mid(40, 40) + "\r\n" + b64.mid(80) +
                                "\r\n\r\nX-AFTER:photo\r\nEND:VCARD\r\n";
        importText(card);
        const VCardContact before = onlyContact(card);
        const QByteArray out = exportedCard(QStringLiteral("old"), version);
        QVERIFY2(!out.isEmpty(), card.constData());
        const QByteArray unfolded = QByteArray(out).replace("\r\n ", "");
        const QList<QByteArray> lines = unfolded.split('\n');
        QCOMPARE(lines.value(1), versionLine + '\r');
        for (const QByteArray& line : lines.mid(0, lines.size() - 1)) // every line a property, none bare base64
            QVERIFY2(line.contains(':'), line.constData());
        for (const char* gone : {"CHARSET", "QUOTED-PRINTABLE", "BASE64;", ";CELL", ";PNG"})
            QVERIFY2(!unfolded.contains(gone), unfolded.constData());
        QVERIFY2(unfolded.contains("\r\nFN:Ute J\xc3\xb6rg\r\nN:J\xc3\xb6rg;Ute\r\n") ||
                     unfolded.contains("\r\nN:J\xc3\xb6rg;Ute\r\nFN:Ute J\xc3\xb6rg\r\n"),
                 unfolded.constData());
        QVERIFY2(unfolded.contains("\r\n" + tel + "+46 70 111 2233\r\n"), unfolded.constData());
        QVERIFY2(unfolded.contains("\r\n" + email + "ute@example.se\r\n"), unfolded.constData());
        QVERIFY2(unfolded.contains("\r\nNOTE:Gr\xc3\xbc\xc3\x9f"
                                   "e\\, Freunde\\;\\nzweite Zeile\r\n"),
                 unfolded.constData());
        QVERIFY2(unfolded.contains("\r\nX-PEER:kept\r\n" + photo + b64 + "\r\nX-AFTER:photo\r\n"),
                 unfolded.constData());
        const VCardContact back = onlyContact(out);
        QCOMPARE(back.version, versionLine.mid(8));
        QCOMPARE(back.person.name, before.person.name);
        QCOMPARE(back.person.memo, QString(before.person.memo).remove(QLatin1Char('\r'))); // \n stands for CRLF
        QCOMPARE(back.person.detail(QStringLiteral("home_Mobile")), QStringLiteral("+46 70 111 2233"));
        QCOMPARE(back.person.detail(QStringLiteral("home_Email")), QStringLiteral("ute@example.se"));
        QCOMPARE(back.person.photo, before.person.photo);
        QVERIFY(!before.person.photo.isEmpty());
        QCOMPARE(exportedCard(QStringLiteral("old"), version), out); // kept as written
    }

    // A kept 4.0 card under the 3.0 export: 4.0's own forms in 3.0's (a tel: URI as the number, PREF as a type, a
    // data URI as ENCODING=b); GENDER, KIND and a birthday without a year stay, as 3.0 readers take them.
    void aVersion40CardTakes30FormsUnder30() {
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:four\r\nFN:Tom Ek\r\nKIND:individual\r\n"
                                "GENDER:M\r\nBDAY:--0314\r\nTEL;TYPE=cell;VALUE=uri:tel:+1 212 555 0100\r\n"
                                "TEL;VALUE=uri;PREF=1;TYPE=\"voice,work\":tel:+1-555-555-5555;ext=55\r\n"
                                "KEY:data:application/pgp-keys;base64,AAEC\r\nEND:VCARD\r\n";
        importText(card);
        QCOMPARE(exportedCard(QStringLiteral("four")), card);
        const QByteArray out = exportedCard(QStringLiteral("four"), VCardVersion::V30);
        QCOMPARE(out, QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:four\r\nFN:Tom Ek\r\nKIND:individual\r\n"
                                 "GENDER:M\r\nBDAY:--0314\r\nTEL;TYPE=cell:+1 212 555 0100\r\n"
                                 "TEL;TYPE=pref;TYPE=\"voice,work\":+1-555-555-5555 ext. 55\r\n"
                                 "KEY;ENCODING=b;TYPE=PGP-KEYS:AAEC\r\nEND:VCARD\r\n"));
        const VCardContact back = onlyContact(out);
        QCOMPARE(back.person.detail(QStringLiteral("home_Mobile")), QStringLiteral("+1 212 555 0100"));
        QCOMPARE(back.person.sex, Sex::Male);
        // A number changed here is written as 3.0 writes it too.
        PersonStore::instance().saveField(*data, idNamed(QStringLiteral("Tom Ek")), QStringLiteral("home_Mobile"),
                                          QStringLiteral("+1 212 555 0199"));
        const QByteArray changed = exportedCard(QStringLiteral("four"), VCardVersion::V30);
        QVERIFY2(changed.contains("\r\nTEL;TYPE=cell:+1 212 555 0199\r\n"), changed.constData());
        QVERIFY2(!changed.contains("tel:") && !changed.contains("VALUE=uri"), changed.constData());
    }

    // A photo the card gives none for (a server emptied it, it cannot be read) leaves the contact's own photo and
    // its photo for export; the rest of the card comes in, and the summary says the photo was not read.
    void aPhotoThatCannotBeReadLeavesTheContactsOwn_data() {
        QTest::addColumn<QByteArray>("photoLine");
        QTest::newRow("4.0 data URI emptied by vobject") << QByteArray("PHOTO;VALUE=uri:data:image/png\\;base64");
        QTest::newRow("emptied base64") << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:");
        QTest::newRow("not base64") << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:***");
    }
    void aPhotoThatCannotBeReadLeavesTheContactsOwn() {
        QFETCH(QByteArray, photoLine);
        const QByteArray picture = smallPng();
        const QByteArray head = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:ria\r\nFN:Ria Holm\r\n";
        importText(head + "TEL;TYPE=cell:+46 70 000 0001\r\nPHOTO;VALUE=uri:data:image/png;base64," +
                   picture.toBase64() + "\r\nEND:VCARD\r\n");
        const qint64 id = idNamed(QStringLiteral("Ria Holm"));
        const QByteArray photo = loadPerson(*data, id)->photo;
        QCOMPARE(photo, photoFromBytes(picture).bytes);
        const ContactImport result =
            importText(head + "TEL;TYPE=cell:+46 70 000 0002\r\n" + photoLine + "\r\nEND:VCARD\r\n");
        QCOMPARE(result.updated, 1);
        const PersonRecord after = *loadPerson(*data, id);
        QCOMPARE(after.detail(QStringLiteral("home_Mobile")), QStringLiteral("+46 70 000 0002"));
        QCOMPARE(after.photo, photo);
        const QString summary = contactImportSummary(QStringLiteral("peer.vcf"), result);
        QVERIFY2(summary.contains(QStringLiteral("photo not read: the contact keeps the photo it had")),
                 qPrintable(summary));
        // The export gives the peer the photo again, in place of the line it could not read.
        const QByteArray out = exportedCard(QStringLiteral("ria"));
        QVERIFY2(!out.contains(photoLine + "\r\n"), out.constData());
        QCOMPARE(onlyContact(out).person.photo, photo);
        QVERIFY2(out.contains("\r\nTEL;TYPE=cell:+46 70 000 0002\r\nPHOTO;VALUE=uri:data:image/png;base64,"),
                 out.constData());
        // A new contact from such a card comes in without a photo, and nothing is said of keeping one.
        const ContactImport fresh =
            importText("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:new\r\nFN:Nya Holm\r\n" + photoLine + "\r\nEND:VCARD\r\n");
        QCOMPARE(fresh.added, 1);
        QVERIFY(!contactImportSummary(QStringLiteral("peer.vcf"), fresh).contains(QStringLiteral("keeps the photo")));
        // Nor of a contact that has none, updated from it.
        const ContactImport again = importText("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:new\r\nFN:Nya Holm\r\nNOTE:b\r\n" +
                                               photoLine + "\r\nEND:VCARD\r\n");
        QCOMPARE(again.updated, 1);
        QVERIFY(!contactImportSummary(QStringLiteral("peer.vcf"), again).contains(QStringLiteral("keeps the photo")));
    }

    // A contact an older version imported from a card without UID, under the key it made of the name and details,
    // is found again, and is kept under the new key from then on.
    void aCardWithoutUidImportedByAnOlderVersionIsFoundAgain() {
        const QByteArray text = peerFile(QStringLiteral("android.vcf"));
        const VCardContact card = onlyContact(text);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(QString::fromUtf8("Lena Åberg").toUtf8());
        for (const QString& field : detailFields())
            hash.addData(card.person.detail(field).toUtf8() + '\n');
        const QString oldKey = QStringLiteral("tessaly-") + QString::fromLatin1(hash.result().toHex());
        QCOMPARE(card.legacyUid, oldKey);
        PersonRecord before = card.person;
        before.photo.clear();
        const qint64 id = writePerson(*data, before);
        writePersonUid(*data, id, oldKey);
        const int count = personCount();
        const ContactImport result = importText(text);
        QCOMPARE(result.updated, 1);
        QCOMPARE(result.added, 0);
        QCOMPARE(personCount(), count);
        QCOMPARE(loadPersonUids(*data).key(id), card.uid);
        QCOMPARE(loadPerson(*data, id)->photo, card.person.photo);
        QCOMPARE(importText(text).updated, 1);
    }

    // What a card holds that the row cannot, for the contact card: the day of a birthday without a year in each
    // form, and the values with no field left, counted by kind.
    void cardExtrasNameWhatTheRowCannotHold_data() {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("more");
        QTest::newRow("4.0 without a year") << version4Card() << QDate(2000, 4, 15) << QStringList{};
        QTest::newRow("apple omits the year")
            << cardsOf(peerFile(QStringLiteral("apple.vcf"))).value(0) << QDate(2000, 4, 15) << QStringList{};
        QTest::newRow("khard") << peerFile(QStringLiteral("khard.vcf")) << QDate(2000, 6, 12)
                               << QStringList{"1 phone", "1 e-mail"};
        QTest::newRow("many") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A B\r\nBDAY:--0229\r\n"
                                            "ADR:;;1;;;;\r\nADR:;;2;;;;\r\nADR:;;3;;;;\r\nIMPP:xmpp:a@b\r\n"
                                            "URL:a\r\nURL:b\r\nURL:c\r\nEND:VCARD\r\n")
                              << QDate(2000, 2, 29) << QStringList{"2 addresses", "1 messenger address", "1 web page"};
        QTest::newRow("a year") << outlookCard() << QDate() << QStringList{};
    }
    void cardExtrasNameWhatTheRowCannotHold() {
        QFETCH(QByteArray, card);
        QFETCH(QDate, day);
        QFETCH(QStringList, more);
        const CardExtras extras = cardExtras(card);
        QCOMPARE(extras.birthdayWithoutYear, day);
        QCOMPARE(extras.more, more);
        const VCardContact read = onlyContact(card);
        QCOMPARE(read.birthdayWithoutYear, day);
        QCOMPARE(read.more, more);
    }

    // A line that cannot be read and a parameter left open are left out with a word; the card comes in.
    void damagedPartsAreLeftOutWithAWord() {
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ida Berg\r\nnot a property\r\n"
                                "TEL;TYPE=\"work:+46 8 1234\r\nEMAIL:ida@example.se\r\nEND:VCARD\r\n";
        const VCardContact c = onlyContact(card);
        QCOMPARE(c.person.name, QStringLiteral("Ida Berg"));
        QCOMPARE(c.person.detail(QStringLiteral("home_Phone")), QStringLiteral("+46 8 1234"));
        QCOMPARE(c.person.detail(QStringLiteral("home_Email")), QStringLiteral("ida@example.se"));
        QCOMPARE(c.notes, (QStringList{QStringLiteral("line 4 cannot be read"),
                                       QStringLiteral("a damaged parameter of TEL left out")}));
        importText(card);
        QByteArray withUid = card;
        withUid.insert(withUid.indexOf("END:VCARD"), "UID:" + c.uid.toLatin1() + "\r\n");
        QCOMPARE(exportedCard(c.uid), withUid);
    }

    // A contact made here gets its card kept at its first export: the next export repeats it, and a change writes
    // only its line anew.
    void aContactMadeHereKeepsItsFirstExport() {
        PersonRecord made;
        made.name = QStringLiteral("Noor Ali");
        made.setDetail(QStringLiteral("home_Phone"), QStringLiteral("+20 2 555 0100"));
        made.id = writePerson(*data, made);
        QVERIFY(!loadKeptCard(*data, made.id));
        const QByteArray first = exportAll();
        const std::optional<KeptCard> kept = loadKeptCard(*data, made.id);
        QVERIFY(kept);
        QVERIFY(first.contains(kept->text));
        QCOMPARE(kept->version, QByteArray("4.0"));
        QList<WrittenCard> written;
        QCOMPARE(writeVCards(contactsForExport(*data, AllPersons), VCardVersion::V40, &written), first);
        QVERIFY(written.isEmpty());
        PersonStore::instance().saveField(*data, made.id, QStringLiteral("home_Phone"),
                                          QStringLiteral("+20 2 555 0199"));
        QByteArray expected = kept->text;
        expected.replace("+20 2 555 0100", "+20 2 555 0199");
        QCOMPARE(exportedCard(loadPersonUids(*data).key(made.id)), expected);
    }
};

QTEST_MAIN(TestVCard)
#include "tst_vcard.moc"
