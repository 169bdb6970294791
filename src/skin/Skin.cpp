#include "Skin.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace skin {

// Red sits in the lowest byte, the reverse of the usual RRGGBB order. PageBackground, 13564909,
// splits into red 237, green 251 and blue 206. Bits above the lowest 24 are ignored.
QColor colorFromValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The inverse of colorFromValue: 237 + 256 * 251 + 65536 * 206 gives 13564909 again. Alpha is not
// kept.
int valueFromColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

void applySkin(QApplication& app) {
    QFile sheet(QStringLiteral(":/skin/green.qss"));
    // If the sheet cannot be opened, the widgets keep their standard look and the font below is
    // still set.
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QFont font(QStringLiteral("Arial"), 8);
    // The pixel size replaces the point size given above, so text does not grow with the display's
    // resolution and still fits the fixed layouts.
    font.setPixelSize(11);
    app.setFont(font);
}

Qt::WindowFlags fixedDialogFlags() {
    // The close button must be asked for: without it the window manager is told nothing about the buttons it offers.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}

void fixedDialog(QWidget* dialog, const char* name, const QString& caption, int w, int h) {
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(fixedDialogFlags());
    dialog->setFixedSize(w, h);
    // A dialog opened from a window blocks that window alone (exec keeps this modality), never the alarm window,
    // which belongs to no window and takes the mouse and the keyboard while any dialog is open. A dialog opened
    // before there is a window (the login) blocks the whole program as exec makes it.
    if (dialog->parentWidget() != nullptr)
        dialog->setWindowModality(Qt::WindowModal);
    centreOnOwnerWhenShown(dialog);
}

QPoint centredClientPosition(const QRect& ownerFrame, const QSize& clientSize, const QMargins& frameMargins,
                             const QRect& available) {
    const QSize frame = clientSize.grownBy(frameMargins);
    QPoint topLeft(ownerFrame.x() + (ownerFrame.width() - frame.width()) / 2,
                   ownerFrame.y() + (ownerFrame.height() - frame.height()) / 2);
    if (!available.isEmpty()) {
        topLeft.setX(std::max(available.x(), std::min(topLeft.x(), available.x() + available.width() - frame.width())));
        topLeft.setY(
            std::max(available.y(), std::min(topLeft.y(), available.y() + available.height() - frame.height())));
    }
    return topLeft + QPoint(frameMargins.left(), frameMargins.top());
}

namespace {

QMargins frameMarginsOf(const QWidget* window) {
    const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// Centres a dialog on its owner at every show, and once more when the window manager's frame of the dialog turns
// out to differ from the owner's, which stood for it while the dialog had none.
class OwnerCentring : public QObject {
public:
    explicit OwnerCentring(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(name());
        dialog->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("ownerCentring"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != dialog_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // A place given by whoever shows the dialog stands (the alarm window places itself). Ours is given here,
            // before the dialog's own show handler would centre it with a guessed frame, which the place now stops.
            if (!event->spontaneous() && !dialog_->testAttribute(Qt::WA_Moved)) {
                const QMargins own = frameMarginsOf(dialog_);
                centre(own.isNull() ? frameMarginsOf(owner()) : own);
                placed_ = true;
                settling_ = true;
            }
            break;
        case QEvent::Hide:
            // Not a place of the caller's: the next show centres the dialog again.
            if (!event->spontaneous() && placed_)
                dialog_->setAttribute(Qt::WA_Moved, false);
            placed_ = settling_ = false;
            break;
        case QEvent::Move:
        case QEvent::WindowActivate:
            if (settling_)
                settle(event->type() == QEvent::WindowActivate);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* owner() const {
        QWidget* parent = dialog_->parentWidget();
        QWidget* window = parent != nullptr ? parent->window() : nullptr;
        return window != nullptr && window->isVisible() ? window : nullptr;
    }

    void centre(const QMargins& margins) {
        used_ = margins;
        const QWidget* ownerWindow = owner();
        const QScreen* screen = ownerWindow != nullptr ? ownerWindow->screen() : dialog_->screen();
        const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
        const QRect ownerFrame = ownerWindow != nullptr ? ownerWindow->frameGeometry() : available;
        const QPoint client = centredClientPosition(ownerFrame, dialog_->size(), margins, available);
        dialog_->setGeometry(QRect(client, dialog_->size()));
    }

    // The frame is known once the window manager has framed the dialog, at the latest when it activates it.
    void settle(bool activated) {
        const QMargins own = frameMarginsOf(dialog_);
        if (own.isNull() && !activated)
            return;
        settling_ = false;
        if (!own.isNull() && own != used_)
            centre(own);
    }

    QWidget* dialog_;
    QMargins used_;
    bool placed_ = false;
    bool settling_ = false;
};

} // namespace

void centreOnOwnerWhenShown(QWidget* dialog) {
    if (dialog->findChild<QObject*>(OwnerCentring::name(), Qt::FindDirectChildrenOnly) == nullptr)
        new OwnerCentring(dialog);
}

QLabel* fieldCaption(QWidget* parent, const QString& text, int x, int y, QWidget* buddy, int w, int h) {
    // The three pixels centre a caption 13 high beside a text box 20 high that starts at the same
    // y.
    auto* label = place(new QLabel(text, parent), x, y + 3, w, h);
    label->setProperty("skin", QStringLiteral("caption"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy != nullptr) {
        label->setBuddy(buddy);
        // The control is named after its caption without the mnemonic mark and one final colon:
        // "&Name:" becomes "Name".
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
    // Set before adjustSize, which applies the style: a rule for hints may change the font and
    // with it the width.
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
    // Enter in a dialog then does not press this button merely because it has the focus.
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
    // Without this attribute a subclass of QWidget does not draw the background a style sheet
    // gives it.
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
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so both
    // shrink by one to keep the right and bottom edges visible.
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
    // The size is taken once, so the parent must already have its final size; later changes are
    // not followed.
    label->setGeometry(parent->rect());
    // Puts the label behind the siblings that already exist, which it would otherwise cover.
    label->lower();
    return label;
}

} // namespace skin
