// Loaders and save slots of the fixed pages whose contents are filled in page by page; until then the loaders only
// start their page's preview and the pages keep what the form built.
#include "RemoteConfigDialog.h"

#include "ui_RemoteConfigDialog.h"

// No preview for the network, GB28181, audio encoder, system time or maintenance pages; their
// loaders do nothing.
void RemoteConfigDialog::loadNetwork() {}
void RemoteConfigDialog::loadGB28181() {}
// playPreview is the only call. The OSD fields, overlay and save button are left as the form built
// them, so the preview carries no OSD drawn from the camera.
void RemoteConfigDialog::loadVideoOSD()
{
    playPreview(m_ui->frameOSDSetting);
}
void RemoteConfigDialog::loadAudioEncoder() {}
void RemoteConfigDialog::loadLightDevice()
{
    playPreview(m_ui->frameLightDevice);
}
// The mask preview starts with no masks read, and the channel combo keeps the form's entries.
void RemoteConfigDialog::loadVideoMask()
{
    playPreview(m_ui->frameVideoMask);
}
void RemoteConfigDialog::loadHumanoidRecognition()
{
    playPreview(m_ui->frameHumanoidRecognition);
}
void RemoteConfigDialog::loadSystemTime() {}
void RemoteConfigDialog::loadSystemMaintain() {}

// Every slot from here on has an empty body. A signal that reaches one, whether connected by name
// or otherwise, changes nothing, and no button on these pages writes to the camera.
void RemoteConfigDialog::onVideoMaskValueChanged(int, VIDEO_MASK_INFO) {}
void RemoteConfigDialog::onOSDDateTimePosUpdate(QPointF) {}
void RemoteConfigDialog::onOSDTitlePosUpdate(QPointF) {}
void RemoteConfigDialog::on_gbxOSDDateTime_toggled(bool) {}
void RemoteConfigDialog::on_btnSaveNetworkConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveGB28181Config_clicked() {}
void RemoteConfigDialog::on_btnSaveVideoOSDConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveVideoEncoder_clicked() {}
void RemoteConfigDialog::on_btnSaveAudioAiaoConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveAudioEncoderConfig_clicked() {}
void RemoteConfigDialog::on_btnCleanVideoMaskConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveVideoMaskConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveLightDeviceConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveSystemTimeConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveSystemMaintainConfig_clicked() {}
void RemoteConfigDialog::on_btnAddShield_clicked() {}
void RemoteConfigDialog::on_btnRemoveShield_clicked() {}
void RemoteConfigDialog::on_resetROIPushButton_clicked() {}
void RemoteConfigDialog::on_btnSaveHumanoidRecognitionConfig_clicked() {}
void RemoteConfigDialog::on_rebootPushButton_clicked() {}
void RemoteConfigDialog::on_recoveryPushButton_clicked() {}
void RemoteConfigDialog::on_ckxDHCP_stateChanged(int) {}
void RemoteConfigDialog::on_cbxTitleChannel_currentIndexChanged(int) {}
void RemoteConfigDialog::on_ckbTitleEnabled_stateChanged(int) {}
void RemoteConfigDialog::on_ckbAudioEncoderEnabled_stateChanged(int) {}
void RemoteConfigDialog::on_ckbAudioDecoderEnabled_stateChanged(int) {}
void RemoteConfigDialog::on_cbxSystemTimeSyncType_currentIndexChanged(int) {}
void RemoteConfigDialog::on_cbxVideoMaskChannel_currentIndexChanged(int) {}
void RemoteConfigDialog::on_ckbVideoMaskEnable_stateChanged(int) {}
void RemoteConfigDialog::on_cbxLightDeviceLightMode_currentIndexChanged(int) {}
void RemoteConfigDialog::on_cbxLightDeviceLightType_currentIndexChanged(int) {}
void RemoteConfigDialog::on_cbxLightDeviceOptType_currentIndexChanged(int) {}
void RemoteConfigDialog::on_sldLightDeviceDutyRatio_valueChanged(int) {}
void RemoteConfigDialog::on_cbxLightDeviceImageMode_currentIndexChanged(int) {}
void RemoteConfigDialog::on_ckbSyncByCompute_stateChanged(int) {}
