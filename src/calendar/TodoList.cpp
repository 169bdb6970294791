#include "TodoList.h"

#include "skin/ImageList.h"
#include "skin/Skin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace calendar {

namespace {

constexpr int TodoItemHeight = 20;
constexpr int IdRole = Qt::UserRole;
constexpr int IconRole = Qt::UserRole + 1;
constexpr int ColorRole = Qt::UserRole + 2;
constexpr int OccurrenceRole = Qt::UserRole + 3;

class TodoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect rect = option.rect;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = option.widget != nullptr ? option.widget->palette() : option.palette;
        p->fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        skin::ImageLists::instance().Task.draw(*p, QPoint(rect.left(), rect.top() + 1), index.data(IconRole).toInt());
        p->setPen(selected ? QColor(Qt::white) : skin::colorFromValue(index.data(ColorRole).toInt()));
        p->setFont(option.widget != nullptr ? option.widget->font() : option.font);
        p->drawText(QRect(rect.left() + 25, rect.top() + 1, rect.width() - 25, rect.height() - 1),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), TodoItemHeight};
    }
};

} // namespace

TTodoList::TTodoList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("lbTask"));
    setAccessibleName(QStringLiteral("To do tasks:"));
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new TodoDelegate(this));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // With no current row, currentItem() is null and nothing is announced.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (QListWidgetItem* line = currentItem())
            emit taskSelected(line->data(IdRole).toLongLong(), line->data(OccurrenceRole).toDateTime());
    });
}

void TTodoList::setLines(const QList<TodoLine>& lines) {
    const QSignalBlocker detached(this);
    setUpdatesEnabled(false);
    clear();
    for (const TodoLine& line : lines) {
        auto* item = new QListWidgetItem(line.text, this);
        item->setData(IdRole, line.id);
        item->setData(IconRole, line.icon);
        item->setData(ColorRole, line.color);
        item->setData(OccurrenceRole, line.occurrence);
    }
    // Leaves no line current, so a click on any line, the first included, counts as a change of
    // row.
    setCurrentRow(-1);
    setUpdatesEnabled(true);
}

// A task of its own has an invalid occurrence; two invalid QDateTime values compare equal, so the
// default argument finds it.
void TTodoList::showSelected(qint64 id, const QDateTime& occurrence) {
    const QSignalBlocker detached(this);
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(IdRole).toLongLong() == id && item(i)->data(OccurrenceRole).toDateTime() == occurrence) {
            setCurrentRow(i);
            return;
        }
}

void TTodoList::removeTask(qint64 id) {
    const QSignalBlocker detached(this);
    // Runs from the end because takeItem moves later rows up, and goes on after a match because
    // several occurrences can share the Id. takeItem hands over ownership, hence the delete.
    for (int i = count() - 1; i >= 0; --i)
        if (item(i)->data(IdRole).toLongLong() == id)
            delete takeItem(i);
    setCurrentRow(-1);
}

void TTodoList::mousePressEvent(QMouseEvent* event) {
    // Read before the base class handles the press, which may move the current row. From row 2, a
    // click on row 4 is announced by currentRowChanged; a click on row 2 again is announced below,
    // so neither is announced twice.
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    // A click on the line that is still highlighted changes no row, yet it selects the line's task again.
    QListWidgetItem* line = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && line != nullptr && row(line) == before && currentRow() == before)
        emit taskSelected(line->data(IdRole).toLongLong(), line->data(OccurrenceRole).toDateTime());
}

void TTodoList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The editor reloads the list, so it opens after the list has finished with this event.
        QMetaObject::invokeMethod(this, &TTodoList::editRequested, Qt::QueuedConnection);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TTodoList::mouseDoubleClickEvent(QMouseEvent*) {
    // Queued for the same reason as Enter: the list may be rebuilt by the receiver.
    QMetaObject::invokeMethod(this, &TTodoList::editRequested, Qt::QueuedConnection);
}

} // namespace calendar
