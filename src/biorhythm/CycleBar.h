#pragma once

// The bar of one biorhythm cycle, as the analysis dialog and the contact card show it: a coloured strip whose width
// stands for the cycle's value, with its percent, in a well drawn like an edit box. The percent is painted inside
// the strip when it fits; the strips of the lowest values are only a few pixels wide, and then the well writes the
// percent beside the strip instead.

#include <QColor>
#include <QFrame>
#include <QLabel>

namespace biorhythm {

class CycleBar : public QLabel {
public:
    CycleBar(QWidget* parent, const QColor& colour);
    bool textFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

class CycleWell : public QFrame {
public:
    explicit CycleWell(QWidget* parent);
    // The bar whose percent the well writes when the strip is too short for it.
    void setBar(CycleBar* bar) { bar_ = bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CycleBar* bar_ = nullptr;
};

} // namespace biorhythm
