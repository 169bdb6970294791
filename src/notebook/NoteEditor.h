#pragma once

// The notebook's rich-text editor: the toolbar, the editor of one note's body and its scroll bars, filling the page's
// editor panel. The page reads and writes the bodies (Note.Text of the working copy); the editor loads one body,
// gives it back in the note format, and keeps the modified flag.

#include "formats/StyleSheet.h"

#include <QByteArray>
#include <QStringList>
#include <QTextCharFormat>
#include <QWidget>

class QAction;
class QComboBox;
class QDialog;
class QKeyEvent;
class QScrollBar;
class QLineEdit;
class QMenu;
class QTextDocument;
class QTextEdit;
class QToolButton;

namespace notebook {

class TFindReplace;

class TNoteEditor : public QWidget {
    Q_OBJECT
public:
    // Fills palNotebook (433x265) with the toolbar palEditTool and the editor rvNotebook.
    explicit TNoteEditor(QWidget* palNotebook);

    // The defaults of a newly opened page: font, size and the colour swatches of the toolbar.
    void setEditorDefaults();
    // What the caret types in after loading: the toolbar's style, as when a note is opened, or the style of the text
    // it stands in, as after an import (which the toolbar then shows).
    enum class CaretStyle { Toolbar, OfText };
    // Shows a note's body (empty bytes: an empty note) as the page's LoadNoteText does after reading the row: the
    // caret at the start in the given style, the undo history cleared, the modified flag off.
    void loadNote(const QByteArray& text, CaretStyle caretStyle = CaretStyle::Toolbar);
    // The whole document in the note format.
    QByteArray noteText() const;
    bool isModified() const;
    void setModified(bool modified);
    QTextEdit* editor() const;

    // The style sheet of the note being edited, with the styles the commands appended.
    const formats::StyleSheet& styleSheet() const { return styles_; }
    QMenu* contextMenu() const { return popEditor_; }
    // The find or replace dialog while it is open, else nullptr.
    QDialog* searchDialog() const;

signals:
    // The user changed the document.
    void contentChanged();
    // A command of the editor asks the page to switch full screen on or off.
    void fullScreenRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar(QWidget* palEditTool);
    QToolButton* addButton(QWidget* bar, const char* name, int left, int top, const QString& hint, int glyph);
    void buildFontLists(QWidget* palEditTool);
    void buildScrollBars();
    void buildMenu();
    QAction* addMenuItem(const QString& caption, const QKeySequence& shortcut, int glyph);

    // Commands.
    void btnSelectallClick();
    void btnUndoClick();
    void btnRedoClick();
    void notAvailable();
    void cbFontActivated(int index);
    void cbFontsizeChanged(const QString& text);
    void alignClick(QToolButton* button);
    void btnColorClick();
    void btnBackColorClick();
    void btnBGColorClick();
    void btnPBGColorClick();

    // Conversions of the selection, or of the caret's style without one.
    void applyTextConversion(formats::TextConversion conversion, formats::NoteColor chosen = formats::Black);
    void applyParaConversion(formats::ParaConversion conversion, formats::NoteColor chosen = formats::Transparent);
    formats::TextToolbar textToolbar(formats::NoteColor chosen) const;
    formats::TextStyle caretTextStyle() const;
    int textStyleNumber(const QTextCharFormat& format);
    int caretParaStyle() const;
    QTextCharFormat styledFormat(int number, const QTextCharFormat& old) const;

    // Reactions to the editor.
    void editorContentChanged();
    void editorSelectionChanged();
    void updateStyleControls();
    void updateUndoRedo();
    void undoCommandAdded();
    void paintSwatches();
    bool editorKeyPress(QKeyEvent* key);
    void syncEditorScrollBars();
    QTextDocument* freshDocument() const;
    void showDocument(QTextDocument* document);
    void placeEditor();

    QTextEdit* rvNotebook_ = nullptr;
    QMenu* popEditor_ = nullptr;
    QToolButton* btnCut_ = nullptr;
    QToolButton* btnCopy_ = nullptr;
    QToolButton* btnUndo_ = nullptr;
    QToolButton* btnRedo_ = nullptr;
    QToolButton* btnBold_ = nullptr;
    QToolButton* btnItalic_ = nullptr;
    QToolButton* btnUnderline_ = nullptr;
    QToolButton* btnLeft_ = nullptr;
    QToolButton* btnCenter_ = nullptr;
    QToolButton* btnRight_ = nullptr;
    QToolButton* btnColor_ = nullptr;
    QToolButton* btnBackColor_ = nullptr;
    QScrollBar* scrollbarV_ = nullptr;
    QScrollBar* scrollbarH_ = nullptr;
    QComboBox* cbFont_ = nullptr;
    QComboBox* cbFontsize_ = nullptr;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    QAction* cutItem_ = nullptr;
    QAction* copyItem_ = nullptr;

    formats::StyleSheet styles_ = formats::defaultStyleSheet();
    QString currentFontName_ = QStringLiteral("Arial");
    int currentFontSize_ = 10;
    formats::NoteColor textSwatch_ = formats::Green;
    formats::NoteColor backSwatch_ = formats::Transparent;
    bool updatingStyleControls_ = false;
    bool loading_ = false;

    // The names of the actions on the document's undo stack and redo stack, last done first for undo.
    QStringList undoNames_;
    QStringList redoNames_;
    QString pendingAction_;

    TFindReplace* finder_ = nullptr;
};

} // namespace notebook
