/*
 * Checks the sync decisions as pure functions on short strings, with no store and no server. Each
 * row spells the known items, the local changes and the server's answer as words; the helpers
 * below turn these into the planner's structures, and the resulting actions back into words to
 * compare. The other tests cover the steps around that decision: comparing a listing by etags to
 * find what to fetch, and judging whether two texts say the same although a server rewrote one.
 * The tests share no state, so they can run in any order.
 */
#include "sync/SyncPlan.h"

#include <QtTest>

using namespace davsync::plan;

namespace {

// "uid href etag hash" for a known item, with "-" for an empty field.
KnownItem knownItem(const QString& text) {
    const QStringList f = text.split(QLatin1Char(' '));
    // A field missing at the end reads like "-": both give an empty string, so a row may leave out
    // trailing words.
    auto field = [&](int i) { return i < f.size() && f[i] != QLatin1String("-") ? f[i] : QString(); };
    return {field(0), field(1), field(2).toUtf8(), field(3).toUtf8()};
}

// "uid hash" for a change here, "uid deleted" for an item deleted here.
LocalChange localChange(const QString& text) {
    // Needs two words, since f[1] is read unchecked. The word "deleted" is reserved and cannot
    // serve as a hash.
    const QStringList f = text.split(QLatin1Char(' '));
    if (f[1] == QLatin1String("deleted"))
        return {f[0], true, {}};
    return {f[0], false, f[1].toUtf8()};
}

// "href etag uid hash [same]" for an item the server changed; "same": its text says what the local item's says.
ServerItem serverItem(const QString& text) {
    // The first four words are required, and "-" is not turned into an empty field here as it is
    // in knownItem.
    const QStringList f = text.split(QLatin1Char(' '));
    return {f[0], f[1].toUtf8(), f[2], f[3].toUtf8(), f.size() > 4 && f[4] == QLatin1String("same")};
}

QString stepName(Step step) {
    switch (step) {
    case Step::TakeServer:
        return QStringLiteral("take");
    case Step::TakeServerKeepCopy:
        return QStringLiteral("take+copy");
    case Step::RemoveLocal:
        return QStringLiteral("remove-here");
    case Step::Upload:
        return QStringLiteral("upload");
    case Step::RemoveOnServer:
        return QStringLiteral("remove-there");
    case Step::Agree:
        return QStringLiteral("agree");
    case Step::Forget:
        return QStringLiteral("forget");
    }
    // Reached only by a value outside the cases above; the empty name then matches no expected
    // action.
    return {};
}

// "step uid href etag", with "-" for an empty href or etag.
QString actionText(const SyncAction& a) {
    // The dash keeps every action at four words, so an upload of a new item reads "upload n - -".
    // The single arg() call with all values fills the places in one pass, so a percent sign inside
    // an href is not taken for another place marker.
    auto orDash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    return QStringLiteral("%1 %2 %3 %4")
        .arg(stepName(a.step), a.uid, orDash(a.href), orDash(QString::fromUtf8(a.etag)));
}

} // namespace

class TestSyncPlan : public QObject {
    Q_OBJECT

private slots:
    // The values of a row follow the order of the columns: known, local, changed, removed,
    // actions. An empty list must still be written out, or the later values would land in the
    // wrong column.
    void decidesEachItem_data() {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("actions");
        // The base for most rows: last synced at etag e1 with hash h1. A local "a h1" therefore
        // means no real change, while h5 or h2 does, and e2 is a newer version on the server.
        const QStringList a{QStringLiteral("a /c/a.ics e1 h1")};
        QTest::newRow("changed there alone") << a << QStringList{} << QStringList{"/c/a.ics e2 a h2"} << QStringList{}
                                             << QStringList{"take a /c/a.ics e2"};
        // The action carries e1, the etag last seen, and not a new one: the upload is meant to
        // replace that version.
        QTest::newRow("changed here alone")
            << a << QStringList{"a h5"} << QStringList{} << QStringList{} << QStringList{"upload a /c/a.ics e1"};
        QTest::newRow("new here") << QStringList{} << QStringList{"n h5"} << QStringList{} << QStringList{}
                                  << QStringList{"upload n - -"};
        QTest::newRow("new there") << QStringList{} << QStringList{} << QStringList{"/c/n.ics e1 n h1"} << QStringList{}
                                   << QStringList{"take n /c/n.ics e1"};
        QTest::newRow("changed on both sides") << a << QStringList{"a h5"} << QStringList{"/c/a.ics e2 a h2"}
                                               << QStringList{} << QStringList{"take+copy a /c/a.ics e2"};
        // The local hash h2 differs from the known h1 but equals the server's h2, so no copy is
        // made and only the new etag e2 is taken over.
        QTest::newRow("both now say the same") << a << QStringList{"a h2"} << QStringList{"/c/a.ics e2 a h2"}
                                               << QStringList{} << QStringList{"agree a /c/a.ics e2"};
        // A local entry alone is not a conflict: its hash is still h1, so the server's version is
        // taken without a copy.
        QTest::newRow("saved here unchanged, changed there")
            << a << QStringList{"a h1"} << QStringList{"/c/a.ics e2 a h2"} << QStringList{}
            << QStringList{"take a /c/a.ics e2"};
        QTest::newRow("saved here unchanged")
            << a << QStringList{"a h1"} << QStringList{} << QStringList{} << QStringList{"agree a /c/a.ics e1"};
        // The server's change wins over the deletion, and no copy is kept because nothing is left
        // here to copy.
        QTest::newRow("deleted here, changed there") << a << QStringList{"a deleted"} << QStringList{"/c/a.ics e2 a h2"}
                                                     << QStringList{} << QStringList{"take a /c/a.ics e2"};
        // Href and etag are both dropped: e1 names a version that is gone, so the item goes up as
        // if new.
        QTest::newRow("removed there, changed here")
            << a << QStringList{"a h5"} << QStringList{} << QStringList{"/c/a.ics"} << QStringList{"upload a - -"};
        QTest::newRow("removed there alone") << a << QStringList{} << QStringList{} << QStringList{"/c/a.ics"}
                                             << QStringList{"remove-here a /c/a.ics -"};
        QTest::newRow("removed on both sides") << a << QStringList{"a deleted"} << QStringList{}
                                               << QStringList{"/c/a.ics"} << QStringList{"forget a /c/a.ics -"};
        QTest::newRow("deleted here alone") << a << QStringList{"a deleted"} << QStringList{} << QStringList{}
                                            << QStringList{"remove-there a /c/a.ics e1"};
        QTest::newRow("made and deleted here between syncs")
            << QStringList{} << QStringList{"n deleted"} << QStringList{} << QStringList{}
            << QStringList{"forget n - -"};
        // Nothing is known under this href, so the plan is empty, without even a "forget".
        QTest::newRow("removed there, never known here")
            << QStringList{} << QStringList{} << QStringList{} << QStringList{"/c/x.ics"} << QStringList{};
        // A PUT whose answer never came (the program or the network stopped during it): the server holds what was
        // sent (agreed), never got it (sent again), or another client changed it since (both changed).
        QTest::newRow("unanswered PUT arrived") << a << QStringList{"a h5"} << QStringList{"/c/a.ics e2 a h9 same"}
                                                << QStringList{} << QStringList{"agree a /c/a.ics e2"};
        QTest::newRow("unanswered PUT lost")
            << a << QStringList{"a h5"} << QStringList{} << QStringList{} << QStringList{"upload a /c/a.ics e1"};
        // The same input as "unanswered PUT arrived" but without the word "same": h5 and h9 differ
        // in both, so that flag alone decides between agreeing and keeping a copy.
        QTest::newRow("unanswered PUT overtaken there") << a << QStringList{"a h5"} << QStringList{"/c/a.ics e2 a h9"}
                                                        << QStringList{} << QStringList{"take+copy a /c/a.ics e2"};
        QTest::newRow("unanswered PUT of a new item arrived")
            << QStringList{} << QStringList{"n h5"} << QStringList{"/c/n.ics e1 n h9 same"} << QStringList{}
            << QStringList{"agree n /c/n.ics e1"};
        QTest::newRow("held on both sides before the first sync, differently")
            << QStringList{} << QStringList{"n h5"} << QStringList{"/c/n.ics e1 n h9"} << QStringList{}
            << QStringList{"take+copy n /c/n.ics e1"};
        // Items are matched by UID before the removal counts. If the old href in the removed list
        // were handled by itself, the item would be deleted here although it lives on at the new
        // href.
        QTest::newRow("an item moved to another href there")
            << a << QStringList{} << QStringList{"/c/moved.ics e2 a h2"} << QStringList{"/c/a.ics"}
            << QStringList{"take a /c/moved.ics e2"};
        // The server names a twice, yet one "take" comes out. b was removed there but changed here
        // from h1 to h2, so it is uploaded afresh, and c, known nowhere, follows the known items.
        QTest::newRow("each item once, in order")
            << QStringList{"a /c/a.ics e1 h1", "b /c/b.ics e1 h1"} << QStringList{"b h2", "c h3"}
            << QStringList{"/c/a.ics e2 a h2", "/c/a.ics e2 a h2"} << QStringList{"/c/b.ics"}
            << QStringList{"take a /c/a.ics e2", "upload b - -", "upload c - -"};
    }

    void decidesEachItem() {
        QFETCH(QStringList, known);
        QFETCH(QStringList, local);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, actions);
        QList<KnownItem> k;
        for (const QString& s : known)
            k << knownItem(s);
        QList<LocalChange> l;
        for (const QString& s : local)
            l << localChange(s);
        ServerChanges server;
        for (const QString& s : changed)
            server.changed << serverItem(s);
        server.removed = removed;
        QStringList planned;
        for (const SyncAction& a : planSync(k, l, server))
            planned << actionText(a);
        // Compares the whole list, so a missing, extra or reordered action fails as well as a
        // wrong one.
        QCOMPARE(planned, actions);
    }

    void comparesAListingByEtags() {
        const QList<KnownItem> known{
            knownItem(QStringLiteral("a /c/a.ics e1 h")), knownItem(QStringLiteral("b /c/b.ics e2 h")),
            knownItem(QStringLiteral("c /c/c.ics e3 h")), knownItem(QStringLiteral("n - - - h"))};
        // a still has e1 and is left alone, b went from e2 to e9, and d and e are unknown. The
        // empty etag of e does not keep it from being fetched.
        const ListingComparison c = compareListing(known, {{QStringLiteral("/c/a.ics"), "e1"},
                                                           {QStringLiteral("/c/b.ics"), "e9"},
                                                           {QStringLiteral("/c/d.ics"), "e4"},
                                                           {QStringLiteral("/c/e.ics"), ""}});
        QCOMPARE(c.toFetch, (QStringList{"/c/b.ics", "/c/d.ics", "/c/e.ics"}));
        // c is known but absent from the listing. n is absent too, but it has no href, so it was
        // never on the server and must not count as removed there.
        QCOMPARE(c.removed, QStringList{"/c/c.ics"});
    }

    void seesThroughReserialising_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        // The summary is folded in the middle of a word: unfolding drops the line break and one
        // space, so "seve" and "nty-five" join to "seventy-five".
        const QByteArray sent = "BEGIN:VCALENDAR\r\nPRODID:-//Tessaly//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                                "DTSTAMP:20270101T000000Z\r\nSUMMARY:A long summary that a server folds at seve\r\n"
                                " nty-five octets\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        QTest::newRow("identical") << sent << sent << true;
        // Differs from the sent text in line ends, folding, property order, the case of a property
        // name, PRODID and DTSTAMP, and still has to count as the same.
        QTest::newRow("refolded, reordered, renewed, LF")
            << sent
            << QByteArray("BEGIN:VCALENDAR\nPRODID:-//Radicale//NONSGML//EN\nBEGIN:VEVENT\nDTSTAMP:20270102T101010Z\n"
                          "summary:A long summary that a server folds at seventy-five octets\nUID:a\nEND:VEVENT\n"
                          "END:VCALENDAR\n")
            << true;
        // replace() edits in place, so each row works on a copy and leaves the shared text as it
        // is.
        QTest::newRow("another summary") << sent << QByteArray(sent).replace("long", "short") << false;
        QTest::newRow("a line more") << sent << QByteArray(sent).replace("UID:a\r\n", "UID:a\r\nLOCATION:x\r\n")
                                     << false;
        // The counterpart to the lower-case "summary" above: case is ignored in a property's name
        // but not in a parameter's value.
        QTest::newRow("a parameter's letter case counts")
            << QByteArray("BEGIN:VCARD\r\nTEL;TYPE=cell:1\r\nEND:VCARD\r\n")
            << QByteArray("BEGIN:VCARD\r\nTEL;TYPE=CELL:1\r\nEND:VCARD\r\n") << false;
    }

    void seesThroughReserialising() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(sameContent(a, b), same);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSyncPlan)
#include "tst_syncplan.moc"
