/*
 * Splits the painting of an entry in two: the classes here lay the ground and set the pen, then
 * call an ItemPainter for the content. The delegate does this for rows of the open list, the combo
 * box for its closed field. Both call their painter unchecked, so it must hold a function.
 */
#include "DrawnList.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace skin {

DrawnItemDelegate::DrawnItemDelegate(QObject* parent, int itemHeight, ItemPainter painter)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight), painter_(std::move(painter)) {}

void DrawnItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    p->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    // The painter may change pen, font or clip freely, since the surrounding save and restore keep
    // this from the next entry.
    painter_(*p, option.rect, index);
    p->restore();
}

QSize DrawnItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), itemHeight_};
}

DrawnComboBox::DrawnComboBox(QWidget* parent, int itemHeight, ItemPainter fieldPainter, ItemPainter listPainter)
    : QComboBox(parent), fieldPainter_(std::move(fieldPainter)) {
    // The parameter fieldPainter has already been moved from, so the fallback copies the member.
    setItemDelegate(new DrawnItemDelegate(this, itemHeight, listPainter ? std::move(listPainter) : fieldPainter_));
}

void DrawnComboBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon removed, a style that paints them along with the frame cannot show them
    // beneath the custom entry.
    option.currentText.clear();
    option.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    p.fillRect(field, palette().base());
    // Without a current entry the index is -1 and the field stays an empty ground.
    if (currentIndex() < 0)
        return;
    p.setPen(palette().text().color());
    p.setClipRect(field);
    fieldPainter_(p, field, model()->index(currentIndex(), modelColumn(), rootModelIndex()));
}

} // namespace skin
