#pragma once

// Message boxes in tests: answered through the message box's test hook, never shown.

#include "skin/SkMessage.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace testsupport {

// Isolates a test run: Qt's test mode for standard paths, and errors of the store shown in the message box.
void isolateEnvironment();

using MessageAnswer = std::function<skin::MessageResult(const skin::Message&)>;

// Answers every message box until stopRecordingMessages(): records the message in `messages` (its text alone, in the
// second form) and answers with the first of `answers` that is left, or else with `otherwise` (Ok when not given).
// The lists are the caller's and must outlive the recording.
void recordMessages(QList<skin::Message>& messages, QList<skin::MessageResult>* answers = nullptr,
                    MessageAnswer otherwise = {});
void recordMessages(QStringList& texts, QList<skin::MessageResult>* answers = nullptr, MessageAnswer otherwise = {});
void stopRecordingMessages();

} // namespace testsupport
