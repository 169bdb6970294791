// Times iCalendar and vCard files on a lifetime of data: 10,000 tasks exported to one .ics file and imported into a
// new database (every task added) and into the same one again (every task updated), and likewise 10,000 contacts
// with photos through one .vcf file on disk, from the book to the file and from the file to the book. Contacts are
// timed twice: with photos of about 20 kB as other programs send them (each decoded and fitted to the frame on
// import) and with the photos as the program keeps them, already fitted; the import once more with its progress
// window shown, to be run on an X display. The source database is made once and kept in
// $TMPDIR/tessaly-bench (or /tmp/tessaly-bench), and used again while it still fits. Usage: bench_interchange
// [repetitions] [tasks|contacts]

#include "BenchSupport.h"

#include "app/Seed.h"
#include "calendar/ICalendar.h"
#include "calendar/TaskInterchange.h"
#include "contacts/PersonInterchange.h"
#include "contacts/PersonRecord.h"
#include "contacts/VCard.h"
#include "devdata/Generator.h"
#include "skin/ImportProgress.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <optional>

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;
using bench::scalar;

namespace {

constexpr int Items = 10000;

void openSourceDatabase(TdatMain& data, const QString& path) {
    devdata::GeneratorOptions options;
    options.tasks = Items;
    options.years = 2;
    options.busyWeekTasks = 0;
    options.contacts = Items;
    options.notes = 0;
    bench::openGeneratedDatabase(data, path, options, [](TdatMain& d) {
        return scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Task")) >= Items &&
               scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Person WHERE ui_Photo IS NOT NULL")) >= Items;
    });
}

// A new seeded database in place of the target's, for an import into an empty book.
void freshTarget(TdatMain& target, const QString& path) {
    QFile::remove(path);
    target.CreateUserDatabase(path, seedPersonalDatabase);
    target.tbTask.open();
    target.tbTaskClass.open();
    target.tbPerson.open();
    target.tbPersonClass.open();
}

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

void benchTasks(TdatMain& source, TdatMain& target, const QString& targetPath, qint64 tasks, int repetitions);
void benchContacts(TdatMain& source, TdatMain& target, const QString& targetPath, qint64 persons, int repetitions);

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int repetitions = bench::repetitionsAsked(argc, argv, 5);
    bench::useBenchFolder();

    TdatMain source;
    bench::nameBenchUser(source);
    openSourceDatabase(source, QDir(benchFolder()).filePath(QStringLiteral("Interchange.dat")));
    source.tbTask.open();
    source.tbTaskClass.open();
    source.tbPerson.open();
    source.tbPersonClass.open();
    const qint64 tasks = scalar(source, QStringLiteral("SELECT COUNT(*) AS n FROM Task"));
    const qint64 persons = scalar(source, QStringLiteral("SELECT COUNT(*) AS n FROM Person"));
    print(QStringLiteral("%1 tasks, %2 contacts with photos; %3 repetitions").arg(tasks).arg(persons).arg(repetitions));

    TdatMain target;
    const QString targetPath = QDir(benchFolder()).filePath(QStringLiteral("InterchangeTarget.dat"));

    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only != QLatin1String("contacts"))
        benchTasks(source, target, targetPath, tasks, repetitions);
    if (only != QLatin1String("tasks"))
        benchContacts(source, target, targetPath, persons, repetitions);
    QFile::remove(targetPath);
    return 0;
}

namespace {

void benchTasks(TdatMain& source, TdatMain& target, const QString& targetPath, qint64 tasks, int repetitions) {
    QByteArray ics;
    report(QStringLiteral("%1 tasks exported to .ics").arg(tasks), measure(repetitions, [&](int) {
               ics = calendar::writeICalendar(calendar::tasksForExport(source, std::nullopt));
           }));
    print(QStringLiteral("  .ics file: %1").arg(megabytes(ics.size())));
    const calendar::IcsRange range{QDate(2000, 1, 1), QDate(2100, 1, 1)};
    report(QStringLiteral("  of which reading the .ics"),
           measure(repetitions, [&](int) { calendar::readICalendar(ics, QStringLiteral("bench.ics"), range); }));
    int added = 0;
    report(QStringLiteral("%1 tasks imported into a new book").arg(tasks),
           measure(
               repetitions,
               [&](int) {
                   const calendar::IcsReading reading =
                       calendar::readICalendar(ics, QStringLiteral("bench.ics"), range);
                   added = calendar::importTasks(target, reading).added;
               },
               {}, [&](int) { freshTarget(target, targetPath); }));
    print(QStringLiteral("  added %1").arg(added));
    int updated = 0;
    report(QStringLiteral("%1 tasks imported again (updated)").arg(tasks), measure(repetitions, [&](int) {
               const calendar::IcsReading reading = calendar::readICalendar(ics, QStringLiteral("bench.ics"), range);
               updated = calendar::importTasks(target, reading).updated;
           }));
    print(QStringLiteral("  updated %1").arg(updated));
}

// A file read and its contacts written into the target, as the import command does; with its progress window over
// `shownOver` when given, so that on an X display the painting is counted.
int importFile(TdatMain& target, const QString& path, bool updated, QWidget* shownOver = nullptr) {
    const contacts::VcfFile file = contacts::openVcfFile(path);
    std::optional<skin::ImportProgress> progress;
    if (shownOver != nullptr)
        progress.emplace(shownOver, QStringLiteral("Importing contacts..."),
                         QStringLiteral("Tessaly - Import contacts"));
    const contacts::VcfImport imported = contacts::importVcfFile(
        target, *file.file, QFileInfo(path).fileName(), progress ? progress->step(0, 1000) : contacts::Progress(),
        [](const QStringList&) { return true; });
    return updated ? imported.result.updated : imported.result.added;
}

void benchContacts(TdatMain& source, TdatMain& target, const QString& targetPath, qint64 persons, int repetitions) {
    const QString vcf = QDir(benchFolder()).filePath(QStringLiteral("Contacts.vcf"));
    report(QStringLiteral("%1 contacts exported to a .vcf file").arg(persons), measure(repetitions, [&](int) {
               contacts::saveVcfFile(vcf, contacts::contactsForExport(source, contacts::AllPersons));
           }));
    print(QStringLiteral("  .vcf file: %1, photos of about 20 kB as another program sends them")
              .arg(megabytes(QFileInfo(vcf).size())));
    report(QStringLiteral("    of which reading the contacts from the book"),
           measure(repetitions, [&](int) { contacts::contactsForExport(source, contacts::AllPersons); }));
    report(QStringLiteral("    of which reading the .vcf file"), measure(repetitions, [&](int) {
               contacts::readVCards(*contacts::openVcfFile(vcf).file, QStringLiteral("Contacts.vcf"));
           }));
    int added = 0;
    report(QStringLiteral("%1 contacts imported into a new book").arg(persons),
           measure(
               repetitions, [&](int) { added = importFile(target, vcf, false); }, {},
               [&](int) { freshTarget(target, targetPath); }));
    print(QStringLiteral("  added %1").arg(added));
    int updated = 0;
    report(QStringLiteral("%1 contacts imported again (updated)").arg(persons),
           measure(repetitions, [&](int) { updated = importFile(target, vcf, true); }));
    print(QStringLiteral("  updated %1").arg(updated));
    QWidget window;
    window.resize(800, 600);
    window.show();
    report(QStringLiteral("%1 contacts imported into a new book, its progress window shown").arg(persons),
           measure(
               repetitions, [&](int) { added = importFile(target, vcf, false, &window); }, {},
               [&](int) { freshTarget(target, targetPath); }));

    // The book as the program keeps it, every photo fitted to the frame: its own export and import.
    const QString own = QDir(benchFolder()).filePath(QStringLiteral("Own.vcf"));
    report(QStringLiteral("%1 contacts with fitted photos exported").arg(persons), measure(repetitions, [&](int) {
               contacts::saveVcfFile(own, contacts::contactsForExport(target, contacts::AllPersons));
           }));
    print(QStringLiteral("  .vcf file: %1").arg(megabytes(QFileInfo(own).size())));
    TdatMain book;
    const QString bookPath = QDir(benchFolder()).filePath(QStringLiteral("InterchangeBook.dat"));
    report(QStringLiteral("%1 contacts with fitted photos imported into a new book").arg(persons),
           measure(
               repetitions, [&](int) { added = importFile(book, own, false); }, {},
               [&](int) { freshTarget(book, bookPath); }));
    print(QStringLiteral("  added %1").arg(added));
    book.dbMain.disconnect();
    QFile::remove(bookPath);
    QFile::remove(own);
    QFile::remove(vcf);
}

} // namespace
