#pragma once

// What becomes of a personal database found damaged, at login or while the program runs: the file is kept aside,
// never deleted, and a new database takes its name, seeded as any new one or filled with the rows that could still
// be read from the damaged file.

#include "store/Salvage.h"

#include <QString>

class TdatMain;

struct RescuedDatabase {
    QString kept;              // where the damaged file lies now; empty when there was no file
    bool recovered = false;    // the new database holds the rows read back from the damaged one
    store::SalvagedRows saved; // by table, when recovered
};

// Disconnects the personal database, keeps a damaged file aside (".damaged") and writes the new database at
// fileName, connected as dbMain. With recover, the rows that can still be read from the kept file go into it; a
// subsystem none of whose rows could be saved starts with its seed rows. Throws StoreError; rescued tells how far it
// came (the kept file's name is there as soon as it was kept).
void replaceDamagedDatabase(TdatMain& data, const QString& fileName, bool damaged, bool recover,
                            RescuedDatabase& rescued);

// The user's text for the rows saved: "These rows could be saved: 3 tasks, …".
QString savedRowsText(const RescuedDatabase& rescued);
