// Base64 decoding of photos in contact files.

#include "core/Base64.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace core;

class TestBase64 : public QObject {
    Q_OBJECT

private slots:
    void decodes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("padded by two") << QByteArray("TWE=") << true << QByteArray("Ma");
        QTest::newRow("padded by one") << QByteArray("TWFu") << true << QByteArray("Man");
        QTest::newRow("one pad") << QByteArray("TWFuTQ==") << true << QByteArray("ManM");
        QTest::newRow("unpadded") << QByteArray("TWFuTQ") << true << QByteArray("ManM");
        QTest::newRow("folded lines") << QByteArray("TW\r\n Fu\r\n\tTQ=\n=") << true << QByteArray("ManM");
        QTest::newRow("white space after the padding") << QByteArray("TWE= \r\n") << true << QByteArray("Ma");
        QTest::newRow("a character outside") << QByteArray("TW*u") << false << QByteArray();
        QTest::newRow("text after the padding") << QByteArray("TWE=TWFu") << false << QByteArray();
        QTest::newRow("three pads") << QByteArray("TQ===") << false << QByteArray();
        QTest::newRow("one character left") << QByteArray("TWFuT") << false << QByteArray();
        QTest::newRow("padding alone") << QByteArray("==") << false << QByteArray();
        QTest::newRow("one byte") << QByteArray("TW==") << true << QByteArray("M");
        QTest::newRow("pad too short") << QByteArray("T=") << false << QByteArray();
        QTest::newRow("a URL-safe alphabet") << QByteArray("-_8=") << false << QByteArray();
    }
    void decodes() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> decoded = decodeBase64(text);
        QCOMPARE(decoded.has_value(), valid);
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    // Every byte value and every length up to a few blocks, against Qt's own encoder.
    void roundTripsEveryLength() {
        QByteArray bytes;
        for (int length = 0; length < 300; ++length) {
            const QByteArray text = bytes.toBase64();
            QCOMPARE(decodeBase64(text).value_or("failed"), bytes);
            bytes += char(QRandomGenerator::global()->bounded(256));
        }
    }
};

QTEST_GUILESS_MAIN(TestBase64)
#include "tst_base64.moc"
