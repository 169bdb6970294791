#include "TaskItems.h"

#include "IcsKept.h"
#include "SeriesStore.h"
#include "TaskInterchange.h"
#include "TaskStore.h"

#include "core/ContentLines.h"
#include "store/Data.h"

#include <QUuid>

#include <algorithm>

namespace calendar {

namespace {

// What a server's item brings besides its series kept whole: the occurrences of a rule a series row cannot hold, and
// the days of a long event, in the same days as the import command offers first.
IcsRange itemRange() {
    const QDate today = QDate::currentDate();
    return {today.addYears(-1), today.addYears(1)};
}

QString newItemUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tessaly");
}

// The view a task's piece holds while the row is as its item gave it: the row's, and for a series its rule after it.
QString currentView(TdatMain& data, const TaskRecord& task) {
    QString view = taskView(task);
    if (const std::optional<TaskSeries> series = loadSeries(data, task.id))
        view += QLatin1Char('\n') + seriesViewText(series->series);
    return view;
}

// True when the database holds the item as the reading brings it: the same kept text and zones, and each of its
// tasks as its view says, as many as the reading brings. Importing it again would write the same rows.
bool heldAsRead(TdatMain& data, const IcsReading& reading, const QHash<qint64, TaskPieceRow>& pieces) {
    const IcsItem& item = reading.items.first();
    const std::optional<KeptItemRow> kept = loadKeptItem(data, item.uid);
    if (!kept || kept->kind != item.kind || kept->text != item.text || kept->zones != item.zones)
        return false;
    qsizetype shown = 0;
    for (auto it = pieces.begin(); it != pieces.end(); ++it) {
        if (it->uid != item.uid)
            continue;
        const std::optional<TaskRecord> task = loadTask(data, it.key());
        if (!task)
            continue; // a deleted occurrence of a series stays named
        if (currentView(data, *task) != it->view)
            return false;
        ++shown;
    }
    const qsizetype brought =
        std::count_if(reading.tasks.begin(), reading.tasks.end(), [&](const IcsTask& t) { return t.uid == item.uid; });
    return shown == brought;
}

// The text with the value of every UID line made newUid, its parameters and line end kept; other lines as they stood.
QByteArray withUid(const QByteArray& text, const QString& newUid) {
    QByteArray out;
    out.reserve(text.size());
    for (const QByteArrayView line : core::logicalLines(text)) {
        const bool uid = line.size() > 3 && line.first(3).compare("UID", Qt::CaseInsensitive) == 0 &&
                         (line.at(3) == ':' || line.at(3) == ';');
        const qsizetype colon = line.indexOf(':');
        if (!uid || colon < 0) {
            out += line;
            continue;
        }
        out += line.first(colon + 1);
        out += newUid.toUtf8();
        out += line.endsWith("\r\n") ? QByteArrayView("\r\n") : line.endsWith("\n") ? QByteArrayView("\n") : "";
    }
    return out;
}

} // namespace

QList<ItemText> itemTexts(TdatMain& data, const QStringList& uids) {
    QHash<QString, QList<IcsExport>> byUid;
    for (const QString& uid : uids)
        byUid.insert(uid, {});
    for (const IcsExport& e : tasksForExport(data, std::nullopt))
        if (const auto it = byUid.find(e.uid); it != byUid.end())
            it->append(e);
    QList<ItemText> items;
    for (const QString& uid : uids) {
        ItemText item{uid, {}, {}};
        const QList<IcsExport>& tasks = byUid[uid];
        if (!tasks.isEmpty())
            item.text = writeICalendar(tasks, {}, &item.written);
        items << item;
    }
    return items;
}

ItemText itemText(TdatMain& data, const QString& uid) {
    return itemTexts(data, {uid}).first();
}

void keepItemText(TdatMain& data, const ItemText& item) {
    if (!item.written.isEmpty())
        keepExported(data, item.written);
}

QHash<qint64, QString> itemUids(TdatMain& data, const QList<qint64>& taskIds) {
    QHash<qint64, QString> uidOf;
    const QHash<QString, qint64> uids = loadTaskUids(data);
    for (auto it = uids.begin(); it != uids.end(); ++it)
        uidOf.insert(it.value(), it.key());
    store::Transaction transaction(data.dbMain.db());
    const std::function<QString(qint64)> uidOfTask = [&](qint64 id) -> QString {
        // A row that stands in for an occurrence goes out in its series' item, as an export writes it.
        if (const std::optional<OccurrenceLink> link = loadOccurrenceLink(data, id); link && link->seriesId != id)
            if (loadTask(data, link->seriesId))
                return uidOfTask(link->seriesId);
        if (const std::optional<TaskPieceRow> piece = loadTaskPiece(data, id))
            return piece->uid;
        QString uid = uidOf.value(id);
        if (uid.isEmpty()) {
            uid = newItemUid();
            writeTaskUid(data, id, uid);
            uidOf.insert(id, uid);
        }
        return uid;
    };
    QHash<qint64, QString> result;
    for (const qint64 id : taskIds)
        if (loadTask(data, id))
            result.insert(id, uidOfTask(id));
    transaction.commit();
    return result;
}

namespace {

// The tasks of items by UID, the pieces and UIDs read once.
class ItemIndex {
public:
    explicit ItemIndex(TdatMain& data) : data_(data), pieces_(loadTaskPieces(data)), uids_(loadTaskUids(data)) {
        for (auto it = pieces_.begin(); it != pieces_.end(); ++it)
            byUid_[it->uid] << it.key();
    }
    const QHash<qint64, TaskPieceRow>& pieces() const { return pieces_; }
    QList<qint64> tasksOf(const QString& uid) const {
        QList<qint64> ids = byUid_.value(uid);
        std::sort(ids.begin(), ids.end());
        if (const qint64 id = uids_.value(uid, 0); id > 0 && !pieces_.contains(id))
            ids << id;
        ids.removeIf([&](qint64 id) { return !loadTask(data_, id); });
        // The rows that stand in for occurrences of a series of the item.
        for (const qint64 id : QList<qint64>(ids))
            if (isSeries(data_, id))
                for (const auto& [occurrence, row] : loadOverrides(data_, id))
                    if (!ids.contains(row) && loadTask(data_, row))
                        ids << row;
        std::stable_sort(ids.begin(), ids.end(),
                         [&](qint64 a, qint64 b) { return isSeries(data_, a) && !isSeries(data_, b); });
        return ids;
    }

private:
    TdatMain& data_;
    QHash<qint64, TaskPieceRow> pieces_;
    QHash<QString, qint64> uids_;
    QHash<QString, QList<qint64>> byUid_;
};

// Appends what one item's reading brings to the reading of many, leaving out an item the batch brought already
// (the later text of a UID wins).
void addReading(IcsReading& all, const IcsReading& one) {
    const QString uid = one.items.first().uid;
    all.tasks.removeIf([&](const IcsTask& t) { return t.uid == uid; });
    all.items.removeIf([&](const IcsItem& i) { return i.uid == uid; });
    all.tasks += one.tasks;
    all.items += one.items;
    all.notes += one.notes;
    all.recurring += one.recurring;
    all.series += one.series;
}

} // namespace

QList<qint64> itemTasks(TdatMain& data, const QString& uid) {
    return ItemIndex(data).tasksOf(uid);
}

QList<ItemImport> importItems(TdatMain& data, const QList<QByteArray>& texts) {
    QList<ItemImport> results;
    store::Transaction transaction(data.dbMain.db());
    const QHash<qint64, TaskPieceRow> pieces = loadTaskPieces(data);
    // One import for the whole batch: an import reads the categories, UIDs and pieces of every task first.
    IcsReading all;
    all.range = itemRange();
    for (const QByteArray& text : texts) {
        ItemImport result;
        const IcsReading reading = readICalendar(text, QStringLiteral("item"), all.range, {}, IcsRepeats::AsSeries);
        QSet<QString> uids;
        for (const IcsTask& t : reading.tasks)
            uids.insert(t.uid);
        if (!reading.error.isEmpty())
            result.error = reading.error;
        else if (reading.items.isEmpty())
            result.error = reading.skipped.isEmpty()
                               ? QStringLiteral("The item holds no event or to-do.")
                               : QStringLiteral("The item was left out: %1.").arg(reading.skipped.first().reason);
        else if (reading.items.size() > 1 || uids.size() > 1)
            result.error = QStringLiteral("The item holds more than one UID.");
        if (result.error.isEmpty()) {
            result.uid = reading.items.first().uid;
            result.notes = reading.notes;
            result.written = !heldAsRead(data, reading, pieces);
            if (result.written)
                addReading(all, reading);
        }
        results << result;
    }
    if (!all.items.isEmpty())
        importTasks(data, all);
    const ItemIndex index(data);
    for (ItemImport& result : results)
        if (result.error.isEmpty())
            result.taskIds = index.tasksOf(result.uid);
    transaction.commit();
    return results;
}

ItemImport importItem(TdatMain& data, const QByteArray& text) {
    return importItems(data, {text}).first();
}

int removeItem(TdatMain& data, const QString& uid) {
    int removed = 0;
    store::Transaction transaction(data.dbMain.db());
    for (const qint64 id : itemTasks(data, uid)) {
        // The row of a series takes the rows of its occurrences with it.
        if (!loadTask(data, id))
            continue;
        TaskStore::instance().removeTask(data, id);
        ++removed;
    }
    forgetItemIfEmpty(data, uid);
    transaction.commit();
    return removed;
}

QString conflictCopyLine(const QDateTime& when) {
    return QStringLiteral("Conflict copy: the server's version took the place of this one on %1.")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

QString keepConflictCopy(TdatMain& data, const QString& uid, const QDateTime& when) {
    const ItemText local = itemText(data, uid);
    if (local.text.isEmpty())
        return {};
    const QString copyUid = newItemUid();
    store::Transaction transaction(data.dbMain.db());
    const ItemImport copy = importItem(data, withUid(local.text, copyUid));
    if (!copy.error.isEmpty() || copy.uid != copyUid)
        throw store::StoreError(QStringLiteral("The local version of a task could not be copied: %1").arg(copy.error));
    const QString line = conflictCopyLine(when);
    for (const qint64 id : copy.taskIds) {
        std::optional<TaskRecord> task = loadTask(data, id);
        if (!task)
            continue;
        task->content = task->content.isEmpty() ? line : line + QLatin1Char('\n') + task->content;
        writeTask(data, *task);
    }
    transaction.commit();
    TaskStore::instance().announceTasksChanged();
    return copyUid;
}

} // namespace calendar
