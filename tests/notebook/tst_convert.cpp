// `tessaly --convert IN OUT`, run as a batch would run the built program: without a display, a login or the data
// folder; 0 and the file on success, one line on standard error and no file on bad input.

#include "formats/NoteFormat.h"
#include "formats/Rtf.h"

#include "Files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::writeFile;

namespace {

// Runs the built program as a child process for each conversion and judges it by exit status,
// standard error and the file it leaves. The inputs are written once into a temporary home folder,
// most of them from this sample note or from short literals with the same words. Each row then
// names an input and an output of its own in that folder, so no row can pass on a file left by
// another. The program's data and configuration folders are redirected there too, which lets a
// test see whether they were touched.
formats::NoteDocument sampleNote() {
    formats::NoteDocument note;
    note.background = 0xEEFFEE;
    note.paragraphs = {
        formats::NoteParagraph{
            0, {formats::textItem(1, QStringLiteral("Heading")), formats::textItem(0, QStringLiteral(" and café"))}},
        formats::NoteParagraph{1, {formats::textItem(3, QStringLiteral("Second"))}}};
    return note;
}

// A file that can't be opened reads as empty, so callers must treat an empty result as a failure
// or compare it with text that isn't empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestConvert : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // The status stays at -1 for a run that never finished or crashed. That is neither 0 nor above
    // 0, so it fails the tests for success and those for a proper refusal alike.
    struct Run {
        int status = -1;
        QByteArray error;
    };

    Run convert(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display named and no platform plugin chosen, a conversion that needs a window
        // system can't succeed by luck of the environment.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        // The data folder is only named here and never created by the test, so finding it after a
        // run means that the program made it.
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TESSALY_PROGRAM), QStringList{QStringLiteral("--convert")} + arguments);
        // A program that doesn't start or takes longer than 30 seconds gives the default Run; the
        // destructor of QProcess waits for the killed child.
        if (!process.waitForFinished(30000)) {
            process.kill();
            return {};
        }
        // The exit code means something only after a normal exit, so a crash is turned into -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError()};
    }
    QString file(const QString& name) const { return home.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(writeFile(file(QStringLiteral("in.qva")), formats::writeNote(sampleNote())));
        QVERIFY(writeFile(file(QStringLiteral("in.rtf")), formats::writeRtf(sampleNote())));
        QVERIFY(writeFile(file(QStringLiteral("in.md")), "# Heading\n\nSome *text* here.\n"));
        QVERIFY(writeFile(file(QStringLiteral("in.html")), "<p><b>Heading</b> and café</p><p>Second</p>"));
        QVERIFY(writeFile(file(QStringLiteral("in.txt")), "Heading and café\nSecond\n"));
        // The name has the ending of RTF but the content has none of its markup, so the refusal
        // has to come from reading the file.
        QVERIFY(writeFile(file(QStringLiteral("garbage.rtf")), "Dear Ann, this is no RTF."));
    }

    void convertsBetweenTypes_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Left empty for HTML, Markdown and ODT output, which the test checks by other means than
        // the whole text.
        QTest::addColumn<QString>("text"); // the output's text, read back
        QTest::newRow("own to rtf") << "in.qva"
                                    << "a.rtf"
                                    << "Heading and café\nSecond";
        QTest::newRow("rtf to own") << "in.rtf"
                                    << "b.qva"
                                    << "Heading and café\nSecond";
        QTest::newRow("rtf to html") << "in.rtf"
                                     << "c.html"
                                     << "";
        QTest::newRow("rtf to markdown") << "in.rtf"
                                         << "d.md"
                                         << "";
        QTest::newRow("rtf to text") << "in.rtf"
                                     << "e.txt"
                                     << "Heading and café\nSecond";
        // The heading mark and the asterisks become formatting and the blank line only parts the
        // paragraphs, so two plain lines are left.
        QTest::newRow("markdown to rtf") << "in.md"
                                         << "f.rtf"
                                         << "Heading\nSome text here.";
        QTest::newRow("html to own") << "in.html"
                                     << "g.qva"
                                     << "Heading and café\nSecond";
        // The input ends with a line break, which survives as an empty last paragraph; hence the
        // trailing newline that the other rows don't have.
        QTest::newRow("text to rtf") << "in.txt"
                                     << "h.rtf"
                                     << "Heading and café\nSecond\n";
        QTest::newRow("own to odt") << "in.qva"
                                    << "i.odt"
                                    << "";
    }
    void convertsBetweenTypes() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, text);
        const Run run = convert({file(input), file(output)});
        QVERIFY2(run.status == 0, run.error.constData());
        // A conversion with a remark also ends with 0, so the status alone wouldn't show that
        // these inputs are read without one.
        QVERIFY(run.error.isEmpty());
        const QByteArray written = readFile(file(output));
        QVERIFY(!written.isEmpty());
        // RTF and own files go back through the program's readers and must give the exact text.
        // ODT is a ZIP archive and is only checked for the signature PK; HTML and Markdown must
        // hold the accented word in UTF-8.
        if (output.endsWith(QLatin1String(".rtf")))
            QCOMPARE(formats::plainText(formats::readRtf(written).document), text);
        else if (output.endsWith(QLatin1String(".qva")))
            QCOMPARE(formats::plainText(formats::readNote(written).document), text);
        else if (output.endsWith(QLatin1String(".txt")))
            QCOMPARE(QString::fromUtf8(written), text);
        else if (output.endsWith(QLatin1String(".odt")))
            QVERIFY(written.startsWith("PK"));
        else
            QVERIFY(QString::fromUtf8(written).contains(QStringLiteral("café")));
        // The background belongs to the whole note and not to its text, so comparing text would
        // miss its loss on the way through RTF.
        if (input == QLatin1String("in.rtf") && output.endsWith(QLatin1String(".qva")))
            QCOMPARE(formats::readNote(written).document.background, sampleNote().background);
        // No login, no account database and no lock in the data folder.
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("data"))));
    }

    // What the reading had to decide is said on its own line, and the conversion still succeeds.
    void remarksAreSaidWithoutFailing_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");   // the output's text
        QTest::addColumn<QString>("remark"); // in the one line on standard error
        // The byte E9 followed by a space is no valid UTF-8, which forces the fallback; in
        // Windows-1252 the bytes E9, E8 and 80 are é, è and €. The digit 5 is written as \x35
        // because a plain 5 after \x80 would be read as part of the same escape.
        QTest::newRow("windows-1252 text") << "old.txt" << QByteArray("Caf\xE9 cr\xE8me \x80\x35\n")
                                           << QStringLiteral("Café crème €5\n") << "read as Windows-1252";
        QString deep;
        for (int i = 0; i < 200; ++i)
            deep += QStringLiteral("<div>");
        deep += QStringLiteral("inside");
        for (int i = 0; i < 200; ++i)
            deep += QStringLiteral("</div>");
        // 200 nested elements less the 64 levels kept leave the 136 of the remark.
        QTest::newRow("deep html") << "deep.html" << deep.toUtf8() << QStringLiteral("inside")
                                   << "136 elements were nested deeper than 64 levels";
    }
    void remarksAreSaidWithoutFailing() {
        QFETCH(QString, input);
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(QString, remark);
        QVERIFY(writeFile(file(input), data));
        const QString output = file(input + QStringLiteral(".out.txt"));
        const Run run = convert({file(input), output});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.error.count('\n'), 1);
        const QString said = QString::fromLocal8Bit(run.error);
        QVERIFY2(said.startsWith(QStringLiteral("tessaly: note: ") + file(input) + QStringLiteral(": ")),
                 run.error.constData());
        QVERIFY2(said.contains(remark), run.error.constData());
        QCOMPARE(QString::fromUtf8(readFile(output)), text);
    }

    void badInputGivesOneLineAndNoFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("names"); // what the line must name
        QTest::newRow("missing input") << QStringList{"missing.rtf", "x1.qva"} << "missing.rtf";
        QTest::newRow("garbage rtf") << QStringList{"garbage.rtf", "x2.qva"} << "garbage.rtf";
        QTest::newRow("unknown input type") << QStringList{"in.doc", "x3.qva"} << "in.doc";
        QTest::newRow("unknown output type") << QStringList{"in.rtf", "x4.pdf"} << "x4.pdf";
        QTest::newRow("odt cannot be read") << QStringList{"in.odt", "x5.rtf"} << "in.odt";
        // With one argument there is no output path, so the test skips its check for a left-over
        // file.
        QTest::newRow("no output named") << QStringList{"in.rtf"} << "Usage";
    }
    void badInputGivesOneLineAndNoFile() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, names);
        QStringList paths;
        for (const QString& argument : arguments)
            paths << file(argument);
        const Run run = convert(paths);
        // Above 0 and not merely different from 0: the -1 of a crash or a timeout is no proper
        // refusal.
        QVERIFY(run.status > 0);
        QCOMPARE(run.error.count('\n'), 1);
        QVERIFY(run.error.endsWith('\n'));
        QVERIFY2(QString::fromLocal8Bit(run.error).contains(names), run.error.constData());
        if (arguments.size() == 2)
            QVERIFY(!QFileInfo::exists(file(arguments.at(1))));
    }
};

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
