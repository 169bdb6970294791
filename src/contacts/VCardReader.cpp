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
    bool damaged = false;    // a parameter could not be read and is left out
    QList<QByteArray> types; // TYPE values and the bare parameters of 2.1, lower case
    QByteArray encoding;     // upper case
    QByteArray charset;      // as given
    QByteArray valueType;    // VALUE=, lower case
    QByteArray mediaType;    // MEDIATYPE= or the TYPE of a photo in 3.0 ("JPEG")
    QByteArray omitYear;     // X-APPLE-OMIT-YEAR= of a birthday: the year written for a birthday without one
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
    if (colon < 0) {
        // A quote left open in a parameter hides the colon: the line is read up to its first colon, and the
        // parameters that hold a quote are left out.
        colon = line.indexOf(':');
        p.damaged = colon > 0;
    }
    if (colon <= 0)
        return std::nullopt;
    p.value = line.sliced(colon + 1);
    QList<QByteArray> head = p.damaged ? line.first(colon).toByteArray().split(';')
                                       : splitOutsideQuotes(line.first(colon).toByteArray(), ';');
    if (p.damaged)
        head.erase(std::remove_if(head.begin() + 1, head.end(), [](const QByteArray& h) { return h.contains('"'); }),
                   head.end());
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
        } else if (key == "X-APPLE-OMIT-YEAR") {
            p.omitYear = value;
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

QString ordinal(int n) {
    const int lastTwo = n % 100;
    const int last = n % 10;
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                         : last == 1                      ? "st"
                         : last == 2                      ? "nd"
                         : last == 3                      ? "rd"
                                                          : "th";
    return QString::number(n) + QLatin1String(suffix);
}

int slotOf(const char* field) {
    return int(detailFields().indexOf(QString::fromLatin1(field)));
}

struct PhotoResult {
    QByteArray bytes;
    QString refusal; // not empty: the photo is left out for this reason
};

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

qint64 base64Characters(QByteArrayView data) {
    return std::count_if(data.begin(), data.end(), [](char c) { return !QChar::isSpace(uchar(c)); });
}

// Writers of 2.1 may leave out the encoding of a photo given inline; the base64 of a picture is told by its start.
bool looksLikeBase64Picture(QByteArrayView data) {
    const QByteArrayView start = data.trimmed().first(std::min<qsizetype>(data.trimmed().size(), 8));
    return start.startsWith("/9j/") || start.startsWith("iVBOR") || start.startsWith("R0lGOD") ||
           start.startsWith("Qk") || start.startsWith("UklGR");
}

PhotoResult readPhoto(const Property& p) {
    QByteArrayView data = p.value; // base64 is decoded with its folds, which are white space
    if (unfolded(data.first(std::min<qsizetype>(data.size(), 16))).startsWith("data:")) {
        const qsizetype comma = data.indexOf(',');
        if (comma < 0 || !unfolded(data.first(comma)).contains(";base64"))
            return {{}, QStringLiteral("photo not shown: a data URI that is not in base64")};
        data = data.sliced(comma + 1);
    } else if (p.encoding != "B" && p.encoding != "BASE64" && !looksLikeBase64Picture(data)) {
        if (data.trimmed().isEmpty())
            return {}; // an empty photo is no photo: a server may empty a photo it cannot read
        return {{}, QStringLiteral("photo not shown: it is a link to a picture elsewhere")};
    }
    // Base64 takes four characters for three bytes: a photo too large is refused before it is decoded.
    qint64 decodedSize = qint64(data.size()) / 4 * 3;
    if (decodedSize > MaxVCardPhotoBytes)
        decodedSize = base64Characters(data) / 4 * 3; // the folds left out of the count
    if (decodedSize > MaxVCardPhotoBytes)
        return {{},
                QStringLiteral("photo not shown: it is too large (%1; at most %2)")
                    .arg(megabytes(decodedSize), megabytes(MaxVCardPhotoBytes))};
    const std::optional<QByteArray> decoded = core::decodeBase64(data);
    if (!decoded)
        return {{}, QStringLiteral("photo not shown: it is not valid base64")};
    if (decoded->isEmpty())
        return {}; // an empty photo is no photo: a server may empty a photo it cannot read
    const PhotoFile photo = photoFromBytes(*decoded);
    if (photo.bytes.isEmpty()) {
        // The editor's sentence, as a part of the summary's line.
        QString why = photo.error;
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        if (!why.isEmpty())
            why[0] = why[0].toLower();
        return {{}, QStringLiteral("photo not shown: ") + why};
    }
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

bool isVolatile(const QByteArray& name) {
    return name == "REV" || name == "PRODID";
}

// The properties a card may hold that our row has no place for yet need no word: the card's frame and identity.
bool needsNoWord(const QByteArray& name) {
    return name == "VERSION" || name == "UID" || name == "N" || name == "REV" || name == "PRODID" || name == "KIND" ||
           name == "X-ADDRESSBOOKSERVER-KIND" || name == "MEMBER" || name == "X-ADDRESSBOOKSERVER-MEMBER" ||
           name == "BEGIN" || name == "END";
}

QString withoutUrnUuid(const QString& value) {
    return value.startsWith(QStringLiteral("urn:uuid:"), Qt::CaseInsensitive) ? value.mid(9) : value;
}

class CardReader {
public:
    // The photo is neither decoded nor named: what the card holds is wanted without it.
    void skipPhoto() { withPhoto_ = false; }

    // A property of the card's line `line` (the BEGIN line is 0).
    void add(const Property& p, int line) {
        line_ = line;
        const QByteArray& n = p.name;
        if (p.damaged)
            note(QStringLiteral("a damaged parameter of %1 left out").arg(QString::fromLatin1(n)));
        if (n == "FN") {
            fn_ = textValue(p).trimmed();
            fnLine_ = line;
        } else if (n == "N") {
            nameParts_ = structuredValue(p);
            nLine_ = line;
        } else if (n == "UID")
            uid_ = textValue(p).trimmed();
        else if (n == "VERSION")
            card_.version = p.raw().trimmed();
        else if (n == "BDAY")
            readBirthday(textValue(p), p.omitYear);
        else if (n == "TEL")
            readTel(p);
        else if (n == "EMAIL")
            readWorkOrHome(p, "home_Email", "com_Email", textValue(p), "e-mail", emails_);
        else if (n == "URL")
            readWorkOrHome(p, "home_Homepage", "com_Homepage", textValue(p), "web page", urls_);
        else if (n == "ADR")
            readAddress(p);
        else if (n == "ORG")
            readOrganisation(p);
        else if (n == "TITLE")
            setSingle(TitleSlot, card_.person.title, textValue(p).trimmed());
        else if (n == "NOTE")
            setSingle(MemoSlot, card_.person.memo, textValue(p));
        else if (n == "CATEGORIES")
            addCategories(p);
        else if (n == "GENDER" || n == "X-GENDER")
            readGender(textValue(p));
        else if (n == "IMPP")
            readImpp(p);
        else if (n == "X-ICQ" || n == "X-MSN" || n == "X-AIM")
            readMessenger(p, QString::fromLatin1(n.mid(2)).toLower(), textValue(p).trimmed());
        else if (n == "X-TESSALY-ICON")
            readIcon(textValue(p));
        else if (n == "KIND" || n == "X-ADDRESSBOOKSERVER-KIND")
            card_.isGroup = textValue(p).trimmed().compare(QStringLiteral("group"), Qt::CaseInsensitive) == 0;
        else if (n == "MEMBER" || n == "X-ADDRESSBOOKSERVER-MEMBER")
            card_.members << withoutUrnUuid(textValue(p).trimmed());
        else if (n == "PHOTO")
            readPhotoLine(p);
        else if (!needsNoWord(n) && !unshown_.contains(QString::fromLatin1(n)))
            unshown_ << QString::fromLatin1(n);
    }

    // A line that is no property: its text is kept, and the summary names it.
    void addUnreadable(int line) { note(QStringLiteral("line %1 cannot be read").arg(line + 1)); }

    // Gives the contact away, or the reason it is left out.
    bool finish(const CardText& text, VCardContact& contact, QString& reason) {
        QString name = nameLine(fn_);
        card_.lines[NameSlot] = fn_.isEmpty() ? nLine_ : fnLine_;
        if (name.isEmpty()) {
            QStringList given{nameParts_.value(3), nameParts_.value(1), nameParts_.value(2), nameParts_.value(0),
                              nameParts_.value(4)};
            for (QString& part : given)
                part = nameLine(part);
            given.removeAll(QString());
            name = given.join(QLatin1Char(' '));
        }
        card_.entry = entryName(text.number, name);
        if (name.isEmpty()) {
            reason = QStringLiteral("it has no name (FN or N)");
            return false;
        }
        card_.person.name = name;
        card_.person.photo = photo_.bytes;
        card_.photoUnread = withPhoto_ && card_.lines[PhotoSlot] >= 0 && photo_.bytes.isEmpty();
        if (!photo_.refusal.isEmpty())
            note(photo_.refusal);
        noteCuts();
        if (!unshown_.isEmpty())
            note(QStringLiteral("not shown (kept for export): ") + unshown_.join(QStringLiteral(", ")));
        card_.notes = notes_;
        for (const auto& [kind, count] : more_)
            card_.more << QStringLiteral("%1 %2%3").arg(count).arg(kind, plural(kind, count));
        card_.uid = uid_.isEmpty() ? derivedUid(text.text) : uid_;
        if (uid_.isEmpty())
            card_.legacyUid = legacyUid(name);
        card_.values = keptValues(card_.person, {});
        card_.hasValues = true;
        card_.original = text.whole.toByteArray();
        card_.originalDigest = cardDigest(card_.original);
        if (card_.version.isEmpty())
            card_.version = "3.0";
        contact = std::move(card_);
        return true;
    }

    const QString& name() const { return fn_; }

private:
    void note(const QString& text) {
        if (!notes_.contains(text))
            notes_ << text;
    }

    // Puts a value into the first of the fields that is still empty, and says where it went when that was not the
    // first choice, or that it has no place. `kind` names the value ("phone"), `count` numbers it in the card.
    void place(std::initializer_list<const char*> fields, const QString& value, const char* kind, int& count) {
        if (value.trimmed().isEmpty())
            return;
        ++count;
        const int wanted = slotOf(*fields.begin());
        int& ofWanted = placedAs_[size_t(wanted)];
        ++ofWanted;
        for (const char* field : fields) {
            const QString name = QString::fromLatin1(field);
            if (!card_.person.detail(name).isEmpty())
                continue;
            card_.person.setDetail(name, value.trimmed());
            const int slot = slotOf(field);
            card_.lines[size_t(slot)] = line_;
            if (slot != wanted)
                note(QStringLiteral("%1 %2 stored as the %3")
                         .arg(ordinal(ofWanted), slotLabel(wanted), slotLabel(slot)));
            return;
        }
        note(QStringLiteral("%1 %2 not shown").arg(ordinal(count), QLatin1String(kind)));
        noMore(QLatin1String(kind));
    }

    // A value of that kind ("phone") with no field left, counted for the contact card.
    void noMore(const QString& kind) {
        for (auto& [k, n] : more_)
            if (k == kind) {
                ++n;
                return;
            }
        more_.push_back({kind, 1});
    }

    void setSingle(int slot, QString& field, const QString& value) {
        field = value;
        card_.lines[size_t(slot)] = line_;
    }

    void readTel(const Property& p) {
        QString number = textValue(p).trimmed();
        if (number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
            number = number.mid(4);
        const bool work = hasType(p, "work");
        if (hasType(p, "fax"))
            place({"com_Fax"}, number, "phone", phones_);
        else if (hasType(p, "cell") && work)
            place({"com_Mobile", "home_Mobile"}, number, "phone", phones_);
        else if (hasType(p, "cell"))
            place({"home_Mobile", "com_Mobile"}, number, "phone", phones_);
        else if (work)
            place({"com_Phone", "home_Phone"}, number, "phone", phones_);
        else
            place({"home_Phone", "com_Phone"}, number, "phone", phones_);
    }

    void readWorkOrHome(const Property& p, const char* home, const char* work, const QString& value, const char* kind,
                        int& count) {
        if (hasType(p, "work"))
            place({work, home}, value, kind, count);
        else
            place({home, work}, value, kind, count);
    }

    // ADR: post office box; extended address; street; locality; region; postal code; country.
    void readAddress(const Property& p) {
        const QStringList parts = structuredValue(p);
        auto part = [&](int i) { return parts.value(i).trimmed(); };
        const QString prefix = QLatin1String(hasType(p, "work") ? "com_" : "home_");
        ++addresses_;
        const QString addr1 = prefix + QStringLiteral("Addr1");
        if (!card_.person.detail(addr1).isEmpty()) {
            note(QStringLiteral("%1 address not shown").arg(ordinal(addresses_)));
            noMore(QStringLiteral("address"));
            return;
        }
        QStringList street{part(0), part(1), part(2)};
        street.removeAll(QString());
        QStringList place{part(3), part(6)};
        place.removeAll(QString());
        card_.person.setDetail(addr1, street.join(QStringLiteral(", ")));
        card_.person.setDetail(prefix + QStringLiteral("Addr2"), place.join(QStringLiteral(", ")));
        card_.person.setDetail(prefix + QStringLiteral("State"), part(4));
        card_.person.setDetail(prefix + QStringLiteral("Zip"), part(5));
        for (const char* field : {"Addr1", "Addr2", "State", "Zip"})
            card_.lines[size_t(detailFields().indexOf(prefix + QLatin1String(field)))] = line_;
    }

    void readOrganisation(const Property& p) {
        const QStringList parts = structuredValue(p);
        setSingle(CompanySlot, card_.person.company, parts.value(0).trimmed());
        QStringList units = parts.mid(1);
        for (QString& unit : units)
            unit = unit.trimmed();
        units.removeAll(QString());
        if (!units.isEmpty())
            note(QStringLiteral("company unit not shown: ") + units.join(QStringLiteral(", ")));
    }

    void readMessenger(const Property& p, const QString& service, const QString& handle) {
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
            note(QStringLiteral("messenger address (%1) not shown").arg(service));
            noMore(QStringLiteral("messenger address"));
            return;
        }
        readWorkOrHome(p, home, work, handle, "messenger address", messengers_);
    }

    void readImpp(const Property& p) {
        const QString value = textValue(p).trimmed();
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        if (colon > 0)
            readMessenger(p, value.left(colon).toLower(), value.mid(colon + 1));
    }

    void readBirthday(const QString& value, const QByteArray& omitYear) {
        card_.lines[BirthdaySlot] = line_;
        const QString v = value.trimmed();
        if (v.startsWith(QStringLiteral("--")) ||
            (!omitYear.isEmpty() && v.startsWith(QString::fromLatin1(omitYear)))) {
            // A day without a year cannot be a birthday the biorhythm counts from; the card keeps it.
            card_.person.birthday = {};
            card_.birthdayWithoutYear = dayWithoutYear(v, omitYear);
            note(QStringLiteral("birthday without a year not shown"));
            return;
        }
        QDate date = QDate::fromString(v.left(10), Qt::ISODate);
        if (!date.isValid())
            date = QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd"));
        card_.person.birthday = date;
        if (!date.isValid() && !v.isEmpty())
            note(QStringLiteral("birthday \"%1\" cannot be read").arg(v.left(40)));
    }

    // --MMDD or --MM-DD of 4.0, or a date whose year the peer says is none.
    static QDate dayWithoutYear(const QString& value, const QByteArray& omitYear) {
        QString monthAndDay = value.startsWith(QStringLiteral("--")) ? value.mid(2) : value.mid(omitYear.size());
        monthAndDay.remove(QLatin1Char('-'));
        return QDate::fromString(QStringLiteral("2000") + monthAndDay.left(4), QStringLiteral("yyyyMMdd"));
    }

    void addCategories(const Property& p) {
        if (card_.lines[GroupSlot] < 0)
            card_.lines[GroupSlot] = line_;
        for (const QString& c : splitEscaped(decodedText(p), QLatin1Char(','))) {
            if (!c.trimmed().isEmpty())
                card_.categories << c.trimmed();
        }
    }

    void readGender(const QString& value) {
        card_.lines[SexSlot] = line_;
        const QString sex = value.section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
        card_.person.sex = sex.startsWith(QLatin1Char('M'))   ? Sex::Male
                           : sex.startsWith(QLatin1Char('F')) ? Sex::Female
                                                              : Sex::Unknown;
    }

    void readIcon(const QString& value) {
        card_.lines[IconSlot] = line_;
        bool ok = false;
        const int icon = value.trimmed().toInt(&ok);
        if (ok && icon >= 1 && icon < PersonIconCount) {
            card_.person.icon = icon;
            card_.hasIcon = true;
        }
    }

    void readPhotoLine(const Property& p) {
        if (!withPhoto_)
            return;
        if (card_.lines[PhotoSlot] >= 0) {
            note(QStringLiteral("a second photo not shown"));
            return;
        }
        card_.lines[PhotoSlot] = line_;
        photo_ = readPhoto(p);
    }

    // The text fields our row holds fewer characters of than the card gave, named first.
    void noteCuts() {
        QStringList cuts;
        const auto cut = [&](int slot, const QString& value) {
            const int length = fieldLength(slotField(slot));
            if (length > 0 && value.size() > length)
                cuts << QStringLiteral("%1 cut to %2 characters").arg(slotLabel(slot)).arg(length);
        };
        cut(NameSlot, card_.person.name);
        cut(TitleSlot, card_.person.title);
        cut(CompanySlot, card_.person.company);
        for (int slot = 0; slot < NameSlot; ++slot)
            cut(slot, card_.person.detail(detailFields()[slot]));
        notes_ = cuts + notes_;
    }

    // Without a UID, the card's lines identify it (all but those that change with every save, REV and PRODID), so
    // that reading the file again finds it again.
    static QString derivedUid(QByteArrayView text) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        LineReader lines(text);
        QByteArrayView span;
        bool quotedPrintable = false;
        QByteArray joined;
        while (lines.nextSpan(span, quotedPrintable)) {
            LineReader::joined(span, quotedPrintable, joined);
            const qsizetype end = std::min(joined.indexOf(':') < 0 ? joined.size() : joined.indexOf(':'),
                                           joined.indexOf(';') < 0 ? joined.size() : joined.indexOf(';'));
            QByteArray name = joined.first(end).trimmed().toUpper();
            if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
                name = name.mid(dot + 1);
            if (joined.trimmed().isEmpty() || isVolatile(name))
                continue;
            hash.addData(joined);
            hash.addData("\n");
        }
        return QStringLiteral("tessaly-") + QString::fromLatin1(hash.result().toHex());
    }

    // The key older versions gave a card without UID: its name and the details as read.
    QString legacyUid(const QString& name) const {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(name.toUtf8());
        for (const QString& field : detailFields())
            hash.addData(card_.person.detail(field).toUtf8() + '\n');
        return QStringLiteral("tessaly-") + QString::fromLatin1(hash.result().toHex());
    }

    VCardContact card_ = [] {
        VCardContact c;
        c.person.sex = Sex::Unknown; // a card without GENDER says nothing of it
        return c;
    }();
    QString fn_;
    QString uid_;
    QStringList nameParts_;
    int fnLine_ = -1;
    int nLine_ = -1;
    PhotoResult photo_;
    int line_ = -1;
    int phones_ = 0, emails_ = 0, urls_ = 0, addresses_ = 0, messengers_ = 0;
    std::array<int, NameSlot> placedAs_{}; // values placed so far by the field they asked for first
    static QString plural(const QString& kind, int count) {
        if (count == 1)
            return {};
        return kind.endsWith(QLatin1String("ss")) ? QStringLiteral("es") : QStringLiteral("s");
    }

    QStringList notes_;
    QStringList unshown_;
    std::vector<std::pair<QString, int>> more_; // the values of each kind with no field left
    bool withPhoto_ = true;
};

} // namespace

// Reads a card into contact; when it is left out, false, and skip names the entry and why.
bool readCard(const CardText& card, VCardContact& contact, VCardSkip& skip, bool withPhoto) {
    CardReader reader;
    if (!withPhoto)
        reader.skipPhoto();
    LineReader lines(card.text);
    QByteArrayView line;
    bool quotedPrintable = false;
    int number = 1; // the BEGIN line is line 0 of the card
    while (lines.nextSpan(line, quotedPrintable)) {
        const int at = number++;
        std::optional<Property> p = parseProperty(line, quotedPrintable);
        if (!p) {
            if (!line.trimmed().isEmpty())
                reader.addUnreadable(at);
            continue;
        }
        // 2.1 lets a photo's base64 run over lines that do not begin with a blank, up to an empty line.
        if (p->name == "PHOTO" && p->joined.isEmpty() && (p->encoding == "BASE64" || p->encoding == "B")) {
            LineReader ahead = lines;
            QByteArrayView next;
            bool nextQuoted = false;
            const char* end = p->value.data() + p->value.size();
            while (ahead.nextSpan(next, nextQuoted) && isBareBase64(next)) {
                end = next.data() + next.size();
                lines = ahead;
                ++number;
            }
            p->value = QByteArrayView(p->value.data(), end - p->value.data());
        }
        reader.add(*p, at);
    }
    if (reader.finish(card, contact, skip.reason))
        return true;
    skip.entry = entryName(card.number, reader.name());
    return false;
}

QByteArray encodingOfHead(QByteArrayView head) {
    const QByteArray line = head.toByteArray() + ':';
    const std::optional<Property> p = parseProperty(line, false);
    return p ? p->encoding : QByteArray();
}

} // namespace contacts::vcard

namespace contacts {

CardExtras cardExtras(QByteArrayView card) {
    vcard::LineReader lines(card);
    QByteArrayView span;
    bool quotedPrintable = false;
    if (!lines.nextSpan(span, quotedPrintable)) // the BEGIN line
        return {};
    const qsizetype from = std::min<qsizetype>(lines.position(), card.size());
    qsizetype to = from;
    while (lines.nextSpan(span, quotedPrintable))
        if (!span.trimmed().isEmpty())
            to = span.data() - card.data(); // the start of the last line, END
    VCardContact contact;
    VCardSkip skip;
    if (!vcard::readCard({1, card.sliced(from, to - from), card}, contact, skip, false))
        return {};
    return {contact.birthdayWithoutYear, contact.more};
}

} // namespace contacts
