/*
 * Builds two panels of settings and moves their values between the controls and the program. The
 * left panel stores only the choice to start with the session; its lists have a single entry each.
 * The right panel is filled from the account fields of datMain, and saving runs through a
 * confirmation, validateAccount and store::saveCurrentAccount, with a second attempt when the
 * chosen file belongs to another account. InitSettings fills both sides and needs datMain to hold
 * the logged-in account. The sync button works only after setSyncRunner has supplied a runner.
 */
#include "frame_Settings.h"

#include "Autostart.h"
#include "NumberBox.h"
#include "sfrm_DatabasePassword.h"

#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Accounts.h"
#include "store/CurrentAccount.h"
#include "store/Data.h"
#include "store/Paths.h"
#include "sync/sfrm_Sync.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace skin;

namespace {

// A bold right-aligned caption of 81 x 14 beside its control.
QLabel* caption(QWidget* parent, const QString& text, int x, int y, QWidget* buddy) {
    // The buddy may be null, for a caption that belongs to no single control or gets its buddy
    // later.
    QLabel* label = fieldCaption(parent, text, x, y, buddy);
    label->setGeometry(x, y, 81, 14);
    return label;
}

// A fixed list that shows the one choice the program has.
QComboBox* singleChoice(QWidget* parent, const char* name, const QString& choice, int x, int y) {
    auto* box = place(new QComboBox(parent), x, y, 120, 20);
    box->setObjectName(QString::fromLatin1(name));
    box->addItem(choice);
    box->setCurrentIndex(0);
    return box;
}

// The range limits each number by itself only. Whether year, month and day make a date together is
// left to validateAccount.
QSpinBox* numberBox(QWidget* parent, const char* name, const QString& accessibleName, int minimum, int maximum, int x,
                    int y, int w) {
    auto* box = place(new QSpinBox(parent), x, y, w, 20);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    box->setRange(minimum, maximum);
    fitDigits(box);
    return box;
}

void information(const QString& text) {
    skMessage.MessageDlg(text, MessageKind::Information, MessageButtons::Ok);
}

} // namespace

// The panels are built first, since the tab order and the event filters below need their controls.
TfSettings::TfSettings(QWidget* parent) : skin::Page(parent, "fSettings") {
    createGeneral();
    createAccount();
    btnSync =
        commandButton(this, "btnSync", QStringLiteral("S&ync..."),
                      QStringLiteral("Sync your tasks and contacts with a CalDAV and CardDAV server"), 16, 308, 97, 25);
    connect(btnSync, &QPushButton::clicked, this, &TfSettings::btnSyncClick);

    QWidget* order[] = {chkAutorun, cbDate,  cbFirst,      cbSkin,       btnSave1, btnDefault1, editFullname, editYear,
                        editMonth,  editDay, editFilename, editPassword, btnSave2, btnReset2,   btnSync};
    // Links each control to the one after it; the condition i + 1 stops at the last pair, so 15
    // controls give 14 links.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Enter in a box of the account moves on to the next control; on the buttons it presses them.
    for (QWidget* control :
         {static_cast<QWidget*>(editFullname), static_cast<QWidget*>(editYear), static_cast<QWidget*>(editMonth),
          static_cast<QWidget*>(editDay), static_cast<QWidget*>(editFilename), static_cast<QWidget*>(editPassword)})
        control->installEventFilter(this);
}

void TfSettings::createGeneral() {
    new TitleBar(this, "titleGeneral", QStringLiteral("General settings:"), 16, 16, 281);
    palGeneral = panel(this, "palGeneral", 16, 32, 281, 265);

    // Controls of this panel start at x = 96, which leaves 15 pixels after a caption that ends at
    // 81.
    chkAutorun = place(new QCheckBox(QStringLiteral("Start with windows"), palGeneral), 96, 24, 137, 17);
    chkAutorun->setObjectName(QStringLiteral("chkAutorun"));
    // Only a starting value; InitSettings replaces it with the state found on the system.
    chkAutorun->setChecked(true);
    caption(palGeneral, QStringLiteral("Alarm:"), 0, 24, nullptr);
    cbDate = singleChoice(palGeneral, "cbDate", QStringLiteral("YYYY-MM-DD"), 96, 64);
    caption(palGeneral, QStringLiteral("Date format:"), 0, 64, cbDate);
    cbFirst = singleChoice(palGeneral, "cbFirst", QStringLiteral("Sunday"), 96, 104);
    caption(palGeneral, QStringLiteral("Begin of week:"), 0, 104, cbFirst);
    cbSkin = singleChoice(palGeneral, "cbSkin", QStringLiteral("Green (Default)"), 96, 144);
    caption(palGeneral, QStringLiteral("Skin select:"), 0, 144, cbSkin);

    btnSave1 = commandButton(palGeneral, "btnSave1", QStringLiteral("&Save setting"),
                             QStringLiteral("Save your setting"), 48, 208, 97, 33);
    btnDefault1 = commandButton(palGeneral, "btnDefault1", QStringLiteral("&Reset to default"),
                                QStringLiteral("Reset your setting to default"), 160, 208, 97, 33);
    connect(btnSave1, &QPushButton::clicked, this, &TfSettings::btnSave1Click);
    connect(btnDefault1, &QPushButton::clicked, this, &TfSettings::btnDefault1Click);
}

void TfSettings::createAccount() {
    new TitleBar(this, "titleAccount", QStringLiteral("Account settings:"), 304, 16, 289);
    palAccount = panel(this, "palAccount", 304, 32, 289, 265);

    // The captions start at 8 and end at 89, so the boxes at 104 keep the same distance of 15
    // pixels as in the general panel.
    editFullname = textBox(palAccount, "editFullname", 32, 104, 24, 161);
    caption(palAccount, QStringLiteral("Full name:"), 8, 24, editFullname);
    editYear = numberBox(palAccount, "editYear", QStringLiteral("Birthday year"), 1, 2099, 104, 64, 49);
    editMonth = numberBox(palAccount, "editMonth", QStringLiteral("Birthday month"), 1, 12, 160, 64, 33);
    // Accepts 31 whatever the month, so 31 February can be entered here and is left for the check
    // at saving.
    editDay = numberBox(palAccount, "editDay", QStringLiteral("Birthday day"), 1, 31, 200, 64, 33);
    caption(palAccount, QStringLiteral("Birthday:"), 8, 64, nullptr)->setBuddy(editYear);
    editFilename = textBox(palAccount, "editFilename", 256, 104, 104, 161);
    caption(palAccount, QStringLiteral("Database:"), 8, 104, editFilename);
    editPassword = textBox(palAccount, "editPassword", 64, 104, 144, 161);
    editPassword->setEchoMode(QLineEdit::Password);
    caption(palAccount, QStringLiteral("Password:"), 8, 144, editPassword);
    setHint(editPassword, QStringLiteral("Leave empty to keep your password"));

    btnSave2 = commandButton(palAccount, "btnSave2", QStringLiteral("&Save account"),
                             QStringLiteral("Change your account information"), 56, 208, 97, 33);
    btnReset2 = commandButton(palAccount, "btnReset2", QStringLiteral("&Reset"),
                              QStringLiteral("Reload your account information from database"), 168, 208, 97, 33);
    connect(btnSave2, &QPushButton::clicked, this, &TfSettings::btnSave2Click);
    connect(btnReset2, &QPushButton::clicked, this, &TfSettings::btnReset2Click);
}

// Discards edits that were not saved, on both sides of the page.
void TfSettings::InitSettings() {
    chkAutorun->setChecked(app::autostartEnabled());
    btnReset2Click();
}

// Without a runner the click does nothing. The dialog is modal and lives on the stack, so this
// call returns only when it is closed.
void TfSettings::btnSyncClick() {
    if (syncRunner_ == nullptr)
        return;
    davsync::TsfrmSync dialog(this, datMain->CurrentId, TdatMain::settingsPath(), *syncRunner_);
    dialog.exec();
}

void TfSettings::btnSave1Click() {
    // A folder that cannot be written leaves the choice as it was, without a word: the page shows what is stored
    // at its next start.
    app::setAutostart(chkAutorun->isChecked(), QCoreApplication::applicationFilePath());
}

// Takes effect at once, without a separate save and without asking.
void TfSettings::btnDefault1Click() {
    chkAutorun->setChecked(true);
    btnSave1Click();
}

// Fills the boxes from the values datMain holds in memory; nothing is read from the database here.
// btnSave2Click does not call it, so typed text survives a refused save.
void TfSettings::btnReset2Click() {
    editFullname->setText(datMain->CurrentFullname);
    const QDate birthday = datMain->CurrentBirthday;
    // The spin boxes clamp to their ranges: an invalid QDate gives 0 for year, month and day,
    // which shows as 1, 1 and 1.
    editYear->setValue(birthday.year());
    editMonth->setValue(birthday.month());
    editDay->setValue(birthday.day());
    editFilename->setText(datMain->CurrentFilename);
    // A long path shows from its beginning.
    editFilename->setCursorPosition(0);
    // The stored password is not shown. An empty box means that it is kept, as the hint says.
    editPassword->clear();
}

// With the program folder C:/App, "my.db" becomes C:/App/my.db and "../data/my.db" becomes
// C:/data/my.db. An empty text would resolve to the folder itself, so validateAccount rejects it
// before calling this.
QString TfSettings::resolvedFileName() const {
    const QString typed = editFilename->text();
    if (QDir::isAbsolutePath(typed))
        return QDir::cleanPath(typed);
    return QDir::cleanPath(QDir(store::programFolder()).absoluteFilePath(typed));
}

// Checks birthday, name and file in that order and stops at the first problem, with one message
// and the focus on the box to correct. For the birthday that is the year, whichever part is wrong.
bool TfSettings::validateAccount() {
    // A spin box keeps a typed text it has not taken yet; what the user typed counts.
    for (QSpinBox* box : {editYear, editMonth, editDay})
        box->interpretText();
    // After interpretText the text and the value of a box agree, so btnSave2Click can later read
    // value() and get the date that was checked here.
    const int year = editYear->cleanText().toInt();
    if (!store::isValidBirthday(year, editMonth->cleanText().toInt(), editDay->cleanText().toInt())) {
        information(QStringLiteral("The birthday you entered is not valid."));
        editYear->setFocus();
        return false;
    }
    if (editFullname->text().isEmpty()) {
        information(QStringLiteral("Please enter your full name."));
        editFullname->setFocus();
        return false;
    }
    // The account would be unusable, or name a file the program keeps for itself, which a later login could
    // replace by a new database.
    if (editFilename->text().isEmpty()) {
        information(QStringLiteral("Please enter the file name of your database."));
        editFilename->setFocus();
        return false;
    }
    const QString fileName = resolvedFileName();
    if (const std::optional<QString> problem = store::accountFileProblem(fileName)) {
        information(*problem);
        editFilename->setFocus();
        return false;
    }
    return true;
}

// Asks first, then validates, then saves. Each early return leaves the typed text in the boxes so
// that the user can correct it and try again.
void TfSettings::btnSave2Click() {
    if (skMessage.MessageDlg(QStringLiteral("Do you want to update your account information?"),
                             MessageKind::Confirmation, MessageButtons::YesNo) != MessageResult::Yes)
        return;
    if (!validateAccount())
        return;
    store::AccountEdit edit;
    edit.fullName = editFullname->text();
    edit.birthday = QDate(editYear->value(), editMonth->value(), editDay->value());
    edit.fileName = resolvedFileName();
    edit.password = editPassword->text();
    // Starts as a result other than success, so nothing is reported as saved unless the store says
    // so.
    store::AccountSave saved = store::AccountSave::NotFound;
    // The lambda holds edit and saved by reference. The second call below therefore sends the
    // password added in between and overwrites the first result.
    const auto save = [&] { return runReported([&] { saved = store::saveCurrentAccount(*datMain, edit); }); };
    if (!save())
        return;
    if (saved == store::AccountSave::FileOfAnotherAccount) {
        // That file is another account's data: only who knows that account's password may use it too.
        edit.otherAccountPassword = TsfrmDatabasePassword::ask(this, edit.fileName);
        // No password was given, so the account stays unchanged and the user can choose another
        // file.
        if (!edit.otherAccountPassword) {
            editFilename->setFocus();
            return;
        }
        if (!save())
            return;
        // The same result after a password was supplied means that it did not match. There is no
        // third attempt; the user has to press the button again.
        if (saved == store::AccountSave::FileOfAnotherAccount) {
            information(QStringLiteral("That is not the password of the account whose database this is.\r\nYour "
                                       "account has not been changed."));
            editFilename->setFocus();
            return;
        }
    }
    if (saved != store::AccountSave::Saved)
        return;
    // The box takes the name datMain holds, which can differ from the text typed, and the password
    // is cleared so that the next save does not send it again.
    editFilename->setText(datMain->CurrentFilename);
    editPassword->clear();
    information(QStringLiteral("Update successful!"));
}

// Handles both the main and the keypad Enter. The key is consumed and the focus follows the tab
// order set in the constructor, for example from the year to the month.
bool TfSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return skin::Page::eventFilter(watched, event);
}
