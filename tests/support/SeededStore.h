#pragma once

#include "calendar/TaskRecord.h"
#include "skin/SkMessage.h"
#include "store/Data.h"

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A fresh seeded personal database in a temporary program folder, with the logged-in user "Ann" (born 1 January
// 1980) and every message box recorded in `messages` and answered by the first of `answers` that is left, or else by
// `answer`. Given a start moment, the program
// reads the time from `clock`, set to that moment before the database is made (so the seeded reminder is due at
// once), until the store is destroyed; without one the clock is left alone.
class SeededStore {
public:
    explicit SeededStore(const QDateTime& start = QDateTime());
    ~SeededStore();
    SeededStore(const SeededStore&) = delete;
    SeededStore& operator=(const SeededStore&) = delete;

    TdatMain& data() { return *data_; }
    qint64 addTask(const QDate& date, int begin, int end, const QString& title, int classId = calendar::NoCategory);

    QList<skin::Message> messages;
    QList<skin::MessageResult> answers;
    skin::MessageResult answer = skin::MessageResult::Ok;
    QDateTime clock;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TdatMain> data_;
    bool ownsClock_ = false;
};

} // namespace testsupport
