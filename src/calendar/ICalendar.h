#pragma once

// Tasks in iCalendar files (RFC 5545), read and written through libical. No widgets and no store here: a file is
// read into the tasks it brings, each with the identity (UID) it is kept under, and tasks are written into a file;
// TaskInterchange puts them into the database and takes them out.
//
// A VEVENT or VTODO becomes one task per day it touches: times in a time zone (TZID with VTIMEZONE, or UTC) are
// brought to the local clock, floating times are taken as they are, and begin and end are rounded outward to the
// quarter-hour grid. An event that runs over midnight is split into one task per day; an all-day event becomes a
// header item of each of its days. A recurring event brings its occurrences inside a range of days, clipped to it;
// occurrences of one event that overlap make one stretch of days. An entry whose times name no real date (month
// 99) is left out with its reason.
//
// Every entry is also kept as the item it is (IcsItem): its lines as they stood, with its overridden instances and
// the VTIMEZONEs it names, so that an export gives back what the row cannot hold (IcsKept.h). Each task names its
// item's UID and which occurrence or piece of it it shows.

#include "Recurrence.h"
#include "TaskRecord.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace calendar {

// Reports the work done so far out of the whole; returns false when the user cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Days of the occurrences a recurring event brings in, both included.
struct IcsRange {
    QDate first;
    QDate last;
};

// An event of more days than this brings only its days inside the range (and at most this many of them when there
// is no range to keep to).
inline constexpr int MaxDaysPerEvent = 366;
// A recurring event brings at most this many occurrences; later ones are clipped.
inline constexpr int MaxOccurrences = 10000;

// One task a file brings.
struct IcsTask {
    QString uid;             // its item's UID (made from the entry's lines when it has none)
    QString occurrence;      // which occurrence or piece of the item it is (occurrenceKey)
    QString legacyKey;       // the identity older versions kept it under: the UID, and its start for one of several
    QString categoryName;    // the first of its CATEGORIES; empty when it names none
    bool noCategory = false; // written by us for a task without a category, which then stays without one
    TaskRecord task;      // classId is HeaderItem for an all-day event, otherwise NoCategory until the import decides
    bool hasIcon = false; // the file gave the task's icon and alarm sound, which other programs do not know
    bool hasSound = false;
    QString entry; // how messages name the entry: its number in the file and its summary
    // The occurrence's own start on the local clock, not rounded to the quarter hour; only the first task of an
    // occurrence (a piece after midnight has none).
    QDateTime start = {};
    // What its entry holds that no row shows, in the words of the import summary less their "not shown":
    // "location", "1 more category", "2 attendees", "link", "1 attachment", "1 more alarm".
    QStringList extras = {};
    // The task is the row of a series, the item's first occurrence: how the item repeats. Its occurrences are not
    // brought as tasks of their own.
    std::optional<Series> series = std::nullopt;
    // The task is an overridden instance (RECURRENCE-ID) of such a series: the start on the local clock of the
    // occurrence it stands in for.
    QDateTime overrides = {};
};

// An entry left out, and why.
struct IcsSkip {
    QString entry;
    QString reason;
};

// What the rows of an entry could not hold ("location not shown"); the kept item holds it.
struct IcsNote {
    QString entry;
    QStringList parts;
};

// An item as it stood in the file: a VEVENT or VTODO with the instances of its series that RECURRENCE-ID overrides
// after it, and the VTIMEZONEs they name.
struct IcsItem {
    QString uid;
    QString kind; // VEVENT or VTODO
    QByteArray text;
    QByteArray zones;
    bool recurring = false;
    QStringList removed = {}; // occurrences of the series whose tasks were deleted here (for an export)
    // The pieces (task Ids) that name those occurrences: once the item went out without them, they are forgotten.
    QList<qint64> gone = {};
};

// A task's place in a kept item, as an export leaves it.
struct IcsKeptPiece {
    qint64 taskId = 0;
    QString occurrence;
    QString view; // taskView of the row as written
};
struct IcsWritten {
    IcsItem item;
    QList<IcsKeptPiece> pieces;
};

struct IcsReading {
    QList<IcsTask> tasks;
    QList<IcsItem> items; // every item a task came from, once
    QList<IcsSkip> skipped;
    QList<IcsNote> notes;
    IcsRange range;
    int recurring = 0;   // recurring events read
    int series = 0;      // of them, those kept as one series (the others bring their occurrences in the range)
    int occurrences = 0; // their occurrences inside the range
    int split = 0;       // events that run over midnight, split into one task per day
    int clipped = 0;     // events cut short: longer than MaxDaysPerEvent days, or more than MaxOccurrences occurrences
    int clippedToRange = 0; // events that reach beyond the range, of which only the days inside it were taken
    int pastAlarms = 0;     // alarms whose moment had passed, left disarmed so that old events do not all ring at once
    QString error;          // not empty: the file cannot be imported at all; names the file and the entry
    bool cancelled = false;
};

// How a recurring event comes in: as one series (its row and rule; what a series cannot hold whole still brings
// its occurrences in the range), or always as its occurrences in the range, each a task of its own.
enum class IcsRepeats { AsSeries, AsOccurrences };

// Reads an iCalendar file's text; fileName only names the file in messages.
IcsReading readICalendar(const QByteArray& text, const QString& fileName, const IcsRange& range,
                         const Progress& progress = {}, IcsRepeats repeats = IcsRepeats::AsSeries);
// True when the text holds a recurring event or to-do (RRULE or RDATE), so that a range is worth asking for; the
// rules of a VTIMEZONE do not count.
bool hasRecurringEvents(const QByteArray& text);

// A task as it is written to a file. A task of a kept item goes out as its item: once for all its tasks, byte for
// byte while every row agrees with its view, otherwise with the changed fields written anew.
struct IcsExport {
    TaskRecord task;
    QString uid;
    QString categoryName;                          // empty for a task without a category
    std::shared_ptr<const IcsItem> kept = nullptr; // null for a task made here and never exported
    QString occurrence = {};
    QString view = {};
    // The task is the row of a series: how it repeats; seriesChanged when the rule, its start or its EXDATEs are no
    // longer those the kept item gave, rdatesChanged when its RDATEs are not (the series moved).
    std::shared_ptr<const Series> series = nullptr;
    bool seriesChanged = false;
    bool rdatesChanged = false;
    QString seriesView = {}; // seriesViewText of the series, kept with the piece after an export
    // The task stands in for an occurrence of a series: that occurrence's start, as the series has it now, and the
    // series' row. Such a task goes out as an instance of its series (the series' UID and a RECURRENCE-ID); until it
    // has gone out once, its view is the occurrence as the series' row gives it, which the instance is copied from.
    QDateTime overrides = {};
    qint64 seriesId = 0;
};
// written, when given, receives each item the file wrote anew (a task made here, a changed item), to be kept.
QByteArray writeICalendar(const QList<IcsExport>& tasks, const Progress& progress = {},
                          QList<IcsWritten>* written = nullptr);

// The RECURRENCE-ID value of an occurrence of a kept series, in the form of the series' DTSTART: a date, a time in
// UTC, or the wall clock of the zone its TZID names (the local clock for a floating one).
QString keptOccurrenceRid(const IcsItem& kept, const Series& series, const QDateTime& occurrence);

// iCalendar PRIORITY (1 highest ... 9 lowest, 0 none) and the task's priority in percent.
int priorityPercent(int icalPriority);
int icalPriority(int percent);

} // namespace calendar
