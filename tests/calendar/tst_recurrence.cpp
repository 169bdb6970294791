// How a series repeats: its rule as the editor sets it, as RRULE text and in words, and the occurrences in a range.

#include "calendar/Recurrence.h"

#include <QtTest>

using namespace calendar;

namespace {

// Looked up by its IANA name, which gives an invalid zone where the system lacks the data;
// initTestCase() checks for that first.
const QTimeZone Berlin("Europe/Berlin");

QDateTime berlin(int y, int m, int d, int h, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Berlin);
}

Series seriesOf(const QDateTime& start, const QByteArray& rrule, qint64 seconds = 3600) {
    Series s;
    s.start = start;
    s.seconds = seconds;
    s.rrule = rrule;
    return s;
}

// Takes the date in whatever zone each start carries. The rule table compares morning hours, for
// which the day is the same in Berlin and on UTC.
QList<QDate> daysOf(const QList<QDateTime>& starts) {
    QList<QDate> days;
    for (const QDateTime& s : starts)
        days << s.date();
    return days;
}

// The weekdays may come in any order, since the rule's text lists them from Monday on. The end is
// left at its default, which a caller can change afterwards.
RepeatRule weeklyOn(QList<Qt::DayOfWeek> days, int interval = 1) {
    RepeatRule r;
    r.frequency = RepeatRule::Frequency::Weekly;
    r.weekdays = days;
    r.interval = interval;
    return r;
}

} // namespace

// Lets a rule travel through QVariant, which the test table's columns and QFETCH need. The macro
// has to stand outside every namespace.
Q_DECLARE_METATYPE(calendar::RepeatRule)

class TestRecurrence : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The tests run on UTC: a Berlin series' wall clock then differs from the local one by one or two hours.
        QVERIFY(Berlin.isValid());
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 0);
    }

    // A weekly 09:00 in Berlin stays at 09:00 there through the spring and autumn changes; on UTC it moves by the
    // hour the clocks moved.
    void weeklyKeepsItsWallClockAcrossClockChanges() {
        const Series s = seriesOf(berlin(2027, 3, 2, 9), "FREQ=WEEKLY;BYDAY=TU");
        const QList<QDateTime> starts = occurrenceStarts(s, QDateTime(QDate(2027, 3, 1), QTime(0, 0)),
                                                         QDateTime(QDate(2027, 11, 30), QTime(0, 0)), 100);
        // From the first to the last start are 266 days, or 38 weeks, which makes 39 starts. The
        // next Tuesday, 30 November, begins at 08:00 UTC, after the range has ended at midnight.
        QCOMPARE(starts.size(), 39); // 2 March to 23 November
        QSet<int> utcHours;
        for (const QDateTime& start : starts) {
            QCOMPARE(start.toTimeZone(Berlin).time(), QTime(9, 0));
            QCOMPARE(start.date().dayOfWeek(), int(Qt::Tuesday));
            utcHours << start.toUTC().time().hour();
        }
        QCOMPARE(utcHours, (QSet<int>{8, 7})); // both sides of the changes were reached
        QCOMPARE(starts.first().toUTC().time().hour(), 8);
        // Index 4 follows 2, 9, 16 and 23 March. The clocks changed on 28 March, so 09:00 in
        // Berlin is now two hours ahead of UTC instead of one.
        QCOMPARE(starts.at(4).toUTC().time().hour(), 7); // 30 March, after the spring change
        QCOMPARE(starts.last().toUTC().time().hour(), 8);
    }

    void occurrencesFollowTheRule_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QByteArray>("rrule");
        QTest::addColumn<QList<QDate>>("days");
        const QDateTime jan31 = berlin(2027, 1, 31, 10);
        // Months without a 31st have no occurrence; none moves to the 30th.
        QTest::newRow("monthly on the 31st")
            << jan31 << QByteArray("FREQ=MONTHLY;BYMONTHDAY=31;COUNT=7")
            << QList<QDate>{{2027, 1, 31}, {2027, 3, 31},  {2027, 5, 31}, {2027, 7, 31},
                            {2027, 8, 31}, {2027, 10, 31}, {2027, 12, 31}};
        // The day of the month comes from the start here, and short months are still skipped
        // without using up the count.
        QTest::newRow("monthly on the 31st without BYMONTHDAY")
            << jan31 << QByteArray("FREQ=MONTHLY;COUNT=3") << QList<QDate>{{2027, 1, 31}, {2027, 3, 31}, {2027, 5, 31}};
        // Years without a 29 February do not count, so three occurrences span eight years.
        QTest::newRow("yearly on 29 February")
            << berlin(2028, 2, 29, 8) << QByteArray("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=3")
            << QList<QDate>{{2028, 2, 29}, {2032, 2, 29}, {2036, 2, 29}};
        // The limit is 23:59:59 in Berlin on 29 June, as summer time is two hours ahead of UTC.
        // The 09:00 start that day therefore still belongs to the series.
        QTest::newRow("until the last day, inclusive")
            << berlin(2027, 6, 1, 9) << QByteArray("FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;UNTIL=20270629T215959Z")
            << QList<QDate>{{2027, 6, 1}, {2027, 6, 15}, {2027, 6, 29}};
        QTest::newRow("count") << berlin(2027, 6, 1, 9) << QByteArray("FREQ=DAILY;INTERVAL=3;COUNT=4")
                               << QList<QDate>{{2027, 6, 1}, {2027, 6, 4}, {2027, 6, 7}, {2027, 6, 10}};
        // COUNT counts occurrences and not weeks: three fall in the first week, and the remaining
        // two end the series on the second Wednesday.
        QTest::newRow("weekly on several days")
            << berlin(2027, 6, 7, 9) << QByteArray("FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=5")
            << QList<QDate>{{2027, 6, 7}, {2027, 6, 9}, {2027, 6, 11}, {2027, 6, 14}, {2027, 6, 16}};
        QTest::newRow("last Friday of the month")
            << berlin(2027, 1, 29, 9) << QByteArray("FREQ=MONTHLY;BYDAY=-1FR;COUNT=3")
            << QList<QDate>{{2027, 1, 29}, {2027, 2, 26}, {2027, 3, 26}};
    }
    void occurrencesFollowTheRule() {
        QFETCH(QDateTime, start);
        QFETCH(QByteArray, rrule);
        QFETCH(QList<QDate>, days);
        const Series s = seriesOf(start, rrule);
        bool complete = false;
        // The range opens a day before the start and runs for twenty years, so COUNT or UNTIL ends
        // each series rather than the range or the limit of 1000. That is why the answer must be
        // reported as complete.
        const QList<QDateTime> starts = occurrenceStarts(s, start.addDays(-1), start.addYears(20), 1000, &complete);
        QCOMPARE(daysOf(starts), days);
        QVERIFY(complete);
        for (const QDateTime& at : starts)
            QCOMPARE(at.toTimeZone(Berlin).time(), start.time());
    }

    // EXDATE leaves an occurrence out; RDATE adds one; an occurrence that began before the range but reaches into
    // it is in, one that ended at its start is not.
    void datesAddedLeftOutAndAtTheRangesEdge() {
        // Each occurrence lasts two hours from 23:00 and so crosses midnight, which the checks at
        // the range's edge depend on.
        Series s = seriesOf(berlin(2027, 6, 7, 23), "FREQ=DAILY;COUNT=5", 2 * 3600);
        s.exdates << berlin(2027, 6, 9, 23);
        s.rdates << berlin(2027, 6, 20, 12);
        const QDateTime from = berlin(2027, 6, 8, 0, 30);
        const QList<QDateTime> starts = occurrenceStarts(s, from, berlin(2027, 7, 1, 0), 100);
        // The first start lies before the range, but its occurrence runs until 01:00 and the range
        // opens at 00:30. The date left out on 9 June still uses up one of the five counts, so the
        // rule ends on 11 June and no 12 June replaces it.
        QCOMPARE(starts, (QList<QDateTime>{berlin(2027, 6, 7, 23), berlin(2027, 6, 8, 23), berlin(2027, 6, 10, 23),
                                           berlin(2027, 6, 11, 23), berlin(2027, 6, 20, 12)}));
        // The first occurrence ends at exactly 01:00, where this range begins, and the next one
        // starts at 23:00.
        QVERIFY(occurrenceStarts(s, berlin(2027, 6, 8, 1), berlin(2027, 6, 8, 2), 100).isEmpty());
    }

    // A rule without end is followed only as far as the range; a daily rule begun centuries ago answers a range
    // of ten years without stepping through the centuries.
    void ruleWithoutEndInATenYearRange() {
        const Series recent = seriesOf(berlin(2020, 1, 1, 9), "FREQ=DAILY");
        const QDateTime from = berlin(2030, 1, 1, 0);
        const QDateTime to = berlin(2040, 1, 1, 0);
        bool complete = false;
        QList<QDateTime> starts = occurrenceStarts(recent, from, to, 10000, &complete);
        QVERIFY(complete);
        // One start for each day: ten years of 365 days and the leap days of 2032 and 2036 make
        // 3652, well under the limit of 10000.
        QCOMPARE(starts.size(), int(from.date().daysTo(to.date())));
        QCOMPARE(starts.first(), berlin(2030, 1, 1, 9));
        QCOMPARE(starts.last(), berlin(2039, 12, 31, 9));

        // More than half a million days lie between this start and the range. The result must
        // still be complete under a limit of 10000, so the days passed over may not count against
        // it.
        const Series ancient = seriesOf(berlin(622, 7, 16, 9), "FREQ=DAILY");
        starts = occurrenceStarts(ancient, from, to, 10000, &complete);
        QVERIFY(complete);
        QCOMPARE(starts.size(), int(from.date().daysTo(to.date())));
        QCOMPARE(starts.first(), berlin(2030, 1, 1, 9));

        // When the limit cuts the list short, the flag turns false; a caller can tell a full
        // answer from a truncated one by it alone.
        starts = occurrenceStarts(recent, from, to, 10, &complete);
        QCOMPARE(starts.size(), 10);
        QVERIFY(!complete);
    }

    // A range years after the start, where the iterator begins near the range, gives the occurrences that stepping
    // from the start gives there: the rule's interval, days and months are kept.
    void lateRangeMatchesSteppingFromTheStart_data() {
        QTest::addColumn<QByteArray>("rrule");
        // Rules with an interval are the delicate ones, as a jump must keep their phase. With
        // INTERVAL=3 the range opens 3722 days after the start, which is no multiple of three, so
        // the first occurrence is on day 3723, 16 March 2027. The last rule ends inside the range,
        // at the close of 2027 in Berlin.
        for (const char* rule :
             {"FREQ=DAILY", "FREQ=DAILY;INTERVAL=3", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH",
              "FREQ=WEEKLY;INTERVAL=3", "FREQ=MONTHLY;BYMONTHDAY=31", "FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU",
              "FREQ=MONTHLY;BYDAY=-1FR", "FREQ=MONTHLY;INTERVAL=5", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
              "FREQ=YEARLY;INTERVAL=3;BYMONTH=7;BYMONTHDAY=4", "FREQ=WEEKLY;BYDAY=SU;UNTIL=20271231T225959Z"})
            QTest::newRow(rule) << QByteArray(rule);
    }

    void lateRangeMatchesSteppingFromTheStart() {
        QFETCH(QByteArray, rrule);
        const Series s = seriesOf(berlin(2017, 1, 4, 9), rrule);
        const QDateTime from = berlin(2027, 3, 15, 0);
        const QDateTime to = berlin(2030, 3, 15, 0);
        // Beginning the range at the series' own start leaves nothing to jump over, so this list
        // serves as the reference. Cutting it by start time is enough: the occurrences last from
        // 09:00 to 10:00, and none reaches across the midnight at which the range opens.
        QList<QDateTime> stepped = occurrenceStarts(s, s.start, to, 100000);
        stepped.removeIf([&](const QDateTime& start) { return start < from; });
        // Two empty lists would compare equal and prove nothing. The sparsest rules still have one
        // date in the range, such as 29 February 2028.
        QVERIFY(!stepped.isEmpty());
        QCOMPARE(occurrenceStarts(s, from, to, 100000), stepped);
    }

    // 02:30 on the spring-forward night does not exist in Berlin; the offset before the gap makes it 03:30.
    void startInAClockGap() {
        const Series s = seriesOf(berlin(2027, 3, 27, 2, 30), "FREQ=DAILY;COUNT=3");
        const QList<QDateTime> starts = occurrenceStarts(s, berlin(2027, 3, 27, 0), berlin(2027, 4, 1, 0), 10);
        QCOMPARE(starts.size(), 3);
        QCOMPARE(starts.at(1).toTimeZone(Berlin).time(), QTime(3, 30));
        // 02:30 read with the winter offset of one hour is 01:30 UTC, which the clocks in Berlin
        // show as 03:30.
        QCOMPARE(starts.at(1).toUTC(), QDateTime(QDate(2027, 3, 28), QTime(1, 30), Qt::UTC));
        // The shift applies to that one night; the next occurrence is reckoned from the rule's
        // 02:30 and not from the moved time.
        QCOMPARE(starts.at(2).toTimeZone(Berlin).time(), QTime(2, 30));
    }

    void allDaySeriesGoesByDays() {
        Series s;
        // Midnight in local time, with no zone attached. The left-out date is given in the same
        // form, so that it matches an occurrence.
        s.start = QDateTime(QDate(2027, 12, 24), QTime(0, 0));
        s.allDay = true;
        s.seconds = 86400;
        // UNTIL is a bare date here and includes its day, so 24 December 2029 is the last
        // occurrence although the range runs on to 2040.
        s.rrule = "FREQ=YEARLY;UNTIL=20291224";
        s.exdates << QDateTime(QDate(2028, 12, 24), QTime(0, 0));
        const QList<QDateTime> starts = occurrenceStarts(s, QDateTime(QDate(2027, 1, 1), QTime(0, 0)),
                                                         QDateTime(QDate(2040, 1, 1), QTime(0, 0)), 10);
        QCOMPARE(daysOf(starts), (QList<QDate>{{2027, 12, 24}, {2029, 12, 24}}));
    }

    // What the editor sets goes out as RRULE text and reads back as the same rule and the same words.
    void ruleTextAndWords_data() {
        QTest::addColumn<RepeatRule>("rule");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QByteArray>("rrule");
        QTest::addColumn<QString>("words");
        // One rule object is changed from row to row. Streaming it into a row stores a copy, so
        // later changes do not reach earlier rows, but fields that are not reset carry over into
        // the next one.
        RepeatRule r = weeklyOn({Qt::Tuesday}, 2);
        r.end = RepeatRule::End::Until;
        r.until = QDate(2027, 6, 30);
        QTest::newRow("every second Tuesday until")
            << r << berlin(2027, 1, 5, 9) << QByteArray("FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;UNTIL=20270630T215959Z")
            << QStringLiteral("Every second Tuesday until 30 June 2027");
        // Given out of order on purpose: both the text and the words must list the days from
        // Monday on.
        QTest::newRow("several weekdays")
            << weeklyOn({Qt::Friday, Qt::Monday, Qt::Wednesday}) << berlin(2027, 1, 4, 9)
            << QByteArray("FREQ=WEEKLY;BYDAY=MO,WE,FR") << QStringLiteral("Every week on Monday, Wednesday and Friday");
        r = RepeatRule{};
        r.frequency = RepeatRule::Frequency::Daily;
        QTest::newRow("daily") << r << berlin(2027, 1, 4, 9) << QByteArray("FREQ=DAILY") << QStringLiteral("Every day");
        r.interval = 12;
        r.end = RepeatRule::End::Count;
        r.count = 10;
        QTest::newRow("every 12th day, 10 times")
            << r << berlin(2027, 1, 4, 9) << QByteArray("FREQ=DAILY;INTERVAL=12;COUNT=10")
            << QStringLiteral("Every 12th day, 10 times");
        r = RepeatRule{};
        r.frequency = RepeatRule::Frequency::Monthly;
        // The rule holds no day of its own; the 31 comes from the start.
        QTest::newRow("monthly on the 31st") << r << berlin(2027, 1, 31, 9) << QByteArray("FREQ=MONTHLY;BYMONTHDAY=31")
                                             << QStringLiteral("Every month on the 31st");
        // The position is worked out from the start as well: 12 January 2027 is the second Tuesday
        // of its month, after the 5th, which gives 2TU.
        r.monthlyBy = RepeatRule::MonthlyBy::NthWeekday;
        r.interval = 3;
        QTest::newRow("second Tuesday") << r << berlin(2027, 1, 12, 9)
                                        << QByteArray("FREQ=MONTHLY;INTERVAL=3;BYDAY=2TU")
                                        << QStringLiteral("Every third month on the second Tuesday");
        // 29 January 2027 is both the fifth and the last Friday of its month; this setting chooses
        // the form that counts from the end. The interval must go back to 1, since the row before
        // left it at 3.
        r.monthlyBy = RepeatRule::MonthlyBy::LastWeekday;
        r.interval = 1;
        QTest::newRow("last Friday") << r << berlin(2027, 1, 29, 9) << QByteArray("FREQ=MONTHLY;BYDAY=-1FR")
                                     << QStringLiteral("Every month on the last Friday");
        r = RepeatRule{};
        r.frequency = RepeatRule::Frequency::Yearly;
        r.end = RepeatRule::End::Count;
        r.count = 1;
        QTest::newRow("yearly, once") << r << berlin(2028, 2, 29, 9)
                                      << QByteArray("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=1")
                                      << QStringLiteral("Every year on 29 February, once");
    }
    void ruleTextAndWords() {
        QFETCH(RepeatRule, rule);
        QFETCH(QDateTime, start);
        QFETCH(QByteArray, rrule);
        QFETCH(QString, words);
        // Goes out and back: rule to text and words, then text to rule. The rule read back is
        // compared through the text it produces and not field by field, and the words made
        // directly from the text must agree too.
        QCOMPARE(rruleText(rule, start, false), rrule);
        QCOMPARE(repeatInWords(rule, start.date()), words);
        const std::optional<RepeatRule> read = repeatRuleOf(rrule, start);
        QVERIFY(read.has_value());
        QCOMPARE(rruleText(*read, start, false), rrule);
        QCOMPARE(rruleInWords(rrule, start), words);
    }

    // Rules of other programs that the editor cannot set are not forced into its shape.
    void rulesTheEditorCannotShow_data() {
        QTest::addColumn<QByteArray>("rrule");
        QTest::newRow("hourly") << QByteArray("FREQ=HOURLY;INTERVAL=4");
        QTest::newRow("set position") << QByteArray("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1");
        QTest::newRow("several months") << QByteArray("FREQ=YEARLY;BYMONTH=1,7");
        // Valid in itself, but it names Wednesday while the series starts on a Tuesday. The next
        // row differs in the same way, with the 1st against a start on the 5th.
        QTest::newRow("weekly without the start's day") << QByteArray("FREQ=WEEKLY;BYDAY=WE");
        QTest::newRow("monthly on another day") << QByteArray("FREQ=MONTHLY;BYMONTHDAY=1");
        QTest::newRow("not a rule") << QByteArray("FREQ=SOMETIMES");
    }
    void rulesTheEditorCannotShow() {
        QFETCH(QByteArray, rrule);
        const QDateTime tuesday = berlin(2027, 1, 5, 9);
        // An empty result means that the editor has no form for the rule. The words then fall back
        // to one fixed sentence, the same for a valid but unsupported rule as for text that is no
        // rule.
        QVERIFY(!repeatRuleOf(rrule, tuesday).has_value());
        QCOMPARE(rruleInWords(rrule, tuesday), QStringLiteral("Repeats as the original says"));
    }
};

// Runs without an application object, which is enough because nothing here uses widgets or an
// event loop.
QTEST_APPLESS_MAIN(TestRecurrence)
#include "tst_recurrence.moc"
