// The demo's cameras as a newcomer meets them in the configuration dialog: each camera of the demo's own scenario,
// moved to loopback, and every page of the tree opened on it offscreen. Every combo box shows one of its own
// entries: none is left without a current entry, and none shows a value the page had to add for want of an entry
// of its own (a bare number, or an entry outside those the form lists). Where a page can restore the camera's
// defaults, doing so changes something shown.
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "combo_texts.h"
#include "common/Language.h"
#include "pages/ComboEntries.h"
#include "session/WaitFor.h"
#include "settings_home.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

const int kHttpPort = 18298;

using Entries = QHash<const QComboBox *, QStringList>;

// The entries every combo box of widget holds now.
void recordEntries(QWidget *widget, Entries *entries)
{
    for (const QComboBox *combo : widget->findChildren<QComboBox *>())
        entries->insert(combo, comboTexts(combo));
}

bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    return number.match(text).hasMatch();
}

// What is wrong with what combo shows, empty when nothing is. form: its entries before the page was loaded.
QString fault(const QComboBox *combo, const QStringList &form)
{
    if (combo->count() == 0)
        return QString(); // a combo the form leaves empty (and disabled) shows nothing at all
    if (combo->currentIndex() < 0)
        return QStringLiteral("no current entry");
    const QString shown = combo->currentText();
    int carried = 0;
    if (remoteconfig::carriedValue(combo, &carried))
        return QStringLiteral("shows the unlisted value %1").arg(carried);
    if (!form.isEmpty() && !form.contains(shown))
        return QStringLiteral("shows \"%1\", not one of its entries %2").arg(shown, form.join(QStringLiteral(", ")));
    // Filled by the loader: entries that are names show no bare number.
    const QStringList entries = comboTexts(combo);
    if (isNumber(shown) && !std::all_of(entries.cbegin(), entries.cend(), isNumber))
        return QStringLiteral("shows the bare number %1 among the entries %2").arg(shown, entries.join(", "));
    return QString();
}

// What the page's controls show, one text per control.
QStringList shown(QWidget *page)
{
    QStringList texts;
    for (const QComboBox *combo : page->findChildren<QComboBox *>())
        texts.append(combo->currentText());
    for (const QAbstractSpinBox *box : page->findChildren<QAbstractSpinBox *>())
        texts.append(box->text());
    for (const QAbstractSlider *slider : page->findChildren<QAbstractSlider *>())
        texts.append(QString::number(slider->value()));
    for (const QAbstractButton *button : page->findChildren<QAbstractButton *>())
        texts.append(QString::number(button->isChecked()));
    for (const QGroupBox *group : page->findChildren<QGroupBox *>())
        texts.append(QString::number(group->isChecked()));
    return texts;
}

// The page's restore button, null when it has none.
QAbstractButton *restoreButton(QWidget *page)
{
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        if (button->objectName().startsWith(QLatin1String("btnRestoreDefault")) ||
            button->objectName() == QLatin1String("resetPushButton"))
            return button;
    return nullptr;
}

} // namespace

class TestDemoCameras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyComboShowsOneOfItsEntries_data();
    void everyComboShowsOneOfItsEntries();

private:
    // Processes events until camsim has seen no request for a while: the page's queued reads are done.
    void settle();

    QTemporaryDir m_home;
    CamsimProcess m_camsim;
    QStringList m_names;
};

void TestDemoCameras::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    WaitFor::setTimeScale(0.001);
    QFile file(qEnvironmentVariable("KORVANE_SOURCE_DIR") + QStringLiteral("/scripts/demo-cameras.json"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QJsonObject scenario = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray identities = scenario.value("identities").toArray();
    QVERIFY(!identities.isEmpty());
    // The cameras move to loopback, without the RTSP port (it needs root): the values they hold stay.
    QJsonObject defaults = scenario.value("defaults").toObject();
    defaults.remove("ports");
    scenario.insert("defaults", defaults);
    for (int n = 0; n < identities.size(); ++n) {
        QJsonObject identity = identities.at(n).toObject();
        identity.insert("address", CamsimProcess::loopbackAddress(n + 1));
        identity.insert("ports", QJsonObject{{"http", kHttpPort}});
        m_names.append(identity.value("name").toString());
        identities.replace(n, identity);
    }
    scenario.insert("identities", identities);
    QString error;
    QVERIFY2(m_camsim.start(scenario, &error), qPrintable(error));
}

void TestDemoCameras::settle()
{
    int seen = -1;
    for (int round = 0; round < 100; ++round) {
        QTest::qWait(100);
        const int now = m_camsim.eventList().size();
        if (now == seen)
            return;
        seen = now;
    }
}

void TestDemoCameras::everyComboShowsOneOfItsEntries_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<QString>("language");
    for (int n = 0; n < m_names.size(); ++n)
        QTest::newRow(qPrintable(m_names.at(n))) << n + 1 << QString();
    // The entries a page names and those its loader adds are translated alike.
    QTest::newRow(qPrintable(m_names.at(0) + QStringLiteral(", English"))) << 1 << QStringLiteral("en");
}

void TestDemoCameras::everyComboShowsOneOfItsEntries()
{
    QFETCH(int, camera);
    QFETCH(QString, language);
    QList<QTranslator *> translators;
    if (!language.isEmpty()) {
        translators = korvane::installTranslators(QLocale(language), {QStringLiteral("Fenwarp")},
                                                  qEnvironmentVariable("KORVANE_BIN_DIR"));
        QCOMPARE(translators.size(), 1);
    }
    auto uninstall = qScopeGuard([&translators] {
        for (QTranslator *translator : translators)
            QCoreApplication::removeTranslator(translator);
        qDeleteAll(translators);
    });
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(camera));
    Entries form;
    recordEntries(&dialog, &form);
    QVERIFY(dialog.login(QStringLiteral("admin"), QStringLiteral("admin"), kHttpPort, 1680));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    QStringList faults;
    int pages = 0;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
        const QString leaf = (*it)->text(0);
        const int before = stack->count();
        dialog.on_treeWidget_itemClicked(*it, 0);
        QWidget *page = stack->currentWidget();
        // A page made by this click has its form's entries until its queued load runs.
        if (stack->count() > before)
            recordEntries(page, &form);
        settle();
        ++pages;
        if (!folder.isEmpty())
            dialog.grab().save(QStringLiteral("%1/demo-%2-%3-%4.png").arg(folder).arg(camera).arg(language).arg(pages));
        for (const QComboBox *combo : page->findChildren<QComboBox *>()) {
            if (!combo->isVisibleTo(page))
                continue;
            const QString wrong = fault(combo, form.value(combo));
            if (!wrong.isEmpty())
                faults.append(QStringLiteral("%1 / %2: %3").arg(leaf, combo->objectName(), wrong));
        }
        // The camera's defaults differ from what it holds somewhere on the page: restoring them shows.
        if (QAbstractButton *restore = restoreButton(page)) {
            const QStringList before = shown(page);
            restore->click();
            if (shown(page) == before)
                faults.append(QStringLiteral("%1 / %2: restoring the defaults changes nothing shown")
                                  .arg(leaf, restore->objectName()));
        }
    }
    QCOMPARE(pages, 19); // the tree's pages
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    dialog.logout();
}

QTEST_MAIN(TestDemoCameras)
#include "tst_demo_cameras.moc"
