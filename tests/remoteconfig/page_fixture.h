// camsim fixtures for the configuration pages: one camera on loopback, logged in as the configuration dialog does,
// with the session object over it (PageCamera, for the widget page tests), or several cameras for the tests that
// open the whole dialog (DialogCameras); helpers that seed the cameras' records and read back what a save sent.
#pragma once

#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "modal_answerer.h"
#include "session/XvSDKInstance.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScopedPointer>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace pagetest {

const int kHttpPort = 18296;
// The configuration dialog's size in its form.
const QSize kFormSize(1214, 827);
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

inline QJsonObject item(int command, int offset, double current)
{
    return QJsonObject{{"command", command}, {"offset", offset}, {"current", current}};
}

inline QJsonObject item(int command, int offset, double current, double defaultValue)
{
    QJsonObject entry = item(command, offset, current);
    entry.insert("default", defaultValue);
    return entry;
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

// A JSON command that fails.
inline QJsonObject commandFault(int command)
{
    return QJsonObject{{"method", "POST"}, {"command", command}, {"status", 500}};
}

// Camera n of a scenario, at loopback address n, with its accounts ({"user", "password"} objects; camsim's own
// when empty), "params" and status faults.
inline QJsonObject identity(const QString &id, int n, const QJsonObject &ports, const QJsonArray &accounts,
                            const QJsonObject &params, const QJsonArray &faults = QJsonArray())
{
    QJsonObject camera{{"id", id}, {"address", CamsimProcess::loopbackAddress(n)}, {"ports", ports}};
    if (!accounts.isEmpty())
        camera.insert("accounts", accounts);
    if (!params.isEmpty())
        camera.insert("params", params);
    if (!faults.isEmpty())
        camera.insert("faults", QJsonObject{{"http", QJsonObject{{"statusFaults", faults}}}});
    return camera;
}

inline QJsonArray account(const QString &user, const QString &password)
{
    return QJsonArray{QJsonObject{{"user", user}, {"password", password}}};
}

// Logs in to camera 1 as the dialog does; null with the reason when the camera refuses.
inline LoginHandle *logIn(int httpPort, const QString &user, const QString &password, QString *error)
{
    LoginHandle *handle = NETSDK_Login(CamsimProcess::loopbackAddress(1).toLatin1().constData(), httpPort, 1680,
                                       user.toUtf8().constData(), password.toUtf8().constData(), nullptr);
    if (!handle)
        *error = QStringLiteral("login failed");
    return handle;
}

// The HTTP requests camera id received: of one method and property (any when empty or negative), and of the
// encoder record one stream only when stream >= 0.
inline QList<QJsonObject> requests(CamsimProcess &camsim, const QString &id, const QString &method = QString(),
                                   int property = -1, int stream = -1)
{
    QList<QJsonObject> list;
    for (const QJsonObject &e : camsim.events().find({"http", "request", id})) {
        if ((method.isEmpty() || e.value("method").toString() == method) &&
            (property < 0 || e.value("property").toInt(-1) == property) &&
            (stream < 0 || e.value("stream").toInt(-1) == stream))
            list.append(e);
    }
    return list;
}

// The JSON command requests of that number camera id received, in order.
inline QList<QJsonObject> commands(CamsimProcess &camsim, const QString &id, int command)
{
    QList<QJsonObject> list;
    for (const QJsonObject &e : camsim.events().find({"http", "request", id}))
        if (e.value("method").toString() == "POST" && e.value("command").toInt(-1) == command)
            list.append(e);
    return list;
}

inline quint32 wordAt(const QByteArray &wire, int offset)
{
    if (offset < 0 || offset + 4 > wire.size())
        return 0;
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

// The record image of a write, its 16-byte head removed; empty when none was sent (its words read as 0).
struct Record {
    QByteArray bytes;
    quint32 word(int offset) const { return wordAt(bytes, offset); }
    float number(int offset) const { return floatAt(bytes, offset); }
    // The current value of the item that starts at offset.
    qint32 current(int offset) const { return valueAt(bytes, offset + 8); }
    QByteArray text(int offset, int size = 129) const { return bytes.mid(offset, size); }
};

// Write number index of the matching ones (the last when index < 0).
inline Record written(CamsimProcess &camsim, const QString &id, int property, int stream = -1, int index = -1)
{
    const QList<QJsonObject> writes = requests(camsim, id, QStringLiteral("PUT"), property, stream);
    if (writes.isEmpty())
        return {};
    const QJsonObject event = index < 0 ? writes.last() : writes.value(index);
    return {QByteArray::fromHex(event.value("bodyHex").toString().toLatin1()).mid(16)};
}

// Typed as a user does: a click into the box, all of it selected, the text, Enter.
inline void typeInto(QSpinBox *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// The record the camera holds now, read through the SDK; empty when the read fails.
template <class Config> QByteArray heldRecord(LoginHandle *handle, int command, int stream = 1)
{
    auto config = std::make_unique<Config>();
    StreamSelector selector{0, stream};
    if (NETSDK_GetParam(handle, &selector, command, config.get(), int(sizeof(Config))) != 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(config.get()), int(sizeof(Config)));
}

// The offsets of the 32-bit words in which two images of one record differ (of the SDK's record type, as
// offsetof gives them).
inline QList<int> changedWords(const QByteArray &before, const QByteArray &after)
{
    QList<int> offsets;
    for (int at = 0; at + 4 <= qMax(before.size(), after.size()); at += 4)
        if (before.mid(at, 4) != after.mid(at, 4))
            offsets.append(at);
    return offsets;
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
        const QJsonObject camera = identity("P1", 1, ports, account(user, password), {{"binary", binary}}, faults);
        if (!camsim.start(QJsonObject{{"identities", QJsonArray{camera}}}, error))
            return false;
        handle = logIn(kHttpPort, user, password, error);
        if (!handle)
            return false;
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

    QList<QJsonObject> requests(const QString &method, int property, int stream = -1)
    {
        return pagetest::requests(camsim, "P1", method, property, stream);
    }

    // The record image of the last write of a property; empty when none was sent.
    QByteArray lastWrite(int property) { return written(camsim, "P1", property).bytes; }

    CamsimProcess camsim;
    LoginHandle *handle = nullptr;
    StreamSelector selector{0, 1};
    XvSDKInstance session;
};

// Cameras for the tests that open the whole configuration dialog: camera n at loopback address n, each with the one
// account; start() with the identities that camera() made.
class DialogCameras
{
public:
    // previewFrame: a frame whose preview the dialog's queued first load makes.
    DialogCameras(int httpPort, const QString &password, const char *previewFrame)
        : m_httpPort(httpPort), m_password(password), m_previewFrame(previewFrame)
    {}

    QJsonObject camera(int n, const QString &id, const QJsonArray &binary, const QJsonArray &faults, bool rtsp = false)
    {
        m_ids.insert(n, id);
        QJsonObject ports{{"http", m_httpPort}};
        if (rtsp)
            ports.insert("rtsp", 554);
        return identity(id, n, ports, account("admin", m_password), {{"binary", binary}}, faults);
    }

    bool start(const QJsonArray &identities, QString *error)
    {
        return camsim.start(QJsonObject{{"identities", identities}}, error);
    }

    // The dialog logged in to camera n, shown, its first load done, at the page; null when any of that failed.
    std::unique_ptr<RemoteConfigDialog> open(int n, int page) const
    {
        auto dialog = std::make_unique<RemoteConfigDialog>(CamsimProcess::loopbackAddress(n));
        if (!dialog->login(QStringLiteral("admin"), m_password, m_httpPort, 1680))
            return nullptr;
        // The offscreen screen is 800 x 600, which the dialog keeps within; the pages' tests use the form's size.
        dialog->resize(kFormSize);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        if (!QTest::qWaitFor([&] { return dialog->view(dialog->findChild<QWidget *>(m_previewFrame)); }, 10000))
            return nullptr;
        dialog->findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(page);
        return dialog;
    }

    QList<QJsonObject> requests(int n, const QString &method = QString(), int property = -1, int stream = -1)
    {
        return pagetest::requests(camsim, m_ids.value(n), method, property, stream);
    }

    Record written(int n, int property, int stream = -1, int index = -1)
    {
        return pagetest::written(camsim, m_ids.value(n), property, stream, index);
    }

    // The record camera n holds now, read with a log-in of its own; empty when that fails.
    template <class Config> QByteArray held(int n, int command)
    {
        LoginHandle *handle = NETSDK_Login(CamsimProcess::loopbackAddress(n).toLatin1().constData(), m_httpPort, 1680,
                                           "admin", m_password.toUtf8().constData(), nullptr);
        if (!handle)
            return QByteArray();
        const QByteArray record = heldRecord<Config>(handle, command);
        NETSDK_Logout(handle);
        return record;
    }

    CamsimProcess camsim;

private:
    const int m_httpPort;
    const QString m_password;
    const char *const m_previewFrame;
    QHash<int, QString> m_ids;
};

// Shows a page that loads nothing (the cloud platform page) and then this one again, which reads the camera again.
inline void reload(QWidget &dialog, int page)
{
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    stack->setCurrentIndex(2);
    stack->setCurrentIndex(page);
}

template <class T> T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

template <class T> T *child(QWidget &parent, const char *name)
{
    return child<T>(&parent, name);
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

// Clicks "保存" on a page whose write the camera refuses: the message the page showed (its box answered), empty when
// none came or something reached the camera after all.
inline QString saveRefused(PageCamera &camera, QWidget *page, int property)
{
    const int before = camera.requests("PUT", property).size();
    ModalAnswerer answerer;
    QString message;
    answerer.answerNext<QMessageBox>([&message, page](QMessageBox *box) {
        message = box->text();
        const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
        if (!folder.isEmpty())
            box->grab().save(folder + QStringLiteral("/%1-refused.png").arg(page->objectName()));
        box->button(QMessageBox::Ok)->click();
    });
    child<QPushButton>(page, "savePushButton")->click();
    const QList<QJsonObject> writes = camera.requests("PUT", property);
    if (writes.size() != before + 1 || writes.last().value("status").toInt() == 200)
        return QString();
    return message;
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

// START(fixture, arguments...) for a fixture whose start(arguments..., QString *error) says why it failed.
#define START(fixture, ...)                                                                                            \
    do {                                                                                                               \
        QString startError;                                                                                            \
        QVERIFY2((fixture).start(__VA_ARGS__, &startError), qPrintable(startError));                                   \
    } while (0)
