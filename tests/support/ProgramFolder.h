#pragma once

// The world of a test of the program's own windows (start-up, the main window, the tray).

#include <QString>

namespace testsupport {

// `folder` as the program folder and as the desktop's configuration folder (where Exit stores the autostart choice,
// never in the desktop's own settings), the tray available, errors of the store shown in the message box, and no
// tips at start; leaveProgramFolder gives the tray back to the desktop.
void enterProgramFolder(const QString& folder);
void leaveProgramFolder();

// Whether the program shows its tips at start, as its settings file in the program folder says.
void setTipsAtStart(bool on);

} // namespace testsupport
