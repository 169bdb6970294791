#include "SingleInstance.h"

#include "store/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

#include <sys/stat.h>

QString defaultTitle(const QString& executableName) {
    QString name = QFileInfo(executableName).fileName();
    name = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

namespace {

std::unique_ptr<QLockFile>& heldLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

bool CheckSingleInstance(const QString& executablePath, int waitMs) {
    // The lock lies beside the data it protects: two sessions of one user (with runtime folders of their own) that
    // share the data folder share the lock too.
    const QString folder = store::programFolder();
    auto candidate = std::make_unique<QLockFile>(
        QDir(folder).filePath(QStringLiteral("PREVINST:") + defaultTitle(executablePath) + QStringLiteral(".lock")));
    // Age never makes a lock stale; only the death of the process that holds it does.
    candidate->setStaleLockTime(0);
    // A copy that is ending holds the lock until its data is closed; a start in that moment waits for it instead
    // of taking it for a running copy and ending without a word. The lock file, like every file of the data
    // folder, is its owner's alone: it is made under a mask that grants no one else anything (this runs before any
    // other thread exists, so no other file is made under that mask).
    const mode_t mask = ::umask(S_IRWXG | S_IRWXO);
    const bool locked = candidate->tryLock(waitMs);
    ::umask(mask);
    if (!locked) {
        // Only a lock held by a running copy stops this one. A lock that cannot be made at all (an unwritable data
        // folder) is no sign of another copy: the program starts and reports its own file errors as they come.
        return candidate->error() != QLockFile::LockFailedError;
    }
    heldLock() = std::move(candidate);
    return true;
}

void ReleaseSingleInstance() {
    if (heldLock())
        heldLock()->unlock();
    heldLock().reset();
}
