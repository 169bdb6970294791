/*
 * Splits a text into lines that keep their folds, as views into the caller's text, which must
 * outlive them, and unfolds one such line into a copy.
 */
#include "ContentLines.h"

namespace core {

QList<QByteArrayView> logicalLines(const QByteArray& text) {
    QList<QByteArrayView> lines;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        for (;;) {
            const qsizetype lf = text.indexOf('\n', end);
            if (lf < 0) {
                end = text.size();
                break;
            }
            end = lf + 1;
            if (end >= text.size() || (text.at(end) != ' ' && text.at(end) != '\t'))
                break;
        }
        lines << QByteArrayView(text).sliced(at, end - at);
        at = end;
    }
    return lines;
}

QByteArray unfoldedLine(QByteArrayView line) {
    QByteArray out = line.toByteArray();
    // CRLF folds go before the bare LF ones, which would otherwise match inside them and leave the
    // CR behind.
    out.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    while (out.endsWith('\n') || out.endsWith('\r'))
        out.chop(1);
    return out;
}

} // namespace core
