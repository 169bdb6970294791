#pragma once

// Working copies of a table. A copy records only the rows changed while it is open, in a table of its own,
// and shows the whole table through a view that bears the copy's name; writes to the view are turned into
// changed rows by triggers. Beginning and discarding cost the same for any table size; committing costs in
// proportion to the changed rows. Every step is one transaction, so a crash leaves either the table as it
// was or the table with all changes, and never a half-made copy.

#include "Schema.h"
#include "Sqlite.h"

namespace store {

// Makes the copy; a copy of that name left over by an earlier run is dropped first.
void beginCopy(SqlDatabase& db, const TableDef& table, const QString& copy);
// Works on in a copy left over by an earlier run: makes what a copy of this version has beside it.
void resumeCopy(SqlDatabase& db, const TableDef& table, const QString& copy);
// The name of the copy's brief view: its rows without their large columns (memos, blobs, pictures), for lists.
QString briefView(const QString& copy);
// Moves the copy's changes into the table and drops the copy.
void commitCopy(SqlDatabase& db, const TableDef& table, const QString& copy);
// Drops the copy; the table stays as it was.
void discardCopy(SqlDatabase& db, const QString& copy);
// True when a copy of that name exists in the file (for example one left over by a crash).
bool copyExists(SqlDatabase& db, const QString& copy);
// True when a whole copy of that name exists (its view, its triggers and its changes) and holds at least one changed
// row: the unsaved work of a run that ended without settling its copy.
bool copyHoldsChanges(SqlDatabase& db, const QString& copy);
// The next number for a row appended to the copy: above every number the table or the copy ever used.
qint64 nextCopyId(SqlDatabase& db, const TableDef& table, const QString& copy);

} // namespace store
