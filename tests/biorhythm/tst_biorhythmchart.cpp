// The Biorhythm sheet rendered offscreen: curve pixels worked out from the chart's arithmetic, the pictures placed for
// the selected date, selection by mouse and the percent labels. The calendar page is stood in for by a direct
// connection from dateSelected back to setCurrentDate, as the page's date setter makes it.

#include "Heard.h"
#include "Messages.h"
#include "Modal.h"
#include "biorhythm/Biorhythm.h"
#include "biorhythm/BiorhythmChart.h"
#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>

using namespace biorhythm;

// QTest::addColumn and QFETCH carry the cycle through Qt's meta-type system, so the enum has to be
// declared to it at global scope, ahead of the first table that uses it.
Q_DECLARE_METATYPE(biorhythm::BiorhythmCycle)

namespace {

// On 1 February 2023 this birthday lies 11948 days back, which leaves phases of 11, 20 and 2 days
// in the physical, emotional and intellectual cycles of 23, 28 and 33 days. The February rows
// below were picked for these phases, so another birthday needs other columns.
const QDate Birthday(1990, 5, 17);

// The curve's offset from the zero line at day position x, negative upward.
int offsetAt(BiorhythmCycle cycle, double x) {
    // trunc rounds toward zero on both sides of the line: a value of -0.979 gives 105.7 and so
    // 105, and 0.998 gives -107 rather than -108.
    return static_cast<int>(std::trunc(CycleValue(cycle, x) * -108.0));
}

// The piece of one cycle in column i of the month of date: the stroke at the column's centre (the fourth of eight,
// at 12 i + 6) runs from row 109 + a + (b - a) * 4 / 8 - 3 up to, not including, 109 + a + (b - a) * 5 / 8 + 3.
struct Piece {
    int top;
    int bottom;
    // Offset at the column's left edge; it alone picks the pen, whatever the slope across the
    // column.
    int a;
};
// Physical cycle, February 2023, column 6: f = 11 + 6 = 17, a = 105 and b = 107, so the stroke
// covers rows 212 to 217, with top 212 and bottom 218. The divisions are integer ones, so the
// order of multiplying by 4 or 5 before dividing by 8 matters.
Piece pieceAt(BiorhythmCycle cycle, const QDate& date, int column) {
    const qint32 base = BiorhythmDayCount(QDate(date.year(), date.month(), 1), Birthday);
    // Only the phase of the 1st is reduced; the column is added afterwards, so f can exceed the
    // period. The edges half a day either side make b of one column equal to a of the next, which
    // joins the pieces.
    const int f = base % CyclePeriod(cycle) + column;
    const int a = offsetAt(cycle, f - 0.5);
    const int b = offsetAt(cycle, f + 0.5);
    return {109 + a + (b - a) * 4 / 8 - 3, 109 + a + (b - a) * 5 / 8 + 3, a};
}

QColor penAt(BiorhythmCycle cycle, int a) {
    // The shade changes every 4 rows and brightens toward the crest: a = 105 gives 144 - 4 * 26 =
    // 40, a = -107 gives 248. With a between -108 and 108 the result stays within 36 to 252, a
    // valid colour component.
    const int g = 144 - 4 * (a / 4);
    switch (cycle) {
    case BiorhythmCycle::Physical:
        return QColor(0, g, 0);
    case BiorhythmCycle::Emotional:
        return QColor(g, 0, 0);
    case BiorhythmCycle::Intellectual:
        return QColor(0, 0, g);
    }
    return QColor();
}

// Takes the button that changed and the buttons still held separately, since a drag's move has no
// changed button but a held one, and a release the reverse. The position may lie outside the
// widget. sendEvent delivers at once, so a signal spy can be read straight after the call.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each test builds its own chart, moves it with setCurrentDate and then reads either the grabbed
// image or the child labels found by object name. Qt Test runs a slot once per row of the _data
// slot of the same name. The positions share one layout: 31 columns of 12 pixels starting at x =
// 38, with the plot's top at y = 25. The selection tests listen to dateSelected, and those that
// need the chart to follow the selection connect it back to setCurrentDate.
class TestBiorhythmChart : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the skin is already in force for every
    // chart they build.
    void initTestCase() {
        testsupport::isolateEnvironment();
        skin::applySkin(*qApp);
    }

    void curvePixels_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<BiorhythmCycle>("cycle");
        QTest::addColumn<int>("column");

        const QDate february(2023, 2, 14);
        QTest::newRow("physical, 1st") << february << BiorhythmCycle::Physical << 0;
        QTest::newRow("emotional, 1st") << february << BiorhythmCycle::Emotional << 0;
        QTest::newRow("intellectual, 1st") << february << BiorhythmCycle::Intellectual << 0;
        // Phase 11 + 6 = 17 lies next to three quarters of the 23 days, 17.25, where the curve is
        // lowest.
        QTest::newRow("physical trough") << february << BiorhythmCycle::Physical << 6;
        // Phase 2 + 7 = 9 is just past a quarter of the 33 days, 8.25, where the curve is highest.
        QTest::newRow("intellectual crest") << february << BiorhythmCycle::Intellectual << 7;
        QTest::newRow("emotional, 14th") << february << BiorhythmCycle::Emotional << 13;
        // Offsets 28 and 29 show 1 and 2 March with the phase running on unreduced.
        QTest::newRow("intellectual, 1 March") << february << BiorhythmCycle::Intellectual << 28;
        QTest::newRow("intellectual, 2 March") << february << BiorhythmCycle::Intellectual << 29;
        QTest::newRow("physical, 31 January") << QDate(2023, 1, 31) << BiorhythmCycle::Physical << 30;
    }
    void curvePixels() {
        QFETCH(QDate, date);
        QFETCH(BiorhythmCycle, cycle);
        QFETCH(int, column);

        TBiorhythmChart chart;
        chart.setBirthday(QStringLiteral("Ann"), Birthday);
        chart.setCurrentDate(date);
        const QImage image = chart.grab().toImage();

        const Piece piece = pieceAt(cycle, date, column);
        // A curve crossing here could paint over the stroke and fail the test for no fault of the
        // chart. The comparisons are strict so that the rows just above and below the stroke,
        // which are checked too, are also free of the other curves.
        for (BiorhythmCycle other : AllCycles) {
            if (other == cycle)
                continue;
            const Piece near = pieceAt(other, date, column);
            QVERIFY2(near.bottom < piece.top || near.top > piece.bottom, "the case needs a column where no other "
                                                                         "curve crosses");
        }
        const int x = 38 + 12 * column + 6;
        const QColor pen = penAt(cycle, piece.a);
        for (int y = piece.top; y < piece.bottom; ++y)
            QCOMPARE(image.pixelColor(x, 25 + y), pen);
        // Just outside the stroke the sheet beneath shows, in none of the curve colours.
        for (int y : {piece.top - 1, piece.bottom}) {
            const QColor beneath = image.pixelColor(x, 25 + y);
            QVERIFY2(beneath.red() > 100 && beneath.green() > 100 && beneath.blue() > 100, qPrintable(beneath.name()));
        }
    }

    // Without a person of its own the chart shows the logged-in user, read anew at every redraw: a changed birthday
    // shows on the next day the chart is moved to.
    void followsTheAccount() {
        TdatMain data;
        data.CurrentFullname = QStringLiteral("Ann");
        data.CurrentBirthday = Birthday;
        TBiorhythmChart chart;
        const QDate day(2023, 3, 14);
        chart.setCurrentDate(day);
        auto* physical = chart.findChild<QLabel*>(QStringLiteral("txtPhy"));
        QCOMPARE(physical->text(),
                 FormatCyclePercent(ComputeBiorhythm(Birthday, day)[BiorhythmCycle::Physical].percent));
        const QDate changed = Birthday.addDays(5);
        // Guards the test itself: if both birthdays gave the same text on the 15th, the last
        // comparison would pass even with the old birthday still in use.
        QVERIFY(FormatCyclePercent(ComputeBiorhythm(changed, day.addDays(1))[BiorhythmCycle::Physical].percent) !=
                FormatCyclePercent(ComputeBiorhythm(Birthday, day.addDays(1))[BiorhythmCycle::Physical].percent));
        data.CurrentBirthday = changed;
        chart.setCurrentDate(day.addDays(1));
        QCOMPARE(physical->text(),
                 FormatCyclePercent(ComputeBiorhythm(changed, day.addDays(1))[BiorhythmCycle::Physical].percent));
        QCOMPARE(chart.personName(), QStringLiteral("Ann"));
    }

    // A birthday inside the month: the curves start from the distance of the 1st to it and advance a day per column,
    // so at the birthday's column they are not at zero.
    void birthdayInsideMonth() {
        TBiorhythmChart chart;
        chart.setBirthday(QStringLiteral("Ann"), QDate(2023, 2, 20));
        chart.setCurrentDate(QDate(2023, 2, 20));
        const QImage image = chart.grab().toImage();
        // Column of the 20th: f = 19 + 19 = 38 for the physical cycle, value sin(37.5 k) ... sin(38.5 k).
        const int a = offsetAt(BiorhythmCycle::Physical, 37.5);
        const int b = offsetAt(BiorhythmCycle::Physical, 38.5);
        const int top = 109 + a + (b - a) * 4 / 8 - 3;
        // With a = 78 the curve is far from the zero line, so the pixel cannot match by being
        // drawn from zero at the birthday. The label still reads 0%, since it counts from the
        // selected day itself.
        QVERIFY(std::abs(a) > 20);
        QCOMPARE(image.pixelColor(38 + 12 * 19 + 6, 25 + top + 1), penAt(BiorhythmCycle::Physical, a));
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("txtPhy"))->text(), QStringLiteral("0%"));
    }

    // Pictures that are not needed are parked at (1000, 1000). text1 stands at the first column
    // after the month's end, 38 + 12 * 28 = 374 for 28 days; text3 stands at the 31st column, 398,
    // only when three columns are left over. The week band starts on Sunday or the 1st and may run
    // past the month's end up to the last column: from 26 February 2023 it spans six columns, 6 *
    // 12 - 1 = 71 pixels.
    void pictures_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QPoint>("text1");
        QTest::addColumn<QPoint>("text3");
        QTest::addColumn<QRect>("week");
        QTest::addColumn<int>("dayLeft");
        const QPoint away(1000, 1000);
        QTest::newRow("February, common year")
            << QDate(2023, 2, 26) << QPoint(374, 245) << QPoint(398, 245) << QRect(338, 25, 71, 219) << 338;
        QTest::newRow("February, leap year")
            << QDate(2024, 2, 29) << QPoint(386, 245) << away << QRect(326, 25, 83, 219) << 374;
        QTest::newRow("Wednesday the 1st") << QDate(2025, 1, 1) << away << away << QRect(38, 25, 47, 219) << 38;
        QTest::newRow("Sunday the 30th") << QDate(2025, 11, 30) << QPoint(398, 245) << away << QRect(386, 25, 23, 219)
                                         << 386;
    }
    void pictures() {
        QFETCH(QDate, date);
        QFETCH(QPoint, text1);
        QFETCH(QPoint, text3);
        QFETCH(QRect, week);
        QFETCH(int, dayLeft);
        TBiorhythmChart chart;
        chart.setCurrentDate(date);
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("imgText1"))->pos(), text1);
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("imgText3"))->pos(), text3);
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("imgBarWeek"))->geometry(), week);
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("imgBar"))->geometry(), QRect(dayLeft, 25, 11, 219));
    }

    // 31 January and 1 February 2025 share a week: the month change alone redraws and moves the band.
    void monthChangeInsideWeek() {
        // 31 January 2025 is a Friday, so its band runs from Sunday the 26th, column 25, to the
        // last column. 1 February is the Saturday of that week, and its band shrinks to the single
        // first column.
        TBiorhythmChart chart;
        chart.setCurrentDate(QDate(2025, 1, 31));
        auto* week = chart.findChild<QLabel*>(QStringLiteral("imgBarWeek"));
        auto* text1 = chart.findChild<QLabel*>(QStringLiteral("imgText1"));
        QCOMPARE(week->geometry(), QRect(338, 25, 71, 219));
        QCOMPARE(text1->pos(), QPoint(1000, 1000));
        chart.setCurrentDate(QDate(2025, 2, 1));
        QCOMPARE(week->geometry(), QRect(38, 25, 11, 219));
        QCOMPARE(text1->pos(), QPoint(374, 245));
    }

    void percentLabels_data() {
        QTest::addColumn<int>("days"); // from the birthday
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("birthday") << 0 << QStringList{"0%", "0%", "0%"};
        QTest::newRow("five days after") << 5 << QStringList{"97%", "90%", "81%"};
        // The day count is a distance without sign, so the days before the birthday mirror those
        // after it.
        QTest::newRow("five days before") << -5 << QStringList{"97%", "90%", "81%"};
        // 10000 days leave phases of 18, 4 and 1. The percents are cut toward zero, not rounded:
        // -97.9 shows as -97%.
        QTest::newRow("10000 days") << 10000 << QStringList{"-97%", "78%", "18%"};
    }
    void percentLabels() {
        QFETCH(int, days);
        QFETCH(QStringList, texts);
        TBiorhythmChart chart;
        chart.setBirthday(QStringLiteral("Ann"), Birthday);
        chart.setCurrentDate(Birthday.addDays(days));
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("txtPhy"))->text(), texts[0]);
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("txtEmo"))->text(), texts[1]);
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("txtInt"))->text(), texts[2]);
        QCOMPARE(chart.findChild<QLabel*>(QStringLiteral("txtIntergration"))->text(), QStringLiteral("N/A"));
        // A screen reader hears each percent the label shows, renamed with every day; the labels carry no hint.
        const QStringList shown = texts + QStringList{QStringLiteral("N/A")};
        // The order has to match shown, where N/A is appended last.
        const char* const names[] = {"txtPhy", "txtEmo", "txtInt", "txtIntergration"};
        for (int i = 0; i < 4; ++i) {
            auto* label = chart.findChild<QLabel*>(QString::fromLatin1(names[i]));
            QCOMPARE(label->accessibleName(), shown[i]);
            QCOMPARE(label->accessibleDescription(), label->toolTip());
            QCOMPARE(testsupport::heard(label), (QStringList{shown[i], QString()}));
        }
    }

    // x is local to the control. On the chart the column is x / 12, so 353 gives column 29, 2
    // March after the 28 days of February. The background starts 38 pixels further left: 50 gives
    // (50 - 38) / 12 = 1, the 2nd. Positions on the side strips are held to the first or last
    // column.
    void click_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("x");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("chart, 1st") << "imgBiorhythm" << 0 << Qt::LeftButton << QDate(2023, 2, 1);
        QTest::newRow("chart, 28th") << "imgBiorhythm" << 335 << Qt::LeftButton << QDate(2023, 2, 28);
        QTest::newRow("chart, column labelled 2") << "imgBiorhythm" << 353 << Qt::LeftButton << QDate(2023, 3, 2);
        QTest::newRow("chart, right button") << "imgBiorhythm" << 120 << Qt::RightButton << QDate(2023, 2, 11);
        QTest::newRow("left strip") << "imgBiorhythmBack" << 5 << Qt::LeftButton << QDate(2023, 2, 1);
        QTest::newRow("background, 2nd") << "imgBiorhythmBack" << 50 << Qt::LeftButton << QDate(2023, 2, 2);
        QTest::newRow("right strip") << "imgBiorhythmBack" << 425 << Qt::LeftButton << QDate(2023, 3, 3);
    }
    void click() {
        QFETCH(QString, control);
        QFETCH(int, x);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QDate, expected);
        TBiorhythmChart chart;
        chart.setCurrentDate(QDate(2023, 2, 14));
        connect(&chart, &TBiorhythmChart::dateSelected, &chart, &TBiorhythmChart::setCurrentDate);
        QSignalSpy spy(&chart, &TBiorhythmChart::dateSelected);
        QTest::mouseClick(chart.findChild<QLabel*>(control), button, {}, QPoint(x, 100));
        // One click gives one signal: neither the release nor the setCurrentDate called from the
        // signal may emit another.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDate(), expected);
        QCOMPARE(chart.currentDate(), expected);
        // Selecting a day of March through the relabelled columns shows March.
        const QPoint text1 = chart.findChild<QLabel*>(QStringLiteral("imgText1"))->pos();
        QCOMPARE(text1, expected.month() == 3 ? QPoint(1000, 1000) : QPoint(374, 245));
    }

    void drag_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("to");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("chart, past the left end") << "imgBiorhythm" << -40 << QDate(2023, 2, 1);
        QTest::newRow("chart, past the right end") << "imgBiorhythm" << 500 << QDate(2023, 3, 3);
        QTest::newRow("chart, inside") << "imgBiorhythm" << 200 << QDate(2023, 2, 17);
        QTest::newRow("background, past the right end") << "imgBiorhythmBack" << 600 << QDate(2023, 3, 3);
        QTest::newRow("background, past the left end") << "imgBiorhythmBack" << -9 << QDate(2023, 2, 1);
    }
    // The chart is not connected back here, so it stays on February and the target columns keep
    // their dates throughout the drag.
    void drag() {
        QFETCH(QString, control);
        QFETCH(int, to);
        QFETCH(QDate, expected);
        TBiorhythmChart chart;
        chart.setCurrentDate(QDate(2023, 2, 14));
        QSignalSpy spy(&chart, &TBiorhythmChart::dateSelected);
        QWidget* widget = chart.findChild<QLabel*>(control);
        // Moving without a button held selects nothing.
        sendMouse(widget, QEvent::MouseMove, QPoint(to, 100), Qt::NoButton, Qt::NoButton);
        QCOMPARE(spy.count(), 0);
        sendMouse(widget, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
        sendMouse(widget, QEvent::MouseMove, QPoint(to, 100), Qt::NoButton, Qt::LeftButton);
        sendMouse(widget, QEvent::MouseButtonRelease, QPoint(to, 100), Qt::LeftButton, Qt::NoButton);
        // The press and the move select one day each; the release adds none.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toDate(), expected);
    }

    // A double-click opens the analysis of the day the preceding press selected.
    void doubleClickOpensAnalysis_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("title");
        // The press moves the chart to 2 March, and the same spot then stands for 30 March. The
        // title shows that the double-click keeps the selected day instead of reading the column
        // again.
        QTest::newRow("chart") << "imgBiorhythm" << QPoint(353, 8) << "Ann's Biorhythm Status On 02/03/2023";
        QTest::newRow("background") << "imgBiorhythmBack" << QPoint(60, 250) << "Ann's Biorhythm Status On 02/02/2023";
        // A press on a label selects no day, so the analysis is for the date set at the start.
        QTest::newRow("percent label") << "txtEmo" << QPoint(5, 5) << "Ann's Biorhythm Status On 14/02/2023";
        QTest::newRow("N/A label") << "txtIntergration" << QPoint(5, 5) << "Ann's Biorhythm Status On 14/02/2023";
    }
    void doubleClickOpensAnalysis() {
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(QString, title);
        // The title writes the date in the default locale; British English puts the day first, so
        // 02/03/2023 is 2 March. The setting is process-wide and outlasts this test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        TBiorhythmChart chart;
        chart.setBirthday(QStringLiteral("Ann"), Birthday);
        chart.setCurrentDate(QDate(2023, 2, 14));
        connect(&chart, &TBiorhythmChart::dateSelected, &chart, &TBiorhythmChart::setCurrentDate);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));

        QString shownTitle;
        QWidget* widget = chart.findChild<QLabel*>(control);
        QVERIFY(testsupport::withModal<TsfrmBiorhythmAnalyse>(
            [&] {
                QTest::mousePress(widget, Qt::LeftButton, {}, at);
                QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
                QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
            },
            [&](TsfrmBiorhythmAnalyse* dialog) {
                // The title is copied out and compared after the dialog has closed, because a
                // failing QCOMPARE in here would leave only the lambda and skip accept().
                shownTitle = dialog->windowTitle();
                dialog->accept();
            }));
        QCOMPARE(shownTitle, title);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_MAIN(TestBiorhythmChart)
#include "tst_biorhythmchart.moc"
