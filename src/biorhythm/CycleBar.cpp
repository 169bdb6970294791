/*
 * Paints a cycle's coloured bar and its percent, either within the bar or next to it. Both widgets
 * ask the bar's textFits, so one or the other draws the percent. The well reads the bar's
 * geometry, font and text while painting, so it needs a repaint when these change.
 */
#include "CycleBar.h"

#include <QPainter>

namespace biorhythm {

namespace {

// Room left of the percent inside the bar, and between a short bar and the percent beside it.
constexpr int TextGap = 3;

} // namespace

CycleBar::CycleBar(QWidget* parent, const QColor& colour) : QLabel(parent), colour_(colour) {
    setTextFormat(Qt::PlainText);
}

bool CycleBar::textFits() const {
    return fontMetrics().horizontalAdvance(text()) + 2 * TextGap <= width();
}

void CycleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    if (!textFits())
        return;
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(TextGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

CycleWell::CycleWell(QWidget* parent) : QFrame(parent) {
    setStyleSheet(QStringLiteral("QFrame { background: white; border: 1px solid #86C03E; }"));
}

void CycleWell::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (bar_ == nullptr || bar_->text().isEmpty() || bar_->textFits())
        return;
    QPainter painter(this);
    painter.setFont(bar_->font());
    painter.setPen(Qt::black);
    // Bar and well are siblings, so the bar's position is translated from their parent's
    // coordinates into the well's.
    const QRect strip(mapFromParent(bar_->pos()), bar_->size());
    painter.drawText(QRect(strip.right() + 1 + TextGap, strip.top(), width(), strip.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, bar_->text());
}

} // namespace biorhythm
