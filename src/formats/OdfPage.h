#pragma once

// Qt's OpenDocument writer leaves out the page: an office then shows the note on a white page whatever colour it
// has. This adds the page's style (styles.xml, with its entry in the manifest) to what the writer made.

#include <QByteArray>
#include <QColor>

namespace formats {

// The document with its default page in `color`; the data as it came when it is not a ZIP archive this can read
// (then false in ok, when given).
QByteArray withPageColor(const QByteArray& odt, const QColor& color, bool* ok = nullptr);

} // namespace formats
