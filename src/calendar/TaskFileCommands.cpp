/*
 * Runs the calendar's import and export of iCalendar files from the first dialog to the closing
 * message. An import reads the file's bytes into an IcsReading, settles the days with the user if
 * needed, and only then writes to the database. An export goes the other way: rows are gathered,
 * written to the file, and recorded as exported once the file is saved. Both work on the global
 * datMain, and leaving a dialog or failing a step ends the command early.
 */
#include "TaskFileCommands.h"

#include "TaskInterchange.h"
#include "TaskSlots.h"
#include "sfrm_TaskRange.h"

#include "core/Clock.h"
#include "skin/Choosers.h"
#include "skin/ImportProgress.h"
#include "skin/SkMessage.h"
#include "store/Data.h"

#include <QDir>
#include <QFileInfo>

namespace calendar {

namespace {

const QString FileFilter = QStringLiteral("iCalendar files (*.ics *.ical);;All files (*)");

void tell(const QString& text, skin::MessageKind kind) {
    skin::skMessage.MessageDlg(text, kind, skin::MessageButtons::Ok);
}

} // namespace

void importTasksCommand(QWidget* parent) {
    const QString path =
        skin::chooseOpenFile(parent, QStringLiteral("Tessaly - Import tasks"), QDir::homePath(), FileFilter);
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    // The bytes stay in memory, so a second reading parses the same content even if the file
    // changes meanwhile.
    const FileText file = readImportFile(path, MaxIcsFileBytes);
    if (!file.error.isEmpty()) {
        tell(file.error, skin::MessageKind::Error);
        return;
    }
    const QDate today = core::today();
    // Used for the first reading and proposed in the dialog: on 2024-05-10 it runs from 2023-05-10
    // to 2025-05-10.
    IcsRange range{today.addYears(-1), today.addYears(1)};
    // A recurring event kept as a series needs no range; the range is asked for only when the file holds one that
    // brings its occurrences instead (an instance that changes all later ones, a rule the series cannot hold), and
    // the file is then read again for the days chosen.
    IcsReading reading;
    for (bool asked = false;;) {
        skin::ImportProgress progress(parent, QStringLiteral("Importing tasks..."),
                                      QStringLiteral("Tessaly - Import tasks"));
        reading = readICalendar(file.bytes, name, range, progress.step(0, 400));
        if (reading.cancelled)
            return;
        if (!reading.error.isEmpty()) {
            progress.close();
            tell(reading.error + QStringLiteral("\nNothing was imported."), skin::MessageKind::Error);
            return;
        }
        // With 5 recurring events of which 3 became series, 2 depend on the range, so the days are
        // asked for. `asked` limits this to one more reading.
        if (asked || reading.recurring == reading.series)
            break;
        progress.close();
        TsfrmTaskRange dialog(parent, TsfrmTaskRange::Purpose::Import, range.first, range.last);
        const auto days = dialog.choose();
        if (!days)
            return;
        range = {days->first, days->second};
        asked = true;
    }

    skin::ImportProgress progress(parent, QStringLiteral("Importing tasks..."),
                                  QStringLiteral("Tessaly - Import tasks"));
    TaskImport result;
    // Continues the scale at 400, where the reading's share ended. A cancelled import returns
    // before its commit and before tasksChanged is announced.
    const bool written = runReported([&] { result = importTasks(*datMain, reading, progress.step(400, 1000)); });
    progress.close();
    if (!written || result.cancelled)
        return;
    tell(importSummaryText(name, reading, result, range), skin::MessageKind::Information);
}

void exportTasksCommand(QWidget* parent, const QDate& current) {
    TsfrmTaskRange dialog(parent, TsfrmTaskRange::Purpose::Export, WeekStart(current), WeekEnd(current));
    const auto days = dialog.choose();
    if (!days)
        return;
    QString path = skin::chooseSaveFile(parent, QStringLiteral("Tessaly - Export tasks"),
                                        QDir::home().filePath(QStringLiteral("tasks.ics")), FileFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ics");
    std::optional<IcsRange> range;
    // Without a valid first day the range stays empty, and tasksForExport then takes tasks of all
    // writable days.
    if (days->first.isValid())
        range = IcsRange{days->first, days->second};
    QList<IcsExport> tasks;
    int leftOut = 0;
    // This also stores new UIDs for tasks that had none, so they remain even if saving the file
    // fails below.
    if (!runReported([&] { tasks = tasksForExport(*datMain, range, &leftOut); }))
        return;
    QList<IcsWritten> written;
    // `written` is filled here but recorded only after the save succeeds; QSaveFile leaves an
    // existing file untouched on failure.
    const QString error = saveExportFile(path, writeICalendar(tasks, {}, &written));
    if (!error.isEmpty()) {
        tell(error, skin::MessageKind::Error);
        return;
    }
    // What the file holds is what a later import of the peer's copy is compared with.
    if (!runReported([&] { keepExported(*datMain, written); }))
        return;
    QString done =
        QStringLiteral("%1 tasks were exported to \"%2\".").arg(tasks.size()).arg(QFileInfo(path).fileName());
    // Counted over all task rows, whatever days were chosen.
    if (leftOut > 0)
        done +=
            QStringLiteral("\n%1 tasks were left out: their days cannot be written in an iCalendar file.").arg(leftOut);
    tell(done, skin::MessageKind::Information);
}

} // namespace calendar
