#include "SeriesStore.h"

#include "TaskSlots.h"

#include "core/Clock.h"
#include "store/Data.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace calendar {

namespace {

const QString WallFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

// Occurrences one query takes of one series at most: a rule of minutes would otherwise fill the week grid.
constexpr int OccurrenceLimit = 4096;
constexpr qint64 DaySeconds = 86400;

const QString SeriesSql =
    QStringLiteral("Select taskId, rule, zone, start, seconds, allDay, rdates, exdates, rungUntil "
                   "From TaskSeries Where taskId = :Id");
const QString WriteSeriesSql =
    QStringLiteral("Insert Or Replace Into TaskSeries (taskId, rule, zone, start, seconds, allDay, rdates, exdates, "
                   "rungUntil) Values (:Id, :Rule, :Zone, :Start, :Seconds, :AllDay, :Rdates, :Exdates, :RungUntil)");
const QString WriteRungUntilSql = QStringLiteral("Update TaskSeries Set rungUntil = :RungUntil Where taskId = :Id");
const QString DeleteSeriesSql = QStringLiteral("Delete From TaskSeries Where taskId = :Id");

// Every series with the fields of its row that the pages and the reminders use; the content stays on its pages.
const QString SeriesRowsSql = QStringLiteral(
    "Select s.taskId, s.rule, s.zone, s.start, s.seconds, s.allDay, s.rdates, s.exdates, s.rungUntil, t.Id, t.classId, "
    "t.task_Icon, t.task_Title, t.time_Date, t.time_Begin, t.time_End, t.remind_Need, t.remind_Time, t.remind_Before, "
    "t.remind_BeforeUnit, t.remind_Sound From TaskSeries s Join Task t On t.Id = s.taskId");
const QString ChangesSql = QStringLiteral("Select total_changes() As changes");
const QString DataVersionSql = QStringLiteral("PRAGMA data_version");
const QString AllOverridesSql = QStringLiteral("Select seriesId, occurrence From TaskOccurrence");
const QString OverridesSql =
    QStringLiteral("Select taskId, occurrence From TaskOccurrence Where seriesId = :Id Order By occurrence");
const QString OverrideOfSql =
    QStringLiteral("Select taskId From TaskOccurrence Where seriesId = :Id And occurrence = :Occurrence");
const QString LinkSql = QStringLiteral("Select seriesId, occurrence From TaskOccurrence Where taskId = :Id");
const QString WriteLinkSql = QStringLiteral(
    "Insert Or Replace Into TaskOccurrence (taskId, seriesId, occurrence) Values (:Id, :Series, :Occurrence)");
const QString DeleteLinkSql = QStringLiteral("Delete From TaskOccurrence Where taskId = :Id");
const QString DeleteLinksSql = QStringLiteral("Delete From TaskOccurrence Where seriesId = :Id");
const QString MoveLinkSql = QStringLiteral("Update TaskOccurrence Set occurrence = :Occurrence Where taskId = :Id");

const QString AllSnoozesSql = QStringLiteral("Select seriesId, occurrence, moment From TaskOccurrenceAlarm");
const QString SnoozeOfSql =
    QStringLiteral("Select moment From TaskOccurrenceAlarm Where seriesId = :Id And occurrence = :Occurrence");
const QString WriteSnoozeSql = QStringLiteral(
    "Insert Or Replace Into TaskOccurrenceAlarm (seriesId, occurrence, moment) Values (:Id, :Occurrence, :Moment)");
const QString DeleteSnoozeSql =
    QStringLiteral("Delete From TaskOccurrenceAlarm Where seriesId = :Id And occurrence = :Occurrence");
const QString DeleteSnoozesSql = QStringLiteral("Delete From TaskOccurrenceAlarm Where seriesId = :Id");
// The rows of series whose Task row is gone (a category deleted with its tasks takes Task rows alone), in this order:
// a link goes when either of its rows is gone.
const QString ForgetSeriesWithoutTasksSql[] = {
    QStringLiteral("Delete From TaskSeries Where taskId Not In (Select Id From Task)"),
    QStringLiteral("Delete From TaskOccurrence Where taskId Not In (Select Id From Task) "
                   "Or seriesId Not In (Select taskId From TaskSeries)"),
    QStringLiteral("Delete From TaskOccurrenceAlarm Where seriesId Not In (Select taskId From TaskSeries)")};

// A zone by its IANA id, made once: making one reads and parses its rules.
QTimeZone zoneNamed(const QString& id) {
    static QHash<QString, QTimeZone> zones;
    auto found = zones.find(id);
    if (found == zones.end())
        found = zones.insert(id, QTimeZone(id.toUtf8()));
    return *found;
}

// "yyyy-MM-ddTHH:mm:ss" or "yyyy-MM-dd" read without the general parser, which costs microseconds a text; a text
// of another form gives no day.
struct WallText {
    QDate day;
    QTime time;
};

WallText wallFromText(QStringView text, bool allDay) {
    const auto number = [&](qsizetype at, qsizetype length, bool* ok) { return text.mid(at, length).toInt(ok); };
    bool ok[6] = {};
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    const QDate day(number(0, 4, &ok[0]), number(5, 2, &ok[1]), number(8, 2, &ok[2]));
    if (!ok[0] || !ok[1] || !ok[2] || !day.isValid())
        return {};
    if (allDay)
        return {day, QTime(0, 0)};
    if (text.size() < 19 || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':') ||
        text.at(16) != QLatin1Char(':'))
        return {};
    const QTime time(number(11, 2, &ok[3]), number(14, 2, &ok[4]), number(17, 2, &ok[5]));
    if (!ok[3] || !ok[4] || !ok[5] || !time.isValid())
        return {};
    return {day, time};
}

QString momentText(const QDateTime& moment) {
    return moment.isValid() ? moment.toUTC().toString(Qt::ISODate) : QString();
}

QDateTime momentFromText(const QString& text) {
    if (text.isEmpty())
        return {};
    // Kept in UTC: turning a moment into local time costs a look at the zone, and the moment is what counts.
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    return moment.isValid() ? moment.toUTC() : QDateTime();
}

bool hasZone(const Series& series) {
    return series.start.timeSpec() == Qt::TimeZone || series.start.timeSpec() == Qt::UTC;
}

QTimeZone zoneOf(const Series& series) {
    return series.start.timeSpec() == Qt::UTC ? QTimeZone::utc() : series.start.timeZone();
}

QString zoneText(const Series& series) {
    return hasZone(series) ? QString::fromUtf8(zoneOf(series).id()) : QString();
}

// The start of a series as TaskSeries keeps it: its own wall-clock time.
QString startText(const Series& series) {
    return series.allDay ? series.start.date().toString(DayFormat) : series.start.toString(WallFormat);
}

QDateTime startFromText(const QString& text, const QString& zone, bool allDay) {
    const auto [day, time] = wallFromText(text, allDay);
    if (!day.isValid())
        return {};
    if (!allDay && !zone.isEmpty()) {
        const QTimeZone tz = zoneNamed(zone);
        if (tz.isValid())
            return QDateTime(day, time, tz);
    }
    return QDateTime(day, time);
}

QString datesText(const Series& series, const QList<QDateTime>& dates) {
    QStringList texts;
    for (const QDateTime& date : dates)
        texts << occurrenceText(series, date);
    return texts.join(QLatin1Char(' '));
}

QList<QDateTime> datesFromText(const Series& series, const QString& text) {
    QList<QDateTime> dates;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const QDateTime date = occurrenceFromText(series, part); date.isValid())
            dates << date;
    return dates;
}

// The first nine columns of a query: a TaskSeries row.
TaskSeries seriesFromRow(const store::QueryRow& row) {
    TaskSeries s;
    s.taskId = row.value(QStringLiteral("taskId")).toLongLong();
    s.series.allDay = row.value(QStringLiteral("allDay")).toInt() != 0;
    s.series.start = startFromText(row.value(QStringLiteral("start")).toString(),
                                   row.value(QStringLiteral("zone")).toString(), s.series.allDay);
    s.series.seconds = std::max<qint64>(0, row.value(QStringLiteral("seconds")).toLongLong());
    s.series.rrule = row.value(QStringLiteral("rule")).toString().toUtf8();
    s.series.rdates = datesFromText(s.series, row.value(QStringLiteral("rdates")).toString());
    s.series.exdates = datesFromText(s.series, row.value(QStringLiteral("exdates")).toString());
    s.rungUntil = momentFromText(row.value(QStringLiteral("rungUntil")).toString());
    return s;
}

constexpr const char* RowFields[] = {"Id",          "classId",       "task_Icon",         "task_Title",
                                     "time_Date",   "time_Begin",    "time_End",          "remind_Need",
                                     "remind_Time", "remind_Before", "remind_BeforeUnit", "remind_Sound"};

TaskRecord rowFromQuery(const store::QueryRow& row) {
    store::Record r;
    for (const char* name : RowFields) {
        const QVariant value = row.value(QString::fromLatin1(name));
        if (!value.isNull())
            r.insert(QString::fromLatin1(name), value);
    }
    TaskRecord task = TaskRecord::fromRecord(r);
    // A moment the clocks skipped reads as none above; it stands for the moment after the gap.
    if (!task.remindTime.isValid() && r.contains(QStringLiteral("remind_Time"))) {
        task.remindTime = readTaskMoment(r.value(QStringLiteral("remind_Time")));
        task.remindNeed = task.remindTime.isValid() && row.value(QStringLiteral("remind_Need")).toBool();
    }
    return task;
}

// A series' row as the typed record reads it, read once for each form it takes (its day and alarm moment cost a
// look at the local zone each).
TaskRecord keptRow(const store::QueryRow& row, const QString& localZone) {
    static QHash<QString, TaskRecord> kept;
    QString key = localZone;
    for (const char* name : RowFields) {
        const QVariant value = row.value(QString::fromLatin1(name));
        key += (value.isNull() ? QStringLiteral("\x1e") : value.toString()) + QLatin1Char('\x1f');
    }
    auto found = kept.find(key);
    if (found == kept.end()) {
        if (kept.size() >= 16384)
            kept.clear();
        found = kept.insert(key, rowFromQuery(row));
    }
    return *found;
}

// A series read from its row, parsed once for each form the row takes: reading the starts of the rule and its
// EXDATEs on the series' clock costs more than the query of all series. Only rungUntil is read each time.
TaskSeries keptSeries(const store::QueryRow& row, const QString& key) {
    static QHash<QString, TaskSeries> kept;
    auto found = kept.find(key);
    if (found == kept.end()) {
        if (kept.size() >= 16384)
            kept.clear();
        found = kept.insert(key, seriesFromRow(row));
    }
    TaskSeries series = *found;
    series.taskId = row.value(QStringLiteral("taskId")).toLongLong();
    series.rungUntil = momentFromText(row.value(QStringLiteral("rungUntil")).toString());
    return series;
}

// A series with its row, the occurrences left out for its overrides and its snoozed alarms.
struct SeriesEntry {
    TaskRecord row;
    TaskSeries series;
    QHash<QString, QDateTime> snoozes; // occurrence text to the snooze's moment
    QString key;                       // everything its occurrences depend on, as the tables keep it
};

// The reading a SeriesReadOnce keeps, for its database.
struct KeptReading {
    TdatMain* data = nullptr;
    std::optional<QList<SeriesEntry>> entries;
};
KeptReading& keptReading() {
    static KeptReading reading;
    return reading;
}

QList<SeriesEntry> readSeriesEntries(TdatMain& data);
void addSnoozes(TdatMain& data, QList<SeriesEntry>& entries);

// The last reading of the series (without their snoozes), kept while the database has not changed: the same opening
// of the file, no change of this connection (SQLite's total_changes()), no commit of another (PRAGMA data_version)
// and the same local zone. Inside a transaction nothing is kept, since a rollback would undo changes that were
// counted.
struct LastReading {
    TdatMain* data = nullptr;
    quint64 opening = 0; // of the connection it was read on
    qint64 changes = -1;
    qint64 version = -1;
    QByteArray localZone; // the rows' local times are of this zone
    QList<SeriesEntry> entries;
};

QList<SeriesEntry> readSeriesEntriesOrKept(TdatMain& data) {
    static LastReading last;
    if (data.dbMain.db().inTransaction())
        return readSeriesEntries(data);
    const qint64 changes = data.queryTask.run(ChangesSql).first().value(QStringLiteral("changes")).toLongLong();
    const qint64 version =
        data.queryTask.run(DataVersionSql).first().value(QStringLiteral("data_version")).toLongLong();
    const QByteArray localZone = QTimeZone::systemTimeZoneId();
    const quint64 opening = data.dbMain.db().opening();
    if (last.data != &data || last.opening != opening || last.changes != changes || last.version != version ||
        last.localZone != localZone)
        last = LastReading{&data, opening, changes, version, localZone, readSeriesEntries(data)};
    return last.entries;
}

QList<SeriesEntry> loadSeriesEntries(TdatMain& data, bool withSnoozes) {
    KeptReading& kept = keptReading();
    QList<SeriesEntry> entries;
    if (kept.data != &data) {
        entries = readSeriesEntriesOrKept(data);
    } else {
        if (!kept.entries)
            kept.entries = readSeriesEntriesOrKept(data);
        entries = *kept.entries;
    }
    if (withSnoozes)
        addSnoozes(data, entries);
    return entries;
}

QList<SeriesEntry> readSeriesEntries(TdatMain& data) {
    QList<SeriesEntry> entries;
    QHash<qint64, int> index;
    // Local times depend on the local zone: what is kept of a series is kept for one zone.
    const QString localZone = QString::fromUtf8(QTimeZone::systemTimeZoneId()) + QLatin1Char('|');
    for (const store::QueryRow& row : data.queryTask.run(SeriesRowsSql)) {
        SeriesEntry entry{keptRow(row, localZone), {}, {}, localZone};
        for (const char* field : {"rule", "zone", "start", "seconds", "allDay", "rdates", "exdates"})
            entry.key += row.value(QString::fromLatin1(field)).toString() + QLatin1Char('|');
        entry.series = keptSeries(row, entry.key);
        if (!entry.series.series.start.isValid())
            continue;
        index.insert(entry.series.taskId, int(entries.size()));
        entries << entry;
    }
    if (entries.isEmpty())
        return entries;
    for (const store::QueryRow& row : data.queryTask.run(AllOverridesSql)) {
        const auto at = index.constFind(row.value(QStringLiteral("seriesId")).toLongLong());
        if (at == index.constEnd())
            continue;
        Series& series = entries[*at].series.series;
        const QString occurrence = row.value(QStringLiteral("occurrence")).toString();
        if (const QDateTime start = occurrenceFromText(series, occurrence); start.isValid()) {
            series.exdates << start;
            entries[*at].key += occurrence + QLatin1Char(' ');
        }
    }
    return entries;
}

// The snoozed alarms of the series read, each with its series.
void addSnoozes(TdatMain& data, QList<SeriesEntry>& entries) {
    QHash<qint64, int> index;
    for (int i = 0; i < entries.size(); ++i)
        index.insert(entries.at(i).series.taskId, i);
    for (const store::QueryRow& row : data.queryTask.run(AllSnoozesSql)) {
        const auto at = index.constFind(row.value(QStringLiteral("seriesId")).toLongLong());
        if (at != index.constEnd())
            entries[*at].snoozes.insert(row.value(QStringLiteral("occurrence")).toString(),
                                        momentFromText(row.value(QStringLiteral("moment")).toString()));
    }
}

QDateTime dayStart(const QDate& day) {
    return LocalWallMoment(day, QTime(0, 0));
}

// What an occurrence's alarm is reckoned from: its start, or for an all-day occurrence its day at the row's begin.
QDateTime alarmBase(const TaskRecord& row, const Series& series, const QDateTime& start) {
    if (!series.allDay)
        return start;
    return LocalWallMoment(start.date(), QTime(0, 0).addSecs((row.beginSlot - 1) * 15 * 60));
}

// How long before its start an occurrence's alarm is due: as long as the row's alarm before the first start, or, for
// a row without a moment, as its editor settings say.
qint64 leadSeconds(const TaskRecord& row, const Series& series) {
    const QDateTime first = series.allDay ? alarmBase(row, series, QDateTime(series.start.date(), QTime(0, 0)))
                                          : series.start.toLocalTime();
    if (row.remindTime.isValid() && first.isValid())
        return row.remindTime.secsTo(first);
    static constexpr qint64 UnitSeconds[] = {60, 3600, DaySeconds};
    return qint64(row.remindBefore) * UnitSeconds[std::clamp(row.remindBeforeUnit, 0, 2)];
}

// The occurrence record (occurrenceRecord) with the series' lead time reckoned once.
TaskRecord recordAt(const TaskRecord& row, const Series& series, const QDateTime& occurrence, qint64 lead,
                    std::optional<qint64> msecs = std::nullopt) {
    TaskRecord task = row;
    task.occurrence = occurrence;
    if (series.allDay) {
        task.date = occurrence.date();
    } else {
        const QDateTime local = occurrence.toLocalTime();
        task.date = local.date();
        const int length = row.endSlot - row.beginSlot;
        task.beginSlot = local.time().msecsSinceStartOfDay() / (15 * 60 * 1000) + 1;
        task.endSlot = std::min(97, task.beginSlot + length);
    }
    // The alarm's moment in UTC where the start's is known: turning it to local time costs a look at the zone.
    if (msecs && !series.allDay)
        task.remindTime = QDateTime::fromMSecsSinceEpoch(*msecs - lead * 1000, Qt::UTC);
    else
        task.remindTime = alarmBase(row, series, occurrence).toUTC().addSecs(-lead).toLocalTime();
    return task;
}

// The occurrences of a series are found in blocks of 64 local days and kept by what they depend on (the series as
// the tables keep it, with its overrides, and the local zone): the week grid, the to-do list, the date picker and
// the reminders ask for overlapping ranges again and again, and libical's iterator costs microseconds a step.
constexpr qint64 BlockDays = 64;

// An occurrence's start with its local day and its moment in milliseconds, which a local date-time would find again
// by asking the C library for the local zone.
struct KeptStart {
    QDateTime at;
    QDate day;
    qint64 msecs = 0;
};

const QList<KeptStart>& blockStarts(const Series& series, const QString& key, qint64 block) {
    static QHash<QString, QList<KeptStart>> kept;
    static qsizetype keptStarts = 0;
    const QString blockKey = key + QLatin1Char('#') + QString::number(block);
    if (const auto found = kept.constFind(blockKey); found != kept.constEnd())
        return *found;
    // A few tens of megabytes at most, however many series and rules of minutes there are.
    if (kept.size() >= 16384 || keptStarts >= 1000000) {
        kept.clear();
        keptStarts = 0;
    }
    const QDate first = QDate::fromJulianDay(block * BlockDays);
    const QDate last = first.addDays(BlockDays - 1);
    QList<KeptStart> starts;
    for (const QDateTime& start :
         occurrenceStarts(series, dayStart(first), dayStart(last.addDays(1)), OccurrenceLimit)) {
        const QDate day = start.date();
        if (day >= first && day <= last)
            starts << KeptStart{start, day, start.toMSecsSinceEpoch()};
    }
    keptStarts += starts.size();
    return *kept.insert(blockKey, starts);
}

// The occurrences that begin on the local days from first to last, in order.
QList<KeptStart> startsOnDays(const Series& series, const QString& key, const QDate& first, const QDate& last) {
    QList<KeptStart> starts;
    const auto blockOf = [](const QDate& day) {
        const qint64 julian = day.toJulianDay();
        return julian >= 0 ? julian / BlockDays : (julian - BlockDays + 1) / BlockDays;
    };
    for (qint64 block = blockOf(first); block <= blockOf(last); ++block)
        for (const KeptStart& start : blockStarts(series, key, block))
            if (start.day >= first && start.day <= last)
                starts << start;
    return starts;
}

// The occurrences whose rule's alarm falls in (after, upTo], with those alarms, in order.
QList<QPair<QDateTime, qint64>> alarmsIn(const TaskRecord& row, const Series& series, const QString& key, qint64 lead,
                                         qint64 afterMs, qint64 upToMs) {
    QList<QPair<QDateTime, qint64>> found;
    // The local days of the starts whose alarms may fall in the range: an all-day occurrence's alarm is reckoned
    // from a time of its day, and a local day lies within a day of the same day in UTC.
    const QDate first =
        QDateTime::fromMSecsSinceEpoch(afterMs + (lead - DaySeconds) * 1000, Qt::UTC).date().addDays(-1);
    const QDate last = QDateTime::fromMSecsSinceEpoch(upToMs + (lead + DaySeconds) * 1000, Qt::UTC).date().addDays(1);
    for (const KeptStart& start : startsOnDays(series, key, first, last)) {
        const qint64 alarm =
            (series.allDay ? alarmBase(row, series, start.at).toMSecsSinceEpoch() : start.msecs) - lead * 1000;
        if (alarm > afterMs && alarm <= upToMs)
            found << QPair{start.at, alarm};
    }
    return found;
}

// How far back an overdue alarm of a series is looked for, in growing steps, so that a daily series answers from
// the last two days and a yearly one from the last year without stepping through the days between. An alarm more
// than LookBackDays overdue does not ring: only the program's being off that long leaves one.
constexpr int LookBackDays = 400;

// The latest occurrence whose alarm is overdue at `now` and after `rung`, with that alarm.
std::optional<QPair<QDateTime, qint64>> latestOverdue(const TaskRecord& row, const Series& series, const QString& key,
                                                      qint64 lead, std::optional<qint64> rung, qint64 now,
                                                      const QSet<QString>& snoozed) {
    qint64 upTo = now;
    for (const qint64 days : {2, 16, 64, LookBackDays}) {
        qint64 after = now - days * DaySeconds * 1000;
        if (rung && after < *rung)
            after = *rung;
        if (after >= upTo)
            return std::nullopt;
        QList<QPair<QDateTime, qint64>> found = alarmsIn(row, series, key, lead, after, upTo);
        if (!snoozed.isEmpty())
            found.removeIf([&](const auto& o) { return snoozed.contains(occurrenceText(series, o.first)); });
        if (!found.isEmpty())
            return found.last();
        if (rung && after == *rung)
            return std::nullopt;
        upTo = after;
    }
    return std::nullopt;
}

store::SqlDatabase& db(TdatMain& data) {
    return data.dbMain.db();
}

std::optional<qint64> overrideOf(TdatMain& data, qint64 seriesId, const QString& occurrence) {
    store::SqlStatement statement = db(data).prepare(OverrideOfSql);
    statement.bind(QStringLiteral(":Id"), seriesId).bind(QStringLiteral(":Occurrence"), occurrence);
    if (!statement.step())
        return std::nullopt;
    return statement.intValue(0);
}

void writeRungUntil(TdatMain& data, qint64 seriesId, const QDateTime& moment) {
    db(data)
        .prepare(WriteRungUntilSql)
        .bind(QStringLiteral(":Id"), seriesId)
        .bind(QStringLiteral(":RungUntil"), momentText(moment))
        .run();
}

void deleteSnooze(TdatMain& data, qint64 seriesId, const QString& occurrence) {
    db(data)
        .prepare(DeleteSnoozeSql)
        .bind(QStringLiteral(":Id"), seriesId)
        .bind(QStringLiteral(":Occurrence"), occurrence)
        .run();
}

// A wall-clock text of a series moved by `seconds` (all-day: by whole days).
QString shiftedText(const Series& series, const QString& text, qint64 seconds) {
    if (series.allDay)
        return QDate::fromString(text.left(10), DayFormat).addDays(seconds / DaySeconds).toString(DayFormat);
    QDateTime wall = QDateTime::fromString(text.left(19), WallFormat);
    wall.setTimeZone(QTimeZone::utc());
    return wall.addSecs(seconds).toString(WallFormat);
}

// How far a series' start moved on its own clock.
qint64 wallShift(const Series& before, const Series& after) {
    if (before.allDay || after.allDay)
        return before.start.date().daysTo(after.start.date()) * DaySeconds;
    const QDateTime a(before.start.date(), before.start.time(), QTimeZone::utc());
    const QDateTime b(after.start.date(), after.start.time(), QTimeZone::utc());
    return a.secsTo(b);
}

} // namespace

QString occurrenceText(const Series& series, const QDateTime& start) {
    if (series.allDay)
        return start.date().toString(DayFormat);
    if (hasZone(series))
        return start.toTimeZone(zoneOf(series)).toString(WallFormat);
    return start.toLocalTime().toString(WallFormat);
}

QDateTime occurrenceFromText(const Series& series, const QString& text) {
    const auto [day, time] = wallFromText(text, series.allDay);
    if (!day.isValid())
        return {};
    if (series.allDay)
        return QDateTime(day, QTime(0, 0));
    if (hasZone(series))
        return wallClockMoment(day, time, zoneOf(series)).toLocalTime();
    return LocalWallMoment(day, time);
}

std::optional<TaskSeries> loadSeries(TdatMain& data, qint64 taskId) {
    const QList<store::QueryRow> rows = data.queryTask.run(SeriesSql, {{QStringLiteral(":Id"), taskId}});
    if (rows.isEmpty())
        return std::nullopt;
    return seriesFromRow(rows.first());
}

bool isSeries(TdatMain& data, qint64 taskId) {
    store::SqlStatement statement = db(data).prepare(QStringLiteral("Select 1 From TaskSeries Where taskId = :Id"));
    statement.bind(QStringLiteral(":Id"), taskId);
    return statement.step();
}

void writeSeries(TdatMain& data, const TaskSeries& s) {
    db(data)
        .prepare(WriteSeriesSql)
        .bind(QStringLiteral(":Id"), s.taskId)
        .bind(QStringLiteral(":Rule"), QString::fromUtf8(s.series.rrule))
        .bind(QStringLiteral(":Zone"), zoneText(s.series))
        .bind(QStringLiteral(":Start"), startText(s.series))
        .bind(QStringLiteral(":Seconds"), s.series.seconds)
        .bind(QStringLiteral(":AllDay"), s.series.allDay ? 1 : 0)
        .bind(QStringLiteral(":Rdates"), datesText(s.series, s.series.rdates))
        .bind(QStringLiteral(":Exdates"), datesText(s.series, s.series.exdates))
        .bind(QStringLiteral(":RungUntil"), momentText(s.rungUntil))
        .run();
}

QHash<qint64, TaskSeries> loadAllSeries(TdatMain& data) {
    QHash<qint64, TaskSeries> all;
    QList<qint64> ids;
    store::SqlStatement statement = db(data).prepare(QStringLiteral("Select taskId From TaskSeries"));
    while (statement.step())
        ids << statement.value(0).toLongLong();
    statement.reset();
    for (const qint64 id : ids)
        if (const std::optional<TaskSeries> s = loadSeries(data, id))
            all.insert(id, *s);
    return all;
}

QString seriesViewText(const Series& series) {
    return QStringList{QString::fromUtf8(series.rrule),
                       zoneText(series),
                       startText(series),
                       QString::number(series.seconds),
                       series.allDay ? QStringLiteral("1") : QStringLiteral("0"),
                       datesText(series, series.rdates),
                       datesText(series, series.exdates)}
        .join(QLatin1Char('|'));
}

void writeOccurrenceLink(TdatMain& data, qint64 taskId, qint64 seriesId, const QString& occurrence) {
    db(data)
        .prepare(WriteLinkSql)
        .bind(QStringLiteral(":Id"), taskId)
        .bind(QStringLiteral(":Series"), seriesId)
        .bind(QStringLiteral(":Occurrence"), occurrence)
        .run();
}

void deleteOccurrenceLink(TdatMain& data, qint64 taskId) {
    db(data).prepare(DeleteLinkSql).bind(QStringLiteral(":Id"), taskId).run();
}

void deleteSeriesRule(TdatMain& data, qint64 taskId) {
    db(data).prepare(DeleteLinksSql).bind(QStringLiteral(":Id"), taskId).run();
    db(data).prepare(DeleteSnoozesSql).bind(QStringLiteral(":Id"), taskId).run();
    db(data).prepare(DeleteSeriesSql).bind(QStringLiteral(":Id"), taskId).run();
}

std::optional<OccurrenceLink> loadOccurrenceLink(TdatMain& data, qint64 taskId) {
    const QList<store::QueryRow> rows = data.queryTask.run(LinkSql, {{QStringLiteral(":Id"), taskId}});
    if (rows.isEmpty())
        return std::nullopt;
    OccurrenceLink link;
    link.seriesId = rows.first().value(QStringLiteral("seriesId")).toLongLong();
    const std::optional<TaskSeries> series = loadSeries(data, link.seriesId);
    if (!series)
        return std::nullopt; // the row stands in for nothing: a task of its own
    link.occurrence = occurrenceFromText(series->series, rows.first().value(QStringLiteral("occurrence")).toString());
    if (!link.occurrence.isValid())
        return std::nullopt;
    return link;
}

void forgetSeriesWithoutTasks(TdatMain& data) {
    store::Transaction transaction(db(data));
    for (const QString& sql : ForgetSeriesWithoutTasksSql)
        db(data).prepare(sql).run();
    transaction.commit();
}

Series movedSeries(const Series& series, const TaskRecord& before, const TaskRecord& after) {
    Series moved = series;
    const qint64 days = before.date.daysTo(after.date);
    const qint64 quarters = series.allDay ? 0 : after.beginSlot - before.beginSlot;
    if (days != 0 || quarters != 0) {
        // On the series' wall clock: a move of a day keeps 09:00 at 09:00 across a clock change.
        const QDateTime wall = series.start.addDays(days);
        moved.start = quarters == 0 ? wall : wall.addSecs(quarters * 15 * 60);
    }
    if (!series.allDay && after.endSlot - after.beginSlot != before.endSlot - before.beginSlot)
        moved.seconds = qint64(after.endSlot - after.beginSlot) * 15 * 60;
    return moved;
}

QSet<qint64> loadStandInIds(TdatMain& data) {
    QSet<qint64> ids;
    for (const store::QueryRow& row : data.queryTask.run(QStringLiteral("Select taskId From TaskOccurrence")))
        ids.insert(row.value(QStringLiteral("taskId")).toLongLong());
    return ids;
}

QList<QPair<QDateTime, qint64>> loadOverrides(TdatMain& data, qint64 seriesId) {
    QList<QPair<QDateTime, qint64>> overrides;
    const std::optional<TaskSeries> series = loadSeries(data, seriesId);
    if (!series)
        return overrides;
    for (const store::QueryRow& row : data.queryTask.run(OverridesSql, {{QStringLiteral(":Id"), seriesId}}))
        overrides << QPair{occurrenceFromText(series->series, row.value(QStringLiteral("occurrence")).toString()),
                           row.value(QStringLiteral("taskId")).toLongLong()};
    return overrides;
}

QDateTime occurrenceAlarm(const TaskRecord& row, const Series& series, const QDateTime& occurrence) {
    return alarmBase(row, series, occurrence).addSecs(-leadSeconds(row, series));
}

TaskRecord occurrenceRecord(const TaskRecord& row, const Series& series, const QDateTime& occurrence) {
    return recordAt(row, series, occurrence, leadSeconds(row, series));
}

std::optional<TaskRecord> loadOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence) {
    const std::optional<TaskSeries> series = loadSeries(data, seriesId);
    const std::optional<TaskRecord> row = series ? loadTask(data, seriesId) : std::nullopt;
    if (!row || !occurrence.isValid())
        return std::nullopt;
    const QString key = occurrenceText(series->series, occurrence);
    if (overrideOf(data, seriesId, key))
        return std::nullopt;
    if (!occurrenceStarts(series->series, occurrence, occurrence.addSecs(1), OccurrenceLimit).contains(occurrence))
        return std::nullopt;
    TaskRecord task = occurrenceRecord(*row, series->series, occurrence);
    store::SqlStatement snooze = db(data).prepare(SnoozeOfSql);
    snooze.bind(QStringLiteral(":Id"), seriesId).bind(QStringLiteral(":Occurrence"), key);
    if (snooze.step()) {
        task.remindNeed = true;
        task.remindTime = momentFromText(snooze.textValue(0));
    }
    return task;
}

SeriesReadOnce::SeriesReadOnce(TdatMain& data) : outermost_(keptReading().data == nullptr) {
    if (outermost_)
        keptReading().data = &data;
}

SeriesReadOnce::~SeriesReadOnce() {
    if (outermost_)
        keptReading() = KeptReading{};
}

QList<TaskRecord> loadOccurrences(TdatMain& data, const QDate& first, const QDate& last) {
    QList<TaskRecord> tasks;
    for (const SeriesEntry& entry : loadSeriesEntries(data, false)) {
        const QList<KeptStart> starts = startsOnDays(entry.series.series, entry.key, first, last);
        if (starts.isEmpty())
            continue;
        const qint64 lead = leadSeconds(entry.row, entry.series.series);
        for (const KeptStart& start : starts)
            tasks << recordAt(entry.row, entry.series.series, start.at, lead, start.msecs);
    }
    return tasks;
}

QSet<QDate> loadOccurrenceDays(TdatMain& data, const QDate& first, const QDate& last) {
    QSet<QDate> days;
    for (const SeriesEntry& entry : loadSeriesEntries(data, false))
        for (const KeptStart& start : startsOnDays(entry.series.series, entry.key, first, last))
            days.insert(start.day);
    return days;
}

QList<DueReminder> loadDueOccurrences(TdatMain& data, const QDateTime& now, const QDateTime& until) {
    QList<DueReminder> due;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const qint64 untilMs = until.toMSecsSinceEpoch();
    for (const SeriesEntry& entry : loadSeriesEntries(data, true)) {
        const Series& series = entry.series.series;
        QSet<QString> snoozed;
        for (auto it = entry.snoozes.begin(); it != entry.snoozes.end(); ++it) {
            snoozed.insert(it.key());
            if (it->isValid() && it->toMSecsSinceEpoch() <= untilMs)
                due << DueReminder{entry.row.id, it->toLocalTime(), occurrenceFromText(series, it.key())};
        }
        if (!entry.row.remindNeed)
            continue;
        const qint64 lead = leadSeconds(entry.row, series);
        const std::optional<qint64> rung =
            entry.series.rungUntil.isValid() ? std::optional(entry.series.rungUntil.toMSecsSinceEpoch()) : std::nullopt;
        if (const auto overdue = latestOverdue(entry.row, series, entry.key, lead, rung, nowMs, snoozed))
            due << DueReminder{entry.row.id, QDateTime::fromMSecsSinceEpoch(overdue->second), overdue->first};
        if (untilMs > nowMs)
            for (const auto& [start, alarm] :
                 alarmsIn(entry.row, series, entry.key, lead, rung && *rung > nowMs ? *rung : nowMs, untilMs))
                if (snoozed.isEmpty() || !snoozed.contains(occurrenceText(series, start)))
                    due << DueReminder{entry.row.id, QDateTime::fromMSecsSinceEpoch(alarm), start};
    }
    return due;
}

void countAlarmsRungUpToNow(TdatMain& data, qint64 seriesId) {
    const std::optional<TaskSeries> series = loadSeries(data, seriesId);
    const QDateTime now = core::now();
    if (series && (!series->rungUntil.isValid() || series->rungUntil < now))
        writeRungUntil(data, seriesId, now);
}

TaskRecord TaskStore::saveSeries(TdatMain& data, TaskRecord row, TaskSeries series) {
    // A series made or written anew rings from now on, not for the occurrences before it was saved.
    if (!series.rungUntil.isValid())
        series.rungUntil = core::now();
    store::Transaction transaction(db(data));
    row.occurrence = {};
    row.id = writeTask(data, row);
    series.taskId = row.id;
    writeSeries(data, series);
    transaction.commit();
    emit seriesChanged(row.id);
    return row;
}

TaskRecord TaskStore::changeAllOccurrences(TdatMain& data, TaskRecord row, const Series& series) {
    const std::optional<TaskSeries> kept = loadSeries(data, row.id);
    if (!kept)
        return saveSeries(data, row, TaskSeries{0, series, {}});
    TaskSeries changed = *kept;
    changed.series.start = series.start;
    changed.series.seconds = series.seconds;
    changed.series.allDay = series.allDay;
    changed.series.rrule = series.rrule;
    const qint64 shift = wallShift(kept->series, changed.series);
    const auto moved = [&](const QList<QDateTime>& dates) {
        QList<QDateTime> result;
        for (const QDateTime& date : dates)
            if (const QDateTime at = occurrenceFromText(
                    changed.series, shiftedText(kept->series, occurrenceText(kept->series, date), shift));
                at.isValid())
                result << at;
        return result;
    };
    changed.series.exdates = moved(kept->series.exdates);
    changed.series.rdates = moved(kept->series.rdates);

    const std::optional<TaskRecord> before = loadTask(data, row.id);
    // Read while the kept series is still the stored one: their keys are on its clock.
    const auto overrides = loadOverrides(data, row.id);
    store::Transaction transaction(db(data));
    row.occurrence = {};
    writeTask(data, row);
    writeSeries(data, changed);
    if (row.remindNeed && before && !before->remindNeed)
        countAlarmsRungUpToNow(data, row.id);
    if (shift != 0) {
        // The occurrences that rows of their own stand in for move with the rule, so that they stay left out.
        for (const auto& [occurrence, taskId] : overrides)
            db(data)
                .prepare(MoveLinkSql)
                .bind(QStringLiteral(":Id"), taskId)
                .bind(QStringLiteral(":Occurrence"),
                      occurrenceText(changed.series,
                                     occurrenceFromText(
                                         changed.series,
                                         shiftedText(kept->series, occurrenceText(kept->series, occurrence), shift))))
                .run();
        db(data).prepare(DeleteSnoozesSql).bind(QStringLiteral(":Id"), row.id).run();
    }
    transaction.commit();
    emit seriesChanged(row.id);
    return row;
}

TaskRecord TaskStore::changeOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence,
                                       TaskRecord edited) {
    const std::optional<TaskSeries> series = loadSeries(data, seriesId);
    if (!series)
        return saveTask(data, edited);
    const QString key = occurrenceText(series->series, occurrence);
    const std::optional<qint64> existing = overrideOf(data, seriesId, key);
    edited.occurrence = {};
    edited.id = existing.value_or(0);
    // An occurrence whose alarm has rung does not ring again as a row of its own, unless its moment is new.
    if (edited.remindNeed && series->rungUntil.isValid() && edited.remindTime.isValid() &&
        edited.remindTime <= series->rungUntil)
        edited.remindNeed = false;

    store::Transaction transaction(db(data));
    edited.id = writeTask(data, edited);
    db(data)
        .prepare(WriteLinkSql)
        .bind(QStringLiteral(":Id"), edited.id)
        .bind(QStringLiteral(":Series"), seriesId)
        .bind(QStringLiteral(":Occurrence"), key)
        .run();
    deleteSnooze(data, seriesId, key);
    transaction.commit();
    emit taskSaved(edited);
    emit seriesChanged(seriesId);
    return edited;
}

void TaskStore::removeOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence) {
    std::optional<TaskSeries> series = loadSeries(data, seriesId);
    if (!series)
        return;
    const QString key = occurrenceText(series->series, occurrence);
    const std::optional<qint64> override = overrideOf(data, seriesId, key);
    const QDateTime excluded = occurrenceFromText(series->series, key);
    if (!series->series.exdates.contains(excluded))
        series->series.exdates << excluded;

    store::Transaction transaction(db(data));
    writeSeries(data, *series);
    if (override) {
        data.tbTask.remove(*override);
        db(data).prepare(DeleteLinkSql).bind(QStringLiteral(":Id"), *override).run();
    }
    deleteSnooze(data, seriesId, key);
    transaction.commit();
    if (override)
        emit taskRemoved(*override);
    emit seriesChanged(seriesId);
}

void TaskStore::removeSeries(TdatMain& data, qint64 seriesId) {
    QList<qint64> overrides;
    for (const auto& [occurrence, taskId] : loadOverrides(data, seriesId))
        overrides << taskId;

    const std::optional<TaskPieceRow> piece = loadTaskPiece(data, seriesId);
    store::Transaction transaction(db(data));
    for (const qint64 id : overrides)
        data.tbTask.remove(id);
    data.tbTask.remove(seriesId);
    db(data).prepare(DeleteLinksSql).bind(QStringLiteral(":Id"), seriesId).run();
    db(data).prepare(DeleteSnoozesSql).bind(QStringLiteral(":Id"), seriesId).run();
    db(data).prepare(DeleteSeriesSql).bind(QStringLiteral(":Id"), seriesId).run();
    // The kept item of an imported series goes with it, so that no export writes it again.
    if (piece)
        forgetItemIfEmpty(data, piece->uid);
    transaction.commit();
    for (const qint64 id : overrides)
        emit taskRemoved(id);
    emit taskRemoved(seriesId);
    emit seriesChanged(seriesId);
}

void TaskStore::occurrenceRang(TdatMain& data, qint64 seriesId, const QDateTime& occurrence) {
    const std::optional<TaskSeries> series = loadSeries(data, seriesId);
    const std::optional<TaskRecord> row = series ? loadTask(data, seriesId) : std::nullopt;
    if (!row)
        return;
    const QDateTime alarm = occurrenceAlarm(*row, series->series, occurrence);
    store::Transaction transaction(db(data));
    if (alarm.isValid() && (!series->rungUntil.isValid() || alarm > series->rungUntil))
        writeRungUntil(data, seriesId, alarm);
    deleteSnooze(data, seriesId, occurrenceText(series->series, occurrence));
    transaction.commit();
    emit alarmChanged(seriesId, row->remindNeed);
}

void TaskStore::snoozeOccurrence(TdatMain& data, qint64 seriesId, const QDateTime& occurrence,
                                 const QDateTime& moment) {
    const std::optional<TaskSeries> series = loadSeries(data, seriesId);
    if (!series)
        return;
    db(data)
        .prepare(WriteSnoozeSql)
        .bind(QStringLiteral(":Id"), seriesId)
        .bind(QStringLiteral(":Occurrence"), occurrenceText(series->series, occurrence))
        .bind(QStringLiteral(":Moment"), momentText(moment))
        .run();
    emit alarmChanged(seriesId, true);
}

} // namespace calendar
