// Network status, Ethernet, GB28181, system time and maintenance pages: their loaders and save slots.
#include "RemoteConfigDialog.h"

#include "ui_RemoteConfigDialog.h"

// These loaders and slots have empty bodies. Opening the pages or pressing their buttons reads and
// sends nothing, and the fields keep what the form was built with.
void RemoteConfigDialog::loadNetwork() {}
void RemoteConfigDialog::loadGB28181() {}
void RemoteConfigDialog::loadSystemTime() {}
void RemoteConfigDialog::loadSystemMaintain() {}

void RemoteConfigDialog::on_ckxDHCP_stateChanged(int) {}
void RemoteConfigDialog::on_btnSaveNetworkConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveGB28181Config_clicked() {}
void RemoteConfigDialog::on_cbxSystemTimeSyncType_currentIndexChanged(int) {}
void RemoteConfigDialog::on_ckbSyncByCompute_stateChanged(int) {}
void RemoteConfigDialog::on_btnSaveSystemTimeConfig_clicked() {}
void RemoteConfigDialog::on_btnSaveSystemMaintainConfig_clicked() {}
// Pressing reboot or recovery sends nothing to the camera.
void RemoteConfigDialog::on_rebootPushButton_clicked() {}
void RemoteConfigDialog::on_recoveryPushButton_clicked() {}
