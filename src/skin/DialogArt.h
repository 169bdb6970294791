#pragma once

// Pictures of the tips and about dialogs, drawn in code in the colours of the green skin. Both are made at the
// screen's device pixel ratio so that they stay sharp on high-density screens.

#include <QPixmap>

namespace skin {

// A 32x32 light bulb on a transparent ground: the picture of the tip of the day.
QPixmap tipsPicture();
// A 402x84 banner with the program's name over the three biorhythm waves. The about dialog shows it 32 pixels
// left of its edge, so everything that matters lies between x 32 and x 328.
QPixmap aboutPicture();

} // namespace skin
