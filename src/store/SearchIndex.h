#pragma once

// The search over notes, tasks and contacts: SQLite FTS5 tables of our own beside the five tables of a personal
// database (docs/storage.md, "Search"). No widgets here.
//
// Tasks and contacts are kept in step by triggers on Task and Person, so that every writer (a save, an import, a
// manager's working copy, a rescue) updates the index in its own transaction. A note's body is in the note format,
// which SQL cannot read: the notebook's save puts its notes here (putNote, removeNote) in the save's transaction.
//
// The tables are contentless: they hold the index and no copy of the text, so a row leaves the index by the text it
// was indexed with, which the triggers have (old.*) and the notebook makes again from the row before it changes.
// A long note is indexed in pieces cut by their own text, so that a save indexes again only the pieces it changed.
// A database written before the index, or by a rescue, is indexed by SearchBuild, batch by batch in the order of the
// Ids; the rows beyond the batch done so far are left to it, by the triggers and by putNote alike.

#include "Sqlite.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace store {

enum class SearchKind { Note, Task, Contact };

// Makes the tables, their triggers and the state of their building when they are missing, in one transaction (or
// makes them again when they were made by another edition of the index). Called whenever a personal database is
// opened.
void createSearchIndex(SqlDatabase& db);

// True when a character belongs to a script written without spaces between words (Chinese, Japanese, Thai, Lao,
// Khmer, Myanmar): words of those are found as substrings, not by their beginnings.
bool isSpaceless(char32_t c);

// What the index holds of a note: its name and its body as plain text. Each character of a script without spaces
// is a word of its own there (spacedText), so a word of such a script is found as a phrase of its characters.
struct NoteSearchText {
    QString name;
    QString body;
    bool operator==(const NoteSearchText&) const = default;
};
QString spacedText(const QString& text);

// True when the index has taken this note in (it may still be building); false when the building is to reach it.
bool noteIndexed(SqlDatabase& db, qint64 id);
// Replaces what the index holds of a note; `before` is what it was indexed with, nothing for a new note. Inside the
// caller's transaction. Does nothing for a note the building has not reached.
void putNote(SqlDatabase& db, qint64 id, const std::optional<NoteSearchText>& before, const NoteSearchText& now);
void removeNote(SqlDatabase& db, qint64 id, const NoteSearchText& before);

// Indexes what a database holds beyond the index, one short transaction at a time, on a connection of its own (so
// on a thread of its own): a save waits for one batch at most.
class SearchBuild {
public:
    using NoteText = std::function<NoteSearchText(const QString& name, const QByteArray& text)>;
    SearchBuild(const QString& path, NoteText noteText);
    // Indexes one batch; false once everything is indexed.
    bool step();
    // What is indexed of all rows, 0 to 1.
    double progress();

private:
    bool stepKind(SearchKind kind);
    SqlDatabase db_;
    NoteText noteText_;
};
// True when every row of every kind is indexed.
bool searchIndexComplete(SqlDatabase& db);

// A word the user typed: found by its beginning, or as a substring when it holds a character of a script without
// spaces. Words without a letter or a digit are left out, so any text typed is a search and none is an error.
struct SearchTerm {
    QString text;
    bool spaceless = false;
};
QList<SearchTerm> searchTerms(const QString& typed);

// The unsaved notes of the notebook's working copy, found in place of what the index holds of them.
struct NoteDraft {
    qint64 id = 0;
    bool deleted = false;
    NoteSearchText text; // as the note holds it (not spaced)
};

struct SearchHit {
    SearchKind kind = SearchKind::Note;
    qint64 id = 0;
    double rank = 0; // bm25: lower is better
};

class WordTokenizer;

// The notes, tasks and contacts that hold every term, each kind best first, at most `limit` of each. Drafts are
// asked for only when the connection wrote something since they were last asked for.
class SearchQuery {
public:
    using Drafts = std::function<QList<NoteDraft>()>;
    explicit SearchQuery(SqlDatabase& db, Drafts drafts = {});
    QList<SearchHit> find(const QList<SearchTerm>& terms, int limit);

private:
    // The words typed: all of them, those of one or two letters (as the index spells them), and the others.
    struct Words {
        QList<SearchTerm> all;
        QList<SearchTerm> others;
        QList<QByteArray> shortWords;
        bool ranked() const;
    };
    QList<SearchHit> findNotes(const Words& words, int limit);
    QList<SearchHit> savedNotes(const Words& words, int limit);
    QList<SearchHit> notesOf(const QString& table, const QString& rank, const QString& where,
                             const std::function<void(SqlStatement&)>& bind, int limit, bool ranked, bool onePieceOnly);
    QString noteFilters(const Words& words) const;
    QList<SearchHit> findTasks(WordTokenizer& tokenizer, const Words& words, int limit);
    QList<SearchHit> findRows(SearchKind kind, const QList<SearchTerm>& terms, int limit, bool ranked);
    SqlStatement rowsMatching(SearchKind kind, const QList<SearchTerm>& terms, int limit, bool ranked);
    void refreshDrafts();
    SqlDatabase& db_;
    Drafts drafts_;
    qint64 draftsAt_ = -1;
    QList<qint64> draftIds_;
};

// The words of text around the first match of the terms, HTML-escaped, each match in <b>; the text's beginning when
// nothing in it matches (a contact found by a phone number's digits).
QString markedSnippet(const QString& text, const QList<SearchTerm>& terms, int width = 80);
// The first match of the terms in text, as its place and length in text; nothing when none matches.
struct TextMatch {
    qsizetype begin = 0;
    qsizetype length = 0;
};
std::optional<TextMatch> firstMatch(const QString& text, const QList<SearchTerm>& terms);

// Texts the search shows of a task and a contact, read with the query layer's texts: the title and the text the
// snippet is taken from, and the place.
struct SearchShown {
    QString title;
    QString text;
    QString place;
};
std::optional<SearchShown> taskShown(SqlDatabase& db, qint64 id);
std::optional<SearchShown> contactShown(SqlDatabase& db, qint64 id);
// The task's day, for opening it.
QString taskDay(SqlDatabase& db, qint64 id);

} // namespace store
