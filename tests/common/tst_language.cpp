/*
 * Tests how a program's language is read from its settings store and how translation catalogues
 * are installed into the application. initTestCase points settings at a temporary home and
 * compiles a small Chinese catalogue with lrelease into a temporary program folder; the
 * installTranslators rows depend on that file. readLanguage rows write one value to the store and
 * read it back through a fresh QSettings. installTranslators rows count the translators the
 * application holds before and after, then remove and delete the ones installed, so that no row
 * sees another row's translations.
 */
#include "common/Language.h"
#include "settings_home.h"

#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTranslator>

// The store is the batch program's, in a settings folder of the test's own.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readLanguage_data();
    void readLanguage();
    void batchLanguageOfDamagedStore();
    void installTranslators_data();
    void installTranslators();

private:
    // Both temporary folders are deleted with the test object, once every test slot has run.
    QTemporaryDir m_home;
    QTemporaryDir m_programDir; // holds translations/Probe_zh.qm
};

namespace {

// This catalogue source is compiled with lrelease into Probe_zh.qm; its two messages are what the
// installTranslators rows expect to see translated.
const char ProbeTs[] = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh">
<context>
    <name>Probe</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
</TS>
)";

int installedTranslatorCount()
{
    // Counts only the translators parented directly to the application, which is where
    // installTranslators puts the ones it installs.
    return QCoreApplication::instance()->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly).size();
}

} // namespace

void TestLanguage::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_programDir.isValid());
    // Isolation must happen before any QSettings is constructed, so no row touches the user's real
    // store.
    isolateSettings(m_home.path());

    const QString ts = m_home.filePath("Probe_zh.ts");
    QFile file(ts);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ProbeTs);
    file.close();
    QVERIFY(QDir(m_programDir.path()).mkpath("translations"));
    const QString qm = m_programDir.filePath("translations/Probe_zh.qm");
    QProcess lrelease;
    // The lrelease path comes from a compile-time definition; -qm names the output file written
    // into the translations folder.
    lrelease.start(QStringLiteral(KORVANE_LRELEASE), {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), qm});
    // Waits up to 60 seconds; on a failure to start or a time-out, the error string says which.
    QVERIFY2(lrelease.waitForFinished(60000), qPrintable(lrelease.errorString()));
    QVERIFY2(lrelease.exitCode() == 0, lrelease.readAllStandardError().constData());
    // A zero-size .qm file would make the translator rows fail for a reason unrelated to the code
    // under test.
    QVERIFY(QFileInfo(qm).size() > 0);
}

void TestLanguage::readLanguage_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: the key is absent
    QTest::addColumn<QLocale>("expected");

    const QLocale chinese(QLocale::Chinese, QLocale::AnyCountry);
    const QLocale english(QLocale::English, QLocale::AnyCountry);
    // An absent key gives Chinese, which is the default.
    QTest::newRow("absent") << QVariant() << chinese;
    QTest::newRow("English") << QVariant(english) << english;
    QTest::newRow("Chinese") << QVariant(chinese) << chinese;
    QTest::newRow("English with a country") << QVariant(QLocale(QLocale::English, QLocale::UnitedKingdom))
                                            << QLocale(QLocale::English, QLocale::UnitedKingdom);
    // Only a stored QLocale is accepted: a locale name as text, or a number, falls back to the
    // Chinese default, the same as an absent key.
    QTest::newRow("a locale name as text") << QVariant("en") << chinese;
    QTest::newRow("a number") << QVariant(1) << chinese;
}

void TestLanguage::readLanguage()
{
    QFETCH(QVariant, stored);
    QFETCH(QLocale, expected);
    {
        // The writing object lives in its own block, so that its changes are written out when it
        // is destroyed, before the fresh object below reads the file.
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Bastlane"));
        store.clear();
        if (stored.isValid())
            store.setValue(korvane::kLanguageKey, stored);
    }
    // A fresh object reads what the file holds.
    const QSettings store(QStringLiteral("Korvane"), QStringLiteral("Bastlane"));
    // The read only takes the store, so the result depends on nothing but the value written above.
    QCOMPARE(korvane::readLanguage(store), expected);
}

void TestLanguage::batchLanguageOfDamagedStore()
{
    const QLocale english(QLocale::English, QLocale::AnyCountry);
    {
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Bastlane"));
        store.clear();
        store.setValue(korvane::kLanguageKey, english);
    }
    // With an intact store, the batch reader returns the stored English.
    QCOMPARE(korvane::readBatchLanguage(), english);

    // English is stored, but Qt could not load the file: the default, and the file stays for its program to mend.
    const QByteArray damaged = writeDamagedBatchSettings();
    // Empty bytes would mean no damaged file was written, and the checks below would prove
    // nothing.
    QVERIFY(!damaged.isEmpty());
    QCOMPARE(korvane::readBatchLanguage(), QLocale(QLocale::Chinese, QLocale::AnyCountry));
    // The reader must leave the damaged bytes exactly as they were written.
    QCOMPARE(batchSettingsContent(), damaged);
    const QString path = QSettings(QStringLiteral("Korvane"), QStringLiteral("Bastlane")).fileName();
    // Only the settings file itself is in its folder, so the reader made no backup or side files.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // The damaged file is removed so that later tests start without it.
    QVERIFY(QFile::remove(path));
}

void TestLanguage::installTranslators_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("baseNames");
    QTest::addColumn<int>("installed");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("refresh");

    const QLocale chinese(QLocale::Chinese, QLocale::AnyCountry);
    const QString search = QString::fromUtf8("搜索");
    const QString refresh = QString::fromUtf8("刷新");
    QTest::newRow("translated") << chinese << QStringList{"Probe"} << 1 << search << refresh;
    // There is no zh_CN file, so the lookup falls back to Probe_zh.qm.
    QTest::newRow("a country falls back to the language")
        << QLocale(QLocale::Chinese, QLocale::China) << QStringList{"Probe"} << 1 << search << refresh;
    // The missing "qt" catalogue is skipped, and does not stop "Probe" from loading.
    QTest::newRow("a missing base name beside a present one")
        << chinese << QStringList{"qt", "Probe"} << 1 << search << refresh;
    // With no English file, nothing is installed and the source texts come through unchanged.
    QTest::newRow("no file for the locale")
        << QLocale(QLocale::English, QLocale::AnyCountry) << QStringList{"Probe"} << 0 << "Search"
        << "Refresh";
    QTest::newRow("no file of the name") << chinese << QStringList{"Orlvue"} << 0 << "Search"
                                         << "Refresh";
}

void TestLanguage::installTranslators()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, baseNames);
    QFETCH(int, installed);
    QFETCH(QString, search);
    QFETCH(QString, refresh);

    const int before = installedTranslatorCount();
    // The catalogues are looked up under the translations folder of the given program directory.
    const QList<QTranslator *> translators = korvane::installTranslators(locale, baseNames, m_programDir.path());
    QCOMPARE(translators.size(), installed);
    QCOMPARE(installedTranslatorCount(), before + installed); // the application owns them; nothing else stays
    QCOMPARE(QCoreApplication::translate("Probe", "Search"), search);
    QCOMPARE(QCoreApplication::translate("Probe", "Refresh"), refresh);
    // Removing and deleting the installed translators keeps each row from seeing the translations
    // of an earlier row.
    for (QTranslator *translator : translators) {
        QVERIFY(QCoreApplication::removeTranslator(translator));
        delete translator;
    }
    // Once the translator is removed, the source text comes back, so the translation came only
    // from what this row installed.
    QCOMPARE(QCoreApplication::translate("Probe", "Search"), QStringLiteral("Search"));
}

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
