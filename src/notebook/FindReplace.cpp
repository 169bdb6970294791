/*
 * Builds the find or replace dialog and carries out its commands on the editor. Each search starts
 * from the editor's text cursor and selects what it finds, so the selection itself carries the
 * state from one step to the next: a replacement types over it through the insert callback and
 * then sets the cursor for the search that follows. The search text is kept apart from the dialog,
 * but the other options and the replacement text live only in its controls, so a search needs a
 * dialog that has been built.
 */
#include "FindReplace.h"

#include "skin/SkMessage.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>

using skin::MessageButtons;
using skin::MessageKind;

namespace notebook {

TFindReplace::TFindReplace(QWidget* owner, QTextEdit* editor, InsertText insert)
    : QObject(owner), owner_(owner), editor_(editor), insert_(std::move(insert)) {}

void TFindReplace::open(bool replace) {
    editor_->setFocus();
    // One dialog serves one mode, so a change of mode deletes it, and its controls with it. The
    // pointer is cleared so that the next test builds the other kind.
    if (dialog_ && replaces_ != replace) {
        delete dialog_;
        dialog_ = nullptr;
    }
    if (!dialog_)
        buildDialog(replace);
    const QTextCursor cursor = editor_->textCursor();
    // Setting the text fires textChanged, which also stores it in findText_. Without a selection
    // the field keeps what it held.
    if (cursor.hasSelection())
        controls_.editFind->setText(firstLine(cursor.selectedText()));
    dialog_->show();
    dialog_->raise();
}

void TFindReplace::buildDialog(bool replace) {
    replaces_ = replace;
    dialog_ = new QDialog(owner_);
    dialog_->setObjectName(replace ? QStringLiteral("dlgReplace") : QStringLiteral("dlgFind"));
    dialog_->setWindowTitle(replace ? QStringLiteral("Tessaly - Replace") : QStringLiteral("Tessaly - Find"));
    dialog_->setModal(false);
    auto* grid = new QGridLayout(dialog_);
    // Clears the pointers to the controls of a deleted dialog. editReplace stays null in a find
    // dialog, and replaceFound() tests for that.
    controls_ = Controls{};
    const auto labelled = [&](const QString& caption, const char* name, int row) {
        auto* edit = new QLineEdit(dialog_);
        edit->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(caption, dialog_);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    controls_.editFind = labelled(QStringLiteral("Fi&nd what:"), "editFindText", 0);
    controls_.editFind->setText(findText_);
    if (replace)
        controls_.editReplace = labelled(QStringLiteral("Re&place with:"), "editReplaceText", 1);
    controls_.chkMatchCase = new QCheckBox(QStringLiteral("Match &case"), dialog_);
    controls_.chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    controls_.chkWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), dialog_);
    controls_.chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    auto* rbUp = new QRadioButton(QStringLiteral("&Up"), dialog_);
    rbUp->setObjectName(QStringLiteral("rbUp"));
    controls_.rbDown = new QRadioButton(QStringLiteral("&Down"), dialog_);
    controls_.rbDown->setObjectName(QStringLiteral("rbDown"));
    controls_.rbDown->setChecked(true);
    grid->addWidget(controls_.chkMatchCase, 2, 0, 1, 2);
    grid->addWidget(controls_.chkWholeWord, 3, 0, 1, 2);
    grid->addWidget(rbUp, 4, 0);
    grid->addWidget(controls_.rbDown, 4, 1);
    // Typing and open() both come through here, so findText_ is current when the dialog is deleted
    // and can fill the next one.
    connect(controls_.editFind, &QLineEdit::textChanged, this, [this](const QString& text) { findText_ = text; });

    const auto addCommand = [&](const QString& caption, const char* name, int row) {
        auto* button = new QPushButton(caption, dialog_);
        button->setObjectName(QString::fromLatin1(name));
        // Buttons in a QDialog are auto-default unless told otherwise, and one with the focus
        // would then take Enter away from Find Next.
        button->setAutoDefault(false);
        grid->addWidget(button, row, 2);
        return button;
    };
    QPushButton* find = addCommand(QStringLiteral("&Find Next"), "btnFindNext", 0);
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, [this] {
        if (!searchOnce())
            showNotFound();
    });
    if (replace) {
        connect(addCommand(QStringLiteral("&Replace"), "btnReplaceOne", 1), &QPushButton::clicked, this,
                &TFindReplace::replaceOnce);
        connect(addCommand(QStringLiteral("Replace &All"), "btnReplaceAll", 2), &QPushButton::clicked, this,
                &TFindReplace::replaceAll);
    }
    // Closing only hides the dialog. Its controls stay alive, so findNext() can still read the
    // options from them.
    connect(addCommand(QStringLiteral("Cancel"), "btnCancel", replace ? 3 : 1), &QPushButton::clicked, dialog_,
            &QDialog::close);
}

void TFindReplace::findNext() {
    // options() reads the controls, so there must be a dialog, though it may be hidden.
    if (dialog_ && !findText_.isEmpty()) {
        if (!searchOnce())
            showNotFound();
        return;
    }
    open(false);
}

SearchOptions TFindReplace::options() const {
    return {findText_, controls_.chkMatchCase->isChecked(), controls_.chkWholeWord->isChecked(),
            controls_.rbDown->isChecked()};
}

bool TFindReplace::searchOnce() {
    const QTextCursor found = findMatch(*editor_->document(), editor_->textCursor(), options());
    // On failure the editor's cursor and selection stay as they were.
    if (found.isNull())
        return false;
    editor_->setTextCursor(found);
    return true;
}

// Replaces only a selection that matches the search text, and leaves any other selection
// untouched. The result lets replaceAll() count the replacement.
bool TFindReplace::replaceSelection() {
    if (!selectsMatch(editor_->textCursor(), findText_))
        return false;
    replaceFound();
    return true;
}

// Expects the match to be selected already; the callers make sure of it.
void TFindReplace::replaceFound() {
    QTextCursor cursor = editor_->textCursor();
    // Read before the insertion, which changes the cursor's selection.
    const int start = cursor.selectionStart();
    insert_(cursor, controls_.editReplace ? controls_.editReplace->text() : QString());
    editor_->setTextCursor(afterReplacement(cursor, start, controls_.rbDown->isChecked()));
}

// The search follows whether or not something was replaced: with no match selected, the first
// click only finds one and the second replaces it.
void TFindReplace::replaceOnce() {
    replaceSelection();
    if (!searchOnce())
        showNotFound();
}

// A match already selected counts first: with one selected and two more found, count goes from 1
// to 3. The loop ends only when a search fails, so replaceFound() must leave the cursor beyond the
// new text, or replacing "a" with "aa" would keep finding its own result.
void TFindReplace::replaceAll() {
    int count = replaceSelection() ? 1 : 0;
    while (searchOnce()) {
        replaceFound();
        ++count;
    }
    skin::skMessage.MessageDlg(QStringLiteral("There were %1 replacements.").arg(count), MessageKind::Information,
                               MessageButtons::Ok);
}

void TFindReplace::showNotFound() {
    skin::skMessage.MessageDlg(QStringLiteral("Search string \"") + findText_ + QStringLiteral("\" not found."),
                               MessageKind::Information, MessageButtons::Ok);
}

} // namespace notebook
