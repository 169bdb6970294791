#pragma once

class QApplication;

namespace skin {

// Keeps the keyboard with the program's windows. A window manager gives the focus to a window that appears, and back
// to the window below when one closes; on a display without one, X gives it to nobody, and a keyboard user is left
// with keys that go nowhere after the first message box. So a window that appears asks for the keyboard, and when
// the window that had it closes, the window it belonged to (else the program's first window still shown) takes it.
void activateWindowsWhenShown(QApplication& app);

} // namespace skin
