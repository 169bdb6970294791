// Builds the help database from the manual's sources:
//   make_help SOURCE_FOLDER OUTPUT_FILE
// The database is written beside the output under a name of its own and moved over it only when complete.

#include "ManualSource.h"

#include "formats/NoteFormat.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

void writeDatabase(const QString& path, const QList<helpbuilder::ManualTopic>& topics) {
    store::SqlDatabase db;
    db.open(path);
    store::Transaction transaction(db);
    const store::TableDef& help = store::helpTable();
    db.exec(help.createSql(help.name));
    for (const helpbuilder::ManualTopic& topic : topics)
        db.prepare(QStringLiteral("Insert Into Help (Id, Icon, Name, Parent, Text) Values (?, ?, ?, ?, ?)"))
            .bind(1, topic.id)
            .bind(2, topic.icon)
            .bind(3, topic.name)
            .bind(4, topic.parent)
            .bind(5, formats::writeNote(topic.document))
            .run();
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(store::SchemaVersion));
    transaction.commit();
    db.close();
}

} // namespace

int main(int argc, char* argv[]) {
    // Pictures are read, scaled and written by QImage, which needs no window system.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: make_help SOURCE_FOLDER OUTPUT_FILE\n";
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const helpbuilder::ManualResult manual = helpbuilder::readManual(source);
    if (!manual.ok()) {
        err << manual.error << '\n';
        return 1;
    }
    const QString partial = output + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        writeDatabase(partial, manual.topics);
    } catch (const store::StoreError& error) {
        QFile::remove(partial);
        err << output << ": " << error.text() << '\n';
        return 1;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(output).constData()) != 0) {
        err << output << ": cannot be replaced\n";
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
