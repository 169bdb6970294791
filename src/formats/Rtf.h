#pragma once

// RTF to and from a note. The reader takes what word processors write: the font and colour tables, Unicode and
// code-page characters, character and paragraph formatting, hyperlink fields, PNG and JPEG pictures, and tables and
// lists as text. What a note cannot hold (headers, footnotes, drawing objects, page layout) is passed over. Styles
// are found in the note's style sheet or appended to it, as the editor's conversions do.
//
// The writer writes what the reader reads back with the same text, looks, links and pictures, in the plain subset
// of RTF that word processors read: one font and colour table, direct formatting, \u characters with a '?' for
// older readers, HYPERLINK fields and \pngblip or \jpegblip pictures (GIF and BMP pictures are written as PNG).

#include "NoteDocument.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace formats {

namespace rtflimits {
inline constexpr qint64 DocumentBytes = 256ll * 1024 * 1024;
inline constexpr qint64 PictureBytes = 64ll * 1024 * 1024;
inline constexpr int GroupDepth = 1000;
inline constexpr int TableEntries = 32768; // fonts, colours
} // namespace rtflimits

enum class RtfReadError {
    None,
    NotRtf,        // the data does not start with "{\rtf"
    LimitExceeded, // the whole, a picture, the nesting of groups, a table or the paragraphs are above the limits
    Truncated,     // the data ends inside a group, or inside a control word or character
    Cancelled,     // the caller asked the reading to stop
};

struct RtfReadResult {
    // What could be read, up to the first error; an empty note when nothing could.
    NoteDocument document;
    RtfReadError error = RtfReadError::None;
    QString errorText;
    qint64 errorOffset = -1; // the byte where the first error was found
    int skippedPictures = 0; // pictures in formats a note does not keep (metafiles, device-dependent bitmaps)

    bool ok() const { return error == RtfReadError::None; }
};

// A reader on a thread of its own stops soon after `cancel` turns true.
RtfReadResult readRtf(const QByteArray& data, const std::atomic<bool>* cancel = nullptr);
QByteArray writeRtf(const NoteDocument& document);

} // namespace formats
