// The built program as a user launches it: one running copy per user, and a lock left by a killed copy
// never blocks the next start.

#include "app/SingleInstance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestProgram : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    void startIn(QProcess& process) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TESSALY_PROGRAM), {});
        QVERIFY(process.waitForStarted());
    }

    // The first copy waits at its first-run message, so it stays running until it is killed.
    void expectStillRunning(QProcess& process) {
        QVERIFY2(!process.waitForFinished(1500), qPrintable(process.readAllStandardError()));
        QCOMPARE(process.state(), QProcess::Running);
    }

private slots:
    void defaultTitle_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/tessaly"
                               << "tessaly";
        QTest::newRow("capitals and extension") << "TESSALY.EXE"
                                                << "Tessaly";
        QTest::newRow("two dots") << "Tess.aly.bin"
                                  << "Tess";
    }

    void defaultTitle() {
        QFETCH(QString, executable);
        QFETCH(QString, title);
        QCOMPARE(::defaultTitle(executable), title);
    }

    void secondLaunchEndsAtOnce() {
        QProcess first;
        startIn(first);
        expectStillRunning(first);

        QProcess second;
        QElapsedTimer timer;
        timer.start();
        startIn(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        qInfo("second copy ended after %lld ms", timer.elapsed());
        QCOMPARE(first.state(), QProcess::Running);

        // A copy killed outright leaves its lock behind; the next start is not blocked by it.
        first.kill();
        QVERIFY(first.waitForFinished());
        QProcess third;
        startIn(third);
        expectStillRunning(third);
        third.kill();
        third.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
