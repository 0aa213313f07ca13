#pragma once

#include "IPSetting.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

// Finds addresses of a /24 that answer no ping, for sync IP. Candidates run from .2 to .254 in order (.1 is
// the gateway); each is pinged once ("ping -c 1 -W 1 <address>"), and only exit code 1 (no answer) counts as
// free, so an address in use is never handed out.
class FreeAddressFinder
{
    Q_DECLARE_TR_FUNCTIONS(FreeAddressFinder)

public:
    // Told the step (0 for .2, 1 for .3, ...) before each probe; returns false to stop (the user cancelled).
    using Progress = std::function<bool(int step)>;

    explicit FreeAddressFinder(const QString &pingProgram = QStringLiteral("ping"));

    // Collects up to count free addresses of local's /24 as settings (mask 255.255.255.0, gateway .1). Stopping
    // through progress keeps what was found. False, with the reason and no addresses, when a ping cannot be
    // run or ends with any other code.
    bool find(const QHostAddress &local, int count, const Progress &progress, QList<IP_SETTING> *found,
              QString *error) const;

private:
    QString program;
};
