#include "VlcMediaPlayer.h"

#include "PlaybackSession.h"
#include "VideoSurface.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcWidgetVideo.h"

VlcMediaPlayer::VlcMediaPlayer(VlcInstance *instance) : m_instance(instance)
{
    if (instance)
        instance->m_players.append(this);
}

VlcMediaPlayer::~VlcMediaPlayer()
{
    m_session.reset();
    if (m_instance)
        m_instance->m_players.removeAll(this);
    if (m_widget && m_widget->m_player == this)
        m_widget->m_player = nullptr;
}

void VlcMediaPlayer::setVideoWidget(VlcWidgetVideo *widget)
{
    if (widget == m_widget && (!widget || widget->m_surface == m_surface))
        return;
    if (m_widget && m_widget->m_player == this)
        m_widget->m_player = nullptr;
    m_widget = widget;
    m_surface = widget ? widget->m_surface : nullptr;
    if (widget)
        widget->m_player = this;
    if (m_session)
        startSession();
}

VlcWidgetVideo *VlcMediaPlayer::videoWidget() const
{
    return m_widget;
}

void VlcMediaPlayer::open(VlcMedia *media)
{
    stop();
    if (!media)
        return;
    m_location = media->currentLocation();
    startSession();
}

void VlcMediaPlayer::stop()
{
    m_session.reset();
    ++m_sessionNumber; // events of the old session still queued are dropped
    setState(Idle);
}

void VlcMediaPlayer::startSession()
{
    stop();
    if (m_location.isEmpty())
        return;
    // Without a widget the pictures go nowhere, but the stream is still played (and its state reported).
    if (!m_surface)
        m_surface = std::make_shared<VideoSurface>(nullptr);
    const quint64 number = m_sessionNumber;
    m_session = std::make_unique<PlaybackSession>(
        m_location, m_surface, [this, number](PlaybackSession::Event event, const QString &) {
            const State state = event == PlaybackSession::Event::Playing ? Playing : Error;
            QMetaObject::invokeMethod(
                this,
                [this, number, state] {
                    if (number == m_sessionNumber)
                        setState(state);
                },
                Qt::QueuedConnection);
        });
    setState(Opening);
    m_session->start();
}

void VlcMediaPlayer::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}
