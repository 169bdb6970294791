// The calendar page's commands on iCalendar files, driven as a user drives them: the shortcut or the menu command,
// the days asked for, the file dialog answered, the summary at the end, and the page showing what came in.

#include "calendar/SeriesStore.h"
#include "calendar/TaskRecord.h"
#include "calendar/TaskStore.h"
#include "calendar/frame_Calendar.h"
#include "calendar/sfrm_TaskRange.h"
#include "core/Clock.h"
#include "skin/Choosers.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "CalendarParts.h"
#include "Files.h"
#include "Modal.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace calendar;
using namespace testsupport;

namespace {

// The page's week runs from Sunday to Saturday, so this day lies in the week of 9 to 15 March, and
// adding multiples of 7 gives Mondays again.
const QDate Monday(2031, 3, 10);

// Three weekly meetings from Monday, the third an hour later with all after it (which a series row cannot hold, so
// the file brings the meetings of the days asked for), and one event of its own on the Wednesday.
const char* Meetings = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n"
                       "BEGIN:VEVENT\r\nUID:meet@example.com\r\nDTSTAMP:20310301T120000Z\r\n"
                       "DTSTART:20310310T100000\r\nDTEND:20310310T110000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
                       "SUMMARY:Weekly meeting\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:lunch@example.com\r\nDTSTAMP:20310301T120000Z\r\n"
                       "DTSTART:20310312T120000\r\nDTEND:20310312T130000\r\nSUMMARY:Lunch\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:meet@example.com\r\nDTSTAMP:20310301T120000Z\r\n"
                       "RECURRENCE-ID;RANGE=THISANDFUTURE:20310324T100000\r\n"
                       "DTSTART:20310324T110000\r\nDTEND:20310324T120000\r\n"
                       "SUMMARY:Weekly meeting\r\nEND:VEVENT\r\n"
                       "END:VCALENDAR\r\n";

// A weekly series at 09:00 in Berlin with one occurrence left out, which comes in whole as one series.
const char* Choir = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n"
                    "BEGIN:VEVENT\r\nUID:choir@example.com\r\nDTSTAMP:20310301T120000Z\r\n"
                    "DTSTART;TZID=Europe/Berlin:20310310T090000\r\nDTEND;TZID=Europe/Berlin:20310310T100000\r\n"
                    "RRULE:FREQ=WEEKLY\r\nEXDATE;TZID=Europe/Berlin:20310317T090000\r\n"
                    "SUMMARY:Choir\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

} // namespace

// Each test works on its own store and page. It lays down the answer to the file dialog with
// setNextFileNames() before it runs a command, since the command asks at once, and then reads the
// summary from the messages the store collected.
class TestCalendarFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    // Borrowed from seeded: set by init() and valid until cleanup().
    TdatMain* data = nullptr;
    std::unique_ptr<TfCalendar> page;
    // One folder for the whole run, unlike the store and the page, so files written by one test
    // are still there for the next.
    QTemporaryDir dir;

    QString writeFile(const char* name, const QByteArray& text) {
        return testsupport::writeFile(QDir(dir.path()), QString::fromLatin1(name), text);
    }

    // Reads the table and not the page, so it also finds tasks outside the week shown. A series
    // counts as the one row that holds it, however many occurrences it has.
    QList<TaskRecord> tasksTitled(const QString& title) {
        QList<TaskRecord> found;
        for (const store::Record& row : data->tbTask.rows()) {
            const TaskRecord t = TaskRecord::fromRecord(row);
            if (t.title == title)
                found << t;
        }
        return found;
    }

    // A shortcut is matched against the active window, so the page is made active and focused
    // before the keys are sent.
    void pressOnPage(Qt::Key key) {
        QApplication::setActiveWindow(page.get());
        page->setFocus();
        QTest::keyClick(page.get(), key, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // Runs the import command; true when it asked for the days (the dialog is then closed, which cancels it).
    bool importAsksTheDays() {
        bool asked = false;
        // The dialog runs its own event loop inside command(), which does not return until the
        // dialog closes. The timer fires within that loop and closes it; without it an unexpected
        // dialog would hang the test. With no dialog the ticks do nothing and the result is false.
        QTimer guard;
        guard.setInterval(5);
        connect(&guard, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<TsfrmTaskRange*>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->reject();
            }
        });
        guard.start();
        command(page.get(), "Importtasks1");
        guard.stop();
        return asked;
    }

private slots:
    void initTestCase() { skin::applySkin(*qApp); }

    // A series the rows hold whole comes in as one series without asking for days, and its occurrences show in
    // every week; the same file again updates it.
    void aSeriesComesInWithoutAskingTheDays() {
        skin::setNextFileNames({writeFile("choir.ics", Choir)});
        QVERIFY(!importAsksTheDays());
        // The summary may come after the command has returned, so the check keeps the event loop
        // running until it is there.
        QTRY_COMPARE(seeded->messages.size(), 1);
        QVERIFY2(seeded->messages.first().text.startsWith(
                     QStringLiteral("Imported from \"choir.ics\": 1 added, 0 updated, 0 skipped.")),
                 qPrintable(seeded->messages.first().text));
        QVERIFY(seeded->messages.first().text.contains(QStringLiteral("1 recurring events were kept as series.")));
        // One row stands for the whole series; its occurrences are worked out when a week is
        // loaded, which is what weekOf() looks at.
        const QList<TaskRecord> rows = tasksTitled(QStringLiteral("Choir"));
        QCOMPARE(rows.size(), 1);
        QVERIFY(isSeries(*data, rows.first().id));
        // Gives the dates of the series within the week that holds the day, so an occurrence on a
        // wrong day or a doubled one shows as well as a missing one.
        const auto weekOf = [&](const QDate& day) {
            QList<QDate> days;
            for (const TaskRecord& t : loadWeekTasks(*data, day))
                if (t.title == QStringLiteral("Choir"))
                    days << t.date;
            return days;
        };
        QCOMPARE(weekOf(Monday), QList<QDate>{Monday});
        QCOMPARE(weekOf(Monday.addDays(7)), QList<QDate>{}); // the EXDATE
        // 19 May lies beyond the change to summer time in Berlin, so the start has moved from
        // 08:00 to 07:00 UTC; the occurrence must still be there on its Monday.
        QCOMPARE(weekOf(Monday.addDays(70)), QList<QDate>{Monday.addDays(70)});

        // The messages are emptied so that the count of 1 below means the second summary and not
        // the first one again.
        seeded->messages.clear();
        skin::setNextFileNames({dir.filePath(QStringLiteral("choir.ics"))});
        QVERIFY(!importAsksTheDays());
        QTRY_COMPARE(seeded->messages.size(), 1);
        QVERIFY2(seeded->messages.first().text.startsWith(
                     QStringLiteral("Imported from \"choir.ics\": 0 added, 1 updated, 0 skipped.")),
                 qPrintable(seeded->messages.first().text));
        QCOMPARE(tasksTitled(QStringLiteral("Choir")).size(), 1);
    }

    // Qt Test finds init() and cleanup() by name and runs them around each test, wherever they
    // stand in the class. The store comes first because the page is filled from it. The date is
    // set so that the page shows the week the tests use, not that of the clock, 1 March.
    void init() {
        seeded = std::make_unique<SeededStore>(QDateTime(QDate(2031, 3, 1), QTime(9, 0)));
        data = &seeded->data();
        page = std::make_unique<TfCalendar>(nullptr);
        page->InitCalendar();
        page->SetCurrentDate(Monday);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // The page goes before the store it shows. The file names are emptied so that an answer a
    // failed test did not use cannot serve the next one.
    void cleanup() {
        page.reset();
        skin::setNextFileNames({});
        data = nullptr;
        seeded.reset();
    }

    // Every control the Tab key reaches in the dialog of days has a name a screen reader can say.
    void theDaysDialogNamesEveryControl() {
        // This file is used because its import asks for the days; the choir file would come in
        // without the dialog.
        skin::setNextFileNames({writeFile("meetings.ics", Meetings)});
        QVERIFY(withModal<TsfrmTaskRange>([&] { pressOnPage(Qt::Key_I); },
                                          [](TsfrmTaskRange* dialog) {
                                              testsupport::verifyEveryControlNamed(dialog, 3);
                                              // Escape cancels the dialog, which must be closed
                                              // for the command to return.
                                              QTest::keyClick(dialog, Qt::Key_Escape);
                                          }));
    }

    void importByShortcutAsksTheDaysAndShowsTheTasks() {
        skin::setNextFileNames({writeFile("meetings.ics", Meetings)});
        // Only the first two meetings fall in the days chosen.
        QVERIFY(withModal<TsfrmTaskRange>([&] { pressOnPage(Qt::Key_I); },
                                          [](TsfrmTaskRange* dialog) {
                                              // An import offers no choice of all days; the export
                                              // tests use this box.
                                              QVERIFY(!part<QCheckBox>(dialog, "chkAllDays")->isVisible());
                                              part<QDateEdit>(dialog, "editFrom")->setDate(Monday);
                                              // 10 to 20 March takes in the meetings of the 10th
                                              // and the 17th and the lunch on the 12th, which
                                              // makes the 3 added below. The meeting of the 24th
                                              // stays out.
                                              part<QDateEdit>(dialog, "editTo")->setDate(Monday.addDays(10));
                                              QTest::mouseClick(part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
                                          }));
        QTRY_COMPARE(seeded->messages.size(), 1);
        const skin::Message summary = seeded->messages.first();
        QCOMPARE(summary.kind, skin::MessageKind::Information);
        QVERIFY2(
            summary.text.startsWith(QStringLiteral("Imported from \"meetings.ics\": 3 added, 0 updated, 0 skipped.")),
            qPrintable(summary.text));
        // The two entries with the same UID count as one recurring event, since the second merely
        // changes the later part of the first.
        QVERIFY2(summary.text.contains(QStringLiteral("1 recurring events brought 2 occurrences")),
                 qPrintable(summary.text));
        QCOMPARE(tasksTitled(QStringLiteral("Weekly meeting")).size(), 2);

        // The page shows the week's new tasks at once.
        const QList<TaskRecord> lunch = tasksTitled(QStringLiteral("Lunch"));
        QCOMPARE(lunch.size(), 1);
        QVERIFY(taskBlock(page.get(), lunch.first().id).has_value());
        // The meeting of 17 March is in the table but must have no block, as the page still shows
        // the week of the 10th.
        for (const TaskRecord& t : tasksTitled(QStringLiteral("Weekly meeting")))
            QCOMPARE(taskBlock(page.get(), t.id).has_value(), t.date == Monday);

        // The same file again updates what came in before.
        seeded->messages.clear();
        skin::setNextFileNames({dir.filePath(QStringLiteral("meetings.ics"))});
        // This time the menu command opens the dialog and the Return key confirms it, so the other
        // way in and out is covered too. The days must be the same as before for the count of 3
        // updated to hold.
        QVERIFY(withModal<TsfrmTaskRange>([&] { command(page.get(), "Importtasks1"); },
                                          [](TsfrmTaskRange* dialog) {
                                              part<QDateEdit>(dialog, "editFrom")->setDate(Monday);
                                              part<QDateEdit>(dialog, "editTo")->setDate(Monday.addDays(10));
                                              QTest::keyClick(dialog, Qt::Key_Return);
                                          }));
        QTRY_COMPARE(seeded->messages.size(), 1);
        QVERIFY2(seeded->messages.first().text.contains(QStringLiteral("0 added, 3 updated")),
                 qPrintable(seeded->messages.first().text));
        // Still two rows: the second import found the earlier ones and added no copies.
        QCOMPARE(tasksTitled(QStringLiteral("Weekly meeting")).size(), 2);
    }

    // An event from the year 622 to 2031 repeating daily, and one on a day that does not exist: the days chosen get
    // one task each, nothing comes in before them, and the summary says what was clipped and what was refused.
    void aHostileFileKeepsToTheChosenDays() {
        // An occurrence lasts over 1400 years and a new one starts daily, so more than half a
        // million of them are running on a chosen day, and the rule has no end. The import must
        // come down to one task a day all the same.
        skin::setNextFileNames({writeFile(
            "era.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:era\r\nDTSTART:06220101T130000Z\r\n"
                       "DTEND:20310101T130000Z\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Era\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:never\r\nDTSTART:20319999T130000Z\r\nSUMMARY:Never\r\nEND:VEVENT\r\n"
                       "END:VCALENDAR\r\n")});
        // The store may hold rows of its own, so the test measures the growth of the table and not
        // its size.
        const int before = data->tbTask.count();
        QVERIFY(withModal<TsfrmTaskRange>([&] { pressOnPage(Qt::Key_I); },
                                          [](TsfrmTaskRange* dialog) {
                                              part<QDateEdit>(dialog, "editFrom")->setDate(Monday);
                                              part<QDateEdit>(dialog, "editTo")->setDate(Monday.addDays(6));
                                              QTest::mouseClick(part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
                                          }));
        QTRY_COMPARE(seeded->messages.size(), 1);
        const QString summary = seeded->messages.first().text;
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Information);
        const QList<TaskRecord> era = tasksTitled(QStringLiteral("Era"));
        QCOMPARE(era.size(), 7);
        // The set drops repeated dates. Seven rows with seven different dates, all within a span
        // of seven days, leave just one way to share them out: one on each day.
        QSet<QDate> days;
        for (const TaskRecord& t : era) {
            QVERIFY2(t.date >= Monday && t.date <= Monday.addDays(6), qPrintable(t.date.toString(Qt::ISODate)));
            days.insert(t.date);
        }
        QCOMPARE(days.size(), 7);
        // Catches rows that came in under another title, which the search for "Era" would miss.
        QCOMPARE(data->tbTask.count(), before + int(era.size()));
        QVERIFY(tasksTitled(QStringLiteral("Never")).isEmpty());
        QVERIFY2(summary.startsWith(
                     QStringLiteral("Imported from \"era.ics\": %1 added, 0 updated, 1 skipped.").arg(era.size())),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("1 events reach beyond the days from 2031-03-10 to 2031-03-16")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Skipped entry 2 (\"Never\"): its start (DTSTART) 20319999T130000Z "
                                                 "is not a real date and time.")),
                 qPrintable(summary));
        QCOMPARE(summary.count(QLatin1Char('\n')), 4); // no line for each day an occurrence repeated
    }

    void aDamagedFileIsNamedAndNothingComesIn() {
        QByteArray cut(Meetings);
        // The cut falls after the times of the lunch event and before its summary, so the first
        // entry is complete and the second is open; hence "entry 2" in the message.
        cut.truncate(cut.indexOf("SUMMARY:Lunch"));
        skin::setNextFileNames({writeFile("cut.ics", cut)});
        const int before = data->tbTask.count();
        // The file is read before the days are asked for: a file cut short asks nothing.
        QVERIFY(!importAsksTheDays());
        QTRY_COMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().kind, skin::MessageKind::Error);
        QCOMPARE(seeded->messages.first().text,
                 QStringLiteral("The file \"cut.ics\" is cut short: it ends before END:VCALENDAR, in the middle of "
                                "entry 2.\nNothing was imported."));
        // The complete first entry must not come in either: a file cut short is refused as a
        // whole.
        QCOMPARE(data->tbTask.count(), before);
    }

    void exportAllDaysThroughTheMenu() {
        seeded->addTask(Monday, 40, 44, QStringLiteral("Dentist"));
        seeded->addTask(Monday.addDays(30), 40, 44, QStringLiteral("Later"));
        // The name is given without an ending; the export must add ".ics" itself, as the message
        // and the file opened below show.
        const QString path = dir.filePath(QStringLiteral("out"));
        skin::setNextFileNames({path});
        QVERIFY(withModal<TsfrmTaskRange>([&] { command(page.get(), "Exporttasks1"); },
                                          [](TsfrmTaskRange* dialog) {
                                              QTest::mouseClick(part<QCheckBox>(dialog, "chkAllDays"), Qt::LeftButton);
                                              // With all days chosen the dates have no effect, so
                                              // their fields are switched off.
                                              QVERIFY(!part<QDateEdit>(dialog, "editFrom")->isEnabled());
                                              QTest::mouseClick(part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
                                          }));
        QTRY_COMPARE(seeded->messages.size(), 1);
        // The number is taken from the table and not written as 2, so rows the store started with
        // are counted too. The file must then hold one VEVENT for each row.
        const int count = data->tbTask.count();
        QCOMPARE(seeded->messages.first().text, QStringLiteral("%1 tasks were exported to \"out.ics\".").arg(count));
        QFile file(path + QStringLiteral(".ics"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(text.count("BEGIN:VEVENT"), count);
        QVERIFY(text.contains("SUMMARY:Dentist"));
        QVERIFY(text.contains("SUMMARY:Later"));
        // The local clock of the tests is UTC: times go out as UTC, never floating, and need no VTIMEZONE.
        QVERIFY2(text.contains("DTSTART:20310310T094500Z\r\n"), text.constData());
        QVERIFY(!text.contains("VTIMEZONE"));
    }

    // The dialog is confirmed as it opens, so this checks the days it proposes: those of the week
    // shown, Sunday 9 to Saturday 15 March. "Later" falls on 9 April and stays out.
    void exportOfTheProposedWeek() {
        seeded->addTask(Monday, 40, 44, QStringLiteral("Dentist"));
        seeded->addTask(Monday.addDays(30), 40, 44, QStringLiteral("Later"));
        const QString path = dir.filePath(QStringLiteral("week.ics"));
        skin::setNextFileNames({path});
        QVERIFY(withModal<TsfrmTaskRange>([&] { pressOnPage(Qt::Key_E); },
                                          [](TsfrmTaskRange* dialog) {
                                              QCOMPARE(part<QDateEdit>(dialog, "editFrom")->date(), Monday.addDays(-1));
                                              QCOMPARE(part<QDateEdit>(dialog, "editTo")->date(), Monday.addDays(5));
                                              QTest::mouseClick(part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
                                          }));
        QTRY_COMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("1 tasks were exported to \"week.ics\"."));
    }

    // Another program's event goes in and out through the commands: the summary names what the task cannot show,
    // and the exported file holds the event and its zone exactly as they came.
    void anImportedEventGoesOutAsItCame() {
        // The build must define the macro as a string literal, as it is joined to the path here.
        // The file is opened without text mode so that its line ends stay as they are for the
        // comparison by bytes.
        QFile fixture(QStringLiteral(TESSALY_SOURCE_DIR "/tests/calendar/ics/khal.ics"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray original = fixture.readAll();
        skin::setNextFileNames({writeFile("khal.ics", original)});
        // No handler waits for the days dialog here: this event must come in without a question,
        // and a dialog would hold up the test.
        command(page.get(), "Importtasks1");
        QTRY_COMPARE(seeded->messages.size(), 1);
        const QString summary = seeded->messages.first().text;
        QVERIFY2(summary.startsWith(QStringLiteral("Imported from \"khal.ics\": 1 added, 0 updated, 0 skipped.")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("In entry 1 (\"Zahnarzt\"): start rounded to the quarter hour; end "
                                                 "rounded to the quarter hour; location not shown; 1 more category "
                                                 "not shown.")),
                 qPrintable(summary));
        QCOMPARE(tasksTitled(QStringLiteral("Zahnarzt")).size(), 1);

        seeded->messages.clear();
        const QString path = dir.filePath(QStringLiteral("back.ics"));
        skin::setNextFileNames({path});
        QVERIFY(withModal<TsfrmTaskRange>([&] { command(page.get(), "Exporttasks1"); },
                                          [](TsfrmTaskRange* dialog) {
                                              // All days are chosen so that the event goes out
                                              // whatever its date.
                                              QTest::mouseClick(part<QCheckBox>(dialog, "chkAllDays"), Qt::LeftButton);
                                              QTest::mouseClick(part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
                                          }));
        QTRY_COMPARE(seeded->messages.size(), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The slices rely on the order in the fixture: the time zone, then the one event, then the
        // end of the calendar.
        const QByteArray event = original.mid(original.indexOf("BEGIN:VEVENT"),
                                              original.indexOf("END:VCALENDAR") - original.indexOf("BEGIN:VEVENT"));
        const QByteArray zone = original.mid(original.indexOf("BEGIN:VTIMEZONE"),
                                             original.indexOf("BEGIN:VEVENT") - original.indexOf("BEGIN:VTIMEZONE"));
        // Confirms that both slices were cut where they should be and end in CRLF, so the search
        // below looks for whole blocks.
        QVERIFY(event.endsWith("END:VEVENT\r\n"));
        QVERIFY(zone.endsWith("END:VTIMEZONE\r\n"));
        // The blocks are looked for inside the text, since the exported file has its own header
        // and may hold other tasks.
        QVERIFY2(text.contains(event), text.constData());
        QVERIFY(text.contains(zone));

        // The peer's copy read back updates the one task.
        seeded->messages.clear();
        skin::setNextFileNames({path});
        command(page.get(), "Importtasks1");
        QTRY_COMPARE(seeded->messages.size(), 1);
        // The space before the 0 keeps "10 added" from passing. The number updated is left open
        // because other tasks of the store may be in the file as well.
        QVERIFY2(seeded->messages.first().text.contains(QStringLiteral(" 0 added, ")),
                 qPrintable(seeded->messages.first().text));
        QCOMPARE(tasksTitled(QStringLiteral("Zahnarzt")).size(), 1);
    }

    void shortcutsAreTheirOwn() {
        QMap<QKeySequence, QString> seen;
        for (QAction* action : page->findChildren<QAction*>()) {
            // Actions without a shortcut are passed over; otherwise their empty sequences would
            // count as a clash with each other.
            if (action->shortcut().isEmpty())
                continue;
            // Two actions with the same keys would make the shortcut ambiguous, and Qt would then
            // trigger neither. The message names the second one found.
            QVERIFY2(!seen.contains(action->shortcut()), qPrintable(action->objectName()));
            seen.insert(action->shortcut(), action->objectName());
        }
        // These are the keys pressOnPage() sends. A shortcut that is missing gives an empty name
        // here and fails too.
        QCOMPARE(seen.value(QKeySequence(QStringLiteral("Ctrl+Shift+I"))), QStringLiteral("Importtasks1"));
        QCOMPARE(seen.value(QKeySequence(QStringLiteral("Ctrl+Shift+E"))), QStringLiteral("Exporttasks1"));
    }
};

QTEST_MAIN(TestCalendarFiles)
#include "tst_calendarfiles.moc"
