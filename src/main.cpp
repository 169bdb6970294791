#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/frm_Main.h"
#include "skin/Artwork.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    // A second copy of the program ends at once and silently, before any window.
    if (!CheckSingleInstance(QString::fromLocal8Bit(argv[0])))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaly"));
    QApplication::setWindowIcon(skin::appIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    skin::applySkin(app);

    TdatMain data;
    std::unique_ptr<TfrmMain> main(StartProgram(data));
    if (!main)
        return 0;
    return app.exec();
}
