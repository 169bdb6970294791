#include "DamageWatch.h"

#include "store/Sqlite.h"

#include <QPointer>

TDamageWatch::TDamageWatch(store::SqlDatabase& db, QObject* parent) : QObject(parent), db_(db) {
    // The failing statement is left to fail quietly (its error is marked as told); the user hears of the damage once
    // the operation it belongs to has ended.
    db_.setDamageListener([this](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, reason] { found(reason); }, Qt::QueuedConnection);
    });
    check_ =
        std::make_unique<store::PageCheck>(db_.path(), db_.damageState(), [this](const store::DatabaseCheck& result) {
            // On the check's thread: the answer goes to the main thread, and only while this watch exists.
            QMetaObject::invokeMethod(
                this,
                [this, result] {
                    finished_ = true;
                    if (result.state == store::DatabaseState::Damaged)
                        found(result.reason);
                    else
                        emit checkedSound();
                },
                Qt::QueuedConnection);
        });
    store::PageCheck* check = check_.get();
    db_.setLockYield([check] { return check->yieldLock(); });
}

TDamageWatch::~TDamageWatch() {
    stop();
}

void TDamageWatch::start() {
    if (check_)
        check_->start();
}

void TDamageWatch::stop() {
    if (!check_)
        return;
    db_.setLockYield({});
    db_.setDamageListener({});
    check_->stop();
    check_.reset();
}

void TDamageWatch::found(const QString& reason) {
    if (reported_)
        return;
    reported_ = true;
    emit damaged(reason);
}
