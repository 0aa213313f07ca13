// The configuration dialog logged in to camsim with RTSP on port 554 (in a network namespace of the test's own):
// page 0 after login, a page's preview showing the camera's picture. The dialog's picture is kept to be looked at
// (KORVANE_GRAB_DIR, or the working folder).
#include "RemoteConfigDialog.h"
#include "TrackerWidgetVideo.h"
#include "VideoShow.h"
#include "camsim_process.h"
#include "settings_home.h"

#include <QJsonArray>
#include <QStackedWidget>
#include <QtTest>

namespace {

const int kPictureBoundMs = 60000; // RTSP set-up and a key frame, under the sanitizers on 2 cores
const int kHttpPort = 18293;

} // namespace

class TestRemoteConfigDialogRtsp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewShowsThePicture();

private:
    QTemporaryDir m_home;
    CamsimProcess m_camsim;
};

void TestRemoteConfigDialogRtsp::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1.26"));
    const QJsonObject identity{{"id", "R3"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"http", kHttpPort}, {"rtsp", 554}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "p@ss:/%2w"}}}}};
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
}

void TestRemoteConfigDialogRtsp::previewShowsThePicture()
{
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), QStringLiteral("p@ss:/%2w"), kHttpPort, 1680));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    // The queued page load shows page 0 and makes the four previews.
    QTRY_COMPARE(stack->currentIndex(), 0);
    auto *frame = dialog.findChild<QWidget *>("frameOSDSetting");
    QVERIFY(dialog.view(frame));
    QCOMPARE(dialog.view(frame)->mode(), int(VideoShow::Osd));
    QVERIFY(dialog.view(dialog.findChild<QWidget *>("frameHumanoidRecognition")));

    stack->setCurrentIndex(5);
    QWidget *video = dialog.view(frame)->videoWidget();
    QVERIFY(video);
    // The picture arrives: some pixels of the preview are no longer the empty background.
    QDeadlineTimer deadline(kPictureBoundMs);
    bool coloured = false;
    while (!coloured && !deadline.hasExpired()) {
        QTest::qWait(50);
        const QImage image = video->grab().toImage();
        for (int y = 0; y < image.height() && !coloured; y += 7)
            for (int x = 0; x < image.width() && !coloured; x += 7)
                coloured = QColor(image.pixel(x, y)).saturation() > 150;
    }
    QVERIFY2(coloured, "the preview shows no picture");
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(dialog.grab().save(folder + "/remoteconfig-osd-preview.png"));
    dialog.logout();
}

QTEST_MAIN(TestRemoteConfigDialogRtsp)
#include "tst_remoteconfigdialog_rtsp.moc"
