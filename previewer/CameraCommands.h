// The panel's commands to one camera, one at a time and in the order asked, and what they leave the camera doing.
// A command asked while another is being sent (by a handler that the first one's wait set off: a press cancelled when
// the panel is disabled, a close taken in while the input queued meanwhile is dropped) goes out after it, from the
// call that sends the first; so a stop never overtakes its move. A move (80) or lens command (85) leaves the camera
// moving until a stop (81); a stop asked of a camera at rest is not sent.
#pragma once

#include <QVariant>

#include <deque>
#include <functional>
#include <utility>

class CameraCommands
{
public:
    static constexpr int kMove = 80;
    static constexpr int kStop = 81;
    static constexpr int kLens = 85;

    // Sends one command to the camera, blocking until it answered or gave up.
    using Send = std::function<void(int id, const QVariant &value)>;

    explicit CameraCommands(Send send);
    CameraCommands(const CameraCommands &) = delete;
    CameraCommands &operator=(const CameraCommands &) = delete;

    // Sends the command, and every command asked meanwhile, before returning; asked while a command is being sent,
    // it waits behind it and this returns at once.
    void ask(int id, const QVariant &value);
    // The stop owed to the camera while it moves; nothing at rest.
    void stop();
    // Told to move and not yet to stop, counting the commands that wait.
    bool moving() const { return m_moving; }

private:
    Send m_send;
    std::deque<std::pair<int, QVariant>> m_waiting;
    bool m_sending = false;
    bool m_moving = false;
};
