#pragma once

// Items kept whole: the VEVENT or VTODO an import read (or an export wrote) is kept as the text it was, and a task
// row is a view of it. No widgets and no store here; TaskStore keeps the texts (TaskOriginal, TaskPiece) and
// ICalendar reads and writes them.
//
// A row is narrower than the item (quarter-hour slots, one category, one alarm, no location, no zone), so an item is
// never written again from its row alone. The row as the kept text gave it is its view: while row and view agree,
// the item goes out byte for byte as it came; otherwise only the properties of the fields that differ are written
// anew, each with the parameters it had, and every other line stays as it stood.

#include "TaskRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace calendar {

// A component as it stood in a text: its lines from BEGIN to END, folded as they were and with their own line ends.
struct RawComponent {
    QByteArray kind; // VEVENT, VTODO, VTIMEZONE, ... in capitals
    QByteArray text;
    QByteArray tzid;       // a VTIMEZONE's TZID
    QByteArray recurrence; // an instance's RECURRENCE-ID value, empty for a series or a plain item
};
// The components that begin at the given depth: 1 for those inside the VCALENDARs of a file, 0 for those of a kept
// item's text.
QList<RawComponent> rawComponents(const QByteArray& text, int depth);

// The zones (TZID parameters) a component's lines name.
QSet<QByteArray> namedZones(const QByteArray& text);

// The identity of an entry without UID: a hash of its lines less those that change with every copy (DTSTAMP,
// LAST-MODIFIED, CREATED), so that reading the same entry again finds it again.
QString contentUid(const QByteArray& text);

// What the row of a kept item holds, in a canonical text (TaskPiece.view), and back.
QString taskView(const TaskRecord& task);
TaskRecord taskOfView(const QString& view);

// The fields of a row that differ from its view. A reminder that rang or was snoozed is no change of the item: the
// original's alarm stays. Only an alarm armed with another lead time, or armed where the view had none, is.
struct ChangedFields {
    bool title = false;
    bool content = false;
    bool category = false;
    bool priority = false;
    bool progress = false;
    bool icon = false;
    bool start = false;
    bool end = false;
    bool alarm = false;
    bool sound = false;
    bool any() const {
        return title || content || category || priority || progress || icon || start || end || alarm || sound;
    }
};
ChangedFields changedFields(const TaskRecord& view, const TaskRecord& row);

// The new values of what changed in one component.
struct ItemChange {
    ChangedFields changed;
    TaskRecord row;       // title, content, priority, progress, icon, reminder and sound
    QString categoryName; // empty: no category
    QDateTime start;      // on the local clock; for an all-day item the days (midnight) of its first and
    QDateTime end;        // last-but-one day
    bool allDay = false;
    // The UID the item is kept under, written where the component has none (its UID was made from its lines, which
    // the change alters), so that the peer's copy of it is found again.
    QByteArray uid = {};
};

// The component text with the changed fields written anew; zones is the kept VTIMEZONE text its times name, stamp
// the moment written as DTSTAMP.
QByteArray patchComponent(const QByteArray& component, const ItemChange& change, const QByteArray& zones,
                          const QDateTime& stamp);
// The component with a UID line of the UID it is kept under, when it came without one: a calendar server refuses an
// item without UID, and a peer could not find its copy again. The same text when it has one.
QByteArray withUid(const QByteArray& component, const QByteArray& uid);
// An overridden instance of a series (RECURRENCE-ID) made from the series' own text for the occurrence rid; made
// from an instance that changed all later occurrences (RANGE=THISANDFUTURE), its times are that instance's, moved
// by as much as rid is later than the occurrence it replaced.
QByteArray instanceOf(const QByteArray& series, const QByteArray& rid);

// True for an instance whose RECURRENCE-ID changes its occurrence and all later ones (RANGE=THISANDFUTURE).
bool changesLaterOccurrences(const QByteArray& instance);

// The series with the occurrences rid left out (EXDATE, with the parameters of its DTSTART); an occurrence left out
// already is not added again. The same text when nothing was added.
QByteArray withoutOccurrences(const QByteArray& series, const QList<QByteArray>& rids);

// The series with its EXDATE lines in place of those it had: one line for each occurrence left out, with the
// parameters of its DTSTART.
QByteArray withExdates(const QByteArray& series, const QList<QByteArray>& rids);
// The values of a series' EXDATE lines.
QList<QByteArray> exdateValues(const QByteArray& series);
// The series with its RDATE lines in place of those it had (those of periods stay): one line for each start named,
// with the parameters of its DTSTART, where its first RDATE line stood.
QByteArray withRdates(const QByteArray& series, const QList<QByteArray>& starts);
// A component whose occurrences changed otherwise than by its times (its RRULE, RDATEs or EXDATEs): DTSTAMP and
// LAST-MODIFIED take the stamp, and SEQUENCE counts up, as patchComponent does for changed times.
QByteArray rescheduled(const QByteArray& component, const QDateTime& stamp);
// The TZID of a component's DTSTART; empty for a date, a UTC or a floating start.
QByteArray startZone(const QByteArray& component);
// The wall clock ("yyyyMMddTHHmmss") of a moment in the zone a TZID names: the VTIMEZONE of that name in zones (an
// item's own), the zones libical carries, or the zones the system knows. Empty when no zone of that name is known.
QByteArray wallClockIn(const QDateTime& moment, const QByteArray& tzid, const QByteArray& zones);
// An instance whose RECURRENCE-ID names another occurrence (its series moved), its parameters kept.
QByteArray withRecurrenceId(const QByteArray& instance, const QByteArray& rid);
// The series with its RRULE line the given value (added where it had none, taken out for an empty value); the same
// text when it has that rule.
QByteArray withRule(const QByteArray& series, const QByteArray& rrule);

// Occurrence keys of TaskPiece: "" for a plain item, the RECURRENCE-ID value for an occurrence of a series, and
// for a piece of an item split at midnight its day (yyyy-MM-dd) after "/".
QString occurrenceKey(const QString& rid, const QDate& splitDay);
QString occurrenceRid(const QString& occurrence);

// A TEXT value escaped and a content line folded as RFC 5545 writes them.
QByteArray escapedText(const QString& text);
QByteArray foldedLine(const QByteArray& line, const QByteArray& lineEnd);

} // namespace calendar
