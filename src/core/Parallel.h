#pragma once

#include <QtGlobal>

#include <functional>

namespace core {

// Runs job(0) to job(count - 1) on every core, the calling thread included. The calling thread reports the jobs
// done so far through progress every `every` jobs (on its own thread, so a window can paint); when progress returns
// false no further job is begun and the call returns false once the running ones end. Jobs must not share what they
// write. An exception thrown by a job is thrown again here, after every thread has ended.
bool forEachOnAllCores(qsizetype count, const std::function<void(qsizetype)>& job,
                       const std::function<bool(qsizetype done)>& progress = {}, qsizetype every = 64);

} // namespace core
