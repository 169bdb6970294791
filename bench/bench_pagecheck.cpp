// Times the check of every page of a large personal database (made once, 400 MB of notes unless another size in MB is
// given, and kept in $TMPDIR/tessaly-bench), and what a save costs while that check runs: a save of the program's
// kind (one small transaction with synchronous=FULL) every 50 ms, first with no check, then during one, when the check
// lets the writer go first. Prints each save's latency (median and max), the check's length and how often it let go.
// Usage: bench_pagecheck [megabytes]

#include "BenchSupport.h"

#include "store/PageCheck.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <atomic>

using bench::benchFolder;
using bench::print;
using bench::report;
using bench::summarize;

namespace {

void makeDatabase(const QString& path, int megabytes) {
    const qint64 wanted = qint64(megabytes) * 1024 * 1024;
    if (QFileInfo(path).size() >= wanted &&
        store::isUsableDatabase(path, store::DatabaseRole::Personal, store::CheckDepth::Structure)) {
        print(QStringLiteral("Using %1").arg(path));
        return;
    }
    QFile::remove(path);
    print(QStringLiteral("Making %1 ...").arg(path));
    store::SqlDatabase db;
    db.open(path);
    store::Transaction transaction(db);
    for (const store::TableDef* t : store::personalTables())
        db.exec(t->createSql(t->name));
    const int notes = int(wanted / 8000);
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Note (Parent, Sort, Name, Text) SELECT 0, i, 'note ' || i, randomblob(8000) "
                           "FROM n")
                .arg(notes));
    transaction.commit();
}

// Saves every 50 ms until `running` says stop (or `count` saves were made); the milliseconds of each.
std::vector<double> saveEvery50ms(store::SqlDatabase& db, int count, const std::function<bool()>& running) {
    std::vector<double> times;
    for (int i = 0; i < count && running(); ++i) {
        QElapsedTimer timer;
        timer.start();
        store::Transaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO Task (task_Title) VALUES ('saved during the check')"));
        transaction.commit();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QThread::msleep(50);
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 400;
    QDir().mkpath(benchFolder());
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("PageCheck-%1.dat").arg(megabytes));
    makeDatabase(path, megabytes);
    print(QStringLiteral("%1: %2 MB").arg(path).arg(double(QFileInfo(path).size()) / (1024.0 * 1024.0), 0, 'f', 1));

    // The check alone, the file in the page cache after a first run.
    std::vector<double> alone;
    for (int i = -1; i < 3; ++i) {
        std::atomic<bool> done{false};
        QElapsedTimer timer;
        timer.start();
        store::PageCheck check(path, nullptr, [&](const store::DatabaseCheck& result) {
            if (!result.usable())
                print(QStringLiteral("  the check found: %1").arg(result.reason));
            done = true;
        });
        check.start();
        while (!done)
            QThread::msleep(1);
        if (i >= 0)
            alone.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report(QStringLiteral("check of every page, alone"), summarize(alone));

    store::SqlDatabase db;
    db.open(path);
    saveEvery50ms(db, 1, [] { return true; }); // the first save after the file was made waits for the disk
    report(QStringLiteral("save, no check running"), summarize(saveEvery50ms(db, 20, [] { return true; })));

    std::atomic<bool> done{false};
    QElapsedTimer timer;
    timer.start();
    double checkMs = 0;
    store::PageCheck check(path, db.damageState(), [&](const store::DatabaseCheck& result) {
        checkMs = double(timer.nsecsElapsed()) / 1e6;
        if (!result.usable())
            print(QStringLiteral("  the check found: %1").arg(result.reason));
        done = true;
    });
    db.setLockYield([&check] { return check.yieldLock(); });
    check.start();
    const std::vector<double> during = saveEvery50ms(db, 1000000, [&] { return !done.load(); });
    while (!done)
        QThread::msleep(1);
    db.setLockYield({});
    if (during.empty()) {
        print(QStringLiteral("  the check ended before the first save"));
        return 0;
    }
    report(QStringLiteral("save during the check"), summarize(during));
    const store::PageCheck::Progress progress = check.progress();
    print(QStringLiteral("  check with %1 saves: %2 ms, let a writer go first %3 times, %4 steps")
              .arg(during.size())
              .arg(checkMs, 0, 'f', 0)
              .arg(progress.yields)
              .arg(progress.stepsDone));
    return 0;
}
