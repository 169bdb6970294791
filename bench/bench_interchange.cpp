// Times iCalendar and vCard files on a lifetime of data: 10,000 tasks exported to one .ics file and imported into a
// new database (every task added) and into the same one again (every task updated), and likewise 10,000 contacts
// with photos through one .vcf file. The source database is made once and kept in $TMPDIR/tessaly-bench (or
// /tmp/tessaly-bench), and used again while it still fits.
// Usage: bench_interchange [repetitions] [tasks|contacts]

#include "BenchSupport.h"

#include "app/Seed.h"
#include "calendar/ICalendar.h"
#include "calendar/TaskInterchange.h"
#include "contacts/PersonInterchange.h"
#include "contacts/PersonRecord.h"
#include "contacts/VCard.h"
#include "devdata/Generator.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;

namespace {

constexpr int Items = 10000;

qint64 scalar(TdatMain& data, const QString& sql) {
    return data.queryTask.run(sql).first().value(QStringLiteral("n")).toLongLong();
}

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QDir().mkpath(benchFolder());
    store::setProgramFolder(benchFolder());

    TdatMain source;
    source.CurrentFullname = QStringLiteral("Bench");
    source.CurrentBirthday = QDate(1980, 1, 1);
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

void benchContacts(TdatMain& source, TdatMain& target, const QString& targetPath, qint64 persons, int repetitions) {
    int added = 0;
    int updated = 0;
    QByteArray vcf;
    report(QStringLiteral("%1 contacts exported to .vcf").arg(persons), measure(repetitions, [&](int) {
               vcf = contacts::writeVCards(contacts::contactsForExport(source, contacts::AllPersons));
           }));
    print(QStringLiteral("  .vcf file: %1").arg(megabytes(vcf.size())));
    report(QStringLiteral("  of which reading the .vcf"),
           measure(repetitions, [&](int) { contacts::readVCards(vcf, QStringLiteral("bench.vcf")); }));
    report(QStringLiteral("%1 contacts imported into a new book").arg(persons),
           measure(
               repetitions,
               [&](int) {
                   const contacts::VCardReading reading = contacts::readVCards(vcf, QStringLiteral("bench.vcf"));
                   added = contacts::importContacts(target, reading, true).added;
               },
               {}, [&](int) { freshTarget(target, targetPath); }));
    print(QStringLiteral("  added %1").arg(added));
    report(QStringLiteral("%1 contacts imported again (updated)").arg(persons), measure(repetitions, [&](int) {
               const contacts::VCardReading reading = contacts::readVCards(vcf, QStringLiteral("bench.vcf"));
               updated = contacts::importContacts(target, reading, true).updated;
           }));
    print(QStringLiteral("  updated %1").arg(updated));

    // Photos as other programs send them: the pictures as they are, not yet scaled to the frame.
    QByteArray large;
    int n = 0;
    for (const store::Record& row : source.tbPerson.rows()) {
        const QByteArray photo = store::fieldValue(row, QStringLiteral("ui_Photo")).toByteArray();
        large += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + QByteArray::number(++n) +
                 "\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + photo.toBase64() + "\r\nEND:VCARD\r\n";
    }
    print(QStringLiteral("  .vcf file with the pictures as they were: %1").arg(megabytes(large.size())));
    report(QStringLiteral("%1 contacts with large photos imported").arg(n),
           measure(
               repetitions,
               [&](int) {
                   const contacts::VCardReading reading = contacts::readVCards(large, QStringLiteral("large.vcf"));
                   added = contacts::importContacts(target, reading, true).added;
               },
               {}, [&](int) { freshTarget(target, targetPath); }));
    print(QStringLiteral("  added %1").arg(added));
}

} // namespace
