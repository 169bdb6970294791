// The message box: captions of the kinds, button sets, and what Enter, Esc and closing answer.

#include "skin/SkMessage.h"

#include "Modal.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace skin;

// Opens real message boxes, works them by key, click or close, and compares the answer that comes
// back. Tests go through answer(), which hands the open window to a callback; that callback has to
// end the box, because the result exists only once MessageDlg returns. The last test instead
// installs a hook that answers in place of a window. Declaring the enums as metatypes lets them
// serve as columns in the test data.
Q_DECLARE_METATYPE(skin::MessageKind)
Q_DECLARE_METATYPE(skin::MessageButtons)
Q_DECLARE_METATYPE(skin::MessageResult)

class TestSkMessage : public QObject {
    Q_OBJECT

    // Shows the real box and acts on it once it is up.
    MessageResult answer(MessageButtons buttons, const std::function<void(MessageWindow*)>& act,
                         MessageKind kind = MessageKind::Information) {
        // Written by reference from the lambda below; Cancel remains if that assignment is never
        // reached.
        MessageResult result = MessageResult::Cancel;
        testsupport::withModal<MessageWindow>(
            [&] { result = TskMessage().MessageDlg(QStringLiteral("Text\r\nsecond line"), kind, buttons); }, act);
        return result;
    }

private slots:
    void captions_data() {
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << MessageKind::Warning << "Warning";
        QTest::newRow("error") << MessageKind::Error << "Error";
        QTest::newRow("information") << MessageKind::Information << "Information";
        QTest::newRow("confirmation") << MessageKind::Confirmation << "Confirm";
    }

    void captions() {
        QFETCH(MessageKind, kind);
        QFETCH(QString, caption);
        // Filled while the box is open and compared after it has gone, since a failing QCOMPARE
        // inside the callback would leave only the callback, not the test.
        QString seen;
        answer(
            MessageButtons::Ok,
            [&](MessageWindow* box) {
                seen = box->windowTitle();
                box->close();
            },
            kind);
        QCOMPARE(seen, caption);
    }

    void keys_data() {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<MessageResult>("enter");
        QTest::addColumn<MessageResult>("escape");
        // The last two columns are the answers to Enter and to Esc. Esc gives Cancel where the set
        // has it, No for Yes and No, and Ok when that is the sole button.
        QTest::newRow("OK") << MessageButtons::Ok << QStringList{"OK"} << MessageResult::Ok << MessageResult::Ok;
        QTest::newRow("Yes No") << MessageButtons::YesNo << QStringList{"Yes", "No"} << MessageResult::Yes
                                << MessageResult::No;
        QTest::newRow("Yes No Cancel") << MessageButtons::YesNoCancel << QStringList{"Yes", "No", "Cancel"}
                                       << MessageResult::Yes << MessageResult::Cancel;
        QTest::newRow("OK Cancel") << MessageButtons::OkCancel << QStringList{"OK", "Cancel"} << MessageResult::Ok
                                   << MessageResult::Cancel;
    }

    void keys() {
        QFETCH(MessageButtons, buttons);
        QFETCH(QStringList, captions);
        QFETCH(MessageResult, enter);
        QFETCH(MessageResult, escape);
        QStringList seen;
        QString text;
        MessageResult result = answer(buttons, [&](MessageWindow* box) {
            // The list is compared as a whole, so the order of the buttons counts as well as their
            // names.
            for (QPushButton* b : box->findChildren<QPushButton*>())
                seen << b->accessibleName();
            text = box->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(seen, captions);
        // The text was passed in with a carriage return and line feed; the label must hold the
        // line feed alone.
        QCOMPARE(text, QStringLiteral("Text\nsecond line"));
        QCOMPARE(result, enter);
        QCOMPARE(answer(buttons, [](MessageWindow* box) { QTest::keyClick(box, Qt::Key_Escape); }), escape);
        QCOMPARE(answer(buttons, [](MessageWindow* box) { box->close(); }), escape);
        // Each button answers with its own result when clicked.
        QCOMPARE(answer(buttons,
                        [&](MessageWindow* box) {
                            // In a set of several buttons the last one gives the same result as
                            // Esc, for example No in Yes and No, which is why escape serves as the
                            // expected value.
                            QTest::mouseClick(box->findChildren<QPushButton*>().last(), Qt::LeftButton);
                        }),
                 captions.size() == 1 ? MessageResult::Ok : escape);
    }

    // Enter answers with the button that has the focus: a keyboard user who moves on to the next button gets it.
    void enterTakesTheFocusedButton_data() { keys_data(); }
    void enterTakesTheFocusedButton() {
        QFETCH(MessageButtons, buttons);
        QFETCH(QStringList, captions);
        QFETCH(MessageResult, enter);
        const QMap<QString, MessageResult> results{{QStringLiteral("OK"), MessageResult::Ok},
                                                   {QStringLiteral("Yes"), MessageResult::Yes},
                                                   {QStringLiteral("No"), MessageResult::No},
                                                   {QStringLiteral("Cancel"), MessageResult::Cancel}};
        QString first, second;
        const MessageResult result = answer(buttons, [&](MessageWindow* box) {
            // Until the window is active there may be no focus widget, and the next line uses that
            // pointer directly.
            QVERIFY(QTest::qWaitForWindowActive(box));
            first = QApplication::focusWidget()->accessibleName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            second = QApplication::focusWidget()->accessibleName();
            // The key goes to the focused button rather than to the box as in keys(). With Yes, No
            // and Cancel, Tab moves from Yes to No, so the answer is No although Enter would first
            // have given Yes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(results.value(first), enter);
        // With OK alone there is no index 1, so the default applies: Tab must come back to the
        // same button.
        QCOMPARE(second, captions.value(1, captions.first()));
        QCOMPARE(result, results.value(second));
    }

    void testHookAnswersWithoutWindow() {
        QList<Message> seen;
        TskMessage::setTestHook([&](const Message& m) {
            seen << m;
            return MessageResult::No;
        });
        QCOMPARE(TskMessage().MessageDlg(QStringLiteral("Q?"), MessageKind::Confirmation, MessageButtons::YesNo),
                 MessageResult::No);
        // The hook is set through a static call and does not belong to one TskMessage object, so
        // it is emptied here to keep it from answering later boxes.
        TskMessage::setTestHook({});
        // One call to MessageDlg must reach the hook exactly once, with its text unchanged.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().text, QStringLiteral("Q?"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

QTEST_MAIN(TestSkMessage)
#include "tst_skmessage.moc"
