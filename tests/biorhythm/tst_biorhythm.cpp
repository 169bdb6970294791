// The biorhythm computation. Expected figures were worked out independently of this code from the six-place
// factors 0.273043, 0.224285 and 0.190303; a factor of 2*pi/P, a sine of the unreduced day count or a floor instead
// of a truncation each break some rows here.

#include "biorhythm/Biorhythm.h"

#include <QtTest>

using biorhythm::BiorhythmCycle;

// Lets a cycle be stored in a QVariant, which is how cycleValue_data hands it to QFETCH.
Q_DECLARE_METATYPE(biorhythm::BiorhythmCycle)

class TestBiorhythm : public QObject {
    Q_OBJECT

private slots:
    // The phases are the day count modulo 23, 28 and 33; each percent is a hundred times the sine
    // of phase times factor, cut off toward zero. For a count of 236 the phases are 6, 12 and 5.
    // The physical angle is 6 * 0.273043 = 1.638258, its sine about 0.9977, and the percent 99.
    void reading_data() {
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("dayCount");
        QTest::addColumn<int>("phasePhy");
        QTest::addColumn<int>("phaseEmo");
        QTest::addColumn<int>("phaseInt");
        QTest::addColumn<int>("percentPhy");
        QTest::addColumn<int>("percentEmo");
        QTest::addColumn<int>("percentInt");

        // clang-format off
        QTest::newRow("birthday itself") << QDate(1980, 6, 15) << QDate(1980, 6, 15) << 0 << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("five days after") << QDate(1980, 6, 15) << QDate(1980, 6, 20) << 5 << 5 << 5 << 5 << 97 << 90 << 81;
        // Gives the same figures as five days after: the count is a distance without a sign, so
        // days before the birthday do not run the cycles backwards.
        QTest::newRow("five days before") << QDate(1980, 6, 15) << QDate(1980, 6, 10) << 5 << 5 << 5 << 5 << 97 << 90 << 81;
        QTest::newRow("physical 6 (count 236)") << QDate(1980, 6, 15) << QDate(1981, 2, 6) << 236 << 6 << 12 << 5 << 99 << 43 << 81;
        QTest::newRow("physical 11 (count 471)") << QDate(1980, 6, 15) << QDate(1981, 9, 29) << 471 << 11 << 23 << 9 << 13 << -90 << 98;
        // Day 12 is just past the half period: the sine is about -0.1345, which is cut to -13.
        // Rounding down would give -14.
        QTest::newRow("physical 12 (count 725)") << QDate(1980, 6, 15) << QDate(1982, 6, 10) << 725 << 12 << 25 << 32 << -13 << -62 << -19;
        QTest::newRow("physical 17 (count 178)") << QDate(1980, 6, 15) << QDate(1980, 12, 10) << 178 << 17 << 10 << 13 << -99 << 78 << 61;
        QTest::newRow("emotional 14 (count 1134)") << QDate(1980, 6, 15) << QDate(1983, 7, 24) << 1134 << 7 << 14 << 12 << 94 << 0 << 75;
        // The emotional sine is about -0.999997, close enough to -1 that rounding would give -100.
        // Cutting off gives -99.
        QTest::newRow("emotional 21 (count 105)") << QDate(1980, 6, 15) << QDate(1980, 9, 28) << 105 << 13 << 21 << 6 << -39 << -99 << 90;
        QTest::newRow("intellectual 16 (count 379)") << QDate(1980, 6, 15) << QDate(1981, 6, 29) << 379 << 11 << 15 << 16 << 13 << -22 << 9;
        // One phase day after the row above the sine changes sign, from 9 to -9 percent.
        QTest::newRow("intellectual 17 (count 1667)") << QDate(1980, 6, 15) << QDate(1985, 1, 7) << 1667 << 11 << 15 << 17 << 13 << -22 << -9;
        QTest::newRow("intellectual 32 (count 98)") << QDate(1980, 6, 15) << QDate(1980, 9, 21) << 98 << 6 << 14 << 32 << 99 << 0 << -19;
        QTest::newRow("count 10000") << QDate(1970, 1, 1) << QDate(1997, 5, 19) << 10000 << 18 << 4 << 1 << -97 << 78 << 18;
        QTest::newRow("count 10000, date first") << QDate(1997, 5, 19) << QDate(1970, 1, 1) << 10000 << 18 << 4 << 1 << -97 << 78 << 18;
        // The anniversary of a leap day falls on either side of the gap: 366 days to 1 March and
        // 365 to 28 February, so every phase differs by one.
        QTest::newRow("29 February, next 1 March") << QDate(2000, 2, 29) << QDate(2001, 3, 1) << 366 << 21 << 2 << 3 << -52 << 43 << 54;
        QTest::newRow("29 February, next 28 February") << QDate(2000, 2, 29) << QDate(2001, 2, 28) << 365 << 20 << 1 << 2 << -73 << 22 << 37;
        QTest::newRow("29 February, four years on") << QDate(2000, 2, 29) << QDate(2004, 2, 29) << 1461 << 12 << 5 << 9 << -13 << 90 << 98;
        QTest::newRow("29 February, a year before") << QDate(2000, 2, 29) << QDate(1999, 2, 28) << 366 << 21 << 2 << 3 << -52 << 43 << 54;
        // clang-format on
    }

    void reading() {
        QFETCH(QDate, birthday);
        QFETCH(QDate, date);
        QFETCH(int, dayCount);
        QFETCH(int, phasePhy);
        QFETCH(int, phaseEmo);
        QFETCH(int, phaseInt);
        QFETCH(int, percentPhy);
        QFETCH(int, percentEmo);
        QFETCH(int, percentInt);

        QCOMPARE(biorhythm::BiorhythmDayCount(date, birthday), dayCount);
        // Swapped arguments must give the same count.
        QCOMPARE(biorhythm::BiorhythmDayCount(birthday, date), dayCount);

        const biorhythm::BiorhythmReading reading = biorhythm::ComputeBiorhythm(birthday, date);
        QCOMPARE(reading.dayCount, dayCount);
        QCOMPARE(reading[BiorhythmCycle::Physical].phaseDay, phasePhy);
        QCOMPARE(reading[BiorhythmCycle::Emotional].phaseDay, phaseEmo);
        QCOMPARE(reading[BiorhythmCycle::Intellectual].phaseDay, phaseInt);
        QCOMPARE(reading[BiorhythmCycle::Physical].percent, percentPhy);
        QCOMPARE(reading[BiorhythmCycle::Emotional].percent, percentEmo);
        QCOMPARE(reading[BiorhythmCycle::Intellectual].percent, percentInt);
        // The single functions must agree with the combined reading, so a caller may use either.
        // The percent is worked out again from the stored value, which ties the two fields
        // together.
        for (BiorhythmCycle cycle : biorhythm::AllCycles) {
            QCOMPARE(biorhythm::CyclePhaseDay(dayCount, cycle), reading[cycle].phaseDay);
            QCOMPARE(biorhythm::CyclePercent(reading[cycle].value), reading[cycle].percent);
        }
    }

    // Emotional phase day 14 lies just past the zero crossing with the six-place factor (+0.0016); with 2*pi/28 it
    // would sit on it. The chart's unreduced positions must not be folded back into the period.
    void cycleValue_data() {
        // Each sine is held between two bounds instead of being compared with one figure, narrow
        // enough to tell the neighbouring formulas apart.
        QTest::addColumn<BiorhythmCycle>("cycle");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");

        QTest::newRow("emotional 14") << BiorhythmCycle::Emotional << 14.0 << 0.0015 << 0.0017;
        QTest::newRow("physical 6") << BiorhythmCycle::Physical << 6.0 << 0.9977 << 0.9978;
        QTest::newRow("intellectual 32") << BiorhythmCycle::Intellectual << 32.0 << -0.1923 << -0.1922;
        QTest::newRow("physical 0.5") << BiorhythmCycle::Physical << 0.5 << 0.1360 << 0.1362;
        // sin(23 * 0.273043) = sin(6.279989), not sin(0): the factor does not close the period.
        QTest::newRow("physical 23 unreduced") << BiorhythmCycle::Physical << 23.0 << -0.0032 << -0.0031;
        // Folded back into the period, 1000.5 would become 11.5 and give about 0.0016 instead of
        // 0.1386.
        QTest::newRow("physical 1000.5 unreduced") << BiorhythmCycle::Physical << 1000.5 << 0.1385 << 0.1387;
    }

    void cycleValue() {
        QFETCH(BiorhythmCycle, cycle);
        QFETCH(double, x);
        QFETCH(double, low);
        QFETCH(double, high);

        const double value = biorhythm::CycleValue(cycle, x);
        // Prints the value to six places on failure; the bare condition would not say by how much
        // it missed.
        QVERIFY2(value >= low && value <= high, qPrintable(QString::number(value, 'f', 6)));
    }

    void percent_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("text");

        QTest::newRow("zero") << 0.0 << 0 << "0%";
        // -0.4 is cut to 0, and the text must not keep a minus sign in front of it.
        QTest::newRow("small negative truncates to 0") << -0.004 << 0 << "0%";
        QTest::newRow("negative toward zero") << -0.139 << -13 << "-13%";
        QTest::newRow("positive toward zero") << 0.979 << 97 << "97%";
        QTest::newRow("one digit, no leading zero") << 0.0599 << 5 << "5%";
        QTest::newRow("just below the crest") << 0.99999 << 99 << "99%";
        QTest::newRow("just above the trough") << -0.99999 << -99 << "-99%";
        // 100 needs a value of exactly 1, which rangesOverManyDays does not meet on any of its
        // whole days.
        QTest::newRow("full crest") << 1.0 << 100 << "100%";
    }

    void percent() {
        QFETCH(double, value);
        QFETCH(int, percent);
        QFETCH(QString, text);

        QCOMPARE(biorhythm::CyclePercent(value), percent);
        QCOMPARE(biorhythm::FormatCyclePercent(percent), text);
    }

    // The width is value times scale, cut off toward zero, plus offset. The offset is thus the
    // width at zero, and the scale the reach to either side.
    void barWidth_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");

        using biorhythm::CycleValue;
        QTest::newRow("dialog, zero") << 0.0 << 150 << 150 << 150;
        QTest::newRow("dialog, physical 17 is 1 pixel") << CycleValue(BiorhythmCycle::Physical, 17) << 150 << 150 << 1;
        QTest::newRow("dialog, emotional 7 is 299 pixels")
            << CycleValue(BiorhythmCycle::Emotional, 7) << 150 << 150 << 299;
        // -0.139 * 150 = -20.85 is cut to -20 and gives 130. Adding the offset first and cutting
        // then would turn 129.15 into 129, so the order matters.
        QTest::newRow("dialog, truncation toward zero below") << -0.139 << 150 << 150 << 130;
        QTest::newRow("dialog, truncation toward zero above") << 0.139 << 150 << 150 << 170;
        QTest::newRow("dialog, tiny negative stays at the middle") << -0.0016 << 150 << 150 << 150;
        QTest::newRow("card, physical 6") << CycleValue(BiorhythmCycle::Physical, 6) << 77 << 78 << 154;
        // -0.999997 * 77 is cut to -76, and 78 - 76 leaves 2. With the crest at 76 + 78 = 154,
        // these are the limits that rangesOverManyDays uses for the card.
        QTest::newRow("card, emotional 21") << CycleValue(BiorhythmCycle::Emotional, 21) << 77 << 78 << 2;
        QTest::newRow("card, zero") << 0.0 << 77 << 78 << 78;
    }

    void barWidth() {
        QFETCH(double, value);
        QFETCH(int, scale);
        QFETCH(int, offset);
        QFETCH(int, width);

        QCOMPARE(biorhythm::CycleBarWidth(value, scale, offset), width);
    }

    // Over many days in both directions, percents stay within -99..99 and the bars within their wells.
    void rangesOverManyDays() {
        const QDate birthday(1975, 3, 1);
        // 6001 dates, the birthday among them, bring each cycle past all of its phase days many
        // times.
        for (int offset = -3000; offset <= 3000; ++offset) {
            const auto reading = biorhythm::ComputeBiorhythm(birthday, birthday.addDays(offset));
            QCOMPARE(reading.dayCount, qAbs(offset));
            for (BiorhythmCycle cycle : biorhythm::AllCycles) {
                const auto& part = reading[cycle];
                QVERIFY(part.phaseDay >= 0 && part.phaseDay < biorhythm::CyclePeriod(cycle));
                // Only whole phase days occur here, and at none of them is the sine exactly 1 or
                // -1, so cutting off keeps 100 out of reach.
                QVERIFY(part.percent >= -99 && part.percent <= 99);
                const int dialogBar = biorhythm::CycleBarWidth(part.value, 150, 150);
                // The product is cut to 149 at most either way, so the bar never vanishes and
                // never fills the full 300.
                QVERIFY(dialogBar >= 1 && dialogBar <= 299);
                const int cardBar = biorhythm::CycleBarWidth(part.value, 77, 78);
                QVERIFY(cardBar >= 2 && cardBar <= 154);
            }
        }
    }

    // Dates before day zero count negative instead of being refused. 29 February 2000 is 59 days
    // after 1 January: 36526 + 59 = 36585.
    void dayNumber_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("number");

        QTest::newRow("day zero") << QDate(1899, 12, 30) << qint64(0);
        QTest::newRow("the day before") << QDate(1899, 12, 29) << qint64(-1);
        QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << qint64(36526);
        QTest::newRow("2000-02-29") << QDate(2000, 2, 29) << qint64(36585);
    }

    void dayNumber() {
        QFETCH(QDate, date);
        QFETCH(qint64, number);

        QCOMPARE(biorhythm::DayNumber(date), number);
    }

    // QCOMPARE allows doubles only a tiny relative difference, so 2*pi/23, about 0.273182, does
    // not pass for the physical factor.
    void cycleConstants() {
        QCOMPARE(biorhythm::CyclePeriod(BiorhythmCycle::Physical), 23);
        QCOMPARE(biorhythm::CyclePeriod(BiorhythmCycle::Emotional), 28);
        QCOMPARE(biorhythm::CyclePeriod(BiorhythmCycle::Intellectual), 33);
        QCOMPARE(biorhythm::CycleFactor(BiorhythmCycle::Physical), 0.273043);
        QCOMPARE(biorhythm::CycleFactor(BiorhythmCycle::Emotional), 0.224285);
        QCOMPARE(biorhythm::CycleFactor(BiorhythmCycle::Intellectual), 0.190303);
    }
};

// Only dates and numbers are tested, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestBiorhythm)
#include "tst_biorhythm.moc"
