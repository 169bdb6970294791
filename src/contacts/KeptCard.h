#pragma once

// A card kept as another program wrote it, and what our row made of it. The row is narrower than a card (32
// characters a field, three phones, no second address), so a contact that came from a file is exported from its
// kept card: as it stood while the row is as the card made it, and otherwise with only the lines of the fields that
// changed written anew. No widgets and no store here: the reader fills the lines, PersonInterchange keeps the card
// beside the row, the writer patches it.

#include "PersonRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace contacts {

// The fields of a contact a card's lines give: the 23 detail fields in the table's order, then these.
enum KeptSlot : int {
    NameSlot = 23,
    SexSlot,
    BirthdaySlot,
    TitleSlot,
    CompanySlot,
    MemoSlot,
    IconSlot,
    PhotoSlot,
    GroupSlot,
    KeptSlotCount
};

// Per field, the line of the card it came from, counted from the BEGIN line (0); -1 when no line gave it.
using CardLines = std::array<int, KeptSlotCount>;
inline CardLines noCardLines() {
    CardLines lines;
    lines.fill(-1);
    return lines;
}

// What the row held of each field when it was made from the card (or the card from it), and the line.
struct CardView {
    CardLines lines = noCardLines();
    std::array<QString, KeptSlotCount> values;
};

// The row's value of each field, as it compares with a view: texts cut to their field's length, the sex by its code,
// the birthday in ISO form (empty when none), the photo by a digest of its bytes (empty when none).
std::array<QString, KeptSlotCount> keptValues(const PersonRecord& person, const QString& groupName);
CardView cardView(const PersonRecord& person, const QString& groupName, const CardLines& lines);

// The view as one text, for the store, and back; a text that is no view gives a view of nothing.
QString viewText(const CardView& view);
CardView viewFromText(const QString& text);

// The field each slot below NameSlot is: its name in detailFields(); "ui_Name" and so on for the others.
QString slotField(int slot);
// How the import summary names a field: "name", "home phone", "work e-mail".
QString slotLabel(int slot);

// A card as it is kept: its text as it stood in the file (BEGIN to END, its folds and line ends), its version
// ("2.1", "3.0", "4.0") and the view.
struct KeptCard {
    QByteArray text;
    QByteArray version;
    CardView view;
    bool isEmpty() const { return text.isEmpty(); }
};

// A group card (KIND:group) as it is kept, and what the book held of it then: the group's name and the contacts
// the card put in the group (or the card written here named), by their UIDs without "urn:uuid:". A member the card
// names that went elsewhere (a contact of two group cards goes to the first) or that the book lacks is no member of
// the view: its MEMBER line stays as it is.
struct GroupView {
    QString name;
    QStringList members;
};
struct KeptGroupCard {
    QByteArray text;
    QByteArray version;
    GroupView view;
    bool isEmpty() const { return text.isEmpty(); }
};
// The view as one text, for the store: the name, then a member a line (escaped as a card's view); and back.
QString groupViewText(const GroupView& view);
GroupView groupViewFromText(const QString& text);
// A UID as group cards name their members: without "urn:uuid:", in any case.
QString memberKey(const QString& uid);

// What tells a kept card from another without reading it: an import that brings the same card again writes nothing.
QByteArray cardDigest(QByteArrayView text);

} // namespace contacts
