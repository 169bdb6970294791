#pragma once

// A note as plain values: its style sheet, background, margins and paragraphs of text runs and pictures. The note
// format stores exactly this; the notebook's bridge turns it into a QTextDocument for the editor and back.

#include "StyleSheet.h"

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>

namespace formats {

// The picture formats a note may hold. A stored picture of any other format is skipped when read.
enum class PictureFormat : quint8 { Png = 1, Jpeg = 2, Gif = 3, Bmp = 4 };

// The name Qt's image readers know the format by ("png", "jpeg", "gif", "bmp").
QByteArray pictureFormatName(PictureFormat format);
// The format of picture bytes judged from their first bytes, if one of ours.
std::optional<PictureFormat> detectPictureFormat(const QByteArray& data);

struct NotePicture {
    PictureFormat format = PictureFormat::Png;
    QByteArray data;  // the picture file's bytes, kept as they came
    QSize size{0, 0}; // shown size in pixels; 0 × 0 shows the picture at its own size

    bool operator==(const NotePicture&) const = default;
};

// A run of text in one text style, or a picture. Line breaks inside a paragraph are '\n' and tabs '\t' in the text.
struct NoteItem {
    enum class Kind : quint8 { Text = 1, Picture = 2 };

    Kind kind = Kind::Text;
    int style = 0; // text style number
    QString text;
    QString link; // the hyperlink target; empty for none
    NotePicture picture;

    bool operator==(const NoteItem&) const = default;
};

NoteItem textItem(int style, const QString& text, const QString& link = {});
NoteItem pictureItem(int style, const NotePicture& picture, const QString& link = {});

struct NoteParagraph {
    int style = 0; // paragraph style number
    QList<NoteItem> items;
    bool pageBreak = false; // a new page begins with this paragraph

    bool operator==(const NoteParagraph&) const = default;
};

struct NoteDocument {
    StyleSheet styles = defaultStyleSheet();
    NoteColor background = White;
    QMargins margins{2, 2, 2, 2}; // pixels
    // An empty note holds one empty paragraph, as an editor shows it.
    QList<NoteParagraph> paragraphs{NoteParagraph{}};

    bool operator==(const NoteDocument&) const = default;
};

// The same document with adjacent text runs of one style and link joined and empty text runs dropped: the form a
// rich-text editor gives back.
NoteDocument normalized(const NoteDocument& document);

// The document's text without styles: paragraphs joined by '\n', a picture as U+FFFC.
QString plainText(const NoteDocument& document);

} // namespace formats
