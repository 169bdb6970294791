#include "TaskBlock.h"

#include "skin/PanelStyle.h"
#include "skin/Skin.h"

#include <QEvent>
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
}

void TTaskBlock::watchCaption() {
    caption_->installEventFilter(this);
    caption_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(caption_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit menuRequested(caption_->mapToGlobal(pos)); });
}

bool TTaskBlock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == caption_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit pressed();
            break;
        case QEvent::Enter:
            emit entered();
            break;
        case QEvent::MouseButtonDblClick:
            // Whoever follows may rebuild the week, so the block is left alone after this.
            QMetaObject::invokeMethod(
                this, [this, id = id_] { emit doubleClicked(id); }, Qt::QueuedConnection);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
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
