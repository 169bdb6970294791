#pragma once

// Typed rows of the Person and PersonClass tables as the contact book uses them.
//
// Reading is forgiving: a value out of its range (an icon number no list holds, a sex code of another program) is
// brought into range, so the page, the card and the editor use a record without further checks, and saving it
// from the editor mends the row.

#include "store/Table.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace contacts {

inline constexpr int AllPersons = -1; // the "All Persons" node; classId of a contact without a group
inline constexpr int NoPerson = -1;   // an empty relationship slot

inline constexpr int GroupIconCount = 17;  // Icon 0..16 of PersonClass; 0 is the "All Persons" node's
inline constexpr int PersonIconCount = 19; // ui_Icon 1..18 of Person; 0 is not offered
inline constexpr int NameLength = 32;
inline constexpr int RelationCount = 4;

enum class Sex { Male = 0, Female = 1, Unknown = 2 };

// The 23 text fields of a contact's private and business data, in the table's order.
const QStringList& detailFields();
// The number of characters a text field of Person holds: 32, 16 for the zip codes and states; 0 for a field that is
// not text.
int fieldLength(const QString& fieldName);
// The schema's spelling of a Person field named in any letter case; empty when there is no such field.
QString personField(const QString& fieldName);

struct Relation {
    qint64 id = NoPerson;
    QString text; // what this contact is to the related one, at most 32 characters
};

// Stored values of a contact brought into range as PersonRecord::fromRecord does: the group (AllPersons when none),
// the icon (1 when out of range) and a relationship slot (NoPerson when its Id is not one).
int storedGroupId(const QVariant& classId);
int storedIcon(const QVariant& icon);
Relation storedRelation(const QVariant& id, const QVariant& text);

struct PersonRecord {
    qint64 id = 0; // 0 for a contact not stored yet
    int classId = AllPersons;
    QString name;
    int icon = 1; // 1..18
    QByteArray photo;
    Sex sex = Sex::Male;
    QDate birthday; // invalid when none is stored
    QString title;
    QString company;
    QString memo;
    std::array<Relation, RelationCount> relations;

    // A field of detailFields(), by its name in any letter case; empty for any other name.
    QString detail(const QString& fieldName) const;
    void setDetail(const QString& fieldName, const QString& value);
    // Any text field the card shows: ui_Name, ui_Title, ui_Company or a detail field.
    QString text(const QString& fieldName) const;

    static PersonRecord fromRecord(const store::Record& row);
    // Every field under the schema's names, without Id; texts cut to their field's length.
    store::Record toRecord() const;

private:
    std::array<QString, 23> details_;
};

struct PersonGroup {
    qint64 id = 0;
    int sort = 0;
    int icon = 1; // 0..16
    QString name;
    QString memo;

    static PersonGroup fromRecord(const store::Record& row);
    store::Record toRecord() const;
};

// A row of the contact list: everything drawing it needs, so drawing reads nothing.
struct ContactLine {
    qint64 id = 0;
    QString name;
    int icon = 0;
};

} // namespace contacts
