#pragma once

// Notes to and from files: the notebook's own format, RTF, and the converters after them (HTML, Markdown and plain
// text through QTextDocument, OpenDocument Text written by Qt, and LibreOffice's formats when it is installed).
// No widgets: the page shows the dialogs and the progress, these functions do the work.

#include "formats/NoteDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace notebook {

enum class FileKind { Own, Rtf, Html, Markdown, PlainText, Odt, Office };

struct FileType {
    QString description;  // "Rich text format"
    QStringList patterns; // "*.rtf"
    FileKind kind = FileKind::Own;
    QString officeFormat; // what LibreOffice converts to for Office: "docx", "doc"

    // "Rich text format(*.rtf)", as the file dialogs list it.
    QString filter() const;
};

// The two fixed types and the converters after them, in the order of the dialogs' type lists.
QList<FileType> importFileTypes();
QList<FileType> exportFileTypes();
// The types as one filter text of the file dialogs, and the index (from 1) of the type a filter names.
QString dialogFilter(const QList<FileType>& types);
int typeIndexOfFilter(const QList<FileType>& types, const QString& filter);
// The type whose patterns match the file's name (0 when none does), as --convert chooses it.
int typeIndexOfFile(const QList<FileType>& types, const QString& path);

// LibreOffice's program, or an empty text when it is not installed. Tests set their own answer.
QString officeProgram();
void setOfficeProgramLookup(std::function<QString()> lookup);

// Reports progress in percent (0..100) and lets the window process its events; called often during long work.
using Progress = std::function<void(int percent)>;

// Set from the window's thread to ask an import to stop; the import then ends soon, as cancelled.
using CancelFlag = std::atomic<bool>;

struct ImportResult {
    formats::NoteDocument document; // what was read; an empty note unless ok
    bool ok = false;
    bool cancelled = false;
    QString errorText;   // why not, for the user
    QStringList remarks; // what the reading had to decide or change, for the user: the encoding, flattened nesting
};

// Reads the file on a thread of its own while the caller's progress keeps the window alive (with a progress; without
// one, on the caller's thread). Plain text, HTML and Markdown are read as UTF-8 or by their byte-order mark (UTF-8,
// UTF-16, UTF-32), and as Windows-1252 when they are not valid UTF-8, which the remarks then say. Their pictures
// are looked for beside the file; the remarks name those that could not be found.
ImportResult importNoteFile(const QString& path, const FileType& type, const Progress& progress = {},
                            const CancelFlag* cancel = nullptr);
// Writes the file whole or leaves what was there; false with the reason in errorText when it could not. Markdown
// holds no pictures: they are written as files into the folder "NAME_files" beside "NAME.md", which the text links
// to. OpenDocument text gets the note's fonts and page colour.
bool exportNoteFile(const formats::NoteDocument& document, const QString& path, const FileType& type,
                    QString& errorText, const Progress& progress = {});

// Converts a note file to another type, each taken from its file's name, as `tessaly --convert IN OUT` does. False
// with one line for the user in errorLine when the input cannot be read whole or the output cannot be written; the
// output is then left as it was. The import's remarks, one line each, go to remarkLines when given.
bool convertNoteFile(const QString& input, const QString& output, QString& errorLine,
                     QStringList* remarkLines = nullptr);

} // namespace notebook
