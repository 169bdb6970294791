#pragma once

// What a sync keeps in the personal database: the collections it syncs with, the state of each item at the last sync
// (its href, etag, UID and the hash of the text both sides agreed on), and the journal of the changes made here since,
// which triggers on the calendar's and the contacts' tables write in the writer's own transaction, so that every
// writer is covered (a save, an import, a manager's working copy). Finding the local changes reads the journal, never
// every row. No widgets and no network here.

#include "calendar/TaskItems.h"
#include "contacts/PersonItems.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class TdatMain;

namespace store {
class SqlDatabase;
}

namespace davsync {

// Makes the tables and the journal's triggers when they are missing (the triggers again when they differ from this
// program's), in one transaction. registerSyncSchema has the store call it whenever a personal database is opened.
void createSyncSchema(store::SqlDatabase& db);
void registerSyncSchema();

enum class ItemKind { Task, Person };
QString kindName(ItemKind kind); // "Task", "Person"

// The journal is written only while a collection is set up: a database that never syncs keeps no journal. The first
// sync with a collection compares every item (localItems).
struct SyncCollection {
    QString url;
    QString kind; // "calendar" or "addressbook"
    QString syncToken = {};
    QString ctag = {};
};
QList<SyncCollection> loadCollections(TdatMain& data);
// Adds the collection or replaces its token and ctag.
void saveCollection(TdatMain& data, const SyncCollection& collection);
// The collection goes with the state of its items.
void removeCollection(TdatMain& data, const QString& url);

// An item as both sides last agreed on it.
struct SyncItemState {
    QString collection;
    QString href;
    QString etag;
    QString uid;
    ItemKind kind = ItemKind::Task;
    QByteArray hash; // textHash of the text agreed
};
QList<SyncItemState> collectionItems(TdatMain& data, const QString& collection);
QByteArray textHash(const QByteArray& text); // SHA-256, in hex

// A local item changed or deleted since the last sync: what to send.
struct LocalChange {
    ItemKind kind = ItemKind::Task;
    QString uid;
    bool deleted = false;         // no task or contact shows the UID any more, and the server has it
    QList<qint64> journal;        // the journal rows it answers, cleared when the change is agreed
    calendar::ItemText task = {}; // the text to send, for a task
    contacts::CardText card = {}; // and for a contact
    const QByteArray& text() const { return kind == ItemKind::Task ? task.text : card.text; }
};
// The items the journal names whose text is not the one agreed with the server (or that the server has and that are
// gone here). Journal rows that answer nothing (the sync's own writes, a save that changed nothing sent, a task made
// and deleted between two syncs) are cleared on the way. Cards are written in the version given.
QList<LocalChange> localChanges(TdatMain& data, contacts::VCardVersion version = contacts::VCardVersion::V40);
// Every item of the kind, as for a first sync or after a sync token expired: reads every row.
QList<LocalChange> localItems(TdatMain& data, ItemKind kind,
                              contacts::VCardVersion version = contacts::VCardVersion::V40);

// The server took a change (PUT): its text is kept (so the next text of the unchanged item repeats it byte for byte),
// the item's state is recorded with the etag the server gave, and the journal rows it answers go; one transaction.
void recordSent(TdatMain& data, const LocalChange& change, const QString& collection, const QString& href,
                const QString& etag);
// The server removed an item this side deleted (DELETE), or the item is to be forgotten: its state and the journal
// rows go.
void forgetItem(TdatMain& data, const QString& collection, const QString& href, const QList<qint64>& journal = {});
// Records an agreed state as given (for the engine's own bookkeeping) and clears the journal rows it answers.
void recordAgreed(TdatMain& data, const SyncItemState& state, const QList<qint64>& journal = {});

// Items the server sent (after a multiget), written here as an import would, each with its state: one transaction.
// The journal rows the import itself wrote are cleared with it, so nothing is sent back. An item the database held
// already as it stands writes nothing. A group card (KIND:group) makes or updates its group and its members, and its
// state is recorded by the hash of the server's text: a group goes out with its contacts, as their CATEGORIES.
struct ServerItem {
    QString href;
    QString etag;
    QByteArray text;
};
struct ServerImport {
    QString href;
    QString uid;
    bool written = false;
    QString error; // not empty: the item was not taken (its state is not recorded)
};
QList<ServerImport> importFromServer(TdatMain& data, const SyncCollection& collection, const QList<ServerItem>& items,
                                     contacts::VCardVersion version = contacts::VCardVersion::V40);
// The server no longer has an item: its tasks or contact go here, with its state, in one transaction.
void removeFromServer(TdatMain& data, const QString& collection, const QString& href);

// Changed on both sides: a copy of the local version under a new UID, marked as a conflict copy, recorded here, before
// the server's version is imported. Returns the copy's UID (empty when nothing is left of the local item).
QString keepConflict(TdatMain& data, ItemKind kind, const QString& uid, const QDateTime& when);
struct SyncConflict {
    ItemKind kind = ItemKind::Task;
    QString copyUid;
    QString ofUid;
    QDateTime when;
};
QList<SyncConflict> loadConflicts(TdatMain& data);

// The journal as it stands, oldest first (for the tests and the sync's summary).
struct JournalRow {
    qint64 id = 0;
    ItemKind kind = ItemKind::Task;
    qint64 rowId = 0; // the Task or Person row (for a series' occurrence, the series' row)
    QString uid;      // the UID the row showed when it was written, empty when it had none yet
    bool deleted = false;
};
QList<JournalRow> loadJournal(TdatMain& data);

} // namespace davsync
