#pragma once

// A block of the week grid as plain data: where it stands, what it says and how it is coloured. The week grid keeps
// them in its block table and its block layers paint them; no block is a widget of its own.

#include <QDateTime>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace calendar {

struct TaskBlock {
    qint64 id = -1;
    // An occurrence of a series: the start its rule gave it (id is the series' row); invalid for a task of its own.
    QDateTime occurrence;
    // Drawn with the mark that says it repeats: an occurrence, or a row that stands in for one.
    bool repeats = false;
    // In the coordinates of the layer that paints it: the whole day's grid, or the header-item strip.
    QRect rect;
    QString caption;
    int style = 10;    // panel style number 1..10
    int textColor = 0; // red + 256 x green + 65536 x blue
    bool headerItem = false;

    bool isOf(qint64 taskId, const QDateTime& start) const { return id == taskId && occurrence == start; }
};

// Entries 1..627 at 0..626; an empty entry holds no block.
using BlockTable = std::vector<std::optional<TaskBlock>>;

} // namespace calendar
