/*
 * Finds the program's folders and creates, protects and renames files in ways that keep existing
 * data. Failures of the system calls become StoreError with the system's own text. keepFileAside
 * relies on renameNoReplace, and the two share errno as their channel: EEXIST means try the next
 * name, anything else ends the attempt.
 */
#include "Paths.h"

#include "Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    // Permissions are narrowed only when this call has made the folder; an existing one keeps its
    // own.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

void setProgramFolder(const QString& folder) {
    folderOverride() = folder;
}

QString shippedFile(const QString& fileName) {
    // The executable's folder is searched first, so a file there wins over one in the data folder.
    const QStringList places{QCoreApplication::applicationDirPath(), QStringLiteral(TESSALY_DATA_DIR)};
    for (const QString& place : places) {
        QString path = QDir(place).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void createPrivateFile(const QString& path) {
    // Without O_EXCL and O_TRUNC an existing file is accepted with its contents and mode
    // unchanged; 0600 applies only to a file made here.
    int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StoreError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
}

void makePrivate(const QString& path) {
    if (::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) != 0)
        throw StoreError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

QString createPrivateUniqueFile(const QString& stem) {
    for (;;) {
        // mkstemp writes its choice over the six X in this buffer, so each round needs a fresh
        // one.
        QByteArray name = QFile::encodeName(stem) + QByteArrayLiteral("XXXXXX");
        // mkstemp makes the file with O_EXCL, readable and writable by its owner only.
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            throw StoreError(QStringLiteral("%1: %2").arg(stem, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
        const QString path = QFile::decodeName(name);
        // A journal of that name would be taken for one of the new file.
        if (!QFileInfo::exists(path + QStringLiteral("-journal")))
            return path;
        ::unlink(name.constData());
    }
}

namespace {

// Renames without replacing: false with EEXIST when the new name is taken.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a hard link fails as well when the name is taken.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    // These two errors mean that hard links are not possible here either. A plain rename is left,
    // and since that replaces its target, the name is looked up first.
    if (errno != EPERM && errno != EOPNOTSUPP)
        return false;
    if (QFileInfo::exists(to)) {
        // Set by hand, because keepFileAside reads errno to tell a taken name from a real failure.
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

} // namespace

QString keepFileAside(const QString& path, const QString& mark) {
    const QString journal = QStringLiteral("-journal");
    // For "Users.dat" and ".damaged" the names tried are "Users.dat.damaged", then
    // "Users.dat.damaged-2", "Users.dat.damaged-3" and so on.
    for (int n = 1;; ++n) {
        const QString kept = path + mark + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        // A stray journal under this name would be taken for the kept file's own, so the name
        // counts as taken.
        if (QFileInfo::exists(kept + journal))
            continue;
        if (!renameNoReplace(path, kept)) {
            if (errno == EEXIST)
                continue;
            throw StoreError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        }
        // The journal has to follow under the matching name, or the engine could not finish
        // rolling back the kept database.
        if (QFileInfo::exists(path + journal) && !renameNoReplace(path + journal, kept + journal))
            throw StoreError(QStringLiteral("%1 has been kept as %2, but its journal could not follow it: %3")
                                 .arg(path, kept, QString::fromLocal8Bit(std::strerror(errno))));
        return kept;
    }
}

QString folderOf(const QString& path) {
    // The slash stays in the result: "a/b.dat" gives "a/", while "b.dat" gives an empty string,
    // for which CreateUserDatabase makes no folder.
    int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace store
