// Where dialogs and message boxes open: their frame centred on the frame of the window they belong to (the main
// window, or the dialog they were opened from), on the screen without one, inside the screen's free area; and the
// window hints that ask for a close button alone.

#include "skin/SkMessage.h"
#include "skin/Skin.h"

#include "FixedDialog.h"
#include "Modal.h"
#include "Placement.h"

#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace skin;
using Dialog = testsupport::FixedDialog;
using testsupport::centredOn;
using testsupport::describe;

namespace {

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestDialogPlacement : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> main;

    // A main window away from the screen's centre, so that a dialog centred on the screen is told apart.
    void showMain(const QRect& geometry = QRect(40, 30, 607, 343)) {
        main = std::make_unique<QWidget>();
        main->setWindowTitle(QStringLiteral("main"));
        main->setGeometry(geometry);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QCOMPARE(main->geometry(), geometry);
    }

    // Opens the dialog modally and reads its frame once it is up.
    static QRect frameWhenShown(QDialog& dialog) {
        QRect frame;
        const bool came = testsupport::withModal<QDialog>([&] { dialog.exec(); },
                                                          [&](QDialog* shown) {
                                                              frame = shown->frameGeometry();
                                                              shown->reject();
                                                          });
        return came ? frame : QRect();
    }

private slots:
    void initTestCase() { applySkin(*qApp); }

    void cleanup() {
        main.reset();
        TskMessage::setTestHook({});
    }

    void arithmetic_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("clientAt");
        const QRect screen(0, 0, 1280, 1024);
        // The frame of 302x221 round a 300x200 client stands at 253,180 on the owner's frame 100,80 609x421 (both
        // centred on 404,290): the client begins one border and one title bar further in.
        QTest::newRow("frame on frame") << QRect(100, 80, 609, 421) << QSize(300, 200) << QMargins(1, 20, 1, 1)
                                        << screen << QPoint(254, 200);
        QTest::newRow("no frame") << QRect(100, 80, 600, 400) << QSize(300, 200) << QMargins() << screen
                                  << QPoint(250, 180);
        QTest::newRow("odd sizes round down")
            << QRect(0, 0, 101, 101) << QSize(50, 50) << QMargins() << screen << QPoint(25, 25);
        QTest::newRow("kept off the right and bottom edges")
            << QRect(1000, 900, 400, 300) << QSize(300, 200) << QMargins(1, 20, 1, 1) << screen << QPoint(979, 823);
        QTest::newRow("kept off the left and top edges")
            << QRect(-300, -200, 400, 300) << QSize(300, 200) << QMargins(1, 20, 1, 1) << screen << QPoint(1, 20);
        QTest::newRow("the top-left corner of a frame larger than the area")
            << QRect(0, 0, 1280, 1024) << QSize(1400, 1100) << QMargins(2, 20, 2, 2) << screen << QPoint(2, 20);
        QTest::newRow("a free area that does not begin at 0,0")
            << QRect(0, 0, 400, 300) << QSize(300, 200) << QMargins() << QRect(100, 30, 1180, 994) << QPoint(100, 50);
        QTest::newRow("no area, no bounds")
            << QRect(-300, -200, 400, 300) << QSize(300, 200) << QMargins() << QRect() << QPoint(-250, -150);
    }

    void arithmetic() {
        QFETCH(QRect, owner);
        QFETCH(QSize, client);
        QFETCH(QMargins, margins);
        QFETCH(QRect, area);
        QFETCH(QPoint, clientAt);
        QCOMPARE(centredClientPosition(owner, client, margins, area), clientAt);
    }

    void hintsAskForACloseButtonAlone() {
        showMain();
        Dialog dialog(main.get(), 300, 200);
        const Message message{QStringLiteral("Text"), MessageKind::Information, MessageButtons::Ok};
        MessageWindow box(message, main.get());
        for (const QWidget* window : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&box)}) {
            const Qt::WindowFlags flags = window->windowFlags();
            QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
            QVERIFY(flags.testFlags(fixedDialogFlags()));
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            QVERIFY(flags.testFlag(Qt::WindowTitleHint));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        }
    }

    void dialogCentredOnTheMainWindow() {
        showMain();
        Dialog dialog(main.get(), 300, 200);
        const QRect frame = frameWhenShown(dialog);
        QVERIFY2(centredOn(frame, main->frameGeometry()), qPrintable(describe(frame, main->frameGeometry())));
        QCOMPARE(dialog.size(), QSize(300, 200));
        // Every showing centres it again, also after it was moved while it was open.
        QVERIFY(testsupport::withModal<Dialog>([&] { dialog.exec(); },
                                               [&](Dialog* shown) {
                                                   shown->move(0, 0);
                                                   QCOMPARE(shown->frameGeometry().topLeft(), QPoint(0, 0));
                                                   shown->reject();
                                               }));
        const QRect again = frameWhenShown(dialog);
        QVERIFY2(centredOn(again, main->frameGeometry()), qPrintable(describe(again, main->frameGeometry())));
    }

    void dialogCentredOnTheDialogItWasOpenedFrom() {
        showMain();
        Dialog outer(main.get(), 500, 300);
        QRect outerFrame, innerFrame;
        QVERIFY(testsupport::withModal<Dialog>([&] { outer.exec(); },
                                               [&](Dialog* shown) {
                                                   outerFrame = shown->frameGeometry();
                                                   // A small dialog from a button of the big one, moved aside first.
                                                   shown->move(0, 0);
                                                   outerFrame = shown->frameGeometry();
                                                   Dialog inner(shown, 200, 100);
                                                   innerFrame = frameWhenShown(inner);
                                                   shown->reject();
                                               }));
        QCOMPARE(outerFrame.topLeft(), QPoint(0, 0));
        QVERIFY2(centredOn(innerFrame, outerFrame), qPrintable(describe(innerFrame, outerFrame)));
    }

    // Without a window (the login) or with the main window hidden in the tray, the screen's free area.
    void dialogWithoutAShownOwnerCentredOnTheScreen() {
        Dialog alone(nullptr, 300, 200);
        const QRect frame = frameWhenShown(alone);
        QVERIFY2(centredOn(frame, available()), qPrintable(describe(frame, available())));

        showMain();
        main->hide();
        Dialog fromHidden(main.get(), 300, 200);
        const QRect hiddenOwner = frameWhenShown(fromHidden);
        QVERIFY2(centredOn(hiddenOwner, available()), qPrintable(describe(hiddenOwner, available())));
    }

    void dialogNearAnEdgeStaysOnTheScreen() {
        const QRect area = available();
        showMain(QRect(area.right() - 200, area.bottom() - 150, 300, 200));
        Dialog dialog(main.get(), 400, 300);
        const QRect frame = frameWhenShown(dialog);
        QVERIFY2(area.contains(frame), qPrintable(describe(frame, area)));
        QCOMPARE(frame.bottomRight(), area.bottomRight());
    }

    // Whoever shows a dialog may place it (the alarm window places itself beside the open dialogs).
    void aPlaceGivenBeforeShowingStands() {
        showMain();
        Dialog dialog(main.get(), 300, 200);
        dialog.move(5, 6);
        const QRect frame = frameWhenShown(dialog);
        QCOMPARE(frame.topLeft(), QPoint(5, 6));
    }

    // A question after a question (the category manager asks whether to delete a category, then what becomes of its
    // tasks): each box stands on the dialog that asks, also the second, which comes while no window is active.
    void messagesCentredOnTheDialogThatAsks() {
        showMain();
        Dialog asking(main.get(), 500, 300);
        QList<QRect> boxes;
        QRect askingFrame;
        bool noneActive = false;
        const auto ask = [&](const QString& text) {
            return testsupport::withModal<MessageWindow>(
                [&] { skMessage.MessageDlg(text, MessageKind::Warning, MessageButtons::Ok); },
                [&](MessageWindow* box) {
                    boxes << box->frameGeometry();
                    box->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                });
        };
        QVERIFY(testsupport::withModal<Dialog>([&] { asking.exec(); },
                                               [&](Dialog* shown) {
                                                   shown->move(10, 10);
                                                   askingFrame = shown->frameGeometry();
                                                   ask(QStringLiteral("Are you sure?"));
                                                   // The window manager has not yet given the keyboard back.
                                                   if (QApplication::activeWindow() == shown)
                                                       QApplication::setActiveWindow(nullptr);
                                                   noneActive = QApplication::activeWindow() == nullptr;
                                                   ask(QStringLiteral("Delete its tasks too?"));
                                                   shown->reject();
                                               }));
        QVERIFY(noneActive);
        QCOMPARE(boxes.size(), 2);
        for (const QRect& box : boxes)
            QVERIFY2(centredOn(box, askingFrame), qPrintable(describe(box, askingFrame)));
    }
};

QTEST_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"
