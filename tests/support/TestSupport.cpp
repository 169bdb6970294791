#include "TestSupport.h"

#include "skin/SkMessage.h"
#include "store/Errors.h"

#include <QStandardPaths>

namespace testsupport {

void isolateEnvironment() {
    QStandardPaths::setTestModeEnabled(true);
    // Errors of the store reach the message box, as in the program, where tests answer them.
    store::setErrorSink(&skin::showErrorBox);
}

} // namespace testsupport
