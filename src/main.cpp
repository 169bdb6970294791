#include "app/Convert.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/frm_Main.h"
#include "skin/Artwork.h"
#include "skin/Skin.h"
#include "skin/WindowFocus.h"
#include "store/Data.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    // Converting files needs no window, no login and no lock: a batch may run beside an open program.
    if (IsConvertCommand(argc, argv))
        return RunConvert(argc, argv);

    QApplication app(argc, argv);
    // A second copy of the program brings the running one forward and ends, before any window of its own.
    const QString executable = QString::fromLocal8Bit(argv[0]);
    if (!CheckSingleInstance(executable))
        return 0;
    ListenForLaterLaunches(executable, &BringProgramForward);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaly"));
    QApplication::setWindowIcon(skin::appIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    skin::applySkin(app);
    skin::activateWindowsWhenShown(app);

    int result = 0;
    {
        TdatMain data;
        std::unique_ptr<TfrmMain> main(StartProgram(data));
        if (main)
            result = app.exec();
        // From here on nothing would answer: a later launch waits for the lock instead.
        StopListening();
    }
    // The data is closed: a copy started now may take over while this one's windows and sound wind down.
    ReleaseSingleInstance();
    return result;
}
