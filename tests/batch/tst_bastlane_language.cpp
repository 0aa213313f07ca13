// The batch program's window in each language of its options, with the catalogues of the build in the translations
// folder beside this test (as beside the program), against camsim inside the namespace pair of tests/netns/run.sh:
// the window searches as soon as it runs. A picture of the window in each language is saved to look at
// (bastlane_<language>.png in the working folder).
#include "AppSettings.h"
#include "DeviceTableModel.h"
#include "MainWindow.h"
#include "camsim_process.h"
#include "settings_home.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>

class TestBastlaneLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowFollowsTheOption_data();
    void windowFollowsTheOption();

private:
    QTemporaryDir m_home;
    CamsimProcess m_camsim;
};

void TestBastlaneLanguage::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("builds the main window, which searches the network: runs only inside tests/netns/run.sh");
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QVERIFY2(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/translations/Bastlane_zh_CN.qm"),
             "the build links the translations folder beside this test");
    AppSettings::instance()->setSearchTimeout(1);
    const QJsonObject camera{{"id", "T1"}, {"address", "192.0.2.10"}, {"uuid", "cloud-T1"}};
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(QJsonObject{{"identities", QJsonArray{camera}}}, &error),
             qPrintable(error));
}

void TestBastlaneLanguage::windowFollowsTheOption_data()
{
    QTest::addColumn<QLocale>("language");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<QString>("addressHeader");
    QTest::addColumn<QString>("status");
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::AnyCountry) << QStringLiteral("刷新")
                           << QStringLiteral("IP 地址") << QStringLiteral("可访问");
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::AnyCountry) << QStringLiteral("Refresh")
                        << QStringLiteral("IP Address") << QStringLiteral("Accessible");
}

void TestBastlaneLanguage::windowFollowsTheOption()
{
    QFETCH(QLocale, language);
    QFETCH(QString, refresh);
    QFETCH(QString, addressHeader);
    QFETCH(QString, status);
    AppSettings::instance()->setLanguage(language);
    // The program installs its translators once at its start; each row is such a start.
    qDeleteAll(qApp->findChildren<QTranslator *>());
    AppSettings::instance()->installTranslators();

    auto window = std::make_unique<MainWindow>();
    window->show();
    DeviceTableModel *model = window->deviceModel();
    // One row, and the accessibility test that follows the search has ended.
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() == 1 && !window->isBusy() &&
                                 model->item(0, DeviceTableModel::StatusColumn)->text() == status,
                             60000);
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("searchPushButton"))->text(), refresh);
    QCOMPARE(model->horizontalHeaderItem(0)->text(), addressHeader);

    const QString picture = QStringLiteral("bastlane_%1.png").arg(QTest::currentDataTag());
    QVERIFY(window->grab().save(picture));
    qInfo("window saved to %s", qPrintable(QFileInfo(picture).absoluteFilePath()));
    window->close();
}

QTEST_MAIN(TestBastlaneLanguage)
#include "tst_bastlane_language.moc"
