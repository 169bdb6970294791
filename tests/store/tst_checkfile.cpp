// Which files count as usable databases, and proof that looking never changes a file.

#include "store/DatabaseCheck.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace store;

class TestCheckFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void makeDatabase(const QString& name, const QList<const TableDef*>& tables, int rows = 0) {
        SqlDatabase db;
        db.open(path(name));
        for (const TableDef* t : tables)
            db.exec(t->createSql(t->name));
        for (int i = 0; i < rows; ++i)
            db.exec(QStringLiteral("INSERT INTO Note (Name, Text) VALUES ('n', randomblob(3000))"));
    }

    static QByteArray fingerprint(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) +
               QByteArray::number(QFileInfo(file).lastModified().toMSecsSinceEpoch());
    }

private slots:
    void usableDatabases_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("usable");

        makeDatabase(QStringLiteral("personal.db"), personalTables(), 50);
        makeDatabase(QStringLiteral("accounts.db"), {&usersTable()});
        makeDatabase(QStringLiteral("help.db"), {&helpTable()});
        makeDatabase(QStringLiteral("notables.db"), {});
        writeBytes(QStringLiteral("empty.db"), {});
        writeBytes(QStringLiteral("garbage.db"), QByteArray(8192, 'x'));
        QFile::copy(path(QStringLiteral("personal.db")), path(QStringLiteral("truncated.db")));
        QFile truncated(path(QStringLiteral("truncated.db")));
        truncated.resize(truncated.size() / 2);

        const int personal = int(DatabaseRole::Personal), accounts = int(DatabaseRole::Accounts),
                  help = int(DatabaseRole::Help);
        QTest::newRow("missing file") << path(QStringLiteral("none.db")) << personal << false;
        QTest::newRow("folder") << dir.path() << personal << false;
        QTest::newRow("empty file") << path(QStringLiteral("empty.db")) << personal << false;
        QTest::newRow("garbage") << path(QStringLiteral("garbage.db")) << personal << false;
        QTest::newRow("truncated") << path(QStringLiteral("truncated.db")) << personal << false;
        QTest::newRow("no tables") << path(QStringLiteral("notables.db")) << personal << false;
        QTest::newRow("accounts file as personal") << path(QStringLiteral("accounts.db")) << personal << false;
        QTest::newRow("valid personal") << path(QStringLiteral("personal.db")) << personal << true;
        QTest::newRow("valid accounts") << path(QStringLiteral("accounts.db")) << accounts << true;
        QTest::newRow("valid help") << path(QStringLiteral("help.db")) << help << true;
        QTest::newRow("personal as help") << path(QStringLiteral("personal.db")) << help << false;
    }

    void usableDatabases() {
        QFETCH(QString, file);
        QFETCH(int, role);
        QFETCH(bool, usable);
        QByteArray before = fingerprint(file);
        QCOMPARE(isUsableDatabase(file, DatabaseRole(role)), usable);
        QCOMPARE(fingerprint(file), before);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
    }

    // A crash in the middle of a transaction leaves a journal beside the file. The file is usable (the engine
    // rolls it back on the next write), and looking at it must neither refuse it nor roll it back in place.
    void fileWithUnfinishedTransaction() {
        makeDatabase(QStringLiteral("hot.db"), personalTables(), 20);
        const QString file = path(QStringLiteral("hot.db"));
        {
            SqlDatabase db;
            db.open(file);
            db.exec(QStringLiteral("PRAGMA cache_size = 1"));
            db.exec(QStringLiteral("BEGIN"));
            db.exec(QStringLiteral("UPDATE Note SET Text = randomblob(5000)"));
            // Keep the hot journal: copy file and journal as they are now, as if the process died here.
            QFile::copy(file, path(QStringLiteral("crashed.db")));
            QFile::copy(file + QStringLiteral("-journal"), path(QStringLiteral("crashed.db-journal")));
            db.exec(QStringLiteral("ROLLBACK"));
        }
        const QString crashed = path(QStringLiteral("crashed.db"));
        QVERIFY(QFileInfo(crashed + QStringLiteral("-journal")).size() > 0);
        QByteArray before = fingerprint(crashed);
        QByteArray journalBefore = fingerprint(crashed + QStringLiteral("-journal"));
        QVERIFY(isUsableDatabase(crashed, DatabaseRole::Personal));
        QCOMPARE(fingerprint(crashed), before);
        QCOMPARE(fingerprint(crashed + QStringLiteral("-journal")), journalBefore);
    }
};

QTEST_GUILESS_MAIN(TestCheckFile)
#include "tst_checkfile.moc"
