#pragma once

// The memo strip under the contact card: the memo, word-wrapped, moving up one pixel every 50 ms and starting over
// after a blank gap, its upper and lower edges fading out. Dragging with the left button moves the text by hand. The
// timer runs only while scrolling is wanted, there is text and the strip is on screen, so an idle program does not
// wake for it.

#include <QList>
#include <QString>
#include <QWidget>

class QTextLayout;
class QTimer;

namespace contacts {

class TMemoStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int StepInterval = 50; // ms between steps of one pixel
    static constexpr int RepeatGap = 30;    // blank pixels after the text before it comes round again
    static constexpr int RowSpacing = 10;   // pixels between rows
    static constexpr int Fade = 5;          // pixels that fade out at the upper and lower edges

    explicit TMemoStrip(QWidget* parent);
    ~TMemoStrip() override;

    // Shows the text from its first row; an empty text clears the strip.
    void setText(const QString& text);
    const QString& text() const { return text_; }

    // Scrolling on or off; it moves only while there is text and the strip is shown.
    void setScrolling(bool on);
    bool scrollingWanted() const { return scrollingWanted_; }
    bool isMoving() const;

    // The distance the text has moved up, 0 .. textHeight() + RepeatGap - 1.
    int offset() const { return offset_; }
    void setOffset(int offset);
    // The height of the wrapped text, rows and the spacing between them.
    int textHeight() const { return textHeight_; }

    // One step of the timer: the text moves up a pixel, and starts over after the gap.
    void step();

signals:
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Row {
        QString text;
        int top = 0;
    };

    void wrapText();
    void updateTimer();
    void paintText(QPainter& painter, int top) const;

    QString text_;
    QList<Row> rows_;
    int textHeight_ = 0;
    int offset_ = 0;
    int lastY_ = 0; // the mouse's last Y over the strip
    bool scrollingWanted_ = false;
    QTimer* timer_ = nullptr;
};

} // namespace contacts
