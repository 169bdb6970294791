// The ten panel styles of task blocks, rendered into images and read back pixel by pixel.

#include "calendar/TaskSlots.h"
#include "skin/PanelStyle.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>

using skin::paintPanelStyle;
using skin::panelInnerArea;

namespace {

// Paints panel tiles into off-screen images and compares single pixels, so a shift in colour,
// rounding or margin fails at a known point. Every picture starts out white, and a pixel that is
// still white counts as unpainted. Tests with a _data partner run once for each row it adds.
// Further tests check the text area inside a tile and the way style names become the numbers that
// painting takes.
constexpr QRgb Background = 0xFFFFFFFF;

// The default size leaves room around the tiles used with it, so paint that strays outside a
// rectangle stays visible to the tests.
QImage rendered(const QRect& rect, int style, QSize size = QSize(80, 70)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Background);
    QPainter p(&image);
    paintPanelStyle(p, rect, style);
    p.end();
    return image;
}

// Takes the bounds in either order, because a channel can rise or fall from fill to border: in
// style 1 red goes up from 240 to 255 while green drops from 123 to 0.
bool between(int value, int a, int b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

class TestPanelStyle : public QObject {
    Q_OBJECT

private slots:
    void colours_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        // QColor ignores the alpha byte of a QRgb and is opaque, so these values can omit it and
        // still equal the colours read back.
        const QList<QPair<QRgb, QRgb>> table{{0xF07BFF, 0xFF00FF}, {0xF2DCC1, 0xE88D00}, {0xEDB1B5, 0xD90024},
                                             {0x92DBF9, 0x00AFF0}, {0x70FB7F, 0x00A74C}, {0xA092C8, 0x602D91},
                                             {0xEFF37F, 0xBD9969}, {0xF07B7F, 0x8F0012}, {0x70B5DD, 0x0072BC},
                                             {0x94AF89, 0x486714}};
        for (int n = 1; n <= 10; ++n)
            QTest::addRow("task%d", n) << n << QColor(table[n - 1].first) << QColor(table[n - 1].second);
    }
    void colours() {
        QFETCH(int, style);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        const QRect rect(10, 7, 52, 47);
        const QImage image = rendered(rect, style);
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        const int cx = rect.center().x(), cy = rect.center().y();
        auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };

        // At the top left the rounding takes (10,7), (11,7) and (10,8); the border resumes at
        // (12,7) and (10,9), and (11,8) joins the two.
        for (const QPoint p : {QPoint(cx, t), QPoint(cx, b), QPoint(l, cy), QPoint(r, cy), QPoint(l + 2, t),
                               QPoint(r - 2, b), QPoint(l, t + 2), QPoint(r, b - 2), QPoint(l + 1, t + 1),
                               QPoint(r - 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 1, b - 1)})
            QVERIFY2(at(p.x(), p.y()) == border, qPrintable(QStringLiteral("border at %1,%2").arg(p.x()).arg(p.y())));
        // The rounding leaves the outermost corner pixels to the background.
        for (const QPoint p : {QPoint(l, t), QPoint(l + 1, t), QPoint(l, t + 1), QPoint(r, t), QPoint(l, b),
                               QPoint(r, b), QPoint(r - 1, b), QPoint(r, b - 1)})
            QVERIFY2(image.pixel(p) == Background, qPrintable(QStringLiteral("corner %1,%2").arg(p.x()).arg(p.y())));
        // Nothing outside the rectangle.
        for (const QPoint p : {QPoint(l - 1, cy), QPoint(r + 1, cy), QPoint(cx, t - 1), QPoint(cx, b + 1)})
            QCOMPARE(image.pixel(p), Background);

        // The text area is wholly filled; the fill also reaches the border inside the rounding.
        const QRect inner = panelInnerArea(rect);
        // With the margins listed in innerArea_data() this covers x 15 to 54 and y 11 to 50.
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                QVERIFY2(at(x, y) == fill, qPrintable(QStringLiteral("fill at %1,%2").arg(x).arg(y)));
        QCOMPARE(at(l + 1, t + 2), fill);
        QCOMPARE(at(r - 1, b - 2 - 1), fill);
        QCOMPARE(at(l + 2, b - 1), fill);

        // A faint line across the tile just below the text area: between fill and border, nearer the fill.
        const QColor line = at(cx, b - 2);
        QVERIFY(line != fill);
        QVERIFY(line != border);
        QVERIFY(between(line.red(), fill.red(), border.red()));
        QVERIFY(between(line.green(), fill.green(), border.green()));
        QVERIFY(between(line.blue(), fill.blue(), border.blue()));
        // Red alone decides nearness: in style 1 it may reach 247, since 248 is already closer to
        // 255 than to 240.
        QVERIFY(qAbs(line.red() - fill.red()) <= qAbs(line.red() - border.red()));
        // The line runs wider than the text area, from x 12 to x 59 at least.
        QCOMPARE(at(l + 2, b - 2), line);
        QCOMPARE(at(r - 2, b - 2), line);
        QVERIFY(b - 2 > inner.bottom());
    }

    // Catches shading or corners that depend on where the tile lies in the image. The moved tile
    // is cut out at its own place, so both pictures are 52 by 21.
    void samePictureAtEveryPlace() {
        const QImage atOrigin = rendered(QRect(0, 0, 52, 21), 3, QSize(52, 21));
        const QImage moved = rendered(QRect(17, 30, 52, 21), 3).copy(17, 30, 52, 21);
        QCOMPARE(moved, atOrigin);
    }

    void unknownStyleIsStyleTen_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("zero") << 0;
        QTest::newRow("eleven") << 11;
        QTest::newRow("negative") << -1;
        QTest::newRow("large") << 1000;
    }
    void unknownStyleIsStyleTen() {
        QFETCH(int, style);
        const QRect rect(4, 4, 52, 40);
        QCOMPARE(rendered(rect, style), rendered(rect, 10));
        // Without a style that must differ, the comparison above would also pass if the number had
        // no effect.
        QVERIFY(rendered(rect, style) != rendered(rect, 9));
    }

    void smallTiles() {
        // Too small to round: a patch of the border colour, never outside the rectangle.
        const QImage tiny = rendered(QRect(5, 5, 3, 3), 1, QSize(10, 10));
        QCOMPARE(QColor(tiny.pixel(6, 6)), QColor(0xFF00FF));
        QCOMPARE(tiny.pixel(8, 6), Background);
        QCOMPARE(rendered(QRect(5, 5, 0, 12), 1, QSize(10, 20)), rendered(QRect(), 1, QSize(10, 20)));
        // A tile too low for the line keeps its bottom rows filled.
        const QImage low = rendered(QRect(0, 0, 52, 7), 4, QSize(52, 7));
        // Rows run from 0 to 6. Row 4 is b - 2, where a taller tile has its faint line, and row 6
        // is the bottom border.
        QCOMPARE(QColor(low.pixel(20, 4)), QColor(0x92DBF9));
        QCOMPARE(QColor(low.pixel(20, 6)), QColor(0x00AFF0));
    }

    void innerArea_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("inner");
        // The margins are 5 left, 4 above, 7 right and 3 below: 41 + 5 = 46, 792 + 4 = 796, 52 -
        // 12 = 40 and 479 - 7 = 472.
        QTest::newRow("grid block") << QRect(41, 792, 52, 479) << QRect(46, 796, 40, 472);
        QTest::newRow("header item") << QRect(41, 22, 52, 21) << QRect(46, 26, 40, 14);
        QTest::newRow("quarter hour") << QRect(0, 2304, 52, 23) << QRect(5, 2308, 40, 16);
    }
    void innerArea() {
        QFETCH(QRect, rect);
        QFETCH(QRect, inner);
        QCOMPARE(panelInnerArea(rect), inner);
    }

    void styleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("task1") << "task1" << 1;
        QTest::newRow("task7") << "task7" << 7;
        QTest::newRow("task10") << "task10" << 10;
        QTest::newRow("task11") << "task11" << 10;
        QTest::newRow("task0") << "task0" << 10;
        // The digits must match exactly, so this is not read as style 1.
        QTest::newRow("leading zero") << "task01" << 10;
        QTest::newRow("other name") << "panel3" << 10;
        QTest::newRow("empty") << "" << 10;
    }
    void styleNames() {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(skin::panelStyleNumber(name), number);
    }

    void namesOfTasksMatchStyles() {
        for (int icon = 0; icon <= 9; ++icon)
            QCOMPARE(skin::panelStyleNumber(calendar::PanelStyleName(4, icon)), icon + 1);
        // A negative first argument overrides the icon: icon 2 would otherwise give style 3.
        QCOMPARE(skin::panelStyleNumber(calendar::PanelStyleName(-1, 2)), 10);
        QCOMPARE(skin::panelStyleNumber(calendar::PanelStyleName(-2, 2)), 10);
    }
};

QTEST_MAIN(TestPanelStyle)
#include "tst_panelstyle.moc"
