// The reader of a WebDAV server's multistatus answers on any bytes: no crash, no undefined behaviour, no hang (a
// document type, an entity trick, deep nesting or a body cut short is refused, never followed), and the same bytes
// read the same twice.

#include "sync/DavXml.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const davsync::Multistatus read = davsync::readMultistatus(bytes);
    const davsync::Multistatus again = davsync::readMultistatus(bytes);
    if (read.ok != again.ok || read.responses.size() != again.responses.size() || read.syncToken != again.syncToken)
        std::abort();
    // Every response the reader gives came from the bytes: no more of them than the bytes could hold.
    if (read.responses.size() > qsizetype(size) / 8 + 1)
        std::abort();
    davsync::errorCondition(bytes);
    return 0;
}
