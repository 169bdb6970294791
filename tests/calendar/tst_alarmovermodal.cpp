// An alarm that comes due while a dialog waits for the user: the task editor, a message box over it, or the tip of
// the day at the first start. The alarm takes a real click and a real key (through the window, where a modal dialog
// would stop them) while the dialog stays open, and it opens beside the dialog, not over its buttons, or under the
// dialog where the screen has no room beside it. The run has two screens: 1920x1200, with room beside a dialog, and
// 800x600 beside it, without.

#include "app/Seed.h"
#include "app/frm_Main.h"
#include "app/frm_Tips.h"
#include "calendar/AlarmPlacement.h"
#include "calendar/AlarmSounds.h"
#include "calendar/TaskRecord.h"
#include "calendar/frame_Calendar.h"
#include "calendar/frm_Alarm.h"
#include "calendar/sfrm_TaskEdit.h"
#include "core/Clock.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "skin/WindowFocus.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"

#include "Messages.h"
#include "Modal.h"
#include "Parts.h"
#include "ProgramFolder.h"
#include "SeededStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace calendar;
using namespace testsupport;

namespace {

const QDateTime Start(QDate(2031, 3, 11), QTime(10, 0));

QScreen* screenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return nullptr;
}

QList<TfrmAlarm*> openAlarms() {
    QList<TfrmAlarm*> alarms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* alarm = qobject_cast<TfrmAlarm*>(w); alarm != nullptr && alarm->isVisible())
            alarms << alarm;
    return alarms;
}

// How the user closes the alarm, through its window as the window system hands it a click or a key.
enum class Closing { Click, Escape };

void closeAlarm(TfrmAlarm* alarm, Closing how) {
    if (how == Closing::Click) {
        auto* close = part<QPushButton>(alarm, "btnClose");
        QTest::mouseClick(alarm->windowHandle(), Qt::LeftButton, {}, close->mapTo(alarm, close->rect().center()));
    } else {
        QTest::keyClick(alarm->windowHandle(), Qt::Key_Escape);
    }
}

// The checks on an alarm that has come while a dialog is open; then the alarm is closed by the user. With room
// beside the dialog the alarm hides nothing of it and stays on top; without, it leaves the top to the dialog.
void useAlarmOverDialog(QWidget* dialog, Closing how, bool room, QPointer<TfrmAlarm>& seen) {
    QTRY_COMPARE(openAlarms().size(), 1);
    TfrmAlarm* alarm = openAlarms().first();
    seen = alarm;
    QVERIFY(QApplication::activeModalWidget() != nullptr);
    QVERIFY(!alarm->isModal());
    QCOMPARE(alarm->screen(), dialog->screen());
    QVERIFY(alarm->screen()->availableGeometry().contains(alarm->frameGeometry()));
    QCOMPARE(alarm->frameGeometry().intersects(dialog->frameGeometry()), !room);
    QCOMPARE(alarm->windowFlags().testFlag(Qt::WindowStaysOnTopHint), room);
    // Beside the dialog it takes the keyboard as it comes; under it, the dialog keeps it.
    QTRY_COMPARE(QApplication::activeWindow(), room ? static_cast<QWidget*>(alarm) : dialog);
    if (!room) {
        // The user turns to the alarm.
        alarm->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), alarm);
    }
    closeAlarm(alarm, how);
    QTRY_VERIFY(seen.isNull() || !seen->isVisible());
    QVERIFY(dialog->isVisible());
    // The keyboard goes back to the dialog.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
}

} // namespace

class TestAlarmOverModal : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    std::unique_ptr<TfCalendar> page;

    qint64 armedTask(const QDateTime& moment) {
        seeded->data().tbTask.update(1, {{QStringLiteral("remind_Need"), false}});
        return seeded->data().tbTask.append({{QStringLiteral("classId"), 1},
                                             {QStringLiteral("task_Title"), QStringLiteral("Call the garage")},
                                             {QStringLiteral("time_Date"), moment.date()},
                                             {QStringLiteral("time_Begin"), 45},
                                             {QStringLiteral("time_End"), 47},
                                             {QStringLiteral("remind_Need"), true},
                                             {QStringLiteral("remind_Time"), moment}});
    }

    bool armed(qint64 id) { return seeded->data().tbTask.byId(id)->value(QStringLiteral("remind_Need")).toBool(); }

private slots:
    void initTestCase() {
        isolateEnvironment();
        skin::applySkin(*qApp);
        skin::activateWindowsWhenShown(*qApp);
        AlarmSoundPlayer::instance().setSink([](int, const QString&) {});
        // Beside a dialog of the editor's size there is room for an alarm on the first screen, none on the second.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(screenNamed("wide") != nullptr && screenNamed("wide")->availableGeometry().width() >= 1900);
        QVERIFY(screenNamed("small") != nullptr && screenNamed("small")->availableGeometry().width() <= 800);
    }

    void cleanup() {
        for (TfrmAlarm* alarm : openAlarms())
            delete alarm;
        page.reset();
        seeded.reset();
    }

    // The alarm comes while the task editor is open, alone or with a message box over it.
    void overTheEditor_data() {
        QTest::addColumn<Closing>("how");
        QTest::addColumn<bool>("messageBox");
        QTest::addColumn<bool>("room");
        QTest::newRow("click") << Closing::Click << false << true;
        QTest::newRow("escape") << Closing::Escape << false << true;
        QTest::newRow("click, message box over the editor") << Closing::Click << true << true;
        QTest::newRow("click, small screen") << Closing::Click << false << false;
        QTest::newRow("escape, small screen") << Closing::Escape << false << false;
    }
    void overTheEditor() {
        QFETCH(Closing, how);
        QFETCH(bool, messageBox);
        QFETCH(bool, room);
        seeded = std::make_unique<SeededStore>(Start);
        const qint64 id = armedTask(Start.addSecs(60));
        page = std::make_unique<TfCalendar>(nullptr);
        page->reminderTicker()->setPause(0);
        page->InitCalendar();
        QScreen* screen = screenNamed(room ? "wide" : "small");
        QVERIFY(screen != nullptr);
        page->setScreen(screen);
        page->move(screen->availableGeometry().topLeft() + QPoint(60, 40));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(page->screen(), screen);
        auto* timer = part<QTimer>(&*page, "Timer1");
        QPointer<TfrmAlarm> seen;
        bool editorStayed = false;
        const auto alarmComes = [&](QWidget* over) {
            seeded->clock = Start.addSecs(61);
            tick(timer);
            useAlarmOverDialog(over, how, room, seen);
        };
        QVERIFY(withModal<TsfrmTaskEdit>(
            [&] { QTest::mouseClick(part<QPushButton>(&*page, "btnAddTask"), Qt::LeftButton); },
            [&](TsfrmTaskEdit* editor) {
                if (messageBox) {
                    // The real message window, as the program shows it over the editor.
                    skin::MessageWindow box(skin::Message{QStringLiteral("Please fill in the subject blank."),
                                                          skin::MessageKind::Information, skin::MessageButtons::Ok},
                                            editor);
                    QVERIFY(withModal<skin::MessageWindow>([&] { box.exec(); },
                                                           [&](skin::MessageWindow* shown) {
                                                               alarmComes(shown);
                                                               QVERIFY(seen.isNull() || !seen->isVisible());
                                                               closeDialog(shown);
                                                           }));
                } else {
                    alarmComes(editor);
                }
                editorStayed = editor->isVisible();
                editor->btnCancelClick();
            }));
        QVERIFY(seen.isNull() || !seen->isVisible());
        QVERIFY(editorStayed);
        // Closed with "Remind once again in" checked: armed again, five minutes after the closing.
        QVERIFY(armed(id));
        QCOMPARE(loadTask(seeded->data(), id)->remindTime, Start.addSecs(61 + 5 * 60));
    }

    // The first start: the demonstration task is due at once, and the tip of the day opens at the first paint.
    void overTheTipOfTheDayAtTheFirstStart() {
        QTemporaryDir dir;
        testsupport::enterProgramFolder(dir.path());
        testsupport::setTipsAtStart(true);
        core::setClock([] { return Start; });
        skin::TskMessage::setTestHook([](const skin::Message&) { return skin::MessageResult::Ok; });
        {
            TdatMain data;
            data.ClearCurrentAccount();
            const QString file = dir.filePath(QStringLiteral("Default.dat"));
            data.CreateUserDatabase(file, seedPersonalDatabase);
            data.AddAccount(QStringLiteral("Ann"), file, QDate(1980, 1, 1), store::hashPassword(QStringLiteral("pw")));
            data.LoggedIn = true;
            const qint64 demo = data.tbTask.rows().first().value(QStringLiteral("Id")).toLongLong();
            QVERIFY(data.tbTask.byId(demo)->value(QStringLiteral("remind_Need")).toBool());

            QPointer<TfrmAlarm> seen;
            bool tipsStayed = false;
            std::unique_ptr<TfrmMain> main;
            QVERIFY(withModal<TfrmTips>(
                [&] {
                    main = std::make_unique<TfrmMain>();
                    main->setScreen(screenNamed("wide"));
                    main->move(300, 200);
                    main->show();
                },
                [&](TfrmTips* tips) {
                    // The timer's first tick, as it comes two seconds after the start.
                    tick(part<QTimer>(main.get(), "Timer1"));
                    useAlarmOverDialog(tips, Closing::Click, true, seen);
                    tipsStayed = tips->isVisible();
                    tips->reject();
                }));
            QVERIFY(tipsStayed);
            QVERIFY(seen.isNull() || !seen->isVisible());
            main.reset();
        }
        testsupport::leaveProgramFolder();
        skin::TskMessage::setTestHook({});
        core::setClock({});
    }

    // Where the alarm goes, for screens with and without room beside a dialog.
    void placing_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("dialogs");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("clear");
        const QSize alarm(460, 440);
        // The main window is 100,100 620x420 in every row.
        QTest::newRow("no dialog: on the main window")
            << QRect(0, 0, 1280, 1024) << QRect() << QRect(QPoint(180, 90), alarm) << true;
        QTest::newRow("room on the right")
            << QRect(0, 0, 1280, 1024) << QRect(160, 110, 510, 400) << QRect(QPoint(678, 89), alarm) << true;
        QTest::newRow("room on the left only")
            << QRect(0, 0, 1280, 1024) << QRect(700, 300, 510, 400) << QRect(QPoint(232, 279), alarm) << true;
        QTest::newRow("room below only, kept on the screen")
            << QRect(0, 0, 800, 1000) << QRect(150, 0, 510, 400) << QRect(QPoint(174, 408), alarm) << true;
        // 800x600 holds no alarm beside the editor: it goes where it hides the least.
        QTest::newRow("no room") << QRect(0, 0, 800, 600) << QRect(145, 101, 510, 400) << QRect(QPoint(340, 80), alarm)
                                 << false;
    }
    void placing() {
        QFETCH(QRect, screen);
        QFETCH(QRect, dialogs);
        QFETCH(QRect, expected);
        QFETCH(bool, clear);
        const AlarmPlace place = placeAlarm(QSize(460, 440), QRect(100, 100, 620, 420), dialogs, screen);
        QCOMPARE(place.frame, expected);
        QCOMPARE(place.clear, clear);
        QVERIFY(screen.contains(place.frame));
        QCOMPARE(place.frame.intersects(dialogs), !clear);
    }
};

int main(int argc, char** argv) {
    // Where the tests run offscreen: a screen with room beside a dialog, and a small one without.
    QTemporaryDir config;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString file = config.filePath(QStringLiteral("screens.json"));
        QFile json(file);
        if (!json.open(QIODevice::WriteOnly))
            return 2;
        json.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1200,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                                   {"name": "small", "x": 1920, "y": 0, "width": 800, "height": 600,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        json.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
    }
    QApplication app(argc, argv);
    TestAlarmOverModal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmovermodal.moc"
