#include "KeptTask.h"

#include "ICalendar.h"
#include "IcsKept.h"
#include "TaskSlots.h"
#include "TaskStore.h"

namespace calendar {

KeptTaskFacts keptTaskFacts(TdatMain& data, qint64 taskId) {
    KeptTaskFacts facts;
    const std::optional<TaskPieceRow> piece = loadTaskPiece(data, taskId);
    if (!piece)
        return facts;
    const std::optional<KeptItemRow> item = loadKeptItem(data, piece->uid);
    if (!item)
        return facts;
    facts.kept = true;
    facts.view = taskOfView(piece->view);
    if (!facts.view.date.isValid())
        return facts;
    // The item read again over the days around the task's own: the same reading an import makes of it.
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + item->zones + item->text + "END:VCALENDAR\r\n";
    const IcsRange around{facts.view.date.addDays(-1), facts.view.date.addDays(1)};
    const IcsReading reading = readICalendar(text, {}, around);
    for (const IcsTask& t : reading.tasks) {
        if (t.uid != piece->uid || t.occurrence != piece->occurrence)
            continue;
        facts.start = t.start;
        facts.extras = t.extras;
        break;
    }
    return facts;
}

QString keptExtrasLine(const QStringList& extras) {
    if (extras.isEmpty())
        return {};
    return QStringLiteral("more in the original: ") + extras.join(QStringLiteral(", "));
}

QDateTime keptRemindTime(const KeptTaskFacts& facts, const QDate& date, int beginIndex, int before, int unit) {
    const bool asItGave = facts.kept && facts.start.isValid() && date == facts.view.date &&
                          BeginSlotFromIndex(beginIndex) == facts.view.beginSlot;
    if (!asItGave)
        return ComputeRemindTime(date, beginIndex, before, unit);
    // Days are days of the calendar, as a TRIGGER's days are: the same wall-clock time across a change of the clocks.
    switch (unit) {
    case RemindMinutes:
        return facts.start.addSecs(-qint64(before) * 60);
    case RemindHours:
        return facts.start.addSecs(-qint64(before) * 3600);
    case RemindDays:
        return facts.start.addDays(-before);
    default:
        return facts.start;
    }
}

} // namespace calendar
