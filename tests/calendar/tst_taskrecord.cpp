// The typed task and category records read from and written to a real personal database, with damaged rows
// mended.

#include "app/Seed.h"
#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "core/Clock.h"
#include "store/Data.h"
#include "store/Paths.h"

#include "Messages.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace calendar;

namespace {

// The list is taken by value, so the caller's copy stays as it was. Lowercasing before sorting
// makes two lists equal whatever their spelling and order, so {"Icon", "Color", "Name"} becomes
// {"color", "icon", "name"}. Duplicates are kept, so a field reported twice still fails a
// comparison.
QStringList lowerSorted(QStringList names) {
    for (QString& name : names)
        name = name.toLower();
    names.sort();
    return names;
}

// A valid task row; damaged-row cases overwrite some of its fields.
store::Record validTaskRow() {
    // Slots 33 to 37 run from 8:00 to 9:00 and the reminder stands ten minutes earlier, at 7:50.
    // The rows of damagedTask_data repeat these numbers for the fields they leave alone, so a
    // change here has to be carried over there.
    return {{QStringLiteral("classId"), 1},
            {QStringLiteral("task_Icon"), 4},
            {QStringLiteral("task_Title"), QStringLiteral("Row")},
            {QStringLiteral("task_Prority"), 40},
            {QStringLiteral("task_Progress"), 60},
            {QStringLiteral("time_Date"), QDate(2026, 12, 16)},
            {QStringLiteral("time_Begin"), 33},
            {QStringLiteral("time_End"), 37},
            {QStringLiteral("remind_Need"), true},
            {QStringLiteral("remind_Time"), QDateTime(QDate(2026, 12, 16), QTime(7, 50))},
            {QStringLiteral("remind_Before"), 10},
            {QStringLiteral("remind_BeforeUnit"), 0},
            {QStringLiteral("remind_Sound"), 3}};
}

} // namespace

// Checks that task and category rows survive the way from typed record to database and back, and
// that out-of-range or missing values are mended on loading while the stored originals stay
// readable. Each test function, and each data row of one, runs between init and cleanup with its
// own temporary folder and database object, under a clock fixed at one moment. The tests first
// call openSeededDatabase, then append or update rows and load them again. The mended records are
// also fed to the style, geometry and list functions that use them.
class TestTaskRecord : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared after the folder and so destroyed before it, which means the database object is
    // gone by the time its directory is removed.
    std::unique_ptr<TdatMain> data;
    // The milliseconds are deliberate test data: the seeded reminder is compared with this value
    // in full, so storage that rounds to seconds would fail.
    const QDateTime moment{QDate(2026, 12, 15), QTime(9, 26, 53, 589)};

    // Seeding reads the clock set in init. Only the task and category tables are set up here, name
    // and index first and opening last, so a test that needs another table has to prepare it
    // itself.
    void openSeededDatabase() {
        data->CreateUserDatabase(dir->filePath(QStringLiteral("Default.dat")), seedPersonalDatabase);
        for (store::Table* table : {&data->tbTask, &data->tbTaskClass}) {
            table->useTable(table->def().name);
            table->setActiveIndex(table->def().activeIndex);
            table->open();
        }
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        // A zone whose clocks change, so that wall-clock arithmetic is told apart from elapsed time.
        qputenv("TZ", "Europe/Berlin");
        // The C library takes up a changed TZ when tzset runs, so this has to follow the change of
        // the variable and come before the first local time is computed.
        tzset();
        // Elapsed time across the change differs from the wall clock; otherwise the clock-change rows prove nothing.
        QCOMPARE(QDateTime(QDate(2026, 3, 29), QTime(0, 0)).addSecs(10 * 3600).time(), QTime(11, 0));
    }

    // Runs before each test and each data row. The folder has to exist before it becomes the
    // program folder, and the clock has to be fixed before a test seeds the database, because the
    // seeded task is expected to carry exactly this moment.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        store::setProgramFolder(dir->path());
        core::setClock([this] { return moment; });
        data = std::make_unique<TdatMain>();
    }

    void cleanup() {
        // The database object goes first, while the folder and the clock it was created under are
        // still in place.
        data.reset();
        // The installed function captures this test object, so it is replaced before the object
        // can go away.
        core::setClock({});
        store::setProgramFolder({});
    }

    void seededRecords() {
        openSeededDatabase();
        const std::optional<TaskRecord> task = loadTask(*data, 1);
        // QVERIFY leaves the function when it fails, so the dereferences below are reached only
        // with a loaded task.
        QVERIFY(task.has_value());
        QVERIFY2(!task->isDamaged(), qPrintable(task->damagedFields.join(QLatin1Char(','))));
        QCOMPARE(task->id, 1);
        QCOMPARE(task->classId, 3);
        QCOMPARE(task->icon, 5);
        QVERIFY(task->title.contains(QStringLiteral("\r\n")));
        QCOMPARE(task->priority, 100);
        QCOMPARE(task->progress, 100);
        QCOMPARE(task->date, moment.date());
        // Slots count quarter hours from 1 at midnight: 33 is (33 - 1) x 15 = 480 minutes, or
        // 8:00, and 53 is 13:00.
        QCOMPARE(task->beginSlot, 33);
        QCOMPARE(task->endSlot, 53);
        QVERIFY(task->remindNeed);
        QCOMPARE(task->remindTime, moment);
        QCOMPARE(task->remindBefore, 1);
        QCOMPARE(task->remindBeforeUnit, 0);
        QCOMPARE(task->remindSound, 0);
        QVERIFY(!loadTask(*data, 2).has_value());

        const QList<TaskCategory> categories = loadCategories(*data);
        QCOMPARE(categories.size(), 3);
        QStringList names;
        for (const TaskCategory& c : categories)
            names << c.name;
        QCOMPARE(names, (QStringList{"Office", "Home", "Others"}));
        QCOMPARE(categories[2].icon, 9);
        QCOMPARE(categories[2].color, 32896);

        const TaskCategory* category = findCategory(categories, task->classId);
        QVERIFY(category != nullptr);
        QCOMPARE(category->name, QStringLiteral("Others"));
        // Style is the category's icon plus one, here 9 + 1. A task without a category gets 10 as
        // well, so it is the text colour on the next line that shows the category was really used.
        QCOMPARE(taskPanelStyle(*task, category), 10);
        QCOMPARE(taskTextColor(*task, category), 32896);
        QCOMPARE(loadCategory(*data, 1)->name, QStringLiteral("Office"));
        const std::optional<TaskCategory> home = loadCategory(*data, 2);
        QCOMPARE(taskPanelStyle(*task, &*home), 10); // not the task's category
        // The two reserved ids and an id that no row has all give an empty optional, not a made-up
        // category.
        QVERIFY(!loadCategory(*data, NoCategory).has_value());
        QVERIFY(!loadCategory(*data, HeaderItem).has_value());
        QVERIFY(!loadCategory(*data, 99).has_value());
    }

    // Most values sit at the upper end of their range, such as icon 20, slots 96 to 97, 1000 units
    // before and sound 15, so a limit set one too low shows up as damage. The second half
    // overwrites the same row with cleared values.
    void taskRoundTrip() {
        openSeededDatabase();
        TaskRecord t;
        t.classId = 2;
        t.icon = 20;
        t.title = QStringLiteral("Dentist\r\nbring the card");
        t.content = QStringLiteral("Line one\nline two");
        t.priority = 75;
        t.progress = 5;
        t.date = QDate(2026, 12, 19);
        t.beginSlot = 96;
        t.endSlot = 97;
        t.remindNeed = true;
        t.remindTime = QDateTime(QDate(2026, 12, 18), QTime(23, 45, 0, 125));
        t.remindBefore = 1000;
        t.remindBeforeUnit = 2;
        t.remindSound = 15;
        // The seeded task already holds id 1, so the new row must get a higher one.
        const qint64 id = data->tbTask.append(t.toRecord());
        QVERIFY(id > 1);
        data->tbTask.update(id, {{QStringLiteral("task_Finished"), true}});

        std::optional<TaskRecord> read = loadTask(*data, id);
        QVERIFY(read.has_value());
        QVERIFY(!read->isDamaged());
        QCOMPARE(read->id, id);
        t.id = id;
        // The record built by hand has no stored row behind it, so the loaded one drops its copy,
        // and the comparison rests on the typed fields alone.
        read->stored.clear();
        QCOMPARE(read->toRecord(), t.toRecord());
        QCOMPARE(read->remindTime, t.remindTime);

        read->classId = NoCategory;
        read->title = QStringLiteral("Dentist");
        read->beginSlot = 1;
        read->endSlot = 2;
        read->remindNeed = false;
        // The empty moment has to be written out as null. If toRecord left the field out, the
        // update would keep the old reminder time in the row.
        read->remindTime = QDateTime();
        data->tbTask.update(id, read->toRecord());
        const std::optional<TaskRecord> again = loadTask(*data, id);
        QCOMPARE(again->toRecord(), read->toRecord());
        QVERIFY(again->storedValue(QStringLiteral("remind_Time")).isNull());
        // The calendar never writes task_Finished, so an update keeps what is there.
        QCOMPARE(again->storedValue(QStringLiteral("task_Finished")).toBool(), true);
        // A null category is a valid argument and gives style 10 and colour 0.
        QCOMPARE(taskPanelStyle(*again, nullptr), 10);
        QCOMPARE(taskTextColor(*again, nullptr), 0);
    }

    void categoryRoundTripAndOrder() {
        openSeededDatabase();
        TaskCategory c;
        // Lower than the Sort value of the seeded categories, so this one is expected at the head
        // of the list.
        c.sort = 0;
        c.name = QStringLiteral("Aardvark first");
        c.icon = 4;
        c.color = 0x123456;
        c.memo = QStringLiteral("memo");
        const qint64 id = data->tbTaskClass.append(c.toRecord());
        // Whatever index is active, the list comes in Sort order.
        data->tbTaskClass.setActiveIndex(QStringLiteral("Name"));
        const QList<TaskCategory> categories = loadCategories(*data);
        QCOMPARE(categories.size(), 4);
        QCOMPARE(categories.first().id, id);
        // The local object never learns its row id, so this equality also requires toRecord to
        // leave the id out.
        QCOMPARE(categories.first().toRecord(), c.toRecord());
        // By name, Home would come second. Office in this place is what proves the Sort order,
        // since the new category is first either way.
        QCOMPARE(categories[1].name, QStringLiteral("Office"));
        TaskRecord task;
        task.classId = int(id);
        QCOMPARE(taskPanelStyle(task, &categories.first()), 5);
    }

    // Each row overrides fields of validTaskRow and gives the typed values expected after mending,
    // with the names of the fields reported as damaged.
    void damagedTask_data() {
        QTest::addColumn<QVariantMap>("overrides");
        QTest::addColumn<QVariantList>("expected"); // classId, icon, begin, end, priority, progress
        QTest::addColumn<QVariantList>("reminder"); // need, before, unit, sound
        QTest::addColumn<QStringList>("damaged");
        const QVariantList okReminder{true, 10, 0, 3};
        QTest::newRow("begin 0") << QVariantMap{{"time_Begin", 0}} << QVariantList{1, 4, 1, 37, 40, 60} << okReminder
                                 << QStringList{"time_Begin"};
        // Begin stops at 96 and not at 97, which leaves room for an end after it.
        QTest::newRow("begin and end past the day")
            << QVariantMap{{"time_Begin", 120}, {"time_End", 130}} << QVariantList{1, 4, 96, 97, 40, 60} << okReminder
            << QStringList{"time_Begin", "time_End"};
        // Begin is kept and the end is moved to one slot after it: 50 gives 51.
        QTest::newRow("end before begin")
            << QVariantMap{{"time_Begin", 50}, {"time_End", 40}} << QVariantList{1, 4, 50, 51, 40, 60} << okReminder
            << QStringList{"time_End"};
        QTest::newRow("end equals begin") << QVariantMap{{"time_End", 33}} << QVariantList{1, 4, 33, 34, 40, 60}
                                          << okReminder << QStringList{"time_End"};
        QTest::newRow("no times") << QVariantMap{{"time_Begin", QVariant()}, {"time_End", QVariant()}}
                                  << QVariantList{1, 4, 1, 2, 40, 60} << okReminder
                                  << QStringList{"time_Begin", "time_End"};
        // An unknown but positive id is kept and not counted as damage, because loading a task
        // does not check it against the categories. The lookup in damagedTask then finds nothing.
        QTest::newRow("category that does not exist")
            << QVariantMap{{"classId", 77}} << QVariantList{77, 4, 33, 37, 40, 60} << okReminder << QStringList{};
        QTest::newRow("classId below the reserved values")
            << QVariantMap{{"classId", -9}} << QVariantList{-1, 4, 33, 37, 40, 60} << okReminder
            << QStringList{"classId"};
        QTest::newRow("no classId") << QVariantMap{{"classId", QVariant()}} << QVariantList{-1, 4, 33, 37, 40, 60}
                                    << okReminder << QStringList{"classId"};
        // An icon outside 0 to 20 falls back to 0 and is not pulled to the nearest limit, unlike
        // the percents below, where 150 becomes 100 and -3 becomes 0.
        QTest::newRow("icon past the list") << QVariantMap{{"task_Icon", 21}} << QVariantList{1, 0, 33, 37, 40, 60}
                                            << okReminder << QStringList{"task_Icon"};
        QTest::newRow("negative icon") << QVariantMap{{"task_Icon", -1}} << QVariantList{1, 0, 33, 37, 40, 60}
                                       << okReminder << QStringList{"task_Icon"};
        QTest::newRow("percents out of range")
            << QVariantMap{{"task_Prority", 150}, {"task_Progress", -3}} << QVariantList{1, 4, 33, 37, 100, 0}
            << okReminder << QStringList{"task_Prority", "task_Progress"};
        // Without a moment the reminder is switched off, yet only remind_Time is reported, as the
        // flag itself held a valid value.
        QTest::newRow("armed without a moment")
            << QVariantMap{{"remind_Time", QVariant()}} << QVariantList{1, 4, 33, 37, 40, 60}
            << QVariantList{false, 10, 0, 3} << QStringList{"remind_Time"};
        // The lead time is pulled to the nearest limit, here from 0 to 1 and in the next case from
        // 5000 to 1000, while a bad unit or sound becomes 0.
        QTest::newRow("reminder settings out of range")
            << QVariantMap{{"remind_Before", 0}, {"remind_BeforeUnit", 3}, {"remind_Sound", 16}}
            << QVariantList{1, 4, 33, 37, 40, 60} << QVariantList{true, 1, 0, 0}
            << QStringList{"remind_Before", "remind_BeforeUnit", "remind_Sound"};
        QTest::newRow("too long before") << QVariantMap{{"remind_Before", 5000}, {"remind_Sound", -1}}
                                         << QVariantList{1, 4, 33, 37, 40, 60} << QVariantList{true, 1000, 0, 0}
                                         << QStringList{"remind_Before", "remind_Sound"};
        // A missing day has no substitute, so it stays invalid and is only reported.
        QTest::newRow("no day") << QVariantMap{{"time_Date", QVariant()}} << QVariantList{1, 4, 33, 37, 40, 60}
                                << okReminder << QStringList{"time_Date"};
    }
    void damagedTask() {
        QFETCH(QVariantMap, overrides);
        QFETCH(QVariantList, expected);
        QFETCH(QVariantList, reminder);
        QFETCH(QStringList, damaged);
        openSeededDatabase();
        store::Record row = validTaskRow();
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            row.insert(it.key(), it.value());
        const qint64 id = data->tbTask.append(row);

        const std::optional<TaskRecord> t = loadTask(*data, id);
        QVERIFY(t.has_value());
        // The order of both lists must match the column comments in damagedTask_data.
        QCOMPARE((QVariantList{t->classId, t->icon, t->beginSlot, t->endSlot, t->priority, t->progress}), expected);
        QCOMPARE((QVariantList{t->remindNeed, t->remindBefore, t->remindBeforeUnit, t->remindSound}), reminder);
        QCOMPARE(lowerSorted(t->damagedFields), lowerSorted(damaged));
        QVERIFY(t->beginSlot >= 1 && t->endSlot <= 97 && t->endSlot > t->beginSlot);
        // What the row holds stays readable for an editor to show.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            QCOMPARE(t->storedValue(it.key().toUpper()).isNull(), it.value().isNull());
        // The overrides are either integers or nulls. The loop above settles the nulls, so only
        // integers are compared by value here.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            if (it.value().typeId() == QMetaType::Int)
                QCOMPARE(t->storedValue(it.key()).toInt(), it.value().toInt());

        // Every reader of the record gets values it can use.
        const QList<TaskCategory> categories = loadCategories(*data);
        // Null for the cases with classId 77 or -1, so the style function has to cope with a task
        // whose category cannot be found.
        const TaskCategory* category = findCategory(categories, t->classId);
        const int style = taskPanelStyle(*t, category);
        QVERIFY(style >= 1 && style <= 10);
        QVERIFY(BlockHeight(t->beginSlot, t->endSlot) >= 23);
        // The case without a day passes an invalid date, which still has to yield a column no
        // further left than the first, at 41.
        QVERIFY(DayColumnLeft(WeekdayNumber(t->date)) >= 41);
        // Looking up with value() turns an index outside the list into an empty string, so a bad
        // index fails the check instead of stopping the program.
        QVERIFY(!BeginListEntries().value(BeginIndexFromSlot(t->beginSlot)).isEmpty());
        QVERIFY(!EndListEntries().value(EndIndexFromSlot(t->endSlot)).isEmpty());

        // Saving the mended record leaves a row that reads without damage, apart from a missing day.
        data->tbTask.update(id, t->toRecord());
        QStringList left = loadTask(*data, id)->damagedFields;
        QCOMPARE(left, t->date.isValid() ? QStringList{} : QStringList{QStringLiteral("time_Date")});
    }

    void damagedCategory() {
        openSeededDatabase();
        // Eight characters longer than the 32 that toRecord writes.
        const QString longName = QString(40, QLatin1Char('x'));
        const qint64 id = data->tbTaskClass.append(
            {{"Sort", 4}, {"Name", longName}, {"Icon", 14}, {"Color", -5}, {"Memo", QStringLiteral("m")}});
        const std::optional<TaskCategory> c = loadCategory(*data, int(id));
        QVERIFY(c.has_value());
        // A category icon past the end becomes 9, the one that leads to style 10, whereas a bad
        // task icon becomes 0.
        QCOMPARE(c->icon, 9);
        QCOMPARE(c->color, 0);
        // Loading keeps the whole name although it is reported as damaged. It is cut to 32
        // characters only when the record is turned back into a row.
        QCOMPARE(c->name, longName);
        QCOMPARE(c->storedValue(QStringLiteral("icon")).toInt(), 14);
        QCOMPARE(lowerSorted(c->damagedFields), lowerSorted({"Icon", "Color", "Name"}));
        QCOMPARE(c->toRecord().value(QStringLiteral("Name")).toString(), longName.left(32));
        TaskRecord task;
        task.classId = int(id);
        QCOMPARE(taskPanelStyle(task, &*c), 10);
        QCOMPARE(taskTextColor(task, &*c), 0);
    }
};

QTEST_MAIN(TestTaskRecord)
#include "tst_taskrecord.moc"
