// Tamsel --print against a private CUPS server in the test's folder: its default queue writes the job to a file.
// Out of process at two font resolutions and against a queue that fails; in process for the option table.
#include "AppSettings.h"
#include "LabelDocument.h"
#include "LabelRenderer.h"
#include "MainWindow.h"
#include "Placeholder.h"
#include "QRCodeItem.h"
#include "TamselMain.h"
#include "modal_answerer.h"
#include "qr_reader.h"
#include "settings_home.h"
#include "stdout_capture.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QProcess>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

class TestDesignerPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void prints_data();
    void prints();
    void sameLabelAtEveryFontResolution();
    void printsAndNamesItemsOutsidePage();
    void failures_data();
    void failures();
    void options_data();
    void options();
    void printerFoundOnceServiceIsBack(); // last: it stops the server and starts it again

private:
    bool startServer();
    void stopServer();
    bool writeFile(const QString &name, const QByteArray &text);
    int runProgram(const QStringList &arguments, const QString &server, QByteArray *errors,
                   const QByteArray &fontDpi = QByteArray());
    bool lpadmin(const QString &tool, const QStringList &arguments);
    int jobCount();
    // Waits for the printed page and renders it at 150 dpi into page.png; its QR code's text in *code.
    // With KORVANE_GRAB_DIR set, the picture is kept there under the test's name and tag.
    bool printedPage(const QString &size, QImage *page, QByteArray *code, const QString &tag = QString());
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

// Every line of a tool's standard output; empty when it did not finish.
QStringList toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QString pageSize(const QString &pdf)
{
    for (const QString &line : toolOutput("pdfinfo", {pdf})) {
        if (line.startsWith("Page size:"))
            return line.mid(10).trimmed();
    }
    return QString();
}

// The box of a word on the first page, in points, from pdftotext's bounding-box output.
QRectF wordBox(const QString &pdf, const QString &word)
{
    const QRegularExpression pattern("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                     "yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (const QString &line : toolOutput("pdftotext", {"-bbox", pdf, "-"})) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch() && match.captured(5) == word)
            return QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                          QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
    }
    return QRectF();
}

// Counts widgets as they are made: a window would be.
class WidgetCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Create && object->isWidgetType())
            ++count;
        return false;
    }
};

// A tab too: its stops are scaled apart from the text.
const QString kSerial = QStringLiteral("SN\t0123456789-ABCD");

} // namespace

bool TestDesignerPrint::writeFile(const QString &name, const QByteArray &text)
{
    QFile file(m_folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool TestDesignerPrint::lpadmin(const QString &tool, const QStringList &arguments)
{
    QProcess admin;
    admin.setProcessChannelMode(QProcess::ForwardedChannels);
    admin.start(tool, arguments);
    return admin.waitForFinished(60000) && admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0;
}

void TestDesignerPrint::initTestCase()
{
    for (const char *tool : {"cupsd", "lpadmin", "lpstat", "cupsreject", "pdftoppm", "pdfinfo", "pdftotext"}) {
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

    QVERIFY(startServer());

    // This process prints too (the in-process runs): the tools and the print engine find the server by it.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    QVERIFY(lpadmin("lpadmin",
                    {"-p", "Label", "-E", "-v", "file://" + outputPath(), "-P", m_folder.filePath("label.ppd")}));
    QVERIFY(lpadmin("lpadmin", {"-d", "Label"}));
}

void TestDesignerPrint::cleanupTestCase()
{
    stopServer();
}

bool TestDesignerPrint::startServer()
{
    m_cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
    m_cupsd.start(QStandardPaths::findExecutable("cupsd", {"/usr/sbin"}),
                  {"-f", "-c", m_folder.filePath("cupsd.conf"), "-s", m_folder.filePath("cups-files.conf")});
    return m_cupsd.waitForStarted() && QTest::qWaitFor([&] { return QFile::exists(socketPath()); }, 30000);
}

void TestDesignerPrint::stopServer()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(30000))
            m_cupsd.kill();
    }
}

void TestDesignerPrint::init()
{
    QSettings settings("Korvane", "Tamsel");
    settings.clear();
    // Messages in the language that the rows look for.
    settings.setValue("Ui/Language", QLocale(QLocale::English, QLocale::AnyCountry));
    settings.sync();
    QFile::remove(outputPath());
}

int TestDesignerPrint::jobCount()
{
    // Completed jobs stay in the scheduler's history: a job that was sent at all is counted.
    return toolOutput("lpstat", {"-W", "all", "-o", "Label"}).size();
}

int TestDesignerPrint::runProgram(const QStringList &arguments, const QString &server, QByteArray *errors,
                                  const QByteArray &fontDpi)
{
    QProcess tamsel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", server);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (!fontDpi.isEmpty())
        environment.insert("QT_FONT_DPI", fontDpi);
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

bool TestDesignerPrint::printedPage(const QString &size, QImage *page, QByteArray *code, const QString &tag)
{
    // The file queue writes the job some time after the program handed it over.
    if (!QTest::qWaitFor([&] { return QFile::exists(outputPath()) && pageSize(outputPath()) == size; }, 60000)) {
        qWarning("no page of %s in %s", qPrintable(size), qPrintable(outputPath()));
        return false;
    }
    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "150", "-singlefile", outputPath(), m_folder.filePath("page")});
    if (!render.waitForFinished(60000))
        return false;
    *page = QImage(m_folder.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    if (!qEnvironmentVariableIsEmpty("KORVANE_GRAB_DIR"))
        page->save(QString("%1/tamsel-print-%2-%3%4.png")
                       .arg(qEnvironmentVariable("KORVANE_GRAB_DIR"), QTest::currentTestFunction(),
                            QTest::currentDataTag(), tag));
    QString error;
    if (!readQrSymbol(m_folder.filePath("page.png"), code, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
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
    QString document = m_template;
    if (pageMM.isValid()) {
        // The built template is laid out for the default page: a label of its own for this one.
        AppSettings::instance()->setPageSizeMM(pageMM);
        QGraphicsScene scene(labelSceneRect(pageMM));
        auto *qr = new QRCodeItem(QPoint(12, 12), &scene);
        qr->setShear(120, 120);
        document = m_folder.filePath("page.tmz");
        QVERIFY(saveDocument(document, &scene));
    }
    QByteArray errors;
    QCOMPARE(runProgram({"--print", "--config", document, "-c", "ABC123", "-s", "ABC123"}, socketPath(), &errors), 0);
    QImage page;
    QByteArray code;
    QVERIFY(printedPage(size, &page, &code));
    QCOMPARE(code, QByteArray("ABC123"));

    // The template keeps its placeholder (texts are stored as UTF-16, big-endian).
    QFile stored(m_template);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QByteArray placeholder;
    for (const char c : QByteArray("{%code%}"))
        placeholder.append('\0').append(c);
    QVERIFY(stored.readAll().contains(placeholder));
}

// Text is laid out at one resolution whatever the screen's: the same label at 96 and at 144 dpi, the serial whole.
void TestDesignerPrint::sameLabelAtEveryFontResolution()
{
    QList<QImage> pages;
    for (const QByteArray dpi : {"96", "144"}) {
        QFile::remove(outputPath());
        QByteArray errors;
        QCOMPARE(
            runProgram({"--print", "--config", m_template, "-c", "ABC123", "-s", kSerial}, socketPath(), &errors, dpi),
            0);
        QImage page;
        QByteArray code;
        QVERIFY(printedPage("288 x 288 pts", &page, &code, dpi + "dpi"));
        QCOMPARE(code, QByteArray("ABC123"));
        const QRectF serial = wordBox(outputPath(), kSerial.section('\t', 1));
        QVERIFY2(serial.isValid(), dpi.constData());
        QVERIFY2(QRectF(0, 0, 288, 288).contains(serial), dpi.constData());
        pages.append(page);
    }
    QCOMPARE(pages.at(1).size(), pages.at(0).size());
    int differing = 0;
    for (int y = 0; y < pages.at(0).height(); ++y) {
        for (int x = 0; x < pages.at(0).width(); ++x)
            differing += pages.at(0).pixel(x, y) != pages.at(1).pixel(x, y);
    }
    QCOMPARE(differing, 0);
}

// The template laid out for 4 x 4 in on a 4 x 2 in page: printed as asked, and standard error names what was cut.
void TestDesignerPrint::printsAndNamesItemsOutsidePage()
{
    AppSettings::instance()->setPageSizeMM(QSizeF(101.6, 50.8));
    QByteArray errors;
    QCOMPARE(runProgram({"--print", "--config", m_template, "-c", "ABC123"}, socketPath(), &errors), 0);
    QVERIFY2(errors.contains(m_template.toUtf8() + ": these items lie outside the page and are cut: "),
             errors.constData());
    for (const char *item :
         {"the QR code at (64, 24)", "the text \"{%serial%}\" at (60, 196)", "the text \"{%date%}\" at (60, 228)"})
        QVERIFY2(errors.contains(item), errors.constData());
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(outputPath()) && pageSize(outputPath()) == "288 x 144 pts"; },
                            60000));
}

void TestDesignerPrint::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("refusing");
    QTest::addColumn<QString>("message");
    const QString missing = QDir::temp().filePath("tst_designerprint-missing.tmz");
    QTest::newRow("no server") << QStringList{"--print", "--config", "TEMPLATE"} << false << false
                               << "The print service cannot be reached at ";
    QTest::newRow("queue refuses jobs") << QStringList{"--print", "--config", "TEMPLATE"} << true << true
                                        << "refused the job: ";
    QTest::newRow("bad config") << QStringList{"--print", "--config", missing} << true << false
                                << "Failed to open " + QDir::toNativeSeparators(missing);
    QTest::newRow("empty code") << QStringList{"--print", "--config", "TEMPLATE", "--code", ""} << true << false
                                << "has nothing to encode";
}

void TestDesignerPrint::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, server);
    QFETCH(bool, refusing);
    QFETCH(QString, message);
    arguments.replaceInStrings("TEMPLATE", m_template);
    if (refusing)
        QVERIFY(lpadmin("cupsreject", {"Label"}));
    const auto accept = qScopeGuard([&] {
        if (refusing)
            lpadmin("cupsaccept", {"Label"});
    });
    const int jobs = jobCount();
    QByteArray errors;
    const int code = runProgram(arguments, server ? socketPath() : m_folder.filePath("none.sock"), &errors);
    QCOMPARE(code, 1);
    QVERIFY2(errors.contains(message.toUtf8()), errors.constData());
    // Something after the colon: what the scheduler said.
    QVERIFY2(!errors.trimmed().endsWith(':'), errors.constData());
    // The scheduler keeps every job it took in its history: none was sent.
    QCOMPARE(jobCount(), jobs);
}

// In process, as the program's main runs it: --print never builds a window.
void TestDesignerPrint::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("output");
    QTest::newRow("--print --config") << QStringList{"--print", "--config", "TEMPLATE", "-c", "IN-1"} << false << 0
                                      << QByteArray("IN-1") << QString();
    QTest::newRow("--print, stored document")
        << QStringList{"--print", "--code", "IN-2"} << true << 0 << QByteArray("IN-2") << QString();
    QTest::newRow("--print, nothing stored")
        << QStringList{"--print"} << false << 1 << QByteArray() << "There is no label to print";
    QTest::newRow("--print, empty code") << QStringList{"--print", "--config", "TEMPLATE", "-c", ""} << false << 1
                                         << QByteArray() << "has nothing to encode";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << QByteArray() << " 1.0.1.2\n";
    QTest::newRow("unknown option") << QStringList{"--print", "--colour"} << true << 1 << QByteArray()
                                    << "Unknown option 'colour'";
}

void TestDesignerPrint::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, stored);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, code);
    QFETCH(QString, output);
    arguments.replaceInStrings("TEMPLATE", m_template);
    arguments.prepend("Tamsel");
    if (stored)
        AppSettings::instance()->setMostRecentFile(m_template);
    const int jobs = jobCount();
    WidgetCounter widgets;
    qApp->installEventFilter(&widgets);
    StdoutCapture out(STDOUT_FILENO);
    StdoutCapture err(STDERR_FILENO);
    const int result = runTamsel(*qApp, arguments);
    const QString said = QString::fromUtf8(err.text() + out.text());
    qApp->removeEventFilter(&widgets);
    QCOMPARE(result, exitCode);
    QCOMPARE(widgets.count, 0);
    QVERIFY2(said.contains(output), qPrintable(said));
    if (code.isEmpty()) {
        QCOMPARE(jobCount(), jobs);
    } else {
        QImage page;
        QByteArray printed;
        QVERIFY(printedPage("288 x 288 pts", &page, &printed));
        QCOMPARE(printed, code);
    }
}

// A window made while the print service was down prints once it is back, as a new --print would: the default
// printer is looked up again.
void TestDesignerPrint::printerFoundOnceServiceIsBack()
{
    stopServer();
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(socketPath()), 30000);
    MainWindow window;
    Placeholder placeholder;
    placeholder.set("code", "BACK-1");
    window.setPlaceholder(&placeholder);
    window.fileNew();
    auto *qr = new QRCodeItem(QPoint(24, 24), window.scene());
    qr->setShear(200, 200);
    ModalAnswerer answerer;
    QString failure;
    answerer.pressNext(QMessageBox::Ok, &failure);
    QVERIFY(!window.filePrint());
    QVERIFY2(failure.contains("The print service cannot be reached at "), qPrintable(failure));

    QVERIFY(startServer());
    // The queue and the default come back with the server's state.
    QTRY_VERIFY_WITH_TIMEOUT(toolOutput("lpstat", {"-d"}).value(0).endsWith("Label"), 30000);
    answerer.pressNext(QMessageBox::Ok, &failure);
    failure.clear();
    QVERIFY2(window.filePrint(), qPrintable(failure));
    QImage page;
    QByteArray code;
    QVERIFY(printedPage("288 x 288 pts", &page, &code));
    QCOMPARE(code, QByteArray("BACK-1"));
}

QTEST_MAIN(TestDesignerPrint)
#include "tst_designerprint.moc"
