// Keyboard focus between the program's windows on a real X server without a window manager (Xvfb): a window that
// appears takes the keyboard, and when it closes the keyboard goes back to the window below instead of to nobody.

#include "skin/WindowFocus.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

class TestWindowFocus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "this test needs an X server");
        skin::activateWindowsWhenShown(*qApp);
    }

    void keyboardFollowsTheWindows() {
        QWidget main;
        main.setWindowTitle(QStringLiteral("main"));
        auto* edit = new QLineEdit(&main);
        main.resize(300, 200);
        main.show();
        QTRY_COMPARE(QApplication::activeWindow(), &main);

        // A message box over the main window, and back.
        QDialog message(&main);
        message.setWindowTitle(QStringLiteral("message"));
        message.open();
        QTRY_COMPARE(QApplication::activeWindow(), &message);
        message.accept();
        QTRY_COMPARE(QApplication::activeWindow(), &main);

        // A window of its own beside it, as the alarm is, and back.
        QWidget alarm(nullptr, Qt::Dialog);
        alarm.setWindowTitle(QStringLiteral("alarm"));
        alarm.resize(200, 100);
        alarm.show();
        QTRY_COMPARE(QApplication::activeWindow(), &alarm);
        alarm.close();
        QTRY_COMPARE(QApplication::activeWindow(), &main);

        // The keys reach the main window's control again.
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("ok"));
        QCOMPARE(edit->text(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(TestWindowFocus)
#include "xcb_windowfocus.moc"
