#pragma once

// A block of the week grid: a tile in the task's panel style with its caption label filling the tile's inner area.
// Block and caption both carry the task's Id.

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 id_;
    int style_ = 10;
    int color_ = 0;
    QLabel* caption_;
};

} // namespace calendar
