/*
 * Wraps one camera session of the SDK, whose init and cleanup follow the object's lifetime, using
 * the login handle and stream selector given by setSession for every read and write. Detection,
 * capture and encoder records are cached as an edited copy that pages change through the returned
 * pointer and a held copy of what the camera last accepted; a refused save restores the edited
 * copy from the held one. JSON commands reply through static thunks that forward to the instance
 * passed as user data, which stores the parsed document for query and capabilities to return once
 * the call is back. It also converts points between widget pixels and percent of the letterboxed
 * video picture.
 */
#include "session/XvSDKInstance.h"

#include "common/Utf8.h"
#include "media/VlcWidgetVideo.h"
#include "session/PageRecord.h"
#include "session/WaitFor.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <limits>

// The SDK's UserInfo is the 72-byte entry of the user table; the program's account is remoteconfig::UserInfo.
using Account = remoteconfig::UserInfo;
using remoteconfig::UserList;

namespace {

// memset zeroes every byte, padding included, before any field is set.
template <typename Record> std::unique_ptr<Record> zeroedRecord()
{
    std::unique_ptr<Record> record(new Record);
    std::memset(record.get(), 0, sizeof(Record));
    return record;
}

// Truncation toward zero that stays defined for any double (NaN gives 0, out-of-range values saturate).
int toPixel(double value)
{
    // 3.9 gives 3, -3.9 gives -3, and 1e12 gives INT_MAX.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace

XvSDKInstance::XvSDKInstance() : m_ircut(zeroedRecord<IrcutConfig>())
{
    NETSDK_Init();
}

XvSDKInstance::~XvSDKInstance()
{
    NETSDK_Cleanup();
}

void XvSDKInstance::setSession(LoginHandle *handle, StreamSelector *selector)
{
    m_handle = handle;
    m_selector = selector;
    // Drops the IRCUT record of the previous session.
    m_ircut = zeroedRecord<IrcutConfig>();
}

void XvSDKInstance::setCredentials(const QString &user, const QString &password)
{
    m_credentials.setUser(user);
    m_credentials.setPassword(password);
}

template <typename Record>
Record *XvSDKInstance::cachedRead(Cached<Record> &cache, int command, bool refresh, StreamSelector *selector,
                                  const char *failure)
{
    // Without refresh, edits made through the returned pointer outlive later calls.
    if (cache.edited && !refresh)
        return cache.edited.get();
    std::unique_ptr<Record> fresh = remoteconfig::readRecord<Record>({m_handle, selector}, command, failure);
    // A failed read returns null and leaves the cache as it was.
    if (!fresh)
        return nullptr;
    // Copied in place so pointers handed out earlier stay valid; both copies take the camera's
    // values, dropping unsaved edits.
    if (cache.edited) {
        *cache.edited = *fresh;
        *cache.held = *fresh;
    } else {
        cache.held = std::make_unique<Record>(*fresh);
        cache.edited = std::move(fresh);
    }
    return cache.edited.get();
}

CoverDetectionConfig *XvSDKInstance::coverDetection(bool refresh)
{
    return cachedRead(m_cover, PARAM_COVER_DETECTION, refresh, m_selector, "获取Cover detection失败");
}

MotionDetectionConfig *XvSDKInstance::motionDetection(bool refresh)
{
    return cachedRead(m_motion, PARAM_MOTION_DETECTION, refresh, m_selector, "获取Motion detection失败");
}

VideoCaptureConfig *XvSDKInstance::videoCapture(bool refresh)
{
    return cachedRead(m_capture, PARAM_VIDEO_CAPTURE, refresh, m_selector, "获取视频采集配置信息失败");
}

template <typename Record>
bool XvSDKInstance::saveRecord(Cached<Record> &cache, int command, const char *failure, const QString &waitText,
                               int waitMs)
{
    // Nothing to save before a successful read.
    if (!cache.edited)
        return false;
    if (!remoteconfig::sendRecord(path(), command, cache.edited.get(), int(sizeof(Record)), failure,
                                  {QApplication::activeWindow(), waitText, waitMs})) {
        // The refused values are not the camera's: later loads must not show them as such.
        *cache.edited = *cache.held;
        return false;
    }
    *cache.held = *cache.edited;
    return true;
}

bool XvSDKInstance::saveCoverDetection()
{
    return saveRecord(m_cover, PARAM_COVER_DETECTION, "Save cover detection failed!",
                      tr("正在配置遮挡侦测参数，请等待..."), 1000);
}

bool XvSDKInstance::saveMotionDetection()
{
    return saveRecord(m_motion, PARAM_MOTION_DETECTION, "Save Motion detection failed!",
                      tr("正在配置移动侦测参数，请等待..."), 1000);
}

bool XvSDKInstance::saveVideoCapture()
{
    return saveRecord(m_capture, PARAM_VIDEO_CAPTURE, "设置视频采集参数失败", tr("正在配置视频采集参数，请稍后..."),
                      3000);
}

QSize XvSDKInstance::streamResolution(int stream, bool refresh)
{
    // Channel 0 and the requested stream; each stream gets its own cache entry on first use.
    StreamSelector selector{0, stream};
    const VideoEncoderConfig *record =
        cachedRead(m_encoders[stream], PARAM_VIDEO_ENCODER, refresh, &selector, "获取子码流视频编码信息失败");
    if (!record) {
        // An entry that never held a record is erased, so a failed read leaves no empty entry
        // behind.
        if (!m_encoders[stream].edited)
            m_encoders.erase(stream);
        return QSize();
    }
    // Packed as width times 10000 plus height: 19201080 gives 1920 by 1080.
    const quint32 code = quint32(record->resolution.item.current);
    return QSize(int(code / 10000), int(code % 10000));
}

int XvSDKInstance::ircut(int *defaultMode)
{
    // Read anew on every call; the whole record is kept so setIrcut sends its other fields back.
    const auto fresh = remoteconfig::readRecord<IrcutConfig>(path(), PARAM_IRCUT, "获取IRCUT失败");
    // On -1, *defaultMode is left untouched.
    if (!fresh)
        return -1;
    *m_ircut = *fresh;
    if (defaultMode)
        *defaultMode = m_ircut->mode.defaultValue;
    return m_ircut->mode.current;
}

bool XvSDKInstance::setIrcut(int mode)
{
    // The other fields are those of the last read, or zeros before one.
    m_ircut->mode.current = mode;
    return remoteconfig::sendRecord(path(), PARAM_IRCUT, m_ircut.get(), int(sizeof(IrcutConfig)), "设置IRCUT失败");
}

UserList XvSDKInstance::users()
{
    UserList list;
    // A failed read gives an empty list.
    const auto table = remoteconfig::readRecord<UserTable>(path(), PARAM_USER_TABLE, nullptr);
    if (!table)
        return list;
    for (const ::UserInfo &entry : table->users) {
        // The first entry with an empty name ends the table.
        if (entry.userName[0] == '\0')
            break;
        Account user;
        user.name = korvane::fieldText(entry.userName);
        user.password = korvane::fieldText(entry.password);
        user.level = entry.level;
        user.enabled = entry.enabled != 0;
        list.append(user);
    }
    return list;
}

bool XvSDKInstance::writeUser(const Account &user, int operation, const char *failure)
{
    // Slot 0 of a zeroed table carries the user; operation 0, 1 or 2 selects add, modify or
    // delete, as the three callers pass.
    std::unique_ptr<UserTable> table = zeroedRecord<UserTable>();
    table->operation = operation;
    ::UserInfo &entry = table->users[0];
    // A name or password that does not fit is refused, not cut, and nothing is sent.
    if (!korvane::setFieldText(entry.userName, user.name, korvane::FieldFit::Refuse) ||
        !korvane::setFieldText(entry.password, user.password, korvane::FieldFit::Refuse)) {
        qDebug() << failure << "(name or password longer than" << int(sizeof entry.userName) - 1 << "bytes)";
        return false;
    }
    entry.enabled = user.enabled ? 1 : 0;
    entry.level = user.level;
    return remoteconfig::sendRecord(path(), PARAM_USER_TABLE, table.get(), int(sizeof(UserTable)), failure);
}

bool XvSDKInstance::addUser(const Account &user)
{
    return writeUser(user, 0, "Add account failed!");
}

bool XvSDKInstance::modifyUser(const Account &user)
{
    return writeUser(user, 1, "Modify account failed!");
}

bool XvSDKInstance::deleteUser(const Account &user)
{
    return writeUser(user, 2, "Delete account failed!");
}

void XvSDKInstance::audition(int sound)
{
    // The outcome is not reported to the caller.
    const AlarmToneConfig tone{sound};
    remoteconfig::sendRecord(path(), PARAM_ALARM_TONE, &tone, int(sizeof(tone)), "试听失败");
}

QPoint XvSDKInstance::percentToWidget(const QWidget *view, const QSize &videoSize, const QPointF &percent)
{
    return percentToWidget(view ? view->rect().size() : QSize(0, 0), videoSize, percent);
}

QPointF XvSDKInstance::widgetToPercent(const QWidget *view, const QSize &videoSize, const QPoint &point)
{
    return widgetToPercent(view ? view->rect().size() : QSize(0, 0), videoSize, point);
}

QPoint XvSDKInstance::percentToWidget(const QSize &viewSize, const QSize &videoSize, const QPointF &percent)
{
    const QRectF picture = VlcWidgetVideo::letterBox(viewSize, videoSize);
    if (picture.isNull())
        return QPoint(0, 0);
    // 50 percent of a picture 800 wide starting at x 100 gives 50*800/100+100 = 500.
    return QPoint(toPixel(percent.x() * picture.width() / 100 + picture.x()),
                  toPixel(percent.y() * picture.height() / 100 + picture.y()));
}

QPointF XvSDKInstance::widgetToPercent(const QSize &viewSize, const QSize &videoSize, const QPoint &point)
{
    const QRectF picture = VlcWidgetVideo::letterBox(viewSize, videoSize);
    if (picture.isNull())
        return QPointF(0, 0);
    // The inverse: x 500 in that picture gives (500-100)*100/800 = 50; points outside the picture
    // go below 0 or above 100.
    return QPointF((point.x() - picture.x()) * 100 / picture.width(),
                   (point.y() - picture.y()) * 100 / picture.height());
}

// The JSON commands of the session object and the capability names.
namespace {

QJsonDocument parseReply(const char *json)
{
    // Decoding through QString replaces invalid UTF-8 before parsing; text that is not JSON gives
    // a null document.
    return QJsonDocument::fromJson(QString::fromUtf8(json).toUtf8());
}

// The channel refuses a request without a callback; a write's reply is not looked at.
void ignoreReply(unsigned int, int, const char *, void *) {}

} // namespace

// A static function fits the SDK's C callback; user is the instance given to NETSDK_ProductTest.
void XvSDKInstance::capabilityReplyThunk(unsigned int, int, const char *json, void *user)
{
    static_cast<XvSDKInstance *>(user)->onCapabilityReply(json);
}

void XvSDKInstance::jsonReplyThunk(unsigned int, int, const char *json, void *user)
{
    static_cast<XvSDKInstance *>(user)->onJsonReply(json);
}

void XvSDKInstance::onCapabilityReply(const char *json)
{
    // A null reply leaves the state None set by capabilities().
    if (!json)
        return;
    m_capabilities = parseReply(json);
    // Tells a parsed document, a blank reply and text that is not JSON apart.
    if (!m_capabilities.isNull())
        m_capabilityReply = CapabilityReply::Document;
    else
        m_capabilityReply = QByteArray(json).trimmed().isEmpty() ? CapabilityReply::Empty : CapabilityReply::NotJson;
}

void XvSDKInstance::onJsonReply(const char *json)
{
    // A null reply leaves the null document that query set first.
    if (json)
        m_lastReply = parseReply(json);
}

QJsonDocument XvSDKInstance::capabilities()
{
    // Asked only while nothing is cached, so a failed or unparsed reply is asked for again on the
    // next call.
    if (m_capabilities.isEmpty()) {
        m_capabilityReply = CapabilityReply::None;
        WaitFor busy(QString(), nullptr);
        NETSDK_ProductTest(m_handle, PRODUCT_TEST_CAPABILITIES, &XvSDKInstance::capabilityReplyThunk, nullptr, this);
    }
    return m_capabilities;
}

QJsonDocument XvSDKInstance::query(int command)
{
    // Cleared first so a call that never replies returns null, not the previous reply.
    m_lastReply = QJsonDocument();
    {
        // The scope ends the wait cursor and input hold before logging.
        WaitFor busy(QString(), nullptr);
        NETSDK_ProductTest(m_handle, command, &XvSDKInstance::jsonReplyThunk, nullptr, this);
    }
    qDebug().noquote() << "JSON command" << command << "reply:" << m_lastReply.toJson(QJsonDocument::Compact);
    return m_lastReply;
}

bool XvSDKInstance::send(int command, const QJsonDocument &document)
{
    const QByteArray json = document.toJson(QJsonDocument::Compact);
    qDebug().noquote() << "JSON command" << command << "sends:" << json;
    WaitFor busy(QString(), nullptr);
    // Zero from the SDK means success; json lives until the call returns.
    return NETSDK_ProductTest(m_handle, command, &ignoreReply, json.constData(), this) == 0;
}

QString XvSDKInstance::capabilityName(const QString &key)
{
    // The resource is read on the first lookup only; an unknown key gives an empty text.
    if (!m_capabilityNamesLoaded)
        loadCapabilityNames();
    return m_capabilityNames.value(key);
}

void XvSDKInstance::loadCapabilityNames()
{
    // Set first, so a resource that cannot be opened is not tried again.
    m_capabilityNamesLoaded = true;
    Q_INIT_RESOURCE(remoteconfig); // the resource sits in a static library
    QFile file(QStringLiteral(":/capability.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A line with more or fewer than two non-empty fields, such as a label holding a comma, is
        // skipped.
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        // The resource ends its lines with CR LF; the CR is no part of a label.
        const QString key = parts.at(0).trimmed();
        const QString label = parts.at(1).trimmed();
        if (!key.isEmpty() && !label.isEmpty())
            m_capabilityNames.insert(key, label);
    }
}
