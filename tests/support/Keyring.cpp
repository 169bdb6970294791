/*
 * Brings up a private session bus and then a keyring daemon on it. The order matters: startBus
 * puts the new bus address into the process environment, and startKeyring passes that environment
 * to the daemon and connects to the same address. A failing step leaves its reason in error_, and
 * an empty error_ is what started() takes for success.
 */
#include "Keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>

namespace {

const QString BusName = QStringLiteral("tessaly-test-keyring");

} // namespace

TestKeyring::TestKeyring() {
    oldAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!dir_.isValid())
        error_ = QStringLiteral("no temporary folder");
    else if (startBus())
        startKeyring();
}

TestKeyring::~TestKeyring() {
    QDBusConnection::disconnectFromBus(BusName);
    // The keyring ends before the bus it sits on. Each gets 3 seconds to end by itself before it
    // is killed.
    for (QProcess* p : {&keyring_, &bus_}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_);
}

bool TestKeyring::startBus() {
    bus_.setProgram(QStringLiteral("dbus-daemon"));
    bus_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    bus_.start();
    if (!bus_.waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start (the set-up installs the dbus package)");
        return false;
    }
    // The address comes as one line on standard output and may arrive in pieces, so reading goes
    // on until the line break. A daemon that ends or stays silent for 10 seconds leaves it empty.
    QByteArray address;
    QDeadlineTimer deadline(10000);
    while (!address.contains('\n') && !deadline.hasExpired() && bus_.waitForReadyRead(int(deadline.remainingTime())))
        address += bus_.readAllStandardOutput();
    address = address.trimmed();
    if (address.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return true;
}

bool TestKeyring::startKeyring() {
    // Taken after startBus has set the bus address, so the daemon inherits it. HOME and the XDG
    // folders keep its files inside dir_.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    keyring_.setProcessEnvironment(env);
    keyring_.setProgram(QStringLiteral("gnome-keyring-daemon"));
    keyring_.setArguments(
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    keyring_.start();
    if (!keyring_.waitForStarted(5000)) {
        error_ = QStringLiteral("gnome-keyring-daemon did not start (the set-up installs gnome-keyring)");
        return false;
    }
    // The password goes through the pipe before the channel closes: nothing here runs an event loop that would send
    // it later.
    keyring_.write("test-keyring-password");
    keyring_.waitForBytesWritten(5000);
    keyring_.closeWriteChannel();
    // Ready once it owns the Secret Service's name on the bus.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), BusName);
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // interface() is null on a connection that failed, hence isConnected() first. A daemon
        // that has ended stops the wait early, and its error output goes into error_.
        if (bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
            return true;
        if (keyring_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    error_ = QStringLiteral("the keyring did not come up on the test's bus: ") +
             QString::fromLocal8Bit(keyring_.readAllStandardError());
    return false;
}
