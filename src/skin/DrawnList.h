#pragma once

// Drop-down lists whose entries the program paints itself: pictures, or a picture beside the text. The widgets
// paint the ground of an entry (the highlight for the selected entry of the open list) and set the text colour;
// the painter given to them draws the entry on top.

#include <QComboBox>
#include <QStyledItemDelegate>

#include <functional>

namespace skin {

// Paints the entry at index into rect.
using ItemPainter = std::function<void(QPainter&, const QRect&, const QModelIndex&)>;

// The entries of an open list, each itemHeight pixels high.
class DrawnItemDelegate : public QStyledItemDelegate {
public:
    DrawnItemDelegate(QObject* parent, int itemHeight, ItemPainter painter);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
    ItemPainter painter_;
};

// A drop-down list whose closed field shows the current entry as fieldPainter draws it, and whose open list draws
// its entries with listPainter (fieldPainter too when listPainter is empty).
class DrawnComboBox : public QComboBox {
public:
    DrawnComboBox(QWidget* parent, int itemHeight, ItemPainter fieldPainter, ItemPainter listPainter = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ItemPainter fieldPainter_;
};

} // namespace skin
