#include "SeededStore.h"

#include "store/Paths.h"

namespace testsupport {

SeededStore::SeededStore() : dir_(std::make_unique<QTemporaryDir>()) {
    store::setProgramFolder(dir_->path());
    skin::TskMessage::setTestHook([this](const skin::Message& m) {
        messages << m;
        return answer;
    });
    data_ = std::make_unique<TdatMain>();
    data_->CreateUserDatabase(dir_->filePath(QStringLiteral("Default.dat")));
    data_->CurrentFullname = QStringLiteral("Ann");
    data_->CurrentBirthday = QDate(1980, 1, 1);
    data_->LoggedIn = true;
}

SeededStore::~SeededStore() {
    data_.reset();
    skin::TskMessage::setTestHook({});
}

qint64 SeededStore::addTask(const QDate& date, int begin, int end, const QString& title, int classId) {
    calendar::TaskRecord t;
    t.classId = classId;
    t.title = title;
    t.date = date;
    t.beginSlot = begin;
    t.endSlot = end;
    return data_->tbTask.append(t.toRecord());
}

} // namespace testsupport
