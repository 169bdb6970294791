#pragma once

// Opening an address with the system's default handler (browser, mail program). Windows call openUrl; tests
// replace the opener so that no browser or mail program starts.

#include <QDesktopServices>
#include <QUrl>

#include <functional>
#include <utility>

namespace app {

using UrlOpener = std::function<bool(const QUrl&)>;

inline UrlOpener& urlOpenerSlot() {
    static UrlOpener opener;
    return opener;
}

// Replaces the opener; an empty one restores the system's handler.
inline void setUrlOpener(UrlOpener opener) {
    urlOpenerSlot() = std::move(opener);
}

// Opens the address; false when no handler took it.
inline bool openUrl(const QUrl& url) {
    const UrlOpener& opener = urlOpenerSlot();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace app
