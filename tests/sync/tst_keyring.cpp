/*
 * Runs the password store against a live keyring that stays up for the whole run. initTestCase()
 * starts it before Secrets is first used, since a keyring that fails to start would leave nothing
 * to test. The one test then writes, reads and forgets two entries through the shared Secrets
 * instance, and between these steps looks at the bytes the keyring left on disk.
 */
#include "Keyring.h"

#include "sync/Secrets.h"

#include <QDirIterator>
#include <QtTest>

#include <memory>

using namespace davsync;

// The desktop's keyring, started on a session bus of the test's own.
class TestKeyringSecrets : public QObject {
    Q_OBJECT

    std::unique_ptr<TestKeyring> keyring;

private slots:
    void initTestCase() {
        keyring = std::make_unique<TestKeyring>();
        QVERIFY2(keyring->started(), qPrintable(keyring->error()));
    }

    void cleanupTestCase() { keyring.reset(); }

    // Kept under each account's own key, read back, never in a file in the clear, gone when forgotten.
    void keptInTheKeyring() {
        Secrets& secrets = Secrets::instance();
        // The two keys differ only in the account number, so a key built without it would let
        // bob's write replace ann's.
        const QString ann = secretKey(1, QStringLiteral("https://dav.example.com"), QStringLiteral("ann"));
        const QString bob = secretKey(2, QStringLiteral("https://dav.example.com"), QStringLiteral("ann"));
        QVERIFY(!secrets.read(ann).has_value());
        QVERIFY(secrets.keyringAnswered());
        QVERIFY(secrets.write(ann, QStringLiteral("kept-Ünïcode-1")));
        QVERIFY(secrets.write(bob, QStringLiteral("kept-other-2")));
        QCOMPARE(secrets.read(ann), std::optional<QString>(QStringLiteral("kept-Ünïcode-1")));
        QCOMPARE(secrets.read(bob), std::optional<QString>(QStringLiteral("kept-other-2")));

        bool keyringWroteFiles = false;
        QDirIterator it(keyring->folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            keyringWroteFiles = keyringWroteFiles || f.fileName().endsWith(QLatin1String(".keyring"));
            // Both values begin with this plain ASCII prefix, so one search finds either.
            QVERIFY2(!bytes.contains("kept-"), qPrintable(f.fileName()));
        }
        // Without a keyring file on disk, the search above would have passed without proving
        // anything.
        QVERIFY(keyringWroteFiles);

        secrets.forget(ann);
        QVERIFY(!secrets.read(ann).has_value());
        QVERIFY(secrets.keyringAnswered());
        QCOMPARE(secrets.read(bob), std::optional<QString>(QStringLiteral("kept-other-2")));
    }
};

QTEST_GUILESS_MAIN(TestKeyringSecrets)
#include "tst_keyring.moc"
