/*
 * Shows the surface's current picture in the widget, scaled into the letter-box rectangle over a
 * black fill. The widget owns a VideoSurface through a shared pointer and detaches it in its
 * destructor, before the widget is gone. Linking to a player goes through the player's setter.
 */
#include "VlcWidgetVideo.h"

#include "VideoSurface.h"
#include "VlcMediaPlayer.h"

#include <QPainter>

VlcWidgetVideo::VlcWidgetVideo(QWidget *parent) : QWidget(parent), m_surface(std::make_shared<VideoSurface>(this))
{
    // paintEvent fills the whole rectangle black before drawing, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

VlcWidgetVideo::~VlcWidgetVideo()
{
    m_surface->detachWidget();
}

void VlcWidgetVideo::setMediaPlayer(VlcMediaPlayer *player)
{
    // A non-null player does the linking itself; a null one unlinks whichever player is linked
    // now, so both directions go through VlcMediaPlayer::setVideoWidget.
    if (player)
        player->setVideoWidget(this);
    else if (m_player)
        m_player->setVideoWidget(nullptr);
}

VlcMediaPlayer *VlcWidgetVideo::mediaPlayer() const
{
    return m_player;
}

QSize VlcWidgetVideo::pictureSize() const
{
    return m_surface->picture().size();
}

quint64 VlcWidgetVideo::frameCount() const
{
    return m_surface->frameCount();
}

QRectF VlcWidgetVideo::letterBox(const QSize &widgetSize, const QSize &pictureSize)
{
    // Guards both divisions below against a zero side.
    if (widgetSize.width() == 0 || widgetSize.height() == 0 || pictureSize.width() == 0 || pictureSize.height() == 0)
        return QRectF();
    const double w = widgetSize.width();
    const double h = widgetSize.height();
    const double aspect = double(pictureSize.width()) / double(pictureSize.height());
    // Example: a 1920 x 1080 widget (ratio 1.78) and a 4:3 picture (1.33) take this branch, giving
    // width 1080 * 1.333 = 1440 and x = (1920 - 1440) / 2 = 240, with bars left and right.
    if (w / h >= aspect) {
        const double width = h * aspect;
        return QRectF((w - width) * 0.5, 0, width, h);
    }
    const double height = w / aspect;
    return QRectF(0, (h - height) * 0.5, w, height);
}

void VlcWidgetVideo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Read once, so the rectangle and the drawn image come from the same picture.
    const QImage picture = m_surface->picture();
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(letterBox(size(), picture.size()), picture);
}
