// Which files count as usable databases, and proof that looking never changes a file.

#include "store/DatabaseCheck.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace store;

Q_DECLARE_METATYPE(store::DatabaseState)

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

    // A crash in the middle of a transaction: the file as it was on disk at that moment, with its journal.
    QString makeCrashed(const QString& name) {
        makeDatabase(QStringLiteral("hot-source.db"), personalTables(), 20);
        const QString source = path(QStringLiteral("hot-source.db"));
        const QString crashed = path(name);
        SqlDatabase db;
        db.open(source);
        db.exec(QStringLiteral("PRAGMA cache_size = 1"));
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("UPDATE Note SET Text = randomblob(5000)"));
        // Keep the hot journal: copy file and journal as they are now, as if the process died here.
        QFile::copy(source, crashed);
        QFile::copy(source + QStringLiteral("-journal"), crashed + QStringLiteral("-journal"));
        db.exec(QStringLiteral("ROLLBACK"));
        db.close();
        QFile::remove(source);
        return crashed;
    }

    // Restores what a row changed around the check, also when a check fails half-way.
    struct Restore {
        std::function<void()> undo;
        void now() {
            if (undo)
                std::exchange(undo, nullptr)();
        }
        ~Restore() { now(); }
    };

private slots:
    // The check before a login reads the header and the schema only; damage inside a page is left to the whole check,
    // which reads every page.
    void structureAndWholeChecks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DatabaseState>("structure");
        QTest::addColumn<DatabaseState>("whole");
        QTest::addColumn<QString>("reason");

        makeDatabase(QStringLiteral("inside.db"), personalTables(), 60);
        {
            SqlDatabase db;
            db.open(path(QStringLiteral("inside.db")));
            auto pages = db.prepare(QStringLiteral("PRAGMA page_count"));
            QVERIFY(pages.step());
            const qint64 count = pages.intValue(0);
            QVERIFY(count > 20);
            auto size = db.prepare(QStringLiteral("PRAGMA page_size"));
            QVERIFY(size.step());
            const qint64 pageSize = size.intValue(0);
            db.close();
            QFile file(path(QStringLiteral("inside.db")));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(count / 2 * pageSize));
            file.write(QByteArray(pageSize, char(0xFF)));
        }
        makeDatabase(QStringLiteral("nofield.db"), personalTables(), 2);
        {
            SqlDatabase db;
            db.open(path(QStringLiteral("nofield.db")));
            db.exec(QStringLiteral("ALTER TABLE Task DROP COLUMN remind_Sound"));
        }
        const auto usable = DatabaseState::Usable, damaged = DatabaseState::Damaged;
        QTest::newRow("a page damaged inside")
            << path(QStringLiteral("inside.db")) << usable << damaged << "engine's check";
        QTest::newRow("a field missing") << path(QStringLiteral("nofield.db")) << damaged << damaged
                                         << "lacks the field remind_Sound";
    }

    void structureAndWholeChecks() {
        QFETCH(QString, file);
        QFETCH(DatabaseState, structure);
        QFETCH(DatabaseState, whole);
        QFETCH(QString, reason);
        QCOMPARE(checkDatabase(file, DatabaseRole::Personal, CheckDepth::Structure).state, structure);
        const DatabaseCheck check = checkDatabase(file, DatabaseRole::Personal, CheckDepth::Whole);
        QCOMPARE(check.state, whole);
        QVERIFY2(check.reason.contains(reason), qPrintable(check.reason));
    }

    void usableDatabases_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("setup"); // what else holds the file while it is checked
        QTest::addColumn<DatabaseState>("state");
        QTest::addColumn<QString>("reason"); // found in the reason; proves which case was reached

        makeDatabase(QStringLiteral("personal.db"), personalTables(), 50);
        makeDatabase(QStringLiteral("accounts.db"), {&usersTable()});
        makeDatabase(QStringLiteral("help.db"), {&helpTable()});
        makeDatabase(QStringLiteral("notables.db"), {});
        makeDatabase(QStringLiteral("locked.db"), personalTables(), 5);
        makeDatabase(QStringLiteral("noread.db"), personalTables(), 5);
        writeBytes(QStringLiteral("empty.db"), {});
        writeBytes(QStringLiteral("garbage.db"), QByteArray(8192, 'x'));
        QFile::copy(path(QStringLiteral("personal.db")), path(QStringLiteral("truncated.db")));
        QFile truncated(path(QStringLiteral("truncated.db")));
        truncated.resize(truncated.size() / 2);
        const QString crashed = makeCrashed(QStringLiteral("nocopy.db"));

        const int personal = int(DatabaseRole::Personal), accounts = int(DatabaseRole::Accounts),
                  help = int(DatabaseRole::Help);
        const auto usable = DatabaseState::Usable, damaged = DatabaseState::Damaged,
                   unavailable = DatabaseState::Unavailable;
        const QString none;
        QTest::newRow("missing file") << path(QStringLiteral("none.db")) << personal << none << DatabaseState::Missing
                                      << none;
        QTest::newRow("folder") << dir.path() << personal << none << unavailable << "folder";
        QTest::newRow("empty file") << path(QStringLiteral("empty.db")) << personal << none << damaged << "empty";
        QTest::newRow("garbage") << path(QStringLiteral("garbage.db")) << personal << none << damaged
                                 << "not a database";
        QTest::newRow("truncated") << path(QStringLiteral("truncated.db")) << personal << none << damaged << none;
        QTest::newRow("no tables") << path(QStringLiteral("notables.db")) << personal << none << damaged << "empty";
        QTest::newRow("accounts file as personal")
            << path(QStringLiteral("accounts.db")) << personal << none << damaged << "lacks the table";
        QTest::newRow("valid personal") << path(QStringLiteral("personal.db")) << personal << none << usable << none;
        QTest::newRow("valid accounts") << path(QStringLiteral("accounts.db")) << accounts << none << usable << none;
        QTest::newRow("valid help") << path(QStringLiteral("help.db")) << help << none << usable << none;
        QTest::newRow("personal as help")
            << path(QStringLiteral("personal.db")) << help << none << damaged << "lacks the table";
        QTest::newRow("write lock held beyond the busy timeout")
            << path(QStringLiteral("locked.db")) << personal << "locked" << unavailable << "locked by another program";
        QTest::newRow("no read permission")
            << path(QStringLiteral("noread.db")) << personal << "noread" << unavailable << "no permission";
        QTest::newRow("check copy impossible")
            << crashed << personal << "nocopy" << unavailable << "no copy could be made";
    }

    void usableDatabases() {
        QFETCH(QString, file);
        QFETCH(int, role);
        QFETCH(QString, setup);
        QFETCH(DatabaseState, state);
        QFETCH(QString, reason);

        const QByteArray before = fingerprint(file);
        const QByteArray journalBefore = fingerprint(file + QStringLiteral("-journal"));
        SqlDatabase other;
        Restore restore;
        if (setup == QLatin1String("locked")) {
            // Another program in the middle of writing: its lock keeps every reader out.
            other.open(file);
            other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            other.exec(QStringLiteral("UPDATE Note SET Name = 'busy'"));
            restore.undo = [&] { other.exec(QStringLiteral("ROLLBACK")); };
        } else if (setup == QLatin1String("noread")) {
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
            restore.undo = [file] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); };
            QFile probe(file);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files whatever their permissions (running as root)");
        } else if (setup == QLatin1String("nocopy")) {
            // The temporary folder is one where no one, not even the superuser, can make a folder.
            QVERIFY(QFileInfo(file + QStringLiteral("-journal")).size() > 0);
            const QByteArray oldTemp = qgetenv("TMPDIR");
            qputenv("TMPDIR", "/proc");
            restore.undo = [oldTemp] {
                if (oldTemp.isNull())
                    qunsetenv("TMPDIR");
                else
                    qputenv("TMPDIR", oldTemp);
            };
        }

        QElapsedTimer timer;
        timer.start();
        const DatabaseCheck check = checkDatabase(file, DatabaseRole(role));
        QCOMPARE(check.state, state);
        QVERIFY2(check.reason.contains(reason), qPrintable(check.reason));
        // The check of header and schema alone comes to the same answer for all of these.
        QCOMPARE(checkDatabase(file, DatabaseRole(role), CheckDepth::Structure).state, state);
        QCOMPARE(isUsableDatabase(file, DatabaseRole(role)), state == DatabaseState::Usable);
        if (setup == QLatin1String("locked"))
            QVERIFY(timer.elapsed() >= 1900); // it waited out the busy timeout before giving up
        restore.now();
        other.close();
        QCOMPARE(fingerprint(file), before);
        QCOMPARE(fingerprint(file + QStringLiteral("-journal")), journalBefore);
    }

    // A crash in the middle of a transaction leaves a journal beside the file. The file is usable (the engine
    // rolls it back on the next write), and looking at it must neither refuse it nor roll it back in place.
    void fileWithUnfinishedTransaction() {
        const QString crashed = makeCrashed(QStringLiteral("crashed.db"));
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
