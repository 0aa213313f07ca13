// A program that the close test starts as the batch program starts the others: it takes the refusal descriptor first
// thing, then shows a window that refuses the first close request and accepts the next. With --own-socket the
// variable names one end of a socket pair that the probe made itself (as a number left in a shell may name a socket
// that the program opens itself). Standard output: "ready", "asked N" for each request, and at the end, with
// --own-socket, how many bytes reached its own socket.
#include "common/CloseOnTerminate.h"
#include "common/CloseRefusal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>

namespace {

class RefusingOnce : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        std::printf("asked %d\n", ++m_asked);
        std::fflush(stdout);
        event->setAccepted(m_asked > 1);
    }

private:
    int m_asked = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    int own[2] = {-1, -1};
    if (argc > 1 && std::strcmp(argv[1], "--own-socket") == 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, own) != 0)
            return 2;
        ::setenv(korvane::kCloseRefusalFdVariable, std::to_string(own[1]).c_str(), 1);
    }
    korvane::CloseOnTerminate::takeRefusalChannel();
    QApplication app(argc, argv);
    RefusingOnce window;
    window.show();
    const korvane::CloseOnTerminate closer(&window);
    std::printf("ready\n");
    std::fflush(stdout);
    const int code = app.exec();
    if (own[0] >= 0) {
        char bytes[16];
        const ssize_t received = ::recv(own[0], bytes, sizeof bytes, 0);
        std::printf("own socket: %d\n", received > 0 ? int(received) : 0);
    }
    return code;
}
