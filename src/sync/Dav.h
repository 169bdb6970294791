#pragma once

// The WebDAV client of the sync: CalDAV (RFC 4791) and CardDAV (RFC 6352) over Qt Network, discovery by RFC 6764,
// changes by sync-collection (RFC 6578) or by etags.
//
// Its calls block: each runs a local event loop on the calling thread until the answers are in, so a client is made
// and used on one thread (the sync's own). A call gives up when the server sends nothing for `timeout` (30 s unless
// set): a slow answer that keeps coming is waited for, a silent server is not. Where a call sends several requests
// (the batches of a multiget, a list of PUTs) up to six are in flight at once.
//
// The password goes only to the server the user typed (its scheme, host and port), as Basic authentication; it is
// never part of an error text or a URL the client keeps. Redirects are followed during discovery only, and only on
// that same server; other requests take no redirect.
//
// TLS: certificates are verified as Qt verifies them; a certificate that fails is accepted only when its SHA-256
// fingerprint is one of `trustedFingerprints`.
//
// hrefs are those of DavXml.h: as the server wrote them, absolute ("/dav/calendars/anna/work/x.ics").

#include "DavXml.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;
class QSslError;

namespace davsync {

struct DavError {
    enum class Kind {
        None,
        Auth,         // 401: the user name or password
        Forbidden,    // 403, or another 4xx the request cannot get past (status tells), or a redirect elsewhere
        NotFound,     // 404, 410
        Precondition, // 412: the item changed on the server (If-Match), or exists already (If-None-Match)
        Server,       // 5xx
        Timeout,      // no answer in time
        Tls,          // the certificate is not trusted; fingerprint is its SHA-256
        Network,      // refused, host not found, connection lost
        Garbage,      // an answer that is not the XML or the status the request needs
    };
    Kind kind = Kind::None;
    int status = 0;         // the HTTP status, 0 when none came
    QString text;           // plain words for the user
    QByteArray fingerprint; // Tls: the SHA-256 of the server's certificate, lowercase hex (64 characters)

    bool ok() const { return kind == Kind::None; }
};

// The fingerprint as people compare it: "AB:CD:…" in pairs.
QString fingerprintText(const QByteArray& fingerprint);

struct DavCollection {
    QString href;
    QString displayName;
    CollectionKind kind = CollectionKind::Calendar;
    QStringList components; // a calendar's: VEVENT, VTODO, …; empty when the server names none (any)
    QString ctag;
    QString syncToken;
    bool syncCollection = false; // the server offers the sync-collection report here
};

struct DavDiscovery {
    DavError error;
    QString principal;
    QString calendarHome;    // empty: the server keeps no calendars for the user
    QString addressBookHome; // empty: no address books
    QList<DavCollection> collections;
};

struct DavEtag {
    QString href;
    QString etag; // as the server wrote it, quotes and all; sent back as it stands; empty when it gave none
    QString contentType;
};

struct DavListing {
    DavError error;
    QList<DavEtag> items;
};

struct DavChanges {
    DavError error;
    bool tokenInvalid = false; // the server no longer knows the token (valid-sync-token): compare everything instead
    QList<DavEtag> changed;    // new or changed members
    QStringList removed;       // members gone since the token
    QString token;             // the token to give next time
};

struct DavResource {
    QString href;
    QString etag;
    QByteArray data; // the iCalendar or vCard text
};

struct DavItems {
    DavError error;
    QList<DavResource> items;
    QStringList missing; // hrefs asked for that the server does not have (any more)
};

struct DavPut {
    QString href;
    QByteArray data;
    QString contentType; // e.g. "text/calendar; charset=utf-8"
    QString etag;        // the etag the item had: If-Match; empty for a new item: If-None-Match: *
};

struct DavPutResult {
    DavError error; // Precondition: changed on the server since `etag`, or there already
    QString etag;   // the new etag; empty when the server gave none (fetch it to know it)
};

struct DavCreated {
    DavError error;
    QString href; // the new collection's
};

class DavClient {
public:
    DavClient(QUrl server, QString user, QString password, QStringList trustedFingerprints);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    void setTimeout(int milliseconds);
    int timeout() const { return timeout_; }

    // The user's principal, homes and collections (calendars and address books).
    DavDiscovery discover();
    // What changed in a collection since `token` (empty: every member, as new).
    DavChanges syncCollection(const QString& href, const QString& token);
    // The members of a collection with their etags.
    DavListing listEtags(const QString& href);
    // The items of these hrefs, in batches of `batch` (at least 1), several in flight.
    DavItems multiget(const QString& collection, const QStringList& hrefs, CollectionKind kind, int batch = 100);
    DavPutResult put(const QString& href, const QByteArray& data, const QString& contentType, const QString& etag);
    QList<DavPutResult> putMany(const QList<DavPut>& puts); // in the order given, several in flight
    // Deletes the item if it still has `etag` (empty: whatever it holds); an item already gone counts as removed.
    DavError remove(const QString& href, const QString& etag);
    // A new collection under a home, named `name` for people; its href is made up here.
    DavCreated createCalendar(const QString& home, const QString& name);
    DavCreated createAddressBook(const QString& home, const QString& name);

    // The URL of an href on this server.
    QUrl urlOf(const QString& href) const;
    // "scheme://host:port" of the server the user typed.
    QString origin() const;

    // The client's own, named here for the helpers of its file.
    struct Request;
    struct Answer;
    struct InFlight;

private:
    QNetworkRequest networkRequest(const Request& request) const;
    void checkCertificate(InFlight& flight, const QList<QSslError>& errors) const;
    QList<Answer> exchange(const QList<Request>& requests);
    Answer exchange(const Request& request);
    Answer followingRedirects(Request request);
    bool tryPrincipal(const QString& start, QString& principal, DavError& error);
    DavError listCollections(const QString& home, QList<DavCollection>& into);

    QUrl server_;
    QString origin_;
    QByteArray authorization_;
    QStringList trusted_;
    int timeout_ = 30000;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace davsync
