#include "NoteEditor.h"

#include <QTextEdit>

// Placeholder until the editor is built; replaced as a whole.
namespace notebook {

TNoteEditor::TNoteEditor(QWidget* palNotebook) : QWidget(palNotebook) {}
void TNoteEditor::setEditorDefaults() {}
void TNoteEditor::loadNote(const QByteArray&) {}
QByteArray TNoteEditor::noteText() const {
    return {};
}
bool TNoteEditor::isModified() const {
    return false;
}
void TNoteEditor::setModified(bool) {}
QTextEdit* TNoteEditor::editor() const {
    return nullptr;
}

} // namespace notebook
