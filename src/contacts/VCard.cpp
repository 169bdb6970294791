#include "VCard.h"

#include "Photo.h"

#include "core/Base64.h"
#include "core/Parallel.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <future>
#include <optional>
#include <vector>

namespace contacts {

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Lines and properties

// The logical lines of the file: folded lines, and the soft line breaks of quoted-printable values of 2.1. A line is
// found as it stands in the text first, and joined only when asked, since a photo may run over thousands of folds.
class LineReader {
public:
    explicit LineReader(QByteArrayView text) : text_(text) {}

    // The next logical line as it stands: its folds and soft breaks included, its line end not.
    bool nextSpan(QByteArrayView& span, bool& quotedPrintable) {
        if (pos_ >= text_.size())
            return false;
        const qsizetype start = pos_;
        QByteArrayView piece = rawLine();
        quotedPrintable = isQuotedPrintable(piece);
        for (;;) {
            const bool folded = pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t');
            const bool softBreak = quotedPrintable && piece.endsWith('=') && pos_ < text_.size();
            if (!folded && !softBreak)
                break;
            piece = rawLine();
        }
        span = text_.sliced(start, piece.data() + piece.size() - (text_.data() + start));
        return true;
    }

    // A line found by nextSpan, its pieces joined: a fold drops the line end and the blank after it, a soft break
    // the line end and the '=' before it.
    static void joined(QByteArrayView span, bool quotedPrintable, QByteArray& line) {
        line.clear();
        qsizetype at = 0;
        for (;;) {
            const qsizetype end = span.indexOf('\n', at);
            QByteArrayView piece = span.sliced(at, (end < 0 ? span.size() : end) - at);
            if (piece.endsWith('\r'))
                piece.chop(1);
            if (end < 0) {
                line.append(piece);
                return;
            }
            const bool folded = end + 1 < span.size() && (span[end + 1] == ' ' || span[end + 1] == '\t');
            if (!folded && quotedPrintable && piece.endsWith('='))
                piece.chop(1);
            line.append(piece);
            at = folded ? end + 2 : end + 1;
        }
    }

    qint64 position() const { return pos_; }

private:
    QByteArrayView rawLine() {
        qsizetype end = text_.indexOf('\n', pos_);
        if (end < 0)
            end = text_.size();
        QByteArrayView line(text_.constData() + pos_, end - pos_);
        if (line.endsWith('\r'))
            line.chop(1);
        pos_ = end + 1;
        return line;
    }
    // Told by the first piece, which holds the name and parameters of all but the oddest lines.
    static bool isQuotedPrintable(QByteArrayView piece) {
        const qsizetype colon = piece.indexOf(':');
        const QByteArrayView head = piece.first(std::max<qsizetype>(colon, 0));
        constexpr QByteArrayView Encoding("QUOTED-PRINTABLE");
        for (qsizetype at = 0; at + Encoding.size() <= head.size(); ++at) {
            if ((head[at] | 0x20) == 'q' &&
                head.sliced(at, Encoding.size()).compare(Encoding, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    QByteArrayView text_;
    qsizetype pos_ = 0;
};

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

QString entryName(int number, const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("entry %1").arg(number);
    return QStringLiteral("entry %1 (\"%2\")").arg(number).arg(name.left(60));
}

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

// ---------------------------------------------------------------------------------------------------------------
// Writing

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

namespace {

// A card's text between its BEGIN and END lines, and its number in the file.
struct CardText {
    int number = 0;
    QByteArrayView text;
};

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

bool beginsWithCard(QByteArrayView body) {
    const QByteArrayView start = body.trimmed();
    return start.size() >= 11 && start.first(11).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
}

enum class LineKind { Empty, Begin, End, Other };

// What a line found by LineReader::nextSpan is to the first pass, in any letter case. Only a short line that is
// folded or quoted-printable is joined to be told; a long one is no BEGIN or END line.
LineKind lineKind(QByteArrayView span, bool quotedPrintable) {
    if (span.size() > 100)
        return LineKind::Other;
    QByteArray joined;
    QByteArrayView line = span;
    if (quotedPrintable || span.contains('\n')) {
        LineReader::joined(span, quotedPrintable, joined);
        line = joined;
    }
    line = line.trimmed();
    if (line.isEmpty())
        return LineKind::Empty;
    if (line.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0)
        return LineKind::Begin;
    if (line.compare("END:VCARD", Qt::CaseInsensitive) == 0)
        return LineKind::End;
    return LineKind::Other;
}

// Finding the cards takes about a tenth of the time of reading them.
qint64 findingShare(qint64 size) {
    return size / 10;
}

QString fileCalled(const QString& fileName) {
    return fileName.isEmpty() ? QStringLiteral("the file") : QStringLiteral("\"%1\"").arg(fileName);
}

// Takes a byte order mark away; false, and the error in reading, when the text does not begin with a card.
bool checkBeginning(QByteArrayView& text, const QString& file, VCardReading& reading) {
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (beginsWithCard(text))
        return true;
    reading.error = QStringLiteral("The file %1 is not a vCard file: it does not begin with BEGIN:VCARD.").arg(file);
    return false;
}

// The whole cards at the start of a part, found by the first pass.
struct FoundCards {
    std::vector<CardText> cards;
    qsizetype taken = 0;  // the bytes they take
    QString error;        // a fault of the file's structure met in the part
    bool stopped = false; // the user cancelled
};

// Reads the cards of a file a part at a time: a first pass finds the whole cards of the part and the faults of the
// file's structure, a second reads the cards on every core, each card with its photo. Cards are numbered through
// the whole file, and the contacts come in its order.
class PartReader {
public:
    PartReader(const QString& fileName, const Progress& progress, qint64 total, const CardsRead& cardsRead = {})
        : file_(fileCalled(fileName)), progress_(progress), cardsRead_(cardsRead), total_(std::max<qint64>(total, 1)) {}

    const QString& file() const { return file_; }
    VCardReading& reading() { return reading_; }
    // The cards found so far; the first card of the next part has the number after.
    int numbered() const { return numbered_; }

    // Reads the whole cards at the start of the part and tells how many bytes they take. Unless the part is the
    // last, a card that runs to its end is left for the next part, which begins with what is left of this one.
    // False once the reading has ended in an error or a cancel.
    bool read(QByteArrayView part, bool last, qsizetype& taken) {
        FoundCards found = find(part, last, numbered_, true);
        taken = found.taken;
        return take(found);
    }

    // The first pass. A line that runs to the end of a part that is not the last may go on in the next part, so the
    // part's cards end before it. The cards are numbered from after `numbered`. Only the calling thread reports the
    // progress, and only when `reports` is set; the reading itself is not touched, so the next part can be looked
    // through on another thread while the cards of this one are read.
    FoundCards find(QByteArrayView part, bool last, int numbered, bool reports) {
        FoundCards found;
        LineReader lines(part);
        QByteArrayView span;
        bool quotedPrintable = false;
        std::optional<CardText> open;
        qint64 count = 0;
        while (lines.nextSpan(span, quotedPrintable)) {
            if (!last && lines.position() >= part.size())
                break;
            if (reports && ++count % 4096 == 0 && !report(before_ + findingShare(lines.position()))) {
                found.stopped = true;
                return found;
            }
            const LineKind kind = lineKind(span, quotedPrintable);
            if (kind == LineKind::Empty)
                continue;
            const int number = numbered + int(found.cards.size());
            if (kind == LineKind::Begin) {
                if (open) {
                    open->text = open->text.first(span.data() - open->text.data());
                    found.error =
                        QStringLiteral("The file %1 is damaged: %2 has no END:VCARD.").arg(file_, nameOf(*open));
                    return found;
                }
                // Until its END line is found, a card runs to the end of the part.
                open = CardText{number + 1, part.sliced(std::min<qsizetype>(lines.position(), part.size()))};
                continue;
            }
            if (!open) {
                found.error = QStringLiteral("The file %1 is damaged: after %2 comes a line outside any card.")
                                  .arg(file_, entryName(number, QString()));
                return found;
            }
            if (kind == LineKind::End) {
                open->text = open->text.first(span.data() - open->text.data());
                found.cards.push_back(*open);
                open.reset();
                found.taken = std::min<qsizetype>(lines.position(), part.size());
            }
        }
        if (last) {
            if (open)
                found.error =
                    QStringLiteral("The file %1 is cut short: it ends in the middle of %2.").arg(file_, nameOf(*open));
            found.taken = part.size();
        }
        return found;
    }

    // The second pass over what the first found; false once the reading has ended in an error or a cancel.
    bool take(const FoundCards& found) {
        if (!found.error.isEmpty())
            return fail(found.error);
        if (found.stopped || !readCards(found.cards, found.taken) || !report(before_ + found.taken)) {
            dropCards();
            return false;
        }
        before_ += found.taken;
        return true;
    }

    // Tells the contacts read and not told yet, up to the place `upTo` (all when not given).
    void tellRead(qsizetype upTo = -1) {
        if (upTo < 0)
            upTo = reading_.contacts.size();
        if (cardsRead_ && told_ < upTo)
            cardsRead_(reading_.contacts.constData() + told_, upTo - told_);
        told_ = upTo;
    }

    // Ends the reading in an error.
    bool fail(const QString& error) {
        reading_.error = error;
        dropCards();
        return false;
    }

private:
    // Called on the calling thread only, also while the cards are read on the others.
    bool report(qint64 done) {
        if (progress_ && !progress_(std::min(done, total_), total_)) {
            reading_.cancelled = true;
            return false;
        }
        return true;
    }

    // What earlier parts brought is dropped when the reading ends in an error or a cancel.
    void dropCards() {
        reading_.contacts.clear();
        reading_.skipped.clear();
    }

    QString nameOf(const CardText& card) const {
        VCardContact contact;
        VCardSkip skip;
        return readCard(card, contact, skip) ? contact.entry : skip.entry;
    }

    // The second pass: each card is read into its place; the places of cards left out are taken away after.
    bool readCards(const std::vector<CardText>& cards, qsizetype taken) {
        const auto count = qsizetype(cards.size());
        const qsizetype first = reading_.contacts.size();
        if (reading_.contacts.capacity() < first + count) {
            // Room for the cards the rest of the file will bring at this part's rate, so the contacts are seldom
            // moved: a contact is large.
            const qint64 expected = (first + count) * total_ / std::max<qint64>(before_ + taken, 1);
            reading_.contacts.reserve(std::max<qsizetype>(first + count, qsizetype(expected + expected / 16 + 16)));
        }
        reading_.contacts.resize(first + count);
        std::vector<VCardSkip> skips(cards.size());
        std::vector<char> kept(cards.size());
        VCardContact* contacts = reading_.contacts.data() + first;
        const qint64 share = findingShare(taken);
        // While the others read this part's cards, this thread tells those of the parts before.
        const bool finished = core::forEachOnAllCores(
            count, [&](qsizetype i) { kept[size_t(i)] = readCard(cards[size_t(i)], contacts[i], skips[size_t(i)]); },
            [&](qsizetype done) { return report(before_ + share + (taken - share) * done / count); }, 64,
            [&] { tellRead(first); });
        if (!finished)
            return false;
        qsizetype next = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (!kept[size_t(i)])
                reading_.skipped << skips[size_t(i)];
            else if (next++ != i)
                contacts[next - 1] = std::move(contacts[i]);
        }
        reading_.contacts.resize(first + next);
        numbered_ += int(count);
        return true;
    }

    QString file_;
    Progress progress_;
    CardsRead cardsRead_;
    qsizetype told_ = 0; // the contacts told so far
    qint64 total_;
    qint64 before_ = 0; // bytes of the parts read so far
    int numbered_ = 0;  // cards found so far
    VCardReading reading_;
};

} // namespace

VCardReading readVCards(const QByteArray& text, const QString& fileName, const Progress& progress) {
    QByteArrayView body = text;
    PartReader reader(fileName, progress, text.size());
    qsizetype taken = 0;
    if (checkBeginning(body, reader.file(), reader.reading()))
        reader.read(body, true, taken);
    return std::move(reader.reading());
}

namespace {

// The bytes of a part in its buffer: what was left of the part before, then what the device gave.
struct Filled {
    qsizetype held = 0;
    bool last = false;
    bool failed = false;
};

// Fills the buffer with the bytes left of the part before and at least `least` more; a part with more left over
// reads as many again, so a card longer than a part makes the part twice as long each time and a huge card is not
// looked through over and over.
Filled fill(QIODevice& device, QByteArray& buffer, QByteArrayView left, qsizetype least) {
    const qsizetype wanted = std::max(left.size(), least);
    if (buffer.size() < left.size() + wanted)
        buffer.resize(left.size() + wanted);
    if (!left.isEmpty())
        memcpy(buffer.data(), left.data(), size_t(left.size()));
    const qint64 got = device.read(buffer.data() + left.size(), wanted);
    if (got < 0)
        return {0, true, true};
    return {left.size() + got, got == 0 || device.atEnd(), false};
}

// The next part, filled and looked through on another thread.
struct NextPart {
    Filled filled;
    FoundCards found;
};

} // namespace

VCardReading readVCards(QIODevice& device, const QString& fileName, const Progress& progress, qsizetype partBytes,
                        const CardsRead& cardsRead) {
    PartReader reader(fileName, progress, device.size(), cardsRead);
    const auto cannotRead = [&] {
        reader.fail(QStringLiteral("The file %1 cannot be read: %2").arg(reader.file(), device.errorString()));
        return std::move(reader.reading());
    };
    // Two buffers: the cards of one part are read while the next part is read into the other and looked through.
    std::array<QByteArray, 2> buffers;
    int current = 0;
    // The first part is long enough to tell a vCard file from any other.
    constexpr qsizetype BeginningBytes = 4096;
    Filled filled = fill(device, buffers[0], {}, std::max(BeginningBytes, partBytes));
    if (filled.failed)
        return cannotRead();
    QByteArrayView part(buffers[0].constData(), filled.held);
    if (!checkBeginning(part, reader.file(), reader.reading()))
        return std::move(reader.reading());
    FoundCards found = reader.find(part, filled.last, reader.numbered(), true);
    for (;;) {
        const bool more = !filled.last && found.error.isEmpty() && !found.stopped;
        std::future<NextPart> next;
        if (more) {
            next = std::async(std::launch::async, [&, left = part.sliced(found.taken),
                                                   numbered = reader.numbered() + int(found.cards.size())] {
                NextPart n;
                QByteArray& buffer = buffers[size_t(1 - current)];
                n.filled = fill(device, buffer, left, partBytes);
                if (!n.filled.failed)
                    n.found =
                        reader.find(QByteArrayView(buffer.constData(), n.filled.held), n.filled.last, numbered, false);
                return n;
            });
        }
        if (!reader.take(found))
            break; // a part being read is waited for as `next` goes
        if (!more) {
            reader.tellRead();
            break;
        }
        NextPart n = next.get();
        if (n.filled.failed)
            return cannotRead();
        current = 1 - current;
        filled = n.filled;
        found = std::move(n.found);
        part = QByteArrayView(buffers[size_t(current)].constData(), filled.held);
    }
    return std::move(reader.reading());
}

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
