/*
 * Copies HTML while keeping the number of elements open at once within a limit: a start tag that
 * would go deeper is left out along with its end tag, and its content stays. One pass runs over
 * the input, copying text, comments and declarations unchanged and handing each tag to the start
 * or end tag code. Those two share a stack of the kept open elements and a count, by name, of the
 * start tags left out, which tells whether an end tag belongs to a kept element or to a dropped
 * one.
 */
#include "HtmlNesting.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace notebook {

namespace {

// Elements without an end tag must stay off the stack, or ten line breaks in a paragraph would
// count as ten levels.
bool isVoid(const QString& name) {
    static const QSet<QString> names{QStringLiteral("area"),  QStringLiteral("base"),   QStringLiteral("basefont"),
                                     QStringLiteral("br"),    QStringLiteral("col"),    QStringLiteral("embed"),
                                     QStringLiteral("frame"), QStringLiteral("hr"),     QStringLiteral("img"),
                                     QStringLiteral("input"), QStringLiteral("keygen"), QStringLiteral("link"),
                                     QStringLiteral("meta"),  QStringLiteral("param"),  QStringLiteral("source"),
                                     QStringLiteral("track"), QStringLiteral("wbr")};
    return names.contains(name);
}

bool isRawText(const QString& name) {
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("textarea") ||
           name == QLatin1String("title");
}

// Whether a start tag of `opening` ends the open element `open` first.
bool closesOnOpen(const QString& opening, const QString& open) {
    // These start tags end an open paragraph that has no end tag of its own. Without such rules a
    // run of unclosed paragraphs or list items would seem to nest ever deeper and reach the limit.
    static const QSet<QString> closeP{
        QStringLiteral("address"), QStringLiteral("article"), QStringLiteral("aside"),    QStringLiteral("blockquote"),
        QStringLiteral("div"),     QStringLiteral("dl"),      QStringLiteral("fieldset"), QStringLiteral("footer"),
        QStringLiteral("form"),    QStringLiteral("h1"),      QStringLiteral("h2"),       QStringLiteral("h3"),
        QStringLiteral("h4"),      QStringLiteral("h5"),      QStringLiteral("h6"),       QStringLiteral("header"),
        QStringLiteral("hr"),      QStringLiteral("menu"),    QStringLiteral("nav"),      QStringLiteral("ol"),
        QStringLiteral("p"),       QStringLiteral("pre"),     QStringLiteral("section"),  QStringLiteral("table"),
        QStringLiteral("ul"),      QStringLiteral("li"),      QStringLiteral("dd"),       QStringLiteral("dt")};
    const auto is = [](const QString& name, std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == QLatin1String(n))
                return true;
        return false;
    };
    if (open == QLatin1String("p"))
        return closeP.contains(opening);
    if (open == QLatin1String("li"))
        return opening == QLatin1String("li");
    if (is(open, {"dt", "dd"}))
        return is(opening, {"dt", "dd"});
    // The caller repeats the test on each new innermost element. With table, tbody, tr and td
    // open, a new tr ends the td here and then the old tr by the next rule, and stops at tbody.
    if (is(open, {"td", "th"}))
        return is(opening, {"td", "th", "tr", "thead", "tbody", "tfoot"});
    if (open == QLatin1String("tr"))
        return is(opening, {"tr", "thead", "tbody", "tfoot"});
    if (is(open, {"thead", "tbody", "tfoot"}))
        return is(opening, {"thead", "tbody", "tfoot"});
    if (open == QLatin1String("option"))
        return is(opening, {"option", "optgroup"});
    // Any other element stays open and shields those around it: with a b open inside a p, a div
    // ends neither.
    return false;
}

// The parts of a table that hold no text themselves, and are read only inside their table.
bool isTablePart(const QString& name) {
    static const QSet<QString> names{QStringLiteral("caption"), QStringLiteral("col"),   QStringLiteral("colgroup"),
                                     QStringLiteral("tbody"),   QStringLiteral("td"),    QStringLiteral("tfoot"),
                                     QStringLiteral("th"),      QStringLiteral("thead"), QStringLiteral("tr")};
    return names.contains(name);
}

// A table needs room for itself, a body, a row and a cell, or text would land where no text can stand.
constexpr int TableLevels = 4;

// The colon and the hyphen belong to the name, so "o:p" is read whole and not taken for "o".
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
}

// Good for one run, since run() moves the result out. The input is held by reference and must
// outlive the scanner.
class Scanner {
public:
    // The output is made only of pieces of the input, so it never needs more room than this.
    Scanner(const QString& html, int limit) : in_(html), limit_(limit) { out_.html.reserve(html.size()); }

    FlattenedHtml run() {
        while (pos_ < in_.size()) {
            const qsizetype lt = in_.indexOf(QLatin1Char('<'), pos_);
            if (lt < 0) {
                copyTo(in_.size());
                break;
            }
            copyTo(lt);
            // Starts on a '<' and must move pos_ past it by copying or skipping, or the loop would
            // find the same one again.
            tag();
        }
        return std::move(out_);
    }

private:
    void copyTo(qsizetype end) {
        out_.html.append(QStringView(in_).mid(pos_, end - pos_));
        pos_ = end;
    }
    // Moves past `what` from `from`, or to the end when it never comes, and copies what was passed over.
    void copyPast(qsizetype from, QLatin1String what) {
        const qsizetype at = in_.indexOf(what, from, Qt::CaseInsensitive);
        copyTo(at < 0 ? in_.size() : at + what.size());
    }
    // Past the end this gives a null character, which matches no test in tag(), so a '<' at the
    // very end is copied as text.
    QChar at(qsizetype i) const { return i < in_.size() ? in_.at(i) : QChar(); }

    void tag() {
        const QChar next = at(pos_ + 1);
        if (next == QLatin1Char('!')) {
            // A comment may hold '>' and whole tags, so it ends only at its own mark; other
            // declarations end at the first '>'.
            if (QStringView(in_).mid(pos_, 4) == QLatin1String("<!--"))
                copyPast(pos_ + 4, QLatin1String("-->"));
            else
                copyPast(pos_, QLatin1String(">"));
        } else if (next == QLatin1Char('?')) {
            copyPast(pos_, QLatin1String(">"));
        } else if (next == QLatin1Char('/') && at(pos_ + 2).isLetter()) {
            endTag();
        } else if (next.isLetter()) {
            startTag();
        } else {
            copyTo(pos_ + 1); // a '<' of the text
        }
    }

    // Leaves i just past the name, where tagEnd() goes on. The name is put in lower case for the
    // stack and the lookups, while the output keeps the spelling of the input.
    QString nameFrom(qsizetype& i) const {
        const qsizetype start = i;
        while (i < in_.size() && isNameChar(in_.at(i)))
            ++i;
        return in_.mid(start, i - start).toLower();
    }

    // The end of the tag that starts at pos_: just past its '>', skipping quoted attribute values. Sets selfClosing
    // when it ends in "/>".
    qsizetype tagEnd(qsizetype i, bool& selfClosing) const {
        selfClosing = false;
        while (i < in_.size()) {
            const QChar c = in_.at(i);
            if (c == QLatin1Char('>')) {
                selfClosing = in_.at(i - 1) == QLatin1Char('/');
                return i + 1;
            }
            if (c == QLatin1Char('=')) {
                ++i;
                while (i < in_.size() && in_.at(i).isSpace())
                    ++i;
                // Only a quote that follows '=' opens a quoted value, so the '>' in title="a>b"
                // does not end the tag.
                const QChar quote = at(i);
                if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                    const qsizetype close = in_.indexOf(quote, i + 1);
                    // With no closing quote, the rest of the input belongs to this tag.
                    if (close < 0)
                        return in_.size();
                    i = close + 1;
                    continue;
                }
                // i stands on the first character of an unquoted value, which the loop must still
                // look at because it may be the closing '>'.
                continue;
            }
            ++i;
        }
        return in_.size();
    }

    void startTag() {
        qsizetype i = pos_ + 1;
        const QString name = nameFrom(i);
        bool selfClosing = false;
        const qsizetype end = tagEnd(i, selfClosing);
        // Inside a table that lost its tags, its rows and cells lose theirs too: their text joins the text around.
        const bool partOfDroppedTable = droppedTables_ > 0 && isTablePart(name);
        // Implied ends come before the depth test, so a new li can take the place of the last one
        // even at the limit. Parts of a dropped table are kept out of this: their td would
        // otherwise end the kept outer cell that the table stands in.
        if (!partOfDroppedTable)
            while (!open_.isEmpty() && closesOnOpen(name, open_.last()))
                open_.removeLast();
        // Such a tag opens no level, so it passes at any depth and no end tag is expected for it.
        if (isVoid(name) || selfClosing) {
            if (partOfDroppedTable)
                pos_ = end;
            else
                copyTo(end);
            return;
        }
        const bool isTable = name == QLatin1String("table");
        // With a limit of 10, a table is kept while at most 6 elements are open, since 6 + 4 = 10,
        // but a div is still kept with 9 open.
        if (partOfDroppedTable || open_.size() >= limit_ || (isTable && open_.size() + TableLevels > limit_)) {
            ++dropped_[name];
            ++out_.flattened;
            if (isTable)
                ++droppedTables_;
            pos_ = end; // the tag goes, its content stays
        } else {
            open_.append(name);
            copyTo(end);
        }
        // Done for a dropped tag too: pos_ is past the tag in both cases, and what follows must
        // not be scanned for tags.
        if (isRawText(name))
            passRawText(name);
    }

    // The text of script, style, textarea and title holds no tags; it runs to the element's end tag.
    void passRawText(const QString& name) {
        // Stops in front of the end tag, so that run() hands it to endTag(), which closes the
        // element or drops the tag.
        const qsizetype close = in_.indexOf(QStringLiteral("</") + name, pos_, Qt::CaseInsensitive);
        copyTo(close < 0 ? in_.size() : close);
    }

    void endTag() {
        qsizetype i = pos_ + 2;
        const QString name = nameFrom(i);
        bool selfClosing = false;
        const qsizetype end = tagEnd(i, selfClosing);
        // Dropped tags are settled before the stack is touched, as they lie deeper than the kept
        // ones of that name. With a limit of 2 and three nested divs, the third start tag goes;
        // the first end tag goes with it, and the other two close the kept divs.
        auto droppedOne = dropped_.find(name);
        if (droppedOne != dropped_.end() && droppedOne.value() > 0) {
            --droppedOne.value();
            if (name == QLatin1String("table"))
                --droppedTables_;
            pos_ = end;
            return;
        }
        // Closes the innermost element of that name and everything opened inside it: with div, p
        // and b open, the end of the div empties the stack. An end tag that matches nothing is
        // copied and changes no level.
        const qsizetype openAt = open_.lastIndexOf(name);
        if (openAt >= 0)
            open_.resize(openAt);
        copyTo(end);
    }

    const QString& in_;
    const int limit_;
    qsizetype pos_ = 0;
    // Kept elements only, innermost last; its size is the depth compared with the limit.
    QList<QString> open_;
    QHash<QString, int> dropped_; // start tags taken out whose end tags go too
    // Counts nested dropped tables, so table parts go on being dropped until the outermost of them
    // ends.
    int droppedTables_ = 0;
    FlattenedHtml out_;
};

} // namespace

// With a limit below 4 no table's tags are kept, and with 0 only void and self-closing tags
// remain, besides end tags that match nothing.
FlattenedHtml flattenHtmlNesting(const QString& html, int limit) {
    return Scanner(html, limit).run();
}

} // namespace notebook
