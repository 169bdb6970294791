// The generator of large personal databases: row counts, ranges of every field, the busy week, the notebook
// tree, and the same rows for the same seed. Sizes here are small; the tool and the benchmarks make the large
// ones. When a check of proportions fails after a change to the generator, look at the rows it made before
// widening the bounds: they are meant to hold for any seed.

#include "app/Seed.h"
#include "core/Clock.h"
#include "devdata/Generator.h"
#include "formats/NoteFormat.h"
#include "store/Data.h"
#include "store/Paths.h"

#include "Messages.h"

#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace store;
using namespace devdata;

namespace {

// Every row of the five tables, in number order, with the type of each value.
QByteArray checksum(const QString& path) {
    SqlDatabase db;
    db.open(path, true);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file through a connection of its own and feeds the tables to one hash. The order
    // of tables, rows and columns all enter the result, hence the ORDER BY.
    for (const TableDef* table : personalTables()) {
        auto rows = db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY Id").arg(table->name));
        while (rows.step()) {
            for (int i = 0; i < rows.columnCount(); ++i) {
                const QVariant value = rows.value(i);
                // The type goes in before the value, so that NULL and an empty text, or the number
                // 1 and the text "1", give different sums.
                hash.addData(QByteArray::number(value.typeId()));
                // Blobs are hashed as raw bytes, because a conversion to text could make different
                // photos look alike.
                hash.addData(value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8());
                // A mark after each value, and another after each row, keeps the neighbours "ab",
                // "c" apart from "a", "bc".
                hash.addData(QByteArrayView("\x1f"));
            }
            hash.addData(QByteArrayView("\x1e"));
        }
    }
    return hash.result().toHex();
}

// The Sunday that starts the week of a date.
QDate sundayOf(const QDate& date) {
    QDate d = date;
    // Qt counts Monday as 1 and Sunday as 7, so this goes back at most six days; a Sunday is its
    // own week start. Wednesday 2024-05-15 gives 2024-05-12.
    while (d.dayOfWeek() != Qt::Sunday)
        d = d.addDays(-1);
    return d;
}

// The reminder moment of a task on the wall clock, worked out in UTC so that no change of summer time enters.
QDateTime expectedReminder(const QDate& date, int begin, int before, int unit) {
    // Indexed by the unit of the reminder: 0 for minutes, 1 for hours, 2 for days.
    const qint64 unitSeconds[] = {60, 3600, 86400};
    // Times of day are quarter hours counted from 1, so 1 is midnight and 37 is 36 * 900 seconds,
    // 09:00. Two hours before that gives 07:00, and half an hour before slot 1 gives 23:30 of the
    // previous day.
    QDateTime moment = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64(begin - 1) * 900);
    moment = moment.addSecs(-before * unitSeconds[unit]);
    // Date and time are copied as they stand into a local moment; converting from UTC would shift
    // them by the zone's offset.
    return QDateTime(moment.date(), moment.time());
}

} // namespace

// Fills fresh databases through fillPersonalDatabase and reads the rows back to check them. Each
// test gets its own folder, its own TdatMain and a fixed clock from init, and cleanup takes them
// down. generate makes and fills a file and leaves data connected to it, so rowsOf and idsOf
// afterwards read that file until the next database is created.
class TestGenerator : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared after dir, so it is destroyed first, while the folder with its database still
    // exists.
    std::unique_ptr<TdatMain> data;
    const QDateTime moment{QDate(2024, 5, 15), QTime(9, 30)};

    QList<Record> rowsOf(Table& table) {
        // A table can be bound to another name, such as a working copy, or sorted by an index.
        // Both are reset, so the rows come from the real table whatever was done before.
        table.useTable(table.def().name);
        table.setActiveIndex({});
        table.open();
        return table.rows();
    }

    // Ids of the rows of a table, as a set.
    QSet<int> idsOf(Table& table) {
        QSet<int> ids;
        for (const Record& r : rowsOf(table))
            ids << r[QStringLiteral("Id")].toInt();
        return ids;
    }

    GeneratorOptions smallOptions() const {
        GeneratorOptions o;
        o.tasks = 500;
        o.years = 3;
        o.busyWeekTasks = 40;
        o.contacts = 50;
        o.photoBytes = 3000;
        o.notes = 30;
        o.noteBytes = 4000;
        o.seed = 11;
        // A fixed day, the same as in moment, keeps the results independent of the day the tests
        // run.
        o.today = QDate(2024, 5, 15);
        return o;
    }

    QString generate(const QString& name, const GeneratorOptions& options) {
        const QString path = dir->filePath(name);
        // The seeded rows are there before the generator adds its own, so counts taken afterwards
        // include both.
        data->CreateUserDatabase(path, seedPersonalDatabase);
        fillPersonalDatabase(*data, options);
        return path;
    }

private slots:
    void initTestCase() { testsupport::isolateEnvironment(); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Program folder and clock are set before TdatMain is made, so that it finds the test's
        // values from the start.
        setProgramFolder(dir->path());
        core::setClock([this] { return moment; });
        data = std::make_unique<TdatMain>();
    }

    void cleanup() {
        // The database must be let go before the next init replaces the folder holding its file.
        // The clock function captures this object, so it is taken out as well.
        data.reset();
        core::setClock({});
    }

    void rowsAsAsked_data() {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("busy");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("photoBytes");
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("noteBytes");
        QTest::addColumn<QDate>("today");
        QTest::newRow("small, on a Wednesday") << 500 << 3 << 40 << 50 << 3000 << 30 << 4000 << QDate(2024, 5, 15);
        QTest::newRow("today is a Sunday") << 300 << 1 << 25 << 12 << 0 << 12 << 0 << QDate(2024, 5, 12);
        // The week of this Saturday runs from 2021-12-26 to 2022-01-01, across the turn of the
        // year.
        QTest::newRow("today is a Saturday, new year") << 300 << 2 << 25 << 0 << 0 << 40 << 2500 << QDate(2022, 1, 1);
        QTest::newRow("only the busy week") << 0 << 5 << 60 << 5 << 8000 << 3 << 30000 << QDate(2024, 2, 29);
        // With no past years and no busy week, all 80 tasks must fall in the eight weeks after the
        // current one, here 2024-05-19 to 2024-07-13.
        QTest::newRow("no past years") << 80 << 0 << 0 << 0 << 0 << 0 << 0 << QDate(2024, 5, 15);
        // Even without a row asked for, the file must pass the check and hold its categories and
        // groups.
        QTest::newRow("nothing") << 0 << 10 << 0 << 0 << 0 << 0 << 0 << QDate(2024, 5, 15);
    }

    void rowsAsAsked() {
        QFETCH(int, tasks);
        QFETCH(int, years);
        QFETCH(int, busy);
        QFETCH(int, contacts);
        QFETCH(int, photoBytes);
        QFETCH(int, notes);
        QFETCH(int, noteBytes);
        QFETCH(QDate, today);
        GeneratorOptions o;
        o.tasks = tasks;
        o.years = years;
        o.busyWeekTasks = busy;
        o.contacts = contacts;
        o.photoBytes = photoBytes;
        o.notes = notes;
        o.noteBytes = noteBytes;
        o.today = today;
        const QString path = dir->filePath(QStringLiteral("generated.dat"));
        data->CreateUserDatabase(path, seedPersonalDatabase);
        // Taken between seeding and filling, so the checks below need not know how many rows the
        // seed makes.
        const int seedTasks = data->tbTask.count();
        const int seedPersons = data->tbPerson.count();
        const int seedNotes = data->tbNote.count();
        fillPersonalDatabase(*data, o);

        QCOMPARE(data->tbTask.count(), seedTasks + tasks + busy);
        QCOMPARE(data->tbPerson.count(), seedPersons + contacts);
        QCOMPARE(data->tbNote.count(), seedNotes + notes);
        QVERIFY(data->CheckDatabaseFile(path, DatabaseRole::Personal));

        // Every text fits the width of its field.
        for (Table* table : {&data->tbTaskClass, &data->tbTask, &data->tbPersonClass, &data->tbPerson, &data->tbNote})
            for (const Record& row : rowsOf(*table))
                for (const FieldDef& field : table->def().fields)
                    if (field.type == FieldType::String)
                        QVERIFY2(row[field.name].toString().size() <= field.size,
                                 qPrintable(field.name + QLatin1Char('=') + row[field.name].toString()));

        // Categories: 3 to 10, numbered Sort 1, 2, 3 … without gaps, pictures 0..9.
        const QList<Record> categories = rowsOf(data->tbTaskClass);
        QVERIFY(categories.size() >= 3 && categories.size() <= 10);
        QSet<int> categoryIds;
        for (int i = 0; i < categories.size(); ++i) {
            // rowsOf sets no index, so this ties the plain row order to Sort as well: row 0 has
            // Sort 1.
            QCOMPARE(categories[i]["Sort"].toInt(), i + 1);
            QVERIFY(categories[i]["Icon"].toInt() >= 0 && categories[i]["Icon"].toInt() <= 9);
            categoryIds << categories[i]["Id"].toInt();
        }

        const QDate weekStart = sundayOf(today);
        const QDate weekEnd = weekStart.addDays(6);
        int inBusyWeek = 0;
        for (const Record& t : rowsOf(data->tbTask)) {
            // Seeded tasks hold the lowest numbers and were not made by the generator, so its
            // rules are not applied to them.
            if (t["Id"].toInt() <= seedTasks)
                continue;
            const int begin = t["time_Begin"].toInt();
            const int end = t["time_end"].toInt();
            // The last slot of a day begins at 96, 23:45. An end of 97 is the midnight closing the
            // day, and begin < end gives each task at least a quarter of an hour.
            QVERIFY2(begin >= 1 && begin < end && end <= 97, qPrintable(QStringLiteral("%1..%2").arg(begin).arg(end)));
            const int classId = t["classId"].toInt();
            QVERIFY(classId == -1 || classId == -2 || categoryIds.contains(classId));
            QVERIFY(t["task_Icon"].toInt() >= 0 && t["task_Icon"].toInt() <= 20);
            QVERIFY(t["task_Prority"].toInt() >= 0 && t["task_Prority"].toInt() <= 100);
            QVERIFY(t["task_Progress"].toInt() >= 0 && t["task_Progress"].toInt() <= 100);
            QVERIFY(t["remind_Sound"].toInt() >= 0 && t["remind_Sound"].toInt() <= 15);
            QVERIFY(!t["task_Title"].toString().isEmpty());
            const QDate date = t["time_Date"].toDate();
            QVERIFY(date.isValid());
            // Tasks of both kinds are counted here, so the exact comparison after the loop also
            // proves that no ordinary task strayed into the busy week.
            if (date >= weekStart && date <= weekEnd)
                ++inBusyWeek;
            else
                QVERIFY2(date >= weekStart.addYears(-years) && date <= weekEnd.addDays(8 * 7),
                         qPrintable(date.toString(Qt::ISODate)));
            if (!t["remind_Time"].isNull()) {
                const int before = t["remind_Before"].toInt();
                const int unit = t["remind_BeforeUnit"].toInt();
                QVERIFY(before >= 1 && before <= 1000 && unit >= 0 && unit <= 2);
                // Whether a reminder is armed depends on the midnight that starts today, not on
                // the hour: for 2024-05-15, one at 08:00 that day is still armed and one at 23:45
                // the day before is not.
                QCOMPARE(t["remind_Time"].toDateTime(), expectedReminder(date, begin, before, unit));
                // Reminders whose moment has passed were fired and disarmed; those to come are armed.
                QCOMPARE(t["remind_Need"].toBool(), t["remind_Time"].toDateTime() >= QDateTime(today, QTime(0, 0)));
            } else {
                QVERIFY(!t["remind_Need"].toBool());
            }
        }
        QCOMPARE(inBusyWeek, busy);

        // Groups: 5 to 17; contacts in them, related only to other contacts that exist.
        const QSet<int> groupIds = idsOf(data->tbPersonClass);
        QVERIFY(groupIds.size() >= 5 && groupIds.size() <= 17);
        const QSet<int> personIds = idsOf(data->tbPerson);
        // Seeded contacts go through the group and relation checks too, since filling must leave
        // them valid; only the checks of generated fields skip them.
        for (const Record& p : rowsOf(data->tbPerson)) {
            const int id = p["Id"].toInt();
            QVERIFY(groupIds.contains(p["classId"].toInt()));
            QSet<int> related;
            for (int i = 1; i <= 4; ++i) {
                const int rel = p[QStringLiteral("rel_id%1").arg(i)].toInt();
                // An unused relation holds -1, never NULL. toInt would turn a NULL into 0, which
                // is neither "none" nor a sure number of a contact.
                QVERIFY(!p[QStringLiteral("rel_id%1").arg(i)].isNull());
                if (rel == -1) {
                    QVERIFY(p[QStringLiteral("rel_r%1").arg(i)].toString().isEmpty());
                    continue;
                }
                QVERIFY(personIds.contains(rel) && rel != id);
                // The same contact may not fill two of the four relations.
                QVERIFY(!related.contains(rel));
                related << rel;
                QVERIFY(!p[QStringLiteral("rel_r%1").arg(i)].toString().isEmpty());
            }
            if (id <= seedPersons)
                continue;
            QVERIFY(p["ui_Sex"].toInt() >= 0 && p["ui_Sex"].toInt() <= 2);
            QVERIFY(p["ui_Icon"].toInt() >= 0 && p["ui_Icon"].toInt() <= 18);
            if (!p["ui_Birthday"].isNull())
                QVERIFY(p["ui_Birthday"].toDate() >= QDate(1930, 1, 1) &&
                        p["ui_Birthday"].toDate() <= QDate(2010, 12, 31));
            const QByteArray photo = p["ui_Photo"].toByteArray();
            if (photoBytes == 0) {
                QVERIFY(photo.isEmpty());
            } else {
                QVERIFY(!QImage::fromData(photo).isNull());
                // The size asked is a target, met within 40 percent: for 3000 bytes, 1800 to 4200
                // pass.
                QVERIFY2(photo.size() >= photoBytes * 6 / 10 && photo.size() <= photoBytes * 14 / 10,
                         qPrintable(QString::number(photo.size())));
            }
        }

        // The notebook: a tree of at most five levels, Sort unique among siblings, documents of the size asked.
        QHash<int, int> parentOf;
        // Keyed by parent and Sort together, as the same Sort may occur under different parents.
        QSet<QPair<int, int>> sorts;
        qint64 textBytes = 0;
        for (const Record& n : rowsOf(data->tbNote)) {
            parentOf[n["Id"].toInt()] = n["Parent"].toInt();
            QVERIFY2(!sorts.contains({n["Parent"].toInt(), n["Sort"].toInt()}), qPrintable(n["Name"].toString()));
            sorts.insert({n["Parent"].toInt(), n["Sort"].toInt()});
            QVERIFY(n["Icon"].toInt() >= 0 && n["Icon"].toInt() <= 23);
            const QByteArray text = n["Text"].toByteArray();
            textBytes += text.size();
            // Every document is one the notebook reads whole.
            if (!text.isEmpty())
                QVERIFY(formats::readNote(text).ok());
        }
        // Walked only after all rows are in parentOf, so a child may come before its parent in the
        // table.
        for (auto it = parentOf.begin(); it != parentOf.end(); ++it) {
            int level = 1;
            for (int parent = it.value(); parent != -1; parent = parentOf.value(parent, -1), ++level) {
                // Needed because the lookup in the loop header answers -1 for an unknown parent,
                // which would pass a broken link off as a top-level note.
                QVERIFY2(parentOf.contains(parent), qPrintable(QString::number(parent)));
                // A note on level 5 has four ancestors and passes with level 1 to 4; a sixth level
                // fails. A ring of parents fails here too instead of looping for ever.
                QVERIFY(level < 5);
            }
        }
        // Only the total is bounded, not each document. 30 notes of 4000 bytes make 120000, give
        // or take 24000 + 30000. The sum includes the seeded notes, so with no notes asked for the
        // margin would be zero and the check is left out.
        if (notes > 0)
            QVERIFY2(qAbs(textBytes - qint64(notes) * noteBytes) <= qint64(notes) * noteBytes / 5 + notes * 1000,
                     qPrintable(QString::number(textBytes)));
    }

    void proportionsOfALifetime() {
        GeneratorOptions o = smallOptions();
        o.tasks = 3000;
        // A crowded week would distort the shares, so the tasks are only those spread over the
        // years.
        o.busyWeekTasks = 0;
        o.contacts = 200;
        o.photoBytes = 0;
        o.notes = 400;
        o.noteBytes = 3000;
        generate(QStringLiteral("proportions.dat"), o);
        int weekdays = 0, reminders = 0, multiLine = 0, noCategory = 0, headers = 0, workingHours = 0;
        const QList<Record> tasks = rowsOf(data->tbTask);
        for (const Record& t : tasks) {
            weekdays += t["time_Date"].toDate().dayOfWeek() <= 5;
            reminders += !t["remind_Time"].isNull();
            multiLine += t["task_Title"].toString().contains(QStringLiteral("\r\n"));
            noCategory += t["classId"].toInt() == -1;
            headers += t["classId"].toInt() == -2;
            // Slots 33 to 72 are beginnings from 08:00 to 17:45.
            workingHours += t["time_Begin"].toInt() >= 33 && t["time_Begin"].toInt() <= 72;
        }
        const int n = int(tasks.size());
        QVERIFY2(weekdays > n * 8 / 10, qPrintable(QString::number(weekdays)));
        // The one seeded task counts too, so n is 3001 and the number of reminders must lie
        // between 750 and 1050, both excluded.
        QVERIFY2(reminders > n / 4 && reminders < n * 35 / 100, qPrintable(QString::number(reminders)));
        QVERIFY2(workingHours > n * 6 / 10, qPrintable(QString::number(workingHours)));
        QVERIFY(multiLine > 0 && multiLine < n / 4);
        QVERIFY(noCategory > 0 && noCategory < n / 20);
        QVERIFY(headers > 0 && headers < noCategory);
        // Relations, and folders nested below the top level.
        int related = 0;
        for (const Record& p : rowsOf(data->tbPerson))
            related += p["rel_id1"].toInt() != -1;
        QVERIFY(related > 0);
        QHash<int, int> parentOf;
        for (const Record& note : rowsOf(data->tbNote))
            parentOf[note["Id"].toInt()] = note["Parent"].toInt();
        int deepest = 0;
        for (auto it = parentOf.begin(); it != parentOf.end(); ++it) {
            int level = 1;
            // The limit of 10 ends the walk in a ring of parents, and the comparison with 5 then
            // fails.
            for (int parent = it.value(); parent != -1 && level < 10; parent = parentOf.value(parent, -1))
                ++level;
            deepest = std::max(deepest, level);
        }
        // Exact, not a maximum: 400 notes must reach the fifth level and go no deeper.
        QCOMPARE(deepest, 5);
    }

    void sameSeedSameRows_data() {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 4242") << 4242u;
    }

    void sameSeedSameRows() {
        QFETCH(quint32, seed);
        GeneratorOptions o = smallOptions();
        o.seed = seed;
        const QByteArray first = checksum(generate(QStringLiteral("first.dat"), o));
        // Another file name but the same options, clock and seed, so the rows must agree down to
        // the types of their values.
        const QByteArray second = checksum(generate(QStringLiteral("second.dat"), o));
        QCOMPARE(second, first);
        o.seed = seed + 1;
        // Guards against a generator that ignores its seed, which would pass the comparison above.
        QVERIFY(checksum(generate(QStringLiteral("other.dat"), o)) != first);
    }

    void fillingTwiceKeepsEveryRule() {
        GeneratorOptions o = smallOptions();
        o.tasks = 100;
        o.contacts = 30;
        o.photoBytes = 0;
        o.notes = 40;
        o.noteBytes = 500;
        const QString path = generate(QStringLiteral("twice.dat"), o);
        // A second seed, so the two fillings do not bring the same rows.
        o.seed = 12;
        fillPersonalDatabase(*data, o);
        // One seeded task and twice 100 + 40 make 281.
        QCOMPARE(data->tbTask.count(), 1 + 2 * (o.tasks + o.busyWeekTasks));
        QCOMPARE(data->tbNote.count(), 5 + 2 * o.notes);
        const QList<Record> categories = rowsOf(data->tbTaskClass);
        // The limits hold for the whole table, not for each filling, so a second one cannot simply
        // add its own full set of categories; the same goes for the groups below.
        QVERIFY(categories.size() <= 10);
        for (int i = 0; i < categories.size(); ++i)
            QCOMPARE(categories[i]["Sort"].toInt(), i + 1);
        const int groups = data->tbPersonClass.count();
        QVERIFY(groups >= 5 && groups <= 17);
        QSet<QPair<int, int>> sorts;
        // New notes must take Sort values that the first filling has not used under the same
        // parent.
        for (const Record& n : rowsOf(data->tbNote)) {
            QVERIFY(!sorts.contains({n["Parent"].toInt(), n["Sort"].toInt()}));
            sorts.insert({n["Parent"].toInt(), n["Sort"].toInt()});
        }
        // Disconnected first, so the check looks at a file that data no longer holds open.
        data->dbMain.disconnect();
        QVERIFY(data->CheckDatabaseFile(path, DatabaseRole::Personal));
    }

    void refusesATableBoundToItsCopy() {
        data->CreateUserDatabase(dir->filePath(QStringLiteral("copy.dat")), seedPersonalDatabase);
        data->tbNote.open();
        // While tbNote is bound to TempNote, generated notes would land in the copy, so the
        // generator has to throw before it adds its first row to any table.
        data->BeginWorkingCopy(data->tbNote, QStringLiteral("Note"), QStringLiteral("TempNote"));
        GeneratorOptions o = smallOptions();
        QVERIFY_THROWS_EXCEPTION(StoreError, fillPersonalDatabase(*data, o));
        // Nothing was written.
        QCOMPARE(data->tbTask.count(), 1);
        // Five is the number of seeded notes, counted through tbNote as it is still bound.
        QCOMPARE(data->tbNote.count(), 5);
    }
};

QTEST_MAIN(TestGenerator)
#include "tst_generator.moc"
