#pragma once

// A block of the week grid: a tile in the task's panel style with its caption label filling the tile's inner area.
// The week grid reuses blocks from week to week and tells each which task it shows.

#include <QLabel>
#include <QWidget>

namespace calendar {

class TTaskBlock : public QWidget {
    Q_OBJECT
public:
    TTaskBlock(QWidget* parent, qint64 id);

    qint64 id() const { return id_; }
    void setId(qint64 id);
    int styleNumber() const { return style_; }
    void setStyleNumber(int style);
    // Caption text and its colour (red + 256 x green + 65536 x blue).
    void setCaption(const QString& text, int color);
    int captionColor() const { return color_; }
    QLabel* caption() const { return caption_; }
    // Reports the mouse on the caption through the signals below (blocks of the grid; header items do not).
    void watchCaption();

signals:
    void pressed();
    void entered();
    // After the double-click has been handled, with the task the block showed then.
    void doubleClicked(qint64 id);
    void menuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 id_;
    int style_ = 10;
    int color_ = 0;
    QLabel* caption_;
};

} // namespace calendar
