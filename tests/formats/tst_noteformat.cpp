// The note format: what is written is read back exactly, and damaged or foreign data loads as much as it can, or an
// empty note, with the error as a value. Also the bridge to the editor's QTextDocument.

#include "formats/NoteFormat.h"
#include "notebook/NoteBridge.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <cstring>

using namespace formats;

// QTest::addColumn and QFETCH pass these types through Qt's metatype system, so both are declared
// here. The macro has to stand at global scope, which is why it comes before the unnamed
// namespace.
Q_DECLARE_METATYPE(formats::NoteDocument)
Q_DECLARE_METATYPE(formats::NoteReadError)

namespace {

// Paints a filled rectangle inside a one-pixel transparent border and encodes the image in memory.
// The size must be more than two pixels each way or no colour is left: 12 by 8 gives a filled part
// of 10 by 6.
QByteArray pictureBytes(const char* format, QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(1, 1), size - QSize(2, 2)), color);
    // The painter must let go of the image before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Qt reads GIF but does not write it. This writes a small two-colour GIF whose LZW codes stay three bits wide: a
// clear code before every second pixel keeps the decoder's table from growing.
QByteArray gifBytes(QSize size) {
    QByteArray out("GIF89a");
    // GIF stores its numbers low byte first, whatever the byte order of the machine, so a width of
    // 12 goes out as 0C 00.
    const auto u16 = [&out](int value) {
        out.append(char(value & 0xFF));
        out.append(char(value >> 8));
    };
    u16(size.width());
    u16(size.height());
    // The length is passed because the literal holds zero bytes. Without it the append would stop
    // at the first one and shift everything after it.
    out.append("\x81\x00\x00", 3);                                      // a table of four colours
    out.append("\xff\x00\x00\xff\xff\xff\x00\x00\x00\x00\x00\x00", 12); // red, white, black, black
    out.append(',');
    u16(0);
    u16(0);
    u16(size.width());
    u16(size.height());
    out.append('\0');
    out.append('\2'); // the smallest code size

    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    // Packs three-bit codes into bytes, lowest bits first, and carries what is left over in bits
    // and count. The first codes 4, 0, 0 make nine bits: the byte 0x04 goes out and one bit waits
    // for the next code.
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    // These two follow from the code size of 2 written above: pixels use 0 to 3, then comes the
    // clear code, then the end code. A change to the code size has to change both, and the
    // three-bit width in put.
    const int clear = 4;
    const int end = 5;
    const int pixels = size.width() * size.height();
    for (int i = 0; i < pixels; ++i) {
        // After a clear code the first pixel adds nothing to the decoder's table and the second
        // adds one entry, number 6. Clearing again at that point keeps the codes from reaching
        // four bits.
        if (i % 2 == 0)
            put(clear);
        const int x = i % size.width();
        const int y = i / size.width();
        put(x == 0 || y == 0 || x == size.width() - 1 || y == size.height() - 1 ? 0 : 1);
    }
    put(end);
    // The last codes seldom end on a byte border. For 12 by 8 pixels there are 48 clear codes, 96
    // pixels and the end code, 145 codes or 435 bits: 54 whole bytes and three bits that would be
    // lost without this step.
    if (count > 0)
        codes.append(char(bits & 0xFF));
    // The length of a block is a single byte, so the data is cut into pieces of at most 255. The
    // last mid() gives just what is left, and the empty block written after the loop tells the
    // decoder that the data ends.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    return out;
}

// The size shown in the note and the size in pixels are separate values. Tests pass different
// ones, such as 24 by 16 shown for 12 by 8 pixels, so that mixing them up makes a comparison fail.
NotePicture picture(PictureFormat format, QSize shown, QSize pixels = {12, 8}) {
    NotePicture result;
    result.format = format;
    result.data = format == PictureFormat::Gif ? gifBytes(pixels)
                                               : pictureBytes(pictureFormatName(format).constData(), pixels, Qt::red);
    // In a debug build this stops at once if Qt cannot encode or decode the format, for example
    // when an image plugin is absent, so that such a failure is not taken for one of the note
    // format.
    Q_ASSERT(QImage::fromData(result.data, pictureFormatName(format).constData()).size() == pixels);
    result.size = shown;
    return result;
}

// A note with a bit of everything the model holds.
NoteDocument richNote() {
    NoteDocument note;
    note.background = 13564909;
    // Four different margins, so that two of them swapped on the way would show.
    note.margins = QMargins(2, 3, 4, 5);
    StyleSheet& sheet = note.styles;
    // This is a copy, so style 0 stays as it was and appending to the same list below is harmless.
    // Items name a style by its position in the list, so a style put in before this one would
    // shift the numbers used below.
    TextStyle courier = sheet.textStyles.at(0);
    courier.name = QStringLiteral("Code");
    courier.fontName = QStringLiteral("Courier New");
    courier.size = 12;
    courier.strikeOut = true;
    courier.color = Transparent;
    courier.backColor = 0x00FFFF;
    courier.standard = false;
    sheet.textStyles.append(courier);
    // One style for each alignment, with values that differ from style to style: left indents of
    // 0, 20, 40 and 60, a negative first indent only on the last, and backgrounds of 0x102030 and
    // 0x306090 on the even ones while the odd ones are transparent.
    const int alignments[] = {0, 1, 2, 3};
    for (int alignment : alignments) {
        ParaStyle style;
        style.name = QStringLiteral("Style %1").arg(alignment);
        style.alignment = Alignment(alignment);
        style.leftIndent = 20 * alignment;
        style.firstIndent = alignment == 3 ? -10 : 15;
        style.backColor = alignment % 2 ? Transparent : 0x102030 * NoteColor(alignment + 1);
        style.standard = false;
        sheet.paraStyles.append(style);
    }

    NoteParagraph heading;
    heading.style = 1;
    heading.items = {textItem(1, QStringLiteral("Heading")), textItem(0, QStringLiteral(" and normal"))};
    NoteParagraph body;
    body.style = 2;
    // The order of these items matters to other tests: they find the PNG at position 3 and the GIF
    // at position 5. The text holds a tab, a line break and letters outside ASCII, and the last
    // item is a picture that is also a link.
    body.items = {textItem(0, QStringLiteral("tab\there, line\nbreak, ünïcødé ✓ ")),
                  textItem(4, QStringLiteral("a link"), QStringLiteral("https://example.org/a?b=c")),
                  textItem(6, QStringLiteral(" struck")),
                  pictureItem(0, picture(PictureFormat::Png, {24, 16})),
                  textItem(3, QStringLiteral("between")),
                  pictureItem(5, picture(PictureFormat::Gif, {0, 0}), QStringLiteral("mailto:someone@example.org"))};
    NoteParagraph justified;
    justified.style = 5;
    justified.items = {textItem(2, QStringLiteral("Justified subheading"))};
    justified.pageBreak = true;
    // Five paragraphs, a count that the rows of damaged_data rely on. The third has no items at
    // all, which has to survive as a paragraph of its own.
    note.paragraphs = {heading, body, NoteParagraph{3, {}}, NoteParagraph{4, {textItem(0, QStringLiteral("r"))}},
                       justified};
    return note;
}

// Every style number in the sheet, and the sheet not empty: what a reader must always give back.
bool sane(const NoteDocument& note) {
    // A note without paragraphs would pass the loop below even with an empty sheet, so the sheet
    // is checked first.
    if (note.styles.textStyles.isEmpty() || note.styles.paraStyles.isEmpty())
        return false;
    for (const NoteParagraph& paragraph : note.paragraphs) {
        if (paragraph.style < 0 || paragraph.style >= note.styles.paraStyles.size())
            return false;
        for (const NoteItem& item : paragraph.items) {
            if (item.style < 0 || item.style >= note.styles.textStyles.size())
                return false;
        }
    }
    return true;
}

// Overwrites four bytes in place, so offsets found earlier stay valid. The caller must see to it
// that four bytes are there. The array is detached on the way, so the note it was copied from does
// not change.
void putU32(QByteArray& data, qsizetype at, quint32 value) {
    qToLittleEndian(value, data.data() + at);
}

// Gives the offset of the tag itself. In the tests the section's length is at +4 and its count at
// +8, and in BODY the first paragraph's length is at +12. It takes the first match, so the same
// letters must not occur earlier in the data.
qsizetype sectionAt(const QByteArray& data, const char* tag) {
    const qsizetype at = data.indexOf(tag);
    Q_ASSERT(at > 0);
    return at;
}

// Text stands on both sides of the picture, so a reader that loses its place after the picture is
// caught by the item that follows.
NoteDocument onePictureNote(PictureFormat format) {
    NoteDocument note;
    note.paragraphs = {
        NoteParagraph{0,
                      {textItem(0, QStringLiteral("before")), pictureItem(0, picture(format, QSize(0, 0))),
                       textItem(0, QStringLiteral("after"))}}};
    return note;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and _data at the end. addNotes is not a slot, so it is not run by itself and only adds rows for
// others.
class TestNoteFormat : public QObject {
    Q_OBJECT

    void addNotes() {
        QTest::addColumn<NoteDocument>("note");
        QTest::newRow("empty note") << NoteDocument{};
        QTest::newRow("rich note") << richNote();
        // A default note has one paragraph, so the list must be cleared to get a note with none.
        NoteDocument none;
        none.paragraphs.clear();
        QTest::newRow("no paragraphs") << none;
        NoteDocument clear = richNote();
        clear.background = Transparent;
        QTest::newRow("transparent page") << clear;
    }

private slots:
    void roundTrip_data() {
        addNotes();
        // The rich note already carries a PNG and a GIF, so these two rows bring in the other
        // formats.
        QTest::newRow("JPEG") << onePictureNote(PictureFormat::Jpeg);
        QTest::newRow("BMP") << onePictureNote(PictureFormat::Bmp);
    }
    void roundTrip() {
        QFETCH(NoteDocument, note);
        const QByteArray bytes = writeNote(note);
        const NoteReadResult read = readNote(bytes);
        QVERIFY2(read.ok(), qPrintable(read.errorText));
        QVERIFY(!read.partial);
        QCOMPARE(read.skippedItems, 0);
        QCOMPARE(read.mendedValues, 0);
        QVERIFY(read.document == note);
        // Writing the result again must give the same bytes. This also catches a difference in the
        // file that the comparison of the two documents does not look at.
        QCOMPARE(writeNote(read.document), bytes);
    }

    void picturesKeepTheirBytes() {
        const NoteDocument note = richNote();
        const NoteDocument read = readNote(writeNote(note)).document;
        const NotePicture& png = read.paragraphs.at(1).items.at(3).picture;
        const NotePicture& gif = read.paragraphs.at(1).items.at(5).picture;
        QCOMPARE(png.format, PictureFormat::Png);
        QCOMPARE(gif.format, PictureFormat::Gif);
        // The data must still begin as the encoder wrote it. The GIF below shows the same most
        // clearly, as Qt has no writer that could have made it anew.
        QVERIFY(png.data.startsWith("\x89PNG"));
        QVERIFY(gif.data.startsWith("GIF8"));
        QCOMPARE(QImage::fromData(gif.data, "gif").size(), QSize(12, 8));
        QCOMPARE(png.size, QSize(24, 16));
        QCOMPARE(read.paragraphs.at(1).items.at(5).link, QStringLiteral("mailto:someone@example.org"));
    }

    void emptyDataIsAnEmptyNote() {
        // No bytes at all is a valid note and not a cut one: no error, and one empty paragraph on
        // a white page. Cuts of one byte or more are errors, which is why truncatedAtEveryLength
        // starts at 1.
        const NoteReadResult read = readNote({});
        QVERIFY(read.ok());
        QVERIFY(!read.partial);
        QVERIFY(read.document == NoteDocument{});
        QCOMPARE(read.document.paragraphs.size(), 1);
        QCOMPARE(read.document.background, White);
    }

    void bridgeRoundTrip_data() { roundTrip_data(); }
    void bridgeRoundTrip() {
        QFETCH(NoteDocument, note);
        QTextDocument document;
        notebook::toTextDocument(note, document);
        NoteDocument expected = normalized(note);
        if (expected.paragraphs.isEmpty()) // an editor's document always has a paragraph
            expected.paragraphs = {NoteParagraph{}};
        // The sheet is handed over beside the document, because blocks and fragments carry only
        // the numbers of their styles. The result is held against normalized(note), not against
        // the note as it was built.
        QVERIFY(notebook::fromTextDocument(document, note.styles) == expected);
    }

    void bridgeCarriesStylesLinksAndPictures() {
        const NoteDocument note = richNote();
        QTextDocument document;
        notebook::toTextDocument(note, document);
        // One block for each paragraph: the line break inside the body's text must not start a
        // block of its own.
        QCOMPARE(document.blockCount(), note.paragraphs.size());
        const QTextBlock body = document.findBlockByNumber(1);
        QCOMPARE(body.blockFormat().intProperty(notebook::ParaStyleProperty), 2);
        QCOMPARE(body.blockFormat().alignment(), Qt::AlignLeft);
        QCOMPARE(document.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(body.blockFormat().background().color(), toQColor(note.styles.paraStyles.at(2).backColor));
        // The newline becomes Qt's line separator, which breaks the line but stays within the
        // block. The 17 characters are 14 up to "line", the separator and "br".
        QCOMPARE(body.text().left(17), QStringLiteral("tab\there, line") + QChar::LineSeparator + "br");
        QStringList links;
        QStringList pictures;
        for (auto it = body.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(format.hasProperty(notebook::TextStyleProperty));
            if (format.isAnchor())
                links << format.anchorHref();
            if (format.isImageFormat())
                pictures << format.toImageFormat().name();
        }
        // The second link belongs to the GIF, so a picture's fragment has to be an anchor as well
        // as an image.
        QCOMPARE(links, QStringList({"https://example.org/a?b=c", "mailto:someone@example.org"}));
        QCOMPARE(pictures.size(), 2);
        for (const QString& name : pictures) {
            // The resource holds the picture's bytes, which the editor decodes when it paints them.
            const QImage shown =
                QImage::fromData(document.resource(QTextDocument::ImageResource, QUrl(name)).toByteArray());
            // Both pictures are 12 by 8 pixels here, though one is shown at 24 by 16 and the other
            // has no size set: the resource is not scaled.
            QCOMPARE(shown.size(), QSize(12, 8));
        }
        // A note colour keeps red in its lowest byte: 13564909 is 0xCEFBED, so red is 0xED or 237,
        // green 0xFB or 251 and blue 0xCE or 206.
        QCOMPARE(document.rootFrame()->frameFormat().background().color(), QColor(237, 251, 206));
        QCOMPARE(document.rootFrame()->frameFormat().topMargin(), 3.0);
    }

    void textFromElsewhereFindsOrAppendsStyles() {
        QTextDocument document;
        document.setHtml(QStringLiteral("<p align=\"center\">plain <b>bold</b></p><p>next</p>"));
        const StyleSheet sheet = defaultStyleSheet();
        const NoteDocument note = notebook::fromTextDocument(document, sheet);
        QCOMPARE(note.paragraphs.size(), 2);
        QCOMPARE(note.paragraphs.at(0).style, 1); // "Centered"
        QCOMPARE(note.paragraphs.at(1).style, 0);
        QCOMPARE(note.paragraphs.at(0).items.size(), 2);
        // The style is looked up in the note's own sheet and not in the one passed in, since a
        // look that the sheet lacks is appended to the note's copy.
        const TextStyle& bold = note.styles.textStyles.at(note.paragraphs.at(0).items.at(1).style);
        QVERIFY(bold.bold);
        QVERIFY(!bold.standard);
        QCOMPARE(note.paragraphs.at(0).items.at(1).text, QStringLiteral("bold"));
        QVERIFY(sane(note));
    }

    // With an error and partial false, nothing was taken from the data, and the one paragraph
    // counted is that of an empty note. With partial true, the count is what could be kept.
    void damaged_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<NoteReadError>("error");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("mended");

        const QByteArray valid = writeNote(richNote());
        QByteArray foreign = valid;
        foreign[1] = 'X';
        QTest::newRow("wrong signature") << foreign << NoteReadError::NotANote << false << 1 << 0 << 0;
        QTest::newRow("text, not a note")
            << QByteArray("Dear diary, ...") << NoteReadError::NotANote << false << 1 << 0 << 0;
        QByteArray newer = valid;
        newer[8] = 2;
        QTest::newRow("newer version") << newer << NoteReadError::NewerVersion << false << 1 << 0 << 0;

        QByteArray beyond = valid;
        // A section's length is only a claim. This one points far past the end, yet the five
        // paragraphs that are there must still be kept along with the error.
        putU32(beyond, sectionAt(valid, "BODY") + 4, 0x7FFFFFFF);
        QTest::newRow("section length beyond the end") << beyond << NoteReadError::BadLength << true << 5 << 0 << 0;

        QByteArray paragraphBeyond = valid;
        putU32(paragraphBeyond, sectionAt(valid, "BODY") + 12, 0x00FFFFFF);
        QTest::newRow("paragraph length beyond its section")
            << paragraphBeyond << NoteReadError::BadLength << true << 1 << 0 << 0;

        QByteArray hugeCount = valid;
        // The count must not be believed either, for instance to reserve memory. The error is
        // reported and the five real paragraphs are kept.
        putU32(hugeCount, sectionAt(valid, "BODY") + 8, 0xFFFFFFFF);
        QTest::newRow("huge count of paragraphs") << hugeCount << NoteReadError::LimitExceeded << true << 5 << 0 << 0;

        QByteArray hugeStyles = valid;
        putU32(hugeStyles, sectionAt(valid, "TSTY") + 8, 0x40000000);
        QTest::newRow("huge count of styles") << hugeStyles << NoteReadError::LimitExceeded << true << 5 << 0 << 0;

        // Paragraph style 7 and text style 99 lie outside the sheet while text style 1 is in it,
        // so two values are mended. That is no error: the text stays and only its look changes.
        NoteDocument lost = NoteDocument{};
        lost.paragraphs = {
            NoteParagraph{7, {textItem(99, QStringLiteral("@first")), textItem(1, QStringLiteral("@second"))}}};
        QTest::newRow("style numbers beyond the sheet")
            << writeNote(lost) << NoteReadError::None << false << 1 << 0 << 2;

        QByteArray unknownPicture = writeNote(onePictureNote(PictureFormat::Png));
        // The picture's data comes after one byte of format and four bytes each for width, height
        // and length, 13 in all. As the length is still right, the reader can step over this one
        // picture and go on.
        const qsizetype png = unknownPicture.indexOf("\x89PNG");
        unknownPicture[png - 13] = char(77); // the format byte, before width, height and the data's length
        QTest::newRow("unknown picture format") << unknownPicture << NoteReadError::None << false << 1 << 1 << 0;

        QByteArray longText = writeNote(lost);
        // The four bytes before a text hold its length, and the @ makes the text easy to find. The
        // item with style 99 is skipped here, so one mended value is left where the row above has
        // two.
        putU32(longText, longText.indexOf("@first") - 4, 0x7FFFFFFF);
        QTest::newRow("text longer than a note may hold")
            << longText << NoteReadError::LimitExceeded << true << 1 << 1 << 1;

        QByteArray noEnd = valid;
        // The end section is a tag and a length, eight bytes in all. Without it the paragraphs are
        // complete, but the note still counts as truncated.
        noEnd.chop(8);
        QTest::newRow("no end section") << noEnd << NoteReadError::Truncated << true << 5 << 0 << 0;
    }
    void damaged() {
        QFETCH(QByteArray, data);
        QFETCH(NoteReadError, error);
        QFETCH(bool, partial);
        QFETCH(int, paragraphs);
        QFETCH(int, skipped);
        QFETCH(int, mended);
        const NoteReadResult read = readNote(data);
        QCOMPARE(read.error, error);
        QCOMPARE(read.partial, partial);
        QCOMPARE(read.document.paragraphs.size(), paragraphs);
        QCOMPARE(read.skippedItems, skipped);
        QCOMPARE(read.mendedValues, mended);
        QCOMPARE(read.errorText.isEmpty(), error == NoteReadError::None);
        QVERIFY(read.errorOffset <= data.size());
        QVERIFY(sane(read.document));
        if (!partial && error != NoteReadError::None)
            QVERIFY(read.document == NoteDocument{});
    }

    void unknownPictureLeavesTheRest() {
        QByteArray data = writeNote(onePictureNote(PictureFormat::Gif));
        data[data.indexOf("GIF8") - 13] = char(0);
        const NoteReadResult read = readNote(data);
        QVERIFY(read.ok());
        // The texts on both sides stay two separate items after the picture between them is
        // dropped.
        QCOMPARE(read.document.paragraphs.at(0).items.size(), 2);
        QCOMPARE(read.document.paragraphs.at(0).items.at(1).text, QStringLiteral("after"));
    }

    // Every cut of a valid note is an error, never a crash, and keeps whole paragraphs as written.
    void truncatedAtEveryLength() {
        const NoteDocument note = richNote();
        const QByteArray valid = writeNote(note);
        int withParagraphs = 0;
        for (qsizetype length = 1; length < valid.size(); ++length) {
            const NoteReadResult read = readNote(valid.left(length));
            QVERIFY2(!read.ok(), qPrintable(QStringLiteral("cut at %1").arg(length)));
            // From 12 bytes on a cut note counts as partly read, even if no paragraph was reached
            // yet. Below that the start of the file is itself incomplete.
            QCOMPARE(read.partial, length >= 12);
            QVERIFY(read.errorOffset >= 0 && read.errorOffset <= length);
            QVERIFY(sane(read.document));
            const QList<NoteParagraph>& kept = read.document.paragraphs;
            QVERIFY(kept.size() <= note.paragraphs.size());
            if (valid.left(length).contains("BODY") && !kept.isEmpty()) {
                ++withParagraphs;
                // The last paragraph kept may itself be cut short, so it is left out. All before
                // it must equal the original.
                for (qsizetype i = 0; i + 1 < kept.size(); ++i)
                    QVERIFY(kept.at(i) == note.paragraphs.at(i));
            }
        }
        // Guards the test itself: without this it would pass even if no cut ever reached the
        // comparison above.
        QVERIFY(withParagraphs > 0);
    }

    void tooLargeIsRefusedWhole() {
        QByteArray data = writeNote(NoteDocument{});
        // One byte over the limit. The data still starts with a valid note, so partial being false
        // shows that nothing of it is used. What the added bytes hold does not matter.
        data.resize(limits::NoteBytes + 1);
        const NoteReadResult read = readNote(data);
        QCOMPARE(read.error, NoteReadError::LimitExceeded);
        QVERIFY(!read.partial);
    }

    // Seeded flips, insertions, deletions and cuts of valid notes: each read gives a sane note, which is written and
    // read again exactly. Runs under the sanitizers, so the count stays small enough for a few seconds.
    void mutations() {
        const QList<QByteArray> valid = {writeNote(richNote()), writeNote(onePictureNote(PictureFormat::Gif)),
                                         writeNote(NoteDocument{})};
        // The fixed seed gives the same changes on each run, so the round number in a failure
        // message is enough to repeat it.
        QRandomGenerator random(20240611);
        int errors = 0;
        for (int round = 0; round < 5000; ++round) {
            QByteArray data = valid.at(random.bounded(int(valid.size())));
            const int changes = 1 + random.bounded(4);
            for (int change = 0; change < changes; ++change) {
                // The position may equal the size, which lets an insertion happen at the very end,
                // so the cases that write in place check it first. Adding one also keeps the bound
                // above zero once a cut has emptied the data.
                const int at = random.bounded(int(data.size()) + 1);
                switch (random.bounded(5)) {
                case 0:
                    if (at < data.size())
                        data[at] = char(data[at] ^ (1 << random.bounded(8)));
                    break;
                case 1:
                    data.insert(at, char(random.bounded(256)));
                    break;
                case 2:
                    data.remove(at, random.bounded(8));
                    break;
                case 3:
                    data.truncate(at);
                    break;
                default:
                    if (at + 4 <= data.size())
                        putU32(data, at, random.generate());
                    break;
                }
            }
            const NoteReadResult read = readNote(data);
            QVERIFY2(sane(read.document), qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(read.errorText.isEmpty(), read.ok());
            if (!read.ok())
                ++errors;
            // The damaged bytes need not come back, but the note made from them must. Any value
            // the reader lets through has to be one that the writer can store and the reader
            // accepts without an error.
            const NoteReadResult again = readNote(writeNote(read.document));
            QVERIFY2(again.ok(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(again.errorText)));
            QVERIFY2(again.document == read.document, qPrintable(QStringLiteral("round %1").arg(round)));
        }
        // Shows that the changes really do damage. Some rounds load without an error, for example
        // when only a letter of a text changed, so not all 5000 can be expected to fail.
        QVERIFY(errors > 2000);
    }
};

// The bridge tests use QTextDocument, which needs a GUI application for its fonts. The generated
// file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestNoteFormat)
#include "tst_noteformat.moc"
