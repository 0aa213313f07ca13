#pragma once

#include "DeviceInfo.h"

#include <QStringList>

// The command lines with which the batch program starts the suite's other programs for one device; those
// programs parse them as built here. Address, user and password go as they are, each one argument (a shell
// never sees them); ports in decimal.
class LaunchArguments
{
public:
    // Remote configuration program: "-i" address, "-u" user, "-p" password, "-s" HTTP port, "-e" stream port.
    static QStringList deviceConfig(const DEVICE_INFO &device);
    // Previewer: "-i", "-u", "-p", "-s" the stream ("0" main, "1" sub), "-t" HTTP port; "-f" for the full-screen
    // image test.
    static QStringList startPreviewer(const DEVICE_INFO &device, bool mainStream, bool fullScreen);
    // Label designer: the cloud ID as "--code" and "--serial", and the label template (empty when there is none).
    static QStringList labelPrint(const DEVICE_INFO &device, const QString &templateFile);
};
