#pragma once

#include <QWidget>

class QLabel;

// The loading window with its growing strip of dashes.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Widens the strip by n pixels in steps of 5, repainting after each step.
    void AdvanceSplash(int n);
    int progressWidth() const;
    QLabel* lblProgress;
};
