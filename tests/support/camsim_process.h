// Test fixtures around the simulated camera program: a launcher and a reader of its event log.
//
//     CamsimProcess camsim;
//     QJsonObject scenario{{"identities", QJsonArray{QJsonObject{{"id", "C1"},
//                                                                {"address", CamsimProcess::loopbackAddress(1)}}}}};
//     QString error;
//     QVERIFY2(camsim.start(scenario, &error), qPrintable(error));
//     ... act against CamsimProcess::loopbackAddress(1) ...
//     QJsonObject event;
//     QVERIFY(camsim.events().waitFor({"http", "GET", "C1"}, 10000, &event));
//
// start() runs camsim on 127.0.0.0/8 addresses (TCP-only tests: no multicast, nothing to add). Inside the
// namespace harness (tests/netns/run.sh, which sets KORVANE_NETNS_CAMERA) startInCameraNamespace() runs it in the
// camera namespace, where it adds and moves its cameras' addresses itself; multicast search works there.
// The program is $KORVANE_BIN_DIR/camsim (set by korvane_add_test), else camsim beside the running program, else
// bin/camsim beside tests/bin.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Selects events; an empty member matches anything.
struct CamsimEventFilter {
    QString channel;
    QString what;
    QString camera;
    bool matches(const QJsonObject &event) const;
};

// Reads camsim's event log (one JSON object per line) as it grows; only complete lines count.
class CamsimEventLog
{
public:
    explicit CamsimEventLog(const QString &path = QString());
    void setPath(const QString &path);

    // Every event so far, in order (reads what was appended since the last call).
    QList<QJsonObject> all();
    QList<QJsonObject> find(const CamsimEventFilter &filter);
    int count(const CamsimEventFilter &filter) { return find(filter).size(); }
    // Waits (polling, processing Qt events) until at least `count` matching events are in the log, at most
    // timeoutMs; true when they are. *event gets the count-th match.
    bool waitFor(const CamsimEventFilter &filter, int timeoutMs, QJsonObject *event = nullptr, int count = 1);

private:
    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_partial;
    QList<QJsonObject> m_events;
};

class CamsimProcess
{
public:
    CamsimProcess();
    ~CamsimProcess(); // stops camsim

    // Writes the scenario, starts camsim and waits for its READY line (at most timeoutMs). False with the reason
    // (and camsim's own error output) otherwise.
    bool start(const QJsonObject &scenario, QString *error, int timeoutMs = 30000);
    // The same in the harness's camera namespace with --manage-addresses on its veth; fails outside the harness.
    bool startInCameraNamespace(const QJsonObject &scenario, QString *error, int timeoutMs = 30000);
    // Extra "--set key=value" options for the next start.
    void setOption(const QString &key, const QString &value);
    // SIGTERM (camsim removes the addresses it added), then kill after a bound. Safe to call twice.
    void stop();
    bool isRunning() const;

    QString logPath() const;
    CamsimEventLog &events() { return m_events; }
    // Every event so far, read afresh from the log.
    QList<QJsonObject> eventList() const;
    // Index of the first event from "from" on that matches, polling with a bound; -1 when none came.
    int waitForEvent(const std::function<bool(const QJsonObject &)> &match, int from = 0, int timeoutMs = 10000) const;

    // "127.A.B.n" with A.B taken from this process's id, so that tests running in parallel use different
    // addresses for the same fixed ports. n in 1..254.
    static QString loopbackAddress(int n);
    // The camsim program this launcher runs.
    static QString program();
    // True inside tests/netns/run.sh.
    static bool inHarness();
    // Inside the harness: gives the client namespace's veth one more address (host order) with the prefix length and
    // a broadcast address, as a LAN has one (e.g. the first host address of a segment wider than the harness's /24).
    // False with the reason otherwise.
    static bool addClientAddress(quint32 address, int prefixLength, QString *error);
    // Identities of count cameras on the segment network/prefixLength (host order), from its second host address
    // up (the first is the client's), with ids idPrefix0001, idPrefix0002, ...
    static QJsonArray segmentCameras(quint32 network, int prefixLength, int count, const QString &idPrefix);

private:
    bool launch(const QString &program, QStringList arguments, const QJsonObject &scenario, QString *error,
                int timeoutMs);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QStringList m_extra;
    CamsimEventLog m_events;
};
