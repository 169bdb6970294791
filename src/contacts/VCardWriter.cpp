#include "VCard.h"

#include "Photo.h"

#include "core/Parallel.h"

#include <QBuffer>

#include <vector>

namespace contacts {

namespace {

QString escaped(QString text) {
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char(','), QStringLiteral("\\,"))
        .replace(QLatin1Char(';'), QStringLiteral("\\;"));
}

// Lines longer than 75 octets are folded, never inside a UTF-8 character. The line's room is made once: a photo's
// line has hundreds of folds.
void appendFolded(QByteArray& out, QByteArrayView line) {
    const qsizetype from = out.size();
    out.resize(from + line.size() + line.size() / 74 * 3 + 5);
    char* o = out.data() + from;
    auto put = [&o](QByteArrayView piece) {
        memcpy(o, piece.data(), size_t(piece.size()));
        o += piece.size();
    };
    qsizetype start = 0;
    int limit = 75;
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        while (cut > start && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        put(line.sliced(start, cut - start));
        put("\r\n ");
        start = cut;
        limit = 74;
    }
    put(line.sliced(start));
    put("\r\n");
    out.truncate(o - out.constData());
}

void appendProperty(QByteArray& out, const char* head, const QString& value) {
    appendFolded(out, QByteArray(head) + ':' + value.toUtf8());
}

void appendText(QByteArray& out, const char* head, const QString& value) {
    if (!value.isEmpty())
        appendProperty(out, head, escaped(value));
}

void appendDetail(QByteArray& out, const PersonRecord& p, const char* head, const char* field) {
    appendText(out, head, p.detail(QString::fromLatin1(field)));
}

void appendAddress(QByteArray& out, const PersonRecord& p, const char* head, const QString& prefix) {
    const QString addr1 = p.detail(prefix + QStringLiteral("Addr1"));
    const QString addr2 = p.detail(prefix + QStringLiteral("Addr2"));
    const QString state = p.detail(prefix + QStringLiteral("State"));
    const QString zip = p.detail(prefix + QStringLiteral("Zip"));
    if (addr1.isEmpty() && addr2.isEmpty() && state.isEmpty() && zip.isEmpty())
        return;
    appendProperty(out, head,
                   QStringLiteral(";;%1;%2;%3;%4;").arg(escaped(addr1), escaped(addr2), escaped(state), escaped(zip)));
}

void appendMessenger(QByteArray& out, const PersonRecord& p, const char* type, const char* scheme, const char* field) {
    const QString handle = p.detail(QString::fromLatin1(field));
    if (!handle.isEmpty())
        appendProperty(out, (QByteArray("IMPP;TYPE=") + type).constData(),
                       QString::fromLatin1(scheme) + QLatin1Char(':') + escaped(handle));
}

QString familyAndGiven(const QString& name) {
    const qsizetype space = name.trimmed().lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return escaped(name.trimmed()) + QStringLiteral(";;;;");
    return escaped(name.trimmed().mid(space + 1)) + QLatin1Char(';') + escaped(name.trimmed().left(space)) +
           QStringLiteral(";;;");
}

// The media type of a stored photo, by its first bytes: the editor stores PNG, older rows may hold other pictures.
QByteArray photoMediaType(const QByteArray& photo) {
    if (photo.startsWith("\xFF\xD8"))
        return "image/jpeg";
    if (photo.startsWith("GIF8"))
        return "image/gif";
    if (photo.startsWith("BM"))
        return "image/bmp";
    if (photo.startsWith("RIFF") && photo.mid(8, 4) == "WEBP")
        return "image/webp";
    return "image/png";
}

void appendCard(QByteArray& out, const VCardExport& c) {
    const PersonRecord& p = c.person;
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    appendText(out, "UID", c.uid);
    appendText(out, "FN", p.name);
    appendProperty(out, "N", familyAndGiven(p.name));
    appendProperty(out, "GENDER",
                   p.sex == Sex::Male     ? QStringLiteral("M")
                   : p.sex == Sex::Female ? QStringLiteral("F")
                                          : QStringLiteral("U"));
    if (p.birthday.isValid())
        appendProperty(out, "BDAY", p.birthday.toString(QStringLiteral("yyyyMMdd")));
    appendText(out, "TITLE", p.title);
    appendText(out, "ORG", p.company);
    appendDetail(out, p, "TEL;TYPE=\"home,voice\"", "home_Phone");
    appendDetail(out, p, "TEL;TYPE=\"home,cell\"", "home_Mobile");
    appendDetail(out, p, "TEL;TYPE=\"work,voice\"", "com_Phone");
    appendDetail(out, p, "TEL;TYPE=\"work,cell\"", "com_Mobile");
    appendDetail(out, p, "TEL;TYPE=\"work,fax\"", "com_Fax");
    appendDetail(out, p, "EMAIL;TYPE=home", "home_Email");
    appendDetail(out, p, "EMAIL;TYPE=work", "com_Email");
    appendDetail(out, p, "URL;TYPE=home", "home_Homepage");
    appendDetail(out, p, "URL;TYPE=work", "com_Homepage");
    appendAddress(out, p, "ADR;TYPE=home", QStringLiteral("home_"));
    appendAddress(out, p, "ADR;TYPE=work", QStringLiteral("com_"));
    appendMessenger(out, p, "home", "icq", "home_ICQ");
    appendMessenger(out, p, "home", "msnim", "home_MSN");
    appendMessenger(out, p, "home", "aim", "home_AOL");
    appendMessenger(out, p, "work", "icq", "com_ICQ");
    appendMessenger(out, p, "work", "msnim", "com_MSN");
    appendMessenger(out, p, "work", "aim", "com_AOL");
    appendText(out, "NOTE", p.memo);
    appendText(out, "CATEGORIES", c.groupName);
    appendProperty(out, "X-TESSALY-ICON", QString::number(p.icon));
    if (!p.photo.isEmpty() && p.photo != placeholderPhoto())
        appendFolded(out, "PHOTO:data:" + photoMediaType(p.photo) + ";base64," + p.photo.toBase64());
    out += "END:VCARD\r\n";
}

} // namespace

bool writeVCards(QIODevice& out, const QList<VCardExport>& contacts, const Progress& progress) {
    placeholderPhoto(); // drawn here, once, before the threads compare photos with it
    // Cards are written a batch at a time on every core, each into its own text, then joined in their order.
    constexpr qsizetype Batch = 256;
    std::vector<QByteArray> texts(Batch);
    QByteArray batch;
    const VCardExport* items = contacts.constData();
    for (qsizetype first = 0; first < contacts.size(); first += Batch) {
        const qsizetype count = std::min(Batch, contacts.size() - first);
        core::forEachOnAllCores(count, [&](qsizetype i) {
            texts[size_t(i)].resize(0); // keeps its room for the next batch
            appendCard(texts[size_t(i)], items[first + i]);
        });
        batch.resize(0);
        for (qsizetype i = 0; i < count; ++i)
            batch += texts[size_t(i)];
        if (out.write(batch) != batch.size())
            return false;
        if (progress && !progress(first + count, contacts.size()))
            return false;
    }
    return true;
}

QByteArray writeVCards(const QList<VCardExport>& contacts) {
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    writeVCards(buffer, contacts);
    return text;
}

} // namespace contacts
