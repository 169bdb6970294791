#pragma once

// The questions and answers around a new database in place of a damaged one, shared by the login and the main
// window.

#include <QString>

class TdatMain;

// The user has agreed to a new database at fileName. For a damaged file (not a missing one) asks whether the rows
// that can still be read are to be saved into it; makes it; says where the damaged file was kept and which rows were
// saved. False when the new database could not be made (the error has been shown).
bool MakeNewDatabaseInPlaceOfDamaged(TdatMain& data, const QString& fileName, bool damaged);
