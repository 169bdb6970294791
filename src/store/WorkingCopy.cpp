/*
 * Lays a table's unsaved edits over it without copying its rows. A changes table holds one entry
 * for each edited, added or deleted row, a view merges these entries with the real table, and
 * INSTEAD OF triggers send writes on the view into the changes table. beginCopy builds these
 * objects; commitCopy carries the entries into the real table and drops the copy, while
 * discardCopy only drops it. Object names derive from the copy's name, and the first field of the
 * schema serves as the row's id throughout.
 */
#include "WorkingCopy.h"

namespace store {

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}
QString changesTable(const QString& copy) {
    return quoted(copy + QStringLiteral("_changes"));
}
QString idField(const TableDef& table) {
    return quoted(table.fields.first().name);
}

// Keeps schema order with the id first; createTriggers lists its values in that same order, so the
// two must change together.
QString columnList(const TableDef& table, const QString& prefix = {}) {
    QStringList columns;
    for (const FieldDef& f : table.fields)
        columns << prefix + quoted(f.name);
    return columns.join(QLatin1Char(','));
}

// Highest number ever used by the table, from its sequence and its rows.
QString highestUsedSql(const TableDef& table, const QString& copy) {
    // Takes the highest of three sources: with 12 in the changes, 10 in the table and a sequence
    // at 15 the result is 15. COALESCE turns the NULL of an empty table into 0. Deletion marks
    // count too, as they keep their id.
    return QStringLiteral("(SELECT MAX(n) FROM (SELECT COALESCE(MAX(%1), 0) AS n FROM %2 "
                          "UNION ALL SELECT COALESCE(MAX(%1), 0) FROM %3 "
                          "UNION ALL SELECT seq FROM sqlite_sequence WHERE name = '%4'))")
        .arg(idField(table), changesTable(copy), quoted(table.name), table.name);
}

// The columns a list shows: all but the large ones (memos, blobs and pictures).
QString briefColumnList(const TableDef& table) {
    QStringList columns;
    for (const FieldDef& f : table.fields)
        if (f.type != FieldType::Memo && f.type != FieldType::Blob && f.type != FieldType::Graphic)
            columns << quoted(f.name);
    return columns.join(QLatin1Char(','));
}

// Opens no transaction of its own; its callers hold one. IF EXISTS lets it clear a partial copy or
// none at all.
void dropCopy(SqlDatabase& db, const QString& copy) {
    // Dropping the view drops its triggers with it.
    db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoted(briefView(copy))));
    db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoted(copy)));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(changesTable(copy)));
}

void createChangesTable(SqlDatabase& db, const TableDef& table, const QString& copy) {
    QStringList columns;
    // The primary key allows one entry per id, which the OR REPLACE in the triggers relies on. The
    // other columns carry no type, so SQLite stores their values as they come.
    columns << idField(table) + QStringLiteral(" INTEGER PRIMARY KEY");
    for (qsizetype i = 1; i < table.fields.size(); ++i)
        columns << quoted(table.fields[i].name);
    columns << QStringLiteral("wc_deleted INTEGER NOT NULL DEFAULT 0");
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(changesTable(copy), columns.join(QLatin1Char(','))));
}

void createView(SqlDatabase& db, const TableDef& table, const QString& copy) {
    QString columns = columnList(table);
    // The first branch hides each table row that has an entry, the second adds the entries not
    // marked deleted. With rows 1, 2 and 3, an update of 2 and a delete of 3 yield 1 from the
    // table and 2 from the changes. No row can come from both branches, so UNION ALL needs no
    // duplicate check.
    db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE %4 NOT IN (SELECT %4 FROM %5) "
                           "UNION ALL SELECT %2 FROM %5 WHERE wc_deleted = 0")
                .arg(quoted(copy), columns, quoted(table.name), idField(table), changesTable(copy)));
}

// The engine reads every column a view over a union yields, large ones too, wherever it cannot push a condition into
// the union; lists that read through the brief view never touch the large values.
void createBriefView(SqlDatabase& db, const TableDef& table, const QString& copy) {
    const QString columns = briefColumnList(table);
    db.exec(QStringLiteral("CREATE VIEW IF NOT EXISTS %1 AS SELECT %2 FROM %3 WHERE %4 NOT IN (SELECT %4 FROM %5) "
                           "UNION ALL SELECT %2 FROM %5 WHERE wc_deleted = 0")
                .arg(quoted(briefView(copy)), columns, quoted(table.name), idField(table), changesTable(copy)));
}

void createTriggers(SqlDatabase& db, const TableDef& table, const QString& copy) {
    QString columns = columnList(table);
    QStringList rest;
    for (qsizetype i = 1; i < table.fields.size(); ++i)
        rest << QStringLiteral("NEW.") + quoted(table.fields[i].name);
    QString restValues = rest.join(QLatin1Char(','));
    // A row without an id gets the highest used number plus one; a given id is kept.
    db.exec(QStringLiteral("CREATE TRIGGER %1 INSTEAD OF INSERT ON %2 BEGIN "
                           "INSERT INTO %3 (%4, wc_deleted) VALUES (COALESCE(NEW.%5, %6 + 1), %7, 0); END")
                .arg(quoted(copy + QStringLiteral("_insert")), quoted(copy), changesTable(copy), columns,
                     idField(table), highestUsedSql(table, copy), restValues));
    // The entry is stored under the old id, so an UPDATE cannot renumber a row. NEW also carries
    // the columns left unchanged, which makes the entry a full row.
    db.exec(QStringLiteral("CREATE TRIGGER %1 INSTEAD OF UPDATE ON %2 BEGIN "
                           "INSERT OR REPLACE INTO %3 (%4, wc_deleted) VALUES (OLD.%5, %6, 0); END")
                .arg(quoted(copy + QStringLiteral("_update")), quoted(copy), changesTable(copy), columns,
                     idField(table), restValues));
    // Replaces any earlier entry with a bare mark. A row added in the copy and then deleted leaves
    // its mark too, so its number stays used.
    db.exec(QStringLiteral("CREATE TRIGGER %1 INSTEAD OF DELETE ON %2 BEGIN "
                           "INSERT OR REPLACE INTO %3 (%4, wc_deleted) VALUES (OLD.%4, 1); END")
                .arg(quoted(copy + QStringLiteral("_delete")), quoted(copy), changesTable(copy), idField(table)));
}

} // namespace

void beginCopy(SqlDatabase& db, const TableDef& table, const QString& copy) {
    Transaction transaction(db);
    dropCopy(db, copy);
    createChangesTable(db, table, copy);
    createView(db, table, copy);
    createBriefView(db, table, copy);
    // Comes after createView, as SQLite attaches a trigger only to a view that exists.
    createTriggers(db, table, copy);
    transaction.commit();
}

void resumeCopy(SqlDatabase& db, const TableDef& table, const QString& copy) {
    createBriefView(db, table, copy);
}

QString briefView(const QString& copy) {
    return copy + QStringLiteral("_brief");
}

void commitCopy(SqlDatabase& db, const TableDef& table, const QString& copy) {
    if (!copyExists(db, copy))
        throw StoreError(QStringLiteral("The working copy %1 does not exist.").arg(copy));
    Transaction transaction(db);
    QString changes = changesTable(copy);
    // Numbers of rows made and dropped inside the copy are never handed out again either.
    const qint64 top = nextCopyId(db, table, copy) - 1;
    // Rows with an entry go first, whether changed or deleted, so the INSERT meets no old version
    // of them. Entries 2 (changed), 3 (deleted) and 11 (new) remove 2 and 3, then insert 2 and 11.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3)")
                .arg(quoted(table.name), idField(table), changes));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE wc_deleted = 0")
                .arg(quoted(table.name), columnList(table), changes));
    if (table.fields.first().type == FieldType::AutoInc) {
        // Raises the sequence but does not lower it. If row 12 was added and deleted in the copy,
        // the INSERT above brings it only to 11 and this sets 12.
        auto update = db.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = ?2 AND seq < ?1"));
        update.bind(1, top).bind(2, table.name).run();
        auto insert = db.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?2, ?1 "
                                                "WHERE ?1 > 0 AND NOT EXISTS (SELECT 1 FROM sqlite_sequence "
                                                "WHERE name = ?2)"));
        insert.bind(1, top).bind(2, table.name).run();
    }
    dropCopy(db, copy);
    transaction.commit();
}

void discardCopy(SqlDatabase& db, const QString& copy) {
    Transaction transaction(db);
    dropCopy(db, copy);
    transaction.commit();
}

bool copyExists(SqlDatabase& db, const QString& copy) {
    // Either part is enough, so a partial copy counts here, unlike in copyHoldsChanges.
    return db.hasTable(copy) || db.hasTable(copy + QStringLiteral("_changes"));
}

bool copyHoldsChanges(SqlDatabase& db, const QString& copy) {
    // Names compare as the engine compares table names: without regard to letter case.
    auto parts = db.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE "
                                           "(type = 'view' AND name = ?1 COLLATE NOCASE) OR "
                                           "(type = 'table' AND name = ?1 || '_changes' COLLATE NOCASE) OR "
                                           "(type = 'trigger' AND name COLLATE NOCASE IN "
                                           "(?1 || '_insert', ?1 || '_update', ?1 || '_delete'))"));
    parts.bind(1, copy);
    parts.step();
    // One view, one changes table and three triggers make five. The brief view is left out because
    // resumeCopy can add it.
    if (parts.intValue(0) != 5)
        return false;
    auto rows = db.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(changesTable(copy)));
    rows.step();
    return rows.intValue(0) != 0;
}

qint64 nextCopyId(SqlDatabase& db, const TableDef& table, const QString& copy) {
    auto statement = db.prepare(QStringLiteral("SELECT %1 + 1").arg(highestUsedSql(table, copy)));
    statement.step();
    return statement.intValue(0);
}

} // namespace store
