#pragma once

#include <QString>

#include <functional>

// The title a program gets from its executable's file name: the name up to its first dot, with every
// letter after the first in lower case ("TESSALY.BIN" gives "Tessaly").
QString defaultTitle(const QString& executableName);

// Takes the lock "PREVINST:" + the default title + ".lock" in the program folder (store::programFolder), beside the
// data it guards; false when another running copy holds it. A copy that holds it is first asked, through the socket
// "PREVINST:" + the default title + ".socket" beside the lock, to bring itself forward: when it answers, this returns
// false at once. Only when none answers is the lock retried for waitMs (a copy that is ending lets it go). A lock left
// by a process that no longer runs does not count. The lock is held until ReleaseSingleInstance or the end of the
// process. Needs a QCoreApplication.
bool CheckSingleInstance(const QString& executablePath, int waitMs = 2000);
// Lets the next copy start: called once this copy's data is closed. Stops answering later launches first.
void ReleaseSingleInstance();

// Asks the copy that answers on the socket of that program to bring itself forward; true when it says it has, within
// timeoutMs.
bool AskRunningCopyToShow(const QString& executablePath, int timeoutMs);

// Once this copy holds the lock: answers later launches of the program. Each request that is the one fixed request
// calls bringForward, which says whether this copy has come forward (false while it ends, and the launch then waits
// for the lock); anything else is dropped unanswered. The socket lies in the program folder and admits its owner
// alone. False when it cannot listen (the later launches then wait for the lock and end silently).
bool ListenForLaterLaunches(const QString& executablePath, std::function<bool()> bringForward);
// Stops answering; a launch from now on waits for the lock.
void StopListening();
