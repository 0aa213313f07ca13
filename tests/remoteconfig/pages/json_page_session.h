// For the widget pages that talk JSON commands: camsim on loopback with one camera whose commands answer the given
// replies (and fail with the given status faults), logged in with NETSDK_Login as the dialog does, the session
// object over the login, and what arrived at the camera.
//
//     JsonPageSession camera;
//     QVERIFY(camera.start(18296, QJsonObject{{"130", settings}}, QJsonArray(), &error));
//     JT808Widget page(camera.session.data());
//     ... camera.commands(131), camera.lastDocument(131) ...
#pragma once

#include "page_fixture.h"

#include <QJsonDocument>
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
        const QJsonObject identity =
            pagetest::identity("P1", 1, {{"http", httpPort}}, pagetest::account("admin", "admin"),
                               {{"productTest", replies}}, statusFaults);
        if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, error))
            return false;
        handle = pagetest::logIn(httpPort, "admin", "admin", error);
        if (!handle)
            return false;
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
    QList<QJsonObject> commands(int command) { return pagetest::commands(camsim, "P1", command); }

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

// A page over a JsonPageSession, for a test's fixture to make in its start().
template <class Page> class JsonPageFixture
{
public:
    QList<QJsonObject> commands(int command) { return camera.commands(command); }
    QString statusText() { return shownStatus(page.get()); }
    QPushButton *saveButton() { return page->template findChild<QPushButton *>("savePushButton"); }

    JsonPageSession camera;
    std::unique_ptr<Page> page; // after the camera: it goes first

protected:
    // Shows the page and waits for its first load: its read command went out, then it told a failure or can save.
    bool showLoaded(int readCommand)
    {
        page->show();
        return QTest::qWaitFor([&] { return !commands(readCommand).isEmpty(); }, 15000) &&
               QTest::qWaitFor([&] { return !statusText().isEmpty() || saveButton()->isEnabled(); }, 15000);
    }
};
