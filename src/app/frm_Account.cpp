/*
 * Shows the form for a new account and, on OK, writes its personal database and adds the account.
 * The OK button runs ValidateAccount, which checks the fields and asks the questions, and only a
 * true result leads to CreateAccount. Both work out the target through resolvedFileName, so the
 * file asked about is the file written. Enter is taken from the controls by an event filter and
 * either presses the focused button or moves the focus on. Every way out sets closing_ first,
 * which tells closeEvent that there is nothing left to ask.
 */
#include "frm_Account.h"

#include "NumberBox.h"
#include "Seed.h"
#include "skin/Artwork.h"
#include "skin/PageControl.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Accounts.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

using namespace skin;

namespace {

// A spin box that shows its value with a fixed number of digits ("01", "1970").
class DigitsSpinBox : public QSpinBox {
public:
    DigitsSpinBox(QWidget* parent, int digits) : QSpinBox(parent), digits_(digits) {}

protected:
    // The digit count is a minimum width: with four digits the value 5 reads "0005", while a
    // longer number is never cut.
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, digits_, 10, QLatin1Char('0'));
    }

private:
    int digits_;
};

QSpinBox* numberBox(QWidget* parent, const char* name, int minimum, int maximum, int start, int digits, int x, int y,
                    int w) {
    auto* box = place(new DigitsSpinBox(parent, digits), x, y, w, 20);
    box->setObjectName(QString::fromLatin1(name));
    // The range must come before the value: a new spin box holds 0 to 99, so a start of 1970 set
    // first would be cut to 99.
    box->setRange(minimum, maximum);
    box->setValue(start);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    fitDigits(box);
    return box;
}

void information(const QString& text) {
    skin::skMessage.MessageDlg(text, MessageKind::Information, MessageButtons::Ok);
}

// Anything but Yes counts as a refusal, so callers need no case for a box that was closed in
// another way.
bool askYes(const QString& text, MessageKind kind) {
    return skin::skMessage.MessageDlg(text, kind, MessageButtons::YesNo) == MessageResult::Yes;
}

} // namespace

TfrmAccount::TfrmAccount(QWidget* parent) : QDialog(parent) {
    FormCreate();
}

void TfrmAccount::FormCreate() {
    fixedDialog(this, "frmAccount", QStringLiteral("Tessaly - Create new account"), 381, 463);

    pgAccount = place(new PageControl(this, "pgAccount", 24), 16, 16, 345, 417);
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("tabInformation"));
    pgAccount->addTab(sheet, QStringLiteral("Your personal information   "));

    new TitleBar(sheet, "titleInformation", QStringLiteral("Information:"), 24, 24, 297);
    QWidget* palInformation = panel(sheet, "palInformation", 24, 40, 297, 121);
    editFullName = textBox(palInformation, "editFullName", 32, 72, 16, 161);
    editFullName->setToolTip(QStringLiteral("Used as your login name"));
    fieldCaption(palInformation, QStringLiteral("Full name:"), 8, 16, editFullName);
    hintText(palInformation, QStringLiteral("Input your full name here"), 72, 40);
    // The three boxes are limited one by one, so a day of 31 can stand beside month 2. The date as
    // a whole is judged in ValidateAccount.
    editMonth = numberBox(palInformation, "editMonth", 1, 12, 1, 2, 72, 64, 33);
    editDay = numberBox(palInformation, "editDay", 1, 31, 1, 2, 112, 64, 33);
    editYear = numberBox(palInformation, "editYear", 1, 2099, 1970, 4, 152, 64, 49);
    fieldCaption(palInformation, QStringLiteral("Birthday:"), 8, 64, editMonth);
    editMonth->setAccessibleName(QStringLiteral("Birthday month"));
    editDay->setAccessibleName(QStringLiteral("Birthday day"));
    editYear->setAccessibleName(QStringLiteral("Birthday year"));
    hintText(palInformation, QStringLiteral("(mm-dd-yyyy)"), 208, 66);
    hintText(palInformation, QStringLiteral("Used to caculate your biorhythm status"), 72, 88);

    new TitleBar(sheet, "titleDatabase", QStringLiteral("Database:"), 24, 176, 297);
    QWidget* palDatabase = panel(sheet, "palDatabase", 24, 192, 297, 121);
    editFileName = textBox(palDatabase, "editFileName", 256, 72, 16, 201);
    editFileName->setToolTip(QStringLiteral("Your database file name"));
    fieldCaption(palDatabase, QStringLiteral("File name:"), 8, 16, editFileName);
    editPassword = textBox(palDatabase, "editPassword", 64, 72, 48, 201);
    editPassword->setEchoMode(QLineEdit::Password);
    editPassword->setToolTip(QStringLiteral("Your account password"));
    fieldCaption(palDatabase, QStringLiteral("Password:"), 8, 48, editPassword);
    editConfirm = textBox(palDatabase, "editConfirm", 64, 72, 80, 201);
    editConfirm->setEchoMode(QLineEdit::Password);
    editConfirm->setToolTip(QStringLiteral("Your account password"));
    fieldCaption(palDatabase, QStringLiteral("Confirm:"), 8, 80, editConfirm);

    btnOk = commandButton(sheet, "btnOk", QStringLiteral("&OK"), QStringLiteral("Create your account"), 144, 328);
    btnCancel = commandButton(sheet, "btnCancel", QStringLiteral("&Cancel"), QStringLiteral("Close"), 232, 328);

    // This order serves both Tab and Enter, since FormKeyDown moves on with focusNextChild.
    QWidget* order[] = {editFullName, editMonth,   editDay, editYear, editFileName,
                        editPassword, editConfirm, btnOk,   btnCancel};
    // Links each control to the next: nine controls make eight pairs, and the test on i + 1 keeps
    // the last step inside the array.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The dialog sees keys before its controls, as the spin boxes and text boxes would take Enter themselves.
    for (QWidget* control : order)
        control->installEventFilter(this);

    editFileName->setText(TdatMain::defaultDatabase());
    editFileName->setCursorPosition(0); // the folder is what tells where the file goes
    editFullName->setFocus();

    connect(btnOk, &QPushButton::clicked, this, &TfrmAccount::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAccount::btnCancelClick);
}

// Returns true when the key has been used up and must go no further. Return and the keypad's Enter
// are different key codes, so both are tested; other keys are left to the caller.
bool TfrmAccount::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // With no focused control the cast gives null and the focus simply moves on. click() runs the
    // connected slot before it returns, so the dialog may already have ended by the next line.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
        return true;
    }
    focusNextChild();
    return true;
}

bool TfrmAccount::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, as only a key press may be cast to QKeyEvent. Returning true keeps
    // the key from the control, so Enter on a button does not press it a second time.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Takes the keys that no control used. Enter is stopped here because QDialog would press its
// default button; Esc goes on to QDialog, which calls reject().
void TfrmAccount::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event))
        QDialog::keyPressEvent(event);
}

// Reads the field anew at each call. cleanPath resolves "." and "..", so "data/../my.db" becomes
// "my.db" in the program folder. An empty text gives the program folder itself.
QString TfrmAccount::resolvedFileName() const {
    const QString typed = editFileName->text();
    if (QDir::isAbsolutePath(typed))
        return QDir::cleanPath(typed);
    return QDir::cleanPath(QDir(store::programFolder()).absoluteFilePath(typed));
}

void TfrmAccount::btnOkClick() {
    if (ValidateAccount())
        CreateAccount();
}

// Stops at the first check that fails or question that is refused. Apart from a failed account
// lookup, each refusal puts the focus on the field to correct.
bool TfrmAccount::ValidateAccount() {
    if (editFullName->text().isEmpty()) {
        information(QStringLiteral("Please enter your full name."));
        editFullName->setFocus();
        return false;
    }
    // The spin box keeps a typed text that it has not accepted yet; read what the user typed.
    editYear->interpretText();
    // A text that is no number gives 0, which fails the lower limit: 1499 is refused here, while
    // 1500 goes on to the check of the full date.
    const int year = editYear->cleanText().toInt();
    if (year < 1500 || year > 2500 || !store::isValidBirthday(year, editMonth->value(), editDay->value())) {
        information(QStringLiteral("The birthday you entered is not valid."));
        editYear->setFocus();
        return false;
    }
    // Every question below is about the file that would be written: a bare or relative name lies in the program
    // folder.
    const QString fileName = resolvedFileName();
    // The store supplies the text of the problem; an empty optional lets the checks go on.
    if (const std::optional<QString> problem = store::accountFileProblem(fileName)) {
        information(*problem);
        editFileName->setFocus();
        return false;
    }
    // A missing file that another account names would become that account's database too: the two would share
    // every row. (An existing one is kept aside below, and its accounts follow it.)
    if (!QFileInfo::exists(fileName) && datMain->tbUsers.isOpen()) {
        QList<store::Record> owners;
        // If the lookup fails, the owners are unknown, and the empty list must not be read as "no
        // owner".
        if (!runReported([&] { owners = store::accountsUsingFile(datMain->tbUsers, fileName); }))
            return false;
        if (!owners.isEmpty()) {
            information(QStringLiteral("\"%1\" is the database of another account, although the file is missing.\r\n"
                                       "Please choose another file name.")
                            .arg(fileName));
            editFileName->setFocus();
            return false;
        }
    }
    const QString folder = store::folderOf(fileName);
    // Only asks; the folder is made in CreateAccount, so a refusal further down leaves no new
    // folder behind.
    if (!QFileInfo(folder).isDir()) {
        if (!askYes(QStringLiteral("The directory is not exists.\r\nDo you want to create it?"),
                    MessageKind::Confirmation)) {
            editFileName->setFocus();
            return false;
        }
    }
    if (QFileInfo::exists(fileName)) {
        if (!askYes(QStringLiteral("The file name your entered is already exists.\r\nDo you want to overwrite it?"),
                    MessageKind::Confirmation)) {
            editFileName->setFocus();
            return false;
        }
    }
    // Compared before the test for an empty password, so the question below comes only when both
    // fields are empty.
    if (editPassword->text() != editConfirm->text()) {
        information(QStringLiteral("Password do not match!"));
        editPassword->setFocus();
        return false;
    }
    if (editPassword->text().isEmpty()) {
        if (!askYes(QStringLiteral("Your password is empty.\r\nLeave it blank?"), MessageKind::Warning)) {
            editPassword->setFocus();
            return false;
        }
    }
    return true;
}

// Relies on ValidateAccount having just returned true: it asks nothing again, and the year text it
// reads was settled by interpretText there.
void TfrmAccount::CreateAccount() {
    const QString fileName = resolvedFileName();
    const QString fullName = editFullName->text();
    const QDate birthday(editYear->cleanText().toInt(), editMonth->value(), editDay->value());
    // Both are declared outside the lambda because the messages after it need them even when a
    // later step throws.
    QString kept;
    int followed = 0;
    bool created = runReported([&] {
        // mkpath makes missing parents too and succeeds when the folder is already there, so no
        // test comes before it. It fails where a plain file stands in the way.
        if (!QDir().mkpath(store::folderOf(fileName)))
            throw store::StoreError(QStringLiteral("Cannot create the folder %1.").arg(store::folderOf(fileName)));
        // The user agreed to overwrite the file; it may still be someone's database, so it is kept, not deleted, and
        // the accounts it belongs to follow it: they keep their data, and the new account never sees it.
        if (QFileInfo::exists(fileName)) {
            kept = store::keepFileAside(fileName, QStringLiteral(".old"));
            if (datMain->tbUsers.isOpen())
                followed = store::followKeptFile(datMain->tbUsers, fileName, kept);
        }
        // The database is written before the account is added, so a failure leaves no account without its file.
        datMain->CreateUserDatabase(fileName, seedPersonalDatabase);
        // The account gets the hash, not the typed password; a password left blank is hashed in
        // the same way.
        datMain->AddAccount(fullName, fileName, birthday, store::hashPassword(editPassword->text()));
    });
    // Told before the result is looked at: once the old file has been moved, the user must learn
    // its new name even if the account could not be made. If the move worked but no account
    // followed, followed is 0 and the shorter message appears.
    if (followed > 0)
        information(
            QStringLiteral("The file that was there has been kept as \"%1\"; every account that used it now uses "
                           "it there.")
                .arg(kept));
    else if (!kept.isEmpty())
        information(QStringLiteral("The file that was there has been kept as \"%1\".").arg(kept));
    // The dialog stays open with its fields as typed, so the user can change something and try
    // again.
    if (!created)
        return;
    information(QStringLiteral("Your account has been created!\r\nUsername:") + fullName);
    // Set before accept(), so that a close event sent while the dialog ends does not claim that no
    // account was created.
    closing_ = true;
    accept();
}

void TfrmAccount::btnCancelClick() {
    endRefused();
}

// Calls QDialog's reject() by name: the override here goes through btnCancelClick back to this
// method and would never end.
void TfrmAccount::endRefused() {
    closing_ = true;
    QDialog::reject();
}

// Esc reaches the dialog as reject(): it acts as Cancel, without a question.
void TfrmAccount::reject() {
    btnCancelClick();
}

void TfrmAccount::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // Refused whatever the answer: on No the dialog stays open, and on Yes endRefused ends it with
    // the rejected result that the caller of exec() reads.
    event->ignore();
    if (askYes(QStringLiteral("Account has not been created yet.\r\nExit now?"), MessageKind::Warning))
        endRefused();
}
