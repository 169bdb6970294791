#pragma once

// Multi-line texts as the tables keep them, with CR LF between lines, and as the editors show them.

#include <QString>

class QPlainTextEdit;

namespace skin {

// Stored texts separate lines with CR LF; an editor works on lines of its own.
QString shownText(const QString& stored);
// The text as typed, with CR LF between its lines: line separators and no-break spaces stay what they are.
QString storedText(const QPlainTextEdit* edit);

} // namespace skin
