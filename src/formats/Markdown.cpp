#include "Markdown.h"

#include <QUrl>

#include <algorithm>
#include <array>

namespace formats {

namespace {

enum Mark : int { Bold = 1, Italic = 2, Underline = 4, Strike = 8 };
constexpr std::array<Mark, 4> AllMarks{Bold, Italic, Underline, Strike};

QLatin1String delimiter(Mark mark) {
    switch (mark) {
    case Bold:
        return QLatin1String("**");
    case Italic:
        return QLatin1String("*");
    case Underline:
        return QLatin1String("_");
    case Strike:
        return QLatin1String("~~");
    }
    return {};
}

int marksOf(const TextStyle& style) {
    return (style.bold ? Bold : 0) | (style.italic ? Italic : 0) | (style.underline ? Underline : 0) |
           (style.strikeOut ? Strike : 0);
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Every ASCII punctuation character may be escaped; these are the ones that could start a mark, a link, an entity,
// raw HTML or a table cell anywhere in a line.
QString escaped(const QString& text) {
    static const QString special = QStringLiteral("\\`*_[]<>~|&");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// At the start of a line a blank would make an indented code block and some characters a heading, quote, list or
// rule. Blanks become no-break spaces (a tab four of them), which readers keep as text; the rest is escaped.
QString lineStart(const QString& text) {
    QString out;
    qsizetype i = 0;
    for (; i < text.size() && isBlank(text.at(i)); ++i)
        out += text.at(i) == QLatin1Char('\t') ? QStringLiteral("\u00A0\u00A0\u00A0\u00A0") : QStringLiteral("\u00A0");
    QString rest = text.mid(i);
    // ">" is escaped wherever it stands.
    if (!rest.isEmpty() && QStringLiteral("#-+=").contains(rest.front()))
        return out + QLatin1Char('\\') + escaped(rest);
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit())
        ++digits;
    if (digits > 0 && digits < rest.size() &&
        (rest.at(digits) == QLatin1Char('.') || rest.at(digits) == QLatin1Char(')')))
        return out + escaped(rest.left(digits)) + QLatin1Char('\\') + escaped(rest.mid(digits));
    return out + escaped(rest);
}

struct Piece {
    QString text; // one line's part of a run; empty for a picture
    const NotePicture* picture = nullptr;
    int marks = 0;
    bool lineBreakBefore = false;
};

// Writes the pieces of one link (or of the text between links) with the marks nested: a mark that goes on longer is
// opened first, so it closes last; blanks at the edges of a run are kept outside its marks, where readers take marks.
class MarkWriter {
public:
    MarkWriter(QString& out, const PictureTarget& target) : out_(out), target_(target) {}

    void write(const QList<Piece>& pieces, bool& atLineStart) {
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces.at(i);
            if (piece.lineBreakBefore) {
                closeAll();
                pending_.clear();
                out_ += QStringLiteral("\\\n");
                atLineStart = true;
            }
            if (piece.picture != nullptr) {
                change(piece.marks, pieces, i);
                flushPending();
                // A reader may drop a picture without a text to show in its place (Qt's does).
                out_ += QStringLiteral("![picture](") + target_(*piece.picture) + QLatin1Char(')');
                atLineStart = false;
                continue;
            }
            qsizetype begin = 0;
            qsizetype end = piece.text.size();
            while (begin < end && isBlank(piece.text.at(begin)))
                ++begin;
            while (end > begin && isBlank(piece.text.at(end - 1)))
                --end;
            const QString lead = piece.text.left(begin);
            pending_ += atLineStart ? lineStart(lead) : lead;
            if (begin == end)
                continue;
            // Blanks before the line's text were made no-break spaces, so what follows them is not at its start.
            const bool startsLine = atLineStart && begin == 0;
            change(piece.marks, pieces, i);
            flushPending();
            const QString core = piece.text.mid(begin, end - begin);
            out_ += startsLine ? lineStart(core) : escaped(core);
            atLineStart = false;
            pending_ = piece.text.mid(end);
        }
        closeAll();
    }
    // Blanks after the last mark of the paragraph or link.
    QString takePending() { return std::exchange(pending_, QString()); }

private:
    void flushPending() { out_ += takePending(); }

    void closeAll() {
        while (!open_.isEmpty())
            out_ += delimiter(open_.takeLast());
    }

    // Closes the open marks the piece lacks (and those opened after them), then opens what it has and is not open.
    void change(int marks, const QList<Piece>& pieces, qsizetype at) {
        qsizetype keep = 0;
        while (keep < open_.size() && (marks & open_.at(keep)) != 0)
            ++keep;
        const bool closes = open_.size() > keep;
        while (open_.size() > keep)
            out_ += delimiter(open_.takeLast());
        int openMarks = 0;
        for (const Mark mark : open_)
            openMarks |= mark;
        QList<Mark> toOpen;
        for (const Mark mark : AllMarks)
            if ((marks & mark) != 0 && (openMarks & mark) == 0)
                toOpen.append(mark);
        const auto lasting = [&](Mark mark) {
            qsizetype n = at;
            while (n + 1 < pieces.size() && (pieces.at(n + 1).marks & mark) != 0 && !pieces.at(n + 1).lineBreakBefore)
                ++n;
            return n;
        };
        // Bold and italic opened together go first, as one run of stars ("***"): Qt's reader does not take them
        // apart when another mark stands between them ("**_*").
        std::stable_sort(toOpen.begin(), toOpen.end(), [&](Mark a, Mark b) {
            const bool starA = a == Bold || a == Italic;
            const bool starB = b == Bold || b == Italic;
            if (starA != starB)
                return starA;
            return lasting(a) > lasting(b);
        });
        const bool adjacent = pending_.isEmpty() && !out_.isEmpty() && !out_.back().isSpace() && out_.back() != u'[';
        if (!toOpen.isEmpty())
            flushPending();
        // Marks that change inside a word or beside punctuation run into each other or into the text: "**a*b****c*"
        // and "plain***_x" read as neither. An empty HTML comment keeps them apart and shows nothing.
        if ((closes || !toOpen.isEmpty()) && adjacent)
            out_ += QStringLiteral("<!---->");
        for (const Mark mark : toOpen) {
            out_ += delimiter(mark);
            open_.append(mark);
        }
    }

    QString& out_;
    const PictureTarget& target_;
    QList<Mark> open_;
    QString pending_;
};

QList<Piece> piecesOf(const NoteItem& item, const StyleSheet& styles) {
    const int style = item.style >= 0 && item.style < styles.textStyles.size() ? item.style : 0;
    const int marks = styles.textStyles.isEmpty() ? 0 : marksOf(styles.textStyles.at(style));
    if (item.kind == NoteItem::Kind::Picture)
        return {Piece{QString(), &item.picture, marks, false}};
    QList<Piece> pieces;
    const QStringList lines = item.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        pieces.append(Piece{lines.at(i), nullptr, marks, i > 0});
    return pieces;
}

QString linkTarget(const QString& link) {
    return QString::fromUtf8(QUrl::toPercentEncoding(link, "!#$&'*+,/:;=?@[]~%-._"));
}

QString paragraphMarkdown(const NoteParagraph& paragraph, const StyleSheet& styles, const PictureTarget& target) {
    QString out;
    bool atLineStart = true;
    qsizetype i = 0;
    while (i < paragraph.items.size()) {
        const QString link = paragraph.items.at(i).link;
        QList<Piece> pieces;
        for (; i < paragraph.items.size() && paragraph.items.at(i).link == link; ++i)
            pieces += piecesOf(paragraph.items.at(i), styles);
        MarkWriter writer(out, target);
        if (link.isEmpty()) {
            writer.write(pieces, atLineStart);
            out += writer.takePending();
            continue;
        }
        out += QLatin1Char('[');
        atLineStart = false;
        writer.write(pieces, atLineStart);
        out += writer.takePending();
        out += QStringLiteral("](") + linkTarget(link) + QLatin1Char(')');
    }
    // A line break at the very end would leave a lone backslash, which readers show.
    while (!out.isEmpty() && (isBlank(out.back()) || out.endsWith(QStringLiteral("\\\n"))))
        out.chop(isBlank(out.back()) ? 1 : 2);
    return out;
}

} // namespace

QString writeMarkdown(const NoteDocument& note, const PictureTarget& pictureTarget) {
    QStringList paragraphs;
    for (const NoteParagraph& paragraph : note.paragraphs) {
        const QString text = paragraphMarkdown(paragraph, note.styles, pictureTarget);
        if (!text.trimmed().isEmpty())
            paragraphs.append(text);
    }
    return paragraphs.isEmpty() ? QString() : paragraphs.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

} // namespace formats
