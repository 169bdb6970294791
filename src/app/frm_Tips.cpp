#include "frm_Tips.h"

#include "skin/DialogArt.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

using namespace skin;

namespace {

const QString SettingsSection = QStringLiteral("Tips");
const QString CurrentKey = QStringLiteral("Current");
const QString EnabledKey = QStringLiteral("Enabled");

QString settingsPath() {
    return TdatMain::settingsPath();
}

// Reads a whole number; anything else (a word, an empty value, a missing key) gives the fallback.
int readInteger(const QSettings& settings, const QString& key, int fallback) {
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

TfrmTips::TfrmTips(QWidget* parent) : QDialog(parent) {
    FormCreate();
}

void TfrmTips::FormCreate() {
    fixedDialog(this, "frmTips", QStringLiteral("Tessaly - Tip of the day"), 415, 225);

    palTips = panel(this, "palTips", 24, 24, 369, 137);
    imgTips = place(new QLabel(palTips), 16, 16, 32, 32);
    imgTips->setObjectName(QStringLiteral("imgTips"));
    imgTips->setPixmap(tipsPicture());
    imgTips->setAccessibleName(QStringLiteral("Light bulb"));
    constTips = new QLabel(palTips);
    constTips->setObjectName(QStringLiteral("constTips"));
    showText(constTips, QStringLiteral("Tips..."));
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(16);
    heading.setBold(true);
    constTips->setFont(heading);
    constTips->move(64, 24);
    constTips->adjustSize();
    lblTips = place(new QLabel(palTips), 64, 56, 281, 65);
    lblTips->setObjectName(QStringLiteral("lblTips"));
    lblTips->setTextFormat(Qt::PlainText);
    lblTips->setWordWrap(true);
    lblTips->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chkShow = place(new QCheckBox(QStringLiteral("Show tips at every start"), this), 24, 176, 153, 17);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    btnPre = commandButton(this, "btnPre", QStringLiteral("<<"), QStringLiteral("Previous tip"), 216, 176, 41, 25);
    btnPre->setAccessibleName(QStringLiteral("Previous tip"));
    btnNext = commandButton(this, "btnNext", QStringLiteral(">>"), QStringLiteral("Next tip"), 264, 176, 41, 25);
    btnNext->setAccessibleName(QStringLiteral("Next tip"));
    btnClose = commandButton(this, "btnClose", QStringLiteral("&Close"), QStringLiteral("Close"), 320, 176, 57, 25);
    // Enter reaches the dialog from every other control (none of them takes it) and presses Close; Esc closes
    // through reject(). Both end in done(), which stores the settings.
    btnClose->setDefault(true);

    setTabOrder(chkShow, btnPre);
    setTabOrder(btnPre, btnNext);
    setTabOrder(btnNext, btnClose);

    connect(btnPre, &QPushButton::clicked, this, &TfrmTips::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmTips::btnNextClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmTips::btnCloseClick);

    // A file that cannot be read or parsed counts as missing; a stored tip outside the list starts at the
    // first tip again.
    index_ = 0;
    bool enabled = true;
    const QString path = settingsPath();
    if (QFileInfo::exists(path)) {
        QSettings settings(path, QSettings::IniFormat);
        if (settings.status() == QSettings::NoError) {
            settings.beginGroup(SettingsSection);
            index_ = readInteger(settings, CurrentKey, 0);
            if (index_ < 0 || index_ >= TipCount)
                index_ = 0;
            enabled = readInteger(settings, EnabledKey, 1) != 0;
        }
    }
    chkShow->setChecked(enabled);

    tips_ = {
        QStringLiteral("Welcome for using Tessaly! It is a powerful PIM software based on Biorhythm Analyse "
                       "Technology! Here is some tips for you..."),
        QStringLiteral("Right click is widely used in Tessaly!"),
        QStringLiteral("Double click on the Calendar will display your Biorhythm Status on that day!"),
        QStringLiteral("Double click on your tasks to edit it."),
        QStringLiteral("Click the button on the top of your tasks to display the detailed task information."),
        QStringLiteral("Click on the [Biorhythm] tab to display your Monthly Biorhythm Chart."),
        QStringLiteral("Click on the [Category] or [Group] button on the bottom left in your main screen to manage "
                       "the categories of your tasks or the groups of your contacts."),
        QStringLiteral("Change the order of Groups of your contacts by drag&drop them in the Group Manage screen."),
        QStringLiteral("You can drag a Person from your Contacts List to your Groups List to change the group of "
                       "your contact information."),
        QStringLiteral("Quickly locate a name in your Contacts list by keying the first few characters."),
        QStringLiteral("Double click on the contact information items is a short cut to edit it!"),
        QStringLiteral("We are adding many new features to it every day! It will be your best PIM software. It will "
                       "be your best assistant!"),
    };
    ShowTip();
    btnClose->setFocus();
}

bool TfrmTips::showAtStart() const {
    return chkShow->isChecked();
}

void TfrmTips::ShowTip() {
    btnNext->setEnabled(index_ != TipCount - 1);
    btnPre->setEnabled(index_ != 0);
    showText(lblTips, tips_.at(index_));
}

void TfrmTips::StepTip(Step direction) {
    const int next = index_ + static_cast<int>(direction);
    if (next < 0 || next >= TipCount)
        return;
    index_ = next;
    ShowTip();
}

void TfrmTips::btnPreClick() {
    StepTip(Step::Back);
}

void TfrmTips::btnNextClick() {
    StepTip(Step::Forward);
}

void TfrmTips::btnCloseClick() {
    accept();
}

void TfrmTips::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmTips::FormClose() {
    const QString path = settingsPath();
    // The file is private to its owner, as every file of the program folder: made so before anything is written
    // into it. The settings are saved through a new file that replaces the old one and takes its permissions.
    try {
        store::createPrivateFile(path);
        store::makePrivate(path);
    } catch (const store::StoreError&) {
        // Not a file that can be written (a folder of that name, a read-only folder): the writing below says so.
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(SettingsSection);
    settings.setValue(CurrentKey, index_);
    settings.setValue(EnabledKey, chkShow->isChecked() ? 1 : 0);
    settings.endGroup();
    settings.sync();
    // A parse error of the old file is no failure here: the values are written all the same.
    if (settings.status() == QSettings::AccessError && datMain != nullptr)
        datMain->ShowError(QStringLiteral("Cannot write the tips settings to \"%1\".").arg(path));
}
