/*
 * Works out which style a formatting command should give and turns it into a number in the note's
 * sheet, next to the helpers that convert packed colours to QColor and back. An apply function
 * takes the starting style by number, passes it to the matching convert function, which returns a
 * changed copy, and looks that copy up with findOrAppend. The lookup goes by sameLook, so a
 * difference in name alone does not add an entry. The lists must not be empty when a starting
 * style is picked, so the apply functions fill them from the default sheet first.
 */
#include "StyleSheet.h"

#include <algorithm>

namespace formats {

// Folding the whole range above White into one value lets sameLook treat two transparent colours
// as equal; 0x1000000 and 0xFFFFFFFF would otherwise give two styles that look the same.
NoteColor normalizedColor(quint32 value) {
    return value > White ? Transparent : value;
}

bool isTransparent(NoteColor color) {
    return color > White;
}

QColor toQColor(NoteColor color) {
    if (isTransparent(color))
        return {};
    // Red is the lowest byte, so Maroon (0x000080) gives QColor(128, 0, 0) and Navy (0x800000)
    // gives QColor(0, 0, 128).
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

NoteColor fromQColor(const QColor& color) {
    // Only an alpha of 0 counts as transparent; a half-transparent colour is kept as its opaque
    // red, green and blue.
    if (!color.isValid() || color.alpha() == 0)
        return Transparent;
    const QColor rgb = color.toRgb();
    return NoteColor(rgb.red()) | NoteColor(rgb.green()) << 8 | NoteColor(rgb.blue()) << 16;
}

// Copies `b`, gives the copy the labels of `a` and lets the defaulted operator== compare the rest,
// so a field added to TextStyle takes part without a change here.
bool sameLook(const TextStyle& a, const TextStyle& b) {
    TextStyle labelled = b;
    labelled.name = a.name;
    labelled.standard = a.standard;
    return a == labelled;
}

bool sameLook(const ParaStyle& a, const ParaStyle& b) {
    ParaStyle labelled = b;
    labelled.name = a.name;
    labelled.standard = a.standard;
    return a == labelled;
}

namespace {

TextStyle textStyle(const QString& name, NoteColor color) {
    TextStyle style;
    style.name = name;
    style.color = color;
    return style;
}

// The first match wins, so of two entries that look alike the lower number is returned. An
// appended style keeps the name of the style it was made from.
template <typename Style> int findOrAppend(QList<Style>& styles, const Style& style) {
    const auto equal = [&style](const Style& other) { return sameLook(style, other); };
    const auto found = std::find_if(styles.cbegin(), styles.cend(), equal);
    if (found != styles.cend())
        return int(found - styles.cbegin());
    Style appended = style;
    appended.standard = false;
    styles.append(appended);
    return int(styles.size() - 1);
}

// The list must not be empty, because first() has nothing to return then. The reference holds only
// until the list changes.
template <typename Style> const Style& styleOrFirst(const QList<Style>& styles, int number) {
    return number >= 0 && number < styles.size() ? styles.at(number) : styles.first();
}

} // namespace

// The order of the entries is their numbering: "Normal text" is 0 and "Jump 2" is 5. Number 0 also
// stands in for numbers outside the sheet, so the plain style has to come first.
StyleSheet defaultStyleSheet() {
    StyleSheet sheet;
    sheet.textStyles.append(textStyle(QStringLiteral("Normal text"), Black));
    TextStyle heading = textStyle(QStringLiteral("Heading"), Blue);
    heading.bold = true;
    sheet.textStyles.append(heading);
    TextStyle subheading = textStyle(QStringLiteral("Subheading"), Navy);
    subheading.bold = true;
    sheet.textStyles.append(subheading);
    TextStyle keywords = textStyle(QStringLiteral("Keywords"), Maroon);
    keywords.italic = true;
    sheet.textStyles.append(keywords);
    // The two jump styles differ in name alone, so a search by look in this sheet finds number 4
    // and not 5.
    for (const QString& name : {QStringLiteral("Jump 1"), QStringLiteral("Jump 2")}) {
        TextStyle jump = textStyle(name, Green);
        jump.underline = true;
        jump.hyperlink = true;
        sheet.textStyles.append(jump);
    }

    ParaStyle left;
    left.name = QStringLiteral("Paragraph Style");
    ParaStyle centered;
    centered.name = QStringLiteral("Centered");
    centered.alignment = Alignment::Center;
    sheet.paraStyles = {left, centered};
    return sheet;
}

int findOrAppendTextStyle(StyleSheet& sheet, const TextStyle& style) {
    return findOrAppend(sheet.textStyles, style);
}

int findOrAppendParaStyle(StyleSheet& sheet, const ParaStyle& style) {
    return findOrAppend(sheet.paraStyles, style);
}

// The toggles take the button's state instead of inverting the style's, so runs that were partly
// bold all end up the same.
TextStyle convertTextStyle(const TextStyle& style, TextConversion conversion, const TextToolbar& toolbar) {
    TextStyle result = style;
    switch (conversion) {
    case TextConversion::Bold:
        result.bold = toolbar.bold;
        break;
    case TextConversion::Italic:
        result.italic = toolbar.italic;
        break;
    case TextConversion::Underline:
        result.underline = toolbar.underline;
        break;
    case TextConversion::FontName:
        result.fontName = toolbar.fontName;
        break;
    case TextConversion::FontSize:
        result.size = toolbar.fontSize;
        break;
    case TextConversion::TextColor:
        result.color = normalizedColor(toolbar.chosenColor);
        break;
    case TextConversion::BackColor:
        result.backColor = normalizedColor(toolbar.chosenColor);
        break;
    case TextConversion::Toolbar:
        result.fontName = toolbar.fontName;
        result.size = toolbar.fontSize;
        result.color = normalizedColor(toolbar.textSwatch);
        result.backColor = normalizedColor(toolbar.backSwatch);
        break;
    }
    return result;
}

// On the default sheet, Bold applied to style 0 gives black bold Arial 10. "Heading" is blue and
// does not match, so the style is appended as number 6. Bold applied to 6 with the button up finds
// 0 again.
int applyTextConversion(StyleSheet& sheet, int styleNo, TextConversion conversion, const TextToolbar& toolbar) {
    if (sheet.textStyles.isEmpty())
        sheet.textStyles = defaultStyleSheet().textStyles;
    const TextStyle converted = convertTextStyle(styleOrFirst(sheet.textStyles, styleNo), conversion, toolbar);
    return findOrAppendTextStyle(sheet, converted);
}

namespace {

// The buttons are asked in a fixed order, so left wins if several are down; none down means
// justified.
Alignment chosenAlignment(const ParaToolbar& toolbar) {
    if (toolbar.left)
        return Alignment::Left;
    if (toolbar.right)
        return Alignment::Right;
    if (toolbar.center)
        return Alignment::Center;
    return Alignment::Justify;
}

} // namespace

ParaStyle convertParaStyle(const ParaStyle& style, ParaConversion conversion, const ParaToolbar& toolbar) {
    ParaStyle result = style;
    switch (conversion) {
    case ParaConversion::Alignment:
        result.alignment = chosenAlignment(toolbar);
        break;
    case ParaConversion::IncreaseIndent:
        // The sum is made in 64 bits so that a huge stored indent cannot overflow. 190 + 20 = 210
        // is cut to 200, and an indent of 300 also comes down to 200.
        result.leftIndent = int(std::min(qint64(style.leftIndent) + IndentStep, qint64(MaxIndent)));
        break;
    case ParaConversion::DecreaseIndent:
        // 10 - 20 = -10 is raised to 0, so the result is not negative even for a negative indent.
        result.leftIndent = int(std::max(qint64(style.leftIndent) - IndentStep, qint64(0)));
        break;
    case ParaConversion::BackColor:
        result.backColor = normalizedColor(toolbar.chosenColor);
        break;
    }
    return result;
}

int applyParaConversion(StyleSheet& sheet, int styleNo, ParaConversion conversion, const ParaToolbar& toolbar) {
    if (sheet.paraStyles.isEmpty())
        sheet.paraStyles = defaultStyleSheet().paraStyles;
    const ParaStyle converted = convertParaStyle(styleOrFirst(sheet.paraStyles, styleNo), conversion, toolbar);
    return findOrAppendParaStyle(sheet, converted);
}

} // namespace formats
