#pragma once

// The notebook's own document format, for the Text of a note and for .qva files: a header, then length-framed
// sections, all little-endian. docs/note-format.md describes it byte by byte.
//
// Reading never trusts a length or a count: each is checked against the bytes that are left and against the
// limits below before anything is allocated. Damage stops the piece it is in; what came before it is kept, and
// reading goes on at the next frame whose own length is sound.

#include "NoteDocument.h"

#include <QByteArray>
#include <QString>

namespace formats {

inline constexpr quint16 NoteFormatVersion = 1;

namespace limits {
inline constexpr qint64 NoteBytes = 256ll * 1024 * 1024;
inline constexpr qint64 PictureBytes = 64ll * 1024 * 1024;
inline constexpr qint64 TextBytes = 16ll * 1024 * 1024; // one text run
inline constexpr qint64 NameBytes = 1024;               // style and font names
inline constexpr qint64 LinkBytes = 8192;
inline constexpr quint32 TextStyles = 10000;
inline constexpr quint32 ParaStyles = 10000;
inline constexpr quint32 Paragraphs = 1000000;
inline constexpr quint32 ItemsPerParagraph = 1000000;
inline constexpr int FontSize = 1638; // points
inline constexpr int Indent = 10000;  // pixels, either way
inline constexpr int Margin = 10000;
inline constexpr int PictureSide = 32767;
} // namespace limits

enum class NoteReadError {
    None,
    NotANote,      // the bytes do not start with the format's signature
    NewerVersion,  // written by a later version of the format
    LimitExceeded, // the whole, a count, a text or a picture is larger than the format allows
    BadLength,     // a length points beyond the frame or the data it lies in
    Truncated,     // the data ends inside a value, or before the end section
};

struct NoteReadResult {
    // Always a usable document: what could be read, or an empty note.
    NoteDocument document;
    NoteReadError error = NoteReadError::None;
    QString errorText;
    qint64 errorOffset = -1; // where in the data the first error was found
    // The data was damaged after its header and the document holds what could be read of it.
    bool partial = false;
    int skippedItems = 0; // pictures of an unknown format, items of an unknown kind, damaged items
    int mendedValues = 0; // style numbers the sheet lacks (made 0) and values out of range (made their default)

    bool ok() const { return error == NoteReadError::None; }
};

QByteArray writeNote(const NoteDocument& document);
// Empty data is an empty note without error.
NoteReadResult readNote(const QByteArray& data);

} // namespace formats
