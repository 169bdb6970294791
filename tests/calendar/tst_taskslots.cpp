// Slot, week and reminder arithmetic of the calendar, its clock texts, and the typed task and category records
// read from and written to a real personal database.

#include "app/Seed.h"
#include "calendar/TaskRecord.h"
#include "calendar/TaskSlots.h"
#include "core/Clock.h"
#include "store/Data.h"
#include "store/Paths.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace calendar;

namespace {

QStringList lowerSorted(QStringList names) {
    for (QString& name : names)
        name = name.toLower();
    names.sort();
    return names;
}

// A valid task row; damaged-row cases overwrite some of its fields.
store::Record validTaskRow() {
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

class TestTaskSlots : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TdatMain> data;
    const QDateTime moment{QDate(2026, 12, 15), QTime(9, 26, 53, 589)};

    void openSeededDatabase() {
        data->CreateUserDatabase(dir->filePath(QStringLiteral("Default.dat")), seedPersonalDatabase);
        for (store::Table* table : {&data->tbTask, &data->tbTaskClass}) {
            table->bind(table->def().name);
            table->setActiveIndex(table->def().activeIndex);
            table->open();
        }
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        // A zone whose clocks change, so that wall-clock arithmetic is told apart from elapsed time.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // Elapsed time across the change differs from the wall clock; otherwise the clock-change rows prove nothing.
        QCOMPARE(QDateTime(QDate(2026, 3, 29), QTime(0, 0)).addSecs(10 * 3600).time(), QTime(11, 0));
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        store::setProgramFolder(dir->path());
        core::setClock([this] { return moment; });
        data = std::make_unique<TdatMain>();
    }

    void cleanup() {
        data.reset();
        core::setClock({});
        store::setProgramFolder({});
    }

    void slotTime_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("minutes");
        QTest::newRow("slot 1 is midnight") << 1 << 0;
        QTest::newRow("slot 33 is 8:00") << 33 << 480;
        QTest::newRow("slot 53 is 13:00") << 53 << 780;
        QTest::newRow("slot 96 is 23:45") << 96 << 1425;
        QTest::newRow("slot 97 is 24:00") << 97 << 1440;
    }
    void slotTime() {
        QFETCH(int, slot);
        QFETCH(int, minutes);
        QCOMPARE(SlotToMinutes(slot), minutes);
        QCOMPARE(SlotToTime(slot), minutes / 1440.0);
    }

    void beginIndex_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("stored 0 shows 0:00") << 0 << 0 << "0:00";
        QTest::newRow("slot 1 shows 0:00") << 1 << 0 << "0:00";
        QTest::newRow("slot 2") << 2 << 1 << "0:15";
        QTest::newRow("slot 33") << 33 << 32 << "8:00";
        QTest::newRow("last begin") << 96 << 95 << "23:45";
    }
    void beginIndex() {
        QFETCH(int, slot);
        QFETCH(int, index);
        QFETCH(QString, text);
        QCOMPARE(BeginIndexFromSlot(slot), index);
        QCOMPARE(BeginSlotFromIndex(index), std::max(slot, 1));
        const QStringList entries = BeginListEntries();
        QCOMPARE(entries.size(), 96);
        QCOMPARE(entries.at(index), text);
    }

    void endIndex_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("first end") << 2 << 0 << "0:15";
        QTest::newRow("slot 53") << 53 << 51 << "13:00";
        QTest::newRow("end of day") << 97 << 95 << "24:00";
    }
    void endIndex() {
        QFETCH(int, slot);
        QFETCH(int, index);
        QFETCH(QString, text);
        QCOMPARE(EndIndexFromSlot(slot), index);
        QCOMPARE(EndSlotFromIndex(index), slot);
        const QStringList entries = EndListEntries();
        QCOMPARE(entries.size(), 96);
        QCOMPARE(entries.at(index), text);
    }

    void blockGeometry_data() {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::newRow("23:45 to 24:00") << 96 << 97 << 2304 << 23;
        QTest::newRow("0:00 to 0:15") << 1 << 2 << 24 << 23;
        QTest::newRow("8:00 to 13:00") << 33 << 53 << 792 << 479;
        QTest::newRow("whole day") << 1 << 97 << 24 << 2303;
    }
    void blockGeometry() {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, top);
        QFETCH(int, height);
        QCOMPARE(SlotTop(begin), top);
        QCOMPARE(BlockHeight(begin, end), height);
        // The grid's line of clock time t lies at 23 + 96 x hours: the block starts one pixel below the line of its
        // begin and its last row is the row just above the line of its end.
        auto lineOf = [](int slot) { return 23 + qRound(96 * 24 * SlotToTime(slot)); };
        QCOMPARE(top, lineOf(begin) + 1);
        QCOMPARE(top + height - 1, lineOf(end) - 1);
    }

    void dayColumnLeft() {
        const QList<int> lefts{41, 94, 147, 200, 253, 306, 359};
        for (int n = 1; n <= 7; ++n)
            QCOMPARE(DayColumnLeft(n), lefts.at(n - 1));
    }

    void dateAtColumn_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("daysAfterSunday");
        QTest::newRow("left edge of the time labels") << 0 << 0;
        QTest::newRow("last pixel of the time labels") << 40 << 0;
        QTest::newRow("Sunday column") << 41 << 0;
        QTest::newRow("gap before Monday") << 93 << 0;
        QTest::newRow("Monday column") << 94 << 1;
        QTest::newRow("Saturday column") << 359 << 6;
        QTest::newRow("last Saturday pixel") << 411 << 6;
        QTest::newRow("right of the grid") << 412 << 7;
        QTest::newRow("truncated toward zero") << -11 << 0;
        QTest::newRow("one column left") << -12 << -1;
    }
    void dateAtColumn() {
        QFETCH(int, x);
        QFETCH(int, daysAfterSunday);
        for (const QDate date : {QDate(2026, 12, 13), QDate(2026, 12, 16), QDate(2026, 12, 19)})
            QCOMPARE(DateAtColumn(x, date), QDate(2026, 12, 13).addDays(daysAfterSunday));
    }

    void computeRemindTime_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("beginIndex");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2026, 3, 10);
        QTest::newRow("across midnight") << d << 0 << 10 << 0 << QDateTime(d.addDays(-1), QTime(23, 50));
        QTest::newRow("across New Year") << QDate(2026, 1, 1) << 0 << 1 << 0
                                         << QDateTime(QDate(2025, 12, 31), QTime(23, 59));
        QTest::newRow("quarter past") << d << 33 << 0 << 0 << QDateTime(d, QTime(8, 15));
        QTest::newRow("hours") << d << 32 << 1 << 1 << QDateTime(d, QTime(7, 0));
        QTest::newRow("days") << d << 5 << 2 << 2 << QDateTime(d.addDays(-2), QTime(1, 15));
        QTest::newRow("most minutes") << d << 95 << 1000 << 0 << QDateTime(d, QTime(7, 5));
        QTest::newRow("most days") << d << 0 << 1000 << 2 << QDateTime(d.addDays(-1000), QTime(0, 0));
        QTest::newRow("unknown unit subtracts nothing") << d << 32 << 10 << 3 << QDateTime(d, QTime(8, 0));
        QTest::newRow("negative unit subtracts nothing") << d << 32 << 10 << -1 << QDateTime(d, QTime(8, 0));
        // Clocks go forward at 2:00 on 29 March 2026 in this zone; the reminder keeps the wall-clock time.
        const QDate change(2026, 3, 29);
        QTest::newRow("day the clocks change") << change << 40 << 0 << 0 << QDateTime(change, QTime(10, 0));
        QTest::newRow("day after the change") << change.addDays(1) << 40 << 1 << 2 << QDateTime(change, QTime(10, 0));
    }
    void computeRemindTime() {
        QFETCH(QDate, date);
        QFETCH(int, beginIndex);
        QFETCH(int, before);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        const QDateTime result = ComputeRemindTime(date, beginIndex, before, unit);
        QCOMPARE(result, expected);
        QCOMPARE(result.time(), expected.time());
    }

    void snoozeTime_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime late(QDate(2026, 12, 31), QTime(23, 58, 30, 250));
        QTest::newRow("five minutes across New Year")
            << late << 5 << 0 << QDateTime(QDate(2027, 1, 1), QTime(0, 3, 30, 250));
        QTest::newRow("one hour") << late << 1 << 1 << QDateTime(QDate(2027, 1, 1), QTime(0, 58, 30, 250));
        QTest::newRow("two days") << late << 2 << 2 << QDateTime(QDate(2027, 1, 2), QTime(23, 58, 30, 250));
        QTest::newRow("unknown unit") << late << 5 << 9 << late;
        const QDateTime beforeChange(QDate(2026, 3, 28), QTime(10, 0));
        QTest::newRow("a day over the clock change")
            << beforeChange << 1 << 2 << QDateTime(QDate(2026, 3, 29), QTime(10, 0));
    }
    void snoozeTime() {
        QFETCH(QDateTime, now);
        QFETCH(int, count);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        const QDateTime result = SnoozeTime(now, count, unit);
        QCOMPARE(result, expected);
        QCOMPARE(result.time(), expected.time());
    }

    void panelStyleName_data() {
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("name");
        QTest::newRow("no category") << -1 << 0 << "task10";
        QTest::newRow("header item") << -2 << 3 << "task10";
        for (int icon = 0; icon <= 9; ++icon)
            QTest::addRow("icon %d", icon) << 7 << icon << QStringLiteral("task%1").arg(icon + 1);
    }
    void panelStyleName() {
        QFETCH(int, classId);
        QFETCH(int, icon);
        QFETCH(QString, name);
        QCOMPARE(PanelStyleName(classId, icon), name);
        QCOMPARE(QStringLiteral("task%1").arg(PanelStyleNumber(classId, icon)), name);
    }

    void clockTexts_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("alarm");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("list");
        QTest::newRow("stored 0") << 0 << "00:00"
                                  << "12:00 am "
                                  << "0:00";
        QTest::newRow("midnight") << 1 << "00:00"
                                  << "12:00 am "
                                  << "0:00";
        QTest::newRow("morning") << 34 << "08:15"
                                 << "08:15 am "
                                 << "8:15";
        QTest::newRow("noon") << 49 << "12:00"
                              << "12:00 pm "
                              << "12:00";
        QTest::newRow("afternoon") << 53 << "13:00"
                                   << "01:00 pm "
                                   << "13:00";
        QTest::newRow("last quarter") << 96 << "23:45"
                                      << "11:45 pm "
                                      << "23:45";
        QTest::newRow("end of day is a whole day") << 97 << "00:00"
                                                   << "12:00 am "
                                                   << "24:00";
    }
    void clockTexts() {
        QFETCH(int, slot);
        QFETCH(QString, alarm);
        QFETCH(QString, hint);
        QFETCH(QString, list);
        QCOMPARE(AlarmClockText(slot), alarm);
        QCOMPARE(HintClockText(slot), hint);
        QCOMPARE(SlotListText(slot), list);
    }

    void dateTexts() {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(RemindMomentText(QDateTime(QDate(2026, 3, 9), QTime(23, 50, 5)), english),
                 QStringLiteral("March 9, 2026  23:50:05"));
        QCOMPARE(RemindMomentText(QDateTime(QDate(2026, 12, 15), QTime(8, 5)), english),
                 QStringLiteral("December 15, 2026  08:05:00"));
        QCOMPARE(RemindMomentText(QDateTime(), english), QString());
        QCOMPARE(MonthCaptionText(QDate(2026, 1, 31), english), QStringLiteral("January, 2026"));
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(MonthCaptionText(QDate(2026, 3, 1), german), QStringLiteral("März, 2026"));
    }

    void seededRecords() {
        openSeededDatabase();
        const std::optional<TaskRecord> task = loadTask(*data, 1);
        QVERIFY(task.has_value());
        QVERIFY2(!task->isDamaged(), qPrintable(task->damagedFields.join(QLatin1Char(','))));
        QCOMPARE(task->id, 1);
        QCOMPARE(task->classId, 3);
        QCOMPARE(task->icon, 5);
        QVERIFY(task->title.contains(QStringLiteral("\r\n")));
        QCOMPARE(task->priority, 100);
        QCOMPARE(task->progress, 100);
        QCOMPARE(task->date, moment.date());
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
        QCOMPARE(taskPanelStyle(*task, category), 10);
        QCOMPARE(taskTextColor(*task, category), 32896);
        QCOMPARE(loadCategory(*data, 1)->name, QStringLiteral("Office"));
        const std::optional<TaskCategory> home = loadCategory(*data, 2);
        QCOMPARE(taskPanelStyle(*task, &*home), 10); // not the task's category
        QVERIFY(!loadCategory(*data, NoCategory).has_value());
        QVERIFY(!loadCategory(*data, HeaderItem).has_value());
        QVERIFY(!loadCategory(*data, 99).has_value());
    }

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
        const qint64 id = data->tbTask.append(t.toRecord());
        QVERIFY(id > 1);
        data->tbTask.update(id, {{QStringLiteral("task_Finished"), true}});

        std::optional<TaskRecord> read = loadTask(*data, id);
        QVERIFY(read.has_value());
        QVERIFY(!read->isDamaged());
        QCOMPARE(read->id, id);
        t.id = id;
        read->stored.clear();
        QCOMPARE(read->toRecord(), t.toRecord());
        QCOMPARE(read->remindTime, t.remindTime);

        read->classId = NoCategory;
        read->title = QStringLiteral("Dentist");
        read->beginSlot = 1;
        read->endSlot = 2;
        read->remindNeed = false;
        read->remindTime = QDateTime();
        data->tbTask.update(id, read->toRecord());
        const std::optional<TaskRecord> again = loadTask(*data, id);
        QCOMPARE(again->toRecord(), read->toRecord());
        QVERIFY(again->storedValue(QStringLiteral("remind_Time")).isNull());
        // The calendar never writes task_Finished, so an update keeps what is there.
        QCOMPARE(again->storedValue(QStringLiteral("task_Finished")).toBool(), true);
        QCOMPARE(taskPanelStyle(*again, nullptr), 10);
        QCOMPARE(taskTextColor(*again, nullptr), 0);
    }

    void categoryRoundTripAndOrder() {
        openSeededDatabase();
        TaskCategory c;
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
        QCOMPARE(categories.first().toRecord(), c.toRecord());
        QCOMPARE(categories[1].name, QStringLiteral("Office"));
        TaskRecord task;
        task.classId = int(id);
        QCOMPARE(taskPanelStyle(task, &categories.first()), 5);
    }

    void damagedTask_data() {
        QTest::addColumn<QVariantMap>("overrides");
        QTest::addColumn<QVariantList>("expected"); // classId, icon, begin, end, priority, progress
        QTest::addColumn<QVariantList>("reminder"); // need, before, unit, sound
        QTest::addColumn<QStringList>("damaged");
        const QVariantList okReminder{true, 10, 0, 3};
        QTest::newRow("begin 0") << QVariantMap{{"time_Begin", 0}} << QVariantList{1, 4, 1, 37, 40, 60} << okReminder
                                 << QStringList{"time_Begin"};
        QTest::newRow("begin and end past the day")
            << QVariantMap{{"time_Begin", 120}, {"time_End", 130}} << QVariantList{1, 4, 96, 97, 40, 60} << okReminder
            << QStringList{"time_Begin", "time_End"};
        QTest::newRow("end before begin")
            << QVariantMap{{"time_Begin", 50}, {"time_End", 40}} << QVariantList{1, 4, 50, 51, 40, 60} << okReminder
            << QStringList{"time_End"};
        QTest::newRow("end equals begin") << QVariantMap{{"time_End", 33}} << QVariantList{1, 4, 33, 34, 40, 60}
                                          << okReminder << QStringList{"time_End"};
        QTest::newRow("no times") << QVariantMap{{"time_Begin", QVariant()}, {"time_End", QVariant()}}
                                  << QVariantList{1, 4, 1, 2, 40, 60} << okReminder
                                  << QStringList{"time_Begin", "time_End"};
        QTest::newRow("category that does not exist")
            << QVariantMap{{"classId", 77}} << QVariantList{77, 4, 33, 37, 40, 60} << okReminder << QStringList{};
        QTest::newRow("classId below the reserved values")
            << QVariantMap{{"classId", -9}} << QVariantList{-1, 4, 33, 37, 40, 60} << okReminder
            << QStringList{"classId"};
        QTest::newRow("no classId") << QVariantMap{{"classId", QVariant()}} << QVariantList{-1, 4, 33, 37, 40, 60}
                                    << okReminder << QStringList{"classId"};
        QTest::newRow("icon past the list") << QVariantMap{{"task_Icon", 21}} << QVariantList{1, 0, 33, 37, 40, 60}
                                            << okReminder << QStringList{"task_Icon"};
        QTest::newRow("negative icon") << QVariantMap{{"task_Icon", -1}} << QVariantList{1, 0, 33, 37, 40, 60}
                                       << okReminder << QStringList{"task_Icon"};
        QTest::newRow("percents out of range")
            << QVariantMap{{"task_Prority", 150}, {"task_Progress", -3}} << QVariantList{1, 4, 33, 37, 100, 0}
            << okReminder << QStringList{"task_Prority", "task_Progress"};
        QTest::newRow("armed without a moment")
            << QVariantMap{{"remind_Time", QVariant()}} << QVariantList{1, 4, 33, 37, 40, 60}
            << QVariantList{false, 10, 0, 3} << QStringList{"remind_Time"};
        QTest::newRow("reminder settings out of range")
            << QVariantMap{{"remind_Before", 0}, {"remind_BeforeUnit", 3}, {"remind_Sound", 16}}
            << QVariantList{1, 4, 33, 37, 40, 60} << QVariantList{true, 1, 0, 0}
            << QStringList{"remind_Before", "remind_BeforeUnit", "remind_Sound"};
        QTest::newRow("too long before") << QVariantMap{{"remind_Before", 5000}, {"remind_Sound", -1}}
                                         << QVariantList{1, 4, 33, 37, 40, 60} << QVariantList{true, 1000, 0, 0}
                                         << QStringList{"remind_Before", "remind_Sound"};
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
        QCOMPARE((QVariantList{t->classId, t->icon, t->beginSlot, t->endSlot, t->priority, t->progress}), expected);
        QCOMPARE((QVariantList{t->remindNeed, t->remindBefore, t->remindBeforeUnit, t->remindSound}), reminder);
        QCOMPARE(lowerSorted(t->damagedFields), lowerSorted(damaged));
        QVERIFY(t->beginSlot >= 1 && t->endSlot <= 97 && t->endSlot > t->beginSlot);
        // What the row holds stays readable for an editor to show.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            QCOMPARE(t->storedValue(it.key().toUpper()).isNull(), it.value().isNull());
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            if (it.value().typeId() == QMetaType::Int)
                QCOMPARE(t->storedValue(it.key()).toInt(), it.value().toInt());

        // Every reader of the record gets values it can use.
        const QList<TaskCategory> categories = loadCategories(*data);
        const TaskCategory* category = findCategory(categories, t->classId);
        const int style = taskPanelStyle(*t, category);
        QVERIFY(style >= 1 && style <= 10);
        QVERIFY(BlockHeight(t->beginSlot, t->endSlot) >= 23);
        QVERIFY(DayColumnLeft(WeekdayNumber(t->date)) >= 41);
        QVERIFY(!BeginListEntries().value(BeginIndexFromSlot(t->beginSlot)).isEmpty());
        QVERIFY(!EndListEntries().value(EndIndexFromSlot(t->endSlot)).isEmpty());

        // Saving the mended record leaves a row that reads without damage, apart from a missing day.
        data->tbTask.update(id, t->toRecord());
        QStringList left = loadTask(*data, id)->damagedFields;
        QCOMPARE(left, t->date.isValid() ? QStringList{} : QStringList{QStringLiteral("time_Date")});
    }

    void damagedCategory() {
        openSeededDatabase();
        const QString longName = QString(40, QLatin1Char('x'));
        const qint64 id = data->tbTaskClass.append(
            {{"Sort", 4}, {"Name", longName}, {"Icon", 14}, {"Color", -5}, {"Memo", QStringLiteral("m")}});
        const std::optional<TaskCategory> c = loadCategory(*data, int(id));
        QVERIFY(c.has_value());
        QCOMPARE(c->icon, 9);
        QCOMPARE(c->color, 0);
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

QTEST_MAIN(TestTaskSlots)
#include "tst_taskslots.moc"
