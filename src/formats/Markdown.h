#pragma once

// A note as Markdown (CommonMark with the GitHub extensions), written so that readers take back its text, bold,
// italic, underline (as "_", the way Qt reads it), strike-out, links, line breaks and pictures. What Markdown cannot
// hold (fonts, sizes, colours, alignment, indents, empty paragraphs) is left out. Marks that change inside a word
// are kept apart by an empty HTML comment; where several change at once inside a word beside signs, a reader may
// not take them all back.

#include "NoteDocument.h"

#include <QString>

#include <functional>

namespace formats {

// The link a picture is written with, already encoded for a URL (a relative path beside the file, say).
using PictureTarget = std::function<QString(const NotePicture&)>;

QString writeMarkdown(const NoteDocument& note, const PictureTarget& pictureTarget);

} // namespace formats
