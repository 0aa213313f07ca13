// One camera's view: the video renderer with the PTZ panel over its right edge, an arrow button that opens the
// panel, and four checkable context-menu actions (panel, main or sub stream, mute, keep aspect ratio). Each panel
// message becomes a JSON command to the camera, sent on the GUI thread under a wait cursor, one at a time and in the
// order asked (CameraCommands); the preset-list reply goes back to the panel. A notice on the video tells why there
// is no picture, and a command the camera's log-in refused.
//
// A press on the panel ends by its release; when its window goes (minimised, hidden, another desktop), by the release
// that the application's watch gives every such window (common/LostRelease), which the unit turns into Qt Quick's
// cancel; when the panel or the unit goes while the window stays (the panel hidden, the window closed, the unit
// destroyed), by endPress. Each sends the one stop owed, through the same queue of commands.
#pragma once

#include "CameraCommands.h"
#include "DeviceInfo.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QQuickWidget;
class QToolButton;
class StreamPlayer;
class VideoRenderer;

class VisualizerUnit : public QWidget
{
    Q_OBJECT

public:
    explicit VisualizerUnit(QWidget *parent = nullptr);
    // Sends the stop owed to the camera, then deletes the player, blocking until its task has ended.
    ~VisualizerUnit() override;

    // Plays the device with a new player (replacing the current one) and asks for its preset list. Nothing for a
    // null address.
    void open(const DEVICE_INFO &device);
    // For when a panel button held down can no longer be released over it (the window closes, the panel hides): the
    // panel forgets the press, and the camera, when a move or lens command left it moving, gets its stop, blocking
    // as a command does (or after the command being sent); nothing when it is at rest.
    void endPress();

    // Tests put a stand-in for the camera here: it takes each panel command in place of the SDK, blocking as a slow
    // camera does. Null: the camera of the current player.
    using CommandStandIn = std::function<void(int id, const QString &json)>;
    void setCommandStandIn(CommandStandIn standIn);
    // The camera was told to move (or zoom, focus, change its iris) and not yet to stop.
    bool cameraMoving() const { return m_commands.moving(); }

    VideoRenderer *renderer() const;
    QQuickWidget *panel() const;
    StreamPlayer *player() const;
    // Over the video while there is something to tell; hidden otherwise.
    QLabel *notice() const;

public slots:
    void onTest(int id, int code, const QString &json);
    void showOrHideExtra(bool on);
    // Blocks until the camera answered or the SDK gave up; asked while another command is being sent, goes out
    // after it and returns at once.
    void onSendMessage(int id, const QVariant &value);
    void onHDStream(bool hd);
    void onMute(bool mute);
    void onAspectRatio(bool on);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void send(int id, const QVariant &value);
    // A press that ended without its release on the panel leaves no item of the panel holding the mouse, so the next
    // click lands where it is made. pressEnded: also from an item that counts itself pressed, whose press this
    // cancels.
    void releasePanelMouse(bool pressEnded);
    void createActions();
    void createWidgets();
    void createConnections();
    void updateNotice();
    QString statusText() const;
    // Why a log-in to the player's camera failed, from NetSDKInstance::login's reason (0: the credentials could not
    // be sent).
    QString loginFailure(int reason) const;

    QPointer<VideoRenderer> m_renderer;
    QPointer<QQuickWidget> m_panel;
    QPointer<QAction> m_ptzAction;
    QPointer<QAction> m_hdAction;
    QPointer<QAction> m_muteAction;
    QPointer<QAction> m_aspectAction;
    QPointer<QToolButton> m_arrowButton;
    QPointer<QLabel> m_notice;
    QString m_commandFailure; // why the last panel command did not reach the camera
    StreamPlayer *m_player = nullptr;
    CommandStandIn m_standIn;
    CameraCommands m_commands;
};
