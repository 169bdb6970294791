#pragma once

// Pictures of the calendar's windows, drawn by code: the task editor's two tab pictures, the hint panel's
// loudspeakers and the task commands of the calendar's menu.

#include <QPixmap>

namespace skin {

// 48x32: a note pad with a pencil (the editor's general sheet) and an alarm clock (its detail sheet).
QPixmap taskGeneralTabPicture();
QPixmap taskDetailTabPicture();
// 16x16: a loudspeaker with sound waves when the alarm is on, crossed out in red when it is off.
QPixmap speakerPicture(bool alarmOn);

// 16x16 pictures of the task commands.
enum class TaskCommand { Add, Delete, Edit };
QPixmap taskCommandPicture(TaskCommand command);

} // namespace skin
