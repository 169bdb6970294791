#pragma once

// Tasks in and out of iCalendar files: the database side of ICalendar. An import is one transaction, so a file is
// taken in whole or not at all; a task imported or exported before is found again by its UID and updated instead of
// doubled. No widgets here.

#include "ICalendar.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TdatMain;

namespace calendar {

struct TaskImport {
    int added = 0;
    int updated = 0;
    int removed = 0; // tasks of an item that its new text no longer brings
    QList<IcsSkip> skipped;
    QList<IcsNote> notes;   // what the rows could not hold, per entry
    bool cancelled = false; // nothing was written
};

// Reads a file for an import; nothing and an error naming the file when it cannot be read or is larger than
// maxBytes.
struct FileText {
    QByteArray bytes;
    QString error;
};
FileText readImportFile(const QString& path, qint64 maxBytes);
inline constexpr qint64 MaxIcsFileBytes = 512LL * 1024 * 1024;

// Writes what a file read brought: a task is matched to a category by name (any letter case), otherwise it goes to
// the first category. Each item is kept whole (TaskOriginal) and each task records its place in it and its view
// (TaskPiece). An item read before is updated in place: its tasks are matched by occurrence, then in order, and
// those its new text no longer brings are removed (of a series only inside the range read). Errors of the store come as
// store::StoreError, with nothing written. Announces the change through TaskStore::tasksChanged.
TaskImport importTasks(TdatMain& data, const IcsReading& reading, const Progress& progress = {});

// The tasks of the days of the range, or every task, in order of day and begin, each with its UID; a task that has
// none yet gets one, kept for the next export. A task whose day an iCalendar file cannot hold (no day, or a year
// outside 1 to 9999) is left out and counted in leftOut.
QList<IcsExport> tasksForExport(TdatMain& data, const std::optional<IcsRange>& range, int* leftOut = nullptr);

// After a file was written: what it wrote anew becomes the kept item, and the rows their views, so that the next
// export of unchanged tasks repeats it byte for byte.
void keepExported(TdatMain& data, const QList<IcsWritten>& written);

// Writes a file whole or not at all; the error names the file, empty when it was written.
QString saveExportFile(const QString& path, const QByteArray& bytes);

// The summary shown at the end of an import: added, updated, skipped and why, and what the reading changed.
QString importSummaryText(const QString& fileName, const IcsReading& reading, const TaskImport& result,
                          const IcsRange& range);

} // namespace calendar
