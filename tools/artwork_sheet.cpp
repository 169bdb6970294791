// Writes contact sheets of the program's drawn pictures to a folder, to look at them:
// every image list at 4x zoom with its real-size row, the splash, the dialog pictures, the message icons
// and the application icon at all its sizes.

#include "skin/Artwork.h"
#include "skin/ImageList.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kZoom = 4;
constexpr int kGap = 8;
constexpr int kLabel = 14;
const QColor kPage(0xED, 0xFB, 0xCE);
const QColor kCaption(0x00, 0x26, 0x4D);

// Fast transformation repeats pixels instead of blending them, so at zoom 4 each source pixel
// stays a sharp 4 by 4 square that can be judged by eye.
QImage zoomed(const QPixmap& pixmap, int zoom) {
    const QImage image = pixmap.toImage();
    return image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Pictures side by side with a label under each, each shown at every zoom of zooms.
QImage strip(const QList<QPixmap>& pictures, const QStringList& labels, const QList<int>& zooms, int columns) {
    int cellW = 0, cellH = 0;
    for (const QPixmap& picture : pictures) {
        // Width is taken from the first zoom alone, so zooms must list the largest first, as {4,
        // 1} does; otherwise wide pictures would run into the next cell.
        cellW = std::max(cellW, picture.width() * zooms.first());
        int h = 0;
        // The zooms stand one below the other. A picture 16 high at zooms 4 and 1 needs 64 + 4 +
        // 16 + 4 = 88, and the cell grows to 110 with the label and gap.
        for (int z : zooms)
            h += picture.height() * z + kGap / 2;
        cellH = std::max(cellH, h);
    }
    cellW = std::max(cellW, 40) + kGap;
    cellH += kLabel + kGap;
    // Rounds up so that a part-filled last row still gets its space: 10 pictures in 8 columns make
    // (10 + 7) / 8 = 2 rows. The column count must be above zero.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    QImage sheet(QSize(columns * cellW + kGap, rows * cellH + kGap), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(kPage);
    QPainter p(&sheet);
    p.setPen(kCaption);
    for (int i = 0; i < pictures.size(); ++i) {
        // Cells carry their gap on the right and below, so the sheet adds one more gap for the
        // left and top margin, and this offset steps over it.
        const QPoint cell(kGap + (i % columns) * cellW, kGap + (i / columns) * cellH);
        int y = cell.y();
        for (int z : zooms) {
            const QImage image = zoomed(pictures.at(i), z);
            p.drawImage(cell.x(), y, image);
            y += image.height() + kGap / 2;
        }
        // value() gives an empty label when there are fewer labels than pictures, where at() would
        // stop the program.
        p.drawText(QRect(cell.x(), y, cellW - kGap, kLabel), Qt::AlignLeft | Qt::AlignVCenter, labels.value(i));
    }
    return sheet;
}

QStringList numbers(int count) {
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << QString::number(i);
    return labels;
}

// Reports a failed write and returns false instead of ending the run, so main can go on to the
// remaining sheets.
bool save(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

QImage splashWithProgress(int width) {
    QImage image = skin::splashPicture().toImage();
    QPainter p(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    // The clip is the progress bar: the full row of dashes is drawn each time, and the width
    // decides how much of it shows.
    p.setClipRect(QRect(98, 168, width, 13));
    p.setPen(Qt::black);
    p.drawText(QRect(98, 168, 600, 13), Qt::AlignLeft | Qt::AlignVCenter, QString(108, QLatin1Char('-')));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // Pixmaps need a running QGuiApplication, so it comes before the first picture is asked for.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // The path "." makes the folder itself with any parents it lacks, and succeeds when it is
    // already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const skin::ImageLists& lists = skin::ImageLists::instance();
    bool ok = true;
    for (const skin::ImageList* list :
         {&lists.TaskClass, &lists.Task, &lists.PersonClass, &lists.Person, &lists.Outline, &lists.ToolBar}) {
        QList<QPixmap> pictures;
        for (int i = 0; i < list->count(); ++i)
            pictures << list->pixmap(i);
        const int columns = list->size().width() > 32 ? 5 : 8;
        // The &= operator evaluates its right side even after a failure, so one unwritable sheet
        // doesn't stop the others; a && would skip them.
        ok &= save(strip(pictures, numbers(list->count()), {kZoom, 1}, columns), folder,
                   QStringLiteral("list_%1.png").arg(list->name()));
    }
    ok &= save(skin::splashPicture().toImage(), folder, QStringLiteral("splash.png"));
    ok &= save(splashWithProgress(200), folder, QStringLiteral("splash_progress.png"));
    ok &= save(strip({skin::loginPicture(), skin::accountPicture(), skin::loginTabPicture()},
                     {QStringLiteral("login"), QStringLiteral("account"), QStringLiteral("login tab")}, {2, 1}, 3),
               folder, QStringLiteral("dialogs.png"));
    QList<QPixmap> messages;
    // The labels passed below are matched by position, so their order has to follow the kind
    // numbers 0 to 3.
    for (int kind = 0; kind < 4; ++kind)
        messages << skin::messageIcon(kind);
    ok &= save(strip(messages,
                     {QStringLiteral("warning"), QStringLiteral("error"), QStringLiteral("information"),
                      QStringLiteral("confirmation")},
                     {kZoom, 1}, 4),
               folder, QStringLiteral("messages.png"));
    const QIcon icon = skin::appIcon();
    QList<QPixmap> sizes;
    QStringList sizeLabels;
    for (const QSize& size : icon.availableSizes()) {
        sizes << icon.pixmap(size);
        sizeLabels << QString::number(size.width());
    }
    ok &= save(strip(sizes, sizeLabels, {1}, int(sizes.size())), folder, QStringLiteral("appicon.png"));
    QList<QPixmap> small;
    for (const QPixmap& pixmap : sizes)
        if (pixmap.width() <= 32)
            small << pixmap;
    ok &= save(strip(small, sizeLabels, {kZoom}, int(small.size())), folder, QStringLiteral("appicon_zoom.png"));
    return ok ? 0 : 1;
}
