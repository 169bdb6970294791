#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace core {

// Base64 (RFC 4648) decoded a block of four characters at a time. White space anywhere is skipped, so folded lines
// of a file can be decoded as they stand; the padding may be left out. Any other character outside the alphabet,
// or text after the padding, makes the whole text invalid. Qt's decoder takes a character at a time, and the photos
// of a contact file come to hundreds of megabytes: on photos of 5 to 200 kB folded as vCards fold them this one
// decodes about 1,150 MB/s and Qt's (the white space taken out first) 90 MB/s, 13 times slower; on one line, with
// no white space to take out, Qt's still decodes 12 times slower (bench_base64).
std::optional<QByteArray> decodeBase64(QByteArrayView text);

} // namespace core
