#include "TaskInterchange.h"

#include "TaskStore.h"

#include "store/Data.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace calendar {

namespace {

// The Id of the category a task of the file goes to: the one of that name, otherwise the first.
class CategoryMatch {
public:
    explicit CategoryMatch(const QList<TaskCategory>& categories) {
        for (const TaskCategory& c : categories) {
            if (first_ == NoCategory)
                first_ = int(c.id);
            if (!byName_.contains(c.name.toCaseFolded()))
                byName_.insert(c.name.toCaseFolded(), int(c.id));
        }
    }
    int classId(const QString& name) const { return byName_.value(name.toCaseFolded(), first_); }

private:
    QHash<QString, int> byName_;
    int first_ = NoCategory;
};

// An iCalendar file writes a day with four digits of year; a task of another day (a damaged row) cannot be written
// so that it is read back.
bool writableDay(const QDate& day) {
    return day.isValid() && day.year() >= 1 && day.year() <= 9999;
}

QString fileLabel(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

FileText readImportFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("The file \"%1\" cannot be read: %2").arg(fileLabel(path), file.errorString())};
    if (file.size() > maxBytes)
        return {{},
                QStringLiteral("The file \"%1\" is too large to import (%2 MB; at most %3 MB).")
                    .arg(fileLabel(path))
                    .arg(file.size() / (1024 * 1024))
                    .arg(maxBytes / (1024 * 1024))};
    return {file.readAll(), {}};
}

TaskImport importTasks(TdatMain& data, const IcsReading& reading, const Progress& progress) {
    TaskImport result;
    result.skipped = reading.skipped;
    store::Transaction transaction(data.dbMain.db());
    const CategoryMatch categories(loadCategories(data));
    const QHash<QString, qint64> uids = loadTaskUids(data);
    const QHash<qint64, QPair<int, int>> kept = loadTaskIconsAndSounds(data);
    QList<QPair<qint64, QString>> newUids;
    qint64 done = 0;
    for (const IcsTask& item : reading.tasks) {
        TaskRecord task = item.task;
        if (!task.isHeaderItem())
            task.classId = item.noCategory ? NoCategory : categories.classId(item.categoryName);
        const qint64 known = uids.value(item.uid, 0);
        const auto stored = kept.constFind(known);
        if (known > 0 && stored != kept.constEnd()) {
            // What other programs do not know stays as it was.
            task.id = known;
            if (!item.hasIcon)
                task.icon = stored->first;
            if (!item.hasSound)
                task.remindSound = stored->second;
            writeTask(data, task);
            ++result.updated;
        } else {
            task.id = 0;
            newUids.append({writeTask(data, task), item.uid});
            ++result.added;
        }
        if (progress && ++done % 200 == 0 && !progress(done, reading.tasks.size())) {
            result.cancelled = true;
            return result;
        }
    }
    writeTaskUids(data, newUids);
    transaction.commit();
    TaskStore::instance().announceTasksChanged();
    return result;
}

QList<IcsExport> tasksForExport(TdatMain& data, const std::optional<IcsRange>& range, int* leftOut) {
    int unwritable = 0;
    QHash<qint64, QString> names;
    for (const TaskCategory& c : loadCategories(data))
        names.insert(c.id, c.name);
    QHash<qint64, QString> uidOf;
    const QHash<QString, qint64> uids = loadTaskUids(data);
    for (auto it = uids.begin(); it != uids.end(); ++it)
        uidOf.insert(it.value(), it.key());

    QList<IcsExport> tasks;
    for (const store::Record& row : data.tbTask.rows()) {
        const TaskRecord task = TaskRecord::fromRecord(row);
        if (!writableDay(task.date)) {
            ++unwritable;
            continue;
        }
        if (range && (task.date < range->first || task.date > range->last))
            continue;
        tasks << IcsExport{task, uidOf.value(task.id), names.value(task.classId)};
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](const IcsExport& a, const IcsExport& b) {
        return std::make_pair(a.task.date, a.task.beginSlot) < std::make_pair(b.task.date, b.task.beginSlot);
    });

    store::Transaction transaction(data.dbMain.db());
    for (IcsExport& e : tasks) {
        if (!e.uid.isEmpty())
            continue;
        e.uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tessaly");
        writeTaskUid(data, e.task.id, e.uid);
    }
    transaction.commit();
    if (leftOut != nullptr)
        *leftOut = unwritable;
    return tasks;
}

QString saveExportFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileLabel(path), file.errorString());
    return {};
}

QString importSummaryText(const QString& fileName, const IcsReading& reading, const TaskImport& result,
                          const IcsRange& range) {
    QStringList lines;
    lines << QStringLiteral("Imported from \"%1\": %2 added, %3 updated, %4 skipped.")
                 .arg(fileName)
                 .arg(result.added)
                 .arg(result.updated)
                 .arg(result.skipped.size());
    if (reading.recurring > 0)
        lines << QStringLiteral("%1 recurring events brought %2 occurrences from %3 to %4.")
                     .arg(reading.recurring)
                     .arg(reading.occurrences)
                     .arg(range.first.toString(Qt::ISODate), range.last.toString(Qt::ISODate));
    if (reading.split > 0)
        lines
            << QStringLiteral("%1 events that run over midnight were split into one task per day.").arg(reading.split);
    if (reading.clippedToRange > 0)
        lines << QStringLiteral("%1 events reach beyond the days from %2 to %3; only their days inside them were "
                                "imported.")
                     .arg(reading.clippedToRange)
                     .arg(range.first.toString(Qt::ISODate), range.last.toString(Qt::ISODate));
    if (reading.clipped > 0)
        lines << QStringLiteral("%1 events were clipped: at most %2 days per event and %3 occurrences per recurring "
                                "event are imported.")
                     .arg(reading.clipped)
                     .arg(MaxDaysPerEvent)
                     .arg(MaxOccurrences);
    if (reading.pastAlarms > 0)
        lines << QStringLiteral("%1 reminders whose moment had passed were left off.").arg(reading.pastAlarms);
    constexpr int ShownReasons = 10;
    for (int i = 0; i < std::min<int>(ShownReasons, int(result.skipped.size())); ++i)
        lines << QStringLiteral("Skipped %1: %2.").arg(result.skipped[i].entry, result.skipped[i].reason);
    if (result.skipped.size() > ShownReasons)
        lines << QStringLiteral("... and %1 more skipped.").arg(result.skipped.size() - ShownReasons);
    return lines.join(QLatin1Char('\n'));
}

} // namespace calendar
