#pragma once

#include "skin/Page.h"

class QTimer;

// The calendar page. Timer1 checks the reminders every two seconds once the main window enables it.
class TfCalendar : public skin::Page {
    Q_OBJECT
public:
    explicit TfCalendar(QWidget* parent);
    void InitCalendar();
    QTimer* Timer1;
};
