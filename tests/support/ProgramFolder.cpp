/*
 * Points the program's folder, settings and message boxes at a test's own folder; the folder is
 * set first because setTipsAtStart builds its path from it.
 */
#include "ProgramFolder.h"

#include "app/frm_Main.h"
#include "skin/SkMessage.h"
#include "store/Errors.h"
#include "store/Paths.h"

#include <QFile>
#include <QSettings>

namespace testsupport {

void enterProgramFolder(const QString& folder) {
    store::setProgramFolder(folder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    TfrmMain::setTrayAvailable(true);
    store::setErrorSink(&skin::showErrorBox);
    setTipsAtStart(false);
}

void leaveProgramFolder() {
    TfrmMain::setTrayAvailable(std::nullopt);
}

void setTipsAtStart(bool on) {
    // No separator is added, so the folder must end in one.
    QSettings settings(store::programFolder() + QStringLiteral("Setting.dat"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Tips/Enabled"), on ? 1 : 0);
}

} // namespace testsupport
