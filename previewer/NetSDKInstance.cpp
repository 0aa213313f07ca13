/*
 * Keeps one process-wide SDK object whose constructor and destructor bracket NETSDK_Init and
 * NETSDK_Cleanup. The SDK's C callbacks are routed back through their user pointers: stream status
 * and data go to the StreamSink passed to realPlay, and JSON replies go to this object's
 * testResult signal. realPlay and productTest each log in afresh and log out before returning.
 */
#include "NetSDKInstance.h"

#include "StreamSink.h"
#include "common/LoginTexts.h"

#include <QCoreApplication>

namespace {

// Address, user and password of a log-in, all in the local 8-bit encoding.
const korvane::LoginEncoding kLoginEncoding = {korvane::TextEncoding::Local8Bit, korvane::TextEncoding::Local8Bit,
                                               korvane::TextEncoding::Local8Bit};

} // namespace

NetSDKInstance *NetSDKInstance::instance()
{
    // A function-local static is initialised once, even when several threads ask at the same time,
    // and is destroyed after main returns.
    static NetSDKInstance sdk;
    return &sdk;
}

NetSDKInstance::NetSDKInstance()
{
    NETSDK_Init();
    // Made by whichever thread asks first; it belongs with the application's objects.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

NetSDKInstance::~NetSDKInstance()
{
    NETSDK_Cleanup();
}

LoginHandle *NetSDKInstance::login(const DEVICE_INFO &device, LoginResult *result, int *reason)
{
    // Zeroed first, so a refusal by the encoding check reports 0.
    if (reason)
        *reason = 0;
    korvane::LoginTexts texts;
    QString why;
    // The SDK would cut a long text and log in with other credentials than the given ones.
    if (!korvane::encodeLoginTexts(device.address.toString(), device.user, device.password, kLoginEncoding, &texts,
                                   &why)) {
        // The warning names only the address and the reason, never the user or password.
        qWarning("Login %s refused: %s", qPrintable(device.address.toString()), qPrintable(why));
        if (result)
            *result = LoginRefused;
        return nullptr;
    }
    int failure = 0;
    LoginHandle *handle = NETSDK_LoginEx(texts.address.constData(), device.httpPort, device.streamPort,
                                         texts.user.constData(), texts.password.constData(), nullptr, &failure);
    // Only an HTTP status is the camera's own answer; a time-out or a failed connection is no answer.
    if (result)
        *result = handle ? LoggedIn : failure > 0 ? LoginRefused : LoginUnanswered;
    if (reason)
        *reason = failure;
    return handle;
}

int NetSDKInstance::realPlay(const DEVICE_INFO &device, int stream, StreamSink *sink)
{
    LoginResult result = LoggedIn;
    int reason = 0;
    LoginHandle *handle = login(device, &result, &reason);
    // The sink hears how the log-in went before the check, so it learns of failures too.
    sink->onLogin(result, reason);
    if (!handle)
        return 0;
    StreamSelector selector = {0, stream};
    if (StreamHandle *play = NETSDK_CreateRealPlay(handle, &selector)) {
        // The status callback is registered before the stream starts, so events raised during the
        // receive loop reach the sink.
        NETSDK_SetRealStreamStatus(play, realPlayStatusCallback, sink);
        // The sink may decline the stream; StartRealPlay is then skipped, but onStreamClosed, the
        // stop and the destroy still run for every created stream.
        if (sink->onStreamOpened(play))
            NETSDK_StartRealPlay(play, realPlayDataCallback, sink, 1);
        sink->onStreamClosed(play);
        NETSDK_StopRealPlay(play);
        NETSDK_DestoryRealPlay(play);
    }
    // The log-out runs whether or not the stream could be created.
    return NETSDK_Logout(handle);
}

bool NetSDKInstance::productTest(const DEVICE_INFO &device, int id, const QString &json, LoginResult *login,
                                 int *reason)
{
    LoginHandle *handle = this->login(device, login, reason);
    if (!handle)
        return false;
    const QByteArray text = json.toLocal8Bit();
    // The JSON text stays alive in the local text until the function returns.
    const bool answered = NETSDK_ProductTest(handle, id, productTestCallback, text.constData(), this) == 0;
    if (!answered)
        emit testResult(id, -1, json);
    // The log-out's result is not used; the answer alone decides the return value.
    NETSDK_Logout(handle);
    return answered;
}

int NetSDKInstance::realPlayStatusCallback(int event, const char *message, void *user)
{
    // The message is decoded from the local 8-bit encoding, and the sink's return value goes back
    // to the SDK.
    return static_cast<StreamSink *>(user)->onStreamStatus(event, QString::fromLocal8Bit(message));
}

int NetSDKInstance::realPlayDataCallback(StreamHandle *handle, int channel, int stream, int type, const void *data,
                                         int length, void *user)
{
    return static_cast<StreamSink *>(user)->onStreamData(handle, channel, stream, type,
                                                         static_cast<const uint8_t *>(data), length);
}

void NetSDKInstance::productTestCallback(unsigned int command, int code, const char *json, void *user)
{
    // The reply is decoded as UTF-8, while the sent command was encoded in the local 8-bit
    // encoding.
    emit static_cast<NetSDKInstance *>(user)->testResult(int(command), code, QString::fromUtf8(json));
}
