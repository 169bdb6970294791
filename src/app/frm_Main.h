#pragma once

#include <QWidget>

#include <QHash>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class TfCalendar;
class TfContacts;
class TfHelp;
class TfNotebook;
class TfSettings;
namespace davsync {
class SyncRunner;
}
class TfrmSplash;
class TfrmTips;
class TfrmAbout;
class TfrmSearch;
struct SearchResult;
class TDamageWatch;

// The main window: five pages as tabs, the tray icon with its menu, hide-to-tray on close. Where the system has no
// tray, closing the window is the tray's Exit, minimising leaves the window on the task bar, and the tray menu opens
// from the page tabs' context menu and from the keyboard (the Menu key or Shift+F10 on a control without a menu of
// its own).
//
// Commands are the tray menu's actions, named as in the menu ("PIMcenter1", "Minimizetotray1", "oday1",
// "quovaCalendar1", "quovaContacts1", "Notebook1", "Settings1", "Help1", "ips1", "About1", "Exit1"); the pages are
// reached by their names ("fCalendar", "fContacts", "fNotebook", "fSettings", "fHelp") in the tabs of
// "pgMainToolBar".
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // Builds the window and its pages; the splash, when given, shows the progress.
    explicit TfrmMain(TfrmSplash* splash = nullptr);
    ~TfrmMain() override;

    // Brings the window back from the tray or the task bar, raised and active.
    void showMainWindow();
    // The watch over the personal database (the check of every page runs from the start); null without one.
    TDamageWatch* damageWatch() const { return damageWatch_; }

    bool hiddenToTray() const { return !isVisible(); }
    // Exit was chosen, possibly while the window was still being built behind the splash.
    bool exitRequested() const { return exiting_; }
    // Where the system has no tray, minimising keeps the window on the task bar instead of hiding it.
    static bool trayAvailable();
    // Tests decide whether a tray is there; an empty value asks the system again.
    static void setTrayAvailable(std::optional<bool> available);

signals:
    // SaveOnExit is about to save the pages.
    void savingOnExit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PIMcenter1Click();
    void Minimizetotray1Click();
    void oday1Click();
    void quovaCalendar1Click();
    void quovaContacts1Click();
    void Notebook1Click();
    void Settings1Click();
    void Help1Click();
    void ips1Click();
    void About1Click();
    void Search1Click();
    void Exit1Click();
    void SaveOnExit();
    // At the first paint, before the tip of the day: offers back the unsaved work a crashed run left behind. Asked
    // once, over this window.
    void OfferLeftOverWork();
    // The personal database was found damaged while the program runs: nothing more is written into it; the user is
    // told and offered a new database (with the rows that can still be read), after which the program ends.
    void DatabaseDamaged();

    void FormCreate();
    void FormPaint();
    void FormClose(QCloseEvent* event);
    void createTrayMenu();
    void addSearchToPageMenus();
    void searchResultChosen(const SearchResult& result);
    // The tray item's caption follows whether there is a tray to hide in.
    void updateTrayItems();
    // Opens the tray menu below the current page tab, its first item selected.
    void popTrayFromKeyboard();
    bool createPages();
    void removeHelp();
    void advanceSplash(int n);
    void hideToTray();
    void showPage(QWidget* tab);
    template <typename PageType, typename Init> bool addPageLater(PageType*& page, QWidget* tab, Init init);
    // Fills the page of that tab when it waits to be filled.
    void fillPage(QWidget* tab);
    void watchDatabase();
    // The account's sync with its server: by the clock and at start as its settings say; the tray's hint tells how
    // the last one went.
    void startSyncing();
    void syncBeforeExit();
    // Ends the program without saving the pages into a database that has been replaced.
    void endAfterDamage();

    QTabWidget* pgMainToolBar = nullptr;
    QWidget* tabCalendar = nullptr;
    QWidget* tabContacts = nullptr;
    QWidget* tabNotebook = nullptr;
    QWidget* tabSettings = nullptr;
    QWidget* tabHelp = nullptr;
    QSystemTrayIcon* trayMain = nullptr;
    QMenu* popTray = nullptr;
    QAction* PIMcenter1 = nullptr;
    QAction* Minimizetotray1 = nullptr;
    QAction* oday1 = nullptr;
    QMenu* PIMcenter2 = nullptr;
    QAction* quovaCalendar1 = nullptr;
    QAction* quovaContacts1 = nullptr;
    QAction* Notebook1 = nullptr;
    QAction* Settings1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* ips1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Search1 = nullptr;

    TfCalendar* fCalendar = nullptr;
    TfContacts* fContacts = nullptr;
    TfNotebook* fNotebook = nullptr;
    TfSettings* fSettings = nullptr;
    TfHelp* fHelp = nullptr;

    TfrmSplash* splash_;
    bool exiting_ = false;
    bool firstPaintDone_ = false;
    bool leftOverOffered_ = false;
    TfrmTips* tips_ = nullptr;
    TfrmAbout* about_ = nullptr;
    TfrmSearch* search_ = nullptr;
    TDamageWatch* damageWatch_ = nullptr;
    davsync::SyncRunner* syncRunner_ = nullptr;
    bool damageOffered_ = false;
    QHash<QWidget*, std::function<void()>> pendingPages_; // pages filled when their tab is first shown
};
