// The login and account dialogs, driven as a user would: typing, clicking, answering messages.

#include "app/Seed.h"
#include "app/Startup.h"
#include "app/frm_Account.h"
#include "app/frm_Login.h"
#include "skin/SkMessage.h"
#include "store/Accounts.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"
#include "store/Sqlite.h"

#include "Messages.h"
#include "Modal.h"
#include "Parts.h"
#include "TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace skin;
using namespace store;
using testsupport::part;

// Checks what the login and account dialogs leave behind: the messages shown, the dialog result,
// the rows in the accounts table and the files on disk. init() gives a test function, or a data
// row of one, its own temporary program folder, a message recorder and a new TdatMain; cleanup()
// takes them down again. A test prepares accounts or broken files, puts the replies into answers,
// and then clicks, so the replies must be in place before the click that raises the questions. The
// dialogs are not handed the TdatMain, yet their outcome is read back from it. Functions ending in
// _data supply the rows that the function of the same name fetches.
class TestAccounts : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Held by pointer so that init() can build a new one once the program folder is set, and
    // cleanup() can destroy it at a chosen moment. The tests read the logged-in account from its
    // Current fields.
    std::unique_ptr<TdatMain> data;
    // Filled by the recorder in the order shown. A test with two phases clears it in between, as
    // accountDialogCloseAndEscape() does, so that the second phase can claim that nothing was
    // said.
    QList<Message> messages;
    // The recorder has the address of this list, so a test may assign new replies at a later
    // point, even from within a running modal dialog.
    QList<MessageResult> answers; // given in order; Ok when none is left

    // Clears the box first because some fields come prefilled: the file name box starts with the
    // path of "Default.dat", and typing alone would add to it. An empty text leaves the box empty,
    // which the rows with an empty name or password use.
    static void type(QWidget* dialog, const char* name, const QString& text) {
        auto* box = part<QLineEdit>(dialog, name);
        box->clear();
        QTest::keyClicks(box, text);
    }

    static void click(QWidget* dialog, const char* name) {
        QTest::mouseClick(part<QPushButton>(dialog, name), Qt::LeftButton);
    }

    // Selecting the shown number makes the typed digits replace it; otherwise they would be
    // inserted into a text such as "1970". Typing 1499 relies on the box accepting it, since the
    // row for that year expects the dialog's own message and not a silently corrected number.
    static void setSpin(QWidget* dialog, const char* name, int value) {
        auto* spin = part<QSpinBox>(dialog, name);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }

    // Makes an account without a dialog, so a test's messages stay those of the dialog it
    // examines. The birthday is fixed at 17 May 1975, which loginMatchesExactly() compares after
    // the login. A test that then damages or removes the file first calls
    // data->dbMain.disconnect(), so that the file is not altered under an open connection.
    void addAccount(const QString& name, const QString& password, const QString& file) {
        data->CreateUserDatabase(file, seedPersonalDatabase);
        data->AddAccount(name, file, QDate(1975, 5, 17), hashPassword(password));
    }

    // Gives the words alone, in the order shown, so that a whole conversation can be compared as
    // one list. Tests that care whether a message was a warning or an information read messages
    // itself.
    QStringList texts() const {
        QStringList t;
        for (const Message& m : messages)
            t << m.text;
        return t;
    }

    // Fills in what the dialog cannot propose and leaves the birthday at its starting value. The
    // two passwords are equal and not empty, so neither the mismatch message nor the question
    // about a blank password can appear; what a test then sees comes from the file name it chose.
    void fillValidAccount(QWidget* dialog, const QString& name, const QString& file) {
        type(dialog, "editFullName", name);
        type(dialog, "editFileName", file);
        type(dialog, "editPassword", QStringLiteral("secret"));
        type(dialog, "editConfirm", QStringLiteral("secret"));
    }

private slots:
    // Qt Test runs this before a test function, and again for each of its data rows, so rows
    // cannot see each other's accounts or files. The program folder is set before TdatMain is
    // built and before a dialog proposes a path, so that the accounts file, the settings file and
    // "Default.dat" fall into the temporary folder.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        setProgramFolder(dir->path());
        messages.clear();
        answers.clear();
        // Takes the place of real message boxes, which would wait for a user and stop the test in
        // the middle of a click.
        testsupport::recordMessages(messages, &answers);
        store::setErrorSink(&skin::showErrorBox);
        data = std::make_unique<TdatMain>();
        data->ClearCurrentAccount();
    }

    void cleanup() {
        // Destroyed here and not by the assignment in init(), because make_unique would build the
        // new TdatMain while the old one still existed. The temporary folder goes later still,
        // when init() replaces dir, so the data object is gone before its files are removed.
        data.reset();
        testsupport::stopRecordingMessages();
    }

    void accountDialogLayout() {
        TfrmAccount dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tessaly - Create new account"));
        QCOMPARE(dialog.size(), QSize(381, 463));
        // programFolder() ends with a separator, which is why a bare name can be appended to it
        // here and in the other tests.
        QCOMPARE(part<QLineEdit>(&dialog, "editFileName")->text(), programFolder() + QStringLiteral("Default.dat"));
        QCOMPARE(part<QSpinBox>(&dialog, "editYear")->text(), QStringLiteral("1970"));
        // Compares the text and not the value, since the value 1 would not show whether the box
        // pads it to "01".
        QCOMPARE(part<QSpinBox>(&dialog, "editMonth")->text(), QStringLiteral("01"));
        QCOMPARE(part<QLineEdit>(&dialog, "editFullName")->maxLength(), 32);
        QCOMPARE(part<QLineEdit>(&dialog, "editPassword")->maxLength(), 64);
        QCOMPARE(part<QLineEdit>(&dialog, "editFullName")->accessibleName(), QStringLiteral("Full name"));
        // The focus arrives through the event loop once the window is active, so this retries for
        // a while where a plain comparison could come too early.
        QTRY_COMPARE(QApplication::focusWidget(), part<QLineEdit>(&dialog, "editFullName"));
        // Enter walks the fields in tab order.
        const char* order[] = {"editMonth",    "editDay",     "editYear", "editFileName",
                               "editPassword", "editConfirm", "btnOk"};
        // The key goes to whichever widget has the focus, so a step starts where the one before it
        // ended. The seventh Enter is pressed in editConfirm and lands on btnOk; the loop stops
        // there, since one more would press the button and submit the form.
        for (const char* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
    }

    // A row holds what is typed, the message expected last, and the field that should then have
    // the focus. A date that is not valid sends the user to editYear even when the day is the part
    // that does not fit.
    void accountValidation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        // Does not exist yet and is placed in the temporary folder, which does, so rows using it
        // raise no question about the file or its directory.
        const QString ok = QStringLiteral("new.dat");
        const QString notValid = QStringLiteral("The birthday you entered is not valid.");
        QTest::newRow("empty name") << "" << 1 << 1 << 1970 << ok << "a"
                                    << "a"
                                    << "Please enter your full name."
                                    << "editFullName";
        // QDate itself would take 1 January 1499, so this refusal is a lower limit that the dialog
        // sets.
        QTest::newRow("year 1499") << "Ann" << 1 << 1 << 1499 << ok << "a"
                                   << "a" << notValid << "editYear";
        QTest::newRow("31 April") << "Ann" << 4 << 31 << 1990 << ok << "a"
                                  << "a" << notValid << "editYear";
        // 2001 is not divisible by 4, so its February ends on the 28th. The next row types the
        // same day in 2000, a leap year because 400 divides it; there the date passes and the
        // dialog goes on to ask about the missing directory.
        QTest::newRow("29 February common year") << "Ann" << 2 << 29 << 2001 << ok << "a"
                                                 << "a" << notValid << "editYear";
        QTest::newRow("folder missing, No") << "Ann" << 2 << 29 << 2000 << "missing/sub/x.dat"
                                            << "a"
                                            << "a"
                                            << "The directory is not exists.\r\nDo you want to create it?"
                                            << "editFileName";
        // A bare name lies in the program folder, which exists: no question about a directory.
        QTest::newRow("bare name, in the program folder") << "Ann" << 2 << 29 << 2000 << "bare.dat"
                                                          << "a"
                                                          << "b"
                                                          << "Password do not match!"
                                                          << "editPassword";
        QTest::newRow("file exists, No")
            << "Ann" << 1 << 1 << 1970 << "exists.dat"
            << "a"
            << "a"
            << "The file name your entered is already exists.\r\nDo you want to overwrite it?"
            << "editFileName";
        QTest::newRow("passwords differ") << "Ann" << 1 << 1 << 1970 << ok << "a"
                                          << "A"
                                          << "Password do not match!"
                                          << "editPassword";
        // Both boxes are empty and so agree with each other, which takes the dialog past the
        // mismatch check to the question about a blank password. The answer No brings the user
        // back to the password.
        QTest::newRow("empty password, No") << "Ann" << 1 << 1 << 1970 << ok << ""
                                            << ""
                                            << "Your password is empty.\r\nLeave it blank?"
                                            << "editPassword";
    }

    void accountValidation() {
        QFETCH(QString, name);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, year);
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        // Made for every row, although one row alone types this name; for the others it is a file
        // beside theirs that must not matter.
        QFile existing(dir->filePath(QStringLiteral("exists.dat")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        TfrmAccount dialog;
        dialog.show();
        // The test compares QApplication::focusWidget() at the end, and that is null while no
        // window of the program is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        type(&dialog, "editFullName", name);
        setSpin(&dialog, "editMonth", month);
        setSpin(&dialog, "editDay", day);
        setSpin(&dialog, "editYear", year);
        // "bare.dat" stays a bare name without a folder part.
        type(&dialog, "editFileName", file == QStringLiteral("bare.dat") ? file : dir->filePath(file));
        type(&dialog, "editPassword", password);
        type(&dialog, "editConfirm", confirm);
        // Declines whichever question the row leads to: create the directory, overwrite the file
        // or leave the password blank. In every row the dialog must therefore stay open with
        // nothing stored.
        answers = {MessageResult::No};
        click(&dialog, "btnOk");
        QCOMPARE(texts().last(), message);
        // Comparing the last message alone would not reveal a question asked before it, so the
        // count shows that the bare name caused none about a directory.
        if (file == QStringLiteral("bare.dat"))
            QCOMPARE(texts().size(), 1);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(dialog.isVisible());
        // This test adds no account of its own, so an accounts file could come only from the
        // dialog having stored something before it refused the form.
        QVERIFY(!QFileInfo::exists(TdatMain::accountsPath()));
    }

    void createAccount() {
        TfrmAccount dialog;
        dialog.show();
        // Two folder levels are missing, "deep" and "er" inside it, and the single Yes below has
        // to be enough for both.
        const QString file = dir->filePath(QStringLiteral("deep/er/mine.dat"));
        fillValidAccount(&dialog, QStringLiteral("Ann Lee"), file);
        // Once the month and day are typed the boxes read 29 February 1970, a day that year does
        // not have. The 29 must survive until 1996, a leap year, is typed; the comparison with
        // CurrentBirthday below shows that it did.
        setSpin(&dialog, "editMonth", 2);
        setSpin(&dialog, "editDay", 29);
        setSpin(&dialog, "editYear", 1996);
        answers = {MessageResult::Yes}; // create the folder
        click(&dialog, "btnOk");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(texts().last(), QStringLiteral("Your account has been created!\r\nUsername:Ann Lee"));
        QVERIFY(data->CheckDatabaseFile(file, DatabaseRole::Personal));
        // Creating an account also makes it the current one, with no separate login: name,
        // birthday and file are already set when the dialog closes.
        QCOMPARE(data->CurrentFullname, QStringLiteral("Ann Lee"));
        QCOMPARE(data->CurrentBirthday, QDate(1996, 2, 29));
        QCOMPARE(data->CurrentFilename, file);
        QCOMPARE(data->tbUsers.count(), 1);
        // The password is kept only as a salted hash.
        const QString stored = data->tbUsers.byId(1)->value(QStringLiteral("Password")).toString();
        QVERIFY(!stored.contains(QStringLiteral("secret")));
        // A salted hash made anew from the same password would differ from the stored one, so the
        // two cannot be compared as text; verifyPassword() has to check the password against what
        // is stored.
        QVERIFY(verifyPassword(stored, QStringLiteral("secret")));
    }

    // Overwriting an existing database (the proposed "Default.dat", say after the accounts file was found damaged)
    // makes a new one in its place and keeps the old one aside, never deletes it. The account whose database it was
    // follows it there: it keeps its data, and the new account does not see it.
    void overwriteExistingFile() {
        addAccount(QStringLiteral("Old"), QStringLiteral("o"), TdatMain::defaultDatabase());
        // Marks the old database so the two can be told apart later. A new one is seeded with 5
        // notes; with note 1 removed the old one has 4, and the counts below show which file is
        // which.
        data->tbNote.open();
        data->tbNote.remove(1);
        TfrmAccount dialog;
        dialog.show();
        type(&dialog, "editFullName", QStringLiteral("New"));
        // The proposed file name is left as it is and lies in the program folder, which exists, so
        // no question about a directory comes before these two.
        answers = {MessageResult::Yes, MessageResult::Yes}; // overwrite, leave the password blank
        click(&dialog, "btnOk");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(texts().contains(
            QStringLiteral("The file name your entered is already exists.\r\nDo you want to overwrite it?")));
        const QString kept = TdatMain::defaultDatabase() + QStringLiteral(".old");
        QVERIFY(texts().contains(QStringLiteral("The file that was there has been kept as \"%1\"; every account that "
                                                "used it now uses it there.")
                                     .arg(kept)));
        // Opened again after the dialog, because the current database is now the new one; the 5
        // seeded notes show that nothing of the old one shows through.
        data->tbNote.open();
        QCOMPARE(data->tbNote.count(), 5);
        QCOMPARE(data->CurrentFilename, TdatMain::defaultDatabase());
        // A connection of its own reads the file that was kept, since data is now connected to the
        // new database in the old place.
        SqlDatabase old;
        old.open(kept, true);
        auto notes = old.prepare(QStringLiteral("SELECT count(*) FROM Note"));
        QVERIFY(notes.step());
        QCOMPARE(notes.intValue(0), 4);
        // Found by the old name and password, so the account can still log in, and its row now
        // names the moved file.
        const auto before = findAccount(data->tbUsers, QStringLiteral("Old"), QStringLiteral("o"));
        QVERIFY(before.has_value());
        QCOMPARE(before->value(QStringLiteral("Filename")).toString(), kept);
    }

    // The missing database of another account is no place for a new one: the two would share every row.
    void missingFileOfAnotherAccountRefused() {
        const QString file = dir->filePath(QStringLiteral("gone.dat"));
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), file);
        // The database must not be open when its file is removed, so that what the dialog meets is
        // simply a missing file.
        data->dbMain.disconnect();
        QVERIFY(QFile::remove(file));
        TfrmAccount dialog;
        dialog.show();
        fillValidAccount(&dialog, QStringLiteral("Kim"), file);
        // Agrees to anything that might be asked. If the dialog put a question here in place of
        // refusing, it would be told to go on and the checks below would fail.
        answers = {MessageResult::Yes, MessageResult::Yes};
        click(&dialog, "btnOk");
        QCOMPARE(texts(), QStringList{QStringLiteral("\"%1\" is the database of another account, although the file "
                                                     "is missing.\r\nPlease choose another file name.")
                                          .arg(file)});
        QVERIFY(dialog.isVisible());
        // Asks the dialog which of its children has the focus, which works even when its window is
        // not the active one; this test does not wait for that.
        QCOMPARE(dialog.focusWidget(), part<QLineEdit>(&dialog, "editFileName"));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(data->tbUsers.count(), 1);
    }

    // A file no account names is kept aside with the plain word.
    void overwriteUnnamedFile() {
        QFile stray(TdatMain::defaultDatabase());
        QVERIFY(stray.open(QIODevice::WriteOnly));
        // Twelve bytes that are no database at all, so keeping a file aside cannot depend on being
        // able to read it. The size of 12 checked below shows that it was moved whole.
        stray.write("not anyone's");
        stray.close();
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), dir->filePath(QStringLiteral("one.dat")));
        TfrmAccount dialog;
        dialog.show();
        type(&dialog, "editFullName", QStringLiteral("New"));
        answers = {MessageResult::Yes, MessageResult::Yes};
        click(&dialog, "btnOk");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString kept = TdatMain::defaultDatabase() + QStringLiteral(".old");
        // The list is searched for this exact text, so the longer message of
        // overwriteExistingFile(), which goes on about the accounts that used the file, would not
        // match.
        QVERIFY(texts().contains(QStringLiteral("The file that was there has been kept as \"%1\".").arg(kept)));
        QCOMPARE(QFileInfo(kept).size(), 12);
        QCOMPARE(findAccount(data->tbUsers, QStringLiteral("Sam"), QStringLiteral("one"))
                     ->value(QStringLiteral("Filename"))
                     .toString(),
                 dir->filePath(QStringLiteral("one.dat")));
    }

    // The program's own files never serve as an account's database, however they are named.
    void programFilesRefused_data() {
        QTest::addColumn<QString>("typed");
        // The placeholder is replaced when the row runs. This function is called before init() has
        // made that row's folder, so the path is not known yet.
        QTest::newRow("accounts file") << "<folder>/Users.dat";
        QTest::newRow("accounts file, bare name") << "Users.dat";
        // SQLite gives the rollback journal of a database that database's name with "-journal"
        // added, so a file here would be taken for part of the accounts file.
        QTest::newRow("accounts journal") << "Users.dat-journal";
        QTest::newRow("settings file") << "<folder>/Setting.dat";
        // Taken as text the path shortens to alias/Users.dat, and alias is a link to the program
        // folder, so it ends at the accounts file although what was typed looks like another
        // place.
        QTest::newRow("through a linked folder") << "alias/../alias/Users.dat";
    }

    void programFilesRefused() {
        QFETCH(QString, typed);
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), dir->filePath(QStringLiteral("one.dat")));
        QVERIFY(QFile::link(dir->path(), dir->filePath(QStringLiteral("alias"))));
        // Read after Sam has been added, so there is content to compare. The file object ends with
        // the lambda, so the accounts file is not held open while the dialog works.
        const QByteArray before = [] {
            QFile file(TdatMain::accountsPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        TfrmAccount dialog;
        dialog.show();
        fillValidAccount(&dialog, QStringLiteral("Kim"),
                         QString(typed).replace(QStringLiteral("<folder>"), dir->path()));
        // More agreement than is needed: the refusal must not depend on an answer, and the single
        // message checked below shows that no question was put.
        answers = {MessageResult::Yes, MessageResult::Yes, MessageResult::Yes};
        click(&dialog, "btnOk");
        QCOMPARE(texts().size(), 1);
        QVERIFY2(texts().first().contains(QStringLiteral("is a file that Tessaly keeps for itself")),
                 qPrintable(texts().first()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), part<QLineEdit>(&dialog, "editFileName"));
        QFile accounts(TdatMain::accountsPath());
        QVERIFY(accounts.open(QIODevice::ReadOnly));
        QCOMPARE(accounts.readAll(), before);
        QCOMPARE(data->tbUsers.count(), 1);
        // The settings file does not exist in this test, so its row shows that a name is refused
        // for what it is and not because a file is found there.
        QVERIFY(!QFileInfo::exists(TdatMain::settingsPath()));
    }

    // A relative name is the same file for the folder question and for the file written: both in the program folder.
    void relativeNameInProgramFolder() {
        TfrmAccount dialog;
        dialog.show();
        fillValidAccount(&dialog, QStringLiteral("Kim"), QStringLiteral("sub/mine.dat"));
        answers = {MessageResult::Yes}; // create the folder
        click(&dialog, "btnOk");
        QCOMPARE(texts().first(), QStringLiteral("The directory is not exists.\r\nDo you want to create it?"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The account keeps the full path and not the typed "sub/mine.dat", so the file it names
        // does not change with the folder the program is started from.
        const QString file = programFolder() + QStringLiteral("sub/mine.dat");
        QVERIFY(data->CheckDatabaseFile(file, DatabaseRole::Personal));
        QCOMPARE(data->CurrentFilename, file);
    }

    // The close box asks before giving up and Escape does not. With No the dialog stays and can be
    // closed again; with Yes it ends as rejected. The inner block destroys the first dialog before
    // the second one is shown.
    void accountDialogCloseAndEscape() {
        {
            TfrmAccount dialog;
            dialog.show();
            answers = {MessageResult::No};
            dialog.close();
            QCOMPARE(texts().last(), QStringLiteral("Account has not been created yet.\r\nExit now?"));
            QCOMPARE(messages.last().kind, MessageKind::Warning);
            QVERIFY(dialog.isVisible());
            answers = {MessageResult::Yes};
            dialog.close();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        messages.clear();
        TfrmAccount dialog;
        dialog.show();
        QTest::keyClick(part<QLineEdit>(&dialog, "editFullName"), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(messages.isEmpty());
    }

    // Every control the Tab key reaches has a name a screen reader can say.
    void everyControlHasAName() {
        TfrmAccount account;
        account.show();
        QVERIFY(QTest::qWaitForWindowExposed(&account));
        testsupport::verifyEveryControlNamed(&account, 8);
        TfrmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        testsupport::verifyEveryControlNamed(&login, 3);
    }

    // The two-digit month and day boxes and the four-digit year box show every number of their range whole beside
    // their arrows, in their fixed sizes.
    void birthdayBoxesShowTheirNumbersWhole() {
        TfrmAccount account;
        account.show();
        QVERIFY(QTest::qWaitForWindowExposed(&account));
        testsupport::verifyBirthdayBoxesShowTheirNumbersWhole(&account);
    }

    void loginLayout() {
        TfrmLogin login;
        login.show();
        QCOMPARE(login.windowTitle(), QStringLiteral("Tessaly - Login"));
        QCOMPARE(login.size(), QSize(494, 283));
        QCOMPARE(part<QPushButton>(&login, "btnCreate")->focusPolicy() & Qt::TabFocus, 0);
        QCOMPARE(part<QPushButton>(&login, "btnOk")->toolTip(), QStringLiteral("Login..."));
        QCOMPARE(part<QLineEdit>(&login, "editPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(part<QLineEdit>(&login, "editFullname")->accessibleName(), QStringLiteral("Full name"));
        // A long name typed in full is cut alike where the account is made and where it logs in.
        TfrmAccount account;
        // Longer than the 32 characters that accountDialogLayout() finds as the limit. If the
        // login box kept more of them than the account box, a user typing the same long name in
        // both places could not log in, as the match is exact.
        const QString typed(40, QLatin1Char('n'));
        QTest::keyClicks(part<QLineEdit>(&account, "editFullName"), typed);
        QTest::keyClicks(part<QLineEdit>(&login, "editFullname"), typed);
        QCOMPARE(part<QLineEdit>(&login, "editFullname")->text(), part<QLineEdit>(&account, "editFullName")->text());
    }

    // Two accounts may share a name, and the password then decides which file is opened. Letter
    // case and a trailing blank count, so "sam" and "Sam " are both strangers to the account
    // "Sam".
    void loginMatchesExactly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("file");
        QTest::newRow("first of two same names") << "Sam"
                                                 << "one" << true << "one.dat";
        QTest::newRow("second of two same names") << "Sam"
                                                  << "two" << true << "two.dat";
        QTest::newRow("other letter case") << "sam"
                                           << "one" << false << "";
        QTest::newRow("trailing blank") << "Sam "
                                        << "one" << false << "";
        QTest::newRow("wrong password") << "Sam"
                                        << "three" << false << "";
        QTest::newRow("empty password account") << "Nobody"
                                                << "" << true << "none.dat";
    }

    void loginMatchesExactly() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(QString, file);
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), dir->filePath(QStringLiteral("one.dat")));
        addAccount(QStringLiteral("Sam"), QStringLiteral("two"), dir->filePath(QStringLiteral("two.dat")));
        addAccount(QStringLiteral("Nobody"), QString(), dir->filePath(QStringLiteral("none.dat")));
        // Starts from no current account, so the values compared after the login cannot be left
        // over from preparing the three accounts.
        data->ClearCurrentAccount();
        TfrmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        type(&login, "editFullname", name);
        QTest::keyClick(part<QLineEdit>(&login, "editFullname"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(&login, "editPassword"));
        QTest::keyClicks(part<QLineEdit>(&login, "editPassword"), password);
        QTest::keyClick(part<QLineEdit>(&login, "editPassword"), Qt::Key_Return);
        QCOMPARE(login.result() == QDialog::Accepted, accepted);
        if (accepted) {
            QCOMPARE(data->CurrentFilename, dir->filePath(file));
            QCOMPARE(data->CurrentFullname, name);
            QCOMPARE(data->CurrentBirthday, QDate(1975, 5, 17));
        } else {
            // A failed login leaves both boxes empty and the focus on the name, ready for the next
            // try. fiveFailedLogins() types both fields again in its loop for that reason.
            QCOMPARE(texts(), QStringList{"Incorrect login information!"});
            QCOMPARE(messages.first().kind, MessageKind::Warning);
            QVERIFY(part<QLineEdit>(&login, "editFullname")->text().isEmpty());
            QVERIFY(part<QLineEdit>(&login, "editPassword")->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(&login, "editFullname"));
        }
    }

    void fiveFailedLogins() {
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), dir->filePath(QStringLiteral("one.dat")));
        TfrmLogin login;
        login.show();
        // The check at the top of the loop shows that the dialog is still there for the fifth try.
        // That try brings the farewell in place of the usual warning, hence 4 warnings and 5
        // messages, and it closes the dialog.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(login.isVisible());
            type(&login, "editFullname", QStringLiteral("Sam"));
            type(&login, "editPassword", QStringLiteral("bad"));
            click(&login, "btnOk");
        }
        QCOMPARE(texts().size(), 5);
        QCOMPARE(texts().count(QStringLiteral("Incorrect login information!")), 4);
        QCOMPARE(texts().last(), QStringLiteral("You can not login, bye-bye!"));
        QCOMPARE(messages.last().kind, MessageKind::Information);
        QVERIFY(!login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }

    // The first answer is to the offer of a new database, the second to the question whether to
    // delete the account. In the first row the list is used up after Yes, so the question about
    // saving readable rows gets Ok, which counts as declining.
    void damagedDatabase_data() {
        QTest::addColumn<QList<MessageResult>>("given");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("accountsLeft");
        QTest::newRow("create a new database") << QList<MessageResult>{MessageResult::Yes} << true << 1;
        QTest::newRow("keep, delete the account")
            << QList<MessageResult>{MessageResult::No, MessageResult::Yes} << false << 0;
        QTest::newRow("keep the account") << QList<MessageResult>{MessageResult::No, MessageResult::No} << false << 1;
    }

    void damagedDatabase() {
        QFETCH(QList<MessageResult>, given);
        QFETCH(bool, accepted);
        QFETCH(int, accountsLeft);
        const QString file = dir->filePath(QStringLiteral("broken.dat"));
        addAccount(QStringLiteral("Sam"), QStringLiteral("pw"), file);
        data->dbMain.disconnect();
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Does not begin with the header of an SQLite file, so it cannot pass for a database. The
        // sizes 3000 and 512 differ so that the file and its journal can be recognised after they
        // have been moved.
        broken.write(QByteArray(3000, '\x01'));
        broken.close();
        // SQLite may play a journal back into the database it lies beside. One left next to a
        // newly made database would belong to the old content, so it has to move away together
        // with the damaged file.
        QFile journal(file + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\x02'));
        journal.close();

        TfrmLogin login;
        login.show();
        type(&login, "editFullname", QStringLiteral("Sam"));
        type(&login, "editPassword", QStringLiteral("pw"));
        answers = given;
        click(&login, "btnOk");
        QCOMPARE(texts().first(), QStringLiteral("Your database has been damaged!\r\nDo you want to create a new "
                                                 "database?"));
        QCOMPARE(login.result() == QDialog::Accepted, accepted);
        QCOMPARE(data->tbUsers.count(), accountsLeft);
        if (accepted) {
            QVERIFY(data->CheckDatabaseFile(file, DatabaseRole::Personal));
            // The damaged file and its journal are kept aside, and the user is told where (after declining to have
            // its readable rows saved into the new database).
            const QString kept = file + QStringLiteral(".damaged");
            QCOMPARE(texts().at(1), QStringLiteral("Do you want to save into the new database the rows that can still "
                                                   "be read from the damaged one?"));
            QCOMPARE(texts().at(2), QStringLiteral("The damaged database has been kept as \"%1\".").arg(kept));
            QCOMPARE(QFileInfo(kept).size(), 3000);
            // The suffix goes before "-journal", giving broken.dat.damaged-journal. That is the
            // name SQLite would look for beside broken.dat.damaged, so the two still belong
            // together.
            QCOMPARE(QFileInfo(kept + QStringLiteral("-journal")).size(), 512);
            QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        } else {
            QCOMPARE(texts().at(1), QStringLiteral("Do you want to delete the account?"));
            QCOMPARE(texts().last(), QStringLiteral("Incorrect login information!"));
            // Name and password were right, yet declining the new database counts as a failed
            // attempt, whether or not the account was deleted.
            QCOMPARE(login.failedAttempts(), 1);
            QCOMPARE(broken.size(), 3000); // the file is never touched
            QCOMPARE(journal.size(), 512);
        }
    }

    // Right name and password: a damaged or missing database is offered a new one (the user agrees here; a damaged
    // file is then kept aside), while a file that cannot be opened now is explained and left alone.
    void loginRoutesByDatabaseState_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason"); // empty: the file is offered a new database
        QTest::newRow("garbage") << "garbage"
                                 << "";
        QTest::newRow("truncated") << "truncated"
                                   << "";
        QTest::newRow("missing") << "missing"
                                 << "";
        QTest::newRow("write lock held beyond the busy timeout") << "locked"
                                                                 << "it is locked by another program";
        QTest::newRow("no read permission") << "noread"
                                            << "you have no permission to read it";
        QTest::newRow("check copy impossible") << "nocopy"
                                               << "it holds an unfinished change and no copy could be made to check it";
    }

    void loginRoutesByDatabaseState() {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        const QString file = dir->filePath(QStringLiteral("mine.dat"));
        addAccount(QStringLiteral("Sam"), QStringLiteral("pw"), file);
        data->dbMain.disconnect();

        SqlDatabase other;
        // Null when the variable is not set at all. The guard then removes it again, which is not
        // the same as setting it to an empty text.
        QByteArray oldTemp = qgetenv("TMPDIR");
        // Runs on whichever way the function is left, including a failed check or the skip below.
        // Without it the changed temporary folder would reach later tests, and the file would keep
        // its restricted permissions.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            if (oldTemp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTemp);
        });
        const auto bytes = [](const QString& name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // First what the file holds, then what keeps it from being read.
        if (setup == QLatin1String("garbage")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'g'));
        } else if (setup == QLatin1String("truncated")) {
            QFile f(file);
            // The first half survives, header included, so the file still looks like a database at
            // its beginning and has to be recognised as damaged by what is missing.
            QVERIFY(f.resize(f.size() / 2));
        } else if (setup == QLatin1String("missing")) {
            QVERIFY(QFile::remove(file));
        }
        // Taken after the content has been changed but before the lock or the permissions, because
        // in the "noread" row the file could no longer be read afterwards.
        const QByteArray before = bytes(file);
        if (setup == QLatin1String("locked")) {
            // The login runs in the same thread as this test, so the lock cannot be released while
            // the login waits for it; however long the busy timeout is, it runs out.
            other.open(file);
            other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (setup == QLatin1String("noread")) {
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
            // Opening the file tells whether the permission has any effect for this user. The
            // superuser can read it regardless, and the row would then test an ordinary login.
            QFile probe(file);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files whatever their permissions (running as root)");
        } else if (setup == QLatin1String("nocopy")) {
            // An unfinished change left by a crash, and a temporary folder where no one, not even the superuser,
            // can make a folder.
            QFile hot(file + QStringLiteral("-journal"));
            QVERIFY(hot.open(QIODevice::WriteOnly));
            hot.write(QByteArray(512, '\x05'));
            hot.close();
            // Set after init() and addAccount() have finished, so that of the test's steps only
            // the login works with this temporary folder.
            qputenv("TMPDIR", "/proc");
        }

        TfrmLogin login;
        login.show();
        type(&login, "editFullname", QStringLiteral("Sam"));
        type(&login, "editPassword", QStringLiteral("pw"));
        answers = {MessageResult::Yes, MessageResult::Ok};
        click(&login, "btnOk");
        // Ends the lock before the files are examined below; in the other rows nothing was opened
        // here.
        other.close();

        if (reason.isEmpty()) {
            QCOMPARE(texts().first(), QStringLiteral("Your database has been damaged!\r\nDo you want to create a new "
                                                     "database?"));
            QCOMPARE(login.result(), int(QDialog::Accepted));
            QVERIFY(data->CheckDatabaseFile(file, DatabaseRole::Personal));
            const QString kept = file + QStringLiteral(".damaged");
            // With no file there is nothing to keep aside, so the offer is the one message and no
            // ".damaged" file may appear.
            if (setup == QLatin1String("missing")) {
                QCOMPARE(texts().size(), 1);
                QVERIFY(!QFileInfo::exists(kept));
            } else {
                QCOMPARE(texts().last(), QStringLiteral("The damaged database has been kept as \"%1\".").arg(kept));
                QCOMPARE(bytes(kept), before);
            }
            return;
        }
        QCOMPARE(texts().size(), 1);
        const QString told = texts().first();
        QVERIFY2(told.startsWith(QStringLiteral("Your database \"%1\" cannot be opened now: %2").arg(file, reason)) &&
                     told.endsWith(QStringLiteral(".\r\nIt has not been changed.")),
                 qPrintable(told));
        QVERIFY(login.isVisible());
        // The name and password were right and the trouble may pass, so it must not use up one of
        // the five tries.
        QCOMPARE(login.failedAttempts(), 0);
        // Made readable again now, since the guard does so only at the end of the function and the
        // next line has to read the content.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(bytes(file), before);
        // Lists what may lie beside the database afterwards: the journal this test put there,
        // still in place, and otherwise nothing, neither a copy nor a file moved aside.
        const QStringList left =
            setup == QLatin1String("nocopy") ? QStringList{"mine.dat", "mine.dat-journal"} : QStringList{"mine.dat"};
        QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("mine.dat*")}, QDir::Files), left);
    }

    // "New Account" and then no account, in each of the three ways: the login dialog comes back as it was, with the
    // failed attempt still counted, and goes on to a login. The dialog runs as the program runs it, modal in its own
    // loop with no other window, so that its end would show.
    void newAccountCancelledReturnsToLogin_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close box, Yes") << "close";
    }

    void newAccountCancelledReturnsToLogin() {
        QFETCH(QString, way);
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), dir->filePath(QStringLiteral("one.dat")));
        data->ClearCurrentAccount();
        // The login hides while the account dialog is open, so closing that dialog closes the last
        // visible window, and Qt would by default quit the application. The guard puts the default
        // back for the tests that follow.
        QApplication::setQuitOnLastWindowClosed(false);
        const auto restore = qScopeGuard([] { QApplication::setQuitOnLastWindowClosed(true); });
        // Collected inside the nested loops and checked after both have ended. The starting values
        // are ones the checks reject, so the test also fails if the timer's function never runs.
        bool loginHidden = false;
        bool cameBack = false;
        int attemptsBack = -1;
        QString nameBack;
        QString passwordBack;
        // The first function opens the dialog and does not return while it is up; the second works
        // on the dialog from within its loop. The account dialog is opened the same way inside
        // this one, two loops deep.
        QVERIFY(testsupport::withModal<TfrmLogin>(
            [&] { ShowLoginDialog(*data); },
            [&](TfrmLogin* login) {
                // Both boxes are empty and no account matches that. It comes before the typing
                // below because a failed login clears the boxes, and the half-typed text is what
                // must still be there afterwards.
                click(login, "btnOk"); // one failed attempt
                QCOMPARE(login->failedAttempts(), 1);
                type(login, "editFullname", QStringLiteral("typed"));
                type(login, "editPassword", QStringLiteral("half"));
                QVERIFY(testsupport::withModal<TfrmAccount>(
                    [&] { click(login, "btnCreate"); },
                    [&](TfrmAccount* account) {
                        loginHidden = !login->isVisible();
                        if (way == QLatin1String("Esc")) {
                            QTest::keyClick(part<QLineEdit>(account, "editFullName"), Qt::Key_Escape);
                        } else if (way == QLatin1String("Cancel")) {
                            click(account, "btnCancel");
                        } else {
                            // The close box is the one way of the three that asks, so a reply is
                            // prepared here alone.
                            answers = {MessageResult::Yes};
                            account->close();
                        }
                    }));
                // The rest runs from the login's own loop, once the account
                // dialog's end has reached it.
                QTimer::singleShot(50, login, [&, login] {
                    cameBack = login->isVisible();
                    attemptsBack = login->failedAttempts();
                    nameBack = part<QLineEdit>(login, "editFullname")->text();
                    passwordBack = part<QLineEdit>(login, "editPassword")->text();
                    type(login, "editFullname", QStringLiteral("Sam"));
                    type(login, "editPassword", QStringLiteral("one"));
                    // This login also ends the dialog's loop; without it ShowLoginDialog() would
                    // go on waiting.
                    click(login, "btnOk");
                });
            }));
        QVERIFY(loginHidden);
        QVERIFY(cameBack);
        QCOMPARE(attemptsBack, 1);
        QCOMPARE(nameBack, QStringLiteral("typed"));
        QCOMPARE(passwordBack, QStringLiteral("half"));
        QVERIFY(data->LoggedIn);
        QCOMPARE(data->CurrentFullname, QStringLiteral("Sam"));
        QCOMPARE(data->tbUsers.count(), 1);
        if (way == QLatin1String("close"))
            QVERIFY(texts().contains(QStringLiteral("Account has not been created yet.\r\nExit now?")));
    }

    // Another program holds the accounts file while the login reads it: the user is told, in the program's words,
    // and it costs no try; once the file is free the same name and password log in.
    void lockedAccountsFileIsNoAttempt() {
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), dir->filePath(QStringLiteral("one.dat")));
        data->ClearCurrentAccount();
        TfrmLogin login;
        login.show();
        type(&login, "editFullname", QStringLiteral("Sam"));
        type(&login, "editPassword", QStringLiteral("one"));
        // Locked after the typing and released straight after the click, so the lock covers just
        // the moment when the login reads the accounts.
        SqlDatabase other;
        other.open(TdatMain::accountsPath());
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        click(&login, "btnOk");
        other.exec(QStringLiteral("ROLLBACK"));
        other.close();
        QCOMPARE(texts().size(), 1);
        QVERIFY2(texts().first().startsWith(
                     QStringLiteral("The accounts file \"%1\" cannot be read now: ").arg(TdatMain::accountsPath())),
                 qPrintable(texts().first()));
        QVERIFY(texts().first().endsWith(QStringLiteral("It has not been changed.")));
        QCOMPARE(messages.first().kind, MessageKind::Warning);
        QCOMPARE(login.failedAttempts(), 0);
        QVERIFY(login.isVisible());
        // Unlike after a wrong password, the boxes keep what was typed, so the second click below
        // logs in without typing again.
        QCOMPARE(part<QLineEdit>(&login, "editFullname")->text(), QStringLiteral("Sam"));
        click(&login, "btnOk");
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(texts().size(), 1);
    }

    // A folder where the account's database should be: offered a new database like a missing file; the folder is
    // kept aside with what it holds. Declined, it goes as a declined damaged database does.
    void folderInPlaceOfDatabase_data() {
        QTest::addColumn<bool>("create");
        QTest::newRow("create a new database") << true;
        QTest::newRow("keep it") << false;
    }

    void folderInPlaceOfDatabase() {
        QFETCH(bool, create);
        const QString file = dir->filePath(QStringLiteral("mine.dat"));
        addAccount(QStringLiteral("Sam"), QStringLiteral("pw"), file);
        data->dbMain.disconnect();
        QVERIFY(QFile::remove(file));
        // Makes a folder that bears the name of the database file, so the path exists and yet
        // cannot be opened as one.
        QVERIFY(QDir().mkpath(file));
        QFile inside(file + QStringLiteral("/letter.txt"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("keep me");
        inside.close();

        TfrmLogin login;
        login.show();
        type(&login, "editFullname", QStringLiteral("Sam"));
        type(&login, "editPassword", QStringLiteral("pw"));
        // The two No answers decline the new database and then the deletion of the account. With
        // Yes one reply is enough, as the closing message about the kept folder only informs.
        answers = create ? QList<MessageResult>{MessageResult::Yes}
                         : QList<MessageResult>{MessageResult::No, MessageResult::No};
        click(&login, "btnOk");
        QCOMPARE(texts().first(), QStringLiteral("Your database has been damaged!\r\nDo you want to create a new "
                                                 "database?"));
        // A folder is kept under ".old", while a damaged file gets ".damaged"; the check that the
        // letter can be read from there shows that the whole folder was moved.
        const QString kept = file + QStringLiteral(".old");
        if (create) {
            QCOMPARE(login.result(), int(QDialog::Accepted));
            QVERIFY(data->CheckDatabaseFile(file, DatabaseRole::Personal));
            QCOMPARE(texts().last(), QStringLiteral("The folder that was there has been kept as \"%1\".").arg(kept));
            QFile moved(kept + QStringLiteral("/letter.txt"));
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.readAll(), QByteArray("keep me"));
        } else {
            QCOMPARE(texts(), (QStringList{texts().first(), QStringLiteral("Do you want to delete the account?"),
                                           QStringLiteral("Incorrect login information!")}));
            QCOMPARE(login.failedAttempts(), 1);
            QVERIFY(QFileInfo(file).isDir());
            QVERIFY(!QFileInfo::exists(kept));
        }
    }

    void newAccountFromLoginLogsIn() {
        addAccount(QStringLiteral("Sam"), QStringLiteral("one"), dir->filePath(QStringLiteral("one.dat")));
        TfrmLogin login;
        login.show();
        // The click does not return until the account dialog has ended, so the login's result can
        // be read directly afterwards. The new account counts as logged in, and the login dialog
        // closes as accepted without a name being typed into it.
        QVERIFY(testsupport::withModal<TfrmAccount>([&] { click(&login, "btnCreate"); },
                                                    [&](TfrmAccount* account) {
                                                        fillValidAccount(account, QStringLiteral("Kim"),
                                                                         dir->filePath(QStringLiteral("kim.dat")));
                                                        click(account, "btnOk");
                                                    }));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(data->CurrentFullname, QStringLiteral("Kim"));
        QCOMPARE(data->tbUsers.count(), 2);
    }
};

// Supplies a main() that creates the QApplication the widgets need and runs the private slots as
// tests. The include after it brings in the generated meta-object code, needed here because a
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
