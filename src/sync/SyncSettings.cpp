/*
 * Reads and writes an account's sync settings in an INI file, one section for each account Id, and
 * turns the server typed by the user into a URL. Loading and saving must use the same keys, since
 * a key missing from the file is read as its default. Saving makes the file private before it
 * writes any value.
 */
#include "SyncSettings.h"

#include "store/Paths.h"
#include "store/Sqlite.h"

#include <QSettings>
#include <QUrl>

#include <algorithm>

#include <QUrl>

namespace davsync {

namespace {

QString sectionOf(qint64 accountId) {
    return QStringLiteral("Sync-%1").arg(accountId);
}

} // namespace

SyncSettings loadSyncSettings(const QString& settingsPath, qint64 accountId) {
    QSettings file(settingsPath, QSettings::IniFormat);
    SyncSettings s;
    if (file.status() != QSettings::NoError)
        return s;
    file.beginGroup(sectionOf(accountId));
    s.server = file.value(QStringLiteral("Server")).toString();
    s.user = file.value(QStringLiteral("User")).toString();
    s.calendar = file.value(QStringLiteral("Calendar")).toString();
    s.calendarName = file.value(QStringLiteral("CalendarName")).toString();
    s.addressBook = file.value(QStringLiteral("AddressBook")).toString();
    s.addressBookName = file.value(QStringLiteral("AddressBookName")).toString();
    // Text that is no number becomes 0, -5 becomes 0 and 2000 becomes 1440. The upper limit also
    // keeps the wait in milliseconds, 1440 * 60 * 1000 = 86400000, within an int.
    s.everyMinutes = std::clamp(file.value(QStringLiteral("EveryMinutes"), 0).toInt(), 0, 1440);
    s.atStart = file.value(QStringLiteral("AtStart"), false).toBool();
    s.atExit = file.value(QStringLiteral("AtExit"), false).toBool();
    s.trustedFingerprints = file.value(QStringLiteral("Trusted")).toStringList();
    s.lastSuccess = QDateTime::fromString(file.value(QStringLiteral("LastSuccess")).toString(), Qt::ISODate);
    return s;
}

bool saveSyncSettings(const QString& settingsPath, qint64 accountId, const SyncSettings& s) {
    // The file is private to its owner, as every file of the program folder, before anything is written into it.
    try {
        store::createPrivateFile(settingsPath);
        store::makePrivate(settingsPath);
    } catch (const store::StoreError&) {
        return false;
    }
    QSettings file(settingsPath, QSettings::IniFormat);
    file.beginGroup(sectionOf(accountId));
    file.setValue(QStringLiteral("Server"), s.server);
    file.setValue(QStringLiteral("User"), s.user);
    file.setValue(QStringLiteral("Calendar"), s.calendar);
    file.setValue(QStringLiteral("CalendarName"), s.calendarName);
    file.setValue(QStringLiteral("AddressBook"), s.addressBook);
    file.setValue(QStringLiteral("AddressBookName"), s.addressBookName);
    file.setValue(QStringLiteral("EveryMinutes"), s.everyMinutes);
    file.setValue(QStringLiteral("AtStart"), s.atStart);
    file.setValue(QStringLiteral("AtExit"), s.atExit);
    file.setValue(QStringLiteral("Trusted"), s.trustedFingerprints);
    // An invalid moment, meaning never, is written as empty text and is read back as invalid.
    file.setValue(QStringLiteral("LastSuccess"), s.lastSuccess.toUTC().toString(Qt::ISODate));
    file.endGroup();
    // QSettings may put off its writing; sync forces it now, so that the status below tells
    // whether the file took the values.
    file.sync();
    return file.status() == QSettings::NoError;
}

QUrl serverUrl(const QString& typed) {
    QString text = typed.trimmed();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    QUrl url(text, QUrl::StrictMode);
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

} // namespace davsync
