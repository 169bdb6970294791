// The iCalendar reader on any bytes: no crash, no undefined behaviour, and the promises of Promises.h kept.

#include "Promises.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString broken =
        promises::icalBroken(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "%s\n", broken.toUtf8().toPercentEncoding(" :;()/").constData());
        std::abort();
    }
    return 0;
}
