/*
 * Checks how a firmware image's header becomes a version string and a hardware name, and how a
 * hardware mismatch is worded. Images come from makeFirmwareImage. They are parsed in memory by
 * parseFirmwareHeader or written to a temporary file for readFirmwareInfo, and
 * hardwareMismatchDetail then works on a parsed FirmwareInfo. Each parse reports failure through
 * its return value and an error string, which is expected to be empty exactly when it succeeds.
 */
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
    void mismatchDetail_data();
    void mismatchDetail();
};

void TestFirmwareInfo::header_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("hardware");
    // The version is built as major.minor.patch_build, so 1, 2, 3 and "B0412" give "1.2.3_B0412".
    QTest::newRow("typical") << makeFirmwareImage(1, 2, 3, "B0412", "IPC-HW-V2") << true << "1.2.3_B0412"
                             << "IPC-HW-V2";
    // Numbers keep their sign and full size, and an empty build still leaves the underscore:
    // "-1.0.70000_".
    QTest::newRow("negative numbers") << makeFirmwareImage(-1, 0, 70000, "", "X") << true << "-1.0.70000_"
                                      << "X";
    // The last argument sets the image length. 1568 + 3 leaves three bytes after offset 1568 for
    // "HW" and one NUL, and the row expects that to parse.
    QTest::newRow("only as long as needed") << makeFirmwareImage(4, 5, 6, "S", "HW", 1568 + 3) << true << "4.5.6_S"
                                            << "HW";
    // On every failing row the version and hardware must stay empty and an error must be given.
    QTest::newRow("empty file") << QByteArray() << false << ""
                                << "";
    QTest::newRow("shorter than the hardware field") << makeFirmwareImage(1, 2, 3, "S", "HW").left(1568) << false << ""
                                                     << "";
    QByteArray noNul = makeFirmwareImage(1, 2, 3, "S", "HW", 1600);
    // Fills 32 bytes from offset 1568 with 'H', leaving no NUL anywhere in that span.
    noNul.replace(1568, 32, QByteArray(32, 'H'));
    QTest::newRow("hardware without NUL") << noNul << false << ""
                                          << "";
    // An empty hardware name is refused even though the rest of the header is valid.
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
    // Success and an empty error must go together, so every failure has to explain itself.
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

    // The same info that just held "HW-A" is reused. Its empty hardware afterwards shows that a
    // failed read clears earlier values instead of leaving them.
    QVERIFY(!readFirmwareInfo(dir.filePath("missing.rom"), &info, &error));
    // The error must name the file that could not be read.
    QVERIFY(error.contains("missing.rom"));
    QVERIFY(info.hardware.isEmpty());
}

void TestFirmwareInfo::mismatchDetail_data()
{
    QTest::addColumn<QByteArray>("hardware"); // the image's field, as bytes
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("detail");

    QTest::newRow("another hardware") << QByteArray("IPC-HW-V3") << "IPC-HW-V2"
                                      << "The file is for hardware \"IPC-HW-V3\"; the camera's is \"IPC-HW-V2\".";
    // Bytes that are not text must read as no hardware name at all, though the header itself still
    // parses.
    QTest::newRow("not text: not a firmware image")
        << QByteArray("\x89PNG\r\n\x1a") << "IPC-HW-V2"
        << "The file names no hardware version; the camera's is \"IPC-HW-V2\".";
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\xfd") << "HW"
                               << "The file names no hardware version; the camera's is \"HW\".";
    QTest::newRow("the camera reports none") << QByteArray("HW-A") << ""
                                             << "The file is for hardware \"HW-A\"; the camera reports none.";
    // Names over 40 characters are cut to 40 and followed by "...", so 60 'Q's show as 40 of them
    // plus the ellipsis.
    QTest::newRow("a long name is cut") << QByteArray(60, 'Q') << "HW"
                                        << "The file is for hardware \"" + QString(40, 'Q') +
                                               "...\"; the camera's is \"HW\".";
    // UTF-8 names pass through unchanged, so the expected text is built with fromUtf8 as well.
    QTest::newRow("Chinese name") << QByteArray("摄像机-2") << "HW"
                                  << QString::fromUtf8(
                                         "The file is for hardware \"摄像机-2\"; the camera's is \"HW\".");
}

void TestFirmwareInfo::mismatchDetail()
{
    QFETCH(QByteArray, hardware);
    QFETCH(QString, camera);
    QFETCH(QString, detail);
    FirmwareInfo info;
    QString error;
    // Parsing must succeed on every row, non-text ones included; otherwise the parse error is
    // printed.
    QVERIFY2(parseFirmwareHeader(makeFirmwareImage(1, 2, 3, "S", hardware), &info, &error), qPrintable(error));
    QCOMPARE(hardwareMismatchDetail(info, camera), detail);
}

// Runs under a core application, since nothing here needs a window.
QTEST_GUILESS_MAIN(TestFirmwareInfo)
#include "tst_firmwareinfo.moc"
