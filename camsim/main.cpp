// camsim --scenario file.json [--log events.jsonl] [--manage-addresses <ifname>] [--set key=value ...]
// Prints "READY" on standard output once every listener is up; ends cleanly (managed addresses removed) on
// SIGINT or SIGTERM.
#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends of the socket pair the signal handler uses to wake the event loop; index 1 is written
// by the handler, index 0 is watched by a QSocketNotifier.
int g_signalPipe[2] = {-1, -1};

// Only writes one byte, because write is async-signal-safe and quitting the application is not;
// the quit happens later on the main thread.
void onSignal(int)
{
    const char byte = 1;
    ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}

} // namespace

// Exits with 2 on command-line or scenario errors and with 1 when the signal pipe or the simulator
// cannot start.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("camsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated cameras for tests and the demo."));
    parser.addHelpOption();
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"), QStringLiteral("Scenario JSON file."),
                                            QStringLiteral("file"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Event log (JSON lines)."),
                                       QStringLiteral("file"));
    const QCommandLineOption manageOption(QStringLiteral("manage-addresses"),
                                          QStringLiteral("Add and move the cameras' addresses on this interface."),
                                          QStringLiteral("ifname"));
    const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("Service option key=value."),
                                       QStringLiteral("key=value"));
    parser.addOptions({scenarioOption, logOption, manageOption, setOption});
    parser.process(app);

    if (!parser.isSet(scenarioOption)) {
        std::fprintf(stderr, "camsim: --scenario is required\n");
        return 2;
    }
    camsim::Scenario scenario;
    QString error;
    if (!camsim::loadScenario(parser.value(scenarioOption), &scenario, &error)) {
        std::fprintf(stderr, "camsim: %s\n", qPrintable(error));
        return 2;
    }
    camsim::SimulatorOptions options;
    options.logPath = parser.value(logOption);
    options.manageInterface = parser.value(manageOption);
    for (const QString &kv : parser.values(setOption)) {
        const int eq = kv.indexOf(QLatin1Char('='));
        // indexOf gives -1 when there is no '=' and 0 when the key is empty, so both are refused;
        // "a=b=c" splits at the first '=' into key "a" and value "b=c".
        if (eq <= 0) {
            std::fprintf(stderr, "camsim: --set expects key=value, got \"%s\"\n", qPrintable(kv));
            return 2;
        }
        options.values.insert(kv.left(eq), kv.mid(eq + 1));
    }

    // Every camera holds several listening sockets: a subnet of cameras needs more than the usual 1024 files.
    struct rlimit files = {};
    // The soft limit is raised to the hard limit only when it is lower; if either call fails, the
    // limit stays as it was.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        std::perror("camsim: socketpair");
        return 1;
    }
    // Any byte on the read end makes the event loop leave app.exec(), so SIGINT and SIGTERM go
    // through the normal shutdown path.
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    int rc;
    {
        // The inner scope destroys the simulator when exec returns, and also on a failed start,
        // before the signal pipe is closed.
        camsim::Simulator simulator(std::move(scenario), options);
        if (!simulator.start(&error)) {
            std::fprintf(stderr, "camsim: %s\n", qPrintable(error));
            return 1;
        }
        // Flushed at once so that a process reading the pipe sees READY without waiting for more
        // output.
        std::printf("READY\n");
        std::fflush(stdout);
        rc = app.exec();
    }
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    return rc;
}
