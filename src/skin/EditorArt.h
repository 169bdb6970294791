#pragma once

// Pictures of the note editor's toolbar, drawn by code: 16x16 glyphs of the editing and formatting commands.

#include <QColor>
#include <QPixmap>

namespace skin {

enum class EditorGlyph {
    Cut,
    Copy,
    Paste,
    SelectAll,
    Undo,
    Redo,
    Search,
    Replace,
    Print,
    Picture,
    Table,
    Hyperlink,
    Bullets,
    Numbering,
    DecreaseIndent,
    IncreaseIndent,
    Bold,
    Italic,
    Underline,
    AlignLeft,
    AlignCenter,
    AlignRight,
    TextColor,
    TextBackColor,
    BackgroundColor,
    ParagraphColor,
};

QPixmap editorPicture(EditorGlyph glyph);
// The colour commands' pictures with their swatch, the strip from 2,13 to 15,16, painted in `swatch`; an invalid
// colour (transparent) paints the strip as a chequer.
QPixmap editorColorPicture(EditorGlyph glyph, const QColor& swatch);

} // namespace skin
