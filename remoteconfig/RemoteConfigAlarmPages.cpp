// Light page and the humanoid detection, regions of interest and arming page: their loaders and save slots.
#include "RemoteConfigDialog.h"

#include "ui_RemoteConfigDialog.h"

// Opening the light page only starts the preview in its frame. playPreview does nothing before
// log-in or before createVideoViews has made that frame's view.
void RemoteConfigDialog::loadLightDevice()
{
    playPreview(m_ui->frameLightDevice);
}
// The humanoid page's loader likewise only plays its regions view. playPreview then stores stream
// 1's resolution in that view.
void RemoteConfigDialog::loadHumanoidRecognition()
{
    playPreview(m_ui->frameHumanoidRecognition);
}

void RemoteConfigDialog::on_cbxLightDeviceLightMode_currentIndexChanged(int) {}
void RemoteConfigDialog::on_cbxLightDeviceLightType_currentIndexChanged(int) {}
void RemoteConfigDialog::on_cbxLightDeviceOptType_currentIndexChanged(int) {}
void RemoteConfigDialog::on_sldLightDeviceDutyRatio_valueChanged(int) {}
void RemoteConfigDialog::on_cbxLightDeviceImageMode_currentIndexChanged(int) {}
void RemoteConfigDialog::on_btnSaveLightDeviceConfig_clicked() {}
void RemoteConfigDialog::on_btnAddShield_clicked() {}
void RemoteConfigDialog::on_btnRemoveShield_clicked() {}
void RemoteConfigDialog::on_resetROIPushButton_clicked() {}
void RemoteConfigDialog::on_btnSaveHumanoidRecognitionConfig_clicked() {}
