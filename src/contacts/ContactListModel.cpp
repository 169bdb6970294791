/*
 * Keeps the lines behind the contact list in memory and answers the view's reads from them,
 * wrapping each change to them in the begin and end calls that keep the view in step.
 */
#include "ContactListModel.h"

namespace contacts {

void ContactListModel::setLines(QList<ContactLine> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void ContactListModel::removeLine(int row) {
    if (row < 0 || row >= lines_.size())
        return;
    // Must come before the line is taken out, as the view still counts it here. Both ends are
    // inclusive, so row, row means one line.
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
}

int ContactListModel::rowOf(qint64 id) const {
    for (int row = 0; row < lines_.size(); ++row)
        if (lines_[row].id == id)
            return row;
    return -1;
}

int ContactListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const ContactLine& line = lines_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return line.name;
    case IdRole:
        return line.id;
    case IconRole:
        return line.icon;
    default:
        return {};
    }
}

Qt::ItemFlags ContactListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

} // namespace contacts
