#include "VCardReader.h"

#include "Photo.h"

#include "core/Parallel.h"

#include <array>
#include <future>
#include <optional>
#include <vector>

namespace contacts {

namespace {

using vcard::CardText;
using vcard::entryName;
using vcard::LineReader;
using vcard::readCard;

bool beginsWithCard(QByteArrayView body) {
    const QByteArrayView start = body.trimmed();
    return start.size() >= 11 && start.first(11).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
}

enum class LineKind { Empty, Begin, End, Other };

// What a line found by LineReader::nextSpan is to the first pass, in any letter case. Only a short line that is
// folded or quoted-printable is joined to be told; a long one is no BEGIN or END line.
LineKind lineKind(QByteArrayView span, bool quotedPrintable) {
    if (span.size() > 100)
        return LineKind::Other;
    QByteArray joined;
    QByteArrayView line = span;
    if (quotedPrintable || span.contains('\n')) {
        LineReader::joined(span, quotedPrintable, joined);
        line = joined;
    }
    line = line.trimmed();
    if (line.isEmpty())
        return LineKind::Empty;
    if (line.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0)
        return LineKind::Begin;
    if (line.compare("END:VCARD", Qt::CaseInsensitive) == 0)
        return LineKind::End;
    return LineKind::Other;
}

// Finding the cards takes about a tenth of the time of reading them.
qint64 findingShare(qint64 size) {
    return size / 10;
}

QString fileCalled(const QString& fileName) {
    return fileName.isEmpty() ? QStringLiteral("the file") : QStringLiteral("\"%1\"").arg(fileName);
}

// Takes a byte order mark away; false, and the error in reading, when the text does not begin with a card.
bool checkBeginning(QByteArrayView& text, const QString& file, VCardReading& reading) {
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (beginsWithCard(text))
        return true;
    reading.error = QStringLiteral("The file %1 is not a vCard file: it does not begin with BEGIN:VCARD.").arg(file);
    return false;
}

// The whole cards at the start of a part, found by the first pass.
struct FoundCards {
    std::vector<CardText> cards;
    qsizetype taken = 0;  // the bytes they take
    QString error;        // a fault of the file's structure met in the part
    bool stopped = false; // the user cancelled
};

// Reads the cards of a file a part at a time: a first pass finds the whole cards of the part and the faults of the
// file's structure, a second reads the cards on every core, each card with its photo. Cards are numbered through
// the whole file, and the contacts come in its order.
class PartReader {
public:
    PartReader(const QString& fileName, const Progress& progress, qint64 total, const CardsRead& cardsRead = {})
        : file_(fileCalled(fileName)), progress_(progress), cardsRead_(cardsRead), total_(std::max<qint64>(total, 1)) {}

    const QString& file() const { return file_; }
    VCardReading& reading() { return reading_; }
    // The cards found so far; the first card of the next part has the number after.
    int numbered() const { return numbered_; }

    // Reads the whole cards at the start of the part and tells how many bytes they take. Unless the part is the
    // last, a card that runs to its end is left for the next part, which begins with what is left of this one.
    // False once the reading has ended in an error or a cancel.
    bool read(QByteArrayView part, bool last, qsizetype& taken) {
        FoundCards found = find(part, last, numbered_, true);
        taken = found.taken;
        return take(found);
    }

    // The first pass. A line that runs to the end of a part that is not the last may go on in the next part, so the
    // part's cards end before it. The cards are numbered from after `numbered`. Only the calling thread reports the
    // progress, and only when `reports` is set; the reading itself is not touched, so the next part can be looked
    // through on another thread while the cards of this one are read.
    FoundCards find(QByteArrayView part, bool last, int numbered, bool reports) {
        FoundCards found;
        LineReader lines(part);
        QByteArrayView span;
        bool quotedPrintable = false;
        std::optional<CardText> open;
        qint64 count = 0;
        while (lines.nextSpan(span, quotedPrintable)) {
            if (!last && lines.position() >= part.size())
                break;
            if (reports && ++count % 4096 == 0 && !report(before_ + findingShare(lines.position()))) {
                found.stopped = true;
                return found;
            }
            const LineKind kind = lineKind(span, quotedPrintable);
            if (kind == LineKind::Empty)
                continue;
            const int number = numbered + int(found.cards.size());
            if (kind == LineKind::Begin) {
                if (open) {
                    open->text = open->text.first(span.data() - open->text.data());
                    found.error =
                        QStringLiteral("The file %1 is damaged: %2 has no END:VCARD.").arg(file_, nameOf(*open));
                    return found;
                }
                // Until its END line is found, a card runs to the end of the part.
                const QByteArrayView rest = part.sliced(std::min<qsizetype>(lines.position(), part.size()));
                open = CardText{number + 1, rest, part.sliced(span.data() - part.data())};
                continue;
            }
            if (!open) {
                found.error = QStringLiteral("The file %1 is damaged: after %2 comes a line outside any card.")
                                  .arg(file_, entryName(number, QString()));
                return found;
            }
            if (kind == LineKind::End) {
                open->text = open->text.first(span.data() - open->text.data());
                open->whole = open->whole.first(part.data() + std::min<qsizetype>(lines.position(), part.size()) -
                                                open->whole.data());
                found.cards.push_back(*open);
                open.reset();
                found.taken = std::min<qsizetype>(lines.position(), part.size());
            }
        }
        if (last) {
            if (open)
                found.error =
                    QStringLiteral("The file %1 is cut short: it ends in the middle of %2.").arg(file_, nameOf(*open));
            found.taken = part.size();
        }
        return found;
    }

    // The second pass over what the first found; false once the reading has ended in an error or a cancel.
    bool take(const FoundCards& found) {
        if (!found.error.isEmpty())
            return fail(found.error);
        if (found.stopped || !readCards(found.cards, found.taken) || !report(before_ + found.taken)) {
            dropCards();
            return false;
        }
        before_ += found.taken;
        return true;
    }

    // Tells the contacts read and not told yet, up to the place `upTo` (all when not given).
    void tellRead(qsizetype upTo = -1) {
        if (upTo < 0)
            upTo = reading_.contacts.size();
        if (cardsRead_ && told_ < upTo)
            cardsRead_(reading_.contacts.data() + told_, upTo - told_);
        told_ = upTo;
    }

    // Ends the reading in an error.
    bool fail(const QString& error) {
        reading_.error = error;
        dropCards();
        return false;
    }

private:
    // Called on the calling thread only, also while the cards are read on the others.
    bool report(qint64 done) {
        if (progress_ && !progress_(std::min(done, total_), total_)) {
            reading_.cancelled = true;
            return false;
        }
        return true;
    }

    // What earlier parts brought is dropped when the reading ends in an error or a cancel.
    void dropCards() {
        reading_.contacts.clear();
        reading_.skipped.clear();
    }

    QString nameOf(const CardText& card) const {
        VCardContact contact;
        VCardSkip skip;
        return readCard(card, contact, skip) ? contact.entry : skip.entry;
    }

    // The second pass: each card is read into its place; the places of cards left out are taken away after.
    bool readCards(const std::vector<CardText>& cards, qsizetype taken) {
        const auto count = qsizetype(cards.size());
        const qsizetype first = reading_.contacts.size();
        if (reading_.contacts.capacity() < first + count) {
            // Room for the cards the rest of the file will bring at this part's rate, so the contacts are seldom
            // moved: a contact is large.
            const qint64 expected = (first + count) * total_ / std::max<qint64>(before_ + taken, 1);
            reading_.contacts.reserve(std::max<qsizetype>(first + count, qsizetype(expected + expected / 16 + 16)));
        }
        reading_.contacts.resize(first + count);
        std::vector<VCardSkip> skips(cards.size());
        std::vector<char> kept(cards.size());
        VCardContact* contacts = reading_.contacts.data() + first;
        const qint64 share = findingShare(taken);
        // While the others read this part's cards, this thread tells those of the parts before.
        const bool finished = core::forEachOnAllCores(
            count, [&](qsizetype i) { kept[size_t(i)] = readCard(cards[size_t(i)], contacts[i], skips[size_t(i)]); },
            [&](qsizetype done) { return report(before_ + share + (taken - share) * done / count); }, 64,
            [&] { tellRead(first); });
        if (!finished)
            return false;
        qsizetype next = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (!kept[size_t(i)])
                reading_.skipped << skips[size_t(i)];
            else if (next++ != i)
                contacts[next - 1] = std::move(contacts[i]);
        }
        reading_.contacts.resize(first + next);
        numbered_ += int(count);
        return true;
    }

    QString file_;
    Progress progress_;
    CardsRead cardsRead_;
    qsizetype told_ = 0; // the contacts told so far
    qint64 total_;
    qint64 before_ = 0; // bytes of the parts read so far
    int numbered_ = 0;  // cards found so far
    VCardReading reading_;
};

} // namespace

VCardReading readVCards(const QByteArray& text, const QString& fileName, const Progress& progress) {
    placeholderPhoto(); // drawn here, once, before the threads compare photos with it
    QByteArrayView body = text;
    PartReader reader(fileName, progress, text.size());
    qsizetype taken = 0;
    if (checkBeginning(body, reader.file(), reader.reading()))
        reader.read(body, true, taken);
    return std::move(reader.reading());
}

namespace {

// The bytes of a part in its buffer: what was left of the part before, then what the device gave.
struct Filled {
    qsizetype held = 0;
    bool last = false;
    bool failed = false;
};

// Fills the buffer with the bytes left of the part before and at least `least` more; a part with more left over
// reads as many again, so a card longer than a part makes the part twice as long each time and a huge card is not
// looked through over and over.
Filled fill(QIODevice& device, QByteArray& buffer, QByteArrayView left, qsizetype least) {
    const qsizetype wanted = std::max(left.size(), least);
    if (buffer.size() < left.size() + wanted)
        buffer.resize(left.size() + wanted);
    if (!left.isEmpty())
        memcpy(buffer.data(), left.data(), size_t(left.size()));
    const qint64 got = device.read(buffer.data() + left.size(), wanted);
    if (got < 0)
        return {0, true, true};
    return {left.size() + got, got == 0 || device.atEnd(), false};
}

// The next part, filled and looked through on another thread.
struct NextPart {
    Filled filled;
    FoundCards found;
};

} // namespace

VCardReading readVCards(QIODevice& device, const QString& fileName, const Progress& progress, qsizetype partBytes,
                        const CardsRead& cardsRead) {
    placeholderPhoto(); // drawn here, once, before the threads compare photos with it
    PartReader reader(fileName, progress, device.size(), cardsRead);
    const auto cannotRead = [&] {
        reader.fail(QStringLiteral("The file %1 cannot be read: %2").arg(reader.file(), device.errorString()));
        return std::move(reader.reading());
    };
    // Two buffers: the cards of one part are read while the next part is read into the other and looked through.
    std::array<QByteArray, 2> buffers;
    int current = 0;
    // The first part is long enough to tell a vCard file from any other.
    constexpr qsizetype BeginningBytes = 4096;
    Filled filled = fill(device, buffers[0], {}, std::max(BeginningBytes, partBytes));
    if (filled.failed)
        return cannotRead();
    QByteArrayView part(buffers[0].constData(), filled.held);
    if (!checkBeginning(part, reader.file(), reader.reading()))
        return std::move(reader.reading());
    FoundCards found = reader.find(part, filled.last, reader.numbered(), true);
    for (;;) {
        const bool more = !filled.last && found.error.isEmpty() && !found.stopped;
        std::future<NextPart> next;
        if (more) {
            next = std::async(std::launch::async, [&, left = part.sliced(found.taken),
                                                   numbered = reader.numbered() + int(found.cards.size())] {
                NextPart n;
                QByteArray& buffer = buffers[size_t(1 - current)];
                n.filled = fill(device, buffer, left, partBytes);
                if (!n.filled.failed)
                    n.found =
                        reader.find(QByteArrayView(buffer.constData(), n.filled.held), n.filled.last, numbered, false);
                return n;
            });
        }
        if (!reader.take(found))
            break; // a part being read is waited for as `next` goes
        if (!more) {
            reader.tellRead();
            break;
        }
        NextPart n = next.get();
        if (n.filled.failed)
            return cannotRead();
        current = 1 - current;
        filled = n.filled;
        found = std::move(n.found);
        part = QByteArrayView(buffers[size_t(current)].constData(), filled.held);
    }
    return std::move(reader.reading());
}

} // namespace contacts
