/*
 * Converts persons and groups between store rows and plain records. Reading replaces values that
 * are out of range or not numbers with defaults, and writing cuts most texts to a length limit.
 * The names and lengths of the person columns come from the schema and are looked up once, then
 * shared by all conversions. The detail fields are held by position: the order of detailFields()
 * decides which entry of details_ belongs to which column, in reading, writing and lookup by name.
 */
#include "PersonRecord.h"

#include "store/Schema.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace contacts {

namespace {

QVariant valueOf(const store::Record& row, const QString& name) {
    return store::fieldValue(row, name);
}

QVariant valueOf(const store::Record& row, const char* name) {
    return valueOf(row, QString::fromLatin1(name));
}

// A whole number from a list of choices; anything else is the fallback.
int choice(const QVariant& value, int lo, int hi, int fallback) {
    // Text made of digits converts too, so "2" counts as 2. In the range 0 to 2, both 7 and "abc"
    // give the fallback.
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= lo && n <= hi ? n : fallback;
}

int choice(const store::Record& row, const char* name, int lo, int hi, int fallback) {
    return choice(valueOf(row, name), lo, hi, fallback);
}

// The position found here is also the index into details_.
int detailIndex(const QString& fieldName) {
    const QStringList& fields = detailFields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString relationIdField(int n) {
    return QStringLiteral("rel_id%1").arg(n);
}

QString relationTextField(int n) {
    return QStringLiteral("rel_r%1").arg(n);
}

} // namespace

const QStringList& detailFields() {
    // Built on the first call and kept, in the order of the schema. Callers may hold the
    // reference, as the list is not changed afterwards.
    static const QStringList fields = [] {
        QStringList list;
        for (const store::FieldDef& field : store::personTable().fields)
            if (field.name.startsWith(QStringLiteral("home_")) || field.name.startsWith(QStringLiteral("com_")))
                list << field.name;
        return list;
    }();
    return fields;
}

int fieldLength(const QString& fieldName) {
    const store::FieldDef* field = store::personTable().field(fieldName);
    // 0 means no such field or not a text field. As toRecord cuts texts to this length, a 0 there
    // would store an empty text.
    return field != nullptr && field->type == store::FieldType::String ? field->size : 0;
}

QString personField(const QString& fieldName) {
    const store::FieldDef* field = store::personTable().field(fieldName);
    // Returns the schema's own spelling, or an empty name when the field is not found.
    return field != nullptr ? field->name : QString();
}

namespace {

// The person table's names and lengths that a record is made with, looked up in the schema once.
struct PersonColumns {
    int name = 0, title = 0, company = 0;
    // Entry i belongs to entry i of detailFields().
    std::vector<int> detailLengths;
    QStringList relationIds, relationTexts;
    QSet<QString> names; // every field, spelled as the schema spells it
};

const PersonColumns& personColumns() {
    static const PersonColumns columns = [] {
        PersonColumns c;
        c.name = fieldLength(QStringLiteral("ui_Name"));
        c.title = fieldLength(QStringLiteral("ui_Title"));
        c.company = fieldLength(QStringLiteral("ui_Company"));
        for (const QString& field : detailFields())
            c.detailLengths.push_back(fieldLength(field));
        // The columns count from 1 but the lists from 0, so rel_id1 is at index 0.
        for (int n = 1; n <= RelationCount; ++n) {
            c.relationIds << personField(relationIdField(n));
            c.relationTexts << personField(relationTextField(n));
        }
        for (const store::FieldDef& field : store::personTable().fields)
            c.names.insert(field.name);
        return c;
    }();
    return columns;
}

// The fields of a row. A row whose names are all spelled as the schema spells them, as the store gives them, is
// looked up by the exact name alone; any other, in any letter case.
class RowFields {
public:
    explicit RowFields(const store::Record& row) : row_(row) {
        const QSet<QString>& names = personColumns().names;
        // One key in another spelling, such as "ID" for "Id", sends every lookup in this row
        // through the slower search. An empty row counts as exact and yields empty values.
        exact_ = std::all_of(row.keyBegin(), row.keyEnd(), [&](const QString& key) { return names.contains(key); });
    }
    QVariant operator()(const QString& name) const { return exact_ ? row_.value(name) : valueOf(row_, name); }
    QVariant operator()(const char* name) const { return (*this)(QString::fromLatin1(name)); }

private:
    // Only a reference, so the row must outlive this object.
    const store::Record& row_;
    bool exact_ = false;
};

} // namespace

QString PersonRecord::detail(const QString& fieldName) const {
    const int i = detailIndex(fieldName);
    // A name that is no detail field gives an empty text; setDetail ignores it.
    return i >= 0 ? details_[size_t(i)] : QString();
}

void PersonRecord::setDetail(const QString& fieldName, const QString& value) {
    const int i = detailIndex(fieldName);
    if (i >= 0)
        details_[size_t(i)] = value;
}

// Takes the three texts kept in members of their own first, and leaves any other name to detail(),
// which is empty for fields such as ui_Memo.
QString PersonRecord::text(const QString& fieldName) const {
    if (fieldName.compare(QStringLiteral("ui_Name"), Qt::CaseInsensitive) == 0)
        return name;
    if (fieldName.compare(QStringLiteral("ui_Title"), Qt::CaseInsensitive) == 0)
        return title;
    if (fieldName.compare(QStringLiteral("ui_Company"), Qt::CaseInsensitive) == 0)
        return company;
    return detail(fieldName);
}

int storedGroupId(const QVariant& classId) {
    bool ok = false;
    const int id = classId.toInt(&ok);
    // Only the conversion is checked, not whether a group of that id exists.
    return ok ? id : AllPersons;
}

int storedIcon(const QVariant& icon) {
    // Valid icons run from 1 to PersonIconCount - 1; 0, PersonIconCount and anything unreadable
    // become 1.
    return choice(icon, 1, PersonIconCount - 1, 1);
}

Relation storedRelation(const QVariant& id, const QVariant& text) {
    Relation relation;
    bool ok = true;
    // A null id is not an error, so ok stays true for it. An unreadable or too low id becomes
    // NoPerson as well.
    relation.id = id.isNull() ? NoPerson : id.toLongLong(&ok);
    if (!ok || relation.id < NoPerson)
        relation.id = NoPerson;
    // The text is kept even when there is no valid id.
    relation.text = text.toString();
    return relation;
}

PersonRecord PersonRecord::fromRecord(const store::Record& row) {
    const RowFields value(row);
    const PersonColumns& columns = personColumns();
    PersonRecord p;
    p.id = value("Id").toLongLong();
    p.classId = storedGroupId(value("classId"));
    p.name = value("ui_Name").toString();
    p.icon = storedIcon(value("ui_Icon"));
    p.photo = value("ui_Photo").toByteArray();
    // The range is checked before the cast, so Sex does not get a number outside 0 to 2.
    p.sex = Sex(choice(value("ui_Sex"), 0, 2, int(Sex::Unknown)));
    p.birthday = value("ui_Birthday").toDate();
    p.title = value("ui_Title").toString();
    p.company = value("ui_Company").toString();
    p.memo = value("ui_Memo").toString();
    // details_ must not have more entries than detailFields(), since i indexes both.
    for (int i = 0; i < int(p.details_.size()); ++i)
        p.details_[size_t(i)] = value(detailFields()[i]).toString();
    for (int n = 0; n < RelationCount; ++n)
        p.relations[size_t(n)] = storedRelation(value(columns.relationIds[n]), value(columns.relationTexts[n]));
    return p;
}

store::Record PersonRecord::toRecord() const {
    const PersonColumns& columns = personColumns();
    // The Id is left out, as the store is given it separately on an update and assigns it on an
    // append. An empty photo and an invalid birthday are written as null, and the memo is not cut.
    store::Record r{{QStringLiteral("classId"), classId},
                    {QStringLiteral("ui_Name"), name.left(columns.name)},
                    {QStringLiteral("ui_Icon"), icon},
                    {QStringLiteral("ui_Photo"), photo.isEmpty() ? QVariant() : QVariant(photo)},
                    {QStringLiteral("ui_Sex"), int(sex)},
                    {QStringLiteral("ui_Birthday"), birthday.isValid() ? QVariant(birthday) : QVariant()},
                    {QStringLiteral("ui_Title"), title.left(columns.title)},
                    {QStringLiteral("ui_Company"), company.left(columns.company)},
                    {QStringLiteral("ui_Memo"), memo}};
    for (int i = 0; i < int(details_.size()); ++i)
        r.insert(detailFields()[i], details_[size_t(i)].left(columns.detailLengths[size_t(i)]));
    for (int n = 0; n < RelationCount; ++n) {
        const Relation& relation = relations[size_t(n)];
        r.insert(columns.relationIds[n], relation.id);
        // Cut to the common NameLength, not to a length looked up for the column.
        r.insert(columns.relationTexts[n], relation.text.left(NameLength));
    }
    return r;
}

PersonGroup PersonGroup::fromRecord(const store::Record& row) {
    PersonGroup g;
    // Groups use the search in any letter case, because RowFields compares with the names of the
    // person table.
    g.id = valueOf(row, "Id").toLongLong();
    g.sort = valueOf(row, "Sort").toInt();
    // Unlike a person's icon, 0 is valid here, though the fallback is still 1.
    g.icon = choice(row, "Icon", 0, GroupIconCount - 1, 1);
    g.name = valueOf(row, "Name").toString();
    g.memo = valueOf(row, "Memo").toString();
    return g;
}

store::Record PersonGroup::toRecord() const {
    // Like a person's record, this leaves out the Id, and only the name is cut.
    return {{QStringLiteral("Sort"), sort},
            {QStringLiteral("Icon"), icon},
            {QStringLiteral("Name"), name.left(NameLength)},
            {QStringLiteral("Memo"), memo}};
}

} // namespace contacts
