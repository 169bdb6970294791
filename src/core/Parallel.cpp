/*
 * Shares numbered jobs among threads through one atomic counter, so a thread that finishes early
 * takes the next number. The caller's thread works along and is the only one that calls progress.
 * A false from progress or an exception sets the shared stop flag, which the threads check before
 * taking a job.
 */
#include "Parallel.h"

#include <QThread>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

bool forEachOnAllCores(qsizetype count, const std::function<void(qsizetype)>& job,
                       const std::function<bool(qsizetype done)>& progress, qsizetype every,
                       const std::function<void()>& callerFirst) {
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> done{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failureLock;

    const auto fail = [&] {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (!failure)
            failure = std::current_exception();
        stop = true;
    };
    qsizetype reported = 0; // by the caller's thread, the one that reports
    auto runJobs = [&](bool reports) {
        while (!stop.load(std::memory_order_relaxed)) {
            const qsizetype i = next.fetch_add(1);
            if (i >= count)
                break;
            try {
                job(i);
            } catch (...) {
                fail();
            }
            const qsizetype finished = done.fetch_add(1) + 1;
            // Helpers' jobs count too, so the total can jump past a multiple of every; the
            // distance from the last report is compared instead.
            if (reports && progress && finished - reported >= every) {
                reported = finished;
                if (!progress(finished))
                    stop = true;
            }
        }
    };

    // With 8 cores and 3 jobs this gives min(7, 2) = 2 helpers; with no jobs it is -1 and the loop
    // starts none.
    const qsizetype helpers = std::min<qsizetype>(std::max(1, QThread::idealThreadCount()) - 1, count - 1);
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < helpers; ++i)
        threads.emplace_back(runJobs, false);
    if (callerFirst) {
        try {
            callerFirst();
        } catch (...) {
            fail();
        }
    }
    runJobs(true);
    for (std::thread& t : threads)
        t.join();
    // The helpers may have run the last jobs, or all of them while this thread was kept waiting: the end is told too.
    if (progress && !stop && done > reported && !progress(done))
        stop = true;
    // Read without the lock, as the helpers have been joined.
    if (failure)
        std::rethrow_exception(failure);
    return !stop;
}

} // namespace core
