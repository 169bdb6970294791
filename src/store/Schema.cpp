/*
 * Holds the table definitions as data and turns them into the SQL that creates them. Small helpers
 * build the fields and indexes; the table functions assemble these into definitions made once, on
 * first use, and shared by reference from then on. TableDef renders a definition as CREATE
 * statements, which createSchema runs for a new file. The lookup indexes and interchange tables
 * stand apart as finished SQL that can be run again on a file that already has them. Nothing here
 * alters a table that exists, so a changed definition by itself reaches only tables created later.
 */
#include "Schema.h"

#include "Sqlite.h"

namespace store {

namespace {

// Such a field becomes the table's rowid, so a row's Id and its rowid are one number. The search
// index and the salvage address rows by rowid and rely on that.
FieldDef autoInc(const char* name) {
    return {QString::fromLatin1(name), FieldType::AutoInc};
}
FieldDef integer(const char* name) {
    return {QString::fromLatin1(name), FieldType::Integer};
}
// The size stays in the definition and does not reach the SQL: string("Name", 32) gives a plain
// TEXT column, and SQLite itself accepts a longer text.
FieldDef string(const char* name, int size) {
    return {QString::fromLatin1(name), FieldType::String, size};
}
FieldDef memo(const char* name) {
    return {QString::fromLatin1(name), FieldType::Memo};
}
FieldDef blob(const char* name) {
    return {QString::fromLatin1(name), FieldType::Blob};
}
FieldDef graphic(const char* name) {
    return {QString::fromLatin1(name), FieldType::Graphic};
}
FieldDef date(const char* name) {
    return {QString::fromLatin1(name), FieldType::Date};
}
FieldDef dateTime(const char* name) {
    return {QString::fromLatin1(name), FieldType::DateTime};
}
FieldDef boolean(const char* name) {
    return {QString::fromLatin1(name), FieldType::Boolean};
}
// The index is named after its field, so plainIndex("Sort") is what an activeIndex of "Sort"
// refers to.
IndexDef plainIndex(const char* field) {
    return {QString::fromLatin1(field), QString::fromLatin1(field)};
}

QString sqlType(const FieldDef& f) {
    switch (f.type) {
    // AUTOINCREMENT makes SQLite remember the highest number handed out in sqlite_sequence, so the
    // Id of a deleted last row is not given to a new one. The salvage carries that number over to
    // the new file.
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Integer:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Blob:
    case FieldType::Graphic:
        return QStringLiteral("BLOB");
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        break;
    }
    // Dates are text too. The search reads time_Date as an ISO date, and ISO dates sort as text in
    // the order of the days, which suits an index on them. A type left out of the switch would
    // also end here.
    return QStringLiteral("TEXT");
}

} // namespace

// The pointer leads into this definition's own list, so it is good only while the TableDef lives
// and its fields are not changed.
const FieldDef* TableDef::field(const QString& fieldName) const {
    // Callers mostly spell the name as the schema does, and an exact comparison is several times quicker.
    for (const FieldDef& f : fields)
        if (f.name == fieldName)
            return &f;
    // Reached only when no field matched exactly: "SORT" goes through the whole list once before
    // it finds "Sort" here.
    for (const FieldDef& f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Expects the short name, not the one stored in the file: for TaskClass, "sort" is found but
// "TaskClass_Sort" gives nullptr.
const IndexDef* TableDef::index(const QString& indexName) const {
    for (const IndexDef& i : indexes)
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

QStringList TableDef::fieldNames() const {
    QStringList names;
    for (const FieldDef& f : fields)
        names << f.name;
    return names;
}

// The table's name is a parameter, so the same columns can be created under another name. Names
// are put between the quotes as they are and must hold no double quote themselves.
QString TableDef::createSql(const QString& tableName) const {
    QStringList columns;
    for (const FieldDef& f : fields)
        columns << QStringLiteral("\"%1\" %2").arg(f.name, sqlType(f));
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(tableName, columns.join(QStringLiteral(", ")));
}

// For TaskClass the first statement is CREATE INDEX "TaskClass_Sort" ON "TaskClass" ("Sort"). The
// pattern must stay that of storedIndexName; the two agree only when tableName is the definition's
// own name.
QStringList TableDef::createIndexSql(const QString& tableName) const {
    QStringList sql;
    for (const IndexDef& i : indexes)
        sql << QStringLiteral("CREATE INDEX \"%1_%2\" ON \"%1\" (\"%3\")").arg(tableName, i.name, i.field);
    return sql;
}

// Task, Person and Note must exist before these run. IF NOT EXISTS looks at the name alone, so a
// changed column list under an old name would leave the old index in files that have it.
QStringList lookupIndexSql() {
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS \"Task_Lookup_Date\" ON \"Task\" (\"time_Date\")"),
            // The reminders due, in the order they fire, without reading the whole table.
            QStringLiteral("CREATE INDEX IF NOT EXISTS \"Task_Lookup_Remind\" ON \"Task\" (\"remind_Need\", "
                           "\"remind_Time\")"),
            // The contact list in any of its orders, read from the index alone: the rows themselves hold photos.
            QStringLiteral("CREATE INDEX IF NOT EXISTS \"Person_Lookup_List\" ON \"Person\" (\"classId\", "
                           "\"ui_Name\", \"ui_Icon\", \"ui_Sex\", \"ui_Birthday\", \"ui_Title\", \"ui_Company\")"),
            // The items below one item of the outline, and whether it has any, read from the index alone: the rows
            // themselves hold the documents.
            QStringLiteral("CREATE INDEX IF NOT EXISTS \"Note_Lookup_Outline\" ON \"Note\" (\"Parent\", \"Sort\", "
                           "\"Icon\", \"Name\")")};
}

// No foreign key ties these rows to Task or Person, so deleting a row there does not cascade to
// them. The uid is unique in TaskUid but not in TaskPiece, where several tasks may show one item.
QStringList interchangeTableSql() {
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"TaskUid\" (\"taskId\" INTEGER PRIMARY KEY, \"uid\" TEXT NOT NULL "
                       "UNIQUE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"PersonUid\" (\"personId\" INTEGER PRIMARY KEY, \"uid\" TEXT NOT "
                       "NULL UNIQUE)"),
        // Items of iCalendar files kept whole (their bytes as read or written), and the tasks that show them.
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"TaskOriginal\" (\"uid\" TEXT PRIMARY KEY, \"kind\" TEXT NOT NULL, "
                       "\"text\" BLOB NOT NULL, \"zones\" BLOB NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"TaskPiece\" (\"taskId\" INTEGER PRIMARY KEY, \"uid\" TEXT NOT NULL, "
            "\"occurrence\" TEXT NOT NULL, \"view\" TEXT NOT NULL)"),
        // Repeating tasks: a series' rule beside its Task row (its first occurrence), the occurrences that are rows
        // of their own (moved, retitled), and the snoozed alarms of occurrences.
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"TaskSeries\" (\"taskId\" INTEGER PRIMARY KEY, \"rule\" TEXT NOT "
                       "NULL, \"zone\" TEXT NOT NULL, \"start\" TEXT NOT NULL, \"seconds\" INTEGER NOT NULL, "
                       "\"allDay\" INTEGER NOT NULL, \"rdates\" TEXT NOT NULL, \"exdates\" TEXT NOT NULL, "
                       "\"rungUntil\" TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"TaskOccurrence\" (\"taskId\" INTEGER PRIMARY KEY, \"seriesId\" "
                       "INTEGER NOT NULL, \"occurrence\" TEXT NOT NULL, UNIQUE (\"seriesId\", \"occurrence\"))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"TaskOccurrenceAlarm\" (\"seriesId\" INTEGER NOT NULL, "
                       "\"occurrence\" TEXT NOT NULL, \"moment\" TEXT NOT NULL, PRIMARY KEY (\"seriesId\", "
                       "\"occurrence\"))"),
        // The card a contact came in or last went out as, byte for byte, and what the row held of it then. The card
        // comes last: the columns before it are read without the card's pages.
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"PersonOriginal\" (\"personId\" INTEGER PRIMARY KEY, \"uid\" TEXT "
                       "NOT NULL, \"version\" TEXT NOT NULL, \"digest\" BLOB NOT NULL, \"view\" TEXT NOT NULL, "
                       "\"text\" BLOB NOT NULL)"),
        // The group cards (KIND:group) groups came in or last went out as, and which members the group had of them.
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"PersonClassOriginal\" (\"classId\" INTEGER PRIMARY KEY, \"uid\" "
                       "TEXT NOT NULL UNIQUE, \"version\" TEXT NOT NULL, \"text\" BLOB NOT NULL, \"view\" TEXT NOT "
                       "NULL DEFAULT '')")};
}

// A column listed here also stands in its CREATE TABLE above, for new files, and the two
// definitions must agree. SQLite adds a NOT NULL column to an existing table only with a default
// that is not null; rows already there then read as ''.
QList<AddedColumn> interchangeAddedColumns() {
    return {
        {QStringLiteral("PersonClassOriginal"), QStringLiteral("view"), QStringLiteral("TEXT NOT NULL DEFAULT ''")}};
}

const TableDef& usersTable() {
    // A function-local static is built on the first call and lives until the program ends, so
    // references and pointers to it can be kept.
    static const TableDef def{
        QStringLiteral("Users"),
        {autoInc("Id"), string("Fullname", 32), date("Birthday"), string("Filename", 256), string("Password", 255)},
        {},
        {}};
    return def;
}

const TableDef& taskClassTable() {
    static const TableDef def{
        QStringLiteral("TaskClass"),
        {autoInc("Id"), integer("Sort"), integer("Icon"), integer("Color"), string("Name", 32), memo("Memo")},
        {plainIndex("Sort"), plainIndex("Name")},
        QStringLiteral("Sort")};
    return def;
}

// The search index's triggers and queries name task_Title, task_Content and time_Date in their own
// SQL, so renaming a field here means changing it there too.
const TableDef& taskTable() {
    static const TableDef def{QStringLiteral("Task"),
                              {autoInc("Id"), integer("classId"), integer("task_Icon"), memo("task_Title"),
                               memo("task_Content"), integer("task_Prority"), integer("task_Progress"),
                               boolean("task_Finished"), date("time_Date"), integer("time_Begin"), integer("time_end"),
                               dateTime("remind_Time"), boolean("remind_Need"), integer("remind_Before"),
                               integer("remind_BeforeUnit"), integer("remind_Sound")},
                              {},
                              {}};
    return def;
}

const TableDef& personClassTable() {
    static const TableDef def{QStringLiteral("PersonClass"),
                              {autoInc("Id"), integer("Sort"), integer("Icon"), string("Name", 32), memo("Memo")},
                              {plainIndex("Sort"), plainIndex("Name")},
                              QStringLiteral("Sort")};
    return def;
}

const TableDef& personTable() {
    // The definition is completed by the loops below before it becomes const. The order of
    // appending is the order of the columns in the file, 41 in all.
    static const TableDef def = [] {
        TableDef t{QStringLiteral("Person"),
                   {autoInc("Id"), integer("classId"), string("ui_Name", 32), integer("ui_Icon"), graphic("ui_Photo"),
                    integer("ui_Sex"), date("ui_Birthday"), string("ui_Title", 32), string("ui_Company", 32),
                    memo("ui_Memo")},
                   {plainIndex("ui_Name"), plainIndex("ui_Birthday"), plainIndex("ui_Icon"), plainIndex("ui_Title"),
                    plainIndex("ui_Company")},
                   QStringLiteral("ui_Name")};
        for (const char* name : {"home_Phone", "home_Mobile", "home_ICQ", "home_MSN", "home_AOL", "home_Email",
                                 "home_Homepage", "home_Addr1", "home_Addr2"})
            t.fields << string(name, 32);
        t.fields << string("home_Zip", 16) << string("home_State", 16);
        for (const char* name : {"com_Phone", "com_Mobile", "com_Fax", "com_ICQ", "com_MSN", "com_AOL", "com_Email",
                                 "com_Homepage", "com_Addr1", "com_Addr2"})
            t.fields << string(name, 32);
        t.fields << string("com_Zip", 16) << string("com_State", 16);
        for (const char* name : {"rel_id1", "rel_id2", "rel_id3", "rel_id4"})
            t.fields << integer(name);
        // The search index lists the contact's text fields by name, in detailsOf and in its update
        // trigger. A text field added to this table is searched only when added to both, with
        // SearchEdition raised.
        for (const char* name : {"rel_r1", "rel_r2", "rel_r3", "rel_r4"})
            t.fields << string(name, 32);
        return t;
    }();
    return def;
}

// Text comes last because SQLite reads a row from its front: the short fields can be read without
// going through the pages of a long document.
const TableDef& noteTable() {
    static const TableDef def{
        QStringLiteral("Note"),
        {autoInc("Id"), integer("Icon"), integer("Sort"), integer("Parent"), string("Name", 256), blob("Text")},
        {plainIndex("Sort")},
        {}};
    return def;
}

// Id is a plain integer here, not AutoInc: SQLite neither numbers the rows nor refuses a
// duplicate, so whoever writes a row must supply its Id.
const TableDef& helpTable() {
    static const TableDef def{QStringLiteral("Help"),
                              {integer("Id"), integer("Icon"), string("Name", 256), integer("Parent"), blob("Text")},
                              {},
                              {}};
    return def;
}

// Users and Help are left out, as they belong to other files. The pointers lead to the shared
// definitions and must not be deleted.
QList<const TableDef*> personalTables() {
    return {&taskClassTable(), &taskTable(), &personClassTable(), &personTable(), &noteTable()};
}

// Knows the seven defined tables only; a name such as "TaskUid", whose table exists just as SQL,
// gives nullptr.
const TableDef* tableDef(const QString& name) {
    for (const TableDef* t : {&usersTable(), &taskClassTable(), &taskTable(), &personClassTable(), &personTable(),
                              &noteTable(), &helpTable()})
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// Meant for a file without these tables: the CREATE statements have no IF NOT EXISTS, so a second
// run on the same file fails. The lookup indexes and interchange tables are not made here.
void createSchema(SqlDatabase& db, const QList<const TableDef*>& tables) {
    for (const TableDef* table : tables) {
        // The table must come before its indexes, which refer to its columns.
        db.exec(table->createSql(table->name));
        for (const QString& sql : table->createIndexSql(table->name))
            db.exec(sql);
    }
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
}

} // namespace store
