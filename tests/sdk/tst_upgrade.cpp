/*
 * Drives NETSDK_UpgradeFirmware end to end against a simulated camera run by CamsimProcess,
 * recording every percent the SDK passes to the progress callback. Each upgrade row sets the SDK's
 * progress wait through channel_set_limits and puts upgrade faults into the camera's identity. It
 * writes a generated image to a temporary file and runs the upgrade. It then compares the return
 * value, the recorded percents, the captured stdout log and the events camsim reports: the image's
 * length and MD5, then done and away, or failed. The remaining slots check files the SDK refuses,
 * null arguments and an address where nothing listens.
 */
#include "camsim_process.h"
#include "sdk/channel_limits.h"
#include "sdk/netsdk.h"
#include "stdout_capture.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTest>

#include <cstring>

namespace {

// Shared by the identity given to camsim and by onProgress, which ignores callbacks that name any
// other address.
const QByteArray cameraAddress = CamsimProcess::loopbackAddress(81).toLatin1();

struct Progress {
    std::vector<int> seen;
    int cancelAt = 1000; // the first percent at or above this cancels
    // Returned by the callback once cancelAt is reached; upgrade() sets it to 5 and expects 5 back
    // as the SDK's result.
    int cancelValue = 0;
};

// Returns -99 for a foreign address without recording the percent, so a wrong address also shows
// up as a mismatch in the seen list.
int onProgress(int percent, const char *address, void *user)
{
    auto *progress = static_cast<Progress *>(user);
    if (cameraAddress != address)
        return -99;
    progress->seen.push_back(percent);
    // With cancelAt 30 and steps of 10, the percents 0, 10 and 20 return 0 and 30 returns
    // cancelValue, which gives steps(0, 30).
    return percent >= progress->cancelAt ? progress->cancelValue : 0;
}

// An image whose header carries version 1.2.3_B0412; the rest is a byte pattern.
QByteArray makeImage(int size)
{
    std::string image(size_t(size), '\0');
    // Byte i is (i * 131) >> 3 truncated to a char; for example, i = 1 gives 16.
    for (int i = 0; i < size; ++i)
        image[size_t(i)] = char((unsigned(i) * 131u) >> 3);
    // Images shorter than 1568 bytes get no header fields, so the empty and small rows carry no
    // version.
    if (size >= 1568) {
        const char fields[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'B', '0', '4', '1', '2', '\0'};
        // Copies all 18 bytes of fields, including the trailing NUL, to offset 192.
        image.replace(192, sizeof fields, fields, sizeof fields);
    }
    return QByteArray::fromStdString(image);
}

// Every tenth percent from 'from' to 'to' inclusive; for example, steps(0, 30) is {0, 10, 20, 30}.
// This matches the step of 10 that startCamera gives camsim.
std::vector<int> steps(int from, int to)
{
    std::vector<int> out;
    for (int p = from; p <= to; p += 10)
        out.push_back(p);
    return out;
}

} // namespace

// Lets addColumn and QFETCH carry std::vector<int>.
Q_DECLARE_METATYPE(std::vector<int>)

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void upgrade_data();
    void upgrade();
    void refusedFile_data();
    void refusedFile();
    void nullArguments();
    void noCamera();

private:
    bool startCamera(const QJsonObject &faults);
    int runUpgrade(const QString &path, Progress *progress);
    bool waitEvent(const QString &what, QJsonObject *event = nullptr, const QString &channel = "upgrade");

    std::unique_ptr<CamsimProcess> m_camsim;
    QTemporaryDir m_dir;
};

void TestUpgrade::init()
{
    // A fresh camsim for every test function and data row, so events from one run are never waited
    // on in the next.
    m_camsim = std::make_unique<CamsimProcess>();
}

void TestUpgrade::cleanup()
{
    m_camsim.reset();
    // Restores default limits, because upgrade() narrows upgradeProgressWaitMs to 1000 for the
    // silent row.
    netsdk::channel_set_limits(netsdk::ChannelLimits());
}

bool TestUpgrade::startCamera(const QJsonObject &faults)
{
    QString error;
    // The old firmware version differs from the image's version, so a done event carrying
    // 1.2.3_B0412 shows the image was taken. The faults sit under "upgrade".
    const QJsonObject identity{{"id", "C1"},
                               {"address", QString::fromLatin1(cameraAddress)},
                               {"ports", QJsonObject{{"http", 18081}, {"stream", 18082}}},
                               {"firmwareVersion", "0.0.1_OLD"},
                               {"awayMs", 60000},
                               {"params", QJsonObject{{"upgrade", QJsonObject{{"paceMs", 10}, {"step", 10}}}}},
                               {"faults", QJsonObject{{"upgrade", faults}}}};
    if (!m_camsim->start(QJsonObject{{"identities", QJsonArray{identity}}}, &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

int TestUpgrade::runUpgrade(const QString &path, Progress *progress)
{
    // The temporary QByteArray from toLocal8Bit lives until the end of the full expression, so its
    // constData stays valid for the whole call.
    return NETSDK_UpgradeFirmware(cameraAddress.constData(), path.toLocal8Bit().constData(), onProgress, progress);
}

bool TestUpgrade::waitEvent(const QString &what, QJsonObject *event, const QString &channel)
{
    // Waits up to 20 s for an event matching channel, name and camera id C1.
    return m_camsim->events().waitFor({channel, what, "C1"}, 20000, event);
}

void TestUpgrade::upgrade_data()
{
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<int>("result");
    QTest::addColumn<std::vector<int>>("progress");
    QTest::addColumn<bool>("upgraded"); // the camera took the image's version and rebooted
    QTest::addColumn<int>("progressWaitMs");

    QTest::newRow("16 MiB image") << 16 * 1024 * 1024 << QJsonObject() << 1000 << 0 << steps(0, 100) << true << 20000;
    QTest::newRow("empty image sends the head alone")
        << 0 << QJsonObject() << 1000 << 0 << steps(0, 100) << false << 20000;
    QTest::newRow("cancelling callback's value is the result")
        << 4096 << QJsonObject() << 30 << 5 << steps(0, 30) << false << 20000;
    // The camera closes before reporting 50, so the SDK sees 0 to 40 and returns -1.
    QTest::newRow("camera closes at 50 percent")
        << 4096 << QJsonObject{{"closeAt", 50}} << 1000 << -1 << steps(0, 40) << false << 20000;
    // With a 1000 ms progress wait, the SDK gives up on the silent camera after about a second
    // rather than 20.
    QTest::newRow("camera falls silent at 50 percent")
        << 4096 << QJsonObject{{"silentAt", 50}} << 1000 << -1 << steps(0, 40) << false << 1000;
    QTest::newRow("split progress messages are read whole")
        << 4096 << QJsonObject{{"splitMs", 40}} << 1000 << 0 << steps(0, 100) << true << 20000;
    // The camera's own failure report is not recognised: anything at or above 100 ends the upgrade.
    QTest::newRow("camera reports 101") << 4096 << QJsonObject{{"finalPercent", 101}} << 1000 << 0 << [] {
        auto s = steps(0, 90);
        s.push_back(101);
        return s;
    }() << false << 20000;
}

void TestUpgrade::upgrade()
{
    QFETCH(int, imageSize);
    QFETCH(QJsonObject, faults);
    QFETCH(int, cancelAt);
    QFETCH(int, result);
    QFETCH(std::vector<int>, progress);
    QFETCH(bool, upgraded);
    QFETCH(int, progressWaitMs);
    netsdk::ChannelLimits limits;
    limits.upgradeProgressWaitMs = progressWaitMs;
    // Set before the camera starts and before the SDK call reads it.
    netsdk::channel_set_limits(limits);
    QVERIFY(startCamera(faults));

    const QByteArray image = makeImage(imageSize);
    QFile file(m_dir.filePath("image.rom"));
    // The write must succeed in full before the SDK opens the file.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(image) == image.size());
    file.close();

    Progress seen;
    seen.cancelAt = cancelAt;
    seen.cancelValue = 5;
    StdoutCapture capture;
    const int got = runUpgrade(file.fileName(), &seen);
    const QByteArray log = capture.text();
    QCOMPARE(got, result);
    QCOMPARE(seen.seen, progress);
    // The cancel message must appear exactly when the row cancels, that is when cancelAt is below
    // the 1000 default.
    QCOMPARE(log.contains("User cancel upgrade"), cancelAt < 1000);

    QJsonObject arrived;
    // Every row, including cancelled and lost ones, expects camsim to have received the image with
    // matching length and MD5; the empty row expects length 0.
    QVERIFY(waitEvent("image", &arrived));
    QCOMPARE(arrived.value("length").toDouble(), double(imageSize));
    QCOMPARE(arrived.value("md5").toString(),
             QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex()));
    if (upgraded) {
        QJsonObject done;
        QVERIFY(waitEvent("done", &done));
        QCOMPARE(done.value("version").toString(), QString("1.2.3_B0412"));
        QJsonObject away;
        QVERIFY(waitEvent("away", &away, "state"));
        QCOMPARE(away.value("reason").toString(), QString("upgrade"));
    } else if (result == 0) {
        QVERIFY(waitEvent("failed"));
    }
}

void TestUpgrade::refusedFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << "missing.rom";
    QTest::newRow("directory") << ".";
    QTest::newRow("character device") << "/dev/zero";
}

void TestUpgrade::refusedFile()
{
    QFETCH(QString, path);
    QVERIFY(startCamera(QJsonObject()));
    // Absolute paths are used as they are; the others resolve inside the temporary folder, where
    // missing.rom does not exist and "." is the folder itself.
    const QString full = path.startsWith('/') ? path : m_dir.filePath(path);
    Progress seen;
    StdoutCapture capture;
    const int got = runUpgrade(full, &seen);
    const QByteArray log = capture.text();
    QCOMPARE(got, -1);
    QVERIFY(log.startsWith("[_UPGRADE_SendFirmwareFile]-"));
    QVERIFY(seen.seen.empty());
    // Zero upgrade events means the file was rejected before any connection to the camera.
    QCOMPARE(m_camsim->events().count({"upgrade", "", "C1"}), 0); // no connection was opened
}

void TestUpgrade::nullArguments()
{
    Progress seen;
    StdoutCapture capture;
    // Each call nulls just one of address, path and callback, and each must fail and log once,
    // giving a count of 3.
    const int results[] = {NETSDK_UpgradeFirmware(nullptr, "x.rom", onProgress, &seen),
                           NETSDK_UpgradeFirmware(cameraAddress.constData(), nullptr, onProgress, &seen),
                           NETSDK_UpgradeFirmware(cameraAddress.constData(), "x.rom", nullptr, &seen)};
    const QByteArray log = capture.text();
    for (int result : results)
        QCOMPARE(result, -1);
    QCOMPARE(log.count("The pointer is null!"), 3);
}

void TestUpgrade::noCamera()
{
    // Nothing listens on this address: the connect is refused at once.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("abc");
    file.close();
    Progress seen;
    StdoutCapture capture;
    // No camsim identity exists at loopback address 254.
    const int got = NETSDK_UpgradeFirmware(CamsimProcess::loopbackAddress(254).toLatin1().constData(),
                                           file.fileName().toLocal8Bit().constData(), onProgress, &seen);
    const QByteArray log = capture.text();
    QCOMPARE(got, -1);
    // This log prefix marks failure in the connect stage, in contrast to the send stage checked in
    // refusedFile.
    QVERIFY(log.startsWith("[CLIENT_UPGRADE_Firmware]-"));
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
