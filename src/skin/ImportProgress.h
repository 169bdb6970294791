#pragma once

#include <QProgressDialog>

#include <functional>

namespace skin {

// The progress bar of a file import or export over two steps (reading, then writing), window-modal and shown once
// the work takes a moment, with a Cancel button.
class ImportProgress {
public:
    // The reader's and writer's report: how much of how much is done; false asks them to stop.
    using Report = std::function<bool(qint64 done, qint64 total)>;

    ImportProgress(QWidget* parent, const QString& label, const QString& title);
    // The report of a step that fills the bar from `from` to `to` thousandths.
    Report step(int from, int to);
    void close() { dialog_.close(); }

private:
    QProgressDialog dialog_;
};

} // namespace skin
