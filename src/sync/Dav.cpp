/*
 * Talks to a calendar and address book server over WebDAV and hands errors back as values. Each
 * operation describes its HTTP requests as data, exchange runs them in a local event loop, so the
 * caller waits, and multistatusOf turns the XML answers into responses or an error. Hrefs from the
 * server are resolved against the origin before they are compared or returned. A caller starts
 * with discover, learns what changed through syncCollection or listEtags, fetches the contents
 * with multiget, and writes with put and remove, which use etags to avoid overwriting another's
 * change. Only discovery's search for the principal follows redirects.
 */
#include "Dav.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <vector>

namespace davsync {

// Filled by position in braces throughout, so the order of the fields matters: body and
// contentType have the same type, and swapping them would still compile.
struct DavClient::Request {
    QByteArray verb;
    QString href;
    QByteArray body;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// The body, etag and location are filled only when error is None. A status can be present beside
// an error, as when an answer was cut off for its size.
struct DavClient::Answer {
    DavError error; // what kept an HTTP answer from coming; None when one came (status)
    QString href;   // where it was asked, after the redirects followed
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QByteArray location;
};

namespace {

// Browsers open six connections to a server; servers expect no more from one client.
constexpr int kInFlight = 6;
// An answer larger than this is refused rather than read into memory: a batch of a hundred cards with photos is
// a few megabytes.
constexpr qint64 kMaxAnswer = 256LL * 1024 * 1024;
// Counts redirects followed: five are, and a sixth ends the request with an error.
constexpr int kMaxRedirects = 5;
const QByteArray kXml = "application/xml; charset=utf-8";

using Kind = DavError::Kind;

// The fingerprint stays empty here; answerOf adds it for a refused certificate.
DavError failure(Kind kind, QString text, int status = 0) {
    return DavError{kind, status, std::move(text), {}};
}

// Picks the user's message and the kind by which callers decide. Single codes are tested before
// the ranges that contain them: 412 must come out as Precondition, not as the general refusal of
// 300 to 499.
DavError statusError(int status) {
    if (status == 401)
        return failure(Kind::Auth, QStringLiteral("The server refused the user name or password."), status);
    if (status == 403)
        return failure(Kind::Forbidden, QStringLiteral("The server does not allow this (status 403)."), status);
    if (status == 404 || status == 410)
        return failure(
            Kind::NotFound,
            QStringLiteral("The server has no calendar, address book or item at this address (status %1).").arg(status),
            status);
    if (status == 412)
        return failure(Kind::Precondition, QStringLiteral("The item was changed on the server in the meantime."),
                       status);
    if (status >= 500 && status <= 599)
        return failure(
            Kind::Server,
            QStringLiteral("The server ran into an error of its own (status %1). Try again later.").arg(status),
            status);
    // Redirects land here too when they were not followed, for instance a 302 in answer to a PUT.
    if (status >= 300 && status <= 499)
        return failure(Kind::Forbidden, QStringLiteral("The server refused the request (status %1).").arg(status),
                       status);
    return failure(Kind::Garbage,
                   QStringLiteral("The server's answer could not be understood (status %1).").arg(status), status);
}

DavError garbage() {
    return failure(Kind::Garbage, QStringLiteral("The server's answer could not be understood."));
}

DavError timedOut() {
    return failure(Kind::Timeout, QStringLiteral("The server did not answer in time."));
}

// Consulted only when no HTTP status came. Qt's own time-out gives the same error as the idle
// timer in exchange, so callers need to handle one kind.
DavError networkError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return failure(Kind::Network, QStringLiteral("The server refused the connection: it may not be running."));
    case QNetworkReply::HostNotFoundError:
        return failure(Kind::Network, QStringLiteral("The server's name could not be found."));
    case QNetworkReply::RemoteHostClosedError:
        return failure(Kind::Network, QStringLiteral("The server closed the connection before it answered."));
    case QNetworkReply::TimeoutError:
        return timedOut();
    case QNetworkReply::SslHandshakeFailedError:
        return failure(Kind::Tls, QStringLiteral("A secure connection to the server could not be made."));
    default:
        return failure(Kind::Network, QStringLiteral("The connection to the server failed."));
    }
}

// Brings a pasted fingerprint into the form of a hex digest: "AB:CD 12" becomes "abcd12".
// checkCertificate compares plain strings, so a difference in case or separators would make a
// match fail.
QByteArray normalisedFingerprint(QString text) {
    text.remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    return text.toLower().toLatin1();
}

bool successful(int status) {
    return status >= 200 && status <= 299;
}

// An error of the connection goes before the status, since the status may be 0 or belong to an
// answer that was dropped.
DavError answerError(const DavClient::Answer& answer) {
    if (!answer.error.ok())
        return answer.error;
    return successful(answer.status) ? DavError{} : statusError(answer.status);
}

// These would meet the next address on the same server as well, so discover gives up on them.
// After others, such as a 404, the next address is worth a try.
bool fatal(const DavError& error) {
    return error.kind == Kind::Auth || error.kind == Kind::Tls || error.kind == Kind::Network ||
           error.kind == Kind::Timeout;
}

// Without the slash at the end, a name appended to "/home" would become a sibling like "/homeabc"
// instead of a child.
QString folderHref(const QString& href) {
    return href.endsWith(QLatin1Char('/')) ? href : href + QLatin1Char('/');
}

// A multistatus answer read, or the error of an answer that is none.
Multistatus multistatusOf(const DavClient::Answer& answer, DavError& error) {
    error = answerError(answer);
    if (!error.ok())
        return {};
    // A success without multistatus, such as a web page sent with status 200, holds nothing to
    // read and counts as an error.
    if (answer.status != 207) {
        error = garbage();
        return {};
    }
    Multistatus read = readMultistatus(answer.body);
    if (!read.ok)
        error = garbage();
    return read;
}

} // namespace

// "ab12ff" is shown as "AB:12:FF"; a single digit left over at the end is dropped.
// normalisedFingerprint reverses this, so the user can paste back what the message showed.
QString fingerprintText(const QByteArray& fingerprint) {
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < fingerprint.size(); i += 2)
        pairs.append(QString::fromLatin1(fingerprint.mid(i, 2)).toUpper());
    return pairs.join(QLatin1Char(':'));
}

// User info, query and fragment are cut from the address first, so none of them gets into the
// request URLs built on it. origin_ is computed from server_ and needs it to be declared, and so
// initialised, earlier.
DavClient::DavClient(QUrl server, QString user, QString password, QStringList trustedFingerprints)
    : server_(server.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)),
      origin_(originOf(server_)), network_(std::make_unique<QNetworkAccessManager>()) {
    // The credentials are sent along from the first request, without waiting for a 401. With
    // neither a user nor a password, no header is sent at all.
    if (!user.isEmpty() || !password.isEmpty())
        authorization_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    for (const QString& fingerprint : trustedFingerprints)
        trusted_.append(QString::fromLatin1(normalisedFingerprint(fingerprint)));
    // Redirects come back as ordinary answers. followingRedirects can then judge each target, and
    // networkRequest decides afresh whether the password goes along.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DavClient::~DavClient() = default;

void DavClient::setTimeout(int milliseconds) {
    timeout_ = milliseconds;
}

QString DavClient::origin() const {
    return origin_;
}

// An href that starts with a slash is a path on the configured server, any other is taken as a
// whole URL. Hrefs are already percent-encoded and must not be encoded again: "%2F" inside a name
// would otherwise change its meaning.
QUrl DavClient::urlOf(const QString& href) const {
    if (href.startsWith(QLatin1Char('/')))
        return QUrl::fromEncoded((server_.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded) + href).toUtf8());
    return QUrl::fromEncoded(href.toUtf8());
}

// A request on its way, and what its reply told before it finished.
struct DavClient::InFlight {
    // Does not own the reply; the list in exchange does.
    QPointer<QNetworkReply> reply;
    QByteArray fingerprint; // of a certificate refused
    QString tlsReason;
    // Set before our own abort, to tell it from the abort of a time-out: Qt reports both as a
    // cancelled operation.
    bool tooLarge = false;
    // Keeps the time-out from aborting a reply that has already given its answer.
    bool finished = false;
};

namespace {

// The order of the tests matters. Our own aborts are recognised first, then a refused certificate,
// which Qt would report only as a failed handshake. reply->error() is consulted last and only
// without a status, because Qt also sets it for answers such as 404, which are proper answers
// here.
DavClient::Answer answerOf(const DavClient::InFlight& flight, bool timeUp) {
    QNetworkReply* reply = flight.reply;
    DavClient::Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (flight.tooLarge) {
        a.error = failure(Kind::Garbage, QStringLiteral("The server's answer was too large to take."));
    } else if (timeUp && reply->error() == QNetworkReply::OperationCanceledError) {
        a.error = timedOut();
    } else if (!flight.fingerprint.isEmpty()) {
        a.error = failure(Kind::Tls, QStringLiteral("The server's certificate is not trusted (%1). If you know it is "
                                                    "your server's own, you can trust it by its fingerprint %2.")
                                         .arg(flight.tlsReason, fingerprintText(flight.fingerprint)));
        a.error.fingerprint = flight.fingerprint;
    } else if (a.status == 0) {
        a.error = networkError(reply->error());
    }
    if (a.error.ok()) {
        a.body = reply->readAll();
        a.etag = reply->rawHeader("ETag").trimmed();
        a.location = reply->rawHeader("Location").trimmed();
    }
    return a;
}

} // namespace

// The origin is compared for each request, not once, since an href taken from a server's answer
// may be a whole URL that leads elsewhere.
QNetworkRequest DavClient::networkRequest(const Request& request) const {
    const QUrl url = urlOf(request.href);
    QNetworkRequest out(url);
    out.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tessaly"));
    // The password goes to the server the user typed and nowhere else.
    if (!authorization_.isEmpty() && originOf(url) == origin_)
        out.setRawHeader("Authorization", authorization_);
    if (!request.contentType.isEmpty())
        out.setRawHeader("Content-Type", request.contentType);
    for (const auto& [name, value] : request.headers)
        out.setRawHeader(name, value);
    return out;
}

// Runs only when Qt objects to the certificate. If its SHA-256 digest is among the trusted ones,
// the objections listed are ignored; otherwise nothing is done, which makes the handshake fail,
// and the digest is kept for the message. ignoreSslErrors has to be called while the sslErrors
// signal is being handled, so this cannot be put off.
void DavClient::checkCertificate(InFlight& flight, const QList<QSslError>& errors) const {
    const QSslCertificate certificate = flight.reply->sslConfiguration().peerCertificate();
    const QByteArray fingerprint = certificate.digest(QCryptographicHash::Sha256).toHex();
    if (!certificate.isNull() && trusted_.contains(QString::fromLatin1(fingerprint))) {
        flight.reply->ignoreSslErrors(errors);
        return;
    }
    flight.fingerprint = fingerprint;
    flight.tlsReason = errors.isEmpty() ? QString() : errors.first().errorString();
}

// Up to kInFlight requests at once, the next started as one finishes; every reply is read in one local event loop,
// which ends when the last has finished or when nothing came for `timeout_`.
QList<DavClient::Answer> DavClient::exchange(const QList<Request>& requests) {
    // Answers and flights get their full size at once, so the handlers can use index i and
    // references while the loop runs. Answer i belongs to request i, in whatever order they
    // finish; putMany and multiget build on that.
    QList<Answer> answers(requests.size());
    std::vector<InFlight> flights(requests.size());
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeout_);
    qsizetype next = 0;
    int open = 0;
    bool timeUp = false;

    // Needs a name because the finished handler calls it again. With ten requests, six start at
    // once and the seventh when one of those is done.
    std::function<void()> startMore = [&] {
        while (!timeUp && open < kInFlight && next < requests.size()) {
            const qsizetype i = next++;
            QNetworkReply* reply =
                network_->sendCustomRequest(networkRequest(requests[i]), requests[i].verb, requests[i].body);
            replies.emplace_back(reply);
            flights[i].reply = reply;
            ++open;
            QObject::connect(
                reply, &QNetworkReply::sslErrors, reply,
                [this, &flights, i](const QList<QSslError>& errors) { checkCertificate(flights[i], errors); });
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&flights, &idle, i](qint64 received) {
                // Each sign of progress restarts the timer, so the limit is on silence and not on
                // the whole duration: a slow but steady download goes on.
                idle.start();
                if (received > kMaxAnswer && !flights[i].tooLarge) {
                    // Must be set before abort(), which brings on the finished handler, where
                    // answerOf reads the flag.
                    flights[i].tooLarge = true;
                    flights[i].reply->abort();
                }
            });
            QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&idle] { idle.start(); });
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, i] {
                flights[i].finished = true;
                // The place is given up before startMore looks for a free one.
                --open;
                answers[i] = answerOf(flights[i], timeUp);
                answers[i].href = requests[i].href;
                idle.start();
                startMore();
                // Tested after startMore, so zero means that nothing is left to start. Tested
                // before it, a lone finished request would end the loop with others still waiting.
                if (open == 0)
                    loop.quit();
            });
        }
    };
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        // Set before the aborts, so that their finished handlers start no new requests and
        // answerOf reports a time-out.
        timeUp = true;
        for (InFlight& flight : flights)
            if (flight.reply && !flight.finished)
                flight.reply->abort();
        if (open == 0)
            loop.quit();
    });
    startMore();
    idle.start();
    // Entered only while something is open; with an empty list the loop would just sit until the
    // timer ran out. Clicks and keys are held back meanwhile, but timers and other events still
    // run, so other code can run in the middle of this call.
    if (open > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Requests that were never started when the time ran out still need an answer, or they would
    // look like answers without an error and with status 0.
    for (qsizetype i = next; i < requests.size(); ++i) {
        answers[i].href = requests[i].href;
        answers[i].error = timedOut();
    }
    // The replies are destroyed after the loop and the timer, which were declared later.
    // Disconnecting them keeps a late signal from reaching handlers that refer to those.
    for (auto& reply : replies)
        reply->disconnect();
    return answers;
}

DavClient::Answer DavClient::exchange(const Request& request) {
    return exchange(QList<Request>{request}).first();
}

DavClient::Answer DavClient::followingRedirects(Request request) {
    for (int hop = 0;; ++hop) {
        Answer answer = exchange(request);
        // These four are repeated with the same verb and body. 303 is not among them, as it asks
        // for a GET instead.
        const bool redirect = answer.error.ok() && (answer.status == 301 || answer.status == 302 ||
                                                    answer.status == 307 || answer.status == 308);
        if (!redirect || answer.location.isEmpty())
            return answer;
        const QString target = resolveHref(origin_, request.href, QString::fromUtf8(answer.location));
        // A target on our own origin resolves to a path with a leading slash. Anything else is
        // another server, and the user is asked to name it rather than being led there.
        if (!target.startsWith(QLatin1Char('/'))) {
            answer.error = failure(Kind::Forbidden,
                                   QStringLiteral("The server sends us on to another server (%1). Type that "
                                                  "address if it is where your calendars are.")
                                       .arg(QUrl(target).host()),
                                   answer.status);
            return answer;
        }
        if (hop == kMaxRedirects) {
            answer.error =
                failure(Kind::Garbage, QStringLiteral("The server sends us round in circles."), answer.status);
            return answer;
        }
        // The next round resolves a relative Location against this new address, and its answer
        // carries it as href.
        request.href = target;
    }
}

// On true the error is clear and principal is set; on false the error says why and principal is
// untouched.
bool DavClient::tryPrincipal(const QString& start, QString& principal, DavError& error) {
    const Answer answer = followingRedirects(Request{"PROPFIND", start, principalQuery(), kXml, {{"Depth", "0"}}});
    const Multistatus read = multistatusOf(answer, error);
    if (!error.ok())
        return false;
    for (const DavResponse& response : read.responses)
        if (!response.properties.principal.isEmpty()) {
            // Resolved against the address that finally answered, which may differ from start
            // after a redirect.
            principal = resolveHref(origin_, answer.href, response.properties.principal);
            return true;
        }
    // A server that names no principal: the address itself is where the homes are asked for.
    principal = answer.href;
    return true;
}

// Depth 1 returns the home itself beside its children, so the home is skipped, as is anything that
// is neither calendar nor address book.
DavError DavClient::listCollections(const QString& home, QList<DavCollection>& into) {
    const Answer answer = exchange(Request{"PROPFIND", home, collectionQuery(), kXml, {{"Depth", "1"}}});
    DavError error;
    const Multistatus read = multistatusOf(answer, error);
    if (!error.ok())
        return error;
    for (const DavResponse& response : read.responses) {
        const DavProperties& p = response.properties;
        const QString href = resolveHref(origin_, home, response.href);
        if (sameHref(href, home) || !(p.calendar || p.addressBook))
            continue;
        // Calendars and address books may share one home, and discover then lists it twice; this
        // keeps a collection from appearing twice in the result.
        const bool known =
            std::any_of(into.begin(), into.end(), [&](const DavCollection& c) { return sameHref(c.href, href); });
        if (known)
            continue;
        into.append(DavCollection{href, p.displayName,
                                  p.calendar ? CollectionKind::Calendar : CollectionKind::AddressBook, p.components,
                                  p.ctag, p.syncToken, p.reports.contains(QLatin1String("sync-collection"))});
    }
    return {};
}

// Works in three steps, each needing the one before: the principal, the homes it names, the
// collections in those homes. On an error the result may already hold what the earlier steps
// found, so check error first.
DavDiscovery DavClient::discover() {
    DavDiscovery out;
    QString path = server_.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    DavError last;
    bool found = false;
    // RFC 6764: the well-known addresses first, then the address as the user typed it.
    for (const QString& start : {QStringLiteral("/.well-known/caldav"), QStringLiteral("/.well-known/carddav"), path}) {
        found = tryPrincipal(start, out.principal, last);
        if (found || fatal(last))
            break;
    }
    if (!found) {
        out.error = last.ok() ? garbage() : last;
        return out;
    }
    const Answer homes = exchange(Request{"PROPFIND", out.principal, homesQuery(), kXml, {{"Depth", "0"}}});
    const Multistatus read = multistatusOf(homes, out.error);
    if (!out.error.ok())
        return out;
    for (const DavResponse& response : read.responses) {
        // The first home named is kept; further ones are ignored.
        if (out.calendarHome.isEmpty() && !response.properties.calendarHome.isEmpty())
            out.calendarHome = resolveHref(origin_, out.principal, response.properties.calendarHome);
        if (out.addressBookHome.isEmpty() && !response.properties.addressBookHome.isEmpty())
            out.addressBookHome = resolveHref(origin_, out.principal, response.properties.addressBookHome);
    }
    for (const QString& home : {out.calendarHome, out.addressBookHome}) {
        // A server may offer only calendars or only address books, so a missing home is no error.
        // With neither, the list of collections stays empty.
        if (home.isEmpty())
            continue;
        out.error = listCollections(home, out.collections);
        if (!out.error.ok())
            return out;
    }
    return out;
}

// Collects what changed since the token and returns the token for the next call. Should a later
// part fail, the changes of the earlier parts stay in the result beside the error.
DavChanges DavClient::syncCollection(const QString& href, const QString& token) {
    DavChanges out;
    out.token = token;
    // A server may answer in parts (507 on the collection itself): each part's token asks for the rest.
    for (int part = 0; part < 1000; ++part) {
        const Answer answer = exchange(Request{"REPORT", href, syncCollectionQuery(out.token), kXml, {{"Depth", "0"}}});
        // The server no longer accepts the token. This is reported apart from errors, because the
        // caller can recover by reading the collection afresh.
        if (answer.error.ok() && (answer.status == 403 || answer.status == 409) &&
            errorCondition(answer.body) == QLatin1String("valid-sync-token")) {
            out.tokenInvalid = true;
            return out;
        }
        const Multistatus read = multistatusOf(answer, out.error);
        if (!out.error.ok())
            return out;
        // Without a new token the next call would have no point to start from.
        if (read.syncToken.isEmpty()) {
            out.error = garbage();
            return out;
        }
        bool more = false;
        for (const DavResponse& response : read.responses) {
            const QString member = resolveHref(origin_, href, response.href);
            // An entry for the collection itself is no item; it matters only for the 507 that says
            // more is to come.
            if (sameHref(member, href)) {
                more = more || response.status == 507;
                continue;
            }
            // The latest word on an item counts: changed in one part and 404 in a later one, it
            // ends up only in removed.
            const auto same = [&](const DavEtag& e) { return sameHref(e.href, member); };
            out.changed.removeIf(same);
            out.removed.removeIf([&](const QString& h) { return sameHref(h, member); });
            if (response.status == 404)
                out.removed.append(member);
            else
                out.changed.append(DavEtag{member, response.properties.etag, response.properties.contentType});
        }
        // If the token did not move, asking again would bring the same part again, so the loop
        // ends even though the server promised more.
        const bool moved = read.syncToken != out.token;
        out.token = read.syncToken;
        if (!more || !moved)
            return out;
    }
    return out;
}

// Lists everything there is, without a token. Removed items do not show, so a caller finds them by
// comparing with its own list. Collections nested inside are left out.
DavListing DavClient::listEtags(const QString& href) {
    DavListing out;
    const Answer answer = exchange(Request{"PROPFIND", href, etagQuery(), kXml, {{"Depth", "1"}}});
    const Multistatus read = multistatusOf(answer, out.error);
    if (!out.error.ok())
        return out;
    for (const DavResponse& response : read.responses) {
        const QString member = resolveHref(origin_, href, response.href);
        if (sameHref(member, href) || response.properties.collection)
            continue;
        out.items.append(DavEtag{member, response.properties.etag, response.properties.contentType});
    }
    return out;
}

// Fetches in batches that run side by side: 250 hrefs in batches of 100 make three requests, the
// last with 50. One failed batch ends the reading with its error, and missing is then left empty.
DavItems DavClient::multiget(const QString& collection, const QStringList& hrefs, CollectionKind kind, int batch) {
    DavItems out;
    // With a batch of 0 the loop below would never advance.
    batch = std::max(batch, 1);
    QList<Request> requests;
    for (qsizetype at = 0; at < hrefs.size(); at += batch)
        requests.append(
            Request{"REPORT", collection, multigetQuery(kind, hrefs.mid(at, batch)), kXml, {{"Depth", "1"}}});
    QSet<QString> answered;
    for (const Answer& answer : exchange(requests)) {
        DavError error;
        const Multistatus read = multistatusOf(answer, error);
        if (!error.ok()) {
            out.error = error;
            return out;
        }
        for (const DavResponse& response : read.responses) {
            const QString href = resolveHref(origin_, collection, response.href);
            // Entries without data are not marked as answered, so they turn up in missing, like
            // those the server did not mention.
            if (response.status == 404 || !response.properties.hasData)
                continue;
            answered.insert(QUrl::fromPercentEncoding(href.toUtf8()));
            out.items.append(DavResource{href, response.properties.etag, response.properties.data});
        }
    }
    for (const QString& href : hrefs)
        if (!answered.contains(QUrl::fromPercentEncoding(resolveHref(origin_, collection, href).toUtf8())))
            out.missing.append(href);
    return out;
}

// Results come in the order of the puts, and each put stands alone: one that fails does not undo
// the others. The etag in a result is empty when the server sent none.
QList<DavPutResult> DavClient::putMany(const QList<DavPut>& puts) {
    QList<Request> requests;
    for (const DavPut& put : puts) {
        Request request{"PUT", put.href, put.data, put.contentType.toUtf8(), {}};
        // Without an etag the item is meant to be new, and the header makes the server refuse if
        // something is already there. With one, only that very version is replaced. A refusal is
        // status 412 and comes back as Precondition.
        if (put.etag.isEmpty())
            request.headers.emplace_back("If-None-Match", "*");
        else
            request.headers.emplace_back("If-Match", put.etag.toUtf8());
        requests.append(request);
    }
    QList<DavPutResult> out;
    for (const Answer& answer : exchange(requests))
        out.append(DavPutResult{answerError(answer), QString::fromUtf8(answer.etag)});
    return out;
}

DavPutResult DavClient::put(const QString& href, const QByteArray& data, const QString& contentType,
                            const QString& etag) {
    return putMany({DavPut{href, data, contentType, etag}}).first();
}

// With an etag, only that version is deleted, and a changed item gives Precondition; without one,
// whatever is there goes.
DavError DavClient::remove(const QString& href, const QString& etag) {
    Request request{"DELETE", href, {}, {}, {}};
    if (!etag.isEmpty())
        request.headers.emplace_back("If-Match", etag.toUtf8());
    const Answer answer = exchange(request);
    // An item already gone is what the caller wanted, so this counts as success and a repeated
    // delete does no harm.
    if (answer.error.ok() && (answer.status == 404 || answer.status == 410))
        return {};
    return answerError(answer);
}

// The client chooses the address of the new collection. A random UUID avoids clashes and awkward
// characters in the path, while the name the user sees travels in the body. The href is filled in
// even when the server refuses, so check error first.
DavCreated DavClient::createCalendar(const QString& home, const QString& name) {
    DavCreated out{{}, folderHref(home) + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/')};
    out.error = answerError(exchange(Request{"MKCALENDAR", out.href, makeCalendarBody(name), kXml, {}}));
    return out;
}

// Works like createCalendar, but with MKCOL: address books have no verb of their own, so the body
// has to say what kind of collection is wanted.
DavCreated DavClient::createAddressBook(const QString& home, const QString& name) {
    DavCreated out{{}, folderHref(home) + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/')};
    out.error = answerError(exchange(Request{"MKCOL", out.href, makeAddressBookBody(name), kXml, {}}));
    return out;
}

} // namespace davsync
