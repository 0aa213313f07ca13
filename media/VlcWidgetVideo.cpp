#include "VlcWidgetVideo.h"

#include "VideoSurface.h"
#include "VlcMediaPlayer.h"

#include <QPainter>

VlcWidgetVideo::VlcWidgetVideo(QWidget *parent) : QWidget(parent), m_surface(std::make_shared<VideoSurface>(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

VlcWidgetVideo::~VlcWidgetVideo()
{
    m_surface->detachWidget();
}

void VlcWidgetVideo::setMediaPlayer(VlcMediaPlayer *player)
{
    if (player)
        player->setVideoWidget(this);
    else if (m_player)
        m_player->setVideoWidget(nullptr);
}

QSize VlcWidgetVideo::pictureSize() const
{
    return m_surface->picture().size();
}

quint64 VlcWidgetVideo::frameCount() const
{
    return m_surface->frameCount();
}

void VlcWidgetVideo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage picture = m_surface->picture();
    if (picture.isNull())
        return;
    const double aspect = double(picture.width()) / picture.height();
    QRectF target(rect());
    if (width() >= height() * aspect) {
        target.setWidth(height() * aspect);
        target.moveLeft((width() - target.width()) / 2);
    } else {
        target.setHeight(width() / aspect);
        target.moveTop((height() - target.height()) / 2);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}
