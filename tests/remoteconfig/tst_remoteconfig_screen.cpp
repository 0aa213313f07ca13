// The configuration dialog on a 1366 x 768 screen (a virtual X display of that size), logged in to camsim on
// loopback: it opens within the screen, and every page of its tree shows whole, not squeezed below its minimum
// (where its widgets would overlap), with every button and status line whole and inside the screen; the light page's
// buttons stay in view whatever rows its modes show. Pictures of the pages go beside the test output
// (KORVANE_GRAB_DIR, or the working folder), the tallest one among them.
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "session/WaitFor.h"
#include "settings_home.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const int kHttpPort = 18297;

} // namespace

class TestRemoteConfigScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageFitsTheScreen();

private:
    // Every named button and status line of the page shows whole inside the page's viewport and the screen, not
    // squeezed below the height it needs: scrolled to, or where the page stands when it must fit without scrolling.
    static void controlsShownWhole(QScrollArea *scroll, QWidget *page, const QRect &available, const QString &what,
                                   bool scrollTo = true);
    // The light page in every combination of its image mode and lamp control (the rows they show and hide), and
    // after its defaults are restored: its buttons stay in view without scrolling the page.
    static void lightModesShownWhole(RemoteConfigDialog &dialog, QScrollArea *scroll, QWidget *page,
                                     const QRect &available, const QString &folder);

    QTemporaryDir m_home;
    CamsimProcess m_camsim;
};

void TestRemoteConfigScreen::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    WaitFor::setTimeScale(0.001);
    const QJsonObject identity{{"id", "S1"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"http", kHttpPort}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "admin"}}}}};
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
}

void TestRemoteConfigScreen::controlsShownWhole(QScrollArea *scroll, QWidget *page, const QRect &available,
                                                const QString &what, bool scrollTo)
{
    // What a user meets: the layouts settled as after an event loop turn.
    QCoreApplication::processEvents();
    QList<QWidget *> controls;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        controls.append(button);
    for (QLabel *status : page->findChildren<QLabel *>(QStringLiteral("statusLabel")))
        if (!status->text().isEmpty())
            controls.append(status);
    for (QWidget *control : controls) {
        if (!control->isVisibleTo(page) || control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString name = what + QLatin1Char(' ') + control->objectName();
        if (scrollTo)
            scroll->ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(available.contains(shown), qPrintable(name));
        QVERIFY2(scroll->viewport()->rect().contains(
                     QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size())),
                 qPrintable(name));
        const auto *label = qobject_cast<QLabel *>(control);
        const int needed = label ? label->heightForWidth(label->width()) : control->minimumSizeHint().height();
        QVERIFY2(control->height() >= needed,
                 qPrintable(QStringLiteral("%1: %2 high, %3 needed").arg(name).arg(control->height()).arg(needed)));
    }
}

void TestRemoteConfigScreen::lightModesShownWhole(RemoteConfigDialog &dialog, QScrollArea *scroll, QWidget *page,
                                                  const QRect &available, const QString &folder)
{
    auto *imageMode = page->findChild<QComboBox *>(QStringLiteral("cbxLightDeviceImageMode"));
    auto *control = page->findChild<QComboBox *>(QStringLiteral("cbxLightDeviceOptType"));
    QVERIFY(imageMode && control);
    for (int image = 0; image < 4; ++image) {
        for (int manual = 0; manual < 2; ++manual) {
            scroll->ensureVisible(0, 0);
            imageMode->setCurrentIndex(image);
            control->setCurrentIndex(manual);
            const QString what =
                QStringLiteral("light page, %1 + %2").arg(imageMode->currentText(), control->currentText());
            controlsShownWhole(scroll, page, available, what, false);
            if (QTest::currentTestFailed())
                return;
            if (image == 3 && manual == 1)
                QVERIFY(
                    dialog.grab().save(QStringLiteral("%1/remoteconfig-1366x768-light-timed-manual.png").arg(folder)));
        }
    }
    // Restoring the defaults sets the camera's own image mode.
    page->findChild<QAbstractButton *>(QStringLiteral("btnRestoreDefaultLightDeviceConfig"))->click();
    controlsShownWhole(scroll, page, available, QStringLiteral("light page, defaults"), false);
}

void TestRemoteConfigScreen::everyPageFitsTheScreen()
{
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), QStringLiteral("admin"), kHttpPort, 1680));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    QCOMPARE(dialog.screen()->geometry().size(), QSize(1366, 768));
    QVERIFY2(available.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(dialog.frameGeometry().x())
                                                                        .arg(dialog.frameGeometry().y())
                                                                        .arg(dialog.frameGeometry().width())
                                                                        .arg(dialog.frameGeometry().height())));
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    auto *scroll = dialog.findChild<QScrollArea *>("pageScrollArea");
    QVERIFY(scroll);
    QTRY_COMPARE(stack->currentIndex(), 0);

    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QString tallest;
    int tallestHeight = 0;
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
        const QString leaf = (*it)->text(0);
        dialog.on_treeWidget_itemClicked(*it, 0);
        // Widget pages load themselves from the event loop.
        QTest::qWait(100);
        QWidget *page = stack->currentWidget();
        const QSize minimum = page->minimumSizeHint();
        QVERIFY2(page->width() >= minimum.width() && page->height() >= minimum.height(), qPrintable(leaf));
        controlsShownWhole(scroll, page, available, leaf);
        if (QTest::currentTestFailed())
            return;
        // A page that fits does not scroll (a scrolled page hides its bottom lines, its status among them).
        QVERIFY2(minimum.height() > scroll->viewport()->height() || stack->height() <= scroll->viewport()->height(),
                 qPrintable(QStringLiteral("%1: %2 high in %3, needs %4")
                                .arg(leaf)
                                .arg(stack->height())
                                .arg(scroll->viewport()->height())
                                .arg(minimum.height())));
        if (page->objectName() == QLatin1String("page_11"))
            lightModesShownWhole(dialog, scroll, page, available, folder);
        if (QTest::currentTestFailed())
            return;
        scroll->ensureVisible(0, 0);
        if (minimum.height() > tallestHeight) {
            tallestHeight = minimum.height();
            tallest = leaf;
        }
        QVERIFY(dialog.grab().save(
            QStringLiteral("%1/remoteconfig-1366x768-%2.png").arg(folder).arg(stack->currentIndex())));
    }
    qInfo("tallest page: %s, %d pixels", qPrintable(tallest), tallestHeight);
    dialog.logout();
}

QTEST_MAIN(TestRemoteConfigScreen)
#include "tst_remoteconfig_screen.moc"
