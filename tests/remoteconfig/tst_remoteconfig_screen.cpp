// The configuration dialog on a 1366 x 768 screen (a virtual X display of that size), logged in to camsim on
// loopback: it opens within the screen, and every page of its tree shows whole, not squeezed below its minimum
// (where its widgets would overlap), with every button inside the screen and its status lines whole. Pictures of the
// pages go beside the test output (KORVANE_GRAB_DIR, or the working folder), the tallest one among them.
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "session/WaitFor.h"
#include "settings_home.h"

#include <QAbstractButton>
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
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(page) || button->objectName().isEmpty() ||
                button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            scroll->ensureWidgetVisible(button, 0, 0);
            const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(available.contains(shown), qPrintable(leaf + QLatin1Char(' ') + button->objectName()));
            QVERIFY2(scroll->viewport()->rect().contains(
                         QRect(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size())),
                     qPrintable(leaf + QLatin1Char(' ') + button->objectName()));
        }
        // A page that fits does not scroll (a scrolled page hides its bottom lines, its status among them).
        QVERIFY2(minimum.height() > scroll->viewport()->height() || stack->height() <= scroll->viewport()->height(),
                 qPrintable(QStringLiteral("%1: %2 high in %3, needs %4")
                                .arg(leaf)
                                .arg(stack->height())
                                .arg(scroll->viewport()->height())
                                .arg(minimum.height())));
        // A page's status lines show whole: none cut by the page's bottom or by a label too low for them.
        for (QLabel *status : page->findChildren<QLabel *>(QStringLiteral("statusLabel"))) {
            if (!status->isVisibleTo(page) || status->text().isEmpty())
                continue;
            scroll->ensureWidgetVisible(status, 0, 0);
            QVERIFY2(scroll->viewport()->rect().contains(
                         QRect(status->mapTo(scroll->viewport(), QPoint(0, 0)), status->size())),
                     qPrintable(leaf + QLatin1String(" status")));
            QVERIFY2(status->height() >= status->heightForWidth(status->width()),
                     qPrintable(QStringLiteral("%1: status %2 high, %3 needed")
                                    .arg(leaf)
                                    .arg(status->height())
                                    .arg(status->heightForWidth(status->width()))));
        }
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
