// What an MP3 file's bytes say of its audio, on files built here frame by frame: the tags at either end are told
// apart from the frames, the chain of frames breaks off where they do, and a Xing/Info or VBRI header gives the
// duration.
#include "Mp3Layout.h"

#include <QTest>
#include <QtEndian>

namespace {

// MPEG-1 layer III, 44.1 kHz, 128 kbit/s, mono, no CRC: 417 bytes a frame, 1152 samples.
const QByteArray kHeader = QByteArray::fromHex("fffb90c0");
// At 128 kbit/s and 44.1 kHz, a frame is 144 × 128000 / 44100 = 417.96 bytes, rounded down to 417
// when the padding bit is clear.
const int kFrameBytes = 417;
// About 0.026122 s.
const double kFrameSeconds = 1152.0 / 44100;

QByteArray frame(const QByteArray &body = QByteArray())
{
    // Pads with 0x55 up to 417 bytes and, with truncate set, cuts a longer body, so every frame is
    // exactly kFrameBytes long.
    return (kHeader + body).leftJustified(kFrameBytes, '\x55', true);
}

QByteArray frames(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += frame();
    return bytes;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray syncsafe(quint32 value)
{
    // Seven bits per byte with the top bit clear, as ID3v2 sizes are stored: 200 becomes 00 00 01
    // 48.
    return QByteArray(1, char(value >> 21 & 0x7f)) + char(value >> 14 & 0x7f) + char(value >> 7 & 0x7f) +
           char(value & 0x7f);
}

// The header frame an encoder writes first: "Xing" or "Info" after the side information, the frame count, and the
// encoder's tag with its delay and padding (12 bits each).
QByteArray xingFrame(quint32 count, int delay, int padding)
{
    // 17 zero bytes fill the side information of a mono MPEG-1 frame, so "Info" starts 21 bytes
    // into the frame; the flag 1 says that a frame count follows.
    QByteArray body(17, '\0');
    body += "Info" + be32(1) + be32(count);
    // The encoder version padded to 21 bytes puts delay and padding where the LAME tag keeps them;
    // delay 576 and padding 1000 pack into the bytes 0x24, 0x03, 0xE8.
    QByteArray lame = QByteArray("LAME3.100").leftJustified(21, '\0');
    lame += char(delay >> 4);
    lame += char((delay & 0x0f) << 4 | padding >> 8);
    lame += char(padding & 0xff);
    return frame(body + lame);
}

QByteArray vbriFrame(quint32 count)
{
    // 32 zero bytes put "VBRI" 36 bytes into the frame, followed by its fields, its byte count and
    // the frame count.
    QByteArray body(32, '\0');
    body += "VBRI" +
            QByteArray::fromHex("0001"
                                "0000"
                                "004b") +
            be32(100000) + be32(count);
    return frame(body);
}

QByteArray id3v2(int bodyBytes)
{
    // The stored size leaves out the 10-byte header, so id3v2(100) is 110 bytes long, which is
    // where the audio begins in the row that uses it.
    return "ID3" + QByteArray::fromHex("030000") + syncsafe(quint32(bodyBytes)) + QByteArray(bodyBytes, 'i');
}

QByteArray apeTag(bool withHeader)
{
    // One item: the value length 5, flags 0, then the key "Title", a NUL and the value.
    const QByteArray items = le32(5) + le32(0) + "Title" + '\0' + "hello";
    // The tag size counts the items and the 32-byte footer but not the header.
    const quint32 size = quint32(items.size() + 32);
    const auto frame = [size, withHeader](quint32 flags) {
        return "APETAGEX" + le32(withHeader ? 2000 : 1000) + le32(size) + le32(1) + le32(flags) + QByteArray(8, '\0');
    };
    // With a header, the first block carries the flags for "has a header" and "is the header", and
    // the footer carries only "has a header"; an APEv1 tag has no header.
    return withHeader ? frame(0xa0000000u) + items + frame(0x80000000u) : items + frame(0);
}

QByteArray id3v1()
{
    return QByteArray("TAG").leftJustified(128, ' ');
}

} // namespace

class TestMp3Layout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
};

void TestMp3Layout::layout_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("audioBegin");
    QTest::addColumn<qint64>("audioEnd");
    QTest::addColumn<qint64>("framesEnd"); // -1: no frame found
    QTest::addColumn<double>("declared");  // -1: none

    const qint64 ten = 10 * kFrameBytes;
    QTest::newRow("frames only") << frames(10) << qint64(0) << ten << ten << -1.0;
    QTest::newRow("an ID3v2 tag first") << id3v2(100) + frames(10) << qint64(110) << 110 + ten << 110 + ten << -1.0;
    // Byte 5 is the flags byte, and 0x10 announces a 10-byte footer, so the audio starts at 10 +
    // 20 + 10 = 40.
    QTest::newRow("an ID3v2 tag with a footer")
        << QByteArray(id3v2(20)).replace(5, 1, "\x10") + QByteArray(10, 'f') + frames(2) << qint64(40)
        << 40 + qint64(2 * kFrameBytes) << 40 + qint64(2 * kFrameBytes) << -1.0;
    // "\xff\x00" starts like a sync word but is none; those six bytes still count as audio, so
    // framesEnd lies six bytes further on.
    QTest::newRow("junk before the first frame") << QByteArray("\xff\x00junk", 6) + frames(3) << qint64(0)
                                                 << 6 + qint64(3 * kFrameBytes) << 6 + qint64(3 * kFrameBytes) << -1.0;
    // Behind the audio, one after the other.
    QTest::newRow("ID3v1") << frames(10) + id3v1() << qint64(0) << ten << ten << -1.0;
    QTest::newRow("APEv2 and ID3v1") << frames(10) + apeTag(true) + id3v1() << qint64(0) << ten << ten << -1.0;
    QTest::newRow("APEv1") << frames(10) + apeTag(false) << qint64(0) << ten << ten << -1.0;
    // The six-digit size 000024 counts "LYRICSBEGIN" (11 bytes) and "IND00005hello" (13 bytes).
    QTest::newRow("Lyrics3 v2 and ID3v1")
        << frames(10) + "LYRICSBEGININD00005hello000024LYRICS200" + id3v1() << qint64(0) << ten << ten << -1.0;
    QTest::newRow("Lyrics3 v1") << frames(10) + "LYRICSBEGINla la laLYRICSEND" << qint64(0) << ten << ten << -1.0;
    // A version-4 tag with its footer flag set, placed after the audio, where the footer "3DI"
    // lets it be found from the end of the file.
    QTest::newRow("an ID3v2 tag behind the audio") << frames(10) + "ID3" + QByteArray::fromHex("041000") + syncsafe(6) +
                                                          "abcdef" + "3DI" + QByteArray::fromHex("041000") + syncsafe(6)
                                                   << qint64(0) << ten << ten << -1.0;
    QTest::newRow("zeros") << frames(10) + QByteArray(2048, '\0') << qint64(0) << ten << ten << -1.0;
    QTest::newRow("zeros, then an APE tag")
        << frames(10) + QByteArray(300, '\0') + apeTag(true) << qint64(0) << ten << ten << -1.0;
    // Where the chain breaks off before what lies behind the audio.
    QTest::newRow("cut inside the last frame")
        << frames(10).left(ten - 100) << qint64(0) << ten - 100 << qint64(9 * kFrameBytes) << -1.0;
    // The 22 bytes of unknown text count as audio, but the frames end before them.
    QTest::newRow("garbage behind the frames") << frames(4) + QByteArray("garbage that is no tag") << qint64(0)
                                               << qint64(4 * kFrameBytes + 22) << qint64(4 * kFrameBytes) << -1.0;
    // A header that differs from the stream's in its second byte ends the chain after two frames,
    // although the file's audio runs a frame further.
    QTest::newRow("a frame of another stream")
        << frames(2) + QByteArray::fromHex("fff3") + frames(1).mid(2) << qint64(0) << qint64(3 * kFrameBytes)
        << qint64(2 * kFrameBytes) << -1.0;
    // The duration that the file gives.
    QTest::newRow("Info with the encoder's delay and padding")
        << xingFrame(100, 576, 1000) + frames(100) << qint64(0) << 101 * qint64(kFrameBytes)
        << 101 * qint64(kFrameBytes) << (100 * 1152 - 1576) / 44100.0;
    // The duration comes from the header, so cutting the file after 50 frames leaves it unchanged.
    QTest::newRow("Info cut short") << (xingFrame(100, 576, 1000) + frames(100)).left(50 * kFrameBytes) << qint64(0)
                                    << qint64(50 * kFrameBytes) << qint64(50 * kFrameBytes)
                                    << (100 * 1152 - 1576) / 44100.0;
    QTest::newRow("VBRI") << vbriFrame(40) + frames(40) << qint64(0) << 41 * qint64(kFrameBytes)
                          << 41 * qint64(kFrameBytes) << 40 * kFrameSeconds;
    QTest::newRow("a header frame alone")
        << xingFrame(7, 0, 0) << qint64(0) << qint64(kFrameBytes) << qint64(kFrameBytes) << 7 * kFrameSeconds;
    // A count of 0 gives no duration; the header frame still counts as one of the four frames.
    QTest::newRow("a frame count of 0") << xingFrame(0, 0, 0) + frames(3) << qint64(0) << 4 * qint64(kFrameBytes)
                                        << 4 * qint64(kFrameBytes) << -1.0;
    // Nothing to go by.
    QTest::newRow("empty") << QByteArray() << qint64(0) << qint64(0) << qint64(-1) << -1.0;
    // One header with no second frame behind it is not taken for a frame chain, so framesEnd stays
    // -1.
    QTest::newRow("a lone sync word") << QByteArray("\xff\xfb\x90\xc0 and text", 13) << qint64(0) << qint64(13)
                                      << qint64(-1) << -1.0;
    // A tag size that runs past the file is not trusted, so the audio begins at 0.
    QTest::newRow("an ID3v2 tag longer than the file")
        << id3v2(100).left(50) << qint64(0) << qint64(50) << qint64(-1) << -1.0;
    // Not taken for a tag: only the zeros that end it are left out. A single frame that nothing follows is no frame.
    QTest::newRow("an APE footer longer than the file")
        << frames(1) + "APETAGEX" + le32(2000) + le32(100000) + le32(1) + le32(0) + QByteArray(8, '\0') << qint64(0)
        << qint64(kFrameBytes + 17) << qint64(-1) << -1.0;
}

void TestMp3Layout::layout()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, audioBegin);
    QFETCH(qint64, audioEnd);
    QFETCH(qint64, framesEnd);
    QFETCH(double, declared);

    const Mp3Layout layout = Mp3Layout::read(reinterpret_cast<const uchar *>(file.constData()), file.size());
    QCOMPARE(layout.audioBegin, audioBegin);
    QCOMPARE(layout.audioEnd, audioEnd);
    QCOMPARE(layout.framesEnd, framesEnd);
    // Compares within 1e-9 rather than exactly, since the test and the code may reach the same
    // duration by differently ordered arithmetic.
    QVERIFY2(qAbs(layout.declaredSeconds - declared) < 1e-9, qPrintable(QString::number(layout.declaredSeconds)));
    // frameSeconds is only checked when a frame chain was found.
    if (framesEnd >= 0)
        QCOMPARE(layout.frameSeconds, kFrameSeconds);
    // True only when the frames reach the audio's end: an empty file (framesEnd -1, audioEnd 0)
    // gives false.
    QCOMPARE(layout.framesReachTheEnd(), framesEnd >= audioEnd);
}

QTEST_MAIN(TestMp3Layout)
#include "tst_mp3layout.moc"
