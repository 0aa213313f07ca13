// The remote configuration program's session with the one logged-in camera: the program's use of the device SDK
// (initialised for the object's life), the camera's address and credentials, the login handle and stream selector
// that the dialog lends it, typed access to the parameter records that the pages edit (one cached record per kind,
// the encoder record per stream), the account table, the JSON commands and the capability names, and the mapping
// between percent of the letter-boxed video picture and widget pixels.
//
// GUI thread only: every device call blocks until the camera answers or the SDK gives up (about 10 s). Failures are
// a debug log line and a failure result; nothing is shown to the user here.
//
// One owner: the dialog holds it in a shared pointer (no QObject parent); pages keep guarded pointers.
#pragma once

#include "sdk/netsdk.h"
#include "session/PageRecord.h"
#include "session/UserInfo.h"

#include <QAuthenticator>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <map>
#include <memory>

class QWidget;

class XvSDKInstance : public QObject
{
    Q_OBJECT
public:
    XvSDKInstance();           // NETSDK_Init
    ~XvSDKInstance() override; // NETSDK_Cleanup
    XvSDKInstance(const XvSDKInstance &) = delete;
    XvSDKInstance &operator=(const XvSDKInstance &) = delete;

    // Borrows the login handle and the selector (neither owned) and starts a fresh IR-cut record; (nullptr, nullptr)
    // detaches the session before logout. Cached records and documents stay.
    void setSession(LoginHandle *handle, StreamSelector *selector);
    LoginHandle *session() const { return m_handle; }

    void setAddress(const QHostAddress &address) { m_address = address; }
    QHostAddress address() const { return m_address; }
    void setCredentials(const QString &user, const QString &password);
    QAuthenticator authenticator() const { return m_credentials; }

    // Cached records: read from the camera when none is cached or refresh is set, otherwise answered from the cache
    // without a device call. A read goes into a temporary and replaces the cached contents only on success, so a
    // pointer a page holds stays valid; a failed read returns null (the cache, if any, is kept). Pages edit the cached
    // record in place and then save it.
    CoverDetectionConfig *coverDetection(bool refresh = false);
    MotionDetectionConfig *motionDetection(bool refresh = false);
    VideoCaptureConfig *videoCapture(bool refresh = false);
    // Saves send the cached record (the wait cursor up meanwhile); false without one or when the camera refuses, and
    // then the cache holds again what the camera holds (the record as last read or accepted). A success waits behind
    // WaitFor (1000, 1000 and 3000 ms) before returning. The page tells a refusal (remoteconfig::tellRefusal).
    bool saveCoverDetection();
    bool saveMotionDetection();
    bool saveVideoCapture();
    // The stream's current resolution (encoder record of selector {0, stream}, cached per stream); invalid on failure.
    QSize streamResolution(int stream, bool refresh = false);

    // IR-cut mode: always read from the camera; -1 on failure (defaultMode untouched), else the current mode and the
    // default through defaultMode when given.
    int ircut(int *defaultMode = nullptr);
    bool setIrcut(int mode);

    // Account table (command 42): the entries up to the first empty name; empty on failure.
    remoteconfig::UserList users();
    // Each sends one entry with its operation. A name or password that does not fit its 31 bytes of UTF-8 (or holds
    // a NUL) is refused without a device call rather than cut into another account's name or a password the user
    // did not choose.
    bool addUser(const remoteconfig::UserInfo &user);
    bool modifyUser(const remoteconfig::UserInfo &user);
    bool deleteUser(const remoteconfig::UserInfo &user);

    // Makes the camera play a prompt tone (command 15).
    void audition(int sound);

    // JSON commands. query: the parsed reply, or a null document when the request failed, the reply was empty or did
    // not parse (never an earlier reply). send: true when the camera accepted the document.
    QJsonDocument query(int command);
    bool send(int command, const QJsonDocument &document);
    // The capability document, asked for (command 120) while none is stored.
    QJsonDocument capabilities();
    // How the last request for it ended: a document, an empty reply (the camera has none), text that is not JSON,
    // or no reply (refused, cut short, longer than the SDK takes, out of time).
    enum class CapabilityReply { Document, Empty, NotJson, None };
    CapabilityReply capabilityReply() const { return m_capabilityReply; }
    QJsonDocument storageInfo() { return query(50); }
    QJsonDocument recordConfig(bool defaults = false) { return query(defaults ? 54 : 52); }
    bool setRecordConfig(const QJsonDocument &document) { return send(53, document); }
    QJsonDocument recordSchedule(bool defaults = false) { return query(defaults ? 57 : 55); }
    bool setRecordSchedule(const QJsonDocument &document) { return send(56, document); }
    QJsonDocument jt808Config() { return query(130); }
    bool setJt808Config(const QJsonDocument &document) { return send(131, document); }

    // Display name of a capability key from ":/capability.txt" (loaded on first use); "" for an unknown key.
    QString capabilityName(const QString &key);

    // Percent of the letter-boxed picture of videoSize <-> pixels of view. An invalid size (-1 x -1) counts as
    // square; a picture or view with a zero side maps everything to (0, 0). Neither direction clamps.
    static QPoint percentToWidget(const QWidget *view, const QSize &videoSize, const QPointF &percent);
    static QPointF widgetToPercent(const QWidget *view, const QSize &videoSize, const QPoint &point);
    // The same on a plain view size.
    static QPoint percentToWidget(const QSize &viewSize, const QSize &videoSize, const QPointF &percent);
    static QPointF widgetToPercent(const QSize &viewSize, const QSize &videoSize, const QPoint &point);

private:
    remoteconfig::RecordPath path() const { return {m_handle, m_selector}; }
    // A cached record as the pages edit it, and as the camera holds it.
    template <typename Record> struct Cached {
        std::unique_ptr<Record> edited;
        std::unique_ptr<Record> held;
    };
    template <typename Record>
    Record *cachedRead(Cached<Record> &cache, int command, bool refresh, StreamSelector *selector, const char *failure);
    bool writeUser(const remoteconfig::UserInfo &user, int operation, const char *failure);
    // Sends a cached record; a success waits behind WaitFor with the application's active window as parent.
    template <typename Record>
    bool saveRecord(Cached<Record> &cache, int command, const char *failure, const QString &waitText, int waitMs);

    static void capabilityReplyThunk(unsigned int command, int code, const char *json, void *user);
    static void jsonReplyThunk(unsigned int command, int code, const char *json, void *user);
    void onCapabilityReply(const char *json);
    void onJsonReply(const char *json);
    void loadCapabilityNames();

    QAuthenticator m_credentials;
    QHostAddress m_address;
    LoginHandle *m_handle = nullptr;
    StreamSelector *m_selector = nullptr;
    std::map<int, Cached<VideoEncoderConfig>> m_encoders; // per stream
    std::unique_ptr<IrcutConfig> m_ircut;
    Cached<MotionDetectionConfig> m_motion;
    Cached<CoverDetectionConfig> m_cover;
    Cached<VideoCaptureConfig> m_capture;
    QJsonDocument m_capabilities;
    CapabilityReply m_capabilityReply = CapabilityReply::None;
    QHash<QString, QString> m_capabilityNames;
    bool m_capabilityNamesLoaded = false;
    QJsonDocument m_lastReply;
};
