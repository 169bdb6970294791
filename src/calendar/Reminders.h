#pragma once

// The reminders of the calendar: a small in-memory list of the armed reminders that fall due within the next day,
// and the tick that opens an alarm for each due one. No windows here; the calendar page owns a list and a ticker,
// calls the tick from its timer and opens the alarm windows the ticker asks for.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QTimer;
class TdatMain;

namespace calendar {

class ReminderList {
public:
    static constexpr int Capacity = 256;
    static constexpr qint64 EmptyId = -1;
    // A list older than this is loaded again before the next tick walks it.
    static constexpr qint64 ReloadSeconds = 3600;

    // An entry is keyed by its task's Id and, for an occurrence of a series, the start its rule gave it.
    struct Entry {
        qint64 id = EmptyId;
        QDateTime moment;
        QDateTime occurrence; // invalid for a task of its own
        bool isEmpty() const { return id == EmptyId; }
    };

    // Empties the list and fills it from index 0 with the reminders due up to one day after core::now(), soonest
    // first, so that when more than Capacity fall due within a day the list keeps those that fire first; the hourly
    // reload brings in the rest. A failure of the store is shown in the error box and leaves the list empty; false
    // then.
    bool Load(TdatMain& data);
    void Clear();

    // True when the list has never been loaded, or when the day has changed, the clock has gone back, or an hour
    // has passed since the last load. Reloading that often means that every armed reminder is listed well before
    // its moment, so none is missed even when nothing else reloads the list.
    bool NeedsReload(const QDateTime& now) const;
    // The moment of the last load; invalid before the first.
    const QDateTime& loadedAt() const { return loadedAt_; }

    const Entry& at(int index) const { return entries_.at(size_t(index)); }
    int count() const; // entries in use
    QList<qint64> ids() const;
    bool contains(qint64 id) const;

    // Index of the first entry in use whose moment is not after now, or -1.
    int firstDue(const QDateTime& now) const;
    void drop(int index);
    // Drops every entry of that task, every occurrence of a series included.
    void dropId(qint64 id);
    // Drops the entries of one occurrence (an invalid occurrence: of a task of its own).
    void dropOccurrence(qint64 id, const QDateTime& occurrence);

private:
    std::array<Entry, Capacity> entries_;
    QDateTime loadedAt_;
};

// The tick of the calendar's reminder timer. Tick stops the timer and walks the due entries of the list one after
// another: an entry whose task is gone is dropped without an alarm; for any other it emits alarmDue, disarms the
// task's row (remind_Need := false) or, for an occurrence of a series, counts the occurrence as rung (the series
// stays armed), drops the entry and waits for the pause while the event loop goes on. After the
// last due entry the timer is started again and finished is emitted. Ticks that come while a walk is going on
// only stop the timer.
class ReminderTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultPause = 1000; // milliseconds between two alarms

    ReminderTicker(ReminderList& list, TdatMain& data, QObject* parent = nullptr);

    void Tick(QTimer* timer);

    bool isRunning() const { return running_; }
    int pause() const { return pause_; }
    void setPause(int milliseconds) { pause_ = milliseconds; }

signals:
    // Open an alarm window for this task, or this occurrence of a series, now.
    void alarmDue(qint64 id, const QDateTime& occurrence);
    // The walk is over and the timer runs again.
    void finished();

private:
    void next();
    void disarm(qint64 id, const QDateTime& occurrence);
    void finish();

    ReminderList& list_;
    TdatMain& data_;
    QPointer<QTimer> timer_;
    int pause_ = DefaultPause;
    bool running_ = false;
};

} // namespace calendar
