/*
 * Reads and writes the notebook's rows. The outline's queries go to the copy's brief view, while
 * changes go through data.tbNote, which stands for the working copy between a begin or resume and
 * the following commit or discard, and for Note afterwards. The copy's life is therefore begin or
 * resume, edits, then commit or discard; saveNotebookCopy chains a commit, the write of a waiting
 * body and a new begin in one transaction. Deleting walks the parent links recursively, so
 * placeUnreachableNotes has to mend circular links before a note is deleted.
 */
#include "NoteStore.h"

#include "NoteSearch.h"

#include "store/Data.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace notebook {

namespace {

const QString NoteTable = QStringLiteral("Note");
const QString CopyTable = QStringLiteral("tempNote");

// The texts are fixed; every value reaches them as a bound parameter. The outline reads the copy's brief view, which
// leaves the documents out, and asks for children one parent at a time, which the engine answers from an index.
const QString ChildrenSql = QStringLiteral("Select Id, Icon, Name From tempNote_brief Where Parent=:Parent "
                                           "Order By Sort, Id");
const QString HasChildrenSql =
    QStringLiteral("Select Exists(Select 1 From tempNote_brief Where Parent=:Id) As HasChildren");
const QString ChildIdsSql = QStringLiteral("Select Id From tempNote_brief Where Parent=:Parent");
const QString LastSortSql = QStringLiteral("Select Max(Sort) As LastSort From tempNote_brief Where Parent=:Parent");
const QString IconSql = QStringLiteral("Select Icon From tempNote_brief Where Id=:Id");
const QString LinksSql = QStringLiteral("Select Id, Parent From tempNote_brief");
const QString TextSql = QStringLiteral("Select Text From tempNote Where Id=:Id");

// Runs a query with one bound parameter. The name includes its colon and must match the
// placeholder in the text, as ":Parent" or ":Id".
QList<store::QueryRow> run(TdatMain& data, const QString& sql, const QString& name, qint64 value) {
    return store::Query(data.dbMain).run(sql, {{name, value}});
}

// Null values turn into 0 or empty ones through QVariant, so a null Parent reads as 0 and not as
// TopLevel.
Note fromRecord(const store::Record& row) {
    Note note;
    note.id = row.value(QStringLiteral("Id")).toLongLong();
    note.icon = row.value(QStringLiteral("Icon")).toInt();
    note.sort = row.value(QStringLiteral("Sort")).toInt();
    note.parent = row.value(QStringLiteral("Parent")).toLongLong();
    note.name = row.value(QStringLiteral("Name")).toString();
    note.text = row.value(QStringLiteral("Text")).toByteArray();
    return note;
}

// Goes down to the leaves first and removes the item last. The child Ids are fetched as a whole
// list before the loop, so no row is removed under a read still running. The recursion ends only
// when the links below the item hold no circle.
void deleteBelow(TdatMain& data, qint64 id) {
    for (const store::QueryRow& child : run(data, ChildIdsSql, QStringLiteral(":Parent"), id))
        deleteBelow(data, child.value(QStringLiteral("Id")).toLongLong());
    data.tbNote.remove(id);
}

} // namespace

void beginNotebookCopy(TdatMain& data) {
    data.BeginWorkingCopy(data.tbNote, NoteTable, CopyTable);
}

bool notebookCopyLeftOver(TdatMain& data) {
    return data.WorkingCopyHoldsChanges(CopyTable);
}

void resumeNotebookCopy(TdatMain& data) {
    data.ResumeWorkingCopy(data.tbNote, CopyTable);
}

void commitNotebookCopy(TdatMain& data) {
    // The search index learns the notes the copy changed in the same transaction.
    store::Transaction transaction(data.dbMain.db());
    // The order is needed: the constructor reads the old texts from Note before the commit
    // overwrites them, and apply reads the new ones after it. Both lie inside the transaction, so
    // index and notes change together or not at all.
    NoteIndexUpdate index(data, changedNoteIds(data));
    data.CommitWorkingCopy(data.tbNote, NoteTable, CopyTable);
    index.apply();
    transaction.commit();
}

void discardNotebookCopy(TdatMain& data) {
    data.DiscardWorkingCopy(data.tbNote, NoteTable, CopyTable);
}

QList<qint64> placeUnreachableNotes(TdatMain& data) {
    // Both directions of the links come from one read, so the walks below run in memory without
    // further queries.
    QHash<qint64, qint64> parentOf;
    QMultiHash<qint64, qint64> childrenOf;
    for (const store::QueryRow& row : store::Query(data.dbMain).run(LinksSql)) {
        const qint64 id = row.value(QStringLiteral("Id")).toLongLong();
        const qint64 parent = row.value(QStringLiteral("Parent")).toLongLong();
        parentOf.insert(id, parent);
        childrenOf.insert(parent, id);
    }
    // Everything the outline reaches from the top level.
    QSet<qint64> placed;
    // TopLevel is the Parent value of top-level items and not a row, so it is walked from but not
    // itself put into placed.
    QList<qint64> walk{TopLevel};
    while (!walk.isEmpty()) {
        for (const qint64 child : childrenOf.values(walk.takeLast()))
            if (!placed.contains(child)) {
                placed.insert(child);
                walk.append(child);
            }
    }
    QList<qint64> unplaced;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it)
        if (!placed.contains(it.key()))
            unplaced.append(it.key());
    // A QHash has no fixed order; sorting makes the choice of a circle's root the same for the
    // same data.
    std::sort(unplaced.begin(), unplaced.end());
    // From each unplaced item up its parents: the walk ends at an item whose parent is missing, or comes back to an
    // item it passed (a circle, entered there), or meets a walk done before.
    QList<qint64> roots;
    QSet<qint64> settled;
    // Take 5 below 7, 7 below 5, 9 below a missing 99, and 12 below 9. From 5 the walk passes 7
    // and comes back to 5, so 5 is a root. 7 is settled by then. 9 is a root because 99 is no
    // item. From 12 the walk meets the settled 9 and adds nothing, as 12 follows its parent.
    for (const qint64 start : unplaced) {
        QList<qint64> path;
        QSet<qint64> onPath;
        qint64 id = start;
        while (!settled.contains(id)) {
            path.append(id);
            onPath.insert(id);
            const qint64 parent = parentOf.value(id);
            if (!parentOf.contains(parent)) {
                roots.append(id);
                break;
            }
            if (onPath.contains(parent)) {
                // The root is the item where the circle was entered, which need not be the start:
                // from 3 below 5 in a circle of 5 and 7, it is 5, and 3 stays below it.
                roots.append(parent);
                break;
            }
            id = parent;
        }
        // Settled after the walk, so that inside the loop settled means an earlier walk and onPath
        // means this one.
        for (const qint64 passed : path)
            settled.insert(passed);
    }
    if (roots.isEmpty())
        return roots;
    store::Transaction transaction(data.dbMain.db());
    // Only Parent changes; an item keeps its Sort and takes its place among the top-level items by
    // it.
    for (const qint64 root : roots)
        data.tbNote.update(root, {{QStringLiteral("Parent"), TopLevel}});
    transaction.commit();
    return roots;
}

QList<NoteNode> loadChildren(TdatMain& data, qint64 parent) {
    QList<NoteNode> nodes;
    for (const store::QueryRow& row : run(data, ChildrenSql, QStringLiteral(":Parent"), parent)) {
        // hasChildren costs one more small query per child; it lets the outline show an expander
        // without loading the next level.
        const qint64 id = row.value(QStringLiteral("Id")).toLongLong();
        nodes << NoteNode{id, row.value(QStringLiteral("Icon")).toInt(), row.value(QStringLiteral("Name")).toString(),
                          hasChildren(data, id)};
    }
    return nodes;
}

bool hasChildren(TdatMain& data, qint64 id) {
    // Exists yields one row even when there are no children, so first() has a row to return.
    return run(data, HasChildrenSql, QStringLiteral(":Id"), id).first().value(QStringLiteral("HasChildren")).toInt() !=
           0;
}

int nextSort(TdatMain& data, qint64 parent) {
    // Max of no rows is null, which counts as 0.
    return run(data, LastSortSql, QStringLiteral(":Parent"), parent).first().value(QStringLiteral("LastSort")).toInt() +
           1;
}

std::optional<Note> loadNote(TdatMain& data, qint64 id) {
    const std::optional<store::Record> row = data.tbNote.byId(id);
    if (!row)
        return std::nullopt;
    return fromRecord(*row);
}

// Reads tempNote directly, so a working copy must exist. An empty body comes back as an empty
// array, which is not the same as nullopt for a missing row.
std::optional<QByteArray> noteText(TdatMain& data, qint64 id) {
    const QList<store::QueryRow> rows = run(data, TextSql, QStringLiteral(":Id"), id);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(QStringLiteral("Text")).toByteArray();
}

qint64 appendNote(TdatMain& data, qint64 parent, const QString& name) {
    // The transaction holds the reading of the largest Sort and the append that uses it together.
    store::Transaction transaction(data.dbMain.db());
    const qint64 id = data.tbNote.append({{QStringLiteral("Icon"), 0},
                                          {QStringLiteral("Sort"), nextSort(data, parent)},
                                          {QStringLiteral("Parent"), parent},
                                          {QStringLiteral("Name"), name.left(NameLength)},
                                          {QStringLiteral("Text"), QByteArray()}});
    transaction.commit();
    return id;
}

void renameNote(TdatMain& data, qint64 id, const QString& name) {
    data.tbNote.update(id, {{QStringLiteral("Name"), name.left(NameLength)}});
}

void setNoteIcon(TdatMain& data, qint64 id, int icon) {
    data.tbNote.update(id, {{QStringLiteral("Icon"), icon}});
}

std::optional<int> noteIcon(TdatMain& data, qint64 id) {
    const QList<store::QueryRow> rows = run(data, IconSql, QStringLiteral(":Id"), id);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(QStringLiteral("Icon")).toInt();
}

bool writeNoteText(TdatMain& data, qint64 id, const QByteArray& text, int icon) {
    // Reading the icon serves as a cheap test that the row exists, without fetching its body.
    if (!noteIcon(data, id))
        return false;
    data.tbNote.update(id, {{QStringLiteral("Text"), text}, {QStringLiteral("Icon"), icon}});
    return true;
}

void saveNotebookCopy(TdatMain& data, const std::optional<NoteBody>& body) {
    try {
        // commitNotebookCopy opens its own transaction inside this one; nothing is final until the
        // commit at the end of this block.
        store::Transaction transaction(data.dbMain.db());
        commitNotebookCopy(data);
        // The body goes straight into Note once the copy's changes are there, so a long note is written once rather
        // than into the copy and again into Note. An item deleted in the copy is gone by now, and the write changes
        // nothing.
        if (body) {
            // Made after the copy's commit, because the index has by then learnt the body the copy
            // held, and that is the old text this second update must start from.
            NoteIndexUpdate index(data, {body->id});
            data.tbNote.update(body->id, {{QStringLiteral("Text"), body->text}, {QStringLiteral("Icon"), body->icon}});
            index.apply();
        }
        // Comes last, so that the new copy starts from a Note that already holds the body.
        beginNotebookCopy(data);
        transaction.commit();
    } catch (const store::StoreError&) {
        // The rollback brought the copy back; the table object goes on working in it.
        data.ResumeWorkingCopy(data.tbNote, CopyTable);
        throw;
    }
}

void deleteNoteSubtree(TdatMain& data, qint64 id) {
    store::Transaction transaction(data.dbMain.db());
    deleteBelow(data, id);
    transaction.commit();
}

void seedNotebook(TdatMain& data) {
    struct Seed {
        int icon, sort;
        const char* name;
    };
    // The Sorts skip 4, which does no harm since they only give an order; the next top-level item
    // gets 7.
    for (const Seed& s : {Seed{9, 1, "Notes..."}, Seed{1, 2, "Documents"}, Seed{4, 3, "Pictures"}, Seed{5, 5, "Musics"},
                          Seed{16, 6, "Others"}})
        data.tbNote.append({{QStringLiteral("Icon"), s.icon},
                            {QStringLiteral("Sort"), s.sort},
                            {QStringLiteral("Parent"), TopLevel},
                            {QStringLiteral("Name"), QString::fromLatin1(s.name)}});
}

} // namespace notebook
