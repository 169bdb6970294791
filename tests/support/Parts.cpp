#include "Parts.h"

#include <QCoreApplication>
#include <QPointer>

namespace testsupport {

void fail(const QString& message, std::source_location where) {
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

namespace detail {

namespace {
QPointer<QWidget> owner;

void deleteStandIns() {
    delete owner;
}
} // namespace

QWidget* standInOwner() {
    if (owner == nullptr) {
        owner = new QWidget;
        owner->setObjectName(QStringLiteral("standIns"));
        // Called as the application closes, while widgets can still be deleted.
        qAddPostRoutine(&deleteStandIns);
    }
    return owner;
}

} // namespace detail

} // namespace testsupport
