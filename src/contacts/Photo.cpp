#include "Photo.h"

#include "skin/ContactArt.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace contacts {

namespace {

// Larger files are no photos; their pictures would take long to decode and much memory.
constexpr qint64 MaxPhotoFileBytes = 64 * 1024 * 1024;
constexpr int MaxPhotoSide = 20000;

// The picture in a file format; a quality of -1 is the format's default.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace

QPixmap photoPicture(const QByteArray& stored) {
    QPixmap picture;
    if (stored.isEmpty() || !picture.loadFromData(stored))
        return skin::noPhotoPicture();
    return picture;
}

QPixmap photoInFrame(const QByteArray& stored) {
    const QPixmap picture = photoPicture(stored);
    if (picture.width() <= PhotoSize.width() && picture.height() <= PhotoSize.height())
        return picture;
    return picture.scaled(PhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

const QByteArray& placeholderPhoto() {
    static const QByteArray bytes = encoded(skin::noPhotoImage(), "PNG");
    return bytes;
}

QString photoFileFilter() {
    return QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All files (*)");
}

namespace {

// A photograph stays a JPEG: at the frame's size it takes a quarter of a PNG's bytes and a thirtieth of its time.
constexpr int PhotographQuality = 90;
// The JPEG reader smooths what it scales at this quality or more; below it, it drops pixels.
constexpr int SmoothScaling = 75;

QSize fitted(const QSize& size) {
    return size.scaled(PhotoSize, Qt::KeepAspectRatio);
}

bool turnedSideways(QImageReader& reader) {
    return (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
}

// Why a picture of this size cannot be made into a photo, with its size; empty when it can. Qt decodes no picture
// larger than its allocation limit (256 MB, 8192 x 8192 pixels, by default) and would only call it unreadable; a
// JPEG is decoded at a fraction of its size and stays below the limit.
QString tooLarge(const QSize& size, bool photograph) {
    const QString pixels = QStringLiteral("%1 \u00d7 %2 pixels").arg(size.width()).arg(size.height());
    if (size.width() > MaxPhotoSide || size.height() > MaxPhotoSide)
        return QStringLiteral("%1; at most %2 pixels a side").arg(pixels).arg(MaxPhotoSide);
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    constexpr qint64 BytesPerPixel = 4;
    if (photograph || limitBytes <= 0 || qint64(size.width()) * size.height() * BytesPerPixel <= limitBytes)
        return {};
    return QStringLiteral("%1; at most %2 million pixels").arg(pixels).arg(limitBytes / BytesPerPixel / 1000000);
}

// The picture of a reader scaled to fit the photo frame. The errors call it "The <name>" and "The picture <picture>".
PhotoFile fitPhoto(QImageReader& reader, const QString& name, const QString& picture) {
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const bool photograph = reader.format() == "jpeg";
    if (size.isValid()) {
        const QString why = tooLarge(size, photograph);
        if (!why.isEmpty())
            return {{}, QStringLiteral("The picture %1 is too large for a photo (%2).").arg(picture, why)};
    }
    if (photograph && size.isValid()) {
        // The JPEG reader decodes a large picture at a fraction of its size, which is most of the time saved.
        const bool sideways = turnedSideways(reader);
        const QSize upright = sideways ? size.transposed() : size;
        const QSize target = fitted(upright);
        reader.setScaledSize(sideways ? target.transposed() : target);
        reader.setQuality(SmoothScaling);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("The %1 is not a picture that can be read (%2).").arg(name, reader.errorString())};
    if (image.size() != fitted(image.size()))
        image = image.scaled(PhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {photograph ? encoded(image, "JPEG", PhotographQuality) : encoded(image, "PNG"), {}};
}

} // namespace

PhotoFile readPhotoFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {{}, QStringLiteral("The file \"%1\" cannot be found.").arg(info.fileName())};
    if (info.size() > MaxPhotoFileBytes)
        return {{}, QStringLiteral("The file \"%1\" is too large for a photo.").arg(info.fileName())};
    QImageReader reader(path);
    return fitPhoto(reader, QStringLiteral("file \"%1\"").arg(info.fileName()),
                    QStringLiteral("\"%1\"").arg(info.fileName()));
}

namespace {
// The format of a picture by its first bytes, so that the reader need not ask every plugin; empty when unknown.
QByteArray pictureFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG"))
        return "png";
    if (bytes.startsWith("\xFF\xD8"))
        return "jpeg";
    return {};
}
} // namespace

PhotoFile photoFromBytes(const QByteArray& bytes) {
    if (bytes.size() > MaxPhotoFileBytes)
        return {{}, QStringLiteral("The photo is too large.")};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pictureFormat(bytes));
    const QSize size = reader.size();
    const bool kept = reader.format() == "png" || reader.format() == "jpeg";
    if (kept && size.isValid() && fitted(size) == size && !turnedSideways(reader))
        return {bytes, {}};
    return fitPhoto(reader, QStringLiteral("photo"), QStringLiteral("of the photo"));
}

} // namespace contacts
