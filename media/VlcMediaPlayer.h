// Plays one media at a time into a VlcWidgetVideo: the stream is opened, read and decoded on a thread of the player's
// own, and the newest picture is handed to the widget. A failure leaves the widget empty and the state Error; the
// player does not retry. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class PlaybackSession;
class VideoSurface;
class VlcInstance;
class VlcMedia;
class VlcWidgetVideo;

class VlcMediaPlayer : public QObject
{
    Q_OBJECT
public:
    enum State { Idle, Opening, Playing, Error };
    Q_ENUM(State)

    // The player is no QObject child of the instance (callers delete players and instances themselves, in either
    // order); the instance stops it when it is deleted first.
    explicit VlcMediaPlayer(VlcInstance *instance);
    ~VlcMediaPlayer() override; // stops within a bound

    // The widget the pictures go to (also set by VlcWidgetVideo::setMediaPlayer). Changing it while playing
    // restarts the stream into the new widget.
    void setVideoWidget(VlcWidgetVideo *widget);
    VlcWidgetVideo *videoWidget() const;

    // Stops what plays and plays the media's address; a null media only stops. The address is copied: the media
    // may be deleted afterwards.
    void open(VlcMedia *media);
    // Ends the playback within a bound, also while the camera stalls or refuses; once it returns no further picture
    // reaches the widget, which shows black. Idle afterwards.
    void stop();

    State state() const { return m_state; }

signals:
    void stateChanged(VlcMediaPlayer::State state);

private:
    friend class VlcInstance;

    void startSession();
    void setState(State state);

    QPointer<VlcInstance> m_instance;
    QPointer<VlcWidgetVideo> m_widget;
    std::shared_ptr<VideoSurface> m_surface;
    QString m_location;
    std::unique_ptr<PlaybackSession> m_session;
    quint64 m_sessionNumber = 0;
    State m_state = Idle;
};
