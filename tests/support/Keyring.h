#pragma once

// A keyring of the test's own: a session bus started for the test (dbus-daemon) with the desktop's keyring daemon
// on it (gnome-keyring-daemon, its secrets part, unlocked with a password of the test's), its files in a temporary
// folder. While it lives DBUS_SESSION_BUS_ADDRESS names that bus, so a keyring client of the process finds it.
// A process keeps the first session bus it meets: make this before anything of the test uses D-Bus.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TestKeyring {
public:
    TestKeyring();
    ~TestKeyring();
    TestKeyring(const TestKeyring&) = delete;
    TestKeyring& operator=(const TestKeyring&) = delete;

    // Whether the keyring answers on its bus; otherwise why not.
    bool started() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // The files of the keyring: a password written must not be found in them in the clear.
    QString folder() const { return dir_.path(); }

private:
    bool startBus();
    bool startKeyring();

    QTemporaryDir dir_;
    QProcess bus_;
    QProcess keyring_;
    QByteArray oldAddress_;
    QString error_;
};
