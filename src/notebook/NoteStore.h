#pragma once

// The notebook's record and query layer: every SQL text the notebook runs on Note and its working copy tempNote, and
// the writers of its rows. No widgets here. While the page is open every read and write goes to the working copy;
// errors of the store are thrown as store::StoreError.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TdatMain;

namespace notebook {

constexpr qint64 TopLevel = -1; // the Parent of a top-level item
constexpr int IconCount = 24;   // pictures of the outline image list
constexpr int NameLength = 256;

// One row of Note.
struct Note {
    qint64 id = 0;
    int icon = 0;
    int sort = 0;
    qint64 parent = TopLevel;
    QString name;
    QByteArray text;
};

// What the outline shows of an item.
struct NoteNode {
    qint64 id = 0;
    int icon = 0;
    QString name;
    bool hasChildren = false;
};

// The working copy of Note ("tempNote"). Beginning replaces a copy left over from an earlier run.
void beginNotebookCopy(TdatMain& data);
// True when a run that ended without settling its copy (a crash, a kill, a power cut) left changes in it.
bool notebookCopyLeftOver(TdatMain& data);
// Works on in the copy left over, its changes kept as unsaved ones.
void resumeNotebookCopy(TdatMain& data);
void commitNotebookCopy(TdatMain& data);
void discardNotebookCopy(TdatMain& data);

// Items the outline cannot reach from the top level, because their parent links run in a circle or end at an item
// that is not there (a damaged file), become top-level items of the working copy: one item of each circle, and each
// item whose parent is missing; the items below them follow. Returns their Ids, none for a sound notebook.
QList<qint64> placeUnreachableNotes(TdatMain& data);

// The items below a parent (TopLevel for the top level) in Sort order, each with whether it has children.
QList<NoteNode> loadChildren(TdatMain& data, qint64 parent);
bool hasChildren(TdatMain& data, qint64 id);
// The Sort a new last item below that parent gets: the largest Sort among its children plus 1.
int nextSort(TdatMain& data, qint64 parent);
std::optional<Note> loadNote(TdatMain& data, qint64 id);
// The body of an item; nothing when there is no such row.
std::optional<QByteArray> noteText(TdatMain& data, qint64 id);

// Appends an item with icon 0 and an empty body as the last child of that parent; returns its Id.
qint64 appendNote(TdatMain& data, qint64 parent, const QString& name);
// The name is stored as given, cut to NameLength characters.
void renameNote(TdatMain& data, qint64 id, const QString& name);
void setNoteIcon(TdatMain& data, qint64 id, int icon);
// The icon of an item, read without its body; nothing when there is no such row.
std::optional<int> noteIcon(TdatMain& data, qint64 id);
// Writes the body and the icon of an item; false when there is no such row (nothing is written then).
bool writeNoteText(TdatMain& data, qint64 id, const QByteArray& text, int icon);

// A body waiting to be written with the next save.
struct NoteBody {
    qint64 id = 0;
    QByteArray text;
    int icon = 0;
};
// Writes the body when given, moves every change of the working copy into Note and begins a fresh copy, all in one
// transaction: the disk is waited for once. On an error nothing has changed and the copy is still the one in use.
void saveNotebookCopy(TdatMain& data, const std::optional<NoteBody>& body);
// Deletes the item and every item below it, children before their parents, in one transaction.
void deleteNoteSubtree(TdatMain& data, qint64 id);

// The top-level items of a new personal database.
void seedNotebook(TdatMain& data);

} // namespace notebook
