#include "video/LivePreview.h"

#include "session/XvSDKInstance.h"

#include "media/VlcCommon.h"
#include "media/VlcInstance.h"
#include "media/VlcMedia.h"
#include "media/VlcMediaPlayer.h"
#include "media/VlcWidgetVideo.h"

#include <QLayout>
#include <QUrl>
#include <QVBoxLayout>

LivePreview::~LivePreview()
{
    clear();
}

void LivePreview::start(QWidget *host, VlcWidgetVideo *widget, const XvSDKInstance *session)
{
    clear();
    m_instance = new VlcInstance(VlcCommon::args(), host);
    m_player = new VlcMediaPlayer(m_instance);
    m_widget = widget;
    QLayout *layout = host->layout();
    if (!layout)
        layout = new QVBoxLayout(host);
    layout->addWidget(widget);
    m_player->setVideoWidget(widget);
    widget->setMediaPlayer(m_player);
    // Before login there is no camera to ask.
    if (!session || session->address().isNull())
        return;
    m_media = new VlcMedia(address(session), m_instance);
    m_player->open(m_media);
}

void LivePreview::clear()
{
    if (m_player) {
        m_player->stop();
        m_player->setVideoWidget(nullptr);
    }
    delete m_widget;
    delete m_player;
    delete m_media;
    delete m_instance;
}

void LivePreview::stop()
{
    if (m_player)
        m_player->stop();
}

void LivePreview::resume(const XvSDKInstance *session)
{
    if (!m_player || !m_instance || m_player->state() != VlcMediaPlayer::Idle || !session ||
        session->address().isNull())
        return;
    delete m_media;
    m_media = new VlcMedia(address(session), m_instance);
    m_player->open(m_media);
}

QString LivePreview::address(const XvSDKInstance *session)
{
    const QAuthenticator credentials = session->authenticator();
    return QStringLiteral("rtsp://%1:%2@%3:554/mpeg4cif")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(credentials.user())),
             QString::fromLatin1(QUrl::toPercentEncoding(credentials.password())), session->address().toString());
}
