#pragma once

// Where things stand on the contact card, worked out from the contact alone: which detail rows show and at which
// top, where the scrollable content ends, which field a value label edits and where the highlight of a selected
// label goes. No widgets here; the card places its labels by these answers.

#include "PersonRecord.h"

#include <QList>
#include <QRect>
#include <QString>

#include <array>

namespace contacts {

// One detail row of the card: the field it shows, its value label and the caption beside it, in card order.
struct CardRowDef {
    int section;         // 0 phones, 1 mobiles, 2 e-mail, 3 web, 4 home and 5 work messengers, 6 home, 7 work address
    const char* caption; // the caption label's name; empty for a second address line, which has none of its own
    const char* captionText; // what the caption shows
    const char* value;       // the value label's name
    const char* field;       // the Person field
};

inline constexpr int CardRowCount = 23;
const std::array<CardRowDef, CardRowCount>& cardRows();

inline constexpr int CardRowHeight = 24;
inline constexpr int CardTopWithBirthday = 208; // the running position below the three cycle rows
inline constexpr int CardTopWithoutBirthday = 96;
inline constexpr int SectionGap = 32;
inline constexpr int RowGap = 24;

// A detail row that shows: the index into cardRows(), its top in content coordinates and the caption label placed
// beside it (empty when the row has none).
struct PlacedRow {
    int row = 0;
    int top = 0;
    QString caption;
};

struct CardLayout {
    bool birthday = false;
    QList<PlacedRow> rows; // in card order
    int spacerTop = 0;     // the top of the marker that ends the scrollable content
};

// Packs the filled rows from the top: 32 pixels before the first row of a section (24 in the phones section), 24
// between rows of one section. A second address line without a first borrows the section's address caption.
CardLayout layoutCard(const PersonRecord& person);

// The Person field a label edits in place, spelt as the label's name gives it ("homeIcq" gives "home_Icq"; fields
// match in any letter case): "ui_Title" and "ui_Company" for lblTitle and lblCompany, empty for any other label.
QString editedFieldFor(const QString& labelName);

// Where the highlight of a selected label goes, from the label's name and geometry: around lblTitle and lblCompany,
// across the whole row for a caption, a value or the birthday. Null for a label that is not selected this way.
QRect highlightFor(const QString& labelName, const QRect& label);

} // namespace contacts
