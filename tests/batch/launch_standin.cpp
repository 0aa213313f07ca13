// Stands in for the programs that the batch program starts (installed beside the tests as Fenwarp, Orlvue and
// Tamsel). Appends one line to $KORVANE_STANDIN_LOG: its name and its arguments, tab-separated (tab, newline and
// backslash escaped). Then, for NAME = its own name:
//   KORVANE_STANDIN_HOLD_NAME=<file>   waits until that file exists (at most 60 s) before ending;
//   KORVANE_STANDIN_ASK_NAME=<file>    takes SIGTERM as a close request that asks first: stops holding, creates
//                                      <file>.asked and waits until <file> exists (at most 60 s), as its user
//                                      answered: holding "keep" (Cancel), it removes both files, tells the refusal
//                                      on the descriptor that the batch program passed and holds again; otherwise
//                                      it ends;
//   KORVANE_STANDIN_EXIT_NAME=<code>   ends with that exit code ("kill": killed by SIGKILL); default 0.
#include "common/CloseRefusal.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string escaped(const char *text)
{
    std::string out;
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += *p;
        }
    }
    return out;
}

const char *setting(const std::string &what, const std::string &name)
{
    return std::getenv(("KORVANE_STANDIN_" + what + "_" + name).c_str());
}

volatile std::sig_atomic_t g_asked = 0;

extern "C" void onTerminate(int)
{
    g_asked = 1;
}

// Waits until path exists or stop is set, at most 60 s.
void waitFor(const char *path, volatile std::sig_atomic_t *stop)
{
    struct stat st;
    for (int i = 0; i < 3000 && ::stat(path, &st) != 0 && !(stop && *stop); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Whether the answer in path is to keep the program open.
bool kept(const char *path)
{
    char answer[4] = {};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::read(fd, answer, sizeof answer);
    ::close(fd);
    return n == 4 && std::string(answer, 4) == "keep";
}

} // namespace

int main(int argc, char *argv[])
{
    std::string name = argv[0];
    const std::string::size_type slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);

    // Ready for a close request before the line tells the test that it runs.
    const char *ask = setting("ASK", name);
    if (ask) {
        struct sigaction action {
        };
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
    }

    std::string line = escaped(name.c_str());
    for (int i = 1; i < argc; ++i)
        line += "\t" + escaped(argv[i]);
    line += "\n";
    if (const char *log = std::getenv("KORVANE_STANDIN_LOG")) {
        const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // One write, so that lines of programs running at once do not mix.
            const ssize_t written = ::write(fd, line.data(), line.size());
            ::close(fd);
            if (written != static_cast<ssize_t>(line.size()))
                return 120;
        }
    }

    for (;;) {
        if (const char *hold = setting("HOLD", name))
            waitFor(hold, &g_asked);
        if (!ask || !g_asked)
            break;
        const std::string asked = std::string(ask) + ".asked";
        const int fd = ::open(asked.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        waitFor(ask, nullptr);
        if (!kept(ask))
            break;
        ::unlink(ask);
        ::unlink(asked.c_str());
        g_asked = 0;
        if (const char *refusals = std::getenv(korvane::kCloseRefusalFdVariable)) [[maybe_unused]]
            const ssize_t told = ::send(std::atoi(refusals), "r", 1, MSG_NOSIGNAL);
    }
    const char *exitCode = setting("EXIT", name);
    if (exitCode && std::string(exitCode) == "kill")
        ::raise(SIGKILL);
    return exitCode ? std::atoi(exitCode) : 0;
}
