// OSD, video encoder, audio and privacy mask pages: their loaders and save slots (the encoder and audio-capture
// loaders live with the dialog shell).
#include "RemoteConfigDialog.h"

#include "ui_RemoteConfigDialog.h"

void RemoteConfigDialog::loadVideoOSD()
{
    playPreview(m_ui->frameOSDSetting);
}
void RemoteConfigDialog::loadAudioEncoder() {}
void RemoteConfigDialog::loadVideoMask()
{
    playPreview(m_ui->frameVideoMask);
}

void RemoteConfigDialog::onVideoMaskCoordinateChanged(double) {}
void RemoteConfigDialog::onVideoMaskValueChanged(int, VIDEO_MASK_INFO) {}
void RemoteConfigDialog::onOSDDateTimePosUpdate(QPointF) {}
void RemoteConfigDialog::onOSDTitlePosUpdate(QPointF) {}
void RemoteConfigDialog::on_gbxOSDDateTime_toggled(bool) {}
void RemoteConfigDialog::on_cbxTitleChannel_currentIndexChanged(int) {}
void RemoteConfigDialog::on_ckbTitleEnabled_stateChanged(int) {}
void RemoteConfigDialog::on_btnSaveVideoOSDConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveVideoEncoder_clicked() {}
void RemoteConfigDialog::on_btnSaveAudioAiaoConfig_clicked() {}
void RemoteConfigDialog::on_ckbAudioEncoderEnabled_stateChanged(int) {}
void RemoteConfigDialog::on_ckbAudioDecoderEnabled_stateChanged(int) {}
void RemoteConfigDialog::on_btnSaveAudioEncoderConfig_clicked() {}
void RemoteConfigDialog::on_cbxVideoMaskChannel_currentIndexChanged(int) {}
void RemoteConfigDialog::on_ckbVideoMaskEnable_stateChanged(int) {}
void RemoteConfigDialog::on_btnCleanVideoMaskConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveVideoMaskConfig_clicked() {}
