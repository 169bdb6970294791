#pragma once

// One card of a vCard file and its lines, as the reading of a card (VCardReader.cpp) and the reading of a file a part
// at a time (VCardPartReader.cpp) share them: the second finds the cards with the same line reader the first reads
// them with. Only the vCard files use this; everyone else includes VCard.h.

#include "VCard.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>

namespace contacts::vcard {

// The logical lines of the file: folded lines, and the soft line breaks of quoted-printable values of 2.1. A line is
// found as it stands in the text first, and joined only when asked, since a photo may run over thousands of folds.
class LineReader {
public:
    explicit LineReader(QByteArrayView text) : text_(text) {}

    // The next logical line as it stands: its folds and soft breaks included, its line end not.
    bool nextSpan(QByteArrayView& span, bool& quotedPrintable) {
        if (pos_ >= text_.size())
            return false;
        const qsizetype start = pos_;
        QByteArrayView piece = rawLine();
        quotedPrintable = isQuotedPrintable(piece);
        for (;;) {
            const bool folded = pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t');
            const bool softBreak = quotedPrintable && piece.endsWith('=') && pos_ < text_.size();
            if (!folded && !softBreak)
                break;
            piece = rawLine();
        }
        span = text_.sliced(start, piece.data() + piece.size() - (text_.data() + start));
        return true;
    }

    // A line found by nextSpan, its pieces joined: a fold drops the line end and the blank after it, a soft break
    // the line end and the '=' before it.
    static void joined(QByteArrayView span, bool quotedPrintable, QByteArray& line) {
        line.clear();
        qsizetype at = 0;
        for (;;) {
            const qsizetype end = span.indexOf('\n', at);
            QByteArrayView piece = span.sliced(at, (end < 0 ? span.size() : end) - at);
            if (piece.endsWith('\r'))
                piece.chop(1);
            if (end < 0) {
                line.append(piece);
                return;
            }
            const bool folded = end + 1 < span.size() && (span[end + 1] == ' ' || span[end + 1] == '\t');
            if (!folded && quotedPrintable && piece.endsWith('='))
                piece.chop(1);
            line.append(piece);
            at = folded ? end + 2 : end + 1;
        }
    }

    qint64 position() const { return pos_; }

private:
    QByteArrayView rawLine() {
        qsizetype end = text_.indexOf('\n', pos_);
        if (end < 0)
            end = text_.size();
        QByteArrayView line(text_.constData() + pos_, end - pos_);
        if (line.endsWith('\r'))
            line.chop(1);
        pos_ = end + 1;
        return line;
    }
    // Told by the first piece, which holds the name and parameters of all but the oddest lines.
    static bool isQuotedPrintable(QByteArrayView piece) {
        const qsizetype colon = piece.indexOf(':');
        const QByteArrayView head = piece.first(std::max<qsizetype>(colon, 0));
        constexpr QByteArrayView Encoding("QUOTED-PRINTABLE");
        for (qsizetype at = 0; at + Encoding.size() <= head.size(); ++at) {
            if ((head[at] | 0x20) == 'q' &&
                head.sliced(at, Encoding.size()).compare(Encoding, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    QByteArrayView text_;
    qsizetype pos_ = 0;
};

// A card's text between its BEGIN and END lines, and its number in the file.
struct CardText {
    int number = 0;
    QByteArrayView text;
    QByteArrayView whole; // from the BEGIN line to the line end of the END line
};

// A line of a 2.1 photo's base64 that its writer did not fold (no blank at its start): no colon, only base64.
inline bool isBareBase64(QByteArrayView span) {
    if (span.trimmed().isEmpty())
        return false;
    return std::all_of(span.begin(), span.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
               c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
}

// Where a content line's name and parameters end: its first colon outside a quoted parameter value; -1 when there
// is none.
qsizetype colonOutsideQuotes(QByteArrayView line);
// The encoding a line's head (its name and parameters) names as the reader takes it: "QUOTED-PRINTABLE", "BASE64",
// "B" or empty; from an ENCODING parameter, or from 2.1's bare parameter.
QByteArray encodingOfHead(QByteArrayView head);

// How messages name an entry: its number in the file and its name, when it has one.
QString entryName(int number, const QString& name);

// A quoted-printable value of 2.1 decoded; a soft line break is dropped, an '=' before anything but two hex digits
// is kept.
QByteArray decodeQuotedPrintable(const QByteArray& in);

// Reads a card into contact; when it is left out, false, and skip names the entry and why. Without its photo, the
// photo is neither decoded nor named.
bool readCard(const CardText& card, VCardContact& contact, VCardSkip& skip, bool withPhoto = true);

} // namespace contacts::vcard
