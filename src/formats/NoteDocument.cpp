/*
 * Builds note items, brings a document to its joined form and flattens it to text. Normalizing
 * copies the document and rebuilds each paragraph's item list, leaving the other fields alone.
 * Picture formats are told from the leading bytes, with no look at the rest of the data.
 */
#include "NoteDocument.h"

namespace formats {

QByteArray pictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return QByteArrayLiteral("png");
    case PictureFormat::Jpeg:
        return QByteArrayLiteral("jpeg");
    case PictureFormat::Gif:
        return QByteArrayLiteral("gif");
    case PictureFormat::Bmp:
        return QByteArrayLiteral("bmp");
    }
    // Reached only by a number outside the enum, such as one cast from a stored byte.
    return {};
}

std::optional<PictureFormat> detectPictureFormat(const QByteArray& data) {
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (data.startsWith("\xff\xd8\xff"))
        return PictureFormat::Jpeg;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (data.startsWith("BM"))
        return PictureFormat::Bmp;
    return std::nullopt;
}

NoteItem textItem(int style, const QString& text, const QString& link) {
    NoteItem item;
    item.style = style;
    item.text = text;
    item.link = link;
    return item;
}

NoteItem pictureItem(int style, const NotePicture& picture, const QString& link) {
    NoteItem item;
    item.kind = NoteItem::Kind::Picture;
    item.style = style;
    item.picture = picture;
    item.link = link;
    return item;
}

namespace {

bool joins(const NoteItem& previous, const NoteItem& next) {
    return previous.kind == NoteItem::Kind::Text && next.kind == NoteItem::Kind::Text && previous.style == next.style &&
           previous.link == next.link;
}

QList<NoteItem> normalizedItems(const QList<NoteItem>& items) {
    QList<NoteItem> result;
    for (const NoteItem& item : items) {
        // Dropped before the joining test, so an empty run cannot part its neighbours: "ab" in
        // style 1, "" in style 2 and "cd" in style 1 become "abcd".
        if (item.kind == NoteItem::Kind::Text && item.text.isEmpty())
            continue;
        if (!result.isEmpty() && joins(result.last(), item))
            result.last().text += item.text;
        else
            result.append(item);
    }
    return result;
}

} // namespace

NoteDocument normalized(const NoteDocument& document) {
    NoteDocument result = document;
    for (NoteParagraph& paragraph : result.paragraphs)
        paragraph.items = normalizedItems(paragraph.items);
    return result;
}

QString plainText(const NoteDocument& document) {
    QStringList paragraphs;
    for (const NoteParagraph& paragraph : document.paragraphs) {
        QString text;
        // A picture takes one UTF-16 unit, so "a", a picture and "b" give a text of length 3.
        for (const NoteItem& item : paragraph.items)
            text += item.kind == NoteItem::Kind::Text ? item.text : QString(QChar::ObjectReplacementCharacter);
        paragraphs.append(text);
    }
    // Empty paragraphs keep their separator: two of them give a single '\n'.
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace formats
