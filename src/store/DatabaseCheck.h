#pragma once

#include <QString>
#include <QStringList>

namespace store {

// What a database file is for, and so which tables it must hold.
enum class DatabaseRole { Accounts, Personal, Help };

QStringList requiredTables(DatabaseRole role);

// True when the file opens read-only on a connection of its own, passes the engine's quick check and holds
// the tables of its role. The file is never changed: a file left with an unfinished transaction by a crash is
// checked on a temporary copy, where the engine may finish rolling it back.
bool isUsableDatabase(const QString& path, DatabaseRole role);

} // namespace store
