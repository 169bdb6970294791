#pragma once

// Pictures of the contact editor, drawn by code: its five tab pictures and the connectors of its relation page.

#include <QPixmap>

namespace skin {

enum class ContactEditSheet { General, Personal, Business, Relation, Memo };

// 48x32: a name card (general), a house (personal), a briefcase (business), two figures joined by a link (relation)
// and a note with a pencil (memo).
QPixmap contactEditTabPicture(ContactEditSheet sheet);

// The fixed connectors between the contact's photo and its four relationship buttons, in the green of the
// relationship lines. Slots 1 and 2 (143x23) leave the photo's upper edge sideways and turn down to the upper
// buttons, slot 1 to the left and slot 2 to the right; slots 3 and 4 (17x13) join the photo's sides to the lower
// buttons, slot 3 on the left and slot 4 on the right. Any other slot gives a null picture.
QPixmap relationLinkPicture(int slot);

} // namespace skin
