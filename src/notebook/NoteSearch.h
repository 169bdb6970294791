#pragma once

// The notebook's part of the search (store/SearchIndex.h): what the index holds of a note, made from its body in the
// note format; the notes of the working copy, found before they are saved; and what the search shows of a note.
// No widgets here.

#include "store/SearchIndex.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TdatMain;

namespace notebook {

// The name and the body as plain text. A body the note format cannot read is indexed by what could be read of it.
store::NoteSearchText noteSearchText(const QString& name, const QByteArray& text);

// What the index is to learn of the notes a save changes: each changed note as it stands in Note, read before the
// save writes, and put into the index in the save's transaction once it has.
class NoteIndexUpdate {
public:
    // Reads what the index holds of these notes now (only notes the index has already taken in).
    NoteIndexUpdate(TdatMain& data, const QList<qint64>& ids);
    // Puts what Note holds of them now, or takes out the notes that are gone.
    void apply();

private:
    TdatMain& data_;
    QList<QPair<qint64, std::optional<store::NoteSearchText>>> before_;
};

// The Ids the working copy changed (deleted ones too).
QList<qint64> changedNoteIds(TdatMain& data);

// The notes the working copy changed, as it holds them.
QList<store::NoteDraft> noteDrafts(TdatMain& data);

// What the search shows of a note: its name, its body as plain text and its path in the outline, read through the
// working copy.
std::optional<store::SearchShown> noteShown(TdatMain& data, qint64 id);
// The Ids of the items above a note, from the top level down.
QList<qint64> notePathIds(TdatMain& data, qint64 id);

} // namespace notebook
