// Tamsel --print against a private CUPS server in the test's folder: its default queue writes the job to a file.
#include "AppSettings.h"
#include "qr_reader.h"
#include "settings_home.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <signal.h>

class TestDesignerPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void prints_data();
    void prints();
    void failures_data();
    void failures();

private:
    bool writeFile(const QString &name, const QByteArray &text);
    int runTamsel(const QStringList &arguments, const QString &server, QByteArray *errors);
    QString outputPath() const { return m_folder.filePath("out/label.pdf"); }
    QString socketPath() const { return m_folder.filePath("cups.sock"); }

    QTemporaryDir m_folder;
    QProcess m_cupsd;
    QString m_tamsel;
    QString m_template;
};

namespace {

// A file queue needs a filter in its chain to write anything; pdftopdf keeps the page size asked for.
const char LabelPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LABEL.PPD"
*Manufacturer: "Korvane"
*Product: "(Label)"
*ModelName: "Label PDF"
*ShortNickName: "Label PDF"
*NickName: "Label PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-pdf 0 -"
*HWMargins: 0 0 0 0
*VariablePaperSize: True
*MaxMediaWidth: 10000
*MaxMediaHeight: 10000
*NonUIOrderDependency: 100 AnySetup *CustomPageSize
*CustomPageSize True: "pop pop pop <</PageSize [5 -2 roll]>>setpagedevice"
*ParamCustomPageSize Width: 1 points 1 10000
*ParamCustomPageSize Height: 2 points 1 10000
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0
*OpenUI *PageSize: PickOne
*DefaultPageSize: Label
*PageSize Label: "<</PageSize[288 288]>>setpagedevice"
*CloseUI: *PageSize
*DefaultPageRegion: Label
*DefaultImageableArea: Label
*ImageableArea Label: "0 0 288 288"
*DefaultPaperDimension: Label
*PaperDimension Label: "288 288"
)ppd";

QString pageSize(const QString &pdf)
{
    QProcess info;
    info.start("pdfinfo", {pdf});
    if (!info.waitForFinished(60000))
        return QString();
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("Page size:"))
            return line.mid(10).trimmed();
    }
    return QString();
}

} // namespace

bool TestDesignerPrint::writeFile(const QString &name, const QByteArray &text)
{
    QFile file(m_folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

void TestDesignerPrint::initTestCase()
{
    for (const char *tool : {"cupsd", "lpadmin", "pdftoppm", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(tool, {"/usr/sbin", "/usr/bin"}).isEmpty())
            QSKIP(qPrintable(QString("%1 is missing (cups, poppler-utils)").arg(tool)));
    }
    if (getuid() != 0)
        QSKIP("cupsd needs root to drop to its own user");
    QVERIFY(m_folder.isValid());
    isolateSettings(m_folder.filePath("home"));
    m_tamsel = qEnvironmentVariable("KORVANE_BIN_DIR") + "/Tamsel";
    m_template = qEnvironmentVariable("KORVANE_BIN_DIR") + "/4x2.tmz";
    QVERIFY(QFile::exists(m_tamsel));
    QVERIFY(QFile::exists(m_template));

    // cupsd's filters run as its own user: they must reach the folder and write the output.
    const QDir dir(m_folder.path());
    for (const char *sub : {"spool", "tmp", "state", "cache", "out"})
        QVERIFY(dir.mkpath(sub));
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char *sub : {"tmp", "out"})
        QVERIFY(QFile::setPermissions(dir.filePath(sub), QFileDevice::Permissions(0x7777)));
    const QString root = m_folder.path();
    QVERIFY(writeFile("cupsd.conf", QString("Listen %1\nBrowsing Off\nWebInterface No\nLogLevel warn\n"
                                            "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                            "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n"
                                            "</Location>\n")
                                        .arg(socketPath())
                                        .toUtf8()));
    QVERIFY(writeFile("cups-files.conf",
                      QString("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nStateDir %1/state\n"
                              "CacheDir %1/cache\nErrorLog %1/error_log\nAccessLog %1/access_log\n"
                              "PageLog %1/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n")
                          .arg(root)
                          .toUtf8()));
    QVERIFY(writeFile("label.ppd", LabelPpd));

    m_cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
    m_cupsd.start(QStandardPaths::findExecutable("cupsd", {"/usr/sbin"}),
                  {"-f", "-c", m_folder.filePath("cupsd.conf"), "-s", m_folder.filePath("cups-files.conf")});
    QVERIFY(m_cupsd.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socketPath()), 30000);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", socketPath());
    QProcess admin;
    admin.setProcessEnvironment(environment);
    admin.start("lpadmin", {"-p", "Label", "-E", "-v", "file://" + outputPath(), "-P", m_folder.filePath("label.ppd")});
    QVERIFY(admin.waitForFinished(60000));
    QCOMPARE(admin.exitCode(), 0);
    admin.start("lpadmin", {"-d", "Label"});
    QVERIFY(admin.waitForFinished(60000));
    QCOMPARE(admin.exitCode(), 0);
}

void TestDesignerPrint::cleanupTestCase()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(30000))
            m_cupsd.kill();
    }
}

void TestDesignerPrint::init()
{
    QSettings("Korvane", "Tamsel").clear();
    QFile::remove(outputPath());
}

int TestDesignerPrint::runTamsel(const QStringList &arguments, const QString &server, QByteArray *errors)
{
    QProcess tamsel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", server);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    tamsel.setProcessEnvironment(environment);
    tamsel.start(m_tamsel, arguments);
    if (!tamsel.waitForFinished(120000)) {
        tamsel.kill();
        tamsel.waitForFinished();
        return -1;
    }
    *errors = tamsel.readAllStandardError();
    return tamsel.exitStatus() == QProcess::NormalExit ? tamsel.exitCode() : -1;
}

void TestDesignerPrint::prints_data()
{
    QTest::addColumn<QSizeF>("pageMM");
    QTest::addColumn<QString>("size");
    QTest::newRow("default") << QSizeF() << "288 x 288 pts";
    QTest::newRow("4 x 2 in") << QSizeF(101.6, 50.8) << "288 x 144 pts";
}

void TestDesignerPrint::prints()
{
    QFETCH(QSizeF, pageMM);
    QFETCH(QString, size);
    if (pageMM.isValid())
        AppSettings::instance()->setPageSizeMM(pageMM);
    QByteArray errors;
    QCOMPARE(runTamsel({"--print", "--config", m_template, "-c", "ABC123", "-s", "ABC123"}, socketPath(), &errors), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(outputPath()) && pageSize(outputPath()) == size, 60000);

    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "150", "-singlefile", outputPath(), m_folder.filePath("page")});
    QVERIFY(render.waitForFinished(60000));
    QByteArray text;
    QString error;
    QVERIFY2(readQrSymbol(m_folder.filePath("page.png"), &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("ABC123"));

    // The template keeps its placeholder (texts are stored as UTF-16, big-endian).
    QFile document(m_template);
    QVERIFY(document.open(QIODevice::ReadOnly));
    QByteArray placeholder;
    for (const char c : QByteArray("{%code%}"))
        placeholder.append('\0').append(c);
    QVERIFY(document.readAll().contains(placeholder));
}

void TestDesignerPrint::failures_data()
{
    QTest::addColumn<bool>("badConfig");
    QTest::newRow("no server") << false;
    QTest::newRow("bad config") << true;
}

void TestDesignerPrint::failures()
{
    QFETCH(bool, badConfig);
    const QString config = badConfig ? m_folder.filePath("missing.tmz") : m_template;
    const QString server = badConfig ? socketPath() : m_folder.filePath("none.sock");
    QByteArray errors;
    const int code = runTamsel({"--print", "--config", config, "-c", "ABC123"}, server, &errors);
    QVERIFY(code > 0);
    QVERIFY(!errors.trimmed().isEmpty());
    QTest::qWait(2000);
    QVERIFY(!QFile::exists(outputPath()));
}

QTEST_GUILESS_MAIN(TestDesignerPrint)
#include "tst_designerprint.moc"
