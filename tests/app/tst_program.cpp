// The built program as a user launches it: one running copy per user, which a later launch brings forward; a lock or
// socket left by a killed copy never blocks the next start; the socket answers its one request and nothing else.

#include "app/SingleInstance.h"
#include "store/Paths.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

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

    // Launches a copy while another runs and returns how long it took to end; -1 when it did not end well.
    qint64 launchWhileRunning(const QString& runtime = QStringLiteral("run")) {
        QProcess later;
        QElapsedTimer timer;
        timer.start();
        startIn(later, runtime);
        if (!later.waitForFinished(10000) || later.exitStatus() != QProcess::NormalExit || later.exitCode() != 0)
            return -1;
        return timer.elapsed();
    }

    static QString dataFolder(const QTemporaryDir& home) { return home.filePath(QStringLiteral("data/tessaly")); }
    static QString instanceFile(const QString& folder, const char* kind) {
        return QDir(folder).filePath(QStringLiteral("PREVINST:") + ::defaultTitle(QStringLiteral(TESSALY_PROGRAM)) +
                                     QLatin1String(kind));
    }

    // What a client hears back for what it sends, the server running in this thread: the connection is driven by
    // the event loop until the server closes it.
    static QByteArray exchange(const QString& socketPath, const QByteArray& sent, bool* closed) {
        QLocalSocket client;
        QByteArray heard;
        *closed = false;
        QObject::connect(&client, &QLocalSocket::connected, &client, [&] { client.write(sent); });
        QObject::connect(&client, &QLocalSocket::readyRead, &client, [&] { heard += client.readAll(); });
        QObject::connect(&client, &QLocalSocket::disconnected, &client, [&] { *closed = true; });
        client.connectToServer(socketPath);
        QElapsedTimer clock;
        clock.start();
        while (!*closed && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        heard += client.readAll();
        return heard;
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

    // The second copy is answered by the first (here still at its first-run message) and ends without waiting for
    // the lock, which would take two seconds.
    void secondLaunchEndsAtOnce() {
        QProcess first;
        startIn(first);
        expectStillRunning(first);

        const qint64 second = launchWhileRunning();
        qInfo("second copy ended after %lld ms", second);
        QVERIFY(second >= 0);
        QVERIFY2(second < 2000, "the second copy waited for the lock: the first did not answer");
        QCOMPARE(first.state(), QProcess::Running);

        // A copy killed outright leaves its lock and its socket behind; neither blocks the next start, which
        // answers the launches after it in its turn.
        first.kill();
        QVERIFY(first.waitForFinished());
        QVERIFY(QFileInfo::exists(instanceFile(dataFolder(home), ".socket")));
        QProcess third;
        startIn(third);
        expectStillRunning(third);
        const qint64 fourth = launchWhileRunning();
        QVERIFY(fourth >= 0);
        QVERIFY2(fourth < 2000, "the copy after a killed one does not answer");
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        third.waitForFinished();
    }

    // A copy that holds the lock and answers nothing (busy, or not listening) is waited for, and the launch ends
    // silently once the wait is over.
    void aCopyThatDoesNotAnswerIsWaitedFor() {
        const QString folder = dataFolder(home);
        QDir().mkpath(folder);
        QLockFile running(instanceFile(folder, ".lock"));
        QVERIFY(running.tryLock(0));
        QLocalServer mute;
        QLocalServer::removeServer(instanceFile(folder, ".socket"));
        QVERIFY(mute.listen(instanceFile(folder, ".socket")));
        QProcess later;
        QElapsedTimer timer;
        timer.start();
        startIn(later);
        // The launch is blocked in its own waits; this thread only has to accept it.
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 10000);
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QVERIFY2(timer.elapsed() >= 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(running.isLocked());
    }

    // The socket takes its one fixed request from its owner and nothing else: anything else, more, or nothing at
    // all closes the connection without an answer and without bringing the copy forward. A copy that is ending does
    // not answer either.
    void onlyTheFixedRequestIsAnswered_data() {
        const QByteArray request = QByteArrayLiteral("tessaly: show the main window\n");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("comesForward");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("broughtForward");
        QTest::newRow("the request") << request << true << QByteArray("shown\n") << 1;
        QTest::newRow("the request to a copy that ends") << request << false << QByteArray() << 1;
        QTest::newRow("another request") << QByteArray("tessaly: quit\n") << true << QByteArray() << 0;
        QTest::newRow("a command") << QByteArray("$(touch owned)\n") << true << QByteArray() << 0;
        QTest::newRow("the request and more") << request + "rm -rf ~\n" << true << QByteArray() << 0;
        QTest::newRow("a flood") << QByteArray(1 << 20, 'x') << true << QByteArray() << 0;
        QTest::newRow("the request cut short") << request.left(10) << true << QByteArray() << 0;
        QTest::newRow("nothing") << QByteArray() << true << QByteArray() << 0;
    }

    void onlyTheFixedRequestIsAnswered() {
        QFETCH(QByteArray, sent);
        QFETCH(bool, comesForward);
        QFETCH(QByteArray, answer);
        QFETCH(int, broughtForward);
        const QString folder = home.filePath(QStringLiteral("served/tessaly"));
        QVERIFY(QDir().mkpath(folder));
        store::setProgramFolder(folder);
        const auto restore = qScopeGuard([] {
            StopListening();
            store::setProgramFolder(QString());
        });
        int calls = 0;
        QVERIFY(ListenForLaterLaunches(QStringLiteral(TESSALY_PROGRAM), [&] {
            ++calls;
            return comesForward;
        }));
        bool closed = false;
        QCOMPARE(exchange(instanceFile(folder, ".socket"), sent, &closed), answer);
        QVERIFY2(closed, "the server kept the connection open");
        QCOMPARE(calls, broughtForward);
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("owned"))));
    }

    // The socket lies in the data folder and admits its owner alone, whatever the mask; it goes when this copy stops
    // answering.
    void socketIsPrivate() {
        const QString folder = home.filePath(QStringLiteral("private-socket/tessaly"));
        QVERIFY(QDir().mkpath(folder));
        store::setProgramFolder(folder);
        const mode_t before = ::umask(0);
        const auto restore = qScopeGuard([&] {
            StopListening();
            ::umask(before);
            store::setProgramFolder(QString());
        });
        QVERIFY(ListenForLaterLaunches(QStringLiteral(TESSALY_PROGRAM), [] { return true; }));
        const QString path = instanceFile(folder, ".socket");
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
        QCOMPARE(info.st_uid, ::geteuid());
        StopListening();
        QVERIFY(!QFileInfo::exists(path));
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
