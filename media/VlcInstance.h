// The context that media and players are made on. Deleting it stops every player made on it that still exists (the
// players themselves stay, idle), so no stream outlives the window that owned the instance.
// GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class VlcMediaPlayer;

class VlcInstance : public QObject
{
    Q_OBJECT
public:
    // args as VlcCommon::args gives them; kept, not interpreted.
    explicit VlcInstance(const QStringList &args, QObject *parent = nullptr);
    ~VlcInstance() override;

    QStringList args() const { return m_args; }

private:
    friend class VlcMediaPlayer;

    QStringList m_args;
    QList<QPointer<VlcMediaPlayer>> m_players;
};
