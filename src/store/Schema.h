#pragma once

// The tables of the three database files, in their field order, with their plain indexes.

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

enum class FieldType { AutoInc, Integer, String, Memo, Blob, Graphic, Date, DateTime, Boolean };

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0; // characters, for String
};

struct IndexDef {
    QString name;  // the name the program speaks of ("Sort")
    QString field; // the field it covers
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    QString activeIndex; // empty: table order (Id)

    // The field of that name in any letter case, or nullptr.
    const FieldDef* field(const QString& name) const;
    const IndexDef* index(const QString& name) const;
    QStringList fieldNames() const;
    // Index names are global to a file, so each is stored under a table-qualified name.
    QString storedIndexName(const IndexDef& index) const { return name + QLatin1Char('_') + index.name; }
    QString createSql(const QString& tableName) const;
    QStringList createIndexSql(const QString& tableName) const;
};

const TableDef& usersTable();
const TableDef& taskClassTable();
const TableDef& taskTable();
const TableDef& personClassTable();
const TableDef& personTable();
const TableDef& noteTable();
const TableDef& helpTable();

// The five tables of a personal database in creation order.
QList<const TableDef*> personalTables();
// The definition of a table of any of the files by name (any letter case), or nullptr.
const TableDef* tableDef(const QString& name);

// Indexes that only speed up the program's own queries (the tasks by day, the armed reminders by moment); they change
// no behaviour, so they are made whenever a personal database is opened, also in files written before them.
QStringList lookupIndexSql();

// Tables of our own beside the five of a personal database: the identity (UID) each exported or imported task and
// contact carries in iCalendar and vCard files, one row per row of Task or Person. Made whenever a personal database
// is opened, like the lookup indexes.
QStringList interchangeTableSql();
// Columns those tables gained after files were written with them: the table, the column and its definition, added
// when a personal database without it is opened.
struct AddedColumn {
    QString table;
    QString column;
    QString definition;
};
QList<AddedColumn> interchangeAddedColumns();

// Schema version written to every database we create (PRAGMA user_version).
constexpr int SchemaVersion = 1;

class SqlDatabase;
// Creates the tables with their indexes and writes the schema version, inside the caller's transaction.
void createSchema(SqlDatabase& db, const QList<const TableDef*>& tables);

} // namespace store
