/*
 * Probes the /24 of the local address one candidate at a time. Each probe runs the ping program as
 * a child process and waits for it. Each exit code 1 becomes a setting, and any other failure
 * discards the whole list.
 */
#include "FreeAddressFinder.h"

#include "IPAddressPlan.h"

#include <QProcess>
#include <QtDebug>

FreeAddressFinder::FreeAddressFinder(const QString &pingProgram) : program(pingProgram) {}

bool FreeAddressFinder::find(const QHostAddress &local, int count, const Progress &progress, QList<IP_SETTING> *found,
                             QString *error) const
{
    found->clear();
    const quint32 segment = IPAddressPlan::segmentOf(local);
    // Steps 0 to 252 cover .2 to .254, and the loop also ends once count addresses are found.
    for (int step = 0; step <= 252 && found->size() < count; ++step) {
        if (progress && !progress(step))
            break;
        // segment has its last octet cleared, so segment + 2 is .2.
        const QHostAddress candidate(segment + 2 + quint32(step));
        QProcess ping;
        ping.start(program, {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"),
                             candidate.toString()});
        // ping gives up after one second; the bound only guards against a hung child.
        const bool finished = ping.waitForStarted(10000) && ping.waitForFinished(15000);
        // A child that did not start, hung or crashed yields -1, which takes the failure branch.
        const int code = finished && ping.exitStatus() == QProcess::NormalExit ? ping.exitCode() : -1;
        qDebug("ping %s = %d", qPrintable(candidate.toString()), code);
        if (code == 1) {
            found->append({candidate, QHostAddress(QStringLiteral("255.255.255.0")), QHostAddress(segment + 1), false});
        } else if (code != 0) {
            // A hung child is killed before its QProcess goes out of scope.
            if (!finished)
                ping.kill();
            found->clear();
            if (error) {
                *error = finished
                             ? tr("Checking %1 with ping failed (exit code %2).")
                                   .arg(candidate.toString())
                                   .arg(ping.exitCode())
                             : tr("Checking %1 with ping failed: %2").arg(candidate.toString(), ping.errorString());
            }
            return false;
        }
    }
    return true;
}
