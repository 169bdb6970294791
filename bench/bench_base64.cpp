// Times the base64 decoding of contact photos: 1,000 photos of 5 to 200 kB (the bytes of JPEG and PNG files are
// as good as random to a decoder), folded every 75 characters as a vCard writer folds them, and once more unfolded
// as a data URI on one line. Each text goes through the program's decoder and through Qt's, the latter as the
// program would have to call it to read the same texts: the white space taken out first, since Qt's decoder either
// skips every character outside the alphabet (and so accepts a damaged photo) or stops at white space.
// Usage: bench_base64 [repetitions]

#include "BenchSupport.h"

#include "core/Base64.h"

#include <QCoreApplication>
#include <QRandomGenerator>

using bench::measure;
using bench::print;
using bench::report;

namespace {

constexpr int Photos = 1000;

QByteArray folded(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 25);
    for (qsizetype i = 0; i < text.size(); i += 75)
        out += (i == 0 ? QByteArray() : QByteArrayLiteral("\r\n ")) + text.mid(i, 75);
    return out;
}

QByteArray withoutWhiteSpace(QByteArrayView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* o = out.data();
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v')
            *o++ = c;
    }
    out.truncate(o - out.data());
    return out;
}

std::optional<QByteArray> decodedByQt(QByteArrayView text) {
    QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(withoutWhiteSpace(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

// Qt's decoder alone, for a text without white space.
std::optional<QByteArray> decodedByQtAlone(QByteArrayView text) {
    QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

struct Texts {
    std::vector<QByteArray> photos;
    std::vector<QByteArray> folded;
    std::vector<QByteArray> oneLine;
    qint64 bytes = 0;
};

Texts makeTexts() {
    QRandomGenerator random(27);
    Texts t;
    for (int i = 0; i < Photos; ++i) {
        QByteArray photo(5000 + qsizetype(random.bounded(195001)), '\0');
        random.fillRange(reinterpret_cast<quint32*>(photo.data()), photo.size() / 4);
        t.oneLine.push_back(photo.toBase64());
        t.folded.push_back(folded(t.oneLine.back()));
        t.bytes += photo.size();
        t.photos.push_back(std::move(photo));
    }
    return t;
}

QString megabytesPerSecond(qint64 bytes, double ms) {
    return QString::number(double(bytes) / (1024.0 * 1024.0) / (ms / 1000.0), 'f', 0) + QStringLiteral(" MB/s");
}

void time(const QString& what, const Texts& t, const std::vector<QByteArray>& texts,
          std::optional<QByteArray> (*decode)(QByteArrayView), int repetitions) {
    qsizetype wrong = 0;
    const bench::Figures f = measure(repetitions, [&](int) {
        for (size_t i = 0; i < texts.size(); ++i) {
            if (decode(texts[i]) != t.photos[i])
                ++wrong;
        }
    });
    report(what, f);
    print(QStringLiteral("    %1 of the photos' bytes%2")
              .arg(megabytesPerSecond(t.bytes, f.median),
                   wrong == 0 ? QString() : QStringLiteral("; %1 decoded WRONG").arg(wrong)));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repetitions = bench::repetitionsAsked(argc, argv, 5);
    const Texts t = makeTexts();
    print(QStringLiteral("%1 photos of 5 to 200 kB, %2 MB; %3 repetitions")
              .arg(Photos)
              .arg(double(t.bytes) / (1024.0 * 1024.0), 0, 'f', 1)
              .arg(repetitions));
    time(QStringLiteral("folded, the program's decoder"), t, t.folded, core::decodeBase64, repetitions);
    time(QStringLiteral("folded, Qt's decoder"), t, t.folded, decodedByQt, repetitions);
    time(QStringLiteral("on one line, the program's decoder"), t, t.oneLine, core::decodeBase64, repetitions);
    time(QStringLiteral("on one line, Qt's decoder"), t, t.oneLine, decodedByQt, repetitions);
    time(QStringLiteral("on one line, Qt's decoder, no white space taken out"), t, t.oneLine, decodedByQtAlone,
         repetitions);
    return 0;
}
