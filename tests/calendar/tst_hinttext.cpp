// The mark-up of the hint panel's text.

#include "calendar/HintText.h"

#include <QtTest>

using namespace calendar;

// Feeds marked-up text to parseMarkup and checks the number of lines, the text of the last one
// and, for titles, that the style carries over a line break.
class TestHintText : public QObject {
    Q_OBJECT

private slots:
    void markupLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::newRow("title, blank, date")
            << "<title><left>A\r\n\r\n<date><right>1/2/2031  08:00 am " << 3 << "1/2/2031  08:00 am ";
        QTest::newRow("two-line title keeps its style") << "<title><left>A\r\nB" << 2 << "B";
        QTest::newRow("no tags") << "plain" << 1 << "plain";
    }

    void markupLines() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, last);
        const QList<MarkupLine> lines = parseMarkup(text);
        QCOMPARE(lines.size(), count);
        QCOMPARE(lines.last().text, last);
        if (text.startsWith(QLatin1String("<title>")))
            QCOMPARE(lines.at(1).style, MarkupLine::Title);
    }
};

QTEST_MAIN(TestHintText)
#include "tst_hinttext.moc"
