#pragma once

// Contact photos: what a stored photo shows, and a picture file made into a photo. Photos are decoded only for the
// contact shown, so memory does not grow with the contact book.

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace contacts {

inline constexpr QSize PhotoSize(57, 65);

// The stored photo as a picture; the placeholder when the contact has none or what is stored is not a picture.
QPixmap photoPicture(const QByteArray& stored);
// The stored photo as a 57x65 frame shows it: photoPicture, scaled into the frame when it is larger.
QPixmap photoInFrame(const QByteArray& stored);
// The placeholder picture as a contact without a photo of its own stores it.
const QByteArray& placeholderPhoto();

// The filter of the file dialog that chooses a photo.
QString photoFileFilter();

// A picture file made into a photo: scaled to fit 57x65 keeping its proportions, stored as JPEG when it was a JPEG
// (a photograph) and as PNG otherwise.
struct PhotoFile {
    QByteArray bytes; // empty when the file could not be used
    QString error;    // why, in words for the user
};
PhotoFile readPhotoFile(const QString& path);
// A picture of a file's contents (a vCard's photo) made into a photo in the same way; a PNG or JPEG that is already
// what the scaling would give is kept as it is.
PhotoFile photoFromBytes(const QByteArray& bytes);

} // namespace contacts
