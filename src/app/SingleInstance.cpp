#include "SingleInstance.h"

#include "store/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

QString defaultTitle(const QString& executableName) {
    QString name = QFileInfo(executableName).fileName();
    name = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

namespace {

// The one request a later launch sends, and the answer of a copy that has come forward. Nothing else is taken.
const QByteArray ShowRequest = QByteArrayLiteral("tessaly: show the main window\n");
const QByteArray ShownAnswer = QByteArrayLiteral("shown\n");
// A running copy answers within a few milliseconds; one that has not answered by then is busy or ending.
constexpr int AnswerWaitMs = 300;
// A connection that has not sent the request by then is dropped.
constexpr int RequestWaitMs = 1000;

std::unique_ptr<QLockFile>& heldLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::unique_ptr<QLocalServer>& listener() {
    static std::unique_ptr<QLocalServer> server;
    return server;
}

QString lockPath(const QString& executablePath) {
    return QDir(store::programFolder())
        .filePath(QStringLiteral("PREVINST:") + defaultTitle(executablePath) + QStringLiteral(".lock"));
}

QString socketPath(const QString& executablePath) {
    return QDir(store::programFolder())
        .filePath(QStringLiteral("PREVINST:") + defaultTitle(executablePath) + QStringLiteral(".socket"));
}

// The lock file, like every file of the data folder, is its owner's alone: it is made under a mask that grants no one
// else anything (this runs before any other thread exists, so no other file is made under that mask).
bool tryLockPrivately(QLockFile& lock, int waitMs) {
    const mode_t mask = ::umask(S_IRWXG | S_IRWXO);
    const bool locked = lock.tryLock(waitMs);
    ::umask(mask);
    return locked;
}

// The socket admits its owner alone already; the peer's credentials are checked all the same.
bool fromThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

// Reads the request of one connection, no more than its length; answers it when it is the fixed request and this
// copy came forward, else drops the connection without a word.
void serve(QLocalSocket* socket, const std::function<bool()>& bringForward) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!fromThisUser(*socket)) {
        drop(socket);
        return;
    }
    QTimer::singleShot(RequestWaitMs, socket, [socket] { drop(socket); });
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, received, bringForward] {
        received->append(socket->read(ShowRequest.size() + 1 - received->size()));
        if (!ShowRequest.startsWith(*received)) {
            drop(socket);
            return;
        }
        if (received->size() < ShowRequest.size())
            return;
        if (!bringForward()) {
            drop(socket);
            return;
        }
        socket->write(ShownAnswer);
        socket->disconnectFromServer();
    });
}

} // namespace

bool AskRunningCopyToShow(const QString& executablePath, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max<qint64>(0, timeoutMs - clock.elapsed()); };
    QLocalSocket socket;
    socket.connectToServer(socketPath(executablePath));
    if (!socket.waitForConnected(static_cast<int>(left())))
        return false;
    socket.write(ShowRequest);
    if (!socket.waitForBytesWritten(static_cast<int>(left())))
        return false;
    QByteArray answer;
    while (answer.size() < ShownAnswer.size()) {
        answer.append(socket.read(ShownAnswer.size() - answer.size()));
        if (answer.size() >= ShownAnswer.size())
            break;
        if (socket.state() != QLocalSocket::ConnectedState || left() == 0)
            return false;
        socket.waitForReadyRead(static_cast<int>(left()));
    }
    return answer == ShownAnswer;
}

bool CheckSingleInstance(const QString& executablePath, int waitMs) {
    // The lock lies beside the data it protects: two sessions of one user (with runtime folders of their own) that
    // share the data folder share the lock too.
    auto candidate = std::make_unique<QLockFile>(lockPath(executablePath));
    // Age never makes a lock stale; only the death of the process that holds it does.
    candidate->setStaleLockTime(0);
    bool locked = tryLockPrivately(*candidate, 0);
    if (!locked && candidate->error() == QLockFile::LockFailedError) {
        if (AskRunningCopyToShow(executablePath, AnswerWaitMs))
            return false;
        // No copy answered: the one that holds the lock is ending (it holds it until its data is closed) or still
        // starting. A start in that moment waits for it instead of ending without a word.
        locked = tryLockPrivately(*candidate, waitMs);
        if (!locked && candidate->error() == QLockFile::LockFailedError) {
            // Still held: a copy that was busy before may answer now.
            AskRunningCopyToShow(executablePath, AnswerWaitMs);
            return false;
        }
    }
    // A lock that cannot be made at all (an unwritable data folder) is no sign of another copy: the program starts
    // and reports its own file errors as they come.
    if (locked)
        heldLock() = std::move(candidate);
    return true;
}

bool ListenForLaterLaunches(const QString& executablePath, std::function<bool()> bringForward) {
    StopListening();
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath(executablePath);
    // This copy holds the lock, so a socket left there is one a killed copy could not take away.
    QLocalServer::removeServer(path);
    if (!server->listen(path))
        return false;
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, bringForward = std::move(bringForward)] {
        while (QLocalSocket* socket = raw->nextPendingConnection())
            serve(socket, bringForward);
    });
    listener() = std::move(server);
    return true;
}

void StopListening() {
    if (listener())
        listener()->close();
    listener().reset();
}

void ReleaseSingleInstance() {
    StopListening();
    if (heldLock())
        heldLock()->unlock();
    heldLock().reset();
}
