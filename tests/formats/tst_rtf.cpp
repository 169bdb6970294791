// RTF: files as word processors write them are read with their text, looks, links and pictures; what we write reads
// back equal; damaged and foreign data gives an error value with its offset and never a crash.

#include "formats/NoteFormat.h"
#include "formats/Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace formats;

// Checks the RTF reader and writer from three sides: hand-written RTF against expected text, looks
// and pictures; notes built in memory that are written, read and written again; and damaged, cut
// or cancelled input against the error it must give. The helpers build picture bytes and RTF input
// and bring documents into a form that can be compared. Qt Test pairs a test slot with the slot of
// the same name ending in _data and runs it once for each row. Rows carry their values as
// QVariant, which is why the document and error types are declared as metatypes. The tests share
// no state, so they can run in any order.
Q_DECLARE_METATYPE(formats::NoteDocument)
Q_DECLARE_METATYPE(formats::RtfReadError)

namespace {

QByteArray pictureBytes(const char* format, QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size and format starts with uninitialised pixels, so without the fill
    // the encoded bytes could differ from run to run.
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray hex(const QByteArray& bytes) {
    QByteArray out = bytes.toHex();
    // Breaks the digits into lines of 80, so the reader has to step over line breaks inside
    // picture data. The step is 81 because the inserted break takes a place itself: 200 digits get
    // breaks at 80 and 161, giving lines of 80, 80 and 40.
    for (qsizetype at = 80; at < out.size(); at += 81)
        out.insert(at, '\n');
    return out;
}

// The reference points into the document's style sheet, not into the item, so it stays good after
// a temporary item is gone, but not after the document is.
const TextStyle& styleOf(const NoteDocument& doc, const NoteItem& item) {
    return doc.styles.textStyles.at(item.style);
}

const ParaStyle& styleOf(const NoteDocument& doc, const NoteParagraph& paragraph) {
    return doc.styles.paraStyles.at(paragraph.style);
}

// The document with its styles renumbered by look, names dropped, in the order of first use: two documents that
// show the same look the same.
NoteDocument byLook(const NoteDocument& doc) {
    // The style numbers in the result still refer to the sheet of doc after normalized, so the
    // looks below are fetched from doc while the result gets a new sheet.
    NoteDocument result = normalized(doc);
    result.styles = StyleSheet{};
    for (NoteParagraph& paragraph : result.paragraphs) {
        // A copy, since name and standard flag are wiped before the search: two styles that differ
        // only in these then fall on the same number. The old number must be read before the line
        // below replaces it.
        ParaStyle para = styleOf(doc, paragraph);
        para.name.clear();
        para.standard = false;
        paragraph.style = findOrAppendParaStyle(result.styles, para);
        for (NoteItem& item : paragraph.items) {
            TextStyle text = styleOf(doc, item);
            text.name.clear();
            text.standard = false;
            item.style = findOrAppendTextStyle(result.styles, text);
        }
    }
    return result;
}

// A letter written by a word processor: tables of fonts and colours, an info block and a style sheet it does not
// show, direct formatting, code pages, a link, a picture with its older fallback, a table and a list.
QByteArray wordProcessorLetter(const QByteArray& png) {
    // The texts, item numbers and measures checked in readsWordProcessorFile are tied to this
    // letter. A change here, even of one blank between two control words, can move items or alter
    // the expected text there.
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
        "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}"
        "{\\f2\\fswiss\\fcharset204{\\*\\panose 020b0604020202020204}Arial Cyr;}{\\f3\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;"
        "\\red204\\green255\\blue204;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}{\\info{\\author Ann}{\\title The letter}{\\creatim\\yr2024\\mo1}}\r\n"
        "{\\stylesheet{\\s0\\snext0 Normal;}{\\*\\cs10\\additive Default Paragraph Font;}}\r\n"
        "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 13564909}}{\\sp{\\sn fFilled}{\\sv 1}}}}}\r\n"
        "{\\header\\pard\\plain Header text\\par}\r\n"
        "\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Plain \\b bold\\b0  \\i italic\\i0  "
        "\\ul under\\ulnone  \\strike gone\\strike0\\par\r\n"
        "\\pard\\qc\\f1\\fs32\\cf1 Centred red\\cf0\\par\r\n"
        "\\pard\\li720\\fi-360\\cbpat4\\f0\\fs20 Indented {\\highlight3 marked} {\\chcbpat2 shaded}\\par\r\n"
        "\\pard\\qr\\f2 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\f0  caf\\'e9 \\'80 \\u8364? \\uc2\\u8212xy\\uc1  "
        "\\u-3913?\\par\r\n"
        "\\pard\\qj Go to {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=1\" \\\\o \"tip\"}}"
        "{\\fldrslt{\\ul\\cf2 the site}}} now{\\*\\bkmkstart here}{\\*\\bkmkend here}.\\par\r\n"
        "\\pard A{\\*\\shppict{\\pict{\\*\\picprop}\\pngblip\\picw4\\pich3\\picwgoal900\\pichgoal600\r\n" +
        hex(png) +
        "}}{\\nonshppict{\\pict\\wmetafile8\\picw4\\pich3 0100090000}}B\\par\r\n"
        "\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\intbl One\\cell Two\\cell\\row\r\n"
        "\\pard{\\listtext\\f0 1.\\tab}First{\\*\\unknown ignore me}\\line second line\\tab end\\par\r\n"
        "\\pard Left \\{brace\\} \\\\ \\emdash\\~\\page After break\\par\r\n"
        "{\\pard\\fs24 {\\v hidden}Shown\\par}\r\n"
        "}\r\n";
    return rtf;
}

} // namespace

// A _data slot must keep the exact name of its test plus the suffix, or Qt Test does not find the
// rows. The moc file included at the end is needed because the class with Q_OBJECT stands in a
// .cpp file.
class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void readsWordProcessorFile();
    void readsCharacters_data();
    void readsCharacters();
    void writtenReadsBackEqual_data();
    void writtenReadsBackEqual();
    void writesOtherPicturesAsPng();
    void damagedInputGivesError_data();
    void damagedInputGivesError();
    void everyCutIsAnErrorOrTheWhole();
    void aCancelStopsTheReading();
};

void TestRtf::readsWordProcessorFile() {
    const QByteArray png = pictureBytes("png", QSize(4, 3), Qt::red);
    const RtfReadResult read = readRtf(wordProcessorLetter(png));
    QVERIFY2(read.ok(), qPrintable(read.errorText));
    const NoteDocument& doc = read.document;

    // Flattens each paragraph to one string with a marker for pictures, so one comparison shows
    // text, paragraph breaks and picture places together.
    QStringList texts;
    for (const NoteParagraph& paragraph : normalized(doc).paragraphs) {
        QString text;
        for (const NoteItem& item : paragraph.items)
            text += item.kind == NoteItem::Kind::Text ? item.text : QStringLiteral("[picture]");
        texts.append(text);
    }
    const QStringList expected = {
        QStringLiteral("Plain bold italic under gone"),
        QStringLiteral("Centred red"),
        QStringLiteral("Indented marked shaded"),
        QStringLiteral("Привет café € € — ") + QChar(0xF0B7),
        QStringLiteral("Go to the site now."),
        QStringLiteral("A[picture]B"),
        QStringLiteral("One\tTwo"),
        QStringLiteral("1.\tFirst\nsecond line\tend"),
        QStringLiteral("Left {brace} \\ —\u00A0"),
        QStringLiteral("After break"),
        QStringLiteral("Shown"),
    };
    // This must pass before the checks below, which reach paragraphs by number; at() does not
    // allow a number out of range.
    QCOMPARE(texts, expected);
    // The page break begins the paragraph after it.
    for (qsizetype i = 0; i < doc.paragraphs.size(); ++i)
        QCOMPARE(doc.paragraphs.at(i).pageBreak, i == expected.indexOf(QStringLiteral("After break")));

    const NoteDocument flat = normalized(doc);
    // Item numbers count runs of one look after normalizing, blanks between them included. In
    // paragraph 0, "Plain " is 0, "bold" 1, the blank 2, "italic" 3, so the formatted words have
    // odd numbers.
    const auto item = [&flat](int paragraph, int index) { return flat.paragraphs.at(paragraph).items.at(index); };
    // The auto return type gives a copy of the style, although styleOf returns a reference.
    const auto style = [&flat, &item](int paragraph, int index) { return styleOf(flat, item(paragraph, index)); };

    // Character formatting.
    QCOMPARE(style(0, 0).fontName, QStringLiteral("Arial"));
    // \fs counts half points, so \fs22 is 11.
    QCOMPARE(style(0, 0).size, 11);
    QVERIFY(!style(0, 0).bold);
    QVERIFY(style(0, 1).bold);
    QCOMPARE(item(0, 1).text, QStringLiteral("bold"));
    QVERIFY(style(0, 3).italic);
    QVERIFY(style(0, 5).underline);
    QVERIFY(style(0, 7).strikeOut);
    QCOMPARE(style(1, 0).fontName, QStringLiteral("Times New Roman"));
    QCOMPARE(style(1, 0).size, 16);
    // NoteColor keeps red in the lowest byte: entry 1 of the colour table, red 255, becomes
    // 0x0000FF. Likewise the blue entry 2 becomes 0xFF0000.
    QCOMPARE(style(1, 0).color, NoteColor(0x0000FF));
    QCOMPARE(item(2, 1).text, QStringLiteral("marked"));
    // \highlight3 takes entry 3, red 255 and green 255, which is 0x00FFFF in this byte order.
    QCOMPARE(style(2, 1).backColor, NoteColor(0x00FFFF));
    QCOMPARE(style(2, 3).backColor, NoteColor(0xFF0000));
    // \cbpat4 colours the paragraph, and must not show up as a background of its characters.
    QVERIFY(isTransparent(style(2, 0).backColor));

    // Paragraph formatting: alignment, indents in pixels (15 twips each), background.
    QCOMPARE(styleOf(flat, flat.paragraphs.at(0)).alignment, Alignment::Left);
    QCOMPARE(styleOf(flat, flat.paragraphs.at(1)).alignment, Alignment::Center);
    QCOMPARE(styleOf(flat, flat.paragraphs.at(3)).alignment, Alignment::Right);
    QCOMPARE(styleOf(flat, flat.paragraphs.at(4)).alignment, Alignment::Justify);
    const ParaStyle& indented = styleOf(flat, flat.paragraphs.at(2));
    // \li720 gives 720 / 15 = 48, and \fi-360 gives -360 / 15 = -24, a first line hanging to the
    // left of the others.
    QCOMPARE(indented.leftIndent, 48);
    QCOMPARE(indented.firstIndent, -24);
    QCOMPARE(indented.backColor, NoteColor(0xCCFFCC));
    // \pard resets paragraph formatting, so the background of paragraph 2 must not reach later
    // ones.
    QVERIFY(isTransparent(styleOf(flat, flat.paragraphs.at(4)).backColor));
    // The fill colour is a plain decimal number in the file and is taken over with its bytes in
    // the same order.
    QCOMPARE(doc.background, NoteColor(13564909));

    // The link keeps its target and looks as the file has it.
    QCOMPARE(item(4, 1).text, QStringLiteral("the site"));
    QCOMPARE(item(4, 1).link, QStringLiteral("https://example.org/a?b=1"));
    QVERIFY(style(4, 1).hyperlink);
    QVERIFY(style(4, 1).underline);
    QCOMPARE(style(4, 1).color, NoteColor(0xFF0000));
    // The items on both sides carry no link, so the target starts and ends with the field's result
    // group.
    QVERIFY(item(4, 0).link.isEmpty());
    QVERIFY(item(4, 2).link.isEmpty());

    // The picture of \shppict with its shown size; the metafile of \nonshppict is not read.
    const NoteItem picture = item(5, 1);
    QCOMPARE(picture.kind, NoteItem::Kind::Picture);
    QCOMPARE(picture.picture.format, PictureFormat::Png);
    // Equal byte for byte: the reader hands on the picture file as stored, with only the hex
    // digits and their line breaks undone.
    QCOMPARE(picture.picture.data, png);
    // The size comes from the goal values in twips, 900 / 15 = 60 and 600 / 15 = 40, not from the
    // 4 by 3 pixels of the image.
    QCOMPARE(picture.picture.size, QSize(60, 40));
    // The metafile is only the fallback of a picture already read, so it does not count as
    // skipped.
    QCOMPARE(read.skippedPictures, 0);
}

void TestRtf::readsCharacters_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("default code page 1252") << QByteArray("\\'93q\\'94 \\'e9\\'9f") << QStringLiteral("“q” éŸ");
    // Five byte values have no character in code page 1252; they come through as the control
    // characters of the same number instead of being lost.
    QTest::newRow("bytes left free by code page 1252")
        << QByteArray("a\\'81\\'8d\\'8f\\'90\\'9d\\'80") << QStringLiteral("a\u0081\u008D\u008F\u0090\u009D€");
    QTest::newRow("code page 0 as 1252") << QByteArray("\\ansicpg0 \\'93q\\'94") << QStringLiteral("“q”");
    QTest::newRow("document code page") << QByteArray("\\ansicpg1251 \\'c4\\'e0") << QStringLiteral("Да");
    // The font's charset decides how a byte is read: 0xE1 is alpha under \f5 and á again after
    // \f0, which this table does not list and which falls back to the document's code page.
    QTest::newRow("font charset over code page")
        << QByteArray("{\\fonttbl{\\f5\\fcharset161 Greek;}}\\f5\\'e1\\'e2\\f0\\'e1") << QStringLiteral("αβá");
    // One character spans two hex escapes here, so bytes must be gathered before decoding. The
    // second byte of the last character, 7b, is the code of an opening brace but must not open a
    // group.
    QTest::newRow("double-byte font") << QByteArray("{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1\\'93\\'fa\\'96\\'7b")
                                      << QStringLiteral("日本");
    QTest::newRow("unicode with one fallback") << QByteArray("\\u20320?\\u22909?") << QStringLiteral("你好");
    QTest::newRow("unicode with two fallbacks") << QByteArray("\\uc2\\u20320\\'3f\\'3fA") << QStringLiteral("你A");
    // The blank only ends the control word and is not text.
    QTest::newRow("unicode without fallback") << QByteArray("\\uc0\\u20320 A") << QStringLiteral("你A");
    // Three fallback characters are announced but the group closes after one. The skipping ends
    // with the group, so y and z stay.
    QTest::newRow("fallback ends at group") << QByteArray("{\\uc3\\u955 x}yz") << QStringLiteral("λyz");
    // The two negative values are 0xD83D and 0xDE00 after adding 65536, the halves of one
    // character beyond the 16-bit range.
    QTest::newRow("surrogate pair") << QByteArray("\\u-10179?\\u-8704?") << QStringLiteral("😀");
    QTest::newRow("escaped symbols") << QByteArray("a\\{b\\}c\\\\d\\tab e") << QStringLiteral("a{b}c\\d\te");
    // After \bin3 and its blank, the three raw bytes are "{}x"; the brace that follows them closes
    // the group.
    QTest::newRow("binary skipped") << QByteArray("{\\*\\objdata \\bin3 {}x}ok") << QStringLiteral("ok");
    QTest::newRow("unknown ignorable") << QByteArray("{\\*\\newthing {nested} text}ok") << QStringLiteral("ok");
    QTest::newRow("unknown word ignored") << QByteArray("\\newword12 ok") << QStringLiteral("ok");
}

void TestRtf::readsCharacters() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // The blank after \ansi ends that word, so a body may begin with plain text. The closing \par
    // ends the paragraph without adding an empty one.
    const RtfReadResult read = readRtf("{\\rtf1\\ansi " + body + "\\par}");
    QVERIFY2(read.ok(), qPrintable(read.errorText));
    QCOMPARE(plainText(read.document), text);
}

void TestRtf::writtenReadsBackEqual_data() {
    QTest::addColumn<NoteDocument>("document");

    QTest::newRow("empty") << NoteDocument{};

    NoteDocument rich;
    rich.background = 0x99CCFF;
    TextStyle big;
    big.fontName = QStringLiteral("Liberation Serif");
    big.size = 24;
    big.italic = true;
    big.strikeOut = true;
    big.color = 0x123456;
    big.backColor = 0xABCDEF;
    // The style is added to the sheet the note already has, and the number returned is what the
    // items below must use.
    const int bigNo = findOrAppendTextStyle(rich.styles, big);
    TextStyle link = rich.styles.textStyles.at(4);
    link.standard = false;
    ParaStyle indented;
    indented.alignment = Alignment::Right;
    // Indents are whole pixels and a pixel is 15 twips, so 200 and -20 correspond to 3000 and -300
    // twips with nothing lost in rounding.
    indented.leftIndent = 200;
    indented.firstIndent = -20;
    indented.backColor = 0x00FF00;
    const int indentedNo = findOrAppendParaStyle(rich.styles, indented);
    ParaStyle justified;
    justified.alignment = Alignment::Justify;
    justified.firstIndent = 30;
    const int justifiedNo = findOrAppendParaStyle(rich.styles, justified);
    // A size of 0 by 0 must come back as 0 by 0, not as the 5 by 4 pixels of the image. The JPEG
    // has a shown size unlike its 8 by 8 pixels, so the two cannot be mixed up.
    NotePicture png{PictureFormat::Png, pictureBytes("png", QSize(5, 4), Qt::blue), QSize(0, 0)};
    NotePicture jpeg{PictureFormat::Jpeg, pictureBytes("jpeg", QSize(8, 8), Qt::green), QSize(16, 12)};
    // Puts the hard cases side by side: braces and backslashes in text, characters beyond 16 bits,
    // quotes in a link target, a picture sharing the link of the text before it, pictures next to
    // text, an empty paragraph and a page break.
    rich.paragraphs = {
        NoteParagraph{0,
                      {textItem(0, QStringLiteral("Plain, ")), textItem(1, QStringLiteral("heading ")),
                       textItem(bigNo, QStringLiteral("big {braces} \\ back\\slash"))}},
        NoteParagraph{indentedNo, {textItem(3, QStringLiteral("Ünïcödé € 日本 😀 \u00A0tab\there\nline two"))}},
        NoteParagraph{1,
                      {textItem(0, QStringLiteral("see ")),
                       textItem(4, QStringLiteral("the site"), QStringLiteral("https://example.org/?q=\"x\"&y")),
                       pictureItem(4, png, QStringLiteral("https://example.org/?q=\"x\"&y")),
                       textItem(0, QStringLiteral(" and ")),
                       textItem(5, QStringLiteral("a file"), QStringLiteral("file:///tmp/a b.txt#part"))}},
        NoteParagraph{justifiedNo, {pictureItem(0, png), textItem(2, QStringLiteral("between")), pictureItem(2, jpeg)}},
        NoteParagraph{0, {}},
        NoteParagraph{0, {textItem(0, QStringLiteral("last on a new page"))}, true},
    };
    QTest::newRow("every kind of content") << rich;
}

void TestRtf::writtenReadsBackEqual() {
    QFETCH(NoteDocument, document);
    const QByteArray rtf = writeRtf(document);
    const RtfReadResult read = readRtf(rtf);
    QVERIFY2(read.ok(), qPrintable(read.errorText));
    // Compared by look, since style names and numbers may change on the way through RTF while the
    // look must not.
    QCOMPARE(byLook(read.document), byLook(document));
    QCOMPARE(read.document.background, document.background);
    // What is read back is written the same way again.
    QCOMPARE(writeRtf(read.document), rtf);
}

void TestRtf::writesOtherPicturesAsPng() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    NoteDocument doc;
    doc.paragraphs = {NoteParagraph{
        0, {pictureItem(0, {PictureFormat::Bmp, pictureBytes("bmp", QSize(3, 2), Qt::red), QSize(0, 0)})}}};
    const RtfReadResult read = readRtf(writeRtf(doc));
    QVERIFY(read.ok());
    const NoteItem item = read.document.paragraphs.at(0).items.at(0);
    QCOMPARE(item.picture.format, PictureFormat::Png);
    // Both sides are brought to one pixel format, because the decoder may choose another than the
    // source had. Exact equality holds as neither BMP nor PNG loses colour here.
    QCOMPARE(QImage::fromData(item.picture.data).convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(item.picture.size, QSize(0, 0));
}

void TestRtf::damagedInputGivesError_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<RtfReadError>("error");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("kept");

    QByteArray binary(300, '\0');
    // As 37 is odd, the first 256 steps give each byte value once, zero and braces included.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 37) & 0xFF);
    QTest::newRow("empty") << QByteArray() << RtfReadError::NotRtf << qint64(0) << QString();
    QTest::newRow("garbage") << QByteArray("this is just text {with braces}") << RtfReadError::NotRtf << qint64(0)
                             << QString();
    QTest::newRow("binary") << binary << RtfReadError::NotRtf << qint64(0) << QString();
    // The offset is the end of the data: 7 bytes of opening, 5 of Hello, 5 of \par with its blank
    // and 3 of Wor make 20. Text of the unfinished paragraph is kept.
    QTest::newRow("cut after text") << QByteArray("{\\rtf1 Hello\\par Wor") << RtfReadError::Truncated << qint64(20)
                                    << QStringLiteral("Hello\nWor");
    // A control word that may go on past the end is reported at its backslash, byte 16, not at the
    // end of the data.
    QTest::newRow("cut in control word") << QByteArray("{\\rtf1 Hello\\par\\b") << RtfReadError::Truncated << qint64(16)
                                         << QStringLiteral("Hello");
    QTest::newRow("cut in hex character")
        << QByteArray("{\\rtf1 Hi\\'e") << RtfReadError::Truncated << qint64(9) << QStringLiteral("Hi");
    QTest::newRow("cut in skipped group")
        << QByteArray("{\\rtf1 Hi{\\*\\x {") << RtfReadError::Truncated << qint64(16) << QStringLiteral("Hi");
    // The announced length exceeds what is left; the error points to the \bin word at 15.
    QTest::newRow("binary longer than file") << QByteArray("{\\rtf1 Hi{\\pict\\bin999999 ab}}")
                                             << RtfReadError::Truncated << qint64(15) << QStringLiteral("Hi");
    QByteArray deep = "{\\rtf1 Deep";
    deep += QByteArray(5000, '{');
    deep += QByteArray(5000, '}');
    deep += '}';
    // The text before the braces takes 11 bytes and the outer group is already open. The brace at
    // 11 + 999 would be the 1001st open group, so 1000 are allowed and the next one is refused.
    QTest::newRow("nested too deeply") << deep << RtfReadError::LimitExceeded << qint64(11 + 999)
                                       << QStringLiteral("Deep");
}

void TestRtf::damagedInputGivesError() {
    QFETCH(QByteArray, data);
    QFETCH(RtfReadError, error);
    QFETCH(qint64, offset);
    QFETCH(QString, kept);
    const RtfReadResult read = readRtf(data);
    QCOMPARE(read.error, error);
    QCOMPARE(read.errorOffset, offset);
    QVERIFY(!read.errorText.isEmpty());
    // An error does not empty the result: text read before the damage is still delivered.
    QCOMPARE(plainText(read.document), kept);
    // Whatever was read is a note the note format stores and reads back.
    QCOMPARE(readNote(writeNote(read.document)).document, read.document);
}

// A written note cut anywhere reads without a crash: as an error, or (cut after the last brace) as the whole.
void TestRtf::everyCutIsAnErrorOrTheWhole() {
    NoteDocument doc;
    doc.paragraphs = {
        NoteParagraph{1, {textItem(1, QStringLiteral("Title é")), textItem(4, QStringLiteral("link"), "x:y")}},
        NoteParagraph{0,
                      {pictureItem(0, {PictureFormat::Png, pictureBytes("png", QSize(2, 2), Qt::red), QSize(0, 0)})}}};
    const QByteArray rtf = writeRtf(doc);
    int errors = 0;
    // Each length is read from the start, so the work grows with the square of the file size; keep
    // the note above small.
    for (qsizetype length = 0; length < rtf.size(); ++length) {
        const RtfReadResult read = readRtf(rtf.left(length));
        if (read.ok()) {
            QCOMPARE(byLook(read.document), byLook(doc));
        } else {
            ++errors;
            QVERIFY(read.errorOffset >= 0 && read.errorOffset <= length);
        }
    }
    // At most two cuts may read as whole, which leaves room for two bytes after the last brace. A
    // reader that accepted a file without its closing brace would fail here.
    QVERIFY(errors >= rtf.size() - 2);
}

// A reader asked to stop ends with that reason and leaves the rest of the file unread.
void TestRtf::aCancelStopsTheReading() {
    QByteArray rtf("{\\rtf1\\ansi ");
    for (int i = 0; i < 20000; ++i)
        rtf += "Line of text\\par ";
    rtf += "}";
    // The flag is set before reading starts. The reader need not notice at once: the file has
    // about 340000 bytes and the check below allows it to stop anywhere in the first half.
    const std::atomic<bool> stop{true};
    const RtfReadResult stopped = readRtf(rtf, &stop);
    QCOMPARE(stopped.error, RtfReadError::Cancelled);
    QVERIFY(stopped.errorOffset < rtf.size() / 2);
    // A flag that is present but not set must change nothing, so all 20000 paragraphs arrive.
    const std::atomic<bool> goOn{false};
    const RtfReadResult read = readRtf(rtf, &goOn);
    QVERIFY(read.ok());
    QCOMPARE(read.document.paragraphs.size(), 20000);
}

// Runs under QCoreApplication, so no display is needed; QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestRtf)
#include "tst_rtf.moc"
