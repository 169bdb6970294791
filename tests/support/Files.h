#pragma once

// Writing the files a test reads from.

#include "Parts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

// Writes `bytes` as the whole of the file at `path`; true when all of them were written.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes `bytes` as the file `name` in `folder` and gives its path; a file that cannot be written fails the test.
inline QString writeFile(const QDir& folder, const QString& name, const QByteArray& bytes,
                         std::source_location where = std::source_location::current()) {
    const QString path = folder.filePath(name);
    if (!writeFile(path, bytes))
        fail(QStringLiteral("cannot write %1").arg(path), where);
    return path;
}

} // namespace testsupport
