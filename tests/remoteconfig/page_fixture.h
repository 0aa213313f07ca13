// camsim on loopback with one camera, logged in as the configuration dialog does, and the session object over it,
// for the widget page tests; helpers that seed the camera's records and read back what a save sent.
#pragma once

#include "XvSDKInstance.h"
#include "camsim_process.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScopedPointer>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace pagetest {

const int kHttpPort = 18296;
// camsim's property ids of the records the pages edit.
const int kMotionProperty = 13;
const int kCaptureProperty = 21;
const int kCoverProperty = 25;
const int kEncoderProperty = 3;

// An override of a record's seed: key "current", "default", "word", "float" or "hex" at a wire offset.
inline QJsonObject seed(int command, int offset, const QString &key, const QJsonValue &value)
{
    return QJsonObject{{"command", command}, {"offset", offset}, {key, value}};
}

inline QJsonObject item(int command, int offset, qint64 current, qint64 defaultValue)
{
    return QJsonObject{{"command", command}, {"offset", offset}, {"current", current}, {"default", defaultValue}};
}

// The sub stream's resolution as width * 10000 + height.
inline QJsonObject subStreamResolution(int width, int height)
{
    return QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 296}, {"current", width * 10000 + height}};
}

inline QJsonObject statusFault(const QString &method, int property, int stream = -1)
{
    QJsonObject rule{{"method", method}, {"property", property}, {"status", 500}};
    if (stream >= 0)
        rule.insert("stream", stream);
    return rule;
}

inline quint32 wordAt(const QByteArray &wire, int offset)
{
    return qFromLittleEndian<quint32>(wire.constData() + offset);
}

inline qint32 valueAt(const QByteArray &wire, int offset)
{
    return qint32(wordAt(wire, offset));
}

inline float floatAt(const QByteArray &wire, int offset)
{
    const quint32 bits = wordAt(wire, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class PageCamera
{
public:
    bool start(QString *error, const QJsonArray &binary, const QJsonArray &faults = QJsonArray(),
               const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("admin"),
               bool rtsp = false)
    {
        QJsonObject ports{{"http", kHttpPort}};
        if (rtsp)
            ports.insert("rtsp", 554);
        const QJsonObject identity{{"id", "P1"},
                                   {"address", CamsimProcess::loopbackAddress(1)},
                                   {"ports", ports},
                                   {"accounts", QJsonArray{QJsonObject{{"user", user}, {"password", password}}}},
                                   {"params", QJsonObject{{"binary", binary}}},
                                   {"faults", QJsonObject{{"http", QJsonObject{{"statusFaults", faults}}}}}};
        if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, error))
            return false;
        handle = NETSDK_Login(CamsimProcess::loopbackAddress(1).toLatin1().constData(), kHttpPort, 1680,
                              user.toUtf8().constData(), password.toUtf8().constData(), nullptr);
        if (!handle) {
            *error = QStringLiteral("login failed");
            return false;
        }
        session.setAddress(QHostAddress(CamsimProcess::loopbackAddress(1)));
        session.setCredentials(user, password);
        session.setSession(handle, &selector);
        return true;
    }

    ~PageCamera()
    {
        session.setSession(nullptr, nullptr);
        if (handle)
            NETSDK_Logout(handle);
    }

    // Requests of one method and property (reads of the encoder record: one stream only when stream >= 0).
    QList<QJsonObject> requests(const QString &method, int property, int stream = -1)
    {
        QList<QJsonObject> list;
        for (const QJsonObject &e : camsim.events().find({"http", "request", "P1"})) {
            if (e.value("method").toString() == method && e.value("property").toInt(-1) == property &&
                (stream < 0 || e.value("stream").toInt(-1) == stream))
                list.append(e);
        }
        return list;
    }

    // The record image of the last write of a property (its 16-byte head removed); empty when none was sent.
    QByteArray lastWrite(int property)
    {
        const QList<QJsonObject> writes = requests(QStringLiteral("PUT"), property);
        if (writes.isEmpty())
            return QByteArray();
        return QByteArray::fromHex(writes.last().value("bodyHex").toString().toLatin1()).mid(16);
    }

    CamsimProcess camsim;
    LoginHandle *handle = nullptr;
    StreamSelector selector{0, 1};
    XvSDKInstance session;
};

template <class T> T *child(QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QLatin1String(name));
    if (!widget)
        qWarning("no %s", name);
    return widget;
}

// Makes the page and waits for its queued load to have read the record of property.
template <class Page> bool loadPage(PageCamera &camera, QScopedPointer<Page> &page, int property)
{
    page.reset(new Page(&camera.session));
    page->resize(800, 600);
    page->show();
    return QTest::qWaitFor([&] { return !camera.requests("GET", property).isEmpty(); }, 20000) &&
           QTest::qWaitFor([&] { return page->isLoaded(); }, 1000);
}

// Clicks "保存" and returns the record image that reached the camera; empty when nothing came.
inline QByteArray saveAndRead(PageCamera &camera, QWidget *page, int property)
{
    const int before = camera.requests("PUT", property).size();
    child<QPushButton>(page, "savePushButton")->click();
    if (!QTest::qWaitFor([&] { return camera.requests("PUT", property).size() > before; }, 10000))
        return QByteArray();
    return camera.lastWrite(property);
}

} // namespace pagetest

// START_CAMERA(camera, binary overrides, status faults[, user, password, rtsp])
#define START_CAMERA(camera, ...)                                                                                      \
    do {                                                                                                               \
        QString startError;                                                                                            \
        QVERIFY2((camera).start(&startError, __VA_ARGS__), qPrintable(startError));                                    \
    } while (0)
