// Imports and exports iCalendar and vCard files on a personal database without a window, through the same functions
// the Import and Export commands use, so that a script can take the program's files to other programs and back
// (tools/peer_roundtrip.sh).
//
// Usage: interchange COMMAND DATABASE [ARGUMENTS]
//   create DB                        a new personal database (replaced)
//   samples DB                       tasks and contacts made here: a 09:00 event, a contact with a photo, a group
//   import-ics DB FILE FIRST LAST    the days FIRST..LAST (yyyy-MM-dd) of recurring events
//   export-ics DB FILE               every task
//   import-vcf DB FILE               groups the file names are made
//   export-vcf DB FILE [3.0|4.0]     every contact (4.0 unless told)
//   retitle-task DB OLD NEW          gives every task titled OLD the title NEW
//   retime-task DB TITLE BEGIN END   moves every task titled TITLE to BEGIN..END (hh:mm, on quarter hours)
//   set-contact DB NAME FIELD VALUE  sets a field of the contact NAME (ui_Title, home_Mobile, com_Email, ...)
//   tasks DB | contacts DB           one line per task or contact, tab-separated (a photo as its size and SHA-1)

#include "app/Seed.h"
#include "calendar/TaskInterchange.h"
#include "calendar/TaskSlots.h"
#include "calendar/TaskStore.h"
#include "contacts/PersonInterchange.h"
#include "contacts/PersonStore.h"
#include "contacts/Photo.h"
#include "store/Data.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTime>

#include <cstdio>
#include <cstdlib>

namespace {

void print(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
}

// Ends the whole program with status 1, so callers need no return after it. std::exit does not
// unwind the stack: nothing further in the calling functions runs, including the disconnect at the
// end of run.
[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "interchange: %s\n", text.toUtf8().constData());
    std::exit(1);
}

// A date that is not in the calendar, such as 2026-02-30, is refused like any other unreadable
// text.
QDate dayArgument(const QString& text) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid())
        fail(QStringLiteral("\"%1\" is not a day as yyyy-MM-dd.").arg(text));
    return day;
}

// A picture of a single colour, stored as the contact editor stores a photo it is given.
QByteArray samplePhoto() {
    QImage image(contacts::PhotoSize, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The PNG made here goes through contacts::photoFromBytes, and what that returns is stored,
    // not the bytes drawn above.
    return contacts::photoFromBytes(bytes).bytes;
}

// Adds its rows without looking for earlier ones. The group has to be written before its member,
// because the member's record needs the id that writeGroup returns.
void makeSamples(TdatMain& data) {
    calendar::TaskRecord meeting;
    meeting.classId = calendar::NoCategory;
    meeting.title = QStringLiteral("Board meeting");
    meeting.content = QStringLiteral("Made in Tessaly at 09:00 local time.");
    meeting.date = QDate(2026, 7, 15);
    // Slots count quarter hours from FirstSlot, four to the hour, so 9 * 4 = 36 slots after it is
    // 09:00.
    meeting.beginSlot = calendar::FirstSlot + 9 * 4; // 09:00
    meeting.endSlot = calendar::FirstSlot + 10 * 4;  // 10:00
    calendar::writeTask(data, meeting);

    contacts::PersonGroup group;
    group.name = QStringLiteral("Choir");
    group.sort = 100;
    const qint64 groupId = contacts::writeGroup(data, group);

    contacts::PersonRecord pictured;
    pictured.name = QStringLiteral("Petra Bild");
    pictured.sex = contacts::Sex::Female;
    pictured.photo = samplePhoto();
    pictured.setDetail(QStringLiteral("home_Email"), QStringLiteral("petra@example.de"));
    pictured.setDetail(QStringLiteral("home_Phone"), QStringLiteral("+49 30 1234567"));
    contacts::writePerson(data, pictured);

    contacts::PersonRecord singer;
    singer.name = QStringLiteral("Sven Sänger");
    singer.classId = int(groupId);
    singer.setDetail(QStringLiteral("com_Email"), QStringLiteral("sven@choir.example"));
    contacts::writePerson(data, singer);
}

// Reads the file, then parses it, then writes to the database. A file that cannot be read or
// parsed ends the program before importTasks is reached, so it changes no task.
void importIcs(TdatMain& data, const QString& path, const calendar::IcsRange& range) {
    const calendar::FileText file = calendar::readImportFile(path, calendar::MaxIcsFileBytes);
    if (!file.error.isEmpty())
        fail(file.error);
    const QString name = QFileInfo(path).fileName();
    const calendar::IcsReading reading = calendar::readICalendar(file.bytes, name, range);
    if (!reading.error.isEmpty())
        fail(reading.error);
    const calendar::TaskImport result = calendar::importTasks(data, reading);
    print(calendar::importSummaryText(name, reading, result, range));
}

void exportIcs(TdatMain& data, const QString& path) {
    int leftOut = 0;
    // No filter is passed, so all tasks are asked for; those that cannot be part of an export are
    // only counted in leftOut.
    const QList<calendar::IcsExport> tasks = calendar::tasksForExport(data, std::nullopt, &leftOut);
    QList<calendar::IcsWritten> written;
    // The text is built before the file is saved, and building it also fills the list of items
    // written anew.
    const QString error = calendar::saveExportFile(path, calendar::writeICalendar(tasks, {}, &written));
    if (!error.isEmpty())
        fail(error);
    // Runs only after the file was saved. In the other order a failed save would leave the
    // database with a record of an export that does not exist.
    calendar::keepExported(data, written);
    print(QStringLiteral("%1 tasks exported to %2 (%3 left out, %4 items written anew)")
              .arg(tasks.size())
              .arg(path)
              .arg(leftOut)
              .arg(written.size()));
}

void importVcf(TdatMain& data, const QString& path) {
    const contacts::VcfFile file = contacts::openVcfFile(path);
    if (!file.error.isEmpty())
        fail(file.error);
    const QString name = QFileInfo(path).fileName();
    // There is nobody to ask here, so the callback answers yes to whatever list it is given. The
    // opened file is dereferenced only after the error check above.
    const contacts::VcfImport imported =
        contacts::importVcfFile(data, *file.file, name, {}, [](const QStringList&) { return std::optional(true); });
    if (!imported.reading.error.isEmpty())
        fail(imported.reading.error);
    print(contacts::contactImportSummary(name, imported.result));
}

void exportVcf(TdatMain& data, const QString& path, const QString& version) {
    // Refusing other versions first lets the choice below treat everything that is not 3.0 as 4.0.
    if (version != QStringLiteral("3.0") && version != QStringLiteral("4.0"))
        fail(QStringLiteral("the version of a vCard export is 3.0 or 4.0."));
    const QList<contacts::VCardExport> people = contacts::contactsForExport(data, contacts::AllPersons);
    QList<contacts::WrittenCard> written;
    const QString error = contacts::saveVcfFile(
        path, people, {}, version == QStringLiteral("3.0") ? contacts::VCardVersion::V30 : contacts::VCardVersion::V40,
        &written);
    if (!error.isEmpty())
        fail(error);
    // As with the tasks, the cards are recorded in the database only once the file has been saved.
    contacts::keepWrittenCards(data, people, written);
    print(QStringLiteral("%1 contacts exported to %2 as vCard %3 (%4 written anew)")
              .arg(people.size())
              .arg(path, version)
              .arg(written.size()));
}

// The title must match exactly, including case. Tasks that tasksForExport leaves out are not
// reached. If nothing matches, the program ends with status 1, so a script notices a mistyped
// title.
void retitleTask(TdatMain& data, const QString& from, const QString& to) {
    int changed = 0;
    for (calendar::IcsExport& entry : calendar::tasksForExport(data, std::nullopt)) {
        if (entry.task.title != from)
            continue;
        entry.task.title = to;
        // The entry is an element of the list that was returned, so the new title reaches the
        // database only through this call.
        calendar::writeTask(data, entry.task);
        ++changed;
    }
    if (changed == 0)
        fail(QStringLiteral("no task is titled \"%1\".").arg(from));
    print(QStringLiteral("%1 tasks retitled").arg(changed));
}

// A photo by its size and the start of its SHA-1, so that a script can tell the same picture from another.
QString photoPrint(const QByteArray& photo) {
    // No photo prints as "0". Otherwise the size in bytes is followed by a slash and 12 hex
    // digits, the first 6 bytes of the hash.
    if (photo.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("%1/%2")
        .arg(photo.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex().left(12)));
}

// Turns a time of day into a slot number: 09:30 is 570 minutes, which is 38 quarter hours after
// FirstSlot. 09:40 is refused instead of rounded. 24:00 is not a valid QTime, so 23:45 is the
// latest time that can be given.
int slotArgument(const QString& text) {
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm"));
    if (!time.isValid() || time.minute() % calendar::SlotMinutes != 0)
        fail(QStringLiteral("\"%1\" is not a time on a quarter hour as hh:mm.").arg(text));
    return calendar::FirstSlot + (time.hour() * 60 + time.minute()) / calendar::SlotMinutes;
}

// The times are compared before any task is read, so a refused call changes nothing. An end equal
// to the beginning is refused too. Tasks keep their date, and all those with the title get the
// same times.
void retimeTask(TdatMain& data, const QString& title, int beginSlot, int endSlot) {
    if (endSlot <= beginSlot)
        fail(QStringLiteral("the end comes before the beginning."));
    int changed = 0;
    for (calendar::IcsExport& entry : calendar::tasksForExport(data, std::nullopt)) {
        if (entry.task.title != title)
            continue;
        entry.task.beginSlot = beginSlot;
        entry.task.endSlot = endSlot;
        calendar::writeTask(data, entry.task);
        ++changed;
    }
    if (changed == 0)
        fail(QStringLiteral("no task is titled \"%1\".").arg(title));
    print(QStringLiteral("%1 tasks moved").arg(changed));
}

// Changes only the first contact with exactly this name and returns; later ones with the same name
// stay as they are. The field's name may be typed in any case.
void setContact(TdatMain& data, const QString& name, const QString& field, const QString& value) {
    for (contacts::VCardExport& entry : contacts::contactsForExport(data, contacts::AllPersons)) {
        if (entry.person.name != name)
            continue;
        // Title and company are members of the record, while the other text fields go through
        // setDetail. An unknown field ends the program before the contact is written.
        if (field.compare(QStringLiteral("ui_Title"), Qt::CaseInsensitive) == 0)
            entry.person.title = value;
        else if (field.compare(QStringLiteral("ui_Company"), Qt::CaseInsensitive) == 0)
            entry.person.company = value;
        else if (contacts::detailFields().contains(field, Qt::CaseInsensitive))
            entry.person.setDetail(field, value);
        else
            fail(QStringLiteral("\"%1\" is not a text field of a contact.").arg(field));
        contacts::writePerson(data, entry.person);
        print(QStringLiteral("%1: %2 set").arg(name, field));
        return;
    }
    // Reached only when no name matched, since the loop returns after its first change.
    fail(QStringLiteral("no contact is named \"%1\".").arg(name));
}

// Both parts are padded to two digits: 555 minutes give 9 and 15, printed as "09:15".
QString clock(int slot) {
    const int minutes = calendar::SlotToMinutes(slot);
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Columns are the uid, the occurrence, the date, begin and end, and the title. simplified() turns
// tabs and line breaks inside a title into single blanks, which would otherwise split the row.
void listTasks(TdatMain& data) {
    for (const calendar::IcsExport& entry : calendar::tasksForExport(data, std::nullopt))
        print(QStringList{entry.uid, entry.occurrence, entry.task.date.toString(Qt::ISODate),
                          clock(entry.task.beginSlot) + QLatin1Char('-') + clock(entry.task.endSlot),
                          entry.task.title.simplified()}
                  .join(QLatin1Char('\t')));
}

// Prints ten columns in a fixed order. An empty value, such as a birthday that is not set, still
// takes its place between two tabs, so a script can pick columns by number.
void listContacts(TdatMain& data) {
    for (const contacts::VCardExport& entry : contacts::contactsForExport(data, contacts::AllPersons))
        print(QStringList{
            entry.uid, entry.person.name, photoPrint(entry.person.photo), entry.groupName, entry.person.company,
            entry.person.birthday.toString(Qt::ISODate), entry.person.detail(QStringLiteral("home_Email")),
            entry.person.detail(QStringLiteral("com_Email")), entry.person.detail(QStringLiteral("home_Phone")),
            entry.person.detail(QStringLiteral("home_Mobile"))}
                  .join(QLatin1Char('\t')));
}

// Expects at least the command and the database in args; main checks this before the call.
void run(const QStringList& args) {
    const QString& command = args[0];
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    // The count includes the command and the database, as args does, while the message leaves the
    // command out: need(5) asks for 4 arguments after the command.
    auto need = [&](qsizetype count) {
        if (args.size() < count)
            fail(QStringLiteral("%1 needs %2 arguments; see the head of tools/interchange.cpp.")
                     .arg(command)
                     .arg(count - 1));
    };
    TdatMain data;
    // The only command that does not connect to an existing database. It deletes the file first
    // and returns before the connection below is made.
    if (command == QStringLiteral("create")) {
        QFile::remove(path);
        data.CreateUserDatabase(path, seedPersonalDatabase);
        print(QStringLiteral("Made %1").arg(path));
        return;
    }
    data.ConnectUserDatabase(path);
    if (command == QStringLiteral("samples")) {
        makeSamples(data);
    } else if (command == QStringLiteral("import-ics")) {
        need(5);
        // Values in braces are evaluated from left to right, so if both days are wrong the message
        // is about FIRST.
        importIcs(data, args[2], {dayArgument(args[3]), dayArgument(args[4])});
    } else if (command == QStringLiteral("export-ics")) {
        need(3);
        exportIcs(data, args[2]);
    } else if (command == QStringLiteral("import-vcf")) {
        need(3);
        importVcf(data, args[2]);
    } else if (command == QStringLiteral("export-vcf")) {
        need(3);
        // The version is the one optional argument; value() supplies 4.0 when it is not there.
        exportVcf(data, args[2], args.value(3, QStringLiteral("4.0")));
    } else if (command == QStringLiteral("retitle-task")) {
        need(4);
        retitleTask(data, args[2], args[3]);
    } else if (command == QStringLiteral("retime-task")) {
        need(5);
        retimeTask(data, args[2], slotArgument(args[3]), slotArgument(args[4]));
    } else if (command == QStringLiteral("set-contact")) {
        need(5);
        setContact(data, args[2], args[3], args[4]);
    } else if (command == QStringLiteral("tasks")) {
        listTasks(data);
    } else if (command == QStringLiteral("contacts")) {
        listContacts(data);
    } else {
        fail(QStringLiteral("unknown command \"%1\"; see the head of tools/interchange.cpp.").arg(command));
    }
    data.dbMain.disconnect();
}

} // namespace

int main(int argc, char* argv[]) {
    // Photos are drawn and the data module draws its image lists: a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is constructed, so the environment variable has to
    // be set before it. A value set by the user is kept.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("interchange"));
    // Drops the program's own name, so that args[0] is the command and args[1] the database.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        fail(QStringLiteral("usage: interchange COMMAND DATABASE [ARGUMENTS]; see the head of tools/interchange.cpp."));
    // A StoreError from any command ends up here. Leaving run destroys its TdatMain first; then
    // the error's text goes to stderr and the exit status is 1.
    try {
        run(args);
    } catch (const store::StoreError& error) {
        fail(error.text());
    }
    return 0;
}
