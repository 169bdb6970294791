#include "BlockLayer.h"

#include "TaskSlots.h"

#include "skin/PanelStyle.h"
#include "skin/Skin.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace calendar {

namespace {

constexpr int ResizeEdge = 3; // a press this near a block's bottom edge resizes it
constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextForceLeftToRight;

// A block as a screen reader meets it: a button named by its caption (a header item is a list item), where the
// block stands on the screen. It holds the task's Id, so it stays with its block while others come and go.
class BlockAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    BlockAccessible(TBlockLayer* layer, qint64 id, const QDateTime& occurrence)
        : layer_(layer), id_(id), occurrence_(occurrence) {}

    bool isOf(const TaskBlock& block) const { return block.isOf(id_, occurrence_); }

    // Turns false once the layer is gone or the table no longer holds the Id; name and rectangle
    // are then empty.
    bool isValid() const override { return block() != nullptr; }
    // No QObject stands behind a block, so Qt cannot tie this interface to an object's life:
    // accessibleBlock registers it and forgetAccessibleBlocks deletes it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return layer_ != nullptr ? layer_->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(layer_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        const TaskBlock* b = block();
        return b != nullptr && t == QAccessible::Name ? b->caption : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Block rectangles are in layer coordinates, while accessibility expects screen coordinates,
    // so the corner is mapped and the size kept. A block that was found implies that the layer
    // still exists.
    QRect rect() const override {
        const TaskBlock* b = block();
        return b != nullptr ? QRect(layer_->mapToGlobal(b->rect.topLeft()), b->rect.size()) : QRect();
    }
    QAccessible::Role role() const override {
        return layer_ != nullptr && layer_->headerItems() ? QAccessible::ListItem : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const TaskBlock* b = block();
        s.invisible = b == nullptr || !layer_->isVisible();
        // The invisible test comes first because it also covers a missing block or layer, which
        // the second half would dereference.
        s.offscreen = s.invisible || !layer_->visibleRegion().intersects(b->rect);
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && role() == QAccessible::Button)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid())
            emit layer_->pressed(id_, occurrence_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const TaskBlock* block() const {
        if (layer_ == nullptr)
            return nullptr;
        const QList<const TaskBlock*> blocks = layer_->blocks();
        const auto found = std::find_if(blocks.begin(), blocks.end(), [this](const TaskBlock* b) { return isOf(*b); });
        return found != blocks.end() ? *found : nullptr;
    }

    QPointer<TBlockLayer> layer_;
    qint64 id_;
    QDateTime occurrence_;
};

// The layer holds no child widgets: its children are its blocks, bottom first.
class BlockLayerAccessible : public QAccessibleWidget {
public:
    explicit BlockLayerAccessible(TBlockLayer* layer) : QAccessibleWidget(layer, QAccessible::Pane) {}

    int childCount() const override { return int(layer()->blocks().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<const TaskBlock*> blocks = layer()->blocks();
        return index >= 0 && index < blocks.size() ? layer()->accessibleBlock(*blocks.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* b = dynamic_cast<const BlockAccessible*>(child);
        const QList<const TaskBlock*> blocks = layer()->blocks();
        for (int i = 0; b != nullptr && i < blocks.size(); ++i)
            if (b->isOf(*blocks.at(i)))
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const TaskBlock* b = layer()->blockAt(layer()->mapFromGlobal(QPoint(x, y)));
        return b != nullptr ? layer()->accessibleBlock(*b) : nullptr;
    }

private:
    TBlockLayer* layer() const { return static_cast<TBlockLayer*>(widget()); }
};

// Qt asks installed factories by class name. Null for other classes lets it go on to its own
// interfaces.
QAccessibleInterface* layerAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(TBlockLayer::staticMetaObject.className()) && object->isWidgetType())
        return new BlockLayerAccessible(static_cast<TBlockLayer*>(object));
    return nullptr;
}

// The mark of a block that repeats: two arrows chasing each other round a small circle in the block's top right
// corner, in the caption's colour on a white disc so that it reads on every panel style. Answers the left edge of
// the mark, or the block's right edge + 1 when the block is too small for it.
int paintRepeatMark(QPainter& p, const QRect& block, int textColor) {
    constexpr int Size = 11;
    if (block.width() < Size + 6 || block.height() < Size + 4)
        return block.right() + 1;
    const QRectF disc(block.right() - Size - 2, block.top() + 2, Size, Size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(disc);
    const QColor ink = skin::colorFromValue(textColor);
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = disc.adjusted(2.5, 2.5, -2.5, -2.5);
    // Two arcs of 140 degrees each (Qt counts sixteenths of a degree), each with its arrow head at its end.
    p.drawArc(ring, 30 * 16, 140 * 16);
    p.drawArc(ring, 210 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF c = ring.center();
    const qreal r = ring.width() / 2;
    for (const qreal sign : {1.0, -1.0}) {
        // The arrow heads sit at the arcs' ends on the left (170 degrees) and right (350 degrees).
        const QPointF tip(c.x() - sign * r, c.y() + sign * 0.35 * r);
        const QPointF head[3] = {tip + QPointF(-2.2, 0), tip + QPointF(2.2, 0), tip + QPointF(0, sign * 2.4)};
        p.drawPolygon(head, 3);
    }
    p.restore();
    return int(disc.left());
}

// A caption whose first line ends before the mark (at firstLineRight), wrapped at words (a word longer than its line
// anywhere), the lines after as wide as the inner area, clipped to it.
void drawCaptionBesideMark(QPainter& p, const QRect& inner, QString caption, int firstLineRight) {
    caption.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    caption.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(caption, p.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(y == 0 ? firstLineRight - inner.left() + 1 : inner.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y > inner.height())
            break;
    }
    layout.endLayout();
    p.save();
    p.setClipRect(inner, Qt::IntersectClip);
    layout.draw(&p, inner.topLeft());
    p.restore();
}

// Blocks of one column lie at one left and width: their spans are merged before the region grows by them.
QList<QRect> mergedSpans(QList<QRect> rects) {
    // Sorting by left, width and then top puts the blocks of a column next to each other from top
    // to bottom, so the loop needs to compare with the last span alone.
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::tuple(a.x(), a.width(), a.y()) < std::tuple(b.x(), b.width(), b.y());
    });
    QList<QRect> spans;
    for (const QRect& r : rects) {
        QRect* last = spans.isEmpty() ? nullptr : &spans.last();
        // QRect::bottom() is the last row inside, hence the + 1 for touching blocks. Tops 0 and 20
        // with height 20 give 20 <= 19 + 1 and merge into rows 0 to 39; a next block at top 41
        // starts a new span. The maximum keeps a short block inside a longer one from shrinking
        // the span.
        if (last != nullptr && last->x() == r.x() && last->width() == r.width() && r.top() <= last->bottom() + 1)
            last->setBottom(std::max(last->bottom(), r.bottom()));
        else
            spans << r;
    }
    return spans;
}

} // namespace

TBlockLayer::TBlockLayer(QWidget* parent, const BlockTable& table, bool headerItems)
    : QWidget(parent), table_(table), headerItems_(headerItems) {
    // A static initialiser runs once, so the first layer installs the factory for all of them.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&layerAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(headerItems ? QStringLiteral("headerItemLayer") : QStringLiteral("blockLayer"));
    // Without tracking, move events come only while a button is held, and entered() could not
    // follow a hovering pointer.
    setMouseTracking(!headerItems);
    font_ = QFont(QStringLiteral("Arial"));
    font_.setPixelSize(11);
    tableChanged();
}

// The registered interfaces are not children of the layer and would outlive it if they were not
// deleted here.
TBlockLayer::~TBlockLayer() {
    forgetAccessibleBlocks();
}

bool TBlockLayer::ofLayer(const std::optional<TaskBlock>& entry) const {
    return entry.has_value() && entry->headerItem == headerItems_;
}

// Keeps the table's order, which is the painting order. The pointers are good only until the table
// changes.
QList<const TaskBlock*> TBlockLayer::blocks() const {
    QList<const TaskBlock*> list;
    for (const std::optional<TaskBlock>& entry : table_)
        if (ofLayer(entry))
            list << &*entry;
    return list;
}

const TaskBlock* TBlockLayer::blockAt(const QPoint& pos) const {
    // Walks backwards, against the painting order, so the block painted last is found first.
    for (auto entry = table_.rbegin(); entry != table_.rend(); ++entry)
        if (ofLayer(*entry) && (*entry)->rect.contains(pos))
            return &**entry;
    return nullptr;
}

const TaskBlock* TBlockLayer::captionAt(const QPoint& pos) const {
    const TaskBlock* block = headerItems_ ? nullptr : blockAt(pos);
    return block != nullptr && skin::panelInnerArea(block->rect).contains(pos) ? block : nullptr;
}

QRegion TBlockLayer::blockRegion() const {
    QList<QRect> rects;
    for (const TaskBlock* block : blocks())
        rects << block->rect;
    QRegion region;
    for (const QRect& span : mergedSpans(rects))
        region += span;
    return region;
}

void TBlockLayer::tableChanged() {
    const QRegion region = blockRegion();
    // An empty mask would be no mask at all: without blocks the layer lets every click through.
    setAttribute(Qt::WA_TransparentForMouseEvents, region.isEmpty());
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
    // The mask is already up to date when the old interfaces go; new ones are made on the next
    // request.
    forgetAccessibleBlocks();
    update();
}

void TBlockLayer::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setFont(font_);
    const QRect dirty = event->rect();
    for (const TaskBlock* block : blocks()) {
        if (!block->rect.intersects(dirty))
            continue;
        skin::paintPanelStyle(p, block->rect, block->style);
        const int markLeft =
            block->repeats ? paintRepeatMark(p, block->rect, block->textColor) : block->rect.right() + 1;
        const QRect inner = skin::panelInnerArea(block->rect);
        if (inner.isEmpty() || block->caption.isEmpty())
            continue;
        p.setPen(skin::colorFromValue(block->textColor));
        if (markLeft - 2 < inner.right())
            drawCaptionBesideMark(p, inner, block->caption, markLeft - 2);
        else // text that does not fit is clipped to the inner area by drawText itself
            p.drawText(inner, CaptionFlags, block->caption);
    }
    if (drag_ && drag_->moving) {
        p.setPen(QPen(skin::colorFromValue(drag_->block.textColor), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(drag_->ghost.adjusted(0, 0, -1, -1));
    }
}

void TBlockLayer::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const TaskBlock* under = headerItems_ ? nullptr : blockAt(pos);
    const bool onEdge = under != nullptr && pos.y() >= under->rect.bottom() - ResizeEdge;
    const TaskBlock* block = captionAt(pos);
    if (block == nullptr && !onEdge) {
        event->ignore();
        return;
    }
    drag_.reset();
    if (event->button() == Qt::LeftButton)
        drag_ = Drag{*under, pos, onEdge, false, QRect()};
    // The page may rebuild the table on a press: the drag keeps a copy of its block.
    emit pressed(under->id, under->occurrence);
}

TBlockLayer::DragTarget TBlockLayer::dragTarget(const QPoint& pos) const {
    const TaskBlock& block = drag_->block;
    const int dy = pos.y() - drag_->from.y();
    const int begin = block.rect.top() / SlotPixels;
    const int end = begin + (block.rect.height() + 1) / SlotPixels;
    DragTarget target;
    target.weekday = (block.rect.left() - TimeStripWidth) / ColumnPitch + 1;
    if (drag_->resize) {
        target.beginSlot = begin;
        const int bottom = block.rect.bottom() + dy + 2;
        target.endSlot = std::clamp((bottom + SlotPixels / 2) / SlotPixels, begin + 1, LastSlot);
        return target;
    }
    // A move keeps the length: the block follows the pointer to the column under it and the nearest quarter hour.
    const int column = std::clamp((pos.x() - TimeStripWidth) / ColumnPitch, 0, 6);
    target.weekday = column + 1;
    const int top = block.rect.top() + dy;
    const int length = end - begin;
    target.beginSlot = std::clamp((top + SlotPixels / 2) / SlotPixels, FirstSlot, LastSlot - length);
    target.endSlot = target.beginSlot + length;
    return target;
}

void TBlockLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    drag_.reset();
    const TaskBlock* block = captionAt(event->position().toPoint());
    if (block == nullptr) {
        event->ignore();
        return;
    }
    // Whoever follows may rebuild the week, so the layer is left alone after this.
    QMetaObject::invokeMethod(
        this, [this, id = block->id, occurrence = block->occurrence] { emit doubleClicked(id, occurrence); },
        Qt::QueuedConnection);
}

void TBlockLayer::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (drag_ && event->buttons().testFlag(Qt::LeftButton)) {
        if (!drag_->moving && (pos - drag_->from).manhattanLength() >= QApplication::startDragDistance()) {
            drag_->moving = true;
            // The ghost of the block may go where no block is: the mask would hide it.
            clearMask();
        }
        if (drag_->moving) {
            const DragTarget t = dragTarget(pos);
            drag_->ghost =
                QRect(DayColumnLeft(t.weekday), SlotTop(t.beginSlot), ColumnWidth, BlockHeight(t.beginSlot, t.endSlot));
            update();
            return;
        }
    }
    pointerAt(pos);
}

void TBlockLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (!drag_ || event->button() != Qt::LeftButton)
        return;
    const Drag drag = *drag_;
    const DragTarget target = drag.moving ? dragTarget(event->position().toPoint()) : DragTarget{};
    drag_.reset();
    if (!drag.moving)
        return;
    tableChanged();
    const QRect to(DayColumnLeft(target.weekday), SlotTop(target.beginSlot), ColumnWidth,
                   BlockHeight(target.beginSlot, target.endSlot));
    if (to != drag.block.rect)
        emit dragged(drag.block.id, drag.block.occurrence, target.weekday, target.beginSlot, target.endSlot);
}

// The pointer can arrive directly on a caption without a move event, so entering is checked too.
void TBlockLayer::enterEvent(QEnterEvent* event) {
    pointerAt(event->position().toPoint());
}

void TBlockLayer::leaveEvent(QEvent*) {
    pointed_ = -1;
    pointedOccurrence_ = QDateTime();
}

void TBlockLayer::pointerAt(const QPoint& pos) {
    const TaskBlock* block = captionAt(pos);
    const qint64 id = block != nullptr ? block->id : -1;
    const QDateTime occurrence = block != nullptr ? block->occurrence : QDateTime();
    const bool arrived = id != -1 && !(id == pointed_ && occurrence == pointedOccurrence_);
    pointed_ = id;
    pointedOccurrence_ = occurrence;
    if (arrived)
        emit entered(id, occurrence);
}

void TBlockLayer::contextMenuEvent(QContextMenuEvent* event) {
    if (captionAt(event->pos()) == nullptr) {
        event->ignore();
        return;
    }
    emit menuRequested(event->globalPos());
}

QAccessibleInterface* TBlockLayer::accessibleBlock(const TaskBlock& block) const {
    const std::pair<qint64, qint64> key(block.id, block.occurrence.isValid() ? block.occurrence.toMSecsSinceEpoch()
                                                                             : std::numeric_limits<qint64>::min());
    const auto known = accessibleBlocks_.find(key);
    if (known != accessibleBlocks_.end())
        return QAccessible::accessibleInterface(known->second);
    auto* face = new BlockAccessible(const_cast<TBlockLayer*>(this), block.id, block.occurrence);
    accessibleBlocks_.emplace(key, QAccessible::registerAccessibleInterface(face));
    return face;
}

// Pointers handed out by accessibleBlock are dead after this. The reorder event tells a running
// screen reader to ask for the children again.
void TBlockLayer::forgetAccessibleBlocks() {
    for (const auto& [id, accessibleId] : accessibleBlocks_)
        QAccessible::deleteAccessibleInterface(accessibleId);
    accessibleBlocks_.clear();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace calendar
