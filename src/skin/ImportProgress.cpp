/*
 * Maps the progress of separate steps onto one bar of 0 to 1000, each step through a callback that
 * also carries Cancel back to the worker.
 */
#include "ImportProgress.h"

namespace skin {

ImportProgress::ImportProgress(QWidget* parent, const QString& label, const QString& title)
    : dialog_(label, QStringLiteral("&Cancel"), 0, 1000, parent) {
    dialog_.setObjectName(QStringLiteral("progressImport"));
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(300);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
}

ImportProgress::Report ImportProgress::step(int from, int to) {
    // The callback keeps a pointer to this object and must not outlive it. With step(500, 1000),
    // 30 of 120 shows 625; a total of zero stays at 500.
    return [this, from, to](qint64 done, qint64 total) {
        dialog_.setValue(from + int(total > 0 ? (to - from) * done / total : 0));
        return !dialog_.wasCanceled();
    };
}

} // namespace skin
