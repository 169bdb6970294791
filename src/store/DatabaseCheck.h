#pragma once

#include <QString>
#include <QStringList>

namespace store {

// What a database file is for, and so which tables it must hold.
enum class DatabaseRole { Accounts, Personal, Help };

QStringList requiredTables(DatabaseRole role);

// What a look at a database file found. Only a file the engine has read and found wanting is Damaged; a file that
// cannot be read now (locked by another program, no permission, no room for the check copy) is Unavailable, which
// says nothing about its contents and never calls for replacing it.
enum class DatabaseState { Usable, Missing, Damaged, Unavailable };

struct DatabaseCheck {
    DatabaseState state = DatabaseState::Missing;
    // Why the file is damaged or unavailable, in a few words to follow "because" ("it is locked by another
    // program"); empty for a usable or missing file.
    QString reason;

    bool usable() const { return state == DatabaseState::Usable; }
};

// How far a check reads. Structure reads the header and the schema only, so it costs the same for any size of file:
// the schema can be read, the file is as long as its header says, and the tables and fields of the role are there.
// Whole adds the engine's quick check, which reads every page: for where damage is suspected, not for every login.
enum class CheckDepth { Structure, Whole };

// Opens the file read-only on a connection of its own and checks it to the depth asked. The file is never changed: a
// file left with an unfinished transaction by a crash is checked on a temporary copy, where the engine may finish
// rolling it back.
DatabaseCheck checkDatabase(const QString& path, DatabaseRole role, CheckDepth depth = CheckDepth::Whole);

// True when checkDatabase finds the file usable.
bool isUsableDatabase(const QString& path, DatabaseRole role, CheckDepth depth = CheckDepth::Whole);

// The user's text for a file that cannot be opened now: which file and why, and that nothing was changed.
// what names the file for the user ("Your database", "The accounts file").
QString unavailableText(const QString& what, const QString& path, const DatabaseCheck& check);

} // namespace store
