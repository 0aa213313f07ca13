// The previewer's entry to the device SDK: brackets the SDK's lifetime (NETSDK_Init when first used, NETSDK_Cleanup
// at process exit), logs in from a device record, runs a live stream and sends JSON commands. Holds no device
// state; safe to use from several threads at once.
#pragma once

#include "DeviceInfo.h"

#include <QObject>
#include <QString>

#include "sdk/netsdk.h"

class StreamSink;

class NetSDKInstance : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance, created on first use.
    static NetSDKInstance *instance();

    // How a log-in went, from the SDK's reason: the camera answered and refused (an HTTP status other than 200; a
    // wrong user name or password, in practice), or no answer came (no connection, or none in time).
    enum LoginResult { LoggedIn, LoginRefused, LoginUnanswered };
    Q_ENUM(LoginResult)

    // NETSDK_LoginEx with the record's address, ports and credentials (8-bit local encoding); null on failure, with
    // how it went in *result and the SDK's reason in *reason (0 when a text does not fit the SDK's field or the
    // encoding, which is warned of and never sent).
    LoginHandle *login(const DEVICE_INFO &device, LoginResult *result = nullptr, int *reason = nullptr);
    // Blocks for the life of the stream: logs in (telling the sink how that went), plays the live stream
    // {0, stream} with the receive loop on the calling thread, the sink answering its events and taking its frames,
    // until the sink asks to stop; then stops, destroys the stream and logs out. The logout's result, or 0 when the
    // log-in failed.
    int realPlay(const DEVICE_INFO &device, int stream, StreamSink *sink);
    // Logs in, sends the JSON command and logs out; testResult is emitted on the calling thread before the call
    // returns: with the reply on success, with -1 and the sent text when the command failed, not at all when the
    // log-in failed. True when the camera answered; *login and *reason tell how the log-in went. Blocks up to about
    // 10 s.
    bool productTest(const DEVICE_INFO &device, int id, const QString &json, LoginResult *login = nullptr,
                     int *reason = nullptr);

signals:
    void testResult(int id, int code, QString json);

private:
    NetSDKInstance();
    ~NetSDKInstance() override;

    static int realPlayStatusCallback(int event, const char *message, void *user);
    static int realPlayDataCallback(StreamHandle *handle, int channel, int stream, int type, const void *data,
                                    int length, void *user);
    static void productTestCallback(unsigned int command, int code, const char *json, void *user);
};
