#include "Reminders.h"

#include "TaskStore.h"

#include "core/Clock.h"
#include "store/Data.h"

#include <QTimer>

namespace calendar {

namespace {

bool taskExists(TdatMain& data, qint64 id) {
    return data.tbTask.byId(id).has_value();
}

} // namespace

void ReminderList::Clear() {
    entries_.fill(Entry{});
}

bool ReminderList::Load(TdatMain& data) {
    Clear();
    const QDateTime now = core::now();
    loadedAt_ = now;
    QList<DueReminder> due;
    if (!runReported([&] { due = loadDueReminders(data, now.addDays(1), Capacity); }))
        return false;
    for (int i = 0; i < due.size(); ++i)
        entries_[size_t(i)] = Entry{due.at(i).id, due.at(i).moment, due.at(i).occurrence};
    return true;
}

bool ReminderList::NeedsReload(const QDateTime& now) const {
    if (!loadedAt_.isValid())
        return true;
    return now.date() != loadedAt_.date() || now < loadedAt_ || loadedAt_.secsTo(now) >= ReloadSeconds;
}

int ReminderList::count() const {
    int n = 0;
    for (const Entry& entry : entries_)
        if (!entry.isEmpty())
            ++n;
    return n;
}

QList<qint64> ReminderList::ids() const {
    QList<qint64> result;
    for (const Entry& entry : entries_)
        if (!entry.isEmpty())
            result << entry.id;
    return result;
}

bool ReminderList::contains(qint64 id) const {
    for (const Entry& entry : entries_)
        if (!entry.isEmpty() && entry.id == id)
            return true;
    return false;
}

int ReminderList::firstDue(const QDateTime& now) const {
    for (int i = 0; i < Capacity; ++i) {
        const Entry& entry = entries_[size_t(i)];
        if (!entry.isEmpty() && entry.moment <= now)
            return i;
    }
    return -1;
}

void ReminderList::drop(int index) {
    entries_.at(size_t(index)) = Entry{};
}

void ReminderList::dropId(qint64 id) {
    for (Entry& entry : entries_)
        if (entry.id == id)
            entry = Entry{};
}

void ReminderList::dropOccurrence(qint64 id, const QDateTime& occurrence) {
    for (Entry& entry : entries_)
        if (entry.id == id && entry.occurrence == occurrence)
            entry = Entry{};
}

ReminderTicker::ReminderTicker(ReminderList& list, TdatMain& data, QObject* parent)
    : QObject(parent), list_(list), data_(data) {}

void ReminderTicker::Tick(QTimer* timer) {
    if (timer != nullptr)
        timer->stop();
    if (running_)
        return;
    running_ = true;
    timer_ = timer;
    if (list_.NeedsReload(core::now()))
        list_.Load(data_);
    next();
}

void ReminderTicker::next() {
    // A transaction left open while a window waits for the user (an import asking about groups) could be undone,
    // and a disarm written in it with it: the alarms wait for it to end.
    if (data_.dbMain.db().inTransaction()) {
        QTimer::singleShot(pause_, this, &ReminderTicker::next);
        return;
    }
    for (;;) {
        const int index = list_.firstDue(core::now());
        if (index < 0) {
            finish();
            return;
        }
        const qint64 id = list_.at(index).id;
        const QDateTime occurrence = list_.at(index).occurrence;
        bool exists = false;
        // A task that is gone is dropped without an alarm; so is an entry whose row cannot be read (the error has
        // been shown).
        if (!runReported([&] { exists = taskExists(data_, id); }) || !exists) {
            list_.drop(index);
            continue;
        }
        emit alarmDue(id, occurrence);
        // Disarmed at once, before the event loop runs again: the user may close the new alarm within the pause,
        // and the snooze written then must stay.
        disarm(id, occurrence);
        QTimer::singleShot(pause_, this, &ReminderTicker::next);
        return;
    }
}

void ReminderTicker::disarm(qint64 id, const QDateTime& occurrence) {
    if (occurrence.isValid()) {
        runReported([&] { TaskStore::instance().occurrenceRang(data_, id, occurrence); });
        list_.dropOccurrence(id, occurrence);
        return;
    }
    runReported([&] { TaskStore::instance().setAlarm(data_, id, false); });
    list_.dropId(id);
}

void ReminderTicker::finish() {
    running_ = false;
    if (timer_ != nullptr)
        timer_->start();
    timer_ = nullptr;
    emit finished();
}

} // namespace calendar
