/*
 * Shows and edits one account's sync settings: the server, the user and password, the calendar and
 * address book to sync with, and when to sync. settings_ holds the last loaded or saved state plus
 * the certificates accepted since, while the widgets hold what is being typed; enteredSettings
 * joins the two and keepEntered makes the result the new settings_. Find asks the server for its
 * collections and homes, which fill the two lists and which Create needs beforehand. The password
 * is handled apart from the settings: it is read from and written to Secrets, and handed directly
 * to the DAV client and the runner. Sync now saves first and then starts the runner, whose status
 * texts come back through a signal.
 */
#include "sfrm_Sync.h"

#include "Dav.h"
#include "Secrets.h"
#include "SyncRunner.h"

#include "skin/SkMessage.h"
#include "skin/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace skin;

namespace davsync {

namespace {

// Captions start at x 8, so they end at 121, 7 pixels before the fields at 128.
constexpr int CaptionWidth = 113;

void information(const QString& text) {
    skMessage.MessageDlg(text, MessageKind::Information, MessageButtons::Ok);
}

// The list of a server's calendars or address books on a row of the panel, with its caption and hint.
QComboBox* collectionChoice(QWidget* panel, const char* name, const QString& caption, const QString& hint, int y) {
    auto* box = place(new QComboBox(panel), 128, y, 193, 20);
    box->setObjectName(QString::fromLatin1(name));
    fieldCaption(panel, caption, 8, y, box, CaptionWidth);
    setHint(box, hint);
    return box;
}

// "Create" beside such a list.
QPushButton* createButton(QWidget* panel, const char* name, const QString& hint, int y) {
    // The button is 23 high and the list 20, so it starts one pixel higher to sit level: for y 12
    // the list covers 12 to 32 and the button 11 to 34.
    return commandButton(panel, name, QStringLiteral("Create"), hint, 328, y - 1, 75, 23);
}

// Only exactly 1 takes the singular: 0 gives "0 calendars", 1 gives "1 calendar", 3 gives "3
// calendars".
QString countText(int n, const QString& one, const QString& many) {
    return n == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 %2").arg(n).arg(many);
}

} // namespace

// The runner is kept by reference, so it must outlive the window. The two panels are built before
// the connections and takeKeysFirst, because both use the widgets the panels create.
TsfrmSync::TsfrmSync(QWidget* parent, qint64 accountId, const QString& settingsPath, SyncRunner& runner)
    : FormDialog(parent), accountId_(accountId), settingsPath_(settingsPath), runner_(runner) {
    fixedDialog(this, "sfrmSync", QStringLiteral("Tessaly - Sync"), 449, 393);
    backgroundLabel(this);
    createServerPanel();
    createCollectionsPanel();
    lblStatus = place(new QLabel(this), 16, 322, 417, 16);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnSyncNow = commandButton(this, "btnSyncNow", QStringLiteral("Sync &now"),
                               QStringLiteral("Save these settings and sync with the server now"), 16, 352, 97, 25);
    btnSave = commandButton(this, "btnSave", QStringLiteral("&Save"), QStringLiteral("Keep these settings"), 256, 352);
    btnClose =
        commandButton(this, "btnClose", QStringLiteral("&Close"), QStringLiteral("Close without saving"), 358, 352);
    connect(btnFind, &QPushButton::clicked, this, &TsfrmSync::btnFindClick);
    connect(btnCreateCalendar, &QPushButton::clicked, this, &TsfrmSync::btnCreateCalendarClick);
    connect(btnCreateAddressBook, &QPushButton::clicked, this, &TsfrmSync::btnCreateAddressBookClick);
    connect(btnSyncNow, &QPushButton::clicked, this, &TsfrmSync::btnSyncNowClick);
    connect(btnSave, &QPushButton::clicked, this, &TsfrmSync::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TsfrmSync::btnCloseClick);
    connect(&runner_, &SyncRunner::statusChanged, this, &TsfrmSync::showStatus);
    takeKeysFirst({editServer, editUser, editServerPassword, btnFind, cbCalendar, btnCreateCalendar, cbAddressBook,
                   btnCreateAddressBook, editEvery, chkAtStart, chkAtExit, btnSyncNow, btnSave, btnClose});

    settings_ = loadSyncSettings(settingsPath_, accountId_);
    showSettings(settings_);
    // The stored password is looked up by account, server and user together, so the settings must
    // be loaded first. When none is found the field stays empty, and serverEntered asks for it
    // before any request.
    if (settings_.isSet())
        editServerPassword->setText(
            Secrets::instance().read(secretKey(accountId_, settings_.server, settings_.user)).value_or(QString()));
    // A status the runner already has wins over the time of the last sync, so a window opened
    // during a sync shows that sync's text at once instead of waiting for the next signal.
    showStatus(runner_.statusText().isEmpty() ? lastSyncText(settings_) : runner_.statusText());
    editServer->setFocus();
}

void TsfrmSync::createServerPanel() {
    new TitleBar(this, "titleServer", QStringLiteral("Server:"), 16, 16, 417);
    QWidget* pal = panel(this, "palServer", 16, 32, 417, 121);
    editServer = textBox(pal, "editServer", 255, 128, 12, 273);
    fieldCaption(pal, QStringLiteral("Server:"), 8, 12, editServer, CaptionWidth);
    setHint(editServer, QStringLiteral("The address of your CalDAV and CardDAV server, such as dav.example.com"));
    editUser = textBox(pal, "editUser", 255, 128, 40, 273);
    fieldCaption(pal, QStringLiteral("User name:"), 8, 40, editUser, CaptionWidth);
    editServerPassword = textBox(pal, "editServerPassword", 255, 128, 68, 273);
    editServerPassword->setEchoMode(QLineEdit::Password);
    fieldCaption(pal, QStringLiteral("Server password:"), 8, 68, editServerPassword, CaptionWidth);
    setHint(editServerPassword, QStringLiteral("Kept in the desktop's keyring"));
    btnFind = commandButton(pal, "btnFind", QStringLiteral("&Find my calendars"),
                            QStringLiteral("Ask the server for your calendars and address books"), 128, 94, 129, 23);
}

void TsfrmSync::createCollectionsPanel() {
    new TitleBar(this, "titleCollections", QStringLiteral("What syncs:"), 16, 168, 417);
    QWidget* pal = panel(this, "palCollections", 16, 184, 417, 129);
    cbCalendar = collectionChoice(pal, "cbCalendar", QStringLiteral("Calendar:"),
                                  QStringLiteral("The calendar your tasks sync with"), 12);
    btnCreateCalendar =
        createButton(pal, "btnCreateCalendar", QStringLiteral("Make a new calendar on the server for your tasks"), 12);
    cbAddressBook = collectionChoice(pal, "cbAddressBook", QStringLiteral("Address book:"),
                                     QStringLiteral("The address book your contacts sync with"), 40);
    btnCreateAddressBook = createButton(pal, "btnCreateAddressBook",
                                        QStringLiteral("Make a new address book on the server for your contacts"), 40);
    editEvery = place(new QSpinBox(pal), 128, 70, 57, 20);
    editEvery->setObjectName(QStringLiteral("editEvery"));
    // The spin box shows its special text at its minimum, so 0 reads "Never" and is stored as
    // everyMinutes 0. The upper end, 1440 minutes, is one day.
    editEvery->setRange(0, 1440);
    editEvery->setSpecialValueText(QStringLiteral("Never"));
    fieldCaption(pal, QStringLiteral("Sync every:"), 8, 70, editEvery, CaptionWidth);
    setHint(editEvery, QStringLiteral("Minutes between two syncs; Never: only at start, at exit or by hand"));
    auto* minutes = place(new QLabel(QStringLiteral("minutes"), pal), 192, 73, 60, 14);
    minutes->setObjectName(QStringLiteral("lblMinutes"));
    chkAtStart = place(new QCheckBox(QStringLiteral("Sync at start"), pal), 128, 100, 113, 17);
    chkAtStart->setObjectName(QStringLiteral("chkAtStart"));
    chkAtExit = place(new QCheckBox(QStringLiteral("Sync at exit"), pal), 256, 100, 113, 17);
    chkAtExit->setObjectName(QStringLiteral("chkAtExit"));
}

// Without asking the server only the saved collections are known, so each list gets "None" and at
// most one more entry, built from the saved href and name. btnFindClick later replaces them with
// the server's full lists.
void TsfrmSync::showSettings(const SyncSettings& s) {
    editServer->setText(s.server);
    editUser->setText(s.user);
    QList<Collection> calendars;
    if (!s.calendar.isEmpty())
        calendars << Collection{s.calendar, s.calendarName};
    showCollections(cbCalendar, calendars, s.calendar);
    QList<Collection> books;
    if (!s.addressBook.isEmpty())
        books << Collection{s.addressBook, s.addressBookName};
    showCollections(cbAddressBook, books, s.addressBook);
    editEvery->setValue(s.everyMinutes);
    chkAtStart->setChecked(s.atStart);
    chkAtExit->setChecked(s.atExit);
}

// The first entry is always "None": that kind does not sync.
void TsfrmSync::showCollections(QComboBox* box, const QList<Collection>& collections, const QString& chosen) {
    // Clearing first keeps a second Find from listing everything twice. Each entry carries its
    // href as data, which enteredSettings reads back; the visible text is the name, or the href
    // when the server gave no name.
    box->clear();
    box->addItem(QStringLiteral("None"), QString());
    for (const Collection& c : collections)
        box->addItem(c.name.isEmpty() ? c.href : c.name, c.href);
    // A chosen href that is not in the list falls back to "None". With two collections A and B and
    // B chosen, the index is 2, since "None" takes 0.
    const int index = box->findData(chosen);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

void TsfrmSync::showStatus(const QString& text) {
    showText(lblStatus, text);
}

SyncSettings TsfrmSync::enteredSettings() const {
    // Starting from a copy of settings_ carries over what has no widget here, above all the
    // certificate fingerprints accepted by trustCertificate; a fresh SyncSettings would lose them
    // on saving.
    SyncSettings s = settings_;
    s.server = editServer->text().trimmed();
    s.user = editUser->text().trimmed();
    s.calendar = cbCalendar->currentData().toString();
    // With "None" chosen the href is empty, and the name is emptied too, so that the word "None"
    // is not stored as a calendar's name.
    s.calendarName = s.calendar.isEmpty() ? QString() : cbCalendar->currentText();
    s.addressBook = cbAddressBook->currentData().toString();
    s.addressBookName = s.addressBook.isEmpty() ? QString() : cbAddressBook->currentText();
    s.everyMinutes = editEvery->value();
    s.atStart = chkAtStart->isChecked();
    s.atExit = chkAtExit->isChecked();
    return s;
}

// Must pass before a DavClient is made from the fields. The checks go from top to bottom and stop
// at the first field that fails, which gets the message and the focus. The password is not
// trimmed, because spaces can be part of it.
bool TsfrmSync::serverEntered() {
    if (editServer->text().trimmed().isEmpty() || !serverUrl(editServer->text()).isValid()) {
        information(QStringLiteral("Please type the address of your server."));
        editServer->setFocus();
        return false;
    }
    if (editUser->text().trimmed().isEmpty()) {
        information(QStringLiteral("Please type your user name on the server."));
        editUser->setFocus();
        return false;
    }
    if (editServerPassword->text().isEmpty()) {
        information(QStringLiteral("Please type your password on the server."));
        editServerPassword->setFocus();
        return false;
    }
    return true;
}

// Returns true only on Yes, which tells btnFindClick to try again. The fingerprint goes into
// settings_ in memory and reaches the settings file only when keepEntered saves.
bool TsfrmSync::trustCertificate(const QString& text, const QByteArray& fingerprint) {
    const QString question = QStringLiteral("%1\r\nDo you trust this certificate? Tessaly will remember it.").arg(text);
    if (skMessage.MessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageResult::Yes)
        return false;
    settings_.trustedFingerprints << QString::fromLatin1(fingerprint);
    return true;
}

void TsfrmSync::setBusy(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(btnFind), static_cast<QWidget*>(btnCreateCalendar),
                       static_cast<QWidget*>(btnCreateAddressBook), static_cast<QWidget*>(btnSyncNow),
                       static_cast<QWidget*>(btnSave)})
        w->setEnabled(!busy);
}

void TsfrmSync::btnFindClick() {
    if (!serverEntered())
        return;
    setBusy(true);
    showStatus(QStringLiteral("Asking the server..."));
    DavDiscovery found;
    // Each pass makes a new client so that it gets the fingerprint just accepted. If the first
    // pass ends in a certificate error and the user answers Yes, the second connects with that
    // fingerprint trusted. Any other result, or a No, leaves the loop; after a No, found still
    // holds the certificate error, which is then shown as the status.
    for (;;) {
        DavClient client(serverUrl(editServer->text()), editUser->text().trimmed(), editServerPassword->text(),
                         settings_.trustedFingerprints);
        found = client.discover();
        if (found.error.kind != DavError::Kind::Tls || !trustCertificate(found.error.text, found.error.fingerprint))
            break;
    }
    setBusy(false);
    if (!found.error.ok()) {
        showStatus(found.error.text);
        return;
    }
    // Kept for createCollection, which makes new collections under these homes. They are set only
    // after a search without error, so a failed one leaves the earlier homes and lists in place.
    calendarHome_ = found.calendarHome;
    addressBookHome_ = found.addressBookHome;
    QList<Collection> calendars, books;
    // A calendar that names no component types accepts them all in CalDAV, so it is listed; one
    // that names some must include VEVENT. A calendar with only VTODO is left out, and so is not
    // counted in the status either.
    for (const DavCollection& c : found.collections) {
        if (c.kind == CollectionKind::AddressBook)
            books << Collection{c.href, c.displayName};
        else if (c.components.isEmpty() || c.components.contains(QLatin1String("VEVENT")))
            calendars << Collection{c.href, c.displayName};
    }
    // A single calendar is chosen outright, even over the saved one. With none or several, the
    // saved href is chosen if the server still lists it, otherwise "None". Address books follow
    // the same rule.
    showCollections(cbCalendar, calendars, calendars.size() == 1 ? calendars.first().href : settings_.calendar);
    showCollections(cbAddressBook, books, books.size() == 1 ? books.first().href : settings_.addressBook);
    showStatus(QStringLiteral("Found %1 and %2.")
                   .arg(countText(int(calendars.size()), QStringLiteral("calendar"), QStringLiteral("calendars")),
                        countText(int(books.size()), QStringLiteral("address book"), QStringLiteral("address books"))));
}

void TsfrmSync::btnCreateCalendarClick() {
    createCollection(CollectionKind::Calendar);
}

void TsfrmSync::btnCreateAddressBookClick() {
    createCollection(CollectionKind::AddressBook);
}

// Makes a calendar or address book under the home the server named, adds it to its list and chooses it.
void TsfrmSync::createCollection(CollectionKind kind) {
    const bool calendar = kind == CollectionKind::Calendar;
    if (!serverEntered())
        return;
    const QString home = calendar ? calendarHome_ : addressBookHome_;
    // The home comes from a successful btnFindClick in this window and is not saved, so Find must
    // come first each time the window is opened. It is also empty when the server named no home
    // for this kind.
    if (home.isEmpty()) {
        information(calendar ? QStringLiteral("Please first find your calendars on the server.")
                             : QStringLiteral("Please first find your address books on the server."));
        btnFind->setFocus();
        return;
    }
    const QString name = calendar ? QStringLiteral("Tessaly tasks") : QStringLiteral("Tessaly contacts");
    setBusy(true);
    DavClient client(serverUrl(editServer->text()), editUser->text().trimmed(), editServerPassword->text(),
                     settings_.trustedFingerprints);
    const DavCreated made = calendar ? client.createCalendar(home, name) : client.createAddressBook(home, name);
    setBusy(false);
    if (!made.error.ok()) {
        showStatus(made.error.text);
        return;
    }
    QComboBox* box = calendar ? cbCalendar : cbAddressBook;
    // The href is the one the server returned for the new collection. It is only selected here: it
    // becomes part of the settings when keepEntered runs, while the collection stays on the server
    // even if the window is closed without saving.
    box->addItem(name, made.href);
    box->setCurrentIndex(box->count() - 1);
    showStatus(calendar ? QStringLiteral("The calendar \"%1\" was made on the server.").arg(name)
                        : QStringLiteral("The address book \"%1\" was made on the server.").arg(name));
}

// Saves the password, then the settings, then reschedules the runner. A keyring that fails only
// changes the status, as the runner gets the password directly. If the settings cannot be written,
// settings_ and the schedule stay as they were and false keeps the callers from going on.
bool TsfrmSync::keepEntered() {
    const SyncSettings entered = enteredSettings();
    if (entered.isSet() && !editServerPassword->text().isEmpty() &&
        !Secrets::instance().write(secretKey(accountId_, entered.server, entered.user), editServerPassword->text()))
        showStatus(QStringLiteral("No keyring answers: the password is kept until Tessaly ends."));
    if (!saveSyncSettings(settingsPath_, accountId_, entered)) {
        information(QStringLiteral("Cannot write the sync settings to \"%1\".").arg(settingsPath_));
        return false;
    }
    // Must follow the successful save: btnSyncNowClick reads settings_ straight afterwards and
    // relies on it being what was entered.
    settings_ = entered;
    runner_.schedule(accountId_, entered, editServerPassword->text());
    return true;
}

// Does not call serverEntered, so blank fields can be saved, for instance to stop syncing. The
// window stays open when saving fails.
void TsfrmSync::btnSaveClick() {
    if (keepEntered())
        finish(QDialog::Accepted);
}

void TsfrmSync::btnSyncNowClick() {
    // The order matters: the fields are checked before anything is written, and the settings are
    // saved before the sync starts with them.
    if (!serverEntered() || !keepEntered())
        return;
    // Checked after the save, so the other settings are kept even when both lists are at "None".
    // The window stays open in every case, and the sync's progress arrives through showStatus.
    if (settings_.calendar.isEmpty() && settings_.addressBook.isEmpty()) {
        information(QStringLiteral("Please choose a calendar or an address book to sync with."));
        cbCalendar->setFocus();
        return;
    }
    if (!runner_.start(accountId_, settings_, editServerPassword->text()))
        showStatus(QStringLiteral("A sync is running already."));
}

// Nothing typed since the last save is written, and neither are certificates accepted since then.
void TsfrmSync::btnCloseClick() {
    finish(QDialog::Rejected);
}

// Goes through the Close button's handler, so the dialog ends as rejected here too.
void TsfrmSync::FormClose() {
    btnCloseClick();
}

bool TsfrmSync::FormKeyPress(QKeyEvent* event) {
    // Escape counts as Close; true is returned for this key only.
    if (event->key() == Qt::Key_Escape) {
        btnCloseClick();
        return true;
    }
    return false;
}

} // namespace davsync
