#include "frame_Calendar.h"

#include <QTimer>

TfCalendar::TfCalendar(QWidget* parent) : skin::Page(parent, "fCalendar") {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
}

void TfCalendar::InitCalendar() {}
