#pragma once

// What one sync of a collection does with each item, decided from three lists alone: what both sides agreed on at
// the last sync, what changed here since (the journal) and what changed on the server since (its answer to
// sync-collection, or a full listing compared by etags). No network and no database here, so that every rule can be
// read in one place and tested by a table.
//
// The rules, as the manual states them:
// - changed on one side only: that side's version goes to the other;
// - changed on both sides: the server's version takes the place, the local one is kept as a copy beside it marked as
//   a conflict (unless both now say the same);
// - deleted on one side and changed on the other: the changed one is kept;
// - deleted on both: forgotten.

#include <QByteArray>
#include <QList>
#include <QString>

namespace davsync::plan {

// An item as the last sync left it: where it lives on the server and the hash of the text both sides agreed on.
struct KnownItem {
    QString uid;
    QString href;
    QByteArray etag;
    QByteArray hash;
};

// A change made here since the last sync: the item's text now hashes to `hash`, or the item is gone.
struct LocalChange {
    QString uid;
    bool deleted = false;
    QByteArray hash;
};

// An item the server holds that changed since the last sync (fetched, so its UID and text are known).
// `sameAsLocal` tells that its text says what the local item's text says now (sameContent), byte for byte or as a
// server re-serialised it: so a PUT whose answer never came (the program or the network stopped during it) is
// recognised on the server, and an item both sides hold before their first sync is not doubled.
struct ServerItem {
    QString href;
    QByteArray etag;
    QString uid;
    QByteArray hash;
    bool sameAsLocal = false;
};

enum class Step {
    TakeServer,         // the server's text goes into the database; agreed
    TakeServerKeepCopy, // the same, after the local version is kept as a conflict copy under a new UID
    RemoveLocal,        // the server removed it: the tasks or contact go here too; forgotten
    Upload,             // PUT the local text (If-Match the known etag, or If-None-Match for a new item)
    RemoveOnServer,     // DELETE with If-Match the known etag; forgotten once done
    Agree,              // both sides say the same: the known state takes the local hash, nothing is sent
    Forget,             // no side holds it any more: the known state and the journal rows go
};

struct SyncAction {
    Step step;
    QString uid;
    QString href;    // where it lives on the server; for a new upload empty (the sync names it)
    QByteArray etag; // the etag a write is conditional on; empty for a new upload
};

struct ServerChanges {
    QList<ServerItem> changed;
    QStringList removed; // hrefs
};

// The actions of one sync, in the order they are to be done: what the server changed first (each item once), then
// what changed here alone. Every local change is answered by exactly one action.
QList<SyncAction> planSync(const QList<KnownItem>& known, const QList<LocalChange>& local, const ServerChanges& server);

// Without a sync token (or with one the server no longer takes) the server's whole listing is compared with what
// is known: the hrefs to fetch (new, or with another etag) and those removed since.
struct ListedItem {
    QString href;
    QByteArray etag;
};
struct ListingComparison {
    QStringList toFetch;
    QStringList removed;
};
ListingComparison compareListing(const QList<KnownItem>& known, const QList<ListedItem>& listing);

// Whether two iCalendar or vCard texts say the same once a server's re-serialising is set aside: lines unfolded,
// line ends and the order of lines ignored, property names in any letter case, and the lines a writer renews
// (DTSTAMP, PRODID, REV) left out.
bool sameContent(const QByteArray& a, const QByteArray& b);

} // namespace davsync::plan
