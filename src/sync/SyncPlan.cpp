/*
 * Turns what both sides agreed on, what changed here and what changed on the server into one
 * ordered list of actions. planSync feeds a Plan in three passes: server changes, server removals,
 * then the local changes left over. A pass takes the local change it answers out of a shared
 * table, so a later pass cannot answer it again. compareListing finds the changes and removals
 * from a full listing by etags, and sameContent compares two texts after bringing both to a common
 * form.
 */
#include "SyncPlan.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace davsync::plan {

namespace {

// Keeps pointers into the lists given to the constructor, so both lists must outlive it and stay
// unmodified. Its three passes depend on their order: a removal is judged by the UIDs that the
// changes have already taken.
class Plan {
public:
    Plan(const QList<KnownItem>& known, const QList<LocalChange>& local) {
        for (const KnownItem& k : known) {
            byUid_.insert(k.uid, &k);
            byHref_.insert(k.href, &k);
        }
        for (const LocalChange& l : local)
            local_.insert(l.uid, &l);
    }

    void serverChanged(const ServerItem& s) {
        // The href decides first and the UID only for an href not known yet, which is how an item
        // moved on the server finds its old state. When a known href now carries another UID, the
        // local change may still stand under the old one.
        const KnownItem* k = byHref_.value(s.href, byUid_.value(s.uid));
        takenFromServer_.insert(s.uid);
        const LocalChange* l = takeLocal(s.uid);
        if (k != nullptr && l == nullptr && k->uid != s.uid)
            l = takeLocal(k->uid);
        // Two empty etags prove nothing, so an item without an etag is planned as changed.
        if (k != nullptr && k->etag == s.etag && !k->etag.isEmpty()) {
            // Nothing new on the server after all: what changed here goes out as if the server were silent.
            if (l != nullptr)
                localChanged(*l, k);
            return;
        }
        actions_ << SyncAction{stepForServerChange(s, k, l), s.uid, s.href, s.etag};
    }

    void serverRemoved(const QString& href) {
        const KnownItem* k = byHref_.value(href);
        if (k == nullptr || takenFromServer_.contains(k->uid))
            return; // never known here, or moved to the href of a change already planned
        const LocalChange* l = takeLocal(k->uid);
        // A local change with the agreed hash is a save without effect and does not keep the item
        // from being removed.
        if (l == nullptr || (!l->deleted && l->hash == k->hash))
            actions_ << SyncAction{Step::RemoveLocal, k->uid, href, {}};
        else if (l->deleted)
            actions_ << SyncAction{Step::Forget, k->uid, href, {}};
        else // changed here, removed there: the changed one is kept, as a new item of the server
            actions_ << SyncAction{Step::Upload, k->uid, {}, {}};
    }

    void remainingLocal(const QList<LocalChange>& local) {
        for (const LocalChange& l : local)
            if (local_.contains(l.uid))
                localChanged(*takeLocal(l.uid), byUid_.value(l.uid));
    }

    QList<SyncAction> actions() const { return actions_; }

private:
    const LocalChange* takeLocal(const QString& uid) { return local_.take(uid); }

    static Step stepForServerChange(const ServerItem& s, const KnownItem* k, const LocalChange* l) {
        if (l == nullptr || l->deleted)
            return Step::TakeServer; // changed there alone, or deleted here and changed there: the changed one
        if (l->hash == s.hash || s.sameAsLocal)
            return Step::Agree;
        if (k != nullptr && l->hash == k->hash)
            return Step::TakeServer; // saved here without a change that the server would see
        return Step::TakeServerKeepCopy;
    }

    void localChanged(const LocalChange& l, const KnownItem* k) {
        if (l.deleted)
            actions_ << (k != nullptr ? SyncAction{Step::RemoveOnServer, l.uid, k->href, k->etag}
                                      : SyncAction{Step::Forget, l.uid, {}, {}});
        else if (k != nullptr && k->hash == l.hash)
            actions_ << SyncAction{Step::Agree, l.uid, k->href, k->etag};
        else if (k != nullptr)
            actions_ << SyncAction{Step::Upload, l.uid, k->href, k->etag};
        else
            actions_ << SyncAction{Step::Upload, l.uid, {}, {}};
    }

    QHash<QString, const KnownItem*> byUid_;
    QHash<QString, const KnownItem*> byHref_;
    QHash<QString, const LocalChange*> local_;
    QSet<QString> takenFromServer_;
    QList<SyncAction> actions_;
};

// A content line unfolded, its name in capitals, or empty for a line a writer renews on every write.
QByteArray comparableLine(const QByteArray& line) {
    // The name ends at the first parameter or at the value: "summary;language=en:Hi" becomes
    // "SUMMARY;language=en:Hi", while "dtstamp:..." gives an empty result.
    qsizetype nameEnd = 0;
    while (nameEnd < line.size() && line[nameEnd] != ';' && line[nameEnd] != ':')
        ++nameEnd;
    const QByteArray name = line.left(nameEnd).trimmed().toUpper();
    if (name == "DTSTAMP" || name == "PRODID" || name == "REV")
        return {};
    return name + line.mid(nameEnd);
}

QList<QByteArray> comparableLines(QByteArray text) {
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QList<QByteArray> lines;
    // Lines are unfolded before any is left out, so the continuation of a folded PRODID goes with
    // it and does not remain as a line of its own.
    for (const QByteArray& raw : text.split('\n')) {
        if ((raw.startsWith(' ') || raw.startsWith('\t')) && !lines.isEmpty())
            lines.last() += raw.mid(1);
        else if (!raw.isEmpty())
            lines << raw;
    }
    QList<QByteArray> kept;
    for (const QByteArray& line : lines)
        if (const QByteArray c = comparableLine(line); !c.isEmpty())
            kept << c;
    // Sorting sets the order aside, but repeated lines still count: two equal lines do not match
    // one.
    std::sort(kept.begin(), kept.end());
    return kept;
}

} // namespace

QList<SyncAction> planSync(const QList<KnownItem>& known, const QList<LocalChange>& local,
                           const ServerChanges& server) {
    Plan plan(known, local);
    // An href in both lists counts as changed. An item moved from /a.ics to /b.ics can come as a
    // change of the second and a removal of the first; with the change planned first, the removal
    // finds the UID taken and leaves the item alone.
    QSet<QString> seen;
    for (const ServerItem& s : server.changed)
        if (!seen.contains(s.href)) {
            seen.insert(s.href);
            plan.serverChanged(s);
        }
    for (const QString& href : server.removed)
        if (!seen.contains(href)) {
            seen.insert(href);
            plan.serverRemoved(href);
        }
    plan.remainingLocal(local);
    return plan.actions();
}

ListingComparison compareListing(const QList<KnownItem>& known, const QList<ListedItem>& listing) {
    QHash<QString, QByteArray> knownEtags;
    for (const KnownItem& k : known)
        knownEtags.insert(k.href, k.etag);
    ListingComparison result;
    QSet<QString> listed;
    for (const ListedItem& item : listing) {
        listed.insert(item.href);
        // With "1" known, a listed "1" is skipped and a listed "2" is fetched; an empty etag is
        // fetched whatever is known.
        const auto k = knownEtags.constFind(item.href);
        if (k == knownEtags.constEnd() || k.value() != item.etag || item.etag.isEmpty())
            result.toFetch << item.href;
    }
    for (const KnownItem& k : known)
        if (!listed.contains(k.href) && !k.href.isEmpty())
            result.removed << k.href;
    return result;
}

bool sameContent(const QByteArray& a, const QByteArray& b) {
    return comparableLines(a) == comparableLines(b);
}

} // namespace davsync::plan
