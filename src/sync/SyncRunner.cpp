/*
 * Runs one sync at a time on a worker thread and decides when the next one comes. The clock timer
 * and the short timer after a local change both end in tick, which calls start; the worker's end
 * comes back to ended, which takes the report over, sets the status and arms the timers again. The
 * password kept by schedule is also the switch: while it is empty, neither ended nor localChanged
 * arms a timer.
 */
#include "SyncRunner.h"

#include "calendar/TaskStore.h"
#include "contacts/PersonStore.h"
#include "store/Data.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace davsync {

namespace {

constexpr int MaxWaitMinutes = 60;

} // namespace

SyncRunner::SyncRunner(TdatMain& data, QString settingsPath, QObject* parent)
    : QObject(parent), data_(data), settingsPath_(std::move(settingsPath)) {
    // The clock is armed anew after each sync, because the wait depends on how that sync ended.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SyncRunner::tick);
    soon_.setSingleShot(true);
    soon_.setInterval(SoonAfterChange);
    connect(&soon_, &QTimer::timeout, this, &SyncRunner::tick);
    calendar::TaskStore& tasks = calendar::TaskStore::instance();
    connect(&tasks, &calendar::TaskStore::taskSaved, this, &SyncRunner::localChanged);
    connect(&tasks, &calendar::TaskStore::taskRemoved, this, &SyncRunner::localChanged);
    connect(&tasks, &calendar::TaskStore::alarmChanged, this, &SyncRunner::localChanged);
    connect(&tasks, &calendar::TaskStore::categoriesChanged, this, &SyncRunner::localChanged);
    connect(&tasks, &calendar::TaskStore::tasksChanged, this, &SyncRunner::localChanged);
    connect(&tasks, &calendar::TaskStore::seriesChanged, this, &SyncRunner::localChanged);
    contacts::PersonStore& persons = contacts::PersonStore::instance();
    connect(&persons, &contacts::PersonStore::personSaved, this, &SyncRunner::localChanged);
    connect(&persons, &contacts::PersonStore::personRemoved, this, &SyncRunner::localChanged);
    connect(&persons, &contacts::PersonStore::contactsChanged, this, &SyncRunner::localChanged);
}

// Starting soon_ again while it counts begins its wait afresh, so a burst of changes ends in one
// sync, 150 ms after the last of them.
void SyncRunner::localChanged() {
    if (password_.isEmpty() || settings_.everyMinutes == 0)
        return; // no schedule: the account syncs at start, at exit or by hand
    // The sync's own writes are announced too; what comes of them is answered by one sync more, which finds
    // nothing of its own to send.
    if (running())
        changedWhileRunning_ = true;
    else
        soon_.start();
}

SyncRunner::~SyncRunner() {
    // The thread's database steps come here: it cannot end while this thread only waits for it.
    waitForEnd(30000);
}

bool SyncRunner::start(qint64 accountId, const SyncSettings& settings, const QString& password) {
    if (thread_ != nullptr)
        return false;
    accountId_ = accountId;
    settings_ = settings;
    running_ = SyncReport{};
    setStatus(QStringLiteral("Syncing with %1...").arg(serverUrl(settings.server).host()));
    // The worker has its own copies of the settings and the password, so schedule and stopSchedule
    // can change the members meanwhile. It writes running_, which ended reads only after waiting
    // for the thread.
    thread_ = QThread::create([this, settings, password] {
        DavClient dav(serverUrl(settings.server), settings.user, password, settings.trustedFingerprints);
        LocalSide local(this, data_);
        running_ = runSync(dav, local, settings);
    });
    connect(thread_, &QThread::finished, this, &SyncRunner::ended);
    thread_->start();
    return true;
}

bool SyncRunner::waitForEnd(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    // The worker's database steps need this thread's event loop, so a plain QThread::wait here
    // could block both threads. Once the thread has finished, ended is called directly and need
    // not wait for the queued signal.
    while (thread_ != nullptr && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (thread_ != nullptr && thread_->isFinished())
            ended();
    }
    return thread_ == nullptr;
}

void SyncRunner::ended() {
    if (thread_ == nullptr)
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    last_ = running_;
    if (last_.succeeded()) {
        failures_ = 0;
        lastErrorKind_ = DavError::Kind::None;
        settings_.lastSuccess = QDateTime::currentDateTimeUtc();
        // The settings are read again and only the moment of success is changed, so what was saved
        // during the sync is not overwritten by the older copy.
        SyncSettings stored = loadSyncSettings(settingsPath_, accountId_);
        stored.lastSuccess = settings_.lastSuccess;
        saveSyncSettings(settingsPath_, accountId_, stored);
        setStatus(last_.summary() + QLatin1Char(' ') + lastSyncText(settings_));
    } else {
        ++failures_;
        // The same error again is not told again: the status keeps saying it.
        if (last_.error.kind != lastErrorKind_ || failures_ == 1)
            setStatus(last_.error.text);
        lastErrorKind_ = last_.error.kind;
    }
    if (settings_.everyMinutes > 0 && !password_.isEmpty()) {
        // The first failure waits 1 << 0 = 1 minute, the seventh 1 << 6 = 64, cut to 60; the inner
        // limit keeps the shift small however many follow.
        const int minutes = last_.succeeded()
                                ? settings_.everyMinutes
                                : std::min(MaxWaitMinutes, 1 << std::min(failures_ - 1, 6)); // 1, 2, 4 … 60
        timer_.start(minutes * 60 * 1000);
    }
    // After a failure the flag stays set, so the next success starts the extra sync.
    if (changedWhileRunning_ && last_.succeeded() && !password_.isEmpty()) {
        changedWhileRunning_ = false;
        soon_.start();
    }
    emit finished(last_.succeeded());
}

void SyncRunner::schedule(qint64 accountId, const SyncSettings& settings, const QString& password) {
    accountId_ = accountId;
    settings_ = settings;
    password_ = password;
    timer_.stop();
    if (settings.everyMinutes > 0 && !password.isEmpty())
        timer_.start(settings.everyMinutes * 60 * 1000);
}

void SyncRunner::stopSchedule() {
    timer_.stop();
    soon_.stop();
    password_.clear();
}

void SyncRunner::tick() {
    if (!start(accountId_, settings_, password_))
        timer_.start(60 * 1000); // one is running: look again in a minute
}

void SyncRunner::setStatus(const QString& text) {
    status_ = text;
    emit statusChanged(text);
}

} // namespace davsync
