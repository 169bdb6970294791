#pragma once

// The painted pictures of the calendar's week grid: the day header above it, the time grid of one whole day and
// the band that marks the current date's column. They are drawn by code with the grid's fixed geometry.

#include <QWidget>

namespace calendar {

inline constexpr int GridWidth = 414;
inline constexpr int GridHeight = 2356;
inline constexpr int GridFirstLine = 23;  // the line of 0:00
inline constexpr int GridLastLine = 2327; // the line of 24:00
inline constexpr int HeaderHeight = 50;
inline constexpr int GridLineColor = 9821893;  // red 197, green 222, blue 149
inline constexpr int MarkPaleColor = 15790335; // red 255, green 240, blue 240
inline constexpr int MarkLineColor = 14145791; // red 255, green 216, blue 215
inline constexpr int MarkDeepColor = 14803711; // red 255, green 226, blue 225

// The day header: "SUN" ... "SAT" centred over the columns in the upper band, an empty lower band.
class TDayHeader : public QWidget {
    Q_OBJECT
public:
    explicit TDayHeader(QWidget* parent);

signals:
    void mousePressed(const QPoint& pos);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A part of the time grid that reports presses, in the grid's x, and pointer moves.
class TGridArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void mousePressed(const QPoint& pos);
    void mouseMoved();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    virtual QPoint pressOffset() const { return {}; }
};

// The time grid: seven day columns, a line every quarter hour, the times every half hour in the left strip.
class TTimeGrid : public TGridArea {
    Q_OBJECT
public:
    explicit TTimeGrid(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A band of one column in a plain colour; with lines, the grid's quarter-hour lines in a deeper colour are drawn
// over it at the grid's own heights (lineOffset is the band's top in grid coordinates).
class TDayBand : public TGridArea {
    Q_OBJECT
public:
    TDayBand(QWidget* parent, int fillColor, int lineColor, int lineOffset, bool lines);

protected:
    void paintEvent(QPaintEvent* event) override;
    QPoint pressOffset() const override { return {x(), 0}; }

private:
    int fill_;
    int line_;
    int offset_;
    bool lines_;
};

} // namespace calendar
