// Working copies: kept and dropped with their numbers, left-over copies, and commits killed at random moments.

#include "app/Seed.h"
#include "core/Clock.h"
#include "store/Data.h"
#include "store/Paths.h"
#include "store/WorkingCopy.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace store;

// Edits tables through working copies kept in the same database file. BeginWorkingCopy copies a
// table and binds the Table object to the copy, so edits go there; committing or discarding binds
// it back and removes the copy. Each test starts from a freshly seeded database with the note
// table open, and noteNames reads either table by SQL, whichever one is bound. The last test
// commits in child processes that it kills, then examines the file over a new connection.
class TestWorkingCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TdatMain> data;

    // Gives each row as number and name, such as 2:Documents, ordered by number. The table name is
    // put into the text because SQL cannot bind one.
    QStringList noteNames(const QString& table = QStringLiteral("Note")) {
        QStringList names;
        for (const QueryRow& r : data->queryTask.run(QStringLiteral("SELECT Id, Name FROM %1 ORDER BY Id").arg(table)))
            names << r["Id"].toString() + QLatin1Char(':') + r["Name"].toString();
        return names;
    }

private slots:
    // The seed holds notes 1 to 5, so the first number a test can expect from append is 6.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        setProgramFolder(dir->path());
        data = std::make_unique<TdatMain>();
        data->CreateUserDatabase(dir->filePath(QStringLiteral("Default.dat")), seedPersonalDatabase);
        data->tbNote.open();
    }

    // Closes the database before the next init replaces the temporary folder under it.
    void cleanup() { data.reset(); }

    void discardLeavesTableAsItWas() {
        QStringList before = noteNames();
        data->BeginWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("tempNote"));
        QCOMPARE(data->tbNote.boundName(), QStringLiteral("tempNote"));
        qint64 id = data->tbNote.append({{QStringLiteral("Name"), QStringLiteral("New")}, {"Parent", -1}});
        QCOMPARE(id, 6);
        data->tbNote.update(2, {{QStringLiteral("Name"), QStringLiteral("Docs")}});
        data->tbNote.remove(3);
        // Note 2 is renamed, 3 removed and 6 added, all in the copy. The check after it shows the
        // original still unchanged at that moment.
        QCOMPARE(noteNames(QStringLiteral("tempNote")),
                 (QStringList{"1:Notes...", "2:Docs", "4:Musics", "5:Others", "6:New"}));
        QCOMPARE(noteNames(), before);
        // The copy was begun as tempNote and is dropped as TempNote: its name counts in any case.
        data->DiscardWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("TempNote"));
        QCOMPARE(data->tbNote.boundName(), QStringLiteral("Note"));
        QCOMPARE(noteNames(), before);
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("TempNote")));
    }

    void commitKeepsRowsWithTheirNumbers() {
        data->BeginWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("tempNote"));
        // Appended without a Parent, so the query for Parent=-1 below counts notes 2 to 5 and
        // gives 4, although the copy then holds five rows.
        QCOMPARE(data->tbNote.append({{QStringLiteral("Name"), QStringLiteral("Kept")}}), 6);
        QCOMPARE(data->tbNote.append({{QStringLiteral("Name"), QStringLiteral("Dropped")}}), 7);
        data->tbNote.remove(7);
        data->tbNote.remove(1);
        data->tbNote.update(5, {{QStringLiteral("Name"), QStringLiteral("Other")}, {"Text", QByteArray("rtf")}});
        // SQL texts that name the copy read the copy.
        QCOMPARE(data->queryTask.run(QStringLiteral("Select Id, Icon, Name From tempNote Where Parent=-1")).size(), 4);
        data->CommitWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("TempNote"));
        QCOMPARE(data->tbNote.boundName(), QStringLiteral("Note"));
        QCOMPARE(noteNames(), (QStringList{"2:Documents", "3:Pictures", "4:Musics", "5:Other", "6:Kept"}));
        QCOMPARE(data->tbNote.byId(5)->value("Text").toByteArray(), QByteArray("rtf"));
        // Numbers continue above every number ever used, also the one made and dropped inside the copy.
        QCOMPARE(data->tbNote.append({{QStringLiteral("Name"), QStringLiteral("After")}}), 8);
        data->BeginWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("tempNote"));
        // The copy carries on the count of its table: 8 was the last number given, so 9 follows.
        QCOMPARE(data->tbNote.append({{QStringLiteral("Name"), QStringLiteral("Next")}}), 9);
    }

    void pairCommittedTogether() {
        // init opens just the note table, so these two have to be opened before they are copied.
        data->tbTaskClass.open();
        data->tbTask.open();
        data->BeginWorkingCopy(data->tbTaskClass, QStringLiteral("TaskClass"), QStringLiteral("TempTaskClass"));
        data->BeginWorkingCopy(data->tbTask, QStringLiteral("Task"), QStringLiteral("TempTask"));
        QCOMPARE(data->tbTaskClass.append({{QStringLiteral("Name"), QStringLiteral("Sport")}, {"Sort", 4}}), 4);
        // Class 4 exists in the copy of the classes alone. Committing the tasks without the
        // classes would leave this task pointing to a class that is missing, which is why both go
        // in one call.
        data->tbTask.update(1, {{QStringLiteral("classId"), 4}});
        data->tbTaskClass.setActiveIndex(QStringLiteral("Sort"));
        QCOMPARE(data->tbTaskClass.rows().last()["Name"].toString(), QStringLiteral("Sport"));
        data->CommitWorkingCopies({{&data->tbTaskClass, QStringLiteral("TaskClass"), QStringLiteral("TempTaskClass")},
                                   {&data->tbTask, QStringLiteral("Task"), QStringLiteral("TempTask")}});
        QCOMPARE(data->tbTask.byId(1)->value("classId").toInt(), 4);
        QCOMPARE(data->tbTaskClass.count(), 4);
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("TempTask")));
        QVERIFY(!data->HasWorkingCopy(QStringLiteral("TempTaskClass")));
    }

    void leftOverCopyNeverBlocksBegin() {
        data->BeginWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("tempNote"));
        data->tbNote.append({{QStringLiteral("Name"), QStringLiteral("Left behind")}});
        // As after a crash: the program starts again with the copy still in the file.
        const QString file = data->dbMain.path();
        // Closes the file with the copy neither committed nor discarded, so it is still there when
        // the file is connected again.
        data.reset();
        data = std::make_unique<TdatMain>();
        data->dbMain.setPath(file);
        data->dbMain.connect();
        data->tbNote.open();
        QVERIFY(data->HasWorkingCopy(QStringLiteral("TempNote")));
        data->BeginWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("tempNote"));
        // Five rows and not six: the copy was made anew from Note, and the row left behind is
        // gone.
        QCOMPARE(data->tbNote.count(), 5);
        data->CommitWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("tempNote"));
        QCOMPARE(noteNames().size(), 5);
    }

    void commitWithoutCopyFails() {
        QVERIFY_THROWS_EXCEPTION(
            StoreError, data->CommitWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("TempNote")));
        QCOMPARE(noteNames().size(), 5);
    }

    // A commit is one transaction: killed at any moment, the file passes the integrity check and holds either
    // all the old rows or all the new ones.
    void commitKilledAtRandomMoments() {
        const QString file = data->dbMain.path();
        {
            // One transaction around all 1500 rows; otherwise each append would be a commit of its
            // own and wait for the disk. At 4000 bytes a row, some 6 MB make the later commit long
            // enough to be hit by a kill.
            Transaction t(data->dbMain.db());
            for (int i = 0; i < 1500; ++i)
                data->tbNote.append({{QStringLiteral("Name"), QStringLiteral("n%1").arg(i)},
                                     {QStringLiteral("Text"), QByteArray(4000, char('a' + i % 26))}});
            t.commit();
        }
        const int oldCount = data->tbNote.count();
        data->BeginWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("TempNote"));
        {
            Transaction t(data->dbMain.db());
            // Changes the even numbers from 6 to 1504, which are 750 rows. The loop below removes
            // 7, 17 and so on up to 1497, 150 odd numbers, so no changed row is lost. The count
            // falls from 1505 to 1355.
            for (int id = 6; id < 1506; id += 2)
                data->tbNote.update(id, {{QStringLiteral("Name"), QStringLiteral("changed")}});
            for (int id = 7; id < 1506; id += 10)
                data->tbNote.remove(id);
            t.commit();
        }
        const int newCount = data->tbNote.count();
        // The connection must be closed before the file is copied, and also before fork, since a
        // SQLite connection must not be carried into a child process.
        data.reset();
        QFile::copy(file, file + QStringLiteral(".start"));

        // The child opens a connection of its own. It leaves by _exit, which skips the exit
        // handlers and destructors inherited from the test program. The caller has to wait for the
        // returned process.
        auto commitInChild = [&] {
            pid_t pid = fork();
            if (pid == 0) {
                SqlDatabase db;
                db.open(file);
                commitCopy(db, noteTable(), QStringLiteral("TempNote"));
                _exit(0);
            }
            return pid;
        };
        QElapsedTimer timer;
        timer.start();
        // One run without a kill measures how long a child takes, with its start and the opening
        // of the file included. The result is at least 1000 microseconds, so the delays below do
        // not shrink to nothing.
        pid_t whole = commitInChild();
        int status = 0;
        waitpid(whole, &status, 0);
        const qint64 commitMicros = qMax<qint64>(timer.nsecsElapsed() / 1000, 1000);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // Kills spread evenly from the start of the child to well after its commit, so that some land before the
        // commit is durable and some after; the test needs both to have happened.
        int killedOld = 0, killedNew = 0, killedInFlight = 0;
        // Does at least 40 runs, then goes on up to 120 while one of the two outcomes has not been
        // seen.
        for (int run = 0; run < 120 && (run < 40 || killedOld == 0 || killedNew == 0); ++run) {
            QFile::remove(file);
            // A journal left by the last kill would be rolled back into the fresh file. The
            // database itself is removed first because QFile::copy does not overwrite.
            QFile::remove(file + QStringLiteral("-journal"));
            QVERIFY(QFile::copy(file + QStringLiteral(".start"), file));
            pid_t pid = commitInChild();
            // The delay grows from 0 at run 0 to one and a half times the measured time at run 39,
            // then starts over. With 20000 microseconds measured, run 13 waits 30000 * 13 / 39 =
            // 10000.
            usleep(useconds_t(commitMicros * 3 / 2 * (run % 40) / 39));
            // A child that has already ended keeps its process number until waitpid collects it,
            // so the signal cannot reach another process.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            // The child either ended by the kill or had finished its commit and exited normally.
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            QVERIFY(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

            // If the kill left a journal in the middle of a commit, SQLite rolls it back when this
            // connection first reads the file.
            SqlDatabase db;
            db.open(file);
            auto check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(check.step());
            QCOMPARE(check.textValue(0), QStringLiteral("ok"));
            // A comparison yields 1 or 0 in SQLite, so the sum is the number of changed rows.
            auto count = db.prepare(QStringLiteral("SELECT COUNT(*), SUM(Name = 'changed') FROM Note"));
            count.step();
            // The copy is dropped in the same transaction that brings in its rows, so its presence
            // tells which state the file must be in: the old count with no changed row, or the new
            // count with all 750.
            const bool copyLeft = db.hasTable(QStringLiteral("TempNote"));
            if (copyLeft) {
                QCOMPARE(int(count.intValue(0)), oldCount);
                QCOMPARE(count.intValue(1), 0);
                ++killedOld;
            } else {
                QCOMPARE(int(count.intValue(0)), newCount);
                QCOMPARE(count.intValue(1), 750);
                ++killedNew;
                // Counts the children killed after their commit was in the file but before they
                // could exit.
                if (killed)
                    ++killedInFlight;
            }
        }
        // Without both outcomes the kills would all have fallen on one side of the commit, and the
        // test would have proved little.
        QVERIFY2(killedOld > 0, "no kill landed before the commit");
        QVERIFY2(killedNew > 0, "no run got as far as the commit");
        qInfo("commit took %lld us; old data %d times, new data %d times (%d of them killed after the commit)",
              commitMicros, killedOld, killedNew, killedInFlight);
    }
};

QTEST_MAIN(TestWorkingCopy)
#include "tst_workingcopy.moc"
