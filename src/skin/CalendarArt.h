#pragma once

// Pictures of the calendar's windows, drawn by code: the task editor's two tab pictures and the hint panel's
// loudspeakers.

#include <QPixmap>

namespace skin {

// 48x32: a note pad with a pencil (the editor's general sheet) and an alarm clock (its detail sheet).
QPixmap taskGeneralTabPicture();
QPixmap taskDetailTabPicture();
// 16x16: a loudspeaker with sound waves when the alarm is on, crossed out in red when it is off.
QPixmap speakerPicture(bool alarmOn);

} // namespace skin
