#include "Paths.h"

#include "Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {
QString& folderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString programFolder() {
    QString folder = folderOverride();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tessaly");
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

void setProgramFolder(const QString& folder) {
    folderOverride() = folder;
}

QString shippedFile(const QString& fileName) {
    const QStringList places{QCoreApplication::applicationDirPath(), QStringLiteral(TESSALY_DATA_DIR)};
    for (const QString& place : places) {
        QString path = QDir(place).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void createPrivateFile(const QString& path) {
    int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StoreError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
}

QString folderOf(const QString& path) {
    int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace store
