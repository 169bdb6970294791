#pragma once

// Reading back what a damaged database still holds. The engine is asked for the rows of each table, in order of
// their numbers, from both ends and then from points between, so that every row it can still reach (on a page whose
// way from the table's root is sound) is read; a row it cannot read is skipped.

#include <QHash>
#include <QString>
#include <QStringList>

namespace store {

class SqlDatabase;

// The rows written into the new database, by table name.
using SalvagedRows = QHash<QString, int>;

// Copies the rows of the named tables that can still be read from the file at damagedPath (opened read-only; it is
// never changed) into the same tables of `into`, which must exist there; the fields both have are copied with the
// rows' own numbers. The numbers each table handed out go on above the highest the damaged file had given. Runs
// inside the caller's transaction on `into`. A table that cannot be read at all counts 0.
SalvagedRows salvageRows(const QString& damagedPath, SqlDatabase& into, const QStringList& tables);

} // namespace store
