// The tip of the day and the about dialog, driven with real clicks and keys on shown dialogs. Every test runs in a
// fresh program folder, so "Setting.dat" is whatever the test wrote there. Links and messages go to hooks: no
// browser starts and no message box waits for an answer.

#include "Heard.h"
#include "Messages.h"
#include "Parts.h"
#include "TestSupport.h"
#include "app/UrlOpener.h"
#include "app/frm_About.h"
#include "app/frm_Tips.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// The tips as the user must read them, spelling included; kept apart from the dialog so that a slip in either
// shows up.
const QStringList Tips = {
    QStringLiteral("Welcome for using Tessaly! It is a powerful PIM software based on Biorhythm Analyse Technology! "
                   "Here is some tips for you..."),
    QStringLiteral("Right click is widely used in Tessaly!"),
    QStringLiteral("Double click on the Calendar will display your Biorhythm Status on that day!"),
    QStringLiteral("Double click on your tasks to edit it."),
    QStringLiteral("Click the button on the top of your tasks to display the detailed task information."),
    QStringLiteral("Click on the [Biorhythm] tab to display your Monthly Biorhythm Chart."),
    QStringLiteral("Click on the [Category] or [Group] button on the bottom left in your main screen to manage the "
                   "categories of your tasks or the groups of your contacts."),
    QStringLiteral("Change the order of Groups of your contacts by drag&drop them in the Group Manage screen."),
    QStringLiteral("You can drag a Person from your Contacts List to your Groups List to change the group of your "
                   "contact information."),
    QStringLiteral("Quickly locate a name in your Contacts list by keying the first few characters."),
    QStringLiteral("Double click on the contact information items is a short cut to edit it!"),
    QStringLiteral("We are adding many new features to it every day! It will be your best PIM software. It will be "
                   "your best assistant!"),
};

// Marks a row whose "Setting.dat" does not exist.
const QByteArray NoFile = QByteArrayLiteral("<no file>");

} // namespace

// Qt Test calls initTestCase() once, then init() before each data row, the test slot itself, and
// cleanupTestCase() at the end. A slot whose name ends in _data fills the table for the slot
// without that ending, and QFETCH reads the columns back by name and type, so the two must be
// changed together. The hooks put in by initTestCase() collect into opened_ and messages_, which
// init() empties, so a test can compare them with exactly what it caused.
class TestTipsAbout : public QObject {
    Q_OBJECT

private:
    // The name is joined on directly, so this gives the right path only while programFolder() ends
    // in a separator. It is worked out at each call because init() moves the program folder.
    QString settingsPath() const { return store::programFolder() + QStringLiteral("Setting.dat"); }

    // Puts the start state on disk; call it before making the dialog, whose constructor reads the
    // file. Empty contents still create an empty file, which is a different case from NoFile. The
    // QVERIFY returns from this helper alone: the row is marked as failed, but the calling test
    // runs on.
    void writeSettings(const QByteArray& contents) {
        if (contents == NoFile)
            return;
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // The index of the tip the dialog shows, read back from its text.
    static int shownTip(const TfrmTips& dialog) {
        // Gives -1 when the text is not exactly one of the expected tips, so a comparison with an
        // index also checks the spelling.
        return Tips.indexOf(dialog.findChild<QLabel*>(QStringLiteral("lblTips"))->text());
    }

    // Replaced in init() for each row; replacing it destroys the previous QTemporaryDir, which
    // deletes that folder with all it holds.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TdatMain> data_;
    // The URLs passed to the opener hook in the current row, in the order they came.
    QList<QUrl> opened_;
    QList<skin::Message> messages_;

    // The tips or the about dialog, shown.
    static std::unique_ptr<QDialog> shown(const QString& dialog) {
        // Whatever is not "tips" gives the about dialog. The caller owns the window, so it is
        // destroyed even when a failed check leaves the test early. Tests that need members of
        // TfrmTips, such as showAtStart(), make the dialog themselves.
        std::unique_ptr<QDialog> window;
        if (dialog == QLatin1String("tips"))
            window = std::make_unique<TfrmTips>();
        else
            window = std::make_unique<TfrmAbout>();
        // show() returns at once, where exec() would sit in its own event loop until the dialog
        // closed. The window may not be on screen yet, so callers wait for it to be exposed before
        // they click.
        window->show();
        return window;
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        // The skin's font decides whether texts fit their boxes.
        skin::applySkin(*qApp);
        data_ = std::make_unique<TdatMain>();
        testsupport::recordMessages(messages_);
        // The hook holds a pointer to this object, which is why cleanupTestCase() takes it out
        // again before the object goes.
        app::setUrlOpener([this](const QUrl& url) {
            opened_.append(url);
            return true;
        });
    }

    void cleanupTestCase() {
        app::setUrlOpener({});
        testsupport::stopRecordingMessages();
        store::setProgramFolder(QString());
    }

    // The new folder must be set as the program folder before the test body runs, since both
    // settingsPath() and the dialogs' settings depend on it. Clearing the lists here keeps a link
    // or message of one row from being counted in the next.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        store::setProgramFolder(folder_->path());
        opened_.clear();
        messages_.clear();
    }

    // Every control the Tab key reaches has a name a screen reader can say.
    void everyControlHasAName_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("controls");
        // There is no settings file, so the dialog opens on tip 0 with btnPre disabled, and Tab
        // passes over a disabled button. That leaves chkShow, btnNext and btnClose.
        QTest::newRow("tips") << "tips" << 3;
        QTest::newRow("about") << "about" << 1;
    }

    void everyControlHasAName() {
        QFETCH(QString, dialog);
        QFETCH(int, controls);
        const std::unique_ptr<QDialog> window = shown(dialog);
        // Fails after a timeout if the window never appears.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        testsupport::verifyEveryControlNamed(window.get(), controls);
    }

    void layout_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        // An empty text means that the caption is not compared. It suits the panel and the
        // pictures, and also constlegal, whose wording is checked in heard(). An empty hint, in
        // contrast, is compared: the control must have no tool tip.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // Positions count from the top left of the control's parent widget, not from the screen.
        QTest::addColumn<QRect>("geometry");

        // An empty name is the dialog itself: its caption and client size.
        QTest::newRow("tips") << "tips"
                              << ""
                              << "Tessaly - Tip of the day"
                              << "" << QRect(0, 0, 415, 225);
        QTest::newRow("palTips") << "tips"
                                 << "palTips"
                                 << ""
                                 << "" << QRect(24, 24, 369, 137);
        QTest::newRow("imgTips") << "tips"
                                 << "imgTips"
                                 << ""
                                 << "" << QRect(16, 16, 32, 32);
        QTest::newRow("lblTips") << "tips"
                                 << "lblTips" << Tips[0] << "" << QRect(64, 56, 281, 65);
        QTest::newRow("chkShow") << "tips"
                                 << "chkShow"
                                 << "Show tips at every start"
                                 << "" << QRect(24, 176, 153, 17);
        QTest::newRow("btnPre") << "tips"
                                << "btnPre"
                                << "<<"
                                << "Previous tip" << QRect(216, 176, 41, 25);
        QTest::newRow("btnNext") << "tips"
                                 << "btnNext"
                                 << ">>"
                                 << "Next tip" << QRect(264, 176, 41, 25);
        // The ampersand marks the shortcut letter and is part of what text() returns, so it
        // belongs here; the name expected in heard_data() has none.
        QTest::newRow("btnClose") << "tips"
                                  << "btnClose"
                                  << "&Close"
                                  << "Close" << QRect(320, 176, 57, 25);
        QTest::newRow("about") << "about"
                               << ""
                               << "Tessaly - About"
                               << "" << QRect(0, 0, 296, 319);
        // The picture starts 32 pixels left of its parent's edge. Qt clips a child to its parent,
        // so that strip stays hidden; the negative value is the expected one.
        QTest::newRow("imgAbout") << "about"
                                  << "imgAbout"
                                  << ""
                                  << "" << QRect(-32, 0, 402, 84);
        QTest::newRow("constVersion") << "about"
                                      << "constVersion"
                                      << "Version: 0.2.2 (Build 530)"
                                      << "" << QRect(72, 96, 153, 13);
        QTest::newRow("linkEmail") << "about"
                                   << "linkEmail"
                                   << "support@tessaly.example"
                                   << "Send us email" << QRect(112, 128, 168, 13);
        QTest::newRow("linkWebsite") << "about"
                                     << "linkWebsite"
                                     << "www.tessaly.example"
                                     << "Visit our website" << QRect(112, 146, 168, 13);
        QTest::newRow("linkForum") << "about"
                                   << "linkForum"
                                   << "forum.tessaly.example"
                                   << "Tech support" << QRect(112, 164, 168, 13);
        QTest::newRow("constlegal") << "about"
                                    << "constlegal"
                                    << ""
                                    << "" << QRect(16, 256, 171, 40);
        QTest::newRow("btnOk") << "about"
                               << "btnOk"
                               << "&OK"
                               << "" << QRect(200, 272, 75, 25);
    }

    void layout() {
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(QRect, geometry);

        const std::unique_ptr<QDialog> window = shown(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // findChild() searches below the window and cannot return the window itself, so the
        // dialog's own row is handled apart and ends here.
        if (name.isEmpty()) {
            QCOMPARE(window->windowTitle(), text);
            QCOMPARE(window->size(), geometry.size());
            // Equal limits mean that the user cannot resize the dialog, which the fixed positions
            // in the table rely on.
            QCOMPARE(window->minimumSize(), window->maximumSize());
            return;
        }
        auto* widget = window->findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->toolTip(), hint);
        if (!text.isEmpty()) {
            // The first branch covers push buttons and the check box alike. Any other row with a
            // text has to name a QLabel, because the result of the second cast is used without a
            // test.
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                QCOMPARE(button->text(), text);
            else
                QCOMPARE(qobject_cast<QLabel*>(widget)->text(), text);
        }
        // Asks how tall the wrapped text would be at the label's present width. With lblTips, 281
        // wide, more than 65 pixels would mean that the last line is cut off. Labels without word
        // wrap are left out, since text too long for them grows in width and not in height.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), "the text does not fit its box");
    }

    // A screen reader hears what each control shows as its name, kept in step as the tips change, and its hint as
    // its description; pictures are named by what they show, symbol buttons by what they do.
    void heard_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("steps"); // clicks on ">>" before listening
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");

        QTest::newRow("first tip") << "tips"
                                   << "lblTips" << 0 << Tips[0] << "";
        // Two clicks lead from tip 0 to tip 2, so this row fails if the name is set once at the
        // start and not renewed with the text.
        QTest::newRow("third tip") << "tips"
                                   << "lblTips" << 2 << Tips[2] << "";
        QTest::newRow("constTips") << "tips"
                                   << "constTips" << 0 << "Tips..."
                                   << "";
        QTest::newRow("imgTips") << "tips"
                                 << "imgTips" << 0 << "Light bulb"
                                 << "";
        QTest::newRow("chkShow") << "tips"
                                 << "chkShow" << 0 << "Show tips at every start"
                                 << "";
        // One step first, because btnPre is disabled on tip 0 and should be listened to while it
        // can be used.
        QTest::newRow("btnPre") << "tips"
                                << "btnPre" << 1 << "Previous tip"
                                << "Previous tip";
        QTest::newRow("btnNext") << "tips"
                                 << "btnNext" << 0 << "Next tip"
                                 << "Next tip";
        QTest::newRow("btnClose") << "tips"
                                  << "btnClose" << 0 << "Close"
                                  << "Close";
        QTest::newRow("imgAbout") << "about"
                                  << "imgAbout" << 0 << "Tessaly"
                                  << "";
        QTest::newRow("constVersion") << "about"
                                      << "constVersion" << 0 << "Version: 0.2.2 (Build 530)"
                                      << "";
        QTest::newRow("constEmail") << "about"
                                    << "constEmail" << 0 << "Email:"
                                    << "";
        QTest::newRow("linkEmail") << "about"
                                   << "linkEmail" << 0 << "support@tessaly.example"
                                   << "Send us email";
        QTest::newRow("linkWebsite") << "about"
                                     << "linkWebsite" << 0 << "www.tessaly.example"
                                     << "Visit our website";
        QTest::newRow("linkForum") << "about"
                                   << "linkForum" << 0 << "forum.tessaly.example"
                                   << "Tech support";
        QTest::newRow("constlegal") << "about"
                                    << "constlegal" << 0
                                    << "Copyright \u00A9 2026 the Tessaly authors. All rights reserved."
                                    << "";
        // The button's text is "&OK"; the shortcut mark must not reach the spoken name.
        QTest::newRow("btnOk") << "about"
                               << "btnOk" << 0 << "OK"
                               << "";
    }

    void heard() {
        QFETCH(QString, dialog);
        QFETCH(QString, control);
        QFETCH(int, steps);
        QFETCH(QString, name);
        QFETCH(QString, description);

        const std::unique_ptr<QDialog> window = shown(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Every row starts on tip 0, as there is no settings file, so steps is also the index of
        // the tip shown afterwards.
        for (int i = 0; i < steps; ++i)
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnNext")), Qt::LeftButton);

        auto* widget = window->findChild<QWidget*>(control);
        QVERIFY2(widget != nullptr, qPrintable(control));
        // A label that shows text is named by it; the check box is named by its caption through Qt.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->pixmap().isNull())
            QCOMPARE(label->text(), name);
        // Labels reach the else branch too: one with text has both its text and its accessible
        // name compared, so the two cannot drift apart. For the check box the text stands in for
        // the accessible name property, which this test does not look at.
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            QCOMPARE(box->text(), name);
        else
            QCOMPARE(widget->accessibleName(), name);
        // One expected value serves both the description and the tool tip, so a hint changed in
        // just one of these places fails here.
        QCOMPARE(widget->accessibleDescription(), description);
        QCOMPARE(widget->toolTip(), description);
        // This is the helper in testsupport, not this slot of the same name. It must give the name
        // and then the description, with an empty string where there is no hint. The extra
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(testsupport::heard(widget), (QStringList{name, description}));
    }

    void stepping_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("clicks"); // p = "<<", n = ">>"
        QTest::addColumn<int>("shown");

        QTest::newRow("back on the first tip is refused") << 0 << "p" << 0;
        QTest::newRow("forward from the first tip") << 0 << "n" << 1;
        QTest::newRow("forward on the last tip is refused") << 11 << "n" << 11;
        QTest::newRow("back from the last tip") << 11 << "p" << 10;
        // Eleven steps reach the last tip from tip 0; the clicks beyond them land on a disabled
        // button and must change nothing. The next row does the same in the other direction.
        QTest::newRow("through to the end and no further") << 0 << "nnnnnnnnnnnnnn" << 11;
        QTest::newRow("back to the start and no further") << 11 << "pppppppppppppp" << 0;
        // Runs 5, 4, 5, 6, 5, 6.
        QTest::newRow("to and fro in the middle") << 5 << "pnnpn" << 6;
    }

    void stepping() {
        QFETCH(int, start);
        QFETCH(QString, clicks);
        QFETCH(int, shown);

        // The file sets the tip to start from, so a row can begin at the last tip without clicking
        // through the others.
        writeSettings(QStringLiteral("[Tips]\nCurrent=%1\nEnabled=1\n").arg(start).toUtf8());
        TfrmTips dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Checked before any click, so that a start index that was not read is not mistaken for a
        // stepping error.
        QCOMPARE(shownTip(dialog), start);
        auto* btnPre = testsupport::part<QPushButton>(&dialog, "btnPre");
        auto* btnNext = testsupport::part<QPushButton>(&dialog, "btnNext");
        auto* lblTips = testsupport::part<QLabel>(&dialog, "lblTips");
        for (QChar click : clicks) {
            QTest::mouseClick(click == QLatin1Char('p') ? btnPre : btnNext, Qt::LeftButton);
            const int now = shownTip(dialog);
            // Without this check an unknown text would slip through: -1 differs from both 0 and
            // 11, so the two comparisons below would merely expect both buttons to be enabled.
            QVERIFY(now >= 0);
            // Holds after each click, not just at the end: "<<" is off on tip 0 alone and ">>" on
            // tip 11 alone.
            QCOMPARE(btnPre->isEnabled(), now != 0);
            QCOMPARE(btnNext->isEnabled(), now != 11);
            // Repeated for each tip passed, since their lengths differ and layout() measures the
            // first one only.
            QVERIFY2(lblTips->heightForWidth(lblTips->width()) <= lblTips->height(), "the tip does not fit its box");
        }
        QCOMPARE(shownTip(dialog), shown);
        QVERIFY(dialog.isVisible());
    }

    void readSettings_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("checked");

        // With nothing to read, the dialog falls back to the first tip and to showing tips at
        // every start.
        QTest::newRow("no file") << NoFile << 0 << true;
        QTest::newRow("both keys") << QByteArray("[Tips]\nCurrent=5\nEnabled=0\n") << 5 << false;
        // Windows line ends and the other order of the keys make no difference.
        QTest::newRow("last tip, on") << QByteArray("[Tips]\r\nEnabled=1\r\nCurrent=11\r\n") << 11 << true;
        QTest::newRow("Enabled missing") << QByteArray("[Tips]\nCurrent=7\n") << 7 << true;
        QTest::newRow("Current missing") << QByteArray("[Tips]\nEnabled=0\n") << 0 << false;
        QTest::newRow("other section only") << QByteArray("[Other]\nCurrent=4\nEnabled=0\n") << 0 << true;
        QTest::newRow("empty file") << QByteArray() << 0 << true;
        // Valid indexes run from 0 to 11. One past the end goes back to 0 and is not pulled in to
        // 11, while Enabled from the same file still counts: each key falls back on its own.
        QTest::newRow("Current past the end") << QByteArray("[Tips]\nCurrent=12\nEnabled=0\n") << 0 << false;
        QTest::newRow("Current negative") << QByteArray("[Tips]\nCurrent=-1\n") << 0 << true;
        QTest::newRow("words for numbers") << QByteArray("[Tips]\nCurrent=five\nEnabled=maybe\n") << 0 << true;
        // Without the closing bracket no [Tips] section begins, so the well-formed keys below it
        // must not be taken.
        QTest::newRow("broken section header") << QByteArray("[Tips\nCurrent=5\nEnabled=0\n") << 0 << true;
        // The length is given because the data starts with a zero byte, at which a QByteArray made
        // from a plain C string would end.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[=\n\x01\x02\n=", 11) << 0 << true;
    }

    void readSettings() {
        QFETCH(QByteArray, contents);
        QFETCH(int, shown);
        QFETCH(bool, checked);

        writeSettings(contents);
        // Not shown here: the constructor alone must have read the file and set the check box and
        // both buttons.
        TfrmTips dialog;
        QCOMPARE(shownTip(dialog), shown);
        QCOMPARE(dialog.showAtStart(), checked);
        QCOMPARE(testsupport::part<QCheckBox>(&dialog, "chkShow")->isChecked(), checked);
        QCOMPARE(testsupport::part<QPushButton>(&dialog, "btnPre")->isEnabled(), shown != 0);
        QCOMPARE(testsupport::part<QPushButton>(&dialog, "btnNext")->isEnabled(), shown != 11);
    }

    void closeWrites_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("how"); // "click", or a key pressed on the named control
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("enabled");

        // No file means tip 0 with the box checked; five steps and one toggle give 5 and off.
        QTest::newRow("new file, Close clicked") << NoFile << 5 << true << "click" << 5 << false;
        // Starts at 2 with the box off; three steps give 5, and the toggle turns it on.
        QTest::newRow("Enter on the check box")
            << QByteArray("[Tips]\nCurrent=2\nEnabled=0\n") << 3 << true << "enter:chkShow" << 5 << true;
        // Enter with the focus on ">>" must act as closing and not as a click on that button, so
        // the index stays at 2 and is not saved as 3.
        QTest::newRow("Enter on >> closes, no step")
            << QByteArray("[Tips]\nCurrent=2\nEnabled=1\n") << 0 << false << "enter:btnNext" << 2 << true;
        // Unreadable contents count as no settings, so eleven steps from tip 0 reach 11 with the
        // box still on. Closing with Esc saves as well, and replaces the damaged contents with a
        // file that can be read. The length is again given because of the leading zero byte.
        QTest::newRow("Esc over a damaged file")
            << QByteArray("\x00\xff[Tips\n==\x01", 11) << 11 << false << "esc:btnPre" << 11 << true;
    }

    void closeWrites() {
        QFETCH(QByteArray, contents);
        QFETCH(int, steps);
        QFETCH(bool, toggle);
        QFETCH(QString, how);
        QFETCH(int, current);
        QFETCH(bool, enabled);

        writeSettings(contents);
        // With no mask at all a file would be made readable and writable by everyone; this one stays private.
        const mode_t oldMask = ::umask(0);
        // The mask belongs to the whole process, and a failed QCOMPARE returns from the test at
        // once; the guard puts the old mask back on every way out.
        const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
        {
            // The dialog lives in its own block, so it is closed and destroyed before the file is
            // examined.
            TfrmTips dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            for (int i = 0; i < steps; ++i)
                QTest::mouseClick(testsupport::part<QPushButton>(&dialog, "btnNext"), Qt::LeftButton);
            if (toggle)
                QTest::mouseClick(testsupport::part<QCheckBox>(&dialog, "chkShow"), Qt::LeftButton);
            QCOMPARE(dialog.showAtStart(), enabled);

            if (how == QLatin1String("click")) {
                QTest::mouseClick(testsupport::part<QPushButton>(&dialog, "btnClose"), Qt::LeftButton);
            } else {
                // "enter:chkShow" splits into the key and the name of the control that gets it; a
                // row other than "click" needs both halves.
                const QStringList parts = how.split(QLatin1Char(':'));
                auto* target = dialog.findChild<QWidget*>(parts[1]);
                QVERIFY(target != nullptr);
                target->setFocus();
                QTest::keyClick(target, parts[0] == QLatin1String("esc") ? Qt::Key_Escape : Qt::Key_Return);
            }
            QVERIFY(!dialog.isVisible());
            // The closed dialog still holds its text, so this shows whether the closing key also
            // took a step.
            QCOMPARE(shownTip(dialog), current);
        }
        QVERIFY(messages_.isEmpty());
        // On Unix, Qt reports the rights of the current user next to those of the owner. With the
        // user bits masked out, read and write for the owner must be all that remains; a bit for
        // group or others fails the comparison. In the rows with contents the file existed before
        // the mask was cleared, so there the check covers a file that was saved over.
        QCOMPARE(QFileInfo(settingsPath()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        // A separate QSettings reads the file from disk, so the check does not rest on the
        // dialog's own reading.
        QSettings written(settingsPath(), QSettings::IniFormat);
        QCOMPARE(written.status(), QSettings::NoError);
        // Compared as strings to fix the stored form: Enabled has to be "1" or "0", where "true"
        // would fail.
        QCOMPARE(written.value(QStringLiteral("Tips/Current")).toString(), QString::number(current));
        QCOMPARE(written.value(QStringLiteral("Tips/Enabled")).toString(), QString::number(enabled ? 1 : 0));

        // The next opening starts where this one ended.
        TfrmTips again;
        QCOMPARE(shownTip(again), current);
        QCOMPARE(again.showAtStart(), enabled);
    }

    void otherSectionsKept() {
        // Saving may touch the [Tips] keys alone. One step takes Current from 1 to 2, which proves
        // that a save took place, while Left in the foreign section must still be 40.
        writeSettings("[Window]\nLeft=40\n\n[Tips]\nCurrent=1\nEnabled=1\n");
        {
            TfrmTips dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::mouseClick(testsupport::part<QPushButton>(&dialog, "btnNext"), Qt::LeftButton);
            QTest::mouseClick(testsupport::part<QPushButton>(&dialog, "btnClose"), Qt::LeftButton);
        }
        QSettings written(settingsPath(), QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("Window/Left")).toString(), QStringLiteral("40"));
        QCOMPARE(written.value(QStringLiteral("Tips/Current")).toString(), QStringLiteral("2"));
    }

    // At start-up the main window makes the dialog and drops it unshown when the choice is off: nothing is written.
    void droppedUnshownWritesNothing() {
        writeSettings("[Tips]\nCurrent=3\nEnabled=0\n");
        // The lambda is called on the spot, and its QFile closes when it returns, so the file is
        // not held open while the dialog runs.
        const QByteArray before = [this] {
            QFile file(settingsPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        {
            TfrmTips dialog;
            QVERIFY(!dialog.showAtStart());
        }
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte: writing the same values back in another layout would fail too.
        QCOMPARE(file.readAll(), before);

        // The same again without a file: making and dropping the dialog must not create one.
        QVERIFY(QFile::remove(settingsPath()));
        { TfrmTips dialog; }
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void unwritableSettings() {
        // A folder under the file's own name can be neither read nor written as a file. Unlike
        // taking away write permission, this also works when the tests run as root.
        QVERIFY(QDir().mkpath(settingsPath()));
        TfrmTips dialog;
        QCOMPARE(shownTip(dialog), 0);
        QVERIFY(dialog.showAtStart());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(testsupport::part<QPushButton>(&dialog, "btnClose"), Qt::LeftButton);
        // A failed save is reported but does not keep the dialog open.
        QVERIFY(!dialog.isVisible());
        // The count comes first because the next lines index the list, and because the failure
        // must be reported once, not once for each key.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].kind, skin::MessageKind::Error);
        QVERIFY(messages_[0].text.contains(QStringLiteral("Setting.dat")));
    }

    void aboutLinks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QUrl>("url");

        QTest::newRow("email") << "linkEmail" << QUrl(QStringLiteral("mailto:support@tessaly.example"));
        // The label shows the bare host, while the opener must get a full URL. The slash at the
        // end matters, as QUrl treats an empty path and "/" as different.
        QTest::newRow("website") << "linkWebsite" << QUrl(QStringLiteral("https://www.tessaly.example/"));
        QTest::newRow("forum") << "linkForum" << QUrl(QStringLiteral("https://forum.tessaly.example/"));
    }

    void aboutLinks() {
        QFETCH(QString, name);
        QFETCH(QUrl, url);

        TfrmAbout dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* link = dialog.findChild<QLabel*>(name);
        QVERIFY(link != nullptr);

        const QColor blue(0, 64, 128);
        QCOMPARE(link->palette().color(QPalette::WindowText), blue);
        // The event is sent straight to the label, so the colour change does not depend on where
        // the real mouse pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(link, &enter);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QCOMPARE(link->palette().color(QPalette::WindowText), blue);

        // The point lies inside the label, which is 13 pixels high.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 6));
        QCOMPARE(opened_, QList<QUrl>{url});

        // A press that is dragged off the link before release opens nothing.
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 6));
        // Twenty pixels below the lower edge, yet still sent to the link, as Qt does for the
        // widget that took the press. The link therefore has to look at the position itself.
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(3, link->height() + 20));
        QCOMPARE(opened_.size(), 1);

        // From the keyboard: Enter on the focused link opens it and leaves the dialog open.
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return);
        // The list now holds the mouse click and the key press, and nothing from the dragged press
        // between them.
        QCOMPARE(opened_, (QList<QUrl>{url, url}));
        // Enter sent to the dialog accepts it, as aboutCloses() shows, so the link must keep the
        // key and not pass it on.
        QVERIFY(dialog.isVisible());
    }

    void aboutCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");

        // The enum values are cast because the column is declared as int, and a value of another
        // type would not match it.
        QTest::newRow("OK clicked") << "click" << int(QDialog::Accepted);
        QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
        QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
    }

    void aboutCloses() {
        QFETCH(QString, how);
        QFETCH(int, result);

        TfrmAbout dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* btnOk = testsupport::part<QPushButton>(&dialog, "btnOk");
        // The keys go to the dialog and not to btnOk: Enter has to reach OK as the default button,
        // and Esc has to reject.
        if (how == QLatin1String("click"))
            QTest::mouseClick(btnOk, Qt::LeftButton);
        else
            QTest::keyClick(&dialog, how == QLatin1String("esc") ? Qt::Key_Escape : Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
        // Closing in any of the three ways must not set off a link.
        QVERIFY(opened_.isEmpty());
    }
};

// Makes the QApplication that initTestCase() reaches through qApp, then runs the slots. The moc
// file included after it is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestTipsAbout)
#include "tst_tipsabout.moc"
