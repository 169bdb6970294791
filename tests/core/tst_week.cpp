// The Sunday-to-Saturday week shared by the calendar and the biorhythm chart.

#include "core/Week.h"

#include <QtTest>

using namespace core;

// Runs tables of dates through WeekdayNumber, WeekStart, WeekEnd and SameWeek. The rows sit on the
// borders where a Sunday week, an ISO week and a calendar year disagree.
class TestWeek : public QObject {
    Q_OBJECT

private slots:
    void week_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QDate>("sunday");
        QTest::addColumn<QDate>("saturday");
        // Sunday is 1 and Saturday 7, whereas QDate::dayOfWeek counts from Monday as 1 to Sunday
        // as 7.
        QTest::newRow("Sunday") << QDate(2026, 12, 13) << 1 << QDate(2026, 12, 13) << QDate(2026, 12, 19);
        QTest::newRow("Monday") << QDate(2026, 12, 14) << 2 << QDate(2026, 12, 13) << QDate(2026, 12, 19);
        QTest::newRow("Saturday") << QDate(2026, 12, 19) << 7 << QDate(2026, 12, 13) << QDate(2026, 12, 19);
        // The first and last day are not cut at the year: the week of Wednesday 31 December runs
        // on to 3 January.
        QTest::newRow("across New Year") << QDate(2025, 12, 31) << 4 << QDate(2025, 12, 28) << QDate(2026, 1, 3);
        QTest::newRow("leap day") << QDate(2028, 2, 29) << 3 << QDate(2028, 2, 27) << QDate(2028, 3, 4);
    }
    void week() {
        QFETCH(QDate, date);
        QFETCH(int, weekday);
        QFETCH(QDate, sunday);
        QFETCH(QDate, saturday);
        QCOMPARE(WeekdayNumber(date), weekday);
        QCOMPARE(WeekStart(date), sunday);
        QCOMPARE(WeekEnd(date), saturday);
    }

    void sameWeek_data() {
        QTest::addColumn<QDate>("a");
        QTest::addColumn<QDate>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("same day") << QDate(2026, 12, 16) << QDate(2026, 12, 16) << true;
        QTest::newRow("Sunday and Saturday") << QDate(2026, 12, 13) << QDate(2026, 12, 19) << true;
        QTest::newRow("Sunday and Monday") << QDate(2026, 12, 13) << QDate(2026, 12, 14) << true;
        QTest::newRow("Saturday and next Sunday") << QDate(2026, 12, 19) << QDate(2026, 12, 20) << false;
        // ISO weeks end on Sunday, so 7 to 13 December is one ISO week, yet these two days belong
        // to different weeks here.
        QTest::newRow("Saturday and Sunday of one ISO week") << QDate(2026, 12, 12) << QDate(2026, 12, 13) << false;
        // WeekStart gives 28 December for both dates, but SameWeek also separates the years.
        QTest::newRow("week across New Year") << QDate(2025, 12, 28) << QDate(2026, 1, 1) << false;
        QTest::newRow("New Year week, reversed") << QDate(2026, 1, 1) << QDate(2025, 12, 28) << false;
        QTest::newRow("days after New Year") << QDate(2026, 1, 1) << QDate(2026, 1, 3) << true;
        // Both dates have ISO week number 1, the second as part of 2026, so comparing year and
        // week number alone would wrongly match.
        QTest::newRow("week 1 at both ends of a year") << QDate(2025, 1, 1) << QDate(2025, 12, 30) << false;
        QTest::newRow("same week number a year apart") << QDate(2025, 6, 11) << QDate(2026, 6, 10) << false;
    }
    void sameWeek() {
        QFETCH(QDate, a);
        QFETCH(QDate, b);
        QFETCH(bool, same);
        QCOMPARE(SameWeek(a, b), same);
    }
};

QTEST_MAIN(TestWeek)
#include "tst_week.moc"
