#include "frm_Main.h"

#include "DamageWatch.h"
#include "RescueMessages.h"
#include "frame_Help.h"
#include "frame_Settings.h"
#include "frm_About.h"
#include "frm_Search.h"
#include "frm_Splash.h"
#include "frm_Tips.h"

#include "calendar/frame_Calendar.h"
#include "contacts/frame_Contacts.h"
#include "notebook/frame_Notebook.h"
#include "skin/Artwork.h"
#include "skin/ImageList.h"
#include "skin/PageControl.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Paths.h"
#include "sync/Secrets.h"
#include "sync/SyncRunner.h"
#include "sync/SyncSettings.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace skin;

namespace {
// A screen reader meets the main window as a window (a frame), not as a filler: Qt gives a plain QWidget the role of a
// client area even when it is a top-level window, and the window role to QMainWindow and dialogs only.
QAccessibleInterface* mainWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TfrmMain") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}
} // namespace

TfrmMain::TfrmMain(TfrmSplash* splash) : QWidget(nullptr), splash_(splash) {
    static const bool accessibleAsWindow = [] {
        QAccessible::installFactory(&mainWindowAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsWindow);
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // A building of the search index still under way stops after its batch; its connection goes with it.
    delete SearchBuilder::running();
}

namespace {
// One setting for the whole program. While it is empty, trayAvailable asks the system; a stored
// true or false takes precedence over that answer.
std::optional<bool>& trayOverride() {
    static std::optional<bool> available;
    return available;
}
} // namespace

bool TfrmMain::trayAvailable() {
    return trayOverride().value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TfrmMain::setTrayAvailable(std::optional<bool> available) {
    trayOverride() = available;
}

void TfrmMain::FormCreate() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tessaly"));
    setWindowIcon(appIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(625, 416);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colorFromValue(PageBackground));
    setPalette(palette);

    auto* pages = place(new PageControl(this, "pgMainToolBar", 40), 8, 8, 609, 393);
    // Five tabs with their 48-pixel pictures and 12-pixel captions fill the width; narrower sides let all fit.
    pages->skinTabBar()->setSideMargins(4, 6);
    pgMainToolBar = pages;
    pgMainToolBar->setIconSize(skin::ImageLists::instance().ToolBar.size());
    const struct {
        QWidget** tab;
        const char* name;
        const char* caption;
    } tabs[] = {{&tabCalendar, "tabCalendar", "Quova-Calendar   "},
                {&tabContacts, "tabContacts", "Quova-Contacts   "},
                {&tabNotebook, "tabNotebook", "Notebook   "},
                {&tabSettings, "tabSettings", "Settings   "},
                {&tabHelp, "tabHelp", "Help   "}};
    int index = 0;
    for (const auto& t : tabs) {
        *t.tab = new QWidget;
        (*t.tab)->setObjectName(QString::fromLatin1(t.name));
        pgMainToolBar->addTab(*t.tab, skin::ImageLists::instance().ToolBar.icon(index++),
                              QString::fromLatin1(t.caption));
    }
    pgMainToolBar->setCurrentWidget(tabCalendar);
    connect(pgMainToolBar, &QTabWidget::currentChanged, this, [this] { fillPage(pgMainToolBar->currentWidget()); });

    createTrayMenu();
    // Without a tray, the tray menu's commands are reached from the page tabs' context menu.
    pgMainToolBar->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pgMainToolBar->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!trayAvailable())
            popTray->popup(pgMainToolBar->tabBar()->mapToGlobal(pos));
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    if (createPages() && fCalendar != nullptr) {
        fCalendar->startReminderTimer();
        startSyncing();
    }
    addSearchToPageMenus();
}

// Places a page in its tab, lets it initialise, shows it. An error stops the building of further pages.
template <typename PageType, typename Init> static bool addPage(PageType*& page, QWidget* tab, Init init) {
    // The page stays hidden until its initialisation is done, so a half-filled page does not show.
    // The pointer is set before that, so after a failed initialisation it is not null although the
    // page remains hidden.
    return runReported([&] {
        page = new PageType(tab);
        page->hide();
        page->move(0, 0);
        (page->*init)();
        page->show();
    });
}

// Places a page in its tab and fills it the first time its tab is shown, so that a login builds only the page it
// shows.
template <typename PageType, typename Init> bool TfrmMain::addPageLater(PageType*& page, QWidget* tab, Init init) {
    return runReported([&] {
        page = new PageType(tab);
        page->move(0, 0);
        // The stored function gets its own copy of the pointer, as it runs long after this call
        // has returned.
        PageType* made = page;
        // From here on the page exists but is empty. Code that needs its content must call
        // fillPage first, as OfferLeftOverWork does.
        pendingPages_.insert(tab, [made, init] { (made->*init)(); });
    });
}

// take removes the entry as it returns it, so a page is initialised at most once, even if that
// fails. For a tab with nothing waiting it gives an empty function, and the call does nothing.
void TfrmMain::fillPage(QWidget* tab) {
    const std::function<void()> init = pendingPages_.take(tab);
    if (init)
        runReported(init);
}

bool TfrmMain::createPages() {
    if (!runReported([] { datMain->ConnectUserDatabase(datMain->CurrentFilename); }))
        return false;
    watchDatabase();
    advanceSplash(80);
    if (!addPage(fCalendar, tabCalendar, &TfCalendar::InitCalendar))
        return false;
    advanceSplash(80);
    if (!addPageLater(fContacts, tabContacts, &TfContacts::InitContacts))
        return false;
    advanceSplash(80);
    if (!addPageLater(fNotebook, tabNotebook, &TfNotebook::OpenNotebookPage))
        return false;
    advanceSplash(50);
    if (!addPage(fSettings, tabSettings, &TfSettings::InitSettings))
        return false;
    advanceSplash(50);

    const QString helpFile = store::shippedFile(QStringLiteral("Help.exe"));
    if (!helpFile.isEmpty() && datMain->CheckDatabaseFile(helpFile, store::DatabaseRole::Help)) {
        try {
            datMain->dbHelp.setPath(helpFile);
            datMain->dbHelp.connect(true);
            advanceSplash(50);
        } catch (const store::StoreError&) {
            datMain->dbHelp.disconnect();
        }
    }
    if (datMain->dbHelp.connected()) {
        if (!addPage(fHelp, tabHelp, &TfHelp::InitHelp))
            return false;
        connect(fHelp, &TfHelp::tipsRequested, this, &TfrmMain::ips1Click);
        connect(fHelp, &TfHelp::aboutRequested, this, &TfrmMain::About1Click);
        advanceSplash(50);
    } else {
        removeHelp();
    }
    return true;
}

void TfrmMain::startSyncing() {
    syncRunner_ = new davsync::SyncRunner(*datMain, TdatMain::settingsPath(), this);
    connect(syncRunner_, &davsync::SyncRunner::statusChanged, this,
            [this](const QString& text) { trayMain->setToolTip(QStringLiteral("Tessaly\n") + text); });
    if (fSettings != nullptr)
        fSettings->setSyncRunner(syncRunner_);
    const davsync::SyncSettings settings = davsync::loadSyncSettings(TdatMain::settingsPath(), datMain->CurrentId);
    if (!settings.isSet())
        return;
    // Without a keyring the password is asked in the sync dialog, once in the run.
    const std::optional<QString> password =
        davsync::Secrets::instance().read(davsync::secretKey(datMain->CurrentId, settings.server, settings.user));
    if (!password)
        return;
    syncRunner_->schedule(datMain->CurrentId, settings, *password);
    if (settings.atStart)
        syncRunner_->start(datMain->CurrentId, settings, *password);
}

// A sync at exit has as long as a slow server needs for a few items; the window's events go on meanwhile.
void TfrmMain::syncBeforeExit() {
    if (syncRunner_ == nullptr)
        return;
    syncRunner_->stopSchedule();
    const davsync::SyncSettings settings = davsync::loadSyncSettings(TdatMain::settingsPath(), datMain->CurrentId);
    if (settings.isSet() && settings.atExit && !syncRunner_->running())
        if (const std::optional<QString> password = davsync::Secrets::instance().read(
                davsync::secretKey(datMain->CurrentId, settings.server, settings.user)))
            syncRunner_->start(datMain->CurrentId, settings, *password);
    syncRunner_->waitForEnd(30000);
}

void TfrmMain::watchDatabase() {
    damageWatch_ = new TDamageWatch(datMain->dbMain.db(), this);
    connect(damageWatch_, &TDamageWatch::damaged, this, &TfrmMain::DatabaseDamaged);
    damageWatch_->start();
}

void TfrmMain::DatabaseDamaged() {
    if (damageOffered_ || exiting_)
        return;
    damageOffered_ = true;
    const auto answer = skMessage.MessageDlg(QStringLiteral("Your database has been damaged!\r\nNothing more is saved "
                                                            "into it.\r\nDo you want to create a new database?"),
                                             MessageKind::Information, MessageButtons::YesNo);
    if (answer != MessageResult::Yes) {
        skMessage.MessageDlg(QStringLiteral("The damaged database stays as it is, and nothing you change is saved "
                                            "into it.\r\nStart Tessaly again to replace it."),
                             MessageKind::Warning, MessageButtons::Ok);
        return;
    }
    damageWatch_->stop();
    if (!MakeNewDatabaseInPlaceOfDamaged(*datMain, datMain->CurrentFilename, true))
        return;
    skMessage.MessageDlg(QStringLiteral("Tessaly closes now. Start it again to work with the new database."),
                         MessageKind::Information, MessageButtons::Ok);
    endAfterDamage();
}

void TfrmMain::endAfterDamage() {
    exiting_ = true;
    close();
    trayMain->hide();
    QApplication::quit();
}

// removeTab takes the page out of the tab control but does not delete it, so tabHelp stays a valid
// pointer and has to be hidden separately. The menu entry goes too, as its command would lead to
// the removed tab.
void TfrmMain::removeHelp() {
    pgMainToolBar->removeTab(pgMainToolBar->indexOf(tabHelp));
    tabHelp->hide();
    popTray->removeAction(Help1);
}

void TfrmMain::advanceSplash(int n) {
    if (splash_ != nullptr)
        splash_->AdvanceSplash(n);
}

void TfrmMain::createTrayMenu() {
    popTray = new QMenu(this);
    popTray->setObjectName(QStringLiteral("popTray"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TfrmMain::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    PIMcenter1 = item(popTray, "PIMcenter1", QStringLiteral("&Tessaly"), &TfrmMain::PIMcenter1Click);
    popTray->setDefaultAction(PIMcenter1);
    Minimizetotray1 =
        item(popTray, "Minimizetotray1", QStringLiteral("&Minimize to tray"), &TfrmMain::Minimizetotray1Click);
    popTray->addSeparator()->setObjectName(QStringLiteral("N2"));
    oday1 = item(popTray, "oday1", QStringLiteral("Show &today"), &TfrmMain::oday1Click);
    Search1 = item(popTray, "Search1", QStringLiteral("&Find anything..."), &TfrmMain::Search1Click);
    Search1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    addAction(Search1); // the shortcut on every page
    popTray->addSeparator()->setObjectName(QStringLiteral("N3"));
    PIMcenter2 = popTray->addMenu(QStringLiteral("Tessaly &center"));
    PIMcenter2->setObjectName(QStringLiteral("PIMcenter2"));
    quovaCalendar1 =
        item(PIMcenter2, "quovaCalendar1", QStringLiteral("Quova-&Calendar"), &TfrmMain::quovaCalendar1Click);
    quovaContacts1 =
        item(PIMcenter2, "quovaContacts1", QStringLiteral("Quova-&Contacts"), &TfrmMain::quovaContacts1Click);
    Notebook1 = item(PIMcenter2, "Notebook1", QStringLiteral("Quova-&Notebook"), &TfrmMain::Notebook1Click);
    Settings1 = item(PIMcenter2, "Settings1", QStringLiteral("&Settings"), &TfrmMain::Settings1Click);
    popTray->addSeparator()->setObjectName(QStringLiteral("N1"));
    Help1 = item(popTray, "Help1", QStringLiteral("&Help topic"), &TfrmMain::Help1Click);
    ips1 = item(popTray, "ips1", QStringLiteral("&Tip of the day"), &TfrmMain::ips1Click);
    About1 = item(popTray, "About1", QStringLiteral("&About"), &TfrmMain::About1Click);
    Exit1 = item(popTray, "Exit1", QStringLiteral("E&xit"), &TfrmMain::Exit1Click);

    popTray->setAccessibleName(QStringLiteral("Tessaly"));
    connect(popTray, &QMenu::aboutToShow, this, &TfrmMain::updateTrayItems);
    updateTrayItems();

    trayMain = new QSystemTrayIcon(appIcon(), this);
    trayMain->setObjectName(QStringLiteral("trayMain"));
    trayMain->setToolTip(QStringLiteral("Tessaly"));
    // Handed to a tray, the menu may become the tray's own (a menu over D-Bus); without one it stays the window's
    // menu, which the keyboard and the accessibility bus reach as any other.
    if (trayAvailable())
        trayMain->setContextMenu(popTray);
    connect(trayMain, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            PIMcenter1->trigger();
    });
    trayMain->show();
}

void TfrmMain::updateTrayItems() {
    Minimizetotray1->setText(trayAvailable() ? QStringLiteral("&Minimize to tray") : QStringLiteral("&Minimize"));
}

void TfrmMain::popTrayFromKeyboard() {
    QTabBar* tabs = pgMainToolBar->tabBar();
    popTray->popup(tabs->mapToGlobal(tabs->tabRect(tabs->currentIndex()).bottomLeft()));
    popTray->setActiveAction(PIMcenter1);
}

void TfrmMain::showMainWindow() {
    // show() alone would leave a minimised window minimised, and one sent to the tray by
    // minimising is hidden with that state still set. Clearing just this bit keeps the other
    // window states.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::hideToTray() {
    if (!trayAvailable()) {
        showMinimized();
        return;
    }
    // A tray that came after the start gets the menu now, before the window hides in it.
    if (trayMain->contextMenu() != popTray)
        trayMain->setContextMenu(popTray);
    hide();
}

// The pages' own menus end with the search; their submenus do not.
void TfrmMain::addSearchToPageMenus() {
    for (QWidget* page : std::initializer_list<QWidget*>{fCalendar, fContacts, fNotebook})
        if (page != nullptr)
            for (QMenu* menu : page->findChildren<QMenu*>())
                if (qobject_cast<QMenu*>(menu->parentWidget()) == nullptr) {
                    menu->addSeparator();
                    menu->addAction(Search1);
                }
}

void TfrmMain::Search1Click() {
    if (search_ == nullptr) {
        search_ = new TfrmSearch(this);
        connect(search_, &TfrmSearch::resultChosen, this, &TfrmMain::searchResultChosen);
    }
    // The note being typed is found as it stands.
    if (fNotebook != nullptr && !pendingPages_.contains(tabNotebook))
        fNotebook->StoreShownNote();
    search_->ShowSearch();
}

void TfrmMain::searchResultChosen(const SearchResult& result) {
    switch (result.kind) {
    case store::SearchKind::Note:
        showPage(tabNotebook);
        if (fNotebook != nullptr)
            fNotebook->ShowNote(result.id, search_->terms());
        break;
    case store::SearchKind::Task:
        showPage(tabCalendar);
        if (fCalendar != nullptr)
            fCalendar->SelectTask(result.id);
        break;
    case store::SearchKind::Contact:
        showPage(tabContacts);
        if (fContacts != nullptr)
            fContacts->SelectContact(result.id);
        break;
    }
}

// Changing the tab emits currentChanged, which fills a page that is still waiting, so the menu
// commands need no filling of their own.
void TfrmMain::showPage(QWidget* tab) {
    showMainWindow();
    pgMainToolBar->setCurrentWidget(tab);
}

void TfrmMain::PIMcenter1Click() {
    showMainWindow();
}
void TfrmMain::Minimizetotray1Click() {
    hideToTray();
}

void TfrmMain::oday1Click() {
    skin::skMessage.MessageDlg(QStringLiteral("Not avaliable in this version"), MessageKind::Information,
                               MessageButtons::Ok);
}

void TfrmMain::quovaCalendar1Click() {
    showPage(tabCalendar);
}
void TfrmMain::quovaContacts1Click() {
    showPage(tabContacts);
}
void TfrmMain::Notebook1Click() {
    showPage(tabNotebook);
}
void TfrmMain::Settings1Click() {
    showPage(tabSettings);
}
void TfrmMain::Help1Click() {
    showPage(tabHelp);
}

void TfrmMain::ips1Click() {
    // The menu stays usable by way of the tray, so a second request can arrive while the dialog is
    // open; it is ignored.
    if (tips_ != nullptr)
        return;
    TfrmTips tips(this);
    // Points to a local object, so it must be cleared as soon as exec returns. FormPaint shares
    // the pointer, which keeps the start-up tips from being opened twice.
    tips_ = &tips;
    tips.exec();
    tips_ = nullptr;
}

void TfrmMain::About1Click() {
    if (about_ != nullptr)
        return;
    // Handled like the tips dialog: about_ is set just for as long as this local object is on
    // screen.
    TfrmAbout about(this);
    about_ = &about;
    about.exec();
    about_ = nullptr;
}

void TfrmMain::SaveOnExit() {
    emit savingOnExit();
    if (fSettings != nullptr)
        fSettings->btnSave1Click();
    if (fNotebook != nullptr)
        fNotebook->CloseNotebookPage();
    syncBeforeExit();
}

void TfrmMain::OfferLeftOverWork() {
    if (leftOverOffered_ || fNotebook == nullptr)
        return;
    leftOverOffered_ = true;
    bool leftOver = false;
    runReported([&leftOver] { leftOver = notebook::notebookCopyLeftOver(*datMain); });
    if (!leftOver)
        return;
    fillPage(tabNotebook);
    // A message box stands over the active window. Just shown, this window may not be active yet (the window manager
    // answers later), and the active window may be the tray icon's: the question is placed over this one.
    showMainWindow();
    if (QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
    fNotebook->OfferLeftOverChanges();
}

void TfrmMain::Exit1Click() {
    // Without a tray, FormClose calls this method and close() below can lead back to FormClose;
    // the flag ends that circle and makes the saving happen once.
    if (exiting_)
        return;
    exiting_ = true;
    SaveOnExit();
    // exiting_ is already set, so FormClose accepts this close instead of hiding the window.
    close();
    trayMain->hide();
    // Before the event loop runs (the splash is still up) quitting does nothing; start-up asks exitRequested.
    QApplication::quit();
}

// Three cases: an exit under way is let through, a close without a tray becomes the exit, and
// otherwise the window just goes to the tray and the program runs on.
void TfrmMain::FormClose(QCloseEvent* event) {
    if (exiting_) {
        event->accept();
        return;
    }
    if (!trayAvailable()) {
        // Without a tray nothing else could end the program: closing the window is its Exit.
        event->accept();
        Exit1Click();
        return;
    }
    event->ignore();
    hideToTray();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TfrmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising by any means hides the window to the tray, where there is one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && trayAvailable())
        QTimer::singleShot(0, this, [this] { hideToTray(); });
}

void TfrmMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The first paint shows that the window is up. The flag keeps later paints from queueing
    // FormPaint again, and the timer lets the painting finish before a modal dialog opens.
    if (!firstPaintDone_) {
        firstPaintDone_ = true;
        QTimer::singleShot(0, this, &TfrmMain::FormPaint);
    }
}

// Keys reach the window when the control with the focus did not take them. The Menu key and Shift+F10 ask that
// control for its context menu; one without a menu of its own hands the request on to the window (contextMenuEvent).
// Some platforms send the request for the Menu key themselves, before the key; a request they have answered with a
// menu leaves the key to that menu, so none is asked twice.
void TfrmMain::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!(menuKey || shiftF10) || QApplication::activePopupWidget() != nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != this)
        target = this;
    const QRect cursor = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint pos = cursor.isValid() ? cursor.center() : target->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos), event->modifiers());
    QApplication::sendEvent(target, &request);
    event->accept();
}

// Without a tray the tray menu is the window's own: a context menu asked for from the keyboard on a control that has
// none opens it. (The mouse opens it from the page tabs only.)
void TfrmMain::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard || trayAvailable()) {
        event->ignore();
        return;
    }
    popTrayFromKeyboard();
    event->accept();
}

void TfrmMain::FormPaint() {
    // A run that crashed left unsaved work: that question comes first and alone; the tip waits for its answer.
    OfferLeftOverWork();
    if (exiting_)
        return;
    TfrmTips tips(this);
    if (!tips.showAtStart())
        return;
    tips_ = &tips;
    tips.exec();
    tips_ = nullptr;
}
