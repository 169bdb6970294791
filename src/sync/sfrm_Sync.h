#pragma once

// "Tessaly - Sync": where the logged-in account syncs its tasks and contacts with a CalDAV and CardDAV server. The
// server, user name and password; "Find my calendars" asks the server for the user's calendars and address books;
// one of each is chosen (or made with "Create"); how often the sync runs; "Sync now". What the dialog keeps goes to
// SyncSettings and the password to the keyring (Secrets); the sync itself runs on a thread of its own (SyncRunner).

#include "DavXml.h"
#include "SyncSettings.h"

#include "skin/FormDialog.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace davsync {

class SyncRunner;

class TsfrmSync : public skin::FormDialog {
    Q_OBJECT
public:
    // The settings of this account in this settings file; the runner that "Sync now" starts and whose progress
    // the status line shows.
    TsfrmSync(QWidget* parent, qint64 accountId, const QString& settingsPath, SyncRunner& runner);

    void btnFindClick();
    void btnCreateCalendarClick();
    void btnCreateAddressBookClick();
    void btnSaveClick();
    void btnSyncNowClick();
    void btnCloseClick();

    // What the fields say now, as they would be saved.
    SyncSettings enteredSettings() const;

protected:
    bool FormKeyPress(QKeyEvent* event) override;
    void FormClose() override;

private:
    struct Collection {
        QString href;
        QString name;
    };
    void createServerPanel();
    void createCollectionsPanel();
    void showSettings(const SyncSettings& settings);
    void showCollections(QComboBox* box, const QList<Collection>& collections, const QString& chosen);
    void showStatus(const QString& text);
    bool keepEntered();
    // The server and user name are typed and a password is there; otherwise says what is missing.
    bool serverEntered();
    // Asks whether a certificate the system does not trust is to be trusted; true when the user said yes.
    bool trustCertificate(const QString& text, const QByteArray& fingerprint);
    void setBusy(bool busy);
    void createCollection(CollectionKind kind);

    qint64 accountId_;
    QString settingsPath_;
    SyncRunner& runner_;
    SyncSettings settings_;
    QString calendarHome_;
    QString addressBookHome_;

    QLineEdit* editServer = nullptr;
    QLineEdit* editUser = nullptr;
    QLineEdit* editServerPassword = nullptr;
    QPushButton* btnFind = nullptr;
    QComboBox* cbCalendar = nullptr;
    QPushButton* btnCreateCalendar = nullptr;
    QComboBox* cbAddressBook = nullptr;
    QPushButton* btnCreateAddressBook = nullptr;
    QSpinBox* editEvery = nullptr;
    QCheckBox* chkAtStart = nullptr;
    QCheckBox* chkAtExit = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnSyncNow = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace davsync
