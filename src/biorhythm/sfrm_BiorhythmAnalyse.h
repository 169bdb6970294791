#pragma once

#include <QDate>
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace skin {
class TitleBar;
}

// The biorhythm analysis of one person on one day: for each cycle a coloured bar with its percent and a paragraph of
// advice chosen by the day's place in the cycle. It has no state of its own and changes no data. The caller creates
// it with the calling page as owner, calls ShowBiorhythmAnalysis and destroys it after that returns.
class TsfrmBiorhythmAnalyse : public QDialog {
    Q_OBJECT
public:
    explicit TsfrmBiorhythmAnalyse(QWidget* parent = nullptr);

    // Fills the dialog for the person born on the birthday and the date, and shows it modally until it is closed.
    void ShowBiorhythmAnalysis(const QString& name, const QDate& birthday, const QDate& date);

    void btnOkClick();

private:
    void FormCreate();
    void FillAnalysis(const QString& name, const QDate& birthday, const QDate& date);

    skin::TitleBar* titleAnalyse;
    QWidget* palAnalyse;
    QLabel* constPhy;
    QLabel* constEmo;
    QLabel* constInt;
    QFrame* prgPhy2;
    QFrame* prgEmo2;
    QFrame* prgInt2;
    QLabel* prgPhy;
    QLabel* prgEmo;
    QLabel* prgInt;
    QLabel* txtPhy;
    QLabel* txtEmo;
    QLabel* txtInt;
    QPushButton* btnOk;
};
