/*
 * Turns rows of the Task and TaskClass tables into typed records and back. On loading, the row
 * comes from the table object, a reminder moment the table could not place is read again from its
 * stored text, and then fromRecord passes the fields through RowReader, which brings bad values
 * into range and notes their names in damagedFields. That order matters, because fromRecord
 * disarms a reminder whose moment is still invalid. toRecord goes the other way under the schema's
 * spelling, and the style and colour helpers check that a category belongs to the task before they
 * use it.
 */
#include "TaskRecord.h"

#include "TaskSlots.h"

#include "store/Data.h"
#include "store/Schema.h"

#include <algorithm>

namespace calendar {

namespace {

QVariant valueOf(const store::Record& row, const QString& name) {
    return store::fieldValue(row, name);
}

// The schema's spelling of a field (the Task table spells "time_end"), so records match what the table reads.
QString schemaName(const store::TableDef& def, const char* name) {
    // A name the schema does not know is returned as given.
    const QString wanted = QString::fromLatin1(name);
    const store::FieldDef* field = def.field(wanted);
    return field != nullptr ? field->name : wanted;
}

// Reads the fields of one row and names those whose values had to be mended.
class RowReader {
public:
    // Holds references only: marks go straight into the record's own damagedFields, so the row,
    // the definition and that list must outlive the reader.
    RowReader(const store::Record& row, const store::TableDef& def, QStringList& damaged)
        : row_(row), def_(def), damaged_(damaged) {}

    QVariant value(const char* name) const { return valueOf(row_, QString::fromLatin1(name)); }

    // A field is listed once, however often it is marked.
    void mark(const char* name) {
        const QString field = schemaName(def_, name);
        if (!damaged_.contains(field))
            damaged_ << field;
    }

    // The whole number stored, or nothing when the field is empty or holds no number; a required field that has
    // none is marked.
    std::optional<int> number(const char* name, bool required) {
        const QVariant v = value(name);
        if (v.isNull()) {
            if (required)
                mark(name);
            return std::nullopt;
        }
        bool ok = false;
        // Text such as "abc" is marked even for an optional field, while an empty optional field
        // is not.
        const int n = v.toInt(&ok);
        if (!ok) {
            mark(name);
            return std::nullopt;
        }
        return n;
    }

    // A quantity: brought to the nearest end of lo..hi.
    int clamped(const char* name, int lo, int hi, int fallback, bool required) {
        // A priority of 250 is marked and read as 100, one of -5 as 0; without a number the
        // fallback is taken instead.
        const std::optional<int> n = number(name, required);
        if (!n)
            return fallback;
        if (*n < lo || *n > hi) {
            mark(name);
            return std::clamp(*n, lo, hi);
        }
        return *n;
    }

    // A choice from a list: a value outside lo..hi means nothing, so the fallback is taken.
    int choice(const char* name, int lo, int hi, int fallback, bool required) {
        // Unlike clamped, a remind_BeforeUnit of 7 becomes the fallback 0 and not the nearest end
        // 2, which would turn the unit into days.
        const std::optional<int> n = number(name, required);
        if (!n)
            return fallback;
        if (*n < lo || *n > hi) {
            mark(name);
            return fallback;
        }
        return *n;
    }

private:
    const store::Record& row_;
    const store::TableDef& def_;
    QStringList& damaged_;
};

// An invalid date becomes an empty variant, so toRecord passes no value for it.
QVariant dateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant dateTimeOrNull(const QDateTime& moment) {
    return moment.isValid() ? QVariant(moment) : QVariant();
}

} // namespace

QVariant TaskRecord::storedValue(const QString& fieldName) const {
    return valueOf(stored, fieldName);
}

TaskRecord TaskRecord::fromRecord(const store::Record& row) {
    TaskRecord t;
    // The untouched row is kept first, so storedValue can still give what the mending below
    // replaces.
    t.stored = row;
    RowReader r(row, store::taskTable(), t.damagedFields);

    t.id = r.value("Id").toLongLong();
    // A missing classId is marked by number, one below -2 by the check that follows; both read as
    // NoCategory. A positive Id passes even if no such category exists, which findCategory and the
    // style helpers settle later.
    const std::optional<int> classId = r.number("classId", true);
    if (classId && *classId < HeaderItem)
        r.mark("classId");
    t.classId = classId && *classId >= HeaderItem ? *classId : NoCategory;
    t.icon = r.choice("task_Icon", 0, TaskIconCount - 1, 0, false);
    t.title = r.value("task_Title").toString();
    t.content = r.value("task_Content").toString();
    t.priority = r.clamped("task_Prority", 0, 100, 0, false);
    t.progress = r.clamped("task_Progress", 0, 100, 0, false);

    // The date gets no fallback: it stays invalid and is marked, so users of the record have to
    // expect that.
    t.date = r.value("time_Date").toDate();
    if (!t.date.isValid())
        r.mark("time_Date");
    // The begin is settled first because the end's range depends on it. As it is at most 96 here,
    // begin + 1 is at most 97, so the bounds given to std::clamp below cannot cross.
    t.beginSlot = r.clamped("time_Begin", 1, 96, 1, true);
    const std::optional<int> end = r.number("time_End", true);
    if (!end) {
        t.endSlot = t.beginSlot + 1;
    } else if (*end <= t.beginSlot || *end > 97) {
        // With a begin of 40, an end of 30 becomes 41 and an end of 120 becomes 97.
        r.mark("time_End");
        t.endSlot = std::clamp(*end, t.beginSlot + 1, 97);
    } else {
        t.endSlot = *end;
    }

    t.remindNeed = r.value("remind_Need").toBool();
    t.remindTime = r.value("remind_Time").toDateTime();
    if (t.remindNeed && !t.remindTime.isValid()) {
        // An alarm without a moment can never fire; it reads as not armed.
        r.mark("remind_Time");
        t.remindNeed = false;
    }
    t.remindBefore = r.clamped("remind_Before", 1, 1000, 10, false);
    t.remindBeforeUnit = r.choice("remind_BeforeUnit", 0, 2, 0, false);
    t.remindSound = r.choice("remind_Sound", 0, 15, 0, false);
    return t;
}

// The typed values are written, not the stored row, so saving a damaged record replaces its bad
// values with the mended ones.
store::Record TaskRecord::toRecord() const {
    const store::TableDef& def = store::taskTable();
    return {{schemaName(def, "classId"), classId},
            {schemaName(def, "task_Icon"), icon},
            {schemaName(def, "task_Title"), title},
            {schemaName(def, "task_Content"), content},
            {schemaName(def, "task_Prority"), priority},
            {schemaName(def, "task_Progress"), progress},
            {schemaName(def, "time_Date"), dateOrNull(date)},
            {schemaName(def, "time_Begin"), beginSlot},
            {schemaName(def, "time_End"), endSlot},
            {schemaName(def, "remind_Need"), remindNeed},
            {schemaName(def, "remind_Time"), dateTimeOrNull(remindTime)},
            {schemaName(def, "remind_Before"), remindBefore},
            {schemaName(def, "remind_BeforeUnit"), remindBeforeUnit},
            {schemaName(def, "remind_Sound"), remindSound}};
}

QVariant TaskCategory::storedValue(const QString& fieldName) const {
    return valueOf(stored, fieldName);
}

TaskCategory TaskCategory::fromRecord(const store::Record& row) {
    TaskCategory c;
    c.stored = row;
    RowReader r(row, store::taskClassTable(), c.damagedFields);

    c.id = r.value("Id").toLongLong();
    // Without a number the category gets 0 and so sorts ahead of those at 1 and up.
    c.sort = r.number("Sort", true).value_or(0);
    c.name = r.value("Name").toString();
    // A longer name stays whole in memory and is marked; toRecord cuts it to 32 characters.
    if (c.name.size() > CategoryNameLength)
        r.mark("Name");
    // An unknown picture shows as the last one, the style of tasks without a category.
    c.icon = r.choice("Icon", 0, CategoryIconCount - 1, CategoryIconCount - 1, true);
    c.color = r.choice("Color", 0, 0xFFFFFF, 0, true);
    c.memo = r.value("Memo").toString();
    return c;
}

store::Record TaskCategory::toRecord() const {
    const store::TableDef& def = store::taskClassTable();
    return {{schemaName(def, "Sort"), sort},
            {schemaName(def, "Name"), name.left(CategoryNameLength)},
            {schemaName(def, "Icon"), icon},
            {schemaName(def, "Color"), color},
            {schemaName(def, "Memo"), memo}};
}

// The pointer leads into the given list and holds until that list changes or goes away.
const TaskCategory* findCategory(const QList<TaskCategory>& categories, int classId) {
    if (classId == NoCategory || classId == HeaderItem)
        return nullptr;
    for (const TaskCategory& category : categories)
        if (category.id == classId)
            return &category;
    return nullptr;
}

namespace {
bool owns(const TaskRecord& task, const TaskCategory* category) {
    return category != nullptr && task.classId != NoCategory && task.classId != HeaderItem &&
           category->id == task.classId;
}
} // namespace

int taskPanelStyle(const TaskRecord& task, const TaskCategory* category) {
    // Icon 0 gives style 1 and icon 9 gives style 10, the same style as no category.
    return owns(task, category) ? category->icon + 1 : CategoryIconCount;
}

int taskTextColor(const TaskRecord& task, const TaskCategory* category) {
    return owns(task, category) ? category->color : 0;
}

QDateTime readTaskMoment(const QVariant& stored) {
    const store::FieldDef* field = store::taskTable().field(QStringLiteral("remind_Time"));
    const QDateTime moment = store::Table::fromStore(*field, stored).toDateTime();
    // An empty value is final; a text the table could not place goes on to be parsed by hand.
    if (moment.isValid() || stored.isNull() || !stored.isValid())
        return moment;
    // The date and the clock time of a local moment, with a blank or "T" between them and with or without
    // milliseconds; a text with a zone or an offset would have been read above.
    const QString text = stored.toString().trimmed();
    // The shortest text accepted has 16 characters, "yyyy-mm-dd hh:mm": ten for the date, one
    // separator, five for the clock. The size test comes first so that at(10) stays inside the
    // text.
    if (text.size() < 16 || (text.at(10) != QLatin1Char(' ') && text.at(10) != QLatin1Char('T')))
        return {};
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    const QString clock = text.mid(11);
    QTime time = QTime::fromString(clock, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QTime::fromString(clock, Qt::ISODate);
    // LocalWallMoment gives no moment when either part failed to parse, so no check is needed
    // here. A clock of 02:30 on a day that jumps from 02:00 to 03:00 gives 03:00.
    return LocalWallMoment(date, time);
}

namespace {

// The table gives a stored moment it cannot place as an empty date-time; the stored text is read again here.
void mendSkippedMoment(TdatMain& data, qint64 id, store::Record& row) {
    // The keys are walked because the row may spell the name in another letter case.
    for (auto field = row.begin(); field != row.end(); ++field) {
        if (field.key().compare(QStringLiteral("remind_Time"), Qt::CaseInsensitive) != 0)
            continue;
        // An empty or readable moment needs no second query.
        if (field->isNull() || !field->isValid() || field->toDateTime().isValid())
            return;
        const QList<store::QueryRow> stored =
            data.queryTask.run(QStringLiteral("Select remind_Time From Task Where Id = ") + QString::number(id));
        // When this text gives no moment either, the row stays as it is and fromRecord disarms the
        // reminder.
        if (!stored.isEmpty())
            if (const QDateTime moment = readTaskMoment(stored.first().value(QStringLiteral("remind_Time")));
                moment.isValid())
                *field = moment;
        return;
    }
}

} // namespace

std::optional<TaskRecord> loadTask(TdatMain& data, qint64 id) {
    std::optional<store::Record> row = data.tbTask.byId(id);
    if (!row)
        return std::nullopt;
    mendSkippedMoment(data, id, *row);
    return TaskRecord::fromRecord(*row);
}

std::optional<TaskCategory> loadCategory(TdatMain& data, int classId) {
    // NoCategory, HeaderItem and 0 are answered without asking the table.
    if (classId <= 0)
        return std::nullopt;
    const std::optional<store::Record> row = data.tbTaskClass.byId(classId);
    if (!row)
        return std::nullopt;
    return TaskCategory::fromRecord(*row);
}

QList<TaskCategory> loadCategories(TdatMain& data) {
    QList<TaskCategory> categories;
    for (const store::Record& row : data.tbTaskClass.rows())
        categories << TaskCategory::fromRecord(row);
    // Id decides between equal Sort values, such as several damaged ones read as 0, so the order
    // does not depend on how the table delivers its rows.
    std::stable_sort(categories.begin(), categories.end(), [](const TaskCategory& a, const TaskCategory& b) {
        return a.sort != b.sort ? a.sort < b.sort : a.id < b.id;
    });
    return categories;
}

} // namespace calendar
