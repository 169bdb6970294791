#include "NumberBox.h"

#include <QProxyStyle>
#include <QSpinBox>
#include <QStyleOptionSpinBox>

namespace {

// The style's own spin box spends 3 pixels of frame on each side and 14 on the arrows: in 33 pixels that leaves 13
// for "12", which needs 15 and the text box's margins. Here the frame takes 2 pixels and the arrows 9.
class NarrowSpinBoxStyle : public QProxyStyle {
public:
    static constexpr int Frame = 2;
    static constexpr int ButtonWidth = 9;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (control != CC_SpinBox || spin == nullptr || spin->buttonSymbols == QAbstractSpinBox::NoButtons ||
            !spin->frame)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect box = spin->rect;
        const int buttonsLeft = box.right() - Frame - ButtonWidth + 1;
        const int middle = box.top() + box.height() / 2;
        switch (part) {
        case SC_SpinBoxUp:
            return QRect(buttonsLeft, box.top() + Frame, ButtonWidth, middle - box.top() - Frame);
        case SC_SpinBoxDown:
            return QRect(buttonsLeft, middle, ButtonWidth, box.bottom() - Frame - middle + 1);
        case SC_SpinBoxEditField:
            return QRect(box.left() + Frame, box.top() + Frame, buttonsLeft - box.left() - Frame,
                         box.height() - 2 * Frame);
        case SC_SpinBoxFrame:
            return box;
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }
};

} // namespace

void fitDigits(QSpinBox* box) {
    auto* style = new NarrowSpinBoxStyle;
    style->setParent(box);
    box->setStyle(style);
}
