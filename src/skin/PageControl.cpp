/*
 * Measures and paints tabs by hand, leaving only the tab's shape to the style. Size hint and
 * painting share the side margins, the gap and the icon size, so a change to one must be matched
 * in the other or captions no longer fit.
 */
#include "PageControl.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace skin {

namespace {
constexpr int Margin = 6;
constexpr int RightMargin = 10; // the skin keeps 2 pixels between tabs
constexpr int Gap = 4;          // between a tab's picture and its caption
} // namespace

SkinTabBar::SkinTabBar(QWidget* parent, int tabHeight)
    : QTabBar(parent), tabHeight_(tabHeight), left_(Margin), right_(RightMargin) {
    setFocusPolicy(Qt::NoFocus);
    setDrawBase(true);
    setExpanding(false);
    setUsesScrollButtons(false);
}

void SkinTabBar::setSideMargins(int left, int right) {
    left_ = left;
    right_ = right;
    updateGeometry();
    update();
}

QSize SkinTabBar::tabSizeHint(int index) const {
    // The mnemonic mark takes no room when drawn, so it is not measured. With margins 6 and 10, a
    // 16 pixel icon and a 40 pixel caption, the width is 76.
    const QString caption = tabText(index).trimmed().remove(QLatin1Char('&'));
    int width = left_ + right_ + fontMetrics().horizontalAdvance(caption);
    if (!tabIcon(index).isNull())
        width += iconSize().width() + Gap;
    return {width, tabHeight_};
}

void SkinTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QString caption = option.text.trimmed();
        const QIcon icon = option.icon;
        // Caption and icon are taken out of the option before the style draws, as both are painted
        // below.
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);

        QRect area = option.rect.adjusted(left_, 0, -right_, 0);
        if (!icon.isNull()) {
            const QSize size = iconSize();
            // A 16 pixel icon in a 24 pixel tab starts at 11 - 8 + 1 = 4, leaving 4 pixels above
            // and below.
            QRect iconRect(QPoint(area.left(), area.center().y() - size.height() / 2 + 1), size);
            icon.paint(&painter, iconRect);
            // QRect's right() is the last pixel inside, hence the extra 1: an icon at 6, 16 wide,
            // puts the caption at 26.
            area.setLeft(iconRect.right() + 1 + Gap);
        }
        painter.setPen(isTabEnabled(i) ? QColor(0x00, 0x26, 0x4D)
                                       : palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    }
}

PageControl::PageControl(QWidget* parent, const char* name, int tabHeight) : QTabWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    // Installed before any page is added, as QTabWidget requires; the cast in skinTabBar() relies
    // on this type.
    setTabBar(new SkinTabBar(this, tabHeight));
}

} // namespace skin
