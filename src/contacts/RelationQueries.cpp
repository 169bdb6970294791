#include "RelationQueries.h"

#include "store/Data.h"

namespace contacts {

namespace {

// One pass over Person's leading columns: the photos stored after them are not read.
const QString GroupsWithContactsSql =
    QStringLiteral("Select Id,Icon,Name From PersonClass\nWhere Id In (Select classId From Person)\nOrder By Id");

} // namespace

QList<PersonGroup> loadGroupsWithContacts(TdatMain& data) {
    QList<PersonGroup> groups;
    for (const store::QueryRow& row : data.queryPerson.run(GroupsWithContactsSql)) {
        PersonGroup group;
        group.id = row.value(QStringLiteral("Id")).toLongLong();
        group.icon = row.value(QStringLiteral("Icon")).toInt();
        group.name = row.value(QStringLiteral("Name")).toString();
        groups << group;
    }
    return groups;
}

} // namespace contacts
