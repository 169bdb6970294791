// Times a second launch of the program while a first copy runs, from the start of the process to its end: the copy
// that is running is asked to come forward and answers, so the launch ends at once (the goal: within 0.5 s). For
// comparison, one launch against a copy that holds the lock but answers nothing, which waits for the lock (2 s) and
// then ends. Both copies are the built program, offscreen, with a data folder of their own.
// Usage: bench_secondlaunch [repetitions]

#include "BenchSupport.h"

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

using bench::measure;
using bench::print;
using bench::report;

namespace {

QProcessEnvironment environment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// One launch, to its end; a launch that does not end well ends the benchmark.
void launch(const QTemporaryDir& home) {
    QProcess later;
    later.setProcessEnvironment(environment(home));
    later.start(QStringLiteral(TESSALY_PROGRAM), {});
    if (!later.waitForFinished(10000) || later.exitStatus() != QProcess::NormalExit || later.exitCode() != 0)
        qFatal("the second launch did not end well");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repetitions = bench::repetitionsAsked(argc, argv, 10);
    QTemporaryDir home;
    print(QStringLiteral("%1 repetitions").arg(repetitions));

    // The first copy stays at its first-run message until it is ended.
    QProcess first;
    first.setProcessEnvironment(environment(home));
    first.start(QStringLiteral(TESSALY_PROGRAM), {});
    if (!first.waitForStarted() || first.waitForFinished(1500))
        qFatal("the first copy did not keep running");
    report(QStringLiteral("second launch, the first copy answers"), measure(repetitions, [&](int) { launch(home); }));
    first.kill();
    first.waitForFinished();

    // A copy that holds the lock and listens without answering.
    const QString folder = home.filePath(QStringLiteral("data/tessaly"));
    QDir().mkpath(folder);
    const QString stem =
        QDir(folder).filePath(QStringLiteral("PREVINST:") + defaultTitle(QStringLiteral(TESSALY_PROGRAM)));
    QLockFile held(stem + QStringLiteral(".lock"));
    if (!held.tryLock(0))
        qFatal("the lock could not be taken");
    QLocalServer mute;
    QLocalServer::removeServer(stem + QStringLiteral(".socket"));
    mute.listen(stem + QStringLiteral(".socket"));
    report(QStringLiteral("second launch, no copy answers (waits the lock)"), measure(1, [&](int) { launch(home); }));
    return 0;
}
