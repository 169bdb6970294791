/*
 * Converts line ends between stored and edited text, working on copies.
 */
#include "MemoText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace skin {

QString shownText(const QString& stored) {
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString storedText(const QPlainTextEdit* edit) {
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // CR LF pairs shrink to LF first; otherwise the last replacement would make them CR CR LF.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace skin
