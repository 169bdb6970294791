// The vCard reader on any bytes: no crash, no undefined behaviour, and the promises of Promises.h kept.

#include "Promises.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The writer tells the picture a contact without a photo shows, which is drawn with a font.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString broken =
        promises::vcardBroken(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "%s\n", broken.toUtf8().toPercentEncoding(" :;()/").constData());
        std::abort();
    }
    return 0;
}
