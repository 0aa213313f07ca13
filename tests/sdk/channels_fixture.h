// An in-process camsim with one camera on a loopback address for the channel tests, its event log, and a way to
// run a blocking SDK call on another thread while camsim serves on this one.
#pragma once

#include "simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>

class ChannelsFixture
{
public:
    // identity: the scenario identity (address, ports, params, faults); "id" defaults to "IPC0001".
    bool start(QJsonObject identity, QString *error)
    {
        if (!identity.contains(QStringLiteral("id")))
            identity.insert(QStringLiteral("id"), QStringLiteral("IPC0001"));
        const QJsonObject document{{QStringLiteral("identities"), QJsonArray{identity}}};
        camsim::Scenario scenario;
        if (!camsim::parseScenario(QJsonDocument(document).toJson(), &scenario, error))
            return false;
        camsim::SimulatorOptions options;
        options.logPath = m_dir.filePath(QStringLiteral("events.jsonl"));
        m_simulator = std::make_unique<camsim::Simulator>(scenario, options);
        return m_simulator->start(error);
    }

    camsim::Camera *camera() const { return m_simulator->cameras().front(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Event-log lines of a channel (and "what", when given), in order.
    QList<QJsonObject> events(const QString &channel, const QString &what = QString()) const
    {
        QList<QJsonObject> out;
        QFile file(m_dir.filePath(QStringLiteral("events.jsonl")));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value(QStringLiteral("channel")).toString() == channel &&
                (what.isEmpty() || event.value(QStringLiteral("what")).toString() == what))
                out.append(event);
        }
        return out;
    }

    // Serves camsim until the event shows up (or the generous bound passes); the last such event or {}.
    QJsonObject waitEvent(const QString &channel, const QString &what, int count = 1, int boundMs = 20000) const
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const QList<QJsonObject> found = events(channel, what);
            if (found.size() >= count)
                return found.at(count - 1);
            if (timer.elapsed() > boundMs)
                return QJsonObject();
            serveFor(5);
        }
    }

    // Runs a blocking call on a thread of its own and serves camsim here until it returns.
    template <typename T> static T offThread(std::function<T()> call)
    {
        std::future<T> result = std::async(std::launch::async, std::move(call));
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            serveFor(2);
        return result.get();
    }

    static void serveFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<camsim::Simulator> m_simulator;
};
