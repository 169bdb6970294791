#pragma once

// The notebook's rich-text editor: the toolbar, the editor of one note's body and its scroll bars, filling the page's
// editor panel. The page reads and writes the bodies (Note.Text of the working copy); the editor loads one body,
// gives it back in the note format, and keeps the modified flag.

#include <QByteArray>
#include <QWidget>

class QTextEdit;

namespace notebook {

class TNoteEditor : public QWidget {
    Q_OBJECT
public:
    // Fills palNotebook (433x265) with the toolbar palEditTool and the editor rvNotebook.
    explicit TNoteEditor(QWidget* palNotebook);

    // The defaults of a newly opened page: font, size and the colour swatches of the toolbar.
    void setEditorDefaults();
    // Shows a note's body (empty bytes: an empty note) as the page's LoadNoteText does after reading the row: the
    // toolbar's style at the caret, the undo history cleared, the modified flag off.
    void loadNote(const QByteArray& text);
    // The whole document in the note format.
    QByteArray noteText() const;
    bool isModified() const;
    void setModified(bool modified);
    QTextEdit* editor() const;

signals:
    // The user changed the document.
    void contentChanged();
    // A command of the editor asks the page to switch full screen on or off.
    void fullScreenRequested();
};

} // namespace notebook
