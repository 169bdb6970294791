// "Tessaly - Sync" driven from the keyboard against a real radicale: the fields and their names, finding the
// calendars, "Sync now" on the sync's own thread, what is kept where, and a server whose certificate the system does
// not trust. The test runs without a session bus: no keyring answers, so the password is kept for the run alone.

#include "calendar/TaskStore.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "sync/Dav.h"
#include "sync/SyncRunner.h"
#include "sync/SyncSettings.h"
#include "sync/SyncStore.h"
#include "sync/sfrm_Sync.h"

#include "Parts.h"
#include "Radicale.h"
#include "SeededStore.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace davsync;
using testsupport::part;
using testsupport::Radicale;
using testsupport::SeededStore;

class TestSyncDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    std::unique_ptr<SyncRunner> runner;
    QString settingsPath;

    std::unique_ptr<TsfrmSync> openDialog() {
        auto dialog = std::make_unique<TsfrmSync>(nullptr, seeded->data().CurrentId, settingsPath, *runner);
        dialog->show();
        return dialog;
    }

    static void typeInto(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    void typeServer(TsfrmSync& dialog, const Radicale& server, const QString& password) {
        typeInto(part<QLineEdit>(&dialog, "editServer"), server.url().toString());
        typeInto(part<QLineEdit>(&dialog, "editUser"), QStringLiteral("tessaly"));
        typeInto(part<QLineEdit>(&dialog, "editServerPassword"), password);
    }

private slots:
    void initTestCase() {
        registerSyncSchema();
        skin::applySkin(*qApp);
    }

    void init() {
        seeded = std::make_unique<SeededStore>();
        seeded->data().CurrentId = 1;
        settingsPath = TdatMain::settingsPath();
        QFile::remove(settingsPath);
        runner = std::make_unique<SyncRunner>(seeded->data(), settingsPath);
    }

    void cleanup() {
        runner.reset();
        seeded.reset();
    }

    // Each field is named by its caption; the controls follow in the order they stand, from the keyboard.
    void fieldsAndKeys() {
        std::unique_ptr<TsfrmSync> dialog = openDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tessaly - Sync"));
        QCOMPARE(part<QLineEdit>(&*dialog, "editServer")->accessibleName(), QStringLiteral("Server"));
        QCOMPARE(part<QLineEdit>(&*dialog, "editUser")->accessibleName(), QStringLiteral("User name"));
        QCOMPARE(part<QLineEdit>(&*dialog, "editServerPassword")->accessibleName(), QStringLiteral("Server password"));
        QCOMPARE(part<QLineEdit>(&*dialog, "editServerPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(part<QPushButton>(&*dialog, "btnFind")->text().remove(QLatin1Char('&')),
                 QStringLiteral("Find my calendars"));
        QCOMPARE(part<QPushButton>(&*dialog, "btnSyncNow")->text().remove(QLatin1Char('&')),
                 QStringLiteral("Sync now"));
        QCOMPARE(part<QPushButton>(&*dialog, "btnCreateCalendar")->text(), QStringLiteral("Create"));
        QCOMPARE(part<QLabel>(&*dialog, "lblStatus")->text(), QStringLiteral("Not synced yet."));
        QTRY_VERIFY(part<QLineEdit>(&*dialog, "editServer")->hasFocus());
        for (const char* next : {"editUser", "editServerPassword", "btnFind", "cbCalendar"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }

        // "Find my calendars" without a server says what is missing and waits in the field.
        part<QPushButton>(&*dialog, "btnFind")->click();
        QCOMPARE(seeded->messages.size(), 1);
        QCOMPARE(seeded->messages.first().text, QStringLiteral("Please type the address of your server."));
        QTRY_VERIFY(part<QLineEdit>(&*dialog, "editServer")->hasFocus());
    }

    // Found, chosen, saved and synced: the calendar's tasks reach the server; the password is in no file.
    void findChooseAndSync() {
        Radicale server(Radicale::Options{QStringLiteral("tessaly"), QStringLiteral("Secret 1"), false});
        QVERIFY(server.start());
        {
            DavClient dav(server.url(), QStringLiteral("tessaly"), QStringLiteral("Secret 1"), {});
            QVERIFY(dav.createCalendar(server.userHome(), QStringLiteral("Work")).error.ok());
        }
        seeded->data().tbTask.open();
        seeded->data().tbTaskClass.open();
        seeded->addTask(QDate(2027, 2, 3), 37, 41, QStringLiteral("Dentist"), 1);
        std::unique_ptr<TsfrmSync> dialog = openDialog();
        typeServer(*dialog, server, QStringLiteral("Secret 1"));
        QTest::keyClick(part<QPushButton>(&*dialog, "btnFind"), Qt::Key_Space);
        auto* calendars = part<QComboBox>(&*dialog, "cbCalendar");
        QCOMPARE(calendars->findText(QStringLiteral("Work")) > 0, true);
        QCOMPARE(calendars->currentText(), QStringLiteral("Work"));
        QVERIFY(part<QLabel>(&*dialog, "lblStatus")->text().startsWith(QStringLiteral("Found 1 calendar")));
        // The server has no address book yet: "Create" makes one and chooses it.
        QTest::keyClick(part<QPushButton>(&*dialog, "btnCreateAddressBook"), Qt::Key_Space);
        auto* books = part<QComboBox>(&*dialog, "cbAddressBook");
        QCOMPARE(books->currentText(), QStringLiteral("Tessaly contacts"));
        QCOMPARE(server.curl("PROPFIND", books->currentData().toString(), {}, {QStringLiteral("Depth: 0")}).status,
                 207);

        QSignalSpy finished(runner.get(), &SyncRunner::finished);
        QTest::keyClick(part<QPushButton>(&*dialog, "btnSyncNow"), Qt::Key_Space);
        QVERIFY(runner->running() || finished.size() == 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY2(finished.first().first().toBool(), qPrintable(runner->statusText()));
        QVERIFY(part<QLabel>(&*dialog, "lblStatus")->text().startsWith(QStringLiteral("Synced:")));
        QVERIFY(runner->lastReport().sent >= 1);
        QVERIFY(seeded->messages.isEmpty());

        const SyncSettings kept = loadSyncSettings(settingsPath, seeded->data().CurrentId);
        QCOMPARE(kept.server, server.url().toString());
        QCOMPARE(kept.calendarName, QStringLiteral("Work"));
        QVERIFY(kept.lastSuccess.isValid());
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Secret 1"));
        QVERIFY(!server.log().contains("Secret 1"));

        // Opened again in the same run, the dialog has the password without a keyring.
        std::unique_ptr<TsfrmSync> again = openDialog();
        QCOMPARE(part<QLineEdit>(&*again, "editServerPassword")->text(), QStringLiteral("Secret 1"));
        QVERIFY(part<QLabel>(&*again, "lblStatus")->text().contains(QStringLiteral("Synced:")));
    }

    // With a sync by the clock, a task saved here reaches the server a moment later, without waiting for the clock;
    // what that sync writes here starts at most one sync more, and then all is quiet.
    void aChangeIsSyncedSoon() {
        Radicale server;
        QVERIFY(server.start());
        SyncSettings settings;
        settings.server = server.url().toString();
        settings.user = QStringLiteral("tessaly");
        {
            DavClient dav(server.url(), settings.user, {}, {});
            settings.calendar = dav.createCalendar(server.userHome(), QStringLiteral("Work")).href;
        }
        settings.everyMinutes = 60;
        seeded->data().tbTask.open();
        seeded->data().tbTaskClass.open();
        QSignalSpy finished(runner.get(), &SyncRunner::finished);
        runner->schedule(seeded->data().CurrentId, settings, QStringLiteral("any"));
        QVERIFY(runner->start(seeded->data().CurrentId, settings, QStringLiteral("any")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!runner->running(), 5000);
        QTest::qWait(2 * SyncRunner::SoonAfterChange);
        QTRY_VERIFY(!runner->running());
        const qsizetype settled = finished.size();

        calendar::TaskRecord task;
        task.classId = 1;
        task.title = QStringLiteral("Soon there");
        task.date = QDate(2027, 2, 3);
        task.beginSlot = 37;
        task.endSlot = 41;
        calendar::TaskStore::instance().saveTask(seeded->data(), task);
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() > settled, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!runner->running(), 10000);
        QVERIFY(runner->lastReport().sent == 1 || finished.size() > settled + 1);
        const Radicale::Answer listing = server.curl("PROPFIND", settings.calendar, {}, {QStringLiteral("Depth: 1")});
        QVERIFY(listing.body.contains(".ics"));
        QTest::qWait(4 * SyncRunner::SoonAfterChange);
        const qsizetype after = finished.size();
        QTest::qWait(4 * SyncRunner::SoonAfterChange);
        QCOMPARE(finished.size(), after);
        QVERIFY(after <= settled + 2);
    }

    // A certificate the system does not trust is refused unless the user trusts it by its fingerprint, which is then
    // remembered: the second time nothing is asked.
    void untrustedCertificate() {
        Radicale server(Radicale::Options{QStringLiteral("tessaly"), {}, true});
        QVERIFY(server.start());
        std::unique_ptr<TsfrmSync> dialog = openDialog();
        typeServer(*dialog, server, QStringLiteral("any"));
        seeded->answers = {skin::MessageResult::No};
        part<QPushButton>(&*dialog, "btnFind")->click();
        QCOMPARE(seeded->messages.size(), 1);
        QVERIFY(seeded->messages.first().text.contains(fingerprintText(server.fingerprint())));
        QVERIFY(!part<QLabel>(&*dialog, "lblStatus")->text().startsWith(QStringLiteral("Found")));

        seeded->answers = {skin::MessageResult::Yes};
        part<QPushButton>(&*dialog, "btnFind")->click();
        QCOMPARE(seeded->messages.size(), 2);
        QVERIFY2(part<QLabel>(&*dialog, "lblStatus")->text().startsWith(QStringLiteral("Found")),
                 qPrintable(part<QLabel>(&*dialog, "lblStatus")->text()));
        part<QPushButton>(&*dialog, "btnSave")->click();
        QCOMPARE(loadSyncSettings(settingsPath, seeded->data().CurrentId).trustedFingerprints,
                 QStringList{QString::fromLatin1(server.fingerprint())});

        std::unique_ptr<TsfrmSync> again = openDialog();
        part<QPushButton>(&*again, "btnFind")->click();
        QCOMPARE(seeded->messages.size(), 2);
        QVERIFY(part<QLabel>(&*again, "lblStatus")->text().startsWith(QStringLiteral("Found")));
    }
};

QTEST_MAIN(TestSyncDialog)
#include "tst_syncdialog.moc"
