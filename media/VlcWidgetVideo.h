// The video surface of a preview: paints the newest picture of its player letter-boxed and centred on black (the
// same placement the overlays' percent positions assume), so child widgets lie on top of it and grab() shows it.
// Deleting it while its player plays is harmless.
#pragma once

#include <QPointer>
#include <QRectF>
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
    VlcMediaPlayer *mediaPlayer() const;

    // Size of the picture shown now (a large one scaled down, its shape kept: PictureDecoder); empty while there is
    // none.
    QSize pictureSize() const;
    // Pictures handed to this widget so far.
    quint64 frameCount() const;

    // Where a picture of pictureSize lies in a widget of widgetSize: as large as fits with its aspect kept, centred
    // between bars on two sides. The overlays of the remote configuration program are placed by the same rectangle.
    // A null rectangle when a side of either is zero; the invalid size (-1 x -1) counts as square.
    static QRectF letterBox(const QSize &widgetSize, const QSize &pictureSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class VlcMediaPlayer;

    std::shared_ptr<VideoSurface> m_surface;
    QPointer<VlcMediaPlayer> m_player;
};
