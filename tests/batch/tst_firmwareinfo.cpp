#include "FirmwareInfo.h"
#include "firmware_image.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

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
    QTest::newRow("typical") << makeFirmwareImage(1, 2, 3, "B0412", "IPC-HW-V2") << true << "1.2.3_B0412"
                             << "IPC-HW-V2";
    QTest::newRow("negative numbers") << makeFirmwareImage(-1, 0, 70000, "", "X") << true << "-1.0.70000_"
                                      << "X";
    QTest::newRow("only as long as needed") << makeFirmwareImage(4, 5, 6, "S", "HW", 1568 + 3) << true << "4.5.6_S"
                                            << "HW";
    QTest::newRow("empty file") << QByteArray() << false << ""
                                << "";
    QTest::newRow("shorter than the hardware field") << makeFirmwareImage(1, 2, 3, "S", "HW").left(1568) << false << ""
                                                     << "";
    QByteArray noNul = makeFirmwareImage(1, 2, 3, "S", "HW", 1600);
    noNul.replace(1568, 32, QByteArray(32, 'H'));
    QTest::newRow("hardware without NUL") << noNul << false << ""
                                          << "";
    QTest::newRow("empty hardware") << makeFirmwareImage(1, 2, 3, "S", "") << false << ""
                                    << "";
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
    QByteArray image = makeFirmwareImage(7, 8, 9, "R1", "HW-A", 300000); // longer than the part that is read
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
