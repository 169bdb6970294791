#pragma once

// The note editor's find and replace: the dialog (non-modal, one at a time, made anew when the user switches between
// find and replace) and the commands that search the editor's text with it. The find text outlives the dialog, so
// "Find next" goes on after the dialog is closed and a new dialog starts with it.

#include "TextSearch.h"

#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QDialog;
class QLineEdit;
class QRadioButton;
class QTextCursor;
class QTextEdit;
class QWidget;

namespace notebook {

class TFindReplace : public QObject {
    Q_OBJECT
public:
    // How a replacement is typed into the text: the editor names it on its undo list.
    using InsertText = std::function<void(QTextCursor& cursor, const QString& text)>;

    // The dialogs belong to owner (the editor's widget) and search editor.
    TFindReplace(QWidget* owner, QTextEdit* editor, InsertText insert);

    // Opens the find (or the replace) dialog, looking for the selection's first line when there is a selection.
    void open(bool replace);
    // Finds the find text again, or opens the find dialog when there is nothing to find.
    void findNext();
    // The find or replace dialog while it is open, else nullptr.
    QDialog* dialog() const { return dialog_; }

private:
    struct Controls {
        QLineEdit* editFind = nullptr;
        QLineEdit* editReplace = nullptr;
        QCheckBox* chkMatchCase = nullptr;
        QCheckBox* chkWholeWord = nullptr;
        QRadioButton* rbDown = nullptr;
    };

    void buildDialog(bool replace);
    SearchOptions options() const;
    bool searchOnce();
    bool replaceSelection();
    void replaceFound();
    void replaceOnce();
    void replaceAll();
    void showNotFound();

    QWidget* owner_;
    QTextEdit* editor_;
    InsertText insert_;
    QDialog* dialog_ = nullptr;
    bool replaces_ = false;
    Controls controls_;
    QString findText_;
};

} // namespace notebook
