/*
 * Turns files into notes and notes into files. An import loads the bytes, picks a reader by the
 * FileKind of the chosen FileType and fills an ImportResult; an export builds the output in memory
 * and then writes it to the target path. HTML and Markdown are read through a QTextDocument of Qt,
 * and HTML and OpenDocument are written through one, while the Office kind goes by way of RTF and
 * a headless LibreOffice. The type lists and the conversions share one piece of state, the lookup
 * that finds LibreOffice, which is asked anew on each call. With a progress callback the parsing
 * runs on a second thread and the caller waits for it; exports stay on the calling thread.
 */
#include "NoteFiles.h"

#include "HtmlNesting.h"
#include "NoteBridge.h"

#include "formats/Markdown.h"
#include "formats/NoteFormat.h"
#include "formats/OdfPage.h"
#include "formats/Rtf.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace notebook {

namespace {

// Checked before a file is read into memory, for the files LibreOffice produced as well as the
// user's. The suffix ll makes the product 64-bit. The message in readWhole spells the limit out,
// so the two change together.
constexpr qint64 MaxFileBytes = 256ll * 1024 * 1024;
// Three minutes, measured from the start of the process; officeConvert looks at it between waits
// of 50 ms.
constexpr int OfficeTimeoutMs = 180000;

// officeFormat matters to the Office kind alone: it is the format LibreOffice is told to convert
// to, so "rtf" for an import and the target's own format for an export.
FileType fileType(const QString& description, const QStringList& patterns, FileKind kind,
                  const QString& officeFormat = {}) {
    return FileType{description, patterns, kind, officeFormat};
}

// The order counts, as callers choose a type by its place in the list. The import and the export
// list both begin with these two and the three text converters, so places 1 to 5 mean the same in
// both.
QList<FileType> fixedTypes() {
    return {fileType(QStringLiteral("Quova text format"), {QStringLiteral("*.qva")}, FileKind::Own),
            fileType(QStringLiteral("Rich text format"), {QStringLiteral("*.rtf")}, FileKind::Rtf)};
}

QList<FileType> textConverters() {
    return {
        fileType(QStringLiteral("HTML document"), {QStringLiteral("*.html"), QStringLiteral("*.htm")}, FileKind::Html),
        fileType(QStringLiteral("Markdown document"), {QStringLiteral("*.md")}, FileKind::Markdown),
        fileType(QStringLiteral("Plain text"), {QStringLiteral("*.txt")}, FileKind::PlainText)};
}

// Holds the replacement for the search of the PATH; an empty function means there is none. It is
// handed out by reference so that setOfficeProgramLookup can assign to it.
std::function<QString()>& officeLookup() {
    static std::function<QString()> lookup;
    return lookup;
}

// A null flag stands for work that cannot be cancelled.
bool isCancelled(const CancelFlag* cancel) {
    return cancel != nullptr && cancel->load();
}

// Runs work on a thread of its own while the caller's progress moves by the time it is expected to take, so the
// window keeps repainting and taking keys during a long read. Once cancel turns true the progress stops; the work
// looks at the flag itself and ends soon.
void runWithProgress(const std::function<void()>& work, qint64 expectedMs, const Progress& progress,
                     const CancelFlag* cancel) {
    // Without a callback nobody needs to be kept informed, so the work runs right here and no
    // thread is made.
    if (!progress) {
        work();
        return;
    }
    // The callback may itself lead to the flag being set, so the flag is read after this first
    // call; the work is then not started at all.
    progress(0);
    if (isCancelled(cancel))
        return;
    // The work refers to local variables of the caller. This function must therefore not return
    // before the thread has ended, and the loop below waits for that even after a cancel.
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    QElapsedTimer clock;
    clock.start();
    // wait gives false after 30 ms if the thread still runs. With 200 ms expected, the bar stands
    // at 30 after 60 ms; it stops at 95 when the work takes longer than expected. The lower bound
    // of 1 keeps the division from failing on an expected time of 0.
    while (!thread->wait(30))
        if (!isCancelled(cancel))
            progress(int(std::min<qint64>(95, clock.elapsed() * 100 / std::max<qint64>(1, expectedMs))));
    if (!isCancelled(cancel))
        progress(100);
}

// On failure data stays as it was and errorText holds the reason.
bool readWhole(const QString& path, QByteArray& data, QString& errorText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = file.errorString();
        return false;
    }
    if (file.size() > MaxFileBytes) {
        errorText = QStringLiteral("The file is larger than 256 MB.");
        return false;
    }
    data = file.readAll();
    return true;
}

// QSaveFile writes to a temporary file and puts it in place of the target in commit. If opening or
// writing fails, commit is not reached and a file already at the path keeps its contents.
bool writeWhole(const QString& path, const QByteArray& data, QString& errorText) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        errorText = file.errorString();
        return false;
    }
    return true;
}

// Makes one paragraph of each line: "a\r\nb\n" gives "a", "b" and an empty paragraph. Empty text
// still gives one empty paragraph, since split returns one empty piece. A carriage return without
// a line feed stays in the text.
formats::NoteDocument plainTextNote(const QString& text) {
    formats::NoteDocument note;
    // Takes away whatever paragraphs a new document starts with, so that the first line becomes
    // the first paragraph.
    note.paragraphs.clear();
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& line : normal.split(QLatin1Char('\n'))) {
        formats::NoteParagraph paragraph;
        if (!line.isEmpty())
            paragraph.items.append(formats::textItem(0, line));
        note.paragraphs.append(paragraph);
    }
    return note;
}

// Qt's windows-1252 (ICU's, which Debian's Qt always has) keeps the Latin-1 meaning of the five codes the code page
// leaves free, as browsers read them.
QString fromWindows1252(const QByteArray& data) {
    QStringDecoder windows1252("windows-1252");
    return windows1252.decode(data);
}

// The remark is empty when the text was read without doubt; otherwise readTextFile passes it on
// with the result.
struct DecodedText {
    QString text;
    QString remark;
};

// A byte-order mark decides; without one the text is UTF-8 when it is valid UTF-8 (plain ASCII is both), and
// otherwise the Western European code page of older editors, of which Latin-1 is a part.
DecodedText decodeText(const QByteArray& data) {
    DecodedText decoded;
    // A marked file stays with the encoding of its mark even if some bytes do not fit it; they
    // become replacement characters and a remark tells of them.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*marked);
        decoded.text = decoder.decode(data);
        if (decoder.hasError())
            decoded.remark = QStringLiteral("Some characters of the file could not be read; they are shown as \uFFFD.");
        return decoded;
    }
    // The byte E9 followed by a space, an "é" in Windows-1252, is not valid UTF-8, so such a file
    // goes on to the fallback below.
    QStringDecoder utf8(QStringConverter::Utf8);
    decoded.text = utf8.decode(data);
    if (!utf8.hasError())
        return decoded;
    decoded.text = fromWindows1252(data);
    decoded.remark = QStringLiteral("The file is not in UTF-8; it was read as Windows-1252 (Western European).");
    return decoded;
}

// Text files hold no NUL characters in their first pages; a binary file with a text name is refused.
bool looksLikeText(const QString& text) {
    // The test looks at the decoded text, not at the bytes: UTF-16 with a byte-order mark passes
    // although its bytes are full of zeros, while plain English in UTF-16 without a mark decodes
    // as UTF-8 with NULs and is refused.
    return !QStringView(text).left(8192).contains(QChar(0));
}

// The document keeps a loaded picture as the file's bytes, or as the image it made of them.
bool loadsAsPicture(const QVariant& resource) {
    // An image or pixmap is taken as loaded; bytes are decoded on trial, because a file that was
    // found may still not be a picture. A resource that was not found is an invalid QVariant and
    // ends in the default case.
    switch (resource.userType()) {
    case QMetaType::QImage:
    case QMetaType::QPixmap:
        return true;
    case QMetaType::QByteArray:
        return !QImage::fromData(resource.toByteArray()).isNull();
    default:
        return false;
    }
}

// The pictures the document names that it could not load (a missing file, a web address, not a picture), each
// name once, in the order they come.
QStringList missingPictures(const QTextDocument& document) {
    QStringList missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            // A name can be a whole data URL, so one longer than 80 characters is cut to 77 and
            // three dots. Duplicates are compared in this short form, so long names that begin
            // with the same 77 characters are listed once.
            const QString shown = name.size() > 80 ? name.left(77) + QStringLiteral("...") : name;
            // The list is searched first, which spares a second attempt to load a picture already
            // known to be missing.
            if (!missing.contains(shown) &&
                !loadsAsPicture(document.resource(QTextDocument::ImageResource, QUrl(name))))
                missing.append(shown);
        }
    }
    return missing;
}

// A picture the document could not load comes through as one without bytes; the note leaves it out.
void dropEmptyPictures(formats::NoteDocument& note) {
    // Only the items go; a paragraph that held nothing but such a picture stays as an empty one.
    for (formats::NoteParagraph& paragraph : note.paragraphs)
        paragraph.items.removeIf([](const formats::NoteItem& item) {
            return item.kind == formats::NoteItem::Kind::Picture && item.picture.data.isEmpty();
        });
}

QString missingPicturesRemark(const QStringList& names) {
    // Limits the names, not the count: for 12 missing pictures the remark says 12, lists ten names
    // and ends with "and 2 more.".
    constexpr int Named = 10;
    QString remark = names.size() == 1
                         ? QStringLiteral("A picture could not be found and was left out: ")
                         : QStringLiteral("%1 pictures could not be found and were left out: ").arg(names.size());
    QStringList shown = names.mid(0, Named);
    remark += shown.join(QStringLiteral(", "));
    if (names.size() > Named)
        remark += QStringLiteral(" and %1 more").arg(names.size() - Named);
    return remark + QLatin1Char('.');
}

// The page colour an HTML file gives its body (bgcolor, or a background in its style). Qt's reader drops it when
// the body also holds the margins of a page, as every page Qt writes does.
QColor bodyColor(const QString& html) {
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bgcolor(QStringLiteral("\\bbgcolor\\s*=\\s*[\"']?([#\\w]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styled(QStringLiteral("\\bbackground(?:-color)?\\s*:\\s*([#\\w]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch tag = body.match(html);
    if (!tag.hasMatch())
        return {};
    const QString text = tag.captured(0);
    // The style is tried before the attribute, so a body with background-color:#ffffcc and
    // bgcolor="red" gives #ffffcc. A value that is no plain colour, such as rgb(...), is captured
    // as "rgb", is not valid, and leaves the choice to bgcolor.
    for (const QRegularExpression* attribute : {&styled, &bgcolor}) {
        const QRegularExpressionMatch found = attribute->match(text);
        if (found.hasMatch()) {
            const QColor color = QColor::fromString(found.captured(1));
            if (color.isValid())
                return color;
        }
    }
    return {};
}

// Call it after setHtml, which builds the root frame anew. A background that Qt did take over is
// left alone; otherwise the existing frame format is changed and set back, so its margins survive.
void keepBodyColor(QTextDocument& document, const QString& html) {
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    if (root.background().style() != Qt::NoBrush)
        return;
    const QColor color = bodyColor(html);
    if (!color.isValid())
        return;
    root.setBackground(color);
    document.rootFrame()->setFrameFormat(root);
}

// Plain text, HTML and Markdown, read into the note. QTextDocument works on this thread as on any other: the document
// is made, read and dropped here and no widget sees it. Pictures named by a relative path are looked for beside the
// file, as a browser finds them.
void readTextFile(const QString& path, const QByteArray& data, FileKind kind, ImportResult& result,
                  const CancelFlag* cancel) {
    // Returning early leaves result.ok false. After a cancel no reason is given here, as
    // importNoteFile replaces the whole result then.
    DecodedText decoded = decodeText(data);
    if (!looksLikeText(decoded.text)) {
        result.errorText = QStringLiteral("This is not a text file.");
        return;
    }
    if (!decoded.remark.isEmpty())
        result.remarks.append(decoded.remark);
    if (kind == FileKind::PlainText) {
        result.document = plainTextNote(decoded.text);
        result.ok = true;
        return;
    }
    QTextDocument document;
    // Has to be set before pictures are asked for: with the base /notes/trip.html, the name
    // pics/a.png is looked for as /notes/pics/a.png.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (kind == FileKind::Html) {
        FlattenedHtml flat = flattenHtmlNesting(decoded.text);
        // The flattened copy takes over from here, so the decoded text need not stay in memory
        // while Qt builds its document.
        decoded.text.clear();
        if (flat.flattened > 0)
            result.remarks.append(QStringLiteral("%1 elements were nested deeper than %2 levels; their tags were "
                                                 "left out and their text was kept.")
                                      .arg(flat.flattened)
                                      .arg(HtmlNestingLimit));
        // setHtml takes no cancel flag and runs to its end once begun, so the flag is read just
        // before it and again after it.
        if (isCancelled(cancel))
            return;
        document.setHtml(flat.html);
        keepBodyColor(document, flat.html);
    } else {
        document.setMarkdown(decoded.text);
    }
    if (isCancelled(cancel))
        return;
    // The names are gathered from the Qt document, because the pictures without bytes are about to
    // be removed from the note.
    const QStringList missing = missingPictures(document);
    result.document = fromTextDocument(document, formats::defaultStyleSheet());
    dropEmptyPictures(result.document);
    if (!missing.isEmpty())
        result.remarks.append(missingPicturesRemark(missing));
    result.ok = true;
}

// Runs LibreOffice converting `input` to `format` into `outdir`, with a profile of its own so that a running office
// does not take the work over. Its output file, or an empty text with the reason in errorText.
QString officeConvert(const QString& input, const QString& format, const QString& outdir, QString& errorText,
                      const Progress& progress, const CancelFlag* cancel = nullptr) {
    // Asked again here, because the program may have gone since the type lists were made.
    const QString program = officeProgram();
    if (program.isEmpty()) {
        errorText = QStringLiteral("LibreOffice is not installed.");
        return {};
    }
    QProcess office;
    office.setProgram(program);
    // The arguments go to the process as a list without a shell, so paths with spaces need no
    // quotes. The profile lies inside outdir and disappears together with the caller's temporary
    // folder.
    office.setArguments({QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(QDir(outdir).filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                         QStringLiteral("--outdir"), outdir, input});
    office.start();
    QElapsedTimer clock;
    clock.start();
    if (progress)
        progress(0);
    // waitForFinished also gives false when the program could not be started; the state test then
    // ends the loop instead of waiting for the timeout. The bar shows 0 at the start, 48 after 4
    // seconds and 72 after 12, and does not pass 95.
    while (!office.waitForFinished(50)) {
        if (office.state() == QProcess::NotRunning || clock.elapsed() > OfficeTimeoutMs || isCancelled(cancel))
            break;
        // A conversion takes some seconds; the bar moves towards its end and waits there.
        if (progress)
            progress(int(95 - 95 * 4000 / (4000 + clock.elapsed())));
    }
    // Still running here means timeout or cancel. The process is killed and given up to two
    // seconds to end, since the caller is about to remove the folder it works in.
    if (office.state() != QProcess::NotRunning) {
        office.kill();
        office.waitForFinished(2000);
        errorText = isCancelled(cancel) ? QStringLiteral("The conversion was cancelled.")
                                        : QStringLiteral("LibreOffice did not finish converting the file.");
        return {};
    }
    // LibreOffice names its output after the input: "a.b.docx" converted to "rtf" becomes
    // "a.b.rtf". A format may carry a filter name after a colon, which is no part of the
    // extension.
    const QString output = QDir(outdir).filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') +
                                                 format.section(QLatin1Char(':'), 0, 0));
    // The output file is looked for as well, because an exit code of 0 alone does not prove that
    // one was written; this also catches a program that failed to start. Of its error output the
    // first line is shown.
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !QFileInfo::exists(output)) {
        const QString said =
            QString::fromLocal8Bit(office.readAllStandardError()).trimmed().section(QLatin1Char('\n'), 0, 0);
        errorText = QStringLiteral("LibreOffice could not convert the file.") +
                    (said.isEmpty() ? QString() : QLatin1Char(' ') + said);
        return {};
    }
    if (progress)
        progress(100);
    return output;
}

// The editor's document names its pictures as resources; a file holds them in its own text, as data URLs.
QString htmlWithPictures(QString html, const formats::NoteDocument& note) {
    for (const formats::NoteParagraph& paragraph : note.paragraphs) {
        for (const formats::NoteItem& item : paragraph.items) {
            if (item.kind != formats::NoteItem::Kind::Picture)
                continue;
            // This must match the name toTextDocument gave the picture and the way toHtml writes
            // the attribute. The replacement covers all occurrences at once, so for a picture
            // shown twice the second round finds nothing left to do.
            const QString name = QStringLiteral("src=\"%1\"").arg(pictureName(item.picture));
            const QString data = QStringLiteral("src=\"data:image/%1;base64,%2\"")
                                     .arg(QString::fromLatin1(formats::pictureFormatName(item.picture.format)),
                                          QString::fromLatin1(item.picture.data.toBase64()));
            html.replace(name, data);
        }
    }
    return html;
}

// Qt's OpenDocument writer takes a run's font from the single family name that formats held before font families
// came, and writes "Sans" for every run without one.
void nameFontsForOdf(QTextDocument& document) {
    QTextCursor cursor(&document);
    // Groups the changes made through this cursor, so that the document does not react to each run
    // separately.
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block has a character format besides those of its fragments, and an empty block has no
        // fragments at all, so both places get the name.
        const QStringList blockFamilies = block.charFormat().fontFamilies().toStringList();
        if (!blockFamilies.isEmpty()) {
            QTextCharFormat named = block.charFormat();
            named.setProperty(QTextFormat::OldFontFamily, blockFamilies.first());
            QTextCursor(block).setBlockCharFormat(named);
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QStringList families = fragment.charFormat().fontFamilies().toStringList();
            if (families.isEmpty())
                continue;
            // Holds this one property, so merging it leaves the size, colour and other settings of
            // the run as they are.
            QTextCharFormat named;
            named.setProperty(QTextFormat::OldFontFamily, families.first());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(named);
        }
    }
    cursor.endEditBlock();
}

// Markdown has no room for pictures: they go into a folder beside the file, "NAME_files", one file per picture
// (a picture shown twice is written once), and the text links to them by relative paths.
class PicturesBeside {
public:
    explicit PicturesBeside(const QString& markdownPath)
        : folderName_(QFileInfo(markdownPath).completeBaseName() + QStringLiteral("_files")),
          folder_(QFileInfo(markdownPath).absoluteDir().filePath(folderName_)) {}

    // Called while the Markdown text is being built; it hands out the link and remembers the bytes
    // but writes nothing. The first two different pictures become picture-1 and picture-2. The
    // folder is percent-encoded in the link alone: "My trip_files" is linked as
    // "My%20trip_files/picture-1.png".
    QString target(const formats::NotePicture& picture) {
        const QString key = pictureName(picture);
        auto known = names_.constFind(key);
        if (known == names_.constEnd()) {
            const QString name = QStringLiteral("picture-%1.%2")
                                     .arg(names_.size() + 1)
                                     .arg(QString::fromLatin1(extension(picture.format)));
            known = names_.insert(key, name);
            pictures_.append({name, picture.data});
        }
        return QString::fromUtf8(QUrl::toPercentEncoding(folderName_)) + QLatin1Char('/') + *known;
    }

    // Call it once the text is complete, when all pictures are known. Without pictures no folder
    // is made. An existing folder is used again and files of the same names are replaced; at the
    // first failure it stops, and pictures already written stay.
    bool write(QString& errorText) const {
        if (pictures_.isEmpty())
            return true;
        if (!QDir().mkpath(folder_)) {
            errorText = QStringLiteral("The folder [%1] for the pictures could not be made.").arg(folder_);
            return false;
        }
        for (const auto& [name, data] : pictures_)
            if (!writeWhole(QDir(folder_).filePath(name), data, errorText))
                return false;
        return true;
    }

private:
    static QByteArray extension(formats::PictureFormat format) {
        return format == formats::PictureFormat::Jpeg ? QByteArray("jpg") : formats::pictureFormatName(format);
    }

    // Must stay declared before folder_, which the constructor builds from it: members are
    // initialised in the order of their declaration.
    QString folderName_;
    QString folder_;
    // From a picture's name to its file name in the folder; its size also gives the next number.
    QHash<QString, QString> names_;
    QList<std::pair<QString, QByteArray>> pictures_;
};

} // namespace

// Gives, for example, "HTML document(*.html *.htm)". typeIndexOfFilter compares this text exactly,
// so it must be the same string the dialog was given.
QString FileType::filter() const {
    return description + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// A lookup that was set has the last word: if it returns an empty text, LibreOffice counts as not
// installed and the PATH is not searched.
QString officeProgram() {
    if (officeLookup())
        return officeLookup()();
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Passing an empty function brings back the search of the PATH.
void setOfficeProgramLookup(std::function<QString()> lookup) {
    officeLookup() = std::move(lookup);
}

// The Office types are offered only when the program is found, so the length of the list can
// change between calls; an index belongs to the list it was taken from. All three are converted to
// RTF and then read by readRtf.
QList<FileType> importFileTypes() {
    QList<FileType> types = fixedTypes() + textConverters();
    if (!officeProgram().isEmpty()) {
        types.append(fileType(QStringLiteral("OpenDocument text"), {QStringLiteral("*.odt")}, FileKind::Office,
                              QStringLiteral("rtf")));
        types.append(fileType(QStringLiteral("Word document"), {QStringLiteral("*.docx")}, FileKind::Office,
                              QStringLiteral("rtf")));
        types.append(fileType(QStringLiteral("Word 97-2003 document"), {QStringLiteral("*.doc")}, FileKind::Office,
                              QStringLiteral("rtf")));
    }
    return types;
}

// OpenDocument is written by Qt itself and is therefore offered without LibreOffice, whereas
// reading it needs the Office kind.
QList<FileType> exportFileTypes() {
    QList<FileType> types = fixedTypes() + textConverters();
    types.append(fileType(QStringLiteral("OpenDocument text"), {QStringLiteral("*.odt")}, FileKind::Odt));
    if (!officeProgram().isEmpty()) {
        types.append(fileType(QStringLiteral("Word document"), {QStringLiteral("*.docx")}, FileKind::Office,
                              QStringLiteral("docx")));
        types.append(fileType(QStringLiteral("Word 97-2003 document"), {QStringLiteral("*.doc")}, FileKind::Office,
                              QStringLiteral("doc")));
    }
    return types;
}

QString dialogFilter(const QList<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types)
        filters.append(type.filter());
    return filters.join(QStringLiteral(";;"));
}

// Counts from 1, and 0 means not found; subtract 1 before indexing the list.
int typeIndexOfFilter(const QList<FileType>& types, const QString& filter) {
    for (qsizetype i = 0; i < types.size(); ++i)
        if (types.at(i).filter() == filter)
            return int(i + 1);
    return 0;
}

// Counts from 1 like typeIndexOfFilter. QDir::match ignores case and compares the whole name, so
// NOTE.TXT is plain text and a.docx does not match *.doc. The first matching type wins.
int typeIndexOfFile(const QList<FileType>& types, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    for (qsizetype i = 0; i < types.size(); ++i)
        for (const QString& pattern : types.at(i).patterns)
            if (QDir::match(pattern, name))
                return int(i + 1);
    return 0;
}

ImportResult importNoteFile(const QString& path, const FileType& type, const Progress& progress,
                            const CancelFlag* cancel) {
    ImportResult result;
    QByteArray data;
    // Removes its folder when the function returns, so the converted file has to be read before
    // that.
    QTemporaryDir temporary;
    QString readPath = path;
    // The conversion runs its own progress up to 100; reading the RTF afterwards starts again at
    // 0.
    if (type.kind == FileKind::Office) {
        readPath = officeConvert(path, type.officeFormat, temporary.path(), result.errorText, progress, cancel);
        if (readPath.isEmpty()) {
            result.cancelled = isCancelled(cancel);
            return result;
        }
    }
    if (!readWhole(readPath, data, result.errorText))
        return result;
    // A guess that moves the bar and limits nothing: 3,000,000 bytes give 100 + 100 = 200 ms.
    const qint64 expectedMs = 100 + data.size() / 30000; // about 30 MB/s
    std::function<void()> work;
    switch (type.kind) {
    case FileKind::Own:
        // readNote is not given the flag, so after a cancel the caller still waits for it to
        // finish.
        work = [&] {
            const formats::NoteReadResult read = formats::readNote(data);
            result.document = read.document;
            result.ok = read.ok();
            result.errorText = read.errorText;
        };
        break;
    case FileKind::Rtf:
    case FileKind::Office:
        work = [&] {
            const formats::RtfReadResult read = formats::readRtf(data, cancel);
            result.ok = read.ok();
            if (result.ok)
                result.document = read.document;
            else if (read.error == formats::RtfReadError::Truncated)
                result.errorText =
                    QStringLiteral("The file is cut short at byte %1: %2").arg(read.errorOffset).arg(read.errorText);
            else
                result.errorText = read.errorText;
        };
        break;
    case FileKind::Html:
    case FileKind::Markdown:
    case FileKind::PlainText:
        work = [&] { readTextFile(path, data, type.kind, result, cancel); };
        break;
    // This kind exists for export; an .odt file to be imported comes with the kind Office.
    case FileKind::Odt:
        result.errorText = QStringLiteral("This type of file cannot be imported.");
        return result;
    }
    runWithProgress(work, expectedMs, progress, cancel);
    // Read after the thread has ended, so nothing else touches result. A cancel wins even over a
    // finished import: document, remarks and error text are all dropped.
    if (isCancelled(cancel)) {
        result = ImportResult{};
        result.cancelled = true;
        return result;
    }
    // A reader may have left part of a document behind, as the Own case copies it before knowing
    // the outcome; a failed import hands out a new one.
    if (!result.ok)
        result.document = formats::NoteDocument{};
    return result;
}

bool exportNoteFile(const formats::NoteDocument& note, const QString& path, const FileType& type, QString& errorText,
                    const Progress& progress) {
    if (progress)
        progress(0);
    QByteArray data;
    switch (type.kind) {
    case FileKind::Own:
        data = formats::writeNote(note);
        break;
    case FileKind::Rtf:
        data = formats::writeRtf(note);
        break;
    case FileKind::PlainText:
        // The object replacement character stands in text for an embedded object such as a
        // picture, and would mean nothing in a plain text file.
        data = formats::plainText(note).remove(QChar::ObjectReplacementCharacter).toUtf8();
        break;
    case FileKind::Markdown: {
        PicturesBeside pictures(path);
        data = formats::writeMarkdown(note, [&pictures](const formats::NotePicture& picture) {
                   return pictures.target(picture);
               }).toUtf8();
        // The names are known only after writeMarkdown has run. The pictures are written before
        // the text, so if they fail no new text file links to them.
        if (!pictures.write(errorText))
            return false;
        break;
    }
    case FileKind::Html:
    case FileKind::Odt: {
        QTextDocument document;
        toTextDocument(note, document);
        if (type.kind == FileKind::Html) {
            data = htmlWithPictures(document.toHtml(), note).toUtf8();
        } else {
            // Changes the temporary Qt document; the note itself stays untouched.
            nameFontsForOdf(document);
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            QTextDocumentWriter writer(&buffer, "odf");
            if (!writer.write(&document)) {
                errorText = QStringLiteral("The document could not be written as OpenDocument text.");
                return false;
            }
            // The page colour is put into the finished bytes in a separate step; a transparent
            // background needs none.
            if (!formats::isTransparent(note.background))
                data = formats::withPageColor(data, formats::toQColor(note.background));
        }
        break;
    }
    case FileKind::Office: {
        // The RTF carries the target's base name and the result lands in the same temporary
        // folder: report.rtf becomes report.docx there. It is read back and written below like any
        // other format, so a failed conversion leaves the target alone.
        QTemporaryDir temporary;
        const QString rtf =
            QDir(temporary.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".rtf"));
        if (!writeWhole(rtf, formats::writeRtf(note), errorText))
            return false;
        const QString output = officeConvert(rtf, type.officeFormat, temporary.path(), errorText, progress);
        if (output.isEmpty() || !readWhole(output, data, errorText))
            return false;
        break;
    }
    }
    // All kinds meet here, and the target path is not written before this point.
    if (!writeWhole(path, data, errorText))
        return false;
    if (progress)
        progress(100);
    return true;
}

// Takes both types from the file names and runs without progress or cancel, so everything happens
// on the calling thread. On failure errorLine gets one line that begins with the file concerned.
bool convertNoteFile(const QString& input, const QString& output, QString& errorLine, QStringList* remarkLines) {
    const QList<FileType> readable = importFileTypes();
    const QList<FileType> writable = exportFileTypes();
    const int from = typeIndexOfFile(readable, input);
    const int to = typeIndexOfFile(writable, output);
    if (from == 0) {
        errorLine =
            QStringLiteral("%1: cannot read this type of file (known: .qva, .rtf, .html, .htm, .md, .txt)").arg(input);
        return false;
    }
    if (to == 0) {
        errorLine =
            QStringLiteral("%1: cannot write this type of file (known: .qva, .rtf, .html, .htm, .md, .txt, .odt)")
                .arg(output);
        return false;
    }
    const ImportResult imported = importNoteFile(input, readable.at(from - 1));
    if (!imported.ok) {
        errorLine = QStringLiteral("%1: cannot be read: %2").arg(input, imported.errorText);
        return false;
    }
    // Handed over before the export, so the caller has the remarks even when writing fails. A null
    // pointer means they are not wanted.
    if (remarkLines != nullptr)
        for (const QString& remark : imported.remarks)
            remarkLines->append(QStringLiteral("%1: %2").arg(input, remark));
    QString errorText;
    if (!exportNoteFile(imported.document, output, writable.at(to - 1), errorText)) {
        errorLine = QStringLiteral("%1: cannot be written: %2").arg(output, errorText);
        return false;
    }
    return true;
}

} // namespace notebook
