/*
 * Main dialog for configuring one camera at m_ip. login tries the command-line credentials and
 * then up to three log-in forms, hands the SDK handle to the shared XvSDKInstance session, and
 * queues loadPages. A tree click shows either a fixed page of the stack, chosen by its position in
 * kFixedPages, or a widget page made on first use. Each stack change resizes, stops previews
 * outside the new page and runs the page's loader. The remaining slots forward form events to the
 * network, media and alarm page families, which share the dialog and its form.
 */
#include "RemoteConfigDialog.h"

#include "LoginDialog.h"
#include "common/LoginTexts.h"
#include "pages/AccountManager.h"
#include "pages/AlarmPages.h"
#include "pages/CoverDetectionWidget.h"
#include "pages/JT808Widget.h"
#include "pages/MediaPages.h"
#include "pages/MotionDetectionWidget.h"
#include "pages/NetworkPages.h"
#include "pages/RecordConfigWidget.h"
#include "pages/RecordScheduleWidget.h"
#include "pages/VideoISPConfigWidget.h"
#include "session/ControlAssignmentGroup.h"
#include "session/ShieldTaskManager.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"
#include "ui_RemoteConfigDialog.h"
#include "video/VideoShow.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QHostAddress>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QScrollArea>
#include <QUrl>

#include <iterator>
#include <type_traits>

namespace {

// The log-in's texts: from the command line the user name as UTF-8, from the log-in form user name and password as
// Latin-1; the address and a command-line password in the local 8-bit encoding.
const korvane::LoginEncoding kCommandLineLogin = {korvane::TextEncoding::Local8Bit, korvane::TextEncoding::Utf8,
                                                  korvane::TextEncoding::Local8Bit};
// The form's user name and password are encoded differently from the command line's. tryLogin
// keeps a pointer to whichever constant was used, so a later re-login encodes the same way.
const korvane::LoginEncoding kFormLogin = {korvane::TextEncoding::Local8Bit, korvane::TextEncoding::Latin1,
                                           korvane::TextEncoding::Latin1};

// The three families that hold the fixed pages' code.
struct PageFamilies {
    NetworkPages &network;
    MediaPages &media;
    AlarmPages &alarm;
};

// The fixed pages by stack index: tree text and loader (none where the page reads nothing).
const struct {
    const char *text;
    void (*load)(const PageFamilies &families);
} kFixedPages[] = {
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "网络状态"), [](const PageFamilies &f) { f.network.loadNetwork(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "以太网设置"), [](const PageFamilies &f) { f.network.loadNetwork(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "云平台设置"), nullptr},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "流媒体设置"), nullptr},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "28181设置"), [](const PageFamilies &f) { f.network.loadGB28181(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "时间和标题"), [](const PageFamilies &f) { f.media.loadVideoOSD(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "视频编码设置"),
     [](const PageFamilies &f) { f.media.loadVideoEncoder(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "音频采集设置"),
     [](const PageFamilies &f) { f.media.loadAudioCapture(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "音频编码设置"), [](const PageFamilies &f) { f.media.loadAudioCodec(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "补光灯设置"), [](const PageFamilies &f) { f.alarm.loadLightDevice(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "隐私遮挡设置"), [](const PageFamilies &f) { f.media.loadVideoMask(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "媒体状态信息"), nullptr},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "人形识别"),
     [](const PageFamilies &f) { f.alarm.loadHumanoidRecognition(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "系统时间"), [](const PageFamilies &f) { f.network.loadSystemTime(); }},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "系统维护"),
     [](const PageFamilies &f) { f.network.loadSystemMaintain(); }},
};

// The choice is made at compile time. A page with a constructor taking the shared pointer gets the
// shared session, as RecordConfigWidget does, and any other page gets the raw pointer.
template <class Page> QWidget *makePage(const QSharedPointer<XvSDKInstance> &session, QWidget *parent)
{
    if constexpr (std::is_constructible_v<Page, QSharedPointer<XvSDKInstance>, QWidget *>)
        return new Page(session, parent);
    else
        return new Page(session.data(), parent);
}

// The widget pages by tree text, made on first use; each reads the camera by itself.
const struct {
    const char *text;
    QWidget *(*make)(const QSharedPointer<XvSDKInstance> &session, QWidget *parent);
} kWidgetPages[] = {
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "视频采集设置"), makePage<VideoISPConfigWidget>},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "用户管理"), makePage<AccountManager>},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "移动侦测"), makePage<MotionDetectionWidget>},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "遮挡侦测"), makePage<CoverDetectionWidget>},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "JT808设置"), makePage<JT808Widget>},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "基本配置"), makePage<RecordConfigWidget>},
    {QT_TRANSLATE_NOOP("RemoteConfigDialog", "定时录像"), makePage<RecordScheduleWidget>},
};

} // namespace

RemoteConfigDialog::RemoteConfigDialog(const QString &ip, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::RemoteConfigDialog), m_session(new XvSDKInstance), m_ip(ip),
      m_taskManager(new ShieldTaskManager(this))
{
    m_ui->setupUi(this);
    m_networkPages.reset(new NetworkPages(*this, m_ui.data()));
    m_mediaPages.reset(new MediaPages(*this, m_ui.data()));
    m_alarmPages.reset(new AlarmPages(*this, m_ui.data()));
    // The title is the form's title followed by "@" and the address, then the application version.
    setWindowTitle(tr("%1 @%2 - V%3").arg(windowTitle(), ip, QCoreApplication::applicationVersion()));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    fitScreen();
}

RemoteConfigDialog::~RemoteConfigDialog()
{
    // Logging out first detaches the session and releases the SDK handle before the default groups
    // and views are deleted.
    logout();
    qDeleteAll(m_defaultGroups);
    m_defaultGroups.clear();
    qDeleteAll(m_views);
    m_views.clear();
}

// Returns false in two ways. When the texts cannot be encoded, refusal is filled and nothing is
// sent. When the SDK rejects the log-in, m_loginFailure holds the reason text. Only on success are
// the credentials, ports and encoding stored. m_loginHandle is overwritten in both outcomes once
// the call is made, so a caller that must keep an older handle saves it first.
bool RemoteConfigDialog::tryLogin(const QString &user, const QString &password, int sessionPort, int streamPort,
                                  const korvane::LoginEncoding &encoding, QString *refusal)
{
    korvane::LoginTexts texts;
    // A text that the SDK would cut logs in with other credentials than the user's: it is not sent.
    if (!korvane::encodeLoginTexts(m_ip, user, password, encoding, &texts, refusal)) {
        qWarning("Login %s refused: %s", m_ip.toLocal8Bit().constData(), qPrintable(*refusal));
        return false;
    }
    int reason = 0;
    {
        // A line naming the address, painted before the call blocks.
        WaitFor wait(tr("正在登录 %1，请稍候...").arg(m_ip), this);
        wait.showText();
        m_loginHandle = NETSDK_LoginEx(texts.address.constData(), sessionPort, streamPort, texts.user.constData(),
                                       texts.password.constData(), nullptr, &reason);
    }
    if (!m_loginHandle) {
        m_loginFailure = korvane::loginFailureText(reason, m_ip, sessionPort);
        qWarning("Login %s failed: %s", m_ip.toLocal8Bit().constData(), qPrintable(m_loginFailure));
        return false;
    }
    // Encoded whole, so the texts are the ones the camera took.
    m_user = user;
    m_password = password;
    m_sessionPort = sessionPort;
    m_streamPort = streamPort;
    // This points at one of the two file-level constants, so it stays valid for the dialog's
    // lifetime.
    m_loginEncoding = &encoding;
    return true;
}

// Logs in with the new password before dropping the old handle, so the dialog is never left
// without a session. On failure the previous handle is put back and the old session continues.
void RemoteConfigDialog::takeNewPassword(const QString &password)
{
    LoginHandle *previous = m_loginHandle;
    if (!previous)
        return;
    QString refusal;
    if (!m_loginEncoding || !tryLogin(m_user, password, m_sessionPort, m_streamPort, *m_loginEncoding, &refusal)) {
        m_loginHandle = previous;
        qDebug("登录IPC出现错误!");
        QMessageBox::warning(this, windowTitle(), tr("密码已修改，但用新密码重新登录IPC失败，请重新打开远程配置。"),
                             QMessageBox::Ok);
        return;
    }
    // The session is detached before the old handle is logged out, so it never holds a handle that
    // has been released. It is then given the new credentials and the new handle.
    m_session->setSession(nullptr, nullptr);
    NETSDK_Logout(previous);
    m_session->setCredentials(m_user, m_password);
    m_session->setSession(m_loginHandle, &m_selector);
}

void RemoteConfigDialog::fitScreen()
{
    // The stack scrolls rather than squeezing a page below its minimum, where its widgets would overlap.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // replaceWidget returns the layout item that held the stack. That item is deleted, and the
    // stack is then moved into the scroll area.
    delete m_ui->horizontalLayout->replaceWidget(m_ui->stackedWidget, scroll);
    scroll->setWidget(m_ui->stackedWidget);
    if (const QScreen *screen = this->screen()) {
        // Room for the window's frame, which the screen's available area does not leave out.
        const QSize frame(16, 48);
        // For example, an available area of 1920x1040 caps the dialog at 1904x992. A dialog that
        // is already smaller keeps its size.
        resize(size().boundedTo(screen->availableGeometry().size() - frame));
    }
}

bool RemoteConfigDialog::login(const QString &user, const QString &password, int sessionPort, int streamPort)
{
    // Any earlier session is released first, so login can be called again.
    logout();
    bool loggedIn = false;
    QString refusal;
    m_loginFailure.clear();
    // A failed command-line attempt is told by the form that follows (why, in its last line).
    if (!user.isEmpty() || !password.isEmpty())
        loggedIn = tryLogin(user, password, sessionPort, streamPort, kCommandLineLogin, &refusal);
    // The loop allows three forms whether or not the command line was tried, and stops at the
    // first successful log-in.
    for (int attempts = 3; !loggedIn && attempts > 0; --attempts) {
        QPointer<LoginDialog> dialog = new LoginDialog(this);
        dialog->setPorts(sessionPort, streamPort);
        // A refused text does not set m_loginFailure, so after a refusal the next form shows no
        // reason line.
        dialog->setReason(m_loginFailure);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        // The dialog can be deleted while exec runs, and the QPointer then becomes null. In that
        // case the dialog is not touched again.
        if (!dialog)
            return false;
        if (!accepted) {
            delete dialog;
            return false;
        }
        refusal.clear();
        // Both are cleared so that a refused attempt, which never reaches the SDK, shows no stale
        // reason on the next form.
        m_loginFailure.clear();
        loggedIn = tryLogin(dialog->user(), dialog->password(), dialog->sessionPort(), dialog->streamPort(), kFormLogin,
                            &refusal);
        delete dialog;
        // A refusal means the texts were too long or not encodable, so the user is told the byte
        // limit and retries on the next form.
        if (!refusal.isEmpty()) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("用户名和密码最多%1个字节，且只能包含西文字符，请重新输入！").arg(korvane::loginTextBytes()),
                QMessageBox::Ok);
        }
    }
    if (!loggedIn) {
        qDebug("登录IPC出现错误!");
        return false;
    }
    m_session->setAddress(QHostAddress(m_ip));
    // m_user and m_password were stored by the successful tryLogin.
    m_session->setCredentials(m_user, m_password);
    m_session->setSession(m_loginHandle, &m_selector);
    // Queued so that the pages load from the event loop after login has returned to its caller.
    QMetaObject::invokeMethod(this, "loadPages", Qt::QueuedConnection);
    return true;
}

void RemoteConfigDialog::logout()
{
    // The handle is cleared after logout, so a second call, such as the one in the destructor,
    // does nothing.
    if (!m_loginHandle)
        return;
    m_session->setSession(nullptr, nullptr);
    NETSDK_Logout(m_loginHandle);
    m_loginHandle = nullptr;
}

void RemoteConfigDialog::loadPages()
{
    qInfo("加载基础页面和视频组件");
    m_taskManager->setView(m_ui->tbwHumanoidRecognition);
    // Area names are longer in English ("Green Area"): the columns follow their texts.
    m_ui->tbwHumanoidRecognition->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->stackedWidget->setCurrentIndex(0);
    createVideoViews();
}

void RemoteConfigDialog::createVideoViews()
{
    // The views are created once, and each is keyed by the frame it paints in. playPreview and the
    // stack change look them up by that frame.
    if (!m_views.isEmpty())
        return;
    auto *osd = new VideoShow(m_ui->frameOSDSetting, VideoShow::Osd);
    connect(osd, &VideoShow::OSDDateTimePosUpdate, this, &RemoteConfigDialog::onOSDDateTimePosUpdate);
    connect(osd, &VideoShow::OSDTitlePosUpdate, this, &RemoteConfigDialog::onOSDTitlePosUpdate);
    m_views.insert(m_ui->frameOSDSetting, osd);
    auto *mask = new VideoShow(m_ui->frameVideoMask, VideoShow::Masks);
    connect(mask, &VideoShow::videoMaskValueChanged, this, &RemoteConfigDialog::onVideoMaskValueChanged);
    m_views.insert(m_ui->frameVideoMask, mask);
    m_views.insert(m_ui->frameLightDevice, new VideoShow(m_ui->frameLightDevice, VideoShow::Plain));
    auto *roi = new VideoShow(m_ui->frameHumanoidRecognition, VideoShow::Regions);
    connect(roi, &VideoShow::ROIValueChanged, this, &RemoteConfigDialog::onROIValueChanged);
    m_views.insert(m_ui->frameHumanoidRecognition, roi);
}

void RemoteConfigDialog::playPreview(QWidget *frame)
{
    VideoShow *view = m_views.value(frame);
    // Without a view for the frame, or without a log-in, there is nothing to play.
    if (!view || !m_loginHandle)
        return;
    view->play(rtspCredentials());
    view->videoSize = m_session->streamResolution(1);
}

QString RemoteConfigDialog::rtspCredentials() const
{
    // Percent-encoding keeps ':' '@' or '/' in the user name or password from breaking the URL.
    // For example, password "a@b" with user "admin" gives "admin:a%40b@" followed by the address.
    return QStringLiteral("%1:%2@%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_session->authenticator().user())),
             QString::fromLatin1(QUrl::toPercentEncoding(m_session->authenticator().password())), m_ip);
}

ControlAssignmentGroup *RemoteConfigDialog::defaultGroup(QAbstractButton *button)
{
    // One group per button, made on the first request and deleted in the destructor.
    ControlAssignmentGroup *&group = m_defaultGroups[button];
    if (!group)
        group = new ControlAssignmentGroup(this);
    return group;
}

void RemoteConfigDialog::on_treeWidget_itemClicked(QTreeWidgetItem *item, int column)
{
    const QString text = item->text(column);
    qDebug("打开页面 %s ", text.toUtf8().constData());
    // The texts are compared after translation, so the tree matches in either language. The
    // position of a match is the stack index.
    for (int index = 0; index < int(std::size(kFixedPages)); ++index) {
        if (text == tr(kFixedPages[index].text)) {
            m_ui->stackedWidget->setCurrentIndex(index);
            return;
        }
    }
    for (const auto &widgetPage : kWidgetPages) {
        if (text == tr(widgetPage.text)) {
            // Pages are keyed by the untranslated text. The QPointer clears if the page is
            // deleted, and the next click then makes it again.
            QPointer<QWidget> &page = m_widgetPages[QString::fromUtf8(widgetPage.text)];
            if (!page) {
                page = widgetPage.make(m_session, this);
                // A password change made on the accounts page re-logs in through takeNewPassword,
                // so the session keeps working with the new password.
                if (auto *accounts = qobject_cast<AccountManager *>(page))
                    connect(accounts, &AccountManager::sessionPasswordChanged, this,
                            &RemoteConfigDialog::takeNewPassword);
                m_ui->stackedWidget->addWidget(page);
            }
            m_ui->stackedWidget->setCurrentWidget(page);
            return;
        }
    }
    qDebug("没有对应的页面！");
}

void RemoteConfigDialog::on_stackedWidget_currentChanged(int arg1)
{
    // The page in front alone sets how much room the stack needs, so that only a page that does not fit scrolls.
    for (int index = 0; index < m_ui->stackedWidget->count(); ++index) {
        // Hidden pages get Ignored so that only the page in front sets the stack's size hint.
        const QSizePolicy::Policy policy = index == arg1 ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_ui->stackedWidget->widget(index)->setSizePolicy(policy, policy);
    }
    // Only the page in front plays; its loader starts its preview again.
    const QWidget *page = m_ui->stackedWidget->widget(arg1);
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        // A null page, which happens when arg1 is -1, stops every preview. A view inside the new
        // page is left running and its loader plays it again.
        if (!page || !page->isAncestorOf(it.key()))
            it.value()->stop();
    }
    loadPage(arg1);
}

void RemoteConfigDialog::loadPage(int index)
{
    // Indices outside kFixedPages belong to widget pages, which read the camera by themselves. A
    // null loader means the page reads nothing.
    if (index < 0 || index >= int(std::size(kFixedPages)) || !kFixedPages[index].load) {
        qDebug("没有加载对应页面的数据！");
        return;
    }
    // The page's reads block; a click given meanwhile on the page still shown belongs to neither page.
    WaitFor busy(WaitFor::readingText(), this);
    // The three families are bound afresh for each call from the dialog's owned page objects.
    kFixedPages[index].load({*m_networkPages, *m_mediaPages, *m_alarmPages});
}

void RemoteConfigDialog::onROIValueChanged(int id, QPolygonF polygon, QColor default_color, QColor alarm_color)
{
    // Region edits from the humanoid view are passed to the alarm pages together with the region's
    // two colors.
    m_alarmPages->regionChanged(id, polygon, default_color, alarm_color);
}

void RemoteConfigDialog::on_ckxDHCP_stateChanged(int arg1)
{
    m_networkPages->dhcpChanged(arg1);
}

void RemoteConfigDialog::on_cbxSystemTimeSyncType_currentIndexChanged(int index)
{
    m_networkPages->syncTypeChanged(index);
}

void RemoteConfigDialog::on_btnSaveNetworkConfig_clicked()
{
    m_networkPages->saveNetwork();
}

void RemoteConfigDialog::on_btnSaveGB28181Config_clicked()
{
    m_networkPages->saveGB28181();
}

void RemoteConfigDialog::on_btnSaveSystemTimeConfig_clicked()
{
    m_networkPages->saveSystemTime();
}

void RemoteConfigDialog::on_ckbSyncByCompute_stateChanged(int arg1)
{
    m_networkPages->syncByComputerChanged(arg1);
}

void RemoteConfigDialog::on_btnSaveSystemMaintainConfig_clicked()
{
    m_networkPages->saveSystemMaintain();
}

void RemoteConfigDialog::on_rebootPushButton_clicked()
{
    m_networkPages->reboot();
}

void RemoteConfigDialog::on_recoveryPushButton_clicked()
{
    m_networkPages->factoryReset();
}

void RemoteConfigDialog::fillVideoEncoder(const VideoEncoderConfig &config, QComboBox *encoder, QComboBox *resolution,
                                          QComboBox *rateControl, QSpinBox *bitRate, QSpinBox *frameRate,
                                          QSpinBox *keyFrameInterval)
{
    // Kept on the dialog so that code holding only the dialog can fill encoder controls; the work
    // is done by the media pages.
    m_mediaPages->fillVideoEncoder(config, encoder, resolution, rateControl, bitRate, frameRate, keyFrameInterval);
}

void RemoteConfigDialog::onVideoMaskValueChanged(int id, VIDEO_MASK_INFO info)
{
    m_mediaPages->maskChanged(id, info);
}

void RemoteConfigDialog::onVideoMaskCoordinateChanged(double) {}

void RemoteConfigDialog::onOSDDateTimePosUpdate(QPointF p)
{
    // The position where the date and time overlay was dropped in the OSD preview.
    m_mediaPages->dateTimeDropped(p);
}

void RemoteConfigDialog::onOSDTitlePosUpdate(QPointF p)
{
    m_mediaPages->titleDropped(p);
}

void RemoteConfigDialog::on_gbxOSDDateTime_toggled(bool on)
{
    m_mediaPages->dateTimeToggled(on);
}

void RemoteConfigDialog::on_cbxTitleChannel_currentIndexChanged(int index)
{
    m_mediaPages->titleChannelChanged(index);
}

void RemoteConfigDialog::on_ckbTitleEnabled_stateChanged(int arg1)
{
    m_mediaPages->titleEnabledChanged(arg1);
}

void RemoteConfigDialog::on_ckbAudioEncoderEnabled_stateChanged(int arg1)
{
    m_mediaPages->encoderEnabledChanged(arg1);
}

void RemoteConfigDialog::on_ckbAudioDecoderEnabled_stateChanged(int arg1)
{
    m_mediaPages->decoderEnabledChanged(arg1);
}

void RemoteConfigDialog::on_btnSaveVideoOSDConfig_clicked()
{
    m_mediaPages->saveVideoOSD();
}

void RemoteConfigDialog::on_btnSaveVideoEncoder_clicked()
{
    m_mediaPages->saveVideoEncoder();
}

void RemoteConfigDialog::on_btnSaveAudioAiaoConfig_clicked()
{
    m_mediaPages->saveAudioCapture();
}

void RemoteConfigDialog::on_btnSaveAudioEncoderConfig_clicked()
{
    m_mediaPages->saveAudioCodec();
}

void RemoteConfigDialog::on_cbxVideoMaskChannel_currentIndexChanged(int index)
{
    m_mediaPages->maskChannelChanged(index);
}

void RemoteConfigDialog::on_ckbVideoMaskEnable_stateChanged(int arg1)
{
    m_mediaPages->maskEnabledChanged(arg1);
}

void RemoteConfigDialog::on_btnCleanVideoMaskConfig_clicked()
{
    m_mediaPages->clearMasks();
}

void RemoteConfigDialog::on_btnSaveVideoMaskConfig_clicked()
{
    m_mediaPages->saveVideoMask();
}

void RemoteConfigDialog::on_cbxLightDeviceLightMode_currentIndexChanged(int index)
{
    // The light page's controls and save button, like the other slots below, forward straight to
    // the alarm pages.
    m_alarmPages->lightModeChanged(index);
}

void RemoteConfigDialog::on_cbxLightDeviceLightType_currentIndexChanged(int index)
{
    m_alarmPages->lightTypeChanged(index);
}

void RemoteConfigDialog::on_cbxLightDeviceOptType_currentIndexChanged(int index)
{
    m_alarmPages->operationTypeChanged(index);
}

void RemoteConfigDialog::on_sldLightDeviceDutyRatio_valueChanged(int value)
{
    m_alarmPages->dutyRatioChanged(value);
}

void RemoteConfigDialog::on_cbxLightDeviceImageMode_currentIndexChanged(int index)
{
    m_alarmPages->imageModeChanged(index);
}

void RemoteConfigDialog::on_btnSaveLightDeviceConfig_clicked()
{
    m_alarmPages->saveLightDevice();
}

void RemoteConfigDialog::on_btnAddShield_clicked()
{
    // Adding and removing shield areas is handled by the alarm pages.
    m_alarmPages->addShield();
}

void RemoteConfigDialog::on_btnRemoveShield_clicked()
{
    m_alarmPages->removeShield();
}

void RemoteConfigDialog::on_resetROIPushButton_clicked()
{
    m_alarmPages->resetRegions();
}

void RemoteConfigDialog::on_btnSaveHumanoidRecognitionConfig_clicked()
{
    m_alarmPages->saveHumanoidRecognition();
}
