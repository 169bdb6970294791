#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

QString defaultTitle(const QString& executableName) {
    QString name = QFileInfo(executableName).fileName();
    name = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

bool CheckSingleInstance(const QString& executablePath) {
    static std::unique_ptr<QLockFile> lock;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    auto candidate = std::make_unique<QLockFile>(
        QDir(folder).filePath(QStringLiteral("PREVINST:") + defaultTitle(executablePath) + QStringLiteral(".lock")));
    // Age never makes a lock stale; only the death of the process that holds it does.
    candidate->setStaleLockTime(0);
    if (!candidate->tryLock(0))
        return false;
    lock = std::move(candidate);
    return true;
}
