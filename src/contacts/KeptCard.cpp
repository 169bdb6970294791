/*
 * Turns a contact's row into comparable texts, one per slot, and turns such views into stored text
 * and back. keptValues shapes the values as the row holds them, cardView joins them with the card
 * lines they came from, and viewText and viewFromText are each other's inverse; group views have
 * their own pair. Both formats put one entry on a line, so they share the same escaping, and a
 * change to a writer needs the same change in its reader. Digests stand in for photos and whole
 * cards where only equality matters.
 */
#include "KeptCard.h"

#include "Photo.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <charconv>

namespace contacts {

namespace {

int fieldLengthOfSlot(int slot) {
    return fieldLength(slotField(slot));
}

// An absent photo and the placeholder picture both give an empty text, so swapping one for the
// other does not count as a change. The digest is in hex because it goes into the view's text.
QString photoDigest(const QByteArray& photo) {
    if (photo.isEmpty() || photo == placeholderPhoto())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex());
}

// Values are kept one to a line: slot, line and value apart by tabs, with tabs, line breaks and backslashes escaped.
QString escapedValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

// Reads each backslash together with the character after it, in one pass. A backslash, a backslash
// and an n therefore give a backslash and an n, where replacing one escape after another over the
// whole text could make a line break of them.
QString unescapedValue(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
               : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
               : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                          : next;
    }
    return out;
}

} // namespace

// Slots 0 to 22 follow the order of detailFields(), and the fixed slots start at 23. A slot
// outside the range gives an empty name, and from that an empty label.
QString slotField(int slot) {
    if (slot >= 0 && slot < NameSlot)
        return detailFields().value(slot);
    switch (slot) {
    case NameSlot:
        return QStringLiteral("ui_Name");
    case SexSlot:
        return QStringLiteral("ui_Sex");
    case BirthdaySlot:
        return QStringLiteral("ui_Birthday");
    case TitleSlot:
        return QStringLiteral("ui_Title");
    case CompanySlot:
        return QStringLiteral("ui_Company");
    case MemoSlot:
        return QStringLiteral("ui_Memo");
    case IconSlot:
        return QStringLiteral("ui_Icon");
    case PhotoSlot:
        return QStringLiteral("ui_Photo");
    case GroupSlot:
        return QStringLiteral("classId");
    default:
        return {};
    }
}

// Looks the label up by field name and not by slot number, so it stays right if the order of the
// detail fields changes. A field missing from the table gives an empty label.
QString slotLabel(int slot) {
    static const QHash<QString, QString> labels{{QStringLiteral("home_Phone"), QStringLiteral("home phone")},
                                                {QStringLiteral("home_Mobile"), QStringLiteral("mobile")},
                                                {QStringLiteral("home_ICQ"), QStringLiteral("ICQ number")},
                                                {QStringLiteral("home_MSN"), QStringLiteral("MSN address")},
                                                {QStringLiteral("home_AOL"), QStringLiteral("AIM name")},
                                                {QStringLiteral("home_Email"), QStringLiteral("home e-mail")},
                                                {QStringLiteral("home_Homepage"), QStringLiteral("home page")},
                                                {QStringLiteral("home_Addr1"), QStringLiteral("home street")},
                                                {QStringLiteral("home_Addr2"), QStringLiteral("home town")},
                                                {QStringLiteral("home_Zip"), QStringLiteral("home postcode")},
                                                {QStringLiteral("home_State"), QStringLiteral("home state")},
                                                {QStringLiteral("com_Phone"), QStringLiteral("work phone")},
                                                {QStringLiteral("com_Mobile"), QStringLiteral("work mobile")},
                                                {QStringLiteral("com_Fax"), QStringLiteral("fax")},
                                                {QStringLiteral("com_ICQ"), QStringLiteral("work ICQ number")},
                                                {QStringLiteral("com_MSN"), QStringLiteral("work MSN address")},
                                                {QStringLiteral("com_AOL"), QStringLiteral("work AIM name")},
                                                {QStringLiteral("com_Email"), QStringLiteral("work e-mail")},
                                                {QStringLiteral("com_Homepage"), QStringLiteral("work page")},
                                                {QStringLiteral("com_Addr1"), QStringLiteral("work street")},
                                                {QStringLiteral("com_Addr2"), QStringLiteral("work town")},
                                                {QStringLiteral("com_Zip"), QStringLiteral("work postcode")},
                                                {QStringLiteral("com_State"), QStringLiteral("work state")},
                                                {QStringLiteral("ui_Name"), QStringLiteral("name")},
                                                {QStringLiteral("ui_Sex"), QStringLiteral("gender")},
                                                {QStringLiteral("ui_Birthday"), QStringLiteral("birthday")},
                                                {QStringLiteral("ui_Title"), QStringLiteral("title")},
                                                {QStringLiteral("ui_Company"), QStringLiteral("company")},
                                                {QStringLiteral("ui_Memo"), QStringLiteral("note")},
                                                {QStringLiteral("ui_Icon"), QStringLiteral("icon")},
                                                {QStringLiteral("ui_Photo"), QStringLiteral("photo")},
                                                {QStringLiteral("classId"), QStringLiteral("group")}};
    return labels.value(slotField(slot));
}

std::array<QString, KeptSlotCount> keptValues(const PersonRecord& person, const QString& groupName) {
    std::array<QString, KeptSlotCount> values;
    // A value is cut as the row would cut it; otherwise a long value from a card would differ from
    // its own row at every comparison. With a field of 32 characters, a text of 40 is compared by
    // its first 32. A length of zero or less means no cut.
    const auto cut = [](int slot, const QString& value) {
        const int length = fieldLengthOfSlot(slot);
        return length > 0 ? value.left(length) : value;
    };
    const QStringList& fields = detailFields();
    for (int slot = 0; slot < NameSlot; ++slot)
        values[size_t(slot)] = cut(slot, person.detail(fields[slot]));
    values[NameSlot] = cut(NameSlot, person.name);
    values[SexSlot] = QString::number(int(person.sex));
    values[BirthdaySlot] = person.birthday.isValid() ? person.birthday.toString(Qt::ISODate) : QString();
    values[TitleSlot] = cut(TitleSlot, person.title);
    values[CompanySlot] = cut(CompanySlot, person.company);
    // The memo is taken whole, unlike the name, title and company.
    values[MemoSlot] = person.memo;
    values[IconSlot] = QString::number(person.icon);
    values[PhotoSlot] = photoDigest(person.photo);
    values[GroupSlot] = groupName;
    return values;
}

// Gives the 20 raw bytes of the SHA-1, not the hex text photoDigest makes.
QByteArray cardDigest(QByteArrayView text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1);
}

CardView cardView(const PersonRecord& person, const QString& groupName, const CardLines& lines) {
    return {lines, keptValues(person, groupName)};
}

// Made for every contact an import writes: one text, grown in place.
QString viewText(const CardView& view) {
    QString text;
    text.reserve(256);
    const auto number = [&text](int n) {
        // The longest int, -2147483648, takes 11 characters. std::to_chars writes no closing zero,
        // so the length comes from the end pointer.
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text += QLatin1StringView(digits, end - digits);
    };
    for (int slot = 0; slot < KeptSlotCount; ++slot) {
        const QString& value = view.values[size_t(slot)];
        const int line = view.lines[size_t(slot)];
        // A slot with no value and no line is left out, as viewFromText starts from just that
        // state. An empty value that does have a line is written, or the line number would be
        // lost.
        if (value.isEmpty() && line < 0)
            continue;
        number(slot);
        text += QLatin1Char('\t');
        number(line);
        text += QLatin1Char('\t');
        // Most values need no escaping, so they are looked through first and appended without
        // making a second string.
        const bool plain = std::none_of(value.begin(), value.end(), [](QChar c) {
            return c == QLatin1Char('\\') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
        });
        text += plain ? value : escapedValue(value);
        text += QLatin1Char('\n');
    }
    return text;
}

// Starts from a view with no lines and no values and fills in what it can read. A line with fewer
// than two tabs, a number that does not parse or a slot out of range is passed over, and the rest
// is still used. When a slot comes twice, the later line wins.
CardView viewFromText(const QString& text) {
    CardView view;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype first = line.indexOf(QLatin1Char('\t'));
        const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char('\t'), first + 1);
        if (second < 0)
            continue;
        bool slotOk = false;
        bool lineOk = false;
        const int slot = line.first(first).toInt(&slotOk);
        const int at = line.sliced(first + 1, second - first - 1).toInt(&lineOk);
        if (!slotOk || !lineOk || slot < 0 || slot >= KeptSlotCount)
            continue;
        // Any negative line number becomes -1, the one value that stands for no line.
        view.lines[size_t(slot)] = std::max(at, -1);
        view.values[size_t(slot)] = unescapedValue(line.sliced(second + 1));
    }
    return view;
}

QString groupViewText(const GroupView& view) {
    QString text = escapedValue(view.name) + QLatin1Char('\n');
    for (const QString& member : view.members)
        text += escapedValue(member) + QLatin1Char('\n');
    return text;
}

GroupView groupViewFromText(const QString& text) {
    GroupView view;
    // Empty parts are kept here, unlike in viewFromText: a group without a name has an empty first
    // line, and dropping it would turn the first member into the name. The empty part after the
    // last line break is skipped in the loop below.
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return view;
    view.name = unescapedValue(lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            view.members << unescapedValue(lines[i]);
    return view;
}

// The prefix is 9 characters long and is found in any case, while the rest keeps its own:
// URN:UUID:Ab12 gives Ab12.
QString memberKey(const QString& uid) {
    const QString trimmed = uid.trimmed();
    return trimmed.startsWith(QStringLiteral("urn:uuid:"), Qt::CaseInsensitive) ? trimmed.mid(9) : trimmed;
}

} // namespace contacts
