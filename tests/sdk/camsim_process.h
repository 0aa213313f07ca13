// Runs the camsim program with a scenario for one test class and reads its event log.
#pragma once

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <functional>

class CamsimProcess
{
public:
    ~CamsimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
        // camsim's own complaints (sanitizer reports among them) end up beside the test's output.
        const QByteArray errors = m_process.readAllStandardError();
        if (!errors.isEmpty())
            fprintf(stderr, "camsim: %s\n", errors.constData());
    }

    // Starts camsim and waits (bounded) for its READY line. False with the reason on failure.
    bool start(const QJsonObject &scenario, QString *error)
    {
        const QString scenarioPath = m_dir.filePath("scenario.json");
        QFile file(scenarioPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(scenario).toJson()) < 0) {
            *error = "cannot write the scenario";
            return false;
        }
        file.close();
        QString bin = qEnvironmentVariable("KORVANE_BIN_DIR");
        if (bin.isEmpty())
            bin = QCoreApplication::applicationDirPath(); // programs beside camsim (benchmarks)
        const QString program = bin + "/camsim";
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(program, {"--scenario", scenarioPath, "--log", logPath()});
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains("READY")) {
            if (timer.elapsed() > 20000 || !m_process.waitForReadyRead(20000 - int(timer.elapsed()))) {
                *error = "camsim did not start: " + QString::fromLocal8Bit(m_process.readAllStandardError());
                return false;
            }
            out += m_process.readAllStandardOutput();
        }
        return true;
    }

    QString logPath() const { return m_dir.filePath("events.jsonl"); }

    // Every event line so far.
    QList<QJsonObject> events() const
    {
        QList<QJsonObject> list;
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return list;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                list.append(QJsonDocument::fromJson(line).object());
        return list;
    }

    // Index of the first event from "from" on that matches; polls with a bound. -1 when none came.
    int waitFor(const std::function<bool(const QJsonObject &)> &match, int from = 0, int timeoutMs = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        do {
            const QList<QJsonObject> list = events();
            for (int i = from; i < list.size(); ++i)
                if (match(list[i]))
                    return i;
            QThread::msleep(20);
        } while (timer.elapsed() < timeoutMs);
        return -1;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
