#include "sfrm_ContactEdit.h"

// Placeholder until the editor is built; replaced as a whole.
TsfrmContactEdit::TsfrmContactEdit(QWidget* parent, const QString&) : FormDialog(parent) {}
qint64 TsfrmContactEdit::AddContact(qint64) {
    return -1;
}
qint64 TsfrmContactEdit::EditContact(qint64) {
    return -1;
}
void TsfrmContactEdit::FillGroupAndIconLists(qint64, int) {}
bool TsfrmContactEdit::ValidateContact() {
    return false;
}
void TsfrmContactEdit::SaveContact() {}
void TsfrmContactEdit::SaveSimilar() {}
void TsfrmContactEdit::ShowRelationSlot(qint64, const QString&, int) {}
bool TsfrmContactEdit::FormKeyPress(QKeyEvent*) {
    return false;
}
void TsfrmContactEdit::FormClose() {}
