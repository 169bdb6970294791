// The note format's reader on any bytes: no crash, no undefined behaviour, and what it gives back is a note the
// writer stores and the reader reads back exactly.

#include "formats/NoteFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const formats::NoteReadResult read = formats::readNote(bytes);
    if (!(formats::readNote(formats::writeNote(read.document)).document == read.document))
        std::abort();
    return 0;
}
