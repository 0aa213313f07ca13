/*
 * Loads the camera's Ethernet, DNS and IP-adaptive records, its GB28181 settings, its system time
 * and its scheduled maintenance into the dialog's fixed pages, and writes edited copies back. Each
 * load fills the widgets from a record taken from begin() and hands it to keep() only after every
 * read of that record has succeeded. Each save starts from draft(), overwrites only the fields the
 * form edits, checks its input before the first write, and commits a record only after the camera
 * accepted it. Values that the form's tables lack get entries of their own or are left as loaded,
 * so a save writes them back unchanged. The network save, reboot and factory reset end with the
 * dialog telling the user and closing.
 */
#include "pages/NetworkPages.h"

#include "common/IPAddress.h"
#include "common/OwnAddress.h"
#include "common/Utf8.h"
#include "pages/ComboEntries.h"
#include "session/PageFields.h"
#include "session/PageReplies.h"
#include "session/XvSDKInstance.h"
#include "ui_RemoteConfigDialog.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QStyle>

using namespace remoteconfig;

NetworkPages::NetworkPages(PageHost &host, Ui::RemoteConfigDialog *ui)
    : PageFamily(host, ui), m_network(ui->btnSaveNetworkConfig), m_gb28181(ui->btnSaveGB28181Config),
      m_systemTime(ui->btnSaveSystemTimeConfig), m_systemMaintain(ui->btnSaveSystemMaintainConfig)
{}

void NetworkPages::loadNetwork()
{
    auto records = m_network.begin();
    // The three parts come from separate commands. A failed read returns before keep() is reached,
    // so a kept record never pairs one load's network part with another load's DNS part, and
    // showCapabilities is skipped.
    if (!read(PARAM_NETWORK, records->network, "获取网络配置信息失败"))
        return;
    const NetworkConfig &network = records->network;
    // One load serves two pages, so each value goes both to the read-only status field (fixed_)
    // and to the editable Ethernet field.
    m_ui->fixed_edtHwAddr->setText(macText(network.mac));
    m_ui->edtHwAddr->setText(macText(network.mac));
    const QString address = ipv4Text(network.address.address);
    const QString mask = ipv4Text(network.mask.address);
    const QString gateway = ipv4Text(network.gateway.address);
    m_ui->fixed_edtIPAddress->setText(address);
    m_ui->fixed_edtNetMask->setText(mask);
    m_ui->fixed_edtGateway->setText(gateway);
    m_ui->edtIPAddress->setIPText(address);
    m_ui->edtNetMask->setIPText(mask);
    m_ui->edtGateway->setIPText(gateway);
    // Any nonzero dhcp.current counts as DHCP; saveNetwork writes back exactly 1 or 0.
    const bool dhcp = network.dhcp.current != 0;
    m_ui->fixed_edtEnableDHCP->setText(dhcp ? tr("DHCP") : tr("Static IP"));
    m_ui->ckxDHCP->setChecked(dhcp);

    if (!read(PARAM_DNS, records->dns, "获取DNS配置信息失败"))
        return;
    const DnsConfig &dns = records->dns;
    m_ui->fixed_edtDNS1->setText(ipv4Text(dns.dns1.address));
    m_ui->edtDNS1->setIPText(ipv4Text(dns.dns1.address));
    m_ui->fixed_edtDNS2->setText(ipv4Text(dns.dns2.address));
    m_ui->edtDNS2->setIPText(ipv4Text(dns.dns2.address));

    if (!read(PARAM_IP_ADAPTIVE, records->adaptive, "获取IP自适应信息失败"))
        return;
    const bool adaptiveOn = records->adaptive.enabled.current != 0;
    m_ui->fixed_edtNetIpAdaption->setText(adaptiveOn ? tr("Yes") : tr("No"));
    m_ui->ckxNetIpAdaption->setChecked(adaptiveOn);
    // Reached only when all three reads succeeded; this is the record that saveNetwork drafts
    // from.
    m_network.keep(std::move(records));
    showCapabilities();
}

void NetworkPages::showCapabilities()
{
    XvSDKInstance *session = m_host.session();
    const QJsonDocument capabilities = session->capabilities();
    using Reply = XvSDKInstance::CapabilityReply;
    // Only a camera that answers with nothing has no list; one that could not be read is told.
    if (capabilities.isEmpty() && session->capabilityReply() == Reply::Empty) {
        m_ui->capabilityGroupBox->hide();
        return;
    }
    m_ui->capabilityGroupBox->show();
    m_ui->capabilityListWidget->clear();
    QList<remoteconfig::Capability> list;
    int notShown = 0;
    QString why;
    const QStyle *style = m_host.pageWindow()->style();
    // An empty document here means the reply kind was not Empty, so the list stays visible and the
    // reason comes from the reply kind.
    if (capabilities.isEmpty())
        why = session->capabilityReply() == Reply::NotJson ? tr("回复不是JSON")
                                                           : tr("摄像机拒绝了请求，或回复不完整、过长");
    // A reason set above skips readCapabilities; otherwise a parse failure fills why. In either
    // case a single warning row stands in for the whole list.
    if (!why.isEmpty() || !remoteconfig::readCapabilities(capabilities, &list, &notShown, &why)) {
        new QListWidgetItem(style->standardIcon(QStyle::SP_MessageBoxWarning), tr("设备能力集无法读取：%1").arg(why),
                            m_ui->capabilityListWidget);
        return;
    }
    const QIcon supported = style->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon unsupported = style->standardIcon(QStyle::SP_DialogCancelButton);
    for (const remoteconfig::Capability &capability : qAsConst(list)) {
        // A key without a name in the table is shown as it is rather than as a blank entry.
        QString name = m_host.session()->capabilityName(capability.key);
        if (name.isEmpty())
            name = remoteconfig::quoted(capability.key);
        new QListWidgetItem(capability.supported ? supported : unsupported, name, m_ui->capabilityListWidget);
    }
    // Capabilities that readCapabilities counted in notShown are summed up in one closing row, so
    // they are not lost without notice.
    if (notShown > 0)
        new QListWidgetItem(tr("另有%1项未显示").arg(notShown), m_ui->capabilityListWidget);
}

void NetworkPages::dhcpChanged(int state)
{
    // Only Unchecked means manual addressing, so a partially checked box acts like DHCP. The edits
    // are disabled rather than cleared, and their text stays available to saveNetwork.
    const bool manual = state == Qt::Unchecked;
    for (QWidget *widget : {static_cast<QWidget *>(m_ui->ckxNetIpAdaption), static_cast<QWidget *>(m_ui->edtIPAddress),
                            static_cast<QWidget *>(m_ui->edtNetMask), static_cast<QWidget *>(m_ui->edtGateway),
                            static_cast<QWidget *>(m_ui->edtDNS1), static_cast<QWidget *>(m_ui->edtDNS2)})
        widget->setEnabled(manual);
}

void NetworkPages::saveNetwork()
{
    if (!m_network)
        return;
    // Every field that is not set below is written with whatever the draft holds.
    NetworkRecords draft = m_network.draft();
    NetworkConfig &network = draft.network;
    DnsConfig &dns = draft.dns;
    IpAdaptiveConfig &adaptive = draft.adaptive;
    const bool dhcp = m_ui->ckxDHCP->checkState() == Qt::Checked;
    // Pairs each edit with the label named in the warning and with the four bytes that parseIpv4
    // fills, so that one loop checks all five addresses.
    const struct {
        IPAddress *edit;
        QLabel *label;
        uint8_t *field;
    } addresses[] = {
        {m_ui->edtIPAddress, m_ui->lblIPAddress, network.address.address},
        {m_ui->edtNetMask, m_ui->lblNetMask, network.mask.address},
        {m_ui->edtGateway, m_ui->lblGateway, network.gateway.address},
        {m_ui->edtDNS1, m_ui->lblDNS1, dns.dns1.address},
        {m_ui->edtDNS2, m_ui->lblDNS2, dns.dns2.address},
    };
    // Every address is checked before the first write. With DHCP they mean nothing: one that does not parse keeps
    // the camera's value.
    for (const auto &a : addresses) {
        if (parseIpv4(a.edit->getIP(), a.field) || dhcp)
            continue;
        QMessageBox::warning(m_host.pageWindow(), tr("地址错误"),
                             tr("%1不是完整的IPv4地址，请重新输入！").arg(a.label->text()), QMessageBox::Ok);
        a.edit->focusLastOctet(Qt::OtherFocusReason);
        return;
    }
    // Only a static address is compared with this computer's own addresses; a non-empty refusal
    // text is shown as it is, and nothing is written.
    if (!dhcp) {
        const uint8_t *bytes = network.address.address;
        const QHostAddress address(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 |
                                   bytes[3]);
        const QString refusal = korvane::ownAddressRefusal(address, QNetworkInterface::allAddresses());
        if (!refusal.isEmpty()) {
            QMessageBox::warning(m_host.pageWindow(), tr("地址错误"), refusal, QMessageBox::Ok);
            m_ui->edtIPAddress->focusLastOctet(Qt::OtherFocusReason);
            return;
        }
    }
    parseMac(m_ui->edtHwAddr->text(), network.mac);
    // DHCP and IP-adaptive go out as exactly 1 or 0, whatever nonzero value was loaded.
    network.dhcp.current = dhcp ? 1 : 0;
    adaptive.enabled.current = m_ui->ckxNetIpAdaption->checkState() == Qt::Checked ? 1 : 0;

    // The network record goes last because its success ends the session. DNS and IP-adaptive are
    // written while the camera still answers at the address used to log in.
    if (!write(PARAM_DNS, dns, QT_TR_NOOP("设置DNS失败")))
        return;
    // Each accepted part is committed at once, so the kept record matches the camera even if a
    // later write fails.
    m_network.commit(&NetworkRecords::dns, dns);
    if (!write(PARAM_IP_ADAPTIVE, adaptive, QT_TR_NOOP("设置IP自适应失败")))
        return;
    m_network.commit(&NetworkRecords::adaptive, adaptive);
    // A failure leaves the dialog open with DNS and IP-adaptive already committed; success leads
    // straight to the closing message.
    if (!write(PARAM_NETWORK, network, QT_TR_NOOP("设置网络配置失败")))
        return;
    QMessageBox::warning(m_host.pageWindow(), tr("请重新登录"),
                         tr("远程IPC的地址已经设置成功，配置程序需要重新登录，本窗口将自动关闭！"), QMessageBox::Ok);
    m_host.pageWindow()->close();
}

void NetworkPages::loadGB28181()
{
    auto config = m_gb28181.begin();
    // A failed read returns before keep(), leaving the form's values unpaired with a new record.
    if (!read(PARAM_GB28181, *config, "获取GB28181信息失败"))
        return;
    m_ui->gbxEnableGB28181->setChecked(config->enabled.current != 0);
    m_ui->edtServerHost->setText(korvane::fieldText(config->serverHost));
    m_ui->spbServerPort->setValue(config->serverPort);
    m_ui->edtServerID->setText(korvane::fieldText(config->serverId));
    m_ui->edtServerName->setText(korvane::fieldText(config->serverName));
    m_ui->spbExpires->setValue(config->expiry);
    m_ui->spbKeepAlive->setValue(config->keepAliveInterval);
    m_ui->spbKeepAliveNum->setValue(config->keepAliveCount);
    m_ui->edtDevName->setText(korvane::fieldText(config->deviceName));
    m_ui->edtDevID->setText(korvane::fieldText(config->deviceId));
    m_ui->edtPasswd->setText(korvane::fieldText(config->password));
    // The confirm field is filled with the loaded password, so an unchanged form passes the match
    // check in saveGB28181.
    m_ui->edtPasswdConfirm->setText(m_ui->edtPasswd->text());
    m_ui->spbDevPort->setValue(config->devicePort);
    dropCarriedValues(m_ui->cbxStreamIdx);
    m_ui->cbxStreamIdx->setCurrentIndex(codeEntry(m_ui->cbxStreamIdx, config->streamIndex));
    // Only the first entry of each channel-ID array is shown and edited; the other entries are not
    // touched by this page.
    m_ui->edtVideoID->setText(korvane::fieldText(config->videoChannelIds[0]));
    m_ui->edtAudioID->setText(korvane::fieldText(config->audioChannelIds[0]));
    m_ui->edtAlarmID->setText(korvane::fieldText(config->alarmChannelIds[0]));
    m_gb28181.keep(std::move(config));
}

void NetworkPages::saveGB28181()
{
    if (!m_gb28181)
        return;
    // The passwords are compared before a draft is taken, so a mismatch changes nothing.
    if (m_ui->edtPasswd->text() != m_ui->edtPasswdConfirm->text()) {
        QMessageBox::information(m_host.pageWindow(), tr("密码校验"),
                                 tr("两次密码输入不一致，请重新输入密码，确保一致！"), QMessageBox::Ok);
        m_ui->edtPasswd->setFocus();
        return;
    }
    GB28181Config config = m_gb28181.draft();
    const struct {
        QLineEdit *edit;
        QLabel *label;
        char *field;
    } texts[] = {
        {m_ui->edtServerHost, m_ui->lblServerHost, config.serverHost},
        {m_ui->edtServerID, m_ui->lblServerID, config.serverId},
        {m_ui->edtServerName, m_ui->lblServerName, config.serverName},
        {m_ui->edtDevName, m_ui->lblDevName, config.deviceName},
        {m_ui->edtDevID, m_ui->lblDevID, config.deviceId},
        {m_ui->edtPasswd, m_ui->lblPasswd, config.password},
        {m_ui->edtVideoID, m_ui->lblVideoID, config.videoChannelIds[0]},
        {m_ui->edtAudioID, m_ui->lblAudioID, config.audioChannelIds[0]},
        {m_ui->edtAlarmID, m_ui->lblAlarmID, config.alarmChannelIds[0]},
    };
    // Every field holds 31 bytes and the terminating zero; a longer text is refused rather than cut into an
    // address, ID or password that the user did not type.
    const int fieldSize = sizeof config.serverHost;
    // The first field that does not fit stops the save before any write; its label and the limit
    // of fieldSize - 1 bytes appear in the message.
    for (const auto &t : texts) {
        if (korvane::setFieldText(t.field, fieldSize, t.edit->text(), korvane::FieldFit::Refuse))
            continue;
        QMessageBox::warning(m_host.pageWindow(), tr("输入过长"),
                             tr("%1最多%2个字节，请缩短后再保存！").arg(t.label->text()).arg(fieldSize - 1),
                             QMessageBox::Ok);
        t.edit->setFocus();
        return;
    }
    // The kept record supplies each spin box's loaded value to spinValue, and the results go into
    // the draft.
    const GB28181Config &loaded = *m_gb28181;
    config.enabled.current = m_ui->gbxEnableGB28181->isChecked() ? 1 : 0;
    config.serverPort = spinValue(m_ui->spbServerPort, loaded.serverPort);
    config.expiry = spinValue(m_ui->spbExpires, loaded.expiry);
    config.keepAliveInterval = spinValue(m_ui->spbKeepAlive, loaded.keepAliveInterval);
    config.keepAliveCount = spinValue(m_ui->spbKeepAliveNum, loaded.keepAliveCount);
    config.devicePort = spinValue(m_ui->spbDevPort, loaded.devicePort);
    config.streamIndex = codeOf(m_ui->cbxStreamIdx, config.streamIndex);
    // After the camera accepts, the dialog waits 15000 ms behind a progress dialog; the record is
    // committed only when write reports success.
    if (write(PARAM_GB28181, config, QT_TR_NOOP("设置GB28181信息失败"), tr("正在配置GB28181参数，请等待IPC重启..."),
              15000))
        m_gb28181.commit(config);
}

void NetworkPages::selectTimeZone(int seconds)
{
    // An offset found among the entries' data is selected directly. For example, 12345 seconds, if
    // no zone carries it, is appended as the last entry and selected.
    int index = m_ui->cbxManualTimeZone->findData(seconds);
    if (index < 0) {
        // An offset outside the table keeps an entry of its own, so that a save writes it back unchanged.
        m_ui->cbxManualTimeZone->addItem(QIcon(), timeZoneText(seconds), seconds);
        index = m_ui->cbxManualTimeZone->count() - 1;
    }
    m_ui->cbxManualTimeZone->setCurrentIndex(index);
}

void NetworkPages::loadSystemTime()
{
    auto config = m_systemTime.begin();
    if (!read(PARAM_SYSTEM_TIME, *config, "获取设备时间配置失败"))
        return;
    dropCarriedValues(m_ui->cbxSystemTimeSyncType);
    m_ui->cbxSystemTimeSyncType->setCurrentIndex(codeEntry(m_ui->cbxSystemTimeSyncType, config->syncType.current));
    // The rows follow the sync type also when the index did not change.
    syncTypeChanged(m_ui->cbxSystemTimeSyncType->currentIndex());
    m_ui->edtNTPDomain->setText(korvane::fieldText(config->ntpServer));
    m_ui->spbNTPPort->setValue(config->ntpPort.current);
    m_ui->spbNTPSyncCycle->setValue(config->ntpCycle.current);
    // The list is rebuilt on every load, which also drops an entry that selectTimeZone added for
    // an earlier load's offset.
    m_ui->cbxManualTimeZone->clear();
    for (const auto &zone : timeZones())
        m_ui->cbxManualTimeZone->addItem(QIcon(), zone.first, zone.second);
    selectTimeZone(config->zoneOffset);
    // The stored 32-bit value is read as unsigned, so int32 -2147483648 becomes 2147483648 seconds
    // after the epoch rather than a time before it; saveSystemTime converts back the same way.
    m_ui->dteManualUTC->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(quint32(config->utcTime))));
    m_systemTime.keep(std::move(config));
}

void NetworkPages::syncTypeChanged(int index)
{
    // Entry 0 is the NTP type; every other index shows the time-zone, UTC and computer-sync rows
    // instead.
    const bool ntp = index == 0;
    for (QWidget *widget :
         {static_cast<QWidget *>(m_ui->lblNTPDomain), static_cast<QWidget *>(m_ui->edtNTPDomain),
          static_cast<QWidget *>(m_ui->lblNTPPort), static_cast<QWidget *>(m_ui->spbNTPPort),
          static_cast<QWidget *>(m_ui->lblNTPSyncCycle), static_cast<QWidget *>(m_ui->spbNTPSyncCycle)})
        widget->setVisible(ntp);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_ui->lblManualTimeZone), static_cast<QWidget *>(m_ui->cbxManualTimeZone),
          static_cast<QWidget *>(m_ui->lblManualUTC), static_cast<QWidget *>(m_ui->dteManualUTC),
          static_cast<QWidget *>(m_ui->lblSyncByCompute), static_cast<QWidget *>(m_ui->ckbSyncByCompute)})
        widget->setVisible(!ntp);
    // Rows hidden while the page is shown would otherwise leave the group at its old height.
    m_ui->groupBox_21->updateGeometry();
}

void NetworkPages::syncByComputerChanged(int state)
{
    const bool checked = state != Qt::Unchecked;
    if (checked) {
        // The offset in force now, daylight saving included, so that the camera shows this computer's clock.
        const QDateTime now = QDateTime::currentDateTime();
        selectTimeZone(now.offsetFromUtc());
        m_ui->dteManualUTC->setDateTime(now);
        // Index 1 is not 0, so it selects a type whose rows are the manual ones.
        m_ui->cbxSystemTimeSyncType->setCurrentIndex(1);
    }
    // While the box is checked, the type, zone and time cannot be edited, because saveSystemTime
    // reads this computer's clock instead of them.
    m_ui->cbxSystemTimeSyncType->setEnabled(!checked);
    m_ui->cbxManualTimeZone->setEnabled(!checked);
    m_ui->dteManualUTC->setEnabled(!checked);
}

void NetworkPages::saveSystemTime()
{
    if (!m_systemTime)
        return;
    SystemTimeConfig config = m_systemTime.draft();
    // Uses the field's own size, so the limit shown is sizeof ntpServer minus the terminating
    // zero.
    if (!korvane::setFieldText(config.ntpServer, m_ui->edtNTPDomain->text(), korvane::FieldFit::Refuse)) {
        QMessageBox::warning(
            m_host.pageWindow(), tr("输入过长"),
            tr("%1最多%2个字节，请缩短后再保存！").arg(m_ui->lblNTPDomain->text()).arg(sizeof config.ntpServer - 1),
            QMessageBox::Ok);
        m_ui->edtNTPDomain->setFocus();
        return;
    }
    config.syncType.current = codeOf(m_ui->cbxSystemTimeSyncType, config.syncType.current);
    // ntpFlag is 1 exactly when the sync type code is 0, and 0 for every other code.
    config.ntpFlag = config.syncType.current == 0 ? 1 : 0;
    config.ntpPort.current = spinValue(m_ui->spbNTPPort, m_systemTime->ntpPort.current);
    config.ntpCycle.current = spinValue(m_ui->spbNTPSyncCycle, m_systemTime->ntpCycle.current);
    if (m_ui->ckbSyncByCompute->isChecked()) {
        // This computer's clock at the moment of saving, not at the moment the box was checked.
        const QDateTime now = QDateTime::currentDateTime();
        config.zoneOffset = now.offsetFromUtc();
        // Seconds that do not fit int32 keep their low 32 bits: 2147483648 is stored as
        // -2147483648, which loadSystemTime reads back as 2147483648.
        config.utcTime = int32_t(quint32(now.toSecsSinceEpoch()));
    } else {
        const QVariant zone = m_ui->cbxManualTimeZone->currentData();
        // Every entry carries an offset, so data is invalid only when no entry is current; the
        // draft's offset is then kept.
        if (zone.isValid())
            config.zoneOffset = zone.toInt();
        config.utcTime = int32_t(quint32(m_ui->dteManualUTC->dateTime().toSecsSinceEpoch()));
    }
    if (write(PARAM_SYSTEM_TIME, config, QT_TR_NOOP("设置设备时间失败"), tr("正在设置IPC的时间，请稍后..."), 2000))
        m_systemTime.commit(config);
}

void NetworkPages::loadSystemMaintain()
{
    auto config = m_systemMaintain.begin();
    // The identity is shown whether or not the schedule can be read.
    if (const auto info = read<DeviceInfoConfig>(PARAM_DEVICE_INFO, "获取设备信息失败")) {
        m_ui->hwVersionLineEdit->setText(korvane::fieldText(info->hardwareVersion));
        m_ui->deviceVersionLineEdit->setText(korvane::fieldText(info->softwareVersion));
        m_ui->fwCompileTimeLineEdit->setText(korvane::fieldText(info->compileTime));
        m_ui->productSNLineEdit->setText(korvane::fieldText(info->serialNumber));
        m_ui->pIDLineEdit->setText(korvane::fieldText(info->productId));
    }
    // A failed schedule read still leaves the device identity shown above, but the maintenance
    // record is not kept.
    if (!read(PARAM_SYSTEM_MAINTAIN, *config, "获取定时维护配置失败"))
        return;
    m_ui->gbxSystemMaintainEnable->setChecked(config->enabled.current != 0);
    dropCarriedValues(m_ui->cbxSystemMaintainWeekDay);
    // weekdayIndex turns the loaded weekday value into an entry index, and valueEntry also
    // receives the raw value for the combo.
    m_ui->cbxSystemMaintainWeekDay->setCurrentIndex(valueEntry(
        m_ui->cbxSystemMaintainWeekDay, weekdayIndex(uint32_t(config->weekday.current)), config->weekday.current));
    m_ui->tmdSystemMaintainRebootTime->setTime(timeOfDay(config->rebootTime));
    m_systemMaintain.keep(std::move(config));
}

void NetworkPages::saveSystemMaintain()
{
    if (!m_systemMaintain)
        return;
    SystemMaintainConfig config = m_systemMaintain.draft();
    config.enabled.current = m_ui->gbxSystemMaintainEnable->isChecked() ? 1 : 0;
    // A weekday or time left as loaded keeps the camera's value (a mask of several days shows one of them).
    const int day = m_ui->cbxSystemMaintainWeekDay->currentIndex();
    int carried = 0;
    // The weekday is rewritten only when an entry is selected, that entry is not a carried value,
    // and its index differs from the loaded one. For example, reselecting the index weekdayIndex
    // gave the loaded value leaves the value untouched; choosing another index d writes
    // weekdayMask(d).
    if (day >= 0 && !carriedValue(m_ui->cbxSystemMaintainWeekDay, &carried) &&
        day != weekdayIndex(uint32_t(config.weekday.current)))
        config.weekday.current = int32_t(weekdayMask(day));
    const QTime time = m_ui->tmdSystemMaintainRebootTime->time();
    // A time left as loaded keeps the camera's seconds as they were; only a changed time is
    // converted with secondsOfDay.
    if (time != timeOfDay(config.rebootTime))
        config.rebootTime = secondsOfDay(time);
    // After acceptance, the dialog waits 2000 ms behind a progress dialog before the record is
    // committed.
    if (write(PARAM_SYSTEM_MAINTAIN, config, QT_TR_NOOP("设置定时维护配置失败"), tr("正在提交定期维护信息，请稍后..."),
              2000))
        m_systemMaintain.commit(config);
}

void NetworkPages::reboot()
{
    restartCamera(PARAM_REBOOT, QT_TR_NOOP("设置重启失败"),
                  tr("远程IPC已经重启，配置程序需要重新登录，本窗口将自动关闭！"));
}

void NetworkPages::factoryReset()
{
    // Everything the camera was set to is lost: asked first.
    if (QMessageBox::question(m_host.pageWindow(), tr("恢复出厂设置"),
                              tr("IPC的全部配置将恢复为出厂值，确定要恢复出厂设置吗？"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    restartCamera(PARAM_FACTORY_DEFAULT, QT_TR_NOOP("恢复出厂设置失败"),
                  tr("远程IPC已经恢复出厂设置，配置程序需要重新登录，本窗口将自动关闭！"));
}

void NetworkPages::restartCamera(int command, const char *failure, const QString &done)
{
    // The command is sent with a single int32 of 1 as its record.
    const int32_t block = 1;
    // A refused write is told by write(), and the dialog stays open.
    if (!write(command, block, failure))
        return;
    QMessageBox::warning(m_host.pageWindow(), tr("请重新登录"), done, QMessageBox::Ok);
    m_host.pageWindow()->close();
}
