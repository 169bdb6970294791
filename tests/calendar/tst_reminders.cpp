// The reminder list and its tick against a real seeded personal database, with a clock the test sets: which
// reminders are listed, when the list reloads itself, and the walk over due reminders that opens one alarm window
// each, pauses between them without blocking and disarms what it has alarmed.

#include "calendar/AlarmSounds.h"
#include "calendar/Reminders.h"
#include "calendar/TaskRecord.h"
#include "calendar/frm_Alarm.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Messages.h"
#include "SeededStore.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using namespace calendar;
using namespace skin;

namespace {

const QDateTime Start(QDate(2026, 3, 10), QTime(9, 0));

} // namespace

class TestReminders : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> fixture;
    TdatMain* data = nullptr;

    qint64 addTask(const QDateTime& moment, bool armed = true, const QString& title = QStringLiteral("Task")) {
        return data->tbTask.append({{QStringLiteral("classId"), 1},
                                    {QStringLiteral("task_Title"), title},
                                    {QStringLiteral("time_Date"), moment.date()},
                                    {QStringLiteral("time_Begin"), 33},
                                    {QStringLiteral("time_End"), 37},
                                    {QStringLiteral("remind_Need"), armed},
                                    {QStringLiteral("remind_Time"), moment},
                                    {QStringLiteral("remind_Sound"), 2}});
    }

    bool armed(qint64 id) { return data->tbTask.byId(id)->value(QStringLiteral("remind_Need")).toBool(); }

    static QList<TfrmAlarm*> alarmWindows() {
        QList<TfrmAlarm*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* alarm = qobject_cast<TfrmAlarm*>(w); alarm != nullptr && alarm->isVisible())
                found << alarm;
        return found;
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        applySkin(*qApp);
        calendar::AlarmSoundPlayer::instance().setSink([](int, const QString&) {});
    }

    void init() {
        fixture = std::make_unique<testsupport::SeededStore>(Start);
        data = &fixture->data();
        data->tbTask.open();
    }

    // No walk over reminders shows a message box.
    void cleanup() {
        for (TfrmAlarm* alarm : alarmWindows())
            delete alarm;
        const QList<Message> messages = fixture->messages;
        data = nullptr;
        fixture.reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.isEmpty() ? QString() : messages.first().text));
    }

    // The seeded demonstration task is armed with the moment of its creation, so it is due at once.
    void seededDemoIsListed() {
        ReminderList list;
        QVERIFY(list.Load(*data));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).moment, Start);
        QCOMPARE(list.firstDue(Start), 0);
    }

    void listing_data() {
        QTest::addColumn<qint64>("offsetSeconds");
        QTest::addColumn<bool>("armedRow");
        QTest::addColumn<bool>("listed");
        QTest::newRow("overdue by two days") << qint64(-2 * 86400) << true << true;
        QTest::newRow("due now") << qint64(0) << true << true;
        QTest::newRow("due in a day less a second") << qint64(86399) << true << true;
        QTest::newRow("due in exactly a day") << qint64(86400) << true << true;
        QTest::newRow("due in a day and a second") << qint64(86401) << true << false;
        QTest::newRow("overdue but unarmed") << qint64(-3600) << false << false;
        QTest::newRow("due soon but unarmed") << qint64(60) << false << false;
    }

    void listing() {
        QFETCH(qint64, offsetSeconds);
        QFETCH(bool, armedRow);
        QFETCH(bool, listed);
        const QList<store::Record> seeded = data->tbTask.rows();
        data->tbTask.update(seeded.first().value(QStringLiteral("Id")).toLongLong(),
                            {{QStringLiteral("remind_Need"), false}});
        const QDateTime moment = Start.addSecs(offsetSeconds);
        const qint64 id = addTask(moment, armedRow);
        ReminderList list;
        QVERIFY(list.Load(*data));
        QCOMPARE(list.contains(id), listed);
        QCOMPARE(list.count(), listed ? 1 : 0);
        if (listed) {
            QCOMPARE(list.at(0).id, id);
            QCOMPARE(list.at(0).moment, moment);
            QCOMPARE(list.firstDue(Start) == 0, offsetSeconds <= 0);
        }
    }

    // Moments written by a person or another tool, in any ISO 8601 form, are read; one that cannot be read arms
    // nothing, so it never fires, at this load or any later one.
    void storedMomentForms_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("moment");
        const QDate day = Start.date();
        QTest::newRow("own form") << day.toString(Qt::ISODate) + QStringLiteral(" 08:30:00.250")
                                  << QDateTime(day, QTime(8, 30, 0, 250));
        QTest::newRow("no fraction, blank")
            << day.toString(Qt::ISODate) + QStringLiteral(" 08:30:00") << QDateTime(day, QTime(8, 30));
        QTest::newRow("T, no fraction") << day.toString(Qt::ISODate) + QStringLiteral("T08:30:00")
                                        << QDateTime(day, QTime(8, 30));
        QTest::newRow("T, fraction") << day.toString(Qt::ISODate) + QStringLiteral("T08:30:00.5")
                                     << QDateTime(day, QTime(8, 30, 0, 500));
        QTest::newRow("minutes only") << day.toString(Qt::ISODate) + QStringLiteral("T08:30")
                                      << QDateTime(day, QTime(8, 30));
        QTest::newRow("empty") << QString() << QDateTime();
        QTest::newRow("year 10000, sorted before 9999") << QStringLiteral("10000-01-01 00:00:00.000") << QDateTime();
        QTest::newRow("garbage, sorted first") << QStringLiteral("0 o'clock") << QDateTime();
    }

    void storedMomentForms() {
        QFETCH(QString, stored);
        QFETCH(QDateTime, moment);
        data->tbTask.update(1, {{QStringLiteral("remind_Need"), false}});
        const qint64 id = addTask(Start);
        data->dbMain.db().exec(QStringLiteral("UPDATE Task SET remind_Time = '%1' WHERE Id = %2")
                                   .arg(QString(stored).replace(QLatin1Char('\''), QStringLiteral("''")))
                                   .arg(id));
        const TaskRecord task = *loadTask(*data, id);
        QCOMPARE(task.remindNeed, moment.isValid());
        QCOMPARE(task.remindTime, moment);
        ReminderList list;
        for (int load = 0; load < 2; ++load) {
            QVERIFY(list.Load(*data));
            QCOMPARE(list.contains(id), moment.isValid());
            QCOMPARE(list.firstDue(Start.addDays(1)) >= 0, moment.isValid());
        }
    }

    // More reminders than entries: the soonest are kept, in the order they fall due.
    void capacityKeepsTheSoonest() {
        QList<qint64> ids; // ids[k] falls due k minutes after the start, added latest first
        for (int k = 299; k >= 0; --k)
            ids.prepend(addTask(Start.addSecs(60 * k)));
        ReminderList list;
        QVERIFY(list.Load(*data));
        QCOMPARE(list.count(), ReminderList::Capacity);
        // Entry 0 is the seeded demonstration task, due at the start like ids[0] but added before it.
        QCOMPARE(list.at(0).id, data->tbTask.rows().first().value(QStringLiteral("Id")).toLongLong());
        for (int i = 1; i < ReminderList::Capacity; ++i)
            QCOMPARE(list.at(i).id, ids[i - 1]);
        QVERIFY(!list.contains(ids[ReminderList::Capacity - 1]));
    }

    void needsReload_data() {
        QTest::addColumn<QDateTime>("loaded");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("reload");
        const QDateTime late(QDate(2026, 3, 10), QTime(23, 30));
        QTest::newRow("just loaded") << Start << Start << false;
        QTest::newRow("an hour less a second") << Start << Start.addSecs(3599) << false;
        QTest::newRow("an hour") << Start << Start.addSecs(3600) << true;
        QTest::newRow("next day, half an hour later") << late << late.addSecs(1801) << true;
        QTest::newRow("same day, half an hour later") << late << late.addSecs(1799) << false;
        QTest::newRow("clock went back") << Start << Start.addSecs(-1) << true;
    }

    void needsReload() {
        QFETCH(QDateTime, loaded);
        QFETCH(QDateTime, now);
        QFETCH(bool, reload);
        ReminderList list;
        QVERIFY(list.NeedsReload(loaded));
        fixture->clock = loaded;
        QVERIFY(list.Load(*data));
        QCOMPARE(list.loadedAt(), loaded);
        QCOMPARE(list.NeedsReload(now), reload);
    }

    // Two reminders due together open a window each, the second after the pause; meanwhile the event loop runs,
    // the timer stays stopped and a tick that comes in between starts nothing. At the end both rows are disarmed
    // and the timer runs again.
    void twoDueTogether() {
        const QList<store::Record> seeded = data->tbTask.rows();
        data->tbTask.remove(seeded.first().value(QStringLiteral("Id")).toLongLong());
        const qint64 first = addTask(Start.addSecs(-60), true, QStringLiteral("First"));
        const qint64 second = addTask(Start.addSecs(-60), true, QStringLiteral("Second"));
        ReminderList list;
        QVERIFY(list.Load(*data));
        ReminderTicker ticker(list, *data);
        QCOMPARE(ticker.pause(), ReminderTicker::DefaultPause);
        QCOMPARE(ReminderTicker::DefaultPause, 1000);
        ticker.setPause(150);
        QStringList events;
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 id) {
            events << QStringLiteral("alarm %1").arg(id);
            auto* alarm = new TfrmAlarm;
            QVERIFY(alarm->ShowAlarm(id));
        });
        QSignalSpy finished(&ticker, &ReminderTicker::finished);
        QTimer timer;
        timer.setInterval(2000);
        timer.start();

        ticker.Tick(&timer);
        QCOMPARE(events, QStringList{QStringLiteral("alarm %1").arg(first)});
        QVERIFY(!timer.isActive());
        QVERIFY(ticker.isRunning());
        QVERIFY(!armed(first)); // disarmed as soon as its window is open, so a snooze within the pause stays
        QVERIFY(armed(second));
        QTimer::singleShot(0, this, [&] { events << QStringLiteral("event loop"); });
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, 100);
        ticker.Tick(&timer); // a tick in between starts nothing
        QVERIFY(!timer.isActive());

        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 2000);
        QCOMPARE(events, (QStringList{QStringLiteral("alarm %1").arg(first), QStringLiteral("event loop"),
                                      QStringLiteral("alarm %1").arg(second)}));
        QVERIFY(!armed(first));
        QVERIFY(!timer.isActive());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(alarmWindows().size(), 2);

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        QVERIFY(timer.isActive());
        QVERIFY(!ticker.isRunning());
        QVERIFY(!armed(second));
        QCOMPARE(list.count(), 0);
        QCOMPARE(events.size(), 3);
    }

    // A reload as an alarm opens lists that alarm's task again (it is still armed then); it is not repeated.
    void reloadDuringPauseRepeatsNothing() {
        const qint64 demo = data->tbTask.rows().first().value(QStringLiteral("Id")).toLongLong();
        ReminderList list;
        QVERIFY(list.Load(*data));
        ReminderTicker ticker(list, *data);
        ticker.setPause(20);
        QList<qint64> alarms;
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 id) {
            alarms << id;
            QVERIFY(list.Load(*data));
            QVERIFY(list.contains(id));
        });
        QSignalSpy finished(&ticker, &ReminderTicker::finished);
        ticker.Tick(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        QCOMPARE(alarms, QList<qint64>{demo});
        QVERIFY(!armed(demo));
    }

    // While a transaction is open (an import waiting for an answer), an alarm due waits: a disarm written then
    // would be undone with the transaction. It comes once the transaction ends.
    void alarmWaitsForAnOpenTransaction() {
        const qint64 demo = data->tbTask.rows().first().value(QStringLiteral("Id")).toLongLong();
        ReminderList list;
        QVERIFY(list.Load(*data));
        ReminderTicker ticker(list, *data);
        ticker.setPause(20);
        QList<qint64> alarms;
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 id) { alarms << id; });
        QSignalSpy finished(&ticker, &ReminderTicker::finished);
        {
            store::Transaction open(data->dbMain.db());
            ticker.Tick(nullptr);
            QTest::qWait(100);
            QVERIFY(alarms.isEmpty());
            QVERIFY(ticker.isRunning());
        } // undone
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        QCOMPARE(alarms, QList<qint64>{demo});
        QVERIFY(!armed(demo));
    }

    // The entry of a deleted task goes without an alarm; the rest of the walk goes on.
    void deletedTaskDropped() {
        const QList<store::Record> seeded = data->tbTask.rows();
        const qint64 gone = seeded.first().value(QStringLiteral("Id")).toLongLong();
        const qint64 later = addTask(Start.addSecs(30));
        ReminderList list;
        QVERIFY(list.Load(*data));
        QCOMPARE(list.count(), 2);
        data->tbTask.remove(gone);
        ReminderTicker ticker(list, *data);
        ticker.setPause(10);
        QList<qint64> alarms;
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 id) { alarms << id; });
        QTimer timer;
        ticker.Tick(&timer);
        // Nothing else was due: the walk ended at once.
        QVERIFY(alarms.isEmpty());
        QVERIFY(!ticker.isRunning());
        QVERIFY(timer.isActive());
        QCOMPARE(list.ids(), QList<qint64>{later});
        QCOMPARE(data->tbTask.count(), 1);
        QCOMPARE(alarmWindows().size(), 0);
    }

    // A reminder set 30 hours ahead is not in the list loaded at the start; ticking every ten minutes, with nothing
    // else reloading the list, it still fires at the first tick at or after its moment, and only then.
    void farReminderFiresOnTime() {
        const qint64 demo = data->tbTask.rows().first().value(QStringLiteral("Id")).toLongLong();
        data->tbTask.update(demo, {{QStringLiteral("remind_Need"), false}});
        const QDateTime due = Start.addSecs(30 * 3600);
        const qint64 id = addTask(due);
        ReminderList list;
        QVERIFY(list.Load(*data));
        QVERIFY(!list.contains(id));
        ReminderTicker ticker(list, *data);
        ticker.setPause(0);
        QDateTime& clock = fixture->clock;
        QList<QDateTime> fired;
        connect(&ticker, &ReminderTicker::alarmDue, this, [&](qint64 alarmed) {
            QCOMPARE(alarmed, id);
            fired << clock;
        });
        for (clock = Start.addSecs(600); clock <= Start.addSecs(31 * 3600); clock = clock.addSecs(600)) {
            ticker.Tick(nullptr);
            QTRY_VERIFY(!ticker.isRunning());
        }
        QCOMPARE(fired, QList<QDateTime>{due});
        QVERIFY(!armed(id));
    }
};

QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
