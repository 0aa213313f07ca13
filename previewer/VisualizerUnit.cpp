#include "VisualizerUnit.h"

#include "NetSDKInstance.h"
#include "PresetListReply.h"
#include "StreamPlayer.h"
#include "VideoRenderer.h"
#include "WaitFor.h"
#include "common/LoginTexts.h"
#include "common/LostRelease.h"
#include "decoder/picture_budget.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QToolButton>

// The panel's resources live in the core library; a static library's resources must be registered by name.
static void initPanelResources()
{
    Q_INIT_RESOURCE(panel);
}

VisualizerUnit::VisualizerUnit(QWidget *parent)
    : QWidget(parent), m_commands([this](int id, const QVariant &value) { send(id, value); })
{
    initPanelResources();
    createActions();
    createWidgets();
    createConnections();
}

VisualizerUnit::~VisualizerUnit()
{
    endPress();
    delete m_player;
}

VideoRenderer *VisualizerUnit::renderer() const
{
    return m_renderer;
}

QQuickWidget *VisualizerUnit::panel() const
{
    return m_panel;
}

StreamPlayer *VisualizerUnit::player() const
{
    return m_player;
}

QLabel *VisualizerUnit::notice() const
{
    return m_notice;
}

void VisualizerUnit::createActions()
{
    m_ptzAction = new QAction(tr("PTZ Control"), this);
    m_ptzAction->setToolTip(tr("PTZ Control"));
    m_hdAction = new QAction(tr("High Definition"), this);
    m_muteAction = new QAction(tr("Mute"), this);
    m_aspectAction = new QAction(tr("Keep Aspect Ratio"), this);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addActions({m_ptzAction, m_hdAction, m_muteAction, m_aspectAction});
    for (QAction *action : actions()) {
        action->setEnabled(false);
        action->setCheckable(true);
    }
}

void VisualizerUnit::createWidgets()
{
    m_renderer = new VideoRenderer(this);

    m_arrowButton = new QToolButton(this);
    m_arrowButton->setDefaultAction(m_ptzAction);
    m_arrowButton->setFixedSize(24, 96);
    m_arrowButton->setStyleSheet(QStringLiteral("color: rgb(55, 125, 34); background-color: rgb(54, 51, 48);"));

    m_panel = new QQuickWidget(m_renderer);
    m_panel->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_panel->setClearColor(Qt::transparent);
    m_panel->setResizeMode(QQuickWidget::SizeViewToRootObject);
    m_panel->setSource(QUrl(QStringLiteral("qrc:/main.qml")));
    if (m_panel->rootObject())
        m_panel->setFixedSize(m_panel->initialSize());
    else
        qWarning() << "PTZ panel:" << m_panel->errors();

    m_notice = new QLabel(m_renderer);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setMinimumWidth(480);
    m_notice->setMaximumWidth(560);
    m_notice->setStyleSheet(QStringLiteral("color: #eceeea; background-color: rgba(54, 51, 48, 220); "
                                           "border-radius: 6px; padding: 14px; font-size: 15pt;"));
    m_notice->hide();

    auto *column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(m_panel);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The notice sits in the middle of what the panel leaves of the picture.
    row->addStretch();
    row->addWidget(m_notice, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addLayout(column);
    row->addWidget(m_arrowButton);
    m_renderer->setLayout(row);

    m_panel->hide();
    m_arrowButton->setArrowType(Qt::LeftArrow);
    m_arrowButton->show();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_renderer);
}

void VisualizerUnit::createConnections()
{
    connect(m_ptzAction, &QAction::toggled, this, &VisualizerUnit::showOrHideExtra);
    connect(m_hdAction, &QAction::toggled, this, &VisualizerUnit::onHDStream);
    connect(m_muteAction, &QAction::toggled, this, &VisualizerUnit::onMute);
    connect(m_aspectAction, &QAction::toggled, this, &VisualizerUnit::onAspectRatio);
    connect(NetSDKInstance::instance(), &NetSDKInstance::testResult, this, &VisualizerUnit::onTest);
    if (QQuickItem *root = m_panel->rootObject()) {
        connect(root, SIGNAL(sendMessage(int, QVariant)), this, SLOT(onSendMessage(int, QVariant)));
        connect(root, SIGNAL(hidePanel()), m_ptzAction, SLOT(toggle()));
    }
    m_panel->installEventFilter(this);
}

void VisualizerUnit::open(const DEVICE_INFO &device)
{
    if (device.address.isNull())
        return;
    StreamPlayer *previous = m_player;
    m_player = new StreamPlayer(device, this);
    // Ends the previous play task: its stream is shut down, so this does not wait on the camera.
    if (previous != m_player)
        delete previous;
    // Queued from the play task; whichever player sent it, the current one's status is shown.
    connect(m_player, &StreamPlayer::statusChanged, this, &VisualizerUnit::updateNotice);
    m_commandFailure.clear();
    m_player->addRenderer(m_renderer);
    m_player->play();
    updateNotice();

    QMetaObject::invokeMethod(parentWidget(), "updateWindowTitle", Qt::QueuedConnection,
                              Q_ARG(QString, device.address.toString()));
    for (QAction *action : actions())
        action->setEnabled(true);
    m_hdAction->setChecked(device.stream == 0);
    m_muteAction->setChecked(m_player->isMuted());
    m_aspectAction->setChecked(m_renderer->keepAspectRatio());
    onSendMessage(83, QString());
}

void VisualizerUnit::endPress()
{
    // The panel's record of the press, not the mouse's: a close taken while the move's command blocks comes before
    // the button has the mouse. Then the record of the camera: whatever the panel knew, a move is stopped.
    if (QQuickItem *root = m_panel ? m_panel->rootObject() : nullptr)
        QMetaObject::invokeMethod(root, "endPress");
    releasePanelMouse(true);
    m_commands.stop();
}

void VisualizerUnit::setCommandStandIn(CommandStandIn standIn)
{
    m_standIn = std::move(standIn);
}

void VisualizerUnit::onSendMessage(int id, const QVariant &value)
{
    qDebug() << "Receive message from QML" << id << value;
    m_commands.ask(id, value);
}

void VisualizerUnit::send(int id, const QVariant &value)
{
    if (!m_standIn && !m_player)
        return;
    WaitFor wait(this);
    NetSDKInstance::LoginResult login = NetSDKInstance::LoggedIn;
    int reason = 0;
    if (m_standIn)
        m_standIn(id, value.toString());
    else
        NetSDKInstance::instance()->productTest(m_player->device(), id, value.toString(), &login, &reason);
    // The preset request of open is no command of the user's: the stream's notice covers its log-in.
    if (id == 83)
        return;
    if (login == NetSDKInstance::LoggedIn)
        m_commandFailure.clear();
    else
        m_commandFailure = tr("PTZ command not sent: %1").arg(loginFailure(reason));
    updateNotice();
}

void VisualizerUnit::onTest(int id, int code, const QString &json)
{
    if (id != 83 || code != 0)
        return;
    const PresetListReply reply = PresetListReply::parse(json.toUtf8());
    if (!reply.usable)
        return;
    if (reply.skipped > 0)
        qWarning() << "Preset list: skipped" << reply.skipped << "entries that are no preset number (1 to"
                   << PresetListReply::kLastPreset << ") or repeat one";
    QVariantList list;
    for (int preset : reply.presets)
        list.append(preset);
    QQuickItem *root = m_panel ? m_panel->rootObject() : nullptr;
    QObject *model = root ? root->findChild<QObject *>(QStringLiteral("presetModel")) : nullptr;
    if (model)
        QMetaObject::invokeMethod(model, "setPresetList", Q_ARG(QVariant, QVariant(list)));
}

void VisualizerUnit::showOrHideExtra(bool on)
{
    if (!on)
        endPress();
    m_panel->setVisible(on);
    m_arrowButton->setArrowType(on ? Qt::RightArrow : Qt::LeftArrow);
    m_arrowButton->setVisible(!on);
}

void VisualizerUnit::onHDStream(bool hd)
{
    if (!m_player)
        return;
    const int stream = hd ? 0 : 1;
    if (stream == m_player->device().stream)
        return;
    DEVICE_INFO device = m_player->device();
    device.stream = stream;
    open(device);
}

void VisualizerUnit::onMute(bool mute)
{
    if (m_player)
        m_player->setMuted(mute);
}

void VisualizerUnit::onAspectRatio(bool on)
{
    if (m_renderer)
        m_renderer->setKeepAspectRatio(on);
}

bool VisualizerUnit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // A press given up with its window (common/LostRelease) ends as cancelled: the panel's controls take a
            // release outside them as a click (the preset box) or a value (the speed slider). A held PTZ button's
            // cancel sends its stop, behind its move.
            if (korvane::isGivenUp(static_cast<QMouseEvent *>(event)))
                releasePanelMouse(true);
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::MouseButtonPress:
            // A press that ended while its own handler ran (its command blocked), or that Qt Quick cancelled when the
            // program went inactive, leaves the mouse with an item that is no longer pressed.
            releasePanelMouse(false);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VisualizerUnit::releasePanelMouse(bool pressEnded)
{
    QQuickItem *grabber = m_panel ? m_panel->quickWindow()->mouseGrabberItem() : nullptr;
    // Kept by an item still pressed, the mouse is that press's, unless the press is known to be over.
    if (!grabber || (!pressEnded && grabber->property("pressed").toBool()))
        return;
    // A press still under way on the item is cancelled by this, and sends its stop.
    grabber->ungrabMouse();
}

void VisualizerUnit::enterEvent(QEvent *event)
{
    if (m_arrowButton && m_panel && m_panel->isHidden())
        m_arrowButton->show();
    QWidget::enterEvent(event);
}

void VisualizerUnit::leaveEvent(QEvent *event)
{
    if (m_arrowButton)
        m_arrowButton->hide();
    QWidget::leaveEvent(event);
}

void VisualizerUnit::updateNotice()
{
    QStringList lines;
    const QString status = statusText();
    if (!status.isEmpty())
        lines.append(status);
    if (!m_commandFailure.isEmpty())
        lines.append(m_commandFailure);
    m_notice->setText(lines.join(QLatin1Char('\n')));
    m_notice->setVisible(!lines.isEmpty());
}

QString VisualizerUnit::statusText() const
{
    if (!m_player)
        return QString();
    const QString address = m_player->device().address.toString();
    switch (m_player->status()) {
    case StreamPlayer::Connecting:
        return tr("Connecting to %1 ...").arg(address);
    case StreamPlayer::LoginRefused:
    case StreamPlayer::CameraUnreachable:
        return loginFailure(m_player->loginReason());
    case StreamPlayer::StreamUnreachable:
        return tr("The camera at %1 takes no stream connection at port %2; trying again.")
            .arg(address, QString::number(m_player->device().streamPort));
    case StreamPlayer::StreamRefused:
        return tr("The camera at %1 refused the stream; asking again.").arg(address);
    case StreamPlayer::StreamInterrupted:
        return tr("The stream from %1 was interrupted; reconnecting.").arg(address);
    case StreamPlayer::StreamBeyondBound: {
        const StreamShape shape = m_player->beyondShape();
        const QString text =
            (shape.reordered > 0
                 ? tr("The camera at %1 sends pictures of %2 × %3 in %4 %5-bit: holding %6 of them (%7 for output "
                      "order) is beyond what this viewer decodes.")
                 : tr("The camera at %1 sends pictures of %2 × %3 in %4 %5-bit: holding %6 of them is beyond what this "
                      "viewer decodes."))
                .arg(address, QString::number(shape.width), QString::number(shape.height),
                     QLatin1String(sdr::chromaName(shape.chromaFormat)), QString::number(shape.bitDepth),
                     QString::number(shape.pictures));
        return shape.reordered > 0 ? text.arg(shape.reordered) : text;
    }
    case StreamPlayer::Idle:
    case StreamPlayer::Playing:
        break;
    }
    return QString();
}

QString VisualizerUnit::loginFailure(int reason) const
{
    const DEVICE_INFO &device = m_player->device();
    if (reason == 0)
        return tr("The camera at %1 refused the log-in: check the user name and password.")
            .arg(device.address.toString());
    return korvane::loginFailureText(reason, device.address.toString(), device.httpPort);
}
