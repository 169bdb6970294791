#pragma once

#include "skin/Page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The settings page: on the left the general settings, of which starting with the desktop session is the one that
// takes effect (stored at every exit and by its buttons); on the right the logged-in user's account data, written
// back to "Users".
namespace davsync {
class SyncRunner;
}

class TfSettings : public skin::Page {
    Q_OBJECT
public:
    explicit TfSettings(QWidget* parent);

    void InitSettings();
    // Stores the start-with-the-session choice of the check box; also called at every exit.
    void btnSave1Click();
    void btnDefault1Click();
    void btnSave2Click();
    void btnReset2Click();
    // Opens "Tessaly - Sync" for the logged-in account.
    void btnSyncClick();
    // The runner whose syncs the sync dialog starts and shows.
    void setSyncRunner(davsync::SyncRunner* runner) { syncRunner_ = runner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createGeneral();
    void createAccount();
    bool validateAccount();
    // The database file name as typed, with a bare or relative name placed in the program folder.
    QString resolvedFileName() const;

    QWidget* palGeneral;
    QCheckBox* chkAutorun;
    QComboBox* cbDate;
    QComboBox* cbFirst;
    QComboBox* cbSkin;
    QPushButton* btnSave1;
    QPushButton* btnDefault1;
    QWidget* palAccount;
    QLineEdit* editFullname;
    QSpinBox* editYear;
    QSpinBox* editMonth;
    QSpinBox* editDay;
    QLineEdit* editFilename;
    QLineEdit* editPassword;
    QPushButton* btnSave2;
    QPushButton* btnReset2;
    QPushButton* btnSync;
    davsync::SyncRunner* syncRunner_ = nullptr;
};
