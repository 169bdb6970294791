/*
 * Holds the rows shown by the contact list and tells attached views exactly how they change.
 * setLines replaces everything through a model reset, while followContact compares the new list
 * with the rows held and, if just one contact differs, sends a single insert, move, change or
 * removal so the other rows keep their selection. Each change to lines_ stands between its begin
 * and end call, which Qt's views need to keep their indexes right.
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
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
}

namespace {

int rowIn(const QList<ContactLine>& lines, qint64 id) {
    for (int row = 0; row < lines.size(); ++row)
        if (lines[row].id == id)
            return row;
    return -1;
}

bool sameLine(const ContactLine& a, const ContactLine& b) {
    return a.id == b.id && a.name == b.name && a.icon == b.icon;
}

// True when the two lists hold the same lines in the same order once the contact of that Id is left out of both.
bool sameApartFrom(const QList<ContactLine>& a, const QList<ContactLine>& b, qint64 id) {
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && a[i].id == id)
            ++i;
        while (j < b.size() && b[j].id == id)
            ++j;
        // The contact's own rows were skipped just above, so both lists must run out together.
        // With Ids 1, 2, 3 against 1, 3 and the contact 2, the lists count as the same.
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (!sameLine(a[i++], b[j++]))
            return false;
    }
}

} // namespace

void ContactListModel::followContact(QList<ContactLine> lines, qint64 id) {
    if (!sameApartFrom(lines_, lines, id)) {
        setLines(std::move(lines));
        return;
    }
    const int from = rowIn(lines_, id);
    const int to = rowIn(lines, id);
    if (from < 0 && to < 0)
        return;
    if (to < 0) {
        removeLine(from);
        return;
    }
    if (from < 0) {
        beginInsertRows({}, to, to);
        lines_.insert(to, lines[to]);
        endInsertRows();
        return;
    }
    if (from != to) {
        // Qt wants the row before which the moved one lands, counted before the move: from 2 to 5
        // passes 6, from 5 to 2 passes 2. QList::move below takes the final position instead.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        lines_.move(from, to);
        endMoveRows();
    }
    lines_[to] = lines[to];
    emit dataChanged(index(to), index(to));
}

int ContactListModel::rowOf(qint64 id) const {
    return rowIn(lines_, id);
}

int ContactListModel::rowCount(const QModelIndex& parent) const {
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
