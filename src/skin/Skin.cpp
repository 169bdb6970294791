#include "Skin.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace skin {

QColor colorFromValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int valueFromColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

void applySkin(QApplication& app) {
    QFile sheet(QStringLiteral(":/skin/green.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QFont font(QStringLiteral("Arial"), 8);
    font.setPixelSize(11);
    app.setFont(font);
}

void fixedDialog(QWidget* dialog, const char* name, const QString& caption, int w, int h, bool closeButton) {
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeButton)
        flags |= Qt::WindowCloseButtonHint;
    dialog->setWindowFlags(flags);
    dialog->setFixedSize(w, h);
    // A dialog opened from a window blocks that window alone (exec keeps this modality), never the alarm window,
    // which belongs to no window and takes the mouse and the keyboard while any dialog is open. A dialog opened
    // before there is a window (the login) blocks the whole program as exec makes it.
    if (dialog->parentWidget() != nullptr)
        dialog->setWindowModality(Qt::WindowModal);
}

QLabel* fieldCaption(QWidget* parent, const QString& text, int x, int y, QWidget* buddy, int w, int h) {
    auto* label = place(new QLabel(text, parent), x, y + 3, w, h);
    label->setProperty("skin", QStringLiteral("caption"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy != nullptr) {
        label->setBuddy(buddy);
        QString name = text;
        name.remove(QLatin1Char('&'));
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        buddy->setAccessibleName(name);
    }
    return label;
}

QLabel* hintText(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setProperty("skin", QStringLiteral("hint"));
    label->move(x, y);
    label->adjustSize();
    return label;
}

void showText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

void setHint(QWidget* control, const QString& hint) {
    control->setToolTip(hint);
    control->setAccessibleDescription(hint);
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, int x, int y,
                           int w, int h) {
    auto* button = place(new QPushButton(caption, parent), x, y, w, h);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    setHint(button, hint);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* textBox(QWidget* parent, const char* name, int maxLength, int x, int y, int w, int h) {
    auto* box = place(new QLineEdit(parent), x, y, w, h);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

QWidget* panel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    return makePanel(new QWidget(parent), name, x, y, w, h);
}

QWidget* makePanel(QWidget* frame, const char* name, int x, int y, int w, int h) {
    place(frame, x, y, w, h);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("skin", QStringLiteral("panel"));
    frame->setAttribute(Qt::WA_StyledBackground, true);
    return frame;
}

TitleBar::TitleBar(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
    : QWidget(parent), caption_(caption) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(x, y, w, h);
    setAccessibleName(caption);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(0xB8, 0xE0, 0x7A));
    fill.setColorAt(1, QColor(0x86, 0xC0, 0x3E));
    p.fillRect(rect(), fill);
    p.setPen(QColor(0x4E, 0x7D, 0x1C));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

QLabel* backgroundLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblBackGround"));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colorFromValue(PageBackground));
    label->setPalette(palette);
    label->setGeometry(parent->rect());
    label->lower();
    return label;
}

} // namespace skin
