#pragma once

// The style sheet of a note: numbered text styles and paragraph styles, and the conversions the editor's commands
// make. A conversion never changes a style in place: it computes the style a run or paragraph should have and
// finds an equal one in the sheet, or appends it. So style numbers already in a document keep their meaning.

#include <QColor>
#include <QList>
#include <QString>

namespace formats {

// A colour as the tables keep it: red + 256 × green + 65536 × blue. Rich text also knows a transparent colour,
// the one value outside that range that we use; any other value outside it is read as transparent too.
using NoteColor = quint32;
inline constexpr NoteColor Transparent = 0xFFFFFFFFu;
inline constexpr NoteColor Black = 0;
inline constexpr NoteColor White = 0xFFFFFFu;
inline constexpr NoteColor Green = 0x008000u;  // 32768
inline constexpr NoteColor Blue = 0xFF0000u;   // 16711680
inline constexpr NoteColor Navy = 0x800000u;   // 8388608
inline constexpr NoteColor Maroon = 0x000080u; // 128

// Any value above white becomes Transparent.
NoteColor normalizedColor(quint32 value);
bool isTransparent(NoteColor color);
// An invalid QColor for Transparent.
QColor toQColor(NoteColor color);
// Transparent for an invalid or fully transparent QColor.
NoteColor fromQColor(const QColor& color);

struct TextStyle {
    QString name;
    QString fontName = QStringLiteral("Arial");
    int size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    NoteColor color = Black;
    NoteColor backColor = Transparent;
    bool hyperlink = false;
    // The styles of the default sheet are standard; those the conversions append are not.
    bool standard = true;

    bool operator==(const TextStyle&) const = default;
};

enum class Alignment : quint8 { Left = 0, Center = 1, Right = 2, Justify = 3 };

struct ParaStyle {
    QString name;
    Alignment alignment = Alignment::Left;
    int leftIndent = 0; // pixels
    int firstIndent = 0;
    NoteColor backColor = Transparent;
    bool standard = true;

    bool operator==(const ParaStyle&) const = default;
};

// Two styles that look and behave alike: every property except the name and whether it is standard, which only
// label a style. A conversion that gives "Normal text" bold finds "Heading" if the colours match as well.
bool sameLook(const TextStyle& a, const TextStyle& b);
bool sameLook(const ParaStyle& a, const ParaStyle& b);

struct StyleSheet {
    QList<TextStyle> textStyles;
    QList<ParaStyle> paraStyles;

    bool operator==(const StyleSheet&) const = default;
};

// The six text styles ("Normal text" … "Jump 2") and two paragraph styles ("Paragraph Style", "Centered") every new
// note starts with, all in Arial 10 pt.
StyleSheet defaultStyleSheet();

// The number of the first style that looks like `style`; when there is none, `style` is appended as a non-standard
// style and its new number returned.
int findOrAppendTextStyle(StyleSheet& sheet, const TextStyle& style);
int findOrAppendParaStyle(StyleSheet& sheet, const ParaStyle& style);

// The text-style conversions, numbered as the editor's commands apply them.
enum class TextConversion {
    Bold = 1,
    Italic = 2,
    Underline = 3,
    FontName = 4,
    FontSize = 5,
    TextColor = 6,
    BackColor = 7,
    Toolbar = 888, // the toolbar's font, size and both colour swatches at once
};

// What the toolbar holds when a conversion is applied; each conversion reads only its own part.
struct TextToolbar {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString fontName = QStringLiteral("Arial");
    int fontSize = 10;
    NoteColor textSwatch = Green;
    NoteColor backSwatch = Transparent;
    // The colour just chosen for conversions 6 and 7 (the colour dialog's, or Transparent).
    NoteColor chosenColor = Black;
};

TextStyle convertTextStyle(const TextStyle& style, TextConversion conversion, const TextToolbar& toolbar);
// Converts text style `styleNo` (0 when the sheet lacks it) and returns the number of the resulting style.
int applyTextConversion(StyleSheet& sheet, int styleNo, TextConversion conversion, const TextToolbar& toolbar);

enum class ParaConversion { Alignment = 1, IncreaseIndent = 2, DecreaseIndent = 3, BackColor = 4 };

inline constexpr int IndentStep = 20;
inline constexpr int MaxIndent = 200;

// Which alignment button is down, and the colour chosen for conversion 4.
struct ParaToolbar {
    bool left = true;
    bool center = false;
    bool right = false;
    NoteColor chosenColor = Transparent;
};

ParaStyle convertParaStyle(const ParaStyle& style, ParaConversion conversion, const ParaToolbar& toolbar);
int applyParaConversion(StyleSheet& sheet, int styleNo, ParaConversion conversion, const ParaToolbar& toolbar);

} // namespace formats
