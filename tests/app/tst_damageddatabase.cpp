// A personal database damaged inside, which the structure check before the login passes: found after the login (by
// the check of every page or by the first statement that meets it), it is never written to again; the user is told
// and offered a new database with the rows that can still be read.

#include "app/DamageWatch.h"
#include "app/Seed.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "calendar/TaskStore.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"
#include "store/Sqlite.h"

#include "DamagedFile.h"
#include "Messages.h"
#include "Parts.h"
#include "ProgramFolder.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace skin;
using namespace store;
using namespace testsupport;

namespace {

const QString Damaged = QStringLiteral("Your database has been damaged!\r\nNothing more is saved into it.\r\nDo you "
                                       "want to create a new database?");
const QString RecoverQuestion =
    QStringLiteral("Do you want to save into the new database the rows that can still be read from the damaged one?");
const QString Closing = QStringLiteral("Tessaly closes now. Start it again to work with the new database.");

} // namespace

class TestDamagedDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TdatMain> data;
    QStringList messages;
    QList<MessageResult> answers; // given in order; Ok when none is left
    QString file;

    void addAccount() {
        file = dir->filePath(QStringLiteral("mine.dat"));
        data->CreateUserDatabase(file, seedPersonalDatabase);
        data->AddAccount(QStringLiteral("Sam"), file, QDate(1975, 5, 17), hashPassword(QStringLiteral("pw")));
        data->dbMain.disconnect();
    }

    void logIn() {
        TfrmLogin login;
        login.show();
        login.findChild<QLineEdit*>(QStringLiteral("editFullname"))->setText(QStringLiteral("Sam"));
        login.findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(QStringLiteral("pw"));
        QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        // The structure check before the login passes the file: its header and schema are sound.
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(messages.isEmpty());
        data->LoggedIn = true;
    }

    void noEngineWords() const {
        for (const QString& m : messages)
            QVERIFY2(!m.contains(QLatin1String("malformed")), qPrintable(m));
    }

    // The pages of the contacts (the table and the index its list reads) are damaged; the calendar reads none.
    void damageContacts() {
        for (const QString& name : {QStringLiteral("Person"), QStringLiteral("Person_Lookup_List")}) {
            const qint64 page = rootPage(file, name);
            QVERIFY(page > 1);
            QVERIFY(damagePage(file, page));
        }
        QVERIFY(quickCheck(file) != QStringList{QStringLiteral("ok")});
    }

private slots:
    void initTestCase() { applySkin(*qApp); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        messages.clear();
        answers.clear();
        recordMessages(messages, &answers);
        enterProgramFolder(dir->path());
        data = std::make_unique<TdatMain>();
        data->ClearCurrentAccount();
    }

    void cleanup() {
        data.reset();
        stopRecordingMessages();
        leaveProgramFolder();
    }

    // The file of a seeded database with 3,000 bytes damaged at offset 20,000 (the tasks' first page among them)
    // logs in; the program then finds the damage, writes nothing into the file, keeps it aside and makes a new
    // database with the rows that could still be read.
    void damagedInsideFoundAfterLogin() {
        addAccount();
        QVERIFY(damageInside(file));
        const QStringList found = quickCheck(file);
        QVERIFY2(found.join(QLatin1Char(' ')).contains(QLatin1String("btreeInitPage() returns error code 11")),
                 qPrintable(found.join(QLatin1Char('\n'))));
        const QByteArray damaged = fileHash(file);
        logIn();

        answers = {MessageResult::Yes, MessageResult::Yes};
        TfrmMain main;
        QTRY_VERIFY(main.exitRequested());
        noEngineWords();
        const QString kept = file + QStringLiteral(".damaged");
        QCOMPARE(messages,
                 (QStringList{Damaged, RecoverQuestion,
                              QStringLiteral("The damaged database has been kept as \"%1\".").arg(kept),
                              QStringLiteral("These rows could be saved: 0 tasks, 1 contact, 5 notes, 3 categories, "
                                             "5 groups."),
                              Closing}));
        // Not a byte of the damaged file changed, and it lies aside; the new database holds what could be read.
        QCOMPARE(fileHash(kept), damaged);
        QVERIFY(!QFileInfo::exists(kept + QStringLiteral("-journal")));
        QVERIFY(quickCheck(file) == QStringList{QStringLiteral("ok")});
        QCOMPARE(rowCount(file, QStringLiteral("TaskClass")), 3);
        QCOMPARE(rowCount(file, QStringLiteral("PersonClass")), 5);
        QCOMPARE(rowCount(file, QStringLiteral("Person")), 1);
        QCOMPARE(rowCount(file, QStringLiteral("Note")), 5);
        QCOMPARE(rowCount(file, QStringLiteral("Task")), 0);
    }

    // Damage the structure check finds at the login (a file cut short): after "Yes" to a new database, the rows that
    // can still be read are offered too.
    void loginOffersTheReadableRowsOfADamagedFile() {
        addAccount();
        {
            SqlDatabase db;
            db.open(file);
            Transaction transaction(db);
            for (int i = 0; i < 300; ++i)
                db.exec(QStringLiteral("INSERT INTO Note (Parent, Name, Text) VALUES (0, 'n', randomblob(900))"));
            transaction.commit();
        }
        QFile cut(file);
        QVERIFY(cut.resize(cut.size() - 8192));
        const QByteArray damaged = fileHash(file);

        TfrmLogin login;
        login.show();
        login.findChild<QLineEdit*>(QStringLiteral("editFullname"))->setText(QStringLiteral("Sam"));
        login.findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(QStringLiteral("pw"));
        answers = {MessageResult::Yes, MessageResult::Yes};
        QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        const QString kept = file + QStringLiteral(".damaged");
        QCOMPARE(messages.size(), 4);
        QCOMPARE(messages.at(0),
                 QStringLiteral("Your database has been damaged!\r\nDo you want to create a new database?"));
        QCOMPARE(messages.at(1), RecoverQuestion);
        QCOMPARE(messages.at(2), QStringLiteral("The damaged database has been kept as \"%1\".").arg(kept));
        QVERIFY2(messages.at(3).startsWith(QLatin1String("These rows could be saved: 1 task, 1 contact, ")),
                 qPrintable(messages.at(3)));
        QCOMPARE(fileHash(kept), damaged);
        // The notes on the pages that were cut off are lost; the others, the seed's folders among them, are back.
        const qint64 notes = rowCount(file, QStringLiteral("Note"));
        QVERIFY2(notes > 5 && notes < 305, qPrintable(QString::number(notes)));
        QVERIFY(messages.at(3).contains(QStringLiteral("%1 notes").arg(notes)));
    }

    // Damage that no page reads at start is found by the check of every page; refused, the file stays as it is and
    // every save is refused with the program's words.
    void checkOfEveryPageFindsDamageWhileRunning() {
        addAccount();
        damageContacts();
        const QByteArray damaged = fileHash(file);
        logIn();

        answers = {MessageResult::No};
        TfrmMain main;
        QVERIFY(main.damageWatch() != nullptr);
        QTRY_COMPARE(messages.size(), 2);
        QVERIFY(main.damageWatch()->checkFinished());
        QCOMPARE(messages.first(), Damaged);
        QVERIFY(!main.exitRequested());

        calendar::TaskRecord task;
        task.title = QStringLiteral("not saved");
        task.date = QDate(2027, 1, 4);
        task.beginSlot = 33;
        task.endSlot = 37;
        messages.clear();
        QVERIFY(!runReported([&] { calendar::TaskStore::instance().saveTask(*data, task); }));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QLatin1String("is damaged: nothing more is written into it")),
                 qPrintable(messages.first()));
        QCOMPARE(fileHash(file), damaged);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".damaged")));
    }

    // Damage that comes while the program runs, after the check of every page found the file sound: the first
    // statement that meets it (the contacts page filling when its tab first shows) stops every write the same way.
    void statementFindsDamageWhileRunning() {
        addAccount();
        logIn();
        TfrmMain main;
        QSignalSpy sound(main.damageWatch(), &TDamageWatch::checkedSound);
        QTRY_VERIFY(main.damageWatch()->checkFinished());
        QCOMPARE(sound.size(), 1);
        damageContacts();
        const QByteArray damaged = fileHash(file);

        answers = {MessageResult::Yes, MessageResult::No};
        testsupport::command(&main, "quovaContacts1");
        QTRY_VERIFY(main.exitRequested());
        noEngineWords();
        const QString kept = file + QStringLiteral(".damaged");
        QCOMPARE(messages,
                 (QStringList{Damaged, RecoverQuestion,
                              QStringLiteral("The damaged database has been kept as \"%1\".").arg(kept), Closing}));
        QCOMPARE(fileHash(kept), damaged);
        // Without the recovery the new database is seeded as any new one.
        QCOMPARE(rowCount(file, QStringLiteral("Task")), 1);
        QCOMPARE(rowCount(file, QStringLiteral("Person")), 1);
    }
};

QTEST_MAIN(TestDamagedDatabase)
#include "tst_damageddatabase.moc"
