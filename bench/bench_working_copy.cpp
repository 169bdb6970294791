// Times the notebook's working copy on a notebook of about 200 MB and on a new, seeded database: beginning a
// copy, changing a row and committing; beginning and discarding; and a commit that also adds a 20 KB item.
// The cost should not grow with the size of the table. The large database is made once and kept in
// $TMPDIR/tessaly-bench (or /tmp/tessaly-bench), and used again while it still fits.
// Usage: bench_working_copy [repetitions]

#include "BenchSupport.h"

#include "app/Seed.h"
#include "devdata/Generator.h"
#include "store/Data.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;

constexpr int LargeNotes = 10000;
constexpr int NoteBytes = 20000;
const QString NoteTable = QStringLiteral("Note");
const QString CopyName = QStringLiteral("TempNote");

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Rows of the notebook and the bytes their documents hold.
std::pair<qint64, qint64> noteVolume(TdatMain& data) {
    const QList<store::QueryRow> rows =
        data.queryTask.run(QStringLiteral("SELECT COUNT(*) AS n, SUM(LENGTH(Text)) AS bytes FROM Note"));
    return {rows.first()[QStringLiteral("n")].toLongLong(), rows.first()[QStringLiteral("bytes")].toLongLong()};
}

// Connects to the large database, making it first unless a usable one of the right size is there.
void openLargeDatabase(TdatMain& data, const QString& path) {
    devdata::GeneratorOptions options;
    options.tasks = 0;
    options.busyWeekTasks = 0;
    options.contacts = 0;
    options.notes = LargeNotes;
    options.noteBytes = NoteBytes;
    bench::openGeneratedDatabase(data, path, options, [](TdatMain& d) {
        const auto [rows, bytes] = noteVolume(d);
        return rows >= LargeNotes && bytes >= qint64(LargeNotes) * NoteBytes * 9 / 10;
    });
}

QList<qint64> noteIds(TdatMain& data) {
    QList<qint64> ids;
    for (const store::QueryRow& row : data.queryTask.run(QStringLiteral("SELECT Id FROM Note ORDER BY Id")))
        ids << row[QStringLiteral("Id")].toLongLong();
    return ids;
}

void runScenarios(TdatMain& data, const QString& title, int repetitions) {
    const qint64 fileBytes = QFileInfo(data.dbMain.path()).size();
    const auto [rows, textBytes] = noteVolume(data);
    print(QStringLiteral("%1: %2, file %3, Note %4 rows, %5 of documents")
              .arg(title, data.dbMain.path(), megabytes(fileBytes))
              .arg(rows)
              .arg(megabytes(textBytes)));

    store::Table& notes = data.tbNote;
    notes.useTable(NoteTable);
    notes.open();
    const QList<qint64> ids = noteIds(data);
    QByteArray document(NoteBytes, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(document.data()), NoteBytes / int(sizeof(quint32)));

    // Every rename writes a name the item never had, so that no write is skipped as a no-op.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    int renames = 0;
    auto rename = [&](int i) {
        notes.update(ids[(i + 1) * 7919 % ids.size()],
                     {{QStringLiteral("Name"), QStringLiteral("Renamed %1 %2").arg(stamp).arg(++renames)}});
    };
    report(QStringLiteral("begin + rename one item + commit"), measure(repetitions, [&](int i) {
               data.BeginWorkingCopy(notes, NoteTable, CopyName);
               rename(i);
               data.CommitWorkingCopy(notes, NoteTable, CopyName);
           }));
    report(QStringLiteral("begin + discard"), measure(repetitions, [&](int) {
               data.BeginWorkingCopy(notes, NoteTable, CopyName);
               data.DiscardWorkingCopy(notes, NoteTable, CopyName);
           }));
    qint64 added = 0;
    report(QStringLiteral("begin + rename + add a 20 KB item + commit"),
           measure(
               repetitions,
               [&](int i) {
                   data.BeginWorkingCopy(notes, NoteTable, CopyName);
                   rename(i);
                   added = notes.append({{QStringLiteral("Icon"), 3},
                                         {QStringLiteral("Sort"), 1000 + i},
                                         {QStringLiteral("Parent"), ids.first()},
                                         {QStringLiteral("Name"), QStringLiteral("Added %1").arg(i)},
                                         {QStringLiteral("Text"), document}});
                   data.CommitWorkingCopy(notes, NoteTable, CopyName);
               },
               // The added item goes again, so that the large database keeps its size from run to run.
               [&](int) { notes.remove(added); }));

    // The single steps, and for comparison one durable write of a row without any copy: every step is a
    // transaction that must reach the disk, so that write is the floor of each.
    report(QStringLiteral("rename one item without a copy (one commit)"), measure(repetitions, rename));
    auto begin = [&](int) { data.BeginWorkingCopy(notes, NoteTable, CopyName); };
    auto commit = [&](int) { data.CommitWorkingCopy(notes, NoteTable, CopyName); };
    auto discard = [&](int) { data.DiscardWorkingCopy(notes, NoteTable, CopyName); };
    report(QStringLiteral("begin alone"), measure(repetitions, begin, discard));
    report(QStringLiteral("discard alone"), measure(repetitions, discard, {}, begin));
    report(QStringLiteral("commit alone, one item renamed"), measure(repetitions, commit, {}, [&](int i) {
               begin(i);
               rename(i);
           }));
}

// As the program runs, and then once more without waiting for the disk: every step is a durable commit, and
// how long the disk takes to confirm one varies widely from machine to machine and moment to moment; the
// second pass shows what the working copy itself costs.
void runBoth(TdatMain& data, const QString& title, int repetitions) {
    runScenarios(data, title, repetitions);
    data.dbMain.db().exec(QStringLiteral("PRAGMA synchronous=OFF"));
    runScenarios(data, title + QStringLiteral(" (synchronous=OFF)"), repetitions);
    data.dbMain.db().exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

} // namespace

int main(int argc, char* argv[]) {
    // The data module draws its image lists, which needs a GUI application but no screen.
    bench::drawOffscreenUnlessTold();
    QGuiApplication app(argc, argv);
    const int repetitions = bench::repetitionsAsked(argc, argv, 20);

    const QString folder = benchFolder();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(folder));
        return 1;
    }
    try {
        TdatMain data;
        openLargeDatabase(data, QDir(folder).filePath(QStringLiteral("notes200.dat")));
        print(QStringLiteral("Working copy of Note, %1 repetitions each:").arg(repetitions));
        runBoth(data, QStringLiteral("Large notebook"), repetitions);
        data.CreateUserDatabase(QDir(folder).filePath(QStringLiteral("seeded.dat")), seedPersonalDatabase);
        runBoth(data, QStringLiteral("New seeded database"), repetitions);
        data.dbMain.disconnect();
    } catch (const store::StoreError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
