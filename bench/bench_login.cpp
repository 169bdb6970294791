// Times a login from the press of OK in the login dialog to the painted main window, on a fresh personal database
// and on a lifetime of data (100,000 tasks, 10,000 contacts with photos, 10,000 notes), first with the file in the
// page cache, then with its pages dropped from the cache where the machine allows it. The password hash (Argon2id,
// interactive limits) is part of every login. The large database is made once and kept in $TMPDIR/tessaly-bench.
// Usage: bench_login [repetitions]   (runs offscreen unless a platform is chosen)

#include "BenchSupport.h"

#include "app/Seed.h"
#include "app/Startup.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "devdata/Generator.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <fcntl.h>
#include <unistd.h>

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;
using bench::scalar;

namespace {

const QString Password = QStringLiteral("bench");

void makeLargeDatabase(TdatMain& data, const QString& path) {
    devdata::GeneratorOptions options; // the defaults are a lifetime of data
    bench::openGeneratedDatabase(data, path, options, [](TdatMain& d) {
        return scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Note")) >= 10000 &&
               scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Person")) >= 10000;
    });
    data.dbMain.disconnect();
}

// Asks the kernel to forget the file's cached pages; false where it cannot (a file with unwritten pages).
bool dropFromCache(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

// One login as the user makes it: the name and password typed, OK pressed, the main window built and painted.
void logIn(TdatMain& data, const QString& name) {
    TfrmLogin login;
    login.findChild<QLineEdit*>(QStringLiteral("editFullname"))->setText(name);
    login.findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(Password);
    login.show();
    login.btnOkClick();
    if (login.result() != QDialog::Accepted)
        qFatal("the login was refused");
    login.hide();
    std::unique_ptr<TfrmMain> main(ShowSplashAndMainWindow());
    main->repaint();
    QApplication::processEvents();
    main.reset();
    data.dbMain.disconnect();
}

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    skin::applySkin(app);
    QApplication::setQuitOnLastWindowClosed(false);
    const int repetitions = bench::repetitionsAsked(argc, argv, 10);
    bench::useBenchFolder();
    skin::TskMessage::setTestHook([](const skin::Message& m) {
        print(QStringLiteral("  message: %1").arg(m.text));
        return skin::MessageResult::Ok;
    });

    TdatMain data;
    const QString large = QDir(benchFolder()).filePath(QStringLiteral("Lifetime.dat"));
    makeLargeDatabase(data, large);
    const QString fresh = QDir(benchFolder()).filePath(QStringLiteral("Fresh.dat"));
    data.CreateUserDatabase(fresh, seedPersonalDatabase);
    data.dbMain.disconnect();

    QFile::remove(TdatMain::accountsPath());
    data.OpenAccounts();
    const QString hash = store::hashPassword(Password);
    data.AddAccount(QStringLiteral("Fresh"), fresh, QDate(1980, 1, 1), hash);
    data.AddAccount(QStringLiteral("Lifetime"), large, QDate(1980, 1, 1), hash);
    print(QStringLiteral("%1: %2 MB").arg(large).arg(double(QFileInfo(large).size()) / (1024.0 * 1024.0), 0, 'f', 1));
    print(QStringLiteral("%1 repetitions").arg(repetitions));

    report(QStringLiteral("password hash alone"), measure(repetitions, [&](int) { store::hashPassword(Password); }));
    report(QStringLiteral("login, fresh database"),
           measure(repetitions, [&](int) { logIn(data, QStringLiteral("Fresh")); }));
    report(QStringLiteral("login, lifetime database in the cache"),
           measure(repetitions, [&](int) { logIn(data, QStringLiteral("Lifetime")); }));
    if (dropFromCache(large)) {
        report(QStringLiteral("login, lifetime database not cached"),
               measure(
                   repetitions, [&](int) { logIn(data, QStringLiteral("Lifetime")); }, {},
                   [&](int) { dropFromCache(large); }));
    } else {
        print(QStringLiteral("  the file cache cannot be dropped here"));
    }
    // What a login costs beyond the hash: the account's pages built on the lifetime database, and painted.
    report(QStringLiteral("main window alone, lifetime database"), measure(repetitions, [&](int) {
               std::unique_ptr<TfrmMain> main(ShowSplashAndMainWindow());
               main->repaint();
               QApplication::processEvents();
               main.reset();
               data.dbMain.disconnect();
           }));
    return 0;
}
