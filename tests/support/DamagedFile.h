#pragma once

// A personal database damaged inside: 3,000 random bytes (always the same ones) over the pages from offset 20,000 of
// a seeded file. Its header and schema are sound, so the structure check before a login passes it.

#include "store/Sqlite.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace testsupport {

inline bool damageInside(const QString& file) {
    QRandomGenerator random(20000);
    QByteArray bytes(3000, '\0');
    for (char& b : bytes)
        b = char(random.bounded(256));
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 23000 || !f.seek(20000))
        return false;
    return f.write(bytes) == bytes.size();
}

// Overwrites page `page` (numbered from 1) of the file with random bytes, always the same ones.
inline bool damagePage(const QString& file, qint64 page, int pageSize = 4096) {
    QRandomGenerator random{quint32(page)};
    QByteArray bytes(pageSize, '\0');
    for (char& b : bytes)
        b = char(random.bounded(256));
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < page * pageSize || !f.seek((page - 1) * pageSize))
        return false;
    return f.write(bytes) == bytes.size();
}

// The first page of a table or index, as the schema names it; 0 when there is none.
inline qint64 rootPage(const QString& file, const QString& name) {
    store::SqlDatabase db;
    db.open(file, true);
    auto q = db.prepare(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = ?1"));
    q.bind(1, name);
    return q.step() ? q.intValue(0) : 0;
}

// How many rows a file's table holds; `from` may go on with a condition ("Note WHERE Name = 'x'").
inline qint64 rowCount(const QString& file, const QString& from) {
    store::SqlDatabase db;
    db.open(file, true);
    auto q = db.prepare(QStringLiteral("SELECT count(*) FROM ") + from);
    q.step();
    return q.intValue(0);
}

// What the engine's check of every page says of the file ("ok" for a sound one).
inline QStringList quickCheck(const QString& file) {
    QStringList found;
    try {
        store::SqlDatabase db;
        db.open(file, true);
        auto check = db.prepare(QStringLiteral("PRAGMA quick_check"));
        while (check.step())
            found << check.textValue(0);
    } catch (const store::StoreError& error) {
        found << error.text();
    }
    return found;
}

inline QByteArray fileHash(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace testsupport
