/*
 * Shows the manual as a tree of topics read from the help database one level at a time. Expanding
 * a node reads its children and collapsing it deletes them again. A change of the current node
 * runs tvContentChange and from there ShowHelpTopic; code that rebuilds or trims the tree blocks
 * the tree's signals so that no topic is shown by accident. The text is parsed as a note and
 * written into the viewer's document, after which the page's scroll bar is matched to the viewer's
 * own. InitHelp has to open the table before the tree is filled, and datMain has to exist by then.
 */
#include "frame_Help.h"

#include "HelpTopics.h"
#include "UrlOpener.h"

#include "formats/NoteFormat.h"
#include "notebook/NoteBridge.h"
#include "skin/ImageList.h"
#include "skin/Skin.h"
#include "store/Data.h"

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Tree items keep their topic's id under this role in column 0; topicId reads it back for the
// database calls.
constexpr int TopicIdRole = Qt::UserRole;
constexpr int BarWidth = 17;

// Left and width of the manual's side in the normal and the full-screen layout.
constexpr int ManualLeft = 160;
constexpr int ManualWidth = 433;
// Both layouts end at the same right edge, 160 + 433 = 593 and 16 + 577 = 593, so only the left
// edge moves on a switch.
constexpr int FullLeft = 16;
constexpr int FullWidth = 577;

const QString FirstCaption = QStringLiteral("&Full Screen");
const QString FullScreenCaption = QStringLiteral("&Full screen");
const QString NormalCaption = QStringLiteral("&Normal");

qint64 topicId(const QTreeWidgetItem* node) {
    return node->data(0, TopicIdRole).toLongLong();
}

// The arrow has to be forced on, since the children are not in the tree until the node is
// expanded; without it a closed node would look like a leaf.
void showsChildren(QTreeWidgetItem* node, bool hasChildren) {
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
}

// Climbs from the item through its parents. An item counts as within itself, and a null item is
// within nothing.
bool isWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
    for (; item != nullptr; item = item->parent())
        if (item == ancestor)
            return true;
    return false;
}

void moveSide(QWidget* title, QWidget* panel, int left, int width) {
    title->setGeometry(left, title->y(), width, title->height());
    panel->setGeometry(left, panel->y(), width, panel->height());
}

// Reads of a damaged help database end the read, without a message: the manual is not the user's data.
template <typename Read> auto quietly(Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const store::StoreError&) {
        // The empty value of the read's type: false for a bool, an empty list for topics, an empty
        // byte array for a text. Exceptions of other types pass through.
        return {};
    }
}

} // namespace

// The order matters: createViewer installs an event filter on titleContent, which createContents
// makes, and the tab order needs the widgets of all three steps.
TfHelp::TfHelp(QWidget* parent) : skin::Page(parent, "fHelp") {
    createContents();
    createViewer();
    createButtons();
    setTabOrder(tvContent, rvHelp);
    setTabOrder(rvHelp, btnHome);
    setTabOrder(btnHome, btnFullScreen);
    setTabOrder(btnFullScreen, btnTips);
    setTabOrder(btnTips, btnAbout);
}

void TfHelp::createContents() {
    titleContent = new skin::TitleBar(this, "titleContent", QStringLiteral("Content:"), 16, 16, 137);
    palContent = skin::panel(this, "palContent", 16, 32, 137, 265);
    tvContent = skin::place(new QTreeWidget(palContent), 1, 1, 135, 263);
    tvContent->setObjectName(QStringLiteral("tvContent"));
    tvContent->setAccessibleName(QStringLiteral("Content"));
    tvContent->setHeaderHidden(true);
    tvContent->setIndentation(23);
    tvContent->setIconSize(skin::ImageLists::instance().Outline.size());
    tvContent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvContent->setSelectionMode(QAbstractItemView::SingleSelection);
    tvContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long topic names scroll sideways instead of being cut short.
    tvContent->header()->setStretchLastSection(false);
    tvContent->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Mouse presses in the tree arrive at its viewport, so the filter that looks for the right
    // button has to sit there.
    tvContent->viewport()->installEventFilter(this);
    connect(tvContent, &QTreeWidget::currentItemChanged, this, &TfHelp::tvContentChange);
    connect(tvContent, &QTreeWidget::itemExpanded, this, &TfHelp::tvContentExpanding);
    connect(tvContent, &QTreeWidget::itemCollapsed, this, &TfHelp::tvContentCollapsing);
}

void TfHelp::createViewer() {
    titleHelp = new skin::TitleBar(this, "titleHelp", QStringLiteral("Manul:"), ManualLeft, 16, ManualWidth);
    palHelp = skin::panel(this, "palHelp", ManualLeft, 32, ManualWidth, 265);
    // A left click on either bar toggles the layout. In full screen titleContent is hidden, which
    // leaves titleHelp and the button as the ways back.
    for (skin::TitleBar* title : {titleContent, titleHelp}) {
        title->setCursor(Qt::PointingHandCursor);
        title->installEventFilter(this);
    }

    rvHelp = new QTextBrowser(palHelp);
    rvHelp->setObjectName(QStringLiteral("rvHelp"));
    rvHelp->setAccessibleName(QStringLiteral("Manul"));
    rvHelp->setFrameShape(QFrame::NoFrame);
    rvHelp->setReadOnly(true);
    // The browser must not follow links itself, or a click could replace the topic; anchorClicked
    // still arrives and rvHelpAnchorClicked decides.
    rvHelp->setOpenLinks(false);
    rvHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rvHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = rvHelp->palette();
    palette.setColor(QPalette::Base, Qt::white);
    rvHelp->setPalette(palette);
    connect(rvHelp, &QTextBrowser::anchorClicked, this, &TfHelp::rvHelpAnchorClicked);

    scrollbarHelpV = new QScrollBar(Qt::Vertical, palHelp);
    scrollbarHelpV->setObjectName(QStringLiteral("scrollbarHelpV"));
    scrollbarHelpV->setAccessibleName(QStringLiteral("Manul"));
    scrollbarHelpV->setSingleStep(32);
    scrollbarHelpV->setPageStep(128);
    scrollbarHelpV->setRange(0, 0);
    // layoutViewer and UpdateHelpScrollBar take isHidden as the record of whether the bar is in
    // use, so it starts explicitly hidden.
    scrollbarHelpV->hide();

    // The viewer's own bar is hidden but still scrolls (wheel, keys); the page's bar follows it and drives it.
    QScrollBar* own = rvHelp->verticalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, &TfHelp::UpdateHelpScrollBar);
    connect(own, &QScrollBar::valueChanged, this, &TfHelp::rvHelpVScrolled);
    connect(scrollbarHelpV, &QScrollBar::valueChanged, this, &TfHelp::scrollbarHelpVChange);
    layoutViewer();
}

void TfHelp::createButtons() {
    btnHome = skin::commandButton(this, "btnHome", QStringLiteral("Home"), QStringLiteral("Go home"), 16, 312, 65, 25);
    btnFullScreen =
        skin::commandButton(this, "btnFullScreen", FirstCaption,
                            QStringLiteral("Switch between Full screen and Normal screen view"), 160, 312, 73, 25);
    btnTips = skin::commandButton(this, "btnTips", QStringLiteral("&Tip of the day"), QString(), 240, 312, 75, 25);
    btnAbout = skin::commandButton(this, "btnAbout", QStringLiteral("&About..."), QString(), 320, 312, 75, 25);
    // The caption needs all of the button's width.
    btnTips->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 0px; }"));
    connect(btnHome, &QPushButton::clicked, this, &TfHelp::btnHomeClick);
    connect(btnFullScreen, &QPushButton::clicked, this, &TfHelp::btnFullScreenClick);
    connect(btnTips, &QPushButton::clicked, this, &TfHelp::btnTipsClick);
    connect(btnAbout, &QPushButton::clicked, this, &TfHelp::btnAboutClick);
}

// If the table cannot be opened, the tree and the viewer stay as they were.
void TfHelp::InitHelp() {
    const bool opened = quietly([] {
        datMain->tbHelp.useTable(QStringLiteral("Help"));
        datMain->tbHelp.open();
        return true;
    });
    if (!opened)
        return;
    LoadHelpContents();
    fullScreen_ = false;
}

void TfHelp::LoadHelpContents() {
    {
        // The block ends before the first node is selected, because that selection has to reach
        // tvContentChange to show its topic.
        const QSignalBlocker block(tvContent);
        tvContent->clear();
    }
    LoadHelpChildren(nullptr);
    if (tvContent->topLevelItemCount() > 0)
        tvContent->setCurrentItem(tvContent->topLevelItem(0));
}

// Existing children are removed only for a given node. For null the topics are appended at the top
// level, which is why LoadHelpContents clears the tree first.
void TfHelp::LoadHelpChildren(QTreeWidgetItem* node) {
    const QSignalBlocker block(tvContent);
    tvContent->setUpdatesEnabled(false);
    if (node != nullptr)
        qDeleteAll(node->takeChildren());
    const qint64 parent = node != nullptr ? topicId(node) : app::TopLevelTopic;
    const QList<app::HelpTopic> topics = quietly([&] { return app::loadHelpTopics(*datMain, parent); });
    for (const app::HelpTopic& topic : topics) {
        auto* item = new QTreeWidgetItem(QStringList{topic.name});
        item->setData(0, TopicIdRole, topic.id);
        item->setIcon(0, skin::ImageLists::instance().Outline.icon(topic.icon));
        showsChildren(item, topic.hasChildren);
        if (node != nullptr)
            node->addChild(item);
        else
            tvContent->addTopLevelItem(item);
    }
    // A node whose arrow promised children but gave none, because they are gone or the read
    // failed, loses the arrow.
    if (node != nullptr && topics.isEmpty())
        showsChildren(node, false);
    tvContent->setUpdatesEnabled(true);
}

void TfHelp::tvContentChange(QTreeWidgetItem* current) {
    if (current != nullptr)
        ShowHelpTopic(topicId(current));
}

void TfHelp::tvContentExpanding(QTreeWidgetItem* node) {
    LoadHelpChildren(node);
}

bool TfHelp::dropChildren(QTreeWidgetItem* node) {
    const QSignalBlocker block(tvContent);
    // Asked before the deletion, after which pointers to the children are no longer valid. The
    // node itself is excluded because isWithin would count it, although it stays in the tree.
    const bool selectedAmong = tvContent->currentItem() != node && isWithin(tvContent->currentItem(), node);
    qDeleteAll(node->takeChildren());
    return selectedAmong;
}

void TfHelp::tvContentCollapsing(QTreeWidgetItem* node) {
    const bool selectedAmong = dropChildren(node);
    // The database is asked again, since the tree no longer holds children to judge by. A failed
    // read counts as none.
    showsChildren(node, quietly([&] { return app::helpTopicHasChildren(*datMain, topicId(node)); }));
    if (selectedAmong) {
        // The topic shown was among the children: the node that held it is selected and shown instead.
        {
            // With the signal blocked and the topic shown by the call below, it is shown once,
            // whether or not the deletion had already moved the current item to this node.
            const QSignalBlocker block(tvContent);
            tvContent->setCurrentItem(node);
        }
        ShowHelpTopic(topicId(node));
    }
}

void TfHelp::tvContentMouseDown(QMouseEvent* event) {
    if (event->button() != Qt::RightButton)
        return;
    // The position is in the viewport's coordinates, as itemAt expects. A press beside the nodes
    // selects nothing here.
    if (QTreeWidgetItem* node = tvContent->itemAt(event->position().toPoint()))
        tvContent->setCurrentItem(node);
}

// A failed read gives an empty text, so the previous topic does not stay on view under the new
// selection. The scroll bar comes last, because its range depends on the finished layout.
void TfHelp::ShowHelpTopic(qint64 id) {
    const QByteArray text = quietly([&] { return app::loadHelpText(*datMain, id); });
    // A damaged document shows what could be read of it; an unreadable one an empty page.
    const formats::NoteDocument note = formats::readNote(text).document;
    notebook::toTextDocument(note, *rvHelp->document());
    QPalette palette = rvHelp->palette();
    palette.setColor(QPalette::Base,
                     formats::isTransparent(note.background) ? QColor(Qt::white) : formats::toQColor(note.background));
    rvHelp->setPalette(palette);
    // The viewer keeps its cursor in sight when it is resized: at the start, the topic shows from its top.
    rvHelp->moveCursor(QTextCursor::Start);
    // Laid out now, so that the scroll range is known at once.
    rvHelp->document()->documentLayout()->documentSize();
    rvHelp->verticalScrollBar()->setValue(0);
    UpdateHelpScrollBar();
}

// Showing or hiding the bar changes the viewer's width, which can wrap the text anew and bring
// this method in again through rangeChanged. Comparing with the earlier visibility stops a new
// layout when nothing has changed.
void TfHelp::UpdateHelpScrollBar() {
    const QScrollBar* own = rvHelp->verticalScrollBar();
    const int range = std::max(own->maximum(), 0);
    const bool wasVisible = !scrollbarHelpV->isHidden();
    {
        // Unblocked, a smaller range could clamp the bar's old value and scroll the viewer to it
        // through scrollbarHelpVChange.
        const QSignalBlocker block(scrollbarHelpV);
        scrollbarHelpV->setRange(0, range);
        scrollbarHelpV->setValue(own->value());
    }
    scrollbarHelpV->setVisible(range > 0);
    if (wasVisible != (range > 0))
        layoutViewer();
}

void TfHelp::layoutViewer() {
    const int width = palHelp->width() - 2;
    const int height = palHelp->height() - 2;
    const bool bar = !scrollbarHelpV->isHidden();
    // One pixel is left on each side for the panel's edge. In the normal layout the width is 433 -
    // 2 = 431, so the viewer gets 431 without the bar and 414 beside it.
    rvHelp->setGeometry(1, 1, bar ? width - BarWidth : width, height);
    scrollbarHelpV->setGeometry(1 + width - BarWidth, 1, BarWidth, height);
}

// The viewer's bar answers with valueChanged, which leads to rvHelpVScrolled; the blocker there
// ends the round.
void TfHelp::scrollbarHelpVChange(int position) {
    rvHelp->verticalScrollBar()->setValue(position);
}

void TfHelp::rvHelpVScrolled(int position) {
    const QSignalBlocker block(scrollbarHelpV);
    scrollbarHelpV->setValue(position);
}

// Links with other schemes, such as file, do nothing.
void TfHelp::rvHelpAnchorClicked(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        app::openUrl(url);
}

void TfHelp::btnHomeClick() {
    if (tvContent->topLevelItemCount() > 0)
        tvContent->setCurrentItem(tvContent->topLevelItem(0));
}

void TfHelp::btnFullScreenClick() {
    ToggleHelpFullScreen();
}

void TfHelp::ToggleHelpFullScreen() {
    if (!fullScreen_) {
        moveSide(titleHelp, palHelp, FullLeft, FullWidth);
        titleContent->hide();
        palContent->hide();
        btnFullScreen->setText(NormalCaption);
    } else {
        moveSide(titleHelp, palHelp, ManualLeft, ManualWidth);
        titleContent->show();
        palContent->show();
        btnFullScreen->setText(FullScreenCaption);
    }
    // The accessible name follows the caption without its shortcut mark, so "&Normal" becomes
    // "Normal".
    btnFullScreen->setAccessibleName(QString(btnFullScreen->text()).remove(QLatin1Char('&')));
    // The panel has a new width, so the viewer and its bar are fitted to it again.
    layoutViewer();
    fullScreen_ = !fullScreen_;
}

void TfHelp::btnTipsClick() {
    emit tipsRequested();
}

void TfHelp::btnAboutClick() {
    emit aboutRequested();
}

// A click on a title bar is consumed. A press in the tree is passed on after the right-button
// selection, so the tree still handles it.
bool TfHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((watched == titleContent || watched == titleHelp) && mouse->button() == Qt::LeftButton) {
            ToggleHelpFullScreen();
            return true;
        }
        if (watched == tvContent->viewport())
            tvContentMouseDown(mouse);
    }
    return skin::Page::eventFilter(watched, event);
}
