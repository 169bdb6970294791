/*
 * Keeps the clock in a function-local static, built on first use, which now() consults on each
 * call and today() reaches through now().
 */
#include "Clock.h"

namespace core {

namespace {
std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime now() {
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

QDate today() {
    return now().date();
}

void setClock(std::function<QDateTime()> clock) {
    clockFunction() = std::move(clock);
}

} // namespace core
