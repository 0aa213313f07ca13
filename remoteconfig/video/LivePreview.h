// The four preview objects of a widget page (instance, media, player, video widget) and the camera's RTSP address.
// The pages own one each; deleting it, or starting again, stops the stream and detaches the player from its widget
// before the widget goes, so no picture is handed to a widget that is being destroyed.
#pragma once

#include "media/VlcInstance.h"
#include "media/VlcMedia.h"
#include "media/VlcMediaPlayer.h"
#include "media/VlcWidgetVideo.h"

#include <QPointer>
#include <QString>

class QWidget;
class XvSDKInstance;

class LivePreview
{
public:
    LivePreview() = default;
    ~LivePreview(); // clear()
    LivePreview(const LivePreview &) = delete;
    LivePreview &operator=(const LivePreview &) = delete;

    // Replaces the preview: an instance (child of host), a player, the given video widget (made by the caller with
    // host as parent; taken over) appended to the host's layout (a vertical box made when the host has none), and
    // plays the session's stream. Without a session (or before login, without an address) nothing plays.
    void start(QWidget *host, VlcWidgetVideo *widget, const XvSDKInstance *session);
    // Stops the stream, detaches the player, then deletes the widget, the player, the media and the instance.
    void clear();
    // The page was left: the stream stops, the objects stay.
    void stop();
    // The page is shown again: after stop, the session's stream plays again, with the credentials the session holds
    // now. Nothing before start, or while it plays.
    void resume(const XvSDKInstance *session);

    VlcWidgetVideo *videoWidget() const { return m_widget; }
    VlcMediaPlayer *mediaPlayer() const { return m_player; }
    VlcMedia *media() const { return m_media; }
    VlcInstance *instance() const { return m_instance; }

    // "rtsp://user:password@address:554/mpeg4cif" with user and password percent-encoded, so that ":", "@", "/" and
    // "#" in them cannot change where the address points. Carries the password: never log it.
    static QString address(const XvSDKInstance *session);

private:
    QPointer<VlcInstance> m_instance;
    QPointer<VlcMedia> m_media;
    QPointer<VlcMediaPlayer> m_player;
    QPointer<VlcWidgetVideo> m_widget;
};
