#pragma once

#include <QDateTime>

#include <functional>

namespace core {

// The one place the program reads the time; tests set their own clock.
QDateTime now();
QDate today();
void setClock(std::function<QDateTime()> clock); // an empty function restores the system clock

} // namespace core
