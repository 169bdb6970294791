/*
 * Turns notes into what the search index and the search results need. A save puts its writes
 * between the two halves of NoteIndexUpdate: the constructor reads the old texts from Note, and
 * apply reads the same Ids again and hands the index both states. Changes not yet saved are read
 * from tempNote_changes as drafts. Names, bodies and outline paths for a search hit come through
 * the working copy while it is in use, and from Note otherwise.
 */
#include "NoteSearch.h"

#include "NoteStore.h"

#include "formats/NoteDocument.h"
#include "formats/NoteFormat.h"
#include "store/Data.h"

#include <QSet>

namespace notebook {

namespace {

// Reads Note itself, never the copy. No row gives nullopt, which lets apply tell a deleted note
// from one with an empty body.
std::optional<store::NoteSearchText> savedText(store::SqlDatabase& db, qint64 id) {
    store::SqlStatement s = db.prepare(QStringLiteral("SELECT Name, Text FROM Note WHERE Id = ?1"));
    s.bind(1, id);
    if (!s.step())
        return std::nullopt;
    return noteSearchText(s.textValue(0), s.value(1).toByteArray());
}

// The notebook page works in its copy once it is open; before (its tab not yet shown) and after, in Note.
bool copyInUse(TdatMain& data) {
    return data.tbNote.isOpen() && data.tbNote.isBoundToCopy();
}

QString briefTable(TdatMain& data) {
    return copyInUse(data) ? QStringLiteral("tempNote_brief") : QStringLiteral("Note");
}

} // namespace

store::NoteSearchText noteSearchText(const QString& name, const QByteArray& text) {
    if (text.isEmpty())
        return {name, {}};
    return {name, formats::plainText(formats::readNote(text).document)};
}

NoteIndexUpdate::NoteIndexUpdate(TdatMain& data, const QList<qint64>& ids) : data_(data) {
    store::SqlDatabase& db = data.dbMain.db();
    QSet<qint64> seen;
    for (const qint64 id : ids) {
        // An Id given twice is read once, so the index is not told of the same old text two times.
        if (seen.contains(id) || !store::noteIndexed(db, id))
            continue;
        seen.insert(id);
        before_.append({id, savedText(db, id)});
    }
}

void NoteIndexUpdate::apply() {
    store::SqlDatabase& db = data_.dbMain.db();
    for (const auto& [id, before] : before_) {
        // Old and new state decide together: a row now means put, with the old text (if there was
        // one) passed along; a row only before means remove; a row at neither time means nothing
        // to do.
        const std::optional<store::NoteSearchText> now = savedText(db, id);
        if (now)
            store::putNote(db, id, before, *now);
        else if (before)
            store::removeNote(db, id, *before);
    }
}

QList<qint64> changedNoteIds(TdatMain& data) {
    QList<qint64> ids;
    store::SqlDatabase& db = data.dbMain.db();
    if (!db.hasTable(QStringLiteral("tempNote_changes")))
        return ids;
    store::SqlStatement s = db.prepare(QStringLiteral("SELECT Id FROM tempNote_changes"));
    while (s.step())
        ids.append(s.intValue(0));
    return ids;
}

QList<store::NoteDraft> noteDrafts(TdatMain& data) {
    QList<store::NoteDraft> drafts;
    store::SqlDatabase& db = data.dbMain.db();
    if (!copyInUse(data) || !db.hasTable(QStringLiteral("tempNote_changes")))
        return drafts;
    store::SqlStatement s = db.prepare(QStringLiteral("SELECT Id, wc_deleted, Name, Text FROM tempNote_changes"));
    while (s.step()) {
        // A deleted note's draft carries its Id and the flag alone; its name and body are not
        // converted.
        const bool deleted = s.intValue(1) != 0;
        drafts.append({s.intValue(0), deleted,
                       deleted ? store::NoteSearchText{} : noteSearchText(s.textValue(2), s.value(3).toByteArray())});
    }
    return drafts;
}

namespace {

struct Above {
    QString name;
    qint64 id = 0;
};

// The items above a note, from the top level down, read without their bodies.
QList<Above> itemsAbove(TdatMain& data, qint64 parent, qint64 id) {
    QList<Above> path;
    // Starting with the note itself ends the climb when parent links run in a circle: with 5 below
    // 7 and 7 below 5, the path of 5 is just 7.
    QSet<qint64> passed{id};
    store::SqlDatabase& db = data.dbMain.db();
    while (parent != TopLevel && !passed.contains(parent)) {
        passed.insert(parent);
        store::SqlStatement s =
            db.prepare(QStringLiteral("SELECT Name, Parent FROM %1 WHERE Id = ?1").arg(briefTable(data)));
        s.bind(1, parent);
        if (!s.step())
            break;
        // The climb goes upwards, so prepending leaves the top-level item first.
        path.prepend({s.textValue(0), parent});
        parent = s.intValue(1);
    }
    return path;
}

} // namespace

std::optional<store::SearchShown> noteShown(TdatMain& data, qint64 id) {
    const std::optional<Note> note = loadNote(data, id);
    if (!note)
        return std::nullopt;
    QStringList path;
    for (const Above& item : itemsAbove(data, note->parent, id))
        path << item.name;
    return store::SearchShown{note->name, noteSearchText(note->name, note->text).body,
                              path.join(QStringLiteral(" / "))};
}

QList<qint64> notePathIds(TdatMain& data, qint64 id) {
    store::SqlStatement s =
        data.dbMain.db().prepare(QStringLiteral("SELECT Parent FROM %1 WHERE Id = ?1").arg(briefTable(data)));
    s.bind(1, id);
    if (!s.step())
        return {};
    const qint64 parent = s.intValue(0);
    // Ends this read before itemsAbove runs its own statements.
    s.reset();
    QList<qint64> ids;
    for (const Above& item : itemsAbove(data, parent, id))
        ids << item.id;
    return ids;
}

} // namespace notebook
