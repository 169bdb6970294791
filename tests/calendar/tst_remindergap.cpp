// Reminder moments that the local clocks skip. The whole run keeps the clocks of Europe/Berlin, where 2:00 on
// 28 March 2027 becomes 3:00: a reminder stored for 2:50 that day (by another program, or in another zone) fires at
// the first tick at or after 3:00, and the task reads as armed for that moment meanwhile.

#include "calendar/Reminders.h"
#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Messages.h"
#include "SeededStore.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using namespace calendar;

namespace {

const QDate GapDay(2027, 3, 28);
const QString InGap = QStringLiteral("2027-03-28 02:50:00.000");

QDateTime local(const QDate& day, const QTime& time) {
    return QDateTime(day, time);
}

} // namespace

class TestReminderGap : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> fixture;
    TdatMain* data = nullptr;

    // A task armed for a stored text, written as it stands.
    qint64 addStoredReminder(const QString& stored) {
        const qint64 id = data->tbTask.append({{QStringLiteral("classId"), 1},
                                               {QStringLiteral("task_Title"), QStringLiteral("Early train")},
                                               {QStringLiteral("time_Date"), GapDay},
                                               {QStringLiteral("time_Begin"), 13},
                                               {QStringLiteral("time_End"), 15},
                                               {QStringLiteral("remind_Need"), true},
                                               {QStringLiteral("remind_Time"), local(GapDay, QTime(4, 0))}});
        data->dbMain.db().exec(QStringLiteral("UPDATE Task SET remind_Time = '%1' WHERE Id = %2").arg(stored).arg(id));
        return id;
    }

    bool armed(qint64 id) { return data->tbTask.byId(id)->value(QStringLiteral("remind_Need")).toBool(); }

    void startAt(const QDateTime& start) {
        fixture = std::make_unique<testsupport::SeededStore>(start);
        data = &fixture->data();
        data->tbTask.open();
        // The seeded demonstration task is due at the start; only the task of the test rings here.
        data->tbTask.update(1, {{QStringLiteral("remind_Need"), false}});
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        skin::applySkin(*qApp);
        // The case exists only where the clocks skip that time.
        QVERIFY(!local(GapDay, QTime(2, 50)).isValid());
        QCOMPARE(local(GapDay, QTime(3, 0)).offsetFromUtc(), 7200);
        QCOMPARE(local(GapDay, QTime(1, 59, 59, 999)).addMSecs(1), local(GapDay, QTime(3, 0)));
    }

    void cleanup() {
        const QList<skin::Message> messages = fixture != nullptr ? fixture->messages : QList<skin::Message>();
        data = nullptr;
        fixture.reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.isEmpty() ? QString() : messages.first().text));
    }

    void storedTexts_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("in the gap") << InGap << local(GapDay, QTime(3, 0));
        QTest::newRow("gap's first minute, T, no fraction")
            << QStringLiteral("2027-03-28T02:00:00") << local(GapDay, QTime(3, 0));
        QTest::newRow("gap's last second") << QStringLiteral("2027-03-28 02:59:59") << local(GapDay, QTime(3, 0));
        QTest::newRow("just before the gap")
            << QStringLiteral("2027-03-28 01:59:00.000") << local(GapDay, QTime(1, 59));
        QTest::newRow("after the gap") << QStringLiteral("2027-03-28 03:10:00.000") << local(GapDay, QTime(3, 10));
        QTest::newRow("no clock time") << QStringLiteral("2027-03-28 2:50") << QDateTime();
        QTest::newRow("garbage") << QStringLiteral("2027-03-28 later") << QDateTime();
    }
    // The reminder list and the task's record read the same moment.
    void storedTexts() {
        QFETCH(QString, stored);
        QFETCH(QDateTime, moment);
        startAt(local(GapDay, QTime(1, 0)));
        const qint64 id = addStoredReminder(stored);
        const TaskRecord task = *loadTask(*data, id);
        QCOMPARE(task.remindNeed, moment.isValid());
        QCOMPARE(task.remindTime, moment);
        ReminderList list;
        QVERIFY(list.Load(*data));
        QCOMPARE(list.contains(id), moment.isValid());
        if (moment.isValid())
            QCOMPARE(list.at(0).moment, moment);
    }

    void firesWhenTheGapEnds_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QList<QDateTime>>("quietTicks");
        QTest::addColumn<QDateTime>("ringingTick");
        QTest::newRow("running through the night")
            << local(GapDay, QTime(1, 0))
            << QList<QDateTime>{local(GapDay, QTime(1, 50)), local(GapDay, QTime(1, 59, 59))}
            << local(GapDay, QTime(3, 0));
        QTest::newRow("two seconds late")
            << local(GapDay, QTime(1, 59, 58)) << QList<QDateTime>{local(GapDay, QTime(1, 59, 59, 999))}
            << local(GapDay, QTime(3, 0, 1));
        // Started after the moment: it is overdue and rings at the first tick.
        QTest::newRow("a later start") << local(GapDay, QTime(9, 0)) << QList<QDateTime>{}
                                       << local(GapDay, QTime(9, 0, 2));
        QTest::newRow("a start days later") << local(GapDay.addDays(3), QTime(12, 0)) << QList<QDateTime>{}
                                            << local(GapDay.addDays(3), QTime(12, 0, 2));
    }
    void firesWhenTheGapEnds() {
        QFETCH(QDateTime, start);
        QFETCH(QList<QDateTime>, quietTicks);
        QFETCH(QDateTime, ringingTick);
        startAt(start);
        const qint64 id = addStoredReminder(InGap);
        ReminderList list;
        QVERIFY(list.Load(*data));
        ReminderTicker ticker(list, *data);
        ticker.setPause(0);
        QSignalSpy due(&ticker, &ReminderTicker::alarmDue);
        for (const QDateTime& quiet : quietTicks) {
            fixture->clock = quiet;
            ticker.Tick(nullptr);
            QTRY_VERIFY(!ticker.isRunning());
            QCOMPARE(due.size(), 0);
            QVERIFY(armed(id));
        }
        fixture->clock = ringingTick;
        ticker.Tick(nullptr);
        QTRY_VERIFY(!ticker.isRunning());
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.first().first().toLongLong(), id);
        QVERIFY(!armed(id));
        // Disarmed, it does not ring again, at this load or the next.
        QVERIFY(list.Load(*data));
        QVERIFY(!list.contains(id));
        fixture->clock = ringingTick.addSecs(2);
        ticker.Tick(nullptr);
        QTRY_VERIFY(!ticker.isRunning());
        QCOMPARE(due.size(), 1);
    }
};

int main(int argc, char** argv) {
    // Before anything reads the local zone.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QApplication app(argc, argv);
    TestReminderGap test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remindergap.moc"
