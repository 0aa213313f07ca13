/*
 * Plays up to kMaxStreams RTSP streams side by side, each with its own VLC instance, media, player
 * and video widget held in a PlayerEntry. setAddresses only stores the addresses and stream path.
 * The first playUrl builds the players and the splitter layout, and every playUrl then reopens
 * each stream from its URL. The destructor frees each entry's player, media and instance.
 */
#include "PlayerDialog.h"

#include "VlcCommon.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcMediaPlayer.h"
#include "VlcWidgetVideo.h"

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

} // namespace

PlayerDialog::PlayerDialog(QWidget *parent) : QDialog(parent) {}

PlayerDialog::~PlayerDialog()
{
    // The player goes first because it was opened on the media and built on the instance. The
    // video widgets are Qt children of the parent passed to createPlayer.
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
    // The players and layout are built only once. setUrls always installs a layout, even when it
    // makes no player, so later calls only reopen the streams.
    if (m_players.isEmpty() && !layout())
        setUrls(m_addresses, m_streamPath);
    for (PlayerEntry *entry : qAsConst(m_players)) {
        // Each call replaces the previous media, so playUrl also restarts streams that are already
        // playing.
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
    // With no address, or more than kMaxStreams, no player is made and the dialog gets an empty
    // layout.
    if (!addresses.isEmpty() && addresses.size() <= kMaxStreams) {
        for (const QString &address : addresses)
            m_players.append(createPlayer(this, QStringLiteral("rtsp://%1:554/%2").arg(address).arg(streamPath)));
        const QList<VlcWidgetVideo *> w = videoWidgets();
        switch (w.size()) {
        case 1:
            content = w.at(0);
            break;
        case 2: {
            auto *split = new QSplitter(Qt::Vertical);
            split->addWidget(w.at(0));
            split->addWidget(w.at(1));
            content = split;
            break;
        }
        // With three streams the first spans the top and the other two share the bottom half.
        case 3: {
            auto *split = new QSplitter(Qt::Vertical);
            auto *lower = new QSplitter(Qt::Horizontal);
            lower->addWidget(w.at(1));
            lower->addWidget(w.at(2));
            split->addWidget(w.at(0));
            split->addWidget(lower);
            content = split;
            break;
        }
        // Any other count lays out widgets 0 to 3 in two rows of two. It is reached for four
        // streams and reads only the first four widgets.
        default: {
            auto *split = new QSplitter(Qt::Vertical);
            auto *upper = new QSplitter(Qt::Horizontal);
            auto *lower = new QSplitter(Qt::Horizontal);
            upper->addWidget(w.at(0));
            upper->addWidget(w.at(1));
            lower->addWidget(w.at(2));
            lower->addWidget(w.at(3));
            split->addWidget(upper);
            split->addWidget(lower);
            content = split;
            break;
        }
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
    // The instance is parented to the dialog, while the player is parented to nothing and is
    // deleted by the destructor. Each stream gets its own instance built from the common
    // arguments.
    entry->instance = new VlcInstance(VlcCommon::args(), this);
    entry->player = new VlcMediaPlayer(entry->instance);
    entry->videoWidget = new VlcWidgetVideo(parent);
    entry->player->setVideoWidget(entry->videoWidget);
    entry->videoWidget->setMediaPlayer(entry->player);
    entry->url = url;
    return entry;
}
