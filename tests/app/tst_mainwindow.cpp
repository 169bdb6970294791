// Start-up, the splash, the main window with its tabs, the tray menu, hiding and exit.

#include "app/Seed.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/frame_Help.h"
#include "app/frame_Settings.h"
#include "app/frm_About.h"
#include "app/frm_Account.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "app/frm_Splash.h"
#include "app/frm_Tips.h"
#include "calendar/frame_Calendar.h"
#include "notebook/NoteStore.h"
#include "skin/ImageList.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include "Messages.h"
#include "Modal.h"
#include "Parts.h"
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "store/Password.h"
#include "store/Paths.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace skin;
using namespace store;
using testsupport::setTipsAtStart;

using testsupport::command;
using testsupport::part;

namespace {
// The main window's parts, by their names.
QTabWidget* pages(const TfrmMain& main) {
    return part<QTabWidget>(&main, "pgMainToolBar");
}
// Looks below the tab widget by name and not among its tabs, so a page that was left out of the
// tabs is still found; fiveTabsFit() and unusableHelpFile() use this for the help page.
QWidget* tab(const TfrmMain& main, const char* name) {
    return part(pages(main), name);
}
QMenu* trayMenu(const TfrmMain& main) {
    return part<QMenu>(&main, "popTray");
}
QAction* trayAction(const TfrmMain& main, const char* name) {
    return part<QAction>(&main, name);
}
QSystemTrayIcon* trayIcon(const TfrmMain& main) {
    return part<QSystemTrayIcon>(&main, "trayMain");
}

// Goes through all top-level windows and not just the active modal one, because during the
// recovery question another window may be the modal one. Hidden windows are listed there too,
// hence the check. Null means that no tips are on screen.
TfrmTips* visibleTips() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* tips = qobject_cast<TfrmTips*>(w); tips != nullptr && tips->isVisible())
            return tips;
    return nullptr;
}
} // namespace

// init() gives each test its own program folder and a data module with no current account. Most
// tests then call logIn() and build the main window, directly or through the start-up functions,
// and drive it with command(), which triggers an action by its name. Windows are locals of the
// tests, so they are gone before cleanup() destroys the data module.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TdatMain> data;
    // The texts of the messages shown, as the recorder set in init() collects them. Tests that set
    // a hook or a recorder of their own collect theirs elsewhere.
    QStringList messages;

    // Stands in for the login dialog: makes a seeded database in the test's folder, adds the
    // account that points to it, and marks the user as logged in. The database comes first, so the
    // account never names a file that does not exist. loginAtStartOpensMainWindow() types this
    // same name and password.
    void logIn() {
        const QString file = dir->filePath(QStringLiteral("Default.dat"));
        data->CreateUserDatabase(file, seedPersonalDatabase);
        data->AddAccount(QStringLiteral("Ann"), file, QDate(1980, 1, 1), hashPassword(QStringLiteral("pw")));
        data->LoggedIn = true;
    }

    // Lies beside the test program and not in the test's temporary folder, so it outlives that
    // folder; cleanup() has to remove it, or the next test would find a help page it did not ask
    // for.
    static QString helpFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Help.exe"); }

    // Separators become "-", so one comparison covers the items, their order and their grouping. A
    // submenu counts as a single item, and the shortcut marks stay in the text.
    static QStringList trayItems(QMenu* menu) {
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return items;
    }

private slots:
    void initTestCase() { applySkin(*qApp); }

    // The recorder is set before anything else, so a message from the making of the data module
    // would be kept as well. The program folder is entered before the module is made.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        messages.clear();
        testsupport::recordMessages(messages);
        testsupport::enterProgramFolder(dir->path());
        data = std::make_unique<TdatMain>();
        data->ClearCurrentAccount();
    }

    // The data module goes before the help file, so its connection is closed by the time the file
    // is removed. Removing a file that was never written just returns false.
    void cleanup() {
        data.reset();
        QFile::remove(helpFile());
        testsupport::stopRecordingMessages();
        testsupport::leaveProgramFolder();
    }

    void tabsAndSplashWithoutHelp() {
        logIn();
        TfrmSplash splash;
        // The bar starts at 7, and building the main window moves it on by 340 without a help
        // page. With one it is 440, so the help page alone accounts for 100.
        QCOMPARE(splash.progressWidth(), 7);
        QCOMPARE(splash.lblProgress->text(), QString(108, QLatin1Char('-')));
        TfrmMain main(&splash);
        QCOMPARE(splash.progressWidth(), 7 + 340);
        QCOMPARE(main.windowTitle(), QStringLiteral("Tessaly"));
        QCOMPARE(main.size(), QSize(625, 416));
        QCOMPARE(pages(main)->count(), 4);
        QStringList captions;
        // The tab's position is also the index of its picture in the tool bar's image list. The
        // spaces at the end of the captions are part of the text compared.
        for (int i = 0; i < pages(main)->count(); ++i) {
            captions << pages(main)->tabText(i);
            QCOMPARE(pages(main)->tabIcon(i).pixmap(48, 32).toImage(),
                     skin::ImageLists::instance().ToolBar.pixmap(i).toImage());
        }
        QCOMPARE(captions, (QStringList{"Quova-Calendar   ", "Quova-Contacts   ", "Notebook   ", "Settings   "}));
        QCOMPARE(pages(main)->currentWidget(), tab(main, "tabCalendar"));
        QVERIFY(!trayItems(trayMenu(main)).contains(QStringLiteral("&Help topic")));
        // The calendar's timer already runs when the constructor returns, before the window is
        // shown.
        QVERIFY(part<TfCalendar>(&main, "fCalendar")->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        QCOMPARE(part<TfCalendar>(&main, "fCalendar")->findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 2000);
        QVERIFY(data->dbMain.connected());
        QCOMPARE(data->dbMain.path(), data->CurrentFilename);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(part<TfCalendar>(&main, "fCalendar")->size(), QSize(607, 343));
        qInfo() << tab(main, "tabCalendar")->size() << pages(main)->tabBar()->height();
        // The calendar page has a fixed size of 607 by 343; a smaller tab would cut it off.
        QVERIFY(tab(main, "tabCalendar")->width() >= 607 && tab(main, "tabCalendar")->height() >= 343);
    }

    void tabsAndSplashWithHelp() {
        logIn();
        {
            // The block closes the file before the main window opens it. A Help table without rows
            // is enough for the page to appear.
            SqlDatabase help;
            help.open(helpFile());
            help.exec(helpTable().createSql(QStringLiteral("Help")));
        }
        TfrmSplash splash;
        TfrmMain main(&splash);
        QCOMPARE(splash.progressWidth(), 7 + 440);
        QCOMPARE(pages(main)->count(), 5);
        QCOMPARE(pages(main)->tabText(4), QStringLiteral("Help   "));
        QVERIFY(data->dbHelp.connected());
        // The whole menu in order, with the help item that is missing when there is no help page.
        // The submenu shows here as "Tessaly &center" only; its own items are compared next.
        QCOMPARE(trayItems(trayMenu(main)),
                 (QStringList{"&Tessaly", "&Minimize to tray", "-", "Show &today", "&Find anything...", "-",
                              "Tessaly &center", "-", "&Help topic", "&Tip of the day", "&About", "E&xit"}));
        QCOMPARE(trayItems(part<QMenu>(&main, "PIMcenter2")),
                 (QStringList{"Quova-&Calendar", "Quova-&Contacts", "Quova-&Notebook", "&Settings"}));
        QCOMPARE(trayMenu(main)->defaultAction(), trayAction(main, "PIMcenter1"));
    }

    void brokenHelpFileIsLeftOut() {
        logIn();
        QFile help(helpFile());
        QVERIFY(help.open(QIODevice::WriteOnly));
        // These bytes are no database header, so the page must be left out, and without a message.
        help.write("MZ not a database");
        help.close();
        TfrmMain main;
        QCOMPARE(pages(main)->count(), 4);
        QVERIFY(messages.isEmpty());
    }

    // Minimising by the window manager or by the menu item hides the window in the tray where there is one; without a
    // tray it minimises as any window does, stays on the task bar, and the item says so.
    void minimising_data() {
        QTest::addColumn<bool>("tray");
        QTest::newRow("with a tray") << true;
        QTest::newRow("without a tray") << false;
    }

    void minimising() {
        QFETCH(bool, tray);
        // Set before the window is built, so the constructor already sees this choice.
        TfrmMain::setTrayAvailable(tray);
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The menu is opened before the item's text is read, so the test sees the wording a user
        // would see.
        trayMenu(main)->popup(main.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(trayMenu(main)->isVisible());
        QCOMPARE(trayAction(main, "Minimizetotray1")->text(),
                 tray ? QStringLiteral("&Minimize to tray") : QStringLiteral("&Minimize"));
        trayMenu(main)->hide();

        // The window manager's minimise.
        main.setWindowState(Qt::WindowMinimized);
        // The change of state is handled through events; the second round delivers what the first
        // one posts.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Qt still counts a minimised window as visible, so without a tray this stays true and
        // only isMinimized() tells the difference.
        QCOMPARE(main.isVisible(), !tray);
        command(&main, "PIMcenter1");
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());

        command(&main, "Minimizetotray1");
        QCoreApplication::processEvents();
        QCOMPARE(main.isVisible(), !tray);
        if (!tray)
            QVERIFY(main.isMinimized());
        command(&main, "PIMcenter1");
        QVERIFY(main.isVisible() && !main.isMinimized());
    }

    // A tray that comes after the start takes the menu when the window first hides in it.
    void aTrayThatComesLaterGetsTheMenu() {
        TfrmMain::setTrayAvailable(false);
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The icon must carry no menu while there is no tray. The menu is handed over later, when
        // the window hides for the first time after the tray has come.
        QCOMPARE(trayIcon(main)->contextMenu(), nullptr);
        TfrmMain::setTrayAvailable(true);
        main.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!main.isVisible());
        QCOMPARE(trayIcon(main)->contextMenu(), trayMenu(main));
    }

    // Without a tray the tray menu is reached from the keyboard too: the Menu key or Shift+F10 on a control that has
    // no menu of its own opens it below the current tab with its first item selected, announced as every popup menu
    // is, and driven with the arrows and Enter. A control with a menu of its own keeps it.
    void trayMenuFromTheKeyboard_data() {
        // Key and modifiers travel as plain integers and are cast back where the key is pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void trayMenuFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TfrmMain::setTrayAvailable(false);
        logIn();
        TfrmMain main;
        main.show();
        // Only an active window gives its controls the focus, and the key has to start from a
        // control that holds it.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QWidget* button = part(part<TfCalendar>(&main, "fCalendar"), "btnAddTask");
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(trayMenu(main)->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), trayMenu(main));
        QCOMPARE(trayMenu(main)->activeAction(), trayAction(main, "PIMcenter1"));
        QTabBar* tabs = pages(main)->tabBar();
        // The menu's corner is the bottom left of the current tab, turned into screen coordinates.
        QCOMPARE(trayMenu(main)->pos(), tabs->mapToGlobal(tabs->tabRect(tabs->currentIndex()).bottomLeft()));
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(trayMenu(main));
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("Tessaly"));
        QVERIFY(!menu->state().invisible);
        // Separators count as children too, so the number equals that of all actions.
        QCOMPARE(menu->childCount(), trayMenu(main)->actions().size());
        // The accessible name leaves out the shortcut mark: "&Tessaly" is read as "Tessaly".
        // Without a tray the second item reads "Minimize" and not "Minimize to tray".
        QCOMPARE(menu->child(0)->text(QAccessible::Name), QStringLiteral("Tessaly"));
        QVERIFY(menu->child(0)->state().focused);
        QCOMPARE(menu->child(1)->text(QAccessible::Name), QStringLiteral("Minimize"));
        // Placed on the bus as the pages' menus are.
        auto* pageMenu = part<TfCalendar>(&main, "fCalendar")->findChild<QMenu*>(QStringLiteral("popTask"));
        QVERIFY(pageMenu != nullptr);
        QAccessibleInterface* pageFace = QAccessible::queryAccessibleInterface(pageMenu);
        QCOMPARE(menu->role(), pageFace->role());
        QVERIFY(menu->parent() != nullptr);
        QCOMPARE(menu->parent()->object(), pageFace->parent()->object());

        // Down to "Minimize", Enter: the window minimises and stays.
        QTest::keyClick(trayMenu(main), Qt::Key_Down);
        QCOMPARE(trayMenu(main)->activeAction(), trayAction(main, "Minimizetotray1"));
        QTest::keyClick(trayMenu(main), Qt::Key_Return);
        QTRY_VERIFY(!trayMenu(main)->isVisible());
        // Minimised and yet visible: without a tray the window must stay on the task bar and not
        // be hidden.
        QVERIFY(main.isMinimized());
        QVERIFY(main.isVisible());
        command(&main, "PIMcenter1");

        // A text box keeps its own menu.
        command(&main, "Settings1");
        auto* edit = part<QLineEdit>(part<TfSettings>(&main, "fSettings"), "editFullname");
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // The same key on a text box must bring up some popup, but not the tray menu.
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QVERIFY(QApplication::activePopupWidget() != trayMenu(main));
        QVERIFY(!trayMenu(main)->isVisible());
        // An open popup holds the keyboard and the mouse, so it is closed before the window goes.
        QApplication::activePopupWidget()->close();
    }

    // With a tray the keys open no tray menu on the window: the tray icon carries it.
    void noTrayMenuOnTheWindowWithATray() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QWidget* button = part(part<TfCalendar>(&main, "fCalendar"), "btnAddTask");
        button->setFocus();
        // Both keys are tried, and the events are then run, so that a menu opened with a delay
        // would be caught too.
        QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
        QTest::keyClick(button, Qt::Key_Menu);
        QCoreApplication::processEvents();
        QVERIFY(!trayMenu(main)->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(trayIcon(main)->contextMenu(), trayMenu(main));
    }

    // A screen reader meets the main window as a window named "Tessaly" (a frame), not as a filler.
    void mainWindowIsAWindowToAScreenReader() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&main);
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Tessaly"));
        QCOMPARE(window->object(), &main);
        // Its pages are still found inside it.
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(pages(main));
        // The link is checked from both ends: the tabs name the window as their parent, and the
        // window lists the tabs among its children. A reader walking down and one walking up must
        // meet the same tree.
        QCOMPARE(tabs->parent()->object(), &main);
        QVERIFY(window->indexOfChild(tabs) >= 0);
    }

    // A later launch of the program brings this copy's window out of the tray, on the tab it shows, and ends without
    // waiting for the lock (which takes two seconds). Once this copy is ending it no longer comes forward.
    void aLaterLaunchBringsThisCopyForward() {
        logIn();
        // The later process is given the "data" folder as its XDG_DATA_HOME, so its own folder
        // works out to this same data/tessaly. Both copies must share it to meet at one lock.
        const QString folder = dir->filePath(QStringLiteral("data/tessaly"));
        QVERIFY(QDir().mkpath(folder));
        setProgramFolder(folder);
        // The tip of the day is modal and would hold up the start with nobody there to close it.
        setTipsAtStart(false);
        // Gives up the lock on every way out, also when a failed check returns early, so later
        // tests do not find it taken.
        const auto release = qScopeGuard([] { ReleaseSingleInstance(); });
        QVERIFY(CheckSingleInstance(QStringLiteral(TESSALY_PROGRAM), 0));
        QVERIFY(ListenForLaterLaunches(QStringLiteral(TESSALY_PROGRAM), &BringProgramForward));
        // The window is handed over to the caller, so the pointer owns it and deletes it at the
        // end of the test.
        std::unique_ptr<TfrmMain> main(ShowSplashAndMainWindow());
        QVERIFY(main != nullptr);
        // Contacts is not the tab shown at the start, so finding it later proves that the window
        // came back as it was left and not freshly opened. The window is then hidden, so there is
        // something to bring back.
        command(main.get(), "quovaContacts1");
        command(main.get(), "Minimizetotray1");
        QVERIFY(!main->isVisible());

        QProcess later;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir->filePath(QStringLiteral("data")));
        // The second process draws to no screen, so it needs no display of its own.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        later.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        later.start(QStringLiteral(TESSALY_PROGRAM), {});
        QVERIFY(later.waitForStarted());
        // Waits with this copy's event loop running. A blocking wait would keep this copy from
        // answering the later launch, which would then have to sit out the lock.
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 10000);
        const qint64 took = timer.elapsed();
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        // Waiting for the lock alone takes two seconds, so an end before 2000 ms shows that the
        // later launch got its answer from this copy.
        QVERIFY2(took < 2000, qPrintable(QStringLiteral("the later launch waited for the lock: %1 ms").arg(took)));
        QVERIFY(main->isVisible());
        QVERIFY(!main->isMinimized());
        QCOMPARE(pages(*main)->currentWidget(), tab(*main, "tabContacts"));
        QTRY_COMPARE(QApplication::activeWindow(), main.get());

        command(main.get(), "Exit1");
        // After Exit the call must refuse and leave the window hidden, so that a launch at that
        // moment does not count on a copy that is about to end.
        QVERIFY(!BringProgramForward());
        QVERIFY(!main->isVisible());
    }

    void closeHidesToTray() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // False means that the close was refused: the window hides instead and can be brought
        // back.
        QVERIFY(!main.close());
        QVERIFY(!main.isVisible());
        command(&main, "PIMcenter1");
        QVERIFY(main.isVisible());
        command(&main, "Minimizetotray1");
        QVERIFY(!main.isVisible());
        // "Show today" only says so, and leaves the window hidden.
        command(&main, "oday1");
        QCOMPARE(messages, QStringList{"Not avaliable in this version"});
        QVERIFY(!main.isVisible());
        // A page item does two things at once: it shows the hidden window and switches to its
        // page.
        command(&main, "quovaContacts1");
        QVERIFY(main.isVisible());
        QCOMPARE(pages(main)->currentWidget(), tab(main, "tabContacts"));
        command(&main, "Settings1");
        QCOMPARE(pages(main)->currentWidget(), tab(main, "tabSettings"));
    }

    // What a screen reader meets going through the pages with Tab: every control it can reach has a name.
    void everyControlTheKeyboardReachesHasAName() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        testsupport::verifyEveryControlNamed(&main, 31, pages(main)); // every page is gone through
    }

    // A login fills only the page it shows; the others fill the first time their tab shows.
    void pagesFillTheFirstTimeTheyShow() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* groups = tab(main, "tabContacts")->findChild<QTreeWidget*>();
        auto* outline = tab(main, "tabNotebook")->findChild<QTreeWidget*>(QStringLiteral("tvOutline"));
        QVERIFY(groups != nullptr && outline != nullptr);
        QCOMPARE(groups->topLevelItemCount(), 0);
        QCOMPARE(outline->topLevelItemCount(), 0);
        // The notebook works on a copy of its table, and that copy is made only when the page
        // first fills, not at login.
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("tempNote")));

        command(&main, "quovaContacts1");
        QVERIFY(groups->topLevelItemCount() > 0);
        command(&main, "Notebook1");
        QCOMPARE(outline->topLevelItemCount(), 5);
        QVERIFY(data->HasWorkingCopy(QStringLiteral("tempNote")));
        // Leaves the notebook and comes back: still 5 entries, so showing the tab again does not
        // fill the tree a second time.
        command(&main, "quovaCalendar1");
        command(&main, "Notebook1");
        QCOMPARE(outline->topLevelItemCount(), 5);
        QVERIFY(messages.isEmpty());
    }

    // Notebook changes a crashed run left are offered back once the window shows, though the notebook has not shown.
    void leftOverNotebookChangesAreOfferedAtStart() {
        logIn();
        data->ConnectUserDatabase(data->CurrentFilename);
        // Plays the crash: the working copy is begun and changed, then the table is turned back to
        // the saved Note without saving or dropping the copy. What the next start finds is a copy
        // with one unsaved note.
        notebook::beginNotebookCopy(*data);
        notebook::appendNote(*data, notebook::TopLevel, QStringLiteral("Never saved"));
        data->tbNote.close();
        data->tbNote.useTable(QStringLiteral("Note"));
        data->tbNote.open();
        TfrmMain main;
        main.show();
        // The first paint asks.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY(messages.first().endsWith(QStringLiteral("Do you want to restore them?")));
        // The hook answers Ok, which is not Yes: the changes are dropped.
        auto* outline = tab(main, "tabNotebook")->findChild<QTreeWidget*>(QStringLiteral("tvOutline"));
        // The dropped note would have been a sixth entry.
        QCOMPARE(outline->topLevelItemCount(), 5);
        QVERIFY(!notebook::notebookCopyLeftOver(*data));
    }

    // After a crash the recovery question comes first and alone, over the main window; the tip of the day waits
    // until it is answered.
    void recoveryQuestionBeforeTheTip() {
        setTipsAtStart(true);
        logIn();
        data->ConnectUserDatabase(data->CurrentFilename);
        notebook::beginNotebookCopy(*data);
        notebook::appendNote(*data, notebook::TopLevel, QStringLiteral("Never saved"));
        data->tbNote.close();
        data->tbNote.useTable(QStringLiteral("Note"));
        data->tbNote.open();

        QStringList order;
        QWidget* ownerOfQuestion = nullptr;
        bool tipsDuringQuestion = true;
        // Takes the place of the recorder set in init(). It answers Yes only to the recovery
        // question and notes the order, the active window and whether tips were already showing
        // while the question was up.
        TskMessage::setTestHook([&](const Message& m) {
            order << QStringLiteral("question");
            // The message box is placed over the active window.
            ownerOfQuestion = QApplication::activeWindow();
            tipsDuringQuestion = visibleTips() != nullptr;
            return m.text.endsWith(QStringLiteral("restore them?")) ? MessageResult::Yes : MessageResult::Ok;
        });
        QTimer poll;
        // The tips run an event loop of their own, and the start would wait in it; the timer keeps
        // firing inside that loop and dismisses them. It looks at the modal window only, so it
        // counts tips that really have the user's attention.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* tips = qobject_cast<TfrmTips*>(QApplication::activeModalWidget())) {
                order << QStringLiteral("tips");
                tips->reject();
            }
        });
        poll.start(10);
        std::unique_ptr<TfrmMain> main(ShowSplashAndMainWindow());
        QVERIFY(main != nullptr);
        // Question first, tips second, and each exactly once, since the whole list is compared.
        QTRY_COMPARE(order, (QStringList{"question", "tips"}));
        QCOMPARE(ownerOfQuestion, main.get());
        QVERIFY(!tipsDuringQuestion);
        // Answered Yes: the work is kept.
        QVERIFY(notebook::notebookCopyLeftOver(*data));
    }

    // The real question box, not the test's answer: it belongs to the main window, stands centred on it, is alone,
    // and Enter answers it.
    void recoveryQuestionStandsOverTheMainWindow() {
        setTipsAtStart(true);
        logIn();
        data->ConnectUserDatabase(data->CurrentFilename);
        notebook::beginNotebookCopy(*data);
        notebook::appendNote(*data, notebook::TopLevel, QStringLiteral("Never saved"));
        data->tbNote.close();
        data->tbNote.useTable(QStringLiteral("Note"));
        data->tbNote.open();
        // With no hook set, the real message window appears and has to be answered through the
        // keyboard.
        TskMessage::setTestHook({});
        bool tipsCame = false;
        bool tipsOverTheQuestion = false;
        QTimer poll;
        // Dismisses the tips as they come. While they are up it looks for a message window still
        // visible; the flag only ever goes from false to true, so one sighting is enough to fail
        // the test.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* tips = qobject_cast<TfrmTips*>(QApplication::activeModalWidget())) {
                tipsCame = true;
                for (QWidget* w : QApplication::topLevelWidgets())
                    tipsOverTheQuestion = tipsOverTheQuestion || (qobject_cast<MessageWindow*>(w) && w->isVisible());
                tips->reject();
            }
        });
        poll.start(10);
        // While the question is open the start may not have returned yet, and the pointer below
        // would still be null; the window is therefore looked up among the top-level ones.
        const auto mainWindow = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<TfrmMain*>(w))
                    return main;
            return static_cast<TfrmMain*>(nullptr);
        };
        std::unique_ptr<TfrmMain> main;
        // The first function makes the window come up and the second receives it once it is modal.
        // withModal() returns false if no such window was met, so a start without the question
        // fails here.
        QVERIFY(testsupport::withModal<MessageWindow>(
            [&] { main.reset(ShowSplashAndMainWindow()); },
            [&](MessageWindow* question) {
                TfrmMain* shown = mainWindow();
                QVERIFY(shown != nullptr);
                QCOMPARE(question->parentWidget(), shown);
                QCOMPARE(visibleTips(), nullptr);
                // Both centres are taken with the window frames. Odd and even sizes can put them a
                // pixel apart in each direction, hence the allowance of 2.
                const QPoint off = question->frameGeometry().center() - shown->frameGeometry().center();
                QVERIFY2(off.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
                // The keyboard is with it.
                QTRY_COMPARE(QApplication::activeWindow(), question);
                QTest::keyClick(question, Qt::Key_Return);
            }));
        // Enter is Yes: the work is kept, and the tip follows.
        QVERIFY(notebook::notebookCopyLeftOver(*data));
        QTRY_VERIFY(tipsCame);
        QVERIFY(!tipsOverTheQuestion);
    }

    // The five page tabs, help included, fit the window with their whole captions and pictures.
    void fiveTabsFit() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // There is no help file in this test, so the page exists but is not among the tabs; it is
        // added by hand with the picture and caption it would have.
        if (pages(main)->indexOf(tab(main, "tabHelp")) < 0)
            pages(main)->addTab(tab(main, "tabHelp"), skin::ImageLists::instance().ToolBar.icon(4),
                                QStringLiteral("Help"));
        QTabBar* tabs = pages(main)->tabBar();
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->font().pixelSize(), 12);
        QCoreApplication::processEvents();
        // Each tab needs the full width of its caption and another 48 for its picture, which is 48
        // wide.
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->tabRect(i).width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + 48,
                     qPrintable(tabs->tabText(i)));
        // Tabs that did not fit would run past the bar, to be reached through scroll buttons.
        QVERIFY2(tabs->tabRect(4).right() < tabs->width(), qPrintable(QString::number(tabs->tabRect(4).right())));
        QVERIFY(tabs->x() + tabs->width() <= pages(main)->width());
    }

    // Without a tray, closing the window is the tray's Exit, and the tray menu opens from the page tabs.
    void closeExitsWithoutTray() {
        TfrmMain::setTrayAvailable(false);
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTabBar* tabs = pages(main)->tabBar();
        // Emits the request that a right click on the first tab would cause, so the test does not
        // depend on how the platform sends context menu events.
        emit tabs->customContextMenuRequested(tabs->tabRect(0).center());
        QTRY_VERIFY(trayMenu(main)->isVisible());
        trayMenu(main)->hide();
        // The spy is made before the window closes, or the signal would be missed. One close must
        // save exactly once.
        QSignalSpy saving(&main, &TfrmMain::savingOnExit);
        QVERIFY(main.close());
        QCOMPARE(saving.size(), 1);
        QVERIFY(!main.isVisible());
        QVERIFY(main.exitRequested());
    }

    // With a tray, closing hides the window and ends nothing; the tabs keep no menu of their own.
    void closeHidesWithTray() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTabBar* tabs = pages(main)->tabBar();
        // The same request as without a tray, which must lead to nothing here.
        emit tabs->customContextMenuRequested(tabs->tabRect(0).center());
        QVERIFY(!trayMenu(main)->isVisible());
        QSignalSpy saving(&main, &TfrmMain::savingOnExit);
        QVERIFY(!main.close());
        QVERIFY(!main.isVisible());
        // Hiding is no exit: nothing is saved and no exit is asked for.
        QCOMPARE(saving.size(), 0);
        QVERIFY(!main.exitRequested());
    }

    // Exit chosen while the window is still being built behind the splash ends the start.
    void exitDuringTheSplash() {
        logIn();
        bool triggered = false;
        QTimer poll;
        // Fires whenever the start lets events run, and looks for the Exit action of a window that
        // may still be under construction. The flag keeps it to a single trigger.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<TfrmMain*>(w))
                    if (auto* exit = main->findChild<QAction*>(QStringLiteral("Exit1"));
                        exit != nullptr && !triggered) {
                        triggered = true;
                        exit->trigger();
                    }
        });
        poll.start(0);
        TfrmMain* main = ShowSplashAndMainWindow();
        poll.stop();
        // Without this check the test would also pass if the action was never found, for instance
        // because the start let no events run.
        QVERIFY(triggered);
        QCOMPARE(main, nullptr);
        // Neither the splash nor the half-built window may stay on screen after the start was
        // given up.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void exitEndsTheProgram() {
        logIn();
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        command(&main, "Exit1");
        QVERIFY(!main.isVisible());
    }

    void tipsAfterFirstPaint_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void tipsAfterFirstPaint() {
        QFETCH(bool, enabled);
        setTipsAtStart(enabled);
        logIn();
        int shown = 0;
        // Counts the tips that come up and dismisses them at once; does nothing while another
        // window or none is modal. Both timers of this test use it, and whichever comes second
        // finds the tips already gone.
        auto closeTips = [&] {
            if (auto* tips = qobject_cast<TfrmTips*>(QApplication::activeModalWidget())) {
                ++shown;
                tips->reject();
            }
        };
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, closeTips);
        poll.start(20);
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Gives the tip time to come after the first paint. The repaint and the second wait then
        // show that a later paint does not bring it again: the count stays at 1, or at 0 when
        // switched off.
        QTest::qWait(300);
        main.repaint();
        QTest::qWait(200);
        QCOMPARE(shown, enabled ? 1 : 0);
        // The tray item opens the tips whatever the start-up choice.
        QTimer::singleShot(50, this, closeTips);
        // The item opens the tips in a loop that returns only when they are closed, so the timer
        // that closes them is set before. The count grows by one either way: 2 with tips at the
        // start, 1 without.
        command(&main, "ips1");
        QCOMPARE(shown, enabled ? 2 : 1);
    }

    // Leaves out logIn(), so there is no account at all and the start has to ask for one.
    void firstStartAsksForAnAccount() {
        QStringList seen;
        testsupport::recordMessages(seen);
        bool dialogAfterMessage = false;
        TfrmMain* main = nullptr;
        QVERIFY(testsupport::withModal<TfrmAccount>([&] { main = StartProgram(*data); },
                                                    [&](TfrmAccount* account) {
                                                        // Exactly one message has been seen by the time the
                                                        // dialog is up, so the explanation came before it.
                                                        // Escape then declines, and the start must end with
                                                        // no window and no login.
                                                        dialogAfterMessage = seen.size() == 1;
                                                        QTest::keyClick(account, Qt::Key_Escape);
                                                    }));
        QCOMPARE(main, nullptr);
        QVERIFY(dialogAfterMessage);
        QCOMPARE(seen, QStringList{"This is the first time you use Tessaly.\r\nYou need to create a new account to "
                                   "login to the system."});
        QVERIFY(!data->LoggedIn);
    }

    void loginAtStartOpensMainWindow() {
        logIn();
        // A fresh data module plays the next start of the program: it knows the account only from
        // what logIn() stored, and the login has to go through the dialog.
        data = std::make_unique<TdatMain>();
        std::unique_ptr<TfrmMain> main;
        QVERIFY(testsupport::withModal<TfrmLogin>([&] { main.reset(StartProgram(*data)); },
                                                  [](TfrmLogin* login) {
                                                      QWidget* password = testsupport::part(login, "editPassword");
                                                      QTest::keyClicks(testsupport::part(login, "editFullname"),
                                                                       QStringLiteral("Ann"));
                                                      QTest::keyClicks(password, QStringLiteral("pw"));
                                                      QTest::keyClick(password, Qt::Key_Return);
                                                  }));
        QVERIFY(main != nullptr);
        QVERIFY(data->LoggedIn);
        QVERIFY(main->isVisible());
        QVERIFY(QApplication::topLevelWidgets().size() >= 1);
        // The splash must be destroyed and not merely hidden, since hidden windows are listed here
        // too.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(qobject_cast<TfrmSplash*>(w) == nullptr);
    }

    // The help page's two buttons open the tips and the about dialog of the main window, one at a time; the tray's
    // "Help topic" shows the page.
    void helpPageButtons() {
        logIn();
        {
            SqlDatabase help;
            help.open(helpFile());
            help.exec(helpTable().createSql(QStringLiteral("Help")));
            // One topic, so the page has something to show when it opens.
            help.exec(QStringLiteral("Insert Into Help (Id, Icon, Name, Parent) Values (1, 8, 'Welcome', -1)"));
        }
        TfrmMain main;
        QVERIFY(main.findChild<TfHelp*>(QStringLiteral("fHelp")) != nullptr);
        command(&main, "Help1");
        QCOMPARE(pages(main)->currentWidget(), tab(main, "tabHelp"));
        // The dialog runs its own event loop inside the click, so it is closed from the second
        // function; only then does the click return.
        QVERIFY(testsupport::withModal<TfrmTips>(
            [&] { QTest::mouseClick(part(part<TfHelp>(&main, "fHelp"), "btnTips"), Qt::LeftButton); },
            [](TfrmTips* tips) { tips->close(); }));
        QVERIFY(testsupport::withModal<TfrmAbout>(
            [&] { QTest::mouseClick(part(part<TfHelp>(&main, "fHelp"), "btnAbout"), Qt::LeftButton); },
            [&](TfrmAbout* about) {
                // Asked again while it is open, nothing more opens.
                command(&main, "About1");
                QCOMPARE(QApplication::activeModalWidget(), about);
                about->close();
            }));
    }

    // A help file that is missing, damaged or not a help database leaves the program without its help page, says
    // nothing, and is never changed.
    void unusableHelpFile_data() {
        // Each row is one way for the file to be unusable: no database at all, an empty file, a
        // database without the table, a table without the Text field, and a sound database cut in
        // half.
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("garbage") << QByteArray("garbage");
        QTest::newRow("empty file") << QByteArray("empty");
        QTest::newRow("no Help table") << QByteArray("no table");
        QTest::newRow("Help without Text") << QByteArray("no field");
        QTest::newRow("cut short") << QByteArray("truncated");
    }

    void unusableHelpFile() {
        QFETCH(QByteArray, kind);
        logIn();
        // These two are written as plain files. For "empty" the file is only created and stays at
        // zero bytes.
        if (kind == "garbage" || kind == "empty") {
            QFile file(helpFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "garbage")
                file.write(QByteArray(4096, 'x'));
        } else {
            {
                SqlDatabase help;
                help.open(helpFile());
                if (kind == "no table")
                    help.exec(QStringLiteral("Create Table Other (Id Integer)"));
                else if (kind == "no field")
                    help.exec(
                        QStringLiteral("Create Table Help (Id Integer, Icon Integer, Name Text, Parent Integer)"));
                else {
                    help.exec(helpTable().createSql(QStringLiteral("Help")));
                    // 200 rows of 2000 bytes make about 400,000 bytes of content, so the half that
                    // is cut off surely holds topics, while the start of the file still looks like
                    // a good database.
                    for (int i = 0; i < 200; ++i)
                        help.exec(QStringLiteral("Insert Into Help (Id, Icon, Name, Parent, Text) Values (%1, 0, "
                                                 "'Topic', -1, zeroblob(2000))")
                                      .arg(i));
                }
            }
            // Comes after the block above, so the database is closed and fully written before it
            // is halved.
            if (kind == "truncated") {
                QFile file(helpFile());
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.resize(file.size() / 2));
            }
        }
        // A hash of the whole content. If the file cannot be opened the result is empty, so a file
        // that vanished would differ from before as well.
        const auto fingerprint = [] {
            QFile file(helpFile());
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                  : QByteArray();
        };
        const QByteArray before = fingerprint();
        const QDateTime modified = QFileInfo(helpFile()).lastModified();
        {
            // The block destroys the window before the file is looked at again, so anything
            // written while it closes would show too.
            TfrmMain main;
            QCOMPARE(pages(main)->count(), 4);
            // The page itself still exists below the tab widget but was not made a tab, so its
            // index is -1.
            QCOMPARE(pages(main)->indexOf(tab(main, "tabHelp")), -1);
            QCOMPARE(main.findChild<TfHelp*>(QStringLiteral("fHelp")), nullptr);
            QVERIFY(!trayItems(trayMenu(main)).contains(QStringLiteral("&Help topic")));
            QVERIFY(trayItems(trayMenu(main)).contains(QStringLiteral("&Tip of the day")));
            QVERIFY(main.findChild<TfSettings*>(QStringLiteral("fSettings")) != nullptr);
        }
        QVERIFY(messages.isEmpty());
        QCOMPARE(fingerprint(), before);
        QCOMPARE(QFileInfo(helpFile()).lastModified(), modified);
        // SQLite keeps a file of this name beside a database while it writes to it, so one left
        // here would mean that a write was begun.
        QVERIFY(!QFileInfo::exists(helpFile() + QStringLiteral("-journal")));
    }
};

// Supplies main() with an application object that all tests of the class share; the moc output for
// the class above follows it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
