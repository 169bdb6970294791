#pragma once

// Pictures of the contact book drawn by code.

#include <QImage>
#include <QPixmap>

namespace skin {

// 57x65: the picture of a contact without a photo of its own, "No Photo" above a small figure. The image is made at
// one pixel per point, as it is stored in a contact's row.
QImage noPhotoImage();
QPixmap noPhotoPicture();

} // namespace skin
