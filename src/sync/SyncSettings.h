#pragma once

// Where an account syncs: its server, user name, calendar and address book, how often, and the certificates the
// user chose to trust. Kept in "Setting.dat" under a section of the account's own ("Sync-<account Id>"), so
// another account of the installation has its own; the server password is never here (Secrets.h).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace davsync {

struct SyncSettings {
    QString server; // as the user typed it: "https://dav.example.com", "dav.example.com:5232"
    QString user;
    QString calendar; // the href of the calendar for tasks; empty: tasks do not sync
    QString calendarName;
    QString addressBook; // the href of the address book for contacts; empty: contacts do not sync
    QString addressBookName;
    int everyMinutes = 0; // 0: not by the clock
    bool atStart = false;
    bool atExit = false;
    QStringList trustedFingerprints; // SHA-256 of certificates trusted by an explicit choice, lowercase hex
    QDateTime lastSuccess;           // UTC; invalid: never

    bool isSet() const { return !server.trimmed().isEmpty(); }
    bool operator==(const SyncSettings&) const = default;
};

// The account's settings; a file that cannot be read gives the defaults.
SyncSettings loadSyncSettings(const QString& settingsPath, qint64 accountId);
// False when the file cannot be written.
bool saveSyncSettings(const QString& settingsPath, qint64 accountId, const SyncSettings& settings);

// The server's address as a URL: a bare host name is https, a missing path is "/".
QUrl serverUrl(const QString& typed);

} // namespace davsync
