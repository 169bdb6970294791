#pragma once

// A real CalDAV and CardDAV server for the tests: Debian's radicale on 127.0.0.1, on a free port, its configuration,
// storage and log in a temporary folder of its own. Rights are owner_only: a user sees the collections under
// /<user>/ alone.
//
// Without a password any user name is taken (radicale's "none"); with one, radicale checks it against an htpasswd
// file of that one user (plain). With tls it speaks HTTPS with a self-signed certificate made here by openssl, for
// 127.0.0.1.
//
// It can be stopped and started again on the same port and storage, as a server that went away and came back.

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace testsupport {

class Radicale {
public:
    struct Options {
        QString user = QStringLiteral("tessaly");
        QString password; // empty: no authentication
        bool tls = false;
    };
    explicit Radicale(Options options);
    Radicale() : Radicale(Options{}) {}
    ~Radicale();
    Radicale(const Radicale&) = delete;
    Radicale& operator=(const Radicale&) = delete;

    // Starts the server and waits until it takes connections; false (and the running test failed, saying why) when
    // it cannot: radicale missing, the certificate not made, the server ending at once.
    bool start();
    // Ends it (terminate, then kill) and waits until it has.
    void stop();
    bool running() const;

    QUrl url() const; // http(s)://127.0.0.1:<port>/
    QString userHome() const { return QLatin1Char('/') + options_.user + QLatin1Char('/'); }
    QByteArray fingerprint() const; // tls: the SHA-256 of the certificate, lowercase hex
    QString folder() const { return dir_.path(); }
    QString log() const; // what radicale wrote (requests at level info)

    // Another client behind ours: curl with the server's user and password, trusting its certificate. `href` is a
    // path from the server's root, sent as it stands.
    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray etag;
    };
    Answer curl(const QByteArray& method, const QString& href, const QByteArray& body = {},
                const QStringList& headers = {}) const;

private:
    bool prepare();
    bool waitUntilAnswering();

    Options options_;
    QTemporaryDir dir_;
    quint16 port_ = 0;
    bool prepared_ = false;
    std::unique_ptr<QProcess> process_;
};

} // namespace testsupport
