#include "SyncRunner.h"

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
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SyncRunner::tick);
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
        const int minutes = last_.succeeded()
                                ? settings_.everyMinutes
                                : std::min(MaxWaitMinutes, 1 << std::min(failures_ - 1, 6)); // 1, 2, 4 … 60
        timer_.start(minutes * 60 * 1000);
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
