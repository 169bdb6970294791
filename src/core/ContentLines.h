#pragma once

// The content lines of an iCalendar or vCard text (RFC 5545, RFC 6350) as they stand in it.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace core {

// The logical lines of a text, each with its folds (a line end followed by a blank or a tab) and its own line end,
// so that joining them gives the text back byte for byte.
QList<QByteArrayView> logicalLines(const QByteArray& text);

// A logical line unfolded, without its line end.
QByteArray unfoldedLine(QByteArrayView line);

} // namespace core
