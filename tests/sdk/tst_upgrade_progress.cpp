/*
 * Tests the upgrade head builder and the progress loop without a network. readFeed stands in for
 * the socket read and serves a prepared byte stream in pieces of chosen sizes, so message
 * boundaries, stalls and closes fall exactly where a row wants them. Each follow row checks the
 * value written to the out-parameter, the percents the callback received and which UpgradeLoopEnd
 * the loop returned.
 */
#include "sdk/upgrade_progress.h"

#include <QTest>

#include <vector>

namespace {

// Builds a 16-byte message: the 4 magic bytes, then code, percent and a fixed third word, each
// written big-endian; for example, code 0x1002 appends 00 00 10 02.
QByteArray message(const QByteArray &magic, quint32 code, qint32 percent)
{
    QByteArray m = magic;
    for (quint32 word : {code, quint32(percent), 0xdeadbeefu})
        for (int shift = 24; shift >= 0; shift -= 8)
            m.append(char(word >> shift));
    return m;
}

QByteArray progress(qint32 percent)
{
    return message("KWVM", 0x1002, percent);
}

// Hands the stream out in pieces of the given sizes (cycled); a size of 0 stands for a wait that ran out.
struct Feed {
    QByteArray stream;
    QList<int> pieces;
    int at = 0;
    int next = 0;
};

// Returns 0 once the stream is used up, which stands for a close, and -10060 for a piece of size
// 0. Otherwise it clips the piece to the capacity and the bytes left; for example, pieces {7, 9}
// split each 16-byte message across two reads.
long readFeed(void *context, uint8_t *buffer, size_t capacity, int)
{
    Feed *feed = static_cast<Feed *>(context);
    if (feed->at == feed->stream.size())
        return 0;
    int n = feed->pieces.isEmpty() ? 16 : feed->pieces.at(feed->next++ % feed->pieces.size());
    if (n == 0)
        return -10060;
    n = qMin(qMin(n, int(capacity)), feed->stream.size() - feed->at);
    memcpy(buffer, feed->stream.constData() + feed->at, size_t(n));
    feed->at += n;
    return n;
}

struct Seen {
    QList<int> values;
    int cancelAt = 1000;
};

int onProgress(int percent, const char *, void *user)
{
    Seen *seen = static_cast<Seen *>(user);
    seen->values.append(percent);
    // The fixed return 7 is what the cancelling row expects as the loop's result.
    return percent >= seen->cancelAt ? 7 : 0;
}

} // namespace

class TestUpgradeProgress : public QObject
{
    Q_OBJECT

private slots:
    void head();
    void follow_data();
    void follow();
};

void TestUpgradeProgress::head()
{
    uint8_t head[16];
    // The head's last four bytes carry the argument big-endian, so 0x01020304 ends in 01 02 03 04.
    netsdk::upgrade_make_head(head, 0x01020304);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(head), 16),
             QByteArray("KWVM\x00\x00\x10\x01\x00\x00\x00\x00\x01\x02\x03\x04", 16));
}

void TestUpgradeProgress::follow_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("values");

    // Three whole messages, 48 bytes in all.
    const QByteArray run = progress(0) + progress(50) + progress(100);
    QTest::newRow("whole messages") << run << QList<int>() << 1000 << 0 << QList<int>{0, 50, 100};
    QTest::newRow("message split over two reads") << run << QList<int>{7, 9} << 1000 << 0 << QList<int>{0, 50, 100};
    QTest::newRow("one byte at a time") << run << QList<int>{1} << 1000 << 0 << QList<int>{0, 50, 100};
    // A message counts as progress when either the magic or the code matches; only when both
    // differ is it foreign.
    QTest::newRow("magic with another code counts") << progress(10) + message("KWVM", 0x7777, 60) + progress(100)
                                                    << QList<int>() << 1000 << 0 << QList<int>{10, 60, 100};
    QTest::newRow("code 0x1002 with another magic counts") << progress(10) + message("ABCD", 0x1002, 70) + progress(100)
                                                           << QList<int>() << 1000 << 0 << QList<int>{10, 70, 100};
    // A foreign message still triggers the callback, with the last good value, here 10 again.
    QTest::newRow("foreign message keeps the last value") << progress(10) + message("ABCD", 0x1, 80) + progress(100)
                                                          << QList<int>() << 1000 << 0 << QList<int>{10, 10, 100};
    QTest::newRow("above 100 ends as done")
        << progress(20) + progress(101) << QList<int>() << 1000 << 0 << QList<int>{20, 101};
    // A close before any percent of 100 or more is a lost upgrade with -1.
    QTest::newRow("camera closes after 99")
        << progress(0) + progress(99) << QList<int>() << 1000 << -1 << QList<int>{0, 99};
    // Reads 16 bytes, then 5, then the cycle's 16 clipped to the 4 left, then 0 at the end, so
    // only percent 0 completes.
    QTest::newRow("camera closes inside a message")
        << progress(0) + progress(40).left(9) << QList<int>{16, 5} << 1000 << -1 << QList<int>{0};
    QTest::newRow("wait runs out inside a message") << run << QList<int>{16, 5, 0} << 1000 << -1 << QList<int>{0};
    QTest::newRow("callback cancels with its value") << run << QList<int>() << 50 << 7 << QList<int>{0, 50};
}

void TestUpgradeProgress::follow()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, pieces);
    QFETCH(int, cancelAt);
    QFETCH(int, result);
    QFETCH(QList<int>, values);

    Feed feed{stream, pieces};
    Seen seen;
    seen.cancelAt = cancelAt;
    netsdk::UpgradeProgressLoop loop;
    loop.read = readFeed;
    loop.context = &feed;
    loop.callback = onProgress;
    loop.user = &seen;
    // Preset to a value no row expects, showing the loop always writes the result.
    int got = 12345;
    const netsdk::UpgradeLoopEnd end = netsdk::upgrade_follow_progress(loop, &got);
    QCOMPARE(got, result);
    QCOMPARE(seen.values, values);
    QCOMPARE(end, result == 0 ? netsdk::UPGRADE_DONE : result == -1 ? netsdk::UPGRADE_LOST : netsdk::UPGRADE_CANCELLED);
}

QTEST_APPLESS_MAIN(TestUpgradeProgress)
#include "tst_upgrade_progress.moc"
