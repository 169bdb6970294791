// The XML of WebDAV: multistatus answers as servers write them (and as hostile ones do), the request bodies, hrefs.

#include "sync/DavXml.h"

#include <QtTest>

using namespace davsync;

namespace {

// Wraps a fragment in a DAV: root that declares the prefixes D, C, CR and CS, so a test's fragment
// can use these without declaring them. The fragment goes in unescaped and unchecked, which lets a
// test pass broken markup as well; text meant as text must be escaped by the caller.
QByteArray multistatus(const QByteArray& inside) {
    // No raw string here: moc reads the "//" of a namespace inside one as the start of a comment.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" "
           "xmlns:CR=\"urn:ietf:params:xml:ns:carddav\" xmlns:CS=\"http://calendarserver.org/ns/\">" +
           inside + "</D:multistatus>";
}

// Opens depth response elements inside one another, then closes them, so the result is well-formed
// at any depth. The root adds one more level: nested(20) is 21 elements deep.
QByteArray nested(int depth) {
    return multistatus(QByteArray("<D:response>").repeated(depth) + QByteArray("</D:response>").repeated(depth));
}

} // namespace

// Qt Test runs the private slots as tests. A slot with a twin ending in _data runs once per row of
// that twin, and the twin itself is not run as a test. No server is involved: the bodies and hrefs
// are built in memory and handed straight to the functions of DavXml.h.
class TestDavXml : public QObject {
    Q_OBJECT

private slots:
    // A calendar home's listing as radicale gives it: the home itself, a calendar with every property discovery
    // asks for, an address book whose calendar-only properties come back 404 (left out).
    void readsCollections() {
        // The address book has two propstat blocks, one with 200 and one with 404. The 404 block
        // carries plausible values on purpose: a reader that ignored the status of each block
        // would pick up VEVENT and "wrong", and the last two checks would fail.
        const Multistatus read = readMultistatus(multistatus(R"(
<D:response><D:href>/anna/</D:href>
  <D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop>
  <D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/anna/work/</D:href>
  <D:propstat><D:prop>
    <D:resourcetype><D:collection/><C:calendar/></D:resourcetype>
    <D:displayname> Work &amp; more </D:displayname>
    <C:supported-calendar-component-set><C:comp name="VEVENT"/><C:comp name="vtodo"/></C:supported-calendar-component-set>
    <CS:getctag>"ctag-1"</CS:getctag>
    <D:sync-token>http://radicale.org/ns/sync/abc</D:sync-token>
    <D:supported-report-set>
      <D:supported-report><D:report><D:expand-property/></D:report></D:supported-report>
      <D:supported-report><D:report><D:sync-collection/></D:report></D:supported-report>
    </D:supported-report-set>
  </D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/anna/people/</D:href>
  <D:propstat><D:prop><D:resourcetype><D:collection/><CR:addressbook/></D:resourcetype>
    <D:displayname>People</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
  <D:propstat><D:prop><C:supported-calendar-component-set><C:comp name="VEVENT"/></C:supported-calendar-component-set>
    <CS:getctag>"wrong"</CS:getctag></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>)"));
        // A failed check returns from the slot at once, so ok and the count must be checked before
        // responses is indexed. On failure the reader's own reason is printed.
        QVERIFY2(read.ok, qPrintable(read.why));
        QCOMPARE(read.responses.size(), 3);
        const DavProperties& home = read.responses[0].properties;
        QVERIFY(home.collection && !home.calendar && !home.addressBook);
        const DavProperties& work = read.responses[1].properties;
        QCOMPARE(read.responses[1].href, QStringLiteral("/anna/work/"));
        QVERIFY(work.collection && work.calendar && !work.addressBook);
        // The blanks around the name are trimmed and &amp; is decoded, while the blanks inside it
        // stay.
        QCOMPARE(work.displayName, QStringLiteral("Work & more"));
        // The server wrote "vtodo"; component names come back in capitals, in the order of the
        // answer.
        QCOMPARE(work.components, QStringList({"VEVENT", "VTODO"}));
        // The quotation marks belong to the value and are kept, as they are for the etag in
        // readsSyncReport.
        QCOMPARE(work.ctag, QStringLiteral("\"ctag-1\""));
        QCOMPARE(work.syncToken, QStringLiteral("http://radicale.org/ns/sync/abc"));
        QCOMPARE(work.reports, QStringList({"expand-property", "sync-collection"}));
        const DavProperties& people = read.responses[2].properties;
        QVERIFY(people.addressBook && !people.calendar);
        QCOMPARE(people.displayName, QStringLiteral("People"));
        QVERIFY(people.components.isEmpty());
        QVERIFY(people.ctag.isEmpty());
    }

    // The principal and its homes, with prefixes of the server's own choosing and none at all.
    void readsPrincipalAndHomes() {
        // The unknown home element makes CalDAV the default namespace, but just for itself. It has
        // to be skipped, and the elements after it are read as DAV: again. The unprefixed href
        // elements inside the prefixed home sets are therefore DAV: too.
        const Multistatus read = readMultistatus(R"(<multistatus xmlns="DAV:"><response><href>/</href><propstat><prop>
<current-user-principal><href>/principals/anna/</href></current-user-principal>
<home xmlns="urn:ietf:params:xml:ns:caldav"/>
<cal:calendar-home-set xmlns:cal="urn:ietf:params:xml:ns:caldav"><href>/cal/anna/</href><href>/other/</href></cal:calendar-home-set>
<x:addressbook-home-set xmlns:x="urn:ietf:params:xml:ns:carddav"><href> https://dav.example.org/card/anna/ </href></x:addressbook-home-set>
</prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)");
        QVERIFY2(read.ok, qPrintable(read.why));
        QCOMPARE(read.responses.size(), 1);
        const DavProperties& p = read.responses[0].properties;
        QCOMPARE(p.principal, QStringLiteral("/principals/anna/"));
        // The server names two calendar homes; the first one is taken.
        QCOMPARE(p.calendarHome, QStringLiteral("/cal/anna/"));
        // A whole URL comes back as written apart from the trimmed blanks. Reading does not
        // resolve hrefs; that is the work of resolveHref.
        QCOMPARE(p.addressBookHome, QStringLiteral("https://dav.example.org/card/anna/"));
    }

    // A sync report: a changed member, a removed one (404 on the response), several hrefs of one status, the token.
    void readsSyncReport() {
        // The token stands directly under the root, beside the responses, so it ends up in the
        // Multistatus itself and not in the properties of a response.
        const Multistatus read = readMultistatus(multistatus(R"(
<D:sync-token>token-2</D:sync-token>
<D:response><D:href>/anna/work/a.ics</D:href><D:propstat><D:prop><D:getetag>"e1"</D:getetag>
  <D:getcontenttype>text/calendar; charset=utf-8</D:getcontenttype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/anna/work/b.ics</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>
<D:response><D:href>c.ics</D:href><D:href>d.ics</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>)"));
        QVERIFY2(read.ok, qPrintable(read.why));
        QCOMPARE(read.syncToken, QStringLiteral("token-2"));
        // Three response elements give four entries: the one listing c.ics and d.ics is split, and
        // both entries get its 404.
        QCOMPARE(read.responses.size(), 4);
        // Zero means that the response had no status of its own. The 200 inside its propstat
        // speaks for the properties and is not copied here, so a changed member is told from a
        // removed one by 0 against 404.
        QCOMPARE(read.responses[0].status, 0);
        QCOMPARE(read.responses[0].properties.etag, QStringLiteral("\"e1\""));
        QCOMPARE(read.responses[0].properties.contentType, QStringLiteral("text/calendar; charset=utf-8"));
        QCOMPARE(read.responses[1].status, 404);
        QCOMPARE(read.responses[2].href, QStringLiteral("c.ics"));
        QCOMPARE(read.responses[3].href, QStringLiteral("d.ics"));
        QCOMPARE(read.responses[3].status, 404);
    }

    // An item's text comes with CRLF line ends whether the server wrote them raw (which XML reads as LF), escaped or
    // in a CDATA section; and as UTF-8.
    void readsItemData_data() {
        // The first column is spliced into the XML as it stands, so it must already be escaped;
        // the second is the exact bytes expected back.
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("data");
        // An XML parser turns CRLF into LF before the text is seen, so the CR has to be put back
        // afterwards.
        QTest::newRow("raw CRLF") << QByteArray("BEGIN:VCARD\r\nFN:Zoë\r\nEND:VCARD\r\n")
                                  << QByteArray("BEGIN:VCARD\r\nFN:Zoë\r\nEND:VCARD\r\n");
        QTest::newRow("LF alone") << QByteArray("BEGIN:VCARD\nEND:VCARD\n")
                                  << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n");
        // A CR written as &#13; survives the parser, so this text arrives with CRLF already.
        // Putting a CR before each LF without looking would give CR CR LF.
        QTest::newRow("escaped CR") << QByteArray("BEGIN:VCARD&#13;\nEND:VCARD&#13;\n")
                                    << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n");
        // Inside CDATA the < and & are plain characters, but line ends are still normalised to LF
        // there.
        QTest::newRow("CDATA") << QByteArray("<![CDATA[BEGIN:VCARD\r\nNOTE:a<b&c\r\nEND:VCARD\r\n]]>")
                               << QByteArray("BEGIN:VCARD\r\nNOTE:a<b&c\r\nEND:VCARD\r\n");
        QTest::newRow("escaped markup") << QByteArray("NOTE:a&lt;b&amp;c\r\n") << QByteArray("NOTE:a<b&c\r\n");
    }
    void readsItemData() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, data);
        const Multistatus read = readMultistatus(multistatus(
            "<D:response><D:href>/a/b/c.vcf</D:href><D:propstat><D:prop><D:getetag>\"x\"</D:getetag><CR:address-data>" +
            written + "</CR:address-data></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"));
        QVERIFY2(read.ok, qPrintable(read.why));
        QCOMPARE(read.responses.size(), 1);
        // Whether an item's text was sent at all is kept apart from the bytes themselves.
        QVERIFY(read.responses[0].properties.hasData);
        QCOMPARE(read.responses[0].properties.data, data);
    }

    // What is not a multistatus we take: each is refused, none read in part.
    void refusesWhatIsNoMultistatus_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not XML") << QByteArray("<html><body>502 Bad Gateway</body>");
        // The closing root tag is 16 bytes, so chopping 20 also takes "ref>" and leaves the input
        // ending in the middle of the href's end tag.
        QTest::newRow("cut short") << multistatus("<D:response><D:href>/a/</D:href>").chopped(20);
        // Well-formed and in the right namespace, but an error body; that is what errorCondition
        // reads.
        QTest::newRow("another root") << QByteArray("<D:error xmlns:D=\"DAV:\"><D:valid-sync-token/></D:error>");
        // The local name alone is not enough: the root must be multistatus in the DAV: namespace.
        QTest::newRow("root without its namespace") << QByteArray("<multistatus><response/></multistatus>");
        // The entities grow from 10 characters to 100 to 800. That is little text, so the refusal
        // cannot depend on the expansion being huge.
        QTest::newRow("internal entities") << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE m [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>&c;</D:href></D:response></D:multistatus>)");
        QTest::newRow("an external entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                          "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>&x;</D:href></D:response>"
                          "</D:multistatus>");
        // XML predefines just five entities, and nbsp, known from HTML, is not among them.
        QTest::newRow("an undeclared entity") << multistatus("<D:response><D:href>&nbsp;</D:href></D:response>");
        // This is well-formed, so the parser has no syntax error to report; the refusal has to
        // come from a limit on depth.
        QTest::newRow("nested a thousand deep") << nested(1000);
        // The first document is complete by itself. The reader must go on past the end of the root
        // to notice that more follows.
        QTest::newRow("two roots") << multistatus("") + multistatus("");
    }
    void refusesWhatIsNoMultistatus() {
        QFETCH(QByteArray, body);
        const Multistatus read = readMultistatus(body);
        QVERIFY(!read.ok);
        QVERIFY(!read.why.isEmpty());
        // Some rows fail only after a response has been opened, so what was gathered until then
        // must be dropped, not handed over along with ok being false.
        QVERIFY(read.responses.isEmpty());
    }

    // Nesting up to what answers need is read; the limit is well beyond it.
    void readsModerateNesting() {
        // With the root these are 21 and 41 levels. The limit lies somewhere between them; the
        // test does not fix the exact number.
        QVERIFY(readMultistatus(nested(20)).ok);
        QVERIFY(!readMultistatus(nested(40)).ok);
    }

    // The condition is the local name of the element inside error, without prefix or namespace, so
    // a CalDAV condition is reported in the same form as a DAV: one.
    void readsErrorConditions_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("condition");
        QTest::newRow("valid-sync-token")
            << QByteArray("<?xml version=\"1.0\"?><D:error xmlns:D=\"DAV:\"><D:valid-sync-token/></D:error>")
            << "valid-sync-token";
        QTest::newRow("default namespace")
            << QByteArray("<error xmlns=\"DAV:\"><number-of-matches-within-limits/></error>")
            << "number-of-matches-within-limits";
        // The href inside the condition is detail about the conflict and does not change the name
        // returned.
        QTest::newRow("a CalDAV one")
            << QByteArray("<d:error xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                          "<c:no-uid-conflict><d:href>/a/b.ics</d:href></c:no-uid-conflict></d:error>")
            << "no-uid-conflict";
        QTest::newRow("an HTML page") << QByteArray("<html><body>Forbidden</body></html>") << "";
        QTest::newRow("empty error") << QByteArray("<error xmlns=\"DAV:\"/>") << "";
        QTest::newRow("nothing") << QByteArray() << "";
    }
    void readsErrorConditions() {
        QFETCH(QByteArray, body);
        QFETCH(QString, condition);
        QCOMPARE(errorCondition(body), condition);
    }

    // Zero stands for a line that gives no usable status, the same value a response without a
    // status has in readsSyncReport.
    void readsStatusLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("status");
        QTest::newRow("200") << "HTTP/1.1 200 OK" << 200;
        QTest::newRow("404 with blanks") << "  HTTP/1.1   404 Not Found " << 404;
        // The reason phrase may be missing, and the version need not be 1.1.
        QTest::newRow("no reason") << "HTTP/1.0 507" << 507;
        QTest::newRow("no version") << "404 Not Found" << 0;
        QTest::newRow("not a number") << "HTTP/1.1 OK" << 0;
        // The code must be exactly as long as a status is: 2000 may not be cut down to 200.
        QTest::newRow("too long") << "HTTP/1.1 2000 OK" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void readsStatusLines() {
        QFETCH(QString, line);
        QFETCH(int, status);
        QCOMPARE(statusOfLine(line), status);
    }

    // The bodies the client sends are well-formed and say what they must: the multiget's hrefs escaped, the token.
    void writesBodies() {
        // These hrefs hold characters that XML reserves. Unescaped, the & or the < would break the
        // request body.
        const QByteArray multiget =
            multigetQuery(CollectionKind::AddressBook, {QStringLiteral("/a/b&c.vcf"), QStringLiteral("/a/<d>.vcf")});
        QVERIFY(multiget.contains("addressbook-multiget"));
        QVERIFY(multiget.contains("address-data"));
        QVERIFY(multiget.contains("/a/b&amp;c.vcf"));
        QVERIFY(multiget.contains("/a/&lt;d&gt;.vcf"));
        QVERIFY(multigetQuery(CollectionKind::Calendar, {}).contains("calendar-data"));
        // The token is the server's own text and may hold anything, so it is escaped like an href.
        QVERIFY(syncCollectionQuery(QStringLiteral("tok<1>")).contains("tok&lt;1&gt;"));
        QVERIFY(makeCalendarBody(QStringLiteral("Work")).contains("name=\"VTODO\""));
        QVERIFY(makeAddressBookBody(QStringLiteral("People")).contains("addressbook"));
        // Looking for substrings does not prove a body well-formed, so each is parsed to its end
        // as well. "A & B" checks that a display name is escaped.
        for (const QByteArray& body :
             {principalQuery(), homesQuery(), collectionQuery(), etagQuery(), syncCollectionQuery({}), multiget,
              makeCalendarBody(QStringLiteral("A & B")), makeAddressBookBody(QStringLiteral("People"))}) {
            // atEnd() is also true after an error, so the loop stops on a broken body too, and
            // hasError() then tells the two ends apart.
            QXmlStreamReader reader(body);
            while (!reader.atEnd())
                reader.readNext();
            QVERIFY2(!reader.hasError(), body.constData());
        }
    }

    // An href on the server itself resolves to a bare path; one that points elsewhere comes back
    // as a whole URL, so the caller can tell them apart. Percent-encoding is left as the server
    // wrote it.
    void resolvesHrefs_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("absolute path") << "/anna/work/"
                                       << "/anna/work/a%40b.ics"
                                       << "/anna/work/a%40b.ics";
        QTest::newRow("relative to a collection") << "/anna/work/"
                                                  << "a%20b.ics"
                                                  << "/anna/work/a%20b.ics";
        // The base names an item here, so its last segment x.ics is dropped before y.ics is added.
        QTest::newRow("relative to an item") << "/anna/work/x.ics"
                                             << "y.ics"
                                             << "/anna/work/y.ics";
        // From /anna/work/ the ".." leads to /anna/, then "home" is added, "." adds nothing, and
        // "z/" keeps its final slash.
        QTest::newRow("dot segments") << "/anna/work/"
                                      << "../home/./z/"
                                      << "/anna/home/z/";
        // The %2F must stay encoded: decoded, it would become a path separator and name another
        // resource.
        QTest::newRow("this server, whole URL") << "/"
                                                << "http://127.0.0.1:5232/anna/%2Fx.ics"
                                                << "/anna/%2Fx.ics";
        // Scheme and host are compared without regard to case, and a URL without a path means the
        // root.
        QTest::newRow("this server, capitals, port written") << "/"
                                                             << "HTTP://127.0.0.1:5232"
                                                             << "/";
        // Same host but another port is another server. Together with the next two rows this shows
        // that scheme, host and port must all match.
        QTest::newRow("another port") << "/"
                                      << "http://127.0.0.1:5233/anna/"
                                      << "http://127.0.0.1:5233/anna/";
        QTest::newRow("another host") << "/"
                                      << "http://evil.example/anna/"
                                      << "http://evil.example/anna/";
        QTest::newRow("another scheme") << "/"
                                        << "https://127.0.0.1:5232/anna/"
                                        << "https://127.0.0.1:5232/anna/";
        QTest::newRow("blanks around") << "/anna/"
                                       << "  /anna/x.vcf\n"
                                       << "/anna/x.vcf";
    }
    void resolvesHrefs() {
        QFETCH(QString, base);
        QFETCH(QString, href);
        QFETCH(QString, resolved);
        QCOMPARE(resolveHref(QStringLiteral("http://127.0.0.1:5232"), base, href), resolved);
    }

    // Hrefs are compared by what they name, not by spelling: a final slash, needless
    // percent-encoding and the case of the hex digits make no difference.
    void comparesHrefs() {
        QVERIFY(sameHref(QStringLiteral("/anna/work/"), QStringLiteral("/anna/work")));
        QVERIFY(sameHref(QStringLiteral("/anna/a%40b.ics"), QStringLiteral("/anna/a@b.ics")));
        QVERIFY(sameHref(QStringLiteral("/anna/%7Ex"), QStringLiteral("/anna/%7ex")));
        QVERIFY(!sameHref(QStringLiteral("/anna/a.ics"), QStringLiteral("/anna/b.ics")));
        // Ignoring the final slash must not make a collection equal to the root above it.
        QVERIFY(!sameHref(QStringLiteral("/anna/"), QStringLiteral("/")));
    }

    // The uid becomes the file name. Where it can serve as one path segment it is percent-encoded;
    // otherwise the hex SHA-1 of the uid takes its place, so the same uid still leads to the same
    // href.
    void namesNewItems_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("href");
        QTest::newRow("plain") << "3b0f4c1e-6a7d"
                               << "/anna/work/3b0f4c1e-6a7d.ics";
        QTest::newRow("at and blank") << "a b@example.org"
                                      << "/anna/work/a%20b%40example.org.ics";
        // Encoding works on the UTF-8 bytes: ë is the two bytes C3 AB.
        QTest::newRow("not ASCII") << "zoë"
                                   << "/anna/work/zo%C3%AB.ics";
        // A percent sign must itself be encoded, or it would read as the start of an escape.
        QTest::newRow("percent") << "100%"
                                 << "/anna/work/100%25.ics";
        // Builds the expected href for uids that are hashed. The uid is passed as a
        // zero-terminated string, so a row's uid may not contain a zero byte.
        const auto sha1 = [](const char* uid) {
            return QStringLiteral("/anna/work/%1.ics")
                .arg(QString::fromLatin1(QCryptographicHash::hash(uid, QCryptographicHash::Sha1).toHex()));
        };
        QTest::newRow("a slash") << "x/y" << sha1("x/y");
        QTest::newRow("a backslash") << "x\\y" << sha1("x\\y");
        // Only a leading dot leads to the hash; the dot inside example.org above is kept.
        QTest::newRow("a dot first") << ".hidden" << sha1(".hidden");
        QTest::newRow("empty") << "" << sha1("");
        QTest::newRow("a control character") << "a\tb" << sha1("a\tb");
        // Each character is harmless here, so the length alone causes the hash. The row shows that
        // 201 is too long, not where the limit lies.
        const QByteArray longUid(201, 'u');
        QTest::newRow("long") << QString::fromLatin1(longUid) << sha1(longUid.constData());
    }
    void namesNewItems() {
        QFETCH(QString, uid);
        QFETCH(QString, href);
        QCOMPARE(itemHref(QStringLiteral("/anna/work/"), uid, CollectionKind::Calendar), href);
        // The collection's final slash may be missing; one is put in, so the href is the same.
        QCOMPARE(itemHref(QStringLiteral("/anna/work"), uid, CollectionKind::Calendar), href);
        QString card = href;
        // Swaps the last four characters, ".ics", for ".vcf": the kind decides the extension, and
        // the name before it stays the same.
        card.replace(card.size() - 4, 4, QStringLiteral(".vcf"));
        QCOMPARE(itemHref(QStringLiteral("/anna/work/"), uid, CollectionKind::AddressBook), card);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file, and it must come after the
// class.
QTEST_GUILESS_MAIN(TestDavXml)
#include "tst_davxml.moc"
