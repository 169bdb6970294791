#pragma once

#include "NoteFiles.h"
#include "NoteStore.h"
#include "skin/Page.h"
#include "store/SearchIndex.h"

#include <optional>

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace notebook {
class TNoteEditor;
}

// The notebook page: the outline of the user's notes on the left, the editor of the selected note on the right. All
// editing goes to the working copy tempNote; the user's changes reach Note when saved, or when the user agrees at
// exit. The outline is loaded lazily: the top level at start, a node's children each time it is expanded.
//
// The outline's menu popOutline holds the actions "Addnode1", "Addsubnode1", "Deletenode1", "Changeicon1",
// "Renamenode1" and "Fullscreen1".
class TfNotebook : public skin::Page {
    Q_OBJECT
public:
    explicit TfNotebook(QWidget* parent);
    ~TfNotebook() override;

    // Called once after the page is made: the editor's defaults, a fresh working copy and the top level.
    void OpenNotebookPage();
    // Called once the main window shows: when the last run ended without settling the working copy and left changes
    // in it, asks whether to keep them as unsaved changes or drop them.
    void OfferLeftOverChanges();
    // Called at program exit: settles the working copy, asking whether to save when it holds changes.
    void CloseNotebookPage();

    void ReloadNoteTree();
    // Fills the top level (nullptr) or the children of a node.
    void LoadNoteChildren(QTreeWidgetItem* node);
    void AddNoteItem(QTreeWidgetItem* node);
    void AddNoteSubItem(QTreeWidgetItem* node);
    void DeleteNoteItem(QTreeWidgetItem* node);
    void RenameNoteItem(qint64 id, const QString& name);
    void ChangeNoteIcon();
    void SaveNotebook();
    void LoadNoteText(qint64 id);
    void StoreNoteText(qint64 id);
    void ToggleFullScreen();
    // Replace the editor's document with a file's, and write it to a file, in the types of the dialogs' lists.
    void ImportNote();
    void ExportNote();

    bool notebookModified() const { return notebookModified_; }
    bool isFullScreen() const { return fullScreen_; }
    notebook::TNoteEditor* editor() const { return editor_; }
    // Selects a note, opening the items above it, and in its text the first match of the terms, scrolled into view;
    // false when the outline has no such note.
    bool ShowNote(qint64 id, const QList<store::SearchTerm>& terms);
    // Stores the shown note's unsaved text into the working copy now rather than a moment after typing stops.
    void StoreShownNote();
    // The Id the selected node stands for, or -1 without a selection.
    qint64 selectedId() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createOutline();
    void createEditor();
    void createButtons();
    void createMenu();
    QAction* addCommand(const char* name, const QString& caption, void (TfNotebook::*handler)());

    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, qint64 id, int icon, const QString& name, bool hasChildren);
    QTreeWidgetItem* childById(QTreeWidgetItem* node, qint64 id) const;
    void removeChildNodes(QTreeWidgetItem* node);
    void selectAndEdit(QTreeWidgetItem* node);
    void setNotebookModified(bool modified);
    std::optional<notebook::NoteBody> pendingBody(qint64 id);
    void updateNodeButtons();

    void tvOutlineChange(QTreeWidgetItem* current);
    void tvOutlineExpanding(QTreeWidgetItem* node);
    void tvOutlineCollapsing(QTreeWidgetItem* node);
    void tvOutlineEdited(QTreeWidgetItem* node, int column);
    void editorContentChanged();
    void btnAddClick();
    void btnAddSubClick();
    void btnDeleteClick();
    void RenameNodeClick();
    void createConvertPanel();
    void showConvertProgress(int percent);
    void setConverting(bool converting);
    void finishCaptionEditing();
    void placeUnreachableNotes();

    QWidget* titleOutline = nullptr;
    QWidget* palOutline = nullptr;
    QTreeWidget* tvOutline = nullptr;
    QWidget* titleNoteBook = nullptr;
    QWidget* palNotebook = nullptr;
    notebook::TNoteEditor* editor_ = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnAddSub = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnFullScreen = nullptr;
    QMenu* popOutline = nullptr;
    QAction* Fullscreen1 = nullptr;
    QList<QAction*> nodeCommands_; // the menu commands that act on the selected node
    QFrame* palConvert = nullptr;
    QLabel* constConvert = nullptr;
    QProgressBar* prgConvert = nullptr;
    QList<notebook::FileType> importTypes_;
    QList<notebook::FileType> exportTypes_;

    bool notebookModified_ = false;
    bool settled_ = false;             // the working copy was committed or dropped at exit; nothing writes any more
    bool unreachableReported_ = false; // notes of a damaged outline were placed at the top level and the user told
    bool converting_ = false;
    notebook::CancelFlag cancelImport_{false}; // Esc during an import
    bool leftOverOffered_ = true;              // false while changes left by an earlier run wait for the user's answer
    bool fullScreen_ = false;
    QTimer* storeTimer_ = nullptr; // stores the shown note into the working copy a moment after typing stops
    qint64 shownId_ = -1;          // the note the editor shows
};
