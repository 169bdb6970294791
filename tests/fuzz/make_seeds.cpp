// Writes the seed corpus of the fuzz targets: small notes of every kind of content, in the note format and as
// RTF, and a few RTF files in the shapes word processors write.
// Usage: make_seeds FOLDER   (writes FOLDER/note/*.qva and FOLDER/rtf/*.rtf)

#include "formats/NoteFormat.h"
#include "formats/Rtf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

using namespace formats;

namespace {

// Encodes a plain picture of the given size in memory. The buffer writes straight into bytes, so
// the array holds the encoded file when save returns.
QByteArray picture(const char* format, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Gives three notes: a default one without content of its own, one that exercises styles and text,
// and one with pictures. main writes each of them in both formats, so the content has to suit both
// writers.
QList<NoteDocument> notes() {
    NoteDocument empty;

    NoteDocument styled;
    styled.background = 0xCCEEFF;
    TextStyle big;
    big.fontName = QStringLiteral("Liberation Serif");
    big.size = 20;
    big.italic = true;
    big.strikeOut = true;
    big.color = 0x3366FF;
    big.backColor = 0xFFFF00;
    // The style must be in the note's own sheet before the text refers to it, and the number
    // returned here is what the items below carry. The paragraph style is handled in the same way.
    const int bigNo = findOrAppendTextStyle(styled.styles, big);
    ParaStyle indented;
    indented.alignment = Alignment::Right;
    indented.leftIndent = 40;
    indented.firstIndent = -20;
    indented.backColor = 0xDDFFDD;
    const int indentedNo = findOrAppendParaStyle(styled.styles, indented);
    // The text mixes braces and backslashes, which are control characters in RTF, with a tab, a
    // line break and letters outside ASCII. The link address contains quotes, and the last
    // paragraph has no items.
    styled.paragraphs = {
        NoteParagraph{0,
                      {textItem(0, QStringLiteral("Plain ")), textItem(1, QStringLiteral("Heading")),
                       textItem(bigNo, QStringLiteral(" big {} \\ é€日本\ttab\nline"))}},
        NoteParagraph{indentedNo, {textItem(4, QStringLiteral("link"), QStringLiteral("https://example.org/\"q\""))}},
        NoteParagraph{1, {}}};

    // Covers a picture with size 0 by 0 and one whose given size, 12 by 9, differs from its 2 by 2
    // pixels and which also has a link. Text stands before and after them.
    NoteDocument pictures;
    pictures.paragraphs = {
        NoteParagraph{0,
                      {textItem(0, QStringLiteral("A")),
                       pictureItem(0, {PictureFormat::Png, picture("png", QSize(3, 2)), QSize(0, 0)}),
                       pictureItem(5, {PictureFormat::Jpeg, picture("jpeg", QSize(2, 2)), QSize(12, 9)},
                                   QStringLiteral("file:///tmp/x")),
                       textItem(0, QStringLiteral("B"))}}};
    return {empty, styled, pictures};
}

// Shapes of RTF that word processors write and our writer does not.
QList<QByteArray> handMadeRtf() {
    return {
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}"
        "{\\f2\\fcharset128 MS Mincho;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\*\\generator Riched20}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}\\viewkind4\\uc1\\pard\\f0\\fs22 "
        "Plain \\b bold\\b0 \\i it\\i0 \\ul u\\ulnone \\strike s\\strike0\\par\\pard\\qc\\cf1\\highlight2 c\\par"
        "\\pard\\li720\\fi-360\\cbpat2\\f1\\'cf\\'f0\\f2\\'93\\'fa\\f0\\u8364?\\uc2\\u8212xy\\uc1\\par"
        "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org\" \\\\l \"x\"}}{\\fldrslt{\\ul link}}}\\par"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
        "{\\listtext 1.\\tab}item\\line next\\tab t\\page p\\emdash\\~\\{\\}\\\\\\par}",
        "{\\rtf1\\ansi{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 13564909}}}}}"
        "{\\*\\shppict{\\pict\\pngblip\\picwgoal300\\pichgoal300 89504e470d0a1a0a}}"
        "{\\nonshppict{\\pict\\wmetafile8 0100}}{\\object{\\*\\objdata \\bin4 abcd}{\\result text}}\\par}",
    };
}

// Succeeds only if the file opens and every byte is accepted, so a short write counts as a
// failure.
bool save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QGuiApplication is constructed, so the variable has to be
    // set before it for the tool to run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Opening a file for writing does not create its folder, so both are made first. Folders that
    // already exist are no error.
    folder.mkpath(QStringLiteral("note"));
    folder.mkpath(QStringLiteral("rtf"));
    int n = 0;
    // The number counts notes, so written-2.qva and written-2.rtf come from the same note. The
    // first failed save ends the program with 1; a missing argument gives 2.
    for (const NoteDocument& note : notes()) {
        ++n;
        if (!save(folder.filePath(QStringLiteral("note/written-%1.qva").arg(n)), writeNote(note)) ||
            !save(folder.filePath(QStringLiteral("rtf/written-%1.rtf").arg(n)), writeRtf(note)))
            return 1;
    }
    // Counting starts again at 1, and the different file name prefix keeps these from replacing
    // the RTF files written above.
    n = 0;
    for (const QByteArray& rtf : handMadeRtf()) {
        if (!save(folder.filePath(QStringLiteral("rtf/word-processor-%1.rtf").arg(++n)), rtf))
            return 1;
    }
    return 0;
}
