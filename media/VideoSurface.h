// The hand-off of decoded pictures from a player's thread to one video widget: the newest picture under a lock and
// at most one queued repaint at a time. The widget and every player drawing into it share it, so either side may be
// deleted first. Only the session attached last may draw; a released or replaced session's pictures are refused.
#pragma once

#include <QImage>

#include <mutex>

class QWidget;

class VideoSurface
{
public:
    explicit VideoSurface(QWidget *widget);

    // The widget is going away: nothing reaches it from now on. Called by the widget's destructor.
    void detachWidget();

    // A session starts drawing here; returns its token. The previous session's pictures are refused from now on.
    quint64 attach();
    // The session has stopped: when it is still the attached one, its picture is removed and nothing it sends later
    // is taken.
    void release(quint64 token);
    // Any thread. Takes the picture when token is the attached session's and the widget exists, and queues one
    // repaint; *replaced gets the picture it replaced (for reuse). False when refused.
    bool present(quint64 token, QImage picture, QImage *replaced);

    QImage picture() const;
    quint64 frameCount() const;

private:
    void requestRepaint(); // with m_mutex held

    mutable std::mutex m_mutex;
    QWidget *m_widget;
    quint64 m_token = 0; // 0: no session may draw
    quint64 m_lastToken = 0;
    QImage m_picture;
    quint64 m_frames = 0;
    bool m_repaintQueued = false;
};
