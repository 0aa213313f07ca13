// Helper process for the single-instance tests: "send <id> <message>" or "hold <id>" (takes the lock, prints
// "HOLDING" and waits to be killed).
#include "localpeer.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    LocalPeer peer(args[2]);
    if (args[1] == QLatin1String("hold")) {
        if (peer.isClient())
            return 3;
        std::printf("HOLDING\n");
        std::fflush(stdout);
        return app.exec();
    }
    if (args[1] == QLatin1String("send") && args.size() >= 4) {
        if (!peer.isClient())
            return 4;
        return peer.sendMessage(args[3], 1000) ? 0 : 5;
    }
    return 2;
}
