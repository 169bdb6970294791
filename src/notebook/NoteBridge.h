#pragma once

// Between a note (formats::NoteDocument) and the QTextDocument the editor shows. Style numbers travel on the
// text's formats as properties, so the editor can tell each run's and each paragraph's style; pictures keep their
// original bytes on their image format and are shown through an image resource of the document.

#include "formats/NoteDocument.h"

#include <QString>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;
class QTextDocumentFragment;

namespace notebook {

enum NoteFormatProperty {
    TextStyleProperty = QTextFormat::UserProperty + 1,   // int: the run's text style number
    ParaStyleProperty = QTextFormat::UserProperty + 2,   // int: the block's paragraph style number
    PictureDataProperty = QTextFormat::UserProperty + 3, // QByteArray: the picture file as stored
    PictureFormatProperty = QTextFormat::UserProperty + 4,
    // bool: the picture is shown at its own size; its width and height were read from its header
    PictureOwnSizeProperty = QTextFormat::UserProperty + 5,
};

// The clipboard's name for a note in the note format.
inline const QString NoteMimeType = QStringLiteral("application/x-tessaly-note");

// The name of a picture's image resource in the editor's document. Pictures are named by their bytes, so a picture
// pasted into a note never takes the name of another.
QString pictureName(const formats::NotePicture& picture);

// Replaces the contents of `target` with the note. Line breaks in a run become line separators (U+2028).
void toTextDocument(const formats::NoteDocument& note, QTextDocument& target);

// The note a QTextDocument shows, with `styles` as its sheet. Text or blocks without a style number (pasted from
// elsewhere) get the first style that looks like their format, appended to the note's sheet when there is none;
// a number the sheet lacks becomes 0. Adjacent runs of one style and link are joined.
formats::NoteDocument fromTextDocument(const QTextDocument& source, const formats::StyleSheet& styles);

// Inserts a note at the cursor, as one step of undo: its styles are found in `styles` or appended to it, and its
// first paragraph joins the cursor's.
void insertNote(QTextCursor& cursor, const formats::NoteDocument& pasted, formats::StyleSheet& styles);
// The selection as a note of its own, with `styles` as its sheet: what the editor puts on the clipboard.
formats::NoteDocument selectionDocument(const QTextDocumentFragment& selection, const formats::StyleSheet& styles);

// The formats that show a style.
QTextCharFormat charFormat(const formats::TextStyle& style);
QTextBlockFormat blockFormat(const formats::ParaStyle& style);
// The look of a format without a style number (text pasted from elsewhere), as an unnamed style.
formats::TextStyle textStyleOf(const QTextCharFormat& format);

} // namespace notebook
