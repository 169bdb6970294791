#pragma once

// Qt's HTML reader takes time that grows with the square of the nesting (20,000 nested tables: a minute and a half),
// so a hostile or broken file could hold the import for as long as it likes. Before the reader sees it, the text is
// scanned once and every element that would open deeper than a limit loses its tags (its text stays where it was).
// Real documents stay far below the limit: a page of a word processor nests some ten levels, a mail some twenty.

#include <QString>

namespace notebook {

constexpr int HtmlNestingLimit = 64;

struct FlattenedHtml {
    QString html;
    int flattened = 0; // elements whose tags were taken out
};

// The scan follows the rules of HTML that decide the nesting in practice: void elements (br, img) open nothing, a
// start tag closes the open element it may not sit in (a p before a div, a td before the next td or tr), an end tag
// closes up to its element, and comments, declarations and the text of script, style, textarea and title pass
// unread.
FlattenedHtml flattenHtmlNesting(const QString& html, int limit = HtmlNestingLimit);

} // namespace notebook
