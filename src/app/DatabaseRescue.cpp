/*
 * Puts a new database where a damaged or missing one was and words the outcome for the user.
 * replaceDamagedDatabase closes the tables and the connection, has a damaged file kept aside, then
 * lets CreateUserDatabase build the new file, filled either by the plain seed or by
 * fillFromDamaged. The row counts travel in RescuedDatabase from the salvage to savedRowsText.
 */
#include "DatabaseRescue.h"

#include "Seed.h"

#include "calendar/TaskStore.h"
#include "contacts/PersonStore.h"
#include "notebook/NoteStore.h"
#include "store/Data.h"
#include "store/Paths.h"
#include "store/Schema.h"

namespace {

const QString Task = QStringLiteral("Task");
const QString TaskClass = QStringLiteral("TaskClass");
const QString Person = QStringLiteral("Person");
const QString PersonClass = QStringLiteral("PersonClass");
const QString Note = QStringLiteral("Note");

// The rows read back, and the seed rows of each subsystem that lost every row of its own.
void fillFromDamaged(TdatMain& data, const QString& damaged, store::SalvagedRows& saved) {
    store::SqlDatabase& db = data.dbMain.db();
    // The interchange tables are made before the salvage, which is given db as the place for the
    // rows it reads.
    for (const QString& sql : store::interchangeTableSql())
        db.exec(sql);
    QStringList tables;
    for (const store::TableDef* table : store::personalTables())
        tables << table->name;
    tables << QStringLiteral("TaskUid") << QStringLiteral("PersonUid") << QStringLiteral("TaskOriginal")
           << QStringLiteral("TaskPiece") << QStringLiteral("PersonOriginal") << QStringLiteral("PersonClassOriginal");
    saved = store::salvageRows(damaged, db, tables);
    // Seed rows go in only when both tables of a subsystem came back empty: with 0 categories but
    // 3 tasks saved, nothing is seeded, so the demo task never mixes with the user's own.
    if (saved.value(TaskClass) == 0 && saved.value(Task) == 0)
        calendar::seedCalendar(data);
    if (saved.value(PersonClass) == 0 && saved.value(Person) == 0)
        contacts::seedContacts(data);
    if (saved.value(Note) == 0)
        notebook::seedNotebook(data);
}

} // namespace

void replaceDamagedDatabase(TdatMain& data, const QString& fileName, bool damaged, bool recover,
                            RescuedDatabase& rescued) {
    for (store::Table* table : {&data.tbTaskClass, &data.tbTask, &data.tbPersonClass, &data.tbPerson, &data.tbNote})
        table->close();
    data.dbMain.disconnect();
    rescued = {};
    // The damaged file is kept, never deleted: what the engine cannot read, a person may still rescue.
    if (damaged)
        rescued.kept = store::keepFileAside(fileName, QStringLiteral(".damaged"));
    // Without a kept file there is nothing to read back, so even with recover set the plain seed
    // is used. The flag is set before the creation, which can still throw: it counts only once
    // this function has returned normally.
    if (recover && !rescued.kept.isEmpty()) {
        rescued.recovered = true;
        data.CreateUserDatabase(fileName, [&](TdatMain& d) { fillFromDamaged(d, rescued.kept, rescued.saved); });
    } else {
        data.CreateUserDatabase(fileName, seedPersonalDatabase);
    }
}

QString savedRowsText(const RescuedDatabase& rescued) {
    // Gives "1 task" for one row and "0 tasks" or "3 tasks" for other counts.
    const auto count = [&](const QString& table, const char* one, const char* many) {
        const int n = rescued.saved.value(table);
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return QStringLiteral("These rows could be saved: %1, %2, %3, %4, %5.")
        .arg(count(Task, "task", "tasks"), count(Person, "contact", "contacts"), count(Note, "note", "notes"),
             count(TaskClass, "category", "categories"), count(PersonClass, "group", "groups"));
}
