/*
 * Points a descriptor at a temporary file from construction until text() or destruction, then
 * reads the file back; flushing C streams at both ends keeps buffered output on the right side.
 */
#include "stdout_capture.h"

#include <cstdio>
#include <unistd.h>

StdoutCapture::StdoutCapture(int fd) : m_fd(fd)
{
    std::fflush(nullptr);
    if (m_file.open()) {
        m_saved = dup(m_fd);
        dup2(m_file.handle(), m_fd);
    }
}

StdoutCapture::~StdoutCapture()
{
    restore();
}

void StdoutCapture::restore()
{
    if (m_saved < 0)
        return;
    std::fflush(nullptr);
    dup2(m_saved, m_fd);
    close(m_saved);
    m_saved = -1;
    m_file.seek(0);
    m_text = m_file.readAll();
}

QByteArray StdoutCapture::text()
{
    restore();
    return m_text;
}
