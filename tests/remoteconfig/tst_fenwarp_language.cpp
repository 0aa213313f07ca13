// The program's start-up in-process, in each language that the batch program stores, with the catalogues of the
// build in the translations folder beside this test (as beside the program): the usage hint, and the dialog after
// a login against camsim on loopback, show the language's texts.
#include "FenwarpMain.h"
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "common/Language.h"
#include "modal_answerer.h"
#include "settings_home.h"
#include "single_instance_test.h"

#include <QGroupBox>
#include <QJsonArray>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <qtsingleapplication.h>

namespace {

// Port of camsim's HTTP service and of the program's -s argument. It differs from the ports 18292
// and 18298 that the other tests in this folder use.
const int kHttpPort = 18293;
// The one password both sides share: camsim's admin account holds it, and the dialog test passes
// it with -p, so the login succeeds and the dialog opens.
const QString kPassword = QStringLiteral("Sesame-4711");

} // namespace

// Drives the program's start-up through runFenwarp on the application that main hands in, once per
// stored language. Each test function first stores the language, then answers the modal that
// start-up raises.
class TestFenwarpLanguage : public QObject
{
    Q_OBJECT
public:
    explicit TestFenwarpLanguage(QtSingleApplication *app) : m_app(app) {}

private slots:
    void initTestCase();
    void cleanup();
    void hintFollowsTheBatchProgram_data();
    void hintFollowsTheBatchProgram();
    void dialogFollowsTheBatchProgram_data();
    void dialogFollowsTheBatchProgram();
    void damagedBatchSettingsGiveTheDefault();

private:
    void languageRows();
    void storeLanguage(const QLocale &language);

    QtSingleApplication *m_app;
    CamsimProcess m_camsim;
};

// Refuses to run while another instance holds the identifier, checks that the English catalogue
// sits in the translations folder beside the test binary, and starts camsim with one camera at
// loopback address 1.
void TestFenwarpLanguage::initTestCase()
{
    QVERIFY(!m_app->isRunning());
    QVERIFY2(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/translations/Fenwarp_en.qm"),
             "the build links the translations folder beside this test");
    const QJsonObject identity{{"id", "L1"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"http", kHttpPort}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", kPassword}}}}};
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
}

// qDeleteAll of the translators also uninstalls them, since a QTranslator's destructor removes it
// from the application. The next row then counts only the translators its own start installs.
void TestFenwarpLanguage::cleanup()
{
    // Each start installs its translators in the application, as the program's single start does.
    qDeleteAll(m_app->findChildren<QTranslator *>());
}

// Shared by both _data functions, so the hint and the dialog are checked over the same rows. title
// keeps %1 for the camera's address, and pages lists top-level tree texts that must appear among
// those shown.
void TestFenwarpLanguage::languageRows()
{
    QTest::addColumn<QLocale>("language");
    QTest::addColumn<int>("translators");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("storagePolicy");
    // Only the program's own catalogue, never Qt's: in Chinese it serves the pages written in English.
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::AnyCountry) << 1
                             << QStringLiteral("Please give the IP address of the target IPC after the program name,\n"
                                               "for example: Fenwarp -i 192.168.1.1")
                             << QStringLiteral("Remote Configuration @%1 - V2.0.1.26")
                             << QStringList{"Network", "Media", "System"} << QStringLiteral("Storage policy");
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::AnyCountry) << 1
                             << QStringLiteral("请在执行程序后面加上目标IPC的IP地址，\n例如：Fenwarp -i 192.168.1.1")
                             << QStringLiteral("远程配置 @%1 - V2.0.1.26")
                             << QStringList{"网络设置", "媒体设置", "系统设置"} << QStringLiteral("存储策略");
}

// The temporary QSettings is destroyed at the end of the statement, which writes the value to the
// batch program's native user-scope store before the program starts and reads it.
void TestFenwarpLanguage::storeLanguage(const QLocale &language)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"), QStringLiteral("Bastlane"))
        .setValue(QLatin1String(korvane::kLanguageKey), language);
}

void TestFenwarpLanguage::hintFollowsTheBatchProgram_data()
{
    languageRows();
}

// Started with no address, the program shows the hint box and ends with 0. The answerer presses OK
// and keeps the box's text, and the number of translators then left in the application must match
// the row.
void TestFenwarpLanguage::hintFollowsTheBatchProgram()
{
    QFETCH(QLocale, language);
    QFETCH(int, translators);
    QFETCH(QString, hint);
    storeLanguage(language);
    ModalAnswerer answerer;
    QString shown;
    answerer.pressNext(QMessageBox::Ok, &shown);
    QCOMPARE(runFenwarp(*m_app, {QStringLiteral("Fenwarp")}), 0);
    QCOMPARE(shown, hint);
    QCOMPARE(m_app->findChildren<QTranslator *>().size(), translators);
}

void TestFenwarpLanguage::dialogFollowsTheBatchProgram_data()
{
    languageRows();
}

// The callback runs while the dialog is modal inside runFenwarp. It clicks every leaf, reads the
// texts, and ends the dialog with 7, which runFenwarp must return as the program's result.
void TestFenwarpLanguage::dialogFollowsTheBatchProgram()
{
    QFETCH(QLocale, language);
    QFETCH(QString, title);
    QFETCH(QStringList, pages);
    QFETCH(QString, storagePolicy);
    storeLanguage(language);
    QString shownTitle;
    QString shownPolicy;
    QStringList shownPages;
    int leaves = 0;
    QSet<QWidget *> opened;
    ModalAnswerer answerer;
    answerer.answerNext<RemoteConfigDialog>([&](RemoteConfigDialog *dialog) {
        shownTitle = dialog->windowTitle();
        QTreeWidget *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        const QStackedWidget *stack = dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        // The dialog finds a page by its translated tree text: every item still opens a page of its own.
        ModalAnswerer boxes;
        // Any message box that a page raises while it opens is rejected at once, so it cannot hold
        // up the loop over the leaves.
        boxes.answerEach<QMessageBox>([](QMessageBox *box) { box->reject(); });
        for (int i = 0; tree && stack && i < tree->topLevelItemCount(); ++i) {
            shownPages.append(tree->topLevelItem(i)->text(0));
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) {
                // Emits the tree's own signal, as a click would, so the page is looked up by its
                // translated text.
                emit tree->itemClicked(tree->topLevelItem(i)->child(j), 0);
                // A set of pages: if two leaves opened the same page, opened.size() would fall
                // below leaves at the end.
                opened.insert(stack->currentWidget());
                ++leaves;
            }
        }
        // The recording page is written in English: it follows the language as well.
        if (const QWidget *record = dialog->findChild<QWidget *>(QStringLiteral("RecordConfigWidget"))) {
            if (const QGroupBox *policy = record->findChild<QGroupBox *>(QStringLiteral("groupBox")))
                shownPolicy = policy->title();
        }
        dialog->done(7);
    });
    const QStringList arguments{
        QStringLiteral("Fenwarp"), "-i", CamsimProcess::loopbackAddress(1), "-u", "admin", "-p", kPassword, "-s",
        QString::number(kHttpPort)};
    QCOMPARE(runFenwarp(*m_app, arguments), 7);
    QCOMPARE(shownTitle, title.arg(CamsimProcess::loopbackAddress(1)));
    for (const QString &page : pages)
        QVERIFY2(shownPages.contains(page), qPrintable(shownPages.join(QLatin1Char(' '))));
    // Guards against an empty or half-built tree passing the later size comparison with few
    // leaves.
    QVERIFY(leaves > 10);
    QCOMPARE(shownPolicy, storagePolicy);
    QCOMPARE(opened.size(), leaves);
}

// Unlike the program's own damaged store, which tst_fenwarp_main expects to be moved aside, the
// batch store keeps its bytes and gets no .damaged copy, and the hint falls back to Chinese.
void TestFenwarpLanguage::damagedBatchSettingsGiveTheDefault()
{
    // English stored, but in a file that Qt cannot load: Chinese, and the file is the batch program's to mend.
    const QByteArray damaged = writeDamagedBatchSettings();
    QVERIFY(!damaged.isEmpty());
    ModalAnswerer answerer;
    QString shown;
    answerer.pressNext(QMessageBox::Ok, &shown);
    QCOMPARE(runFenwarp(*m_app, {QStringLiteral("Fenwarp")}), 0);
    QCOMPARE(shown, QStringLiteral("请在执行程序后面加上目标IPC的IP地址，\n例如：Fenwarp -i 192.168.1.1"));
    QCOMPARE(batchSettingsContent(), damaged);
    QVERIFY(!QFileInfo::exists(QSettings(QStringLiteral("Korvane"), QStringLiteral("Bastlane")).fileName() +
                               QStringLiteral(".damaged")));
}

// The test class runs inside the single-instance application created for kInstanceId.
int main(int argc, char *argv[])
{
    return runSingleInstanceTest<TestFenwarpLanguage>(kInstanceId, argc, argv);
}

#include "tst_fenwarp_language.moc"
