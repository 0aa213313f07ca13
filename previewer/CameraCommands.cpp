#include "CameraCommands.h"

CameraCommands::CameraCommands(Send send) : m_send(std::move(send)) {}

void CameraCommands::ask(int id, const QVariant &value)
{
    // Decided when asked, not when sent: a stop asked behind its move is owed to the move.
    if (id == kStop) {
        if (!m_moving)
            return;
        m_moving = false;
    } else if (id == kMove || id == kLens) {
        m_moving = true;
    }
    m_waiting.emplace_back(id, value);
    if (m_sending)
        return;
    m_sending = true;
    while (!m_waiting.empty()) {
        const std::pair<int, QVariant> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_send(next.first, next.second);
    }
    m_sending = false;
}

void CameraCommands::stop()
{
    if (m_moving)
        ask(kStop, QVariant());
}
