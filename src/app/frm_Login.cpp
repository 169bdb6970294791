#include "frm_Login.h"

#include "frm_Account.h"

#include "RescueMessages.h"
#include "Seed.h"
#include "skin/Artwork.h"
#include "skin/PageControl.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Accounts.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <future>

using namespace skin;

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
    FormCreate();
}

void TfrmLogin::FormCreate() {
    fixedDialog(this, "frmLogin", QStringLiteral("Tessaly - Login"), 494, 283);

    pgLogin = place(new PageControl(this, "pgLogin", 40), 16, 16, 457, 233);
    pgLogin->setIconSize(QSize(48, 32));
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("tabLogin"));
    pgLogin->addTab(sheet, QIcon(loginTabPicture()), QStringLiteral("Login   "));

    imgLogin = place(new QLabel(sheet), 16, 16, 98, 122);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setPixmap(loginPicture());
    imgLogin->setAccessibleName(QStringLiteral("Login"));
    new TitleBar(sheet, "titleDatabase", QStringLiteral("Account information"), 128, 24, 305);
    QWidget* palDatabase = panel(sheet, "palDatabase", 128, 40, 305, 89);
    // As long as a name the account dialog stores, so that a name typed in full logs in.
    editFullname = textBox(palDatabase, "editFullname", 32, 72, 16, 209);
    editPassword = textBox(palDatabase, "editPassword", 64, 72, 48, 209);
    editPassword->setEchoMode(QLineEdit::Password);
    fieldCaption(palDatabase, QStringLiteral("Full name:"), 8, 16, editFullname);
    fieldCaption(palDatabase, QStringLiteral("Password:"), 8, 48, editPassword);

    btnCreate = commandButton(sheet, "btnCreate", QStringLiteral("&New Account"),
                              QStringLiteral("Create a new account and login with it"), 136, 144, 81, 25);
    // Keeps the button out of the Tab order, which runs from name to password, OK and Cancel; a
    // click still works.
    btnCreate->setFocusPolicy(Qt::ClickFocus);
    btnOk = commandButton(sheet, "btnOk", QStringLiteral("&Ok"), QStringLiteral("Login..."), 248, 144);
    btnCancel = commandButton(sheet, "btnCancel", QStringLiteral("&Cancel"), QStringLiteral("Exit"), 336, 144);

    setTabOrder(editFullname, editPassword);
    setTabOrder(editPassword, btnOk);
    setTabOrder(btnOk, btnCancel);
    editFullname->setFocus();

    // Enter moves from the name to the password and, from there, tries the login.
    connect(editFullname, &QLineEdit::returnPressed, editPassword, [this] { editPassword->setFocus(); });
    connect(editPassword, &QLineEdit::returnPressed, this, &TfrmLogin::btnOkClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmLogin::btnOkClick);
    connect(btnCreate, &QPushButton::clicked, this, &TfrmLogin::btnCreateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmLogin::btnCancelClick);
}

void TfrmLogin::btnOkClick() {
    // Cleared for each try, or an earlier unavailable file would keep later wrong passwords from
    // being counted.
    databaseUnavailable_ = false;
    if (VerifyLogin()) {
        accept();
        return;
    }
    // The name and password were right: no failed attempt. The user has been told why the database cannot be
    // opened now, and may try again as typed.
    if (databaseUnavailable_)
        return;
    // Failures one to four clear both boxes and allow another try; the fifth makes the count 5 and
    // rejects the dialog. The count is never reset while the dialog lives.
    ++failedAttempts_;
    if (failedAttempts_ < 5) {
        skin::skMessage.MessageDlg(QStringLiteral("Incorrect login information!"), MessageKind::Warning,
                                   MessageButtons::Ok);
        editFullname->clear();
        editPassword->clear();
        editFullname->setFocus();
        return;
    }
    skin::skMessage.MessageDlg(QStringLiteral("You can not login, bye-bye!"), MessageKind::Information,
                               MessageButtons::Ok);
    reject();
}

bool TfrmLogin::VerifyLogin() {
    QList<store::Record> named;
    try {
        named = store::accountsNamed(datMain->tbUsers, editFullname->text());
    } catch (const store::StoreError& error) {
        // Another program holds the accounts file (or it cannot be read now): no one's password was tried.
        databaseUnavailable_ = true;
        skin::skMessage.MessageDlg(QStringLiteral("The accounts file \"%1\" cannot be read now: %2\r\nIt has not been "
                                                  "changed.")
                                       .arg(TdatMain::accountsPath(), error.text()),
                                   MessageKind::Warning, MessageButtons::Ok);
        return false;
    }
    // The password hash takes most of a login; the splash that follows is drawn while it runs.
    std::future<std::optional<store::Record>> verifying =
        std::async(std::launch::async, store::firstVerified, named, editPassword->text());
    if (!named.isEmpty())
        skin::splashPicture();
    const std::optional<store::Record> account = verifying.get();
    if (!account)
        return false;
    datMain->CurrentId = store::fieldValue(*account, QStringLiteral("Id")).toLongLong();
    datMain->CurrentFullname = account->value(QStringLiteral("Fullname")).toString();
    datMain->CurrentBirthday = account->value(QStringLiteral("Birthday")).toDate();
    datMain->CurrentFilename = account->value(QStringLiteral("Filename")).toString();
    const QString fileName = datMain->CurrentFilename;
    const store::DatabaseCheck check =
        store::checkDatabase(fileName, store::DatabaseRole::Personal, store::CheckDepth::Structure);
    // A folder where the database should be cannot be opened at any later try either; like a missing file it is
    // offered a new database, and the folder is moved aside with all it holds.
    const bool folder = QFileInfo(fileName).isDir();
    switch (folder ? store::DatabaseState::Missing : check.state) {
    case store::DatabaseState::Usable:
        return true;
    case store::DatabaseState::Unavailable:
        // Right name and password, a file that may well be sound: say what stops it, replace nothing.
        databaseUnavailable_ = true;
        skin::skMessage.MessageDlg(store::unavailableText(QStringLiteral("Your database"), fileName, check),
                                   MessageKind::Warning, MessageButtons::Ok);
        return false;
    case store::DatabaseState::Missing:
    case store::DatabaseState::Damaged:
        break;
    }

    auto answer = skin::skMessage.MessageDlg(
        QStringLiteral("Your database has been damaged!\r\nDo you want to create a new database?"),
        MessageKind::Information, MessageButtons::YesNo);
    if (answer == MessageResult::Yes) {
        bool created = false;
        if (folder) {
            QString kept;
            // What is there is kept, never deleted.
            created = runReported([&] {
                kept = store::keepFileAside(fileName, QStringLiteral(".old"));
                datMain->CreateUserDatabase(fileName, seedPersonalDatabase);
            });
            if (!kept.isEmpty())
                skin::skMessage.MessageDlg(
                    QStringLiteral("The folder that was there has been kept as \"%1\".").arg(kept),
                    MessageKind::Information, MessageButtons::Ok);
        } else {
            created = MakeNewDatabaseInPlaceOfDamaged(*datMain, fileName, check.state == store::DatabaseState::Damaged);
        }
        // The name and password were right; the error box has said why no database could be made.
        if (!created)
            databaseUnavailable_ = true;
        return created;
    }

    if (skin::skMessage.MessageDlg(QStringLiteral("Do you want to delete the account?"), MessageKind::Confirmation,
                                   MessageButtons::YesNo) == MessageResult::Yes)
        runReported([&] { datMain->tbUsers.remove(account->value(QStringLiteral("Id")).toLongLong()); });
    return false;
}

// Answers plain yes or no; VerifyLogin calls CheckDatabase instead, as it has to tell a missing or
// damaged file from an unavailable one.
bool TfrmLogin::DatabaseFileUsable(const QString& fileName) const {
    return datMain->CheckDatabaseFile(fileName, store::DatabaseRole::Personal);
}

int TfrmLogin::exec() {
    // QDialog::exec ends as soon as the dialog is hidden, and the login hides itself while a new account is made:
    // it waits on a loop of its own that only the end of the dialog stops.
    setResult(0);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

// A created account accepts the login as well, without asking again for the password just chosen.
// Giving up there leaves the typed text and the count of attempts as they were.
void TfrmLogin::btnCreateClick() {
    hide();
    TfrmAccount account(this);
    if (account.exec() == QDialog::Accepted) {
        accept();
        return;
    }
    show();
    editFullname->setFocus();
}

void TfrmLogin::btnCancelClick() {
    reject();
}

// Closing the window ends the login with the same result as Cancel.
void TfrmLogin::closeEvent(QCloseEvent* event) {
    event->accept();
    reject();
}
