#pragma once

// The checks the contact editor runs before it stores a contact, in the order it runs them. Pure functions, no
// widgets.

#include <QString>

namespace contacts {

enum class ContactCheck { Ok, NameEmpty, NoGroup, NoIcon, YearOutOfRange, DateNotReal };

// What the editor holds when a contact is to be saved.
struct ContactInput {
    QString name;
    bool hasGroup = false; // an entry of the group list is selected
    bool hasIcon = false;  // an entry of the icon list is selected
    bool birthdayChecked = false;
    int year = 0;
    int month = 0;
    int day = 0;
};

inline constexpr int LowestBirthYear = 1500;
inline constexpr int HighestBirthYear = 2500;

// The first check that fails, or Ok. A name of blanks only passes; the birthday is checked only while its box is
// checked.
ContactCheck checkContact(const ContactInput& input);
// The information text shown for a failed check; empty for Ok.
QString contactCheckMessage(ContactCheck check);

} // namespace contacts
