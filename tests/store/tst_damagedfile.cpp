// A personal database damaged inside: found by the check of every page or by the first statement that meets it,
// after which nothing commits into it; and the rows that can still be read are saved into a new database.

#include "store/PageCheck.h"
#include "store/Salvage.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include "DamagedFile.h"
#include "SeededStore.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace store;
using namespace testsupport;

namespace {

// The end of a page check, as seen by the test's thread.
struct CheckEnd {
    std::mutex mutex;
    bool done = false;
    DatabaseCheck result;

    PageCheck::Finished sink() {
        return [this](const DatabaseCheck& r) {
            std::lock_guard lock(mutex);
            result = r;
            done = true;
        };
    }
    bool finished() {
        std::lock_guard lock(mutex);
        return done;
    }
};

} // namespace

class TestDamagedFile : public QObject {
    Q_OBJECT

    std::unique_ptr<SeededStore> seeded;
    QString file;

    // The seeded database of the program, closed, with extra notes of `noteBytes` each to make it larger.
    void makeSeeded(int notes = 0, int noteBytes = 4000) {
        seeded = std::make_unique<SeededStore>();
        file = seeded->data().dbMain.path();
        SqlDatabase& db = seeded->data().dbMain.db();
        Transaction transaction(db);
        for (int i = 0; i < notes; ++i)
            db.exec(QStringLiteral("INSERT INTO Note (Parent, Name, Text) VALUES (0, 'n%1', randomblob(%2))")
                        .arg(i)
                        .arg(noteBytes));
        transaction.commit();
        seeded->data().dbMain.disconnect();
    }

    void damage() {
        QVERIFY(damageInside(file));
        // The case is reached only if the engine's own check sees the fault.
        const QStringList found = quickCheck(file);
        QVERIFY2(found.join(QLatin1Char(' ')).contains(QLatin1String("btreeInitPage() returns error code 11")),
                 qPrintable(found.join(QLatin1Char('\n'))));
    }

private slots:
    void cleanup() { seeded.reset(); }

    // The first statement that meets the damage marks the file: from then on nothing is written into it, whatever
    // way the write takes, and the file stays byte for byte as it was.
    void statementMeetingDamageStopsEveryWrite() {
        makeSeeded();
        damage();
        const QByteArray before = fileHash(file);
        SqlDatabase db;
        db.open(file);
        QStringList heard;
        db.setDamageListener([&](const QString& reason) { heard << reason; });

        bool met = false;
        try {
            auto tasks = db.prepare(QStringLiteral("SELECT * FROM Task"));
            tasks.run();
        } catch (const StoreError& error) {
            met = true;
            QVERIFY(error.isDamage());
            QVERIFY(error.told()); // the listener tells the user; the error box does not repeat the engine's words
        }
        QVERIFY(met);
        QCOMPARE(heard.size(), 1);
        QVERIFY(db.damageState()->damaged());

        const auto refused = [&](const std::function<void()>& write) {
            try {
                write();
            } catch (const StoreError& error) {
                return error.text().contains(QLatin1String("is damaged: nothing more is written into it"));
            }
            return false;
        };
        QVERIFY(refused([&] { db.exec(QStringLiteral("INSERT INTO Note (Name) VALUES ('whole text')")); }));
        QVERIFY(refused([&] {
            auto insert = db.prepare(QStringLiteral("INSERT INTO Note (Name) VALUES (?1)"));
            insert.bind(1, QStringLiteral("prepared"));
            insert.run();
        }));
        QVERIFY(refused([&] {
            Transaction transaction(db);
            db.exec(QStringLiteral("CREATE TABLE Later (x)"));
            transaction.commit();
        }));
        // Reading goes on, for what can still be read.
        auto notes = db.prepare(QStringLiteral("SELECT count(*) FROM Note"));
        QVERIFY(notes.step());
        QCOMPARE(heard.size(), 1);
        db.close();
        QCOMPARE(fileHash(file), before);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
    }

    // Damage found by a check on another thread while a transaction is open: that transaction cannot commit.
    void transactionOpenWhenDamageIsFoundDoesNotCommit() {
        makeSeeded();
        const QByteArray before = fileHash(file);
        SqlDatabase db;
        db.open(file);
        {
            Transaction transaction(db);
            db.exec(QStringLiteral("INSERT INTO Note (Name) VALUES ('never')"));
            std::thread check([state = db.damageState()] { state->markDamaged(QStringLiteral("found elsewhere")); });
            check.join();
            QVERIFY_THROWS_EXCEPTION(StoreError, transaction.commit());
        }
        db.close();
        QCOMPARE(fileHash(file), before);
        QCOMPARE(rowCount(file, QStringLiteral("Note WHERE Name = 'never'")), 0);
    }

    void pageCheckFindsDamage_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << false;
        QTest::newRow("damaged inside") << true;
    }

    void pageCheckFindsDamage() {
        QFETCH(bool, damaged);
        makeSeeded();
        if (damaged)
            damage();
        const QByteArray before = fileHash(file);
        auto state = std::make_shared<DamageState>();
        CheckEnd end;
        PageCheck check(file, state, end.sink());
        check.start();
        QTRY_VERIFY(end.finished());
        QCOMPARE(end.result.state, damaged ? DatabaseState::Damaged : DatabaseState::Usable);
        QCOMPARE(state->damaged(), damaged);
        if (damaged)
            // The engine names the fault of the first damaged page it meets; which one that is depends on how the
            // schema's tables lie in the file.
            QVERIFY2(end.result.reason.contains(QLatin1String("btreeInitPage")) ||
                         end.result.reason.contains(QLatin1String("Extends off end of page")),
                     qPrintable(end.result.reason));
        QCOMPARE(fileHash(file), before);
    }

    // Writes of the program go on while the check reads the file: the check lets go of its lock at once and reads
    // that step again, and its verdict stays true, for a sound file and for a damaged one.
    void writesGoOnDuringTheCheck_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << false;
        QTest::newRow("damaged inside") << true;
    }

    void writesGoOnDuringTheCheck() {
        QFETCH(bool, damaged);
        makeSeeded(6000);
        if (damaged)
            damage();
        SqlDatabase writer;
        writer.open(file);
        // The test is about locks, not about the disk: its many commits need not wait for it.
        writer.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        int written = 0;
        int yields = 0;
        CheckEnd end;
        // The check may end before a write meets it on a fast machine: a few tries make sure one did.
        for (int attempt = 0; attempt < 10 && yields == 0; ++attempt) {
            end.done = false;
            // Not the writer's damage state: the test writes on into the damaged file to meet the check.
            PageCheck check(file, nullptr, end.sink());
            writer.setLockYield([&check] { return check.yieldLock(); });
            check.start();
            // A user's saves come one by one; between them the check gets on.
            for (int i = 0; i < 20 && !end.finished(); ++i) {
                Transaction transaction(writer);
                writer.exec(QStringLiteral("INSERT INTO Note (Parent, Name) VALUES (0, 'during')"));
                transaction.commit();
                ++written;
                QTest::qSleep(2);
            }
            QTRY_VERIFY_WITH_TIMEOUT(end.finished(), 30000);
            yields = check.progress().yields;
            writer.setLockYield({});
            if (yields > 0)
                QVERIFY(check.progress().stepsDone > 1); // it went on table by table
        }
        QVERIFY2(yields > 0, "no write met the check");
        QCOMPARE(end.result.state, damaged ? DatabaseState::Damaged : DatabaseState::Usable);
        // The engine's finding, whether the whole file or one table was being checked when it came.
        if (damaged)
            QVERIFY2(end.result.reason.contains(QLatin1String("page")), qPrintable(end.result.reason));
        writer.close();
        QCOMPARE(rowCount(file, QStringLiteral("Note WHERE Name = 'during'")), written);
    }

    // Saves that come more often than a large table takes to check: the table is read by its rows instead, and
    // damage on one of its pages is still found.
    void tableReadByItsRowsStillFindsDamage() {
        makeSeeded(6000);
        {
            SqlDatabase db;
            db.open(file, true);
            auto leaves = db.prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Note' AND pagetype = "
                                                    "'leaf' ORDER BY pageno"));
            QList<qint64> pages;
            while (leaves.step())
                pages << leaves.intValue(0);
            QVERIFY(pages.size() > 10);
            QVERIFY(damagePage(file, pages.at(pages.size() / 2)));
        }
        QVERIFY(quickCheck(file) != QStringList{QStringLiteral("ok")});
        SqlDatabase writer;
        writer.open(file);
        writer.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        CheckEnd end;
        int byRows = 0;
        // The whole check may end before the first save on a fast machine: a few tries make sure the case comes.
        for (int attempt = 0; attempt < 5 && byRows == 0; ++attempt) {
            end.done = false;
            PageCheck check(file, nullptr, end.sink());
            writer.setLockYield([&check] { return check.yieldLock(); });
            check.start();
            QElapsedTimer clock;
            clock.start();
            while (!end.finished() && clock.elapsed() < 20000) {
                Transaction transaction(writer);
                writer.exec(QStringLiteral("INSERT INTO Task (task_Title) VALUES ('during')"));
                transaction.commit();
                QTest::qSleep(1);
            }
            writer.setLockYield({});
            QTRY_VERIFY(end.finished());
            byRows = check.progress().tablesByRows;
            QCOMPARE(end.result.state, DatabaseState::Damaged);
        }
        QVERIFY(byRows > 0);
    }

    // The rows the engine can still reach are saved, with their numbers and every field; the damaged file is only
    // read.
    void salvageSavesTheRowsStillReadable() {
        makeSeeded();
        {
            SqlDatabase db;
            db.open(file);
            Transaction transaction(db);
            for (int i = 0; i < 400; ++i)
                db.exec(QStringLiteral("INSERT INTO Task (task_Title, time_Date, time_Begin, time_end) VALUES "
                                       "('task %1', '2027-01-0%2', 33, 37)")
                            .arg(i)
                            .arg(i % 9 + 1));
            transaction.commit();
        }
        QHash<qint64, QString> all;
        {
            SqlDatabase db;
            db.open(file, true);
            auto q = db.prepare(QStringLiteral("SELECT Id, task_Title FROM Task"));
            while (q.step())
                all.insert(q.intValue(0), q.textValue(1));
        }
        // A leaf in the middle of the tasks is overwritten: the rows on every other page stay within reach.
        {
            SqlDatabase db;
            db.open(file, true);
            auto leaves = db.prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Task' AND pagetype = "
                                                    "'leaf' ORDER BY pageno"));
            QList<qint64> pages;
            while (leaves.step())
                pages << leaves.intValue(0);
            QVERIFY(pages.size() > 4);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek((pages.at(pages.size() / 2) - 1) * 4096));
            f.write(QByteArray(4096, '\x7f'));
        }
        QVERIFY(quickCheck(file) != QStringList{QStringLiteral("ok")});
        const QByteArray before = fileHash(file);
        // A row counts as intact when the engine can read it by its number.
        QHash<qint64, QString> intact;
        {
            SqlDatabase db;
            db.open(file, true);
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                try {
                    auto q = db.prepare(QStringLiteral("SELECT task_Title FROM Task WHERE Id = ?1"));
                    q.bind(1, it.key());
                    if (q.step())
                        intact.insert(it.key(), q.textValue(0));
                } catch (const StoreError&) {
                }
            }
        }
        QVERIFY2(intact.size() > all.size() / 2 && intact.size() < all.size(),
                 qPrintable(QStringLiteral("%1 of %2 intact").arg(intact.size()).arg(all.size())));

        QTemporaryDir target;
        SqlDatabase into;
        into.open(target.filePath(QStringLiteral("new.dat")));
        for (const TableDef* t : personalTables())
            into.exec(t->createSql(t->name));
        SalvagedRows saved;
        {
            Transaction transaction(into);
            saved = salvageRows(file, into, {QStringLiteral("Task"), QStringLiteral("Note")});
            transaction.commit();
        }
        QCOMPARE(saved.value(QStringLiteral("Task")), intact.size());
        QCOMPARE(saved.value(QStringLiteral("Note")), 5);
        QHash<qint64, QString> back;
        auto q = into.prepare(QStringLiteral("SELECT Id, task_Title FROM Task"));
        while (q.step())
            back.insert(q.intValue(0), q.textValue(1));
        QCOMPARE(back, intact);
        // A new task is numbered above every number the damaged file gave.
        into.exec(QStringLiteral("INSERT INTO Task (task_Title) VALUES ('new')"));
        QVERIFY(into.lastInsertId() > *std::max_element(all.keyBegin(), all.keyEnd()));
        QCOMPARE(fileHash(file), before);
    }
};

QTEST_MAIN(TestDamagedFile)
#include "tst_damagedfile.moc"
