// The calendar's record and query layer on a real seeded database, without a window: what the week, the to-do list
// and the date picker read, the one writer of task rows and the signals the pages follow.

#include "calendar/TaskStore.h"
#include "store/Data.h"

#include "Messages.h"
#include "SeededStore.h"

#include <QSignalSpy>
#include <QtTest>

using namespace calendar;

namespace {
// March 9, 2031 falls on a Sunday, and the tests lean on that: offsets 0 to 6 from here are one
// calendar week, while -1 and 7 lie outside it.
const QDate Sunday(2031, 3, 9); // a week far from the seeded demo task
} // namespace

// Every test function, and every data row of one, gets a new database from init(), so row counts
// and ids start from the same seed. TaskStore::instance() outlives them, which is why the signal
// spies are built inside the tests: a spy counts only what is emitted after its construction.
class TestTaskStore : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SeededStore> seeded;
    // Borrowed from the seeded store and valid only between init() and cleanup().
    TdatMain* data = nullptr;

    // Sorts the ids so that a comparison does not depend on the order the query returns. Expected
    // lists must therefore be written in ascending order, which is the order the tasks were added
    // in.
    QList<qint64> idsOf(const QList<TaskRecord>& tasks) {
        QList<qint64> ids;
        for (const TaskRecord& task : tasks)
            ids << task.id;
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private slots:
    void initTestCase() { testsupport::isolateEnvironment(); }

    void init() {
        seeded = std::make_unique<testsupport::SeededStore>();
        data = &seeded->data();
        data->tbTask.open();
        data->tbTaskClass.open();
    }

    void cleanup() {
        // The borrowed pointer goes first, so it does not dangle once the store is destroyed.
        data = nullptr;
        seeded.reset();
    }

    // Tasks on both edge days of the week must be found, and the ones a single day outside must
    // not. Headers count here, unlike in the to-do list.
    void weekHoldsSundayToSaturday() {
        const qint64 sunday = seeded->addTask(Sunday, 1, 2, QStringLiteral("first"));
        const qint64 saturday = seeded->addTask(Sunday.addDays(6), 96, 97, QStringLiteral("last"));
        // A header is an ordinary task row whose category argument is HeaderItem instead of a
        // category id.
        const qint64 header = seeded->addTask(Sunday.addDays(3), 1, 2, QStringLiteral("holiday"), HeaderItem);
        seeded->addTask(Sunday.addDays(-1), 40, 44, QStringLiteral("week before"));
        seeded->addTask(Sunday.addDays(7), 40, 44, QStringLiteral("week after"));
        // The day passed in only picks the week: its Sunday, Thursday and Saturday must give the
        // same three tasks.
        for (const QDate& day : {Sunday, Sunday.addDays(4), Sunday.addDays(6)})
            QCOMPARE(idsOf(loadWeekTasks(*data, day)), QList<qint64>({sunday, saturday, header}));
        const QList<TaskRecord> week = loadWeekTasks(*data, Sunday);
        // The iterator is used without an end check. That holds because a failed QCOMPARE above
        // would already have left the function.
        const auto last = std::find_if(week.begin(), week.end(), [&](const TaskRecord& t) { return t.id == saturday; });
        QCOMPARE(last->title, QStringLiteral("last"));
        QCOMPARE(last->endSlot, 97);
    }

    // The lines carry what painting needs: text with CR LF as one blank, picture and the category's colour.
    void todoLinesCarryTheirLooks() {
        // Added first but starting last (slot 60 against 10 and 20), so the expected order early,
        // gone, late shows that lines are sorted by begin slot and not by id.
        const qint64 late = seeded->addTask(Sunday, 60, 62, QStringLiteral("late\r\nsecond line"), 1);
        const qint64 early = seeded->addTask(Sunday, 10, 12, QStringLiteral("early\nfrom another program"));
        // The seed has three categories and none with id 99; such a task still gets its line, with
        // colour 0.
        const qint64 gone = seeded->addTask(Sunday, 20, 22, QStringLiteral("lost category"), 99);
        seeded->addTask(Sunday, 30, 32, QStringLiteral("header"), HeaderItem);
        seeded->addTask(Sunday.addDays(1), 30, 32, QStringLiteral("other day"));
        // The icon is written straight into the row, because the helper call above passes none.
        data->tbTask.update(early, {{QStringLiteral("task_Icon"), 7}});

        const QList<TodoLine> lines = loadTodoLines(*data, Sunday);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).id, early);
        QCOMPARE(lines.at(0).text, QStringLiteral("early from another program"));
        QCOMPARE(lines.at(0).icon, 7);
        QCOMPARE(lines.at(0).color, 0);
        QCOMPARE(lines.at(1).id, gone);
        QCOMPARE(lines.at(1).color, 0);
        QCOMPARE(lines.at(2).id, late);
        QCOMPARE(lines.at(2).text, QStringLiteral("late second line"));
        QCOMPARE(lines.at(2).color, loadCategory(*data, 1)->color);
    }

    // The result is a set, so two tasks on one day give one date, and a header alone makes its day
    // busy. The second range runs from day 3 to day 39, right between the tasks on days 2 and 40,
    // and must come back empty.
    void busyDays() {
        seeded->addTask(Sunday, 10, 12, QStringLiteral("a"));
        seeded->addTask(Sunday, 14, 16, QStringLiteral("b"));
        seeded->addTask(Sunday.addDays(2), 10, 12, QStringLiteral("c"), HeaderItem);
        seeded->addTask(Sunday.addDays(40), 10, 12, QStringLiteral("far"));
        QCOMPARE(loadBusyDays(*data, Sunday.addDays(-3), Sunday.addDays(10)), QSet<QDate>({Sunday, Sunday.addDays(2)}));
        QVERIFY(loadBusyDays(*data, Sunday.addDays(3), Sunday.addDays(39)).isEmpty());
    }

    // A new task is appended, a stored one updated in place; every save is announced with the stored task.
    void saveAppendsThenUpdates() {
        QSignalSpy saved(&TaskStore::instance(), &TaskStore::taskSaved);
        // The id is left at its default, which makes saveTask append a row; the stored record it
        // returns carries the new id.
        TaskRecord task;
        task.classId = 2;
        task.icon = 4;
        task.title = QStringLiteral("Dentist\r\nbring the card");
        task.content = QStringLiteral("room 4");
        task.priority = 70;
        task.progress = 10;
        task.date = Sunday.addDays(2);
        task.beginSlot = 41;
        task.endSlot = 45;
        task.remindNeed = true;
        task.remindTime = QDateTime(Sunday.addDays(2), QTime(9, 50));
        task.remindBefore = 10;
        task.remindSound = 3;
        const int rowsBefore = data->tbTask.count();

        const TaskRecord stored = TaskStore::instance().saveTask(*data, task);
        QVERIFY(stored.id > 1);
        QCOMPARE(data->tbTask.count(), rowsBefore + 1);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().value<TaskRecord>().id, stored.id);
        const TaskRecord read = *loadTask(*data, stored.id);
        QVERIFY(!read.isDamaged());
        // Comparing the column form of both records covers the written fields at once, instead of
        // one check per member.
        QCOMPARE(read.toRecord(), stored.toRecord());

        // The copy keeps the stored id, so the second save must hit the same row: the count stays
        // at rowsBefore + 1 although date and title change.
        TaskRecord moved = read;
        moved.date = Sunday.addDays(9);
        moved.title = QStringLiteral("Dentist, moved");
        QCOMPARE(TaskStore::instance().saveTask(*data, moved).id, stored.id);
        QCOMPARE(data->tbTask.count(), rowsBefore + 1);
        QCOMPARE(saved.size(), 2);
        QCOMPARE(loadTask(*data, stored.id)->date, Sunday.addDays(9));
        QCOMPARE(loadTask(*data, stored.id)->title, QStringLiteral("Dentist, moved"));
    }

    // Snoozing arms the reminder at the given time and setAlarm(false) clears it. Both emit
    // alarmChanged, hence two signals, and the second argument of the later one is the new armed
    // state, false.
    void removeAndAlarmsAreAnnounced() {
        const qint64 id = seeded->addTask(Sunday, 10, 12, QStringLiteral("t"));
        QSignalSpy alarms(&TaskStore::instance(), &TaskStore::alarmChanged);
        QSignalSpy removed(&TaskStore::instance(), &TaskStore::taskRemoved);
        const QDateTime later(Sunday, QTime(8, 0));
        TaskStore::instance().snooze(*data, id, later);
        QVERIFY(loadTask(*data, id)->remindNeed);
        QCOMPARE(loadTask(*data, id)->remindTime, later);
        TaskStore::instance().setAlarm(*data, id, false);
        QVERIFY(!loadTask(*data, id)->remindNeed);
        QCOMPARE(alarms.size(), 2);
        QCOMPARE(alarms.at(1).at(1).toBool(), false);
        TaskStore::instance().removeTask(*data, id);
        // loadTask returns an optional, empty once the row is gone.
        QVERIFY(!loadTask(*data, id));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().toLongLong(), id);
    }

    // A reminder that fires while the category manager works on its copies is disarmed for good, whether the
    // manager is then saved or cancelled, and also when the manager changed that task.
    void disarmSurvivesTheCategoryManager_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("taskChanged");
        QTest::newRow("cancel") << false << false;
        QTest::newRow("save") << true << false;
        QTest::newRow("save, task changed") << true << true;
        QTest::newRow("cancel, task changed") << false << true;
    }

    // The order matters: the reminder is armed, the copies are opened, and only then is it
    // disarmed. The disarm has to hold by both ways out, in the real tables after a discard and in
    // what a commit leaves behind.
    void disarmSurvivesTheCategoryManager() {
        QFETCH(bool, save);
        QFETCH(bool, taskChanged);
        const qint64 id = seeded->addTask(Sunday, 10, 12, QStringLiteral("home"), 2);
        TaskStore::instance().snooze(*data, id, QDateTime(Sunday, QTime(2, 0)));
        CategoryEdit::begin(*data);
        if (taskChanged)
            CategoryEdit::remove(*data, 2, false); // the task loses its category in the copy
        TaskStore::instance().setAlarm(*data, id, false);
        if (save)
            TaskStore::instance().commitCategories(*data);
        else
            QVERIFY(CategoryEdit::discard(*data));
        QVERIFY(!CategoryEdit::isOpen(*data));
        QVERIFY(!loadTask(*data, id)->remindNeed);
        // The condition groups as (save && taskChanged). Only the row "save, task changed" ends
        // without a category; a cancelled removal leaves the task in category 2.
        QCOMPARE(loadTask(*data, id)->classId, save && taskChanged ? NoCategory : 2);
    }

    // Deleting "Home" (Id 2, Sort 2) closes the gap in the order and deletes its tasks or leaves them without a
    // category; the tables change when the copies are committed, and only then is the change announced.
    void deleteCategory_data() {
        QTest::addColumn<bool>("withTasks");
        QTest::newRow("with its tasks") << true;
        QTest::newRow("tasks kept without a category") << false;
    }

    void deleteCategory() {
        QFETCH(bool, withTasks);
        const qint64 home = seeded->addTask(Sunday, 10, 12, QStringLiteral("home"), 2);
        const qint64 office = seeded->addTask(Sunday, 14, 16, QStringLiteral("office"), 1);
        QSignalSpy changed(&TaskStore::instance(), &TaskStore::categoriesChanged);
        CategoryEdit::begin(*data);
        CategoryEdit::remove(*data, 2, withTasks);
        QVERIFY(CategoryEdit::isOpen(*data));
        QCOMPARE(changed.size(), 0);
        // The real tables are untouched until the commit.
        QCOMPARE(data->queryTask.run(QStringLiteral("SELECT COUNT(*) AS n FROM TaskClass")).first()["n"].toInt(), 3);
        TaskStore::instance().commitCategories(*data);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!CategoryEdit::isOpen(*data));

        const QList<TaskCategory> categories = loadCategories(*data);
        // Office, Home, Others had the order 1, 2, 3; with Home gone, Others moves from 3 to 2.
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories.at(0).name, QStringLiteral("Office"));
        QCOMPARE(categories.at(0).sort, 1);
        QCOMPARE(categories.at(1).name, QStringLiteral("Others"));
        QCOMPARE(categories.at(1).sort, 2);
        QCOMPARE(loadTask(*data, home).has_value(), !withTasks);
        if (!withTasks)
            QCOMPARE(loadTask(*data, home)->classId, NoCategory);
        QCOMPARE(loadTask(*data, office)->classId, 1);
    }

    void discardLeavesTablesAndSaysNothing() {
        QSignalSpy changed(&TaskStore::instance(), &TaskStore::categoriesChanged);
        CategoryEdit::begin(*data);
        const qint64 added = CategoryEdit::append(*data, QStringLiteral("Untitled"));
        // The appended category goes behind the three seeded ones, so its order is 4, and it can
        // be loaded before any commit.
        QCOMPARE(loadCategory(*data, int(added))->sort, 4);
        QVERIFY(CategoryEdit::discard(*data));
        QVERIFY(!CategoryEdit::isOpen(*data));
        QCOMPARE(loadCategories(*data).size(), 3);
        QCOMPARE(changed.size(), 0);
    }
};

// Supplies main() with an application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTaskStore)
#include "tst_taskstore.moc"
