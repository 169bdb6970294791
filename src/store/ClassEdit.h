#pragma once

// The edits of a manager of classes: a table of classes kept in a gap-free order by their Sort field (task
// categories, contact groups) and the table of their members (tasks, contacts), whose classId names a class. Both are
// worked on as copies and committed together, so either every change becomes visible or none. Each change to the
// copies is one step: a failure leaves them as they were.

#include "Table.h"

#include <QString>

class TdatMain;

namespace store {

class ClassEdit {
public:
    struct Part {
        Table* table;
        QString name; // the real table, "TaskClass"
        QString copy; // its working copy, "TempTaskClass"
    };

    ClassEdit(TdatMain& data, Part classes, Part members, int noClass)
        : data_(data), classes_(std::move(classes)), members_(std::move(members)), noClass_(noClass) {}

    void begin();
    void commit();
    // Drops the copies that are still bound and points the table objects at the tables again; true when nothing
    // failed. Without report, failures are not shown: the cleanup after an error the user has seen (a full disk)
    // would only repeat it, and a copy left in the file is dropped by the next begin.
    bool discard(bool report = true);
    bool isOpen() const;

    // Writes a first class to an empty class table (Sort 1); true when it did.
    bool ensureOne(Record row);
    // Appends a class at the end of the order; returns its Id.
    qint64 append(Record row);
    // Removes the class and closes the gap in the order; its members are deleted, or left without a class.
    void remove(qint64 id, bool withMembers);
    // Gives the class the place of the target in the order: the classes between move one place towards the one
    // it left.
    void move(qint64 id, qint64 targetId);
    // The members of the class.
    int memberCount(qint64 id);

private:
    struct Place {
        qint64 id;
        int sort;
    };
    QList<Place> order();
    QList<qint64> members(qint64 classId);

    TdatMain& data_;
    Part classes_;
    Part members_;
    int noClass_;
};

} // namespace store
