/*
 * Checks that sync settings survive a save and load for each account, that unreadable settings
 * fall back to usable values, that a password is never written to disk when no keyring answers,
 * and that a typed server address becomes a full URL. The settings tests work on files in one
 * temporary folder, which is deleted with the test object. The password test uses the process-wide
 * secret store, so it removes its key at the end.
 */
#include "sync/Secrets.h"
#include "sync/SyncSettings.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace davsync;

namespace {

// Whether any file under the folder holds these bytes.
bool anyFileHolds(const QString& folder, const QByteArray& bytes) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes))
            return true;
    }
    return false;
}

} // namespace

// The test runs without a session bus (as its environment says), so no keyring answers here.
class TestSyncSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Setting.dat")); }

private slots:
    void keptPerAccount() {
        SyncSettings ann;
        ann.server = QStringLiteral("https://dav.example.com");
        ann.user = QStringLiteral("ann");
        ann.calendar = QStringLiteral("/dav/ann/tasks/");
        ann.calendarName = QStringLiteral("Tasks");
        ann.addressBook = QStringLiteral("/dav/ann/contacts/");
        ann.addressBookName = QStringLiteral("Contacts");
        ann.everyMinutes = 15;
        ann.atStart = true;
        ann.trustedFingerprints = {QStringLiteral("ab12")};
        ann.lastSuccess = QDateTime(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC);
        SyncSettings bob;
        bob.server = QStringLiteral("other.example.org");
        bob.user = QStringLiteral("bob");
        bob.atExit = true;
        QVERIFY(saveSyncSettings(path(), 1, ann));
        // Both accounts go into the same file before either is loaded, so a save that dropped the
        // other account's section would fail the first comparison below.
        QVERIFY(saveSyncSettings(path(), 2, bob));
        QCOMPARE(loadSyncSettings(path(), 1), ann);
        QCOMPARE(loadSyncSettings(path(), 2), bob);
        QCOMPARE(loadSyncSettings(path(), 3), SyncSettings{});
        QVERIFY(!loadSyncSettings(path(), 3).isSet());
        // Only the read bits of group and others are masked out and compared; the owner's bits may
        // be anything.
        QCOMPARE(QFile::permissions(path()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});
    }

    void damagedFileGivesTheDefaults() {
        const QString damaged = dir.filePath(QStringLiteral("Damaged.dat"));
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Sync-1]\nEveryMinutes=999999\nServer=\"unclosed\n\x01\x02");
        // Closing flushes the buffered bytes, so the load below, which opens the file by its path,
        // sees them.
        f.close();
        const SyncSettings s = loadSyncSettings(damaged, 1);
        // The limit is a day in minutes (24 * 60 = 1440). The stored 999999 may be replaced or
        // clamped, as long as the result lies in range.
        QVERIFY(s.everyMinutes >= 0 && s.everyMinutes <= 1440);
        QCOMPARE(loadSyncSettings(dir.filePath(QStringLiteral("Missing.dat")), 1), SyncSettings{});
    }

    void withoutAKeyringThePasswordStaysInMemory() {
        Secrets& secrets = Secrets::instance();
        const QString key = secretKey(1, QStringLiteral("https://dav.example.com"), QStringLiteral("ann"));
        QVERIFY(!secrets.read(key).has_value());
        QVERIFY(!secrets.keyringAnswered());
        // A false result means the password was not stored in a keyring; the read that follows
        // still gets it from memory.
        QVERIFY(!secrets.write(key, QStringLiteral("pass-Ünïcode-1")));
        QCOMPARE(secrets.read(key), std::optional<QString>(QStringLiteral("pass-Ünïcode-1")));
        // Same server and user under account 2: the account number alone must make the key
        // different.
        QVERIFY(!secrets.read(secretKey(2, QStringLiteral("https://dav.example.com"), QStringLiteral("ann"))));
        // The ASCII start of the password is searched for, as its bytes are the same in Latin-1
        // and UTF-8.
        QVERIFY(!anyFileHolds(QDir::homePath(), "pass-"));
        QVERIFY(!anyFileHolds(dir.path(), "pass-"));
        secrets.forget(key);
        QVERIFY(!secrets.read(key).has_value());
    }

    void serverAddressAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::newRow("bare host") << "dav.example.com"
                                   << "https://dav.example.com/";
        QTest::newRow("host and port") << " dav.example.com:5232 "
                                       << "https://dav.example.com:5232/";
        QTest::newRow("plain http kept") << "http://127.0.0.1:5232"
                                         << "http://127.0.0.1:5232/";
        // A path already given gets no slash added, unlike the bare hosts above.
        QTest::newRow("path kept") << "https://example.com/remote.php/dav"
                                   << "https://example.com/remote.php/dav";
    }

    void serverAddressAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QCOMPARE(serverUrl(typed).toString(), url);
    }
};

QTEST_GUILESS_MAIN(TestSyncSettings)
#include "tst_syncsettings.moc"
