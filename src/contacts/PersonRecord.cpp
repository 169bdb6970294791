#include "PersonRecord.h"

#include "store/Schema.h"

namespace contacts {

namespace {

QVariant valueOf(const store::Record& row, const QString& name) {
    return store::fieldValue(row, name);
}

QVariant valueOf(const store::Record& row, const char* name) {
    return valueOf(row, QString::fromLatin1(name));
}

// A whole number from a list of choices; anything else is the fallback.
int choice(const store::Record& row, const char* name, int lo, int hi, int fallback) {
    bool ok = false;
    const int n = valueOf(row, name).toInt(&ok);
    return ok && n >= lo && n <= hi ? n : fallback;
}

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
    return field != nullptr && field->type == store::FieldType::String ? field->size : 0;
}

QString personField(const QString& fieldName) {
    const store::FieldDef* field = store::personTable().field(fieldName);
    return field != nullptr ? field->name : QString();
}

QString PersonRecord::detail(const QString& fieldName) const {
    const int i = detailIndex(fieldName);
    return i >= 0 ? details_[size_t(i)] : QString();
}

void PersonRecord::setDetail(const QString& fieldName, const QString& value) {
    const int i = detailIndex(fieldName);
    if (i >= 0)
        details_[size_t(i)] = value;
}

QString PersonRecord::text(const QString& fieldName) const {
    if (fieldName.compare(QStringLiteral("ui_Name"), Qt::CaseInsensitive) == 0)
        return name;
    if (fieldName.compare(QStringLiteral("ui_Title"), Qt::CaseInsensitive) == 0)
        return title;
    if (fieldName.compare(QStringLiteral("ui_Company"), Qt::CaseInsensitive) == 0)
        return company;
    return detail(fieldName);
}

PersonRecord PersonRecord::fromRecord(const store::Record& row) {
    PersonRecord p;
    p.id = valueOf(row, "Id").toLongLong();
    bool ok = false;
    p.classId = valueOf(row, "classId").toInt(&ok);
    if (!ok)
        p.classId = AllPersons;
    p.name = valueOf(row, "ui_Name").toString();
    p.icon = choice(row, "ui_Icon", 1, PersonIconCount - 1, 1);
    p.photo = valueOf(row, "ui_Photo").toByteArray();
    p.sex = Sex(choice(row, "ui_Sex", 0, 2, int(Sex::Unknown)));
    p.birthday = valueOf(row, "ui_Birthday").toDate();
    p.title = valueOf(row, "ui_Title").toString();
    p.company = valueOf(row, "ui_Company").toString();
    p.memo = valueOf(row, "ui_Memo").toString();
    for (int i = 0; i < int(p.details_.size()); ++i)
        p.details_[size_t(i)] = valueOf(row, detailFields()[i]).toString();
    for (int n = 1; n <= RelationCount; ++n) {
        Relation& relation = p.relations[size_t(n - 1)];
        const QVariant id = valueOf(row, relationIdField(n));
        relation.id = id.isNull() ? NoPerson : id.toLongLong(&ok);
        if (!ok || relation.id < NoPerson)
            relation.id = NoPerson;
        relation.text = valueOf(row, relationTextField(n)).toString();
    }
    return p;
}

store::Record PersonRecord::toRecord() const {
    auto cut = [](const char* field, const QString& value) {
        return value.left(fieldLength(QString::fromLatin1(field)));
    };
    store::Record r{{QStringLiteral("classId"), classId},
                    {QStringLiteral("ui_Name"), cut("ui_Name", name)},
                    {QStringLiteral("ui_Icon"), icon},
                    {QStringLiteral("ui_Photo"), photo.isEmpty() ? QVariant() : QVariant(photo)},
                    {QStringLiteral("ui_Sex"), int(sex)},
                    {QStringLiteral("ui_Birthday"), birthday.isValid() ? QVariant(birthday) : QVariant()},
                    {QStringLiteral("ui_Title"), cut("ui_Title", title)},
                    {QStringLiteral("ui_Company"), cut("ui_Company", company)},
                    {QStringLiteral("ui_Memo"), memo}};
    for (int i = 0; i < int(details_.size()); ++i) {
        const QString& field = detailFields()[i];
        r.insert(field, details_[size_t(i)].left(fieldLength(field)));
    }
    for (int n = 1; n <= RelationCount; ++n) {
        const Relation& relation = relations[size_t(n - 1)];
        r.insert(personField(relationIdField(n)), relation.id);
        r.insert(personField(relationTextField(n)), relation.text.left(NameLength));
    }
    return r;
}

PersonGroup PersonGroup::fromRecord(const store::Record& row) {
    PersonGroup g;
    g.id = valueOf(row, "Id").toLongLong();
    g.sort = valueOf(row, "Sort").toInt();
    g.icon = choice(row, "Icon", 0, GroupIconCount - 1, 1);
    g.name = valueOf(row, "Name").toString();
    g.memo = valueOf(row, "Memo").toString();
    return g;
}

store::Record PersonGroup::toRecord() const {
    return {{QStringLiteral("Sort"), sort},
            {QStringLiteral("Icon"), icon},
            {QStringLiteral("Name"), name.left(NameLength)},
            {QStringLiteral("Memo"), memo}};
}

} // namespace contacts
