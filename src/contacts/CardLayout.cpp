/*
 * Works out the contact card from one table of rows: where the filled rows go, which field a label
 * edits and where its highlight lies. layoutCard walks the table in order and hands out tops from
 * a running position, so the order of the table is the order on the card. editedFieldFor and
 * highlightFor go by label names alone, so a renamed label must still fit the table and the
 * prefixes tested here.
 */
#include "CardLayout.h"

namespace contacts {

namespace {

constexpr int HighlightHeight = 21;
constexpr int RowHighlightLeft = 12;
constexpr int RowHighlightWidth = 253;

bool isFilled(const PersonRecord& person, const CardRowDef& row) {
    return !person.detail(QString::fromLatin1(row.field)).isEmpty();
}

// The caption label of a section's first row: the address caption that a lone second line borrows.
QString sectionCaption(int row) {
    // The row passed in is a second address line, so the entry just before it in the table is the
    // first line, which owns the caption.
    return QString::fromLatin1(cardRows()[size_t(row - 1)].caption);
}

bool startsWithAny(const QString& name, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

const std::array<CardRowDef, CardRowCount>& cardRows() {
    // The order matters beyond display: rows of one section must stand together, and a row with an
    // empty caption must directly follow the row whose caption it may borrow.
    static const std::array<CardRowDef, CardRowCount> rows = {{
        {0, "constPhoneHome", "Phone home", "homePhone", "home_Phone"},
        {0, "constPhoneWork", "Phone work", "comPhone", "com_Phone"},
        {0, "constFaxWork", "FAX work", "comFax", "com_Fax"},
        {1, "constMobileHome", "Mobile home", "homeMobile", "home_Mobile"},
        {1, "constMobileWork", "Mobile work", "comMobile", "com_Mobile"},
        {2, "constEmailHome", "Email home", "homeEmail", "home_Email"},
        {2, "constEmailWork", "Email work", "comEmail", "com_Email"},
        {3, "constWebHome", "Web home", "homeHomepage", "home_Homepage"},
        {3, "constWebWork", "Web work", "comHomepage", "com_Homepage"},
        {4, "constIcqHome", "ICQ home", "homeIcq", "home_ICQ"},
        {4, "constMsnHome", "MSN home", "homeMsn", "home_MSN"},
        {4, "constAolHome", "AOL home", "homeAol", "home_AOL"},
        {5, "constIcqWork", "ICQ work", "comIcq", "com_ICQ"},
        {5, "constMsnWork", "MSN work", "comMsn", "com_MSN"},
        {5, "constAolWork", "AOL work", "comAol", "com_AOL"},
        {6, "constAddressHome", "Address home", "homeAddr1", "home_Addr1"},
        {6, "", "", "homeAddr2", "home_Addr2"},
        {6, "constStateHome", "State home", "homeState", "home_State"},
        {6, "constZipcodeHome", "Zipcode home", "homeZip", "home_Zip"},
        {7, "constAddressWork", "Address work", "comAddr1", "com_Addr1"},
        {7, "", "", "comAddr2", "com_Addr2"},
        {7, "constStateWork", "State work", "comState", "com_State"},
        {7, "constZipcodeWork", "Zipcode work", "comZip", "com_Zip"},
    }};
    return rows;
}

CardLayout layoutCard(const PersonRecord& person) {
    CardLayout layout;
    layout.birthday = person.birthday.isValid();
    int y = layout.birthday ? CardTopWithBirthday : CardTopWithoutBirthday;
    // No section has the number -1, so the first filled row counts as the first of its section.
    int section = -1;
    for (int i = 0; i < CardRowCount; ++i) {
        const CardRowDef& def = cardRows()[size_t(i)];
        if (!isFilled(person, def))
            continue;
        const bool firstOfSection = def.section != section;
        section = def.section;
        // Without a birthday, a card with just a home phone and a home mobile starts at 96, puts
        // the phone at 96 + 24 = 120 and the mobile at 120 + 32 = 152. Its spacer then goes to 152
        // + 24 = 176.
        y += firstOfSection && def.section != 0 ? SectionGap : RowGap;

        PlacedRow placed{i, y, QString::fromLatin1(def.caption)};
        // Row 0 has a caption, so the index i - 1 is never negative here. With homeAddr1 empty and
        // homeAddr2 filled, the second line gets constAddressHome.
        if (placed.caption.isEmpty() && !isFilled(person, cardRows()[size_t(i - 1)]))
            placed.caption = sectionCaption(i);
        layout.rows << placed;
    }
    layout.spacerTop = y + CardRowHeight;
    return layout;
}

QString editedFieldFor(const QString& labelName) {
    if (labelName == QLatin1String("lblTitle"))
        return QStringLiteral("ui_Title");
    if (labelName == QLatin1String("lblCompany"))
        return QStringLiteral("ui_Company");
    // The name must be that of a value label in the table, so a caption such as constPhoneHome
    // yields no field.
    for (const CardRowDef& def : cardRows()) {
        if (labelName != QLatin1String(def.value))
            continue;
        // For "comPhone" the prefix "com" fits and the rest is "Phone", which gives "com_Phone".
        for (const QString& prefix : {QStringLiteral("home"), QStringLiteral("com")})
            if (labelName.startsWith(prefix))
                return prefix + QLatin1Char('_') + labelName.mid(prefix.size());
    }
    return {};
}

QRect highlightFor(const QString& labelName, const QRect& label) {
    if (labelName == QLatin1String("lblTitle") || labelName == QLatin1String("lblCompany"))
        return {label.x() - 2, label.y() + 1, label.width() + 4, HighlightHeight};
    // Only the top of the label is used, so the caption and the value of one row give the same
    // band: a label at 120 gives top 121, left 12 and width 253.
    if (startsWithAny(labelName, {"const", "home", "com"}) || labelName == QLatin1String("lblBirthday"))
        return {RowHighlightLeft, label.y() + 1, RowHighlightWidth, HighlightHeight};
    return {};
}

} // namespace contacts
