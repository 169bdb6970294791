#pragma once

class QSpinBox;

// Gives a small spin box (the two-digit month and day of a birthday, its four-digit year) a thin frame and narrow
// arrow buttons, so that its largest number shows whole in the box's fixed width. The box keeps its look otherwise.
void fitDigits(QSpinBox* box);
