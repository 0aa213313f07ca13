#include "FirmwareInfo.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// A firmware image of the given size with the header fields at their offsets.
QByteArray makeImage(qint32 a, qint32 b, qint32 c, const QByteArray &suffix, const QByteArray &hardware,
                     int size = 4096)
{
    QByteArray image(size, '\x5a');
    auto put32 = [&](int offset, qint32 v) { qToLittleEndian(v, reinterpret_cast<uchar *>(image.data()) + offset); };
    put32(192, a);
    put32(196, b);
    put32(200, c);
    image.replace(204, suffix.size() + 1, suffix + '\0');
    image.replace(1568, hardware.size() + 1, hardware + '\0');
    return image.left(size);
}

} // namespace

class TestFirmwareInfo : public QObject
{
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void fromFile();
};

void TestFirmwareInfo::header_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("hardware");
    QTest::newRow("typical") << makeImage(1, 2, 3, "B0412", "IPC-HW-V2") << true << "1.2.3_B0412" << "IPC-HW-V2";
    QTest::newRow("negative numbers") << makeImage(-1, 0, 70000, "", "X") << true << "-1.0.70000_" << "X";
    QTest::newRow("only as long as needed")
        << makeImage(4, 5, 6, "S", "HW", 1568 + 3) << true << "4.5.6_S" << "HW";
    QTest::newRow("empty file") << QByteArray() << false << "" << "";
    QTest::newRow("shorter than the hardware field") << makeImage(1, 2, 3, "S", "HW").left(1568) << false << ""
                                                     << "";
    QByteArray noNul = makeImage(1, 2, 3, "S", "HW", 1600);
    noNul.replace(1568, 32, QByteArray(32, 'H'));
    QTest::newRow("hardware without NUL") << noNul << false << "" << "";
    QTest::newRow("empty hardware") << makeImage(1, 2, 3, "S", "") << false << "" << "";
}

void TestFirmwareInfo::header()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, ok);
    QFETCH(QString, version);
    QFETCH(QString, hardware);
    FirmwareInfo info;
    QString error;
    QCOMPARE(parseFirmwareHeader(image, &info, &error), ok);
    QCOMPARE(info.version, version);
    QCOMPARE(info.hardware, hardware);
    QCOMPARE(error.isEmpty(), ok);
}

void TestFirmwareInfo::fromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("image.ROM");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray image = makeImage(7, 8, 9, "R1", "HW-A", 300000); // longer than the part that is read
    file.write(image);
    file.close();
    FirmwareInfo info;
    QString error;
    QVERIFY(readFirmwareInfo(path, &info, &error));
    QCOMPARE(info.version, QString("7.8.9_R1"));
    QCOMPARE(info.hardware, QString("HW-A"));

    QVERIFY(!readFirmwareInfo(dir.filePath("missing.rom"), &info, &error));
    QVERIFY(error.contains("missing.rom"));
    QVERIFY(info.hardware.isEmpty());
}

QTEST_GUILESS_MAIN(TestFirmwareInfo)
#include "tst_firmwareinfo.moc"
