/*
 * Turns the manual's contents list and its light markup into help topics. readManual goes through
 * the list line by line, finds each topic's parent from the indentation and hands the text of the
 * topic's file to topicDocument, which cuts it into blocks and passes running text on to
 * inlineItems. The style numbers from addStyles belong to the sheet of one document, so each topic
 * makes its own. A filled error string marks a failure, and the first one ends the reading.
 */
#include "ManualSource.h"

#include "formats/StyleSheet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <optional>

namespace helpbuilder {

namespace {

// Text styles of the help viewer, by number.
constexpr int NormalText = 0;
constexpr int Heading = 1;
constexpr int Subheading = 2;
constexpr int Keywords = 3;
constexpr int Jump = 4;
// Paragraph styles.
constexpr int PlainParagraph = 0;
constexpr int Centered = 1;

struct Styles {
    int bold;
    int listParagraph;
};

// Both styles start as copies of the sheet's normal ones, so what is not set here stays like the
// surrounding text. The negative first indent pulls the first line of a list entry, with its
// bullet or number, left of the lines below it.
Styles addStyles(formats::StyleSheet& sheet) {
    formats::TextStyle bold = sheet.textStyles.at(NormalText);
    bold.name = QStringLiteral("Bold text");
    bold.bold = true;
    formats::ParaStyle list = sheet.paraStyles.at(PlainParagraph);
    list.name = QStringLiteral("List");
    list.leftIndent = 16;
    list.firstIndent = -10;
    return {formats::findOrAppendTextStyle(sheet, bold), formats::findOrAppendParaStyle(sheet, list)};
}

// An empty result can be an empty file or a failure; only the error tells them apart. Success
// leaves the error untouched, so it must be empty on entry.
QString readText(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Inline markup of a line: **bold**, *keyword*, [text](address); a backslash keeps the next character as it is.
QList<formats::NoteItem> inlineItems(const QString& text, const Styles& styles) {
    QList<formats::NoteItem> items;
    QString run;
    int style = NormalText;
    // Closes the collected run as one item in the current style, so it must be called before the
    // style changes. An empty run adds nothing: "a **b**" gives a normal "a " and a bold "b", and
    // no third item.
    const auto flush = [&](const QString& link = {}) {
        if (!run.isEmpty())
            items.append(formats::textItem(style, run, link));
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has no character to protect and is kept as text.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            run += text.at(++i);
        } else if (text.mid(i, 2) == QLatin1String("**")) {
            flush();
            // Styles replace each other instead of nesting: "**" inside a keyword switches to
            // bold, and the next "**" goes back to normal text, not to the keyword.
            style = style == styles.bold ? NormalText : styles.bold;
            ++i;
        } else if (c == QLatin1Char('*')) {
            flush();
            style = style == Keywords ? NormalText : Keywords;
        } else if (c == QLatin1Char('[') && style == NormalText) {
            static const QRegularExpression link(QStringLiteral("^\\[([^\\]]+)\\]\\(([^)\\s]+)\\)"));
            const QRegularExpressionMatch match = link.match(text.mid(i));
            // A bracket that does not begin a complete link is ordinary text.
            if (!match.hasMatch()) {
                run += c;
                continue;
            }
            flush();
            style = Jump;
            run = match.captured(1);
            flush(match.captured(2));
            style = NormalText;
            // The loop adds the last step itself: "[a](b)" is 6 characters long, so i moves by 5
            // here and by 1 there.
            i += match.capturedLength() - 1;
        } else {
            run += c;
        }
    }
    flush();
    return items;
}

std::optional<formats::NotePicture> picture(const QString& path, QString& error) {
    QImage image(path);
    if (image.isNull()) {
        error = QStringLiteral("%1: not a picture that can be read").arg(path);
        return std::nullopt;
    }
    // Narrower pictures keep their size. The height shrinks in proportion, so 816x600 becomes
    // 408x300, and the size returned below is the reduced one.
    if (image.width() > MaxPictureWidth)
        image = image.scaledToWidth(MaxPictureWidth, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // For PNG a low quality number asks Qt for stronger compression; the pixels stay exact.
    image.save(&buffer, "PNG", 9);
    return formats::NotePicture{formats::PictureFormat::Png, png, image.size()};
}

} // namespace

// The name is filled only if it comes in empty. On an error the note returned is incomplete, so
// the error has to be checked before the note is used.
formats::NoteDocument topicDocument(const QString& markup, const QString& folder, QString& name, QString& error) {
    formats::NoteDocument note;
    const Styles styles = addStyles(note.styles);
    note.paragraphs.clear();
    QString paragraph;
    // Each block calls this before adding itself; otherwise the text collected above it would end
    // up below it.
    const auto endParagraph = [&] {
        if (!paragraph.isEmpty())
            note.paragraphs.append({PlainParagraph, inlineItems(paragraph, styles)});
        paragraph.clear();
    };
    static const QRegularExpression pictureLine(QStringLiteral("^!\\[([^\\]]*)\\]\\(([^)]+)\\)$"));
    static const QRegularExpression stepLine(QStringLiteral("^(\\d+)\\.\\s+(.*)$"));
    const QStringList lines = markup.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also removes the carriage return of a CRLF line. A marker with nothing after it
        // loses its blank, so a lone "# " is read as the text "#".
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty()) {
            // A blank line of the source is an empty line between the blocks of the topic.
            endParagraph();
            // Several blank lines in a row give one empty paragraph, and blank lines at the top
            // give none.
            if (!note.paragraphs.isEmpty() && !note.paragraphs.last().items.isEmpty())
                note.paragraphs.append(formats::NoteParagraph{});
        } else if (line.startsWith(QLatin1String("## "))) {
            endParagraph();
            note.paragraphs.append({PlainParagraph, {formats::textItem(Subheading, line.mid(3))}});
        } else if (line.startsWith(QLatin1String("# "))) {
            endParagraph();
            if (name.isEmpty())
                name = line.mid(2);
            note.paragraphs.append({PlainParagraph, {formats::textItem(Heading, line.mid(2))}});
        } else if (line.startsWith(QLatin1String("- "))) {
            endParagraph();
            // Only this one line belongs to the entry; a plain line after it starts a paragraph of
            // its own.
            note.paragraphs.append(
                {styles.listParagraph, inlineItems(QStringLiteral("\u2022 ") + line.mid(2), styles)});
        } else if (const QRegularExpressionMatch step = stepLine.match(line); step.hasMatch()) {
            endParagraph();
            note.paragraphs.append({styles.listParagraph,
                                    inlineItems(step.captured(1) + QStringLiteral(". ") + step.captured(2), styles)});
        } else if (const QRegularExpressionMatch match = pictureLine.match(line); match.hasMatch()) {
            endParagraph();
            const std::optional<formats::NotePicture> shown = picture(QDir(folder).filePath(match.captured(2)), error);
            if (!shown) {
                // n counts from 0, while the message counts lines from 1. readManual puts the
                // file's name in front.
                error = QStringLiteral("line %1: %2").arg(n + 1).arg(error);
                return note;
            }
            note.paragraphs.append({Centered, {formats::pictureItem(NormalText, *shown)}});
            if (!match.captured(1).isEmpty())
                note.paragraphs.append({Centered, {formats::textItem(Keywords, match.captured(1))}});
        } else {
            paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        }
    }
    endParagraph();
    while (!note.paragraphs.isEmpty() && note.paragraphs.last().items.isEmpty())
        note.paragraphs.removeLast();
    // Even an empty markup gives a document with one paragraph.
    if (note.paragraphs.isEmpty())
        note.paragraphs.append(formats::NoteParagraph{});
    return note;
}

ManualResult readManual(const QString& folder) {
    ManualResult result;
    const QString contentsPath = QDir(folder).filePath(QStringLiteral("contents.txt"));
    const QString contents = readText(contentsPath, result.error);
    if (!result.ok())
        return result;
    // The topic last seen at each depth, to find a new topic's parent.
    QList<qint64> open;
    static const QRegularExpression entry(QStringLiteral("^( *)(\\d+)\\s+(\\S+)\\s*$"));
    const QStringList lines = contents.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        // Without a match the capture is empty and the depth 0; the check below rejects such a
        // line before the depth is used.
        const qsizetype depth = match.captured(1).size() / 2;
        const auto fail = [&](const QString& why) {
            result.error = QStringLiteral("%1, line %2: %3").arg(contentsPath).arg(n + 1).arg(why);
        };
        if (!match.hasMatch() || match.captured(1).size() % 2 != 0) {
            fail(QStringLiteral("expected a picture number and a file name, indented by two blanks a level"));
            return result;
        }
        // The list holds one topic per level, so the first topic must stand at depth 0, and after
        // a top-level topic depth 1 is allowed but depth 2 is not.
        if (depth > open.size()) {
            fail(QStringLiteral("indented more than one level below the topic above"));
            return result;
        }
        // Keeps only the ancestors of the new topic. With topics 1, 2 and 3 open below each other,
        // a line at depth 1 leaves 1, which becomes the parent.
        open.resize(depth);
        ManualTopic topic;
        topic.id = result.topics.size() + 1;
        topic.parent = depth == 0 ? -1 : open.last();
        topic.icon = match.captured(2).toInt();
        const QString file = QDir(folder).filePath(match.captured(3));
        QString error;
        const QString markup = readText(file, error);
        if (error.isEmpty())
            topic.document = topicDocument(markup, folder, topic.name, error);
        if (error.isEmpty() && topic.name.isEmpty())
            error = QStringLiteral("%1: the topic has no heading (\"# \") to name it").arg(file);
        if (!error.isEmpty()) {
            // An error from readText already begins with the file's path; one from topicDocument
            // begins with the line or has no place at all, so the path is added.
            result.error = error.startsWith(file) ? error : QStringLiteral("%1, %2").arg(file, error);
            return result;
        }
        open.append(topic.id);
        result.topics.append(topic);
    }
    if (result.topics.isEmpty())
        result.error = QStringLiteral("%1: no topics").arg(contentsPath);
    return result;
}

} // namespace helpbuilder
