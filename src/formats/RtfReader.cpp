/*
 * Turns RTF bytes into a note in one forward pass. The loop in read() sends braces, control words,
 * control symbols and text to their handlers, which work on a stack of groups: a group starts as a
 * copy of its parent's formatting and destination, and closing it brings the parent's back.
 * Decoded characters meet in appendChar, where the group's destination decides whether they become
 * note text, a font name, a colour entry, a field instruction or a shape property. Note text
 * collects in paragraph_ until endParagraph moves it to the document. The first error stops the
 * loop, and what was read up to there is kept.
 */
#include "NoteFormat.h"
#include "Rtf.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace formats {

namespace {

using namespace std::string_view_literals;

constexpr int TwipsPerPixel = 15; // 1440 twips an inch, 96 pixels an inch
// 12 points, RTF's size for text without \fs.
constexpr int DefaultHalfPoints = 24;
constexpr int DefaultCodepage = 1252;
constexpr qsizetype RunChars = 4 * 1024 * 1024; // a longer run goes on in a new item

// The code page of a font's \fcharset; 0 for "the document's".
int codepageOfCharset(int charset) {
    switch (charset) {
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// The names are those QStringDecoder is asked for. A page outside the list becomes "windows-" and
// its number, such as windows-1251; decode() falls back to Latin-1 when the name is not known.
QByteArray codecName(int codepage) {
    switch (codepage) {
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    case 1361:
        return "JOHAB";
    case 874:
        return "windows-874";
    default:
        return "windows-" + QByteArray::number(codepage);
    }
}

// Character formatting as the control words leave it, with indexes not yet looked up in the
// tables. It is compared to see whether a run can go on and is the key of the text style cache, so
// a new field belongs in the hash too if it changes the style.
struct CharProps {
    int font = -1; // -1: the document's default font
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool linked = false; // set only on the keys of the style cache
    int color = 0;       // colour table index; 0 is automatic
    int back = 0;        // colour table index; 0 is none

    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0; // twips
    int firstIndent = 0;
    int back = 0;

    bool operator==(const ParaProps&) const = default;
};

// hidden is left out: hidden text and pictures do not get as far as asking for a style. Equality
// still compares it, so the hash stays valid.
size_t qHash(const CharProps& p, size_t seed = 0) {
    return qHashMulti(seed, p.font, p.halfPoints, p.bold, p.italic, p.underline, p.strike, p.linked, p.color, p.back);
}

size_t qHash(const ParaProps& p, size_t seed = 0) {
    return qHashMulti(seed, int(p.alignment), p.leftIndent, p.firstIndent, p.back);
}

enum class Dest : quint8 { Text, NoText, FontTable, ColorTable, FieldInst, Picture, ShapeName, ShapeValue };

// The state one pair of braces holds. openGroup copies it whole, apart from field and fieldInst,
// so that formatting, destination and link reach inner groups and changes there end with them.
struct Group {
    CharProps chr;
    ParaProps para;
    int uc = 1;
    Dest dest = Dest::Text;
    bool background = false; // inside \background: shape properties are read
    bool field = false;      // this group holds a \field; its instruction collects in fieldInst
    // An index into stack_ and not a pointer, because the vector may move its groups when it
    // grows.
    int fieldOwner = -1;     // the group of the field being read
    QString fieldInst;
    QString link;
};

struct Font {
    QString name;
    int codepage = 0;
};

// An entry without \red, \green or \blue stays automatic, and colorAt then gives the caller's own
// default.
struct Color {
    NoteColor color = Black;
    bool automatic = true;
};

struct Picture {
    int depth = -1; // the group that holds \pict; -1 when no picture is being read
    std::optional<PictureFormat> format;
    QByteArray data;
    // The first hex digit of a byte whose second has not come yet, or -1 between bytes.
    int nibble = -1;
    int goalWidth = 0; // twips
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    qint64 start = 0;
};

bool isLetter(uchar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(uchar c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The target of a HYPERLINK field instruction: its first argument, with "#" and the bookmark of a \l switch.
QString hyperlinkTarget(const QString& instruction) {
    const QString text = instruction.trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    QStringList arguments;
    // 9 is the length of HYPERLINK.
    qsizetype i = 9;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        QString argument;
        if (c == QLatin1Char('"')) {
            for (++i; i < text.size() && text.at(i) != QLatin1Char('"'); ++i) {
                // Inside quotes a backslash makes the next character literal, so a quote or a
                // backslash can be part of the argument.
                if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
                    ++i;
                argument += text.at(i);
            }
            ++i;
        } else {
            for (; i < text.size() && !text.at(i).isSpace(); ++i)
                argument += text.at(i);
        }
        arguments.append(argument);
    }
    QString target;
    QString bookmark;
    // The first argument that is not a switch is the target; later ones are passed over. The word
    // after \l has to be taken together with it, or it would be read as the target.
    for (qsizetype a = 0; a < arguments.size(); ++a) {
        const QString& argument = arguments.at(a);
        if (argument.compare(QLatin1String("\\l"), Qt::CaseInsensitive) == 0 && a + 1 < arguments.size()) {
            bookmark = arguments.at(++a);
        } else if (argument.startsWith(QLatin1Char('\\'))) {
            if (argument.size() == 2 && QStringLiteral("otm").contains(argument.at(1).toLower()) &&
                argument.at(1).toLower() != QLatin1Char('m'))
                ++a; // \o and \t take an argument
        } else if (target.isEmpty()) {
            target = argument;
        }
    }
    if (!bookmark.isEmpty())
        target += QLatin1Char('#') + bookmark;
    // A target over the limit is dropped whole, since a shortened one would lead somewhere else.
    if (target.toUtf8().size() > limits::LinkBytes)
        return {};
    return target;
}

// Reads one document once: read() moves the result out, and nothing resets the state for a second
// call.
class RtfReader {
public:
    // Keeps a pointer into the data and not a copy, so the data must outlive the reader.
    RtfReader(const QByteArray& data, const std::atomic<bool>* cancel)
        : bytes_(reinterpret_cast<const uchar*>(data.constData())), size_(data.size()), cancel_(cancel) {}

    RtfReadResult read();

private:
    // The parts of the loop.
    void openGroup();
    void closeGroup();
    void controlWord(qint64 start);
    void controlSymbol(uchar symbol, qint64 start);
    void textByte(uchar c);
    bool plainTextFollows();
    void appendPlainText();
    void appendChar(char16_t c);
    void appendText(const QString& text);
    void skipGroup();
    void binary(qint64 length, qint64 start);
    bool destination(std::string_view word);

    // The note being built.
    void appendToRun(char16_t c);
    void startRunIfNeeded();
    void endParagraph();
    void endRow();
    void finishPicture();
    void finishShapeValue();
    int textStyleNumber();
    int paraStyleNumber();
    NoteColor colorAt(int index, NoteColor automatic) const;
    int codepage();
    QString decode(uchar c);

    void fail(RtfReadError kind, qint64 offset, const QString& what);
    Group& group() { return stack_.back(); }

    const uchar* bytes_;
    const qint64 size_;
    const std::atomic<bool>* cancel_ = nullptr;
    qint64 pos_ = 0;

    RtfReadResult result_;
    std::vector<Group> stack_;
    int skip_ = 0; // characters still to skip after \u
    bool ignorableNext_ = false;
    bool ended_ = false;

    int documentCodepage_ = DefaultCodepage;
    int defaultFont_ = 0;
    QHash<int, Font> fonts_;
    // The \f number of the font table entry being read, or -1 between entries.
    int fontInTable_ = -1;
    std::vector<Color> colors_;
    Color colorInTable_;
    bool colorComponentSeen_ = false;
    // One decoder for a code page, kept for the whole reading, because it remembers the first byte
    // of a two-byte character between calls.
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
    bool leadByte_ = false; // a double-byte code page waits for the second byte of a character

    NoteDocument& note() { return result_.document; }
    NoteParagraph paragraph_;
    bool runOpen_ = false; // the last item of paragraph_ is the run that text goes to
    // The formatting and link that the open run was started with; startRunIfNeeded compares the
    // current group with them.
    CharProps runProps_;
    QString runLink_;
    // These two map formatting to style numbers already found, so that a search of the style sheet
    // is needed just once for a combination.
    QHash<CharProps, int> textStyles_;
    QHash<ParaProps, int> paraStyles_;
    Picture picture_;
    QString shapeName_;
    QString shapeValue_;
};

// Keeps the first error, since later ones tend to follow from it. It does not stop anything
// itself: the loop in read() sees the error before its next step, and callers return on their own.
void RtfReader::fail(RtfReadError kind, qint64 offset, const QString& what) {
    if (result_.error != RtfReadError::None)
        return;
    result_.error = kind;
    result_.errorOffset = offset;
    result_.errorText = what;
}

RtfReadResult RtfReader::read() {
    NoteDocument& doc = note();
    doc.paragraphs.clear();
    static constexpr char Start[] = "{\\rtf";
    if (size_ > rtflimits::DocumentBytes) {
        fail(RtfReadError::LimitExceeded, 0, QStringLiteral("The file is larger than 256 MB."));
    } else if (size_ < 5 || memcmp(bytes_, Start, 5) != 0) {
        fail(RtfReadError::NotRtf, 0, QStringLiteral("This is not an RTF file."));
    } else {
        // A step is one brace, control or byte, but also a whole stretch of plain text or a
        // skipped group. Cancelling is looked at in every 4096th step, including step 0, so a
        // reading cancelled beforehand stops at once.
        for (quint32 step = 0; pos_ < size_ && !ended_ && result_.ok(); ++step) {
            if ((step & 0xFFF) == 0 && cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
                fail(RtfReadError::Cancelled, pos_, QStringLiteral("The reading was cancelled."));
                break;
            }
            const uchar c = bytes_[pos_];
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                const qint64 start = pos_++;
                if (pos_ >= size_)
                    fail(RtfReadError::Truncated, start, QStringLiteral("The file ends inside a control word."));
                else if (isLetter(bytes_[pos_]))
                    controlWord(start);
                else
                    controlSymbol(bytes_[pos_++], start);
            } else if (c >= 0x20 && c < 0x80 && plainTextFollows()) {
                appendPlainText();
            } else {
                ++pos_;
                // Line breaks in the file are layout of the RTF source and not text; paragraphs
                // end with \par.
                if (c != '\r' && c != '\n')
                    textByte(c);
            }
        }
        // Bytes after the group that closes the document are ignored. Running out of data before
        // that is an error.
        if (result_.ok() && !ended_)
            fail(RtfReadError::Truncated, size_, QStringLiteral("The file ends before its last group is closed."));
    }
    // Text without a closing \par, or read before an error, is still kept. A note has at least one
    // paragraph, even when nothing could be read.
    if (!paragraph_.items.isEmpty())
        endParagraph();
    if (doc.paragraphs.isEmpty())
        doc.paragraphs.append(NoteParagraph{});
    return std::move(result_);
}

void RtfReader::openGroup() {
    if (int(stack_.size()) >= rtflimits::GroupDepth) {
        fail(RtfReadError::LimitExceeded, pos_ - 1, QStringLiteral("Groups are nested too deeply."));
        return;
    }
    if (stack_.empty()) {
        stack_.emplace_back();
    } else {
        // A field mark and its instruction belong to the group that has the \field. If they were
        // inherited, an inner group would be taken for the field's owner.
        Group inner = group();
        inner.field = false;
        inner.fieldInst.clear();
        stack_.push_back(std::move(inner));
    }
    skip_ = 0;
    ignorableNext_ = false;
}

void RtfReader::closeGroup() {
    if (stack_.empty()) {
        ended_ = true;
        return;
    }
    const Group& closing = group();
    // Has to happen before the pop: finishPicture takes the style, link and hidden flag from the
    // group that is closing.
    if (picture_.depth == int(stack_.size()) - 1)
        finishPicture();
    // Inner groups inherit ShapeValue, so the value is complete only when the parent has another
    // destination.
    if (closing.dest == Dest::ShapeValue && closing.background &&
        (stack_.size() < 2 || stack_[stack_.size() - 2].dest != Dest::ShapeValue))
        finishShapeValue();
    stack_.pop_back();
    skip_ = 0;
    ignorableNext_ = false;
    if (stack_.empty())
        ended_ = true;
}

// Scans past the rest of the current group without reading it, and closes it.
void RtfReader::skipGroup() {
    // The current group counts as 1, and inner groups are counted here without going on stack_.
    // closeGroup then pops just the one that is there, so the stack must not be empty on entry.
    int depth = 1;
    while (pos_ < size_) {
        const uchar c = bytes_[pos_++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                closeGroup();
                return;
            }
        } else if (c == '\\' && pos_ < size_) {
            const qint64 start = pos_ - 1;
            // Takes the backslash and its symbol as a pair, so that \{ and \} do not change the
            // depth.
            if (!isLetter(bytes_[pos_])) {
                ++pos_;
                continue;
            }
            const qint64 wordStart = pos_;
            while (pos_ < size_ && isLetter(bytes_[pos_]))
                ++pos_;
            // Raw bytes after \bin may hold braces or backslashes, so they are jumped over by
            // their length.
            if (pos_ - wordStart == 3 && memcmp(bytes_ + wordStart, "bin", 3) == 0) {
                qint64 length = 0;
                // Stopping once the length reaches the size of the data keeps a long row of digits
                // from overflowing; such a length fails the test below.
                while (pos_ < size_ && bytes_[pos_] >= '0' && bytes_[pos_] <= '9' && length < size_)
                    length = length * 10 + (bytes_[pos_++] - '0');
                if (pos_ < size_ && bytes_[pos_] == ' ')
                    ++pos_;
                if (length > size_ - pos_) {
                    fail(RtfReadError::Truncated, start, QStringLiteral("The file ends inside binary data."));
                    return;
                }
                pos_ += length;
            }
        }
    }
    fail(RtfReadError::Truncated, size_, QStringLiteral("The file ends before its last group is closed."));
}

void RtfReader::binary(qint64 length, qint64 start) {
    if (pos_ < size_ && bytes_[pos_] == ' ')
        ++pos_;
    // Written as a comparison with the bytes that are left, so a huge length cannot overflow the
    // sum.
    if (length < 0 || length > size_ - pos_) {
        fail(RtfReadError::Truncated, start, QStringLiteral("The file ends inside binary data."));
        return;
    }
    // Binary data outside a picture is passed over, but its length still has to be honoured, or
    // its bytes would be read as RTF.
    if (!stack_.empty() && group().dest == Dest::Picture && picture_.depth >= 0) {
        if (picture_.data.size() + length > rtflimits::PictureBytes) {
            fail(RtfReadError::LimitExceeded, start, QStringLiteral("A picture is larger than 64 MB."));
            return;
        }
        picture_.data.append(reinterpret_cast<const char*>(bytes_ + pos_), qsizetype(length));
    }
    pos_ += length;
}

void RtfReader::controlWord(qint64 start) {
    const qint64 wordStart = pos_;
    while (pos_ < size_ && isLetter(bytes_[pos_]) && pos_ - wordStart < 32)
        ++pos_;
    const std::string_view word(reinterpret_cast<const char*>(bytes_ + wordStart), size_t(pos_ - wordStart));
    bool hasParam = false;
    bool negative = false;
    qint64 param = 0;
    if (pos_ < size_ && bytes_[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    int digits = 0;
    while (pos_ < size_ && bytes_[pos_] >= '0' && bytes_[pos_] <= '9') {
        // Digits after the tenth are consumed without being added, so the number cannot overflow
        // 64 bits and the rest does not turn into text.
        if (digits++ < 10)
            param = param * 10 + (bytes_[pos_] - '0');
        ++pos_;
        hasParam = true;
    }
    if (negative)
        param = -param;
    // A complete document has at least a closing brace after a control word, so the data ending
    // here means that it was cut off.
    if (pos_ >= size_) {
        fail(RtfReadError::Truncated, start, QStringLiteral("The file ends inside a control word."));
        return;
    }
    // One space ends the word and belongs to it; a second one is text. "\b  x" therefore gives "
    // x".
    if (bytes_[pos_] == ' ')
        ++pos_;
    if (stack_.empty())
        return; // control words before the first group are not RTF; read on until it opens

    // After \* the word must be a destination known here; otherwise the whole group goes, as RTF
    // asks of readers that do not know it.
    if (ignorableNext_) {
        ignorableNext_ = false;
        if (!destination(word))
            skipGroup();
        return;
    }
    // Comes before the skipping of fallback characters, because the raw bytes have to be consumed
    // in either case.
    if (word == "bin"sv) {
        binary(param, start);
        return;
    }
    // A control word counts as one fallback character, as does a \'hh escape.
    if (skip_ > 0) {
        --skip_;
        return;
    }

    Group& g = group();
    // Half the range of int leaves room for the later negating and rounding without overflow.
    const int value = int(std::clamp<qint64>(param, INT_MIN / 2, INT_MAX / 2));
    // A toggle is on without a number or with one other than 0: \b and \b1 turn bold on, \b0 turns
    // it off.
    const bool on = !hasParam || value != 0;
    const auto setChar = [this](auto change) { change(group().chr); };

    if (word == "u"sv) {
        char16_t unit = char16_t(value < 0 ? value + 65536 : value);
        if (unit != 0)
            appendChar(unit);
        skip_ = g.uc;
    } else if (word == "uc"sv) {
        g.uc = std::clamp(value, 0, 10);
    } else if (word == "par"sv) {
        if (g.dest == Dest::Text)
            endParagraph();
    } else if (word == "line"sv) {
        appendChar(u'\n');
    } else if (word == "tab"sv) {
        appendChar(u'\t');
    } else if (word == "cell"sv || word == "nestcell"sv) {
        // A cell ends in a tab; endRow takes the last one off again.
        appendChar(u'\t');
    } else if (word == "row"sv || word == "nestrow"sv) {
        if (g.dest == Dest::Text)
            endRow();
    } else if (word == "page"sv) {
        // The text after a page break begins a new paragraph on a new page.
        if (g.dest == Dest::Text) {
            if (!paragraph_.items.isEmpty())
                endParagraph();
            paragraph_.pageBreak = true;
        }
    } else if (word == "pagebb"sv) {
        if (g.dest == Dest::Text)
            paragraph_.pageBreak = true;
    } else if (word == "plain"sv) {
        g.chr = CharProps{};
    } else if (word == "pard"sv) {
        g.para = ParaProps{};
    } else if (word == "b"sv) {
        setChar([on](CharProps& c) { c.bold = on; });
    } else if (word == "i"sv) {
        setChar([on](CharProps& c) { c.italic = on; });
    } else if (word == "ul"sv || word == "uld"sv || word == "uldash"sv || word == "uldashd"sv || word == "uldashdd"sv ||
               word == "uldb"sv || word == "ulth"sv || word == "ulw"sv || word == "ulwave"sv || word == "ulhair"sv ||
               word == "ulthd"sv || word == "ulthdash"sv || word == "ulldash"sv || word == "ululdbwave"sv) {
        setChar([on](CharProps& c) { c.underline = on; });
    } else if (word == "ulnone"sv) {
        setChar([](CharProps& c) { c.underline = false; });
    } else if (word == "strike"sv || word == "striked"sv) {
        setChar([on](CharProps& c) { c.strike = on; });
    } else if (word == "v"sv) {
        setChar([on](CharProps& c) { c.hidden = on; });
    } else if (word == "f"sv) {
        if (g.dest == Dest::FontTable) {
            // A full table takes no new numbers, but an entry that is there may be defined again,
            // which clears its name and code page.
            if (fonts_.size() < rtflimits::TableEntries || fonts_.contains(value)) {
                fontInTable_ = value;
                fonts_[value] = Font{};
            }
        } else {
            setChar([value](CharProps& c) { c.font = value; });
        }
    } else if (word == "fcharset"sv) {
        // A later \cpg replaces the code page found here, and the other way round: the last one
        // read counts.
        if (g.dest == Dest::FontTable && fonts_.contains(fontInTable_))
            fonts_[fontInTable_].codepage = codepageOfCharset(value);
    } else if (word == "cpg"sv) {
        if (g.dest == Dest::FontTable && fonts_.contains(fontInTable_) && value > 0)
            fonts_[fontInTable_].codepage = value;
    } else if (word == "fs"sv) {
        // A size of 0 or less would make text without height, so it stands for the default.
        setChar([value](CharProps& c) { c.halfPoints = value > 0 ? value : DefaultHalfPoints; });
    } else if (word == "cf"sv) {
        setChar([value](CharProps& c) { c.color = value; });
    } else if (word == "highlight"sv || word == "chcbpat"sv || word == "cb"sv) {
        setChar([value](CharProps& c) { c.back = value; });
    } else if (word == "ql"sv) {
        g.para.alignment = Alignment::Left;
    } else if (word == "qc"sv) {
        g.para.alignment = Alignment::Center;
    } else if (word == "qr"sv) {
        g.para.alignment = Alignment::Right;
    } else if (word == "qj"sv || word == "qd"sv) {
        g.para.alignment = Alignment::Justify;
    } else if (word == "li"sv) {
        g.para.leftIndent = value;
    } else if (word == "fi"sv) {
        g.para.firstIndent = value;
    } else if (word == "cbpat"sv) {
        g.para.back = value;
    } else if (word == "ansicpg"sv) {
        if (value > 0)
            documentCodepage_ = value;
    } else if (word == "deff"sv) {
        defaultFont_ = value;
    } else if (word == "red"sv || word == "green"sv || word == "blue"sv) {
        if (g.dest == Dest::ColorTable) {
            // Red is the low byte, then green, then blue: \red255\green128\blue0 gives 0x0080FF.
            // The other two bytes are kept, so the order of the words does not matter.
            const int shift = word == "red"sv ? 0 : word == "green"sv ? 8 : 16;
            colorInTable_.color = (colorInTable_.color & ~(0xFFu << shift)) | (NoteColor(value & 0xFF) << shift);
            colorInTable_.automatic = false;
        }
    } else if (picture_.depth >= 0 && g.dest == Dest::Picture) {
        if (word == "pngblip"sv)
            picture_.format = PictureFormat::Png;
        else if (word == "jpegblip"sv)
            picture_.format = PictureFormat::Jpeg;
        else if (word == "picwgoal"sv)
            picture_.goalWidth = value;
        else if (word == "pichgoal"sv)
            picture_.goalHeight = value;
        else if (word == "picscalex"sv)
            picture_.scaleX = value;
        else if (word == "picscaley"sv)
            picture_.scaleY = value;
    } else if (word == "emdash"sv) {
        appendChar(u'\x2014');
    } else if (word == "endash"sv) {
        appendChar(u'\x2013');
    } else if (word == "emspace"sv) {
        appendChar(u'\x2003');
    } else if (word == "enspace"sv) {
        appendChar(u'\x2002');
    } else if (word == "qmspace"sv) {
        appendChar(u'\x2005');
    } else if (word == "bullet"sv) {
        appendChar(u'\x2022');
    } else if (word == "lquote"sv) {
        appendChar(u'\x2018');
    } else if (word == "rquote"sv) {
        appendChar(u'\x2019');
    } else if (word == "ldblquote"sv) {
        appendChar(u'\x201C');
    } else if (word == "rdblquote"sv) {
        appendChar(u'\x201D');
    } else if (word == "zwj"sv) {
        appendChar(u'\x200D');
    } else if (word == "zwnj"sv) {
        appendChar(u'\x200C');
    } else {
        // The answer is not needed here: without \* an unknown word is ignored on its own, and the
        // text of its group is read as usual.
        destination(word);
    }
}

// Destinations: groups whose text is not the document's text, or whose text is read in a special way. Returns
// whether the word was one of them (and was dealt with).
bool RtfReader::destination(std::string_view word) {
    static const std::unordered_set<std::string_view> skipped = {"stylesheet", "info",         "header",
                                                                 "headerl",    "headerr",      "headerf",
                                                                 "footer",     "footerl",      "footerr",
                                                                 "footerf",    "footnote",     "annotation",
                                                                 "nonshppict", "pntxta",       "pntxtb",
                                                                 "xe",         "tc",           "txe",
                                                                 "rxe",        "listtable",    "listoverridetable",
                                                                 "revtbl",     "rsidtbl",      "filetbl",
                                                                 "generator",  "themedata",    "colorschememapping",
                                                                 "datastore",  "latentstyles", "xmlnstbl",
                                                                 "pgdsctbl",   "userprops",    "docvar",
                                                                 "bkmkstart",  "bkmkend",      "ftnsep",
                                                                 "ftnsepc",    "ftncn",        "aftnsep",
                                                                 "aftnsepc",   "aftncn",       "atnid",
                                                                 "atnauthor",  "atndate",      "atnref",
                                                                 "template",   "objdata",      "objclass",
                                                                 "objname",    "do",           "comment",
                                                                 "mmathPr",    "fldtype",      "datafield",
                                                                 "pn"};
    Group& g = group();
    if (word == "fonttbl"sv) {
        g.dest = Dest::FontTable;
    } else if (word == "colortbl"sv) {
        g.dest = Dest::ColorTable;
        colorInTable_ = Color{};
    } else if (word == "pict"sv) {
        // One picture is read at a time, and just where text would go. In other places, such as
        // inside a field instruction, the group is skipped.
        if (picture_.depth >= 0 || g.dest != Dest::Text) {
            skipGroup();
            return true;
        }
        picture_ = Picture{};
        picture_.depth = int(stack_.size()) - 1;
        picture_.start = pos_;
        g.dest = Dest::Picture;
    } else if (word == "field"sv) {
        g.field = true;
    } else if (word == "fldinst"sv) {
        // The search starts at the parent and goes outwards to the nearest group with a \field. An
        // instruction without one has no place to collect in and is skipped.
        int owner = int(stack_.size()) - 2;
        while (owner >= 0 && !stack_[owner].field)
            --owner;
        if (owner < 0) {
            skipGroup();
            return true;
        }
        g.dest = Dest::FieldInst;
        g.fieldOwner = owner;
    } else if (word == "fldrslt"sv) {
        int owner = int(stack_.size()) - 2;
        while (owner >= 0 && !stack_[owner].field)
            --owner;
        if (owner >= 0) {
            // The instruction is complete by now, as its group closes before the result opens. The
            // link is set on this group and inherited by inner ones, which is how runs and
            // pictures come to carry it.
            const QString target = hyperlinkTarget(stack_[owner].fieldInst);
            if (!target.isEmpty())
                g.link = target;
        }
        // The result of a field nested in another field's instruction must not be added to that
        // instruction.
        if (g.dest != Dest::Text && g.dest != Dest::NoText)
            g.dest = Dest::NoText;
    } else if (word == "shppict"sv || word == "listtext"sv || word == "pntext"sv || word == "result"sv) {
        // Read as they come: the picture of a shape, the numbers of a list, the picture of an object.
    } else if (word == "background"sv) {
        // Shapes are drawing objects and skipped, except the one that gives the page's background.
        // This mark is inherited, so \shpinst, \sn and \sv are read inside it.
        g.background = true;
        g.dest = Dest::NoText;
    } else if (word == "shpinst"sv && g.background) {
    } else if ((word == "sn"sv || word == "sv"sv) && g.background) {
        // In {\sn fillColor}{\sv 65535} the name group closes first, and the name stays until the
        // next \sn, so it is there when the value is complete.
        g.dest = word == "sn"sv ? Dest::ShapeName : Dest::ShapeValue;
        (word == "sn"sv ? shapeName_ : shapeValue_).clear();
    } else if (word == "sn"sv || word == "sv"sv || word == "shpinst"sv || skipped.count(word) > 0) {
        skipGroup();
    } else {
        return false;
    }
    return true;
}

void RtfReader::controlSymbol(uchar symbol, qint64 start) {
    if (stack_.empty())
        return;
    switch (symbol) {
    case '*':
        // Kept for the control word that follows; a brace clears it.
        ignorableNext_ = true;
        return;
    case '\'': {
        if (pos_ + 2 > size_) {
            fail(RtfReadError::Truncated, start, QStringLiteral("The file ends inside a character."));
            return;
        }
        const int high = hexValue(bytes_[pos_]);
        const int low = hexValue(bytes_[pos_ + 1]);
        pos_ += 2;
        // An escape without two hex digits is dropped with both of its bytes.
        if (high < 0 || low < 0)
            return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        const uchar c = uchar(high * 16 + low);
        // The second byte of a two-byte character may lie in the ASCII range, so after a first
        // byte the escape goes to the decoder: \'83\'5c is one Shift_JIS character and not a
        // backslash. In the font table a semicolon ends the name regardless.
        if (group().dest == Dest::FontTable && c == ';')
            appendChar(u';');
        else if (c < 0x80 && !leadByte_)
            appendChar(char16_t(c));
        else
            appendText(decode(c));
        return;
    }
    // A backslash before a line break means the same as \par. With CR LF, the LF that is left is
    // ignored by the main loop.
    case '\r':
    case '\n':
        if (skip_ > 0)
            --skip_;
        else if (group().dest == Dest::Text)
            endParagraph();
        return;
    }
    if (skip_ > 0) {
        --skip_;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        appendChar(symbol);
        break;
    case '~':
        appendChar(u'\x00A0');
        break;
    case '_':
        appendChar(u'\x2011');
        break;
    case '-':
        appendChar(u'\x00AD');
        break;
    default:
        break;
    }
}

void RtfReader::textByte(uchar c) {
    if (stack_.empty())
        return;
    const Dest dest = group().dest;
    if (dest == Dest::Picture) {
        // Picture data is hex text, two digits a byte: "3A" is stored as 58. Spaces and other
        // characters between the digits are ignored. This comes before the skip count, so no digit
        // can be lost to it.
        const int value = hexValue(c);
        if (value < 0 || picture_.depth < 0)
            return;
        if (picture_.nibble < 0) {
            picture_.nibble = value;
            return;
        }
        if (picture_.data.size() >= rtflimits::PictureBytes) {
            fail(RtfReadError::LimitExceeded, pos_ - 1, QStringLiteral("A picture is larger than 64 MB."));
            return;
        }
        picture_.data.append(char(picture_.nibble * 16 + value));
        picture_.nibble = -1;
        return;
    }
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (c >= 0x80)
        appendText(decode(c));
    else if (c >= 0x20 || c == '\t')
        appendChar(c); // other control bytes are not text
}

// Whether the bytes at the position are text of the document that goes to the current run as it is.
bool RtfReader::plainTextFollows() {
    // Fallback characters are counted one at a time, so they have to go through textByte.
    if (stack_.empty() || skip_ > 0)
        return false;
    const Group& g = group();
    return g.dest == Dest::Text && !g.chr.hidden;
}

// Appends the printable ASCII bytes from the position on in one piece: most of a document's bytes.
void RtfReader::appendPlainText() {
    const qint64 start = pos_;
    while (pos_ < size_) {
        const uchar c = bytes_[pos_];
        if (c < 0x20 || c >= 0x80 || c == '\\' || c == '{' || c == '}')
            break;
        ++pos_;
    }
    // The run's length is tested before the piece is added, so a long piece can take a run past
    // RunChars.
    startRunIfNeeded();
    if (runOpen_)
        paragraph_.items.last().text.append(
            QLatin1StringView(reinterpret_cast<const char*>(bytes_ + start), qsizetype(pos_ - start)));
}

// The font decides just for document text; font names, field instructions and the rest use the
// document's code page. A font that is missing or has no code page of its own does so too.
int RtfReader::codepage() {
    const Group& g = group();
    const int font = g.chr.font < 0 ? defaultFont_ : g.chr.font;
    if (g.dest == Dest::Text) {
        const auto found = fonts_.constFind(font);
        if (found != fonts_.cend() && found->codepage != 0)
            return found->codepage;
    }
    return documentCodepage_;
}

QString RtfReader::decode(uchar c) {
    // Qt's windows-1252 (ICU's, which Debian's Qt always has) reads the five bytes the code page leaves free as the
    // C1 controls of the same value, as Latin-1 does. Text made of little else than \'hh escapes reads at about
    // 52 MB/s so, against 78 MB/s through a table of the reader's own; the goal is 20.
    const int page = codepage() == 0 ? DefaultCodepage : codepage();
    leadByte_ = false;
    auto& decoder = decoders_[page];
    if (!decoder) {
        decoder = std::make_unique<QStringDecoder>(codecName(page).constData());
        // An unknown code page still gives text: Latin-1 turns a byte into one character.
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>(QStringDecoder::Latin1);
    }
    const char byte = char(c);
    const QString text = (*decoder)(QByteArrayView(&byte, 1));
    // No output means that the decoder holds a first byte and waits for the next one.
    leadByte_ = text.isEmpty();
    return text;
}

void RtfReader::appendText(const QString& text) {
    for (QChar c : text)
        appendChar(c.unicode());
}

void RtfReader::appendChar(char16_t c) {
    // A zero is dropped for every destination.
    if (c == 0)
        return;
    Group& g = group();
    switch (g.dest) {
    case Dest::Text:
        if (!g.chr.hidden)
            appendToRun(c);
        break;
    case Dest::FontTable:
        if (c == u';') {
            fontInTable_ = -1;
        } else if (fonts_.contains(fontInTable_)) {
            QString& name = fonts_[fontInTable_].name;
            // A UTF-16 unit takes at most three bytes in UTF-8, so a name of NameBytes / 4 units
            // stays within NameBytes bytes.
            if (name.size() < limits::NameBytes / 4)
                name += QChar(c);
        }
        break;
    case Dest::ColorTable:
        // The semicolon ends an entry. In {\colortbl;\red255\green0\blue0;} entry 0 is automatic
        // and entry 1 is 0x0000FF, red. Entries past the limit are dropped, and text that uses
        // them gets the default colour.
        if (c == u';' && int(colors_.size()) < rtflimits::TableEntries) {
            colors_.push_back(colorInTable_);
            colorInTable_ = Color{};
        }
        break;
    case Dest::FieldInst: {
        // The owner is further out than this group, so it is still on the stack. Inner groups of
        // the instruction inherit the index and add to the same string.
        QString& instruction = stack_[g.fieldOwner].fieldInst;
        if (instruction.size() < limits::LinkBytes * 2)
            instruction += QChar(c);
        break;
    }
    case Dest::ShapeName:
        if (shapeName_.size() < 64)
            shapeName_ += QChar(c);
        break;
    case Dest::ShapeValue:
        if (shapeValue_.size() < 64)
            shapeValue_ += QChar(c);
        break;
    case Dest::Picture:
    case Dest::NoText:
        break;
    }
}

// Makes the last item of paragraph_ a run that fits the current group. Formatting is compared
// here, when text arrives, and not when a control word changes it, so \b\b0 between two letters
// does not split the run.
void RtfReader::startRunIfNeeded() {
    const Group& g = group();
    if (runOpen_ && g.chr == runProps_ && g.link == runLink_ && paragraph_.items.last().text.size() < RunChars)
        return;
    if (paragraph_.items.size() >= qsizetype(limits::ItemsPerParagraph)) {
        fail(RtfReadError::LimitExceeded, pos_, QStringLiteral("A paragraph holds too many pieces."));
        return;
    }
    runProps_ = g.chr;
    runLink_ = g.link;
    // The style number is looked up while the group is current, since textStyleNumber reads the
    // formatting from there.
    paragraph_.items.append(textItem(textStyleNumber(), {}, g.link));
    runOpen_ = true;
}

void RtfReader::appendToRun(char16_t c) {
    startRunIfNeeded();
    if (runOpen_)
        paragraph_.items.last().text += QChar(c);
}

void RtfReader::endParagraph() {
    if (note().paragraphs.size() >= qsizetype(limits::Paragraphs)) {
        fail(RtfReadError::LimitExceeded, pos_, QStringLiteral("The document holds too many paragraphs."));
        return;
    }
    // Paragraph formatting counts as it stands when the paragraph ends. Once the last group has
    // closed there is none to read it from, and the paragraph gets style 0.
    paragraph_.style = stack_.empty() ? 0 : paraStyleNumber();
    note().paragraphs.append(std::move(paragraph_));
    paragraph_ = NoteParagraph{};
    // The run went away with its paragraph, so the next text has to start a new one.
    runOpen_ = false;
}

// A table row ends its paragraph; its cells are separated by tabs, and the last cell's end is not a separator.
void RtfReader::endRow() {
    if (!paragraph_.items.isEmpty()) {
        NoteItem& last = paragraph_.items.last();
        if (last.kind == NoteItem::Kind::Text && last.text.endsWith(QLatin1Char('\t')))
            last.text.chop(1);
    }
    endParagraph();
}

void RtfReader::finishPicture() {
    Picture picture = std::move(picture_);
    // Resetting puts depth back to -1, which tells the other methods that no picture is being
    // read, whichever way this one returns.
    picture_ = Picture{};
    // The data must be in the format its control word names; otherwise the picture counts as
    // skipped, as do pictures without \pngblip or \jpegblip.
    if (!picture.format || picture.data.isEmpty() || detectPictureFormat(picture.data) != picture.format) {
        ++result_.skippedPictures;
        return;
    }
    NotePicture shown;
    shown.format = *picture.format;
    shown.data = std::move(picture.data);
    // Rounds to the nearest pixel: 1500 twips at 50 percent are 750, and (750 + 7) / 15 is 50. The
    // product is formed in 64 bits, as both factors may be large.
    const auto pixels = [](qint64 twips, qint64 scale) {
        return int(
            std::clamp<qint64>((twips * scale / 100 + TwipsPerPixel / 2) / TwipsPerPixel, 0, limits::PictureSide));
    };
    QSize size(pixels(picture.goalWidth, picture.scaleX), pixels(picture.goalHeight, picture.scaleY));
    // Without a usable goal on either side the size is left at zero, the same value that stands
    // for the picture's own size below.
    if (size.isEmpty()) {
        size = QSize(0, 0);
    } else {
        QBuffer buffer(&shown.data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.size() == size)
            size = QSize(0, 0); // shown at its own size
    }
    shown.size = size;
    Group& g = group();
    if (g.chr.hidden)
        return;
    if (paragraph_.items.size() >= qsizetype(limits::ItemsPerParagraph)) {
        fail(RtfReadError::LimitExceeded, pos_, QStringLiteral("A paragraph holds too many pieces."));
        return;
    }
    paragraph_.items.append(pictureItem(textStyleNumber(), shown, g.link));
    // The last item is now a picture, so text after it needs a run of its own.
    runOpen_ = false;
}

void RtfReader::finishShapeValue() {
    if (shapeName_.trimmed() == QLatin1String("fillColor")) {
        bool ok = false;
        const qint64 value = shapeValue_.trimmed().toLongLong(&ok);
        // The number has red in its low byte, as the colour table code does, so it is used without
        // reordering: 65535 is red and green at 255, yellow. A value that is no number or out of
        // range leaves the background alone.
        if (ok && value >= 0 && value <= White)
            note().background = NoteColor(value);
    }
}

// Index 0, an index outside the table and an automatic entry give the caller's default: Black for
// text, Transparent behind it.
NoteColor RtfReader::colorAt(int index, NoteColor automatic) const {
    if (index <= 0 || index >= int(colors_.size()) || colors_[size_t(index)].automatic)
        return automatic;
    return colors_[size_t(index)].color;
}

int RtfReader::textStyleNumber() {
    CharProps props = group().chr;
    // Linked and unlinked text of the same look need different styles, because the style itself
    // has a hyperlink flag.
    props.linked = !group().link.isEmpty();
    const auto cached = textStyles_.constFind(props);
    if (cached != textStyles_.cend())
        return *cached;
    TextStyle style;
    style.name = QStringLiteral("Normal text");
    // Font and colours are looked up at the first use of a combination; a later change of the
    // tables does not reach a cached style.
    const auto font = fonts_.constFind(props.font < 0 ? defaultFont_ : props.font);
    if (font != fonts_.cend() && !font->name.trimmed().isEmpty())
        style.fontName = font->name.trimmed();
    // Half-points are rounded up to whole points: 24 gives 12 and 25 gives 13.
    style.size = std::clamp((props.halfPoints + 1) / 2, 1, limits::FontSize);
    style.bold = props.bold;
    style.italic = props.italic;
    style.underline = props.underline;
    style.strikeOut = props.strike;
    style.color = colorAt(props.color, Black);
    style.backColor = colorAt(props.back, Transparent);
    style.hyperlink = props.linked;
    StyleSheet& sheet = note().styles;
    int number = 0;
    // When the sheet is full, new combinations share style 0. That number is cached too, so the
    // text is kept and just its look is lost.
    if (sheet.textStyles.size() < qsizetype(limits::TextStyles))
        number = findOrAppendTextStyle(sheet, style);
    textStyles_.insert(props, number);
    return number;
}

int RtfReader::paraStyleNumber() {
    const ParaProps& props = group().para;
    const auto cached = paraStyles_.constFind(props);
    if (cached != paraStyles_.cend())
        return *cached;
    // Negative indents are rounded by their absolute value, so both signs come out alike: 360
    // twips give 24 pixels and -360 give -24. The clamp keeps the result within limits::Indent on
    // both sides.
    const auto pixels = [](int twips) {
        const int rounded =
            twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
        return std::clamp(rounded, -limits::Indent, limits::Indent);
    };
    ParaStyle style;
    style.name = QStringLiteral("Paragraph Style");
    style.alignment = props.alignment;
    style.leftIndent = pixels(props.leftIndent);
    style.firstIndent = pixels(props.firstIndent);
    style.backColor = colorAt(props.back, Transparent);
    StyleSheet& sheet = note().styles;
    int number = 0;
    if (sheet.paraStyles.size() < qsizetype(limits::ParaStyles))
        number = findOrAppendParaStyle(sheet, style);
    paraStyles_.insert(props, number);
    return number;
}

} // namespace

RtfReadResult readRtf(const QByteArray& data, const std::atomic<bool>* cancel) {
    // The reader lives just for this expression, within the lifetime of data, which it points
    // into.
    return RtfReader(data, cancel).read();
}

} // namespace formats
