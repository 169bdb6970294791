#pragma once

// Runs the syncs of the logged-in account on a thread of their own, so the window never waits for the network: the
// sync's database steps come to the window's thread (LocalSide), each short. Tells what it is doing and how the last
// sync ended, for the status line of the sync dialog and the tray's hint. An error is told once in plain words and
// the next sync by the clock waits longer (1, 2, 4 … up to 60 minutes) until one succeeds.

#include "Sync.h"
#include "SyncSettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>

class QThread;
class TdatMain;

namespace davsync {

class SyncRunner : public QObject {
    Q_OBJECT
public:
    SyncRunner(TdatMain& data, QString settingsPath, QObject* parent = nullptr);
    ~SyncRunner() override;

    // Starts a sync of the account with these settings and this password; false when one is running already.
    bool start(qint64 accountId, const SyncSettings& settings, const QString& password);
    bool running() const { return thread_ != nullptr; }
    // Waits until the running sync (if any) has ended, the window's events going on meanwhile; false on timeout.
    bool waitForEnd(int milliseconds);

    // What the sync does now, or how the last one ended.
    QString statusText() const { return status_; }
    const SyncReport& lastReport() const { return last_; }

    // Syncs by the clock every settings.everyMinutes (none when 0), with the password given; errors lengthen the
    // wait. stopSchedule ends it.
    void schedule(qint64 accountId, const SyncSettings& settings, const QString& password);
    void stopSchedule();
    // While a schedule by the clock runs, a change here (a save, a deletion, an import) is synced a moment later; a
    // change made while a sync runs, by another sync after it.
    static constexpr int SoonAfterChange = 150; // milliseconds
    // The wait before the next sync by the clock, in milliseconds (0: none planned).
    int nextWait() const { return timer_.isActive() ? timer_.remainingTime() : 0; }

signals:
    void statusChanged(const QString& text);
    void finished(bool succeeded);

private:
    void ended();
    void setStatus(const QString& text);
    void tick();
    void localChanged();

    TdatMain& data_;
    QString settingsPath_;
    QThread* thread_ = nullptr;
    SyncReport running_;
    SyncReport last_;
    QString status_;
    qint64 accountId_ = 0;
    SyncSettings settings_;
    QString password_;
    QTimer timer_;
    QTimer soon_;
    bool changedWhileRunning_ = false;
    int failures_ = 0;
    DavError::Kind lastErrorKind_ = DavError::Kind::None;
};

} // namespace davsync
