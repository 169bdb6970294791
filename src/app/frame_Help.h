#pragma once

#include "skin/Page.h"

class QPushButton;
class QScrollBar;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace skin {
class TitleBar;
}

// The help page: the manual of the help database, its topics as a tree on the left, read as they are opened, and
// the selected topic on the right. The main window offers the page only when the help database opens.
class TfHelp : public skin::Page {
    Q_OBJECT
public:
    explicit TfHelp(QWidget* parent);

    void InitHelp();

    void btnHomeClick();
    void btnFullScreenClick();
    void btnTipsClick();
    void btnAboutClick();

    void LoadHelpContents();
    // The children of a node, or the top level for none, read anew.
    void LoadHelpChildren(QTreeWidgetItem* node);
    void ShowHelpTopic(qint64 id);
    void UpdateHelpScrollBar();
    void ToggleHelpFullScreen();

    bool fullScreen() const { return fullScreen_; }

signals:
    // The tip of the day or the about dialog is asked for; the main window opens it unless it is open already.
    void tipsRequested();
    void aboutRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createContents();
    void createViewer();
    void createButtons();
    void tvContentChange(QTreeWidgetItem* current);
    void tvContentExpanding(QTreeWidgetItem* node);
    void tvContentCollapsing(QTreeWidgetItem* node);
    void tvContentMouseDown(QMouseEvent* event);
    void rvHelpAnchorClicked(const QUrl& url);
    void scrollbarHelpVChange(int position);
    void rvHelpVScrolled(int position);
    void layoutViewer();
    // Deletes a node's children without showing another topic; true when the selected node was among them.
    bool dropChildren(QTreeWidgetItem* node);

    skin::TitleBar* titleContent;
    skin::TitleBar* titleHelp;
    QWidget* palContent;
    QTreeWidget* tvContent;
    QWidget* palHelp;
    QTextBrowser* rvHelp;
    QScrollBar* scrollbarHelpV;
    QPushButton* btnHome;
    QPushButton* btnFullScreen;
    QPushButton* btnTips;
    QPushButton* btnAbout;
    bool fullScreen_ = false;
};
