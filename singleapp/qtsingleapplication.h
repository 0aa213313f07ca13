// QApplication that runs once per user and identifier. A second start finds isRunning() true and may
// sendMessage() to the first, which emits messageReceived() and raises its activation window.
#pragma once

#include <QApplication>
#include <QPointer>

class LocalPeer;
class QWidget;

class QtSingleApplication : public QApplication
{
    Q_OBJECT

public:
    QtSingleApplication(const QString &id, int &argc, char **argv);

    bool isRunning() const;
    QString id() const;
    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const;

public slots:
    bool sendMessage(const QString &message, int timeout = 5000);
    void activateWindow();

signals:
    void messageReceived(const QString &message);

private:
    LocalPeer *m_peer;
    QPointer<QWidget> m_window;
    bool m_activateOnMessage = false;
};
