#pragma once

// Where an alarm window opens. It is the one window that may appear while a dialog waits for the user, and it stays
// on top of the others, so it must not land on the dialog's buttons.

#include <QRect>
#include <QSize>

namespace calendar {

struct AlarmPlace {
    QRect frame;       // the alarm's frame on the screen
    bool clear = true; // it hides nothing of the dialogs
};

// The alarm's frame of this size: centred on the main window's frame (on the screen without one) when no dialog is
// open; with dialogs open (their frames united), beside them on the side with room, right, left, below or above,
// as near the centre as the room allows. When no side has room the frame goes where it hides the least of them,
// and clear is false. Every place lies within the screen's free area where it fits.
AlarmPlace placeAlarm(const QSize& frame, const QRect& mainWindow, const QRect& dialogs, const QRect& screen);

} // namespace calendar
