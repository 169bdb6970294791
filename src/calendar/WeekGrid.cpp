/*
 * Paints the fixed pictures behind the week's tasks and turns mouse events on them into signals.
 * Grid and bands share one geometry: GridFirstLine is the line of 0:00 and each quarter hour below
 * it takes SlotPixels rows, so a band laid over the grid can repeat its lines at the same heights.
 */
#include "WeekGrid.h"

#include "TaskSlots.h"
#include "skin/Skin.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace calendar {

namespace {

const char* const DayNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// Eight lines for seven columns: the one for n = 8 closes Saturday. Each lies one pixel left of
// its column, outside the area the marks fill.
void drawColumnLines(QPainter& p, int height) {
    for (int n = 1; n <= 8; ++n) {
        const int x = DayColumnLeft(n) - 1;
        p.drawLine(x, 0, x, height - 1);
    }
}

} // namespace

TDayHeader::TDayHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgCalendarBar"));
    setFixedSize(GridWidth, HeaderHeight);
}

void TDayHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, 20);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(226, 240, 196));
    p.fillRect(0, 0, GridWidth, 20, g);
    p.fillRect(0, 20, GridWidth, HeaderHeight - 20, Qt::white);
    p.setPen(skin::colorFromValue(GridLineColor));
    drawColumnLines(p, HeaderHeight);
    p.drawLine(0, 19, GridWidth - 1, 19);
    p.drawLine(0, HeaderHeight - 1, GridWidth - 1, HeaderHeight - 1);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 128, 0));
    for (int n = 1; n <= 7; ++n)
        p.drawText(QRect(DayColumnLeft(n), 0, ColumnWidth, 19), Qt::AlignCenter, QString::fromLatin1(DayNames[n - 1]));
}

void TDayHeader::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->position().toPoint());
}

// Replaces QWidget's handler, which would call mousePressEvent, so the second press of a
// double-click emits no further mousePressed.
void TDayHeader::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}

void TGridArea::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}

// The offset turns a band's own x into the grid's x; the time grid itself adds nothing.
void TGridArea::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->position().toPoint() + pressOffset());
}

void TGridArea::mouseMoveEvent(QMouseEvent*) {
    emit mouseMoved();
}

TTimeGrid::TTimeGrid(QWidget* parent) : TGridArea(parent) {
    setObjectName(QStringLiteral("imgCalendarBack"));
    setFixedSize(GridWidth, GridHeight);
    // Without tracking, move events come only while a button is held, and mouseMoved would miss
    // plain hovering.
    setMouseTracking(true);
}

void TTimeGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Spans the whole grid, not the exposed part, so a partial repaint matches the colours around
    // it.
    QLinearGradient g(0, 0, 0, GridHeight);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.5, QColor(255, 255, 221));
    g.setColorAt(1, QColor(226, 232, 240));
    p.fillRect(event->rect(), g);
    // The working hours of Monday to Friday, 8:00 to 16:00.
    const int top8 = GridFirstLine + 8 * 4 * SlotPixels;
    // With 24 pixels a slot, 8:00 lies at 23 + 32 * 24 = 791 and 16:00 at 23 + 64 * 24 = 1559.
    const int top16 = GridFirstLine + 16 * 4 * SlotPixels;
    for (int n = 2; n <= 6; ++n)
        p.fillRect(DayColumnLeft(n), top8, ColumnWidth, top16 - top8, QColor(232, 246, 214));
    p.setPen(skin::colorFromValue(GridLineColor));
    drawColumnLines(p, GridHeight);
    for (int y = GridFirstLine; y <= GridLastLine; y += SlotPixels)
        p.drawLine(0, y, GridWidth - 1, y);
    p.drawLine(0, GridHeight - 1, GridWidth - 1, GridHeight - 1);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 128, 0));
    for (int slot = FirstSlot; slot <= LastSlot; slot += 2) {
        // Slot 3 gives 23 + 2 * 24 = 71, the line of 0:30; the 16-pixel text box is centred on it.
        const int y = GridFirstLine + (slot - 1) * SlotPixels;
        p.drawText(QRect(0, y - 8, TimeStripWidth - 3, 16), Qt::AlignRight | Qt::AlignVCenter, SlotListText(slot));
    }
}

TDayBand::TDayBand(QWidget* parent, int fillColor, int lineColor, int lineOffset, bool lines)
    : TGridArea(parent), fill_(fillColor), line_(lineColor), offset_(lineOffset), lines_(lines) {
    setMouseTracking(true);
}

void TDayBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), skin::colorFromValue(fill_));
    if (!lines_)
        return;
    p.setPen(skin::colorFromValue(line_));
    // Counts in grid heights and subtracts the band's top: with offset 791 the line at 791 becomes
    // row 0 and the one at 1559 row 768, the last in a height of 769.
    for (int y = GridFirstLine; y <= GridLastLine; y += SlotPixels)
        if (y - offset_ >= 0 && y - offset_ < height())
            p.drawLine(0, y - offset_, width() - 1, y - offset_);
}

} // namespace calendar
