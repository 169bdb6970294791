#include "SearchIndex.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace store {

namespace {

// Raised whenever what the index holds of a row changes; a file indexed by another edition is indexed again.
constexpr int SearchEdition = 4;
constexpr qint64 Everything = std::numeric_limits<qint64>::max(); // the building's next Id once it is done

// The word tables have no prefix index: one of a single letter makes the index 54 % of its text instead of 33 %
// (bench_search). A word of one or two letters, which begins the words of most rows, is looked for apart (shortWord):
// in the initials of a note's pieces (NoteSearchInitials), in the text of the newest tasks; the contacts, a few
// thousand, are asked by the word as a prefix.
const QString Tokenizer = QStringLiteral("unicode61 remove_diacritics 2");
const QString WordTokens = QStringLiteral("tokenize = '%1'").arg(Tokenizer);
// The working copy's few notes keep a prefix index of one letter, which costs nothing on the file.
const QString DraftTokens = QStringLiteral("tokenize = '%1', prefix = '1'").arg(Tokenizer);
// Of the newest rows, this many are read for a short word before the index itself is asked: a letter that begins a
// word in fewer than one row of sixteen is rare enough for the index to list quickly.
constexpr int ShortWordRows = 480;
// The characters of scripts without spaces (isSpaceless) as a GLOB class, which compares code points.
const QString SpacelessGlob = QString::fromUtf8("'*[\u0E00-\u0EFF\u1000-\u109F\u1780-\u17FF\u3040-\u30FF\u3400-"
                                                "\u4DBF\u4E00-\u9FFF\uF900-\uFAFF\uFF66-\uFF9F]*'");

QString kindName(SearchKind kind) {
    switch (kind) {
    case SearchKind::Note:
        return QStringLiteral("Note");
    case SearchKind::Task:
        return QStringLiteral("Task");
    case SearchKind::Contact:
        break;
    }
    return QStringLiteral("Person");
}

} // namespace

// The words of a text as the word tables make them (the tables' own tokenizer: accents removed, one case), UTF-8.
class WordTokenizer {
public:
    explicit WordTokenizer(SqlDatabase& db) {
        fts5_api* api = nullptr;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.handle(), "SELECT fts5(?1)", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
            sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        void* context = nullptr;
        const QByteArray name = Tokenizer.section(QLatin1Char(' '), 0, 0).toLatin1();
        QList<QByteArray> args = Tokenizer.section(QLatin1Char(' '), 1).toLatin1().split(' ');
        QList<const char*> argv;
        for (const QByteArray& arg : args)
            argv << arg.constData();
        if (api == nullptr || api->xFindTokenizer(api, name.constData(), &context, &module_) != SQLITE_OK ||
            module_.xCreate(context, argv.data(), int(argv.size()), &tokenizer_) != SQLITE_OK)
            throw StoreError(QStringLiteral("The search cannot read words: the engine lacks its %1 tokenizer.")
                                 .arg(QString::fromLatin1(name)));
    }
    ~WordTokenizer() { module_.xDelete(tokenizer_); }
    WordTokenizer(const WordTokenizer&) = delete;
    WordTokenizer& operator=(const WordTokenizer&) = delete;

    // Calls word with each word of text until it answers false.
    void eachWord(const QByteArray& text, const std::function<bool(QByteArrayView)>& word, bool query = false) {
        auto call = [](void* self, int, const char* token, int size, int, int) {
            return (*static_cast<const std::function<bool(QByteArrayView)>*>(self))(QByteArrayView(token, size))
                       ? SQLITE_OK
                       : SQLITE_DONE;
        };
        module_.xTokenize(tokenizer_, const_cast<std::function<bool(QByteArrayView)>*>(&word),
                          query ? FTS5_TOKENIZE_QUERY : FTS5_TOKENIZE_DOCUMENT, text.constData(), int(text.size()),
                          call);
    }
    QList<QByteArray> words(const QString& text, bool query = false) {
        QList<QByteArray> found;
        eachWord(
            text.toUtf8(),
            [&](QByteArrayView word) {
                found << word.toByteArray();
                return true;
            },
            query);
        return found;
    }

private:
    fts5_tokenizer module_{};
    Fts5Tokenizer* tokenizer_ = nullptr;
};

namespace {

// The first n characters of a UTF-8 word (fewer when it is shorter).
QByteArrayView leadingCharacters(QByteArrayView word, int n) {
    qsizetype end = 0;
    for (int count = 0; end < word.size() && count < n; ++count)
        for (++end; end < word.size() && (uchar(word.at(end)) & 0xC0) == 0x80;)
            ++end;
    return word.first(end);
}

qsizetype characterCount(QByteArrayView word) {
    qsizetype count = 0;
    for (const char c : word)
        count += (uchar(c) & 0xC0) != 0x80;
    return count;
}

// What NoteSearchInitials holds of a piece of a note (below): the first letter and the first two letters of each of
// its words, each once; words of a script without spaces are found by the word table itself. Letters of ASCII are
// marked in tables, the words of a note being read once more here.
QString initialsOf(WordTokenizer& tokenizer, const NoteSearchText& text) {
    std::vector<bool> ascii(128 * 129, false); // a letter alone at [c * 129 + 128], two at [c * 129 + second]
    QSet<QByteArray> others;
    const auto take = [&](QByteArrayView word) {
        const uchar first = uchar(word.at(0));
        const uchar second = word.size() > 1 ? uchar(word.at(1)) : 0;
        if (first < 0x80) {
            ascii[first * 129 + 128] = true;
            if (second != 0 && second < 0x80)
                ascii[first * 129 + second] = true;
            else if (second != 0)
                others.insert(leadingCharacters(word, 2).toByteArray());
            return true;
        }
        const QByteArrayView letter = leadingCharacters(word, 1);
        if (isSpaceless(QString::fromUtf8(letter).toUcs4().value(0)))
            return true;
        others.insert(letter.toByteArray());
        if (letter.size() < word.size())
            others.insert(leadingCharacters(word, 2).toByteArray());
        return true;
    };
    tokenizer.eachWord(text.name.toUtf8(), take);
    tokenizer.eachWord(text.body.toUtf8(), take);
    QByteArray out;
    for (int c = 0; c < 128; ++c)
        for (int next = 0; next <= 128; ++next)
            if (ascii[c * 129 + next]) {
                out += char(c);
                if (next < 128)
                    out += char(next);
                out += ' ';
            }
    for (const QByteArray& other : others)
        out += other + ' ';
    return QString::fromUtf8(out);
}

QString text(const QString& row, const char* field) {
    return QStringLiteral("coalesce(%1%2, '')").arg(row, QLatin1String(field));
}

// A contact's digits: its phone and fax numbers without the signs that group them, so that the digits typed together
// find "+49 (30) 123-4567".
QString digitsOf(const QString& row) {
    QStringList numbers;
    for (const char* field : {"home_Phone", "home_Mobile", "com_Phone", "com_Mobile", "com_Fax"}) {
        QString expr = text(row, field);
        for (const char* sign : {" ", "-", "(", ")", "/", ".", "+"})
            expr = QStringLiteral("replace(%1, '%2', '')").arg(expr, QLatin1String(sign));
        numbers << expr;
    }
    return numbers.join(QStringLiteral(" || ' ' || "));
}

QString detailsOf(const QString& row) {
    QStringList fields;
    for (const char* field : {"ui_Title", "ui_Company", "ui_Memo",    "home_Phone",    "home_Mobile", "home_ICQ",
                              "home_MSN", "home_AOL",   "home_Email", "home_Homepage", "home_Addr1",  "home_Addr2",
                              "home_Zip", "home_State", "com_Phone",  "com_Mobile",    "com_Fax",     "com_ICQ",
                              "com_MSN",  "com_AOL",    "com_Email",  "com_Homepage",  "com_Addr1",   "com_Addr2",
                              "com_Zip",  "com_State",  "rel_r1",     "rel_r2",        "rel_r3",      "rel_r4"})
        fields << text(row, field);
    return fields.join(QStringLiteral(" || ' ' || "));
}

// What the word index holds of a row of Task or Person, as SQL on the row's columns (row is "new.", "old." or "").
struct IndexedColumns {
    QStringList names;
    QStringList values;
    QString digits; // a contact's phone digits, held by the substring index alone
    QStringList spacelessNames() const {
        return digits.isEmpty() ? names : names + QStringList{QStringLiteral("digits")};
    }
    QString text() const { return values.join(QStringLiteral(" || ' ' || ")); }
};

QString spacelessGlob(const QString& value) {
    return QStringLiteral("(%1) GLOB %2").arg(value, SpacelessGlob);
}

IndexedColumns indexedColumns(SearchKind kind, const QString& row) {
    if (kind == SearchKind::Task)
        return {{QStringLiteral("title"), QStringLiteral("content")},
                {text(row, "task_Title"), text(row, "task_Content")},
                {}};
    return {{QStringLiteral("name"), QStringLiteral("details")}, {text(row, "ui_Name"), detailsOf(row)}, digitsOf(row)};
}

// What the substring index holds of a row: a contact's name and details only when they hold a script without
// spaces, and its digits always.
QStringList spacelessValues(const IndexedColumns& c) {
    if (c.digits.isEmpty())
        return c.values;
    QStringList values;
    for (const QString& value : c.values)
        values << QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(spacelessGlob(value), value);
    return values << c.digits;
}

QString wordTable(SearchKind kind) {
    return kindName(kind) + QStringLiteral("Search");
}
QString spacelessTable(SearchKind kind) {
    return kindName(kind) + QStringLiteral("SearchSpaceless");
}

// The substring index holds the rows with a script without spaces, and the contacts with a phone number, whose
// digits are found anywhere in it.
QString spacelessCondition(const IndexedColumns& c) {
    const QString glob = spacelessGlob(c.text());
    if (c.digits.isEmpty())
        return glob;
    return QStringLiteral("(%1 OR trim(%2) <> '')").arg(glob, c.digits);
}

// The statements that put a row into both indexes and take it out of them, by what the row holds.
QStringList putRowSql(SearchKind kind, const QString& row) {
    const IndexedColumns c = indexedColumns(kind, row);
    const QString id = row + QStringLiteral("Id");
    return {QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3, %4)")
                .arg(wordTable(kind), c.names.join(QLatin1Char(',')), id, c.values.join(QLatin1Char(','))),
            QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT %3, %4 WHERE %5")
                .arg(spacelessTable(kind), c.spacelessNames().join(QLatin1Char(',')), id,
                     spacelessValues(c).join(QLatin1Char(',')), spacelessCondition(c))};
}

QStringList removeRowSql(SearchKind kind, const QString& row) {
    const IndexedColumns c = indexedColumns(kind, row);
    const QString id = row + QStringLiteral("Id");
    return {QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', %3, %4)")
                .arg(wordTable(kind), c.names.join(QLatin1Char(',')), id, c.values.join(QLatin1Char(','))),
            QStringLiteral("INSERT INTO %1 (%1, rowid, %2) SELECT 'delete', %3, %4 WHERE %5")
                .arg(spacelessTable(kind), c.spacelessNames().join(QLatin1Char(',')), id,
                     spacelessValues(c).join(QLatin1Char(',')), spacelessCondition(c))};
}

QString statements(const QStringList& sql) {
    return sql.join(QStringLiteral("; ")) + QLatin1Char(';');
}

// Rows beyond the building's progress are left to the building.
QString builtCondition(SearchKind kind, const QString& row) {
    return QStringLiteral("%1Id < (SELECT next FROM SearchBuild WHERE kind = '%2')").arg(row, kindName(kind));
}

QStringList triggerSql(SearchKind kind) {
    const QString table = kindName(kind);
    const QString name = wordTable(kind);
    const QString watched = kind == SearchKind::Task
                                ? QStringLiteral("task_Title, task_Content")
                                : QStringLiteral("ui_Name, ui_Title, ui_Company, ui_Memo, home_Phone, home_Mobile, "
                                                 "home_ICQ, home_MSN, home_AOL, home_Email, home_Homepage, home_Addr1, "
                                                 "home_Addr2, home_Zip, home_State, com_Phone, com_Mobile, com_Fax, "
                                                 "com_ICQ, com_MSN, com_AOL, com_Email, com_Homepage, com_Addr1, "
                                                 "com_Addr2, com_Zip, com_State, rel_r1, rel_r2, rel_r3, rel_r4");
    const QString newRow = QStringLiteral("new.");
    const QString oldRow = QStringLiteral("old.");
    return {QStringLiteral("CREATE TRIGGER \"%1_Insert\" AFTER INSERT ON \"%2\" WHEN %3 BEGIN %4 END")
                .arg(name, table, builtCondition(kind, newRow), statements(putRowSql(kind, newRow))),
            QStringLiteral("CREATE TRIGGER \"%1_Delete\" AFTER DELETE ON \"%2\" WHEN %3 BEGIN %4 END")
                .arg(name, table, builtCondition(kind, oldRow), statements(removeRowSql(kind, oldRow))),
            QStringLiteral("CREATE TRIGGER \"%1_Update\" AFTER UPDATE OF %2 ON \"%3\" WHEN %4 BEGIN %5 END")
                .arg(name, watched, table, builtCondition(kind, oldRow),
                     statements(removeRowSql(kind, oldRow) + putRowSql(kind, newRow)))};
}

QStringList tableSql() {
    return {
        QStringLiteral("CREATE TABLE SearchBuild (kind TEXT PRIMARY KEY, next INTEGER NOT NULL, edition INTEGER "
                       "NOT NULL)"),
        QStringLiteral("CREATE VIRTUAL TABLE NoteSearch USING fts5(name, body, content = '', %1)").arg(WordTokens),
        // Which notes hold a word beginning with a letter or two: the rows alone, without places or columns.
        QStringLiteral("CREATE VIRTUAL TABLE NoteSearchInitials USING fts5(initials, content = '', detail = none, "
                       "columnsize = 0, %1)")
            .arg(WordTokens),
        QStringLiteral("CREATE VIRTUAL TABLE TaskSearch USING fts5(title, content, content = '', %1)").arg(WordTokens),
        QStringLiteral("CREATE VIRTUAL TABLE TaskSearchSpaceless USING fts5(title, content, content = '', "
                       "tokenize = 'trigram')"),
        QStringLiteral("CREATE VIRTUAL TABLE PersonSearch USING fts5(name, details, content = '', %1)").arg(WordTokens),
        QStringLiteral("CREATE VIRTUAL TABLE PersonSearchSpaceless USING fts5(name, details, digits, content = "
                       "'', tokenize = 'trigram')")};
}

const QList<SearchKind>& allKinds() {
    static const QList<SearchKind> kinds{SearchKind::Task, SearchKind::Contact, SearchKind::Note};
    return kinds;
}

void dropSearchIndex(SqlDatabase& db) {
    for (SearchKind kind : {SearchKind::Task, SearchKind::Contact})
        for (const char* what : {"Insert", "Delete", "Update"})
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1_%2\"").arg(wordTable(kind), QLatin1String(what)));
    for (const char* table : {"SearchBuild", "NoteSearch", "NoteSearchInitials", "TaskSearch", "TaskSearchSpaceless",
                              "PersonSearch", "PersonSearchSpaceless"})
        db.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(QLatin1String(table)));
}

qint64 nextToBuild(SqlDatabase& db, SearchKind kind) {
    SqlStatement s = db.prepare(QStringLiteral("SELECT next FROM SearchBuild WHERE kind = ?1"));
    s.bind(1, kindName(kind));
    return s.step() ? s.intValue(0) : 0;
}

void setNextToBuild(SqlDatabase& db, SearchKind kind, qint64 next) {
    db.prepare(QStringLiteral("UPDATE SearchBuild SET next = ?2 WHERE kind = ?1"))
        .bind(1, kindName(kind))
        .bind(2, next)
        .run();
}

// A long note is indexed in pieces, so that a save indexes again only the pieces it changed: a note's rows in
// NoteSearch and NoteSearchInitials are found by NoteOfRow. A note up to PieceLength characters is one piece;
// a longer one is cut at line ends chosen by their lines' text once a piece holds PieceLength characters (a line
// longer than LongestPiece at a space), and each piece takes a slot from its own text, so that the pieces an edit
// leaves alone keep their rows and their places.
constexpr int PieceBits = 10;
constexpr qint64 PieceSlots = qint64(1) << PieceBits;
constexpr qsizetype PieceLength = 65536;
constexpr qsizetype LongestPiece = 4 * PieceLength;
constexpr int MostPieces = 512;
// A note of one piece is the row of its Id (its rows then follow one another, and take a byte each in the index's
// lists); the pieces of a longer one are rows below 0, -(Id << PieceBits | slot).
const QString NoteOfRow = QStringLiteral("(CASE WHEN rowid > 0 THEN rowid ELSE (-rowid) >> %1 END)").arg(PieceBits);

struct NotePiece {
    qint64 rowid = 0;
    QString name; // the note's name, in its first piece only
    QString body;
    bool operator==(const NotePiece&) const = default;
};

// FNV-1a over the UTF-16 code units: the same on every machine and every Qt, for rows are found again by it.
quint32 stableHash(QStringView text) {
    quint32 hash = 2166136261u;
    for (const QChar c : text) {
        hash = (hash ^ c.unicode()) * 16777619u;
    }
    return hash;
}

// Where the piece that begins at `from` ends.
qsizetype pieceEnd(const QString& body, qsizetype from) {
    if (body.size() - from <= PieceLength)
        return body.size();
    qsizetype lineStart = from;
    while (true) {
        const qsizetype newline = body.indexOf(QLatin1Char('\n'), lineStart);
        const qsizetype end = newline < 0 ? body.size() : newline + 1;
        if (end - from > LongestPiece) {
            // Within a long line: after a space, once the piece is long enough.
            const qsizetype space = body.lastIndexOf(QLatin1Char(' '), from + LongestPiece);
            return space > from + PieceLength ? space + 1 : std::max(lineStart, from + LongestPiece);
        }
        if (end >= body.size())
            return body.size();
        if (end - from >= PieceLength && stableHash(QStringView(body).sliced(lineStart, end - lineStart)) % 4 == 0)
            return end;
        lineStart = end;
    }
}

QList<NotePiece> notePieces(qint64 id, const NoteSearchText& text) {
    const QString name = spacedText(text.name);
    const QString body = spacedText(text.body);
    QStringList parts;
    for (qsizetype from = 0; from < body.size() || parts.isEmpty();) {
        const qsizetype end = parts.size() + 1 == MostPieces ? body.size() : pieceEnd(body, from);
        parts << body.mid(from, end - from);
        from = end;
    }
    QList<NotePiece> pieces;
    if (parts.size() == 1)
        return {{id, name, parts.first()}};
    QList<bool> taken(PieceSlots, false);
    for (const QString& part : parts) {
        qint64 slot = 1 + stableHash(part) % (PieceSlots - 1);
        while (taken.at(slot))
            slot = 1 + slot % (PieceSlots - 1);
        taken[slot] = true;
        pieces.append({-((id << PieceBits) | slot), pieces.isEmpty() ? name : QString(), part});
    }
    return pieces;
}

void putInitials(SqlDatabase& db, WordTokenizer& tokenizer, const NotePiece& piece, bool remove) {
    db.prepare(remove ? QStringLiteral("INSERT INTO NoteSearchInitials (NoteSearchInitials, rowid, initials) VALUES "
                                       "('delete', ?1, ?2)")
                      : QStringLiteral("INSERT INTO NoteSearchInitials (rowid, initials) VALUES (?1, ?2)"))
        .bind(1, piece.rowid)
        .bind(2, initialsOf(tokenizer, {piece.name, piece.body}))
        .run();
}

void insertPiece(SqlDatabase& db, WordTokenizer& tokenizer, const NotePiece& piece) {
    db.prepare(QStringLiteral("INSERT INTO NoteSearch (rowid, name, body) VALUES (?1, ?2, ?3)"))
        .bind(1, piece.rowid)
        .bind(2, piece.name)
        .bind(3, piece.body)
        .run();
    putInitials(db, tokenizer, piece, false);
}

// A contentless index takes a row out by the words it was put in with; a row it never had is left alone.
void removePiece(SqlDatabase& db, WordTokenizer& tokenizer, const NotePiece& piece) {
    SqlStatement present = db.prepare(QStringLiteral("SELECT 1 FROM NoteSearch_docsize WHERE id = ?1"));
    present.bind(1, piece.rowid);
    if (!present.step())
        return;
    present.reset();
    db.prepare(QStringLiteral("INSERT INTO NoteSearch (NoteSearch, rowid, name, body) VALUES ('delete', ?1, ?2, ?3)"))
        .bind(1, piece.rowid)
        .bind(2, piece.name)
        .bind(3, piece.body)
        .run();
    putInitials(db, tokenizer, piece, true);
}

void insertNote(SqlDatabase& db, WordTokenizer& tokenizer, qint64 id, const NoteSearchText& text) {
    for (const NotePiece& piece : notePieces(id, text))
        insertPiece(db, tokenizer, piece);
}

// True when the index holds the note (any of its pieces).
bool noteHeld(SqlDatabase& db, qint64 id) {
    SqlStatement s =
        db.prepare(QStringLiteral("SELECT 1 FROM NoteSearch_docsize WHERE id = ?1 OR id BETWEEN ?2 AND ?3 LIMIT 1"));
    s.bind(1, id).bind(2, -((id << PieceBits) | (PieceSlots - 1))).bind(3, -((id << PieceBits) | 1));
    return s.step();
}

QString quotedPhrase(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The FTS5 query of the terms for the word index: each term a quoted phrase, found by its beginning, all of them
// required. A term of a script without spaces is a phrase of its characters when spaced (notes).
// The digits of a term that is a number (digits and the signs that group them), when it has three at least.
QString numberDigits(const QString& term) {
    QString digits;
    for (const QChar c : term) {
        if (c.isDigit())
            digits += c;
        else if (!QStringLiteral(" -()/.+").contains(c))
            return {};
    }
    return digits.size() >= 3 ? digits : QString();
}

QString wordQuery(const QList<SearchTerm>& terms, bool spaced, bool numbersApart = false) {
    QStringList parts;
    for (const SearchTerm& term : terms) {
        if ((term.spaceless && !spaced) || (numbersApart && !numberDigits(term.text).isEmpty()))
            continue;
        parts << quotedPhrase(term.spaceless ? spacedText(term.text).simplified() : term.text) + QLatin1Char('*');
    }
    return parts.join(QLatin1Char(' '));
}

qsizetype codePoints(const QString& text) {
    return text.toUcs4().size();
}

// Ranking reads every row found, which for a word of one or two letters is most rows: those are listed newest
// first, read from the index in the order of the Ids and stopped at the limit.
bool selective(const QList<SearchTerm>& terms) {
    for (const SearchTerm& term : terms)
        if (!term.spaceless && codePoints(term.text) < 3)
            return false;
    return true;
}

QString likePattern(const QString& term) {
    QString escaped = term;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Folds a text for matching as the index does: letters without their accents, in one case. origin maps each folded
// character back to the character of text it came from.
QString folded(const QString& text, QList<qsizetype>* origin) {
    QString out;
    out.reserve(text.size());
    if (origin)
        origin->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            // A note's whole text is folded for its snippet: ASCII without a call per character.
            const char16_t u = c.unicode();
            out += QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            if (origin)
                origin->append(i);
            continue;
        }
        const QString parts = QString(c).normalized(QString::NormalizationForm_KD);
        for (const QChar part : parts) {
            if (part.isMark())
                continue;
            for (const QChar f : QString(part).toCaseFolded()) {
                out += f;
                if (origin)
                    origin->append(i);
            }
        }
    }
    return out;
}

struct Match {
    qsizetype begin = 0; // in the folded text
    qsizetype end = 0;
};

// Each match of the terms in the folded text from `from` on: a word's beginning, or anywhere for a term of a script
// without spaces.
QList<Match> matchesIn(const QString& text, const QStringList& foldedTerms, const QList<bool>& spaceless,
                       qsizetype from, qsizetype to, bool firstOnly) {
    QList<Match> found;
    for (qsizetype t = 0; t < foldedTerms.size(); ++t) {
        const QString& term = foldedTerms.at(t);
        qsizetype at = from;
        while ((at = text.indexOf(term, at)) >= 0 && at < to) {
            if (spaceless.at(t) || at == 0 || !text.at(at - 1).isLetterOrNumber()) {
                found.append({at, at + term.size()});
                if (firstOnly)
                    break;
            }
            at += 1;
        }
    }
    std::sort(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.begin < b.begin; });
    return found;
}

QString plain(const QString& text) {
    return text.toHtmlEscaped();
}

// A word typed that is one word of the index, of one or two letters: it begins words of most rows, and the word
// tables have no prefix index for it.
std::optional<QByteArray> shortWord(WordTokenizer& tokenizer, const SearchTerm& term) {
    if (term.spaceless)
        return std::nullopt;
    const QList<QByteArray> words = tokenizer.words(term.text, true);
    if (words.size() != 1 || characterCount(words.first()) >= 3)
        return std::nullopt;
    return words.first();
}

QString initialsQuery(const QList<QByteArray>& shortWords) {
    QStringList parts;
    for (const QByteArray& word : shortWords)
        parts << quotedPhrase(QString::fromUtf8(word));
    return parts.join(QLatin1Char(' '));
}

// The notes that have, in a piece of theirs, a word beginning with each of `count` short words, bound from `first` on.
QString initialsFilters(qsizetype count, int first) {
    QString filters;
    for (qsizetype i = 0; i < count; ++i)
        filters += QStringLiteral(" AND %1 IN (SELECT %1 FROM NoteSearchInitials WHERE NoteSearchInitials MATCH ?%2)")
                       .arg(NoteOfRow)
                       .arg(first + i);
    return filters;
}

// True when the text has, for each of the short words, a word that begins with it.
bool holdsWordsBeginning(WordTokenizer& tokenizer, const QByteArray& text, const QList<QByteArray>& shortWords) {
    QList<bool> found(shortWords.size(), false);
    qsizetype missing = shortWords.size();
    tokenizer.eachWord(text, [&](QByteArrayView word) {
        for (qsizetype i = 0; i < shortWords.size(); ++i)
            if (!found.at(i) && word.startsWith(shortWords.at(i))) {
                found[i] = true;
                --missing;
            }
        return missing > 0;
    });
    return missing == 0;
}

} // namespace

void createSearchIndex(SqlDatabase& db) {
    Transaction transaction(db);
    if (db.hasTable(QStringLiteral("SearchBuild"))) {
        SqlStatement s = db.prepare(QStringLiteral("SELECT min(edition) = max(edition) AND min(edition) = ?1 AND "
                                                   "count(*) = 3 FROM SearchBuild"));
        s.bind(1, SearchEdition);
        if (s.step() && s.intValue(0) == 1)
            return transaction.commit();
    }
    dropSearchIndex(db);
    for (const QString& sql : tableSql())
        db.exec(sql);
    for (SearchKind kind : {SearchKind::Task, SearchKind::Contact})
        for (const QString& sql : triggerSql(kind))
            db.exec(sql);
    // An empty table is indexed as it is; any other waits for the building.
    for (SearchKind kind : allKinds())
        db.prepare(QStringLiteral("INSERT INTO SearchBuild (kind, next, edition) SELECT ?1, CASE WHEN EXISTS (SELECT 1 "
                                  "FROM \"%1\") THEN 0 ELSE ?2 END, ?3")
                       .arg(kindName(kind)))
            .bind(1, kindName(kind))
            .bind(2, Everything)
            .bind(3, SearchEdition)
            .run();
    transaction.commit();
}

bool isSpaceless(char32_t c) {
    return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) || (c >= 0x20000 && c <= 0x3FFFF);
}

QString spacedText(const QString& text) {
    // Most text holds no script without spaces, and is taken as it is (a note of 1 MB is read in a millisecond).
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x0E00; }))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
        if (!isSpaceless(code)) {
            out += c;
            continue;
        }
        out += QLatin1Char(' ');
        out += c;
        if (pair)
            out += text.at(++i);
        out += QLatin1Char(' ');
    }
    return out;
}

bool noteIndexed(SqlDatabase& db, qint64 id) {
    return id < nextToBuild(db, SearchKind::Note);
}

void putNote(SqlDatabase& db, qint64 id, const std::optional<NoteSearchText>& before, const NoteSearchText& now) {
    if (!noteIndexed(db, id))
        return;
    if (before && *before == now)
        return;
    if (!before || !noteHeld(db, id)) {
        WordTokenizer tokenizer(db);
        insertNote(db, tokenizer, id, now);
        return;
    }
    // Only the pieces that changed leave the index and come in again.
    const QList<NotePiece> was = notePieces(id, *before);
    const QList<NotePiece> is = notePieces(id, now);
    WordTokenizer tokenizer(db);
    for (const NotePiece& piece : was)
        if (!is.contains(piece))
            removePiece(db, tokenizer, piece);
    for (const NotePiece& piece : is)
        if (!was.contains(piece))
            insertPiece(db, tokenizer, piece);
}

void removeNote(SqlDatabase& db, qint64 id, const NoteSearchText& before) {
    if (!noteIndexed(db, id) || !noteHeld(db, id))
        return;
    WordTokenizer tokenizer(db);
    for (const NotePiece& piece : notePieces(id, before))
        removePiece(db, tokenizer, piece);
}

SearchBuild::SearchBuild(const QString& path, NoteText noteText) : noteText_(std::move(noteText)) {
    db_.open(path);
}

bool SearchBuild::step() {
    for (SearchKind kind : allKinds())
        if (stepKind(kind))
            return true;
    return false;
}

bool SearchBuild::stepKind(SearchKind kind) {
    if (nextToBuild(db_, kind) == Everything)
        return false;
    // Taking the write lock first: a reader that wants to write later can meet a writer waiting for it.
    db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        const qint64 from = nextToBuild(db_, kind);
        qint64 to = Everything;
        const QString table = kindName(kind);
        if (kind == SearchKind::Note) {
            // Notes one by one: their bodies are read and made plain here.
            SqlStatement rows =
                db_.prepare(QStringLiteral("SELECT Id, Name, Text FROM Note WHERE Id >= ?1 ORDER BY Id LIMIT 100"));
            rows.bind(1, from);
            QList<QPair<qint64, NoteSearchText>> texts;
            int count = 0;
            while (rows.step()) {
                ++count;
                texts.append({rows.intValue(0), noteText_(rows.textValue(1), rows.value(2).toByteArray())});
            }
            rows.reset();
            WordTokenizer tokenizer(db_);
            for (const auto& [id, noteText] : texts)
                insertNote(db_, tokenizer, id, noteText);
            if (count == 100)
                to = texts.last().first + 1;
        } else {
            SqlStatement end = db_.prepare(
                QStringLiteral("SELECT Id FROM \"%1\" WHERE Id >= ?1 ORDER BY Id LIMIT 1 OFFSET 2000").arg(table));
            end.bind(1, from);
            if (end.step())
                to = end.intValue(0);
            end.reset();
            const IndexedColumns c = indexedColumns(kind, {});
            const QString range = QStringLiteral("Id >= ?1 AND Id < ?2");
            db_.prepare(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT Id, %3 FROM \"%4\" WHERE %5")
                            .arg(wordTable(kind), c.names.join(QLatin1Char(',')), c.values.join(QLatin1Char(',')),
                                 table, range))
                .bind(1, from)
                .bind(2, to)
                .run();
            db_.prepare(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT Id, %3 FROM \"%4\" WHERE %5 AND %6")
                            .arg(spacelessTable(kind), c.spacelessNames().join(QLatin1Char(',')),
                                 spacelessValues(c).join(QLatin1Char(',')), table, range, spacelessCondition(c)))
                .bind(1, from)
                .bind(2, to)
                .run();
        }
        setNextToBuild(db_, kind, to);
        db_.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (db_.inTransaction())
            db_.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return true;
}

double SearchBuild::progress() {
    qint64 done = 0;
    qint64 all = 0;
    for (SearchKind kind : allKinds()) {
        SqlStatement s = db_.prepare(
            QStringLiteral("SELECT count(*), count(CASE WHEN Id < ?1 THEN 1 END) FROM \"%1\"").arg(kindName(kind)));
        s.bind(1, nextToBuild(db_, kind));
        if (s.step()) {
            all += s.intValue(0);
            done += s.intValue(1);
        }
    }
    return all == 0 ? 1.0 : double(done) / double(all);
}

bool searchIndexComplete(SqlDatabase& db) {
    SqlStatement s = db.prepare(QStringLiteral("SELECT min(next) FROM SearchBuild"));
    return s.step() && s.intValue(0) == Everything;
}

QList<SearchTerm> searchTerms(const QString& typed) {
    QList<SearchTerm> terms;
    for (const QString& word : typed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        SearchTerm term{word, false};
        bool letters = false;
        for (const char32_t c : word.toUcs4()) {
            letters = letters || QChar::isLetterOrNumber(c);
            term.spaceless = term.spaceless || isSpaceless(c);
        }
        if (letters)
            terms.append(term);
    }
    return terms;
}

SearchQuery::SearchQuery(SqlDatabase& db, Drafts drafts) : db_(db), drafts_(std::move(drafts)) {}

bool SearchQuery::Words::ranked() const {
    return shortWords.isEmpty() && selective(all);
}

QList<SearchHit> SearchQuery::find(const QList<SearchTerm>& terms, int limit) {
    if (terms.isEmpty())
        return {};
    WordTokenizer tokenizer(db_);
    Words words{terms, {}, {}};
    for (const SearchTerm& term : terms) {
        if (const std::optional<QByteArray> word = shortWord(tokenizer, term))
            words.shortWords << *word;
        else
            words.others << term;
    }
    return findNotes(words, limit) + findTasks(tokenizer, words, limit) +
           findRows(SearchKind::Contact, terms, limit, words.ranked());
}

void SearchQuery::refreshDrafts() {
    if (!drafts_)
        return;
    if (draftsAt_ >= 0 && sqlite3_total_changes64(db_.handle()) == draftsAt_)
        return;
    const QList<NoteDraft> drafts = drafts_();
    Transaction transaction(db_);
    db_.exec(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.NoteDraft USING fts5(name, body, %1)")
                 .arg(DraftTokens));
    db_.exec(QStringLiteral("DELETE FROM temp.NoteDraft"));
    draftIds_.clear();
    for (const NoteDraft& draft : drafts) {
        // A deleted note stays as an empty row, so that the index's words of it are passed over too.
        db_.prepare(QStringLiteral("INSERT INTO temp.NoteDraft (rowid, name, body) VALUES (?1, ?2, ?3)"))
            .bind(1, draft.id)
            .bind(2, draft.deleted ? QString() : spacedText(draft.text.name))
            .bind(3, draft.deleted ? QString() : spacedText(draft.text.body))
            .run();
        draftIds_.append(draft.id);
    }
    transaction.commit();
    draftsAt_ = sqlite3_total_changes64(db_.handle());
}

// The notes of a query of NoteSearch or NoteSearchInitials: notes of one piece (rowid > 0) newest or best first up to
// the limit, and the notes of several pieces (rowid < 0), which are few, each once.
QList<SearchHit> SearchQuery::notesOf(const QString& table, const QString& rank, const QString& where,
                                      const std::function<void(SqlStatement&)>& bind, int limit, bool ranked,
                                      bool onePieceOnly) {
    QList<SearchHit> hits;
    QSet<qint64> seen;
    const auto collect = [&](const QString& part, bool stopAtLimit) {
        SqlStatement s =
            db_.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %3 MATCH ?1%4%5 %6")
                            .arg(NoteOfRow, rank, table, part, where,
                                 ranked ? QStringLiteral("ORDER BY 2") : QStringLiteral("ORDER BY rowid DESC")));
        bind(s);
        while ((!stopAtLimit || hits.size() < limit) && s.step())
            if (!seen.contains(s.intValue(0))) {
                seen.insert(s.intValue(0));
                hits.append({SearchKind::Note, s.intValue(0), s.value(1).toDouble()});
            }
    };
    if (ranked && !onePieceOnly) {
        collect(QString(), true);
        return hits;
    }
    collect(QStringLiteral(" AND rowid > 0"), true);
    if (!onePieceOnly)
        collect(QStringLiteral(" AND rowid < 0"), false);
    return hits;
}

QString SearchQuery::noteFilters(const Words& words) const {
    QString filters = initialsFilters(words.shortWords.size(), 2);
    if (!draftIds_.isEmpty())
        filters += QStringLiteral(" AND %1 NOT IN (SELECT rowid FROM temp.NoteDraft)").arg(NoteOfRow);
    return filters;
}

QList<SearchHit> SearchQuery::findNotes(const Words& words, int limit) {
    refreshDrafts();
    const bool ranked = words.ranked();
    QList<SearchHit> hits;
    if (words.others.isEmpty()) {
        // Short words alone: the initials of the notes' pieces, newest first, the first word's pieces leading.
        hits = notesOf(
            QStringLiteral("NoteSearchInitials"), QStringLiteral("0"),
            initialsFilters(words.shortWords.size() - 1, 2) +
                (draftIds_.isEmpty()
                     ? QString()
                     : QStringLiteral(" AND %1 NOT IN (SELECT rowid FROM temp.NoteDraft)").arg(NoteOfRow)),
            [&](SqlStatement& s) {
                for (qsizetype i = 0; i < words.shortWords.size(); ++i)
                    s.bind(int(i) + 1, initialsQuery({words.shortWords.at(i)}));
            },
            limit, false, false);
        std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) { return a.id > b.id; });
    } else {
        hits = savedNotes(words, limit);
    }
    if (!draftIds_.isEmpty()) {
        SqlStatement s = db_.prepare(
            QStringLiteral("SELECT rowid, %1 FROM temp.NoteDraft WHERE NoteDraft MATCH ?1 ORDER BY 2 LIMIT ?2")
                .arg(ranked ? QStringLiteral("bm25(NoteDraft, 4.0, 1.0)") : QStringLiteral("0")));
        s.bind(1, wordQuery(words.all, true)).bind(2, limit);
        while (s.step())
            hits.append({SearchKind::Note, s.intValue(0), s.value(1).toDouble()});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) { return a.rank < b.rank; });
    return hits.mid(0, limit);
}

// The saved notes that hold the words, by their pieces. A note of one piece holds them all in it; one of several
// pieces is asked for each word apart, its rank the sum of each word's best piece.
QList<SearchHit> SearchQuery::savedNotes(const Words& words, int limit) {
    const bool ranked = words.ranked();
    const QString rank = ranked ? QStringLiteral("bm25(NoteSearch, 4.0, 1.0)") : QStringLiteral("0");
    const QString filters = noteFilters(words);
    const auto binder = [&](const QString& match) {
        return [&words, match](SqlStatement& s) {
            s.bind(1, match);
            for (qsizetype i = 0; i < words.shortWords.size(); ++i)
                s.bind(int(i) + 2, initialsQuery({words.shortWords.at(i)}));
        };
    };
    const bool several = words.others.size() > 1;
    QList<SearchHit> hits = notesOf(QStringLiteral("NoteSearch"), rank, filters, binder(wordQuery(words.others, true)),
                                    limit, ranked, several);
    if (several) {
        QHash<qint64, QPair<int, double>> pieced; // note: the words found, the sum of their ranks
        for (const SearchTerm& term : words.others) {
            SqlStatement s =
                db_.prepare(QStringLiteral("SELECT %1, %2 FROM NoteSearch WHERE NoteSearch MATCH ?1 AND rowid < 0%3")
                                .arg(NoteOfRow, rank, filters));
            binder(wordQuery({term}, true))(s);
            QHash<qint64, double> best; // of this word, in the pieces of each note
            while (s.step()) {
                const auto it = best.find(s.intValue(0));
                if (it == best.end())
                    best.insert(s.intValue(0), s.value(1).toDouble());
                else
                    *it = std::min(*it, s.value(1).toDouble());
            }
            for (auto it = best.cbegin(); it != best.cend(); ++it) {
                QPair<int, double>& found = pieced[it.key()];
                found.first += 1;
                found.second += it.value();
            }
        }
        for (auto it = pieced.cbegin(); it != pieced.cend(); ++it)
            if (it.value().first == words.others.size())
                hits.append({SearchKind::Note, it.key(), it.value().second});
    }
    std::stable_sort(hits.begin(), hits.end(), [ranked](const SearchHit& a, const SearchHit& b) {
        return ranked ? a.rank < b.rank : a.id > b.id;
    });
    return hits.mid(0, limit);
}

SqlStatement SearchQuery::rowsMatching(SearchKind kind, const QList<SearchTerm>& terms, int limit, bool ranked) {
    const bool numbers = kind == SearchKind::Contact;
    const QString words = wordQuery(terms, false, numbers);
    QStringList longTerms;
    QStringList shortTerms;
    for (const SearchTerm& term : terms)
        if (term.spaceless)
            (codePoints(term.text) >= 3 ? longTerms : shortTerms) << term.text;
    QStringList longQuery;
    for (const QString& term : longTerms)
        longQuery << quotedPhrase(term);

    const QString table = kindName(kind);
    const IndexedColumns c = indexedColumns(kind, {});
    const QString spaceless = spacelessTable(kind);
    QVariantList values;
    QStringList conditions;
    // The trigram index finds three characters and more; shorter words of those scripts are looked for in the rows
    // that hold such a script, which are the rows of that index.
    for (const QString& term : shortTerms) {
        values << likePattern(term);
        conditions << QStringLiteral("rowid IN (SELECT Id FROM \"%1\" WHERE Id IN (SELECT id FROM %2_docsize) AND "
                                     "(%3) LIKE ?%4 ESCAPE '\\')")
                          .arg(table, spaceless, c.text())
                          .arg(values.size() + 2);
    }
    // A number is found as a word, or among a contact's phone digits as a substring.
    for (const SearchTerm& term : terms) {
        const QString digits = numbers && !term.spaceless ? numberDigits(term.text) : QString();
        if (digits.isEmpty())
            continue;
        values << quotedPhrase(term.text) + QLatin1Char('*') << QStringLiteral("{digits} : ") + quotedPhrase(digits);
        conditions << QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?%2 UNION SELECT rowid FROM %3 "
                                     "WHERE %3 MATCH ?%4)")
                          .arg(wordTable(kind))
                          .arg(values.size() + 1)
                          .arg(spaceless)
                          .arg(values.size() + 2);
    }
    QString sql;
    QVariant match;
    if (!words.isEmpty()) {
        match = words;
        if (!longQuery.isEmpty()) {
            values << longQuery.join(QLatin1Char(' '));
            conditions << QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?%2)")
                              .arg(spaceless)
                              .arg(values.size() + 2);
        }
        sql = QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %1 MATCH ?1")
                  .arg(wordTable(kind),
                       ranked ? QStringLiteral("bm25(%1, 4.0, 1.0)").arg(wordTable(kind)) : QStringLiteral("0"));
    } else if (!longQuery.isEmpty()) {
        match = longQuery.join(QLatin1Char(' '));
        sql = QStringLiteral("SELECT rowid, bm25(%1) FROM %1 WHERE %1 MATCH ?1").arg(spaceless);
    } else {
        sql = QStringLiteral("SELECT id AS rowid, 0 FROM %1_docsize WHERE ?1 IS NULL").arg(wordTable(kind));
    }
    for (const QString& condition : conditions)
        sql += QStringLiteral(" AND ") + condition;
    sql += ranked ? QStringLiteral(" ORDER BY 2, 1 DESC LIMIT ?2") : QStringLiteral(" ORDER BY rowid DESC LIMIT ?2");
    SqlStatement s = db_.prepare(sql);
    s.bind(1, match).bind(2, limit);
    for (qsizetype i = 0; i < values.size(); ++i)
        s.bind(int(i) + 3, values.at(i));
    return s;
}

QList<SearchHit> SearchQuery::findRows(SearchKind kind, const QList<SearchTerm>& terms, int limit, bool ranked) {
    SqlStatement s = rowsMatching(kind, terms, limit, ranked);
    QList<SearchHit> hits;
    while (s.step())
        hits.append({kind, s.intValue(0), s.value(1).toDouble()});
    return hits;
}

// A task's text is short and in its row: the newest tasks holding the other words are read, and each one's words
// looked at, until the limit is found. A short word found in few of them is rare in most files, and then the lists
// of its words in the index are short: the index is asked.
QList<SearchHit> SearchQuery::findTasks(WordTokenizer& tokenizer, const Words& words, int limit) {
    if (words.shortWords.isEmpty())
        return findRows(SearchKind::Task, words.all, limit, words.ranked());
    SqlStatement candidates =
        words.others.isEmpty()
            ? db_.prepare(QStringLiteral("SELECT id FROM %1_docsize ORDER BY id DESC").arg(wordTable(SearchKind::Task)))
            : rowsMatching(SearchKind::Task, words.others, -1, false);
    SqlStatement row = db_.prepare(
        QStringLiteral("SELECT %1 FROM Task WHERE Id = ?1").arg(indexedColumns(SearchKind::Task, {}).text()));
    QList<SearchHit> hits;
    int read = 0;
    while (hits.size() < limit && candidates.step()) {
        if (++read > ShortWordRows) {
            candidates.reset();
            return findRows(SearchKind::Task, words.all, limit, false);
        }
        const qint64 id = candidates.intValue(0);
        row.bind(1, id);
        if (row.step() && holdsWordsBeginning(tokenizer, row.textValue(0).toUtf8(), words.shortWords))
            hits.append({SearchKind::Task, id, 0});
        row.reset();
    }
    return hits;
}

namespace {
// The typed words without accents and case, and which of them are of a script without spaces.
std::pair<QStringList, QList<bool>> foldedTermsOf(const QList<SearchTerm>& terms) {
    QStringList texts;
    QList<bool> spaceless;
    for (const SearchTerm& term : terms) {
        texts << folded(term.text, nullptr);
        spaceless << term.spaceless;
    }
    return {texts, spaceless};
}
} // namespace

QString markedSnippet(const QString& text, const QList<SearchTerm>& terms, int width) {
    const auto [foldedTerms, spaceless] = foldedTermsOf(terms);
    QList<qsizetype> origin;
    const QString f = folded(text, &origin);
    const QList<Match> first = matchesIn(f, foldedTerms, spaceless, 0, f.size(), true);
    qsizetype start = first.isEmpty() ? 0 : origin.at(first.first().begin);
    // Some words before the match, from a word's beginning.
    qsizetype from = std::max<qsizetype>(0, start - width / 3);
    while (from > 0 && from < start && text.at(from - 1).isLetterOrNumber())
        ++from;
    const qsizetype to = std::min(text.size(), from + width);
    const qsizetype foldedFrom = std::lower_bound(origin.begin(), origin.end(), from) - origin.begin();
    const qsizetype foldedTo = std::lower_bound(origin.begin(), origin.end(), to) - origin.begin();
    QString out = from > 0 ? QStringLiteral("…") : QString();
    qsizetype at = from;
    for (const Match& m : matchesIn(f, foldedTerms, spaceless, foldedFrom, foldedTo, false)) {
        const qsizetype b = origin.at(m.begin);
        const qsizetype e = std::min(to, origin.at(m.end - 1) + 1);
        if (b < at)
            continue;
        out += plain(text.mid(at, b - at)) + QStringLiteral("<b>") + plain(text.mid(b, e - b)) + QStringLiteral("</b>");
        at = e;
    }
    out += plain(text.mid(at, to - at));
    if (to < text.size())
        out += QStringLiteral("…");
    return out.simplified();
}

std::optional<TextMatch> firstMatch(const QString& text, const QList<SearchTerm>& terms) {
    const auto [foldedTerms, spaceless] = foldedTermsOf(terms);
    QList<qsizetype> origin;
    const QString f = folded(text, &origin);
    const QList<Match> first = matchesIn(f, foldedTerms, spaceless, 0, f.size(), true);
    if (first.isEmpty())
        return std::nullopt;
    const qsizetype begin = origin.at(first.first().begin);
    return TextMatch{begin, origin.at(first.first().end - 1) + 1 - begin};
}

std::optional<SearchShown> taskShown(SqlDatabase& db, qint64 id) {
    SqlStatement s = db.prepare(QStringLiteral("SELECT task_Title, task_Content, time_Date FROM Task WHERE Id = ?1"));
    s.bind(1, id);
    if (!s.step())
        return std::nullopt;
    const QString title = s.textValue(0);
    const QDate day = QDate::fromString(s.textValue(2), Qt::ISODate);
    return SearchShown{title.section(QLatin1Char('\n'), 0, 0).trimmed(), title + QLatin1Char('\n') + s.textValue(1),
                       QLocale().toString(day, QLocale::ShortFormat)};
}

QString taskDay(SqlDatabase& db, qint64 id) {
    SqlStatement s = db.prepare(QStringLiteral("SELECT time_Date FROM Task WHERE Id = ?1"));
    s.bind(1, id);
    return s.step() ? s.textValue(0) : QString();
}

std::optional<SearchShown> contactShown(SqlDatabase& db, qint64 id) {
    SqlStatement s = db.prepare(QStringLiteral("SELECT p.ui_Name, %1, c.Name, c.Id IS NULL FROM Person p LEFT JOIN "
                                               "PersonClass c ON c.Id = p.classId WHERE p.Id = ?1")
                                    .arg(detailsOf(QStringLiteral("p."))));
    s.bind(1, id);
    if (!s.step())
        return std::nullopt;
    // A contact of no group (or of a group since deleted) is listed by the contacts page under "All Persons" alone.
    const QString place = s.intValue(3) != 0 ? QStringLiteral("All Persons") : s.textValue(2);
    return SearchShown{s.textValue(0), s.textValue(0) + QLatin1Char(' ') + s.textValue(1).simplified(), place};
}

} // namespace store
