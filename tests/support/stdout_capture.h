// Captures what the process writes to standard output (or to another descriptor, such as standard error's) while the
// object lives (the SDK's log lines).
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

class StdoutCapture
{
public:
    explicit StdoutCapture(int fd = 1);
    ~StdoutCapture();
    // Everything written since construction; ends the capture on first call.
    QByteArray text();

private:
    void restore();
    QTemporaryFile m_file;
    int m_fd;
    int m_saved = -1;
    QByteArray m_text;
};
