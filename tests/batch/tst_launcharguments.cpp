// The command lines of the remote configuration program, the previewer and the label designer, built without a
// window: each value is one argument, exactly as the device record holds it.
#include "LaunchArguments.h"

#include <QTest>

// Each row names one of three builders and fills the same device fields. The expected lists hold
// each argument separately, so a value with spaces must stay a single element.
class TestLaunchArguments : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
};

void TestLaunchArguments::commandLine_data()
{
    QTest::addColumn<QString>("program"); // "config", "previewer" or "label"
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("sessionPort");
    QTest::addColumn<int>("streamPort");
    QTest::addColumn<bool>("mainStream");
    QTest::addColumn<bool>("imageTest");
    QTest::addColumn<QString>("cloudId");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QStringList>("expected");

    // Spaces, both kinds of quote, a backslash, $HOME and a semicolon must all pass through
    // unchanged as one argument, with no quoting or expansion added.
    const QString quoted = QStringLiteral("pa ss \"q\" 'x' \\ $HOME;");
    // The configuration program gets -i address, -u user, -p password, -s sessionPort and -e
    // streamPort.
    QTest::newRow("remote configuration, own ports")
        << "config"
        << "192.0.2.10"
        << "tech"
        << "s3cret" << 8080 << 1690 << false << false << ""
        << "" << QStringList{"-i", "192.0.2.10", "-u", "tech", "-p", "s3cret", "-s", "8080", "-e", "1690"};
    QTest::newRow("remote configuration, default ports, password with spaces and quotes")
        << "config"
        << "10.1.2.3"
        << "ad min" << quoted << 80 << 1680 << false << false << ""
        << "" << QStringList{"-i", "10.1.2.3", "-u", "ad min", "-p", quoted, "-s", "80", "-e", "1680"};
    // An empty user and password still appear as empty arguments after their flags, and the port
    // extremes 65535 and 1 are written in decimal.
    QTest::newRow("remote configuration, empty credentials")
        << "config"
        << "192.0.2.11"
        << ""
        << "" << 65535 << 1 << false << false << ""
        << "" << QStringList{"-i", "192.0.2.11", "-u", "", "-p", "", "-s", "65535", "-e", "1"};
    // For the previewer, -s carries the stream choice, "1" for the sub stream and "0" for the main
    // one, and -t carries sessionPort. streamPort does not appear.
    QTest::newRow("previewer, sub stream")
        << "previewer"
        << "192.0.2.10"
        << "tech"
        << "s3cret" << 8080 << 1690 << false << false << ""
        << "" << QStringList{"-i", "192.0.2.10", "-u", "tech", "-p", "s3cret", "-s", "1", "-t", "8080"};
    QTest::newRow("previewer, main stream, password with spaces and quotes")
        << "previewer"
        << "192.0.2.10"
        << "tech" << quoted << 80 << 1680 << true << false << ""
        << "" << QStringList{"-i", "192.0.2.10", "-u", "tech", "-p", quoted, "-s", "0", "-t", "80"};
    // The image-test flag appends -f after the other arguments.
    QTest::newRow("image test: main stream, full screen")
        << "previewer"
        << "192.0.2.12"
        << "admin"
        << "" << 81 << 1680 << true << true << ""
        << "" << QStringList{"-i", "192.0.2.12", "-u", "admin", "-p", "", "-s", "0", "-t", "81", "-f"};
    // The label designer gets no address, credentials or ports. The cloud ID appears twice, after
    // --code and after --serial, and the template path after --config.
    QTest::newRow("label designer") << "label"
                                    << "192.0.2.10"
                                    << "tech"
                                    << "s3cret" << 80 << 1680 << false << false << "cloud-C1"
                                    << "/home/u/.local/share/Korvane/Bastlane/4x2.tmz"
                                    << QStringList{"--code",   "cloud-C1",
                                                   "--serial", "cloud-C1",
                                                   "--config", "/home/u/.local/share/Korvane/Bastlane/4x2.tmz"};
    // Missing values stay as empty arguments, so every flag keeps its position.
    QTest::newRow("label designer, empty template path and no cloud ID")
        << "label"
        << "192.0.2.11"
        << "tech"
        << "s3cret" << 80 << 1680 << false << false << ""
        << "" << QStringList{"--code", "", "--serial", "", "--config", ""};
    // Spaces in the cloud ID and in the path stay inside one argument each.
    QTest::newRow("label designer, template path with spaces")
        << "label"
        << "192.0.2.10"
        << ""
        << "" << 80 << 1680 << false << false << "C 1"
        << "/tmp/my labels/4x2.tmz"
        << QStringList{"--code", "C 1", "--serial", "C 1", "--config", "/tmp/my labels/4x2.tmz"};
}

// mainStream and imageTest are passed only to the previewer builder, and templateFile only to the
// label builder.
void TestLaunchArguments::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QString, address);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, sessionPort);
    QFETCH(int, streamPort);
    QFETCH(bool, mainStream);
    QFETCH(bool, imageTest);
    QFETCH(QString, cloudId);
    QFETCH(QString, templateFile);
    QFETCH(QStringList, expected);

    DEVICE_INFO device;
    // The address goes through QHostAddress, and each row expects the same dotted text back in the
    // argument list.
    device.ipAddress = QHostAddress(address);
    device.user = user;
    device.password = password;
    device.sessionPort = sessionPort;
    device.streamPort = streamPort;
    device.cloudId = cloudId;
    // Any program value other than "config" or "previewer" is checked as the label designer.
    if (program == QLatin1String("config"))
        QCOMPARE(LaunchArguments::deviceConfig(device), expected);
    else if (program == QLatin1String("previewer"))
        QCOMPARE(LaunchArguments::startPreviewer(device, mainStream, imageTest), expected);
    else
        QCOMPARE(LaunchArguments::labelPrint(device, templateFile), expected);
}

// Runs under a core application; building argument lists needs no window.
QTEST_GUILESS_MAIN(TestLaunchArguments)
#include "tst_launcharguments.moc"
