#include "video/PlayerDialog.h"

#include "media/VlcCommon.h"
#include "media/VlcInstance.h"
#include "media/VlcMedia.h"
#include "media/VlcMediaPlayer.h"
#include "media/VlcWidgetVideo.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QSplitter>

namespace {

// The host part alone, for the log.
QString withoutCredentials(const QString &address)
{
    const int at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? address : address.mid(at + 1);
}

// A splitter of the given widgets that shares its room equally: the video widgets have no size hint, which would
// leave all of it to the first.
QSplitter *splitter(Qt::Orientation orientation, const QList<QWidget *> &widgets)
{
    auto *split = new QSplitter(orientation);
    for (QWidget *widget : widgets)
        split->addWidget(widget);
    split->setSizes(QVector<int>(widgets.size(), 1000).toList());
    return split;
}

} // namespace

PlayerDialog::PlayerDialog(QWidget *parent) : QDialog(parent) {}

PlayerDialog::~PlayerDialog()
{
    for (PlayerEntry *entry : qAsConst(m_players)) {
        delete entry->player;
        delete entry->media;
        delete entry->instance;
        delete entry;
    }
}

void PlayerDialog::setAddresses(const QStringList &addresses, const QString &streamPath)
{
    m_addresses = addresses;
    m_streamPath = streamPath;
}

QList<VlcWidgetVideo *> PlayerDialog::videoWidgets() const
{
    QList<VlcWidgetVideo *> widgets;
    for (const PlayerEntry *entry : m_players)
        widgets.append(entry->videoWidget);
    return widgets;
}

QList<VlcMediaPlayer *> PlayerDialog::players() const
{
    QList<VlcMediaPlayer *> players;
    for (const PlayerEntry *entry : m_players)
        players.append(entry->player);
    return players;
}

void PlayerDialog::playUrl()
{
    if (m_players.isEmpty() && !layout())
        setUrls(m_addresses, m_streamPath);
    for (PlayerEntry *entry : qAsConst(m_players)) {
        delete entry->media;
        entry->media = new VlcMedia(entry->url, entry->instance);
        entry->player->open(entry->media);
    }
}

void PlayerDialog::setUrls(const QStringList &addresses, const QString &streamPath)
{
    QStringList hosts;
    for (const QString &address : addresses)
        hosts.append(withoutCredentials(address));
    qDebug() << "PlayerDialog addresses" << hosts;

    QWidget *content = nullptr;
    if (!addresses.isEmpty() && addresses.size() <= kMaxStreams) {
        // One substitution: a percent-encoded password may hold "%2".
        for (const QString &address : addresses)
            m_players.append(createPlayer(this, QStringLiteral("rtsp://%1:554/%2").arg(address, streamPath)));
        const QList<VlcWidgetVideo *> w = videoWidgets();
        switch (w.size()) {
        case 1:
            content = w.at(0);
            break;
        case 2:
            content = splitter(Qt::Vertical, {w.at(0), w.at(1)});
            break;
        case 3:
            content = splitter(Qt::Vertical, {w.at(0), splitter(Qt::Horizontal, {w.at(1), w.at(2)})});
            break;
        default:
            content = splitter(Qt::Vertical, {splitter(Qt::Horizontal, {w.at(0), w.at(1)}),
                                              splitter(Qt::Horizontal, {w.at(2), w.at(3)})});
            break;
        }
    }
    auto *box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    if (content)
        box->addWidget(content);
    setLayout(box);
}

PlayerDialog::PlayerEntry *PlayerDialog::createPlayer(QWidget *parent, const QString &url)
{
    auto *entry = new PlayerEntry;
    entry->instance = new VlcInstance(VlcCommon::args(), this);
    entry->player = new VlcMediaPlayer(entry->instance);
    entry->videoWidget = new VlcWidgetVideo(parent);
    entry->player->setVideoWidget(entry->videoWidget);
    entry->videoWidget->setMediaPlayer(entry->player);
    entry->url = url;
    return entry;
}
