// The configuration dialog logged in to camsim with RTSP on port 554 (in a network namespace of the test's own):
// page 0 after login, a page's preview showing the camera's picture, only the page in front playing, overlays placed
// on the picture shown, and the session going on after the password of its own account changed. The dialog's picture
// is kept to be looked at (KORVANE_GRAB_DIR, or the working folder).
#include "RemoteConfigDialog.h"
#include "VlcMediaPlayer.h"
#include "camsim_process.h"
#include "modal_answerer.h"
#include "overlay_events.h"
#include "pages/AccountManager.h"
#include "pages/InputUserDialog.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"
#include "settings_home.h"
#include "video/TrackerWidgetVideo.h"
#include "video/VideoMaskWidget.h"
#include "video/VideoShow.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Every wait for a picture, or for a player to reach Playing, uses this bound. The other QTRY
// waits keep Qt Test's default timeout.
const int kPictureBoundMs = 60000; // RTSP set-up and a key frame, under the sanitizers on 2 cores
// The same value goes into the identity's "ports" object and into every login call, so the dialog
// and camsim meet on one HTTP port.
const int kHttpPort = 18293;
// This is admin's password in the camsim identity and the one every login passes. It contains '@',
// ':', '/' and '%', which have a meaning in URLs and in user:password pairs.
const QString kPassword = QStringLiteral("p@ss:/%2w");
// Pages of the stack.
const int kOsdPage = 5, kLightPage = 9, kMaskPage = 10;

// Finds the frame by object name and returns whether the player of its VideoShow is in the Playing
// state. view() is dereferenced without a check, so it is called only after the page load that
// makes the previews has been awaited.
bool playing(RemoteConfigDialog &dialog, const char *frame)
{
    return dialog.view(dialog.findChild<QWidget *>(frame))->player()->state() == VlcMediaPlayer::Playing;
}

} // namespace

// Each slot builds its own dialog and logs in afresh. Only m_home and m_camsim, set up once in
// initTestCase, carry over from one slot to the next.
class TestRemoteConfigDialogRtsp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewShowsThePicture();
    void onlyThePageInFrontPlays();
    void masksPlacedOnThePictureShown();
    // Last: it changes the camera's password.
    void newPasswordOfTheSessionAccount();

private:
    // Temporary folder handed to isolateSettings. It lives as long as the test object and is
    // removed with it.
    QTemporaryDir m_home;
    // The camsim process started in initTestCase, serving the single identity every slot logs in
    // to. Its event log is read back to find the HTTP requests of R3.
    CamsimProcess m_camsim;
};

void TestRemoteConfigDialogRtsp::initTestCase()
{
    // Without a valid temporary folder there is nothing to isolate the settings into, so the run
    // stops here.
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    // QSettings built without arguments takes its location from the organisation and application
    // names, so these three set where the default settings lie.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1.26"));
    WaitFor::setTimeScale(0.001);
    // The encoder record says 704 x 576 for the sub stream; the pictures camsim sends are 640 x 360.
    const QJsonArray binary{QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 296}, {"current", 7040576}}};
    // The one camera identity. "R3" is the id the event queries filter on, and the address is the
    // same loopback address each dialog is given. HTTP is on kHttpPort and RTSP on 554, with one
    // admin account, and the binary record above as its parameters.
    const QJsonObject identity{{"id", "R3"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"http", kHttpPort}, {"rtsp", 554}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", kPassword}}}},
                               {"params", QJsonObject{{"binary", binary}}}};
    QString error;
    // start writes into error why it failed, and that text becomes the failure message.
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
}

void TestRemoteConfigDialogRtsp::previewShowsThePicture()
{
    // The dialog targets the same loopback address as the camsim identity.
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), kPassword, kHttpPort, 1680));
    dialog.show();
    // The window must be on screen before its widgets are grabbed, or the grabs have nothing
    // rendered in them.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    // The queued page load shows page 0 and makes the four previews.
    QTRY_COMPARE(stack->currentIndex(), 0);
    auto *frame = dialog.findChild<QWidget *>("frameOSDSetting");
    // The OSD frame must have a preview in Osd mode. The humanoid-recognition frame is checked
    // only for having one.
    QVERIFY(dialog.view(frame));
    QCOMPARE(dialog.view(frame)->mode(), int(VideoShow::Osd));
    QVERIFY(dialog.view(dialog.findChild<QWidget *>("frameHumanoidRecognition")));

    // 5 is kOsdPage: bringing the OSD page to the front is what lets its preview play, as
    // onlyThePageInFrontPlays checks.
    stack->setCurrentIndex(5);
    QWidget *video = dialog.view(frame)->videoWidget();
    QVERIFY(video);
    // The picture arrives: some pixels of the preview are no longer the empty background.
    QDeadlineTimer deadline(kPictureBoundMs);
    // The widget is grabbed every 50 ms until a coloured pixel shows up or kPictureBoundMs runs
    // out.
    bool coloured = false;
    while (!coloured && !deadline.hasExpired()) {
        QTest::qWait(50);
        const QImage image = video->grab().toImage();
        // Samples every seventh pixel each way; a 640 x 360 widget would give 92 x 52 = 4784
        // samples. Grey and black have a saturation of 0, so a sample over 150 can only come from
        // the picture.
        for (int y = 0; y < image.height() && !coloured; y += 7)
            for (int x = 0; x < image.width() && !coloured; x += 7)
                coloured = QColor(image.pixel(x, y)).saturation() > 150;
    }
    QVERIFY2(coloured, "the preview shows no picture");
    // KORVANE_GRAB_DIR if set, otherwise the current working folder. save does not create folders,
    // so this one must already exist.
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(dialog.grab().save(folder + "/remoteconfig-osd-preview.png"));
    // Logs out before the dialog goes out of scope.
    dialog.logout();
}

void TestRemoteConfigDialogRtsp::onlyThePageInFrontPlays()
{
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), kPassword, kHttpPort, 1680));
    dialog.show();
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    // The previews are made by the queued page load, so switching pages waits until the OSD one
    // exists.
    QTRY_VERIFY(dialog.view(dialog.findChild<QWidget *>("frameOSDSetting")));
    stack->setCurrentIndex(kOsdPage);
    QTRY_VERIFY_WITH_TIMEOUT(playing(dialog, "frameOSDSetting"), kPictureBoundMs);
    stack->setCurrentIndex(kMaskPage);
    // The page left must stop at once, so this is a plain QVERIFY. The page brought forward gets
    // up to kPictureBoundMs to reach Playing.
    QVERIFY(!playing(dialog, "frameOSDSetting"));
    QTRY_VERIFY_WITH_TIMEOUT(playing(dialog, "frameVideoMask"), kPictureBoundMs);
    stack->setCurrentIndex(kLightPage);
    QVERIFY(!playing(dialog, "frameVideoMask"));
    QTRY_VERIFY_WITH_TIMEOUT(playing(dialog, "frameLightDevice"), kPictureBoundMs);
    // A widget page in front: no fixed page plays.
    const QList<QTreeWidgetItem *> cover =
        dialog.findChild<QTreeWidget *>("treeWidget")
            ->findItems(QStringLiteral("遮挡侦测"), Qt::MatchExactly | Qt::MatchRecursive);
    // Exactly one item, searched at every level of the tree, must carry the text, so the click
    // below opens one definite page.
    QCOMPARE(cover.size(), 1);
    // Calls the tree's slot directly instead of clicking on screen, to bring that item's page to
    // the front.
    dialog.on_treeWidget_itemClicked(cover.first(), 0);
    for (const char *frame : {"frameOSDSetting", "frameVideoMask", "frameLightDevice", "frameHumanoidRecognition"})
        QVERIFY2(!playing(dialog, frame), frame);
    dialog.logout();
}

void TestRemoteConfigDialogRtsp::masksPlacedOnThePictureShown()
{
    using namespace overlay_events;
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), kPassword, kHttpPort, 1680));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY(dialog.view(dialog.findChild<QWidget *>("frameVideoMask")));
    dialog.findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(kMaskPage);
    VideoShow *view = dialog.view(dialog.findChild<QWidget *>("frameVideoMask"));
    // videoSize comes from the encoder record set in initTestCase, not from the stream.
    QCOMPARE(view->videoSize, QSize(704, 576));
    // Waits until the video widget reports a non-empty picture size.
    QTRY_VERIFY_WITH_TIMEOUT(!view->videoWidget()->pictureSize().isEmpty(), kPictureBoundMs);
    const QSize picture = view->videoWidget()->pictureSize();
    // 704 x 576 from the record against 640 x 360 sent: the two sizes differ, so the checks below
    // tell placement by the picture shown from placement by the record.
    QVERIFY(picture != view->videoSize);
    QCOMPARE(view->shownSize(), picture);
    // The camera's masks lie on the picture's letter-box too.
    QWidget *video = view->videoWidget();
    QVERIFY(!view->videoMasks().isEmpty());
    const VideoMaskWidget *first = view->videoMasks().at(0);
    // The first mask's rect is kept in percent. Its top-left must land where percentToWidget maps
    // it for the picture inside the video widget. QTRY gives the placement time to follow the
    // picture size.
    QTRY_COMPARE(first->geometry().topLeft(),
                 XvSDKInstance::percentToWidget(video, picture, first->maskInfo()->rect.topLeft()));
    // With the camera's masks cleared, the drag below makes the only mask.
    view->clearVideoMasks();
    windowDrag(video, QPoint(200, 100), QPoint(299, 199));
    QCOMPARE(view->videoMasks().size(), 1);
    // The stored rect is the two drag points turned into percent through the same picture size.
    QCOMPARE(view->videoMasks().at(0)->maskInfo()->rect,
             QRectF(XvSDKInstance::widgetToPercent(video, picture, QPoint(200, 100)),
                    XvSDKInstance::widgetToPercent(video, picture, QPoint(299, 199))));
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(dialog.grab().save(folder + "/remoteconfig-mask-preview.png"));
    dialog.logout();
}

void TestRemoteConfigDialogRtsp::newPasswordOfTheSessionAccount()
{
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), kPassword, kHttpPort, 1680));
    dialog.show();
    // Waits for the queued page load before using the tree.
    QTRY_VERIFY(dialog.view(dialog.findChild<QWidget *>("frameOSDSetting")));
    const QList<QTreeWidgetItem *> accounts =
        dialog.findChild<QTreeWidget *>("treeWidget")
            ->findItems(QStringLiteral("用户管理"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(accounts.size(), 1);
    dialog.on_treeWidget_itemClicked(accounts.first(), 0);
    // The current page must be an AccountManager, which shows that the click opened the account
    // page.
    auto *page = qobject_cast<AccountManager *>(dialog.findChild<QStackedWidget *>("stackedWidget")->currentWidget());
    QVERIFY(page);
    auto *table = page->findChild<QTableWidget *>("tableWidget");
    // The table fills in later, so this waits for at least one row.
    QTRY_VERIFY(table->rowCount() > 0);
    table->selectRow(0);
    // Row 0 must be admin, the account this session logged in with, so the change below hits the
    // session's own account.
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("admin"));
    const QString password = QStringLiteral("n3w:p@ss");
    ModalAnswerer answerer;
    // Registered before the modify click, which is where the InputUserDialog appears. The callback
    // fills both password fields with the new password and presses OK.
    answerer.answerNext<InputUserDialog>([&](InputUserDialog *input) {
        for (const char *edit : {"passwordLineEdit", "confirmPasswordLineEdit"})
            input->findChild<QLineEdit *>(edit)->setText(password);
        input->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    // Number of R3's HTTP requests logged so far. Only the requests after this index are checked
    // for 401.
    const int before = m_camsim.events().count({"http", "request", "R3"});
    page->findChild<QPushButton *>("modifyPushButton")->click();
    // The session's authenticator must already hold the new password when the click returns, so
    // the requests that follow are sent with it.
    QCOMPARE(dialog.session()->authenticator().password(), password);

    // A page load and a preview after the change: neither is refused.
    dialog.findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(kOsdPage);
    // The OSD page's save button must be enabled after the page load that follows the change.
    QVERIFY(dialog.findChild<QPushButton *>("btnSaveVideoOSDConfig")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(playing(dialog, "frameOSDSetting"), kPictureBoundMs);
    const QList<QJsonObject> requests = m_camsim.events().find({"http", "request", "R3"});
    // Each request since the count taken before the change must have a status other than 401. The
    // request's path is the failure message.
    for (int k = before; k < requests.size(); ++k)
        QVERIFY2(requests.at(k).value("status").toInt() != 401, qPrintable(requests.at(k).value("path").toString()));
    dialog.logout();
}

QTEST_MAIN(TestRemoteConfigDialogRtsp)
#include "tst_remoteconfigdialog_rtsp.moc"
