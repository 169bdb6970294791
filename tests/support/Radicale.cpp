/*
 * Runs a real Radicale server on the loopback address for tests and talks to it with the curl
 * program. start() calls prepare(), which picks a port and writes the certificate, users and
 * configuration into a temporary folder, then launches the server and waits until it accepts
 * connections. stop() ends only the process, so a later start() serves the same collections at the
 * same address. Failures on the way up fail the running test as well as returning false.
 */
#include "Radicale.h"

#include "Files.h"
#include "Parts.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>

namespace testsupport {

namespace {

const QString kRadicale = QStringLiteral("/usr/bin/radicale");

// Port 0 lets the system choose a free port. The probe stops listening on return, which leaves the
// port for the server to take; 0 as the result means that none was found.
quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Runs a program to its end; its exit code, or -1 when it did not start or end in time.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    // Both output channels are merged so that a failing program's error text reaches `output`. A
    // crash counts as -1 too, and in each of the -1 cases `output` is left untouched.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitCode();
}

} // namespace

Radicale::Radicale(Options options) : options_(std::move(options)) {}

Radicale::~Radicale() {
    stop();
}

bool Radicale::prepare() {
    // The work is done once, so port, certificate and configuration outlast a stop and start. The
    // flag is set only at the very end; after a failure the next call begins again from the port.
    if (prepared_)
        return true;
    if (!QFile::exists(kRadicale)) {
        fail(QStringLiteral("radicale is not installed at %1 (make deps installs Debian's radicale)").arg(kRadicale));
        return false;
    }
    port_ = freePort();
    if (!dir_.isValid() || port_ == 0) {
        fail(QStringLiteral("no temporary folder or free port for radicale"));
        return false;
    }
    const QString path = dir_.path();
    QString config = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n").arg(port_);
    if (options_.tls) {
        QByteArray output;
        // The certificate is self-signed and names the IP address as its alternative name, because
        // clients compare the address in the URL with it. The key has no passphrase, as the server
        // starts with nobody to type one.
        const int made = run(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), path + QStringLiteral("/key.pem"), QStringLiteral("-out"),
             path + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")},
            &output);
        if (made != 0) {
            fail(QStringLiteral("openssl made no certificate: %1").arg(QString::fromLocal8Bit(output)));
            return false;
        }
        config += QStringLiteral("ssl = True\ncertificate = %1/cert.pem\nkey = %1/key.pem\n").arg(path);
    }
    // An empty password means a server that asks for no login. Otherwise the users file holds one
    // user:password line in plain text, matching the plain encryption setting.
    if (options_.password.isEmpty()) {
        config += QStringLiteral("[auth]\ntype = none\n");
    } else {
        writeFile(path + QStringLiteral("/users"), (options_.user + QLatin1Char(':') + options_.password).toUtf8());
        config += QStringLiteral("[auth]\ntype = htpasswd\nhtpasswd_filename = %1/users\nhtpasswd_encryption = plain\n"
                                 "delay = 0\n")
                      .arg(path);
    }
    config += QStringLiteral("[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = %1/collections\n"
                             "[web]\ntype = none\n[logging]\nlevel = info\n")
                  .arg(path);
    if (!writeFile(path + QStringLiteral("/config"), config.toUtf8())) {
        fail(QStringLiteral("cannot write radicale's configuration in %1").arg(path));
        return false;
    }
    prepared_ = true;
    return true;
}

bool Radicale::start() {
    if (running())
        return true;
    if (!prepare())
        return false;
    // A fresh process object replaces one that has ended by itself. The log is appended to, so
    // log() shows the output of earlier runs as well.
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(dir_.path() + QStringLiteral("/log"), QIODevice::Append);
    process_->start(kRadicale, {QStringLiteral("--config"), dir_.path() + QStringLiteral("/config")});
    if (!process_->waitForStarted(10000)) {
        fail(QStringLiteral("radicale did not start: %1").arg(process_->errorString()));
        return false;
    }
    return waitUntilAnswering();
}

bool Radicale::waitUntilAnswering() {
    // Listening on the port counts as answering; no request is sent. The 50 ms wait for the
    // process is also the pause between attempts. Its state is asked first because waitForFinished
    // gives false for a process that has already ended.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        if (socket.waitForConnected(500))
            return true;
        // Until it listens, the connection is refused at once: wait on radicale itself, which ends on a bad start.
        if (process_->state() == QProcess::NotRunning || process_->waitForFinished(50)) {
            fail(QStringLiteral("radicale ended at start:\n%1").arg(log()));
            return false;
        }
    }
    fail(QStringLiteral("radicale did not answer on port %1:\n%2").arg(port_).arg(log()));
    return false;
}

// Safe to call repeatedly, and the destructor relies on that. The server gets 5 seconds to end by
// itself before it is killed.
void Radicale::stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

bool Radicale::running() const {
    return process_ && process_->state() == QProcess::Running;
}

QUrl Radicale::url() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(options_.tls ? "https" : "http").arg(port_));
}

// The SHA-256 digest as 64 lower-case hex digits without separators; empty when there is no
// certificate, as on a server without TLS.
QByteArray Radicale::fingerprint() const {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(dir_.path() + QStringLiteral("/cert.pem"));
    return certificates.isEmpty() ? QByteArray() : certificates.first().digest(QCryptographicHash::Sha256).toHex();
}

QString Radicale::log() const {
    QFile file(dir_.path() + QStringLiteral("/log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Radicale::Answer Radicale::curl(const QByteArray& method, const QString& href, const QByteArray& body,
                                const QStringList& headers) const {
    const QString bodyFile = dir_.path() + QStringLiteral("/curl-body");
    const QString headerFile = dir_.path() + QStringLiteral("/curl-headers");
    const QString sent = dir_.path() + QStringLiteral("/curl-sent");
    writeFile(sent, body);
    // Body and headers go to files, so standard output carries nothing but the status code from
    // -w. -s keeps the progress display out of it, which the merged channels would otherwise mix
    // in.
    QStringList arguments{QStringLiteral("-s"),
                          QStringLiteral("-o"),
                          bodyFile,
                          QStringLiteral("-D"),
                          headerFile,
                          QStringLiteral("-w"),
                          QStringLiteral("%{http_code}"),
                          QStringLiteral("-X"),
                          QString::fromLatin1(method),
                          QStringLiteral("-u"),
                          options_.user + QLatin1Char(':') + options_.password};
    // The self-signed certificate serves as its own authority here, so curl still verifies the
    // connection.
    if (options_.tls)
        arguments << QStringLiteral("--cacert") << dir_.path() + QStringLiteral("/cert.pem");
    if (!body.isEmpty())
        arguments << QStringLiteral("--data-binary") << QLatin1Char('@') + sent;
    for (const QString& header : headers)
        arguments << QStringLiteral("-H") << header;
    arguments << url().toString(QUrl::RemovePath) + href;
    QByteArray output;
    Answer answer;
    // Without a fail option curl ends with 0 even for a 404, so HTTP errors arrive as a status.
    // Only a request that got no proper answer returns the default Answer.
    if (run(QStringLiteral("curl"), arguments, &output) != 0)
        return answer;
    answer.status = output.trimmed().toInt();
    QFile bodyRead(bodyFile);
    if (bodyRead.open(QIODevice::ReadOnly))
        answer.body = bodyRead.readAll();
    // Header names are matched in any case. From `ETag: "x1"` the first five characters go, then
    // the blank and the carriage return; the quotes stay part of the tag.
    QFile headerRead(headerFile);
    if (headerRead.open(QIODevice::ReadOnly))
        for (const QByteArray& line : headerRead.readAll().split('\n'))
            if (line.toLower().startsWith("etag:"))
                answer.etag = line.mid(5).trimmed();
    // Removed so that a later answer without a body cannot pick up this one.
    QFile::remove(bodyFile);
    return answer;
}

} // namespace testsupport
