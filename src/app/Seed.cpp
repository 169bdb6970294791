#include "Seed.h"

#include "calendar/TaskStore.h"
#include "store/Data.h"

// Contact groups, the support contact and the notebook's top folders are written here until the contacts and
// notebook subsystems have record layers of their own.
void seedPersonalDatabase(TdatMain& data) {
    calendar::seedCalendar(data);

    struct Group {
        int sort, icon;
        const char* name;
    };
    for (const Group& g : {Group{1, 1, "Home"}, Group{2, 14, "Office"}, Group{3, 3, "Friends"}, Group{4, 9, "Supports"},
                           Group{5, 16, "Others"}})
        data.tbPersonClass.append({{QStringLiteral("Sort"), g.sort},
                                   {QStringLiteral("Icon"), g.icon},
                                   {QStringLiteral("Name"), QString::fromLatin1(g.name)}});

    data.tbPerson.append({{QStringLiteral("classId"), 4},
                          {QStringLiteral("ui_Name"), QStringLiteral("Marrowind")},
                          {QStringLiteral("ui_Icon"), 18},
                          {QStringLiteral("ui_Sex"), 2},
                          {QStringLiteral("ui_Title"), QStringLiteral("Supports")},
                          {QStringLiteral("ui_Company"), QStringLiteral("Marrowind")},
                          {QStringLiteral("com_Email"), QStringLiteral("support@tessaly.example")},
                          {QStringLiteral("com_Homepage"), QStringLiteral("https://www.tessaly.example/")},
                          {QStringLiteral("rel_Id1"), -1},
                          {QStringLiteral("rel_Id2"), -1},
                          {QStringLiteral("rel_Id3"), -1},
                          {QStringLiteral("rel_Id4"), -1}});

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
