#pragma once

// Finding text in a note, without widgets: what the find and replace dialog searches with.

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace notebook {

struct SearchOptions {
    QString findText;
    bool matchCase = false;
    bool wholeWord = false;
    bool down = true; // towards the end of the document
};

// The next place of the find text after the cursor (before it when searching up), selected; a null cursor when there
// is none or nothing to find.
QTextCursor findMatch(const QTextDocument& document, const QTextCursor& from, const SearchOptions& options);

// True when the cursor selects the find text itself, as after a find: the selection a replace replaces.
bool selectsMatch(const QTextCursor& cursor, const QString& findText);

// Where a search goes on after the replacement that began at start and ends at the cursor: after it when searching
// down, before it when up, so that a replacement holding the find text is not found again.
QTextCursor afterReplacement(QTextCursor cursor, int start, bool down);

// A selection's text up to its first line or paragraph break: what a new search looks for.
QString firstLine(QString text);

} // namespace notebook
