#pragma once

#include <QWidget>

class QLabel;

namespace skin {

// A page of the main window: a borderless 607x343 form filling its tab, on the pale green background.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent, const char* name);
    QLabel* lblBackGround;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace skin
