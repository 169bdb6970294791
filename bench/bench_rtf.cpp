// Times RTF import and export on a text-heavy file of about 5 MB: paragraphs of short runs in changing fonts, sizes
// and colours, some accented letters and links, as a long letter or report has them; then the import of a text
// written mostly in \'hh escapes. Goal: 20 MB/s or better both ways.
// Usage: bench_rtf [repetitions]

#include "BenchSupport.h"

#include "formats/Rtf.h"

#include <QGuiApplication>
#include <QRandomGenerator>

using bench::measure;
using bench::print;
using bench::report;
using namespace formats;

namespace {

// The fixed seed gives the same note on each run, so that times can be compared between runs. The
// size asked for is that of the RTF, which is only estimated here; main prints the true one.
NoteDocument textHeavyNote(qint64 rtfBytes) {
    QRandomGenerator random(11);
    NoteDocument note;
    // Adds thirty styles, each a copy of one of the first six with its own font, a size from 9 to
    // 16 and a random colour.
    for (int i = 0; i < 30; ++i) {
        TextStyle style = note.styles.textStyles.at(i % 6);
        style.fontName = i % 3 == 0 ? QStringLiteral("Liberation Serif") : QStringLiteral("Arial");
        style.size = 9 + i % 8;
        style.color = NoteColor(random.bounded(0x1000000));
        note.styles.textStyles.append(style);
    }
    ParaStyle indented;
    indented.leftIndent = 40;
    indented.firstIndent = -20;
    note.styles.paraStyles.append(indented);
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog; the café's naïve "
                                         "owner writes it down in the ledger, line after line. ");
    note.paragraphs.clear();
    qint64 estimate = 0;
    while (estimate < rtfBytes) {
        NoteParagraph paragraph;
        // Takes paragraph styles 0, 1 and 2 in turn.
        paragraph.style = int(note.paragraphs.size() % 3);
        for (int run = 0; run < 6; ++run) {
            const int style = random.bounded(int(note.styles.textStyles.size()));
            const QString link = style == 4 ? QStringLiteral("https://example.org/page/%1").arg(run) : QString();
            // Runs start at 0 to 39 and ask for 60 to 119 characters. mid stops at the end of the
            // sentence, so a late start gives fewer than asked, but still at least 60.
            const int start = random.bounded(40);
            paragraph.items.append(textItem(style, words.mid(start, 60 + random.bounded(60)), link));
            // Adds a rough 40 bytes of control words to each run and 70 more for a link: 80
            // characters without a link count as 120.
            estimate += paragraph.items.last().text.size() + 40 + (link.isEmpty() ? 0 : 70);
        }
        note.paragraphs.append(paragraph);
    }
    return note;
}

// Counts a megabyte as 1,000,000 bytes: 5,000,000 bytes in 250 ms are 5 / 0.25 = 20 MB/s, just the
// goal. The time must not be zero.
double megabytesPerSecond(qint64 bytes, double ms) {
    return double(bytes) / 1e6 / (ms / 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QGuiApplication app(argc, argv);
    const int repetitions = bench::repetitionsAsked(argc, argv, 10);

    const NoteDocument note = textHeavyNote(5'000'000);
    // The import reads these same bytes, and their size is the basis of both speeds.
    const QByteArray rtf = writeRtf(note);
    print(QStringLiteral("RTF of %1 paragraphs, %2 bytes").arg(note.paragraphs.size()).arg(rtf.size()));

    const bench::Figures exported = measure(repetitions, [&](int) { writeRtf(note); });
    report(QStringLiteral("export (writeRtf)"), exported);
    // One failed import keeps the flag set to the end, and the || then skips the later ones, so
    // the import figures count only when no FAILED line follows.
    bool failed = false;
    const bench::Figures imported = measure(repetitions, [&](int) { failed = failed || !readRtf(rtf).ok(); });
    report(QStringLiteral("import (readRtf)"), imported);
    if (failed)
        print(QStringLiteral("  import FAILED"));
    print(QStringLiteral("  export %1 MB/s, import %2 MB/s (median; goal 20 MB/s each)")
              .arg(megabytesPerSecond(rtf.size(), exported.median), 0, 'f', 1)
              .arg(megabytesPerSecond(rtf.size(), imported.median), 0, 'f', 1));

    // As older editors write French: accented letters and typographic marks as \'hh escapes of code page 1252.
    const QByteArray line = "Caf\\'e9 cr\\'e8me br\\'fbl\\'e9e \\'96 \\'93d\\'e9j\\'e0 vu\\'94, na\\'efve \\'80 5, "
                            "gar\\'e7on \\'e0 la fa\\'e7on\\par\n";
    // The code page named here decides what the escapes mean: \'e9 is é in 1252. The group opened
    // here is closed by the brace added after the loop, which stops only after whole lines.
    QByteArray escaped = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
    while (escaped.size() < 5'000'000)
        escaped += line;
    escaped += '}';
    bool escapesFailed = false;
    const bench::Figures escapes =
        measure(repetitions, [&](int) { escapesFailed = escapesFailed || !readRtf(escaped).ok(); });
    report(QStringLiteral("import of %1 bytes, mostly \\'hh escapes").arg(escaped.size()), escapes);
    print(QStringLiteral("  %1 MB/s (median; goal 20 MB/s)")
              .arg(megabytesPerSecond(escaped.size(), escapes.median), 0, 'f', 1));
    if (escapesFailed)
        print(QStringLiteral("  import FAILED"));
    // Only a failed import gives exit status 1; a speed below the goal does not.
    return failed || escapesFailed ? 1 : 0;
}
