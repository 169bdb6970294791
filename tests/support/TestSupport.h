#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Isolates a test run: a temporary data folder, Qt's test mode for standard paths, a fixed clock-free setup.
void isolateEnvironment();

} // namespace testsupport
