/*
 * Tests AppSettings: defaults, fallback when stored values cannot be used, persistence across
 * instances, the per-user copy of the 4x2.tmz label template, the helper programs' paths, the
 * store as a separate process sees it, and window geometry. One temporary folder serves as the
 * config home for the whole run. Before each case, init() makes a fresh temporary folder holding a
 * data home ("data") and a program folder ("bin"), and empties the "Korvane"/"Bastlane" store.
 * Every case builds AppSettings with that program folder, so the template source and the helper
 * programs are looked up there.
 */
#include "AppSettings.h"
#include "full_disk.h"

#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

// Settings live under XDG_CONFIG_HOME of a temporary folder for the whole run (Qt reads it once); each case
// starts from an empty store and its own data folder and program folder.
class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaults();
    void unreadableValuesFallBack_data();
    void unreadableValuesFallBack();
    void settersPersist();
    void templateCopy_data();
    void templateCopy();
    void templateCopyOnFullDisk();
    void programPaths();
    void otherProgramReadsLanguage();
    void windowState();

private:
    // caseDir is recreated by init() before every case, so these paths differ per case and are not
    // valid in initTestCase.
    QString dataHome() const { return caseDir->filePath("data"); }
    QString programDir() const { return caseDir->filePath("bin"); }
    // Where the per-user template copy is expected: the data home, then the organization and
    // application names.
    QString copyPath() const { return dataHome() + "/Korvane/Bastlane/4x2.tmz"; }

    QTemporaryDir configHome;
    std::unique_ptr<QTemporaryDir> caseDir;
};

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failing QVERIFY returns only from this helper, but it still marks the current case as
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so comparing with an empty QByteArray also checks that the
    // file is absent.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestAppSettings::initTestCase()
{
    QVERIFY(configHome.isValid());
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Also points QSettings' user-scope native path at the temporary folder, so stores opened by
    // this process land there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome.path());
}

void TestAppSettings::init()
{
    caseDir = std::make_unique<QTemporaryDir>();
    QVERIFY(caseDir->isValid());
    QVERIFY(QDir().mkpath(programDir()));
    // The data home is set per case, unlike the config home, so each case's template copy lands in
    // its own folder.
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    // The config folder is shared by the whole run, so clearing here gives each case an empty
    // store.
    QSettings("Korvane", "Bastlane").clear();
}

void TestAppSettings::defaults()
{
    // Constructing AppSettings is expected to set the application's organization, name and
    // version, which the checks below read back.
    AppSettings settings(programDir());
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Korvane"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Bastlane"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.0.1.21"));
    QCOMPARE(settings.language(), QLocale(QLocale::Chinese, QLocale::AnyCountry));
    QCOMPARE(settings.mainStreamPlay(), false);
    QCOMPARE(settings.searchTimeout(), 2);
    QCOMPARE(settings.labelTemplateFile(), QString());
    QCOMPARE(AppSettings::languages(), (QList<QLocale>{QLocale(QLocale::English, QLocale::AnyCountry),
                                                       QLocale(QLocale::Chinese, QLocale::AnyCountry)}));
}

void TestAppSettings::unreadableValuesFallBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");

    // Each row stores one value that must be rejected. Both getters are checked, so the key left
    // alone must still give its default as well. For example, "soon" and 100000 both give a
    // timeout of 2, and "en" stored as plain text is not a QLocale, so the language stays Chinese.
    QTest::newRow("timeout zero") << "Search/Timeout" << QVariant(0);
    QTest::newRow("timeout negative") << "Search/Timeout" << QVariant(-5);
    QTest::newRow("timeout too large") << "Search/Timeout" << QVariant(100000);
    QTest::newRow("timeout not a number") << "Search/Timeout" << QVariant("soon");
    QTest::newRow("language as plain text") << "Ui/Language" << QVariant("en");
}

void TestAppSettings::unreadableValuesFallBack()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    {
        QSettings store("Korvane", "Bastlane");
        store.setValue(key, stored);
    }
    AppSettings settings(programDir());
    QCOMPARE(settings.searchTimeout(), 2);
    QCOMPARE(settings.language(), QLocale(QLocale::Chinese, QLocale::AnyCountry));
}

void TestAppSettings::settersPersist()
{
    {
        AppSettings settings(programDir());
        settings.setLanguage(QLocale(QLocale::English, QLocale::AnyCountry));
        settings.setMainStreamPlay(true);
        settings.setSearchTimeout(9);
    }
    AppSettings again(programDir());
    QCOMPARE(again.language(), QLocale(QLocale::English, QLocale::AnyCountry));
    QCOMPARE(again.mainStreamPlay(), true);
    QCOMPARE(again.searchTimeout(), 9);
}

void TestAppSettings::templateCopy_data()
{
    QTest::addColumn<bool>("source");     // 4x2.tmz beside the program
    QTest::addColumn<bool>("copyExists"); // the per-user copy is already there
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<bool>("blockedFolder"); // the data folder cannot be created
    QTest::addColumn<QByteArray>("copyContent");
    QTest::addColumn<bool>("keyIsCopy");

    // For example, the row "key naming another template kept": source and copy both exist and the
    // key names other.tmz, so the copy keeps "user's" and labelTemplateFile returns the stored
    // path.
    QTest::newRow("first run copies") << true << false << QString() << false << QByteArray("template") << true;
    // Fresh or reset settings, a damaged store moved aside: the copy is the template there is.
    QTest::newRow("existing copy kept, empty key names it")
        << true << true << QString() << false << QByteArray("user's") << true;
    QTest::newRow("existing copy kept, key naming a file that is gone names it")
        << true << true << "/elsewhere/label.tmz" << false << QByteArray("user's") << true;
    QTest::newRow("existing copy kept, key naming another template kept")
        << true << true << "OTHER" << false << QByteArray("user's") << false;
    QTest::newRow("existing copy, no template beside the program: empty key names it")
        << false << true << QString() << false << QByteArray("user's") << true;
    // Without a source, or with the data folder blocked, no copy appears and the expected key is
    // the empty stored one.
    QTest::newRow("no template beside the program") << false << false << QString() << false << QByteArray() << false;
    QTest::newRow("data folder cannot be made") << true << false << QString() << true << QByteArray() << false;
}

void TestAppSettings::templateCopy()
{
    QFETCH(bool, source);
    QFETCH(bool, copyExists);
    QFETCH(QString, storedKey);
    QFETCH(bool, blockedFolder);
    QFETCH(QByteArray, copyContent);
    QFETCH(bool, keyIsCopy);

    if (source)
        writeFile(programDir() + "/4x2.tmz", "template");
    if (copyExists)
        writeFile(copyPath(), "user's");
    // A plain file at the data home's path makes creating the copy's folder fail.
    if (blockedFolder)
        writeFile(dataHome(), "a file where the folder should be");
    // The marker "OTHER" becomes a real file inside the case folder, so the key names a template
    // that exists.
    if (storedKey == QLatin1String("OTHER")) {
        storedKey = caseDir->filePath("other.tmz");
        writeFile(storedKey, "another template");
    }
    if (!storedKey.isEmpty())
        QSettings("Korvane", "Bastlane").setValue("Print/TemplateFile", storedKey);

    AppSettings settings(programDir());
    QCOMPARE(readFile(copyPath()), copyContent);
    QCOMPARE(settings.labelTemplateFile(), keyIsCopy ? copyPath() : storedKey);
    // The source beside the program must stay in place with its content unchanged.
    QCOMPARE(readFile(programDir() + "/4x2.tmz"), source ? QByteArray("template") : QByteArray());
}

// On a full disk no copy is left behind, cut or empty, and the key stays empty: the next start copies again. Before,
// an empty copy was put in place and passed to the label designer.
void TestAppSettings::templateCopyOnFullDisk()
{
    FullDisk disk;
    if (!disk.isAvailable())
        QSKIP("no small file system (tests/small-disk.sh needs root)");
    const QString data = disk.folder() + "/data";
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    const QString copy = data + "/Korvane/Bastlane/4x2.tmz";
    // The copy's folder is made before the disk is filled, so the failure comes from writing the
    // file and not from making folders.
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    writeFile(programDir() + "/4x2.tmz", "template");
    QVERIFY(disk.fill());
    // The case fails unless exactly this warning, with the system's ENOSPC text, is emitted.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("The label template could not be copied to " +
                                            QRegularExpression::escape(copy) + ": No space left on device"));
    {
        AppSettings settings(programDir());
        QVERIFY(!QFileInfo::exists(copy));
        // Hidden files are listed too, so a partial or temporary file left in the folder also
        // fails the check.
        QCOMPARE(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(settings.labelTemplateFile(), QString());
    }
    disk.release();
    // Once space is freed, a new instance must copy the template and store the copy's path.
    AppSettings settings(programDir());
    QCOMPARE(readFile(copy), QByteArray("template"));
    QCOMPARE(settings.labelTemplateFile(), copy);
}

void TestAppSettings::programPaths()
{
    AppSettings settings(programDir());
    QCOMPARE(settings.configToolPath(), programDir() + "/Fenwarp");
    QCOMPARE(settings.previewerPath(), programDir() + "/Orlvue");
    QCOMPARE(settings.printerToolPath(), QString());
    // Existing but not executable still gives an empty path. Only after the owner's execute bit is
    // set is Tamsel reported.
    writeFile(programDir() + "/Tamsel", "#!/bin/sh\n");
    QCOMPARE(settings.printerToolPath(), QString());
    QFile::setPermissions(programDir() + "/Tamsel", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(settings.printerToolPath(), programDir() + "/Tamsel");
}

void TestAppSettings::otherProgramReadsLanguage()
{
    // The other program starts while this one runs: what was set must already be in the store.
    AppSettings settings(programDir());
    // settings_reader is expected beside the test binary.
    const QString reader = QCoreApplication::applicationDirPath() + "/settings_reader";
    // A fresh process reads each language right after it is set. A value kept only in memory would
    // show up as the previous language or as "none".
    for (const QLocale::Language language : {QLocale::English, QLocale::Chinese}) {
        settings.setLanguage(QLocale(language, QLocale::AnyCountry));
        QProcess child;
        child.start(reader, QStringList());
        QVERIFY2(child.waitForFinished(30000), qPrintable(child.errorString()));
        QCOMPARE(child.exitCode(), 0);
        // The reader prints "<language number> <locale name>"; only the number is compared.
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(words.first().toInt(), int(language));
    }
}

void TestAppSettings::windowState()
{
    AppSettings settings(programDir());
    {
        QMainWindow window;
        window.setObjectName("MainWindow");
        window.resize(640, 480);
        // The window is destroyed before restoring, so the restored size can only come from the
        // store.
        settings.saveWindowState(&window);
    }
    QSettings store("Korvane", "Bastlane");
    // The keys are grouped under the window's objectName.
    QVERIFY(!store.value("MainWindow/geometry").toByteArray().isEmpty());
    QVERIFY(!store.value("MainWindow/windowState").toByteArray().isEmpty());
    QMainWindow restored;
    restored.setObjectName("MainWindow");
    settings.restoreWindowState(&restored);
    QCOMPARE(restored.size(), QSize(640, 480));
}

QTEST_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
