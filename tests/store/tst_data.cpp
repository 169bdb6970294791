// The data module: accounts file, new personal databases and their seed rows, working copies.

#include "app/Seed.h"
#include "core/Clock.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"
#include "store/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace store;

// Runs the data module against real SQLite files and checks what lands on disk as well as what the
// tables return. Before each test, init() points the program folder at a new temporary one, fixes
// the clock and collects error texts in `errors`; cleanup() drops the module first and the hooks
// after it. Tests of personal data begin with CreateUserDatabase() and the seed, so the rows that
// seedRows() spells out are also the ground for the lookups, updates and plans tested later. Tests
// of accounts begin with AddAccount() or a file put at accountsPath(), then call OpenAccounts()
// and compare its answer, the errors and the files left behind.
class TestData : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared after `dir` so that it is destroyed before it: members go in reverse order, and the
    // databases are closed before their folder is removed.
    std::unique_ptr<TdatMain> data;
    QStringList errors;
    // The milliseconds are deliberately not zero: a reminder stored to the whole second would not
    // compare equal to this moment, nor would the limit one millisecond earlier in
    // fieldNamesInAnyCase() mean anything.
    const QDateTime moment{QDate(2026, 3, 14), QTime(9, 26, 53, 589)};

    // The folders a/b do not exist in a new temporary folder. Tests that call CreateUserDatabase()
    // straight away therefore also require it to make the missing folders.
    QString personalPath() const { return dir->filePath(QStringLiteral("a/b/Default.dat")); }

    // Opens the table under its own name with no active index, so that the callers can compare
    // rows by position in the order of their numbers. It leaves the table open for later calls,
    // but any index chosen before is cleared: a test that needs an order sets it after this call.
    QList<Record> rowsOf(Table& table) {
        table.useTable(table.def().name);
        table.setActiveIndex({});
        table.open();
        return table.rows();
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // The accounts file lies in the program folder, so a new folder for each test means that
        // no account exists until the test adds one.
        setProgramFolder(dir->path());
        core::setClock([this] { return moment; });
        errors.clear();
        // Errors are gathered instead of shown, which lets a test check both the wording and that
        // the user is told just once. The function holds `this`, as does the clock above, so
        // cleanup() takes both away again.
        setErrorSink([this](const QString& text) { errors << text; });
        data = std::make_unique<TdatMain>();
    }

    void cleanup() {
        // The module goes first, while the clock and the error sink are still in place for
        // whatever it does on closing. The folder stays until the next init() or the end of the
        // test object.
        data.reset();
        core::setClock({});
        setErrorSink({});
    }

    void seedRows() {
        data->CreateUserDatabase(personalPath(), seedPersonalDatabase);
        QVERIFY(data->dbMain.connected());
        QCOMPARE(data->dbMain.path(), personalPath());

        QList<Record> classes = rowsOf(data->tbTaskClass);
        QCOMPARE(classes.size(), 3);
        // The values stand in the order Id, Sort, Icon, Color, Name, as picked in the loop.
        // QVariant compares whole numbers by value, so the integer type the database hands back
        // does not matter. The size is checked before the loop, which keeps its index within the
        // list.
        const QList<QVariantList> expectedClasses{
            {1, 1, 1, 128, "Office"}, {2, 2, 3, 32768, "Home"}, {3, 3, 9, 32896, "Others"}};
        for (int i = 0; i < 3; ++i)
            QCOMPARE((QVariantList{classes[i]["Id"], classes[i]["Sort"], classes[i]["Icon"], classes[i]["Color"],
                                   classes[i]["Name"]}),
                     expectedClasses[i]);

        QList<Record> tasks = rowsOf(data->tbTask);
        QCOMPARE(tasks.size(), 1);
        const Record& task = tasks.first();
        QCOMPARE(task["Id"].toInt(), 1);
        QCOMPARE(task["classId"].toInt(), 3);
        QCOMPARE(task["task_Icon"].toInt(), 5);
        QCOMPARE(task["task_Title"].toString(),
                 QStringLiteral("Welcome for using Tessaly.\r\nThis is a demo to show you the task panel."));
        QCOMPARE(task["task_Content"].toString(),
                 QStringLiteral("You can delete this demo by click the [-] button at the bottom of main screen."));
        QCOMPARE(task["task_Prority"].toInt(), 100);
        QCOMPARE(task["task_Progress"].toInt(), 100);
        // toInt() of a null field gives 0, so only isNull() can tell a field never filled from one
        // holding zero.
        QVERIFY(task["task_Finished"].isNull());
        QCOMPARE(task["time_Date"].toDate(), moment.date());
        QCOMPARE(task["time_Begin"].toInt(), 33);
        QCOMPARE(task["time_end"].toInt(), 53);
        QCOMPARE(task["remind_Need"].toBool(), true);
        // Compared as a full date and time: the reminder must come back from the file with its
        // milliseconds, 09:26:53.589, whereas time_Date above keeps only the day.
        QCOMPARE(task["remind_Time"].toDateTime(), moment);
        QCOMPARE(task["remind_Before"].toInt(), 1);
        QCOMPARE(task["remind_BeforeUnit"].toInt(), 0);
        QCOMPARE(task["remind_Sound"].toInt(), 0);

        QList<Record> groups = rowsOf(data->tbPersonClass);
        const QList<QVariantList> expectedGroups{
            {1, 1, 1, "Home"}, {2, 2, 14, "Office"}, {3, 3, 3, "Friends"}, {4, 4, 9, "Supports"}, {5, 5, 16, "Others"}};
        QCOMPARE(groups.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE((QVariantList{groups[i]["Id"], groups[i]["Sort"], groups[i]["Icon"], groups[i]["Name"]}),
                     expectedGroups[i]);

        QList<Record> people = rowsOf(data->tbPerson);
        QCOMPARE(people.size(), 1);
        const Record& person = people.first();
        QCOMPARE(person["Id"].toInt(), 1);
        QCOMPARE(person["classId"].toInt(), 4);
        QCOMPARE(person["ui_Name"].toString(), QStringLiteral("Marrowind"));
        QCOMPARE(person["ui_Icon"].toInt(), 18);
        QCOMPARE(person["ui_Sex"].toInt(), 2);
        QCOMPARE(person["ui_Title"].toString(), QStringLiteral("Supports"));
        QCOMPARE(person["ui_Company"].toString(), QStringLiteral("Marrowind"));
        // Only the ending is checked, not the whole address. The .example domain is reserved for
        // samples, so the demo person can never lead to a real mailbox or site.
        QVERIFY(person["com_Email"].toString().endsWith(QStringLiteral(".example")));
        QVERIFY(person["com_Homepage"].toString().contains(QStringLiteral(".example")));
        // The links hold -1 rather than null. A null would read as 0 here and fail the comparison.
        for (const char* rel : {"rel_id1", "rel_id2", "rel_id3", "rel_id4"})
            QCOMPARE(person[QString::fromLatin1(rel)].toInt(), -1);
        QVERIFY(person["ui_Birthday"].isNull());

        QList<Record> notes = rowsOf(data->tbNote);
        // Here Icon comes before Sort, unlike in the lists above. Sort runs 1, 2, 3, 5, 6 with a
        // gap, so it cannot be derived from Id. A Parent of -1 matches no row, as numbers start at
        // 1: these five are the top of the outline.
        const QList<QVariantList> expectedNotes{{1, 9, 1, -1, "Notes..."},
                                                {2, 1, 2, -1, "Documents"},
                                                {3, 4, 3, -1, "Pictures"},
                                                {4, 5, 5, -1, "Musics"},
                                                {5, 16, 6, -1, "Others"}};
        QCOMPARE(notes.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE((QVariantList{notes[i]["Id"], notes[i]["Icon"], notes[i]["Sort"], notes[i]["Parent"],
                                   notes[i]["Name"]}),
                     expectedNotes[i]);
            // Null and not an empty text: toString() would give the same for both.
            QVERIFY(notes[i]["Text"].isNull());
        }
    }

    void schemaFieldOrderAndIndexes() {
        data->CreateUserDatabase(personalPath(), seedPersonalDatabase);
        SqlDatabase& db = data->dbMain.db();
        auto columns = [&](const QString& table) {
            QStringList names;
            auto q = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
            q.bind(1, table);
            while (q.step())
                names << q.textValue(0);
            return names;
        };
        QStringList person = columns(QStringLiteral("Person"));
        QCOMPARE(person.size(), 41);
        QCOMPARE(person.indexOf(QStringLiteral("home_Phone")), 10);
        QCOMPARE(person.indexOf(QStringLiteral("com_Phone")), 21);
        // Eight columns from place 33 reach 33 + 8 = 41, the full count: the rel_ columns are the
        // last ones of the table.
        QCOMPARE(person.mid(33, 8),
                 (QStringList{"rel_id1", "rel_id2", "rel_id3", "rel_id4", "rel_r1", "rel_r2", "rel_r3", "rel_r4"}));
        QCOMPARE(columns(QStringLiteral("Note")), (QStringList{"Id", "Icon", "Sort", "Parent", "Name", "Text"}));
        // Indexes that SQLite makes by itself for keys and unique columns have no SQL text, so the
        // condition leaves only the declared ones. Names sort by byte value, which puts
        // "PersonClass_" before "Person_" because 'C' is lower than '_'.
        auto indexes = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql "
                                                 "IS NOT NULL ORDER BY name"));
        QStringList names;
        while (indexes.step())
            names << indexes.textValue(0);
        QCOMPARE(names, (QStringList{"Note_Lookup_Outline", "Note_Sort", "PersonClass_Name", "PersonClass_Sort",
                                     "Person_Lookup_List", "Person_ui_Birthday", "Person_ui_Company", "Person_ui_Icon",
                                     "Person_ui_Name", "Person_ui_Title", "TaskClass_Name", "TaskClass_Sort",
                                     "Task_Lookup_Date", "Task_Lookup_Remind"}));
        // Read straight after creation, with no rowsOf() before it, since that would clear the
        // active index being checked.
        QCOMPARE(data->tbPerson.activeIndex(), QStringLiteral("ui_Name"));
        QCOMPARE(data->tbTaskClass.activeIndex(), QStringLiteral("Sort"));
        QVERIFY(data->tbNote.activeIndex().isEmpty());
    }

    void createReplacesExistingFile() {
        // QFile creates a file but not its folders, so they must be there before the old file can
        // be written.
        QDir().mkpath(dir->filePath(QStringLiteral("a/b")));
        QFile old(personalPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a database at all");
        old.close();
        // A file that happens to bear the name of a build in progress is someone's file: it is left alone.
        QFile other(personalPath() + QStringLiteral(".new"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("a file of the user's");
        other.close();
        data->CreateUserDatabase(personalPath(), seedPersonalDatabase);
        data->CreateUserDatabase(personalPath(), seedPersonalDatabase); // again, over a connected database of its own
        QVERIFY(data->CheckDatabaseFile(personalPath(), DatabaseRole::Personal));
        // Five and not ten: the second build replaced the rows of the first instead of adding to
        // them.
        QCOMPARE(rowsOf(data->tbNote).size(), 5);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("a file of the user's"));
        // Nothing of the builds is left beside it, and the new file is private to its owner.
        QCOMPARE(QDir(dir->filePath(QStringLiteral("a/b"))).entryList(QDir::Files),
                 (QStringList{"Default.dat", "Default.dat.new"}));
        // Only the rights of the group and of others are looked at, and none may be set; what the
        // owner may do is not part of the check.
        QCOMPARE(QFileInfo(personalPath()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
    }

    // The week's and the month's tasks are found through the day index, also in a file written without it.
    // The lookup indexes of our own are made whenever a personal database is connected, and the queries use them.
    void lookupIndexesMadeOnConnect_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("index");
        QTest::newRow("the days of a week") << "Select Id From Task Where time_Date between :DateB And :DateE"
                                            << "Task_Lookup_Date";
        QTest::newRow("the reminders due") << "Select Id,remind_Time From Task Where (remind_Need=True) And "
                                              "(remind_Time <= :DateNow) Order By remind_Time, Id"
                                           << "Task_Lookup_Remind";
        QTest::newRow("the items below an item") << "Select Id From Note Where Parent=:Parent Order By Sort"
                                                 << "Note_Lookup_Outline";
    }

    void lookupIndexesMadeOnConnect() {
        QFETCH(QString, query);
        QFETCH(QString, index);
        data->CreateUserDatabase(personalPath(), seedPersonalDatabase);
        // The last column of EXPLAIN QUERY PLAN holds the readable detail, where an index in use
        // is named. The query itself is not run, so its parameters can stay unbound.
        const auto plan = [&] {
            auto explain = data->dbMain.db().prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + query);
            QString details;
            while (explain.step())
                details += explain.textValue(explain.columnCount() - 1) + QLatin1Char(' ');
            return details;
        };
        QVERIFY2(plan().contains(index), qPrintable(plan()));
        // SQLite reports a temporary B-tree when it has to sort the rows itself. Its absence shows
        // that the index delivers the order as well as the selection.
        QVERIFY2(!plan().contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan()));
        // Without the index the plan must change, which proves that its name came from real use.
        // The file is then like one written without the index, and connecting to it has to make it
        // again.
        data->dbMain.db().exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
        QVERIFY(!plan().contains(index));
        data->dbMain.disconnect();
        data->ConnectUserDatabase(personalPath());
        QVERIFY(plan().contains(index));
        QVERIFY(data->CheckDatabaseFile(personalPath(), DatabaseRole::Personal));
    }

    // Statements are kept for their text and used again: what each run reads must be as if freshly prepared.
    void statementsUsedAgain() {
        SqlDatabase db;
        db.open(dir->filePath(QStringLiteral("one.dat")));
        db.exec(QStringLiteral("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2)"));
        const QString sql = QStringLiteral("SELECT a FROM t WHERE a >= ?1 ORDER BY a");
        // An invalid QVariant leaves the parameter unbound. SQLite then reads it as NULL, and `a
        // >= NULL` holds for no row. Had the 2 of the earlier run stayed bound, the second call
        // would return 2 again instead of nothing.
        auto rowsFrom = [&](const QVariant& from) {
            QList<qint64> rows;
            auto statement = db.prepare(sql);
            if (from.isValid())
                statement.bind(1, from);
            while (statement.step())
                rows << statement.intValue(0);
            return rows;
        };
        QCOMPARE(rowsFrom(2), QList<qint64>{2});
        QCOMPARE(rowsFrom({}), QList<qint64>{}); // nothing bound: the last run's value is gone

        // The same text twice at once, the first still stepping.
        auto outer = db.prepare(sql);
        // The outer run stands on row 1 while rowsFrom(1) reads 1 and 2 from the same text. The
        // outer must then go on to 2, so the two cannot share one running statement.
        outer.bind(1, 1);
        QVERIFY(outer.step());
        QCOMPARE(rowsFrom(1), (QList<qint64>{1, 2}));
        QVERIFY(outer.step());
        QCOMPARE(outer.intValue(0), 2);
        // SQLite refuses to drop a table while a statement is still reading it, so the outer run
        // has to end before the DROP TABLE below.
        outer.reset();

        // A table made anew under the same name is read as it now is.
        db.exec(QStringLiteral("DROP TABLE t; CREATE TABLE t (b TEXT, a INTEGER); INSERT INTO t VALUES ('x', 7)"));
        // `a` is now the second column, after `b`. A statement still tied to the old layout would
        // not give 7.
        QCOMPARE(rowsFrom(0), QList<qint64>{7});

        // Another file on the same connection object.
        SqlDatabase other;
        // The second file has the same table name but only the row 5. Reading 5 through the
        // reopened `db` shows that no statement of the first file survived the close.
        other.open(dir->filePath(QStringLiteral("two.dat")));
        other.exec(QStringLiteral("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (5)"));
        other.close();
        db.close();
        db.open(dir->filePath(QStringLiteral("two.dat")));
        QCOMPARE(rowsFrom(0), QList<qint64>{5});
    }

    void firstAccountCreatesPrivateFile() {
        QCOMPARE(data->OpenAccounts(), TdatMain::AccountsFile::NoAccounts);
        // Looking for accounts must not create the file; only adding the first one does.
        QVERIFY(!QFileInfo::exists(TdatMain::accountsPath()));
        data->AddAccount(QStringLiteral("Ann Lee"), personalPath(), QDate(1980, 2, 29), hashPassword({}));
        QFileInfo info(TdatMain::accountsPath());
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(data->CurrentFullname, QStringLiteral("Ann Lee"));
        QCOMPARE(data->CurrentBirthday, QDate(1980, 2, 29));
        QCOMPARE(data->CurrentFilename, personalPath());
        // Adding an account fills in the current name, birthday and file, but it does not log the
        // user in.
        QVERIFY(!data->LoggedIn);
        QCOMPARE(rowsOf(data->tbUsers).first()["Id"].toInt(), 1);
        // Even an empty password is stored as a non-empty hash.
        QVERIFY(!rowsOf(data->tbUsers).first()["Password"].toString().isEmpty());

        // A second module opens the file while the first is still connected, so the account must
        // already be committed and not held under a lock.
        TdatMain again;
        QCOMPARE(again.OpenAccounts(), TdatMain::AccountsFile::HasAccounts);
    }

    void emptyAccountsTableStaysOpen() {
        data->AddAccount(QStringLiteral("A"), personalPath(), QDate(1970, 1, 1), hashPassword(QStringLiteral("x")));
        data->tbUsers.remove(1);
        // The old module is closed before a new one opens the same file, so what follows is read
        // from disk.
        data.reset();
        data = std::make_unique<TdatMain>();
        QCOMPARE(data->OpenAccounts(), TdatMain::AccountsFile::NoAccounts);
        // NoAccounts is also the answer when there is no file. Here the file exists with an empty
        // table, which has to be open so that the next account goes into it.
        QVERIFY(data->tbUsers.isOpen());
        data->AddAccount(QStringLiteral("B"), personalPath(), QDate(1970, 1, 1), hashPassword(QStringLiteral("y")));
        QList<Record> rows = rowsOf(data->tbUsers);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()["Id"].toInt(), 2); // numbers are never reused
    }

    void damagedAccountsFileIsKept() {
        QFile users(TdatMain::accountsPath());
        QVERIFY(users.open(QIODevice::WriteOnly));
        users.write(QByteArray(5000, 'z'));
        users.close();
        // A file that is no database counts as having no accounts, but it is moved aside with its
        // bytes unchanged and the user is told once.
        QCOMPARE(data->OpenAccounts(), TdatMain::AccountsFile::NoAccounts);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("damaged")));
        QVERIFY(!QFileInfo::exists(TdatMain::accountsPath()));
        QFile kept(data->damagedAccountsCopy());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray(5000, 'z'));
        // The first account then goes to a new file.
        data->AddAccount(QStringLiteral("A"), personalPath(), QDate(1970, 1, 1), hashPassword({}));
        QVERIFY(data->CheckDatabaseFile(TdatMain::accountsPath(), DatabaseRole::Accounts));
    }

    // An accounts file that another program holds, or that this user may not read, is not damaged: the user is told
    // which file and why, and it stays where it is, unchanged.
    void accountsFileUnavailable_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked by another program") << "locked"
                                                   << "it is locked by another program";
        QTest::newRow("no read permission") << "noread"
                                            << "you have no permission to read it";
    }

    void accountsFileUnavailable() {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        data->AddAccount(QStringLiteral("A"), personalPath(), QDate(1970, 1, 1), hashPassword({}));
        // Lets go of the file so that the only obstacle `again` meets is the one set up below.
        data->dbUsers.disconnect();
        const QString path = TdatMain::accountsPath();
        // Gives the owner reading rights back before it reads. The last part of the test relies on
        // this: the call that compares the contents also ends the "noread" case, so the final
        // OpenAccounts() can succeed.
        const auto contents = [&] {
            QFile file(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = contents();
        QVERIFY(!before.isEmpty());

        SqlDatabase other;
        if (setup == QLatin1String("locked")) {
            other.open(path);
            // Outside WAL mode an exclusive transaction keeps out readers as well as writers. It
            // is never committed; closing `other` ends it without a change.
            other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else {
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            QFile probe(path);
            // Root can read a file whatever its permissions, so the case cannot be produced there.
            // The rights are restored before the test is skipped.
            if (probe.open(QIODevice::ReadOnly)) {
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                QSKIP("this user reads files whatever their permissions (running as root)");
            }
        }
        TdatMain again;
        const TdatMain::AccountsFile opened = again.OpenAccounts();
        // The result was taken while the lock was held; it is released now, before the file is
        // read and opened again.
        other.close();
        QCOMPARE(opened, TdatMain::AccountsFile::Unavailable);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), QStringLiteral("The accounts file \"%1\" cannot be opened now: %2.\r\nIt has not "
                                                "been changed.")
                                     .arg(path, reason));
        QVERIFY(again.damagedAccountsCopy().isEmpty());
        QCOMPARE(contents(), before);
        // The pattern would also match a copy marked as damaged or a leftover journal; neither may
        // appear.
        QCOMPARE(QDir(programFolder()).entryList({QStringLiteral("Users.dat*")}, QDir::Files),
                 QStringList{"Users.dat"});
        // The same object tries again once the obstacle is gone: an unavailable file must not
        // leave it in a state that prevents a later opening.
        QCOMPARE(again.OpenAccounts(), TdatMain::AccountsFile::HasAccounts);
    }

    // Damage found again after an earlier copy was kept: the next free name, and the journal goes with its file.
    void damagedAccountsKeptUnderFreeName() {
        const QString path = TdatMain::accountsPath();
        // Each file holds its own name 300 times, so its contents show later which file was moved
        // where. With ".damaged" taken, the next free name is ".damaged-2".
        for (const QString& name : {path + QStringLiteral(".damaged"), path, path + QStringLiteral("-journal")}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8().repeated(300));
        }
        QCOMPARE(data->OpenAccounts(), TdatMain::AccountsFile::NoAccounts);
        const QString kept = path + QStringLiteral(".damaged-2");
        QCOMPARE(data->damagedAccountsCopy(), kept);
        QFile first(path + QStringLiteral(".damaged")), second(kept), journal(kept + QStringLiteral("-journal"));
        QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) &&
                journal.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), (path + QStringLiteral(".damaged")).toUtf8().repeated(300));
        QCOMPARE(second.readAll(), path.toUtf8().repeated(300));
        QCOMPARE(journal.readAll(), (path + QStringLiteral("-journal")).toUtf8().repeated(300));
        QVERIFY(!QFileInfo::exists(path));
        // SQLite finds a journal by the name of its database. One left behind here could be taken
        // for the journal of the next accounts file.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    }

    void clearCurrentAccount() {
        data->CurrentFullname = QStringLiteral("x");
        data->CurrentFilename = QStringLiteral("y");
        data->LoggedIn = true;
        data->ClearCurrentAccount();
        QVERIFY(!data->LoggedIn);
        QVERIFY(data->CurrentFullname.isEmpty());
        QVERIFY(data->CurrentFilename.isEmpty());
        // The birthday falls back to today by the program's clock, not to an invalid date.
        QCOMPARE(data->CurrentBirthday, moment.date());
    }

    void fieldNamesInAnyCase() {
        data->CreateUserDatabase(personalPath(), seedPersonalDatabase);
        rowsOf(data->tbTask);
        // The name differs from the declared time_end only in case, and the seeded 53 must become
        // 60 under either spelling.
        data->tbTask.update(1, {{QStringLiteral("TIME_END"), 60}});
        QCOMPARE(data->tbTask.byId(1)->value(QStringLiteral("time_end")).toInt(), 60);
        // BETWEEN includes both ends: the task lies on the last day of the range and is still
        // found.
        auto rows = data->queryTask.run(
            QStringLiteral("Select classId, task_Title, Id, time_Date, time_Begin, "
                           "time_End From Task Where time_Date between :DateB And "
                           ":DateE"),
            {{QStringLiteral(":DateB"), moment.date().addDays(-1)}, {QStringLiteral(":DateE"), moment.date()}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("time_End")).toInt(), 60);
        // The limit is inclusive to the millisecond: a reminder is due at its very moment, but not
        // in the query below, whose limit is one millisecond earlier.
        auto due = data->queryTask.run(
            QStringLiteral("Select Id,remind_Time From Task Where (remind_Need=True) And (remind_Time <= :DateNow)"),
            {{QStringLiteral(":DateNow"), moment}});
        QCOMPARE(due.size(), 1);
        due = data->queryTask.run(
            QStringLiteral("Select Id,remind_Time From Task Where (remind_Need=True) And (remind_Time <= :DateNow)"),
            {{QStringLiteral(":DateNow"), moment.addMSecs(-1)}});
        QCOMPARE(due.size(), 0);
        // An unknown field is refused with an error instead of being passed over, so a misspelt
        // name cannot lose a value unnoticed.
        QVERIFY_THROWS_EXCEPTION(StoreError, data->tbTask.update(1, {{QStringLiteral("no_such_field"), 1}}));
    }

    void locateIsExactAndOrdered() {
        data->CreateUserDatabase(personalPath(), seedPersonalDatabase);
        rowsOf(data->tbPersonClass);
        // Set after rowsOf(), which clears the active index.
        data->tbPersonClass.setActiveIndex(QStringLiteral("Sort"));
        QCOMPARE(data->tbPersonClass.locate({{QStringLiteral("Name"), QStringLiteral("Friends")}})->value("Id"),
                 QVariant(3));
        QVERIFY(!data->tbPersonClass.locate({{QStringLiteral("Name"), QStringLiteral("friends")}}));
        // Row 5 moves from Sort 5 to 0, ahead of "Home" with 1. rows() must show the new order at
        // once, without the table being opened again.
        data->tbPersonClass.update(5, {{QStringLiteral("Sort"), 0}});
        QCOMPARE(data->tbPersonClass.rows().first()["Name"].toString(), QStringLiteral("Others"));
    }
};

QTEST_MAIN(TestData)
#include "tst_data.moc"
