#pragma once

// The XML of WebDAV, CalDAV and CardDAV: the bodies of the requests the client sends, and the reading of the
// multistatus answers (RFC 4918, 4791, 6352, 6578). Pure functions, no network, so that whatever a server sends can
// be given to them directly.
//
// The reader takes a document of its own kind only: a document type declaration (which could declare entities that
// grow without end) is refused, and so is nesting deeper than a multistatus ever needs.
//
// The namespace is not `sync`: <unistd.h>, which the C++ library pulls in, declares a function sync().

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace davsync {

enum class CollectionKind { Calendar, AddressBook };

// The request bodies.
QByteArray principalQuery();  // PROPFIND: current-user-principal
QByteArray homesQuery();      // PROPFIND: calendar-home-set, addressbook-home-set
QByteArray collectionQuery(); // PROPFIND: what discovery tells of each collection
QByteArray etagQuery();       // PROPFIND: getetag, getcontenttype, resourcetype
QByteArray syncCollectionQuery(const QString& token);
QByteArray multigetQuery(CollectionKind kind, const QStringList& hrefs);
QByteArray makeCalendarBody(const QString& name);    // MKCALENDAR for events and to-dos
QByteArray makeAddressBookBody(const QString& name); // extended MKCOL (RFC 5689)

// What one response of a multistatus tells of its resource: the properties the server gave with status 200 (those
// it answered 404 or 403 for are left out), as the server wrote them.
struct DavProperties {
    QString etag;
    QString contentType;
    QString displayName;
    QString ctag;
    QString syncToken;
    QString principal;       // current-user-principal's href
    QString calendarHome;    // calendar-home-set's first href
    QString addressBookHome; // addressbook-home-set's first href
    bool collection = false;
    bool calendar = false;
    bool addressBook = false;
    QStringList components; // supported-calendar-component-set, e.g. VEVENT, VTODO; empty when not given
    QStringList reports;    // supported-report-set by local name, e.g. sync-collection, calendar-multiget
    bool hasData = false;
    QByteArray data; // calendar-data or address-data, its line ends CRLF again (see itemData)
};

struct DavResponse {
    QString href;   // as the server wrote it
    int status = 0; // the response's own status (404 for a removed member in a sync report); 0 when it gave none
    DavProperties properties;
};

struct Multistatus {
    bool ok = false; // false: not a multistatus we can read (why says what)
    QString why;     // for the log, never shown with a server's text in it
    QList<DavResponse> responses;
    QString syncToken; // the sync report's new token
};
Multistatus readMultistatus(const QByteArray& body);

// The precondition or postcondition named in a DAV:error body (e.g. "valid-sync-token"), by local name; empty when
// the body is not such an error.
QString errorCondition(const QByteArray& body);

// The code of a status line "HTTP/1.1 404 Not Found"; 0 when it is not one.
int statusOfLine(QStringView line);

// XML turns every CRLF of a text into LF; iCalendar and vCard lines end in CRLF, so a lone LF becomes CRLF again
// (a CR the server escaped as &#13; stays where it was).
QByteArray itemData(const QString& text);

// hrefs. An href is kept as the server wrote it, percent-encoding and all, made absolute: a path from the server's
// root ("/dav/calendars/anna/work/"), or a whole URL when it names another server.
//
// "scheme://host:port" of a URL, lowercase, the port written out (80, 443 by default).
QString originOf(const QUrl& url);
// `origin` is "scheme://host:port" of the server (originOf); `base` the href of the request that the answer came to.
QString resolveHref(const QString& origin, const QString& base, const QString& href);
// True when two hrefs name the same resource: their decoded paths equal, a trailing slash aside.
bool sameHref(const QString& a, const QString& b);
// The form sameHref compares: the path percent-decoded, without a trailing "/".
QString decodedPath(const QString& href);
// The href of a new item in a collection: <collection>/<uid>.ics or .vcf, the UID percent-encoded. A UID that no
// server could take as a name of one path segment (empty, holding "/" or "\", beginning with a dot, a control
// character, longer than 200 characters) is named by the SHA-1 of its UTF-8 instead, so the same item always gets
// the same name.
QString itemHref(const QString& collection, const QString& uid, CollectionKind kind);

} // namespace davsync
