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

// The folder part of a path ("" for a bare file name).
QString folderOf(const QString& path);

} // namespace store
