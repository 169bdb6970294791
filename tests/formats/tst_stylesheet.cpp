// The note's style sheet: the styles every note starts with, and the conversions of the editor's commands, which
// find a style that looks like the result or append one.

#include "formats/StyleSheet.h"

#include <QtTest>

using namespace formats;

// The test's data columns carry these types through Qt's metatype system, so each needs declaring
// before a column or a fetch uses it. The macro specialises a Qt template and therefore stands at
// global scope with the full type name, outside the unnamed namespace below.
Q_DECLARE_METATYPE(formats::TextConversion)
Q_DECLARE_METATYPE(formats::ParaConversion)
Q_DECLARE_METATYPE(formats::Alignment)
Q_DECLARE_METATYPE(formats::TextStyle)

namespace {

// Sets just the font, size and two colours and leaves the flags as a new TextStyle has them. A
// comparison through sameLook with the result therefore also demands that those flags match.
TextStyle look(const QString& font, int size, NoteColor color, NoteColor backColor) {
    TextStyle style;
    style.fontName = font;
    style.size = size;
    style.color = color;
    style.backColor = backColor;
    return style;
}

} // namespace

// Each test builds its own sheet with defaultStyleSheet(), so a style appended in one cannot shift
// the numbers in another. Numbers are list positions: text styles 0 to 5 and paragraph styles 0
// and 1 are standard, so the first appended text style is 6 and the first appended paragraph style
// 2. The conversion tests start from a number and a toolbar, and check the number that comes back,
// the style stored there and often the length of the list, which tells a found style from an
// appended one.
class TestStyleSheet : public QObject {
    Q_OBJECT

private slots:
    // Values in a row are streamed in the order of the columns and must have exactly the column's
    // type, which is why plain numbers are wrapped in NoteColor. A colour keeps red in its lowest
    // byte: 16711680 is 0xFF0000, which is full blue, and 128 is a dark red.
    void defaultTextStyles_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<NoteColor>("color");
        QTest::addColumn<bool>("hyperlink");
        QTest::newRow("Normal text") << 0 << "Normal text" << false << false << false << NoteColor(0) << false;
        QTest::newRow("Heading") << 1 << "Heading" << true << false << false << NoteColor(16711680) << false;
        QTest::newRow("Subheading") << 2 << "Subheading" << true << false << false << NoteColor(8388608) << false;
        QTest::newRow("Keywords") << 3 << "Keywords" << false << true << false << NoteColor(128) << false;
        QTest::newRow("Jump 1") << 4 << "Jump 1" << false << false << true << NoteColor(32768) << true;
        QTest::newRow("Jump 2") << 5 << "Jump 2" << false << false << true << NoteColor(32768) << true;
    }
    // Runs once for each row, on a new sheet. The properties that all six styles share, Arial 10
    // without strike-out on a transparent background, are checked here and have no column.
    void defaultTextStyles() {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(NoteColor, color);
        QFETCH(bool, hyperlink);
        const StyleSheet sheet = defaultStyleSheet();
        // The size is checked first because at() with a number past the end would stop the whole
        // program instead of failing one row.
        QCOMPARE(sheet.textStyles.size(), 6);
        const TextStyle& style = sheet.textStyles.at(number);
        QCOMPARE(style.name, name);
        QCOMPARE(style.fontName, QStringLiteral("Arial"));
        QCOMPARE(style.size, 10);
        QCOMPARE(style.bold, bold);
        QCOMPARE(style.italic, italic);
        QCOMPARE(style.underline, underline);
        QCOMPARE(style.strikeOut, false);
        QCOMPARE(style.color, color);
        QVERIFY(isTransparent(style.backColor));
        QCOMPARE(style.hyperlink, hyperlink);
        QVERIFY(style.standard);
    }

    // The order matters as much as the content: notes and conversions refer to these styles by
    // position, 0 for left and 1 for centred.
    void defaultParaStyles() {
        const StyleSheet sheet = defaultStyleSheet();
        QCOMPARE(sheet.paraStyles.size(), 2);
        QCOMPARE(sheet.paraStyles.at(0).name, QStringLiteral("Paragraph Style"));
        QCOMPARE(sheet.paraStyles.at(0).alignment, Alignment::Left);
        QCOMPARE(sheet.paraStyles.at(1).name, QStringLiteral("Centered"));
        QCOMPARE(sheet.paraStyles.at(1).alignment, Alignment::Center);
        for (const ParaStyle& style : sheet.paraStyles) {
            QCOMPARE(style.leftIndent, 0);
            QCOMPARE(style.firstIndent, 0);
            QVERIFY(isTransparent(style.backColor));
            QVERIFY(style.standard);
        }
    }

    // The numbers hold blue, green and red from the high byte to the low one. 13564909 is
    // 0xCEFBED, so red is 0xED = 237, green 0xFB = 251 and blue 0xCE = 206. Reading the bytes the
    // other way round would swap red and blue, which the first two rows reveal and green or white
    // would not.
    void colors_data() {
        QTest::addColumn<NoteColor>("value");
        QTest::addColumn<QColor>("color");
        QTest::newRow("pale green of the pages") << NoteColor(13564909) << QColor(237, 251, 206);
        QTest::newRow("dark blue of captions") << NoteColor(5056000) << QColor(0, 38, 77);
        QTest::newRow("green") << Green << QColor(0, 128, 0);
        QTest::newRow("white") << White << QColor(255, 255, 255);
        QTest::newRow("transparent") << Transparent << QColor();
    }
    // Each row is checked in both directions. Transparent pairs with the default QColor, which is
    // an invalid colour and not black, so the two stay distinct on the way back.
    void colors() {
        QFETCH(NoteColor, value);
        QFETCH(QColor, color);
        QCOMPARE(toQColor(value), color);
        QCOMPARE(fromQColor(color), value);
    }

    // White, 0xFFFFFF, is the highest value that is still a colour, so 0x1000000 is the first one
    // past it. A QColor with zero alpha also becomes Transparent, whatever its red, green and blue
    // are.
    void valuesOutsideTheRangeAreTransparent() {
        QCOMPARE(normalizedColor(0x1000000), Transparent);
        QCOMPARE(normalizedColor(0x1FFFFFFF), Transparent);
        QCOMPARE(normalizedColor(White), White);
        QCOMPARE(fromQColor(QColor(10, 20, 30, 0)), Transparent);
    }

    // A row gives the starting style, the conversion and the complete style expected from
    // convertTextStyle, so a conversion that also changes some other property fails.
    void textConversion_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<TextConversion>("conversion");
        QTest::addColumn<TextStyle>("expected");

        const TextStyle normal = defaultStyleSheet().textStyles.at(0);
        const TextStyle heading = defaultStyleSheet().textStyles.at(1);
        // The style is taken by value, so each row changes its own copy and spells out just the
        // difference from the starting style.
        const auto with = [](TextStyle style, auto change) {
            change(style);
            return style;
        };
        QTest::newRow("1 bold on") << 0 << TextConversion::Bold << with(normal, [](TextStyle& s) { s.bold = true; });
        QTest::newRow("1 bold off") << 1 << TextConversion::Bold << with(heading, [](TextStyle& s) { s.bold = false; });
        QTest::newRow("2 italic") << 0 << TextConversion::Italic << with(normal, [](TextStyle& s) { s.italic = true; });
        QTest::newRow("3 underline") << 0 << TextConversion::Underline
                                     << with(normal, [](TextStyle& s) { s.underline = true; });
        QTest::newRow("4 font name") << 0 << TextConversion::FontName
                                     << with(normal, [](TextStyle& s) { s.fontName = QStringLiteral("Courier"); });
        QTest::newRow("5 font size") << 0 << TextConversion::FontSize
                                     << with(normal, [](TextStyle& s) { s.size = 14; });
        QTest::newRow("6 text colour") << 0 << TextConversion::TextColor
                                       << with(normal, [](TextStyle& s) { s.color = 0x123456; });
        QTest::newRow("7 text background")
            << 0 << TextConversion::BackColor << with(normal, [](TextStyle& s) { s.backColor = 0x123456; });
        // This conversion takes the font, the size and both swatches together, while the flags
        // stay those of the style: the toolbar in the test has bold and italic on, yet neither is
        // expected in the result.
        QTest::newRow("888 toolbar") << 4 << TextConversion::Toolbar
                                     << with(defaultStyleSheet().textStyles.at(4), [](TextStyle& s) {
                                            s.fontName = QStringLiteral("Courier");
                                            s.size = 14;
                                            s.color = 0x0000FF;
                                            s.backColor = 0x00FFFF;
                                        });
    }
    // Checks the conversion twice: first as a pure change of one style, then through the sheet,
    // where the result has to be stored and numbered.
    void textConversion() {
        QFETCH(int, from);
        QFETCH(TextConversion, conversion);
        QFETCH(TextStyle, expected);
        // A toolbar whose every part differs from the style, so a conversion that reads the wrong part shows.
        TextToolbar toolbar;
        // Bold is the opposite of the starting style's, so the same toolbar code serves both bold
        // rows: from style 0 it is true, and from the bold style 1 it is false.
        toolbar.bold = !defaultStyleSheet().textStyles.at(from).bold;
        toolbar.italic = true;
        toolbar.underline = true;
        toolbar.fontName = QStringLiteral("Courier");
        toolbar.fontSize = 14;
        // The swatches and the chosen colour differ on purpose. The text colour and background
        // conversions must use chosenColor, 0x123456, and the toolbar conversion must use the two
        // swatches.
        toolbar.textSwatch = 0x0000FF;
        toolbar.backSwatch = 0x00FFFF;
        toolbar.chosenColor = 0x123456;

        QCOMPARE(convertTextStyle(defaultStyleSheet().textStyles.at(from), conversion, toolbar), expected);

        StyleSheet sheet = defaultStyleSheet();
        const int number = applyTextConversion(sheet, from, conversion, toolbar);
        // None of the expected styles looks like a standard one, so every row appends. If a
        // default style ever came to match a row, the number would be below 6 and this check would
        // fail.
        QCOMPARE(number, 6);
        QCOMPARE(sheet.textStyles.size(), 7);
        // The look is compared here and not the whole style, because expected was copied from a
        // standard style and still has standard set, while the appended style must have it
        // cleared.
        QVERIFY(sameLook(sheet.textStyles.at(number), expected));
        QVERIFY(!sheet.textStyles.at(number).standard);
    }

    // The second call starts from style 0 again and must find the style the first one appended,
    // otherwise repeated use of a command would grow the sheet each time.
    void boldTwiceAppendsOneStyle() {
        StyleSheet sheet = defaultStyleSheet();
        TextToolbar toolbar;
        toolbar.bold = true;
        const int first = applyTextConversion(sheet, 0, TextConversion::Bold, toolbar);
        const int second = applyTextConversion(sheet, 0, TextConversion::Bold, toolbar);
        QCOMPARE(first, 6);
        QCOMPARE(second, 6);
        QCOMPARE(sheet.textStyles.size(), 7);
        QCOMPARE(sheet.textStyles.at(6).fontName, QStringLiteral("Arial"));
        QVERIFY(sheet.textStyles.at(6).bold);
        // Bold off again gives back the standard style itself.
        toolbar.bold = false;
        QCOMPARE(applyTextConversion(sheet, 6, TextConversion::Bold, toolbar), 0);
        QCOMPARE(sheet.textStyles.size(), 7);
    }

    // Style 0 made bold is appended as 6. Giving that one the colour Blue produces bold blue Arial
    // 10, which is how style 1 looks, so 1 comes back and the list stays at seven entries.
    void aConversionFindsAStandardStyleThatLooksAlike() {
        StyleSheet sheet = defaultStyleSheet();
        TextToolbar toolbar;
        toolbar.bold = true;
        const int bold = applyTextConversion(sheet, 0, TextConversion::Bold, toolbar);
        toolbar.chosenColor = Blue;
        QCOMPARE(applyTextConversion(sheet, bold, TextConversion::TextColor, toolbar), 1); // "Heading"
        QCOMPARE(sheet.textStyles.size(), 7);
    }

    // Transparent is a valid choice for the background. Removing the colour from the appended
    // style makes it look like style 0 again, so the search returns 0.
    void transparentTextBackground() {
        StyleSheet sheet = defaultStyleSheet();
        TextToolbar toolbar;
        toolbar.chosenColor = 0x00FF00;
        const int coloured = applyTextConversion(sheet, 0, TextConversion::BackColor, toolbar);
        QCOMPARE(sheet.textStyles.at(coloured).backColor, NoteColor(0x00FF00));
        toolbar.chosenColor = Transparent;
        QCOMPARE(applyTextConversion(sheet, coloured, TextConversion::BackColor, toolbar), 0);
    }

    // Number 42 lies past the end of the list, and style 0 is converted in its place. The expected
    // value shows what an appended style keeps: the name of its source stays and standard is
    // cleared.
    void aMissingStyleNumberConvertsStyleZero() {
        StyleSheet sheet = defaultStyleSheet();
        TextToolbar toolbar;
        toolbar.italic = true;
        const int number = applyTextConversion(sheet, 42, TextConversion::Italic, toolbar);
        QCOMPARE(sheet.textStyles.at(number), [] {
            TextStyle style = defaultStyleSheet().textStyles.at(0);
            style.italic = true;
            style.standard = false;
            return style;
        }());
    }

    // A default TextToolbar carries these values itself. The second call has to return the same
    // number, so the style is appended once at most.
    void freshNoteToolbarStyle() {
        // What a freshly loaded note types with: Arial 10, green, transparent background.
        StyleSheet sheet = defaultStyleSheet();
        const int number = applyTextConversion(sheet, 0, TextConversion::Toolbar, TextToolbar{});
        QVERIFY(sameLook(sheet.textStyles.at(number), look(QStringLiteral("Arial"), 10, Green, Transparent)));
        QCOMPARE(applyTextConversion(sheet, 0, TextConversion::Toolbar, TextToolbar{}), number);
    }

    // The buttons are tested in the order left, right, centre, and justified is what remains when
    // none is down. The last two rows have two buttons down to fix that order.
    void alignment_data() {
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("center");
        QTest::addColumn<bool>("right");
        QTest::addColumn<Alignment>("expected");
        QTest::newRow("left") << true << false << false << Alignment::Left;
        QTest::newRow("centre") << false << true << false << Alignment::Center;
        QTest::newRow("right") << false << false << true << Alignment::Right;
        QTest::newRow("none down: justified") << false << false << false << Alignment::Justify;
        QTest::newRow("left before right") << true << false << true << Alignment::Left;
        QTest::newRow("right before centre") << false << true << true << Alignment::Right;
    }
    void alignment() {
        QFETCH(bool, left);
        QFETCH(bool, center);
        QFETCH(bool, right);
        QFETCH(Alignment, expected);
        ParaStyle style;
        // The starting alignment always differs from the expected one, so a conversion that leaves
        // the style unchanged cannot pass: it is Justify, except in the row that expects Justify,
        // which starts from Left.
        style.alignment = Alignment::Justify == expected ? Alignment::Left : Alignment::Justify;
        const ParaStyle converted = convertParaStyle(style, ParaConversion::Alignment, {left, center, right, 0});
        QCOMPARE(converted.alignment, expected);
    }

    // Both directions end at a standard style, so nothing is appended: centring style 0 gives 1,
    // and aligning style 1 left gives 0.
    void centreFindsCentered() {
        StyleSheet sheet = defaultStyleSheet();
        QCOMPARE(applyParaConversion(sheet, 0, ParaConversion::Alignment, {false, true, false, 0}), 1);
        QCOMPARE(applyParaConversion(sheet, 1, ParaConversion::Alignment, {true, false, false, 0}), 0);
        QCOMPARE(sheet.paraStyles.size(), 2);
    }

    // A step is 20 and the result is held between 0 and 200. From 45 the indent goes to 25, then
    // 5, then 0 and not -15; from 120 it reaches 200 after four steps and stays there on the
    // fifth.
    void indent_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<ParaConversion>("conversion");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("increase from 120")
            << 120 << ParaConversion::IncreaseIndent << QList<int>{140, 160, 180, 200, 200};
        QTest::newRow("increase from 0") << 0 << ParaConversion::IncreaseIndent << QList<int>{20, 40};
        QTest::newRow("decrease from 10") << 10 << ParaConversion::DecreaseIndent << QList<int>{0, 0};
        QTest::newRow("decrease from 45") << 45 << ParaConversion::DecreaseIndent << QList<int>{25, 5, 0};
    }
    void indent() {
        QFETCH(int, start);
        QFETCH(ParaConversion, conversion);
        QFETCH(QList<int>, steps);
        StyleSheet sheet = defaultStyleSheet();
        ParaStyle style;
        style.leftIndent = start;
        // The sheet decides the starting number, as a style with this look may already be in it.
        // In the loop each step then starts from the number the previous step returned, so the
        // indents add up.
        int number = findOrAppendParaStyle(sheet, style);
        QList<int> indents;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            number = applyParaConversion(sheet, number, conversion, {});
            indents.append(sheet.paraStyles.at(number).leftIndent);
        }
        QCOMPARE(indents, steps);
    }

    // Starts from the centred style to show that a new background leaves the alignment alone.
    // Setting Transparent afterwards leads back to style 1.
    void paragraphBackground() {
        StyleSheet sheet = defaultStyleSheet();
        ParaToolbar toolbar;
        toolbar.chosenColor = 0xC0FFEE;
        const int coloured = applyParaConversion(sheet, 1, ParaConversion::BackColor, toolbar);
        QCOMPARE(coloured, 2);
        QCOMPARE(sheet.paraStyles.at(coloured).backColor, NoteColor(0xC0FFEE));
        QCOMPARE(sheet.paraStyles.at(coloured).alignment, Alignment::Center);
        toolbar.chosenColor = Transparent;
        QCOMPARE(applyParaConversion(sheet, coloured, ParaConversion::BackColor, toolbar), 1);
    }

    // Styles 4 and 5 differ in name alone and count as alike, and clearing standard changes
    // nothing. The hyperlink flag does count: without it a link could be merged with ordinary text
    // that happens to look the same.
    void sameLookIgnoresOnlyTheLabels() {
        TextStyle a = defaultStyleSheet().textStyles.at(4);
        TextStyle b = defaultStyleSheet().textStyles.at(5);
        QVERIFY(sameLook(a, b));
        b.standard = false;
        QVERIFY(sameLook(a, b));
        b.hyperlink = false;
        QVERIFY(!sameLook(a, b));
        ParaStyle p;
        ParaStyle q;
        q.name = QStringLiteral("other");
        QVERIFY(sameLook(p, q));
        q.firstIndent = 1;
        QVERIFY(!sameLook(p, q));
    }
};

QTEST_GUILESS_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
