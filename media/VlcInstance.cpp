#include "VlcInstance.h"

#include "VlcMediaPlayer.h"

VlcInstance::VlcInstance(const QStringList &args, QObject *parent) : QObject(parent), m_args(args) {}

VlcInstance::~VlcInstance()
{
    for (const QPointer<VlcMediaPlayer> &player : qAsConst(m_players)) {
        if (player) {
            player->stop();
            player->m_instance = nullptr;
        }
    }
}
