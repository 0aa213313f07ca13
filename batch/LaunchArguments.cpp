/*
 * Each argument list starts with the shared login prefix of address, user and password, then adds
 * the program's own flags. Nothing is quoted, because every value is its own list element.
 */
#include "LaunchArguments.h"

namespace {

QStringList login(const DEVICE_INFO &device)
{
    return {QStringLiteral("-i"), device.ipAddress.toString(), QStringLiteral("-u"),
            device.user,          QStringLiteral("-p"),        device.password};
}

} // namespace

QStringList LaunchArguments::deviceConfig(const DEVICE_INFO &device)
{
    return login(device) << QStringLiteral("-s") << QString::number(device.sessionPort) << QStringLiteral("-e")
                         << QString::number(device.streamPort);
}

QStringList LaunchArguments::startPreviewer(const DEVICE_INFO &device, bool mainStream, bool fullScreen)
{
    // Here "-s" carries the stream choice and "-t" the session port, unlike deviceConfig, where
    // "-s" is the port.
    QStringList arguments = login(device)
                            << QStringLiteral("-s") << (mainStream ? QStringLiteral("0") : QStringLiteral("1"))
                            << QStringLiteral("-t") << QString::number(device.sessionPort);
    if (fullScreen)
        arguments << QStringLiteral("-f");
    return arguments;
}

QStringList LaunchArguments::labelPrint(const DEVICE_INFO &device, const QString &templateFile)
{
    // The cloud ID fills both flags and is empty when the device has none.
    return {QStringLiteral("--code"),   device.cloudId, QStringLiteral("--serial"), device.cloudId,
            QStringLiteral("--config"), templateFile};
}
