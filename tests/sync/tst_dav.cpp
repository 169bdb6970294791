// The WebDAV client against a real radicale on 127.0.0.1 (tests/support/Radicale.h), with curl changing items behind
// its back; and against a few scripted listeners for what radicale never does (a redirect to another server, garbage,
// silence).

#include "sync/Dav.h"

#include "Radicale.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace davsync;
using testsupport::Radicale;
using Kind = DavError::Kind;

// Lets the error kind travel as a column of a test table, through QVariant, in toldWhatAnAnswerIs.
Q_DECLARE_METATYPE(davsync::DavError::Kind)

namespace {

const QString kCalendarType = QStringLiteral("text/calendar; charset=utf-8");
const QString kCardType = QStringLiteral("text/vcard; charset=utf-8");
const QString kPassword = QStringLiteral("Open sesame 7");

// Both values go in by one call of arg, so a percent sign and digit inside a UID are not taken for
// a place marker. Neither value is escaped, so a caller must not pass text that iCalendar would
// want escaped. The tests look for whole lines such as "SUMMARY:two" with its CRLF in what comes
// back.
QByteArray eventText(const QString& uid, const QString& summary) {
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tessaly//Tests//EN\r\nBEGIN:VEVENT\r\n"
                          "UID:%1\r\nDTSTAMP:20260701T090000Z\r\nDTSTART:20260715T090000Z\r\n"
                          "DTEND:20260715T100000Z\r\nSUMMARY:%2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(uid, summary)
        .toUtf8();
}

// The one name fills both FN and N, because vCard 3.0 demands both properties.
QByteArray cardText(const QString& uid, const QString& name) {
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nEND:VCARD\r\n")
        .arg(uid, name)
        .toUtf8();
}

// The pointer leads into found's own list: it holds only while found lives unchanged, so never
// pass a temporary. Null means that no collection has this href.
const DavCollection* collectionAt(const DavDiscovery& found, const QString& href) {
    for (const DavCollection& c : found.collections)
        if (sameHref(c.href, href))
            return &c;
    return nullptr;
}

// Decoded and sorted, two lists compare equal when they name the same items, whatever the order
// and the percent-encoding: "a%40b" and "a@b" both become "a@b".
QStringList hrefsOf(const QList<DavEtag>& etags) {
    QStringList hrefs;
    for (const DavEtag& e : etags)
        hrefs.append(QUrl::fromPercentEncoding(e.href.toUtf8()));
    hrefs.sort();
    return hrefs;
}

// The same form for a plain list of hrefs, so that it can be compared with hrefsOf. The list is
// taken by value, and the caller's stays as it was.
QStringList decoded(QStringList hrefs) {
    for (QString& href : hrefs)
        href = QUrl::fromPercentEncoding(href.toUtf8());
    hrefs.sort();
    return hrefs;
}

// A listener on 127.0.0.1 that answers every request with the same bytes (or never, when they are empty) and keeps
// each request, its head and its body.
class Scripted : public QObject {
public:
    // Port 0 lets the system choose a free port, which url() and port() then report. Listening
    // begins here, so a client may be pointed at it at once, but it is only answered while this
    // thread runs an event loop.
    explicit Scripted(QByteArray answer) : answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, &Scripted::take);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort())); }
    quint16 port() const { return server_.serverPort(); }
    // Filled together with bodies, once a request is complete, so the same index in both lists
    // means the same request.
    QList<QByteArray> heads;
    QList<QByteArray> bodies;
    // Counts connections even when no request follows on them, so zero shows that nobody so much
    // as knocked.
    int connections = 0;
    // The key is the path exactly as it stands in the request line, still percent-encoded.
    QHash<QByteArray, QByteArray> byPath; // answers of their own for some paths

private:
    void take() {
        // One signal can stand for several waiting connections, so all are taken before returning.
        // The sockets stay children of the server and go with it.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }
    void read(QTcpSocket* socket) {
        // A request may arrive in pieces, so the bytes of each connection are gathered until the
        // head and the whole body are there; until then read returns without recording or
        // answering.
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // A request without a Content-Length has no body and is complete at the end of its head.
        // The header's name and colon are 15 characters long, and trimming also drops the carriage
        // return that splitting at the line feed leaves behind.
        qsizetype length = 0;
        for (const QByteArray& line : buffer.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line between head and body: with a head of 120 bytes and a body of
        // 30, the request is complete at 154 bytes.
        if (buffer.size() < end + 4 + length)
            return;
        heads.append(buffer.left(end));
        bodies.append(buffer.mid(end + 4, length));
        // The connection stays open, so the bytes used are dropped and the next request on it
        // starts at the front of the buffer.
        buffer.remove(0, end + 4 + length);
        // The second word of the request line: "PROPFIND /dav/ HTTP/1.1" gives "/dav/".
        const QByteArray path = heads.last().split(' ').value(1);
        // A path without an answer of its own gets the common one. When the result is empty
        // nothing is written and the connection is left open, which the client can only see as
        // silence.
        const QByteArray answer = byPath.value(path, answer_);
        if (!answer.isEmpty())
            socket->write(answer);
    }
    QByteArray answer_;
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// The length is taken from the body, so the client knows where the answer ends although the
// connection stays open. Whatever is passed as more must be whole header lines, each with its own
// CRLF, because the blank line that closes the head follows directly.
QByteArray httpAnswer(const QByteArray& status, const QByteArray& body, const QByteArray& more = {}) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n" + more + "\r\n" + body;
}

} // namespace

class TestDav : public QObject {
    Q_OBJECT

    Radicale server_;
    // This one asks for a password but speaks plain HTTP: the last option, tls, is false.
    Radicale secure_{Radicale::Options{QStringLiteral("anna"), kPassword, false}};
    // Made once in initTestCase and shared. Tests leave items in it, so a test that compares the
    // exact members of a collection makes one of its own.
    QString calendar_;
    QString book_;

    // A client of the server without a password; its first call makes the user's home at radicale.
    DavClient client() { return DavClient(server_.url(), QStringLiteral("tessaly"), {}, {}); }
    // Returns an empty string when the server refuses and writes the reason to the test log, so
    // callers need only check for emptiness.
    QString newCalendar(DavClient& dav, const QString& name) {
        const DavCreated made = dav.createCalendar(server_.userHome(), name);
        if (!made.error.ok())
            qWarning("%s", qPrintable(made.error.text));
        return made.error.ok() ? made.href : QString();
    }

private slots:
    // When a check fails here QtTest runs none of the test functions, so they can count on both
    // servers running and on the shared collections. Discovery comes before the first collection
    // is made because the user's home has to exist by then.
    void initTestCase() {
        QVERIFY(server_.start());
        QVERIFY(secure_.start());
        DavClient dav = client();
        QVERIFY(dav.discover().error.ok());
        calendar_ = newCalendar(dav, QStringLiteral("Shared"));
        QVERIFY(!calendar_.isEmpty());
        const DavCreated book = dav.createAddressBook(server_.userHome(), QStringLiteral("Shared people"));
        QVERIFY2(book.error.ok(), qPrintable(book.error.text));
        book_ = book.href;
    }

    // Qt Network's TLS comes from a plugin; without it no https server can be reached at all.
    void tlsBackendLoads() {
        QVERIFY(QSslSocket::availableBackends().contains(QStringLiteral("openssl")));
        QVERIFY(QSslSocket::supportsSsl());
    }

    // Discovery from the server's address alone: the well-known address (radicale sends it on to its root, which
    // names the principal), the homes, and the collections the client made, with what the sync needs of each.
    void discoversTheCollectionsItMade() {
        DavClient dav = client();
        // The ampersand has to be escaped in the XML that is sent and read back as one character,
        // which the displayName check below proves.
        const QString calendar = newCalendar(dav, QStringLiteral("Tasks & plans"));
        const DavCreated book = dav.createAddressBook(server_.userHome(), QStringLiteral("People"));
        QVERIFY(!calendar.isEmpty());
        QVERIFY2(book.error.ok(), qPrintable(book.error.text));
        QVERIFY(calendar.startsWith(server_.userHome()) && calendar.endsWith(QLatin1Char('/')));

        const DavDiscovery found = dav.discover();
        QVERIFY2(found.error.ok(), qPrintable(found.error.text));
        QCOMPARE(found.principal, server_.userHome());
        QCOMPARE(found.calendarHome, server_.userHome());
        QCOMPARE(found.addressBookHome, server_.userHome());
        const DavCollection* tasks = collectionAt(found, calendar);
        QVERIFY(tasks);
        QCOMPARE(tasks->kind, CollectionKind::Calendar);
        QCOMPARE(tasks->displayName, QStringLiteral("Tasks & plans"));
        // The order counts in this comparison as well as the two names.
        QCOMPARE(tasks->components, QStringList({"VEVENT", "VTODO"}));
        QVERIFY(!tasks->ctag.isEmpty());
        QVERIFY(!tasks->syncToken.isEmpty());
        QVERIFY(tasks->syncCollection);
        const DavCollection* people = collectionAt(found, book.href);
        QVERIFY(people);
        QCOMPARE(people->kind, CollectionKind::AddressBook);
        QCOMPARE(people->displayName, QStringLiteral("People"));
        QVERIFY(people->syncCollection);
        QVERIFY(!people->syncToken.isEmpty());
        // Each collection once, though both homes are the same folder; the home itself is none.
        QCOMPARE(std::count_if(found.collections.begin(), found.collections.end(),
                               [&](const DavCollection& c) { return sameHref(c.href, calendar); }),
                 1);
        QVERIFY(!collectionAt(found, server_.userHome()));
        // The principal came through the redirect of the CalDAV well-known address: the CardDAV one, tried next
        // when the first leads nowhere, was never asked.
        const QString log = server_.log();
        QVERIFY2(log.contains(QLatin1String("/.well-known/caldav")), qPrintable(log.right(2000)));
        QVERIFY(!log.contains(QLatin1String("/.well-known/carddav")));
    }

    // New items are named by their UIDs, whatever those hold; the name reaches the server and comes back the same.
    void namesItemsByTheirUids_data() {
        QTest::addColumn<QString>("uid");
        // Chooses between the shared calendar and the shared address book, and with it the kind,
        // the data and the content type.
        QTest::addColumn<bool>("calendar");
        QTest::newRow("plain") << "9d2f7a40-1c3e-4b7a-8d6f-2e5b1a0c9f11" << true;
        QTest::newRow("an at and blanks") << "meeting 7@example.org" << true;
        QTest::newRow("a slash") << "2026/07/15-dentist" << true;
        QTest::newRow("not ASCII, a card") << "Zoë Ærø" << false;
        QTest::newRow("a dot first, a card") << ".hidden" << false;
    }
    void namesItemsByTheirUids() {
        QFETCH(QString, uid);
        QFETCH(bool, calendar);
        DavClient dav = client();
        const QString collection = calendar ? calendar_ : book_;
        const CollectionKind kind = calendar ? CollectionKind::Calendar : CollectionKind::AddressBook;
        const QByteArray data =
            calendar ? eventText(uid, QStringLiteral("Named")) : cardText(uid, QStringLiteral("Named"));
        // One href is followed through four ways to the item: the client's PUT, curl's GET, the
        // listing and multiget. If itemHref encoded a UID in a way the server reads differently,
        // one of them would miss it.
        const QString href = itemHref(collection, uid, kind);
        const DavPutResult put = dav.put(href, data, calendar ? kCalendarType : kCardType, {});
        QVERIFY2(put.error.ok(), qPrintable(put.error.text));

        const Radicale::Answer got = server_.curl("GET", href);
        QCOMPARE(got.status, 200);
        QVERIFY(got.body.contains(("UID:" + uid).toUtf8()));
        const DavListing listing = dav.listEtags(collection);
        QVERIFY2(listing.error.ok(), qPrintable(listing.error.text));
        // Compared by sameHref and not as text, since the server may percent-encode a name
        // otherwise than the client did.
        const auto listed = std::find_if(listing.items.begin(), listing.items.end(),
                                         [&](const DavEtag& e) { return sameHref(e.href, href); });
        QVERIFY(listed != listing.items.end());
        // The etag given at the PUT must be the one listed later, or an item nobody touched would
        // look changed.
        QCOMPARE(listed->etag, put.etag);
        // Asks with the href as the server spelled it in the listing, so what one call returns is
        // shown to be fit for the next.
        const DavItems items = dav.multiget(collection, {listed->href}, kind);
        QVERIFY2(items.error.ok(), qPrintable(items.error.text));
        QCOMPARE(items.items.size(), 1);
        // The line end after the UID makes sure that it came back whole, with nothing added.
        QVERIFY(items.items[0].data.contains(("UID:" + uid + "\r\n").toUtf8()));
    }

    // PUT of a new item, over a known etag, over a stale one; DELETE over a stale etag and a current one, and of an
    // item gone already.
    void putsAndRemovesOnlyWhatItKnows() {
        DavClient dav = client();
        const QString href = itemHref(calendar_, QStringLiteral("guarded"), CollectionKind::Calendar);
        const DavPutResult made =
            dav.put(href, eventText(QStringLiteral("guarded"), QStringLiteral("one")), kCalendarType, {});
        QVERIFY2(made.error.ok(), qPrintable(made.error.text));
        QVERIFY(!made.etag.isEmpty());
        // curl asks the server itself, so the etag is known to be the stored item's and not
        // something the client made up.
        QCOMPARE(server_.curl("GET", href).etag, made.etag.toUtf8());

        // An empty etag says that the item must be new. The same kind of call that made it above
        // is therefore refused now that it exists.
        const DavPutResult again =
            dav.put(href, eventText(QStringLiteral("guarded"), QStringLiteral("again")), kCalendarType, {});
        QCOMPARE(again.error.kind, Kind::Precondition);
        QCOMPARE(again.error.status, 412);

        // With the current etag the item may be replaced, and the new etag takes over; made.etag
        // is stale from here on.
        const DavPutResult changed =
            dav.put(href, eventText(QStringLiteral("guarded"), QStringLiteral("two")), kCalendarType, made.etag);
        QVERIFY2(changed.error.ok(), qPrintable(changed.error.text));
        QVERIFY(!changed.etag.isEmpty() && changed.etag != made.etag);

        // The etag is the first version's, although the item is at its second. The refusal must
        // leave the second version in place, which curl confirms.
        const DavPutResult stale =
            dav.put(href, eventText(QStringLiteral("guarded"), QStringLiteral("three")), kCalendarType, made.etag);
        QCOMPARE(stale.error.kind, Kind::Precondition);
        QVERIFY(!stale.error.text.isEmpty());
        QVERIFY(server_.curl("GET", href).body.contains("SUMMARY:two\r\n"));

        // Removal is guarded in the same way: the stale etag is refused and the item stays, while
        // the current one takes it away.
        QCOMPARE(dav.remove(href, made.etag).kind, Kind::Precondition);
        QCOMPARE(server_.curl("GET", href).status, 200);
        QVERIFY(dav.remove(href, changed.etag).ok());
        QCOMPARE(server_.curl("GET", href).status, 404);
        // Removing an item that is already gone counts as success, because the state asked for is
        // reached.
        QVERIFY(dav.remove(href, changed.etag).ok());
    }

    // sync-collection: every member first, then what curl changed and deleted behind the client's back, then nothing;
    // a token the server does not know is told apart from an error.
    void syncsWhatChangedBehindItsBack() {
        DavClient dav = client();
        const QString calendar = newCalendar(dav, QStringLiteral("Synced"));
        QVERIFY(!calendar.isEmpty());
        QList<DavPut> puts;
        // The places in this list matter below: puts[0] stays untouched, puts[1] is edited and
        // puts[2] is deleted.
        for (const char* uid : {"kept", "edited", "deleted"})
            puts.append(DavPut{itemHref(calendar, QLatin1String(uid), CollectionKind::Calendar),
                               eventText(QLatin1String(uid), QStringLiteral("first")),
                               kCalendarType,
                               {}});
        for (const DavPutResult& put : dav.putMany(puts))
            QVERIFY2(put.error.ok(), qPrintable(put.error.text));

        // An empty token asks for the collection's whole state, so all three items come as changed
        // and none as removed.
        const DavChanges first = dav.syncCollection(calendar, {});
        QVERIFY2(first.error.ok(), qPrintable(first.error.text));
        QVERIFY(!first.tokenInvalid);
        QCOMPARE(hrefsOf(first.changed), decoded({puts[0].href, puts[1].href, puts[2].href}));
        QVERIFY(first.removed.isEmpty());
        QVERIFY(!first.token.isEmpty());
        const DavListing listing = dav.listEtags(calendar);
        QVERIFY2(listing.error.ok(), qPrintable(listing.error.text));
        // Two separate requests, the sync report and the plain listing, must agree on the members.
        QCOMPARE(hrefsOf(listing.items), hrefsOf(first.changed));
        for (const DavEtag& e : listing.items)
            QVERIFY(e.contentType.startsWith(QLatin1String("text/calendar")));

        // curl sends no condition with its PUT, so it overwrites the item without knowing its
        // etag. The 201 is expected here even though the item existed already.
        QCOMPARE(server_
                     .curl("PUT", puts[1].href, eventText(QStringLiteral("edited"), QStringLiteral("by curl")),
                           {QStringLiteral("Content-Type: text/calendar")})
                     .status,
                 201);
        QVERIFY(QList<int>({200, 204}).contains(server_.curl("DELETE", puts[2].href).status));
        // The client has never seen this etag, so finding it in the second report shows that it
        // came from there.
        const QByteArray editedEtag = server_.curl("GET", puts[1].href).etag;
        QVERIFY(!editedEtag.isEmpty());

        // Asking with the first token gives only the differences since then: the edited item as
        // changed, the deleted one as removed, and the untouched one in neither list.
        const DavChanges second = dav.syncCollection(calendar, first.token);
        QVERIFY2(second.error.ok(), qPrintable(second.error.text));
        QCOMPARE(hrefsOf(second.changed), decoded({puts[1].href}));
        QCOMPARE(second.changed[0].etag.toUtf8(), editedEtag);
        QCOMPARE(decoded(second.removed), decoded({puts[2].href}));
        QVERIFY(!second.token.isEmpty() && second.token != first.token);

        // Nothing happened since the second token, so both lists are empty, and that is a success.
        const DavChanges third = dav.syncCollection(calendar, second.token);
        QVERIFY2(third.error.ok(), qPrintable(third.error.text));
        QVERIFY(third.changed.isEmpty() && third.removed.isEmpty());

        const DavChanges unknown = dav.syncCollection(calendar, QStringLiteral("http://radicale.org/ns/sync/0000"));
        // An unknown token sets its own flag and leaves error ok, so a caller can tell that it has
        // to start over with an empty token from a sync that failed.
        QVERIFY(unknown.tokenInvalid);
        QVERIFY(unknown.error.ok());
    }

    // 150 cards go up together and come back in batches: two requests of a hundred, or twenty-two of seven (more
    // than are in flight at once); an href the server lacks is told as missing.
    void multigetsInBatches_data() {
        QTest::addColumn<int>("batch");
        // With the absent href there are 151 to ask for: 100 + 51 makes two requests, and 21 times
        // 7 plus 4 makes twenty-two.
        QTest::newRow("100") << 100;
        QTest::newRow("7") << 7;
    }
    void multigetsInBatches() {
        QFETCH(int, batch);
        DavClient dav = client();
        // The book and its etags outlive one row of the table: the first row uploads the cards and
        // the next finds book set and only reads them.
        static QString book;
        static QHash<QString, QString> etags; // href → etag, as the PUTs gave them
        if (book.isEmpty()) {
            const DavCreated made = dav.createAddressBook(server_.userHome(), QStringLiteral("Many"));
            QVERIFY2(made.error.ok(), qPrintable(made.error.text));
            QList<DavPut> puts;
            for (int i = 0; i < 150; ++i) {
                const QString uid = QStringLiteral("card-%1").arg(i);
                puts.append(DavPut{itemHref(made.href, uid, CollectionKind::AddressBook),
                                   cardText(uid, QStringLiteral("Person %1").arg(i)),
                                   kCardType,
                                   {}});
            }
            const QList<DavPutResult> results = dav.putMany(puts);
            QCOMPARE(results.size(), puts.size());
            // The results stand in the order of the puts, so one index serves for both lists. The
            // etags are stored under decoded hrefs, the form in which the answers are looked up
            // below.
            for (qsizetype i = 0; i < results.size(); ++i) {
                QVERIFY2(results[i].error.ok(), qPrintable(results[i].error.text));
                QVERIFY(!results[i].etag.isEmpty());
                etags.insert(QUrl::fromPercentEncoding(puts[i].href.toUtf8()), results[i].etag);
            }
            book = made.href;
        }
        QStringList hrefs = etags.keys();
        const QString absent = itemHref(book, QStringLiteral("never-made"), CollectionKind::AddressBook);
        // Put among the others, at index 75: in the first request of a hundred, or in the eleventh
        // of seven, which covers 70 to 76. One missing item must not spoil the rest of its batch.
        hrefs.insert(75, absent);

        const DavItems got = dav.multiget(book, hrefs, CollectionKind::AddressBook, batch);
        QVERIFY2(got.error.ok(), qPrintable(got.error.text));
        QCOMPARE(got.items.size(), 150);
        QCOMPARE(got.missing, QStringList({absent}));
        QSet<QString> seen;
        for (const DavResource& item : got.items) {
            const QString href = QUrl::fromPercentEncoding(item.href.toUtf8());
            QVERIFY2(etags.contains(href), qPrintable(href));
            QCOMPARE(item.etag, etags.value(href));
            // The last part of the path without its four-character extension is the UID, so
            // "card-12.vcf" must bring the card of card-12 and no other's data.
            const QString uid = href.section(QLatin1Char('/'), -1).chopped(4);
            QVERIFY2(item.data.contains(("\r\nUID:" + uid + "\r\n").toUtf8()), item.data.constData());
            // An XML reader turns line ends into bare line feeds, while a card needs CRLF. The
            // text must end in a whole CRLF, with no doubled line feed inside.
            QVERIFY(!item.data.contains("\r\n\n") && item.data.endsWith("END:VCARD\r\n"));
            seen.insert(href);
        }
        // 150 items with 150 different hrefs, each one known, mean that every card came exactly
        // once.
        QCOMPARE(seen.size(), 150);
    }

    // A wrong password is refused by every call and changes nothing; no text carries a password.
    void wrongPasswordChangesNothing() {
        DavClient good(secure_.url(), QStringLiteral("anna"), kPassword, {});
        const DavDiscovery found = good.discover();
        QVERIFY2(found.error.ok(), qPrintable(found.error.text));
        // The right client first makes a calendar with one item, so that there is something a
        // wrong password could damage.
        const DavCreated calendar = good.createCalendar(found.calendarHome, QStringLiteral("Anna's"));
        QVERIFY2(calendar.error.ok(), qPrintable(calendar.error.text));
        const QString href = itemHref(calendar.href, QStringLiteral("anna-1"), CollectionKind::Calendar);
        const DavPutResult put =
            good.put(href, eventText(QStringLiteral("anna-1"), QStringLiteral("mine")), kCalendarType, {});
        QVERIFY2(put.error.ok(), qPrintable(put.error.text));

        const QString wrong = QStringLiteral("wrong horse battery");
        DavClient bad(secure_.url(), QStringLiteral("anna"), wrong, {});
        // The etags passed here are current and the hrefs right, so the password alone stands
        // between these calls and a change. The last entry has no password at all and must be
        // refused like the wrong one.
        QList<DavError> errors{
            bad.discover().error,
            bad.put(href, eventText(QStringLiteral("anna-1"), QStringLiteral("theirs")), kCalendarType, put.etag).error,
            bad.putMany({DavPut{itemHref(calendar.href, QStringLiteral("anna-2"), CollectionKind::Calendar),
                                eventText(QStringLiteral("anna-2"), QStringLiteral("new")),
                                kCalendarType,
                                {}}})
                .first()
                .error,
            bad.remove(href, put.etag),
            bad.createCalendar(found.calendarHome, QStringLiteral("Theirs")).error,
            DavClient(secure_.url(), QStringLiteral("anna"), {}, {}).discover().error};
        for (const DavError& error : errors) {
            QCOMPARE(error.kind, Kind::Auth);
            QCOMPARE(error.status, 401);
            // The whole text is compared, so every call reports a refusal in the same words.
            QCOMPARE(error.text, QStringLiteral("The server refused the user name or password."));
        }
        const DavListing listing = good.listEtags(calendar.href);
        QVERIFY2(listing.error.ok(), qPrintable(listing.error.text));
        // Still the one item with its first etag: anna-2 was not added, and anna-1 was neither
        // replaced nor removed.
        QCOMPARE(listing.items.size(), 1);
        QCOMPARE(listing.items[0].etag, put.etag);
        QVERIFY(secure_.curl("GET", href).body.contains("SUMMARY:mine\r\n"));
        // An error of the right client names no password either.
        const DavError missing = good.remove(itemHref(calendar.href, "x", CollectionKind::Calendar), {});
        // An item that never existed, removed without an etag, is a success too, as a deleted one
        // is in putsAndRemovesOnlyWhatItKnows.
        QVERIFY(missing.ok());
        const DavListing nowhere = good.listEtags(QStringLiteral("/anna/no-such-calendar/"));
        QCOMPARE(nowhere.error.kind, Kind::NotFound);
        for (const DavError& error : errors + QList<DavError>{nowhere.error}) {
            QVERIFY(!error.text.contains(wrong));
            QVERIFY(!error.text.contains(kPassword));
            // This word would give away a copied Authorization header, in which the password
            // stands encoded and would slip past the two checks above.
            QVERIFY(!error.text.contains(QLatin1String("Basic")));
        }
    }

    // A server that went away: Network, at once; started again on the same storage it answers as before.
    void stoppedServerGivesNetwork() {
        DavClient dav(secure_.url(), QStringLiteral("anna"), kPassword, {});
        // Keeps the state to compare with after the restart, and the calendar home that the PUT
        // below needs while the server is down.
        const DavDiscovery before = dav.discover();
        QVERIFY2(before.error.ok(), qPrintable(before.error.text));
        secure_.stop();
        QVERIFY(!secure_.running());
        const DavDiscovery down = dav.discover();
        QCOMPARE(down.error.kind, Kind::Network);
        // Status 0 means that no HTTP answer came at all.
        QCOMPARE(down.error.status, 0);
        QVERIFY(!down.error.text.isEmpty());
        QCOMPARE(dav.put(itemHref(before.calendarHome, QStringLiteral("x"), CollectionKind::Calendar),
                         eventText(QStringLiteral("x"), QStringLiteral("x")), kCalendarType, {})
                     .error.kind,
                 Kind::Network);
        // The server returns on the same port, so the same client object goes on without being
        // told anything.
        QVERIFY(secure_.start());
        const DavDiscovery after = dav.discover();
        QVERIFY2(after.error.ok(), qPrintable(after.error.text));
        QCOMPARE(after.collections.size(), before.collections.size());
    }

    // TLS with a certificate no authority signed: refused, with its fingerprint to show; refused with another
    // fingerprint trusted; taken with its own (as people copy it: capitals and colons).
    void tlsTrustsOnlyTheFingerprintGiven() {
        Radicale tls(Radicale::Options{QStringLiteral("tessaly"), {}, true});
        QVERIFY(tls.start());
        const QByteArray fingerprint = tls.fingerprint();
        // A SHA-256 is 32 bytes, written here as two hexadecimal digits each.
        QCOMPARE(fingerprint.size(), 64);
        QVERIFY(tls.url().scheme() == QLatin1String("https"));

        // The last argument lists the trusted fingerprints, and here it is empty. The error must
        // carry the certificate's fingerprint both as data and, in readable form, in its text, so
        // that a user can compare it.
        const DavDiscovery refused = DavClient(tls.url(), QStringLiteral("tessaly"), {}, {}).discover();
        QCOMPARE(refused.error.kind, Kind::Tls);
        QCOMPARE(refused.error.fingerprint, fingerprint);
        QVERIFY2(refused.error.text.contains(fingerprintText(fingerprint)), qPrintable(refused.error.text));
        QVERIFY(refused.error.text.contains(QLatin1String("not trusted")));
        // A well-formed fingerprint that belongs to another certificate: having something in the
        // list must not open the door to every server.
        const DavDiscovery other =
            DavClient(tls.url(), QStringLiteral("tessaly"), {}, {QString(64, QLatin1Char('a'))}).discover();
        QCOMPARE(other.error.kind, Kind::Tls);

        // The fingerprint goes in as fingerprintText writes it for people, so the client has to
        // bring it back to plain hexadecimal before it compares.
        DavClient trusted(tls.url(), QStringLiteral("tessaly"), {}, {fingerprintText(fingerprint)});
        const DavDiscovery found = trusted.discover();
        QVERIFY2(found.error.ok(), qPrintable(found.error.text));
        QCOMPARE(found.principal, tls.userHome());
        const DavCreated calendar = trusted.createCalendar(found.calendarHome, QStringLiteral("Secure"));
        QVERIFY2(calendar.error.ok(), qPrintable(calendar.error.text));
        const QString href = itemHref(calendar.href, QStringLiteral("secure-1"), CollectionKind::Calendar);
        QVERIFY(trusted.put(href, eventText(QStringLiteral("secure-1"), QStringLiteral("over TLS")), kCalendarType, {})
                    .error.ok());
        // curl reads the item over its own connection, so it did reach the server.
        QVERIFY(tls.curl("GET", href).body.contains("SUMMARY:over TLS"));
    }

    // A redirect to another server ends discovery there: the password went to the server typed and to no other.
    void passwordStaysWithItsServer() {
        // This listener would give a usable answer to any request, so if discovery stops it is the
        // client's doing and not a dead end. It must exist before the next one, whose redirect
        // names its port.
        Scripted elsewhere(httpAnswer("207 Multi-Status", "<multistatus xmlns=\"DAV:\"/>"));
        Scripted typed(httpAnswer("301 Moved Permanently", {},
                                  "Location: http://127.0.0.1:" + QByteArray::number(elsewhere.port()) + "/dav/\r\n"));
        DavClient dav(typed.url(), QStringLiteral("anna"), kPassword, {});
        const DavDiscovery found = dav.discover();
        // A redirect that is not followed is told as Forbidden, with the redirect's own status
        // kept.
        QCOMPARE(found.error.kind, Kind::Forbidden);
        QCOMPARE(found.error.status, 301);
        QVERIFY(found.error.text.contains(QLatin1String("another server")));
        QVERIFY(!found.error.text.contains(kPassword));
        QVERIFY(!typed.heads.isEmpty());
        // The password goes out with the first request, without waiting for a 401 to ask for it;
        // this is why the client must look at where a redirect leads before it follows.
        QVERIFY(typed.heads.first().contains("\r\nAuthorization: Basic "));
        // Connections are counted here and not requests: the other server was not even contacted.
        QCOMPARE(elsewhere.connections, 0);
        // An href naming another server (as a listing may) is asked there without the password.
        const DavListing listing =
            dav.listEtags(QStringLiteral("http://127.0.0.1:%1/anna/work/").arg(elsewhere.port()));
        QVERIFY2(listing.error.ok(), qPrintable(listing.error.text));
        QCOMPARE(elsewhere.heads.size(), 1);
        QVERIFY(!elsewhere.heads.first().contains("Authorization"));
    }

    // The sync runs the client on a thread of its own: each call waits in that thread's own event loop.
    void worksOnAThreadOfItsOwn() {
        DavListing listing;
        QString calendar = calendar_;
        const QUrl url = server_.url();
        // The client is made inside the thread, since Qt's network objects belong to the thread
        // that creates them. Address and calendar are copied beforehand, so the thread touches no
        // member of the test.
        std::unique_ptr<QThread> thread(QThread::create([&] {
            DavClient dav(url, QStringLiteral("tessaly"), {}, {});
            listing = dav.listEtags(calendar);
        }));
        thread->start();
        // Only after the thread has ended may listing be read here, as nothing else guards it. The
        // wait is limited to 20 seconds, so a call that never returns fails the test.
        QVERIFY(thread->wait(QDeadlineTimer(20000)));
        QVERIFY2(listing.error.ok(), qPrintable(listing.error.text));
        // The items are those that namesItemsByTheirUids put into the shared calendar, so that
        // test has to run before this one.
        QVERIFY(!listing.items.isEmpty());
    }

    // A server without the well-known addresses, reached by the address the user typed: its principal, its homes
    // (one relative to the principal) and their collections, in other prefixes than radicale's.
    void discoversFromTheAddressTyped() {
        // Every path that has no answer of its own below gives 404, the well-known addresses among
        // them.
        Scripted server(httpAnswer("404 Not Found", {}));
        // The principal's href is relative: "principals/anna/" seen from "/dav/" is
        // "/dav/principals/anna/".
        server.byPath.insert("/dav/", httpAnswer("207 Multi-Status", R"(<multistatus xmlns="DAV:"><response>
<href>/dav/</href><propstat><prop><current-user-principal><href>principals/anna/</href></current-user-principal>
</prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)"));
        // Relative to the principal: from "/dav/principals/anna/" the two steps up lead to
        // "/dav/", which gives "/dav/calendars/anna/". The names carry prefixes of their own, so
        // they can only be recognised by namespace.
        server.byPath.insert("/dav/principals/anna/", httpAnswer("207 Multi-Status", R"(<A:multistatus xmlns:A="DAV:"
xmlns:B="urn:ietf:params:xml:ns:caldav"><A:response><A:href>/dav/principals/anna/</A:href><A:propstat><A:prop>
<B:calendar-home-set><A:href>../../calendars/anna/</A:href></B:calendar-home-set></A:prop>
<A:status>HTTP/1.1 200 OK</A:status></A:propstat></A:response></A:multistatus>)"));
        // The home lists itself as a plain collection and must not be counted; the second entry is
        // also a calendar and is the one to be found. Its "%20" has to stay encoded in the href.
        server.byPath.insert("/dav/calendars/anna/", httpAnswer("207 Multi-Status", R"(<A:multistatus xmlns:A="DAV:"
xmlns:B="urn:ietf:params:xml:ns:caldav"><A:response><A:href>/dav/calendars/anna/</A:href><A:propstat><A:prop>
<A:resourcetype><A:collection/></A:resourcetype></A:prop><A:status>HTTP/1.1 200 OK</A:status></A:propstat></A:response>
<A:response><A:href>/dav/calendars/anna/home%20work/</A:href><A:propstat><A:prop><A:resourcetype><A:collection/>
<B:calendar/></A:resourcetype><A:displayname>Home work</A:displayname></A:prop>
<A:status>HTTP/1.1 200 OK</A:status></A:propstat></A:response></A:multistatus>)"));
        QUrl typed = server.url();
        typed.setPath(QStringLiteral("/dav/"));
        DavClient dav(typed, QStringLiteral("anna"), kPassword, {});
        const DavDiscovery found = dav.discover();
        QVERIFY2(found.error.ok(), qPrintable(found.error.text));
        QCOMPARE(found.principal, QStringLiteral("/dav/principals/anna/"));
        QCOMPARE(found.calendarHome, QStringLiteral("/dav/calendars/anna/"));
        // The principal names no address book home, which leaves the field empty and is no error.
        QVERIFY(found.addressBookHome.isEmpty());
        QCOMPARE(found.collections.size(), 1);
        QCOMPARE(found.collections[0].href, QStringLiteral("/dav/calendars/anna/home%20work/"));
        QCOMPARE(found.collections[0].displayName, QStringLiteral("Home work"));
        // The server said nothing about components or sync reports, so the list stays empty and
        // the flag false; neither is guessed.
        QVERIFY(found.collections[0].components.isEmpty());
        QVERIFY(!found.collections[0].syncCollection);
        // Both well-known addresses were asked first, and answered 404.
        QCOMPARE(server.heads.size(), 5);
        QVERIFY(server.heads[0].startsWith("PROPFIND /.well-known/caldav "));
        QVERIFY(server.heads[1].startsWith("PROPFIND /.well-known/carddav "));
    }

    // A server may answer a sync report in parts, saying so by a 507 on the collection itself: the client asks again
    // with the part's token until the token stands still.
    void asksForTheRestOfASyncReport() {
        // Both requests get this same answer. The first asks with part-1 and receives part-2, so
        // the client asks again; the second asks with part-2 and receives part-2, which ends the
        // loop.
        Scripted server(httpAnswer("207 Multi-Status", R"(<d:multistatus xmlns:d="DAV:">
<d:response><d:href>/anna/work/a.ics</d:href><d:propstat><d:prop><d:getetag>"1"</d:getetag></d:prop>
<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
<d:response><d:href>/anna/work/</d:href><d:status>HTTP/1.1 507 Insufficient Storage</d:status></d:response>
<d:sync-token>part-2</d:sync-token></d:multistatus>)"));
        DavClient dav(server.url(), QStringLiteral("anna"), kPassword, {});
        const DavChanges changes = dav.syncCollection(QStringLiteral("/anna/work/"), QStringLiteral("part-1"));
        QVERIFY2(changes.error.ok(), qPrintable(changes.error.text));
        QCOMPARE(server.bodies.size(), 2);
        QVERIFY(server.bodies[0].contains(">part-1<"));
        QVERIFY(server.bodies[1].contains(">part-2<"));
        QCOMPARE(changes.token, QStringLiteral("part-2"));
        // The item came in both answers but is listed once.
        QCOMPARE(changes.changed.size(), 1);
        QCOMPARE(changes.changed[0].href, QStringLiteral("/anna/work/a.ics"));
        QCOMPARE(changes.changed[0].etag, QStringLiteral("\"1\""));
        // The 507 entry stands for the collection itself and must not be taken for a removed
        // member.
        QVERIFY(changes.removed.isEmpty());
    }

    // Answers no sync can use, each told by its kind.
    void toldWhatAnAnswerIs_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("not XML") << httpAnswer("207 Multi-Status", "<html>Welcome</html>") << Kind::Garbage << 0;
        // An answer that declares entities is refused as a whole, rather than having them expanded
        // into an href.
        QTest::newRow("entities") << httpAnswer("207 Multi-Status",
                                                "<!DOCTYPE m [<!ENTITY a \"aaaa\">]><multistatus xmlns=\"DAV:\">"
                                                "<response><href>&a;</href></response></multistatus>")
                                  << Kind::Garbage << 0;
        // The body would be acceptable, but a PROPFIND is answered by 207; any other success is
        // not taken for a listing.
        QTest::newRow("200 for a PROPFIND")
            << httpAnswer("200 OK", "<multistatus xmlns=\"DAV:\"/>") << Kind::Garbage << 0;
        QTest::newRow("busy") << httpAnswer("503 Service Unavailable", {}) << Kind::Server << 503;
        QTest::newRow("forbidden") << httpAnswer("403 Forbidden", {}) << Kind::Forbidden << 403;
        QTest::newRow("gone") << httpAnswer("404 Not Found", {}) << Kind::NotFound << 404;
        // With an empty answer the listener takes the request and stays silent, so only the
        // client's own timeout ends the call.
        QTest::newRow("silent") << QByteArray() << Kind::Timeout << 0;
    }
    void toldWhatAnAnswerIs() {
        QFETCH(QByteArray, answer);
        QFETCH(Kind, kind);
        QFETCH(int, status);
        Scripted server(answer);
        DavClient dav(server.url(), QStringLiteral("anna"), kPassword, {});
        // One second keeps the silent row short.
        dav.setTimeout(1000);
        const DavListing listing = dav.listEtags(QStringLiteral("/anna/work/"));
        // Exactly one request: the client does not try again by itself, neither after a 503 nor
        // after a timeout.
        QCOMPARE(server.heads.size(), 1);
        QCOMPARE(listing.error.kind, kind);
        // A 0 in the table leaves the status unchecked, for the rows where the kind alone matters.
        if (status)
            QCOMPARE(listing.error.status, status);
        QVERIFY(!listing.error.text.isEmpty());
        QVERIFY(listing.items.isEmpty());
    }
};

// Runs with a core application, which gives the network calls their event loop and needs no
// display.
QTEST_GUILESS_MAIN(TestDav)
#include "tst_dav.moc"
