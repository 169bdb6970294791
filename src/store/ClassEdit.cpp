/*
 * Edits a class table and its member table through working copies, keeping the classes numbered by
 * Sort. The caller runs begin first, then the edits, and ends with commit or discard; TdatMain
 * does the copying in both directions. Edits reach whichever table the Table objects are bound to,
 * so they stay in the copies only between those calls. Methods that renumber read the whole order
 * first and write the changed places in one transaction.
 */
#include "ClassEdit.h"

#include "Data.h"

#include <algorithm>
#include <functional>

namespace store {

namespace {

const QString SortField = QStringLiteral("Sort");

} // namespace

void ClassEdit::begin() {
    // One transaction for both copies: one wait for the disk instead of two.
    Transaction transaction(classes_.table->connection().db());
    data_.BeginWorkingCopy(*classes_.table, classes_.name, classes_.copy);
    data_.BeginWorkingCopy(*members_.table, members_.name, members_.copy);
    transaction.commit();
}

void ClassEdit::commit() {
    data_.CommitWorkingCopies(
        {{classes_.table, classes_.name, classes_.copy}, {members_.table, members_.name, members_.copy}});
}

// Works in two passes: the first drops each copy still bound, the second rebinds a table whose
// drop failed before DiscardWorkingCopy could do so. With nothing bound both passes skip
// everything and the result is true.
bool ClassEdit::discard(bool report) {
    const auto step = [report](const std::function<void()>& run) {
        if (report)
            return runReported(run);
        try {
            run();
            return true;
        } catch (const StoreError&) {
            return false;
        }
    };
    bool ok = true;
    // The step stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, one failed drop would skip the next.
    for (const Part* part : {&classes_, &members_})
        if (part->table->isBoundToCopy())
            ok = step([&] { data_.DiscardWorkingCopy(*part->table, part->name, part->copy); }) && ok;
    // Even when dropping a copy failed, the table objects go back to the tables.
    for (const Part* part : {&classes_, &members_})
        if (part->table->isBoundToCopy()) {
            part->table->useTable(part->name);
            ok = step([part] { part->table->open(); }) && ok;
        }
    return ok;
}

bool ClassEdit::isOpen() const {
    return classes_.table->isBoundToCopy() || members_.table->isBoundToCopy();
}

// The classes in their order; classes of equal Sort in Id order.
QList<ClassEdit::Place> ClassEdit::order() {
    // The bound name is queried, so during an edit this reads the working copy with its
    // uncommitted places.
    Query query(classes_.table->connection());
    QList<Place> places;
    for (const QueryRow& row :
         query.run(QStringLiteral("SELECT Id, Sort FROM \"%1\" ORDER BY Sort, Id").arg(classes_.table->boundName())))
        places << Place{row.value(QStringLiteral("Id")).toLongLong(), row.value(SortField).toInt()};
    return places;
}

QList<qint64> ClassEdit::members(qint64 classId) {
    Query query(members_.table->connection());
    QList<qint64> ids;
    for (const QueryRow& row :
         query.run(QStringLiteral("SELECT Id FROM \"%1\" WHERE classId = :id").arg(members_.table->boundName()),
                   {{QStringLiteral(":id"), classId}}))
        ids << row.value(QStringLiteral("Id")).toLongLong();
    return ids;
}

bool ClassEdit::ensureOne(Record row) {
    if (classes_.table->count() != 0)
        return false;
    // Replaces any Sort the caller put in the row, so numbering starts at 1.
    row.insert(SortField, 1);
    classes_.table->append(row);
    return true;
}

qint64 ClassEdit::append(Record row) {
    const QList<Place> places = order();
    // The list is sorted, so its last entry has the highest Sort: after 1, 2, 3 the new class gets
    // 4.
    row.insert(SortField, places.isEmpty() ? 1 : places.last().sort + 1);
    return classes_.table->append(row);
}

// Closes the gap from the places read before the deletion: removing the class at 2 from 1, 2, 3, 4
// turns 3 into 2 and 4 into 3. An unknown id changes nothing.
void ClassEdit::remove(qint64 id, bool withMembers) {
    const QList<Place> places = order();
    auto gone = std::find_if(places.begin(), places.end(), [id](const Place& p) { return p.id == id; });
    if (gone == places.end())
        return;
    Transaction transaction(classes_.table->connection().db());
    classes_.table->remove(id);
    for (const Place& place : places)
        if (place.id != id && place.sort >= gone->sort)
            classes_.table->update(place.id, {{SortField, place.sort - 1}});
    // The member ids are fetched as a complete list, so changing the rows does not disturb a
    // running query.
    for (qint64 member : members(id)) {
        if (withMembers)
            members_.table->remove(member);
        else
            members_.table->update(member, {{QStringLiteral("classId"), noClass_}});
    }
    transaction.commit();
}

// Shifts only the classes between the two places. With A1 B2 C3 D4, moving D onto B gives A1 D2 B3
// C4, and moving A onto C gives B1 C2 A3 D4. An unknown id, or a class dropped on itself, changes
// nothing.
void ClassEdit::move(qint64 id, qint64 targetId) {
    const QList<Place> places = order();
    auto find = [&](qint64 wanted) {
        return std::find_if(places.begin(), places.end(), [wanted](const Place& p) { return p.id == wanted; });
    };
    const auto dragged = find(id);
    const auto target = find(targetId);
    if (dragged == places.end() || target == places.end() || id == targetId)
        return;
    const int s = dragged->sort;
    const int t = target->sort;
    Transaction transaction(classes_.table->connection().db());
    for (const Place& place : places) {
        if (place.id == id)
            continue;
        if (t < s && place.sort >= t && place.sort < s)
            classes_.table->update(place.id, {{SortField, place.sort + 1}});
        else if (t > s && place.sort > s && place.sort <= t)
            classes_.table->update(place.id, {{SortField, place.sort - 1}});
    }
    // Comes from the target's Sort as read at the start, since the loop has already moved the
    // target away from it.
    classes_.table->update(id, {{SortField, t}});
    transaction.commit();
}

int ClassEdit::memberCount(qint64 id) {
    return int(members(id).size());
}

} // namespace store
