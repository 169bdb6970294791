#include "Sync.h"

#include "SyncPlan.h"

#include "core/Clock.h"
#include "core/ContentLines.h"
#include "store/Sqlite.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <exception>

namespace davsync {

namespace {

// A sync that meets items changed on the server while it wrote them (a PUT or DELETE refused for its etag) takes
// them in and goes on, at most this many times over.
constexpr int MaxRounds = 3;

struct Collection {
    QString href;
    ItemKind kind;
    CollectionKind davKind;
};

QString contentType(ItemKind kind) {
    return kind == ItemKind::Task ? QStringLiteral("text/calendar; charset=utf-8")
                                  : QStringLiteral("text/vcard; charset=utf-8");
}

// The server's etags as they stand in the state table, byte for byte.
QByteArray etagBytes(const QString& etag) {
    return etag.toUtf8();
}

class CollectionSync {
public:
    CollectionSync(DavClient& dav, LocalSide& local, const Collection& collection, SyncReport& report)
        : dav_(dav), local_(local), collection_(collection), report_(report) {}

    // One round; false when the sync must stop (report_.error says why). `again` is set when the server refused a
    // write for a change of its own, to be taken in by another round.
    bool round(bool& again) {
        again = false;
        SyncCollection stored;
        if (!loadCollection(stored))
            return false;
        known_ = local_.call([&](TdatMain& d) { return collectionItems(d, collection_.href); });
        knownHrefs_.clear();
        for (const SyncItemState& k : known_)
            knownHrefs_.insert(decodedPath(k.href), k.href);
        QList<DavEtag> changed;
        QStringList removed;
        QString token;
        if (!serverChanges(stored, changed, removed, token))
            return false;
        QList<DavResource> fetched;
        if (!fetch(changed, fetched))
            return false;
        // Until a sync has come to its end the journal does not hold everything (the items made before the
        // collection was set up have no rows in it): every item here is compared. A server that keeps no sync token
        // is so compared at every sync.
        const bool first = stored.syncToken.isEmpty();
        const QList<LocalChange> local = localChangesOfKind(first);
        const QList<plan::SyncAction> actions = planned(fetched, removed, local);
        if (!carryOut(actions, fetched, local, stored, again))
            return false;
        // Every change the token reported is in: the next sync asks from here.
        stored.syncToken = token;
        local_.call([&](TdatMain& d) { saveCollection(d, stored); });
        return true;
    }

private:
    bool loadCollection(SyncCollection& stored) {
        const QList<SyncCollection> all = local_.call([](TdatMain& d) { return loadCollections(d); });
        for (const SyncCollection& c : all)
            if (c.url == collection_.href) {
                stored = c;
                return true;
            }
        // The journal is written from now on: what changes during this first sync is sent by the next.
        stored = SyncCollection{collection_.href, collection_.kind == ItemKind::Task ? QStringLiteral("calendar")
                                                                                     : QStringLiteral("addressbook")};
        local_.call([&](TdatMain& d) { saveCollection(d, stored); });
        return true;
    }

    // An href of the server in the form it is known by here, where it names a known item: a server may write the
    // same path with other escapes than it was first given or sent in.
    QString knownForm(const QString& href) const { return knownHrefs_.value(decodedPath(href), href); }

    // What changed on the server: by the sync token where the server keeps one, otherwise (or when it forgot the
    // token) by comparing every etag with the known ones.
    bool serverChanges(const SyncCollection& stored, QList<DavEtag>& changed, QStringList& removed, QString& token) {
        DavChanges changes = dav_.syncCollection(collection_.href, stored.syncToken);
        if (changes.error.ok() && !changes.tokenInvalid && !stored.syncToken.isEmpty()) {
            for (DavEtag e : changes.changed) {
                e.href = knownForm(e.href);
                changed << e;
            }
            for (const QString& href : changes.removed)
                removed << knownForm(href);
            token = changes.token;
            return true;
        }
        if (changes.tokenInvalid) {
            report_.tokenExpired = true;
            changes = dav_.syncCollection(collection_.href, QString());
        }
        QList<DavEtag> listing;
        if (changes.error.ok() && !changes.tokenInvalid) {
            listing = changes.changed;
            token = changes.token;
        } else if (changes.error.kind == DavError::Kind::Auth || changes.error.kind == DavError::Kind::Tls ||
                   changes.error.kind == DavError::Kind::Network || changes.error.kind == DavError::Kind::Timeout) {
            report_.error = changes.error;
            return false;
        } else {
            // A server without sync-collection: its listing, and no token.
            const DavListing all = dav_.listEtags(collection_.href);
            if (!all.error.ok()) {
                report_.error = all.error;
                return false;
            }
            listing = all.items;
        }
        QList<plan::KnownItem> known;
        for (const SyncItemState& k : known_)
            known << plan::KnownItem{k.uid, k.href, etagBytes(k.etag), k.hash};
        QList<plan::ListedItem> listed;
        QHash<QString, DavEtag> byHref;
        for (DavEtag e : listing) {
            e.href = knownForm(e.href);
            listed << plan::ListedItem{e.href, etagBytes(e.etag)};
            byHref.insert(e.href, e);
        }
        const plan::ListingComparison comparison = plan::compareListing(known, listed);
        for (const QString& href : comparison.toFetch)
            changed << byHref.value(href);
        removed = comparison.removed;
        return true;
    }

    // The changed items whose etag is not the one known already (the sync's own writes come back in the report).
    bool fetch(const QList<DavEtag>& changed, QList<DavResource>& fetched) {
        QHash<QString, QString> knownEtags;
        for (const SyncItemState& k : known_)
            knownEtags.insert(k.href, k.etag);
        QStringList hrefs;
        for (const DavEtag& e : changed)
            if (e.etag.isEmpty() || knownEtags.value(e.href) != e.etag)
                hrefs << e.href;
        if (hrefs.isEmpty())
            return true;
        const DavItems items = dav_.multiget(collection_.href, hrefs, collection_.davKind);
        if (!items.error.ok()) {
            report_.error = items.error;
            return false;
        }
        fetched = items.items;
        for (DavResource& r : fetched)
            r.href = knownForm(r.href);
        return true;
    }

    QList<LocalChange> localChangesOfKind(bool first) {
        const contacts::VCardVersion version = contacts::VCardVersion::V30;
        QList<LocalChange> all = local_.call(
            [&](TdatMain& d) { return first ? localItems(d, collection_.kind, version) : localChanges(d, version); });
        all.removeIf([&](const LocalChange& c) { return c.kind != collection_.kind; });
        return all;
    }

    QList<plan::SyncAction> planned(const QList<DavResource>& fetched, const QStringList& removed,
                                    const QList<LocalChange>& local) {
        QList<plan::KnownItem> known;
        for (const SyncItemState& k : known_)
            known << plan::KnownItem{k.uid, k.href, etagBytes(k.etag), k.hash};
        QHash<QString, const LocalChange*> localByUid;
        QList<plan::LocalChange> changes;
        for (const LocalChange& c : local) {
            localByUid.insert(c.uid, &c);
            changes << plan::LocalChange{c.uid, c.deleted, c.deleted ? QByteArray() : textHash(c.text())};
        }
        plan::ServerChanges server;
        for (const DavResource& r : fetched) {
            const QString uid = itemUid(r.data);
            const LocalChange* here = localByUid.value(uid);
            const bool same = here != nullptr && !here->deleted && plan::sameContent(r.data, here->text());
            server.changed << plan::ServerItem{r.href, etagBytes(r.etag), uid, textHash(r.data), same};
        }
        server.removed = removed;
        return plan::planSync(known, changes, server);
    }

    bool carryOut(const QList<plan::SyncAction>& actions, const QList<DavResource>& fetched,
                  const QList<LocalChange>& local, const SyncCollection& stored, bool& again) {
        QHash<QString, const DavResource*> fetchedByHref;
        for (const DavResource& r : fetched)
            fetchedByHref.insert(r.href, &r);
        QHash<QString, const LocalChange*> localByUid;
        for (const LocalChange& c : local)
            localByUid.insert(c.uid, &c);
        QHash<QString, const SyncItemState*> knownByUid;
        for (const SyncItemState& k : known_)
            knownByUid.insert(k.uid, &k);

        QList<ServerItem> toTake;
        QList<DavPut> puts;
        QList<const LocalChange*> putChanges;
        for (const plan::SyncAction& a : actions) {
            const LocalChange* here = localByUid.value(a.uid);
            const QList<qint64> journal = here != nullptr ? here->journal : QList<qint64>{};
            switch (a.step) {
            case plan::Step::TakeServerKeepCopy:
                local_.call([&](TdatMain& d) { keepConflict(d, collection_.kind, a.uid, core::now()); });
                ++report_.conflicts;
                again = true; // the copy, a new item here, goes to the server in the next round
                [[fallthrough]];
            case plan::Step::TakeServer:
                if (const DavResource* r = fetchedByHref.value(a.href))
                    toTake << ServerItem{r->href, r->etag, r->data};
                break;
            case plan::Step::RemoveLocal:
                local_.call([&](TdatMain& d) { removeFromServer(d, collection_.href, a.href); });
                ++report_.removedHere;
                break;
            case plan::Step::Upload:
                if (here != nullptr && !here->deleted) {
                    // A new item is named by its UID, so that a PUT repeated after a cut names the same resource.
                    const QString href =
                        a.href.isEmpty() ? itemHref(collection_.href, a.uid, collection_.davKind) : a.href;
                    puts << DavPut{href, here->text(), contentType(collection_.kind), QString::fromUtf8(a.etag)};
                    putChanges << here;
                }
                break;
            case plan::Step::RemoveOnServer: {
                const DavError removedThere = dav_.remove(a.href, QString::fromUtf8(a.etag));
                if (removedThere.kind == DavError::Kind::Precondition) {
                    again = true; // changed there meanwhile: the next round brings it back
                } else if (!removedThere.ok()) {
                    report_.error = removedThere;
                    return false;
                } else {
                    local_.call([&](TdatMain& d) { forgetItem(d, collection_.href, a.href, journal); });
                    ++report_.removedThere;
                }
                break;
            }
            case plan::Step::Agree: {
                SyncItemState state{collection_.href,          a.href,
                                    QString::fromUtf8(a.etag), a.uid,
                                    collection_.kind,          here != nullptr ? textHash(here->text()) : QByteArray()};
                if (state.hash.isEmpty())
                    if (const SyncItemState* k = knownByUid.value(a.uid))
                        state.hash = k->hash;
                local_.call([&](TdatMain& d) { recordAgreed(d, state, journal); });
                break;
            }
            case plan::Step::Forget:
                local_.call([&](TdatMain& d) { forgetItem(d, collection_.href, a.href, journal); });
                break;
            }
        }
        if (!toTake.isEmpty()) {
            const QList<ServerImport> taken = local_.call(
                [&](TdatMain& d) { return importFromServer(d, stored, toTake, contacts::VCardVersion::V30); });
            for (const ServerImport& t : taken) {
                if (!t.error.isEmpty())
                    report_.notes << QStringLiteral("%1: %2").arg(t.href, t.error);
                else if (t.written)
                    ++report_.received;
            }
        }
        return send(puts, putChanges, again);
    }

    bool send(const QList<DavPut>& puts, const QList<const LocalChange*>& changes, bool& again) {
        if (puts.isEmpty())
            return true;
        const QList<DavPutResult> results = dav_.putMany(puts);
        for (qsizetype i = 0; i < results.size() && i < puts.size(); ++i) {
            const DavPutResult& r = results[i];
            if (r.error.kind == DavError::Kind::Precondition) {
                again = true; // the server's version comes in the next round, with the rules of a conflict
                continue;
            }
            if (!r.error.ok()) {
                report_.error = r.error;
                return false;
            }
            local_.call([&](TdatMain& d) { recordSent(d, *changes[i], collection_.href, puts[i].href, r.etag); });
            ++report_.sent;
        }
        return true;
    }

    DavClient& dav_;
    LocalSide& local_;
    Collection collection_;
    SyncReport& report_;
    QList<SyncItemState> known_;
    QHash<QString, QString> knownHrefs_; // by decodedPath
};

QString countText(int n, const char* what) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(what));
}

} // namespace

void LocalSide::run(const std::function<void()>& step) {
    if (QThread::currentThread() == home_->thread()) {
        step();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        home_,
        [&] {
            try {
                step();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

SyncReport runSync(DavClient& dav, LocalSide& local, const SyncSettings& settings) {
    SyncReport report;
    const QList<Collection> collections = [&] {
        QList<Collection> list;
        if (!settings.calendar.isEmpty())
            list << Collection{settings.calendar, ItemKind::Task, CollectionKind::Calendar};
        if (!settings.addressBook.isEmpty())
            list << Collection{settings.addressBook, ItemKind::Person, CollectionKind::AddressBook};
        return list;
    }();
    try {
        for (const Collection& c : collections) {
            CollectionSync sync(dav, local, c, report);
            bool again = true;
            for (int round = 0; again && round < MaxRounds; ++round)
                if (!sync.round(again))
                    return report;
        }
    } catch (const store::StoreError& error) {
        report.error =
            DavError{DavError::Kind::Garbage,
                     0,
                     QStringLiteral("The sync stopped: the database could not be written (%1).").arg(error.text()),
                     {}};
    }
    return report;
}

QString SyncReport::summary() const {
    if (!succeeded())
        return error.text;
    QStringList parts;
    if (received > 0)
        parts << countText(received, "received");
    if (sent > 0)
        parts << countText(sent, "sent");
    if (removedHere > 0)
        parts << countText(removedHere, "removed here");
    if (removedThere > 0)
        parts << countText(removedThere, "removed on the server");
    if (conflicts > 0)
        parts << QStringLiteral("%1 changed on both sides (the local version is kept as a copy)").arg(conflicts);
    QString text = parts.isEmpty() ? QStringLiteral("Synced: nothing had changed.")
                                   : QStringLiteral("Synced: %1.").arg(parts.join(QStringLiteral(", ")));
    if (!notes.isEmpty())
        text += QStringLiteral(" %1 not taken from the server.").arg(notes.size());
    return text;
}

QString itemUid(const QByteArray& text) {
    for (const QByteArrayView logical : core::logicalLines(text)) {
        const QByteArray line = core::unfoldedLine(logical).trimmed();
        if (!line.toUpper().startsWith("UID"))
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || (line.size() > 3 && line[3] != ':' && line[3] != ';'))
            continue;
        QString uid = QString::fromUtf8(line.mid(colon + 1)).trimmed();
        if (uid.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive))
            uid = uid.mid(9);
        return uid;
    }
    return {};
}

} // namespace davsync
