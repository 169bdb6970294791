#include "Salvage.h"

#include "Sqlite.h"

#include <limits>

namespace store {

namespace {

QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList columnsOf(SqlDatabase& db, const QString& table) {
    auto info = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    info.bind(1, table);
    QStringList names;
    while (info.step())
        names << info.textValue(0);
    return names;
}

// One table's rows, read from a damaged file into a sound one.
class TableSalvage {
public:
    TableSalvage(SqlDatabase& from, SqlDatabase& into, const QString& table, const QStringList& fields)
        : from_(from), into_(into) {
        QStringList names, marks;
        for (const QString& f : fields) {
            names << quoted(f);
            marks << QLatin1String("?");
        }
        const QString list = names.join(QLatin1Char(','));
        ascending_ = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid")
                         .arg(list, quoted(table));
        descending_ = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid DESC")
                          .arg(list, quoted(table));
        insert_ = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(table), list, marks.join(QLatin1Char(',')));
        fieldCount_ = int(fields.size());
    }

    int saved() const { return saved_; }

    // Reads the rows numbered low to high. Where the reading breaks off from both ends, the stretch between is
    // halved and each half read the same way, down to stretches the engine reaches no row of.
    void salvage(qint64 low, qint64 high, int depth = 0) {
        if (low > high || probes_ > MaxProbes)
            return;
        qint64 last = low - 1;
        if (read(ascending_, low, high, last))
            return;
        qint64 first = high + 1;
        if (read(descending_, last + 1, high, first))
            return;
        // Rows last+1 … first-1 could not be reached from either side; a single row that breaks the reading is lost.
        const quint64 span = quint64(first) - quint64(last); // the whole range of numbers does not fit a qint64
        if (span <= 2 || depth >= 64)
            return;
        const qint64 middle = last + 1 + qint64((span - 1) / 2);
        salvage(middle, first - 1, depth + 1);
        salvage(last + 1, middle - 1, depth + 1);
    }

private:
    static constexpr int MaxProbes = 100000;

    // Reads rows between low and high in the statement's order until the end (true) or until the engine fails
    // (false); reached is the number of the last row read.
    bool read(const QString& sql, qint64 low, qint64 high, qint64& reached) {
        ++probes_;
        try {
            auto rows = from_.prepare(sql);
            rows.bind(1, low);
            rows.bind(2, high);
            while (rows.step()) {
                reached = rows.intValue(0);
                auto insert = into_.prepare(insert_);
                for (int i = 0; i < fieldCount_; ++i)
                    insert.bind(i + 1, rows.value(i + 1));
                insert.run();
                saved_ += into_.changes();
            }
            return true;
        } catch (const StoreError& error) {
            if (!error.isDamage())
                throw;
            return false;
        }
    }

    SqlDatabase& from_;
    SqlDatabase& into_;
    QString ascending_;
    QString descending_;
    QString insert_;
    int fieldCount_ = 0;
    int saved_ = 0;
    int probes_ = 0;
};

// The numbers the damaged file had handed out, so that none is given again to a new row.
QHash<QString, qint64> sequences(SqlDatabase& from) {
    QHash<QString, qint64> numbers;
    try {
        auto seq = from.prepare(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        while (seq.step())
            numbers.insert(seq.textValue(0), seq.intValue(1));
    } catch (const StoreError&) {
        // Unreadable: the numbers go on above the rows saved.
    }
    return numbers;
}

void continueNumbers(SqlDatabase& into, const QString& table, qint64 used) {
    if (!into.hasTable(QStringLiteral("sqlite_sequence")))
        return;
    auto update = into.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
    update.bind(1, table);
    update.bind(2, used);
    update.run();
    if (into.changes() > 0)
        return;
    auto insert = into.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
    insert.bind(1, table);
    insert.bind(2, used);
    insert.run();
}

} // namespace

SalvagedRows salvageRows(const QString& damagedPath, SqlDatabase& into, const QStringList& tables) {
    SalvagedRows saved;
    for (const QString& table : tables)
        saved.insert(table, 0);
    SqlDatabase from;
    try {
        from.open(damagedPath, true);
        // A file shorter than its header says is refused whole unless the schema may be "written": the connection
        // then reads the pages that are there (it is read-only; nothing is written).
        from.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    } catch (const StoreError& error) {
        if (!error.isDamage())
            throw;
        return saved;
    }
    const QHash<QString, qint64> numbers = sequences(from);
    for (const QString& table : tables) {
        QStringList fields;
        try {
            const QStringList there = columnsOf(from, table);
            for (const QString& field : columnsOf(into, table))
                if (there.contains(field, Qt::CaseInsensitive))
                    fields << field;
        } catch (const StoreError& error) {
            if (!error.isDamage())
                throw;
        }
        if (fields.isEmpty())
            continue;
        TableSalvage salvage(from, into, table, fields);
        salvage.salvage(std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::max() - 1);
        saved[table] = salvage.saved();
        if (numbers.contains(table))
            continueNumbers(into, table, numbers.value(table));
    }
    return saved;
}

} // namespace store
