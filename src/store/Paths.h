#pragma once

#include <QString>

namespace store {

// The per-user folder that holds the files we write: "Users.dat", "Default.dat", "Setting.dat".
// It is $XDG_DATA_HOME/tessaly (by default ~/.local/share/tessaly), created on first use.
QString programFolder();
// Tests point the program at a folder of their own; an empty text restores the default.
void setProgramFolder(const QString& folder);

// Where a file that ships with the program ("Help.exe") is found: beside the executable,
// else in the installed data folder. Empty when neither holds it.
QString shippedFile(const QString& fileName);

// Creates an empty file readable and writable by its owner only; an existing file is left as it is.
void createPrivateFile(const QString& path);

// Makes an existing file readable and writable by its owner only.
void makePrivate(const QString& path);

// Creates a new empty file, private to its owner, whose name is stem followed by a few random characters, and returns
// its name. The name is one of its own: no file of that name, nor a journal of one, existed before.
QString createPrivateUniqueFile(const QString& stem);

// Moves a file out of the way without losing it: it is renamed to "<path><mark>", else "<path><mark>-2", -3 …, the
// first name free together with its journal, and its "-journal", if any, follows it. Returns the new name. Never
// replaces a file; throws StoreError when the file cannot be moved.
QString keepFileAside(const QString& path, const QString& mark);

// The folder part of a path ("" for a bare file name).
QString folderOf(const QString& path);

} // namespace store
