#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <future>
#include <type_traits>

namespace core {

// Kept over Qt Concurrent: in its place (a task per card on a pool of its own, the calling thread reporting and
// taking the cards not begun) bench_interchange read and imported 10,000 contacts with photos 10 to 15% slower.

// Runs job(0) to job(count - 1) on every core, the calling thread included. The calling thread reports the jobs
// done so far through progress every `every` jobs (on its own thread, so a window can paint); when progress returns
// false no further job is begun and the call returns false once the running ones end. Jobs must not share what they
// write. The calling thread first does callerFirst, when given, while the others begin the jobs. An exception thrown
// by a job or by callerFirst is thrown again here, after every thread has ended.
bool forEachOnAllCores(qsizetype count, const std::function<void(qsizetype)>& job,
                       const std::function<bool(qsizetype done)>& progress = {}, qsizetype every = 64,
                       const std::function<void()>& callerFirst = {});

// Takes count items through two steps a batch at a time: prepare(first, size) makes a batch ready on a helper
// thread while use(batch) takes the one before on the calling thread, in order. So prepare must not touch what use
// changes. When use returns false, no further batch is used and the call returns false. An exception of either step
// is thrown here, after the helper has ended.
template <typename Prepare, typename Use>
bool inBatchesPreparedAhead(qsizetype count, qsizetype batchSize, Prepare prepare, Use use) {
    const auto start = [&](qsizetype first) {
        return std::async(std::launch::async, prepare, first, std::min(batchSize, count - first));
    };
    if (count <= 0)
        return true;
    auto next = start(0);
    for (qsizetype first = 0; first < count; first += batchSize) {
        std::invoke_result_t<Prepare, qsizetype, qsizetype> batch = next.get();
        if (first + batchSize < count)
            next = start(first + batchSize);
        if (!use(batch))
            return false; // the batch being prepared is waited for as `next` goes
    }
    return true;
}

} // namespace core
