#pragma once

#include "DeviceInfo.h"

#include <QStandardItem>

#include <memory>

// One cell of the device table; the column-0 cell also holds the device's record.
class DeviceItem : public QStandardItem
{
public:
    enum { Type = QStandardItem::UserType + 1 };

    explicit DeviceItem(const QString &text);
    ~DeviceItem() override;

    int type() const override;

    // Creates the record with its defaults when there is none, then copies every field.
    void setDeviceInfo(const DEVICE_INFO &record);
    // The held record; a default record for cells that hold none.
    DEVICE_INFO deviceInfo() const;
    bool hasDeviceInfo() const;
    QHostAddress ipAddress() const;
    // Sets the record's address and the cell text to its dotted form.
    void setIPAddress(const QHostAddress &address);
    int accessibility() const;
    void setAccessibility(int value);
    // Why the last sign-in failed: NETSDK_LoginEx's reason, 0 when none is known.
    int loginReason() const;
    void setLoginReason(int reason);
    void makeCheckable();

private:
    DEVICE_INFO &record();

    std::unique_ptr<DEVICE_INFO> info;
    int m_loginReason = 0;
};
