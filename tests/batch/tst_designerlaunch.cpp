// The batch program's "Label Printing" action starts the real label designer, which sits beside this test, with
// the checked camera's cloud ID and the template copied on an earlier run; closing the window ends the designer
// through the designer's own close. Runs inside tests/netns/run.sh only (the window searches at once).
#include "AppSettings.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "MainWindow.h"
#include "camsim_process.h"
#include "modal_answerer.h"
#include "settings_home.h"

#include <QFile>
#include <QJsonArray>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

class TestDesignerLaunch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void labelActionStartsTheDesigner();
    void closingEndsTheDesignerByItsClose();

private:
    // A top-level window of the designer (its X class names the program) on the virtual display.
    bool designerWindowShown() const;

    QTemporaryDir m_home;
    CamsimProcess m_camsim;
    std::unique_ptr<MainWindow> m_window;
    QProcess m_display;
    QString m_displayName; // ":<n>", the number Xvfb chose
    QString m_template;    // the per-user copy of the label template
};

void TestDesignerLaunch::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("builds the main window, which searches the network: runs only inside tests/netns/run.sh");
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + "/Tamsel").isExecutable());
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    // Fresh settings beside the template that an earlier run copied.
    m_template = m_home.filePath("data/Korvane/Bastlane/4x2.tmz");
    QVERIFY(QDir().mkpath(QFileInfo(m_template).path()));
    QVERIFY(QFile::copy(qEnvironmentVariable("KORVANE_BIN_DIR") + "/4x2.tmz", m_template));
    AppSettings::instance()->setSearchTimeout(1);
    const QJsonObject camera{{"id", "L1"}, {"address", "192.0.2.20"}, {"uuid", "cloud-L1"}};
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(QJsonObject{{"identities", QJsonArray{camera}}}, &error),
             qPrintable(error));
    m_window = std::make_unique<MainWindow>();
    m_window->show();

    // The designer shows itself on a virtual display of its own when there is one to be had, for a screenshot.
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (!xvfb.isEmpty()) {
        // Xvfb takes a free display number and writes it when it accepts connections: a fixed number could be
        // taken, or its socket left over, when suites run side by side.
        // Without -noreset the server resets when its last client leaves (the window check below is one), and a
        // designer connecting just then is refused.
        m_display.start(xvfb, {"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (m_display.waitForStarted()) {
            QTRY_VERIFY_WITH_TIMEOUT(m_display.canReadLine() || m_display.state() != QProcess::Running, 30000);
            m_displayName = QLatin1Char(':') + QString::fromLatin1(m_display.readLine().trimmed());
            QVERIFY2(m_displayName.size() > 1, m_display.readAllStandardError().constData());
            qputenv("DISPLAY", m_displayName.toLatin1());
            qputenv("QT_QPA_PLATFORM", "xcb");
            // Qt's X platform plugin brings libraries the sanitizer runs cannot fix (as in tests/xvfb.sh).
            if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
                qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":suppressions=" + qgetenv("KORVANE_SOURCE_DIR") +
                                            "/tests/asan.supp");
        }
    }
}

void TestDesignerLaunch::cleanupTestCase()
{
    if (m_window) {
        for (QProcess *process : m_window->findChildren<QProcess *>()) {
            process->terminate();
            process->waitForFinished(30000);
        }
    }
    m_window.reset();
    m_camsim.stop();
    if (m_display.state() != QProcess::NotRunning) {
        m_display.terminate();
        m_display.waitForFinished(30000);
    }
}

bool TestDesignerLaunch::designerWindowShown() const
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {"-display", m_displayName, "-root", "-tree"});
    return tree.waitForFinished(30000) && tree.readAllStandardOutput().contains("(\"Tamsel\" \"Tamsel\")");
}

void TestDesignerLaunch::labelActionStartsTheDesigner()
{
    DeviceTableModel *model = m_window->deviceModel();
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() == 1 && !m_window->isBusy(), 60000);
    model->item(0, 0)->setCheckState(Qt::Checked);
    auto *button = m_window->findChild<QPushButton *>("labelPrintingPushButton");
    QTRY_VERIFY(button->isEnabled());
    button->click();

    // The window deletes the process object once the designer has ended.
    QPointer<QProcess> designer;
    QTRY_VERIFY_WITH_TIMEOUT((designer = m_window->findChild<QProcess *>()) != nullptr, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(designer->processId() > 0, 30000);
    QFile cmdline(QString("/proc/%1/cmdline").arg(designer->processId()));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    QVERIFY(arguments.value(0).endsWith("/Tamsel"));
    QCOMPARE(arguments.mid(1, 6), (QList<QByteArray>{"--code", "cloud-L1", "--serial", "cloud-L1", "--config",
                                                     QFile::encodeName(m_template)}));
    // The real designer keeps running with its window; a refused start would have ended it.
    if (m_display.state() == QProcess::Running) {
        QTRY_VERIFY_WITH_TIMEOUT(designerWindowShown() || !designer || designer->state() != QProcess::Running, 60000);
        QVERIFY(designerWindowShown());
        // It opened the template.
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), {"-display", m_displayName, "-root", "-tree"});
        QVERIFY(tree.waitForFinished(30000));
        QVERIFY(tree.readAllStandardOutput().contains("(4x2.tmz)\""));
    } else {
        QVERIFY(designer && !designer->waitForFinished(3000)); // without a display only its end can be watched for
    }
    QVERIFY(designer);
    QCOMPARE(designer->state(), QProcess::Running);
    if (m_display.state() == QProcess::Running && !QStandardPaths::findExecutable("import").isEmpty()) {
        const QString shot = QDir(QDir::tempPath()).filePath("tamsel-from-batch.png");
        QProcess grab;
        grab.start("import", {"-display", m_displayName, "-window", "root", shot});
        QVERIFY(grab.waitForFinished(60000));
        qInfo("screenshot: %s", qPrintable(shot));
    }
}

void TestDesignerLaunch::closingEndsTheDesignerByItsClose()
{
    QProcess *designer = m_window->findChild<QProcess *>();
    QVERIFY(designer);
    qRegisterMetaType<QProcess::ExitStatus>();
    QSignalSpy ended(designer, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    ModalAnswerer answerer;
    QString question;
    answerer.pressNext(QMessageBox::Yes, &question);
    QVERIFY(!m_window->close());
    QVERIFY2(question.contains(QLatin1String("still open: Tamsel.")), qPrintable(question));
    // Nothing was changed in the designer: it closes without a question, by its own close, and the window follows.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 60000);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().value(1).value<QProcess::ExitStatus>(), QProcess::NormalExit);
    QCOMPARE(ended.first().value(0).toInt(), 0);
    QCOMPARE(QSettings("Korvane", "Tamsel").value("Ui/MostRecentFile").toString(), m_template);
}

QTEST_MAIN(TestDesignerLaunch)
#include "tst_designerlaunch.moc"
