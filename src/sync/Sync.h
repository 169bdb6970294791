#pragma once

// One two-way sync of an account's tasks and contacts with its CalDAV and CardDAV server: what changed on the server
// comes here, what changed here goes there, by the rules of SyncPlan.h, one collection after the other (the calendar
// for tasks, then the address book for contacts).
//
// Cut anywhere (the network gone, the server or the program stopped), both sides stay consistent and the next sync
// finishes the work: an item's state is recorded in the same transaction as the write it answers, the server's
// sync token only once every change it reported is taken, and an item sent whose answer never came is known again
// on the server by its content (sameContent).

#include "Dav.h"
#include "SyncSettings.h"
#include "SyncStore.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

class TdatMain;

namespace davsync {

// What a sync did, and the error that stopped it.
struct SyncReport {
    DavError error;
    int received = 0;          // items written here from the server
    int sent = 0;              // items the server took from here
    int removedHere = 0;       // items the server had removed
    int removedThere = 0;      // items removed on the server after they were deleted here
    int conflicts = 0;         // items changed on both sides: the local version kept as a copy
    QStringList notes;         // items of the server that could not be taken, and why
    bool tokenExpired = false; // the server no longer knew a sync token: everything was compared by etags

    bool succeeded() const { return error.ok(); }
    // "Synced: 3 received, 1 sent, 1 changed on both sides (the local version is kept as a copy)."
    QString summary() const;
};

// The database as the sync's thread reaches it: each call runs on the thread of `home` (the window's, where the data
// module lives), between the user's own steps, while the sync's thread waits; called on that thread itself, it runs
// at once. A store error thrown there is thrown again here.
class LocalSide {
public:
    LocalSide(QObject* home, TdatMain& data) : home_(home), data_(data) {}

    template <typename F> auto call(F f) -> std::invoke_result_t<F, TdatMain&> {
        using Result = std::invoke_result_t<F, TdatMain&>;
        if constexpr (std::is_void_v<Result>) {
            run([&] { f(data_); });
        } else {
            Result result{};
            run([&] { result = f(data_); });
            return result;
        }
    }

private:
    void run(const std::function<void()>& step);
    QObject* home_;
    TdatMain& data_;
};

// Syncs the calendar and the address book the settings name (an empty one is left out).
SyncReport runSync(DavClient& dav, LocalSide& local, const SyncSettings& settings);

// The UID of an iCalendar or vCard text (its first UID line, unfolded; a vCard's "urn:uuid:" taken off), empty when
// it has none.
QString itemUid(const QByteArray& text);

} // namespace davsync
