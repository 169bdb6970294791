// The RTF reader on any bytes: no crash, no undefined behaviour, and what it gives back is written as RTF that
// reads back without error, with the same text and background.

#include "formats/Rtf.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const formats::RtfReadResult read = formats::readRtf(bytes);
    const formats::RtfReadResult again = formats::readRtf(formats::writeRtf(read.document));
    if (!again.ok() || formats::plainText(again.document) != formats::plainText(read.document) ||
        again.document.background != read.document.background)
        std::abort();
    return 0;
}
