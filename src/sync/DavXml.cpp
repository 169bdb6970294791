/*
 * Builds the XML bodies of the WebDAV, CalDAV and CardDAV requests and reads the XML answers back
 * into plain structures. The query functions write through Body and return the finished bytes.
 * Answers go the other way: readTree turns the bytes into a tree of Node, and readMultistatus
 * walks it through readResponse and readProperty into DavResponse entries. The functions at the
 * end compare, resolve and make hrefs, so that the different spellings a server may use for one
 * resource can be matched. There is no network access here and no state beyond the namespace
 * constants.
 */
#include "DavXml.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>
#include <vector>

namespace davsync {

namespace {

// Elements are matched by these URIs, never by prefix, so a server may choose whatever prefixes it
// likes.
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QString kCalendarServer = QStringLiteral("http://calendarserver.org/ns/");

// A multistatus is five levels deep to a property and a few more inside one (supported-report-set is the deepest
// at four); anything far below that is not an answer of a DAV server.
constexpr int kMaxDepth = 32;

// The bodies: a writer with the prefixes of the four namespaces declared on the root.
class Body {
public:
    // The namespaces are declared before the root is started because the writer attaches such
    // declarations to the next start element; the elements inside then need only the prefixes.
    Body(const QString& ns, const QString& root) : writer_(&bytes_) {
        writer_.writeStartDocument();
        writer_.writeNamespace(kDav, QStringLiteral("d"));
        writer_.writeNamespace(kCalDav, QStringLiteral("c"));
        writer_.writeNamespace(kCardDav, QStringLiteral("card"));
        writer_.writeNamespace(kCalendarServer, QStringLiteral("cs"));
        writer_.writeStartElement(ns, root);
    }
    QXmlStreamWriter& operator*() { return writer_; }
    QXmlStreamWriter* operator->() { return &writer_; }
    void empty(const QString& ns, const QString& name) { writer_.writeEmptyElement(ns, name); }
    void text(const QString& ns, const QString& name, const QString& text) { writer_.writeTextElement(ns, name, text); }
    void start(const QString& ns, const QString& name) { writer_.writeStartElement(ns, name); }
    void end() { writer_.writeEndElement(); }
    // Ending the document closes whatever is still open, so callers leave the root element open
    // and call this last.
    QByteArray done() {
        writer_.writeEndDocument();
        return bytes_;
    }

private:
    // Declared before writer_, which is constructed with its address and writes into it; the order
    // of these two members matters.
    QByteArray bytes_;
    QXmlStreamWriter writer_;
};

using Property = std::pair<QString, QString>;

// Names the wanted properties as empty elements inside prop. A property added to a query also
// needs a branch in readProperty, or its answer is silently dropped.
QByteArray propfind(std::initializer_list<Property> properties) {
    Body body(kDav, QStringLiteral("propfind"));
    body.start(kDav, QStringLiteral("prop"));
    for (const auto& [ns, name] : properties)
        body.empty(ns, name);
    body.end();
    return body.done();
}

// A document as a small tree: what the answers hold is read off it by path, which no order of elements can confuse.
struct Node {
    QString ns;
    QString name;
    QString nameAttribute; // a comp element's name="VEVENT"
    // The character data directly inside this element, joined across any children: "a", a child,
    // then "c" gives "ac". The text of the children stays with them.
    QString text;
    std::vector<Node> children;

    bool is(const QString& n, const QString& local) const { return name == local && ns == n; }
    // The first direct child of that name, or null. The pointer leads into the children vector, so
    // it holds only while the tree is left unchanged.
    const Node* child(const QString& n, const QString& local) const {
        for (const Node& c : children)
            if (c.is(n, local))
                return &c;
        return nullptr;
    }
    QString trimmed() const { return text.trimmed(); }
};

// Builds the tree in one pass, with `open` as the stack from the root to the innermost open
// element. On failure the result is empty and `why` holds a phrase for an error text; no partial
// tree is handed out.
std::optional<Node> readTree(const QByteArray& body, QString& why) {
    QXmlStreamReader reader(body);
    Node root;
    std::vector<Node*> open;
    bool rooted = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Without a document type no entities can be declared, so text cannot expand beyond what
        // the server sent.
        case QXmlStreamReader::DTD:
            why = QStringLiteral("a document type declaration");
            return std::nullopt;
        case QXmlStreamReader::EntityReference:
            why = QStringLiteral("an entity that is not XML's own");
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            // `open` holds the ancestors of the new element: with 32 open, the 33rd level is
            // refused. This also bounds the recursion when a tree of nested Nodes is copied or
            // destroyed.
            if (int(open.size()) >= kMaxDepth) {
                why = QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth);
                return std::nullopt;
            }
            Node node{reader.namespaceUri().toString(),
                      reader.name().toString(),
                      reader.attributes().value(QStringLiteral("name")).toString(),
                      {},
                      {}};
            if (open.empty()) {
                if (rooted) {
                    why = QStringLiteral("a second root element");
                    return std::nullopt;
                }
                root = std::move(node);
                rooted = true;
                open.push_back(&root);
            } else {
                // Only the innermost open element gains children, so the pointers to its ancestors stay valid.
                open.back()->children.push_back(std::move(node));
                // The address is taken only after the push, which may move the earlier siblings.
                // Those are closed by then, so nothing on the stack points to them.
                open.push_back(&open.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, hence the appending. White space
            // outside the root has no element to go to and is dropped.
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    // A parse error also ends the loop above, so it has to be checked before the tree is used: the
    // tree may be cut off in the middle.
    if (reader.hasError()) {
        why = QStringLiteral("not well-formed XML: %1").arg(reader.errorString());
        return std::nullopt;
    }
    if (!rooted) {
        why = QStringLiteral("an empty answer");
        return std::nullopt;
    }
    return root;
}

QString firstHref(const Node& property) {
    const Node* href = property.child(kDav, QStringLiteral("href"));
    return href ? href->trimmed() : QString();
}

// Mere presence counts, and the three are independent: a calendar is normally marked both as
// collection and as calendar.
void readResourceType(const Node& type, DavProperties& p) {
    p.collection = type.child(kDav, QStringLiteral("collection"));
    p.calendar = type.child(kCalDav, QStringLiteral("calendar"));
    p.addressBook = type.child(kCardDav, QStringLiteral("addressbook"));
}

// The path is supported-report, report, then an element whose name is the report, such as
// sync-collection. Only the local name is kept, without its namespace.
void readReports(const Node& set, DavProperties& p) {
    for (const Node& supported : set.children) {
        if (!supported.is(kDav, QStringLiteral("supported-report")))
            continue;
        if (const Node* report = supported.child(kDav, QStringLiteral("report")))
            for (const Node& name : report->children)
                p.reports.append(name.name);
    }
}

// Unknown properties are ignored. If a single-valued property comes twice the later one wins,
// while components and reports accumulate.
void readProperty(const Node& n, DavProperties& p) {
    if (n.is(kDav, QStringLiteral("getetag")))
        p.etag = n.trimmed();
    else if (n.is(kDav, QStringLiteral("getcontenttype")))
        p.contentType = n.trimmed();
    else if (n.is(kDav, QStringLiteral("displayname")))
        p.displayName = n.trimmed();
    else if (n.is(kCalendarServer, QStringLiteral("getctag")))
        p.ctag = n.trimmed();
    else if (n.is(kDav, QStringLiteral("sync-token")))
        p.syncToken = n.trimmed();
    else if (n.is(kDav, QStringLiteral("current-user-principal")))
        p.principal = firstHref(n);
    else if (n.is(kCalDav, QStringLiteral("calendar-home-set")))
        p.calendarHome = firstHref(n);
    else if (n.is(kCardDav, QStringLiteral("addressbook-home-set")))
        p.addressBookHome = firstHref(n);
    else if (n.is(kDav, QStringLiteral("resourcetype")))
        readResourceType(n, p);
    else if (n.is(kCalDav, QStringLiteral("supported-calendar-component-set"))) {
        // Names are stored in upper case, so "vevent" becomes VEVENT; a comp without a name is
        // skipped.
        for (const Node& comp : n.children)
            if (comp.is(kCalDav, QStringLiteral("comp")) && !comp.nameAttribute.isEmpty())
                p.components.append(comp.nameAttribute.toUpper());
    } else if (n.is(kDav, QStringLiteral("supported-report-set")))
        readReports(n, p);
    else if (n.is(kCalDav, QStringLiteral("calendar-data")) || n.is(kCardDav, QStringLiteral("address-data"))) {
        // Set even when the element is empty, which keeps "sent, but empty" apart from "not sent".
        // The text is passed on untrimmed, since white space belongs to the item.
        p.hasData = true;
        p.data = itemData(n.text);
    }
}

int statusOf(const Node& parent) {
    const Node* status = parent.child(kDav, QStringLiteral("status"));
    return status ? statusOfLine(status->trimmed()) : 0;
}

// Merges the properties of the successful propstats and adds one entry for each href of the
// response, all sharing those properties and the status.
void readResponse(const Node& response, QList<DavResponse>& into) {
    DavProperties properties;
    for (const Node& propstat : response.children) {
        if (!propstat.is(kDav, QStringLiteral("propstat")))
            continue;
        const int status = statusOf(propstat);
        const Node* prop = propstat.child(kDav, QStringLiteral("prop"));
        // Servers list properties they lack in a propstat of their own, typically 404 with empty
        // elements; reading those would overwrite good values with empty ones. A missing or
        // unreadable status counts as 0 and is skipped too.
        if (status < 200 || status > 299 || !prop)
            continue;
        for (const Node& property : prop->children)
            readProperty(property, properties);
    }
    // Looks at direct children only, so the status of a propstat is not mistaken for that of the
    // resource. It is 0 when the response has none of its own; a member reported as gone carries
    // 404 here.
    const int status = statusOf(response);
    // A response may name several resources of one status (RFC 4918, 14.24).
    for (const Node& href : response.children)
        if (href.is(kDav, QStringLiteral("href")))
            into.append(DavResponse{href.trimmed(), status, properties});
}

// Takes out "." and ".." segments of a path, as a browser does (RFC 3986, 5.2.4).
QString withoutDotSegments(const QString& path) {
    // "/a/b/../c" splits into "", "a", "b", "..", "c"; the ".." removes "b", and joining gives
    // "/a/c". The empty first segment stands for the leading slash.
    const QStringList segments = path.split(QLatin1Char('/'));
    QStringList out;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& s = segments[i];
        const bool last = i == segments.size() - 1;
        if (s == QLatin1String(".") || s == QLatin1String("..")) {
            // The first segment is never removed, so ".." cannot climb above the root: "/../x"
            // becomes "/x".
            if (s == QLatin1String("..") && out.size() > 1)
                out.removeLast();
            // A dot segment at the end names a folder, so the trailing slash is kept: "/a/b/.."
            // becomes "/a/".
            if (last)
                out.append(QString());
        } else {
            out.append(s);
        }
    }
    return out.join(QLatin1Char('/'));
}

// Tells whether a UID can serve as a file name once percent-encoded. The limit of 200 counts
// UTF-16 units before encoding, so the encoded name can be longer.
bool nameableUid(const QString& uid) {
    if (uid.isEmpty() || uid.size() > 200 || uid.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : uid)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

// A form for comparing, not for requests: "/dav/a%20b/" becomes "/dav/a b". The root "/" keeps its
// slash.
QString decodedPath(const QString& href) {
    QString path = QUrl::fromPercentEncoding(href.toUtf8());
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Scheme and host are lowercased and the default port is written out, so an https URL without a
// port equals one that spells out 443.
QString originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(port);
}

QByteArray principalQuery() {
    return propfind({{kDav, QStringLiteral("current-user-principal")}});
}

QByteArray homesQuery() {
    return propfind({{kCalDav, QStringLiteral("calendar-home-set")},
                     {kCardDav, QStringLiteral("addressbook-home-set")},
                     {kDav, QStringLiteral("current-user-principal")}});
}

QByteArray collectionQuery() {
    return propfind({{kDav, QStringLiteral("resourcetype")},
                     {kDav, QStringLiteral("displayname")},
                     {kCalDav, QStringLiteral("supported-calendar-component-set")},
                     {kCalendarServer, QStringLiteral("getctag")},
                     {kDav, QStringLiteral("sync-token")},
                     {kDav, QStringLiteral("supported-report-set")}});
}

QByteArray etagQuery() {
    return propfind({{kDav, QStringLiteral("resourcetype")},
                     {kDav, QStringLiteral("getetag")},
                     {kDav, QStringLiteral("getcontenttype")}});
}

// An empty token still writes the sync-token element, which asks for every member as new. Level 1
// limits the report to the direct members of the collection.
QByteArray syncCollectionQuery(const QString& token) {
    Body body(kDav, QStringLiteral("sync-collection"));
    body.text(kDav, QStringLiteral("sync-token"), token);
    body.text(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
    body.start(kDav, QStringLiteral("prop"));
    body.empty(kDav, QStringLiteral("getetag"));
    body.empty(kDav, QStringLiteral("getcontenttype"));
    body.end();
    return body.done();
}

QByteArray multigetQuery(CollectionKind kind, const QStringList& hrefs) {
    const bool calendar = kind == CollectionKind::Calendar;
    // Both the root and the data element take this namespace, while prop, getetag and href remain
    // in DAV: for either kind.
    const QString& ns = calendar ? kCalDav : kCardDav;
    Body body(ns, calendar ? QStringLiteral("calendar-multiget") : QStringLiteral("addressbook-multiget"));
    body.start(kDav, QStringLiteral("prop"));
    body.empty(kDav, QStringLiteral("getetag"));
    body.empty(ns, calendar ? QStringLiteral("calendar-data") : QStringLiteral("address-data"));
    body.end();
    for (const QString& href : hrefs)
        body.text(kDav, QStringLiteral("href"), href);
    return body.done();
}

QByteArray makeCalendarBody(const QString& name) {
    Body body(kCalDav, QStringLiteral("mkcalendar"));
    body.start(kDav, QStringLiteral("set"));
    body.start(kDav, QStringLiteral("prop"));
    body.text(kDav, QStringLiteral("displayname"), name);
    body.start(kCalDav, QStringLiteral("supported-calendar-component-set"));
    for (const char* comp : {"VEVENT", "VTODO"}) {
        body.empty(kCalDav, QStringLiteral("comp"));
        // The attribute still lands on the comp element just written, because the writer leaves an
        // empty element's tag open until the next item.
        body->writeAttribute(QStringLiteral("name"), QLatin1String(comp));
    }
    body.end();
    body.end();
    body.end();
    return body.done();
}

QByteArray makeAddressBookBody(const QString& name) {
    Body body(kDav, QStringLiteral("mkcol"));
    body.start(kDav, QStringLiteral("set"));
    body.start(kDav, QStringLiteral("prop"));
    // A plain mkcol makes an ordinary collection; it is the two types together that ask for an
    // address book.
    body.start(kDav, QStringLiteral("resourcetype"));
    body.empty(kDav, QStringLiteral("collection"));
    body.empty(kCardDav, QStringLiteral("addressbook"));
    body.end();
    body.text(kDav, QStringLiteral("displayname"), name);
    body.end();
    body.end();
    return body.done();
}

// `ok` is set only at the very end; on an earlier return `why` tells the reason. A multistatus
// without responses is a valid, empty result.
Multistatus readMultistatus(const QByteArray& body) {
    Multistatus out;
    const std::optional<Node> root = readTree(body, out.why);
    if (!root)
        return out;
    if (!root->is(kDav, QStringLiteral("multistatus"))) {
        out.why = QStringLiteral("a root element other than multistatus");
        return out;
    }
    for (const Node& child : root->children) {
        if (child.is(kDav, QStringLiteral("response")))
            readResponse(child, out.responses);
        else if (child.is(kDav, QStringLiteral("sync-token")))
            out.syncToken = child.trimmed();
    }
    out.ok = true;
    return out;
}

// The local name of the first condition inside a DAV: error element, such as valid-sync-token. Any
// other body, including one that is not XML, gives an empty string.
QString errorCondition(const QByteArray& body) {
    QString why;
    const std::optional<Node> root = readTree(body, why);
    if (!root || !root->is(kDav, QStringLiteral("error")) || root->children.empty())
        return {};
    return root->children.front().name;
}

// "HTTP/1.1 404 Not Found" gives 404, and the reason phrase may be absent. Three characters and a
// minimum of 100 keep the result within 100 to 999; anything else gives 0.
int statusOfLine(QStringView line) {
    const QList<QStringView> parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2 || !parts[0].startsWith(QLatin1String("HTTP/")) || parts[1].size() != 3)
        return 0;
    bool number = false;
    const int status = parts[1].toInt(&number);
    return number && status >= 100 ? status : 0;
}

// An XML parser turns CRLF into a bare LF, while iCalendar and vCard lines end in CRLF, so the CR
// is put back. An LF that already follows a CR is left alone: "A\nB\r\n" becomes "A\r\nB\r\n".
QByteArray itemData(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 40);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            out += '\r';
        out += utf8[i];
    }
    return out;
}

// Brings an href from an answer into the absolute path form. `origin` is the server's own, and
// `base` is the path that a relative href is resolved against.
QString resolveHref(const QString& origin, const QString& base, const QString& given) {
    const QString href = given.trimmed();
    if (href.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        href.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        const qsizetype pathAt = href.indexOf(QLatin1Char('/'), href.indexOf(QLatin1String("://")) + 3);
        // An href on another server is returned whole. Cut down to its path, it would name an
        // unrelated resource on this one.
        if (originOf(QUrl(href)) != originOf(QUrl(origin)))
            return href;
        return pathAt < 0 ? QStringLiteral("/") : withoutDotSegments(href.mid(pathAt));
    }
    if (href.startsWith(QLatin1Char('/')))
        return withoutDotSegments(href);
    // The folder is everything up to the last slash of `base`: "x.ics" against "/dav/work/" gives
    // "/dav/work/x.ics", but against "/dav/work" it gives "/dav/x.ics". A base without a slash
    // counts as the root.
    const QString folder = base.left(base.lastIndexOf(QLatin1Char('/')) + 1);
    return withoutDotSegments((folder.isEmpty() ? QStringLiteral("/") : folder) + href);
}

// Ignores percent-encoding and trailing slashes, but not letter case or a leading scheme and host,
// so absolute URLs should go through resolveHref first.
bool sameHref(const QString& a, const QString& b) {
    return decodedPath(a) == decodedPath(b);
}

QString itemHref(const QString& collection, const QString& uid, CollectionKind kind) {
    // The name depends on the UID alone, so the same item gets the same href each time: "a b"
    // becomes "a%20b". A UID unfit for a name is replaced by its SHA-1 in hex, 40 plain
    // characters.
    const QString name =
        nameableUid(uid)
            ? QString::fromLatin1(QUrl::toPercentEncoding(uid))
            : QString::fromLatin1(QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString folder = collection.endsWith(QLatin1Char('/')) ? collection : collection + QLatin1Char('/');
    return folder + name + (kind == CollectionKind::Calendar ? QLatin1String(".ics") : QLatin1String(".vcf"));
}

} // namespace davsync
