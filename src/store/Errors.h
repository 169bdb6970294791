#pragma once

// How errors of the store and the file system reach the user. The store knows no windows: the application installs
// a sink that shows the text in its error box; without one the text goes to the log.

#include <QString>

#include <functional>

namespace store {

using ErrorSink = std::function<void(const QString& text)>;

// An empty sink restores the log.
void setErrorSink(ErrorSink sink);
void reportError(const QString& text);

} // namespace store
