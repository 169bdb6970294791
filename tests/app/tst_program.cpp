// The built program as a user launches it: one running copy per user, and a lock left by a killed copy
// never blocks the next start.

#include "app/SingleInstance.h"
#include "store/Paths.h"

#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestProgram : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // Every copy shares the data folder; runtime names the session's runtime folder.
    void startIn(QProcess& process, const QString& runtime = QStringLiteral("run")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(runtime));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QDir().mkpath(home.filePath(runtime));
        QFile::setPermissions(home.filePath(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

    // A copy that is still ending holds the lock for a moment; a start in that moment waits and goes on.
    void aStartWhileACopyEndsGoesOn() {
        const QString folder = home.filePath(QStringLiteral("data/tessaly"));
        QDir().mkpath(folder);
        QLockFile ending(QDir(folder).filePath(
            QStringLiteral("PREVINST:") + ::defaultTitle(QStringLiteral(TESSALY_PROGRAM)) + QStringLiteral(".lock")));
        QVERIFY(ending.tryLock(0));
        QTimer::singleShot(700, [&] { ending.unlock(); });
        QProcess next;
        startIn(next);
        QTRY_VERIFY(!ending.isLocked());
        expectStillRunning(next);
        next.kill();
        QVERIFY(next.waitForFinished());
    }

    // The lock file, like every file of the data folder, is readable and writable by its owner alone, whatever the
    // mask the program was started with; the mask is the caller's again afterwards.
    void lockFileIsPrivate() {
        const QString folder = home.filePath(QStringLiteral("private/tessaly"));
        QVERIFY(QDir().mkpath(folder));
        store::setProgramFolder(folder);
        const mode_t before = ::umask(S_IWGRP | S_IWOTH);
        const auto restore = qScopeGuard([&] {
            ReleaseSingleInstance();
            ::umask(before);
            store::setProgramFolder(QString());
        });
        QVERIFY(CheckSingleInstance(QStringLiteral(TESSALY_PROGRAM), 0));
        const QStringList locks = QDir(folder).entryList({QStringLiteral("PREVINST:*")}, QDir::Files);
        QCOMPARE(locks.size(), 1);
        QCOMPARE(QFileInfo(QDir(folder).filePath(locks.first())).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(::umask(S_IWGRP | S_IWOTH), mode_t(S_IWGRP | S_IWOTH));
    }

    // Two sessions of one user with runtime folders of their own still share the data: the second copy is refused.
    void secondSessionOnSameDataEndsAtOnce() {
        QProcess first;
        startIn(first, QStringLiteral("run-a"));
        expectStillRunning(first);

        QProcess second;
        startIn(second, QStringLiteral("run-b"));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        // The lock lies in the data folder it guards.
        QCOMPARE(QDir(home.filePath(QStringLiteral("data/tessaly"))).entryList({QStringLiteral("PREVINST:*")}),
                 QStringList{QStringLiteral("PREVINST:") + ::defaultTitle(QStringLiteral(TESSALY_PROGRAM)) +
                             QStringLiteral(".lock")});
        first.kill();
        QVERIFY(first.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
