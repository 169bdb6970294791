/*
 * Answers typed searches and builds a missing index in the background. SearchResults turns the
 * hits of the index query into displayable rows, looking up title and place by kind. SearchBuilder
 * works in batches on its own thread, shares only atomics with the rest while it runs, and deletes
 * itself when the thread ends.
 */
#include "Search.h"

#include "notebook/NoteSearch.h"
#include "store/Data.h"
#include "store/Errors.h"

#include <QPointer>

namespace {

// Becomes null by itself when the builder is deleted, so a later startIfNeeded can create another.
QPointer<SearchBuilder> theBuilder;
// Compared with the low byte of an error code, where SQLite keeps the primary code: the extended
// code 517 also gives 5.
constexpr int BusyCode = 5; // SQLITE_BUSY, the engine's code of a lock held too long

} // namespace

SearchResults::SearchResults(TdatMain& data)
    : data_(data), query_(data.dbMain.db(), [&data] { return notebook::noteDrafts(data); }) {}

QList<SearchResult> SearchResults::find(const QString& typed, int limit) {
    const QList<store::SearchTerm> terms = store::searchTerms(typed);
    QList<SearchResult> results;
    store::SqlDatabase& db = data_.dbMain.db();
    for (const store::SearchHit& hit : query_.find(terms, limit)) {
        std::optional<store::SearchShown> shown;
        switch (hit.kind) {
        case store::SearchKind::Note:
            shown = notebook::noteShown(data_, hit.id);
            break;
        case store::SearchKind::Task:
            shown = store::taskShown(db, hit.id);
            break;
        case store::SearchKind::Contact:
            shown = store::contactShown(db, hit.id);
            break;
        }
        // A hit whose row yields nothing to show is skipped, so fewer results than hits can come
        // back.
        if (shown)
            results.append({hit.kind, hit.id, shown->title, shown->place, store::markedSnippet(shown->text, terms)});
    }
    return results;
}

SearchBuilder* SearchBuilder::startIfNeeded(TdatMain& data) {
    if (theBuilder)
        return theBuilder;
    bool complete = true;
    // A failed check returns null too, after runReported has dealt with the error.
    if (!runReported([&] { complete = store::searchIndexComplete(data.dbMain.db()); }) || complete)
        return nullptr;
    theBuilder = new SearchBuilder(data.dbMain.db().path());
    return theBuilder;
}

SearchBuilder* SearchBuilder::running() {
    return theBuilder;
}

SearchBuilder::SearchBuilder(const QString& path) : path_(path) {
    thread_ = QThread::create([this] { run(); });
    connect(thread_, &QThread::finished, this, &SearchBuilder::finished);
    connect(thread_, &QThread::finished, this, &QObject::deleteLater);
    thread_->start(QThread::LowPriority);
}

SearchBuilder::~SearchBuilder() {
    // The thread uses this object's members, so it must have ended before they go; the wait lasts
    // until the current batch or pause is over.
    stop_ = true;
    thread_->wait();
    delete thread_;
}

void SearchBuilder::run() {
    try {
        store::SearchBuild build(path_, &notebook::noteSearchText);
        percent_ = int(build.progress() * 100);
        emit progressed(percent_);
        while (!stop_) {
            try {
                if (!build.step())
                    break;
            } catch (const store::StoreError& error) {
                // A long write of the program's own held the lock beyond the busy wait: the batch is tried again.
                if ((error.code() & 0xff) != BusyCode)
                    throw;
                QThread::msleep(100);
            }
            percent_ = int(build.progress() * 100);
            emit progressed(percent_);
        }
        percent_ = 100;
    } catch (const store::StoreError& error) {
        // The text is copied because the lambda runs later, on the application's thread, when the
        // exception no longer exists.
        const QString text = error.text();
        QMetaObject::invokeMethod(
            qApp, [text] { store::reportError(text); }, Qt::QueuedConnection);
    }
}
