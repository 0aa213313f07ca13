#include "VisualizerUnit.h"

#include "NetSDKInstance.h"
#include "StreamPlayer.h"
#include "VideoRenderer.h"
#include "WaitFor.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWidget>
#include <QToolButton>

// The panel's resources live in the core library; a static library's resources must be registered by name.
static void initPanelResources()
{
    Q_INIT_RESOURCE(panel);
}

VisualizerUnit::VisualizerUnit(QWidget *parent) : QWidget(parent)
{
    initPanelResources();
    createActions();
    createWidgets();
    createConnections();
}

VisualizerUnit::~VisualizerUnit()
{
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

    auto *column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(m_panel);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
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
}

void VisualizerUnit::open(const DEVICE_INFO &device)
{
    if (device.address.isNull())
        return;
    StreamPlayer *previous = m_player;
    m_player = new StreamPlayer(device, this);
    // Blocks until the previous play task has ended.
    if (previous != m_player)
        delete previous;
    m_player->addRenderer(m_renderer);
    m_player->play();

    QMetaObject::invokeMethod(parentWidget(), "updateWindowTitle", Qt::QueuedConnection,
                              Q_ARG(QString, device.address.toString()));
    for (QAction *action : actions())
        action->setEnabled(true);
    m_hdAction->setChecked(device.stream == 0);
    m_muteAction->setChecked(m_player->isMuted());
    m_aspectAction->setChecked(m_renderer->keepAspectRatio());
    onSendMessage(83, QString());
}

void VisualizerUnit::onSendMessage(int id, const QVariant &value)
{
    WaitFor wait(this);
    qDebug() << "Receive message from QML" << id << value;
    if (m_player)
        NetSDKInstance::instance()->productTest(m_player->device(), id, value.toString());
}

void VisualizerUnit::onTest(int id, int code, const QString &json)
{
    if (id != 83 || code != 0)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (document.isNull())
        return;
    const QVariantMap reply = document.toVariant().toMap();
    if (reply.isEmpty())
        return;
    const QVariantList list = reply.value(QStringLiteral("list")).toList();
    QQuickItem *root = m_panel ? m_panel->rootObject() : nullptr;
    QObject *model = root ? root->findChild<QObject *>(QStringLiteral("presetModel")) : nullptr;
    if (model)
        QMetaObject::invokeMethod(model, "setPresetList", Q_ARG(QVariant, QVariant(list)));
}

void VisualizerUnit::showOrHideExtra(bool on)
{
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
