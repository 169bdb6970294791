/*
 * Wraps one search step of QTextDocument and works out what surrounds it: whether a selection is
 * the match, where to go on after a replacement, and what a selection offers as find text.
 */
#include "TextSearch.h"

#include <algorithm>

namespace notebook {

QTextCursor findMatch(const QTextDocument& document, const QTextCursor& from, const SearchOptions& options) {
    if (options.findText.isEmpty())
        return {};
    QTextDocument::FindFlags flags;
    if (options.matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (options.wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (!options.down)
        flags |= QTextDocument::FindBackward;
    return document.find(options.findText, from, flags);
}

bool selectsMatch(const QTextCursor& cursor, const QString& findText) {
    return cursor.hasSelection() && cursor.selectedText() == findText;
}

QTextCursor afterReplacement(QTextCursor cursor, int start, bool down) {
    // For a replacement from 10 to 13, searching down goes on at 13 and searching up at 10.
    if (!down)
        cursor.setPosition(start);
    return cursor;
}

QString firstLine(QString text) {
    const auto breaks = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
               c == QChar::LineSeparator;
    };
    // Without a break this is the end, and the text stays whole.
    const auto end = std::find_if(text.begin(), text.end(), breaks);
    text.truncate(end - text.begin());
    return text;
}

} // namespace notebook
