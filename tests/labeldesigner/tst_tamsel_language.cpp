// The label designer started in each language of its own setting, offscreen, with the catalogues that the build
// writes beside the programs: its window and Qt's standard buttons show the language's texts.
#include "AppSettings.h"
#include "BoxItem.h"
#include "LabelDocument.h"
#include "MainWindow.h"
#include "common/Language.h"
#include "modal_answerer.h"
#include "settings_home.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTranslator>

class TestTamselLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowFollowsTheSetting_data();
    void windowFollowsTheSetting();
    void unnamedAfterLanguageSwitch();
    void fileFailuresInOneLanguage_data();
    void fileFailuresInOneLanguage();

private:
    // Temporary settings home used for the whole run.
    QTemporaryDir m_home;
};

void TestTamselLanguage::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    // The settings singleton is first created here, after isolateSettings, while the temporary
    // home is in force.
    AppSettings::instance();
}

void TestTamselLanguage::windowFollowsTheSetting_data()
{
    QTest::addColumn<QLocale>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("cancel");
    // Each row pairs a language with the exact window title, the menu texts with their mnemonics,
    // and the Cancel text expected from Qt's catalogue.
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::AnyCountry)
                             << QStringLiteral("Tamsel - V1.0.1.2 (未命名)")
                             << QStringList{"文件(&F)", "编辑(&E)", "视图(&V)"} << QStringLiteral("取消");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::AnyCountry)
                             << QStringLiteral("Tamsel - V1.0.1.2 (Unnamed)") << QStringList{"&File", "&Edit", "&View"}
                             << QStringLiteral("Cancel");
}

void TestTamselLanguage::windowFollowsTheSetting()
{
    QFETCH(QLocale, language);
    QFETCH(QString, title);
    QFETCH(QStringList, menus);
    QFETCH(QString, cancel);
    // The language is written to the store before AppSettings reads it back through language().
    QSettings(QStringLiteral("Korvane"), QStringLiteral("Tamsel"))
        .setValue(QLatin1String(korvane::kLanguageKey), language);

    // As the program's start-up loads them, from the folder of the programs.
    const QList<QTranslator *> installed = korvane::installTranslators(
        AppSettings::instance()->language(), {QStringLiteral("qt"), QCoreApplication::applicationName()},
        qEnvironmentVariable("KORVANE_BIN_DIR"));
    // The translators are deleted on exit, even after a failed check, so the next row starts
    // without them.
    const auto cleanup = qScopeGuard([&] { qDeleteAll(installed); });
    // For Chinese both catalogues load; for English only one does.
    QCOMPARE(installed.size(), language.language() == QLocale::Chinese ? 2 : 1);

    MainWindow window;
    window.openStartupDocument();
    // The title is polled, since it may change only after events are processed.
    QTRY_COMPARE(window.windowTitle(), title);
    QStringList shown;
    for (QAction *menu : window.menuBar()->actions())
        shown.append(menu->text());
    for (const QString &menu : menus)
        QVERIFY2(shown.contains(menu), qPrintable(shown.join(QLatin1Char(' '))));
    // A fresh button box takes its Cancel text from the installed Qt catalogue.
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
}

// An unnamed document stores no path: the next start in another language opens a new document, and Save asks for a
// name instead of writing a file named after the word "Unnamed".
void TestTamselLanguage::unnamedAfterLanguageSwitch()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    // Restores the working directory on exit. The test runs in an empty folder, so a file written
    // under the unnamed title would show up there.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Tamsel"));
    // Clearing removes any stored recent path, so the first window opens unnamed.
    store.clear();

    store.setValue(QLatin1String(korvane::kLanguageKey), QLocale(QLocale::Chinese, QLocale::AnyCountry));
    QList<QTranslator *> installed =
        korvane::installTranslators(AppSettings::instance()->language(), {QCoreApplication::applicationName()},
                                    qEnvironmentVariable("KORVANE_BIN_DIR"));
    // Only the program's own catalogue is requested here.
    QCOMPARE(installed.size(), 1);
    {
        MainWindow window;
        window.openStartupDocument();
        QTRY_VERIFY(window.windowTitle().endsWith(QStringLiteral("(\u672a\u547d\u540d)")));
        // The unmodified unnamed document closes without a question and leaves no path to reopen.
        QVERIFY(window.close());
    }
    // The translators are removed before the second window, so it shows English.
    qDeleteAll(installed);

    store.setValue(QLatin1String(korvane::kLanguageKey), QLocale(QLocale::English, QLocale::AnyCountry));
    ModalAnswerer errors;
    QString error;
    // Any error message box is answered Ok and its text captured; the test expects none to appear.
    errors.pressNext(QMessageBox::Ok, &error);
    MainWindow window;
    window.openStartupDocument();
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Tamsel - V1.0.1.2 (Unnamed)"));
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setDirty();
    bool asked = false;
    ModalAnswerer saveAs;
    // Save must open the save-as dialog. Rejecting it makes fileSave return false.
    saveAs.answerNext<QFileDialog>([&](QFileDialog *dialog) {
        asked = true;
        dialog->reject();
    });
    QVERIFY(!window.fileSave());
    QVERIFY(asked);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Nothing was written into the working folder.
    QVERIFY(QDir(work.path()).isEmpty());
    // Cleared so the window's destruction at the end asks no question.
    window.setDirty(false);
}

// The reasons of a failed open or save are the program's own words, not the system's English ones.
void TestTamselLanguage::fileFailuresInOneLanguage_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("open a missing file") << false << "missing.tmz" << QStringLiteral("：文件不存在");
    QTest::newRow("save into a missing folder") << true << "missing/label.tmz" << QStringLiteral("不存在");
    QTest::newRow("save onto a folder") << true << "folder.tmz" << QStringLiteral("：它是一个文件夹");
}

void TestTamselLanguage::fileFailuresInOneLanguage()
{
    QFETCH(bool, save);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    // Every path lies in a fresh temporary folder, which also holds a folder named folder.tmz for
    // the last row.
    path = work.filePath(path);
    QVERIFY(QDir(work.path()).mkdir("folder.tmz"));
    QSettings(QStringLiteral("Korvane"), QStringLiteral("Tamsel"))
        .setValue(QLatin1String(korvane::kLanguageKey), QLocale(QLocale::Chinese, QLocale::AnyCountry));
    const QList<QTranslator *> installed =
        korvane::installTranslators(AppSettings::instance()->language(), {QCoreApplication::applicationName()},
                                    qEnvironmentVariable("KORVANE_BIN_DIR"));
    const auto cleanup = qScopeGuard([&] { qDeleteAll(installed); });
    QCOMPARE(installed.size(), 1);
    QGraphicsScene scene;
    QString error;
    // Both calls must fail and report their reason into error; loading passes nullptr for the item
    // list.
    QVERIFY(save ? !saveDocument(path, &scene, &error) : !loadDocument(path, &scene, nullptr, &error));
    // The reasons are matched as fragments of the translated message.
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Apart from the path, no Latin letters: the system's "No such file or directory" is English.
    QVERIFY2(!error.remove(QDir::toNativeSeparators(path))
                  .remove(QDir::toNativeSeparators(QFileInfo(path).path()))
                  .contains(QRegularExpression("[A-Za-z]")),
             qPrintable(error));
}

QTEST_MAIN(TestTamselLanguage)
#include "tst_tamsel_language.moc"
