#include "frm_Main.h"

#include "DamageWatch.h"
#include "RescueMessages.h"
#include "frame_Help.h"
#include "frame_Settings.h"
#include "frm_About.h"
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

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace skin;

TfrmMain::TfrmMain(TfrmSplash* splash) : QWidget(nullptr), splash_(splash) {
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

namespace {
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

    if (createPages() && fCalendar != nullptr)
        fCalendar->startReminderTimer();
}

// Places a page in its tab, lets it initialise, shows it. An error stops the building of further pages.
template <typename PageType, typename Init> static bool addPage(PageType*& page, QWidget* tab, Init init) {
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
        PageType* made = page;
        pendingPages_.insert(tab, [made, init] { (made->*init)(); });
    });
}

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

    trayMain = new QSystemTrayIcon(appIcon(), this);
    trayMain->setObjectName(QStringLiteral("trayMain"));
    trayMain->setToolTip(QStringLiteral("Tessaly"));
    trayMain->setContextMenu(popTray);
    connect(trayMain, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            PIMcenter1->trigger();
    });
    trayMain->show();
}

void TfrmMain::showMainWindow() {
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
    hide();
}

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
    if (tips_ != nullptr)
        return;
    TfrmTips tips(this);
    tips_ = &tips;
    tips.exec();
    tips_ = nullptr;
}

void TfrmMain::About1Click() {
    if (about_ != nullptr)
        return;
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
}

void TfrmMain::OfferLeftOverWork() {
    if (fNotebook == nullptr)
        return;
    bool leftOver = false;
    runReported([&leftOver] { leftOver = notebook::notebookCopyLeftOver(*datMain); });
    if (!leftOver)
        return;
    fillPage(tabNotebook);
    fNotebook->OfferLeftOverChanges();
}

void TfrmMain::Exit1Click() {
    if (exiting_)
        return;
    exiting_ = true;
    SaveOnExit();
    close();
    trayMain->hide();
    // Before the event loop runs (the splash is still up) quitting does nothing; start-up asks exitRequested.
    QApplication::quit();
}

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
        QTimer::singleShot(0, this, [this] { hide(); });
}

void TfrmMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!firstPaintDone_) {
        firstPaintDone_ = true;
        QTimer::singleShot(0, this, &TfrmMain::FormPaint);
    }
}

void TfrmMain::FormPaint() {
    TfrmTips tips(this);
    if (!tips.showAtStart())
        return;
    tips_ = &tips;
    tips.exec();
    tips_ = nullptr;
}
