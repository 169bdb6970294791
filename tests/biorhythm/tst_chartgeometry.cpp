// The arithmetic of the monthly biorhythm chart. Expected values are worked out by hand from the chart's rules; the
// cases with negative slopes and offsets tell truncation toward zero from rounding down.

#include "Messages.h"
#include "biorhythm/ChartGeometry.h"
#include "skin/Skin.h"

#include <QtTest>

using namespace biorhythm;

// Checks the chart's pixel, date and colour arithmetic by calling free functions with plain
// numbers and dates and comparing the results with fixed values or, for colours, with a second
// formula as well. Qt Test runs a function ending in _data first, to declare typed columns and add
// named rows, then calls the slot of the same name once per row, where QFETCH reads the columns
// back by name and type. The tests keep no state between them, so rows can be added or run singly.
// Two measures link the tables: a day column is 12 pixels wide, and the chart starts 38 pixels
// into the sheet.
Q_DECLARE_METATYPE(biorhythm::BiorhythmCycle)

class TestChartGeometry : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the isolation is in place for all
    // rows below.
    void initTestCase() { testsupport::isolateEnvironment(); }

    // The expected strokes are for steps 1 to 8, not 0 to 7. A stroke's top is the line's height
    // at its own step less 3, its bottom the height at the following step plus 3. In the falling
    // row step 1 is at 50 + 16/8 = 52 and step 2 at 54, which gives 49 and 57. The last bottom
    // therefore needs the height one step past the end: 68 + 3 = 71.
    void strokes_data() {
        QTest::addColumn<int>("x0");
        QTest::addColumn<int>("y0");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("y1");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<QList<int>>("tops");
        QTest::addColumn<QList<int>>("bottoms");

        // A day's piece: 13 pixels in 8 steps, falling 16 pixels.
        QTest::newRow("day piece falling")
            << 24 << 50 << 37 << 66 << 8 << QList<int>{25, 27, 28, 30, 32, 33, 35, 37}
            << QList<int>{49, 51, 53, 55, 57, 59, 61, 63} << QList<int>{57, 59, 61, 63, 65, 67, 69, 71};
        // Rising 13 pixels: -13 e / 8 truncates toward zero (-1, -3, -4, -6, -8, -9, -11, -13, -14).
        QTest::newRow("day piece rising")
            << 0 << 100 << 13 << 87 << 8 << QList<int>{1, 3, 4, 6, 8, 9, 11, 13}
            << QList<int>{96, 94, 93, 91, 89, 88, 86, 84} << QList<int>{100, 99, 97, 95, 94, 92, 90, 89};
        // With no slope the heights of neighbouring steps are equal, so only the 3 pixels either
        // way remain: 10 - 3 = 7 and 10 + 3 = 13.
        QTest::newRow("flat, four steps") << 0 << 10 << 6 << 10 << 4 << QList<int>{1, 3, 4, 6} << QList<int>{7, 7, 7, 7}
                                          << QList<int>{13, 13, 13, 13};
        // Zero steps must give an empty result, although the end points differ; a division by the
        // step count must not be reached.
        QTest::newRow("no steps") << 0 << 10 << 13 << 20 << 0 << QList<int>{} << QList<int>{} << QList<int>{};
    }
    // The number of strokes is compared first because QCOMPARE leaves the function on failure,
    // which keeps the loop from indexing past the end of xs. The tops and bottoms of a row must be
    // as long as its xs, since one index reads all three.
    void strokes() {
        QFETCH(int, x0);
        QFETCH(int, y0);
        QFETCH(int, x1);
        QFETCH(int, y1);
        QFETCH(int, steps);
        QFETCH(QList<int>, xs);
        QFETCH(QList<int>, tops);
        QFETCH(QList<int>, bottoms);
        const std::vector<Stroke> strokes = ThickSegmentStrokes(x0, y0, x1, y1, steps);
        // QCOMPARE wants both sides of one type, hence the cast from the vector's unsigned size to
        // Qt's signed one.
        QCOMPARE(static_cast<qsizetype>(strokes.size()), xs.size());
        for (std::size_t e = 0; e < strokes.size(); ++e) {
            const auto i = static_cast<qsizetype>(e);
            QCOMPARE(strokes[e].x, xs[i]);
            QCOMPARE(strokes[e].top, tops[i]);
            QCOMPARE(strokes[e].bottom, bottoms[i]);
        }
    }

    // A band runs from Sunday to Saturday and is cut to the chart. Its left edge is 38 + 12 ×
    // (first day - 1), and its width is 12 per column less 1, which leaves the last grid line
    // free: four columns give 47, seven give 83.
    void weekBand_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");

        // 1 January 2025 is a Wednesday: the band covers the 1st to the 4th.
        QTest::newRow("Wednesday the 1st") << QDate(2025, 1, 1) << 38 << 47;
        // Another day of the same week must give the same band as the row above.
        QTest::newRow("Saturday of that week") << QDate(2025, 1, 4) << 38 << 47;
        // The first whole week starts at the 5th: 38 + 4 × 12 = 86, one pixel past the previous
        // band's end at 85.
        QTest::newRow("following Sunday") << QDate(2025, 1, 5) << 86 << 83;
        // The shortest band at the left: the week's other six days belong to October, so one
        // column is left, 12 - 1 = 11.
        QTest::newRow("Saturday the 1st") << QDate(2025, 11, 1) << 38 << 11;
        // Sunday the 25th: the whole band ends on the grid's last line.
        QTest::newRow("Sunday the 25th") << QDate(2025, 5, 25) << 326 << 83;
        // Found from the week's last day instead of its first, the band is still the one that
        // starts on the 25th.
        QTest::newRow("Saturday the 31st") << QDate(2025, 5, 31) << 326 << 83;
        // Only the 26th to the 31st fit, six columns: 338 + 71 = 409.
        QTest::newRow("Sunday the 26th") << QDate(2025, 10, 26) << 338 << 71;
        // November has 30 days, yet the band is two columns wide, since the chart has a 31st
        // column: 386 + 23 = 409.
        QTest::newRow("Sunday the 30th") << QDate(2025, 11, 30) << 386 << 23;
        QTest::newRow("Sunday the 31st") << QDate(2025, 8, 31) << 398 << 11;
        // Cut at the chart's edge, not at the month's end: the band runs on over the columns of 1-3 March.
        QTest::newRow("Sunday 26 February") << QDate(2023, 2, 26) << 338 << 71;
        // The week began on 30 November, outside this month's chart, so the band starts at the 1st
        // and covers the six days to Saturday the 6th: 6 × 12 - 1 = 71.
        QTest::newRow("Monday after Sunday the 30th") << QDate(2025, 12, 1) << 38 << 71;
    }
    void weekBand() {
        QFETCH(QDate, date);
        QFETCH(int, left);
        QFETCH(int, width);
        const WeekBand band = WeekBandGeometry(date);
        QCOMPARE(band.left, left);
        QCOMPARE(band.width, width);
        // 409 is the chart's right edge on the sheet: 38 + 31 × 12 - 1. No band may pass it,
        // whatever the month's length.
        QVERIFY(band.left + band.width <= 409);
    }

    // The bar of a day starts where its column does: the 31st is at 38 + 30 × 12 = 398.
    void dayBar_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("left");
        QTest::newRow("1st") << QDate(2025, 1, 1) << 38;
        QTest::newRow("2nd") << QDate(2025, 1, 2) << 50;
        QTest::newRow("31st") << QDate(2025, 1, 31) << 398;
    }
    void dayBar() {
        QFETCH(QDate, date);
        QFETCH(int, left);
        QCOMPARE(DayBarLeft(date), left);
    }

    // The column is x div 12, counted in days from the 1st of the date's month; the day within the
    // date plays no part. Columns past the month's end run on into the next month: in February
    // 2023 x = 353 is column 29, and 29 days after the 1st is 2 March.
    void chartXToDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("x");
        QTest::addColumn<QDate>("expected");

        QTest::newRow("left edge") << QDate(2023, 2, 14) << 0 << QDate(2023, 2, 1);
        QTest::newRow("end of first column") << QDate(2023, 2, 14) << 11 << QDate(2023, 2, 1);
        QTest::newRow("second column") << QDate(2023, 2, 14) << 12 << QDate(2023, 2, 2);
        // The last pixel of column 27, as 335 = 28 × 12 - 1; one pixel further the month changes.
        QTest::newRow("28th") << QDate(2023, 2, 14) << 335 << QDate(2023, 2, 28);
        QTest::newRow("column labelled 1") << QDate(2023, 2, 14) << 336 << QDate(2023, 3, 1);
        QTest::newRow("column labelled 2") << QDate(2023, 2, 14) << 353 << QDate(2023, 3, 2);
        QTest::newRow("right edge, February") << QDate(2023, 2, 14) << 371 << QDate(2023, 3, 3);
        // The same x as the "column labelled 1" row, but the leap year keeps it in February.
        QTest::newRow("29 February") << QDate(2024, 2, 29) << 336 << QDate(2024, 2, 29);
        QTest::newRow("leap year, next month") << QDate(2024, 2, 1) << 348 << QDate(2024, 3, 1);
        QTest::newRow("30 days, last column") << QDate(2025, 4, 30) << 365 << QDate(2025, 5, 1);
        QTest::newRow("31 days, last column") << QDate(2025, 12, 5) << 370 << QDate(2025, 12, 31);
    }
    void chartXToDate() {
        QFETCH(QDate, date);
        QFETCH(int, x);
        QFETCH(QDate, expected);
        QCOMPARE(ChartXToDate(x, date), expected);
    }

    // Sheet positions count from the sheet's left edge, chart positions from 38 pixels further in,
    // and the result is held to 0..371, the pixels of 31 columns of 12. Thus 425 - 38 = 387
    // becomes 371, and 5 - 38 = -33 becomes 0.
    void clampedPositions_data() {
        QTest::addColumn<int>("sheetX");
        QTest::addColumn<int>("chartX");
        QTest::newRow("far left") << -20 << 0;
        QTest::newRow("left strip") << 5 << 0;
        QTest::newRow("chart's left edge") << 38 << 0;
        QTest::newRow("second column") << 50 << 12;
        QTest::newRow("chart's right edge") << 409 << 371;
        QTest::newRow("right strip") << 425 << 371;
    }
    void clampedPositions() {
        QFETCH(int, sheetX);
        QFETCH(int, chartX);
        QCOMPARE(BackgroundXToChartX(sheetX), chartX);
        // The same row checks the clamp alone, with the 38 pixels taken off by hand, so a failure
        // here and not above points to the clamp.
        QCOMPARE(ClampChartX(sheetX - 38), chartX);
    }

    // The labels 1, 2 and 3 go over the columns that follow the month's last day. With 28 days the
    // first of them is column 28, at 38 + 28 × 12 = 374. A label with no column to cover is moved
    // to (1000, 1000).
    void relabel_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QPoint>("one");
        QTest::addColumn<QPoint>("two");
        QTest::addColumn<QPoint>("three");
        const QPoint away(1000, 1000);
        QTest::newRow("28 days") << 28 << QPoint(374, 245) << QPoint(386, 245) << QPoint(398, 245);
        QTest::newRow("29 days") << 29 << QPoint(386, 245) << QPoint(398, 245) << away;
        QTest::newRow("30 days") << 30 << QPoint(398, 245) << away << away;
        QTest::newRow("31 days") << 31 << away << away << away;
    }
    void relabel() {
        QFETCH(int, days);
        QFETCH(QPoint, one);
        QFETCH(QPoint, two);
        QFETCH(QPoint, three);
        const std::array<QPoint, 3> places = RelabelPositions(days);
        QCOMPARE(places[0], one);
        QCOMPARE(places[1], two);
        QCOMPARE(places[2], three);
    }

    void columnLabel_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<int>>("labels"); // offsets 26..30
        QTest::newRow("February, common year") << QDate(2023, 2, 14) << QList<int>{27, 28, 1, 2, 3};
        QTest::newRow("February, leap year") << QDate(2024, 2, 29) << QList<int>{27, 28, 29, 1, 2};
        QTest::newRow("April") << QDate(2025, 4, 1) << QList<int>{27, 28, 29, 30, 1};
        QTest::newRow("January") << QDate(2025, 1, 31) << QList<int>{27, 28, 29, 30, 31};
    }
    void columnLabel() {
        QFETCH(QDate, date);
        QFETCH(QList<int>, labels);
        // The lists begin at offset 26 because the 27th and 28th exist in each month; differences
        // start at offset 28.
        for (int offset = 26; offset <= 30; ++offset)
            QCOMPARE(ColumnLabel(offset, date), labels[offset - 26]);
        // The label names the day the column stands for.
        for (int offset = 0; offset <= 30; ++offset)
            QCOMPARE(ColumnLabel(offset, date), ChartXToDate(ColumnX(offset), date).day());
    }

    // The start is the number of days between the birthday and the 1st of the shown month, taken
    // without sign, modulo the cycle's length of 23, 28 or 33 days. For 11 948 days the remainders
    // are 11, 20 and 2.
    void phaseStart_data() {
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<int>>("starts");
        // 11 948 days from 17 May 1990 to 1 February 2023.
        QTest::newRow("birthday long ago") << QDate(1990, 5, 17) << QDate(2023, 2, 14) << QList<int>{11, 20, 2};
        // A birthday later in the month: the distance from the 1st to it, 9 days.
        QTest::newRow("birthday in the month") << QDate(2023, 2, 10) << QDate(2023, 2, 20) << QList<int>{9, 9, 9};
        // From 1 February to 20 March is 47 days, and the birthday still lies ahead: 47 mod 23 =
        // 1, mod 28 = 19, mod 33 = 14.
        QTest::newRow("birthday next month") << QDate(2023, 3, 20) << QDate(2023, 2, 1) << QList<int>{1, 19, 14};
    }
    void phaseStart() {
        QFETCH(QDate, birthday);
        QFETCH(QDate, date);
        QFETCH(QList<int>, starts);
        QCOMPARE(ChartPhaseStart(BiorhythmCycle::Physical, date, birthday), starts[0]);
        QCOMPARE(ChartPhaseStart(BiorhythmCycle::Emotional, date, birthday), starts[1]);
        QCOMPARE(ChartPhaseStart(BiorhythmCycle::Intellectual, date, birthday), starts[2]);
    }

    // The values agree with -108 × sin(2πx / length), cut toward zero. The sign is that of the
    // screen, so a crest is negative. At x = 16.5 the physical curve gives about 105.75 and the
    // result is 105, which rounding to nearest would miss.
    void curveOffset_data() {
        QTest::addColumn<BiorhythmCycle>("cycle");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("offset");
        QTest::newRow("physical near crest") << BiorhythmCycle::Physical << 5.5 << -107;
        QTest::newRow("physical near trough") << BiorhythmCycle::Physical << 16.5 << 105;
        // A position before the cycle's start must go on along the sine, not be cut to 0: about
        // 14.7 becomes 14.
        QTest::newRow("physical before day 0") << BiorhythmCycle::Physical << -0.5 << 14;
        QTest::newRow("emotional near crest") << BiorhythmCycle::Emotional << 6.5 << -107;
        QTest::newRow("emotional near trough") << BiorhythmCycle::Emotional << 20.5 << 107;
        QTest::newRow("emotional past zero") << BiorhythmCycle::Emotional << 13.5 << -12;
        QTest::newRow("intellectual start") << BiorhythmCycle::Intellectual << 0.5 << -10;
        QTest::newRow("intellectual trough") << BiorhythmCycle::Intellectual << 24.5 << 107;
    }
    void curveOffset() {
        QFETCH(BiorhythmCycle, cycle);
        QFETCH(double, x);
        QFETCH(int, offset);
        QCOMPARE(CurveOffset(cycle, x), offset);
    }

    // One channel carries the colour, green, red or blue by cycle, with the value 144 - 4 ×
    // (offset div 4). The crest gives 144 + 108 = 252, the trough 144 - 108 = 36.
    void penColor_data() {
        QTest::addColumn<BiorhythmCycle>("cycle");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QColor>("color");
        QTest::newRow("physical crest") << BiorhythmCycle::Physical << -108 << QColor(0, 252, 0);
        QTest::newRow("physical trough") << BiorhythmCycle::Physical << 108 << QColor(0, 36, 0);
        QTest::newRow("physical zero") << BiorhythmCycle::Physical << 0 << QColor(0, 144, 0);
        QTest::newRow("emotional crest") << BiorhythmCycle::Emotional << -108 << QColor(252, 0, 0);
        QTest::newRow("emotional trough") << BiorhythmCycle::Emotional << 108 << QColor(36, 0, 0);
        QTest::newRow("intellectual crest") << BiorhythmCycle::Intellectual << -108 << QColor(0, 0, 252);
        QTest::newRow("intellectual trough") << BiorhythmCycle::Intellectual << 108 << QColor(0, 0, 36);
        // a div 4 truncates toward zero: -5 gives -1, not -2; 7 gives 1.
        QTest::newRow("physical -5") << BiorhythmCycle::Physical << -5 << QColor(0, 148, 0);
        // Offsets from -3 to 3 all give the middle value 144, because the division yields 0 on
        // both sides of zero.
        QTest::newRow("emotional -3") << BiorhythmCycle::Emotional << -3 << QColor(144, 0, 0);
        QTest::newRow("intellectual 7") << BiorhythmCycle::Intellectual << 7 << QColor(0, 0, 140);
        QTest::newRow("physical -107") << BiorhythmCycle::Physical << -107 << QColor(0, 248, 0);
    }
    void penColor() {
        QFETCH(BiorhythmCycle, cycle);
        QFETCH(int, offset);
        QFETCH(QColor, color);
        QCOMPARE(CurvePenColor(cycle, offset), color);
    }

    // The colours as 24-bit values in blue-green-red byte order agree with the brightness rule for every offset.
    void penColorValues() {
        for (int a = -108; a <= 108; ++a) {
            // Integer division in C++ truncates toward zero, as the colour rule requires; a shift
            // or a floor would differ for negative offsets that are not multiples of 4.
            const int q = a / 4;
            // 0x90 is 144, placed in the green, red or blue byte, and the factor is 4 moved into
            // the same byte. The quotient stays within -27..27, so the byte stays within 36..252
            // and never borrows from or carries into a neighbour.
            QCOMPARE(CurvePenColor(BiorhythmCycle::Physical, a), skin::colorFromValue(0x9000 - q * 1024));
            QCOMPARE(CurvePenColor(BiorhythmCycle::Emotional, a), skin::colorFromValue(0x90 - q * 4));
            QCOMPARE(CurvePenColor(BiorhythmCycle::Intellectual, a), skin::colorFromValue(0x900000 - q * 0x40000));
        }
    }
};

// A core application is enough, as only value types such as QColor and QPoint are used. The moc
// include after it must stay, because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestChartGeometry)
#include "tst_chartgeometry.moc"
