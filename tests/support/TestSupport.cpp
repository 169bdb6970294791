#include "TestSupport.h"

#include <QStandardPaths>

namespace testsupport {

void isolateEnvironment() {
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace testsupport
