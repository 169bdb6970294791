// Base64 decoding of photos in contact files, and the helpers that spread work over several threads.

#include "core/Base64.h"
#include "core/Parallel.h"

#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace core;

// Checks decodeBase64 and the two threading helpers, forEachOnAllCores and inBatchesPreparedAhead.
// The decoding tests compare with a table of texts and with Qt's own encoder. In the
// forEachOnAllCores tests the jobs may run on helper threads, so the counters they touch are
// atomic, while lastReport is a plain variable because the report runs on the caller's thread.
// Waiting loops carry a deadline, so a helper that never gets on gives a failed test rather than a
// hang.
class TestBase64 : public QObject {
    Q_OBJECT

private slots:
    void decodes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("padded by two") << QByteArray("TWE=") << true << QByteArray("Ma");
        QTest::newRow("padded by one") << QByteArray("TWFu") << true << QByteArray("Man");
        QTest::newRow("one pad") << QByteArray("TWFuTQ==") << true << QByteArray("ManM");
        // The two characters after the full group carry 12 bits, enough for one byte, so the
        // missing padding loses nothing.
        QTest::newRow("unpadded") << QByteArray("TWFuTQ") << true << QByteArray("ManM");
        // White space may fall anywhere, even between the two pad characters.
        QTest::newRow("folded lines") << QByteArray("TW\r\n Fu\r\n\tTQ=\n=") << true << QByteArray("ManM");
        QTest::newRow("white space after the padding") << QByteArray("TWE= \r\n") << true << QByteArray("Ma");
        QTest::newRow("a character outside") << QByteArray("TW*u") << false << QByteArray();
        QTest::newRow("text after the padding") << QByteArray("TWE=TWFu") << false << QByteArray();
        QTest::newRow("three pads") << QByteArray("TQ===") << false << QByteArray();
        // The fifth character brings only 6 bits, which cannot make a byte, so the text is refused
        // instead of being cut to "Man".
        QTest::newRow("one character left") << QByteArray("TWFuT") << false << QByteArray();
        QTest::newRow("padding alone") << QByteArray("==") << false << QByteArray();
        // W stands for 010110: its first two bits finish the M and the other four, 0110, are
        // dropped. An encoder would write TQ==, so bits left over need not be zero.
        QTest::newRow("one byte") << QByteArray("TW==") << true << QByteArray("M");
        QTest::newRow("pad too short") << QByteArray("T=") << false << QByteArray();
        // Only + and / are accepted for the values 62 and 63, not the - and _ of the URL-safe
        // form.
        QTest::newRow("a URL-safe alphabet") << QByteArray("-_8=") << false << QByteArray();
    }
    void decodes() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> decoded = decodeBase64(text);
        QCOMPARE(decoded.has_value(), valid);
        // An invalid text gives an empty optional, which must not be dereferenced.
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    // Every byte value and every length up to a few blocks, against Qt's own encoder.
    void roundTripsEveryLength() {
        QByteArray bytes;
        for (int length = 0; length < 300; ++length) {
            const QByteArray text = bytes.toBase64();
            // A refused text turns into "failed", so the comparison shows a mismatch instead of
            // reading an empty optional.
            QCOMPARE(decodeBase64(text).value_or("failed"), bytes);
            // One byte more each round takes the length through all three remainders by 3, and so
            // through no padding, two pads and one pad.
            bytes += char(QRandomGenerator::global()->bounded(256));
        }
    }

    void runsEveryJobOnce() {
        std::vector<std::atomic<int>> runs(5000);
        qsizetype lastReport = 0;
        QVERIFY(forEachOnAllCores(
            qsizetype(runs.size()), [&](qsizetype i) { ++runs[size_t(i)]; },
            [&](qsizetype done) {
                lastReport = done;
                return true;
            },
            100));
        for (const std::atomic<int>& n : runs)
            QCOMPARE(n.load(), 1);
        QVERIFY(lastReport > 0 && lastReport <= qsizetype(runs.size()));
        // With no jobs the call still counts as finished and returns true. QFAIL would leave only
        // the lambda, but the failure is recorded all the same.
        QVERIFY(forEachOnAllCores(0, [](qsizetype) { QFAIL("no job to run"); }));
    }

    // The helpers run every job while the caller's thread is busy with its first step: the end is still told.
    void reportsTheEndWhenHelpersRanEveryJob() {
        if (QThread::idealThreadCount() < 2)
            QSKIP("needs a helper thread");
        std::atomic<int> ran{0};
        bool helpersRanAll = false;
        qsizetype lastReport = 0;
        QVERIFY(forEachOnAllCores(
            100, [&](qsizetype) { ++ran; },
            [&](qsizetype done) {
                lastReport = done;
                return true;
            },
            10,
            [&] {
                QDeadlineTimer deadline(10000);
                // Holding the caller's thread here leaves all 100 jobs to the helpers, so no job
                // of its own can prompt the last report.
                while (ran < 100 && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
                helpersRanAll = ran == 100;
            }));
        // Without this check a run in which the caller did some of the jobs would pass without
        // having tried the case.
        QVERIFY(helpersRanAll);
        QCOMPARE(lastReport, qsizetype(100));
    }

    // The helpers wait in their first job until the caller's thread has asked, so the jobs cannot all be done by
    // the time the question is asked, however slowly the caller's thread comes to its first job.
    void stopsWhenCancelled() {
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> begun{0};
        std::atomic<bool> asked{false};
        const bool finished = forEachOnAllCores(
            100000,
            [&](qsizetype) {
                // Counted before the wait, so jobs still held in the loop are part of begun.
                ++begun;
                QDeadlineTimer deadline(10000);
                // The caller's own thread must not wait, since it is the one that sets asked.
                while (std::this_thread::get_id() != caller && !asked && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
            },
            [&](qsizetype) {
                asked = true;
                return false;
            },
            10);
        QVERIFY(asked);
        QVERIFY(!finished);
        // Helpers may begin some more jobs between the answer and the stop, so the bound is loose,
        // yet far below the 100000 asked for.
        QVERIFY2(begun < 1000, qPrintable(QString::number(begun)));
    }

    void throwsWhatAJobThrew() {
        bool thrown = false;
        try {
            forEachOnAllCores(1000, [](qsizetype i) {
                if (i == 500)
                    throw std::runtime_error("job 500");
            });
        } catch (const std::runtime_error& e) {
            // Job 500 may run on a helper thread; its exception has to reach the caller with type
            // and text intact.
            thrown = QByteArray(e.what()) == "job 500";
        }
        QVERIFY(thrown);
    }

    // Batches are made on another thread and used on this one, in order, the last one short.
    void usesBatchesPreparedAheadInOrder() {
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<qsizetype> used;
        bool elsewhere = true;
        const auto prepare = [&](qsizetype first, qsizetype size) {
            // A plain bool is enough as long as calls of prepare do not overlap and have ended
            // when the helper returns.
            elsewhere = elsewhere && std::this_thread::get_id() != caller;
            std::vector<qsizetype> batch;
            for (qsizetype i = first; i < first + size; ++i)
                batch.push_back(i);
            return batch;
        };
        // 1000 items in batches of 64 make 15 full ones, 960 items, and a last one of 40.
        QVERIFY(inBatchesPreparedAhead(1000, 64, prepare, [&](const std::vector<qsizetype>& batch) {
            used.insert(used.end(), batch.begin(), batch.end());
            return true;
        }));
        QVERIFY(elsewhere);
        QCOMPARE(used.size(), size_t(1000));
        for (size_t i = 0; i < used.size(); ++i)
            QCOMPARE(used[i], qsizetype(i));

        int batches = 0;
        // The third batch answers false: the call returns false and hands over no further batch,
        // even if one was already prepared.
        QVERIFY(
            !inBatchesPreparedAhead(1000, 64, prepare, [&](const std::vector<qsizetype>&) { return ++batches < 3; }));
        QCOMPARE(batches, 3);
        // No items means no batch: had the second function been called, its false would have made
        // the result false.
        QVERIFY(inBatchesPreparedAhead(0, 64, prepare, [](const std::vector<qsizetype>&) { return false; }));

        bool thrown = false;
        try {
            inBatchesPreparedAhead(
                1000, 64,
                [](qsizetype first, qsizetype) {
                    // 640 is 10 * 64, the first item of batch 10 counted from zero. The batch here
                    // is a bare number, as the helper passes on whatever type prepare returns.
                    if (first == 640)
                        throw std::runtime_error("batch 10");
                    return first;
                },
                [](qsizetype) { return true; });
        } catch (const std::runtime_error& e) {
            thrown = QByteArray(e.what()) == "batch 10";
        }
        QVERIFY(thrown);
    }
};

QTEST_GUILESS_MAIN(TestBase64)
#include "tst_base64.moc"
