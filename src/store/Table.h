#pragma once

// Connections, table objects and read-only queries of the data module.

#include "Schema.h"
#include "Sqlite.h"

#include <QHash>
#include <QVariantMap>

#include <optional>

namespace store {

// One row: field name (as the schema spells it) to value. Dates come as QDate, date-times as QDateTime,
// Booleans as bool, memo and string fields as QString, BLOBs as QByteArray, empty fields as a null QVariant.
using Record = QVariantMap;
// The value of a record's field named in any letter case; null when the record has none.
QVariant fieldValue(const Record& row, const QString& name);

// A record's fields (their places in the schema) and values as the store keeps them, without the identity field:
// what a write binds. Made by Table::storedRow on any thread, as it reads nothing but the schema.
struct StoredRow {
    QList<int> fields;
    QVariantList values;
};

// A database file under an alias ("UsersDb", "dbPIM", "HelpDb").
class Connection {
public:
    explicit Connection(QString alias) : alias_(std::move(alias)) {}
    const QString& alias() const { return alias_; }
    void setPath(const QString& path) { path_ = path; }
    const QString& path() const { return path_; }
    // Opens the file named by path(); a missing file is created unless readOnly.
    void connect(bool readOnly = false);
    void disconnect() { db_.close(); }
    bool connected() const { return db_.isOpen(); }
    SqlDatabase& db() { return db_; }

private:
    QString alias_;
    QString path_;
    SqlDatabase db_;
};

// A table object: knows its connection, the table it is bound to (the real table or its working copy)
// and offers the row operations of the windows. Field names are matched in any letter case and checked
// against the schema, so they can be placed in SQL texts safely.
class Table {
public:
    Table(Connection& connection, const TableDef& def);

    Connection& connection() { return connection_; }
    const TableDef& def() const { return def_; }

    // Points the table object at a table or its working copy (a view of the same fields), closed.
    void useTable(const QString& tableName);
    const QString& boundName() const { return bound_; }
    bool isBoundToCopy() const { return bound_.compare(def_.name, Qt::CaseInsensitive) != 0; }

    void open();
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

    // Rows come in the ascending order of the active index; an empty name means table order.
    void setActiveIndex(const QString& indexName);
    const QString& activeIndex() const { return activeIndex_; }

    qint64 append(const Record& values); // returns the new Id
    void update(qint64 id, const Record& values);
    // The same for values made ready before; storedRow does not touch the table, so it may run on another thread
    // while this one writes.
    StoredRow storedRow(const Record& values) const;
    qint64 append(const StoredRow& row);
    void update(qint64 id, const StoredRow& row);
    void remove(qint64 id);
    std::optional<Record> byId(qint64 id);
    // The first row, in active-index order, whose named fields all equal the values (exact comparison).
    std::optional<Record> locate(const Record& equal);
    QList<Record> rows();
    int count();

    // Converts values between the store and the program by field type.
    static QVariant toStore(const FieldDef& field, const QVariant& value);
    static QVariant fromStore(const FieldDef& field, const QVariant& value);
    Record readRow(SqlStatement& statement) const;

private:
    SqlDatabase& db();
    const FieldDef& checkedField(const QString& name) const;
    int checkedPlace(const QString& name) const; // the field's place in the schema
    // Inserts the values into the bound table or view; the rowid SQLite gave the row.
    qint64 insert(const QList<int>& fields, const QVariantList& bound);
    // The INSERT ('I') or UPDATE ('U') text for these fields, made once for each set of fields and bound table.
    const QString& writeSql(char kind, const QList<int>& fields);
    // The schema's field for each column of a statement; null for a column that is no field.
    QList<const FieldDef*> columnFields(SqlStatement& statement) const;
    Record readRow(SqlStatement& statement, const QList<const FieldDef*>& fields) const;
    QString selectAll() const;
    QString orderBy() const;

    Connection& connection_;
    const TableDef& def_;
    QString bound_;
    QString activeIndex_;
    QString allColumns_;         // every field, quoted, in schema order
    QStringList quotedNames_;    // each field, quoted, in schema order
    QHash<QString, int> places_; // each field's place, by the name as the schema spells it
    QHash<QByteArray, QString> writeTexts_;
    bool open_ = false;
};

// A row of a query: values by column name in any letter case, as they are stored.
class QueryRow {
public:
    QueryRow() = default;
    QueryRow(QStringList names, QVariantList values) : names_(std::move(names)), values_(std::move(values)) {}
    void add(const QString& name, const QVariant& value);
    QVariant value(const QString& name) const;
    QVariant operator[](const QString& name) const { return value(name); }
    // The value of the column at this place, in the order the query names its columns.
    const QVariant& at(qsizetype column) const { return values_.at(column); }
    qsizetype size() const { return values_.size(); }

private:
    QStringList names_;
    QVariantList values_;
};

// A read-only SQL query with named parameters.
class Query {
public:
    explicit Query(Connection& connection) : connection_(connection) {}
    QList<QueryRow> run(const QString& sql, const QVariantMap& parameters = {});

private:
    Connection& connection_;
};

} // namespace store
