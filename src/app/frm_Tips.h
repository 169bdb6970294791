#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip of the day: one short hint at a time, stepped with "<<" and ">>". The shown tip and the choice to come
// up at start-up are kept in section "Tips" of "Setting.dat" in the program folder, read when the dialog is made
// and written whenever it closes.
class TfrmTips : public QDialog {
    Q_OBJECT
public:
    static constexpr int TipCount = 12;
    enum class Step { Back = -1, Forward = 1 };

    explicit TfrmTips(QWidget* parent = nullptr);

    // The start-up choice as read from "Setting.dat" and as the user has set it since.
    bool showAtStart() const;

    void btnPreClick();
    void btnNextClick();
    void btnCloseClick();
    // Moves one tip forward or back and shows it; a step past either end is refused.
    void StepTip(Step direction);

    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    void ShowTip();

    QWidget* palTips;
    QLabel* imgTips;
    QLabel* constTips;
    QLabel* lblTips;
    QCheckBox* chkShow;
    QPushButton* btnPre;
    QPushButton* btnNext;
    QPushButton* btnClose;
    QStringList tips_;
    int index_ = 0;
};
