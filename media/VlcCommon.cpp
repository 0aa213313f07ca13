#include "VlcCommon.h"

namespace VlcCommon {

QStringList args()
{
    return QStringList();
}

bool setPluginPath(const QString &)
{
    return true;
}

} // namespace VlcCommon
