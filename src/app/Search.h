#pragma once

// The search over notes, tasks and contacts as the search window shows it: each result with its title, its place
// and its matching words (store/SearchIndex.h), and the building of an index a database lacks, on a thread of its
// own. No widgets here.

#include "store/SearchIndex.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class TdatMain;

struct SearchResult {
    store::SearchKind kind = store::SearchKind::Note;
    qint64 id = 0;
    QString title;
    QString place;
    QString snippet; // HTML, the matches in <b>
};

class SearchResults {
public:
    explicit SearchResults(TdatMain& data);
    // The results of the typed text, notes first, then tasks, then contacts, each kind best first. The notes of the
    // notebook's working copy are found as it holds them.
    QList<SearchResult> find(const QString& typed, int limit = 30);

private:
    TdatMain& data_;
    store::SearchQuery query_;
};

// Builds what the index lacks on a connection and thread of its own; the search meanwhile finds what is built.
class SearchBuilder : public QObject {
    Q_OBJECT
public:
    // The builder of the personal database's index, started once when it is not complete; null when it is.
    static SearchBuilder* startIfNeeded(TdatMain& data);
    static SearchBuilder* running();
    ~SearchBuilder() override;
    int percent() const { return percent_.load(); }

signals:
    void progressed(int percent);
    // The index is complete, or the building stopped at an error (already shown) and is left for the next start.
    void finished();

private:
    explicit SearchBuilder(const QString& path);
    void run();
    QString path_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> percent_{0};
};
