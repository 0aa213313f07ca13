// The previewer started in each language that the batch program stores, offscreen, with the catalogues that the
// build writes beside the programs: its window, the unit's actions and the QML PTZ panel show the language's texts.
#include "MainWindow.h"
#include "VisualizerUnit.h"
#include "common/Language.h"
#include "settings_home.h"

#include <QAction>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTranslator>

namespace {

// The texts of the panel's items.
QStringList panelTexts(QQuickWidget *panel)
{
    // Collects the non-empty text properties of every QQuickItem under the panel's root, or
    // nothing when the QML root did not load.
    QStringList texts;
    if (!panel->rootObject())
        return texts;
    for (QQuickItem *item : panel->rootObject()->findChildren<QQuickItem *>()) {
        const QVariant text = item->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

} // namespace

class TestOrlvueLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowFollowsTheBatchProgram_data();
    void windowFollowsTheBatchProgram();

private:
    // Holds this run's settings for every row.
    QTemporaryDir m_home;
};

void TestOrlvueLanguage::initTestCase()
{
    // The offscreen run needs Qt Quick's software backend.
    QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    QVERIFY(m_home.isValid());
    // Called before this test creates any QSettings.
    isolateSettings(m_home.path());
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(QStringLiteral("Orlvue"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0.3"));
}

void TestOrlvueLanguage::windowFollowsTheBatchProgram_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("panel");
    const QStringList chineseActions{"云台控制", "高清", "静音", "保持宽高比"};
    const QStringList chinesePanel{"云台控制", "变倍", "聚焦", "光圈", "预置位", "调用"};
    // Nothing stored is Chinese, the batch program's default.
    QTest::newRow("nothing stored") << QVariant() << QStringLiteral("Orlvue - V2.0.0.3 (无)") << chineseActions
                                    << chinesePanel;
    QTest::newRow("Chinese") << QVariant(QLocale(QLocale::Chinese, QLocale::AnyCountry))
                             << QStringLiteral("Orlvue - V2.0.0.3 (无)") << chineseActions << chinesePanel;
    QTest::newRow("English") << QVariant(QLocale(QLocale::English, QLocale::AnyCountry))
                             << QStringLiteral("Orlvue - V2.0.0.3 (None)")
                             << QStringList{"PTZ Control", "High Definition", "Mute", "Keep Aspect Ratio"}
                             << QStringList{"PTZ Control", "Zoom", "Focus", "Iris", "Preset", "Invoke"};
}

void TestOrlvueLanguage::windowFollowsTheBatchProgram()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, title);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, panel);
    {
        // The settings object is scoped so it is destroyed, and its writes saved, before store
        // reads them.
        QSettings batch(QStringLiteral("Korvane"), QStringLiteral("Bastlane"));
        batch.clear();
        if (stored.isValid())
            batch.setValue(QLatin1String(korvane::kLanguageKey), stored);
    }

    // As the program's start-up loads them, from the folder of the programs.
    const QSettings store(QStringLiteral("Korvane"), QStringLiteral("Bastlane"));
    const QList<QTranslator *> installed = korvane::installTranslators(
        korvane::readLanguage(store), {QStringLiteral("qt"), QApplication::applicationName()},
        qEnvironmentVariable("KORVANE_BIN_DIR"));
    // The translators are deleted when the row ends, even after a failed check, so the next row
    // starts without them.
    const auto cleanup = qScopeGuard([&] { qDeleteAll(installed); });
    // The English rows load one catalogue. Chinese, stored or by default, loads two.
    QCOMPARE(installed.size(), title.endsWith(QLatin1String("(None)")) ? 1 : 2);

    // The window is built after the translators are installed, so its texts come out translated.
    MainWindow window;
    VisualizerUnit *unit = window.addUnit();
    QCOMPARE(window.windowTitle(), title);
    QStringList shown;
    for (QAction *action : unit->actions())
        shown.append(action->text());
    // The actions must match in order as well as in text.
    QCOMPARE(shown, actions);
    const QStringList texts = panelTexts(unit->panel());
    // The panel texts only need to be present. A failure prints every text that was found.
    for (const QString &text : panel)
        QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestOrlvueLanguage)
#include "tst_orlvue_language.moc"
