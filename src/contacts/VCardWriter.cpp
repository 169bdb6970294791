#include "VCard.h"
#include "VCardReader.h"

#include "Photo.h"

#include "core/Parallel.h"

#include <QBuffer>
#include <QSet>
#include <QStringDecoder>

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

// Lines longer than 75 octets are folded, never inside a UTF-8 character: a fold moves back over at most three
// continuation bytes, so that a kept line of other bytes than UTF-8 is folded too, and every piece holds at least 71
// octets. The line's room is made once: a photo's line has hundreds of folds. A kept card's new lines end as its
// other lines do.
void appendFolded(QByteArray& out, QByteArrayView line, QByteArrayView eol = "\r\n") {
    const qsizetype from = out.size();
    out.resize(from + line.size() + (line.size() / 71 + 2) * (eol.size() + 1) + eol.size());
    char* o = out.data() + from;
    auto put = [&o](QByteArrayView piece) {
        memcpy(o, piece.data(), size_t(piece.size()));
        o += piece.size();
    };
    qsizetype start = 0;
    int limit = 75;
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        for (int back = 0; back < 3 && (uchar(line[cut]) & 0xC0) == 0x80; ++back)
            --cut;
        if ((uchar(line[cut]) & 0xC0) == 0x80)
            cut = start + limit; // no character starts near: not UTF-8, cut where the octets end
        put(line.sliced(start, cut - start));
        put(eol);
        put(" ");
        start = cut;
        limit = 74;
    }
    put(line.sliced(start));
    put(eol);
    out.truncate(o - out.constData());
}

// The form of a kept card (2.1, 3.0, 4.0) and of the lines written: 4.0 as RFC 6350 has it, 3.0 as RFC 2426. No
// line is written in 2.1's form: a kept 2.1 card goes out in the export's version.
enum class Form { V21, V30, V40 };

Form exportForm(VCardVersion version) {
    return version == VCardVersion::V30 ? Form::V30 : Form::V40;
}

Form formOf(QByteArrayView version) {
    if (version.startsWith("4"))
        return Form::V40;
    if (version.startsWith("2"))
        return Form::V21;
    return Form::V30;
}

// NAME;TYPE=a,b as the form writes it: quoted in 4.0 when there is more than one.
QByteArray headWith(Form form, const char* name, std::initializer_list<const char*> types) {
    QByteArray head(name);
    if (types.size() == 0)
        return head;
    QByteArray list;
    for (const char* t : types)
        list += (list.isEmpty() ? "" : ",") + QByteArray(t);
    head += ";TYPE=";
    head += form == Form::V40 && types.size() > 1 ? '"' + list + '"' : list;
    return head;
}

QByteArray lineOf(const QByteArray& head, const QString& value) {
    return head + ':' + value.toUtf8();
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

bool hasPhoto(const PersonRecord& p) {
    return !p.photo.isEmpty() && p.photo != placeholderPhoto();
}

// A photo in the form's way: a data URI in 4.0 (VALUE=uri, which some readers need to keep it), inline base64
// with its type in 3.0.
QByteArray photoLine(Form form, QByteArrayView mediaType, QByteArrayView base64, QByteArrayView name = "PHOTO") {
    if (form == Form::V40)
        return name.toByteArray() + ";VALUE=uri:data:" + mediaType.toByteArray() + ";base64," + base64.toByteArray();
    QByteArray type = mediaType.toByteArray();
    type = type.mid(type.indexOf('/') + 1).toUpper();
    return name.toByteArray() + ";ENCODING=b;TYPE=" + type + ':' + base64.toByteArray();
}

// The fields of an address, in the order Addr1, Addr2, State, Zip; empty for a slot of no address.
std::array<int, 4> addressSlots(int slot) {
    const QString field = slotField(slot);
    if (!field.contains(QStringLiteral("_Addr")) && !field.endsWith(QStringLiteral("_State")) &&
        !field.endsWith(QStringLiteral("_Zip")))
        return {-1, -1, -1, -1};
    const QString prefix = field.left(field.indexOf(QLatin1Char('_')) + 1);
    std::array<int, 4> fields{};
    int i = 0;
    for (const char* part : {"Addr1", "Addr2", "State", "Zip"})
        fields[size_t(i++)] = int(detailFields().indexOf(prefix + QLatin1String(part)));
    return fields;
}

bool isWork(int slot) {
    return slotField(slot).startsWith(QStringLiteral("com_"));
}

// The messenger of a slot (its scheme in IMPP), or nothing.
const char* messengerScheme(int slot) {
    const QString field = slotField(slot);
    if (field.endsWith(QStringLiteral("_ICQ")))
        return "icq";
    if (field.endsWith(QStringLiteral("_MSN")))
        return "msnim";
    if (field.endsWith(QStringLiteral("_AOL")))
        return "aim";
    return nullptr;
}

QByteArray birthdayValue(Form form, const QDate& date) {
    return date.toString(form == Form::V30 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyyMMdd")).toLatin1();
}

// The line a slot is written as in a new card, or added to a kept card that had none; empty when the value is. An
// address is one line for its four fields.
QByteArray freshLine(int slot, const PersonRecord& p, const QString& group, Form form) {
    if (slot < NameSlot) {
        const QString field = slotField(slot);
        const QString value = p.detail(field);
        const char* where = isWork(slot) ? "work" : "home";
        const std::array<int, 4> address = addressSlots(slot);
        if (address[0] >= 0) {
            const QString prefix = field.left(field.indexOf(QLatin1Char('_')) + 1);
            QStringList parts;
            for (const char* part : {"Addr1", "Addr2", "State", "Zip"})
                parts << p.detail(prefix + QLatin1String(part));
            if (parts.join(QString()).isEmpty())
                return {};
            return lineOf(headWith(form, "ADR", {where}),
                          QStringLiteral(";;%1;%2;%3;%4;")
                              .arg(escaped(parts[0]), escaped(parts[1]), escaped(parts[2]), escaped(parts[3])));
        }
        if (value.isEmpty())
            return {};
        if (const char* scheme = messengerScheme(slot))
            return lineOf(headWith(form, "IMPP", {where}), QLatin1String(scheme) + QLatin1Char(':') + escaped(value));
        if (field.endsWith(QStringLiteral("_Email")))
            return lineOf(headWith(form, "EMAIL", {where}), escaped(value));
        if (field.endsWith(QStringLiteral("_Homepage")))
            return lineOf(headWith(form, "URL", {where}), escaped(value));
        if (field == QLatin1String("com_Fax"))
            return lineOf(headWith(form, "TEL", {"work", "fax"}), escaped(value));
        if (field.endsWith(QStringLiteral("_Mobile")))
            return lineOf(headWith(form, "TEL", {where, "cell"}), escaped(value));
        return lineOf(headWith(form, "TEL", {where, "voice"}), escaped(value));
    }
    switch (slot) {
    case NameSlot:
        return lineOf("FN", escaped(p.name));
    case SexSlot:
        if (form == Form::V40)
            return QByteArray("GENDER:") + (p.sex == Sex::Male ? "M" : p.sex == Sex::Female ? "F" : "U");
        return p.sex == Sex::Unknown ? QByteArray()
                                     : QByteArray("X-GENDER:") + (p.sex == Sex::Male ? "Male" : "Female");
    case BirthdaySlot:
        return p.birthday.isValid() ? "BDAY:" + birthdayValue(form, p.birthday) : QByteArray();
    case TitleSlot:
        return p.title.isEmpty() ? QByteArray() : lineOf("TITLE", escaped(p.title));
    case CompanySlot:
        return p.company.isEmpty() ? QByteArray() : lineOf("ORG", escaped(p.company));
    case MemoSlot:
        return p.memo.isEmpty() ? QByteArray() : lineOf("NOTE", escaped(p.memo));
    case IconSlot:
        return "X-TESSALY-ICON:" + QByteArray::number(p.icon);
    case PhotoSlot:
        return hasPhoto(p) ? photoLine(form, photoMediaType(p.photo), p.photo.toBase64()) : QByteArray();
    case GroupSlot:
        return group.isEmpty() ? QByteArray() : lineOf("CATEGORIES", escaped(group));
    default:
        return {};
    }
}

int slotNamed(const char* field) {
    return int(detailFields().indexOf(QLatin1String(field)));
}

// The fields in the order a new card writes them; an address once, by its first slot.
const std::vector<int>& freshOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> o{NameSlot, SexSlot, BirthdaySlot, TitleSlot, CompanySlot};
        for (const char* f : {"home_Phone", "home_Mobile", "com_Phone", "com_Mobile", "com_Fax", "home_Email",
                              "com_Email", "home_Homepage", "com_Homepage", "home_Addr1", "com_Addr1", "home_ICQ",
                              "home_MSN", "home_AOL", "com_ICQ", "com_MSN", "com_AOL"})
            o.push_back(slotNamed(f));
        for (const int slot : {int(MemoSlot), int(GroupSlot), int(IconSlot), int(PhotoSlot)})
            o.push_back(slot);
        return o;
    }();
    return order;
}

// Writes a card of the row alone and tells the view of what it wrote.
CardView appendFreshCard(QByteArray& out, const VCardExport& c, Form form) {
    const PersonRecord& p = c.person;
    CardView view;
    int line = 0;
    const auto add = [&](const QByteArray& text) {
        appendFolded(out, text);
        ++line;
    };
    add("BEGIN:VCARD");
    add(form == Form::V40 ? "VERSION:4.0" : "VERSION:3.0");
    if (!c.uid.isEmpty())
        add(lineOf("UID", escaped(c.uid)));
    for (const int slot : freshOrder()) {
        const QByteArray text = freshLine(slot, p, c.groupName, form);
        if (text.isEmpty())
            continue;
        const std::array<int, 4> address = addressSlots(slot);
        if (address[0] >= 0) {
            for (const int s : address)
                view.lines[size_t(s)] = line;
        } else {
            view.lines[size_t(slot)] = line;
        }
        add(text);
        if (slot == NameSlot)
            add(lineOf("N", familyAndGiven(p.name)));
    }
    add("END:VCARD");
    view.values = keptValues(p, c.groupName);
    return view;
}

// ---------------------------------------------------------------------------------------------------------------
// Kept cards

// A line of a kept card: as it stands (folds and line end), and its property name (upper case, no group prefix).
struct KeptLine {
    QByteArrayView text;
    QByteArray name;
};

QByteArray propertyName(QByteArrayView joined) {
    qsizetype end = joined.size();
    for (const char stop : {':', ';'})
        if (const qsizetype at = joined.indexOf(stop); at >= 0)
            end = std::min(end, at);
    QByteArray name = joined.first(end).trimmed().toByteArray().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);
    return name;
}

std::vector<KeptLine> keptLines(QByteArrayView text) {
    std::vector<KeptLine> lines;
    vcard::LineReader reader(text);
    QByteArrayView span;
    bool quotedPrintable = false;
    QByteArray joined;
    while (reader.nextSpan(span, quotedPrintable)) {
        const qsizetype start = span.data() - text.data();
        const qsizetype end = std::min<qsizetype>(reader.position(), text.size());
        // Only the name is wanted: a long line (a photo) is not joined whole.
        vcard::LineReader::joined(span.first(std::min<qsizetype>(span.size(), 200)), quotedPrintable, joined);
        lines.push_back({text.sliced(start, end - start), propertyName(joined)});
    }
    return lines;
}

QByteArray joinedLine(QByteArrayView text) {
    QByteArrayView line = text;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    bool quotedPrintable = false;
    {
        const qsizetype colon = line.indexOf(':');
        quotedPrintable = colon > 0 && line.first(colon).toByteArray().toUpper().contains("QUOTED-PRINTABLE");
    }
    QByteArray joined;
    vcard::LineReader::joined(line, quotedPrintable, joined);
    return joined;
}

// A line whose quote is never closed ends its head at its first colon, as the reader takes it.
qsizetype headEnd(QByteArrayView line) {
    const qsizetype colon = vcard::colonOutsideQuotes(line);
    return colon >= 0 ? colon : line.indexOf(':');
}

// The head of a line (group prefix, name, parameters) without the parameters of an encoding or character set, which
// the value written anew no longer has.
QByteArray plainHead(QByteArrayView head) {
    QList<QByteArray> params = head.toByteArray().split(';');
    QByteArray out = params.takeFirst();
    for (const QByteArray& param : params) {
        const qsizetype eq = param.indexOf('=');
        const QByteArray key = (eq < 0 ? param : param.left(eq)).trimmed().toUpper();
        if (key == "ENCODING" || key == "CHARSET" || key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "8BIT")
            continue;
        out += ';' + param;
    }
    return out;
}

// A value as UTF-8 without the encoding and character set its head names, so that the parts of it a rewritten
// line keeps (the units of ORG, the parts of ADR) read as they did under the head without them.
QByteArray plainValue(QByteArrayView head, const QByteArray& value) {
    const QByteArray upper = head.toByteArray().toUpper();
    // Decoded only where the reader decodes it, so the value is the one the contact was read with.
    const QByteArray bytes =
        vcard::encodingOfHead(head) == "QUOTED-PRINTABLE" ? vcard::decodeQuotedPrintable(value) : value;
    const qsizetype at = upper.indexOf("CHARSET=");
    if (at < 0)
        return bytes;
    QByteArray charset = head.toByteArray().mid(at + 8);
    if (const qsizetype end = charset.indexOf(';'); end >= 0)
        charset.truncate(end);
    charset = charset.trimmed();
    charset.replace('"', "");
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return bytes;
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? bytes : text.toUtf8();
}

// Splits a value as it stands at separators that no backslash escapes; the parts keep their escapes.
QList<QByteArray> rawParts(const QByteArray& value, char separator) {
    QList<QByteArray> parts;
    QByteArray current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            current += value[i];
            current += value[++i];
        } else if (value[i] == separator) {
            parts << current;
            current.clear();
        } else {
            current += value[i];
        }
    }
    parts << current;
    return parts;
}

QString unescapedPart(const QByteArray& part) {
    QString text = QString::fromUtf8(part);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Kept cards written in another version

// A line's head split at the semicolons outside quotes: the group prefix and name, then each parameter.
QList<QByteArray> headPieces(QByteArrayView head) {
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (const char ch : head) {
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ';' && !quoted) {
            pieces << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    pieces << current;
    return pieces;
}

// The group prefix of a head ("item2."), or nothing.
QByteArray groupPrefix(QByteArrayView head) {
    const QByteArray name = headPieces(head).constFirst();
    return name.left(name.lastIndexOf('.') + 1).trimmed();
}

bool isEncodingParameter(const QByteArray& key) {
    return key == "ENCODING" || key == "CHARSET" || key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "B" ||
           key == "8BIT" || key == "7BIT";
}

// The types of a 2.1 head, bare or as TYPE, lower case and without the bare encodings.
QList<QByteArray> typesOf21(QByteArrayView head) {
    QList<QByteArray> types;
    const QList<QByteArray> pieces = headPieces(head);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray& piece = pieces[i];
        const qsizetype eq = piece.indexOf('=');
        const QByteArray key = (eq < 0 ? piece : piece.left(eq)).trimmed().toUpper();
        if (eq >= 0 && key != "TYPE")
            continue;
        if (eq < 0 && isEncodingParameter(key))
            continue;
        for (const QByteArray& t : QByteArray(eq < 0 ? piece : piece.mid(eq + 1)).replace('"', "").split(',')) {
            const QByteArray type = t.trimmed().toLower();
            if (!type.isEmpty() && !types.contains(type))
                types << type;
        }
    }
    return types;
}

// A head of 2.1 in the form of 3.0 or 4.0: bare types as one TYPE (PREF as PREF=1 in 4.0, which has no such type),
// VALUE=URL as VALUE=uri, and no parameter of an encoding or character set, since the value is written decoded.
QByteArray headFrom21(QByteArrayView head, Form form) {
    const QList<QByteArray> pieces = headPieces(head);
    QByteArray out = pieces.constFirst().trimmed();
    QList<QByteArray> types = typesOf21(head);
    const bool pref = form == Form::V40 && types.removeAll("pref") > 0;
    if (!types.isEmpty()) {
        const QByteArray list = types.join(',');
        out += ";TYPE=" + (form == Form::V40 && types.size() > 1 ? '"' + list + '"' : list);
    }
    if (pref)
        out += ";PREF=1";
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype eq = pieces[i].indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = pieces[i].left(eq).trimmed().toUpper();
        if (key == "TYPE" || isEncodingParameter(key))
            continue;
        const QByteArray value = pieces[i].mid(eq + 1).trimmed();
        out += ';' + key + '=' + (key == "VALUE" && value.compare("url", Qt::CaseInsensitive) == 0 ? "uri" : value);
    }
    return out;
}

// How a value's text is escaped in 3.0 and 4.0: one text, parts at semicolons, a list at commas, or another value
// (a number, an address, a property we do not know), which keeps its commas and semicolons as they are.
enum class TextKind { Single, Structured, List, Other };

TextKind textKindOf(const QByteArray& name) {
    if (name == "FN" || name == "NOTE" || name == "TITLE" || name == "ROLE" || name == "LABEL")
        return TextKind::Single;
    if (name == "N" || name == "ADR" || name == "ORG")
        return TextKind::Structured;
    if (name == "CATEGORIES" || name == "NICKNAME")
        return TextKind::List;
    return TextKind::Other;
}

// A decoded value of 2.1 with the escapes of 3.0 and 4.0. 2.1 escapes nothing but the semicolons of a value of
// parts, so its line breaks, the commas and semicolons of a text and a backslash that escapes nothing are escaped
// here; an escape 2.1 wrote stays.
QByteArray escapedFrom21(const QByteArray& value, TextKind kind) {
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char ch = value[i];
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (ch == '\\' && kind != TextKind::Other) {
            if (next == ';' || next == ',' || next == '\\' || next == 'n' || next == 'N') {
                out += ch;
                out += value[++i];
            } else {
                out += "\\\\";
            }
        } else if (ch == '\r' && next == '\n') {
            continue;
        } else if (ch == '\r' || ch == '\n') {
            out += "\\n";
        } else if (ch == ',' && (kind == TextKind::Single || kind == TextKind::Structured)) {
            out += "\\,";
        } else if (ch == ';' && (kind == TextKind::Single || kind == TextKind::List)) {
            out += "\\;";
        } else {
            out += ch;
        }
    }
    return out;
}

// The media type of base64 by its start, as the reader tells a picture without its type; empty for none of them.
QByteArray pictureTypeOf(QByteArrayView base64) {
    const QByteArrayView start = base64.trimmed();
    if (start.startsWith("/9j/"))
        return "image/jpeg";
    if (start.startsWith("iVBOR"))
        return "image/png";
    if (start.startsWith("R0lGOD"))
        return "image/gif";
    if (start.startsWith("Qk"))
        return "image/bmp";
    if (start.startsWith("UklGR"))
        return "image/webp";
    return {};
}

// A line of a kept 2.1 card in the form of 3.0 or 4.0; nothing when it stands so already. Base64 (a photo, its
// lines run over without a leading blank, or inline without its encoding) goes in the form's way, and the lines it
// ran over are marked to go; a line that is no property (the empty line that ends such base64) goes, since 3.0 and
// 4.0 have none.
std::optional<QByteArray> lineFrom21(const std::vector<KeptLine>& lines, size_t i, size_t endLine, Form form,
                                     std::vector<std::optional<QByteArray>>& now) {
    const KeptLine& line = lines[i];
    if (line.name == "VERSION")
        return QByteArray(form == Form::V40 ? "VERSION:4.0" : "VERSION:3.0");
    const QByteArray joined = joinedLine(line.text);
    const qsizetype colon = headEnd(joined);
    if (colon <= 0)
        return QByteArray();
    const QByteArrayView head = QByteArrayView(joined).first(colon);
    QByteArray value = joined.mid(colon + 1);
    const QByteArray upper = head.toByteArray().toUpper();
    const bool base64 = upper.contains("BASE64") || upper.contains("ENCODING=B");
    if (base64 || (line.name == "PHOTO" && !pictureTypeOf(value).isEmpty())) {
        for (size_t j = i + 1; j < endLine && vcard::isBareBase64(lines[j].text); ++j) {
            value += lines[j].text.toByteArray();
            now[j] = QByteArray();
        }
        value = value.simplified().replace(' ', "");
        QByteArray type = pictureTypeOf(value);
        if (type.isEmpty()) {
            const QList<QByteArray> types = typesOf21(head);
            const bool picture = line.name == "PHOTO" || line.name == "LOGO";
            type = types.isEmpty() ? QByteArray("application/octet-stream")
                                   : (picture ? "image/" : "application/") + types.constFirst();
        }
        return groupPrefix(head) + photoLine(form, type, value, line.name);
    }
    const QByteArray text =
        headFrom21(head, form) + ':' + escapedFrom21(plainValue(head, value), textKindOf(line.name));
    if (text == joined)
        return std::nullopt;
    return text;
}

// A data URI of base64 in the 3.0 form: the same base64 with ENCODING=b, its media type as TYPE.
QByteArray dataUriIn30Form(const QByteArray& joined, const QByteArray& name) {
    const qsizetype colon = headEnd(joined);
    const QByteArray value = joined.mid(colon + 1);
    if (colon < 0 || !value.startsWith("data:"))
        return {};
    const qsizetype comma = value.indexOf(',');
    const QByteArray meta = value.mid(5, comma - 5);
    if (comma < 0 || !meta.endsWith(";base64"))
        return {};
    return groupPrefix(QByteArrayView(joined).first(colon)) +
           photoLine(Form::V30, meta.chopped(7), QByteArrayView(value).sliced(comma + 1), name);
}

// A tel: URI as the plain number 3.0 writes: percent escapes undone, an extension after the number.
QByteArray telNumber(const QByteArray& uri) {
    const QList<QByteArray> parts = uri.mid(4).split(';');
    QByteArray number = QByteArray::fromPercentEncoding(parts.constFirst());
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].toLower().startsWith("ext="))
            number += " ext. " + QByteArray::fromPercentEncoding(parts[i].mid(4));
    return number;
}

// A line of a kept 4.0 card in the form of 3.0, when it has a form of 4.0's own; nothing when it has none. A data
// URI goes as base64 with ENCODING=b, a telephone number given as a tel: URI as the plain number, PREF=n as
// TYPE=pref. GENDER, KIND and a birthday without a year (--MMDD) stay as they are: 3.0 takes any registered
// property, vobject (and so a server built on it) keeps them, and khard reads KIND and --MMDD in a 3.0 card.
std::optional<QByteArray> lineIn30(QByteArrayView text, const QByteArray& name) {
    if (name == "VERSION")
        return QByteArray("VERSION:3.0");
    const QByteArray joined = joinedLine(text);
    const qsizetype colon = headEnd(joined);
    if (colon <= 0)
        return std::nullopt;
    QByteArray value = joined.mid(colon + 1);
    if (value.startsWith("data:")) {
        const QByteArray binary = dataUriIn30Form(joined, name);
        if (!binary.isEmpty())
            return binary;
    }
    const bool telUri = name == "TEL" && value.left(4).compare("tel:", Qt::CaseInsensitive) == 0;
    const QList<QByteArray> pieces = headPieces(QByteArrayView(joined).first(colon));
    QByteArray head = pieces.constFirst();
    bool changed = telUri;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray key = pieces[i].left(pieces[i].indexOf('=')).trimmed().toUpper();
        if (key == "PREF") {
            head += ";TYPE=pref";
            changed = true;
        } else if (!(telUri && key == "VALUE")) {
            head += ';' + pieces[i];
        }
    }
    if (!changed)
        return std::nullopt;
    return head + ':' + (telUri ? telNumber(value) : value);
}

class CardPatch {
public:
    // from21: the card is 2.1 and written in the form of 3.0 or 4.0, so a line written anew takes that form's head.
    CardPatch(const VCardExport& c, Form form, bool from21)
        : c_(c), p_(c.person), form_(form), from21_(from21), values_(keptValues(c.person, c.groupName)) {}

    bool changed(int slot) const { return values_[size_t(slot)] != c_.kept.view.values[size_t(slot)]; }
    const std::array<QString, KeptSlotCount>& values() const { return values_; }

    // A line of the fields given written anew from the row; empty when the row has emptied them.
    QByteArray rewritten(QByteArrayView text, const QByteArray& name, const std::vector<int>& fields) const {
        const QByteArray joined = joinedLine(text);
        const qsizetype colon = headEnd(joined);
        const QByteArrayView fullHead = QByteArrayView(joined).first(std::max<qsizetype>(colon, 0));
        const QByteArray head = from21_ ? headFrom21(fullHead, form_) : plainHead(fullHead);
        QByteArray oldValue = plainValue(fullHead, colon < 0 ? QByteArray() : joined.mid(colon + 1));
        if (from21_)
            oldValue = escapedFrom21(oldValue, textKindOf(name));
        const int slot = fields.front();
        const auto line = [&](const QString& value) { return value.isEmpty() ? QByteArray() : lineOf(head, value); };
        if (name == "PHOTO") {
            if (!hasPhoto(p_))
                return {};
            const QByteArray prefix = head.left(head.indexOf('.') + 1);
            return prefix + freshLine(PhotoSlot, p_, c_.groupName, form_);
        }
        if (name == "ADR")
            return address(head, oldValue, fields);
        if (name == "ORG") {
            if (p_.company.isEmpty())
                return {};
            QList<QByteArray> parts = rawParts(oldValue, ';');
            parts[0] = escaped(p_.company).toUtf8();
            return lineOf(head, QString::fromUtf8(parts.join(';')));
        }
        if (name == "CATEGORIES")
            return categories(head, oldValue);
        if (name == "N")
            return lineOf(head, familyAndGiven(p_.name));
        if (name == "GENDER")
            return lineOf(head, QLatin1String(p_.sex == Sex::Male ? "M" : p_.sex == Sex::Female ? "F" : "U"));
        if (name == "X-GENDER")
            return line(QLatin1String(p_.sex == Sex::Male ? "Male" : p_.sex == Sex::Female ? "Female" : ""));
        if (name == "BDAY")
            return p_.birthday.isValid() ? lineOf(head, QString::fromLatin1(birthdayValue(form_, p_.birthday)))
                                         : QByteArray();
        if (name == "X-TESSALY-ICON")
            return lineOf(head, QString::number(p_.icon));
        const QString value = slot < NameSlot     ? p_.detail(slotField(slot))
                              : slot == NameSlot  ? p_.name
                              : slot == TitleSlot ? p_.title
                                                  : p_.memo;
        if (value.isEmpty())
            return {};
        if (name == "IMPP") {
            const qsizetype schemeEnd = oldValue.indexOf(':');
            const QByteArray scheme = schemeEnd > 0 ? oldValue.left(schemeEnd) : QByteArray(messengerScheme(slot));
            return lineOf(head, QString::fromLatin1(scheme) + QLatin1Char(':') + escaped(value));
        }
        if (name == "TEL" && oldValue.startsWith("tel:"))
            return lineOf(head, QStringLiteral("tel:") + escaped(value));
        return lineOf(head, escaped(value));
    }

private:
    QByteArray address(const QByteArray& head, const QByteArray& oldValue, const std::vector<int>& fields) const {
        const std::array<int, 4> address = addressSlots(fields.front());
        QStringList now;
        for (const int s : address)
            now << p_.detail(slotField(s));
        if (now.join(QString()).isEmpty())
            return {};
        QList<QByteArray> parts = rawParts(oldValue, ';');
        while (parts.size() < 7)
            parts << QByteArray();
        // Only the parts of the fields that changed are written anew: the street takes the post office box and the
        // extended address with it, the town the country.
        const auto put = [&](int part, const QString& value) { parts[part] = escaped(value).toUtf8(); };
        if (changed(address[0])) {
            put(0, {});
            put(1, {});
            put(2, now[0]);
        }
        if (changed(address[1])) {
            put(3, now[1]);
            put(6, {});
        }
        if (changed(address[2]))
            put(4, now[2]);
        if (changed(address[3]))
            put(5, now[3]);
        return lineOf(head, QString::fromUtf8(parts.join(';')));
    }

    QByteArray categories(const QByteArray& head, const QByteArray& oldValue) const {
        const QString before = c_.kept.view.values[GroupSlot];
        QList<QByteArray> kept;
        for (const QByteArray& part : rawParts(oldValue, ',')) {
            const QString name = unescapedPart(part).trimmed();
            if (name.isEmpty() || name.compare(before, Qt::CaseInsensitive) == 0 ||
                name.compare(c_.groupName, Qt::CaseInsensitive) == 0)
                continue;
            kept << part;
        }
        if (!c_.groupName.isEmpty())
            kept.prepend(escaped(c_.groupName).toUtf8());
        if (kept.isEmpty())
            return {};
        return lineOf(head, QString::fromUtf8(kept.join(',')));
    }

    const VCardExport& c_;
    const PersonRecord& p_;
    Form form_;
    bool from21_;
    std::array<QString, KeptSlotCount> values_;
};

// The reader takes the last UID line: a card whose last one is empty was kept under a UID made of its lines.
bool hasUidLine(const std::vector<KeptLine>& lines) {
    const auto lastUid = std::find_if(lines.rbegin(), lines.rend(), [](const KeptLine& l) { return l.name == "UID"; });
    if (lastUid == lines.rend())
        return false;
    const QByteArray joined = joinedLine(lastUid->text);
    return !joined.mid(headEnd(joined) + 1).trimmed().isEmpty();
}

// Writes a kept card: as it stood when the row is as its view says, otherwise with only the changed lines written
// anew. Tells whether it wrote anything but the kept text, and the view of what it wrote.
bool appendKeptCard(QByteArray& out, const VCardExport& c, VCardVersion version, CardView& view) {
    const Form kept = formOf(c.kept.version);
    // 2.1's forms (bare types, quoted-printable, character sets, base64 over unfolded lines) are no 3.0 nor 4.0, and
    // servers refuse them: a 2.1 card goes out in the version of the export. A 4.0 card under 3.0 likewise.
    const bool from21 = kept == Form::V21;
    const bool to30 = version == VCardVersion::V30 && kept == Form::V40;
    const Form form = from21 ? exportForm(version) : to30 ? Form::V30 : kept;
    const QByteArrayView eol = c.kept.text.contains("\r\n") ? QByteArrayView("\r\n") : QByteArrayView("\n");
    CardPatch patch(c, form, from21);
    std::vector<int> changedSlots;
    for (int slot = 0; slot < KeptSlotCount; ++slot)
        if (patch.changed(slot))
            changedSlots.push_back(slot);
    const auto asItStood = [&] {
        out += c.kept.text;
        view = c.kept.view;
        return false;
    };
    // Only a card kept under a UID made of its lines can lack a UID line.
    const bool mayLackUid = c.uid.startsWith(QStringLiteral("tessaly-"));
    if (changedSlots.empty() && !to30 && !from21 && !mayLackUid)
        return asItStood(); // the common case: the card is not looked through
    const std::vector<KeptLine> lines = keptLines(c.kept.text);
    if (lines.size() < 2)
        return asItStood();
    const bool hasUid = hasUidLine(lines);
    // A card without UID goes out with the UID it is kept under even unchanged: a CardDAV server refuses a card
    // without one, and the peer's copy is found again by it.
    if (changedSlots.empty() && !to30 && !from21 && (hasUid || c.uid.isEmpty()))
        return asItStood();
    const auto lineCount = int(lines.size());
    const int endLine = lineCount - 1;
    // What becomes of each line: nothing (kept), a new text, or an empty text (taken out).
    std::vector<std::optional<QByteArray>> now(lines.size());
    std::vector<std::vector<int>> slotsOfLine(lines.size());
    std::vector<int> added; // fields of no line, in the order of a new card
    for (const int slot : changedSlots) {
        const int at = c.kept.view.lines[size_t(slot)];
        if (at > 0 && at < endLine)
            slotsOfLine[size_t(at)].push_back(slot);
        else
            added.push_back(slot);
    }
    for (int i = 1; i < endLine; ++i) {
        const KeptLine& line = lines[size_t(i)];
        if (!slotsOfLine[size_t(i)].empty()) {
            now[size_t(i)] = patch.rewritten(line.text, line.name, slotsOfLine[size_t(i)]);
            if (line.name == "PHOTO") // a 2.1 photo's base64 that ran over unfolded lines goes with it
                for (int j = i + 1; j < endLine && vcard::isBareBase64(lines[size_t(j)].text); ++j)
                    now[size_t(j)] = QByteArray();
        } else if (line.name == "N" && patch.changed(NameSlot)) {
            now[size_t(i)] = patch.rewritten(line.text, line.name, {NameSlot});
        } else if (from21 && !now[size_t(i)]) {
            now[size_t(i)] = lineFrom21(lines, size_t(i), size_t(endLine), form, now);
        } else if (to30) {
            now[size_t(i)] = lineIn30(line.text, line.name);
        }
        // A line of a 4.0 card written anew is written as 4.0 would have it; under 3.0 it takes 3.0's forms too.
        if (to30 && !slotsOfLine[size_t(i)].empty() && now[size_t(i)] && !now[size_t(i)]->isEmpty())
            if (const std::optional<QByteArray> in30 = lineIn30(*now[size_t(i)], line.name))
                now[size_t(i)] = in30;
    }
    // The reader takes the last of the lines of a field that has one value: the others of a field changed here go,
    // or they would be read in its place.
    for (const int slot : changedSlots) {
        const std::vector<QByteArray> family = slot == NameSlot       ? std::vector<QByteArray>{"FN"}
                                               : slot == TitleSlot    ? std::vector<QByteArray>{"TITLE"}
                                               : slot == MemoSlot     ? std::vector<QByteArray>{"NOTE"}
                                               : slot == CompanySlot  ? std::vector<QByteArray>{"ORG"}
                                               : slot == BirthdaySlot ? std::vector<QByteArray>{"BDAY"}
                                               : slot == SexSlot      ? std::vector<QByteArray>{"GENDER", "X-GENDER"}
                                                                      : std::vector<QByteArray>{};
        const int own = c.kept.view.lines[size_t(slot)];
        for (int i = 1; i < endLine; ++i)
            if (i != own && std::find(family.begin(), family.end(), lines[size_t(i)].name) != family.end())
                now[size_t(i)] = QByteArray();
    }
    std::vector<int> newIndex(lines.size(), -1);
    int next = 0;
    for (int i = 0; i < endLine; ++i) {
        const std::optional<QByteArray>& line = now[size_t(i)];
        if (!line) {
            out += lines[size_t(i)].text;
        } else if (line->isEmpty()) {
            continue;
        } else {
            appendFolded(out, *line, eol);
        }
        newIndex[size_t(i)] = next++;
    }
    view.values = patch.values();
    for (int slot = 0; slot < KeptSlotCount; ++slot) {
        const int at = c.kept.view.lines[size_t(slot)];
        view.lines[size_t(slot)] = at > 0 && at < endLine ? newIndex[size_t(at)] : -1;
    }
    // Fields the card had no line for get one before the END line, in the order of a new card.
    std::sort(added.begin(), added.end(), [](int a, int b) {
        const std::vector<int>& order = freshOrder();
        const auto rank = [&](int s) {
            const std::array<int, 4> address = addressSlots(s);
            const int of = address[0] >= 0 ? address[0] : s;
            return std::find(order.begin(), order.end(), of) - order.begin();
        };
        return rank(a) < rank(b);
    });
    for (const int slot : added) {
        if (view.lines[size_t(slot)] >= 0)
            continue; // an address written for another of its fields
        const QByteArray text = freshLine(slot, c.person, c.groupName, form);
        if (text.isEmpty())
            continue;
        appendFolded(out, text, eol);
        const std::array<int, 4> address = addressSlots(slot);
        if (address[0] >= 0) {
            for (const int s : address)
                view.lines[size_t(s)] = next;
        } else {
            view.lines[size_t(slot)] = next;
        }
        ++next;
    }
    // A card without UID is found again by its lines, which have changed now: it takes the UID it was kept under.
    if (!hasUid && !c.uid.isEmpty()) {
        appendFolded(out, lineOf("UID", escaped(c.uid)), eol);
        ++next;
    }
    out += lines[size_t(endLine)].text;
    return true;
}

// Writes a card and tells, when it is not the kept text as it stood, what is to be kept now.
std::optional<KeptCard> appendCard(QByteArray& out, const VCardExport& c, VCardVersion version) {
    const qsizetype from = out.size();
    KeptCard card;
    if (c.kept.isEmpty()) {
        card.view = appendFreshCard(out, c, version == VCardVersion::V30 ? Form::V30 : Form::V40);
        card.version = version == VCardVersion::V30 ? "3.0" : "4.0";
    } else {
        if (!appendKeptCard(out, c, version, card.view))
            return std::nullopt;
        const Form kept = formOf(c.kept.version);
        card.version = kept == Form::V21 ? (version == VCardVersion::V30 ? "3.0" : "4.0")
                       : version == VCardVersion::V30 && kept == Form::V40 ? "3.0"
                                                                           : c.kept.version;
    }
    card.text = out.sliced(from);
    return card;
}

// ---------------------------------------------------------------------------------------------------------------
// Group cards

bool isMemberLine(const QByteArray& name) {
    return name == "MEMBER" || name == "X-ADDRESSBOOKSERVER-MEMBER";
}

QByteArray valueOf(QByteArrayView text) {
    const QByteArray joined = joinedLine(text);
    const qsizetype colon = headEnd(joined);
    return colon < 0 ? QByteArray() : joined.mid(colon + 1);
}

// A member as a group card names it: urn:uuid: and the UID, unless the UID is a URI of its own.
QByteArray memberValue(const QString& key, bool asUrn) {
    return (asUrn ? QByteArray("urn:uuid:") : QByteArray()) + key.toUtf8();
}

// 4.0 has KIND and MEMBER; 3.0 the extensions address book servers read.
QByteArray memberName(Form form) {
    return form == Form::V40 ? "MEMBER" : "X-ADDRESSBOOKSERVER-MEMBER";
}

GroupView appendFreshGroupCard(QByteArray& out, const VCardGroupExport& g, Form form) {
    appendFolded(out, "BEGIN:VCARD");
    appendFolded(out, form == Form::V40 ? "VERSION:4.0" : "VERSION:3.0");
    appendFolded(out, lineOf("UID", escaped(g.uid)));
    if (form == Form::V40)
        appendFolded(out, "KIND:group");
    appendFolded(out, lineOf("FN", escaped(g.name)));
    if (form != Form::V40) {
        appendFolded(out, lineOf("N", escaped(g.name) + QStringLiteral(";;;;")));
        appendFolded(out, "X-ADDRESSBOOKSERVER-KIND:group");
    }
    GroupView view{g.name, {}};
    for (const QString& uid : g.members) {
        view.members << memberKey(uid);
        appendFolded(out, memberName(form) + ':' + memberValue(view.members.last(), true));
    }
    appendFolded(out, "END:VCARD");
    return view;
}

// A card kept by a version that did not keep the view: the card's own name and members stand for it.
GroupView viewOfCard(const KeptGroupCard& kept, const std::vector<KeptLine>& lines) {
    if (!kept.view.name.isEmpty() || !kept.view.members.isEmpty())
        return kept.view;
    GroupView view;
    for (const KeptLine& line : lines) {
        if (line.name == "FN") {
            const QByteArray joined = joinedLine(line.text);
            const qsizetype colon = headEnd(joined);
            view.name = unescapedPart(plainValue(QByteArrayView(joined).first(std::max<qsizetype>(colon, 0)),
                                                 joined.mid(colon + 1)))
                            .trimmed()
                            .left(NameLength);
        } else if (isMemberLine(line.name))
            view.members << memberKey(QString::fromUtf8(valueOf(line.text)));
    }
    return view;
}

// A kept group card: as it stood while the group has the members and the name of its view, otherwise with the
// MEMBER lines of the members gone taken out, lines for those come added after its last MEMBER line, and FN and N
// written anew when the group was renamed. A member the card names that is not in the view stays as it is.
bool appendKeptGroupCard(QByteArray& out, const VCardGroupExport& g, VCardVersion version, GroupView& view) {
    const Form kept = formOf(g.kept.version);
    const bool to30 = version == VCardVersion::V30 && kept == Form::V40;
    const Form form = to30 ? Form::V30 : kept;
    const std::vector<KeptLine> lines = keptLines(g.kept.text);
    const GroupView before = viewOfCard(g.kept, lines);
    view.name = g.name;
    view.members.clear();
    for (const QString& uid : g.members)
        view.members << memberKey(uid);
    const QSet<QString> now(view.members.begin(), view.members.end());
    const QSet<QString> was(before.members.begin(), before.members.end());
    const bool renamed = g.name != before.name;
    // A group card without UID goes out with the one it is kept under, as a contact's card does.
    const bool addUid = !g.uid.isEmpty() && !hasUidLine(lines);
    if ((now == was && !renamed && !to30 && !addUid) || lines.size() < 2) {
        out += g.kept.text;
        return false;
    }
    const QByteArrayView eol = g.kept.text.contains("\r\n") ? QByteArrayView("\r\n") : QByteArrayView("\n");
    QSet<QString> named;
    int lastMember = -1;
    bool asUrn = true;
    QByteArray ownName; // the member property the card uses
    for (int i = 0; i < int(lines.size()); ++i) {
        if (!isMemberLine(lines[size_t(i)].name))
            continue;
        const QByteArray value = valueOf(lines[size_t(i)].text).trimmed();
        named.insert(memberKey(QString::fromUtf8(value)));
        asUrn = value.startsWith("urn:uuid:");
        ownName = lines[size_t(i)].name;
        lastMember = i;
    }
    const QByteArray newMember = to30 || ownName.isEmpty() ? memberName(form) : ownName;
    const auto addMembers = [&] {
        for (const QString& key : view.members)
            if (!named.contains(key))
                appendFolded(out, newMember + ':' + memberValue(key, asUrn), eol);
    };
    const int endLine = int(lines.size()) - 1;
    for (int i = 0; i < endLine; ++i) {
        const KeptLine& line = lines[size_t(i)];
        const QByteArray joined = joinedLine(line.text);
        const qsizetype colon = headEnd(joined);
        const QByteArray head = plainHead(QByteArrayView(joined).first(std::max<qsizetype>(colon, 0)));
        if (isMemberLine(line.name)) {
            const QString key = memberKey(QString::fromUtf8(valueOf(line.text)));
            if (was.contains(key) && !now.contains(key))
                ; // gone from the group
            else if (to30 && line.name == "MEMBER")
                appendFolded(out, "X-ADDRESSBOOKSERVER-MEMBER:" + joined.mid(colon + 1), eol);
            else
                out += line.text;
        } else if (renamed && line.name == "FN") {
            appendFolded(out, lineOf(head, escaped(g.name)), eol);
        } else if (renamed && line.name == "N") {
            QList<QByteArray> parts = rawParts(
                plainValue(QByteArrayView(joined).first(std::max<qsizetype>(colon, 0)), joined.mid(colon + 1)), ';');
            parts[0] = escaped(g.name).toUtf8();
            appendFolded(out, lineOf(head, QString::fromUtf8(parts.join(';'))), eol);
        } else if (to30 && line.name == "VERSION") {
            appendFolded(out, "VERSION:3.0", eol);
        } else if (to30 && line.name == "KIND") {
            appendFolded(out, "X-ADDRESSBOOKSERVER-KIND:" + joined.mid(colon + 1), eol);
        } else {
            out += line.text;
        }
        if (i == lastMember)
            addMembers();
    }
    if (lastMember < 0)
        addMembers();
    if (addUid)
        appendFolded(out, lineOf("UID", escaped(g.uid)), eol);
    out += lines[size_t(endLine)].text;
    return true;
}

std::optional<KeptGroupCard> appendGroupCard(QByteArray& out, const VCardGroupExport& g, VCardVersion version) {
    const qsizetype from = out.size();
    KeptGroupCard card;
    if (g.kept.isEmpty()) {
        card.view = appendFreshGroupCard(out, g, version == VCardVersion::V30 ? Form::V30 : Form::V40);
        card.version = version == VCardVersion::V30 ? "3.0" : "4.0";
    } else {
        if (!appendKeptGroupCard(out, g, version, card.view))
            return std::nullopt;
        card.version = version == VCardVersion::V30 && formOf(g.kept.version) == Form::V40 ? "3.0" : g.kept.version;
    }
    card.text = out.sliced(from);
    return card;
}

} // namespace

bool writeVCards(QIODevice& out, const QList<VCardExport>& contacts, const Progress& progress, VCardVersion version,
                 QList<WrittenCard>* written) {
    placeholderPhoto(); // drawn here, once, before the threads compare photos with it
    // Cards are written a batch at a time on every core, each into its own text, then joined in their order.
    constexpr qsizetype Batch = 256;
    std::vector<QByteArray> texts(Batch);
    std::vector<std::optional<KeptCard>> cards(Batch);
    QByteArray batch;
    const VCardExport* items = contacts.constData();
    for (qsizetype first = 0; first < contacts.size(); first += Batch) {
        const qsizetype count = std::min(Batch, contacts.size() - first);
        core::forEachOnAllCores(count, [&](qsizetype i) {
            texts[size_t(i)].resize(0); // keeps its room for the next batch
            cards[size_t(i)] = appendCard(texts[size_t(i)], items[first + i], version);
        });
        batch.resize(0);
        for (qsizetype i = 0; i < count; ++i) {
            batch += texts[size_t(i)];
            if (written && cards[size_t(i)])
                *written << WrittenCard{first + i, std::move(*cards[size_t(i)])};
        }
        if (out.write(batch) != batch.size())
            return false;
        if (progress && !progress(first + count, contacts.size()))
            return false;
    }
    return true;
}

QByteArray writeVCards(const QList<VCardExport>& contacts, VCardVersion version, QList<WrittenCard>* written) {
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    writeVCards(buffer, contacts, {}, version, written);
    return text;
}

bool writeGroupCards(QIODevice& out, const QList<VCardGroupExport>& groups, VCardVersion version,
                     QList<WrittenGroupCard>* written) {
    QByteArray text;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        std::optional<KeptGroupCard> card = appendGroupCard(text, groups[i], version);
        if (written && card)
            *written << WrittenGroupCard{i, std::move(*card)};
    }
    return out.write(text) == text.size();
}

QByteArray writeGroupCards(const QList<VCardGroupExport>& groups, VCardVersion version,
                           QList<WrittenGroupCard>* written) {
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    writeGroupCards(buffer, groups, version, written);
    return text;
}

} // namespace contacts
