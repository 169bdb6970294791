// Times the note format on a note of 1 MB of content: text in short runs of changing styles and links, and eight
// pictures of about 30 KB (about 1.4 MB stored, with the framing of 20,000 runs). Writing, reading, and both ways of
// the bridge to the editor's QTextDocument.
// Usage: bench_noteformat [repetitions]   (runs offscreen unless a platform is chosen)

#include "BenchSupport.h"

#include "formats/NoteFormat.h"
#include "notebook/NoteBridge.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>

using bench::measure;
using bench::print;
using bench::report;
using namespace formats;

namespace {

// Noise does not compress, so the PNG is about as large as its pixels.
QByteArray noisePicture(QRandomGenerator& random) {
    // Each pixel gets three random colour bytes, so 100 x 100 pixels make about 30,000 bytes. The
    // OR sets the top byte to 0xFF, as Format_RGB32 expects.
    QImage image(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The fixed seed gives the same note on every run, so timings can be compared. The loop stops once
// text and picture data reach 1,000,000; styles, links and framing are not counted.
NoteDocument bigNote() {
    QRandomGenerator random(7);
    NoteDocument note;
    // New styles go to the end of the list, so the index i % 6 keeps reaching the first six, which
    // must exist. For i = 13 the base is style 1 and the size 8 + 1 = 9; sizes run from 8 to 19.
    for (int i = 0; i < 40; ++i) {
        TextStyle style = note.styles.textStyles.at(i % 6);
        style.size = 8 + i % 12;
        style.color = NoteColor(random.bounded(0x1000000));
        note.styles.textStyles.append(style);
    }
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog, and notes it down. ");
    note.paragraphs.clear();
    qint64 bytes = 0;
    int pictures = 0;
    while (bytes < 1000000) {
        NoteParagraph paragraph;
        paragraph.style = int(note.paragraphs.size() % 2);
        for (int run = 0; run < 8; ++run) {
            const int style = random.bounded(int(note.styles.textStyles.size()));
            const QString link = style == 4 ? QStringLiteral("https://example.org/%1").arg(run) : QString();
            // Cuts 20 to 63 characters, which the 64 of the sentence always cover.
            paragraph.items.append(textItem(style, words.left(20 + random.bounded(44)), link));
            // size() counts characters, which equals bytes in UTF-8 here because the sentence is
            // plain ASCII.
            bytes += paragraph.items.last().text.size();
        }
        // Paragraphs 250, 750, 1250 and so on, counted from 0, get a picture after their text
        // runs, up to a limit of eight, so pictures lie spread through the note.
        if (note.paragraphs.size() % 500 == 250 && pictures < 8) {
            NotePicture picture;
            picture.data = noisePicture(random);
            picture.size = QSize(100, 100);
            bytes += picture.data.size();
            paragraph.items.append(pictureItem(0, picture));
            ++pictures;
        }
        note.paragraphs.append(paragraph);
    }
    return note;
}

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QGuiApplication app(argc, argv);
    const int repetitions = bench::repetitionsAsked(argc, argv, 20);

    const NoteDocument note = bigNote();
    const QByteArray stored = writeNote(note);
    print(QStringLiteral("Note of %1 paragraphs, %2 bytes stored").arg(note.paragraphs.size()).arg(stored.size()));

    report(QStringLiteral("writeNote"), measure(repetitions, [&](int) { writeNote(note); }));
    report(QStringLiteral("readNote"), measure(repetitions, [&](int) {
               if (!readNote(stored).ok())
                   print(QStringLiteral("  read failed"));
           }));
    QTextDocument document;
    report(QStringLiteral("toTextDocument"),
           measure(repetitions, [&](int) { notebook::toTextDocument(note, document); }));
    report(QStringLiteral("fromTextDocument"),
           measure(repetitions, [&](int) { notebook::fromTextDocument(document, note.styles); }));
    report(QStringLiteral("read and show (readNote + toTextDocument)"),
           measure(repetitions, [&](int) { notebook::toTextDocument(readNote(stored).document, document); }));
    report(QStringLiteral("store (fromTextDocument + writeNote)"),
           measure(repetitions, [&](int) { writeNote(notebook::fromTextDocument(document, note.styles)); }));
    return 0;
}
