// The network family of the dialog's fixed pages: network status and Ethernet, GB28181, system time and maintenance
// with reboot and factory reset. Owns the records of their last complete loads; every load and save of these pages
// is here.
#pragma once

#include "pages/PageFamily.h"
#include "sdk/netsdk_records.h"

#include <QCoreApplication>

class NetworkPages : public PageFamily
{
    Q_DECLARE_TR_FUNCTIONS(RemoteConfigDialog)
public:
    NetworkPages(PageHost &host, Ui::RemoteConfigDialog *ui);

    // Network status and Ethernet (one load for both), with the capability list.
    void loadNetwork();
    void dhcpChanged(int state);
    // On success the camera moves: the dialog tells so and closes.
    void saveNetwork();

    void loadGB28181();
    void saveGB28181();

    void loadSystemTime();
    void syncTypeChanged(int index);
    void syncByComputerChanged(int state);
    void saveSystemTime();

    void loadSystemMaintain();
    void saveSystemMaintain();
    // On success the camera is gone: the dialog tells so and closes.
    void reboot();
    void factoryReset();

private:
    struct NetworkRecords {
        NetworkConfig network;
        DnsConfig dns;
        IpAdaptiveConfig adaptive;
    };

    void showCapabilities();
    // Selects the zone of this offset in the time page's zone combo, adding an entry for an offset it lacks.
    void selectTimeZone(int seconds);
    // Reboot (3) or factory reset (2).
    void restartCamera(int command, const char *failure, const QString &done);

    remoteconfig::PageRecord<NetworkRecords> m_network;
    remoteconfig::PageRecord<GB28181Config> m_gb28181;
    remoteconfig::PageRecord<SystemTimeConfig> m_systemTime;
    remoteconfig::PageRecord<SystemMaintainConfig> m_systemMaintain;
};
