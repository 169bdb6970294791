#pragma once

#include "calendar/TaskRecord.h"
#include "skin/SkMessage.h"
#include "store/Data.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A fresh seeded personal database in a temporary program folder, with the logged-in user "Ann" (born 1 January
// 1980) and every message box answered by `answer` and recorded in `messages`.
class SeededStore {
public:
    SeededStore();
    ~SeededStore();
    SeededStore(const SeededStore&) = delete;
    SeededStore& operator=(const SeededStore&) = delete;

    TdatMain& data() { return *data_; }
    qint64 addTask(const QDate& date, int begin, int end, const QString& title, int classId = calendar::NoCategory);

    QList<skin::Message> messages;
    skin::MessageResult answer = skin::MessageResult::Ok;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TdatMain> data_;
};

} // namespace testsupport
