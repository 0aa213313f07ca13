#pragma once

#include <QByteArray>
#include <QString>

// Version and hardware fields of a firmware image (".rom") header.
struct FirmwareInfo {
    QString version;  // "%1.%2.%3_%4": the three numbers and the suffix
    QString hardware; // must equal a camera's hardware version for it to be upgraded
};

// What a hardware mismatch adds to a camera's status: the hardware the image's header names, or that it names none
// readable (a file that is not a firmware image), beside the camera's own hardware version.
QString hardwareMismatchDetail(const FirmwareInfo &info, const QString &cameraHardware);

// Reads the header from the first bytes of the image. Fails (false, with a reason) when the file cannot be read,
// is shorter than the header, has a text field without its terminating NUL, or names no hardware version.
bool readFirmwareInfo(const QString &path, FirmwareInfo *info, QString *error);
// The same on bytes already read (at most the first 256 KiB of the file matter).
bool parseFirmwareHeader(const QByteArray &head, FirmwareInfo *info, QString *error);
