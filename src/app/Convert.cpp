#include "Convert.h"

#include "notebook/NoteFiles.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

bool IsConvertCommand(int argc, char* argv[]) {
    return argc >= 2 && std::strcmp(argv[1], "--convert") == 0;
}

namespace {

// A batch reads the one line of a failure on standard error; the platform's notes (a missing runtime folder, a
// damaged picture) would only bury it.
void keepQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int RunConvert(int argc, char* argv[]) {
    qInstallMessageHandler(keepQuiet);
    // Reading HTML and writing OpenDocument need fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "Usage: tessaly --convert IN OUT\n");
        return 2;
    }
    QString error;
    QStringList remarks;
    const bool converted =
        notebook::convertNoteFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), error, &remarks);
    // What the reading decided (an encoding, flattened nesting) is worth a line but is no failure.
    for (const QString& remark : remarks)
        std::fprintf(stderr, "tessaly: note: %s\n", remark.simplified().toLocal8Bit().constData());
    if (!converted) {
        std::fprintf(stderr, "tessaly: %s\n", error.simplified().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
