// The task editor on tasks that came from iCalendar files, driven as a user would against a real seeded database:
// the reminder keeps the item's own moment through a save, counts from the item's own start when its lead changes,
// and the editor names what the original holds beyond the row.

#include "calendar/ICalendar.h"
#include "calendar/IcsKept.h"
#include "calendar/TaskInterchange.h"
#include "calendar/TaskSlots.h"
#include "calendar/TaskStore.h"
#include "calendar/sfrm_TaskEdit.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Messages.h"
#include "Parts.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <ctime>

using namespace calendar;
using testsupport::part;

namespace {

const QDateTime Now(QDate(2026, 7, 1), QTime(12, 0));
const IcsRange Year2026{QDate(2026, 1, 1), QDate(2026, 12, 31)};
const QString Khal = QStringLiteral("5TQSOJ2DKKFGFDS8PZQ8YX7QRS3IUOPPUBMA@khal");

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/calendar/ics/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The unfolded line of the item that begins with prefix.
QByteArray lineOf(const QByteArray& file, const QString& uid, const QByteArray& prefix) {
    for (const RawComponent& c : rawComponents(file, 1)) {
        QByteArray text = c.text;
        text.replace("\r\n ", "").replace("\n ", "").replace("\r\n", "\n");
        if (!text.contains("UID:" + uid.toLatin1()))
            continue;
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith(prefix))
                return line;
    }
    return {};
}

} // namespace

class TestKeptEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    TdatMain* data = nullptr;

    void importFile(const QByteArray& text) {
        const IcsReading reading = readICalendar(text, QStringLiteral("peer.ics"), Year2026);
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QVERIFY(importTasks(*data, reading).added > 0);
    }

    qint64 taskOf(const QString& uid) {
        const QHash<qint64, TaskPieceRow> pieces = loadTaskPieces(*data);
        for (auto it = pieces.begin(); it != pieces.end(); ++it)
            if (it->uid == uid)
                return it.key();
        return 0;
    }

    QByteArray exportAll() {
        QList<IcsWritten> written;
        const QByteArray text = writeICalendar(tasksForExport(*data, std::nullopt), {}, &written);
        keepExported(*data, written);
        return text;
    }

    static void open(TsfrmTaskEdit& dialog, qint64 id) {
        QVERIFY(dialog.PrepareEditTask(id));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    static void typeSubject(QWidget* dialog, const QString& text) {
        part<QTabWidget>(dialog, "pgTaskEditor")->setCurrentIndex(0);
        auto* box = part<QPlainTextEdit>(dialog, "editSubject");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    static void setSpin(QWidget* dialog, const char* name, int value) {
        part<QTabWidget>(dialog, "pgTaskEditor")->setCurrentIndex(1);
        auto* spin = part<QSpinBox>(dialog, name);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }

    static void choose(QWidget* dialog, const char* name, int index) {
        part<QTabWidget>(dialog, "pgTaskEditor")->setCurrentIndex(1);
        auto* box = part<QComboBox>(dialog, name);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), index);
    }

    static void save(TsfrmTaskEdit& dialog) {
        QTest::mouseClick(part<QPushButton>(&dialog, "btnSave"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        testsupport::isolateEnvironment();
        skin::applySkin(*qApp);
    }

    void init() {
        seeded = std::make_unique<testsupport::SeededStore>(Now);
        data = &seeded->data();
        data->tbTask.open();
        data->tbTaskClass.open();
    }

    void cleanup() {
        data = nullptr;
        seeded.reset();
    }

    // khal's event at 9:10 Berlin rings 30 minutes before, at 8:40, though the row shows 9:00. A save that changes
    // only the title keeps 8:40 and the item's TRIGGER; a new lead counts from 9:10 while the task stays where the
    // item put it, as the peer counts the TRIGGER written out; once the task is moved, from the begin shown.
    void theReminderKeepsTheItemsOwnMoment() {
        importFile(fixture("khal.ics"));
        const qint64 id = taskOf(Khal);
        QVERIFY(id > 0);
        const QDateTime ringing(QDate(2026, 7, 10), QTime(8, 40));
        QCOMPARE(loadTask(*data, id)->remindTime, ringing);
        {
            TsfrmTaskEdit dialog;
            open(dialog, id);
            QCOMPARE(dialog.pendingRemindTime(), ringing);
            typeSubject(&dialog, QStringLiteral("Zahnarzt, Kontrolle"));
            save(dialog);
        }
        TaskRecord saved = *loadTask(*data, id);
        QCOMPARE(saved.title, QStringLiteral("Zahnarzt, Kontrolle"));
        QCOMPARE(saved.remindTime, ringing);
        QVERIFY(saved.remindNeed);
        QByteArray out = exportAll();
        QCOMPARE(lineOf(out, Khal, "SUMMARY"), QByteArray("SUMMARY;LANGUAGE=de:Zahnarzt\\, Kontrolle"));
        QCOMPARE(lineOf(out, Khal, "TRIGGER"), QByteArray("TRIGGER:-PT30M"));
        QCOMPARE(lineOf(out, Khal, "DTSTART"), QByteArray("DTSTART;TZID=Europe/Berlin:20260710T091000"));

        // A lead of 20 minutes, the task where it was: 8:50, and the same moment read back from the file.
        {
            TsfrmTaskEdit dialog;
            open(dialog, id);
            setSpin(&dialog, "editBefore", 20);
            QCOMPARE(dialog.pendingRemindTime(), QDateTime(QDate(2026, 7, 10), QTime(8, 50)));
            save(dialog);
        }
        QCOMPARE(loadTask(*data, id)->remindTime, QDateTime(QDate(2026, 7, 10), QTime(8, 50)));
        out = exportAll();
        QCOMPARE(lineOf(out, Khal, "TRIGGER"), QByteArray("TRIGGER:-PT20M"));
        int readBack = 0;
        for (const IcsTask& t : readICalendar(out, {}, Year2026).tasks) {
            if (t.uid != Khal)
                continue;
            QCOMPARE(t.task.remindTime, QDateTime(QDate(2026, 7, 10), QTime(8, 50)));
            ++readBack;
        }
        QCOMPARE(readBack, 1);

        // Moved to 10:00: the lead counts from 10:00, and the file's new start is 10:00 too.
        {
            TsfrmTaskEdit dialog;
            open(dialog, id);
            choose(&dialog, "cbTimeBegin", 40);
            setSpin(&dialog, "editBefore", 15);
            QCOMPARE(dialog.pendingRemindTime(), QDateTime(QDate(2026, 7, 10), QTime(9, 45)));
            save(dialog);
        }
        out = exportAll();
        QCOMPARE(lineOf(out, Khal, "DTSTART"), QByteArray("DTSTART;TZID=Europe/Berlin:20260710T100000"));
        QCOMPARE(lineOf(out, Khal, "TRIGGER"), QByteArray("TRIGGER:-PT15M"));
    }

    // The General page names what the original holds beyond the row, on a line of its own below the content that
    // covers no control; a screen reader says what it shows. A task made here shows no such line.
    void theEditorNamesWhatTheOriginalHolds_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("line");
        QTest::newRow("khal") << fixture("khal.ics") << Khal
                              << QStringLiteral("more in the original: location, 1 more category");
        QTest::newRow("Google") << fixture("google.ics") << QStringLiteral("0f3kq8v1l5u7a2bq9m4r6s8t0c@google.com")
                                << QStringLiteral("more in the original: 2 attendees");
        QByteArray full = fixture("khal.ics");
        full.replace("END:VALARM\r\n", "END:VALARM\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
                                       "ATTACH:https://example.com/plan.pdf\r\nURL:https://example.com\r\n");
        QTest::newRow("everything") << full << Khal
                                    << QStringLiteral("more in the original: location, 1 more category, link, 1 "
                                                      "attachment, 1 more alarm");
    }
    void theEditorNamesWhatTheOriginalHolds() {
        QFETCH(QByteArray, file);
        QFETCH(QString, uid);
        QFETCH(QString, line);
        importFile(file);
        const qint64 id = taskOf(uid);
        QVERIFY(id > 0);
        TsfrmTaskEdit dialog;
        open(dialog, id);
        auto* label = part<QLabel>(&dialog, "lblKeptExtras");
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), line);
        QCOMPARE(label->accessibleName(), line);
        // The whole text is on the page, and no control lies under it.
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        const QRect place(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        int others = 0;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (w == label || !w->isVisible() || w->isAncestorOf(label) || qobject_cast<QTabWidget*>(w) != nullptr)
                continue;
            // The page's background picture lies under everything.
            if (w->objectName().isEmpty() || w->objectName() == QStringLiteral("lblBackGround"))
                continue;
            const QRect other(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            QVERIFY2(!place.intersects(other), qPrintable(w->objectName()));
            ++others;
        }
        QVERIFY(others >= 8);

        const qint64 made = seeded->addTask(QDate(2026, 7, 14), 37, 41, QStringLiteral("Made here"), 1);
        TsfrmTaskEdit plain;
        open(plain, made);
        QVERIFY(!part<QLabel>(&plain, "lblKeptExtras")->isVisible());
        QVERIFY(part<QLabel>(&plain, "lblKeptExtras")->text().isEmpty());
    }
};

QTEST_MAIN(TestKeptEdit)
#include "tst_keptedit.moc"
