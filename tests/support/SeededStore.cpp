/*
 * Builds a seeded database for a test and puts the program-wide hooks for clock, messages and
 * errors around it; the destructor takes the hooks away again.
 */
#include "SeededStore.h"

#include "Messages.h"

#include "app/Seed.h"
#include "calendar/TaskStore.h"

#include "core/Clock.h"
#include "skin/SkMessage.h"
#include "store/Errors.h"
#include "store/Paths.h"

namespace testsupport {

SeededStore::SeededStore(const QDateTime& start) : clock(start), dir_(std::make_unique<QTemporaryDir>()) {
    store::setProgramFolder(dir_->path());
    if (start.isValid()) {
        // The function reads the member at each call, so a test moves the program's time by
        // assigning to clock. It holds this, so it must not outlive the store.
        core::setClock([this] { return clock; });
        ownsClock_ = true;
    }
    recordMessages(messages, &answers, [this](const skin::Message&) { return answer; });
    store::setErrorSink(&skin::showErrorBox);
    data_ = std::make_unique<TdatMain>();
    data_->CreateUserDatabase(dir_->filePath(QStringLiteral("Default.dat")), seedPersonalDatabase);
    data_->CurrentFullname = QStringLiteral("Ann");
    data_->CurrentBirthday = QDate(1980, 1, 1);
    data_->LoggedIn = true;
}

SeededStore::~SeededStore() {
    // The database goes while its folder, the clock and the recorder are still there.
    data_.reset();
    stopRecordingMessages();
    store::setErrorSink({});
    if (ownsClock_)
        core::setClock({});
}

qint64 SeededStore::addTask(const QDate& date, int begin, int end, const QString& title, int classId) {
    calendar::TaskRecord t;
    t.classId = classId;
    t.title = title;
    t.date = date;
    t.beginSlot = begin;
    t.endSlot = end;
    return calendar::writeTask(*data_, t);
}

} // namespace testsupport
