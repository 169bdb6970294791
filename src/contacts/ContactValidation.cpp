/*
 * Tests the editor's input one condition at a time and stops at the first that fails, then turns
 * that result into the one text to show.
 */
#include "ContactValidation.h"

#include <QDate>

namespace contacts {

ContactCheck checkContact(const ContactInput& input) {
    if (input.name.isEmpty())
        return ContactCheck::NameEmpty;
    if (!input.hasGroup)
        return ContactCheck::NoGroup;
    if (!input.hasIcon)
        return ContactCheck::NoIcon;
    if (!input.birthdayChecked)
        return ContactCheck::Ok;
    // Both bounds pass: 1500 and 2500 are taken, 1499 and 2501 are not.
    if (input.year < LowestBirthYear || input.year > HighestBirthYear)
        return ContactCheck::YearOutOfRange;
    // Catches days the month lacks: 29 February passes for 2024 but not for 2023.
    if (!QDate::isValid(input.year, input.month, input.day))
        return ContactCheck::DateNotReal;
    return ContactCheck::Ok;
}

QString contactCheckMessage(ContactCheck check) {
    switch (check) {
    case ContactCheck::Ok:
        return {};
    case ContactCheck::NameEmpty:
        return QStringLiteral("Please fill in the name blank.");
    case ContactCheck::NoGroup:
        return QStringLiteral("Please choice a group for the contact.");
    case ContactCheck::NoIcon:
        return QStringLiteral("Please choice a icon for the contact.");
    case ContactCheck::YearOutOfRange:
    case ContactCheck::DateNotReal:
        return QStringLiteral("The birthday you entered is not valid.");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

} // namespace contacts
