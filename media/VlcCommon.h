// Process-wide settings of the live-preview layer.
#pragma once

#include <QString>
#include <QStringList>

namespace VlcCommon {

// The arguments for a new VlcInstance. The layer needs none, so the list is empty.
QStringList args();

// Accepted for the programs' start-up and without effect: the layer loads no plug-ins. Always true.
bool setPluginPath(const QString &path);

} // namespace VlcCommon
