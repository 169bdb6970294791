#include "TaskBlock.h"

#include "skin/PanelStyle.h"
#include "skin/Skin.h"

#include <QPainter>

namespace calendar {

TTaskBlock::TTaskBlock(QWidget* parent, qint64 id) : QWidget(parent), id_(id) {
    caption_ = new QLabel(this);
    setId(id);
    caption_->setWordWrap(true);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAttribute(Qt::WA_TranslucentBackground);
    caption_->setAutoFillBackground(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    caption_->setFont(font);
}

void TTaskBlock::setId(qint64 id) {
    id_ = id;
    setProperty("tag", id);
    caption_->setProperty("tag", id);
}

void TTaskBlock::setStyleNumber(int style) {
    style_ = style;
    update();
}

void TTaskBlock::setCaption(const QString& text, int color) {
    color_ = color;
    caption_->setText(text);
    // A palette rather than a style sheet of its own: a week holds hundreds of captions, and each style sheet
    // would cost a style of its own.
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::WindowText, skin::colorFromValue(color));
    caption_->setPalette(pal);
}

void TTaskBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    skin::paintPanelStyle(p, rect(), style_);
}

void TTaskBlock::resizeEvent(QResizeEvent*) {
    caption_->setGeometry(skin::panelInnerArea(rect()));
}

} // namespace calendar
