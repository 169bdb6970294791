#pragma once

// The rows of the contact list as a model: each row knows its contact's Id, name and icon, so drawing a row reads
// nothing from the store. A model over one list keeps filling ten thousand rows quick.

#include "PersonRecord.h"

#include <QAbstractListModel>
#include <QList>

namespace contacts {

class ContactListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int IconRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setLines(QList<ContactLine> lines);
    void removeLine(int row);
    // Takes the list as the store now gives it after one contact was written: that contact's row is inserted, moved,
    // changed or removed, and the other rows stay, with their selection. Where more than that contact changed, the
    // whole list is taken anew.
    void followContact(QList<ContactLine> lines, qint64 id);
    const ContactLine& line(int row) const { return lines_[row]; }
    // The row of the contact of that Id, or -1.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<ContactLine> lines_;
};

} // namespace contacts
