#pragma once

// A block of the week grid as plain data: where it stands, what it says and how it is coloured. The week grid keeps
// them in its block table and its block layers paint them; no block is a widget of its own.

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace calendar {

struct TaskBlock {
    qint64 id = -1;
    // In the coordinates of the layer that paints it: the whole day's grid, or the header-item strip.
    QRect rect;
    QString caption;
    int style = 10;    // panel style number 1..10
    int textColor = 0; // red + 256 x green + 65536 x blue
    bool headerItem = false;
};

// Entries 1..627 at 0..626; an empty entry holds no block.
using BlockTable = std::vector<std::optional<TaskBlock>>;

} // namespace calendar
