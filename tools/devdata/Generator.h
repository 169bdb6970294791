#pragma once

// Fills a personal database with a lifetime of made-up but plausible data: years of tasks with a busy week,
// more task categories, contact groups with contacts and their photos, and a notebook tree with documents
// of realistic size. Benchmarks and tools use it to see how the program copes with a large database.
// The same options and seed always give the same rows.

#include <QDate>
#include <QtGlobal>

class TdatMain;

namespace devdata {

struct GeneratorOptions {
    int tasks = 100000;      // tasks over the years before the busy week, a few in the weeks after it
    int years = 10;          // the span of those tasks, ending in the week of today
    int busyWeekTasks = 300; // further tasks inside the week (Sunday to Saturday) that holds today
    int contacts = 10000;    // contacts, spread over 5 to 17 groups
    int photoBytes = 20000;  // approximate size of each contact's photo; 0 for no photos
    int notes = 10000;       // notebook items, below the top-level folders
    int noteBytes = 20000;   // average size of a notebook item's document
    quint32 seed = 1;        // the same seed gives the same rows
    QDate today;             // the day the data ends around; empty for the clock's today
};

// Appends to the personal database that dbMain is connected to, for example right after CreateUserDatabase:
// the rows already there stay and are referred to (categories, groups, top-level notes). Everything is
// written in one transaction; an error of the store is thrown as StoreError and leaves the file as it was.
void fillPersonalDatabase(TdatMain& data, const GeneratorOptions& options);

} // namespace devdata
