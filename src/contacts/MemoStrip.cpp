/*
 * Wraps a text into rows with fixed tops, then paints those rows shifted up by an offset that a
 * timer or a mouse drag changes. Wrapping sets the text's height, and that height plus the gap is
 * the period after which the picture repeats. So a change of text or width wraps first and settles
 * the offset and the timer afterwards. Painting goes through an image of its own, where the edges
 * can be faded.
 */
#include "MemoStrip.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

namespace contacts {

namespace {

constexpr int LeftMargin = 8;
// Room on the right for the "Scroll" button that stands over the strip's corner.
constexpr int RightMargin = 37;

QFont memoFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

} // namespace

TMemoStrip::TMemoStrip(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("lblMemo"));
    setFont(memoFont());
    timer_->setObjectName(QStringLiteral("timerMemo"));
    timer_->setInterval(StepInterval);
    connect(timer_, &QTimer::timeout, this, &TMemoStrip::step);
}

TMemoStrip::~TMemoStrip() = default;

void TMemoStrip::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    // Back to the first row before the new text is wrapped; updateTimer then stops the timer if
    // the text is empty.
    offset_ = 0;
    wrapText();
    updateTimer();
    update();
}

void TMemoStrip::setScrolling(bool on) {
    scrollingWanted_ = on;
    updateTimer();
}

bool TMemoStrip::isMoving() const {
    return timer_->isActive();
}

void TMemoStrip::setOffset(int offset) {
    const int period = textHeight_ + RepeatGap;
    // The remainder is taken twice because C++ gives a negative one for a negative offset. With a
    // period of 130, 130 becomes 0 and -1 becomes 129.
    offset_ = period > 0 ? ((offset % period) + period) % period : 0;
    update();
}

void TMemoStrip::step() {
    setOffset(offset_ + 1);
}

void TMemoStrip::wrapText() {
    rows_.clear();
    textHeight_ = 0;
    if (text_.isEmpty())
        return;
    // At least one pixel, so a strip narrower than its margins still has a usable line width.
    const int width = std::max(1, this->width() - LeftMargin - RightMargin);
    const QFontMetrics metrics(font());
    const int pitch = metrics.height() + RowSpacing;
    int top = 0;
    QString paragraphs = text_;
    paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& paragraph : paragraphs.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // The row takes a copy of its piece of text, as the layout lasts only for this
            // paragraph.
            rows_ << Row{paragraph.mid(line.textStart(), line.textLength()), top};
            top += pitch;
            any = true;
        }
        layout.endLayout();
        // A paragraph that yields no line still takes a blank row, so empty lines in the memo keep
        // their height.
        if (!any) {
            rows_ << Row{QString(), top};
            top += pitch;
        }
    }
    // No spacing follows the last row: three rows of height 14 give 3 * 24 - 10 = 62.
    textHeight_ = top - RowSpacing;
}

void TMemoStrip::updateTimer() {
    const bool move = scrollingWanted_ && !text_.isEmpty() && isVisible();
    // A running timer is left alone, as start() would begin its interval anew and delay the next
    // step.
    if (move && !timer_->isActive())
        timer_->start();
    else if (!move)
        timer_->stop();
}

void TMemoStrip::paintText(QPainter& painter, int top) const {
    const int ascent = painter.fontMetrics().ascent();
    for (const Row& row : rows_) {
        const int y = top + row.top;
        // Rows are stored from top to bottom, so all that follow are below the strip too.
        if (y > height())
            break;
        if (y + painter.fontMetrics().height() >= 0)
            painter.drawText(LeftMargin, y + ascent, row.text);
    }
}

void TMemoStrip::paintEvent(QPaintEvent*) {
    if (rows_.isEmpty())
        return;
    // The fade below changes the alpha of what is already painted, so it needs a transparent image
    // holding the text alone. The image is sized in device pixels to stay sharp on scaled screens.
    QImage strip(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(devicePixelRatio());
    strip.fill(Qt::transparent);
    {
        QPainter painter(&strip);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The text comes round again after the gap, so as many copies as reach into the strip are drawn.
        const int period = textHeight_ + RepeatGap;
        // With a height of 60, a period of 50 and an offset of 40, copies start at -40 and 10; the
        // next, at 60, is out of sight.
        for (int top = -offset_; top < height(); top += period)
            paintText(painter, top);

        // This mode keeps the painted text but multiplies it by the alpha of the gradient.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient upper(0, 0, 0, Fade);
        upper.setColorAt(0, Qt::transparent);
        upper.setColorAt(1, Qt::black);
        painter.fillRect(0, 0, width(), Fade, upper);
        QLinearGradient lower(0, height() - Fade, 0, height());
        lower.setColorAt(0, Qt::black);
        lower.setColorAt(1, Qt::transparent);
        painter.fillRect(0, height() - Fade, width(), Fade, lower);
    }
    QPainter(this).drawImage(0, 0, strip);
}

void TMemoStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    wrapText();
    // A new width can change the text's height, so the old offset is folded into the new period.
    setOffset(offset_);
}

void TMemoStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void TMemoStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // scrollingWanted_ is kept, so showEvent can start the timer again.
    timer_->stop();
}

void TMemoStrip::mousePressEvent(QMouseEvent* event) {
    lastY_ = event->position().toPoint().y();
    emit pressed();
}

void TMemoStrip::mouseMoveEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    if (event->buttons() & Qt::LeftButton) {
        // Moving the mouse up by 3 raises the offset by 3. A move that would reach 0 or
        // textHeight_ is dropped, so a drag does not wrap round as the timer does.
        const int p = offset_ + lastY_ - y;
        if (p > 0 && p < textHeight_)
            setOffset(p);
    }
    lastY_ = y;
}

void TMemoStrip::mouseReleaseEvent(QMouseEvent*) {
    emit released();
}

} // namespace contacts
