#pragma once

// The fixed lines of the relationship network, drawn by code in the green of the relationship lines, one pixel
// wide.

#include <QPixmap>

namespace skin {

// Slots 1 and 2 (151x1): the straight line under the name of an upper slot, from its button to the photo. Slot 3
// (153x21): a line along the bottom edge from the button on the left that rises at its right end to the photo above;
// slot 4 is its mirror image. Any other slot gives a null picture.
QPixmap networkLinkPicture(int slot);

} // namespace skin
