// The tests' own support: a part, a command or a file that a test asks for and cannot have fails that test where it
// asked, the test runs on to its end, and the test functions after it still run.

#include "Files.h"
#include "Parts.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the test functions below did, as they ran.
struct Reached {
    int missingPartLine = 0;
    bool missingPartRanOn = false;
    bool standInApart = false;
    bool missingCommandRanOn = false;
    bool unwrittenFileRanOn = false;
    bool nextRan = false;
};
Reached reached;

// A test program whose window lacks what its tests ask for, run inside this one.
class AsksForMissingParts : public QObject {
    Q_OBJECT

    QWidget window;
    QLineEdit* name = nullptr;

private slots:
    void initTestCase() {
        window.setObjectName(QStringLiteral("window"));
        name = new QLineEdit(&window);
        name->setObjectName(QStringLiteral("editName"));
    }

    void asksForAMissingPart() {
        // clang-format off
        QLineEdit* missing = testsupport::part<QLineEdit>(&window, "editMissing"); reached.missingPartLine = __LINE__;
        // clang-format on
        missing->setText(QStringLiteral("typed"));
        reached.standInApart = missing != name && missing->window() != &window && name->text().isEmpty();
        reached.missingPartRanOn = true;
    }

    void asksForAMissingCommand() {
        testsupport::command(&window, "Missing1");
        reached.missingCommandRanOn = true;
    }

    void cannotWriteAFile() {
        QTemporaryDir dir;
        testsupport::writeFile(QDir(dir.filePath(QStringLiteral("none"))), QStringLiteral("file.txt"), "text");
        reached.unwrittenFileRanOn = true;
    }

    void runsAfterThem() { reached.nextRan = true; }
};

int failedInside = -1;
QString logInside;

} // namespace

class TestSupport : public QObject {
    Q_OBJECT

private slots:
    void missingPartsFailTheirTestsAndTheNextRuns() {
        QCOMPARE(failedInside, 3);
        QVERIFY(reached.missingPartRanOn);
        QVERIFY(reached.standInApart);
        QVERIFY(reached.missingCommandRanOn);
        QVERIFY(reached.unwrittenFileRanOn);
        QVERIFY(reached.nextRan);
        QVERIFY2(logInside.contains(QLatin1String(
                     "FAIL!  : AsksForMissingParts::asksForAMissingPart() window has no part named editMissing")),
                 qPrintable(logInside));
        // The failure stands at the line that asked for the part.
        QVERIFY2(logInside.contains(
                     QStringLiteral("Loc: [%1(%2)]").arg(QLatin1String(__FILE__)).arg(reached.missingPartLine)),
                 qPrintable(logInside));
        QVERIFY(logInside.contains(
            QLatin1String("FAIL!  : AsksForMissingParts::asksForAMissingCommand() window has no part named Missing1")));
        QVERIFY(logInside.contains(QLatin1String("FAIL!  : AsksForMissingParts::cannotWriteAFile() cannot write ")));
        QVERIFY(logInside.contains(QLatin1String("PASS   : AsksForMissingParts::runsAfterThem()")));
    }
};

// The program with missing parts runs first, its log into a file; then the checks of what it did.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("inside.txt"));
        AsksForMissingParts inside;
        failedInside =
            QTest::qExec(&inside, {QStringLiteral("inside"), QStringLiteral("-o"), log + QStringLiteral(",txt")});
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            logInside = QString::fromUtf8(file.readAll());
    }
    TestSupport checks;
    return QTest::qExec(&checks, argc, argv);
}

#include "tst_support.moc"
