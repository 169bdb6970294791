/*
 * Checks the pictures and colours that the skin supplies: the six image lists, the panel colours,
 * the single pictures and the application icon. A picture usually goes from its list through
 * imageOf, which gives it one fixed pixel format, and is then tested for emptiness, for a colour
 * or against another image. Drawing is tested by painting on a white canvas with a margin and
 * comparing the whole canvas, so paint in the wrong place shows up as well as a wrong picture.
 * Expected names, counts, sizes and colours are written out in the data functions, so a change to
 * the artwork has to be matched there.
 */
#include "skin/Artwork.h"
#include "skin/ImageList.h"
#include "skin/PanelStyle.h"

#include "Parts.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <climits>

using skin::ImageList;
using skin::ImageLists;

namespace {

// Looks a list up by the name it reports itself, with an exact, case-sensitive match, so that test
// rows can carry a plain string. The reference points into the shared ImageLists instance. An
// unknown name is reported through testsupport::fail; the return after it gives the function a
// value on that path too.
const ImageList& listNamed(const QString& name) {
    const ImageLists& lists = ImageLists::instance();
    for (const ImageList* list :
         {&lists.TaskClass, &lists.Task, &lists.PersonClass, &lists.Person, &lists.Outline, &lists.ToolBar})
        if (list->name() == name)
            return *list;
    testsupport::fail(QStringLiteral("no image list named %1").arg(name));
    return lists.TaskClass;
}

// Feeds the tests that run once per list. These strings must equal what name() returns, and a list
// added here also has to be added to the array in listNamed, or its rows can't be resolved.
const QStringList kListNames{QStringLiteral("TaskClass"), QStringLiteral("Task"),    QStringLiteral("PersonClass"),
                             QStringLiteral("Person"),    QStringLiteral("Outline"), QStringLiteral("ToolBar")};

// Comparing two QImages fails when their formats differ, even if they look alike. Converting to
// one format first makes the comparisons below depend on the pixels.
QImage imageOf(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// True when no pixel has any alpha, so a single faintly visible pixel is enough to make it false.
// An image without pixels counts as transparent too, which is why callers compare the size as
// well.
bool isTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Looks for an exact match, alpha included. Blended pixels at a smoothed edge don't count; the
// colour has to appear pure in at least one pixel.
bool containsColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgba())
                return true;
    return false;
}

// What list.draw paints at (2, 2) on a white canvas two pixels wider than the picture on every side.
QImage drawnOnWhite(const ImageList& list, int index) {
    QImage canvas(list.size() + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill the margin could differ from one
    // canvas to the next.
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    list.draw(p, QPoint(2, 2), index);
    p.end();
    return canvas;
}

// The untouched counterpart of drawnOnWhite. Its margin and fill must stay the same as there,
// because the two results are compared whole: for a 48 by 32 picture both are 52 by 36.
QImage whiteCanvas(QSize size) {
    QImage canvas(size + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

class TestImageLists : public QObject {
    Q_OBJECT

private slots:
    // Databases store a picture's index: each index keeps showing what it showed, and the lists only grow.
    void storedIndexesKeepTheirPictures_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("TaskClass") << "TaskClass" << QStringList{"tile 1", "tile 2", "tile 3", "tile 4", "tile 5",
                                                                 "tile 6", "tile 7", "tile 8", "tile 9", "tile 10"};
        QTest::newRow("Task") << "Task"
                              << QStringList{"note pad", "people",   "house",    "heart",     "telephone", "letter",
                                             "clock",    "calendar", "book",     "car",       "plane",     "gift",
                                             "cake",     "coffee",   "star",     "flag",      "key",       "money",
                                             "mobile",   "music",    "computer", "light bulb"};
        QTest::newRow("PersonClass") << "PersonClass"
                                     << QStringList{"address card", "home",     "family", "friends",    "love",
                                                    "school",       "business", "vip",    "phone book", "support",
                                                    "web",          "shopping", "health", "sports",     "office",
                                                    "team",         "others"};
        QTest::newRow("Person") << "Person" << QStringList{"man",           "woman",       "boy",         "girl",
                                                           "baby",          "grandfather", "grandmother", "businessman",
                                                           "businesswoman", "sportsman",   "beard",       "doctor",
                                                           "student",       "worker",      "cook",        "officer",
                                                           "couple",        "group",       "support desk"};
        QTest::newRow("Outline") << "Outline"
                                 << QStringList{"folder", "documents", "open folder", "document", "picture",
                                                "music",  "book",      "open book",   "help",     "notes",
                                                "star",   "film",      "web",         "table",    "flag",
                                                "idea",   "others",    "calendar",    "mail",     "done",
                                                "info",   "private",   "pencil",      "favourite"};
        QTest::newRow("ToolBar") << "ToolBar" << QStringList{"calendar", "contacts", "notebook", "settings", "help"};
    }

    void storedIndexesKeepTheirPictures() {
        QFETCH(QString, list);
        QFETCH(QStringList, names);
        const ImageList& pictures = listNamed(list);
        // Compared for equality, so a picture appended to a list also needs its name appended to
        // the row above. It also keeps the loop below within the list.
        QCOMPARE(pictures.count(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(pictures.pictureName(i), names.at(i));
        // The first index past the end has no name: for Task, index 21 is "light bulb" and 22 must
        // give an empty string.
        QCOMPARE(pictures.pictureName(names.size()), QString());
    }

    void countsAndSizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("size");
        QTest::newRow("TaskClass") << "TaskClass" << 10 << QSize(20, 20);
        QTest::newRow("Task") << "Task" << 22 << QSize(16, 16);
        QTest::newRow("PersonClass") << "PersonClass" << 17 << QSize(20, 20);
        QTest::newRow("Person") << "Person" << 19 << QSize(16, 16);
        QTest::newRow("Outline") << "Outline" << 24 << QSize(20, 20);
        QTest::newRow("ToolBar") << "ToolBar" << 5 << QSize(48, 32);
    }

    void countsAndSizes() {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QSize, size);
        const ImageList& list = listNamed(name);
        QCOMPARE(list.count(), count);
        QCOMPARE(list.size(), size);
        // Goes through the whole list, because a blank picture in the middle would leave the count
        // and the size of the list correct.
        for (int i = 0; i < count; ++i) {
            const QPixmap picture = list.pixmap(i);
            QCOMPARE(picture.size(), size);
            QVERIFY2(!isTransparent(imageOf(picture)), qPrintable(QStringLiteral("picture %1 is empty").arg(i)));
            QVERIFY(!list.icon(i).isNull());
        }
    }

    void drawPlacesThePicture_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : kListNames)
            QTest::newRow(qPrintable(name)) << name;
    }

    // Uses pixmap() as the reference for draw(): both canvases must match to the pixel, margin
    // included. The last index is the highest valid one, for example 4 for ToolBar, so a limit
    // that is one too low is noticed.
    void drawPlacesThePicture() {
        QFETCH(QString, name);
        const ImageList& list = listNamed(name);
        const int last = list.count() - 1;
        QImage expected = whiteCanvas(list.size());
        QPainter p(&expected);
        p.drawPixmap(2, 2, list.pixmap(last));
        p.end();
        QCOMPARE(drawnOnWhite(list, last), expected);
    }

    void outOfRangeIsEmpty_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        for (const QString& name : kListNames) {
            const int count = listNamed(name).count();
            // Takes the values next to both ends and the extremes of int, where arithmetic on the
            // index could overflow. For ToolBar with its 5 pictures these are -1, 5, 6, INT_MAX
            // and INT_MIN.
            for (int index : {-1, count, count + 1, INT_MAX, INT_MIN})
                QTest::addRow("%s %d", qPrintable(name), index) << name << index;
        }
    }

    void outOfRangeIsEmpty() {
        QFETCH(QString, name);
        QFETCH(int, index);
        const ImageList& list = listNamed(name);
        const QPixmap picture = list.pixmap(index);
        // A null pixmap would fail here, as its size is 0 by 0. An index out of range has to give
        // a transparent picture of the list's normal size, so that a layout doesn't shift.
        QCOMPARE(picture.size(), list.size());
        QVERIFY(isTransparent(imageOf(picture)));
        QCOMPARE(list.icon(index).availableSizes(), QList<QSize>{list.size()});
        QCOMPARE(drawnOnWhite(list, index), whiteCanvas(list.size()));
    }

    // Called directly, the other data function adds its column and rows to the table of the test
    // now being prepared, so both tests run over the same lists.
    void picturesAreDistinct_data() { drawPlacesThePicture_data(); }

    void picturesAreDistinct() {
        QFETCH(QString, name);
        const ImageList& list = listNamed(name);
        QList<QImage> images;
        for (int i = 0; i < list.count(); ++i)
            images << imageOf(list.pixmap(i));
        // Starting j after i compares each pair once and no picture with itself; the 24 pictures
        // of Outline make 276 comparisons.
        for (int i = 0; i < images.size(); ++i)
            for (int j = i + 1; j < images.size(); ++j)
                QVERIFY2(images.at(i) != images.at(j),
                         qPrintable(QStringLiteral("pictures %1 and %2 are the same").arg(i).arg(j)));
    }

    void panelColours_data() {
        QTest::addColumn<int>("style0");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::newRow("task1") << 0 << QColor(0xF07BFF) << QColor(0xFF00FF);
        // The style number counts from 0 while the row name counts from 1, so "task5" is style 4.
        QTest::newRow("task5") << 4 << QColor(0x70FB7F) << QColor(0x00A74C);
        QTest::newRow("task7") << 6 << QColor(0xEFF37F) << QColor(0xBD9969);
        QTest::newRow("task10") << 9 << QColor(0x94AF89) << QColor(0x486714);
        // Values outside 0 to 9 fall back to the last style at both ends; -1 doesn't become the
        // first one.
        QTest::newRow("below range looks like task10") << -1 << QColor(0x94AF89) << QColor(0x486714);
        QTest::newRow("above range looks like task10") << 10 << QColor(0x94AF89) << QColor(0x486714);
    }

    void panelColours() {
        QFETCH(int, style0);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QCOMPARE(skin::panelFill(style0), fill);
        QCOMPARE(skin::panelBorder(style0), border);
    }

    void categoryTileShowsItsStyle_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 10; ++i)
            QTest::addRow("tile %d", i + 1) << i;
    }

    // Ties two sources together: picture i of TaskClass must show the fill or the border of panel
    // style i. One of the two is enough, but neither colour of the other nine styles may occur.
    // Tile 5, index 4, needs 0x70FB7F or 0x00A74C and must not contain 0xF07BFF from style 0.
    // Changing a panel colour therefore means changing the tile too.
    void categoryTileShowsItsStyle() {
        QFETCH(int, index);
        const QImage tile = imageOf(ImageLists::instance().TaskClass.pixmap(index));
        QVERIFY(containsColour(tile, skin::panelFill(index)) || containsColour(tile, skin::panelBorder(index)));
        for (int other = 0; other < 10; ++other) {
            if (other == index)
                continue;
            QVERIFY2(!containsColour(tile, skin::panelFill(other)) && !containsColour(tile, skin::panelBorder(other)),
                     qPrintable(QStringLiteral("tile %1 shows colours of style %2").arg(index + 1).arg(other + 1)));
        }
    }

    void artworkSizes_data() {
        QTest::addColumn<QPixmap>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("splash") << skin::splashPicture() << QSize(424, 222);
        QTest::newRow("login") << skin::loginPicture() << QSize(98, 122);
        QTest::newRow("account") << skin::accountPicture() << QSize(98, 122);
        QTest::newRow("login tab") << skin::loginTabPicture() << QSize(48, 32);
        for (int kind = 0; kind < 4; ++kind)
            QTest::addRow("message kind %d", kind) << skin::messageIcon(kind) << QSize(32, 32);
    }

    void artworkSizes() {
        QFETCH(QPixmap, picture);
        QFETCH(QSize, size);
        QCOMPARE(picture.size(), size);
        QVERIFY(!isTransparent(imageOf(picture)));
    }

    void unknownMessageKindIsEmpty_data() {
        QTest::addColumn<int>("kind");
        // The values just outside the valid kinds 0 to 3. They must give a transparent icon of the
        // usual 32 by 32 pixels, not a null one.
        QTest::newRow("-1") << -1;
        QTest::newRow("4") << 4;
    }

    void unknownMessageKindIsEmpty() {
        QFETCH(int, kind);
        const QPixmap icon = skin::messageIcon(kind);
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(isTransparent(imageOf(icon)));
    }

    void messageIconsAreDistinct() {
        QList<QImage> icons;
        for (int kind = 0; kind < 4; ++kind)
            icons << imageOf(skin::messageIcon(kind));
        for (int i = 0; i < icons.size(); ++i)
            for (int j = i + 1; j < icons.size(); ++j)
                QVERIFY(icons.at(i) != icons.at(j));
        // Both pictures measure 98 by 122, so the size test can't notice if one is returned in
        // place of the other.
        QVERIFY(imageOf(skin::loginPicture()) != imageOf(skin::accountPicture()));
    }

    void appIconIsDrawnAtEverySize() {
        const QIcon icon = skin::appIcon();
        const QList<QSize> expected{QSize(16, 16), QSize(22, 22), QSize(24, 24),  QSize(32, 32),
                                    QSize(48, 48), QSize(64, 64), QSize(128, 128)};
        QList<QSize> sizes = icon.availableSizes();
        // Sorted so that the result doesn't depend on the order in which the icon lists its sizes.
        // The width is enough as a key because the expected sizes are square and differ in width.
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, expected);
        for (const QSize& size : expected) {
            const QImage image = imageOf(icon.pixmap(size));
            // QIcon may return a pixmap smaller than requested, so the size is checked before the
            // content.
            QCOMPARE(image.size(), size);
            QVERIFY(!isTransparent(image));
        }
    }

    // The splash window draws its progress row of '-' characters over this strip.
    void splashProgressStripIsOneColour() {
        const QImage splash = imageOf(skin::splashPicture());
        // Covers x from 98 to 422 and y from 168 to 181, which lies inside the 424 by 222 splash
        // picture. QRect's right() and bottom() are the last pixels within the rectangle, hence
        // the <= in both loops.
        const QRect strip(98, 168, 325, 14);
        const QRgb first = splash.pixel(strip.topLeft());
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                QVERIFY2(splash.pixel(x, y) == first, qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
    }
};

// QPixmap needs a running GUI application. This main creates it before the data functions run,
// some of which already make pixmaps.
QTEST_MAIN(TestImageLists)
#include "tst_imagelists.moc"
