#include "VideoSurface.h"

#include <QWidget>

VideoSurface::VideoSurface(QWidget *widget) : m_widget(widget) {}

void VideoSurface::detachWidget()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_widget = nullptr;
    m_token = 0;
    m_picture = QImage();
}

quint64 VideoSurface::attach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = ++m_lastToken;
    return m_token;
}

void VideoSurface::release(quint64 token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (token != m_token)
        return;
    m_token = 0;
    m_picture = QImage();
    requestRepaint();
}

bool VideoSurface::present(quint64 token, QImage picture, QImage *replaced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (token == 0 || token != m_token || !m_widget)
        return false;
    *replaced = std::move(m_picture);
    m_picture = std::move(picture);
    ++m_frames;
    requestRepaint();
    return true;
}

QImage VideoSurface::picture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture;
}

quint64 VideoSurface::frameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

void VideoSurface::requestRepaint()
{
    if (!m_widget || m_repaintQueued)
        return;
    m_repaintQueued = true;
    // The widget cannot go away meanwhile: its destructor waits for m_mutex. A call queued for a widget deleted
    // later is dropped by Qt with the widget's other pending events.
    QWidget *widget = m_widget;
    QMetaObject::invokeMethod(
        widget,
        [this, widget] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_repaintQueued = false;
            }
            widget->update();
        },
        Qt::QueuedConnection);
}
