#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Isolates a test run: Qt's test mode for standard paths, and errors of the store shown in the message box.
void isolateEnvironment();

} // namespace testsupport
