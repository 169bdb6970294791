/*
 * Converts notes into the text documents the editor shows, and back again. Writing runs from
 * toTextDocument or insertNote through insertParagraphs, which turns style numbers into Qt formats
 * and stamps the number on each format as a property. Reading runs block by block in
 * fromTextDocument, which takes a stamped number back where there is one and otherwise finds or
 * appends a style with the same look. Headings and list items without stamps are first recast as
 * sizes, indents and marker text that a note can hold. The lookups count on a style 0, so empty
 * style lists are filled from the default sheet beforehand.
 */
#include "NoteBridge.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>

using formats::Alignment;
using formats::NoteColor;
using formats::NoteDocument;
using formats::NoteItem;
using formats::NoteParagraph;
using formats::NotePicture;
using formats::ParaStyle;
using formats::StyleSheet;
using formats::TextStyle;

namespace notebook {

namespace {

// Characters that QTextCursor::insertText would take for the end of a block.
bool endsBlock(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// Replaces one character by one, so the length of the run stays the same. Without it a line break
// inside a run would start a new block, which would come back as a paragraph of its own when the
// document is read.
QString editorText(QString text) {
    for (QChar& c : text) {
        if (endsBlock(c))
            c = QChar::LineSeparator;
        else if (c == QChar(0xFDD0) || c == QChar(0xFDD1)) // frame markers of QTextDocument
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// The way back from editorText for line breaks. Replaced frame markers are not restored, since
// nothing records which characters they were.
QString noteText(QString text) {
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// Falls back to style 0 for a negative or too large number, so 7 in a sheet of three styles gives
// the first. The list must not be empty, because first() needs an element; sheetOrDefaults sees to
// that for a note's own sheet.
template <typename Style> const Style& styleOrFirst(const QList<Style>& styles, int number) {
    return number >= 0 && number < styles.size() ? styles.at(number) : styles.first();
}

// Transparent is stored as the absence of a brush, not as a brush with a see-through colour.
// colorOf relies on this when it reads a format back.
void setBackground(QTextFormat& format, NoteColor color) {
    if (formats::isTransparent(color))
        format.clearBackground();
    else
        format.setBackground(formats::toQColor(color));
}

// A format without a brush gives `none`, which lets the caller choose the default: black for text,
// transparent for backgrounds.
NoteColor colorOf(const QBrush& brush, NoteColor none) {
    return brush.style() == Qt::NoBrush ? none : formats::fromQColor(brush.color());
}

Qt::Alignment qtAlignment(Alignment alignment) {
    switch (alignment) {
    case Alignment::Left:
        return Qt::AlignLeft;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Justify:
        return Qt::AlignJustify;
    }
    // Reached only by a value outside the enumeration, which then shows as left-aligned.
    return Qt::AlignLeft;
}

// Qt's alignment is a set of flags that can also hold vertical ones, so single bits are tested
// instead of comparing the whole value. Whatever sets none of the three bits counts as left.
Alignment noteAlignment(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        return Alignment::Center;
    if (alignment & Qt::AlignRight)
        return Alignment::Right;
    if (alignment & Qt::AlignJustify)
        return Alignment::Justify;
    return Alignment::Left;
}

QTextCharFormat runFormat(const StyleSheet& styles, const NoteItem& item) {
    QTextCharFormat format = charFormat(styleOrFirst(styles.textStyles, item.style));
    // The number is stamped as it stands, even when the sheet lacks it and the look came from
    // style 0. styleNumber turns such a number into 0 when the document is read.
    format.setProperty(TextStyleProperty, item.style);
    if (!item.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(item.link);
    }
    return format;
}

// Gives the size named in the picture's header, or an invalid size when the reader cannot make it
// out. The caller has to check for that.
QSize ownSize(const NotePicture& picture) {
    QBuffer buffer;
    buffer.setData(picture.data);
    QImageReader reader(&buffer, formats::pictureFormatName(picture.format));
    return reader.size();
}

void insertPicture(QTextCursor& cursor, const QTextCharFormat& runFormat, const NotePicture& picture) {
    const QString name = pictureName(picture);
    QTextImageFormat image;
    // Merging, rather than assigning, keeps the image type of the format while adding the run's
    // font, style number and link.
    image.merge(runFormat);
    image.setName(name);
    QSize size = picture.size;
    if (size.width() <= 0 && size.height() <= 0) {
        // The layout asks for the size of a picture without one; its header tells it without decoding the picture.
        size = ownSize(picture);
        // Marks the width and height as read from the header, so that pictureOf leaves them out
        // and the note does not gain a fixed size it never had. With an unreadable header the mark
        // is false and neither side is set.
        image.setProperty(PictureOwnSizeProperty, size.isValid());
    }
    // Each side is set only when positive. A picture with a width of 200 and no height gets the
    // width alone.
    if (size.width() > 0)
        image.setWidth(size.width());
    if (size.height() > 0)
        image.setHeight(size.height());
    // The original bytes and their format travel on the image format itself. pictureOf returns
    // them unchanged, so loading and saving a note does not encode its pictures again.
    image.setProperty(PictureDataProperty, picture.data);
    image.setProperty(PictureFormatProperty, int(picture.format));
    // The editor decodes the bytes when the picture is first painted, so a long note opens without decoding pictures
    // nobody looks at.
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture.data);
    cursor.insertImage(image);
}

// Page margins and page colour live on the root frame. Its present format is changed rather than
// replaced, so the frame's other properties survive.
void setPage(const NoteDocument& note, QTextDocument& target) {
    QTextFrameFormat root = target.rootFrame()->frameFormat();
    root.setLeftMargin(note.margins.left());
    root.setTopMargin(note.margins.top());
    root.setRightMargin(note.margins.right());
    root.setBottomMargin(note.margins.bottom());
    setBackground(root, note.background);
    target.rootFrame()->setFrameFormat(root);
}

// HTML's relative font sizes (<big>, <font size>, "x-large") as steps of a fifth from the note's 10 pt.
int adjustedSize(int adjustment) {
    // An adjustment of 1 gives 12, 2 gives 14 (from 14.4) and -1 gives 8 (from 8.33). The clamp
    // holds the results between 5 and 30.
    return std::max(1, qRound(10 * std::pow(1.2, std::clamp(adjustment, -4, 6))));
}

} // namespace

// Sets weight, italic, underline and strike-out even when they are off, so applying the format to
// text that had them takes them away.
QTextCharFormat charFormat(const TextStyle& style) {
    QTextCharFormat format;
    format.setFontFamilies({style.fontName});
    format.setFontPointSize(style.size);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    format.setFontUnderline(style.underline);
    format.setFontStrikeOut(style.strikeOut);
    if (formats::isTransparent(style.color))
        format.clearForeground();
    else
        format.setForeground(formats::toQColor(style.color));
    setBackground(format, style.backColor);
    return format;
}

// Builds only what a paragraph style holds. The style number and the page break are properties of
// the single paragraph, and insertParagraphs adds them.
QTextBlockFormat blockFormat(const ParaStyle& style) {
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(style.alignment));
    format.setLeftMargin(style.leftIndent);
    format.setTextIndent(style.firstIndent);
    setBackground(format, style.backColor);
    return format;
}

TextStyle textStyleOf(const QTextCharFormat& format) {
    TextStyle style;
    // The name is cleared because a look says nothing about a name. Font name and size keep the
    // defaults of TextStyle when the format tells neither.
    style.name.clear();
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        style.fontName = families.first();
    // An explicit point size wins over a relative one, and it is rounded because a style's size is
    // a whole number: 9.75 becomes 10.
    if (format.fontPointSize() > 0)
        style.size = qRound(format.fontPointSize());
    else if (format.hasProperty(QTextFormat::FontSizeAdjustment))
        style.size = adjustedSize(format.intProperty(QTextFormat::FontSizeAdjustment));
    style.bold = format.fontWeight() >= QFont::Bold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    style.strikeOut = format.fontStrikeOut();
    style.color = colorOf(format.foreground(), formats::Black);
    style.backColor = colorOf(format.background(), formats::Transparent);
    // An anchor without a target only names a place in the page (<h2 id="...">): no link.
    style.hyperlink = format.isAnchor() && !format.anchorHref().isEmpty();
    return style;
}

namespace {

// Writes the paragraphs at the cursor; the first goes into the cursor's block, taking its format only when
// `formatFirst`.
void insertParagraphs(QTextCursor& cursor, const QList<NoteParagraph>& paragraphs, const StyleSheet& styles,
                      bool formatFirst) {
    // One format object per style (and link) for the whole note: the document then finds each format again by its
    // kept hash rather than working it out for every run.
    QHash<std::pair<int, bool>, QTextBlockFormat> blockFormats;
    // The link is part of the key because it is part of the character format. Two links in the
    // same style need two formats.
    QHash<std::pair<int, QString>, QTextCharFormat> runFormats;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const NoteParagraph& paragraph = paragraphs.at(i);
        // The page break belongs to the key for the same reason: two paragraphs of style 3, one of
        // them starting a page, must not share a format.
        const std::pair<int, bool> blockKey{paragraph.style, paragraph.pageBreak};
        auto block = blockFormats.find(blockKey);
        if (block == blockFormats.end()) {
            QTextBlockFormat made = blockFormat(styleOrFirst(styles.paraStyles, paragraph.style));
            made.setProperty(ParaStyleProperty, paragraph.style);
            if (paragraph.pageBreak)
                made.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            block = blockFormats.insert(blockKey, made);
        }
        // Refers into the hash, so it holds only until the next insertion there. It is fetched
        // anew for each paragraph.
        const QTextBlockFormat& format = *block;
        // The first paragraph needs no new block, as the cursor already stands in one. Three
        // paragraphs therefore make two calls of insertBlock.
        if (i > 0)
            cursor.insertBlock(format);
        else if (formatFirst)
            cursor.setBlockFormat(format);
        for (const NoteItem& item : paragraph.items) {
            const std::pair<int, QString> runKey{item.style, item.link};
            auto known = runFormats.find(runKey);
            if (known == runFormats.end())
                known = runFormats.insert(runKey, runFormat(styles, item));
            const QTextCharFormat& run = *known;
            if (item.kind == NoteItem::Kind::Picture)
                insertPicture(cursor, run, item.picture);
            else
                cursor.insertText(editorText(item.text), run);
        }
    }
}

// Takes the sheet by value, so the caller's own stays as it is. Text and paragraph styles are
// filled in separately, as a sheet may lack just one of them.
StyleSheet sheetOrDefaults(StyleSheet styles) {
    if (styles.textStyles.isEmpty())
        styles.textStyles = formats::defaultStyleSheet().textStyles;
    if (styles.paraStyles.isEmpty())
        styles.paraStyles = formats::defaultStyleSheet().paraStyles;
    return styles;
}

} // namespace

// Equal bytes give an equal name, so a picture used twice in a note shares one resource.
QString pictureName(const NotePicture& picture) {
    return QStringLiteral("note-picture:") +
           QString::fromLatin1(QCryptographicHash::hash(picture.data, QCryptographicHash::Sha1).toHex());
}

// The document is cleared before the page is set, because clearing also resets the root frame that
// carries the margins and colour. What remains is one empty block, and the first paragraph may
// therefore impose its format on it.
void toTextDocument(const NoteDocument& note, QTextDocument& target) {
    target.clear();
    setPage(note, target);
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    insertParagraphs(cursor, note.paragraphs, sheetOrDefaults(note.styles), true);
    cursor.endEditBlock();
}

void insertNote(QTextCursor& cursor, const NoteDocument& pasted, StyleSheet& styles) {
    // Only the styles the pasted text uses come along.
    const StyleSheet from = sheetOrDefaults(pasted.styles);
    // These map style numbers of the pasted note to numbers in `styles`. The same number can mean
    // different looks in the two sheets, so the paragraphs must be renumbered before
    // insertParagraphs looks them up in the target sheet.
    QHash<int, int> textStyles;
    QHash<int, int> paraStyles;
    QList<NoteParagraph> paragraphs = pasted.paragraphs;
    for (NoteParagraph& paragraph : paragraphs) {
        // Each source number is looked up once. If the pasted style 2 matches style 5 of the
        // target, every later paragraph with style 2 takes 5 from the map.
        if (!paraStyles.contains(paragraph.style))
            paraStyles[paragraph.style] =
                formats::findOrAppendParaStyle(styles, styleOrFirst(from.paraStyles, paragraph.style));
        paragraph.style = paraStyles[paragraph.style];
        for (NoteItem& item : paragraph.items) {
            if (!textStyles.contains(item.style))
                textStyles[item.style] =
                    formats::findOrAppendTextStyle(styles, styleOrFirst(from.textStyles, item.style));
            item.style = textStyles[item.style];
        }
    }
    cursor.beginEditBlock();
    // The first paragraph goes into one that already exists, so that one keeps its own format.
    // Pasting two paragraphs gives only the second the pasted paragraph style.
    insertParagraphs(cursor, paragraphs, styles, false);
    cursor.endEditBlock();
}

// Goes by way of a temporary document, so a selection is read by the same rules as a whole note.
// Page margins and background are read from that document's own root frame.
NoteDocument selectionDocument(const QTextDocumentFragment& selection, const StyleSheet& styles) {
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(selection);
    return fromTextDocument(copy, styles);
}

namespace {

// Reads back what blockFormat writes. Margins are rounded because a style holds whole numbers.
ParaStyle paraStyleOf(const QTextBlockFormat& format) {
    ParaStyle style;
    style.alignment = noteAlignment(format.alignment());
    style.leftIndent = qRound(format.leftMargin());
    style.firstIndent = qRound(format.textIndent());
    style.backColor = colorOf(format.background(), formats::Transparent);
    return style;
}

// The style number a format carries, 0 when the sheet lacks it, or the number of a style that looks like it.
template <typename Style, typename Format, typename Derive>
int styleNumber(const Format& format, int property, QList<Style>& styles, Derive derive) {
    if (format.hasProperty(property)) {
        const int number = format.intProperty(property);
        // A stamped number is trusted over the look, and one outside the sheet gives 0. With five
        // styles, 4 stays 4 while 5 and -1 become 0.
        return number >= 0 && number < styles.size() ? number : 0;
    }
    const Style derived = derive(format);
    const auto same = [&derived](const Style& other) { return formats::sameLook(derived, other); };
    // The search starts at the front, so the lowest number wins among styles that look alike.
    const auto found = std::find_if(styles.cbegin(), styles.cend(), same);
    if (found != styles.cend())
        return int(found - styles.cbegin());
    Style appended = derived;
    appended.standard = false;
    // Appending leaves the existing numbers valid. The next run with this look finds the new
    // style, so a page full of equal text adds one style, not one per run.
    styles.append(appended);
    return int(styles.size() - 1);
}

// The layout replaces a resource by the pixmap it made of it, so a resource may be any of the three.
QImage resourceImage(const QVariant& resource) {
    // A type outside these three, including a missing resource, gives a null image, which
    // pictureOf tests for.
    switch (resource.userType()) {
    case QMetaType::QImage:
        return qvariant_cast<QImage>(resource);
    case QMetaType::QPixmap:
        return qvariant_cast<QPixmap>(resource).toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(resource.toByteArray());
    default:
        return {};
    }
}

NotePicture pictureOf(const QTextImageFormat& format, const QTextDocument& source) {
    NotePicture picture;
    // Without the mark the size was the note's own or came with foreign content, and it is stored.
    // Sides the format does not set read as 0.
    if (!format.boolProperty(PictureOwnSizeProperty))
        picture.size = QSize(qRound(format.width()), qRound(format.height()));
    const QByteArray stored = format.property(PictureDataProperty).toByteArray();
    const int storedFormat = format.intProperty(PictureFormatProperty);
    // The number is checked against the ends of the enumeration before it is cast, so a stray
    // property value cannot become a format that does not exist.
    if (!stored.isEmpty() && storedFormat >= int(formats::PictureFormat::Png) &&
        storedFormat <= int(formats::PictureFormat::Bmp)) {
        picture.format = formats::PictureFormat(storedFormat);
        picture.data = stored;
        return picture;
    }
    // A picture that came from elsewhere (pasted, or HTML) is kept as PNG.
    const QImage image = resourceImage(source.resource(QTextDocument::ImageResource, QUrl(format.name())));
    picture.format = formats::PictureFormat::Png;
    // When no image can be had, the picture item is still kept, with empty data.
    if (!image.isNull()) {
        QBuffer buffer(&picture.data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
    }
    return picture;
}

// The document may split text into several fragments where a note sees one style and link. Joining
// them here turns "ab" and "cd" of the same style into one item "abcd". Pictures are never joined,
// and text after a picture starts a new item.
void appendRun(QList<NoteItem>& items, NoteItem item) {
    if (!items.isEmpty() && items.last().kind == NoteItem::Kind::Text && items.last().style == item.style &&
        items.last().link == item.link)
        items.last().text += item.text;
    else
        items.append(std::move(item));
}

// Headings from HTML and Markdown carry only a relative size; a note shows them in sizes of their own, larger than
// its 10 pt text.
constexpr int HeadingSizes[] = {20, 16, 14, 12, 11, 10};

// Acts only on text without a style number and without a point size, so note text and text with a
// size of its own keep their look. A level 2 heading becomes 16 pt bold. Setting a point size also
// makes textStyleOf ignore the relative size.
QTextCharFormat foreignCharFormat(QTextCharFormat format, int headingLevel) {
    if (headingLevel >= 1 && headingLevel <= 6 && !format.hasProperty(TextStyleProperty) &&
        format.fontPointSize() <= 0) {
        format.setFontPointSize(HeadingSizes[headingLevel - 1]);
        format.setFontWeight(QFont::Bold);
    }
    return format;
}

void readFragment(const QTextFragment& fragment, const QTextDocument& source, NoteDocument& note,
                  NoteParagraph& paragraph, int headingLevel) {
    const QTextCharFormat format = foreignCharFormat(fragment.charFormat(), headingLevel);
    const int style = styleNumber(format, TextStyleProperty, note.styles.textStyles, textStyleOf);
    const QString link = format.isAnchor() ? format.anchorHref() : QString();
    if (format.isImageFormat()) {
        const NotePicture picture = pictureOf(format.toImageFormat(), source);
        // Neighbouring pictures with equal formats share one fragment, with one placeholder
        // character for each. A fragment of length 3 is the same picture three times.
        for (qsizetype i = 0; i < fragment.length(); ++i)
            paragraph.items.append(formats::pictureItem(style, picture, link));
    } else {
        appendRun(paragraph.items, formats::textItem(style, noteText(fragment.text()), link));
    }
}

// Notes have no lists: an item of a list from HTML or Markdown becomes a paragraph that begins with its bullet or
// number, indented by its level in steps of the editor's indent.
constexpr int ListIndentStep = 20;

QString listMarker(const QTextBlock& block) {
    switch (block.blockFormat().marker()) {
    case QTextBlockFormat::MarkerType::Checked:
        return QStringLiteral("\u2611 ");
    case QTextBlockFormat::MarkerType::Unchecked:
        return QStringLiteral("\u2610 ");
    case QTextBlockFormat::MarkerType::NoMarker:
        break;
    }
    const QTextList* list = block.textList();
    // A block with a paragraph style number already belongs to a note, so it gets no bullet or
    // number.
    if (list == nullptr || block.blockFormat().hasProperty(ParaStyleProperty))
        return {};
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u2022 ");
    default:
        // Numbered kinds use the list's own text for the item, so a third decimal item gives "3."
        // and then a space.
        return list->itemText(block) + QLatin1Char(' ');
    }
}

// Adds the list indent to the margin the block already has: a level 2 item with margin 0 gets 40.
// Only the copy changes, not the source block.
QTextBlockFormat foreignBlockFormat(const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    if (const QTextList* list = block.textList(); list != nullptr && !format.hasProperty(ParaStyleProperty))
        format.setLeftMargin(format.leftMargin() + ListIndentStep * std::max(1, list->format().indent()));
    return format;
}

// The marker takes the style of the text it stands before, or of the block when the item is empty.
void prependMarker(NoteParagraph& paragraph, const QString& marker, const QTextCharFormat& blockChars,
                   NoteDocument& note) {
    // Joining the marker to the text is possible only when the item is plain text. Before a link
    // it has to be an item of its own, or the bullet would become part of the link; before a
    // picture there is no text to join.
    if (!paragraph.items.isEmpty() && paragraph.items.first().kind == NoteItem::Kind::Text &&
        paragraph.items.first().link.isEmpty()) {
        paragraph.items.first().text.prepend(marker);
        return;
    }
    const int style = paragraph.items.isEmpty()
                          ? styleNumber(blockChars, TextStyleProperty, note.styles.textStyles, textStyleOf)
                          : paragraph.items.first().style;
    paragraph.items.prepend(formats::textItem(style, marker));
}

} // namespace

// Walks the blocks in document order, so text inside tables and frames comes out as plain
// paragraphs one after another. The sheet in the result may be longer than `styles`, which itself
// is not changed.
NoteDocument fromTextDocument(const QTextDocument& source, const StyleSheet& styles) {
    NoteDocument note;
    note.styles = styles;
    // An empty list would leave the fallback number 0 without a style to point to.
    if (note.styles.textStyles.isEmpty())
        note.styles.textStyles = formats::defaultStyleSheet().textStyles;
    if (note.styles.paraStyles.isEmpty())
        note.styles.paraStyles = formats::defaultStyleSheet().paraStyles;

    const QTextFrameFormat root = source.rootFrame()->frameFormat();
    note.margins = QMargins(qRound(root.leftMargin()), qRound(root.topMargin()), qRound(root.rightMargin()),
                            qRound(root.bottomMargin()));
    note.background = colorOf(root.background(), formats::Transparent);

    // Drops whatever a new NoteDocument starts with, so that the result holds exactly one
    // paragraph per block.
    note.paragraphs.clear();
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        NoteParagraph paragraph;
        paragraph.style =
            styleNumber(foreignBlockFormat(block), ParaStyleProperty, note.styles.paraStyles, paraStyleOf);
        // The policy is a set of flags, so the bit is tested by itself.
        paragraph.pageBreak = (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
        const int headingLevel = block.blockFormat().headingLevel();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid())
                readFragment(it.fragment(), source, note, paragraph, headingLevel);
        }
        // The marker is added after the fragments are read, since prependMarker has to see the
        // first item to choose between joining it and standing alone.
        const QString marker = listMarker(block);
        if (!marker.isEmpty())
            prependMarker(paragraph, marker, foreignCharFormat(block.charFormat(), headingLevel), note);
        note.paragraphs.append(paragraph);
    }
    return note;
}

} // namespace notebook
