#include "TaskInterchange.h"

#include "IcsKept.h"
#include "SeriesStore.h"
#include "TaskStore.h"

#include "core/Clock.h"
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
    // Names are compared without regard to case, and when two categories share a name the earlier
    // one in the list wins.
    explicit CategoryMatch(const QList<TaskCategory>& categories) {
        for (const TaskCategory& c : categories) {
            if (first_ == NoCategory)
                first_ = int(c.id);
            if (!byName_.contains(c.name.toCaseFolded()))
                byName_.insert(c.name.toCaseFolded(), int(c.id));
        }
    }
    // An unknown name falls back to the first category, or to NoCategory when there are no
    // categories at all.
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
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > maxBytes)
        return {{},
                QStringLiteral("The file \"%1\" is too large to import (%2 MB; at most %3 MB).")
                    .arg(fileLabel(path))
                    .arg(file.size() / (1024 * 1024))
                    .arg(maxBytes / (1024 * 1024))};
    return {file.readAll(), {}};
}

namespace {

// The tasks an item brought before and the ones it brings now, paired: by occurrence first; then, in order of day
// and begin, the ones left of each (a series moved by an hour keeps its tasks); then, for files imported before
// items were kept, by the UID the task was kept under.
struct ItemMatch {
    QList<qint64> ids;       // per task of the item in the reading: the task it updates, or 0
    QList<qint64> unmatched; // tasks the item brought before and brings no more
};

ItemMatch matchItem(const QList<const IcsTask*>& incoming, QList<std::pair<qint64, TaskPieceRow>> before,
                    const QHash<QString, qint64>& legacy, const QHash<qint64, QPair<int, int>>& existing,
                    const QHash<qint64, TaskPieceRow>& pieces, QSet<qint64>& taken) {
    ItemMatch match;
    match.ids.fill(0, incoming.size());
    before.removeIf([&](const auto& p) { return !existing.contains(p.first) || taken.contains(p.first); });
    QHash<QString, qint64> byOccurrence;
    for (const auto& [id, piece] : before)
        byOccurrence.insert(piece.occurrence, id);
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        const qint64 id = byOccurrence.value(incoming[i]->occurrence, 0);
        if (id > 0 && !taken.contains(id)) {
            match.ids[i] = id;
            taken.insert(id);
        }
    }
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        if (match.ids[i] != 0)
            continue;
        const qint64 id = legacy.value(incoming[i]->legacyKey, 0);
        if (id > 0 && existing.contains(id) && !taken.contains(id) && !pieces.contains(id)) {
            match.ids[i] = id;
            taken.insert(id);
        }
    }
    before.removeIf([&](const auto& p) { return taken.contains(p.first); });
    qsizetype next = 0;
    for (qsizetype i = 0; i < incoming.size() && next < before.size(); ++i) {
        if (match.ids[i] != 0)
            continue;
        match.ids[i] = before[next].first;
        taken.insert(before[next].first);
        ++next;
    }
    for (; next < before.size(); ++next)
        match.unmatched << before[next].first;
    return match;
}

bool sameKeptItem(const KeptItemRow& kept, const IcsItem& item) {
    return kept.uid == item.uid && kept.kind == item.kind && kept.text == item.text && kept.zones == item.zones;
}

void addNote(QList<IcsNote>& notes, const QString& entry, const QString& part) {
    for (IcsNote& n : notes) {
        if (n.entry == entry) {
            if (!n.parts.contains(part))
                n.parts << part;
            return;
        }
    }
    notes << IcsNote{entry, {part}};
}

} // namespace

TaskImport importTasks(TdatMain& data, const IcsReading& reading, const Progress& progress) {
    TaskImport result;
    result.skipped = reading.skipped;
    result.notes = reading.notes;
    store::Transaction transaction(data.dbMain.db());
    const QList<TaskCategory> categoryList = loadCategories(data);
    const CategoryMatch categories(categoryList);
    const QHash<QString, qint64> uids = loadTaskUids(data);
    const QHash<qint64, QPair<int, int>> kept = loadTaskIconsAndSounds(data);
    const QHash<qint64, TaskPieceRow> pieces = loadTaskPieces(data);
    QHash<QString, QList<std::pair<qint64, TaskPieceRow>>> piecesOf;
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        piecesOf[it->uid] << std::pair{it.key(), it.value()};
    for (auto& list : piecesOf)
        std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return a.first < b.first; });

    QHash<QString, QList<const IcsTask*>> tasksOf;
    QStringList order;
    for (const IcsTask& item : reading.tasks) {
        if (!tasksOf.contains(item.uid))
            order << item.uid;
        tasksOf[item.uid] << &item;
    }
    QHash<QString, const IcsItem*> itemOf;
    for (const IcsItem& item : reading.items)
        itemOf.insert(item.uid, &item);

    // The rows that are series or stand in for an occurrence now, read once: an item read again may no longer be one.
    const QHash<qint64, TaskSeries> seriesRows = loadAllSeries(data);
    QSet<qint64> linkedRows;
    for (const TaskSeries& s : seriesRows)
        for (const auto& [occurrence, id] : loadOverrides(data, s.taskId))
            linkedRows.insert(id);
    // What is kept already is not written again: reading a file a second time costs little more than the first.
    const QHash<QString, KeptItemRow> keptItems = loadKeptItems(data);
    KeptItemWriter writer(data);
    // The UID table keeps each new task's own key too, as before items were kept, so that a database whose kept
    // items were lost (a salvage) still finds its tasks again.
    QList<QPair<qint64, QString>> newUids;
    QSet<qint64> taken;
    qint64 done = 0;
    for (const QString& uid : order) {
        const QList<const IcsTask*>& incoming = tasksOf[uid];
        const IcsItem* item = itemOf.value(uid);
        if (item != nullptr && !sameKeptItem(keptItems.value(uid), *item))
            writer.item(KeptItemRow{item->uid, item->kind, item->text, item->zones});
        const ItemMatch match = matchItem(incoming, piecesOf.value(uid), uids, kept, pieces, taken);
        std::optional<TaskSeries> series;
        QList<std::pair<qint64, QDateTime>> overrides;
        for (qsizetype i = 0; i < incoming.size(); ++i) {
            const IcsTask& in = *incoming[i];
            TaskRecord task = in.task;
            if (!task.isHeaderItem()) {
                task.classId = in.noCategory ? NoCategory : categories.classId(in.categoryName);
                if (!in.categoryName.isEmpty() && findCategory(categoryList, task.classId) != nullptr &&
                    findCategory(categoryList, task.classId)->name.compare(in.categoryName, Qt::CaseInsensitive) != 0)
                    addNote(result.notes, in.entry,
                            QStringLiteral("category \"%1\" not found, put in \"%2\"")
                                .arg(in.categoryName, findCategory(categoryList, task.classId)->name));
            }
            const qint64 known = match.ids[i];
            const auto stored = kept.constFind(known);
            if (known > 0 && stored != kept.constEnd()) {
                // What other programs do not know stays as it was.
                task.id = known;
                if (!in.hasIcon)
                    task.icon = stored->first;
                if (!in.hasSound)
                    task.remindSound = stored->second;
                writeTask(data, task);
                ++result.updated;
            } else {
                task.id = writeTask(data, task);
                newUids.append({task.id, in.legacyKey});
                ++result.added;
            }
            QString view = taskView(task);
            if (in.series) {
                // The series' row with its rule; its alarms ring for the occurrences from now on. A series read
                // again keeps the moment up to which its alarms rang here, moved or not: it is a moment, and an
                // alarm dismissed before it does not ring again, nor is one due since lost.
                const auto had = known > 0 ? seriesRows.constFind(task.id) : seriesRows.constEnd();
                series = TaskSeries{task.id, *in.series, had != seriesRows.constEnd() ? had->rungUntil : core::now()};
                writeSeries(data, *series);
                view += QLatin1Char('\n') + seriesViewText(*in.series);
            } else if (known > 0 && seriesRows.contains(task.id)) {
                deleteSeriesRule(data, task.id);
            }
            if (in.overrides.isValid())
                overrides << std::pair{task.id, in.overrides};
            else if (known > 0 && linkedRows.contains(task.id))
                deleteOccurrenceLink(data, task.id);
            const TaskPieceRow piece{uid, in.occurrence, view};
            const auto had = pieces.constFind(task.id);
            if (had == pieces.constEnd() || had->uid != piece.uid || had->occurrence != piece.occurrence ||
                had->view != piece.view)
                writer.piece(task.id, piece);
            if (progress && ++done % 200 == 0 && !progress(done, reading.tasks.size())) {
                result.cancelled = true;
                return result;
            }
        }
        for (const auto& [id, occurrence] : overrides)
            if (series)
                writeOccurrenceLink(data, id, series->taskId, occurrenceText(series->series, occurrence));
        // Tasks of the item that its new text no longer brings go; of a series brought as occurrences, only those
        // inside the range read, since the others were not looked for.
        const bool recurring = item != nullptr && item->recurring && !series;
        for (const qint64 id : match.unmatched) {
            const std::optional<TaskRecord> old = loadTask(data, id);
            if (!old)
                continue;
            if (recurring && (old->date < reading.range.first || old->date > reading.range.last))
                continue;
            data.tbTask.remove(id);
            deleteTaskPiece(data, id);
            if (linkedRows.contains(id))
                deleteOccurrenceLink(data, id);
            if (seriesRows.contains(id))
                deleteSeriesRule(data, id);
            ++result.removed;
        }
    }
    writeTaskUids(data, newUids);
    transaction.commit();
    TaskStore::instance().announceTasksChanged();
    return result;
}

namespace {

// The RDATEs of a series' view (seriesViewText: rule, clock, start, length, all-day, RDATEs, EXDATEs, separated by
// "|", which none of them holds).
QString viewRdates(const QString& seriesView) {
    return seriesView.section(QLatin1Char('|'), 5, 5);
}

} // namespace

QList<IcsExport> tasksForExport(TdatMain& data, const std::optional<IcsRange>& range, int* leftOut) {
    int unwritable = 0;
    QHash<qint64, QString> names;
    for (const TaskCategory& c : loadCategories(data))
        names.insert(c.id, c.name);
    QHash<qint64, QString> uidOf;
    const QHash<QString, qint64> uids = loadTaskUids(data);
    for (auto it = uids.begin(); it != uids.end(); ++it)
        uidOf.insert(it.value(), it.key());
    const QHash<qint64, TaskPieceRow> pieces = loadTaskPieces(data);

    const QHash<qint64, TaskSeries> series = loadAllSeries(data);
    QHash<qint64, OccurrenceLink> links; // the rows that stand in for occurrences: their series and occurrences
    QHash<qint64, QList<qint64>> overridesOf;
    for (const TaskSeries& s : series)
        for (const auto& [occurrence, id] : loadOverrides(data, s.taskId)) {
            links.insert(id, OccurrenceLink{s.taskId, occurrence});
            overridesOf[s.taskId] << id;
        }
    QList<TaskRecord> rows;
    QSet<qint64> alive;
    for (const store::Record& row : data.tbTask.rows()) {
        const TaskRecord task = TaskRecord::fromRecord(row);
        alive.insert(task.id);
        if (!writableDay(task.date)) {
            ++unwritable;
            continue;
        }
        rows << task;
    }
    // A series goes out whole when its first occurrence is not after the range: its rule may reach into it. It goes
    // with every row that stands in for one of its occurrences, inside the range or not, and such a row in the range
    // takes its series with it: an instance is written inside its series' item.
    QHash<qint64, const TaskRecord*> written;
    for (const TaskRecord& t : rows)
        written.insert(t.id, &t);
    const auto inRange = [&](const TaskRecord& t) {
        return !range || (t.date <= range->last && (t.date >= range->first || series.contains(t.id)));
    };
    QSet<qint64> wanted;
    for (const TaskRecord& t : rows) {
        const auto link = links.constFind(t.id);
        if (link != links.constEnd() && written.contains(link->seriesId))
            continue; // decided with its series
        const QList<qint64> own = overridesOf.value(t.id);
        if (!inRange(t) && std::none_of(own.begin(), own.end(),
                                        [&](qint64 id) { return written.contains(id) && inRange(*written.value(id)); }))
            continue;
        wanted.insert(t.id);
        for (const qint64 id : own)
            if (written.contains(id))
                wanted.insert(id);
    }
    QList<IcsExport> tasks;
    for (const TaskRecord& task : rows) {
        if (!wanted.contains(task.id))
            continue;
        IcsExport e{task, uidOf.value(task.id), names.value(task.classId), nullptr, {}, {}};
        if (const auto rule = series.constFind(task.id); rule != series.constEnd()) {
            e.series = std::make_shared<const Series>(rule->series);
            e.seriesView = seriesViewText(rule->series);
        } else if (const auto link = links.constFind(task.id); link != links.constEnd()) {
            e.overrides = link->occurrence;
            e.seriesId = link->seriesId;
        }
        tasks << e;
    }

    // The occurrences of series whose tasks were all deleted here.
    QHash<QString, QSet<QString>> shown, removed;
    QHash<QString, QList<qint64>> gone;
    for (auto it = pieces.begin(); it != pieces.end(); ++it) {
        const QString rid = occurrenceRid(it->occurrence);
        if (rid.isEmpty())
            continue;
        (alive.contains(it.key()) ? shown : removed)[it->uid].insert(rid);
        if (!alive.contains(it.key()))
            gone[it->uid] << it.key();
    }
    QHash<QString, std::shared_ptr<const IcsItem>> items;
    for (const KeptItemRow& row : loadKeptItems(data)) {
        IcsItem item{row.uid, row.kind, row.text, row.zones, false};
        for (const QString& rid : removed.value(row.uid))
            if (!shown.value(row.uid).contains(rid))
                item.removed << rid;
        item.removed.sort();
        item.gone = gone.value(row.uid);
        items.insert(row.uid, std::make_shared<const IcsItem>(item));
    }
    for (IcsExport& e : tasks) {
        const auto piece = pieces.constFind(e.task.id);
        if (piece == pieces.constEnd())
            continue;
        if (const std::shared_ptr<const IcsItem> item = items.value(piece->uid)) {
            e.uid = piece->uid;
            e.kept = item;
            e.occurrence = piece->occurrence;
            e.view = piece->view;
            if (e.series) {
                // The view of a series' row holds its rule after its row, as the kept item gave them.
                const qsizetype cut = piece->view.indexOf(QLatin1Char('\n'));
                e.view = piece->view.left(cut);
                e.seriesChanged = cut < 0 || piece->view.mid(cut + 1) != e.seriesView;
                e.rdatesChanged = cut < 0 || viewRdates(piece->view.mid(cut + 1)) != viewRdates(e.seriesView);
            }
        }
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](const IcsExport& a, const IcsExport& b) {
        return std::make_pair(a.task.date, a.task.beginSlot) < std::make_pair(b.task.date, b.task.beginSlot);
    });
    QHash<qint64, qsizetype> seriesAt;
    for (qsizetype i = 0; i < tasks.size(); ++i)
        if (tasks[i].series)
            seriesAt.insert(tasks[i].task.id, i);

    // A row that stands in for an occurrence goes out as an instance of its series. Until it has gone out so once
    // (a row made here for one occurrence: only this occurrence changed), nothing of it is in a kept text: its view is
    // the occurrence as the series' row gives it, since the instance is a copy of the series, and the fields it
    // changed are written anew. A row kept as an item of its own (an event, as older versions wrote it) goes out as
    // an instance from now on.
    for (IcsExport& e : tasks) {
        const qsizetype at = e.seriesId != 0 ? seriesAt.value(e.seriesId, -1) : -1;
        if (at < 0)
            continue;
        const IcsExport& of = tasks[at];
        if (e.kept && (!of.kept || e.kept->uid != of.kept->uid)) {
            e.kept = nullptr;
            e.occurrence.clear();
        }
        if (e.kept)
            continue;
        e.view = taskView(occurrenceRecord(of.task, *of.series, e.overrides));
        if (of.kept) {
            e.kept = of.kept;
            e.occurrence = keptOccurrenceRid(*of.kept, *of.series, e.overrides);
        }
    }

    store::Transaction transaction(data.dbMain.db());
    for (IcsExport& e : tasks) {
        if (!e.uid.isEmpty() || (e.seriesId != 0 && seriesAt.contains(e.seriesId)))
            continue;
        e.uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tessaly");
        writeTaskUid(data, e.task.id, e.uid);
    }
    transaction.commit();
    for (IcsExport& e : tasks)
        if (e.seriesId != 0 && seriesAt.contains(e.seriesId))
            e.uid = tasks[seriesAt.value(e.seriesId)].uid;
    if (leftOut != nullptr)
        *leftOut = unwritable;
    return tasks;
}

void keepExported(TdatMain& data, const QList<IcsWritten>& written) {
    store::Transaction transaction(data.dbMain.db());
    for (const IcsWritten& w : written) {
        writeKeptItem(data, KeptItemRow{w.item.uid, w.item.kind, w.item.text, w.item.zones});
        for (const IcsKeptPiece& p : w.pieces)
            writeTaskPiece(data, p.taskId, TaskPieceRow{w.item.uid, p.occurrence, p.view});
        // The text written leaves out the occurrences of deleted tasks: their pieces have said so, and would name
        // the starts they had before the series moved.
        for (const qint64 id : w.item.gone)
            deleteTaskPiece(data, id);
    }
    transaction.commit();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed export
// leaves an existing file as it was. An empty result means success.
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
    if (reading.series > 0)
        lines << QStringLiteral("%1 recurring events were kept as series.").arg(reading.series);
    if (reading.recurring > reading.series)
        lines << QStringLiteral("%1 recurring events brought %2 occurrences from %3 to %4.")
                     .arg(reading.recurring - reading.series)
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
    if (result.removed > 0)
        lines << QStringLiteral("%1 tasks that the file no longer holds were removed.").arg(result.removed);
    constexpr int ShownNotes = 10;
    for (int i = 0; i < std::min<int>(ShownNotes, int(result.notes.size())); ++i)
        lines << QStringLiteral("In %1: %2.")
                     .arg(result.notes[i].entry, result.notes[i].parts.join(QStringLiteral("; ")));
    if (result.notes.size() > ShownNotes)
        lines << QStringLiteral("... and %1 more entries with parts not shown.").arg(result.notes.size() - ShownNotes);
    if (!result.notes.isEmpty())
        lines << QStringLiteral("What is not shown is kept and goes out again on export.");
    constexpr int ShownReasons = 10;
    for (int i = 0; i < std::min<int>(ShownReasons, int(result.skipped.size())); ++i)
        lines << QStringLiteral("Skipped %1: %2.").arg(result.skipped[i].entry, result.skipped[i].reason);
    if (result.skipped.size() > ShownReasons)
        lines << QStringLiteral("... and %1 more skipped.").arg(result.skipped.size() - ShownReasons);
    return lines.join(QLatin1Char('\n'));
}

} // namespace calendar
