// The reminder sounds: their names, the WAV resources shipped in the program, and the player.
// The WAVs are written by tools/make_sounds (`make_sounds resources/sounds`); when a format check fails, mend the
// generator and run it again rather than editing the files. The player tests need no audio device.

#include "Messages.h"
#include "calendar/AlarmSounds.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <cstdlib>

using calendar::AlarmSoundPlayer;

namespace {

// The fields of a canonical PCM WAV file that the sounds must have.
struct WavInfo {
    // Becomes true only once a data chunk that fits in the bytes follows a format chunk; until
    // then error tells which check refused the file, and the fields below may be partly filled.
    bool valid = false;
    QString error;
    quint16 format = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    // The sample bytes alone, without the chunk header or a padding byte.
    QByteArray data;
};

// Walks the RIFF chunks rather than assuming a 44-byte header, so a file with extra chunks still reads right and a
// truncated one is caught.
WavInfo readWav(const QByteArray& bytes) {
    WavInfo info;
    // The length is tested first because the size field at offset 4 is read next through a bare
    // pointer, which has no bounds check of its own.
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") {
        info.error = QStringLiteral("no RIFF/WAVE header");
        return info;
    }
    // The RIFF size counts what follows the first 8 bytes, so a file of 13274 bytes must say
    // 13266. A file that lost its tail fails here.
    if (qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size() - 8)) {
        info.error = QStringLiteral("RIFF size does not match the file");
        return info;
    }
    bool haveFormat = false;
    qsizetype pos = 12;
    // A chunk header takes 8 bytes; with fewer left the walk ends and the file is refused for want
    // of a data chunk.
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        const qsizetype body = pos + 8;
        // The size comes from the file and may be as large as 32 bits allow, so it is held against
        // the real length before a byte of the body is read.
        if (body + qsizetype(size) > bytes.size()) {
            info.error = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return info;
        }
        if (id == "fmt ") {
            // The fields below reach from offset 0 to 15 of the body, so 16 bytes are the least
            // that can be read.
            if (size < 16) {
                info.error = QStringLiteral("short format chunk");
                return info;
            }
            const char* p = bytes.constData() + body;
            info.format = qFromLittleEndian<quint16>(p);
            info.channels = qFromLittleEndian<quint16>(p + 2);
            info.sampleRate = qFromLittleEndian<quint32>(p + 4);
            info.byteRate = qFromLittleEndian<quint32>(p + 8);
            info.blockAlign = qFromLittleEndian<quint16>(p + 12);
            info.bitsPerSample = qFromLittleEndian<quint16>(p + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                info.error = QStringLiteral("data before format");
                return info;
            }
            // The walk stops at the first data chunk; what follows it is covered by the RIFF size
            // check and not looked into.
            info.data = bytes.mid(body, size);
            info.valid = true;
            return info;
        }
        // RIFF pads a chunk of odd size with one byte that its size leaves out: a body at 20 with
        // size 17 puts the next header at 38. A chunk of size 0 still moves the walk on by its
        // 8-byte header, so the loop ends.
        pos = body + size + (size & 1);
    }
    info.error = QStringLiteral("no data chunk");
    return info;
}

// Decodes 16-bit little-endian samples on a host of either byte order. The halving drops an odd
// last byte, so wavFormat() checks for an even length before it calls this.
QVector<qint16> samplesOf(const QByteArray& data) {
    QVector<qint16> samples(data.size() / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(data.constData() + 2 * i);
    return samples;
}

// Returns empty bytes when the resource cannot be opened; readWav() then reports a missing header,
// so a missing sound fails the tests and does not pass as silence.
QByteArray resourceBytes(int n) {
    QFile file(calendar::alarmSoundResource(n));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// The tests share the one player behind instance(), so the sink and the last number played outlive
// a test. Each player test sets the sink it needs first, and cleanup() takes it away.
class TestAlarmSounds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Qt Test calls the _data function first and then the function of the same name once for each
    // row it added.
    void names_data();
    void names();
    void resourcePaths_data();
    void resourcePaths();

    void wavFormat_data();
    void wavFormat();
    void soundsAreDistinct();
    void readerRejectsDamagedFiles_data();
    void readerRejectsDamagedFiles();

    void sinkRecordsPlays();
    void outOfRangeIgnored_data();
    void outOfRangeIgnored();
    void realOutputWithoutDeviceReturnsQuickly();
    void emptySinkRestoresRealOutput();
};

void TestAlarmSounds::initTestCase() {
    testsupport::isolateEnvironment();
}

// Runs after each test function, also when a check failed and returned early. The sinks capture
// local variables of the tests by reference, so one left in the player would write to variables
// that are gone.
void TestAlarmSounds::cleanup() {
    AlarmSoundPlayer::instance().setSink({});
    AlarmSoundPlayer::instance().stop();
}

void TestAlarmSounds::names_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // The place in this list is the sound's number, so the order counts as much as the spelling:
    // "Cosmicl" must stay number 4.
    const char* expected[] = {"Default", "Mac",   "Beep",   "Boing",   "Cosmicl", "Bell",    "Cuckoo", "Door Bell",
                              "Fanfare", "Phone", "Notify", "Receive", "Reville", "Rooster", "Siren",  "Tinkle"};
    for (int i = 0; i < 16; ++i)
        QTest::addRow("%d", i) << i << QString::fromLatin1(expected[i]);
}

void TestAlarmSounds::names() {
    QFETCH(int, index);
    QFETCH(QString, name);
    // The size is compared first, since a failed comparison leaves the function before at() can be
    // called past the end.
    QCOMPARE(calendar::alarmSoundNames().size(), 16);
    QCOMPARE(calendar::alarmSoundNames().at(index), name);
}

void TestAlarmSounds::resourcePaths_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("resource");
    QTest::newRow("first") << 0 << QStringLiteral(":/sounds/alarm0.wav");
    QTest::newRow("two digits") << 10 << QStringLiteral(":/sounds/alarm10.wav");
    QTest::newRow("last") << 15 << QStringLiteral(":/sounds/alarm15.wav");
    // Numbers outside 0 to 15 must give a null or empty path and not the name of a file that does
    // not exist.
    QTest::newRow("one past the last") << 16 << QString();
    QTest::newRow("negative") << -1 << QString();
    QTest::newRow("minimum int") << INT_MIN << QString();
    QTest::newRow("maximum int") << INT_MAX << QString();
}

void TestAlarmSounds::resourcePaths() {
    QFETCH(int, number);
    QFETCH(QString, resource);
    QCOMPARE(calendar::alarmSoundResource(number), resource);
}

void TestAlarmSounds::wavFormat_data() {
    QTest::addColumn<int>("number");
    for (int i = 0; i < 16; ++i)
        QTest::addRow("%s", qPrintable(calendar::alarmSoundNames().at(i))) << i;
}

void TestAlarmSounds::wavFormat() {
    QFETCH(int, number);
    const QByteArray bytes = resourceBytes(number);
    QVERIFY2(!bytes.isEmpty(), qPrintable(calendar::alarmSoundResource(number)));

    const WavInfo wav = readWav(bytes);
    QVERIFY2(wav.valid, qPrintable(wav.error));
    QCOMPARE(wav.format, quint16(1));
    QCOMPARE(wav.channels, quint16(1));
    QCOMPARE(wav.sampleRate, quint32(22050));
    QCOMPARE(wav.bitsPerSample, quint16(16));
    // One channel of two bytes makes a block of 2, and 22050 blocks a second make 44100 bytes; the
    // header must agree with itself.
    QCOMPARE(wav.blockAlign, quint16(2));
    QCOMPARE(wav.byteRate, quint32(44100));
    QCOMPARE(wav.data.size() % 2, 0);

    // At 44100 bytes a second the limits mean 13230 to 66150 bytes. The lower one also ensures
    // that there is a first and a last sample to look at below.
    const double seconds = double(wav.data.size()) / wav.byteRate;
    QVERIFY2(seconds >= 0.3 && seconds <= 1.5, qPrintable(QString::number(seconds)));

    // About -3 dBFS at the loudest point, and silent at both ends so that starting or cutting it never clicks.
    const QVector<qint16> samples = samplesOf(wav.data);
    // The peak is taken in int because the magnitude of -32768 does not fit in a qint16.
    int peak = 0;
    for (qint16 s : samples)
        peak = std::max(peak, std::abs(int(s)));
    // -3 dBFS is about 23200 of 32767; the bounds allow roughly -4.7 to -2 dB.
    QVERIFY2(peak >= 19000 && peak <= 26000, qPrintable(QString::number(peak)));
    // 330 is about one percent of full scale.
    QVERIFY2(std::abs(int(samples.first())) < 330, qPrintable(QString::number(samples.first())));
    QVERIFY2(std::abs(int(samples.last())) < 330, qPrintable(QString::number(samples.last())));
}

// Compares the sample bytes and not whole files, so two sounds that differ merely in other chunks
// would still count as the same.
void TestAlarmSounds::soundsAreDistinct() {
    QSet<QByteArray> seen;
    for (int i = 0; i < 16; ++i) {
        const WavInfo wav = readWav(resourceBytes(i));
        QVERIFY2(wav.valid, qPrintable(calendar::alarmSoundResource(i)));
        QVERIFY2(!seen.contains(wav.data), qPrintable(QStringLiteral("sound %1 repeats an earlier one").arg(i)));
        seen.insert(wav.data);
    }
    QCOMPARE(seen.size(), 16);
}

// The checks above are only as good as the reader: it must refuse what is not a complete WAV file.
void TestAlarmSounds::readerRejectsDamagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Each damaged copy is built to pass the checks before the one it is meant for. "AVI " is as
    // long as "WAVE", so the size field stays right.
    const QByteArray good = resourceBytes(2);
    QByteArray wrongMagic = good;
    wrongMagic.replace(8, 4, "AVI ");
    // With a 16-byte format chunk first, 36 bytes hold the RIFF header (12), the chunk header (8)
    // and its body (16). The size is then rewritten to 28, so that the walk itself runs out of
    // chunks.
    QByteArray noData = good.left(36);
    qToLittleEndian<quint32>(quint32(noData.size() - 8), noData.data() + 4);
    QByteArray truncated = good.left(good.size() - 100);
    // The plain cut keeps the old RIFF size and fails there; this copy has the size corrected, so
    // the overlong data chunk must be what gives it away.
    QByteArray truncatedWithSize = truncated;
    qToLittleEndian<quint32>(quint32(truncated.size() - 8), truncatedWithSize.data() + 4);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not WAVE") << wrongMagic;
    QTest::newRow("no data chunk") << noData;
    QTest::newRow("truncated") << truncated;
    QTest::newRow("data chunk runs past the end") << truncatedWithSize;
}

void TestAlarmSounds::readerRejectsDamagedFiles() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!readWav(bytes).valid);
}

void TestAlarmSounds::sinkRecordsPlays() {
    QList<QPair<int, QString>> played;
    AlarmSoundPlayer& player = AlarmSoundPlayer::instance();
    player.setSink([&played](int number, const QString& resource) { played.append({number, resource}); });

    player.play(7);
    QCOMPARE(player.lastPlayed(), 7);
    player.play(0);
    player.play(15);
    // The same number twice in a row must reach the sink twice; a repeat is not merged.
    player.play(15);

    const QList<QPair<int, QString>> expected{{7, QStringLiteral(":/sounds/alarm7.wav")},
                                              {0, QStringLiteral(":/sounds/alarm0.wav")},
                                              {15, QStringLiteral(":/sounds/alarm15.wav")},
                                              {15, QStringLiteral(":/sounds/alarm15.wav")}};
    QCOMPARE(played, expected);
    QCOMPARE(player.lastPlayed(), 15);

    // Every sound the sink is given names a resource that really exists.
    for (const auto& [number, resource] : played)
        QVERIFY2(QFile::exists(resource), qPrintable(resource));
}

void TestAlarmSounds::outOfRangeIgnored_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("-1") << -1;
    QTest::newRow("16") << 16;
    QTest::newRow("100") << 100;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void TestAlarmSounds::outOfRangeIgnored() {
    QFETCH(int, number);
    AlarmSoundPlayer& player = AlarmSoundPlayer::instance();
    int calls = 0;
    player.setSink([&calls](int, const QString&) { ++calls; });
    // A good sound first gives both values a known state, 1 call and number 4, that the ignored
    // number must leave alone.
    player.play(4);
    QCOMPARE(calls, 1);

    player.play(number);
    QCOMPARE(calls, 1);
    QCOMPARE(player.lastPlayed(), 4);

    // The real output ignores it the same way.
    player.setSink({});
    player.play(number);
    QCOMPARE(player.lastPlayed(), 4);
}

// This machine has no sound card: the real output must neither block nor crash, whether a sound is still
// loading, is cut off by the next, or is stopped; events are processed afterwards so that the background loading
// and any device errors are delivered while the test still runs.
void TestAlarmSounds::realOutputWithoutDeviceReturnsQuickly() {
    AlarmSoundPlayer& player = AlarmSoundPlayer::instance();
    player.setSink({});
    QElapsedTimer timer;
    timer.start();
    // No events are processed between these two calls, so the second arrives while the first may
    // still be loading.
    player.play(0);
    player.play(1);
    QCOMPARE(player.lastPlayed(), 1);
    player.stop();
    player.play(1);
    player.play(1);
    player.play(14);
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    QTest::qWait(300);
    timer.restart();
    for (int i = 0; i < 16; ++i)
        player.play(i);
    player.stop();
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // stop() ends the sound but keeps the number last played.
    QCOMPARE(player.lastPlayed(), 15);
    QTest::qWait(300);
}

void TestAlarmSounds::emptySinkRestoresRealOutput() {
    AlarmSoundPlayer& player = AlarmSoundPlayer::instance();
    QList<int> played;
    player.setSink([&played](int number, const QString&) { played.append(number); });
    player.play(3);
    player.setSink({});
    player.play(5);
    // The sink still holds just 3, so sound 5 went past it, while lastPlayed() shows that the
    // player did accept it.
    QCOMPARE(played, QList<int>{3});
    QCOMPARE(player.lastPlayed(), 5);
}

QTEST_MAIN(TestAlarmSounds)
#include "tst_alarmsounds.moc"
