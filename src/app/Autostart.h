#pragma once

// Starting the program when the user signs on: an XDG autostart entry, "tessaly.desktop" in the autostart folder of
// the user's configuration ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart). The entry's presence is the
// choice; its Exec line starts the executable it names. A desktop's own settings switch an entry off without removing
// it ("Hidden=true", or "X-GNOME-Autostart-enabled=false"): such an entry starts nothing and counts as off.

#include <QString>

namespace app {

// Where the entry lies.
QString autostartEntryPath();

// True when the entry exists and is not switched off.
bool autostartEnabled();

// The Exec value that starts this executable, quoted and escaped as desktop entries require.
QString desktopExecValue(const QString& executable);

// The whole entry that starts this executable.
QByteArray autostartEntry(const QString& executable);

// Writes the entry for the executable (replacing an older one, in one step) or removes it. An entry that is switched
// off is already off and is left as the desktop wrote it. False when the folder or the file cannot be written; nothing
// is half-written then.
bool setAutostart(bool enabled, const QString& executable);

} // namespace app
