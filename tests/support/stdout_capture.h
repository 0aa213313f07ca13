// Captures what the process writes to standard output while the object lives (the SDK's log lines).
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    // Everything written since construction; ends the capture on first call.
    QByteArray text();

private:
    void restore();
    QTemporaryFile m_file;
    int m_saved = -1;
    QByteArray m_text;
};
