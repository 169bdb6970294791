#pragma once

// Tasks one item at a time, as a calendar server keeps them: the tasks of one UID (a series with the rows of its
// overridden occurrences, an event split at midnight, a plain task) are one VCALENDAR of their own, written and read
// by the same functions as an iCalendar file (ICalendar, TaskInterchange). No widgets here.

#include "ICalendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TdatMain;

namespace calendar {

// The VCALENDAR an export would write for one item: its kept text byte for byte while its tasks are as it gave them,
// otherwise with the changed fields written anew; a task made here goes out with the UID an export gives it.
struct ItemText {
    QString uid;
    QByteArray text;           // empty when no task shows the UID
    QList<IcsWritten> written; // what the text wrote anew, to be kept once the server has it (keepItemText)
};
ItemText itemText(TdatMain& data, const QString& uid);
// The same for many items, the tasks read once; in the order of the UIDs, one for each.
QList<ItemText> itemTexts(TdatMain& data, const QStringList& uids);
// What the text wrote anew becomes the kept item, so that the next itemText of the unchanged item repeats it byte for
// byte.
void keepItemText(TdatMain& data, const ItemText& item);

// The UID of the item each task shows (a row that stands in for an occurrence: its series' item). A task made here
// and never exported gets one, kept, as an export gives it. Tasks that are gone are left out.
QHash<qint64, QString> itemUids(TdatMain& data, const QList<qint64>& taskIds);
// The tasks that show the item, the row of a series first; empty when none is left.
QList<qint64> itemTasks(TdatMain& data, const QString& uid);

// Reads the VCALENDAR of one item and writes its tasks as an import of a file would (a series as a series; what a
// series row cannot hold whole brings its occurrences of the year before and the year after today). An item already
// held as the text says (its kept text the same and every task as its view) writes nothing.
struct ItemImport {
    QString uid;
    QList<qint64> taskIds;
    bool written = false; // false when nothing was written
    QString error;        // not empty: the text holds no item, or more than one UID; nothing was written
    QList<IcsNote> notes; // what the rows could not hold
};
ItemImport importItem(TdatMain& data, const QByteArray& text);
// Many items in one transaction; one result for each text, in their order. Errors of the store come as
// store::StoreError, with nothing written.
QList<ItemImport> importItems(TdatMain& data, const QList<QByteArray>& texts);

// Removes the tasks of an item (a series with its occurrences, the pieces of a split event) as deleting them here
// does; the item's kept text goes with its last task. Returns how many rows went.
int removeItem(TdatMain& data, const QString& uid);

// Before the server's version takes an item's place: a copy of the local item under a new UID, its tasks' content
// beginning with conflictCopyLine(when). Returns the copy's UID, empty when no task shows the item.
QString keepConflictCopy(TdatMain& data, const QString& uid, const QDateTime& when);
QString conflictCopyLine(const QDateTime& when);

} // namespace calendar
