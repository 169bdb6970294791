/*
 * Keeps the sink in a function-local static, so it exists at first use, whatever the order of
 * static initialisation.
 */
#include "Errors.h"

#include <QDebug>

namespace store {

namespace {
ErrorSink& sink() {
    static ErrorSink installed;
    return installed;
}
} // namespace

void setErrorSink(ErrorSink errorSink) {
    sink() = std::move(errorSink);
}

void reportError(const QString& text) {
    if (sink())
        sink()(text);
    else
        qWarning().noquote() << text;
}

} // namespace store
