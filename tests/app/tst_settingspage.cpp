// The settings page, driven with real clicks and keys: starting with the desktop session through the autostart
// entry, and the logged-in account's data written back to "Users". Every test has its own program folder and its
// own configuration folder, so the entry and the accounts are whatever the test made.

#include "Heard.h"
#include "Messages.h"
#include "Modal.h"
#include "Parts.h"
#include "TestSupport.h"

#include "app/Autostart.h"
#include "app/Seed.h"
#include "app/frame_Settings.h"
#include "app/frm_Account.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "app/sfrm_DatabasePassword.h"
#include "biorhythm/Biorhythm.h"
#include "biorhythm/BiorhythmChart.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Accounts.h"
#include "store/CurrentAccount.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"
#include "store/Sqlite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace skin;
using testsupport::command;
using testsupport::part;
using namespace biorhythm;

namespace {

// These texts are compared whole with the recorded messages, so a change to the page's wording,
// even a full stop, has to be made here as well.
const QString Confirm = QStringLiteral("Do you want to update your account information?");
const QString Invalid = QStringLiteral("The birthday you entered is not valid.");
const QString Success = QStringLiteral("Update successful!");

// The Exec line of a desktop entry's text.
QString execLine(const QByteArray& entry) {
    // The first line that begins with "Exec=" wins, and mid(5) cuts off those five characters.
    // Nothing is trimmed, so "Exec=/a/b" gives "/a/b" and a stray blank would show up as a
    // difference.
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    // Without an Exec line the result is empty, as it is for the empty text of a missing file, so
    // a comparison with a real path fails in the ordinary way.
    return {};
}

// A file that cannot be opened reads as empty, the same as a file with nothing in it. Tests for
// which the difference matters ask QFileInfo::exists instead.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name with
// "_data" supplies, and puts init() and cleanup() around each run. The helpers above the slots are
// plain methods and are not run by themselves. They share the members below: a test adds accounts
// to data_, drives a page from shownPage() and compares messages_ and users() with what it
// expects.
class TestSettingsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // XDG_CONFIG_HOME points here during a test, so the autostart entry is written below this
    // folder and not in the configuration of the user who runs the tests.
    std::unique_ptr<QTemporaryDir> config_;
    // It is made anew by init() and dropped by cleanup(), so that no account or open database is
    // carried from one test to the next.
    std::unique_ptr<TdatMain> data_;
    // The recorder set up in initTestCase() keeps filling this same list for the whole run, so
    // tests clear it and do not put another object in its place.
    QList<Message> messages_;
    // Answers a test wants given instead of the usual ones, set before the click that raises the
    // message. While it is empty, the rule passed in initTestCase() decides.
    QList<MessageResult> answers_;

    // This only builds the path. The file exists once a test has called CreateUserDatabase() with
    // it; many tests need no more than the name in the account's row.
    QString database() const { return folder_->filePath(QStringLiteral("Default.dat")); }

    // An account in "Users" with its own database file name, made the current one.
    void addAccount(const QString& name, const QString& file, const QDate& birthday, const QString& password) {
        // The password goes in as a hash, as findAccount() and the login expect it. The account
        // added last is the current one, which tests with two accounts rely on.
        data_->AddAccount(name, file, birthday, store::hashPassword(password));
        // No login dialog runs here, so the flag that a login would set is set by hand.
        data_->LoggedIn = true;
    }

    // InitSettings() runs before show(), so the controls already hold the stored values when a
    // test first looks at them. The caller owns the page, which has no parent.
    std::unique_ptr<TfSettings> shownPage() {
        auto page = std::make_unique<TfSettings>(nullptr);
        page->InitSettings();
        page->show();
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // value, hence the lambda. If the wait fails, the failure is recorded and the page is
        // still handed back.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(page.get())); }();
        return page;
    }

    // Clearing the active index comes first because the tests pick rows by position: at(0) has to
    // be the account that was added first, whatever index was in use before.
    QList<store::Record> users() {
        data_->tbUsers.setActiveIndex({});
        return data_->tbUsers.rows();
    }

    // The boxes already hold stored values, so Ctrl+A and Delete empty them before the keys are
    // sent; otherwise the text would be added to the old one. With an empty text the box is simply
    // left empty, which the rows with an empty password or file name use.
    static void typeInto(QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // The boxes change one after another, so a mixed date stands in them on the way: from
    // 1980-01-01 to 1976-02-29 the page passes through 1976-01-01 and 1976-02-01. The date as a
    // whole matters only when it is saved.
    static void typeBirthday(TfSettings& page, int year, int month, int day) {
        typeInto(part(&page, "editYear"), QString::number(year));
        typeInto(part(&page, "editMonth"), QString::number(month));
        typeInto(part(&page, "editDay"), QString::number(day));
    }

    // Vic's account, the first row, on "Default.dat" that holds a contact of his; nobody is logged in afterwards.
    void addVic() {
        // The database has to be created before its Person table can be opened and given a row.
        // The contact is what later tells Vic's file from Mal's.
        data_->CreateUserDatabase(database(), seedPersonalDatabase);
        data_->tbPerson.open();
        data_->tbPerson.append({{QStringLiteral("classId"), 1}, {QStringLiteral("ui_Name"), QStringLiteral("Vera")}});
        data_->AddAccount(QStringLiteral("Vic"), database(), QDate(1970, 4, 4), store::hashPassword("vic-pass"));
        // The connection is closed and the account cleared so that what follows starts as a fresh
        // program would, with Vic known in "Users" but his database not open.
        data_->dbMain.disconnect();
        data_->ClearCurrentAccount();
    }

    // Mal makes his own account from the login dialog, which logs him in.
    void malCreatesHisAccount() {
        TfrmLogin login;
        login.show();
        // withModal() takes two functions: the first makes the click that opens the dialog, the
        // second works in the dialog while it is open. Its result tells whether the dialog came at
        // all.
        QVERIFY(testsupport::withModal<TfrmAccount>(
            [&] { QTest::mouseClick(part(&login, "btnCreate"), Qt::LeftButton); },
            [&](TfrmAccount* account) {
                typeInto(part(account, "editFullName"), QStringLiteral("Mal"));
                typeInto(part(account, "editFileName"), folder_->filePath(QStringLiteral("mal.dat")));
                typeInto(part(account, "editPassword"), QStringLiteral("mal-pass"));
                typeInto(part(account, "editConfirm"), QStringLiteral("mal-pass"));
                QTest::mouseClick(part(account, "btnOk"), Qt::LeftButton);
            }));
        // Creating an account also ends the login dialog as accepted, so Mal is logged in without
        // typing his new password a second time.
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(data_->CurrentFullname, QStringLiteral("Mal"));
        // The test goes on with Mal as the current account but without his database held open.
        data_->dbMain.disconnect();
    }

    // Logs in through the login dialog; the database file the login chose, or empty when it refused.
    QString logIn(const QString& name, const QString& password) {
        // Clearing first makes sure that a file name found afterwards was set by this login and is
        // not left over from the account before.
        data_->ClearCurrentAccount();
        TfrmLogin login;
        login.show();
        typeInto(part(&login, "editFullname"), name);
        typeInto(part(&login, "editPassword"), password);
        QTest::mouseClick(part(&login, "btnOk"), Qt::LeftButton);
        // A QDialog's result is Rejected until it is accepted, so a refused login that leaves the
        // dialog open also gives the empty string.
        return login.result() == QDialog::Accepted ? data_->CurrentFilename : QString();
    }

    // The file is read through a connection of its own, independent of data_, so the answer shows
    // what the file holds and not what the program has in memory. The names come sorted.
    static QStringList contactNames(const QString& file) {
        store::SqlDatabase db;
        db.open(file, true);
        auto names = db.prepare(QStringLiteral("SELECT ui_Name FROM Person ORDER BY ui_Name"));
        QStringList found;
        while (names.step())
            found << names.textValue(0);
        return found;
    }

    // Saves the page's account while the database question is answered by the password typed, or by Cancel when
    // there is none; false when the question did not come.
    bool saveAnswering(TfSettings& page, const std::optional<QString>& password) {
        // An absent password means Cancel, while an empty string would still be given with Enter.
        // The two must stay apart, which is why the parameter is an optional.
        return testsupport::withModal<TsfrmDatabasePassword>(
            [&] { QTest::mouseClick(part(&page, "btnSave2"), Qt::LeftButton); },
            [&](TsfrmDatabasePassword* asked) {
                // The question has to name the file it is about, but not the account that owns it:
                // the person asked may not be the owner.
                QVERIFY(part<QLabel>(asked, "lblQuestion")->text().contains(QStringLiteral("Default.dat")));
                QVERIFY(!part<QLabel>(asked, "lblQuestion")->text().contains(QStringLiteral("Vic")));
                if (!password) {
                    QTest::mouseClick(part(asked, "btnCancel"), Qt::LeftButton);
                    return;
                }
                QTest::keyClicks(part(asked, "editPassword"), *password);
                QTest::keyClick(part(asked, "editPassword"), Qt::Key_Return);
            });
    }

    // The texts come in the order in which the messages appeared, so one comparison checks both
    // the wording and the sequence, and also that nothing else was shown.
    QStringList messageTexts() const {
        QStringList texts;
        for (const Message& m : messages_)
            texts << m.text;
        return texts;
    }

private slots:
    // This runs once, before the first init(). The recorder answers message boxes in place of a
    // user: Yes to a question with Yes and No, Ok to the rest. A save therefore goes ahead unless
    // a test has put another answer in answers_.
    void initTestCase() {
        testsupport::isolateEnvironment();
        applySkin(*qApp);
        testsupport::recordMessages(messages_, &answers_, [](const Message& message) {
            return message.buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
        });
    }

    // The recorder refers to members of this object, so it is taken out before the object goes
    // away.
    void cleanupTestCase() {
        testsupport::stopRecordingMessages();
        store::setProgramFolder(QString());
    }

    // This runs before every test and every data row. The folders are put in place before TdatMain
    // is created, so that it cannot meet the files of the test before. Replacing a QTemporaryDir
    // deletes the old folder, which is why cleanup() has let go of the old data by then.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        config_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid() && config_->isValid());
        store::setProgramFolder(folder_->path());
        // The environment takes bytes, so the path is turned into the encoding that file names
        // have on this system.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_->path()));
        data_ = std::make_unique<TdatMain>();
        data_->ClearCurrentAccount();
        messages_.clear();
        answers_.clear();
    }

    // This runs after a failed test too. A tray setting made by a test is taken back here, so that
    // it does not reach the tests that follow.
    void cleanup() {
        data_.reset();
        TfrmMain::setTrayAvailable(std::nullopt);
    }

    // Positions count from the control's parent, not from the page: btnSave1 at (48, 208) and
    // btnSave2 at (56, 208) would lie on each other if both were measured from one corner. The
    // column "shown" is compared for buttons and lists, "hint" for buttons only; for the other
    // controls only the geometry counts.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hint");

        QTest::newRow("page") << "fSettings" << QRect(0, 0, 607, 343) << ""
                              << "";
        QTest::newRow("palGeneral") << "palGeneral" << QRect(16, 32, 281, 265) << ""
                                    << "";
        // A check box is a QAbstractButton as well, so its caption is checked like that of the
        // push buttons, and its empty hint means that no description may be heard.
        QTest::newRow("chkAutorun") << "chkAutorun" << QRect(96, 24, 137, 17) << "Start with windows"
                                    << "";
        QTest::newRow("cbDate") << "cbDate" << QRect(96, 64, 120, 20) << "YYYY-MM-DD"
                                << "";
        QTest::newRow("cbFirst") << "cbFirst" << QRect(96, 104, 120, 20) << "Sunday"
                                 << "";
        QTest::newRow("cbSkin") << "cbSkin" << QRect(96, 144, 120, 20) << "Green (Default)"
                                << "";
        QTest::newRow("btnSave1") << "btnSave1" << QRect(48, 208, 97, 33) << "&Save setting"
                                  << "Save your setting";
        QTest::newRow("btnDefault1") << "btnDefault1" << QRect(160, 208, 97, 33) << "&Reset to default"
                                     << "Reset your setting to default";
        QTest::newRow("palAccount") << "palAccount" << QRect(304, 32, 289, 265) << ""
                                    << "";
        QTest::newRow("editFullname") << "editFullname" << QRect(104, 24, 161, 20) << ""
                                      << "";
        QTest::newRow("editYear") << "editYear" << QRect(104, 64, 49, 20) << ""
                                  << "";
        QTest::newRow("editMonth") << "editMonth" << QRect(160, 64, 33, 20) << ""
                                   << "";
        QTest::newRow("editDay") << "editDay" << QRect(200, 64, 33, 20) << ""
                                 << "";
        QTest::newRow("editFilename") << "editFilename" << QRect(104, 104, 161, 20) << ""
                                      << "";
        QTest::newRow("editPassword") << "editPassword" << QRect(104, 144, 161, 20) << ""
                                      << "";
        QTest::newRow("btnSave2") << "btnSave2" << QRect(56, 208, 97, 33) << "&Save account"
                                  << "Change your account information";
        QTest::newRow("btnReset2") << "btnReset2" << QRect(168, 208, 97, 33) << "&Reset"
                                   << "Reload your account information from database";
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, shown);
        QFETCH(QString, hint);
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        auto page = shownPage();
        // The row "page" means the page itself, so it is taken directly and not looked up among
        // its parts.
        QWidget* control = name == page->objectName() ? page.get() : part(page.get(), name);
        // The page is a window here, and where it stands is up to the window manager. Only its
        // size is compared, with (0, 0) put in as the corner.
        QCOMPARE(control == page.get() ? QRect(QPoint(0, 0), control->size()) : control->geometry(), geometry);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), shown);
            // A screen reader is to hear the caption without its mnemonic sign, followed by the
            // hint: "&Save setting" becomes "Save setting" and then "Save your setting".
            QCOMPARE(testsupport::heard(button), (QStringList{QString(shown).remove(QLatin1Char('&')), hint}));
        }
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            // Each list offers a single choice, so its current text is also its whole content.
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->currentText(), shown);
        }
    }

    // Every box of the account is named by its caption, each list by what it shows; the password box shows stars.
    void accessibleNames() {
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        auto page = shownPage();
        // The boxes for the date are three controls under one idea, so each has to say which part
        // it is; a bare "Birthday" would be heard three times.
        const QList<std::pair<const char*, const char*>> names{
            {"editFullname", "Full name"}, {"editYear", "Birthday year"}, {"editMonth", "Birthday month"},
            {"editDay", "Birthday day"},   {"editFilename", "Database"},  {"editPassword", "Password"},
            {"cbDate", "YYYY-MM-DD"},      {"cbFirst", "Sunday"},         {"cbSkin", "Green (Default)"}};
        // value(0) gives an empty string when nothing at all is heard, so a control without a name
        // fails the comparison instead of stopping the program.
        for (const auto& [name, heardName] : names)
            QCOMPARE(testsupport::heard(part(page.get(), name)).value(0), QString::fromLatin1(heardName));
        QCOMPARE(part<QLineEdit>(page.get(), "editPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(part<QLineEdit>(page.get(), "editFullname")->maxLength(), 32);
        QCOMPARE(part<QLineEdit>(page.get(), "editFilename")->maxLength(), 256);
        QCOMPARE(part<QLineEdit>(page.get(), "editPassword")->maxLength(), 64);
        // The box takes years that the page then refuses: 1499 can be typed and is turned down
        // only on saving, as invalidBirthday() shows. A higher minimum would keep that refusal
        // from being reached.
        QCOMPARE(part<QSpinBox>(page.get(), "editYear")->minimum(), 1);
        QCOMPARE(part<QSpinBox>(page.get(), "editYear")->maximum(), 2099);
    }

    // Enter in a box of the account moves to the next control, and Tab walks the page in reading order.
    void keyboard() {
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        auto page = shownPage();
        page->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // window has to be active before focus can be followed.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        part(page.get(), "editFullname")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), part(page.get(), "editFullname"));
        // Each key goes to whichever control has the focus at that moment, so the list is a chain:
        // one wrong step makes the following ones fail as well.
        const char* account[] = {"editYear", "editMonth", "editDay", "editFilename", "editPassword", "btnSave2"};
        for (const char* next : account) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
        part(page.get(), "chkAutorun")->setFocus();
        // The last step leaves the general settings and enters the account, from btnDefault1 to
        // editFullname, which fixes the order of the two panels.
        const char* general[] = {"cbDate", "cbFirst", "cbSkin", "btnSave1", "btnDefault1", "editFullname"};
        for (const char* next : general) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
    }

    // The Exec value of an entry, quoted and escaped as the desktop entry specification asks.
    void execQuoting_data() {
        // The expected texts are C++ literals, so half of their backslashes belong to the source
        // code only. Two rules work one after the other: quoting puts a backslash before certain
        // characters inside double quotes, and the escaping of string values in the entry then
        // doubles every backslash.
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/tessaly"
                               << "/usr/bin/tessaly";
        // A blank would split the path into two arguments, so the whole path is put in double
        // quotes. Nothing inside needs a backslash.
        QTest::newRow("blank") << "/home/ann/my apps/tessaly"
                               << "\"/home/ann/my apps/tessaly\"";
        // The quote and the dollar sign each get one backslash from quoting, and the second rule
        // makes it two. In the entry the path reads a, two backslashes, quote, b, two backslashes,
        // dollar sign, c.
        QTest::newRow("quote and dollar") << "/opt/a\"b$c/tessaly"
                                          << "\"/opt/a\\\\\"b\\\\$c/tessaly\"";
        // One backslash in the path becomes two by quoting and four by the escaping of the value,
        // which the literal writes as eight.
        QTest::newRow("backslash") << "/opt/a\\b/tessaly"
                                   << "\"/opt/a\\\\\\\\b/tessaly\"";
        // A per cent sign starts a field code in an Exec line, so a real one is doubled. It does
        // not call for quotes by itself.
        QTest::newRow("per cent") << "/opt/100%/tessaly"
                                  << "/opt/100%%/tessaly";
        // An apostrophe is a reserved character and brings on the quotes, but inside them it
        // stands without a backslash.
        QTest::newRow("apostrophe") << "/opt/ann's/tessaly"
                                    << "\"/opt/ann's/tessaly\"";
    }

    void execQuoting() {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        QCOMPARE(app::desktopExecValue(executable), exec);
        // The value also has to arrive unchanged in the Exec line of the complete entry, not just
        // from the function that builds it.
        QCOMPARE(execLine(app::autostartEntry(executable)), exec);
    }

    // The check box shows whether the entry is there; saving writes or removes it; "Reset to default" turns it on
    // and stores it at once.
    void autostart_data() {
        // A click turns the box to the opposite of "entryBefore", and the button then decides what
        // is stored. In "reset after unchecking" the box goes from on to off, and btnDefault1
        // still ends with the entry there.
        QTest::addColumn<bool>("entryBefore");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("clickBox");
        QTest::addColumn<bool>("entryAfter");
        QTest::newRow("on") << false << "btnSave1" << true << true;
        QTest::newRow("off") << true << "btnSave1" << true << false;
        QTest::newRow("kept on") << true << "btnSave1" << false << true;
        QTest::newRow("reset from off") << false << "btnDefault1" << false << true;
        QTest::newRow("reset after unchecking") << true << "btnDefault1" << true << true;
    }

    void autostart() {
        QFETCH(bool, entryBefore);
        QFETCH(QString, button);
        QFETCH(bool, clickBox);
        QFETCH(bool, entryAfter);
        // The path is spelt out here and compared with the program's own, so the checks on the
        // file below look at the place the desktop reads.
        const QString entry = config_->filePath(QStringLiteral("autostart/tessaly.desktop"));
        QCOMPARE(app::autostartEntryPath(), entry);
        // The old entry names another program on purpose. In the row "kept on" the box does not
        // change, so only the new Exec line shows that saving wrote the file again.
        if (entryBefore) {
            QVERIFY(QDir().mkpath(config_->filePath(QStringLiteral("autostart"))));
            QFile old(entry);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[Desktop Entry]\nType=Application\nName=Tessaly\nExec=/old/place/tessaly\n");
        }
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        auto page = shownPage();
        auto* box = part<QCheckBox>(page.get(), "chkAutorun");
        QCOMPARE(box->isChecked(), entryBefore);
        if (clickBox) {
            // The click is aimed at the indicator at the left end, half way down, and not at the
            // middle of the wide control. The next line makes sure that it was taken.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            QCOMPARE(box->isChecked(), !entryBefore);
        }
        QTest::mouseClick(part(page.get(), button), Qt::LeftButton);
        QCOMPARE(QFileInfo::exists(entry), entryAfter);
        QCOMPARE(box->isChecked(), entryAfter);
        if (entryAfter)
            QCOMPARE(execLine(readFile(entry)), app::desktopExecValue(QCoreApplication::applicationFilePath()));
        // Neither button of the general settings asks or reports anything.
        QVERIFY(messages_.isEmpty());
        // What the page shows after a new start is what was stored.
        TfSettings again(nullptr);
        // The second page has seen none of the clicks, so its box can be right only if the state
        // was read from what is stored.
        again.InitSettings();
        QCOMPARE(part<QCheckBox>(&again, "chkAutorun")->isChecked(), entryAfter);
    }

    // XDG_CONFIG_HOME unset or relative: the entry lies in ~/.config.
    void autostartDefaultFolder() {
        // The first value leaves the variable there but empty, which the XDG rules treat like an
        // unset one. The test only asks for the path and writes nothing, so the real ~/.config is
        // left alone; init() sets the variable again for the next test.
        for (const QByteArray& value : {QByteArray(), QByteArrayLiteral("relative/config")}) {
            qputenv("XDG_CONFIG_HOME", value);
            QCOMPARE(app::autostartEntryPath(),
                     QDir::homePath() + QStringLiteral("/.config/autostart/tessaly.desktop"));
        }
    }

    // A folder that cannot be written: the box still shows the choice and no entry appears, without a message.
    void autostartNotWritable() {
        // A plain file with the folder's name makes creating the folder fail for every user.
        // Taking away write permission would not stop root, under which tests may well run.
        QFile blocker(config_->filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        auto page = shownPage();
        QTest::mouseClick(part(page.get(), "btnDefault1"), Qt::LeftButton);
        // The file in the way must still be a file: the program may not remove it to make room for
        // its folder.
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
        QVERIFY(!app::autostartEnabled());
        QVERIFY(messages_.isEmpty());
    }

    // At exit the choice is written again from the box: an entry naming an old place of the program names this one.
    void exitWritesTheEntry() {
        QVERIFY(QDir().mkpath(config_->filePath(QStringLiteral("autostart"))));
        const QString entry = app::autostartEntryPath();
        // The entry is made by the program's own function but for another path, so the main window
        // finds a valid entry that is switched on and merely out of date.
        QVERIFY(app::setAutostart(true, QStringLiteral("/old/place/tessaly")));
        QCOMPARE(execLine(readFile(entry)), QStringLiteral("/old/place/tessaly"));
        // The temporary QSettings writes its file when it is destroyed at the end of this
        // statement, so the value is on disk before the main window is created.
        QSettings(store::programFolder() + QStringLiteral("Setting.dat"), QSettings::IniFormat)
            .setValue(QStringLiteral("Tips/Enabled"), 0);
        data_->CreateUserDatabase(database(), seedPersonalDatabase);
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        // Whether a tray exists depends on the desktop the tests run on, so the answer is fixed
        // before the window is made. cleanup() takes it back.
        TfrmMain::setTrayAvailable(true);
        TfrmMain main;
        // The box was filled from the old entry; nobody has clicked it. What the exit writes
        // therefore follows from the box alone.
        QVERIFY(part<QCheckBox>(part<TfSettings>(&main, "fSettings"), "chkAutorun")->isChecked());
        command(&main, "Exit1");
        QCOMPARE(execLine(readFile(entry)), app::desktopExecValue(QCoreApplication::applicationFilePath()));
    }

    // An entry that the desktop's own settings switched off starts nothing: the box shows it unchecked, and the exit
    // leaves it as the desktop wrote it. Keys of that name elsewhere than in the main group, or commented out, do not
    // switch it off.
    void switchedOffEntry_data() {
        // The keys are put after the four lines of the main group, so they belong to that group
        // unless they open one of their own.
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<bool>("on");
        QTest::newRow("hidden") << QByteArray("Hidden=true\n") << false;
        QTest::newRow("switched off by GNOME") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
        QTest::newRow("switched off as 0") << QByteArray("X-GNOME-Autostart-enabled=0\n") << false;
        QTest::newRow("blanks around") << QByteArray("Hidden = true \n") << false;
        // Either key is enough to switch the entry off. Hidden=true counts even though the other
        // key says on, so the two must not be read as alternatives where the first one found
        // decides.
        QTest::newRow("hidden, GNOME on") << QByteArray("X-GNOME-Autostart-enabled=true\nHidden=true\n") << false;
        QTest::newRow("not hidden") << QByteArray("Hidden=false\n") << true;
        QTest::newRow("on by GNOME") << QByteArray("X-GNOME-Autostart-enabled=true\n") << true;
        QTest::newRow("commented out") << QByteArray("#Hidden=true\n") << true;
        // The group line comes first, so the Hidden below it belongs to the action and says
        // nothing about the entry.
        QTest::newRow("in an action's group") << QByteArray("[Desktop Action new]\nName=New\nHidden=true\n") << true;
    }

    void switchedOffEntry() {
        QFETCH(QByteArray, keys);
        QFETCH(bool, on);
        QVERIFY(QDir().mkpath(config_->filePath(QStringLiteral("autostart"))));
        const QString entry = app::autostartEntryPath();
        const QByteArray written = "[Desktop Entry]\nType=Application\nName=Tessaly\nExec=/old/place/tessaly\n" + keys;
        {
            // The block closes the file, so the bytes are on disk before the program reads them.
            QFile file(entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(written);
        }
        QCOMPARE(app::autostartEnabled(), on);
        QSettings(store::programFolder() + QStringLiteral("Setting.dat"), QSettings::IniFormat)
            .setValue(QStringLiteral("Tips/Enabled"), 0);
        data_->CreateUserDatabase(database(), seedPersonalDatabase);
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        TfrmMain::setTrayAvailable(true);
        TfrmMain main;
        QCOMPARE(part<QCheckBox>(part<TfSettings>(&main, "fSettings"), "chkAutorun")->isChecked(), on);
        // From here the two cases part. With the box checked the entry is written again and names
        // this program; with it unchecked the file must stay the same to the last byte, old path
        // included, since removing or rewriting it would undo what the desktop wrote.
        command(&main, "Exit1");
        if (on)
            QCOMPARE(execLine(readFile(entry)), app::desktopExecValue(QCoreApplication::applicationFilePath()));
        else
            QCOMPARE(readFile(entry), written);
        // The exit may refresh an entry, but it may not turn one on or off.
        QCOMPARE(app::autostartEnabled(), on);
    }

    // Checking the box over a switched-off entry writes an entry that is on; clearing it again removes that one.
    void switchedOffEntryTurnedOn() {
        QVERIFY(QDir().mkpath(config_->filePath(QStringLiteral("autostart"))));
        const QString entry = app::autostartEntryPath();
        {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Both switches are set to off, so turning only one of them would leave the entry
            // without effect.
            file.write("[Desktop Entry]\nType=Application\nExec=/old/place/tessaly\nX-GNOME-Autostart-enabled=false\n"
                       "Hidden=true\n");
        }
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        auto page = shownPage();
        auto* box = part<QCheckBox>(page.get(), "chkAutorun");
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY(box->isChecked());
        // Checking the box changes nothing on disk yet; the entry is written by the button.
        QTest::mouseClick(part(page.get(), "btnSave1"), Qt::LeftButton);
        const QByteArray ours = readFile(entry);
        QCOMPARE(execLine(ours), app::desktopExecValue(QCoreApplication::applicationFilePath()));
        // The new entry says outright that it is on and has no Hidden key at all, so nothing of
        // the desktop's old switches is carried over.
        QVERIFY(ours.contains("X-GNOME-Autostart-enabled=true\n"));
        QVERIFY(!ours.contains("Hidden"));
        QVERIFY(app::autostartEnabled());
        TfSettings again(nullptr);
        again.InitSettings();
        QVERIFY(part<QCheckBox>(&again, "chkAutorun")->isChecked());
        // The first page's box is still checked, so this click clears it. Unlike an exit over a
        // switched-off entry, saving the cleared box now deletes the file.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::mouseClick(part(page.get(), "btnSave1"), Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(messages_.isEmpty());
    }

    // "Save account": a confirmation, the row of the current database file rewritten, the success message. An empty
    // password box keeps the password; a typed one replaces it. Pages that follow the account hear of it once.
    void saveAccount_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty password keeps the old one") << "";
        QTest::newRow("typed password replaces it") << "new secret";
    }

    void saveAccount() {
        QFETCH(QString, typed);
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QStringLiteral("old secret"));
        auto page = shownPage();
        QCOMPARE(part<QLineEdit>(page.get(), "editFullname")->text(), QStringLiteral("Ann"));
        QCOMPARE(part<QSpinBox>(page.get(), "editYear")->value(), 1980);
        QCOMPARE(part<QLineEdit>(page.get(), "editFilename")->text(), database());
        // The box starts empty although a password is stored, because an empty box is the sign for
        // keeping it.
        QVERIFY(part<QLineEdit>(page.get(), "editPassword")->text().isEmpty());
        // The hash from before the save is kept to show later that the stored value itself was not
        // touched.
        const QString oldHash = users().at(0).value(QStringLiteral("Password")).toString();

        typeInto(part(page.get(), "editFullname"), QStringLiteral("Ann Lee"));
        // The date exists only in leap years, and 1976 is one, so the page must judge the three
        // numbers together.
        typeBirthday(*page, 1976, 2, 29);
        typeInto(part(page.get(), "editPassword"), typed);
        // The spy is made after the typing, right before the click, so it counts what the save
        // sends out and nothing earlier.
        QSignalSpy heard(&store::AccountEvents::instance(), &store::AccountEvents::currentAccountChanged);
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);

        QCOMPARE(messageTexts(), (QStringList{Confirm, Success}));
        QCOMPARE(messages_.at(0).kind, MessageKind::Confirmation);
        QCOMPARE(messages_.at(0).buttons, MessageButtons::YesNo);
        QCOMPARE(messages_.at(1).kind, MessageKind::Information);
        QCOMPARE(heard.size(), 1);
        const store::Record row = users().at(0);
        // Both the row in the table and the current account in memory are checked, since each
        // could be changed without the other.
        QCOMPARE(row.value(QStringLiteral("Fullname")).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(row.value(QStringLiteral("Birthday")).toDate(), QDate(1976, 2, 29));
        QCOMPARE(row.value(QStringLiteral("Filename")).toString(), database());
        QCOMPARE(data_->CurrentFullname, QStringLiteral("Ann Lee"));
        QCOMPARE(data_->CurrentBirthday, QDate(1976, 2, 29));
        // The typed password is cleared after the save, so that a second save without new typing
        // keeps it and does not set it again.
        QVERIFY(part<QLineEdit>(page.get(), "editPassword")->text().isEmpty());

        // Looking the account up by name and password is what a login needs to succeed, so this
        // tests the password by its effect. With nothing typed, withNew plays no part.
        const auto withOld =
            store::findAccount(data_->tbUsers, QStringLiteral("Ann Lee"), QStringLiteral("old secret"));
        const auto withNew = store::findAccount(data_->tbUsers, QStringLiteral("Ann Lee"), typed);
        if (typed.isEmpty()) {
            QVERIFY(withOld.has_value());
            // The very same hash shows that the password was left alone and not hashed again from
            // something else.
            QCOMPARE(row.value(QStringLiteral("Password")).toString(), oldHash);
        } else {
            QVERIFY(!withOld.has_value());
            QVERIFY(withNew.has_value());
            // The stored value may not contain the password in plain text.
            QVERIFY(!row.value(QStringLiteral("Password")).toString().contains(typed));
        }
        // The file on disk holds it, as the next start reads it.
        TdatMain::AccountsFile opened = TdatMain::AccountsFile::Unavailable;
        {
            // A second TdatMain knows nothing of the changes in memory, so what it finds has to
            // come from the file.
            TdatMain next;
            opened = next.OpenAccounts();
            QCOMPARE(opened, TdatMain::AccountsFile::HasAccounts);
            QVERIFY(store::findAccount(next.tbUsers, QStringLiteral("Ann Lee"),
                                       typed.isEmpty() ? QStringLiteral("old secret") : typed));
        }
        // The second TdatMain is gone by now, so the global pointer is set to the one that the
        // page and the rest of this test work with.
        datMain = data_.get();
    }

    // A birthday that is no calendar date, or out of 1500..2500, is refused with nothing written.
    void invalidBirthday_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        // 1499 is the last year below the range. The upper end cannot be reached with the keys, as
        // the year box stops at 2099.
        QTest::newRow("year 1499") << 1499 << 6 << 1;
        // 1999 is no leap year, so day and month are each in range and only the date as a whole is
        // wrong.
        QTest::newRow("29 February 1999") << 1999 << 2 << 29;
        QTest::newRow("31 April") << 2001 << 4 << 31;
    }

    void invalidBirthday() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QStringLiteral("pw"));
        const QList<store::Record> before = users();
        auto page = shownPage();
        page->activateWindow();
        typeInto(part(page.get(), "editFullname"), QStringLiteral("Changed"));
        typeBirthday(*page, year, month, day);
        // The box must have taken the year as typed. Had it changed the number, the page would be
        // judging another date than the one in the row.
        QCOMPARE(part<QSpinBox>(page.get(), "editYear")->cleanText(), QString::number(year));
        QSignalSpy heard(&store::AccountEvents::instance(), &store::AccountEvents::currentAccountChanged);
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        // The question comes before the check of the date, so the user sees two messages, and the
        // refusal follows a Yes.
        QCOMPARE(messageTexts(), (QStringList{Confirm, Invalid}));
        QCOMPARE(messages_.at(1).kind, MessageKind::Information);
        QCOMPARE(messages_.at(1).buttons, MessageButtons::Ok);
        // The full name was changed as well and was valid, yet it is not written either: a save
        // takes the whole account or nothing.
        QCOMPARE(users(), before);
        QCOMPARE(data_->CurrentFullname, QStringLiteral("Ann"));
        QCOMPARE(heard.size(), 0);
        // The user is led back to the year box to correct the date. The comparison waits, because
        // the focus may arrive a moment after the message.
        QTRY_COMPARE(QApplication::focusWidget(), part(page.get(), "editYear"));
    }

    // "No" to the question writes nothing; "Reset" shows the stored data again.
    void declinedAndReset() {
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QStringLiteral("pw"));
        // The rows are copied before the page is touched, so the later comparison covers every
        // field.
        const QList<store::Record> before = users();
        auto page = shownPage();
        typeInto(part(page.get(), "editFullname"), QStringLiteral("Changed"));
        typeInto(part(page.get(), "editPassword"), QStringLiteral("other"));
        // One answer is enough, since declining must leave no second message to answer.
        answers_ = {MessageResult::No};
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        QCOMPARE(messageTexts(), QStringList{Confirm});
        QCOMPARE(users(), before);
        QTest::mouseClick(part(page.get(), "btnReset2"), Qt::LeftButton);
        // The declined texts are still in the boxes until the reset, so these lines show that it
        // reads the account again and also empties the password box.
        QCOMPARE(part<QLineEdit>(page.get(), "editFullname")->text(), QStringLiteral("Ann"));
        QVERIFY(part<QLineEdit>(page.get(), "editPassword")->text().isEmpty());
    }

    // Two accounts that name one database file: the logged-in one is changed, never the other.
    void twoAccountsOnOneFile() {
        // "First" is added first and shares the file name, so a save that looked for its row by
        // file name would hit the wrong account here.
        addAccount(QStringLiteral("First"), database(), QDate(1970, 3, 3), QStringLiteral("one"));
        addAccount(QStringLiteral("Second"), database(), QDate(1990, 9, 9), QStringLiteral("two"));
        QCOMPARE(data_->CurrentFullname, QStringLiteral("Second"));
        auto page = shownPage();
        typeInto(part(page.get(), "editFullname"), QStringLiteral("Renamed"));
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        QCOMPARE(messageTexts(), (QStringList{Confirm, Success}));
        const QList<store::Record> rows = users();
        // Two rows before and two after: the save changes a row and does not add one.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(QStringLiteral("Fullname")).toString(), QStringLiteral("First"));
        QCOMPARE(rows.at(0).value(QStringLiteral("Birthday")).toDate(), QDate(1970, 3, 3));
        QCOMPARE(rows.at(1).value(QStringLiteral("Fullname")).toString(), QStringLiteral("Renamed"));
        QCOMPARE(rows.at(1).value(QStringLiteral("Birthday")).toDate(), QDate(1990, 9, 9));
        // Both passwords are tried, which shows that neither account lost its own or took over the
        // other's.
        QVERIFY(store::findAccount(data_->tbUsers, QStringLiteral("First"), QStringLiteral("one")));
        QVERIFY(store::findAccount(data_->tbUsers, QStringLiteral("Renamed"), QStringLiteral("two")));
    }

    // Mal points his account at Vic's database file: without Vic's password it is refused, also when he types a new
    // password of his own, and however the file is named. Vic then logs in with his own password and finds his data;
    // Mal logs in to his own file and never sees Vic's.
    void anotherAccountsDatabaseRefused_data() {
        // Qt Test calls this before init(), when this test's folder does not exist yet. "<folder>"
        // therefore stands in for the path, and the test puts the real one in.
        QTest::addColumn<QString>("typed");
        QTest::newRow("full path") << "<folder>/Default.dat";
        QTest::newRow("bare name") << "Default.dat";
        QTest::newRow("through a linked folder") << "<folder>/alias/Default.dat";
    }

    void anotherAccountsDatabaseRefused() {
        QFETCH(QString, typed);
        typed.replace(QStringLiteral("<folder>"), folder_->path());
        // The link leads back to its own folder, so <folder>/alias/Default.dat and
        // <folder>/Default.dat are one file under two names. Comparing the texts of the paths
        // would not notice that.
        QVERIFY(QFile::link(folder_->path(), folder_->filePath(QStringLiteral("alias"))));
        // Vic comes first so that his is the first row, which the checks on the id and on at(0)
        // depend on.
        addVic();
        malCreatesHisAccount();
        const QString malFile = folder_->filePath(QStringLiteral("mal.dat"));
        QCOMPARE(data_->CurrentFilename, malFile);
        const QList<store::Record> before = users();
        auto page = shownPage();

        // Cancel at the question, then a guessed password with a new password of his own.
        typeInto(part(page.get(), "editFilename"), typed);
        QVERIFY(saveAnswering(*page, std::nullopt));
        // The confirmation is still the last message, so Cancel ends the save without a refusal
        // and without a success.
        QCOMPARE(messageTexts().last(), Confirm);
        QCOMPARE(users(), before);
        // The file name is typed again so that the second attempt does not depend on what the page
        // shows after the first.
        typeInto(part(page.get(), "editFilename"), typed);
        typeInto(part(page.get(), "editPassword"), QStringLiteral("mal-new"));
        QVERIFY(saveAnswering(*page, QStringLiteral("vic-guess")));
        QCOMPARE(messageTexts().last(), QStringLiteral("That is not the password of the account whose database this "
                                                       "is.\r\nYour account has not been changed."));
        // The whole list is searched, so neither of the two attempts may have reported success.
        QVERIFY(!messageTexts().contains(Success));
        QCOMPARE(users(), before);
        QCOMPARE(data_->CurrentFilename, malFile);

        QCOMPARE(logIn(QStringLiteral("Vic"), QStringLiteral("vic-pass")), database());
        QCOMPARE(data_->CurrentId, 1);
        QVERIFY(contactNames(database()).contains(QStringLiteral("Vera")));
        // Mal's old password still works, so "mal-new", typed along with the refused file name,
        // was not stored.
        QCOMPARE(logIn(QStringLiteral("Mal"), QStringLiteral("mal-pass")), malFile);
        QVERIFY(!contactNames(malFile).contains(QStringLiteral("Vera")));
    }

    // Who knows Vic's password may share his database. Saving again, with a new password, changes Mal's own row
    // only: Vic's name and password stay his, though both rows now name one file.
    void sharedWithTheOwnersPassword() {
        addVic();
        malCreatesHisAccount();
        auto page = shownPage();
        typeInto(part(page.get(), "editFilename"), database());
        QVERIFY(saveAnswering(*page, QStringLiteral("vic-pass")));
        QCOMPARE(messageTexts().last(), Success);
        QCOMPARE(data_->CurrentFilename, database());

        // Vic's row is taken after the first save, so the comparison below is about the second
        // save alone, when both rows already name the same file.
        const store::Record vicBefore = users().at(0);
        typeInto(part(page.get(), "editFullname"), QStringLiteral("Mal B"));
        typeInto(part(page.get(), "editPassword"), QStringLiteral("mal-new"));
        // The messages of the first save are dropped, so the exact comparison below covers the
        // second one only.
        messages_.clear();
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        QCOMPARE(messageTexts(), (QStringList{Confirm, Success})); // the file is his already: no question
        QCOMPARE(users().at(0), vicBefore);
        QCOMPARE(users().at(1).value(QStringLiteral("Fullname")).toString(), QStringLiteral("Mal B"));

        // With one file under two accounts, the login has to go by name and password: each gets
        // the same file but his own name. Mal's former name and password are refused, which shows
        // as an empty string.
        QCOMPARE(logIn(QStringLiteral("Vic"), QStringLiteral("vic-pass")), database());
        QCOMPARE(data_->CurrentFullname, QStringLiteral("Vic"));
        QCOMPARE(logIn(QStringLiteral("Mal B"), QStringLiteral("mal-new")), database());
        QCOMPARE(logIn(QStringLiteral("Mal"), QStringLiteral("mal-pass")), QString());
    }

    // The password question: named controls, Enter gives the password, Esc and Cancel give none.
    void databasePasswordQuestion() {
        // The first dialog is only shown and looked at. The answers are tested below through
        // ask(), which returns what the user gave.
        TsfrmDatabasePassword shown(nullptr, database());
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QCOMPARE(shown.windowTitle(), QStringLiteral("Tessaly - Database password"));
        QCOMPARE(part<QLineEdit>(&shown, "editPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(part<QLineEdit>(&shown, "editPassword")->maxLength(), 64);
        testsupport::verifyEveryControlNamed(&shown, 3);
        shown.close();

        // The starting value is neither of the expected results, so "no password" can only have
        // come from ask() itself.
        std::optional<QString> given = QStringLiteral("unset");
        QVERIFY(testsupport::withModal<TsfrmDatabasePassword>(
            [&] { given = TsfrmDatabasePassword::ask(nullptr, database()); },
            [&](TsfrmDatabasePassword* asked) {
                QTRY_COMPARE(QApplication::focusWidget(), part(asked, "editPassword"));
                // Something is typed before Esc on purpose: text left in the box must not be
                // handed over when the dialog is given up.
                QTest::keyClicks(part(asked, "editPassword"), QStringLiteral("typed"));
                QTest::keyClick(part(asked, "editPassword"), Qt::Key_Escape);
            }));
        QVERIFY(!given.has_value());
        QVERIFY(testsupport::withModal<TsfrmDatabasePassword>(
            [&] { given = TsfrmDatabasePassword::ask(nullptr, database()); },
            [&](TsfrmDatabasePassword* asked) { QTest::keyClick(part(asked, "editPassword"), Qt::Key_Return); }));
        // Enter on an empty box gives an empty password, which is an answer, unlike the missing
        // value after Esc. Callers have to ask has_value() and not whether the text is empty.
        QCOMPARE(given, std::optional<QString>(QString()));
    }

    // The logged-in account's row is gone from "Users": nothing is written and nothing claims success.
    void accountRowGone() {
        // The other account has the same database file, so a save that fell back to the file name
        // would change this row and be noticed.
        addAccount(QStringLiteral("Other"), database(), QDate(1970, 1, 1), QStringLiteral("x"));
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QStringLiteral("pw"));
        // Ann was added last, so the current id is hers. She stays logged in while her row is
        // gone.
        data_->tbUsers.remove(data_->CurrentId);
        const QList<store::Record> before = users();
        auto page = shownPage();
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        QCOMPARE(messageTexts(), QStringList{Confirm});
        QCOMPARE(users(), before);
    }

    // A new database file name: relative names lie in the program folder; the program's own files are refused.
    void databaseName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        // The expected name is written as typed; the test puts the folder in front, so "Mine.dat"
        // has to be stored as <folder>/Mine.dat.
        QTest::newRow("relative") << "Mine.dat"
                                  << "Mine.dat";
        QTest::newRow("accounts file") << "Users.dat"
                                       << "";
        QTest::newRow("settings file") << "Setting.dat"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void databaseName() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QStringLiteral("pw"));
        const QList<store::Record> before = users();
        auto page = shownPage();
        typeInto(part(page.get(), "editFilename"), typed);
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        if (stored.isEmpty()) {
            // The question and one refusal are expected. The refusal's wording is left open here;
            // it only may not be the success text.
            QCOMPARE(messages_.size(), 2);
            QVERIFY(messages_.at(1).text != Success);
            QCOMPARE(users(), before);
            QCOMPARE(data_->CurrentFilename, database());
        } else {
            QCOMPARE(messageTexts(), (QStringList{Confirm, Success}));
            QCOMPARE(users().at(0).value(QStringLiteral("Filename")).toString(), folder_->filePath(stored));
            QCOMPARE(data_->CurrentFilename, folder_->filePath(stored));
            // The open database is not moved: the old file is where it was.
            QCOMPARE(part<QLineEdit>(page.get(), "editFilename")->text(), folder_->filePath(stored));
        }
    }

    // The user's biorhythm chart follows a saved birthday at once: its percents and its curves.
    void chartFollowsTheAccount() {
        // The chart takes the logged-in account when nobody else is set on it, so the account has
        // to exist before the chart does.
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QStringLiteral("pw"));
        TBiorhythmChart chart;
        const QDate day(2023, 3, 14);
        // A fixed day keeps the percents independent of the date on which the tests run.
        chart.setCurrentDate(day);
        auto* physical = part<QLabel>(&chart, "txtPhy");
        const QImage curvesBefore = part<QLabel>(&chart, "imgBiorhythm")->pixmap().toImage();
        // With the usual physical cycle of 23 days the two birthdays give different values. From
        // 1980-01-01 to 2023-03-14 it is 15778 days, exactly 686 cycles; from 1980-01-12 it is
        // 15767, which is 685 cycles and 12 days.
        const QDate changed(1980, 1, 12);
        const QString expected = FormatCyclePercent(ComputeBiorhythm(changed, day)[BiorhythmCycle::Physical].percent);
        // If the old text already equalled the expected one, the check after the save would pass
        // without the chart having changed.
        QVERIFY(physical->text() != expected);

        auto page = shownPage();
        typeBirthday(*page, changed.year(), changed.month(), changed.day());
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        QCOMPARE(messageTexts(), (QStringList{Confirm, Success}));
        // The test does not touch the chart after the save, so the new birthday can have reached
        // it only through the change of the current account.
        QCOMPARE(chart.birthday(), changed);
        QCOMPARE(physical->text(), expected);
        QVERIFY(part<QLabel>(&chart, "imgBiorhythm")->pixmap().toImage() != curvesBefore);

        // A chart that shows someone else stays with that person.
        TBiorhythmChart other;
        // Setting a person by hand ends the link to the account for this chart, and the next save
        // must leave it alone.
        other.setBirthday(QStringLiteral("Bob"), QDate(1960, 5, 5));
        other.setCurrentDate(day);
        // The text is read after the day is set, so the save is all that lies between the two
        // readings.
        const QString bob = part<QLabel>(&other, "txtPhy")->text();
        typeBirthday(*page, 1990, 7, 7);
        QTest::mouseClick(part(page.get(), "btnSave2"), Qt::LeftButton);
        QCOMPARE(other.birthday(), QDate(1960, 5, 5));
        QCOMPARE(part<QLabel>(&other, "txtPhy")->text(), bob);
    }

    // The birthday's month and day boxes and its year box show every number of their range whole beside their
    // arrows, in their fixed sizes.
    void birthdayBoxesShowTheirNumbersWhole() {
        // The page fills its boxes from the current account, so one is added although the check
        // does not depend on this birthday.
        addAccount(QStringLiteral("Ann"), database(), QDate(1980, 1, 1), QString());
        const auto page = shownPage();
        testsupport::verifyBirthdayBoxesShowTheirNumbersWhole(page.get());
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT
// is defined in a source file, so the code that moc makes for it has to be included after it.
QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
