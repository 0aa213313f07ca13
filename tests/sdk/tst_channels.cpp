/*
 * Drives the SDK's intercom and OSD refresh channels against a camsim process that plays one
 * camera, each test running once per channel kind. init starts a fresh camsim and shortens the
 * SDK's channel send wait, and cleanup tears both down, so faults set through the scenario apply
 * to one test only. Results are checked against the SDK calls' return values and against events
 * camsim writes to its log, such as a per-record digest or the totals at close. The noCamera and
 * nullArguments tests check SDK log text captured from standard output instead.
 */
#include "camsim_process.h"
#include "sdk/channel_limits.h"
#include "sdk/netsdk.h"
#include "stdout_capture.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

#include <cstring>

namespace {

const QByteArray cameraAddress = CamsimProcess::loopbackAddress(82).toLatin1();

// Selects which SDK channel a test row drives; opening, sending and closing all switch on it
// through the helpers below.
enum Kind { Intercom, Osd };

ChannelHandle openChannel(Kind kind)
{
    return kind == Intercom ? NETSDK_IntercomCalled(cameraAddress.constData())
                            : NETSDK_OsdRefreshStart(cameraAddress.constData());
}

// One send of the channel: the intercom sends "bytes" as they are, the OSD channel one record made from them.
int sendOn(Kind kind, ChannelHandle channel, const QByteArray &bytes)
{
    if (kind == Intercom)
        return NETSDK_IntercomSend(channel, bytes.constData(), bytes.size());
    // The record is zeroed first and the input copied only up to the record size, so a short input
    // is padded with zeros and a long one is cut; sendsArrive relies on this to build its expected
    // bytes.
    OsdRefreshRecord record;
    std::memset(record.bytes, 0, sizeof record.bytes);
    std::memcpy(record.bytes, bytes.constData(), std::min<size_t>(size_t(bytes.size()), sizeof record.bytes));
    return NETSDK_OsdRefreshSend(channel, &record);
}

int closeChannel(Kind kind, ChannelHandle channel)
{
    return kind == Intercom ? NETSDK_IntercomHungUp(channel) : NETSDK_OsdRefreshStop(channel);
}

QString channelName(Kind kind)
{
    return kind == Intercom ? QStringLiteral("intercom") : QStringLiteral("osd");
}

// Hex MD5 text, compared with the md5 field of camsim's record and closed events.
QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

} // namespace

// Registers Kind with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Kind)

class TestChannels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendsArrive_data();
    void sendsArrive();
    void cameraNotReading_data();
    void cameraNotReading();
    void cameraClosed_data();
    void cameraClosed();
    void noCamera_data();
    void noCamera();
    void nullArguments();

private:
    bool startCamera(Kind kind, const QJsonObject &faults);
    bool waitEvent(Kind kind, const QString &what, QJsonObject *event = nullptr, int count = 1);
    std::unique_ptr<CamsimProcess> m_camsim;
};

void TestChannels::init()
{
    netsdk::ChannelLimits limits;
    // 300 ms caps how long a send waits for socket room; cameraNotReading expects its last send to
    // take at least 250 ms, leaving slack for timer granularity.
    limits.channelSendWaitMs = 300;
    netsdk::channel_set_limits(limits);
    m_camsim = std::make_unique<CamsimProcess>();
}

void TestChannels::cleanup()
{
    // The camsim process is stopped before the limits go back to their defaults, so the next test
    // starts with default SDK limits and a fresh camsim.
    m_camsim.reset();
    netsdk::channel_set_limits(netsdk::ChannelLimits());
}

bool TestChannels::startCamera(Kind kind, const QJsonObject &faults)
{
    QString error;
    // Ports are fixed at 18083 and 18084; faults are keyed by the channel's name, so only the
    // channel under test gets them.
    const QJsonObject identity{{"id", "C1"},
                               {"address", QString::fromLatin1(cameraAddress)},
                               {"ports", QJsonObject{{"http", 18083}, {"stream", 18084}}},
                               {"faults", QJsonObject{{channelName(kind), faults}}}};
    if (!m_camsim->start(QJsonObject{{"identities", QJsonArray{identity}}}, &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

bool TestChannels::waitEvent(Kind kind, const QString &what, QJsonObject *event, int count)
{
    // Bounded at 20 s; count picks the count-th matching event, which event receives when given.
    return m_camsim->events().waitFor({channelName(kind), what, "C1"}, 20000, event, count);
}

void TestChannels::sendsArrive_data()
{
    // The other data functions reuse these rows, so every channel test runs once for each kind.
    QTest::addColumn<Kind>("kind");
    QTest::newRow("intercom") << Intercom;
    QTest::newRow("OSD refresh") << Osd;
}

void TestChannels::sendsArrive()
{
    QFETCH(Kind, kind);
    QVERIFY(startCamera(kind, QJsonObject()));
    // The middle piece is longer than an OSD record, so for OSD it also checks truncation; the
    // pieces are distinct, which lets indexOf give each piece's position.
    const QList<QByteArray> pieces{"first piece", QByteArray(1000, 'x'), "third"};

    ChannelHandle channel = openChannel(kind);
    QVERIFY(channel);
    QByteArray sent;
    for (const QByteArray &piece : pieces) {
        const int n = sendOn(kind, channel, piece);
        // The intercom passes each piece through; an OSD record is always 88 bytes.
        QCOMPARE(n, kind == Intercom ? piece.size() : 88);
        if (kind == Intercom) {
            sent += piece;
        } else {
            // Expected record: for "third", 5 bytes and 83 zeros; for the 1000-byte piece, its
            // first 88 bytes.
            QByteArray record = piece.left(88);
            record.append(QByteArray(88 - record.size(), '\0'));
            QJsonObject arrived;
            // Waits for the n-th record event, n being the piece's 1-based position, so each
            // record's digest is checked as it arrives.
            QVERIFY(waitEvent(kind, "record", &arrived, pieces.indexOf(piece) + 1));
            QCOMPARE(arrived.value("md5").toString(), md5(record));
            sent += record;
        }
    }
    QCOMPARE(closeChannel(kind, channel), 0);

    QJsonObject closed;
    QVERIFY(waitEvent(kind, "closed", &closed));
    // Totals: the intercom sent 11 + 1000 + 5 = 1016 bytes; the OSD channel sent 3 × 88 = 264.
    QCOMPARE(closed.value("total").toInt(), sent.size());
    QCOMPARE(closed.value("md5").toString(), md5(sent));
    if (kind == Osd) {
        // All three records arrived whole, so no partial record is left over.
        QCOMPARE(closed.value("records").toInt(), pieces.size());
        QCOMPARE(closed.value("leftover").toInt(), 0);
    }
}

void TestChannels::cameraNotReading_data()
{
    sendsArrive_data();
}

void TestChannels::cameraNotReading()
{
    QFETCH(Kind, kind);
    QVERIFY(startCamera(kind, QJsonObject{{"noRead", true}}));
    ChannelHandle channel = openChannel(kind);
    QVERIFY(channel);
    // Waiting for the connect event makes sure the camera side holds the connection before the
    // sends start filling it.
    QVERIFY(waitEvent(kind, "connect"));

    // Fill the socket buffers until a send finds no room: that send waits the limit and gives 0.
    const QByteArray chunk(kind == Intercom ? 65536 : 88, 'z');
    // Caps the loop at 4096 sends of 64 KiB for the intercom or 2^20 records of 88 bytes for OSD,
    // so a camera that reads after all cannot keep it running for ever.
    const int bound = kind == Intercom ? 4096 : 1 << 20;
    int last = -1;
    qint64 lastMs = 0;
    for (int i = 0; i < bound && last != 0; ++i) {
        QElapsedTimer timer;
        timer.start();
        last = sendOn(kind, channel, chunk);
        lastMs = timer.elapsed();
        // A negative result fails at once with its value in the message; 0 ends the loop.
        QVERIFY2(last > 0 || last == 0, qPrintable(QString::number(last)));
    }
    QCOMPARE(last, 0);
    QVERIFY(lastMs >= 250);
    QCOMPARE(closeChannel(kind, channel), 0);
}

void TestChannels::cameraClosed_data()
{
    sendsArrive_data();
}

void TestChannels::cameraClosed()
{
    QFETCH(Kind, kind);
    // The test waits for camsim's closed event, so the camera side has closed before the first
    // send.
    QVERIFY(startCamera(kind, QJsonObject{{"closeAfter", 0}}));
    ChannelHandle channel = openChannel(kind);
    QVERIFY(channel);
    QVERIFY(waitEvent(kind, "closed"));

    // The first send after the close may still be taken by the kernel; the reset it earns fails a later one.
    // Generous: on a loaded machine the reset can take a while to come back.
    int last = 1;
    for (QDeadlineTimer deadline(10000); last > 0 && !deadline.hasExpired();) {
        last = sendOn(kind, channel, QByteArray(88, 'c'));
        if (last > 0)
            QTest::qWait(20); // give the reset time to come back
    }
    // Only a negative result passes; a 0, or a positive count still there after 10 s, fails with
    // the value shown.
    QVERIFY2(last < 0, qPrintable(QString::number(last)));
    QCOMPARE(closeChannel(kind, channel), 0);
}

void TestChannels::noCamera_data()
{
    sendsArrive_data();
}

void TestChannels::noCamera()
{
    QFETCH(Kind, kind);
    // Captures standard output so the SDK's failure message can be checked.
    StdoutCapture capture;
    ChannelHandle channel = openChannel(kind); // nothing listens: refused at once
    const QByteArray log = capture.text();
    QVERIFY(!channel);
    // startCamera is never called here, so nothing listens on the address and the open must fail
    // with the SDK's generic failure log.
    QVERIFY(log.contains("Return value is not success"));
}

void TestChannels::nullArguments()
{
    OsdRefreshRecord record{};
    StdoutCapture capture;
    // The two open calls return handles, mapped to 0 or -1 so all six results share one expected
    // value; a null handle becomes -1.
    const int results[] = {NETSDK_IntercomSend(nullptr, "x", 1),    NETSDK_IntercomHungUp(nullptr),
                           NETSDK_OsdRefreshSend(nullptr, &record), NETSDK_OsdRefreshStop(nullptr),
                           NETSDK_IntercomCalled(nullptr) ? 0 : -1, NETSDK_OsdRefreshStart(nullptr) ? 0 : -1};
    const QByteArray log = capture.text();
    for (int result : results)
        QCOMPARE(result, -1);
    // One null-pointer message per call, six in all.
    QCOMPARE(log.count("The pointer is null!"), 6);
}

// A QCoreApplication is created, which CamsimProcess needs for applicationDirPath and QTest::qWait
// uses to process events.
QTEST_GUILESS_MAIN(TestChannels)
#include "tst_channels.moc"
