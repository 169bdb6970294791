#pragma once

// The Biorhythm sheet of the calendar page: the logged-in user's three cycles over the month of the selected date as
// three coloured curves on a fixed grid, a band for the selected week, a column for the selected day and the day's
// three percents. The selected date belongs to the calendar page: it passes every change in through setCurrentDate,
// and the sheet asks for a change by emitting dateSelected, which the page connects (directly) to its date setter.

#include <QDate>
#include <QString>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QPainter;

class TBiorhythmChart : public QWidget {
    Q_OBJECT
public:
    explicit TBiorhythmChart(QWidget* parent = nullptr);

    // The person whose cycles are shown instead of the logged-in user, whose name and birthday are otherwise read
    // anew at every redraw (today's date as birthday before a login). Redraws the chart, the day column and the
    // percents.
    void setBirthday(const QString& name, const QDate& birthday);
    // The calendar page's new selected date: redraws the chart when the month changes, moves the week band when the
    // week or the month changes and moves the day column and sets the percents when the day changes.
    void setCurrentDate(const QDate& date);

    QDate currentDate() const { return currentDate_; }
    QString personName() const;
    QDate birthday() const;

    // Redraws the curves and relabels the columns past the month's end for the month of the selected date.
    void DrawBiorhythmChart();
    // Moves the day column to the selected day and sets the three percent labels.
    void UpdateBiorhythmDay();
    // Moves and sizes the week band for the selected day's week.
    void UpdateBiorhythmWeekBar();
    // The day of the displayed month under chart position x.
    QDate ChartXToDate(int x) const;
    // Opens the analysis dialog for the person and the selected date.
    void btnBiorhythmAnalyseClick();

    void imgBiorhythmMouseDown(QMouseEvent* event);
    void imgBiorhythmMouseMove(QMouseEvent* event);
    void imgBiorhythmBackMouseDown(QMouseEvent* event);
    void imgBiorhythmBackMouseMove(QMouseEvent* event);

signals:
    // A click or drag on the chart or its background asks the calendar page to select this date.
    void dateSelected(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // The logged-in user's name or birthday was saved anew: the user's chart and percents are redrawn.
    void followAccount();
    // Draws one day's piece of a curve on the drawing surface with the painter's current pen.
    static void DrawThickSegment(QPainter& painter, int x0, int y0, int x1, int y1, int steps);

    QLabel* imgBiorhythmBack;
    QLabel* imgText1;
    QLabel* imgText2;
    QLabel* imgText3;
    QLabel* txtPhy;
    QLabel* txtEmo;
    QLabel* txtInt;
    QLabel* txtIntergration;
    QLabel* imgBarWeek;
    QLabel* imgBar;
    QLabel* imgBiorhythm;

    bool fixed_ = false;
    QString name_;
    QDate birthday_;
    QDate currentDate_;
};
