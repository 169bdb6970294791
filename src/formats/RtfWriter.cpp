/*
 * Serialises a NoteDocument to RTF in two passes. The first walks the paragraphs and items to
 * number the fonts and colours they use; the second writes the header with those tables, then each
 * paragraph, into one shared byte buffer. The header precedes the body that refers to it by index,
 * so everything the body needs must be registered before the header is written. Both passes
 * resolve style numbers through the same fallback lookups, which keeps the indexes in agreement.
 */
#include "Rtf.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>

namespace formats {

namespace {

// A twip is 1/1440 inch, so 15 per pixel corresponds to 96 pixels per inch.
constexpr int TwipsPerPixel = 15;

class RtfWriter {
public:
    explicit RtfWriter(const NoteDocument& document) : doc_(document) {}

    QByteArray write();

private:
    void collectTables();
    int fontIndex(const QString& name);
    int colorIndex(NoteColor color);
    void writeHeader();
    void writeParagraph(const NoteParagraph& paragraph);
    void writeItems(const QList<NoteItem>& items, qsizetype from, qsizetype to);
    void writeCharProps(int styleNo);
    void writeText(const QString& text);
    void writePicture(const NotePicture& picture);
    void number(const char* word, qint64 value);

    const TextStyle& textStyle(int number) const;
    const ParaStyle& paraStyle(int number) const;

    // Held by reference, so the document must outlive the writer.
    const NoteDocument& doc_;
    QByteArray out_;
    // Maps a name to its position in fonts_; the two must grow together.
    QHash<QString, int> fontIndexes_;
    QStringList fonts_;
    // Maps a colour to its position in colors_ plus one.
    QHash<NoteColor, int> colorIndexes_;
    QList<NoteColor> colors_;
};

const TextStyle& RtfWriter::textStyle(int number) const {
    // Static, so the returned reference stays valid after the call.
    static const TextStyle fallback;
    const auto& styles = doc_.styles.textStyles;
    if (number >= 0 && number < styles.size())
        return styles.at(number);
    // A number out of range falls back to the first style, or to a default one when the list is
    // empty.
    return styles.isEmpty() ? fallback : styles.first();
}

const ParaStyle& RtfWriter::paraStyle(int number) const {
    static const ParaStyle fallback;
    const auto& styles = doc_.styles.paraStyles;
    if (number >= 0 && number < styles.size())
        return styles.at(number);
    return styles.isEmpty() ? fallback : styles.first();
}

int RtfWriter::fontIndex(const QString& name) {
    const auto found = fontIndexes_.constFind(name);
    if (found != fontIndexes_.cend())
        return *found;
    fonts_.append(name);
    fontIndexes_.insert(name, int(fonts_.size() - 1));
    return int(fonts_.size() - 1);
}

// Index 0 of the colour table is "automatic"; our colours start at 1.
int RtfWriter::colorIndex(NoteColor color) {
    if (isTransparent(color))
        return 0;
    const auto found = colorIndexes_.constFind(color);
    if (found != colorIndexes_.cend())
        return *found;
    colors_.append(color);
    // The size is taken after the append, so the first colour gets 1 and the second 2.
    colorIndexes_.insert(color, int(colors_.size()));
    return int(colors_.size());
}

// Registers what the paragraph and item writers will later look up. An entry first added after the
// header would get an index the written tables lack.
void RtfWriter::collectTables() {
    // Goes first to take index 0, the default font that \deff0 names.
    fontIndex(QStringLiteral("Arial"));
    for (const NoteParagraph& paragraph : doc_.paragraphs) {
        colorIndex(paraStyle(paragraph.style).backColor);
        for (const NoteItem& item : paragraph.items) {
            const TextStyle& style = textStyle(item.style);
            fontIndex(style.fontName);
            colorIndex(style.color);
            colorIndex(style.backColor);
        }
    }
}

// Adds no delimiter, so the caller must follow it with something that cannot extend the number,
// such as a backslash, space or semicolon.
void RtfWriter::number(const char* word, qint64 value) {
    out_.append('\\');
    out_.append(word);
    out_.append(QByteArray::number(value));
}

void RtfWriter::writeHeader() {
    out_.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        out_.append('{');
        number("f", i);
        out_.append("\\fnil\\fcharset0 ");
        writeText(fonts_.at(i));
        out_.append(";}");
    }
    // The semicolon right after \colortbl is the empty entry 0.
    out_.append("}\n{\\colortbl;");
    for (NoteColor color : colors_) {
        // Red is in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
        number("red", color & 0xFF);
        number("green", (color >> 8) & 0xFF);
        number("blue", (color >> 16) & 0xFF);
        out_.append(';');
    }
    out_.append("}\n");
    if (!isTransparent(doc_.background) && doc_.background != White) {
        out_.append(
            "\\viewbksp1{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillType}{\\sv 0}}{\\sp{\\sn fillColor}{\\sv ");
        out_.append(QByteArray::number(doc_.background));
        out_.append("}}}}}\n");
    }
}

void RtfWriter::writeCharProps(int styleNo) {
    const TextStyle& style = textStyle(styleNo);
    out_.append("\\plain");
    number("f", fontIndex(style.fontName));
    // \fs counts half-points, so size 12 becomes \fs24.
    number("fs", qint64(style.size) * 2);
    if (style.bold)
        out_.append("\\b");
    if (style.italic)
        out_.append("\\i");
    if (style.underline)
        out_.append("\\ul");
    if (style.strikeOut)
        out_.append("\\strike");
    number("cf", colorIndex(style.color));
    if (!isTransparent(style.backColor))
        number("chcbpat", colorIndex(style.backColor));
    // The space ends the last control word; without it, \cf1 followed by the text "5" would read
    // as \cf15.
    out_.append(' ');
}

// Text in the form every reader takes: ASCII as it is, the rest as \u with '?' for readers without Unicode.
void RtfWriter::writeText(const QString& text) {
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out_.append('\\');
            out_.append(char(c));
        } else if (c == u'\t') {
            out_.append("\\tab ");
        } else if (c == u'\n') {
            out_.append("\\line ");
        } else if (c >= 0x20 && c < 0x7F) {
            out_.append(char(c));
        } else if (c != 0) {
            number("u", c > 32767 ? qint64(c) - 65536 : qint64(c));
            out_.append('?');
        }
    }
}

void RtfWriter::writePicture(const NotePicture& picture) {
    QByteArray data = picture.data;
    const char* blip = picture.format == PictureFormat::Jpeg ? "\\jpegblip" : "\\pngblip";
    // GIF and BMP are re-encoded as PNG, which is why they share the \pngblip word. If decoding
    // fails, data stays empty and no picture is written.
    if (picture.format == PictureFormat::Gif || picture.format == PictureFormat::Bmp) {
        QImage image;
        image.loadFromData(data, pictureFormatName(picture.format).constData());
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QSize own = QImageReader(&buffer).size();
    if (data.isEmpty())
        return;
    const QSize shown = picture.size.isEmpty() ? own : picture.size;
    out_.append("{\\pict");
    out_.append(blip);
    // Without a size of its own (damaged data) the picture is written as it is, without one.
    if (own.isValid()) {
        number("picw", own.width());
        number("pich", own.height());
    }
    if (shown.isValid() && !shown.isEmpty()) {
        // The goal size is in twips, so a width of 100 pixels becomes 1500.
        number("picwgoal", qint64(shown.width()) * TwipsPerPixel);
        number("pichgoal", qint64(shown.height()) * TwipsPerPixel);
    }
    out_.append('\n');
    static constexpr char Hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar b = uchar(data.at(i));
        out_.append(Hex[b >> 4]);
        out_.append(Hex[b & 15]);
        // Breaks the line after every 64 bytes, that is 128 hex digits.
        if (i % 64 == 63)
            out_.append('\n');
    }
    out_.append("}");
}

// Writes the half-open range from..to, each item in its own group so its formatting ends at the
// closing brace.
void RtfWriter::writeItems(const QList<NoteItem>& items, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
        const NoteItem& item = items.at(i);
        out_.append('{');
        writeCharProps(item.style);
        if (item.kind == NoteItem::Kind::Text)
            writeText(item.text);
        else
            writePicture(item.picture);
        out_.append('}');
    }
}

void RtfWriter::writeParagraph(const NoteParagraph& paragraph) {
    const ParaStyle& style = paraStyle(paragraph.style);
    // Paragraph properties carry over past \par, so \pard clears those of the paragraph before.
    out_.append("\\pard");
    if (paragraph.pageBreak)
        out_.append("\\pagebb");
    static constexpr const char* Alignments[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    // The table order must follow the numeric values of alignment; the mask keeps the index within
    // 0..3.
    out_.append(Alignments[int(style.alignment) & 3]);
    if (style.leftIndent != 0)
        number("li", qint64(style.leftIndent) * TwipsPerPixel);
    if (style.firstIndent != 0)
        number("fi", qint64(style.firstIndent) * TwipsPerPixel);
    if (!isTransparent(style.backColor))
        number("cbpat", colorIndex(style.backColor));
    out_.append(' ');
    const QList<NoteItem>& items = paragraph.items;
    qsizetype i = 0;
    while (i < items.size()) {
        // Neighbouring items with equal links form one run and share a field: links "", a, a, ""
        // give the ranges 0..1, 1..3 and 3..4.
        qsizetype end = i + 1;
        while (end < items.size() && items.at(end).link == items.at(i).link)
            ++end;
        if (items.at(i).link.isEmpty()) {
            writeItems(items, i, end);
        } else {
            // A field argument escapes its quotes and backslashes with a backslash.
            QString target = items.at(i).link;
            // Backslashes go first, or those added for quotes would be doubled too. writeText then
            // escapes once more for RTF, so a"b ends up as a\\"b.
            target.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            target.replace(QLatin1Char('"'), QLatin1String("\\\""));
            out_.append("{\\field{\\*\\fldinst{HYPERLINK \"");
            writeText(target);
            out_.append("\"}}{\\fldrslt{");
            writeItems(items, i, end);
            out_.append("}}}");
        }
        i = end;
    }
    out_.append("\\par\n");
}

// Meant for one call per writer, since out_ is never cleared.
QByteArray RtfWriter::write() {
    collectTables();
    writeHeader();
    for (const NoteParagraph& paragraph : doc_.paragraphs)
        writeParagraph(paragraph);
    // Closes the group that writeHeader opened with {\rtf1.
    out_.append("}\n");
    return out_;
}

} // namespace

QByteArray writeRtf(const NoteDocument& document) {
    return RtfWriter(document).write();
}

} // namespace formats
