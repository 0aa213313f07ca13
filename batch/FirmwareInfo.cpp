#include "FirmwareInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

namespace {

constexpr int kHeaderBytes = 262144;
constexpr int kVersionOffset = 192;
constexpr int kSuffixOffset = 204;
constexpr int kHardwareOffset = 1568;

// Texts under the context "FirmwareInfo", which lupdate reads from the declaration.
struct FirmwareText {
    Q_DECLARE_TR_FUNCTIONS(FirmwareInfo)
};

// A NUL-terminated text at offset, entirely within the bytes read; null when its NUL is missing.
QByteArray textAt(const QByteArray &head, int offset, bool *ok)
{
    const int end = head.indexOf('\0', offset);
    *ok = offset < head.size() && end >= 0;
    return *ok ? head.mid(offset, end - offset) : QByteArray();
}

// A hardware version as a name to show: readable text (UTF-8 without control characters), the first kShown
// characters of a long one; null when it is not text, as in a file that is not a firmware image.
QString shownName(const QString &text)
{
    constexpr int kShown = 40;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return QString();
    }
    return text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
}

} // namespace

QString hardwareMismatchDetail(const FirmwareInfo &info, const QString &cameraHardware)
{
    const QString file = shownName(info.hardware);
    const QString camera = shownName(cameraHardware);
    const QString cameraPart = camera.isEmpty() ? FirmwareText::tr("the camera reports none")
                                                : FirmwareText::tr("the camera's is \"%1\"").arg(camera);
    return file.isEmpty() ? FirmwareText::tr("The file names no hardware version; %1.").arg(cameraPart)
                          : FirmwareText::tr("The file is for hardware \"%1\"; %2.").arg(file, cameraPart);
}

bool parseFirmwareHeader(const QByteArray &head, FirmwareInfo *info, QString *error)
{
    *info = FirmwareInfo();
    if (head.size() <= kHardwareOffset) {
        *error = FirmwareText::tr("The file is too short to be a firmware image.");
        return false;
    }
    const uchar *bytes = reinterpret_cast<const uchar *>(head.constData());
    const qint32 major = qFromLittleEndian<qint32>(bytes + kVersionOffset);
    const qint32 minor = qFromLittleEndian<qint32>(bytes + kVersionOffset + 4);
    const qint32 patch = qFromLittleEndian<qint32>(bytes + kVersionOffset + 8);
    bool suffixOk = false;
    bool hardwareOk = false;
    const QByteArray suffix = textAt(head, kSuffixOffset, &suffixOk);
    const QByteArray hardware = textAt(head, kHardwareOffset, &hardwareOk);
    if (!suffixOk || !hardwareOk) {
        *error = FirmwareText::tr("The firmware image header is damaged.");
        return false;
    }
    if (hardware.isEmpty()) {
        *error = FirmwareText::tr("The firmware image names no hardware version.");
        return false;
    }
    info->version = QStringLiteral("%1.%2.%3_%4").arg(major).arg(minor).arg(patch).arg(QString::fromUtf8(suffix));
    info->hardware = QString::fromUtf8(hardware);
    return true;
}

bool readFirmwareInfo(const QString &path, FirmwareInfo *info, QString *error)
{
    *info = FirmwareInfo();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = FirmwareText::tr("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    return parseFirmwareHeader(file.read(kHeaderBytes), info, error);
}
