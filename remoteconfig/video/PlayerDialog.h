// Plays up to four RTSP live streams side by side: one player per camera address, "rtsp://<address>:554/<path>".
// The players are built at the first playUrl; a later call replays the same addresses on the same players.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class VlcInstance;
class VlcMedia;
class VlcMediaPlayer;
class VlcWidgetVideo;

class PlayerDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxStreams = 4;

    explicit PlayerDialog(QWidget *parent = nullptr);
    ~PlayerDialog() override;

    // Address texts may carry "user:password@" with both percent-encoded; none is logged with its credentials.
    void setAddresses(const QStringList &addresses, const QString &streamPath);
    QList<VlcWidgetVideo *> videoWidgets() const;
    QList<VlcMediaPlayer *> players() const;

public slots:
    void playUrl();

private:
    struct PlayerEntry {
        VlcInstance *instance = nullptr;
        VlcMedia *media = nullptr;
        VlcWidgetVideo *videoWidget = nullptr;
        VlcMediaPlayer *player = nullptr;
        QString url;
    };

    void setUrls(const QStringList &addresses, const QString &streamPath);
    PlayerEntry *createPlayer(QWidget *parent, const QString &url);

    QList<PlayerEntry *> m_players;
    QStringList m_addresses;
    QString m_streamPath;
};
