#pragma once

// Opening a hyperlink's target with the desktop's default handler. Tests replace the opener so that nothing starts.

#include <QDesktopServices>
#include <QUrl>

#include <functional>
#include <utility>

namespace notebook {

using LinkOpener = std::function<bool(const QUrl&)>;

inline LinkOpener& linkOpenerSlot() {
    static LinkOpener opener;
    return opener;
}

// Replaces the opener; an empty one restores the desktop's handler.
inline void setLinkOpener(LinkOpener opener) {
    linkOpenerSlot() = std::move(opener);
}

inline bool openLink(const QUrl& url) {
    const LinkOpener& opener = linkOpenerSlot();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace notebook
