#include "Seed.h"

#include "calendar/TaskStore.h"
#include "contacts/PersonStore.h"
#include "store/Data.h"

// The notebook's top folders are written here until the contacts and
// notebook subsystems have record layers of their own.
void seedPersonalDatabase(TdatMain& data) {
    calendar::seedCalendar(data);

    contacts::seedContacts(data);

    struct Note {
        int icon, sort;
        const char* name;
    };
    for (const Note& n : {Note{9, 1, "Notes..."}, Note{1, 2, "Documents"}, Note{4, 3, "Pictures"}, Note{5, 5, "Musics"},
                          Note{16, 6, "Others"}})
        data.tbNote.append({{QStringLiteral("Icon"), n.icon},
                            {QStringLiteral("Sort"), n.sort},
                            {QStringLiteral("Parent"), -1},
                            {QStringLiteral("Name"), QString::fromLatin1(n.name)}});
}
