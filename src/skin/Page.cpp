/*
 * Gives a page its starting size and keeps a background label stretched over it.
 */
#include "Page.h"

#include "Skin.h"

#include <QLabel>

namespace skin {

Page::Page(QWidget* parent, const char* name) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    resize(607, 343);
    // Must be set before the first show, since resizeEvent uses it unchecked.
    lblBackGround = backgroundLabel(this);
}

void Page::resizeEvent(QResizeEvent* event) {
    lblBackGround->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace skin
