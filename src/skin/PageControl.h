#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace skin {

// Tabs of a fixed height with a picture and a caption. Captions may end in blanks that only pad them; the tab
// is measured and painted without them, so that all tabs fit the control's width.
class SkinTabBar : public QTabBar {
    Q_OBJECT
public:
    SkinTabBar(QWidget* parent, int tabHeight);
    // Space left of a tab's picture and right of its caption (the latter includes the 2 pixels between tabs).
    void setSideMargins(int left, int right);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;

private:
    int tabHeight_;
    int left_;
    int right_;
};

// The skinned page control: a tab widget with the tab bar above.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    PageControl(QWidget* parent, const char* name, int tabHeight);
    SkinTabBar* skinTabBar() const { return static_cast<SkinTabBar*>(tabBar()); }
};

} // namespace skin
