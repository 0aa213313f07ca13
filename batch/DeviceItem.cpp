/*
 * A table cell that can carry one device record. The record is created on the first write, and
 * every writer goes through record(). Readers fall back to defaults when a cell holds no record:
 * an empty record, a null address and accessibility -1. The column-0 cell is made checkable and
 * left-aligned, while every other cell stays centred.
 */
#include "DeviceItem.h"

DeviceItem::DeviceItem(const QString &text) : QStandardItem(text)
{
    setTextAlignment(Qt::AlignCenter);
}

DeviceItem::~DeviceItem() = default;

int DeviceItem::type() const
{
    return Type;
}

DEVICE_INFO &DeviceItem::record()
{
    // Every setter passes through here, so the first write starts from DEVICE_INFO's defaults and
    // later writes change that same record.
    if (!info)
        info = std::make_unique<DEVICE_INFO>();
    return *info;
}

void DeviceItem::setDeviceInfo(const DEVICE_INFO &value)
{
    record() = value;
}

DEVICE_INFO DeviceItem::deviceInfo() const
{
    // Returns a copy, so changing the result never changes the cell.
    return info ? *info : DEVICE_INFO();
}

bool DeviceItem::hasDeviceInfo() const
{
    return bool(info);
}

QHostAddress DeviceItem::ipAddress() const
{
    return info ? info->ipAddress : QHostAddress();
}

void DeviceItem::setIPAddress(const QHostAddress &address)
{
    record().ipAddress = address;
    setText(address.toString());
}

int DeviceItem::accessibility() const
{
    return info ? info->accessibility : -1;
}

void DeviceItem::setAccessibility(int value)
{
    record().accessibility = value;
}

int DeviceItem::loginReason() const
{
    return m_loginReason;
}

void DeviceItem::setLoginReason(int reason)
{
    m_loginReason = reason;
}

void DeviceItem::makeCheckable()
{
    setCheckable(true);
    setCheckState(Qt::Unchecked);
    setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
