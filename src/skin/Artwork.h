#pragma once

#include <QIcon>
#include <QPixmap>

namespace skin {

// 424x222: the product name over biorhythm waves. The strip at y 168..181 from x 98 to the right edge is one
// plain colour, since the splash window draws its progress row of '-' characters there.
// Drawn once and kept (the login draws it while the password is checked).
QPixmap splashPicture();
// 98x122 pictures of the login and new-account dialogs.
QPixmap loginPicture();
QPixmap accountPicture();
// 48x32 picture of the login dialog's tab.
QPixmap loginTabPicture();
// Tray and window icon, drawn separately at 16, 22, 24, 32, 48, 64 and 128 pixels.
QIcon appIcon();
// 32x32 icons of the message box kinds: 0 warning, 1 error, 2 information, 3 confirmation; other kinds are empty.
QPixmap messageIcon(int kind);

// A transparent picture of width x height at the screen's device pixel ratio, for pictures drawn by code that stay
// sharp on high-density screens.
QPixmap blankPicture(int width, int height);

} // namespace skin
