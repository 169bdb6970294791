/*
 * Draws one month of the three cycle curves on a sheet of stacked labels and turns mouse positions
 * on it into dates. A new date goes through setCurrentDate, which redraws only what depends on the
 * change: curves by month, week band by week or month, day bar and percents by day. A new birthday
 * redraws the curves and the percents but leaves the week band alone. Mouse events of the child
 * labels arrive through the event filter and leave as dateSelected; the handlers themselves do not
 * change the current date.
 */
#include "BiorhythmChart.h"

#include "Biorhythm.h"
#include "ChartGeometry.h"
#include "sfrm_BiorhythmAnalyse.h"

#include "core/Clock.h"
#include "core/Week.h"
#include "skin/Skin.h"
#include "store/CurrentAccount.h"
#include "store/Data.h"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

using namespace biorhythm;
using namespace skin;

namespace {

constexpr int SheetWidth = 431;
constexpr int SheetHeight = 259;

// The grid on the sheet: vertical lines at 37 + 12 j (j = 0..31), horizontal lines at 24 + 11 j (j = 0..20).
constexpr int GridLeft = ChartLeft - 1;
constexpr int GridTop = ChartTop - 1;
constexpr int GridRowPixels = 11;
constexpr int GridRows = 20;
constexpr int GridBottom = GridTop + GridRows * GridRowPixels; // 244

// One pixel below the last grid line at 244, and one pixel narrower than the 12-pixel column, so a
// label fits between two vertical lines without covering them.
constexpr int DayLabelTop = 245;
constexpr int DayLabelWidth = 11;
constexpr int DayLabelHeight = 9;

const QColor GridColor(178, 222, 170);
const QColor GradientLeft(255, 255, 255);
const QColor GradientRight(255, 255, 200);

QFont axisFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    return font;
}

// The gradient spans the whole sheet whatever rect is filled, so a small patch gets the same
// colours as the background has at that place.
void paintGradient(QPainter& painter, const QRect& rect) {
    QLinearGradient gradient(0, 0, SheetWidth, 0);
    gradient.setColorAt(0.0, GradientLeft);
    gradient.setColorAt(1.0, GradientRight);
    painter.fillRect(rect, gradient);
}

// The grid's horizontal lines inside a picture whose top edge lies at sheet row ChartTop.
void paintBandLines(QPainter& painter, int width, int height) {
    painter.setPen(GridColor);
    for (int j = 1; j <= GridRows; ++j) {
        const int y = GridTop + j * GridRowPixels - ChartTop;
        if (y < height)
            painter.drawLine(0, y, width - 1, y);
    }
}

// labelLeft is the x of the percent label that follows the caption. It repeats the positions given
// to percentLabel in FormCreate (88, 176, 272, 368), so the two must be changed together. The
// caption's box ends 2 pixels before it.
struct Legend {
    const char* text;
    QColor color;
    int labelLeft;
};

// Holds everything that stays the same from month to month, including the day numbers 1 to 31.
// What varies is laid over it as separate labels.
QPixmap backgroundPicture(const QFont& legendFont) {
    QPixmap picture(SheetWidth, SheetHeight);
    QPainter painter(&picture);
    paintGradient(painter, picture.rect());

    painter.setPen(GridColor);
    for (int j = 0; j <= ChartColumns; ++j) {
        const int x = GridLeft + j * ColumnPixels;
        painter.drawLine(x, GridTop, x, GridBottom);
    }
    for (int j = 0; j <= GridRows; ++j) {
        const int y = GridTop + j * GridRowPixels;
        painter.drawLine(GridLeft, y, ChartRightEdge, y);
    }

    painter.setFont(axisFont());
    painter.setPen(QColor(96, 96, 96));
    for (int j = 0; j <= GridRows; ++j) {
        const int y = GridTop + j * GridRowPixels;
        painter.drawText(QRect(0, y - 5, GridLeft - 3, 11), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(100 - 10 * j));
    }
    for (int day = 1; day <= ChartColumns; ++day) {
        painter.drawText(QRect(ChartLeft + ColumnX(day - 1), DayLabelTop, DayLabelWidth, DayLabelHeight),
                         Qt::AlignCenter, QString::number(day));
    }

    const Legend legends[] = {
        {"Physical:", QColor(0, 128, 0), 88},
        {"Emotional:", QColor(192, 0, 0), 176},
        {"Intellectual:", QColor(0, 0, 192), 272},
        {"Intergration:", QColor(128, 128, 128), 368},
    };
    painter.setFont(legendFont);
    for (const Legend& legend : legends) {
        painter.setPen(legend.color);
        painter.drawText(QRect(legend.labelLeft - 82, 6, 80, 13), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromLatin1(legend.text));
    }
    return picture;
}

// A digit in the style of the day labels, on the background it covers at its design-time place.
QPixmap digitPicture(int digit, int sheetLeft) {
    QPixmap picture(DayLabelWidth, DayLabelHeight);
    QPainter painter(&picture);
    // Shifts sheet coordinates into the picture: with sheetLeft 374, sheet column 374 lands on
    // picture column 0. The shift is undone before the text, which is placed in the picture's own
    // coordinates.
    painter.translate(-sheetLeft, -DayLabelTop);
    paintGradient(painter, QRect(sheetLeft, DayLabelTop, DayLabelWidth, DayLabelHeight));
    painter.resetTransform();
    painter.setFont(axisFont());
    painter.setPen(QColor(96, 96, 96));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(digit));
    return picture;
}

QPixmap weekBandPicture() {
    QPixmap picture(WeekBandWidth, ChartHeight);
    picture.fill(QColor(255, 226, 184));
    QPainter painter(&picture);
    // The opaque fill hides the grid of the background below, so its horizontal lines are drawn
    // again at the same sheet rows.
    paintBandLines(painter, picture.width(), picture.height());
    return picture;
}

QPixmap dayBarPicture() {
    QPixmap picture(DayLabelWidth, ChartHeight);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, ChartHeight);
    gradient.setColorAt(0.0, QColor(214, 244, 200));
    gradient.setColorAt(1.0, QColor(112, 196, 96));
    painter.fillRect(picture.rect(), gradient);
    paintBandLines(painter, picture.width(), picture.height());
    return picture;
}

QLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap, int x, int y, int w, int h) {
    QLabel* label = place(new QLabel(parent), x, y, w, h);
    label->setObjectName(QString::fromLatin1(name));
    // With this alignment a label narrower than its pixmap shows the left part unscaled, which
    // lets the week band be narrowed by resizing the label alone.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(pixmap);
    return label;
}

QLabel* percentLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
    QLabel* label = place(new QLabel(parent), x, y, w, h);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    showText(label, caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setForegroundRole(QPalette::ButtonText);
    return label;
}

} // namespace

TBiorhythmChart::TBiorhythmChart(QWidget* parent) : QWidget(parent) {
    FormCreate();
    // Far enough in the past that the first date finds the month, the week and the day all changed.
    currentDate_ = core::today().addDays(-888);
    // Needs the labels from FormCreate: this first call draws the curves, places both bands and
    // replaces the placeholder percents.
    setCurrentDate(core::today());
    connect(&store::AccountEvents::instance(), &store::AccountEvents::currentAccountChanged, this,
            &TBiorhythmChart::followAccount);
}

void TBiorhythmChart::followAccount() {
    if (fixed_)
        return;
    // The week band depends on the date only, so it is not updated here.
    DrawBiorhythmChart();
    UpdateBiorhythmDay();
}

QString TBiorhythmChart::personName() const {
    if (fixed_)
        return name_;
    return datMain != nullptr ? datMain->CurrentFullname : QString();
}

QDate TBiorhythmChart::birthday() const {
    // The logged-in user's birthday is read at every use, so a change of the account shows at the next redraw.
    const QDate birthday = fixed_ ? birthday_ : datMain != nullptr ? datMain->CurrentBirthday : QDate();
    // Without a valid birthday the chart counts from today, so the percents for today's date are
    // all 0%.
    return birthday.isValid() ? birthday : core::today();
}

void TBiorhythmChart::FormCreate() {
    setObjectName(QStringLiteral("tabBiorhythm"));
    resize(SheetWidth, SheetHeight);

    // Created from the bottom up, so that each control lies above the ones before it.
    imgBiorhythmBack = picture(this, "imgBiorhythmBack", backgroundPicture(font()), 0, 0, SheetWidth, SheetHeight);
    // At these places the digits cover the columns of days 29, 30 and 31; DrawBiorhythmChart moves
    // them to suit the length of the month.
    imgText1 = picture(this, "imgText1", digitPicture(1, 374), 374, 245, DayLabelWidth, DayLabelHeight);
    imgText2 = picture(this, "imgText2", digitPicture(2, 386), 386, 245, DayLabelWidth, DayLabelHeight);
    imgText3 = picture(this, "imgText3", digitPicture(3, 398), 398, 245, DayLabelWidth, DayLabelHeight);
    txtPhy = percentLabel(this, "txtPhy", QStringLiteral("-100%"), 88, 6, 30, 13);
    txtEmo = percentLabel(this, "txtEmo", QStringLiteral("-100%"), 176, 6, 30, 13);
    txtInt = percentLabel(this, "txtInt", QStringLiteral("-100%"), 272, 6, 30, 13);
    txtIntergration = percentLabel(this, "txtIntergration", QStringLiteral("N/A"), 368, 6, 19, 13);
    imgBarWeek = picture(this, "imgBarWeek", weekBandPicture(), ChartLeft, ChartTop, WeekBandWidth, ChartHeight);
    imgBar = picture(this, "imgBar", dayBarPicture(), ChartLeft, ChartTop, DayLabelWidth, ChartHeight);
    imgBiorhythm = picture(this, "imgBiorhythm", QPixmap(), ChartLeft, ChartTop, ChartWidth, ChartHeight);

    // The pictures of the relabelled digits, the day column and the week band take no part: the digits swallow
    // their clicks, and the two bands lie under the drawing surface.
    for (QLabel* control : {imgBiorhythmBack, txtPhy, txtEmo, txtInt, txtIntergration, imgBiorhythm})
        control->installEventFilter(this);
}

void TBiorhythmChart::setBirthday(const QString& name, const QDate& birthday) {
    // From here on the chart keeps this person and ignores account changes. All three fields must
    // be set before the redraw, which reads them through birthday().
    fixed_ = true;
    name_ = name;
    birthday_ = birthday;
    DrawBiorhythmChart();
    UpdateBiorhythmDay();
}

void TBiorhythmChart::setCurrentDate(const QDate& date) {
    // An invalid date is refused and the old one stays, so the drawing code can rely on a valid
    // current date.
    if (!date.isValid())
        return;
    const QDate old = currentDate_;
    // Stored before the updates below, since they read currentDate_ rather than take the date as
    // an argument.
    currentDate_ = date;
    // The year is compared as well, or a jump from one January to the next would keep the old
    // curves.
    const bool monthChanged = date.month() != old.month() || date.year() != old.year();
    if (monthChanged)
        DrawBiorhythmChart();
    // The band is placed by the day of the month, so a month boundary inside one week moves it too.
    if (!core::SameWeek(date, old) || monthChanged)
        UpdateBiorhythmWeekBar();
    if (date != old)
        UpdateBiorhythmDay();
}

void TBiorhythmChart::DrawBiorhythmChart() {
    const std::array<QPoint, 3> places = RelabelPositions(currentDate_.daysInMonth());
    imgText1->move(places[0]);
    imgText2->move(places[1]);
    imgText3->move(places[2]);

    QImage surface(ChartWidth, ChartHeight, QImage::Format_ARGB32_Premultiplied);
    // Transparent where no curve runs, so the week band, the day bar and the grid below show
    // through.
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    // The phase position of each cycle in the first column, worked out once; column i then adds i
    // days.
    std::array<int, CycleCount> start{};
    const QDate person = birthday();
    for (BiorhythmCycle cycle : AllCycles)
        start[static_cast<std::size_t>(cycle)] = ChartPhaseStart(cycle, currentDate_, person);
    for (int i = 0; i < ChartColumns; ++i) {
        for (BiorhythmCycle cycle : AllCycles) {
            // The phase position runs on unreduced past the period, one day per column.
            const int f = start[static_cast<std::size_t>(cycle)] + i;
            // A column spans half a day to either side of its position, so neighbours meet: with a
            // start of 5, column 0 runs from 4.5 to 5.5 and column 1 from 5.5 to 6.5.
            const int a = CurveOffset(cycle, f - 0.5);
            const int b = CurveOffset(cycle, f + 0.5);
            // The colour is chosen by the curve's height at the left end of the segment and handed
            // to DrawThickSegment through the pen.
            painter.setPen(QPen(CurvePenColor(cycle, a), 1));
            DrawThickSegment(painter, ColumnX(i), a + ChartZeroY, ColumnX(i) + ColumnPixels + 1, b + ChartZeroY,
                             SegmentSteps);
        }
    }
    // Painting has to be finished before the image is converted to a pixmap.
    painter.end();
    imgBiorhythm->setPixmap(QPixmap::fromImage(surface));
}

void TBiorhythmChart::DrawThickSegment(QPainter& painter, int x0, int y0, int x1, int y1, int steps) {
    // Only the pen's colour is used; the thickness comes from the strokes.
    const QColor color = painter.pen().color();
    // A stroke from row 10 to 14 fills rows 10 to 13, and one from 14 to 10 fills rows 14 to 11.
    // With equal ends nothing is drawn.
    for (const Stroke& stroke : ThickSegmentStrokes(x0, y0, x1, y1, steps)) {
        // A line from top toward bottom without its end point, in whichever direction it runs.
        if (stroke.bottom > stroke.top)
            painter.fillRect(stroke.x, stroke.top, 1, stroke.bottom - stroke.top, color);
        else if (stroke.bottom < stroke.top)
            painter.fillRect(stroke.x, stroke.bottom + 1, 1, stroke.top - stroke.bottom, color);
    }
}

void TBiorhythmChart::UpdateBiorhythmDay() {
    imgBar->move(DayBarLeft(currentDate_), imgBar->y());
    // These percents use phase days reduced by the period, while the curves run on past it, so a
    // percent can differ slightly from the curve at the day bar.
    const BiorhythmReading reading = ComputeBiorhythm(birthday(), currentDate_);
    showText(txtPhy, FormatCyclePercent(reading[BiorhythmCycle::Physical].percent));
    showText(txtEmo, FormatCyclePercent(reading[BiorhythmCycle::Emotional].percent));
    showText(txtInt, FormatCyclePercent(reading[BiorhythmCycle::Intellectual].percent));
}

void TBiorhythmChart::UpdateBiorhythmWeekBar() {
    const WeekBand band = WeekBandGeometry(currentDate_);
    // Only the horizontal place and the width follow the date; the top and the height are kept.
    imgBarWeek->setGeometry(band.left, imgBarWeek->y(), band.width, imgBarWeek->height());
}

QDate TBiorhythmChart::ChartXToDate(int x) const {
    // Qualified because the member of the same name hides the namespace's function, which also
    // needs the current date to know the month.
    return biorhythm::ChartXToDate(x, currentDate_);
}

void TBiorhythmChart::btnBiorhythmAnalyseClick() {
    // The dialog is local to this call. It receives the birthday the chart uses, which is today
    // when none is set.
    TsfrmBiorhythmAnalyse dlg(this);
    dlg.ShowBiorhythmAnalysis(personName(), birthday(), currentDate_);
}

void TBiorhythmChart::imgBiorhythmMouseDown(QMouseEvent* event) {
    // Any mouse button selects a date here, while dragging needs the left one.
    emit dateSelected(ChartXToDate(event->position().toPoint().x()));
}

void TBiorhythmChart::imgBiorhythmMouseMove(QMouseEvent* event) {
    // The held button is read from buttons(), since a move event carries no button of its own.
    // During a drag the label keeps receiving moves from outside its area, so x can be negative or
    // past the right edge and is clamped first.
    if (event->buttons() & Qt::LeftButton)
        emit dateSelected(ChartXToDate(ClampChartX(event->position().toPoint().x())));
}

void TBiorhythmChart::imgBiorhythmBackMouseDown(QMouseEvent* event) {
    // The position is relative to the whole sheet here, so it is converted to the drawing
    // surface's coordinates before the date is looked up.
    emit dateSelected(ChartXToDate(BackgroundXToChartX(event->position().toPoint().x())));
}

void TBiorhythmChart::imgBiorhythmBackMouseMove(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        emit dateSelected(ChartXToDate(BackgroundXToChartX(event->position().toPoint().x())));
}

bool TBiorhythmChart::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Works on all six watched controls, the percent labels included. On the two pictures the
    // first press of the double click has already come through here and emitted dateSelected.
    if (type == QEvent::MouseButtonDblClick) {
        btnBiorhythmAnalyseClick();
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    // Only presses and moves get this far, and both are mouse events, so the cast holds.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == imgBiorhythm) {
        if (type == QEvent::MouseButtonPress)
            imgBiorhythmMouseDown(mouse);
        else
            imgBiorhythmMouseMove(mouse);
        return true;
    }
    if (watched == imgBiorhythmBack) {
        if (type == QEvent::MouseButtonPress)
            imgBiorhythmBackMouseDown(mouse);
        else
            imgBiorhythmBackMouseMove(mouse);
        return true;
    }
    // Presses and moves on the percent labels select nothing and get the default handling.
    return QWidget::eventFilter(watched, event);
}
