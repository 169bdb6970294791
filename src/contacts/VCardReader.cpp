#include "VCardReader.h"

#include "Photo.h"

#include "core/Base64.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <optional>

namespace contacts::vcard {

QString entryName(int number, const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("entry %1").arg(number);
    return QStringLiteral("entry %1 (\"%2\")").arg(number).arg(name.left(60));
}

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Properties

// A part of a line with its folds taken out.
QByteArray unfolded(QByteArrayView text) {
    QByteArray joined;
    LineReader::joined(text, false, joined);
    return joined;
}

// One property: NAME;PARAM=VALUE,VALUE;BARE:value, with the group prefix ("item1.") dropped.
struct Property {
    QByteArray name;         // upper case
    QList<QByteArray> types; // TYPE values and the bare parameters of 2.1, lower case
    QByteArray encoding;     // upper case
    QByteArray charset;      // as given
    QByteArray valueType;    // VALUE=, lower case
    QByteArray mediaType;    // MEDIATYPE= or the TYPE of a photo in 3.0 ("JPEG")
    // The value as it stands in the card, folds included: a photo is decoded as it stands, never copied whole.
    QByteArrayView value;
    QByteArray joined; // the line, joined, when its folds had to be taken out before it could be read

    QByteArray raw() const { return value.contains('\n') ? unfolded(value) : value.toByteArray(); }
};

QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator) {
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

QByteArray unquoted(QByteArray value) {
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

qsizetype colonOutsideQuotes(QByteArrayView line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// A logical line as LineReader::nextSpan found it. Only a line whose name and parameters are folded, or a
// quoted-printable one, is joined first; any other value stays a view into the line.
std::optional<Property> parseProperty(QByteArrayView line, bool quotedPrintable) {
    Property p;
    qsizetype colon = colonOutsideQuotes(line);
    if (quotedPrintable || (colon > 0 && line.first(colon).contains('\n'))) {
        LineReader::joined(line, quotedPrintable, p.joined);
        line = p.joined;
        colon = colonOutsideQuotes(line);
    }
    if (colon <= 0)
        return std::nullopt;
    p.value = line.sliced(colon + 1);
    const QList<QByteArray> head = splitOutsideQuotes(line.first(colon).toByteArray(), ';');
    p.name = head.first().trimmed().toUpper();
    if (const qsizetype dot = p.name.lastIndexOf('.'); dot >= 0)
        p.name = p.name.mid(dot + 1);
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray param = head[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        const QByteArray key = eq < 0 ? QByteArray("TYPE") : param.left(eq).trimmed().toUpper();
        const QByteArray value = unquoted(eq < 0 ? param : param.mid(eq + 1).trimmed());
        if (key == "TYPE") {
            for (const QByteArray& t : splitOutsideQuotes(value, ','))
                p.types << t.trimmed().toLower();
        } else if (key == "ENCODING") {
            p.encoding = value.toUpper();
        } else if (key == "CHARSET") {
            p.charset = value;
        } else if (key == "VALUE") {
            p.valueType = value.toLower();
        } else if (key == "MEDIATYPE") {
            p.mediaType = value;
        }
    }
    // 2.1 writes the encoding as a bare parameter.
    for (const QByteArray& t : p.types) {
        if (t == "quoted-printable" || t == "base64" || t == "b")
            p.encoding = t.toUpper();
    }
    return p;
}

bool hasType(const Property& p, const char* type) {
    return p.types.contains(QByteArray(type));
}

QByteArray decodeQuotedPrintable(const QByteArray& in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '=') {
            out += in[i];
            continue;
        }
        if (i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
            i += 2;
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == '\n') {
            ++i;
            continue;
        }
        bool ok = false;
        const int byte = i + 2 < in.size() ? in.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out += char(byte);
            i += 2;
        } else {
            out += '=';
        }
    }
    return out;
}

// The text of a value: quoted-printable undone, then decoded from its character set (UTF-8 unless named; bytes
// that are not UTF-8 are taken as Latin-1, as old files often hold them).
QString decodedText(const Property& p) {
    const QByteArray bytes = p.encoding == "QUOTED-PRINTABLE" ? decodeQuotedPrintable(p.raw()) : p.raw();
    if (!p.charset.isEmpty()) {
        QStringDecoder decoder(p.charset.constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    if (QByteArrayView(bytes).isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes); // the common case, without a decoder
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Splits a text value at unescaped separators and undoes the escapes of 3.0 and 4.0.
QStringList splitEscaped(const QString& value, QChar separator) {
    if (!value.contains(QLatin1Char('\\')) && !value.contains(separator))
        return {value}; // most values have nothing to undo
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            // A NUL byte is dropped wherever it stands, escaped too.
            if (next.isNull())
                continue;
            current += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
        } else if (c == separator) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

QString textValue(const Property& p) {
    return splitEscaped(decodedText(p), QChar()).join(QString());
}

QStringList structuredValue(const Property& p) {
    return splitEscaped(decodedText(p), QLatin1Char(';'));
}

// ---------------------------------------------------------------------------------------------------------------
// One card

// Puts a value into the first of the fields that is still empty.
void putFirstEmpty(PersonRecord& person, std::initializer_list<const char*> fields, const QString& value) {
    if (value.trimmed().isEmpty())
        return;
    for (const char* field : fields) {
        const QString name = QString::fromLatin1(field);
        if (person.detail(name).isEmpty()) {
            person.setDetail(name, value.trimmed());
            return;
        }
    }
}

void readTel(PersonRecord& person, const Property& p) {
    QString number = textValue(p).trimmed();
    if (number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    const bool work = hasType(p, "work");
    if (hasType(p, "fax"))
        putFirstEmpty(person, {"com_Fax"}, number);
    else if (hasType(p, "cell") && work)
        putFirstEmpty(person, {"com_Mobile", "home_Mobile"}, number);
    else if (hasType(p, "cell"))
        putFirstEmpty(person, {"home_Mobile", "com_Mobile"}, number);
    else if (work)
        putFirstEmpty(person, {"com_Phone", "home_Phone"}, number);
    else
        putFirstEmpty(person, {"home_Phone", "com_Phone"}, number);
}

void readWorkOrHome(PersonRecord& person, const Property& p, const char* home, const char* work, const QString& value) {
    if (hasType(p, "work"))
        putFirstEmpty(person, {work, home}, value);
    else
        putFirstEmpty(person, {home, work}, value);
}

// ADR: post office box; extended address; street; locality; region; postal code; country.
void readAddress(PersonRecord& person, const Property& p) {
    const QStringList parts = structuredValue(p);
    auto part = [&](int i) { return parts.value(i).trimmed(); };
    const bool work = hasType(p, "work");
    const char* prefix = work ? "com_" : "home_";
    const QString addr1 = QString::fromLatin1(prefix) + QStringLiteral("Addr1");
    if (!person.detail(addr1).isEmpty())
        return;
    QStringList street{part(0), part(1), part(2)};
    street.removeAll(QString());
    QStringList place{part(3), part(6)};
    place.removeAll(QString());
    person.setDetail(addr1, street.join(QStringLiteral(", ")));
    person.setDetail(QString::fromLatin1(prefix) + QStringLiteral("Addr2"), place.join(QStringLiteral(", ")));
    person.setDetail(QString::fromLatin1(prefix) + QStringLiteral("State"), part(4));
    person.setDetail(QString::fromLatin1(prefix) + QStringLiteral("Zip"), part(5));
}

void readMessenger(PersonRecord& person, const Property& p, const QString& service, const QString& handle) {
    const char* home = nullptr;
    const char* work = nullptr;
    if (service == QLatin1String("icq")) {
        home = "home_ICQ";
        work = "com_ICQ";
    } else if (service == QLatin1String("msn") || service == QLatin1String("msnim")) {
        home = "home_MSN";
        work = "com_MSN";
    } else if (service == QLatin1String("aim") || service == QLatin1String("aol")) {
        home = "home_AOL";
        work = "com_AOL";
    } else {
        return;
    }
    readWorkOrHome(person, p, home, work, handle);
}

QDate readBirthday(const QString& value) {
    const QString v = value.trimmed();
    if (v.startsWith(QStringLiteral("--")))
        return {}; // a day without a year cannot be a birthday the biorhythm counts from
    QDate date = QDate::fromString(v.left(10), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd"));
    return date;
}

struct PhotoResult {
    QByteArray bytes;
    QString refusal; // not empty: the contact is left out for this reason
};

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

qint64 base64Characters(QByteArrayView data) {
    return std::count_if(data.begin(), data.end(), [](char c) { return !QChar::isSpace(uchar(c)); });
}

PhotoResult readPhoto(const Property& p) {
    QByteArrayView data = p.value; // base64 is decoded with its folds, which are white space
    if (unfolded(data.first(std::min<qsizetype>(data.size(), 16))).startsWith("data:")) {
        const qsizetype comma = data.indexOf(',');
        if (comma < 0 || !unfolded(data.first(comma)).contains(";base64"))
            return {{}, QStringLiteral("its photo is a data URI that is not in base64")};
        data = data.sliced(comma + 1);
    } else if (p.encoding != "B" && p.encoding != "BASE64") {
        return {}; // a link to a picture elsewhere is not fetched
    }
    // Base64 takes four characters for three bytes: a photo too large is refused before it is decoded.
    qint64 decodedSize = qint64(data.size()) / 4 * 3;
    if (decodedSize > MaxVCardPhotoBytes)
        decodedSize = base64Characters(data) / 4 * 3; // the folds left out of the count
    if (decodedSize > MaxVCardPhotoBytes)
        return {{},
                QStringLiteral("its photo is too large (%1; at most %2)")
                    .arg(megabytes(decodedSize), megabytes(MaxVCardPhotoBytes))};
    const std::optional<QByteArray> decoded = core::decodeBase64(data);
    if (!decoded)
        return {{}, QStringLiteral("its photo is not valid base64")};
    if (decoded->isEmpty())
        return {}; // an empty photo is no photo
    const PhotoFile photo = photoFromBytes(*decoded);
    if (photo.bytes.isEmpty())
        return {{}, QStringLiteral("its photo cannot be used: ") + photo.error};
    return {photo.bytes, {}};
}

// A name is one line of visible text: line breaks and other control characters become spaces, and byte order marks
// (a zero-width character that a file may carry anywhere) are dropped, so that a name of nothing but them is no name.
QString nameLine(QString name) {
    name.remove(QChar(0xFEFF));
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return name.trimmed();
}

class CardReader {
public:
    void add(const Property& p) {
        const QByteArray& n = p.name;
        if (n == "FN")
            fn_ = textValue(p).trimmed();
        else if (n == "N")
            nameParts_ = structuredValue(p);
        else if (n == "UID")
            uid_ = textValue(p).trimmed();
        else if (n == "BDAY")
            card_.person.birthday = readBirthday(textValue(p));
        else if (n == "TEL")
            readTel(card_.person, p);
        else if (n == "EMAIL")
            readWorkOrHome(card_.person, p, "home_Email", "com_Email", textValue(p));
        else if (n == "URL")
            readWorkOrHome(card_.person, p, "home_Homepage", "com_Homepage", textValue(p));
        else if (n == "ADR")
            readAddress(card_.person, p);
        else if (n == "ORG")
            card_.person.company = structuredValue(p).value(0).trimmed();
        else if (n == "TITLE")
            card_.person.title = textValue(p).trimmed();
        else if (n == "NOTE")
            card_.person.memo = textValue(p);
        else if (n == "CATEGORIES")
            addCategories(p);
        else if (n == "GENDER" || n == "X-GENDER")
            readGender(textValue(p));
        else if (n == "IMPP")
            readImpp(p);
        else if (n == "X-ICQ" || n == "X-MSN" || n == "X-AIM")
            readMessenger(card_.person, p, QString::fromLatin1(n.mid(2)).toLower(), textValue(p).trimmed());
        else if (n == "X-TESSALY-ICON")
            readIcon(textValue(p));
        else if (n == "PHOTO" && photo_.bytes.isEmpty() && photo_.refusal.isEmpty())
            photo_ = readPhoto(p);
    }

    // Gives the contact away, or the reason it is left out.
    bool finish(int number, VCardContact& contact, QString& reason) {
        QString name = nameLine(fn_);
        if (name.isEmpty()) {
            QStringList given{nameParts_.value(3), nameParts_.value(1), nameParts_.value(2), nameParts_.value(0),
                              nameParts_.value(4)};
            for (QString& part : given)
                part = nameLine(part);
            given.removeAll(QString());
            name = given.join(QLatin1Char(' '));
        }
        card_.entry = entryName(number, name);
        if (name.isEmpty()) {
            reason = QStringLiteral("it has no name (FN or N)");
            return false;
        }
        if (!photo_.refusal.isEmpty()) {
            reason = photo_.refusal;
            return false;
        }
        card_.person.name = name;
        card_.person.photo = photo_.bytes;
        card_.uid = uid_.isEmpty() ? derivedUid(name) : uid_;
        contact = std::move(card_);
        return true;
    }

    const QString& name() const { return fn_; }

private:
    void addCategories(const Property& p) {
        for (const QString& c : splitEscaped(decodedText(p), QLatin1Char(','))) {
            if (!c.trimmed().isEmpty())
                card_.categories << c.trimmed();
        }
    }

    void readGender(const QString& value) {
        const QString sex = value.section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
        card_.person.sex = sex.startsWith(QLatin1Char('M'))   ? Sex::Male
                           : sex.startsWith(QLatin1Char('F')) ? Sex::Female
                                                              : Sex::Unknown;
    }

    void readImpp(const Property& p) {
        const QString value = textValue(p).trimmed();
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        if (colon > 0)
            readMessenger(card_.person, p, value.left(colon).toLower(), value.mid(colon + 1));
    }

    void readIcon(const QString& value) {
        bool ok = false;
        const int icon = value.trimmed().toInt(&ok);
        if (ok && icon >= 1 && icon < PersonIconCount) {
            card_.person.icon = icon;
            card_.hasIcon = true;
        }
    }

    // Without a UID, the name and the first ways to reach the contact identify it, so that reading the file again
    // finds it again.
    QString derivedUid(const QString& name) const {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(name.toUtf8());
        for (const QString& field : detailFields())
            hash.addData(card_.person.detail(field).toUtf8() + '\n');
        return QStringLiteral("tessaly-") + QString::fromLatin1(hash.result().toHex());
    }

    VCardContact card_;
    QString fn_;
    QString uid_;
    QStringList nameParts_;
    PhotoResult photo_;
};

} // namespace

// Reads a card into contact; when it is left out, false, and skip names the entry and why.
bool readCard(const CardText& card, VCardContact& contact, VCardSkip& skip) {
    CardReader reader;
    LineReader lines(card.text);
    QByteArrayView line;
    bool quotedPrintable = false;
    while (lines.nextSpan(line, quotedPrintable)) {
        if (const std::optional<Property> p = parseProperty(line, quotedPrintable))
            reader.add(*p);
    }
    if (reader.finish(card.number, contact, skip.reason))
        return true;
    skip.entry = entryName(card.number, reader.name());
    return false;
}

} // namespace contacts::vcard
