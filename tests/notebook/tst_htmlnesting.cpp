// The scan that bounds the nesting of HTML before Qt's reader sees it: documents within the limit pass unchanged
// whatever HTML lets them leave out (end tags of p, li, td), and only the tags of what opens deeper go, with their end
// tags and never their text.

#include "notebook/HtmlNesting.h"

#include <QtTest>

using namespace notebook;

// Hands a document and a limit to flattenHtmlNesting() and compares both the exact HTML that comes
// back and the number of elements whose tags were taken out. The rows use limits from 1 to 5 so
// that the levels can be counted by hand, each aimed at one rule of HTML that a simple count of
// tags would get wrong. The last test leaves the limit to its default and checks a very deep
// document by its words and tag counts.
class TestHtmlNesting : public QObject {
    Q_OBJECT

private slots:
    void flattensOnlyWhatOpensTooDeep_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("flat");
        QTest::addColumn<int>("flattened");
        QTest::newRow("within the limit") << 3 << "<div><p>a</p></div>"
                                          << "<div><p>a</p></div>" << 0;
        // The first three divs take levels 1 to 3; the fourth would be level 4, so its start and
        // end tag go, and x stays where it was.
        QTest::newRow("one level too deep") << 3 << "<div><div><div><div>x</div></div></div></div>"
                                            << "<div><div><div>x</div></div></div>" << 1;
        // Each p ends the one before it, so all four stand at level 2. Counted as nested they
        // would reach level 5 and lose their tags.
        QTest::newRow("paragraphs left open") << 2 << "<div><p>a<p>b<p>c<p>d</div>"
                                              << "<div><p>a<p>b<p>c<p>d</div>" << 0;
        QTest::newRow("items left open") << 2 << "<ul><li>a<li>b<li>c</ul><ul><li>d</ul>"
                                         << "<ul><li>a<li>b<li>c</ul><ul><li>d</ul>" << 0;
        QTest::newRow("cells and rows left open") << 4 << "<table><tr><td>a<td>b<tr><td>c</table><p>d"
                                                  << "<table><tr><td>a<td>b<tr><td>c</table><p>d" << 0;
        // Elements such as br, img and hr have no end tag and open no level. If they did, the
        // inner div would no longer fit at level 2.
        QTest::newRow("void elements") << 2 << "<div><br><img src=x><hr><div>y</div></div>"
                                       << "<div><br><img src=x><hr><div>y</div></div>" << 0;
        QTest::newRow("self-closing") << 1 << "<div>a<span/>b</div>"
                                      << "<div>a<span/>b</div>" << 0;
        QTest::newRow("comment") << 1 << "<div><!-- <div><div> -->x</div>"
                                 << "<div><!-- <div><div> -->x</div>" << 0;
        // Nothing inside a script is a tag, neither the comparison nor the divs in the string;
        // only the script itself takes level 2.
        QTest::newRow("script") << 2 << "<div><script>if (a<b) s='<div><div>';</script></div>"
                                << "<div><script>if (a<b) s='<div><div>';</script></div>" << 0;
        // A '>' inside quotes, double or single, doesn't end the tag. Stopping at it would leave
        // the rest of the attribute behind as text.
        QTest::newRow("quoted >") << 1 << "<div title=\"a>b\"><div class='c>'>x</div></div>"
                                  << "<div title=\"a>b\">x</div>" << 1;
        QTest::newRow("end tags go with their start tags") << 1 << "<div><span><b>x</b> y</span></div>"
                                                           << "<div>x y</div>" << 2;
        // Written out, div, table, tr and td are only four levels, yet at limit 4 the table goes
        // with its row and both cells, four elements in all. The next row keeps such a table at
        // limit 5, so a table needs one level more than its tags show.
        QTest::newRow("a table without room") << 4 << "<div><table><tr><td>a</td><td>b</td></tr></table></div>"
                                              << "<div>ab</div>" << 4;
        QTest::newRow("a table with room") << 5 << "<div><table><tr><td>a</td></tr></table></div>"
                                           << "<div><table><tr><td>a</td></tr></table></div>" << 0;
        // A '<' before a space or a digit opens no tag, so the div after it is still at level 1.
        QTest::newRow("a '<' of the text") << 1 << "a < b <3 <div>x</div>"
                                           << "a < b <3 <div>x</div>" << 0;
        // Names match whatever their case, while the tags that stay keep their own spelling.
        QTest::newRow("case of the names") << 1 << "<DIV><Div>x</dIV></div>"
                                           << "<DIV>x</div>" << 1;
        // The open quote swallows the rest of the input; the unfinished tag is dropped and still
        // counted.
        QTest::newRow("cut short") << 1 << "<div><div title=\"open"
                                   << "<div>" << 1;
    }
    void flattensOnlyWhatOpensTooDeep() {
        QFETCH(int, limit);
        QFETCH(QString, html);
        QFETCH(QString, flat);
        QFETCH(int, flattened);
        const FlattenedHtml result = flattenHtmlNesting(html, limit);
        QCOMPARE(result.html, flat);
        QCOMPARE(result.flattened, flattened);
    }

    // The same document flattened at the program's limit keeps every word, in order.
    void hostileNestingKeepsItsText() {
        // Each round opens two levels, 10000 in all, and the space after each number keeps the
        // words apart once the tags are gone.
        QString html;
        for (int i = 0; i < 5000; ++i)
            html += QStringLiteral("<div><span>%1 ").arg(i);
        for (int i = 0; i < 5000; ++i)
            html += QStringLiteral("</span></div>");
        const FlattenedHtml result = flattenHtmlNesting(html);
        QCOMPARE(result.flattened, 10000 - HtmlNestingLimit);
        QString text = result.html;
        // The text holds only digits and spaces, so this simple pattern removes tags and nothing
        // else.
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(words.size(), 5000);
        QCOMPARE(words.first(), QStringLiteral("0"));
        QCOMPARE(words.last(), QStringLiteral("4999"));
        // Divs and spans alternate, so each makes up half of the levels kept. The equal number of
        // end tags shows that the right ones were taken out.
        QCOMPARE(result.html.count(QStringLiteral("<div>")), HtmlNestingLimit / 2);
        QCOMPARE(result.html.count(QStringLiteral("</div>")), HtmlNestingLimit / 2);
    }
};

QTEST_APPLESS_MAIN(TestHtmlNesting)
#include "tst_htmlnesting.moc"
