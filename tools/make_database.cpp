// Writes a large personal database for trying the program and its benchmarks with a lifetime of data.
// Usage: make_database OUTPUT.dat [--tasks N] [--years Y] [--busy-week N] [--contacts N] [--photo-bytes B]
//                      [--notes N] [--note-bytes B] [--seed S] [--today yyyy-MM-dd]

#include "app/Seed.h"
#include "devdata/Generator.h"
#include "store/Data.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Turns the command line into a GeneratorOptions value, creates the database with its seed rows,
// has the generator fill it, and prints row counts, file size and time taken. A number option is
// held together with the address of the field it sets, so one table drives both registering and
// reading. The arguments are checked before the database is created, so a wrong option leaves an
// existing output file alone. Errors end in fail(), which stops the program with status 1.
struct NumberOption {
    QCommandLineOption option;
    int* target;
};

void print(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
}

// Does not return. std::exit skips the destructors of main's local objects, so anything that must
// be tidied up, such as a half-filled output file, has to be dealt with before the call.
void fail(const QString& text) {
    std::fprintf(stderr, "make_database: %s\n", text.toLocal8Bit().constData());
    std::exit(1);
}

} // namespace

int main(int argc, char* argv[]) {
    // The data module draws its image lists, which needs a GUI application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks the platform while this object is constructed, so the variable has to be set before
    // it. A value the caller has already set is kept.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("make_database"));

    devdata::GeneratorOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a personal database full of made-up data."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The database file to write (replaced)."));
    const QList<NumberOption> numbers = {
        {{QStringLiteral("tasks"), QStringLiteral("Tasks over the years before the week of today."),
          QStringLiteral("n")},
         &options.tasks},
        {{QStringLiteral("years"), QStringLiteral("Years the tasks span."), QStringLiteral("y")}, &options.years},
        {{QStringLiteral("busy-week"), QStringLiteral("Further tasks in the week of today."), QStringLiteral("n")},
         &options.busyWeekTasks},
        {{QStringLiteral("contacts"), QStringLiteral("Contacts."), QStringLiteral("n")}, &options.contacts},
        {{QStringLiteral("photo-bytes"), QStringLiteral("Size of each contact's photo (0: none)."),
          QStringLiteral("b")},
         &options.photoBytes},
        {{QStringLiteral("notes"), QStringLiteral("Notebook items."), QStringLiteral("n")}, &options.notes},
        {{QStringLiteral("note-bytes"), QStringLiteral("Average size of a notebook document."), QStringLiteral("b")},
         &options.noteBytes},
    };
    for (const NumberOption& n : numbers)
        parser.addOption(n.option);
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the made-up data."),
                                        QStringLiteral("s"));
    parser.addOption(seedOption);
    const QCommandLineOption todayOption(QStringLiteral("today"),
                                         QStringLiteral("The day the data ends around (default: today)."),
                                         QStringLiteral("yyyy-MM-dd"));
    parser.addOption(todayOption);
    // Ends the program by itself on --help and on an unknown option, so the code below meets only
    // options registered above.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        fail(QStringLiteral("name one output file; see --help."));
    for (const NumberOption& n : numbers) {
        if (!parser.isSet(n.option))
            continue;
        // toInt clears ok for text that is no integer and for a number beyond int, so "2.5" and
        // "3000000000" are refused by it, while "-1" parses and is caught by the sign check. An
        // option left out keeps the generator's default.
        bool ok = false;
        const int value = parser.value(n.option).toInt(&ok);
        if (!ok || value < 0)
            fail(QStringLiteral("--%1 needs a whole number of 0 or more.").arg(n.option.names().first()));
        *n.target = value;
    }
    if (parser.isSet(seedOption)) {
        bool ok = false;
        options.seed = parser.value(seedOption).toUInt(&ok);
        if (!ok)
            fail(QStringLiteral("--seed needs a whole number from 0 to %1.").arg(std::numeric_limits<quint32>::max()));
    }
    if (parser.isSet(todayOption)) {
        // A day that does not exist, such as 2026-02-30, gives an invalid date just as malformed
        // text does.
        options.today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
        if (!options.today.isValid())
            fail(QStringLiteral("--today needs a date as yyyy-MM-dd."));
    }

    const QString path = QFileInfo(positional.first()).absoluteFilePath();
    QElapsedTimer timer;
    timer.start();
    // Stays false until CreateUserDatabase returns, so the handler deletes nothing when creation
    // itself failed.
    bool created = false;
    try {
        // Lives inside the try block, so it is already destroyed when the handler removes the
        // file.
        TdatMain data;
        data.CreateUserDatabase(path, seedPersonalDatabase);
        created = true;
        devdata::fillPersonalDatabase(data, options);
        print(QStringLiteral("Wrote %1").arg(path));
        print(QStringLiteral("  TaskClass   %1 rows").arg(data.tbTaskClass.count()));
        print(QStringLiteral("  Task        %1 rows").arg(data.tbTask.count()));
        print(QStringLiteral("  PersonClass %1 rows").arg(data.tbPersonClass.count()));
        print(QStringLiteral("  Person      %1 rows").arg(data.tbPerson.count()));
        print(QStringLiteral("  Note        %1 rows").arg(data.tbNote.count()));
        data.dbMain.disconnect();
    } catch (const store::StoreError& error) {
        // A file that holds only the seed rows would pass for a generated one.
        if (created)
            QFile::remove(path);
        fail(error.text());
    }
    const qint64 bytes = QFileInfo(path).size();
    // A megabyte here is 1024 * 1024 bytes, so 5242880 bytes print as 5.0 MB. The time covers
    // creating, filling and counting.
    print(QStringLiteral("  File size   %1 bytes (%2 MB) in %3 s")
              .arg(bytes)
              .arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1)
              .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
    return 0;
}
