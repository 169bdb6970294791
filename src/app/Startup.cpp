#include "Startup.h"

#include "frm_Account.h"
#include "frm_Login.h"
#include "frm_Main.h"
#include "frm_Splash.h"

#include "skin/SkMessage.h"
#include "store/Data.h"
#include "sync/SyncStore.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

using namespace skin;

void ShowLoginDialog(TdatMain& data) {
    data.LoggedIn = false;
    TfrmLogin login;
    data.LoggedIn = login.exec() == QDialog::Accepted;
}

void ShowFirstAccountDialog(TdatMain& data) {
    data.LoggedIn = false;
    TfrmAccount account;
    skin::skMessage.MessageDlg(QStringLiteral("This is the first time you use Tessaly.\r\nYou need to create a new "
                                              "account to login to the system."),
                               MessageKind::Information, MessageButtons::Ok);
    data.LoggedIn = account.exec() == QDialog::Accepted;
}

namespace {
// The main window once it is up; null while the start is still asking for an account or building behind the splash.
QPointer<TfrmMain>& shownMainWindow() {
    static QPointer<TfrmMain> main;
    return main;
}
} // namespace

static void CloseSplash(TfrmSplash* splash) {
    splash->lblProgress->resize(324, splash->lblProgress->height());
    QApplication::processEvents();
    delete splash;
}

TfrmMain* ShowSplashAndMainWindow() {
    auto* splash = new TfrmSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    auto* main = new TfrmMain(splash);
    CloseSplash(splash);
    // Exit chosen from the tray while the splash was up ends the start, so nothing is left without a window.
    if (main->exitRequested()) {
        delete main;
        return nullptr;
    }
    main->show();
    shownMainWindow() = main;
    return main;
}

bool BringProgramForward() {
    TfrmMain* main = shownMainWindow();
    if (main != nullptr) {
        if (main->exitRequested())
            return false;
        main->showMainWindow();
    }
    // A dialog that is open (the login, a message, an editor) stays above the main window and takes the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    return true;
}

TfrmMain* StartProgram(TdatMain& data) {
    store::setErrorSink(&skin::showErrorBox);
    davsync::registerSyncSchema();
    data.ClearCurrentAccount();
    switch (data.OpenAccounts()) {
    case TdatMain::AccountsFile::HasAccounts:
        ShowLoginDialog(data);
        break;
    case TdatMain::AccountsFile::NoAccounts:
        ShowFirstAccountDialog(data);
        break;
    case TdatMain::AccountsFile::Unavailable:
        // The user has been told why; nothing is made in place of a file that may be sound.
        return nullptr;
    }
    if (!data.LoggedIn)
        return nullptr;
    return ShowSplashAndMainWindow();
}
