/*
 * A TaskSet counts its tasks twice. m_outstanding lives on the receiver's thread until each task's
 * final queued report has run. The board's m_running is guarded by a mutex until run() returns.
 * The board is shared by pointer between the set and every PoolTask, so it outlives the set while
 * a task is still finishing.
 */
#include "PoolTasks.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <chrono>

TaskBoard::TaskBoard(QObject *receiver) : m_receiver(receiver) {}

void TaskBoard::post(std::function<void()> report)
{
    // Queued under the lock: close() cannot finish between the check and the posting.
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null report is skipped, so a task without a last function posts nothing.
    if (!m_closed && report)
        QMetaObject::invokeMethod(m_receiver, std::move(report), Qt::QueuedConnection);
}

bool TaskBoard::isClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

void TaskBoard::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
}

void TaskBoard::taskQueued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_running;
}

void TaskBoard::taskEnded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Notifies only when the count reaches zero, the one state that waitIdle waits for.
    if (--m_running == 0)
        m_idle.notify_all();
}

int TaskBoard::running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

bool TaskBoard::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto idle = [this] { return m_running == 0; };
    // A negative time-out waits without limit. The predicate form absorbs spurious wake-ups.
    if (timeoutMs < 0) {
        m_idle.wait(lock, idle);
        return true;
    }
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}

PoolTask::PoolTask(std::shared_ptr<TaskBoard> board, Work work, std::function<void()> last)
    : m_board(std::move(board)), m_work(std::move(work)), m_last(std::move(last))
{
    // The pool deletes the task after run returns. Its shared pointer keeps the board alive until
    // then.
    setAutoDelete(true);
}

void PoolTask::run()
{
    if (!m_board->isClosed() && m_work)
        m_work(*m_board);
    m_board->post(std::move(m_last));
    // The last act: once this count is down, the owner may go away.
    m_board->taskEnded();
}

TaskSet::TaskSet(QObject *receiver) : m_board(std::make_shared<TaskBoard>(receiver)) {}

TaskSet::~TaskSet()
{
    // The last lambdas capture this, so closing first stops them being queued to a set that is
    // gone. The wait then covers tasks already inside their work.
    m_board->close();
    m_board->waitIdle(-1);
}

void TaskSet::start(PoolTask::Work work, std::function<void()> reported)
{
    ++m_outstanding;
    // taskQueued comes before the pool gets the task, so a task that ends at once cannot bring
    // m_running to zero while another is being started.
    m_board->taskQueued();
    auto last = [this, reported = std::move(reported)] {
        --m_outstanding;
        if (reported)
            reported();
    };
    QThreadPool::globalInstance()->start(new PoolTask(m_board, std::move(work), std::move(last)));
}

int TaskSet::outstanding() const
{
    return m_outstanding;
}

void TaskSet::hold()
{
    ++m_holds;
}

void TaskSet::release()
{
    --m_holds;
}

bool TaskSet::isIdle() const
{
    // For example, two tasks started, one reported back and no hold give outstanding 1, which is
    // not idle.
    return m_outstanding == 0 && m_holds == 0;
}

bool TaskSet::waitForTasks(int timeoutMs)
{
    return m_board->waitIdle(timeoutMs);
}
