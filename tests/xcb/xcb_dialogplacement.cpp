// Dialogs and message boxes on a real X server: the frame of each stands centred on the frame of the window it belongs
// to, and the hints the window manager reads ask for a title bar with a close button and no minimise or maximise
// button. Without a window manager (as the test suite runs it) the frames are the bare windows; started by hand with a
// window manager on the display, the same checks hold for the frames it draws.

#include "calendar/sfrm_TaskCategory.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"

#include "FixedDialog.h"
#include "Modal.h"
#include "Placement.h"
#include "SeededStore.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <xcb/xcb.h>

using namespace skin;
using Dialog = testsupport::FixedDialog;
using testsupport::centredOn;
using testsupport::describe;

namespace {

// The frame once the window manager (if any) has framed the window and it stopped moving.
QRect settledFrame(QWidget* window) {
    QRect last;
    for (int quiet = 0, rounds = 0; quiet < 5 && rounds < 200; ++rounds) {
        QTest::qWait(10);
        const QRect now = window->frameGeometry();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    return last;
}

// The five words of _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
QList<quint32> motifHints(QWidget* window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const QByteArray name("_MOTIF_WM_HINTS");
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()), nullptr);
    QList<quint32> words;
    if (atom == nullptr)
        return words;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 5),
        nullptr);
    if (property != nullptr) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(property));
        for (int i = 0; i < xcb_get_property_value_length(property) / 4; ++i)
            words << data[i];
        free(property);
    }
    free(atom);
    return words;
}

// Motif's bits.
constexpr quint32 HintsFunctions = 1 << 0, HintsDecorations = 1 << 1;
constexpr quint32 FunctionAll = 1 << 0, FunctionMinimize = 1 << 3, FunctionMaximize = 1 << 4, FunctionClose = 1 << 5;
constexpr quint32 DecorAll = 1 << 0, DecorTitle = 1 << 3, DecorMinimize = 1 << 5, DecorMaximize = 1 << 6;

} // namespace

class TestDialogPlacementOnX : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> main;

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "this test needs an X server");
        applySkin(*qApp);
        // Shaped as the main window is: a fixed size, a title bar, away from the screen's centre.
        main = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        main->setWindowTitle(QStringLiteral("main"));
        main->setFixedSize(625, 416);
        main->move(60, 40);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        settledFrame(main.get());
    }

    void cleanupTestCase() { main.reset(); }

    void dialogCentredOnTheMainWindow() {
        Dialog dialog(main.get(), 506, 398);
        QRect frame, owner;
        QVERIFY(testsupport::withModal<Dialog>([&] { dialog.exec(); },
                                               [&](Dialog* shown) {
                                                   frame = settledFrame(shown);
                                                   owner = main->frameGeometry();
                                                   shown->reject();
                                               }));
        QVERIFY2(centredOn(frame, owner), qPrintable(describe(frame, owner)));
    }

    void hintsAskForACloseButtonAlone() {
        Dialog dialog(main.get(), 300, 200);
        const Message message{QStringLiteral("Text"), MessageKind::Information, MessageButtons::Ok};
        MessageWindow box(message, main.get());
        for (QWidget* window : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&box)}) {
            const QList<quint32> hints = motifHints(window);
            QCOMPARE(hints.size(), 5);
            QVERIFY(hints[0] & HintsFunctions);
            QCOMPARE(hints[1] & (FunctionAll | FunctionMinimize | FunctionMaximize | FunctionClose), FunctionClose);
            QVERIFY(hints[0] & HintsDecorations);
            QCOMPARE(hints[2] & (DecorAll | DecorTitle | DecorMinimize | DecorMaximize), DecorTitle);
        }
    }

    // The category manager asks whether to delete a category and then what becomes of its tasks: the second box
    // comes while the window manager has not yet handed the keyboard back, and stands on the manager all the same.
    void questionAfterQuestionCentredOnTheDialog() {
        Dialog asking(main.get(), 537, 332);
        QList<QRect> boxes;
        QRect askingFrame;
        const auto ask = [&](const QString& text) {
            return testsupport::withModal<MessageWindow>(
                [&] { skMessage.MessageDlg(text, MessageKind::Warning, MessageButtons::Ok); },
                [&](MessageWindow* box) {
                    boxes << settledFrame(box);
                    box->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                });
        };
        QVERIFY(testsupport::withModal<Dialog>([&] { asking.exec(); },
                                               [&](Dialog* shown) {
                                                   askingFrame = settledFrame(shown);
                                                   ask(QStringLiteral("Are you sure to delete [Home]?"));
                                                   ask(QStringLiteral("Do you want to delete all the tasks?"));
                                                   shown->reject();
                                               }));
        QCOMPARE(boxes.size(), 2);
        for (const QRect& box : boxes)
            QVERIFY2(centredOn(box, askingFrame), qPrintable(describe(box, askingFrame)));
    }

    // The same in the category manager itself, with its own two questions about deleting "Home".
    void categoryDeleteWarningCentredOnTheManager() {
        testsupport::SeededStore seeded;
        seeded.data().tbTask.open();
        seeded.data().tbTaskClass.open();
        TskMessage::setTestHook({});
        QStringList texts;
        QList<QRect> boxes;
        QRect manager;
        // Answers each box as it comes: OK to the first question, No to the second.
        QTimer answering;
        answering.setInterval(5);
        connect(&answering, &QTimer::timeout, [&] {
            auto* box = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || boxes.size() > texts.size())
                return;
            answering.stop();
            boxes << settledFrame(box);
            texts << box->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
            box->findChild<QPushButton*>(texts.size() == 1 ? QStringLiteral("btnOK") : QStringLiteral("btnNo"))
                ->click();
            answering.start();
        });
        QVERIFY(testsupport::withModal<TsfrmTaskCategory>(
            [&] { TsfrmTaskCategory::ManageCategories(main.get()); },
            [&](TsfrmTaskCategory* dialog) {
                manager = settledFrame(dialog);
                auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("tvGroup"));
                tree->setCurrentItem(tree->topLevelItem(1));
                answering.start();
                dialog->findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
                answering.stop();
                dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            },
            10000));
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith(QStringLiteral("Are you sure to delete [")));
        QVERIFY(texts[1].startsWith(QStringLiteral("Do you want to delete all the tasks in this category?")));
        for (const QRect& box : boxes)
            QVERIFY2(centredOn(box, manager), qPrintable(describe(box, manager)));
    }
};

QTEST_MAIN(TestDialogPlacementOnX)
#include "xcb_dialogplacement.moc"
