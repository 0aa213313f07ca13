// The video surface of a preview: paints the newest picture of its player letter-boxed and centred on black (the
// same placement the overlays' percent positions assume), so child widgets lie on top of it and grab() shows it.
// Deleting it while its player plays is harmless.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

class VideoSurface;
class VlcMediaPlayer;

class VlcWidgetVideo : public QWidget
{
    Q_OBJECT
public:
    explicit VlcWidgetVideo(QWidget *parent = nullptr);
    ~VlcWidgetVideo() override;

    // The same link as VlcMediaPlayer::setVideoWidget, from this side.
    void setMediaPlayer(VlcMediaPlayer *player);
    VlcMediaPlayer *mediaPlayer() const { return m_player; }

    // Size of the picture shown now; empty while there is none.
    QSize pictureSize() const;
    // Pictures handed to this widget so far.
    quint64 frameCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class VlcMediaPlayer;

    std::shared_ptr<VideoSurface> m_surface;
    QPointer<VlcMediaPlayer> m_player;
};
