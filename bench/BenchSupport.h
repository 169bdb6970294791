#pragma once

// Timing and printing shared by the benchmarks.

#include "app/Seed.h"
#include "devdata/Generator.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline void print(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The folder that keeps the benchmarks' large databases between runs: $TMPDIR/tessaly-bench (or /tmp/...).
inline QString benchFolder() {
    const QString temp = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    return QDir(temp).filePath(QStringLiteral("tessaly-bench"));
}

// Called before the application is made: a benchmark draws offscreen unless told a platform (xcb on Xvfb, to count
// the cost of painting).
inline void drawOffscreenUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The repetitions asked for on the command line (its first argument), otherwise `otherwise`.
inline int repetitionsAsked(int argc, char** argv, int otherwise) {
    return argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : otherwise;
}

// The program's folder (accounts, settings) is the bench folder, so no benchmark touches the user's own.
inline void useBenchFolder() {
    QDir().mkpath(benchFolder());
    store::setProgramFolder(benchFolder());
}

// The user the pages greet and whose biorhythm they draw.
inline void nameBenchUser(TdatMain& data) {
    data.CurrentFullname = QStringLiteral("Bench");
    data.CurrentBirthday = QDate(1980, 1, 1);
}

// The first column of the first row a query answers, as a number (a count).
inline qint64 scalar(TdatMain& data, const QString& sql, const QVariantMap& parameters = {}) {
    const QList<store::QueryRow> rows = store::Query(data.dbMain).run(sql, parameters);
    return rows.isEmpty() ? 0 : rows.first().at(0).toLongLong();
}

// Connects to the database at path, first making it with the generator unless a usable one is there that `fits`.
inline void openGeneratedDatabase(TdatMain& data, const QString& path, const devdata::GeneratorOptions& options,
                                  const std::function<bool(TdatMain&)>& fits) {
    if (data.CheckDatabaseFile(path, store::DatabaseRole::Personal)) {
        data.ConnectUserDatabase(path);
        if (fits(data)) {
            print(QStringLiteral("Using %1").arg(path));
            return;
        }
        data.dbMain.disconnect();
    }
    print(QStringLiteral("Making %1 ...").arg(path));
    QElapsedTimer timer;
    timer.start();
    data.CreateUserDatabase(path, seedPersonalDatabase);
    devdata::fillPersonalDatabase(data, options);
    print(QStringLiteral("  made in %1 s").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
}

struct Figures {
    double median;
    double max;
};

using Step = std::function<void(int)>;

inline Figures summarize(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    return {median, times.back()};
}

// Runs the step once untimed, then times it; `before` and `after` prepare and tidy up each run untimed.
inline Figures measure(int repetitions, const Step& step, const Step& after = {}, const Step& before = {}) {
    std::vector<double> times;
    for (int i = -1; i < repetitions; ++i) {
        if (before)
            before(i);
        QElapsedTimer timer;
        timer.start();
        step(i);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (after)
            after(i);
        if (i >= 0)
            times.push_back(ms);
    }
    return summarize(times);
}

// Like measure, for a step that times itself and returns its milliseconds.
inline Figures measureOwn(int repetitions, const std::function<double(int)>& step) {
    std::vector<double> times;
    for (int i = -1; i < repetitions; ++i) {
        const double ms = step(i);
        if (i >= 0)
            times.push_back(ms);
    }
    return summarize(times);
}

inline void report(const QString& what, const Figures& f) {
    print(QStringLiteral("  %1 median %2 ms, max %3 ms").arg(what, -46).arg(f.median, 7, 'f', 2).arg(f.max, 7, 'f', 2));
}

} // namespace bench
