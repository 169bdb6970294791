#include "NoteFormat.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>

namespace formats {

namespace {

constexpr char Signature[] = "\x89QVA\r\n\x1a\n";
constexpr qint64 SignatureBytes = 8;
constexpr qint64 HeaderBytes = SignatureBytes + 4;

// Section tags, in the order the writer puts them.
constexpr quint32 tag(const char (&name)[5]) {
    return quint32(quint8(name[0])) | quint32(quint8(name[1])) << 8 | quint32(quint8(name[2])) << 16 |
           quint32(quint8(name[3])) << 24;
}
constexpr quint32 PageTag = tag("PAGE");
constexpr quint8 PageBreakFlag = 1; // of a paragraph: a new page begins with it
constexpr quint32 TextStylesTag = tag("TSTY");
constexpr quint32 ParaStylesTag = tag("PSTY");
constexpr quint32 BodyTag = tag("BODY");
constexpr quint32 EndTag = tag("END ");

// Bits of a style's flag byte.
enum : quint8 {
    BoldBit = 1,
    ItalicBit = 2,
    UnderlineBit = 4,
    StrikeOutBit = 8,
    HyperlinkBit = 16,
    StandardBit = 32,
};

// ---- writing ----

class Output {
public:
    void u8(quint8 value) { out.append(char(value)); }
    void u16(quint16 value) { fixed(value); }
    void u32(quint32 value) { fixed(value); }
    void i32(qint32 value) { fixed(value); }
    void bytes(const QByteArray& value) {
        u32(quint32(value.size()));
        out.append(value);
    }
    void string(const QString& value) { bytes(value.toUtf8()); }
    void raw(const char* data, qint64 size) { out.append(data, size); }

    // A frame is a u32 length followed by that many bytes; the length is filled in when the frame ends.
    qsizetype beginFrame() {
        const qsizetype at = out.size();
        u32(0);
        return at;
    }
    void endFrame(qsizetype at) { qToLittleEndian(quint32(out.size() - at - 4), out.data() + at); }

    QByteArray out;

private:
    template <typename T> void fixed(T value) {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        out.append(buffer, sizeof(T));
    }
};

void writeTextStyle(Output& out, const TextStyle& style) {
    out.string(style.name);
    out.string(style.fontName);
    out.i32(style.size);
    out.u8(quint8((style.bold ? BoldBit : 0) | (style.italic ? ItalicBit : 0) | (style.underline ? UnderlineBit : 0) |
                  (style.strikeOut ? StrikeOutBit : 0) | (style.hyperlink ? HyperlinkBit : 0) |
                  (style.standard ? StandardBit : 0)));
    out.u32(style.color);
    out.u32(style.backColor);
}

void writeParaStyle(Output& out, const ParaStyle& style) {
    out.string(style.name);
    out.u8(quint8(style.alignment));
    out.i32(style.leftIndent);
    out.i32(style.firstIndent);
    out.u32(style.backColor);
    out.u8(style.standard ? StandardBit : 0);
}

void writeItem(Output& out, const NoteItem& item) {
    out.u8(quint8(item.kind));
    const qsizetype frame = out.beginFrame();
    out.u32(quint32(item.style));
    out.string(item.link);
    if (item.kind == NoteItem::Kind::Text) {
        out.string(item.text);
    } else {
        out.u8(quint8(item.picture.format));
        out.i32(item.picture.size.width());
        out.i32(item.picture.size.height());
        out.bytes(item.picture.data);
    }
    out.endFrame(frame);
}

template <typename T, typename WriteOne>
void writeList(Output& out, quint32 sectionTag, const QList<T>& list, WriteOne writeOne) {
    out.u32(sectionTag);
    const qsizetype section = out.beginFrame();
    out.u32(quint32(list.size()));
    for (const T& element : list) {
        const qsizetype frame = out.beginFrame();
        writeOne(out, element);
        out.endFrame(frame);
    }
    out.endFrame(section);
}

void writeParagraph(Output& out, const NoteParagraph& paragraph) {
    out.u32(quint32(paragraph.style));
    out.u32(quint32(paragraph.items.size()));
    for (const NoteItem& item : paragraph.items)
        writeItem(out, item);
    // Flags come after the items and only when set, so a note without them is written as before.
    if (paragraph.pageBreak)
        out.u8(PageBreakFlag);
}

// ---- reading ----

QString errorKindText(NoteReadError kind) {
    switch (kind) {
    case NoteReadError::None:
        return {};
    case NoteReadError::NotANote:
        return QStringLiteral("This is not a note.");
    case NoteReadError::NewerVersion:
        return QStringLiteral("The note was written by a newer version of the program.");
    case NoteReadError::LimitExceeded:
        return QStringLiteral("The note is larger than a note may be");
    case NoteReadError::BadLength:
        return QStringLiteral("The note is damaged: a length points beyond its data");
    case NoteReadError::Truncated:
        return QStringLiteral("The note is damaged: it ends too early");
    }
    return {};
}

// The data being read and the result that collects its errors. Only the first error is reported.
class Source {
public:
    Source(const QByteArray& data, NoteReadResult& result)
        : bytes(reinterpret_cast<const uchar*>(data.constData())), size(data.size()), result(result) {}

    void fail(NoteReadError kind, qint64 offset, const QString& what = {}) {
        if (result.error != NoteReadError::None)
            return;
        result.error = kind;
        result.errorOffset = offset;
        result.errorText = errorKindText(kind);
        if (!what.isEmpty())
            result.errorText += QStringLiteral(" (%1)").arg(what);
        if (!result.errorText.endsWith(QLatin1Char('.')))
            result.errorText += QLatin1Char('.');
    }

    const uchar* bytes;
    const qint64 size;
    NoteReadResult& result;
};

// A window [pos, end) of the data; reads never pass its end.
class Span {
public:
    Span(Source& source, qint64 pos, qint64 end) : source(&source), pos(pos), end(end) {}

    qint64 remaining() const { return end - pos; }
    qint64 offset() const { return pos; }
    bool atEnd() const { return pos >= end; }

    bool u8(quint8& value) { return fixed(value, "a byte"); }
    bool u16(quint16& value) { return fixed(value, "a number"); }
    bool u32(quint32& value) { return fixed(value, "a number"); }
    bool i32(qint32& value) { return fixed(value, "a number"); }

    // A u32 length and that many bytes, at most `limit` of them.
    bool bytes(QByteArray& value, qint64 limit, const char* what) {
        const qint64 at = pos;
        quint32 length = 0;
        if (!u32(length))
            return false;
        if (qint64(length) > limit) {
            source->fail(NoteReadError::LimitExceeded, at, QString::fromLatin1(what));
            return false;
        }
        if (qint64(length) > remaining()) {
            source->fail(NoteReadError::BadLength, at, QString::fromLatin1(what));
            return false;
        }
        value = QByteArray(reinterpret_cast<const char*>(source->bytes + pos), qsizetype(length));
        pos += length;
        return true;
    }

    bool string(QString& value, qint64 limit, const char* what) {
        QByteArray utf8;
        if (!bytes(utf8, limit, what))
            return false;
        value = QString::fromUtf8(utf8);
        fitUtf8(value, limit);
        return true;
    }

    // Bytes that are not UTF-8 read as U+FFFD, which takes three bytes when written again: a string that grew past
    // its limit so is cut to fit, so that what is read can always be written and read back.
    static void fitUtf8(QString& value, qint64 limit) {
        qint64 excess = value.toUtf8().size() - limit;
        while (excess > 0) {
            value.chop(std::max<qint64>(1, excess / 3));
            if (!value.isEmpty() && value.back().isHighSurrogate())
                value.chop(1);
            excess = value.toUtf8().size() - limit;
        }
    }

    // A frame: a u32 length and the bytes it covers. A length beyond this span is reported, and the frame is cut
    // at the span's end so that what it does hold can still be read; `whole` tells the caller to stop after it.
    std::optional<struct Frame> frame(const char* what);

    // A count of records, at most `limit`. Nothing is reserved for it: records are appended as they are read.
    bool count(quint32& value, quint32 limit, const char* what) {
        const qint64 at = pos;
        if (!u32(value))
            return false;
        if (value > limit) {
            source->fail(NoteReadError::LimitExceeded, at,
                         QStringLiteral("too many %1").arg(QString::fromLatin1(what)));
            value = limit;
        }
        return true;
    }

    Source* source;

private:
    template <typename T> bool fixed(T& value, const char* what) {
        if (remaining() < qint64(sizeof(T))) {
            source->fail(NoteReadError::Truncated, pos, QStringLiteral("inside %1").arg(QString::fromLatin1(what)));
            pos = end;
            return false;
        }
        value = qFromLittleEndian<T>(source->bytes + pos);
        pos += qint64(sizeof(T));
        return true;
    }

    qint64 pos;
    qint64 end;
};

struct Frame {
    Span span;
    bool whole;
};

std::optional<Frame> Span::frame(const char* what) {
    const qint64 at = pos;
    quint32 length = 0;
    if (!u32(length))
        return std::nullopt;
    if (qint64(length) > remaining()) {
        source->fail(NoteReadError::BadLength, at, QString::fromLatin1(what));
        const Frame cut{Span(*source, pos, end), false};
        pos = end;
        return cut;
    }
    const Frame whole{Span(*source, pos, pos + length), true};
    pos += length;
    return whole;
}

int mended(NoteReadResult& result, int value, int low, int high, int fallback) {
    if (value >= low && value <= high)
        return value;
    ++result.mendedValues;
    return fallback;
}

bool readTextStyle(Span& in, TextStyle& style) {
    qint32 size = 0;
    quint8 flags = 0;
    quint32 color = 0;
    quint32 backColor = 0;
    if (!in.string(style.name, limits::NameBytes, "style name") ||
        !in.string(style.fontName, limits::NameBytes, "font name") || !in.i32(size) || !in.u8(flags) ||
        !in.u32(color) || !in.u32(backColor))
        return false;
    style.size = mended(in.source->result, size, 1, limits::FontSize, TextStyle{}.size);
    style.bold = flags & BoldBit;
    style.italic = flags & ItalicBit;
    style.underline = flags & UnderlineBit;
    style.strikeOut = flags & StrikeOutBit;
    style.hyperlink = flags & HyperlinkBit;
    style.standard = flags & StandardBit;
    style.color = normalizedColor(color);
    style.backColor = normalizedColor(backColor);
    return true;
}

bool readParaStyle(Span& in, ParaStyle& style) {
    quint8 alignment = 0;
    qint32 leftIndent = 0;
    qint32 firstIndent = 0;
    quint32 backColor = 0;
    quint8 flags = 0;
    if (!in.string(style.name, limits::NameBytes, "style name") || !in.u8(alignment) || !in.i32(leftIndent) ||
        !in.i32(firstIndent) || !in.u32(backColor) || !in.u8(flags))
        return false;
    NoteReadResult& result = in.source->result;
    style.alignment = Alignment(mended(result, alignment, 0, int(Alignment::Justify), 0));
    style.leftIndent = mended(result, leftIndent, -limits::Indent, limits::Indent, 0);
    style.firstIndent = mended(result, firstIndent, -limits::Indent, limits::Indent, 0);
    style.backColor = normalizedColor(backColor);
    style.standard = flags & StandardBit;
    return true;
}

// Reads a list of framed records; a damaged record keeps its place as `placeholder`, so that later numbers still
// name the right record.
template <typename T, typename ReadOne>
void readList(Span& section, QList<T>& list, quint32 limit, const char* what, const T& placeholder, ReadOne readOne) {
    quint32 count = 0;
    if (!section.count(count, limit, what))
        return;
    list.clear();
    for (quint32 i = 0; i < count; ++i) {
        std::optional<Frame> frame = section.frame(what);
        if (!frame)
            return;
        T element = placeholder;
        if (!readOne(frame->span, element)) {
            element = placeholder;
            ++section.source->result.mendedValues;
        }
        list.append(element);
        if (!frame->whole)
            return;
    }
}

// A picture of a format we do not know is skipped: the item frame says where the next item starts.
bool readPicture(Span& in, NoteItem& item, bool& known) {
    quint8 format = 0;
    qint32 width = 0;
    qint32 height = 0;
    if (!in.u8(format) || !in.i32(width) || !in.i32(height) ||
        !in.bytes(item.picture.data, limits::PictureBytes, "picture"))
        return false;
    known = format >= quint8(PictureFormat::Png) && format <= quint8(PictureFormat::Bmp);
    item.picture.format = PictureFormat(format);
    NoteReadResult& result = in.source->result;
    item.picture.size =
        QSize(mended(result, width, 0, limits::PictureSide, 0), mended(result, height, 0, limits::PictureSide, 0));
    return true;
}

// The item inside its frame; false for an item to skip: damaged, of an unknown kind or of an unknown picture format.
bool readItemBody(Span& body, quint8 kind, NoteItem& item) {
    if (kind != quint8(NoteItem::Kind::Text) && kind != quint8(NoteItem::Kind::Picture))
        return false;
    item.kind = NoteItem::Kind(kind);
    quint32 style = 0;
    if (!body.u32(style) || !body.string(item.link, limits::LinkBytes, "link"))
        return false;
    // Out of the int range it is as missing from the sheet as any other number too large: it is mended later.
    item.style = style > quint32(INT_MAX) ? -1 : int(style);
    if (item.kind == NoteItem::Kind::Text)
        return body.string(item.text, limits::TextBytes, "text");
    bool known = false;
    return readPicture(body, item, known) && known;
}

// Reads one item into `paragraph`; false when the paragraph cannot go on.
bool readItem(Span& in, NoteParagraph& paragraph) {
    quint8 kind = 0;
    if (!in.u8(kind))
        return false;
    std::optional<Frame> frame = in.frame("item");
    if (!frame)
        return false;
    NoteItem item;
    if (readItemBody(frame->span, kind, item))
        paragraph.items.append(item);
    else
        ++in.source->result.skippedItems;
    return frame->whole;
}

bool readParagraph(Span& in, NoteParagraph& paragraph) {
    quint32 style = 0;
    quint32 count = 0;
    if (!in.u32(style) || !in.count(count, limits::ItemsPerParagraph, "items"))
        return false;
    paragraph.style = style > quint32(INT_MAX) ? -1 : int(style); // mended later, as any number out of the sheet
    for (quint32 i = 0; i < count; ++i) {
        if (!readItem(in, paragraph))
            return false;
    }
    quint8 flags = 0;
    if (!in.atEnd() && !in.u8(flags))
        return false;
    paragraph.pageBreak = (flags & PageBreakFlag) != 0;
    return true;
}

void readBody(Span& section, NoteDocument& document) {
    quint32 count = 0;
    document.paragraphs.clear();
    if (!section.count(count, limits::Paragraphs, "paragraphs"))
        return;
    for (quint32 i = 0; i < count; ++i) {
        std::optional<Frame> frame = section.frame("paragraph");
        if (!frame)
            return;
        NoteParagraph paragraph;
        readParagraph(frame->span, paragraph);
        document.paragraphs.append(paragraph);
        if (!frame->whole)
            return;
    }
}

void readPage(Span& section, NoteDocument& document) {
    quint32 background = 0;
    qint32 margins[4] = {};
    if (!section.u32(background))
        return;
    document.background = normalizedColor(background);
    for (qint32& margin : margins) {
        if (!section.i32(margin))
            return;
    }
    NoteReadResult& result = section.source->result;
    const auto margin = [&](qint32 value) { return mended(result, value, 0, limits::Margin, 2); };
    document.margins = QMargins(margin(margins[0]), margin(margins[1]), margin(margins[2]), margin(margins[3]));
}

void readSection(quint32 sectionTag, Span& section, NoteDocument& document) {
    if (sectionTag == PageTag) {
        readPage(section, document);
    } else if (sectionTag == TextStylesTag) {
        TextStyle placeholder = defaultStyleSheet().textStyles.first();
        placeholder.standard = false;
        readList(section, document.styles.textStyles, limits::TextStyles, "text styles", placeholder, readTextStyle);
    } else if (sectionTag == ParaStylesTag) {
        ParaStyle placeholder = defaultStyleSheet().paraStyles.first();
        placeholder.standard = false;
        readList(section, document.styles.paraStyles, limits::ParaStyles, "paragraph styles", placeholder,
                 readParaStyle);
    } else if (sectionTag == BodyTag) {
        readBody(section, document);
    }
    // A section of another tag belongs to a later edition of this version and is passed over.
}

// Reads sections until the end section, or until the data ends or breaks.
void readSections(Span& in, NoteDocument& document) {
    while (!in.atEnd()) {
        quint32 sectionTag = 0;
        if (!in.u32(sectionTag))
            return;
        std::optional<Frame> frame = in.frame("section");
        if (!frame)
            return;
        if (sectionTag == EndTag)
            return;
        readSection(sectionTag, frame->span, document);
        if (!frame->whole)
            return;
    }
    in.source->fail(NoteReadError::Truncated, in.offset(), QStringLiteral("no end section"));
}

// Style numbers the sheet lacks become 0; an empty list of styles becomes the default one.
void mendStyleNumbers(NoteReadResult& result) {
    StyleSheet& sheet = result.document.styles;
    if (sheet.textStyles.isEmpty())
        sheet.textStyles = defaultStyleSheet().textStyles;
    if (sheet.paraStyles.isEmpty())
        sheet.paraStyles = defaultStyleSheet().paraStyles;
    for (NoteParagraph& paragraph : result.document.paragraphs) {
        paragraph.style = mended(result, paragraph.style, 0, int(sheet.paraStyles.size()) - 1, 0);
        for (NoteItem& item : paragraph.items)
            item.style = mended(result, item.style, 0, int(sheet.textStyles.size()) - 1, 0);
    }
}

bool readHeader(Span& in) {
    Source& source = *in.source;
    if (source.size < SignatureBytes || std::memcmp(source.bytes, Signature, SignatureBytes) != 0) {
        source.fail(NoteReadError::NotANote, 0);
        return false;
    }
    in = Span(source, SignatureBytes, source.size);
    quint16 version = 0;
    quint16 reserved = 0;
    if (!in.u16(version) || !in.u16(reserved))
        return false;
    if (version > NoteFormatVersion || version == 0) {
        source.fail(NoteReadError::NewerVersion, SignatureBytes);
        return false;
    }
    return true;
}

} // namespace

QByteArray writeNote(const NoteDocument& document) {
    Output out;
    out.raw(Signature, SignatureBytes);
    out.u16(NoteFormatVersion);
    out.u16(0);

    out.u32(PageTag);
    const qsizetype page = out.beginFrame();
    out.u32(document.background);
    for (int margin :
         {document.margins.left(), document.margins.top(), document.margins.right(), document.margins.bottom()})
        out.i32(margin);
    out.endFrame(page);

    writeList(out, TextStylesTag, document.styles.textStyles, writeTextStyle);
    writeList(out, ParaStylesTag, document.styles.paraStyles, writeParaStyle);
    writeList(out, BodyTag, document.paragraphs, writeParagraph);

    out.u32(EndTag);
    out.u32(0);
    return out.out;
}

NoteReadResult readNote(const QByteArray& data) {
    NoteReadResult result;
    if (data.isEmpty())
        return result;
    Source source(data, result);
    if (data.size() > limits::NoteBytes) {
        source.fail(NoteReadError::LimitExceeded, 0, QStringLiteral("%1 bytes").arg(data.size()));
        return result;
    }
    Span in(source, 0, data.size());
    if (!readHeader(in))
        return result;
    // What the data does not say stays as an empty note has it.
    readSections(in, result.document);
    mendStyleNumbers(result);
    result.partial = !result.ok();
    return result;
}

} // namespace formats
