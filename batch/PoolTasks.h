#pragma once

#include <QRunnable>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThreadPool;

// What the pool tasks of one owner share with it. Reports reach the owner's thread as queued calls, and only
// while the board is open: the owner closes it before it goes away, so no report can outlive the owner.
class TaskBoard
{
public:
    explicit TaskBoard(QObject *receiver);

    // Queues report to the receiver's thread; dropped once the board is closed. Any thread.
    void post(std::function<void()> report);
    bool isClosed() const;
    // No report is queued any more; tasks that have not begun skip their work.
    void close();

    void taskQueued();
    void taskEnded();
    // Tasks queued or running.
    int running() const;
    // Until no task is queued or running; false when timeoutMs (>= 0) ran out first.
    bool waitIdle(int timeoutMs);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    QObject *m_receiver;
    int m_running = 0;
    bool m_closed = false;
};

// One device's work on the pool, owned and deleted by the pool. The work reports through the board; `last` is
// queued after everything the work posted, as the task's final report.
class PoolTask : public QRunnable
{
public:
    using Work = std::function<void(TaskBoard &board)>;

    PoolTask(std::shared_ptr<TaskBoard> board, Work work, std::function<void()> last);
    void run() override;

private:
    std::shared_ptr<TaskBoard> m_board;
    Work m_work;
    std::function<void()> m_last;
};

// The pool tasks of one owner, held as a member of it. Its destruction closes the board and waits for the tasks
// that still run, so they never see the owner (or what the owner holds) half destroyed.
class TaskSet
{
public:
    explicit TaskSet(QObject *receiver);
    ~TaskSet();
    TaskSet(const TaskSet &) = delete;
    TaskSet &operator=(const TaskSet &) = delete;

    // Starts work on the global thread pool (receiver's thread). After the task's last report, reported runs on
    // the receiver's thread, when outstanding() no longer counts the task.
    void start(PoolTask::Work work, std::function<void()> reported);
    // Tasks started and not yet reported back; read on the receiver's thread.
    int outstanding() const;
    // An operation holds the set while it starts its tasks (letting events through in between), so that tasks
    // that report meanwhile do not make it look idle before the last one has started.
    void hold();
    void release();
    // Nothing outstanding and not held.
    bool isIdle() const;
    // Blocks until no task is queued or running (their last reports may still wait in the event queue); false
    // when timeoutMs (>= 0) ran out first.
    bool waitForTasks(int timeoutMs = -1);

private:
    std::shared_ptr<TaskBoard> m_board;
    int m_outstanding = 0;
    int m_holds = 0;
};
