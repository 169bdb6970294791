// The saved crash cases of the fuzz targets, replayed in the program's own builds: each reader gives back a
// document that its writer stores and it reads back the same, and the readers of other programs' files keep their
// promises.

#include "Promises.h"

#include "formats/NoteFormat.h"
#include "formats/Rtf.h"

#include <QDir>
#include <QtTest>

using namespace formats;

// Makes one test row from each saved file and checks it in the way its folder calls for. The data
// function walks a folder per reader below the source tree and passes on the reader's name and the
// file's path; the test then loads the bytes and branches on that name. Notes and RTF are read,
// written and read again here, while vCard and iCal bytes go to the promise checks, which answer
// with an empty string when nothing is broken.
class TestFuzzCases : public QObject {
    Q_OBJECT
private slots:
    void savedCasesReadBack_data();
    void savedCasesReadBack();
};

void TestFuzzCases::savedCasesReadBack_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("path");
    const QString crashes = QStringLiteral(TESSALY_SOURCE_DIR "/tests/fuzz/crashes");
    int cases = 0;
    for (const QString& reader :
         {QStringLiteral("note"), QStringLiteral("rtf"), QStringLiteral("vcard"), QStringLiteral("ical")}) {
        const QDir folder(crashes + QLatin1Char('/') + reader);
        for (const QString& name : folder.entryList(QDir::Files)) {
            // Where a leading dot does not hide a file, the listing still returns it; such a file
            // is no case and must not count.
            if (name.startsWith(QLatin1Char('.')))
                continue;
            QTest::newRow(qPrintable(reader + QLatin1Char('/') + name)) << reader << folder.filePath(name);
            ++cases;
        }
    }
    // A missing folder lists as empty without an error, so this floor is what catches a wrong
    // source path or lost cases.
    QVERIFY(cases >= 7);
}

void TestFuzzCases::savedCasesReadBack() {
    QFETCH(QString, reader);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    if (reader == QLatin1String("note")) {
        const NoteDocument read = readNote(data).document;
        // The first reading is the measure, not the raw bytes: damaged input need not come back
        // byte for byte, but what was made of it must.
        QCOMPARE(readNote(writeNote(read)).document, read);
    } else if (reader == QLatin1String("vcard")) {
        const QString broken = promises::vcardBroken(data);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    } else if (reader == QLatin1String("ical")) {
        const QString broken = promises::icalBroken(data);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    } else {
        const RtfReadResult read = readRtf(data);
        const RtfReadResult again = readRtf(writeRtf(read.document));
        QVERIFY2(again.ok(), qPrintable(again.errorText));
        // Only the text and the background are compared for RTF, so a difference in other
        // formatting passes here.
        QCOMPARE(plainText(again.document), plainText(read.document));
        QCOMPARE(again.document.background, read.document.background);
    }
}

QTEST_MAIN(TestFuzzCases)
#include "tst_fuzzcases.moc"
