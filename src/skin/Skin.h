#pragma once

// The "Green (Default)" skin: colours, the application style sheet and small builders that keep the
// fixed pixel layouts of the windows readable.

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>

class QApplication;
class QLabel;
class QLineEdit;
class QPushButton;

namespace skin {

// Colours are kept as the tables keep them: red + 256 * green + 65536 * blue.
QColor colorFromValue(int value);
int valueFromColor(const QColor& color);

inline constexpr int PageBackground = 13564909; // pale green of every page
inline constexpr int CaptionBlue = 5056000;     // dark blue of field captions

void applySkin(QApplication& app);

// Places a control at x, y with width and height, in its parent's client coordinates.
template <typename W> W* place(W* widget, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The window hints of every dialog and message box: the fixed dialog border, a title bar with a close button and no
// minimise or maximise button. (Window managers that decide the buttons by themselves may add theirs.)
Qt::WindowFlags fixedDialogFlags();

// Sets up a dialog of fixed client size with the fixed dialog border (fixedDialogFlags), centred on its owner whenever
// it is shown (centreOnOwnerWhenShown). A dialog with a parent is modal to the parent's window only.
void fixedDialog(QWidget* dialog, const char* name, const QString& caption, int w, int h);

// Each time the dialog is shown, unless whoever shows it has placed it, its window frame is centred on the frame of
// its owner: the window of its parent (the main window, or the dialog it was opened from), or the screen's free area
// when it has none or that window is hidden. Until the window manager tells the size of the dialog's own frame,
// the owner's stands for it; once it is known and differs, the dialog is centred again.
void centreOnOwnerWhenShown(QWidget* dialog);

// The top-left corner of the client area of a window whose frame (clientSize grown by frameMargins) stands centred
// on ownerFrame, moved inside the available area where it would leave it; its top-left corner stays inside when the
// frame is larger than the area. An empty available area sets no bounds.
QPoint centredClientPosition(const QRect& ownerFrame, const QSize& clientSize, const QMargins& frameMargins,
                             const QRect& available);

// A right-aligned bold caption in the dark blue of field captions, naming the control beside it.
QLabel* fieldCaption(QWidget* parent, const QString& text, int x, int y, QWidget* buddy, int w = 57, int h = 13);
// A grey bold hint text.
QLabel* hintText(QWidget* parent, const QString& text, int x, int y);
// Shows the text on the label and gives it the same text as its accessible name, so that assistive tools read what
// the label shows. Every later change of the text goes through here again.
void showText(QLabel* label, const QString& text);
// The control's hint: its tooltip, and the accessible description that assistive tools read after its name.
void setHint(QWidget* control, const QString& hint);
// A command button with its caption, hint and accessible name.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, int x, int y,
                           int w = 75, int h = 25);
// A text box with its maximum length; its accessible name comes from the caption beside it.
QLineEdit* textBox(QWidget* parent, const char* name, int maxLength, int x, int y, int w, int h = 20);

// A framed panel below a title bar.
QWidget* panel(QWidget* parent, const char* name, int x, int y, int w, int h);
// Gives a widget of its own class the panel's name, place and look.
QWidget* makePanel(QWidget* frame, const char* name, int x, int y, int w, int h);

// The painted title bar above a panel: bold Arial on a green gradient strip.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    TitleBar(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h = 16);
    const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// The client-aligned label that paints a page's or dialog sheet's background.
QLabel* backgroundLabel(QWidget* parent);

} // namespace skin
