// Slot and reminder arithmetic of the calendar and its clock texts.

#include "calendar/TaskSlots.h"

#include "Messages.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace calendar;

// Pins down the arithmetic that turns quarter-hour slots into times, list indexes, pixels and
// texts, and that finds reminder and snooze moments. The functions under test take plain values
// and no database is involved, so most tests are tables: a _data function lists the cases and the
// function of the same name runs once for each. The time zone is shared by the whole process. It
// is set once at the start, and the test that switches it has to put it back, since the expected
// local times depend on it.
class TestTaskSlots : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        // A zone whose clocks change, so that wall-clock arithmetic is told apart from elapsed time.
        qputenv("TZ", "Europe/Berlin");
        // Has to follow the change of TZ, because this call makes the C library read the variable
        // again.
        tzset();
        // Elapsed time across the change differs from the wall clock; otherwise the clock-change rows prove nothing.
        QCOMPARE(QDateTime(QDate(2026, 3, 29), QTime(0, 0)).addSecs(10 * 3600).time(), QTime(11, 0));
    }

    // Minutes are (slot - 1) x 15, so slot 33 gives 32 x 15 = 480. Slot 97 lies past the last
    // quarter and serves only as an end.
    void slotTime_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("minutes");
        QTest::newRow("slot 1 is midnight") << 1 << 0;
        QTest::newRow("slot 33 is 8:00") << 33 << 480;
        QTest::newRow("slot 53 is 13:00") << 53 << 780;
        QTest::newRow("slot 96 is 23:45") << 96 << 1425;
        QTest::newRow("slot 97 is 24:00") << 97 << 1440;
    }
    void slotTime() {
        QFETCH(int, slot);
        QFETCH(int, minutes);
        QCOMPARE(SlotToMinutes(slot), minutes);
        // The time is a fraction of a day: 8:00 is 480 / 1440, a third, and slot 97 gives a full
        // 1.0.
        QCOMPARE(SlotToTime(slot), minutes / 1440.0);
    }

    // The begin list starts at 0:00, so its index is the slot less one. A stored 0 is shown like
    // slot 1.
    void beginIndex_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("stored 0 shows 0:00") << 0 << 0 << "0:00";
        QTest::newRow("slot 1 shows 0:00") << 1 << 0 << "0:00";
        QTest::newRow("slot 2") << 2 << 1 << "0:15";
        QTest::newRow("slot 33") << 33 << 32 << "8:00";
        QTest::newRow("last begin") << 96 << 95 << "23:45";
    }
    void beginIndex() {
        QFETCH(int, slot);
        QFETCH(int, index);
        QFETCH(QString, text);
        QCOMPARE(BeginIndexFromSlot(slot), index);
        // The way back does not restore a stored 0: index 0 gives slot 1, the lowest valid begin.
        QCOMPARE(BeginSlotFromIndex(index), std::max(slot, 1));
        const QStringList entries = BeginListEntries();
        QCOMPARE(entries.size(), 96);
        QCOMPARE(entries.at(index), text);
    }

    // The end list starts at 0:15, because a task lasts at least one slot. Its index is therefore
    // the slot less two: 53 gives 51, and 97 gives 95, the last entry.
    void endIndex_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("first end") << 2 << 0 << "0:15";
        QTest::newRow("slot 53") << 53 << 51 << "13:00";
        QTest::newRow("end of day") << 97 << 95 << "24:00";
    }
    void endIndex() {
        QFETCH(int, slot);
        QFETCH(int, index);
        QFETCH(QString, text);
        QCOMPARE(EndIndexFromSlot(slot), index);
        QCOMPARE(EndSlotFromIndex(index), slot);
        const QStringList entries = EndListEntries();
        QCOMPARE(entries.size(), 96);
        QCOMPARE(entries.at(index), text);
    }

    // A slot is 24 pixels high. The top is 24 x begin, so 33 gives 792, and the height is 24 x
    // (end - begin) - 1, so 33 to 53 gives 480 - 1 = 479. The pixel taken off keeps the block
    // clear of the line at its end.
    void blockGeometry_data() {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::newRow("23:45 to 24:00") << 96 << 97 << 2304 << 23;
        QTest::newRow("0:00 to 0:15") << 1 << 2 << 24 << 23;
        QTest::newRow("8:00 to 13:00") << 33 << 53 << 792 << 479;
        QTest::newRow("whole day") << 1 << 97 << 24 << 2303;
    }
    void blockGeometry() {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, top);
        QFETCH(int, height);
        QCOMPARE(SlotTop(begin), top);
        QCOMPARE(BlockHeight(begin, end), height);
        // The grid's line of clock time t lies at 23 + 96 x hours: the block starts one pixel below the line of its
        // begin and its last row is the row just above the line of its end.
        auto lineOf = [](int slot) { return 23 + qRound(96 * 24 * SlotToTime(slot)); };
        // For 8:00 to 13:00 the lines lie at 23 + 768 = 791 and 23 + 1248 = 1271, so the block
        // fills rows 792 to 1270.
        QCOMPARE(top, lineOf(begin) + 1);
        QCOMPARE(top + height - 1, lineOf(end) - 1);
    }

    void dayColumnLeft() {
        // Columns are 53 pixels apart, starting at 41 for Sunday, which is number 1.
        const QList<int> lefts{41, 94, 147, 200, 253, 306, 359};
        for (int n = 1; n <= 7; ++n)
            QCOMPARE(DayColumnLeft(n), lefts.at(n - 1));
    }

    // The offset is (x - 41) / 53 in integer division. It truncates toward zero, so the labels
    // left of the Sunday column also count as Sunday: -11 gives -52 / 53 = 0, and only -12 gives
    // -53 / 53 = -1. On the right nothing is cut off, and 412 leads to the Sunday after.
    void dateAtColumn_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("daysAfterSunday");
        QTest::newRow("left edge of the time labels") << 0 << 0;
        QTest::newRow("last pixel of the time labels") << 40 << 0;
        QTest::newRow("Sunday column") << 41 << 0;
        QTest::newRow("gap before Monday") << 93 << 0;
        QTest::newRow("Monday column") << 94 << 1;
        QTest::newRow("Saturday column") << 359 << 6;
        QTest::newRow("last Saturday pixel") << 411 << 6;
        QTest::newRow("right of the grid") << 412 << 7;
        QTest::newRow("truncated toward zero") << -11 << 0;
        QTest::newRow("one column left") << -12 << -1;
    }
    void dateAtColumn() {
        QFETCH(int, x);
        QFETCH(int, daysAfterSunday);
        // The Sunday, Wednesday and Saturday of one week must give the same answer, as only the
        // week of the date passed in counts.
        for (const QDate date : {QDate(2026, 12, 13), QDate(2026, 12, 16), QDate(2026, 12, 19)})
            QCOMPARE(DateAtColumn(x, date), QDate(2026, 12, 13).addDays(daysAfterSunday));
    }

    // The begin is a list index, not a slot, so 32 means 8:00 and 33 means 8:15. Units 0, 1 and 2
    // are minutes, hours and days.
    void computeRemindTime_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("beginIndex");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2026, 3, 10);
        QTest::newRow("across midnight") << d << 0 << 10 << 0 << QDateTime(d.addDays(-1), QTime(23, 50));
        QTest::newRow("across New Year") << QDate(2026, 1, 1) << 0 << 1 << 0
                                         << QDateTime(QDate(2025, 12, 31), QTime(23, 59));
        QTest::newRow("quarter past") << d << 33 << 0 << 0 << QDateTime(d, QTime(8, 15));
        QTest::newRow("hours") << d << 32 << 1 << 1 << QDateTime(d, QTime(7, 0));
        QTest::newRow("days") << d << 5 << 2 << 2 << QDateTime(d.addDays(-2), QTime(1, 15));
        // 1000 minutes are 16 hours 40 minutes, which taken from 23:45 leaves 7:05 on the same
        // day.
        QTest::newRow("most minutes") << d << 95 << 1000 << 0 << QDateTime(d, QTime(7, 5));
        QTest::newRow("most days") << d << 0 << 1000 << 2 << QDateTime(d.addDays(-1000), QTime(0, 0));
        QTest::newRow("unknown unit subtracts nothing") << d << 32 << 10 << 3 << QDateTime(d, QTime(8, 0));
        QTest::newRow("negative unit subtracts nothing") << d << 32 << 10 << -1 << QDateTime(d, QTime(8, 0));
        // Clocks go forward at 2:00 on 29 March 2026 in this zone; the reminder keeps the wall-clock time.
        const QDate change(2026, 3, 29);
        // Index 40 is 10:00. Adding ten elapsed hours to midnight would give 11:00 on this day.
        QTest::newRow("day the clocks change") << change << 40 << 0 << 0 << QDateTime(change, QTime(10, 0));
        // One day before 10:00 is 10:00 again, although only 23 hours passed between midnight and
        // midnight on the day of the change.
        QTest::newRow("day after the change") << change.addDays(1) << 40 << 1 << 2 << QDateTime(change, QTime(10, 0));
    }
    void computeRemindTime() {
        QFETCH(QDate, date);
        QFETCH(int, beginIndex);
        QFETCH(int, before);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        const QDateTime result = ComputeRemindTime(date, beginIndex, before, unit);
        QCOMPARE(result, expected);
        // Two QDateTime values are equal when they mark the same instant, even if they show
        // different clock times, so the shown time is compared as well.
        QCOMPARE(result.time(), expected.time());
    }

    // A wall-clock time in a daylight-saving gap does not exist: reminder and snooze moments move forward to the
    // first moment after the gap, and none is left empty, also where a day's midnight does not exist.
    void momentsInAGap_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("beginIndex");
        QTest::addColumn<QDateTime>("snoozedFrom"); // a snooze of 30 minutes from here lands in the same gap
        QTest::addColumn<QTime>("expected");
        const QDate berlin(2026, 3, 29); // 2:00 becomes 3:00
        // Index 10 is 2:30, inside the gap. The snooze starts at 1:30, and the 45 minutes added in
        // momentsInAGap lead to 2:15, also inside it. Both must come out as 3:00. Counting elapsed
        // time would give 3:15 for the snooze.
        QTest::newRow("Berlin 2:30") << QByteArray("Europe/Berlin") << berlin << 10
                                     << QDateTime(berlin, QTime(2, 0).addSecs(-30 * 60)) << QTime(3, 0);
        const QDate santiago(2026, 9, 6); // midnight becomes 1:00
        // The start of 23:45 plus 45 minutes is 0:30, which does not exist on this day, so the
        // snooze ends at 1:00, just like the reminder set for midnight.
        QTest::newRow("Santiago midnight") << QByteArray("America/Santiago") << santiago << 0
                                           << QDateTime(santiago.addDays(-1), QTime(23, 45)) << QTime(1, 0);
    }
    void momentsInAGap() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(int, beginIndex);
        QFETCH(QDateTime, snoozedFrom);
        QFETCH(QTime, expected);
        qputenv("TZ", zone);
        tzset();
        // A failed check returns early, so the zone is put back by a guard. Otherwise the tests
        // that follow would run in the zone of this row.
        const auto restore = qScopeGuard([] {
            qputenv("TZ", "Europe/Berlin");
            tzset();
        });
        // The case needs a time that does not exist.
        QVERIFY(!QDateTime(date, QTime(0, 0).addSecs(beginIndex * 15 * 60)).isValid());
        // With nothing to subtract, the result depends only on how the missing begin time is
        // moved.
        const QDateTime remind = ComputeRemindTime(date, beginIndex, 0, RemindMinutes);
        QVERIFY(remind.isValid());
        QCOMPARE(remind, QDateTime(date, expected));
        // The same moment reached from the day's other reminders: nine hours later is still nine hours later.
        QCOMPARE(ComputeRemindTime(date, 36, 0, RemindMinutes), QDateTime(date, QTime(9, 0)));
        // The start was built in the data function, while the Berlin zone was in force. Rebuilding
        // it from its date and time gives the same wall clock in the zone of this row.
        const QDateTime snoozed = SnoozeTime(QDateTime(snoozedFrom.date(), snoozedFrom.time()), 45, RemindMinutes);
        QVERIFY(snoozed.isValid());
        QCOMPARE(snoozed, QDateTime(date, expected));
    }

    void snoozeTime_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        // Odd seconds and milliseconds show that a snooze keeps them and does not round to the
        // minute.
        const QDateTime late(QDate(2026, 12, 31), QTime(23, 58, 30, 250));
        QTest::newRow("five minutes across New Year")
            << late << 5 << 0 << QDateTime(QDate(2027, 1, 1), QTime(0, 3, 30, 250));
        QTest::newRow("one hour") << late << 1 << 1 << QDateTime(QDate(2027, 1, 1), QTime(0, 58, 30, 250));
        QTest::newRow("two days") << late << 2 << 2 << QDateTime(QDate(2027, 1, 2), QTime(23, 58, 30, 250));
        // A unit outside 0 to 2 adds nothing, so the moment comes back unchanged.
        QTest::newRow("unknown unit") << late << 5 << 9 << late;
        const QDateTime beforeChange(QDate(2026, 3, 28), QTime(10, 0));
        // A day means the same clock time on the next date. Adding 24 elapsed hours would give
        // 11:00.
        QTest::newRow("a day over the clock change")
            << beforeChange << 1 << 2 << QDateTime(QDate(2026, 3, 29), QTime(10, 0));
    }
    void snoozeTime() {
        QFETCH(QDateTime, now);
        QFETCH(int, count);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        const QDateTime result = SnoozeTime(now, count, unit);
        QCOMPARE(result, expected);
        QCOMPARE(result.time(), expected.time());
    }

    // For an ordinary category the style number is the icon plus one. The reserved ids -1 and -2
    // give task10 whatever the icon is, which is why the header case passes a 3.
    void panelStyleName_data() {
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("name");
        QTest::newRow("no category") << -1 << 0 << "task10";
        QTest::newRow("header item") << -2 << 3 << "task10";
        for (int icon = 0; icon <= 9; ++icon)
            QTest::addRow("icon %d", icon) << 7 << icon << QStringLiteral("task%1").arg(icon + 1);
    }
    void panelStyleName() {
        QFETCH(int, classId);
        QFETCH(int, icon);
        QFETCH(QString, name);
        QCOMPARE(PanelStyleName(classId, icon), name);
        // Ties the numeric form to the name, so the two functions cannot drift apart.
        QCOMPARE(QStringLiteral("task%1").arg(PanelStyleNumber(classId, icon)), name);
    }

    // Each slot has three texts: a padded 24-hour one, a 12-hour one that ends in a space, and the
    // unpadded one of the lists. A stored 0 reads like slot 1.
    void clockTexts_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("alarm");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("list");
        QTest::newRow("stored 0") << 0 << "00:00"
                                  << "12:00 am "
                                  << "0:00";
        QTest::newRow("midnight") << 1 << "00:00"
                                  << "12:00 am "
                                  << "0:00";
        QTest::newRow("morning") << 34 << "08:15"
                                 << "08:15 am "
                                 << "8:15";
        // Noon counts as 12:00 pm, and midnight as 12:00 am.
        QTest::newRow("noon") << 49 << "12:00"
                              << "12:00 pm "
                              << "12:00";
        QTest::newRow("afternoon") << 53 << "13:00"
                                   << "01:00 pm "
                                   << "13:00";
        QTest::newRow("last quarter") << 96 << "23:45"
                                      << "11:45 pm "
                                      << "23:45";
        // A full day wraps round to midnight in the first two texts. Only the list text keeps
        // 24:00, which tells the end of a day from its start.
        QTest::newRow("end of day is a whole day") << 97 << "00:00"
                                                   << "12:00 am "
                                                   << "24:00";
    }
    void clockTexts() {
        QFETCH(int, slot);
        QFETCH(QString, alarm);
        QFETCH(QString, hint);
        QFETCH(QString, list);
        QCOMPARE(AlarmClockText(slot), alarm);
        QCOMPARE(HintClockText(slot), hint);
        QCOMPARE(SlotListText(slot), list);
    }

    void dateTexts() {
        // The locale is passed in, so the expected month names do not depend on the settings of
        // the machine.
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(RemindMomentText(QDateTime(QDate(2026, 3, 9), QTime(23, 50, 5)), english),
                 QStringLiteral("March 9, 2026  23:50:05"));
        QCOMPARE(RemindMomentText(QDateTime(QDate(2026, 12, 15), QTime(8, 5)), english),
                 QStringLiteral("December 15, 2026  08:05:00"));
        // An invalid moment gives an empty text, so callers need no check of their own before
        // showing it.
        QCOMPARE(RemindMomentText(QDateTime(), english), QString());
        QCOMPARE(MonthCaptionText(QDate(2026, 1, 31), english), QStringLiteral("January, 2026"));
        // Only the month name follows the locale; the comma and the order of the parts stay the
        // same.
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(MonthCaptionText(QDate(2026, 3, 1), german), QStringLiteral("März, 2026"));
    }
};

// As the Q_OBJECT class is defined in this source file, the moc output is included below and
// compiled with it.
QTEST_MAIN(TestTaskSlots)
#include "tst_taskslots.moc"
