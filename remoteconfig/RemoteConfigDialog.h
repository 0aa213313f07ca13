// The configuration dialog of one camera: logs in, then shows the camera's settings page by page.
#pragma once

#include "pages/PageHost.h"
#include "sdk/netsdk.h"
#include "sdk/netsdk_records.h"
#include "video/VideoMaskInfo.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class AlarmPages;
class ControlAssignmentGroup;
class MediaPages;
class NetworkPages;
class QAbstractButton;
class QComboBox;
class QSpinBox;
class QTreeWidgetItem;
class ShieldTaskManager;
class VideoShow;
class XvSDKInstance;

namespace korvane {
struct LoginEncoding;
}

namespace Ui {
class RemoteConfigDialog;
}

class RemoteConfigDialog : public QDialog, private PageHost
{
    Q_OBJECT
public:
    explicit RemoteConfigDialog(const QString &ip, QWidget *parent = nullptr);
    ~RemoteConfigDialog() override;

    // The command line's credentials first (when either is given), then up to three rounds of the login dialog.
    bool login(const QString &user, const QString &password, int sessionPort, int streamPort);
    void logout();

    void loadPage(int index);
    void createVideoViews();
    // "user:password@address" for the previews, user and password percent-encoded.
    QString rtspCredentials() const;
    ControlAssignmentGroup *defaultGroup(QAbstractButton *button) override;
    void fillVideoEncoder(const VideoEncoderConfig &config, QComboBox *encoder, QComboBox *resolution,
                          QComboBox *rateControl, QSpinBox *bitRate, QSpinBox *frameRate, QSpinBox *keyFrameInterval);

    XvSDKInstance *session() const override { return m_session.data(); }
    LoginHandle *loginHandle() const { return m_loginHandle; }
    VideoShow *view(QWidget *frame) const override { return m_views.value(frame); }

public slots:
    void loadPages();
    void onVideoMaskValueChanged(int id, VIDEO_MASK_INFO info);
    void onVideoMaskCoordinateChanged(double);
    void onOSDDateTimePosUpdate(QPointF p);
    void onOSDTitlePosUpdate(QPointF p);
    void onROIValueChanged(int id, QPolygonF polygon, QColor default_color, QColor alarm_color);
    void on_treeWidget_itemClicked(QTreeWidgetItem *item, int column);
    void on_stackedWidget_currentChanged(int arg1);
    void on_ckxDHCP_stateChanged(int arg1);
    void on_gbxOSDDateTime_toggled(bool on);
    void on_cbxTitleChannel_currentIndexChanged(int index);
    void on_ckbTitleEnabled_stateChanged(int arg1);
    void on_ckbAudioEncoderEnabled_stateChanged(int arg1);
    void on_ckbAudioDecoderEnabled_stateChanged(int arg1);
    void on_cbxSystemTimeSyncType_currentIndexChanged(int index);
    void on_btnSaveNetworkConfig_clicked();
    void on_btnSaveGB28181Config_clicked();
    void on_btnSaveVideoOSDConfig_clicked();
    void on_btnSaveVideoEncoder_clicked();
    void on_btnSaveAudioAiaoConfig_clicked();
    void on_btnSaveAudioEncoderConfig_clicked();
    void on_cbxVideoMaskChannel_currentIndexChanged(int index);
    void on_ckbVideoMaskEnable_stateChanged(int arg1);
    void on_btnCleanVideoMaskConfig_clicked();
    void on_btnSaveVideoMaskConfig_clicked();
    void on_cbxLightDeviceLightMode_currentIndexChanged(int index);
    void on_cbxLightDeviceLightType_currentIndexChanged(int index);
    void on_cbxLightDeviceOptType_currentIndexChanged(int index);
    void on_sldLightDeviceDutyRatio_valueChanged(int value);
    void on_cbxLightDeviceImageMode_currentIndexChanged(int index);
    void on_btnSaveLightDeviceConfig_clicked();
    void on_btnSaveSystemTimeConfig_clicked();
    void on_ckbSyncByCompute_stateChanged(int arg1);
    void on_btnSaveSystemMaintainConfig_clicked();
    void on_btnAddShield_clicked();
    void on_btnRemoveShield_clicked();
    void on_resetROIPushButton_clicked();
    void on_btnSaveHumanoidRecognitionConfig_clicked();
    void on_rebootPushButton_clicked();
    void on_recoveryPushButton_clicked();

private:
    // One log-in with the texts in encoding, behind the wait cursor and a line naming the address. False when the
    // camera refuses it (why in m_loginFailure), or when a text does not fit the SDK's field or the encoding: then
    // nothing is sent and the reason is in *refusal.
    bool tryLogin(const QString &user, const QString &password, int sessionPort, int streamPort,
                  const korvane::LoginEncoding &encoding, QString *refusal);
    // The camera accepted a new password for the account this session is logged in with: the session logs in again
    // with it, so that later pages and previews are not refused; a failure is told.
    void takeNewPassword(const QString &password);
    // The form is larger than a 1366 x 768 screen: the dialog opens within the screen's available area, and a page
    // that does not fit scrolls.
    void fitScreen();
    QWidget *pageWindow() override { return this; }
    remoteconfig::RecordPath recordPath() override { return {m_loginHandle, &m_selector}; }
    void playPreview(QWidget *frame) override;
    ShieldTaskManager *taskManager() const override { return m_taskManager; }

    const QScopedPointer<Ui::RemoteConfigDialog> m_ui;
    QSharedPointer<XvSDKInstance> m_session;
    QString m_ip;
    LoginHandle *m_loginHandle = nullptr;
    StreamSelector m_selector{0, 1};
    QMap<QWidget *, VideoShow *> m_views;
    ShieldTaskManager *m_taskManager = nullptr;
    QMap<QAbstractButton *, ControlAssignmentGroup *> m_defaultGroups;
    QHash<QString, QPointer<QWidget>> m_widgetPages;
    QString m_user;
    QString m_password;
    int m_sessionPort = 0;
    int m_streamPort = 0;
    const korvane::LoginEncoding *m_loginEncoding = nullptr; // of the log-in in force
    QString m_loginFailure;                                  // why the last log-in failed

    QScopedPointer<NetworkPages> m_networkPages;
    QScopedPointer<MediaPages> m_mediaPages;
    QScopedPointer<AlarmPages> m_alarmPages;
};
