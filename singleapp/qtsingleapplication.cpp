/*
 * Wraps QApplication around a LocalPeer made in the constructor: the peer's messageReceived is
 * forwarded as this object's own signal, isRunning, id and sendMessage pass straight to the peer,
 * and an optional activation window is restored from minimized, shown, raised and activated on
 * each message.
 */
#include "qtsingleapplication.h"
#include "localpeer.h"

#include <QWidget>

QtSingleApplication::QtSingleApplication(const QString &id, int &argc, char **argv)
    : QApplication(argc, argv), m_peer(new LocalPeer(id, this))
{
    connect(m_peer, &LocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
}

bool QtSingleApplication::isRunning() const
{
    return m_peer->isClient();
}

QString QtSingleApplication::id() const
{
    return m_peer->id();
}

bool QtSingleApplication::sendMessage(const QString &message, int timeout)
{
    return m_peer->sendMessage(message, timeout);
}

void QtSingleApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_window = window;
    // The flag keeps activateWindow from being connected twice, which would run it twice per
    // message, and from being disconnected when it was never connected.
    if (activateOnMessage != m_activateOnMessage) {
        m_activateOnMessage = activateOnMessage;
        if (activateOnMessage)
            connect(m_peer, &LocalPeer::messageReceived, this, &QtSingleApplication::activateWindow);
        else
            disconnect(m_peer, &LocalPeer::messageReceived, this, &QtSingleApplication::activateWindow);
    }
}

QWidget *QtSingleApplication::activationWindow() const
{
    return m_window;
}

void QtSingleApplication::activateWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
