/*
 * Turns records of field names and values into parameterised SQLite statements, and result rows
 * back into records. A write passes through storedRow, which resolves names to schema places and
 * converts the values, then through writeSql, which supplies the text, and ends in a prepared
 * statement. Reads build their text from selectAll and orderBy and convert each column by its
 * schema type. useTable redirects all of this to a working copy, where append has to pick the new
 * Id itself instead of leaving that to SQLite. Query stands apart: it runs the caller's SQL and
 * hands the values back as stored, with no schema involved.
 */
#include "Table.h"

#include "WorkingCopy.h"

#include <QDate>
#include <QDateTime>

namespace store {

// The exact lookup is the quick path; only when it fails are the keys scanned one by one. If two
// keys differ in letter case alone, the first in key order wins. A field that is missing and one
// that is empty both come back as null.
QVariant fieldValue(const Record& row, const QString& name) {
    auto exact = row.constFind(name);
    if (exact != row.constEnd())
        return exact.value();
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

namespace {
// The units run from largest to smallest at fixed width, so sorting the stored text also sorts by
// time. No time zone is written.
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// Moments are written in one form, but a person or another tool may have written any ISO 8601 form: with or
// without fractional seconds, with "T" or a blank between date and time. What still cannot be read is invalid.
QDateTime readMoment(const QString& text) {
    const QDateTime own = QDateTime::fromString(text, DateTimeFormat);
    if (own.isValid())
        return own;
    QString iso = text.trimmed();
    // Index 10 is the place just after "yyyy-MM-dd": "2024-03-05 14:07:00" becomes
    // "2024-03-05T14:07:00" before the ISO readers see it. A bare date is too short and stays as
    // it is.
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    const QDateTime withMs = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return withMs.isValid() ? withMs : QDateTime::fromString(iso, Qt::ISODate);
}

// Quoting lets a name that is also an SQL keyword stand in a statement. The name is not escaped,
// so it must not contain a double quote itself.
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

void Connection::connect(bool readOnly) {
    // SQLite takes an empty file name for a private temporary database that vanishes on closing,
    // so an unset path is refused before it gets that far.
    if (path_.isEmpty())
        throw StoreError(QStringLiteral("No database file is named for %1.").arg(alias_));
    db_.open(path_, readOnly);
}

// Both arguments are kept by reference and must outlive the table. One loop fills quotedNames_ and
// places_, so a place means the same field in both and in def_.fields.
Table::Table(Connection& connection, const TableDef& def)
    : connection_(connection), def_(def), bound_(def.name), activeIndex_(def.activeIndex) {
    for (int i = 0; i < def_.fields.size(); ++i) {
        quotedNames_ << quoted(def_.fields[i].name);
        places_.insert(def_.fields[i].name, i);
    }
    allColumns_ = quotedNames_.join(QLatin1Char(','));
}

// Row operations reach the database through here, so a lost connection is reported under its
// alias. Whether open() was called is not checked.
SqlDatabase& Table::db() {
    if (!connection_.connected())
        throw StoreError(QStringLiteral("The database %1 is not connected.").arg(connection_.alias()));
    return connection_.db();
}

// The cached INSERT and UPDATE texts contain the table's name; kept across this call, they would
// send writes to the table bound before.
void Table::useTable(const QString& tableName) {
    bound_ = tableName;
    writeTexts_.clear();
    open_ = false;
}

void Table::open() {
    if (!db().hasTable(bound_))
        throw StoreError(QStringLiteral("Table %1 does not exist in %2.").arg(bound_, connection_.path()));
    open_ = true;
}

// The name is checked before it is stored, so a refused call leaves the former order in force. An
// empty name is allowed and makes orderBy fall back to the first field.
void Table::setActiveIndex(const QString& indexName) {
    if (!indexName.isEmpty() && def_.index(indexName) == nullptr)
        throw StoreError(QStringLiteral("Table %1 has no index %2.").arg(def_.name, indexName));
    activeIndex_ = indexName;
}

int Table::checkedPlace(const QString& name) const {
    // Callers mostly spell the name as the schema does; any other letter case is looked for after.
    const auto exact = places_.constFind(name);
    if (exact != places_.constEnd())
        return *exact;
    const FieldDef* field = def_.field(name);
    if (field == nullptr)
        throw StoreError(QStringLiteral("Table %1 has no field %2.").arg(def_.name, name));
    // The distance from the first element is the place. This needs field() to return a pointer
    // into def_.fields itself, not into a copy.
    return int(field - def_.fields.constData());
}

const FieldDef& Table::checkedField(const QString& name) const {
    return def_.fields[checkedPlace(name)];
}

// Gives the form a value has in the file: dates and moments as text, Booleans as 1 or 0, an empty
// value as null. locate converts its search values here too, so they are compared in the form in
// which they were written.
QVariant Table::toStore(const FieldDef& field, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    switch (field.type) {
    case FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case FieldType::DateTime:
        return value.toDateTime().toString(DateTimeFormat);
    case FieldType::Boolean:
        return qint64(value.toBool() ? 1 : 0);
    case FieldType::AutoInc:
    case FieldType::Integer:
        return value.toLongLong();
    case FieldType::Blob:
    case FieldType::Graphic:
        return value.toByteArray();
    // These two fall through to the plain text below. With no default case, a compiler can warn
    // when a new field type is not handled.
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return value.toString();
}

QVariant Table::fromStore(const FieldDef& field, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    switch (field.type) {
    case FieldType::Date:
        // Only the first ten characters count, so a stored "2024-03-05 00:00:00.000" still reads
        // as 5 March 2024.
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    case FieldType::DateTime:
        return readMoment(value.toString());
    case FieldType::Boolean:
        return value.toLongLong() != 0;
    case FieldType::AutoInc:
        return value.toLongLong(); // an Id is 64 bits wide, as SQLite hands it out
    case FieldType::Integer:
        // Narrowed to 32 bits, unlike an Id above: a stored number outside the range of int does
        // not survive the reading.
        return int(value.toLongLong());
    case FieldType::Blob:
    case FieldType::Graphic:
        return value.toByteArray();
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return value.toString();
}

// Resolved from the column names once, before the rows are stepped, so that rows() does not repeat
// the name lookup for each row.
QList<const FieldDef*> Table::columnFields(SqlStatement& statement) const {
    QList<const FieldDef*> fields;
    for (int i = 0; i < statement.columnCount(); ++i)
        fields << def_.field(statement.columnName(i));
    return fields;
}

// Keys take the schema's spelling, whatever the statement called the column. Columns that are no
// field are skipped, and a field the statement does not select is absent from the record.
Record Table::readRow(SqlStatement& statement, const QList<const FieldDef*>& fields) const {
    Record record;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i] != nullptr)
            record.insert(fields[i]->name, fromStore(*fields[i], statement.value(i)));
    }
    return record;
}

Record Table::readRow(SqlStatement& statement) const {
    return readRow(statement, columnFields(statement));
}

QString Table::selectAll() const {
    return QStringLiteral("SELECT %1 FROM %2").arg(allColumns_, quoted(bound_));
}

// The Id breaks ties: of two rows with the same index value and Ids 4 and 9, row 4 comes first
// each time. Without it the row that locate picks with LIMIT 1 would be left to chance.
QString Table::orderBy() const {
    const IndexDef* index = def_.index(activeIndex_);
    QString idField = def_.fields.first().name;
    if (index == nullptr)
        return QStringLiteral(" ORDER BY %1").arg(quoted(idField));
    return QStringLiteral(" ORDER BY %1, %2").arg(quoted(index->field), quoted(idField));
}

StoredRow Table::storedRow(const Record& values) const {
    StoredRow row;
    row.fields.reserve(values.size() + 1);
    row.values.reserve(values.size() + 2);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int place = checkedPlace(it.key());
        const FieldDef& field = def_.fields[place];
        // An Id in the record is dropped without complaint, so a record read from the table can be
        // passed back to update or append without touching the identity.
        if (field.type == FieldType::AutoInc)
            continue;
        // Place and value are added together; the writers depend on fields[i] describing
        // values[i].
        row.fields << place;
        row.values << toStore(field, it.value());
    }
    return row;
}

// The reference points into the cache and holds only until the next call or useTable, so callers
// pass it straight to prepare.
const QString& Table::writeSql(char kind, const QList<int>& fields) {
    // A record's fields come in the order of their names, so one kind of record always gives the same text.
    QByteArray key(1, kind);
    // Two bytes for each place, low byte first: place 300 gives 44 and 1. With a single byte it
    // would share a key with place 44, and a write would get the wrong columns.
    for (const int place : fields)
        key.append(char(place & 0xFF)).append(char(place >> 8));
    const auto found = writeTexts_.constFind(key);
    if (found != writeTexts_.constEnd())
        return *found;
    // Bounds the cache when callers write many different sets of fields. A full cache is emptied
    // whole; the texts are simply built again when next needed.
    constexpr qsizetype MaxTexts = 64;
    if (writeTexts_.size() >= MaxTexts)
        writeTexts_.clear();
    QString sql;
    if (kind == 'I') {
        QStringList columns;
        QStringList marks;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            columns << quotedNames_[fields[i]];
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        // SQL allows no empty column list, so a record without fields needs the DEFAULT VALUES
        // form.
        sql = fields.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(bound_))
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(quoted(bound_), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    } else {
        QStringList sets;
        for (qsizetype i = 0; i < fields.size(); ++i)
            sets << QStringLiteral("%1 = ?%2").arg(quotedNames_[fields[i]]).arg(i + 1);
        // The Id takes the mark after the last field: with three fields the values are ?1 to ?3
        // and the Id is ?4, the order in which update binds them.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                  .arg(quoted(bound_), sets.join(QLatin1Char(',')), quotedNames_.first())
                  .arg(fields.size() + 1);
    }
    return *writeTexts_.insert(key, sql);
}

qint64 Table::append(const Record& values) {
    return append(storedRow(values));
}

qint64 Table::append(const StoredRow& row) {
    if (!isBoundToCopy())
        return insert(row.fields, row.values); // one statement, whole or not at all
    // A working copy is a view: its numbers are handed out here so they stay above every number used, and the
    // number is taken and used in one transaction.
    Transaction transaction(db());
    const qint64 id = nextCopyId(db(), def_, bound_);
    QList<int> fields = row.fields;
    QVariantList values = row.values;
    fields << 0; // the identity field comes first in every table
    values << id;
    // The rowid returned here is ignored: for an insert into a view, SQLite does not report the
    // row its triggers made. The number taken above is the Id. If this throws, the transaction
    // rolls back.
    insert(fields, values);
    transaction.commit();
    return id;
}

// Both lists must have the same length and order, since value i is bound to mark i + 1.
qint64 Table::insert(const QList<int>& fields, const QVariantList& bound) {
    auto statement = db().prepare(writeSql('I', fields));
    for (int i = 0; i < bound.size(); ++i)
        statement.bind(i + 1, bound[i]);
    statement.run();
    return db().lastInsertId();
}

void Table::update(qint64 id, const Record& values) {
    update(id, storedRow(values));
}

// With no fields there is nothing to set and no valid UPDATE, as for a record that held only its
// Id. An Id that matches no row changes nothing and raises no error.
void Table::update(qint64 id, const StoredRow& row) {
    if (row.fields.isEmpty())
        return;
    auto statement = db().prepare(writeSql('U', row.fields));
    for (int i = 0; i < row.values.size(); ++i)
        statement.bind(i + 1, row.values[i]);
    statement.bind(int(row.values.size()) + 1, id);
    statement.run();
}

// Removing an Id that does not exist is no error.
void Table::remove(qint64 id) {
    auto statement = db().prepare(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(quoted(bound_), quoted(def_.fields.first().name)));
    statement.bind(1, id);
    statement.run();
}

std::optional<Record> Table::byId(qint64 id) {
    auto statement = db().prepare(selectAll() + QStringLiteral(" WHERE %1 = ?1").arg(quoted(def_.fields.first().name)));
    statement.bind(1, id);
    if (!statement.step())
        return std::nullopt;
    return readRow(statement);
}

std::optional<Record> Table::locate(const Record& equal) {
    QStringList conditions;
    QVariantList bound;
    for (auto it = equal.begin(); it != equal.end(); ++it) {
        const FieldDef& field = checkedField(it.key());
        // IS is used because "=" is never true for NULL: a search for an empty field finds the
        // rows where it is empty. The mark's number is taken before the condition is added, so the
        // first is ?1.
        conditions << QStringLiteral("%1 IS ?%2").arg(quoted(field.name)).arg(conditions.size() + 1);
        bound << toStore(field, it.value());
    }
    // With no fields to match, the first row of the whole table in index order is returned.
    QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    auto statement = db().prepare(selectAll() + where + orderBy() + QStringLiteral(" LIMIT 1"));
    for (int i = 0; i < bound.size(); ++i)
        statement.bind(i + 1, bound[i]);
    if (!statement.step())
        return std::nullopt;
    return readRow(statement);
}

QList<Record> Table::rows() {
    auto statement = db().prepare(selectAll() + orderBy());
    const QList<const FieldDef*> fields = columnFields(statement);
    QList<Record> result;
    while (statement.step())
        result << readRow(statement, fields);
    return result;
}

int Table::count() {
    auto statement = db().prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(bound_)));
    // COUNT(*) yields exactly one row, even for an empty table, so the result of step needs no
    // check.
    statement.step();
    return int(statement.intValue(0));
}

// The list of names may be shared with the other rows of the result; Qt copies it on this write,
// so they do not gain the column.
void QueryRow::add(const QString& name, const QVariant& value) {
    names_ << name;
    values_ << value;
}

// When a join yields two columns of one name, the first is returned; at() reaches the other.
QVariant QueryRow::value(const QString& name) const {
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return values_[i];
    return {};
}

// Parameter keys are handed to bind as they are, so they must be spelled as in the SQL, with the
// colon. Dates and Booleans come back in their stored form, as text and numbers.
QList<QueryRow> Query::run(const QString& sql, const QVariantMap& parameters) {
    if (!connection_.connected())
        throw StoreError(QStringLiteral("The database %1 is not connected.").arg(connection_.alias()));
    auto statement = connection_.db().prepare(sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        statement.bind(it.key(), it.value());
    // The names are made once and shared by every row.
    QStringList names;
    for (int i = 0; i < statement.columnCount(); ++i)
        names << statement.columnName(i);
    QList<QueryRow> result;
    while (statement.step()) {
        QVariantList values;
        values.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            values << statement.value(i);
        result << QueryRow(names, std::move(values));
    }
    return result;
}

} // namespace store
