#pragma once

#include <QString>

// The title a program gets from its executable's file name: the name up to its first dot, with every
// letter after the first in lower case ("TESSALY.BIN" gives "Tessaly").
QString defaultTitle(const QString& executableName);

// Takes the lock "PREVINST:" + the default title + ".lock" in the program folder (store::programFolder), beside the
// data it guards; false when another running copy still holds it after waitMs. A lock left by a process that no
// longer runs does not count. The lock is held until ReleaseSingleInstance or the end of the process.
bool CheckSingleInstance(const QString& executablePath, int waitMs = 2000);
// Lets the next copy start: called once this copy's data is closed.
void ReleaseSingleInstance();
