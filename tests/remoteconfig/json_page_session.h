// For the widget pages that talk JSON commands: camsim on loopback with one camera whose commands answer the given
// replies (and fail with the given status faults), logged in with NETSDK_Login as the dialog does, the session
// object over the login, and what arrived at the camera.
//
//     JsonPageSession camera;
//     QVERIFY(camera.start(18296, QJsonObject{{"130", settings}}, QJsonArray(), &error));
//     JT808Widget page(camera.session.data());
//     ... camera.commands(131), camera.lastDocument(131) ...
#pragma once

#include "XvSDKInstance.h"
#include "camsim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSharedPointer>

class JsonPageSession
{
public:
    JsonPageSession() = default;
    JsonPageSession(const JsonPageSession &) = delete;
    JsonPageSession &operator=(const JsonPageSession &) = delete;

    bool start(int httpPort, const QJsonObject &replies, const QJsonArray &statusFaults, QString *error)
    {
        QJsonObject identity{{"id", "P1"},
                             {"address", CamsimProcess::loopbackAddress(1)},
                             {"ports", QJsonObject{{"http", httpPort}}},
                             {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "admin"}}}},
                             {"params", QJsonObject{{"productTest", replies}}}};
        if (!statusFaults.isEmpty())
            identity.insert("faults", QJsonObject{{"http", QJsonObject{{"statusFaults", statusFaults}}}});
        if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, error))
            return false;
        handle = NETSDK_Login(CamsimProcess::loopbackAddress(1).toLatin1().constData(), httpPort, 1680, "admin",
                              "admin", nullptr);
        if (!handle) {
            *error = QStringLiteral("login failed");
            return false;
        }
        session->setSession(handle, &selector);
        return true;
    }

    // Pages go before this: it logs out.
    ~JsonPageSession()
    {
        session->setSession(nullptr, nullptr);
        if (handle)
            NETSDK_Logout(handle);
    }

    // The JSON command requests of that number so far, in order.
    QList<QJsonObject> commands(int command)
    {
        QList<QJsonObject> list;
        for (const QJsonObject &e : camsim.events().find({"http", "request", "P1"}))
            if (e.value("method").toString() == "POST" && e.value("command").toInt(-1) == command)
                list.append(e);
        return list;
    }

    // The body of the last such request; empty when none came.
    QJsonObject lastDocument(int command)
    {
        const QList<QJsonObject> list = commands(command);
        return list.isEmpty() ? QJsonObject()
                              : QJsonDocument::fromJson(list.last().value("json").toString().toUtf8()).object();
    }

    CamsimProcess camsim;
    LoginHandle *handle = nullptr;
    StreamSelector selector{0, 1};
    QSharedPointer<XvSDKInstance> session{new XvSDKInstance};
};

// What a page's "statusLabel" tells the user; empty while it is hidden.
inline QString shownStatus(QWidget *page)
{
    auto *label = page->findChild<QLabel *>("statusLabel");
    return label && label->isVisibleTo(page) ? label->text() : QString();
}
