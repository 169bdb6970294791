#include "ContactCard.h"

// Placeholder until the card is built; replaced as a whole.
namespace contacts {

TContactCard::TContactCard(QWidget* palDetail) : QWidget(palDetail) {}
void TContactCard::ShowContactCard(qint64) {}
void TContactCard::ShowBiorhythmBars(const QDate&) {}
qint64 TContactCard::shownId() const {
    return -1;
}
QLabel* TContactCard::selectedItem() const {
    return nullptr;
}
bool TContactCard::takesWheel() const {
    return false;
}
void TContactCard::wheelScroll(int) {}

} // namespace contacts
