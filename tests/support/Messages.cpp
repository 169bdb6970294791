/*
 * Answers message boxes through one hook of the message box, so no test waits for a click. Both
 * forms of recordMessages differ only in what they keep of a message and share answerMessages for
 * the choice of the answer.
 */
#include "Messages.h"

#include "store/Errors.h"

#include <QStandardPaths>

namespace testsupport {

void isolateEnvironment() {
    QStandardPaths::setTestModeEnabled(true);
    // Errors of the store reach the message box, as in the program, where tests answer them.
    store::setErrorSink(&skin::showErrorBox);
}

namespace {
void answerMessages(std::function<void(const skin::Message&)> record, QList<skin::MessageResult>* answers,
                    MessageAnswer otherwise) {
    skin::TskMessage::setTestHook(
        [record = std::move(record), answers, otherwise = std::move(otherwise)](const skin::Message& message) {
            // Recorded before the answer is chosen, so `otherwise` already finds this message in
            // the caller's list. Answers are used up: with Yes and No queued, a third message goes
            // to `otherwise`.
            record(message);
            if (answers != nullptr && !answers->isEmpty())
                return answers->takeFirst();
            return otherwise ? otherwise(message) : skin::MessageResult::Ok;
        });
}
} // namespace

void recordMessages(QList<skin::Message>& messages, QList<skin::MessageResult>* answers, MessageAnswer otherwise) {
    answerMessages([&messages](const skin::Message& m) { messages << m; }, answers, std::move(otherwise));
}

void recordMessages(QStringList& texts, QList<skin::MessageResult>* answers, MessageAnswer otherwise) {
    answerMessages([&texts](const skin::Message& m) { texts << m.text; }, answers, std::move(otherwise));
}

void stopRecordingMessages() {
    skin::TskMessage::setTestHook({});
}

} // namespace testsupport
