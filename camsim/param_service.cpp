// The HTTP side of the camera's parameters: property reads and writes, reboot, factory reset, alarm tone, JSON
// commands and the snapshot.
//
// Scenario: "params": {"binary": [overrides, see ParamState::applyOverrides], "productTest": {"<command>": reply}}.
// The JSON commands keep state: a write of 53, 56 or 131 replaces the document that 52, 55 or 130 answer (an empty
// body changes nothing, a body that is not JSON gets 400); every other command answers its scenario reply (54 and 57
// the defaults, 50 the storage totals). Without a scenario reply, 50, 52, 54, 55, 57 and 130 answer as a camera
// does, which leaves out keys it has no use for (130 has no "terminal_model", 55 no weekend days, 57 only
// "enabled"); any other command answers {}.
//
// Fault switches of channel "http" besides those of every route: "badMagic", "shortBody", "wrongStream" (reads
// answer with a broken head or body) and "listCount" (every value-list count of a read reply set to this);
// "faultProperties": [ids] limits these four to reads of those properties.
//
// "statusFaults": [{"method": "GET" | "PUT" | "POST", "property": id, "stream": n, "command": n, "status": 500,
// "from": n, "until": m}] answers the selected property reads or writes (of one stream when "stream" is given) or JSON
// commands with that status, from the n-th such request on (default the first) up to the m-th (default every later
// one), before anything is read or changed.
#include "camera.h"
#include "http_service.h"
#include "param_state.h"
#include "param_table.h"
#include "snapshot_jpeg.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <climits>
#include <map>

namespace camsim {

namespace {

const QString kHttp = QStringLiteral("http");

// The camera has one name: the search reports its first OSD title.
void publishName(Camera &camera, const ParamState &state)
{
    const QString title = QString::fromStdString(state.firstTitle());
    camera.update([&](CameraState &s) { s.name = title; });
}

struct CameraParams {
    explicit CameraParams(Camera &camera) : state(identityOf(camera))
    {
        const QJsonValue binary = camera.config().params.value("binary");
        if (binary.isArray()) {
            std::string error;
            const QByteArray json = QJsonDocument(binary.toArray()).toJson(QJsonDocument::Compact);
            if (!state.applyOverrides(json.toStdString(), &error))
                camera.logEvent(kHttp, "scenario-error", QString(), {{"reason", QString::fromStdString(error)}});
        }
        for (const QJsonValue &preset : camera.config().params.value("presets").toArray())
            if (preset.isDouble() && !presets.contains(preset.toInt()))
                presets.append(preset.toInt());
        publishName(camera, state); // the scenario's parameters may have set another title
    }

    static CameraIdentity identityOf(Camera &camera)
    {
        const IdentityConfig &c = camera.config();
        CameraIdentity identity;
        identity.deviceId = c.id.toStdString();
        if (!c.hardwareVersion.isEmpty())
            identity.hardwareVersion = c.hardwareVersion.toStdString();
        if (!c.firmwareVersion.isEmpty())
            identity.softwareVersion = c.firmwareVersion.toStdString();
        if (!c.uid.isEmpty())
            identity.serial = c.uid.toStdString();
        identity.productId = c.id.toStdString();
        const CameraState s = camera.state();
        identity.address = s.address.toString().toStdString();
        identity.mask = s.mask.toString().toStdString();
        identity.gateway = s.gateway.isNull() ? std::string("0.0.0.0") : s.gateway.toString().toStdString();
        if (!c.mac.isEmpty())
            identity.mac = c.mac.toStdString();
        identity.dhcp = c.dhcp != 0;
        // The title field holds 128 bytes: a longer name loses whole characters.
        QString title = s.name;
        while (title.toUtf8().size() > 128)
            title.chop(title.size() > 1 && title.at(title.size() - 1).isLowSurrogate() ? 2 : 1);
        identity.title = title.toStdString();
        identity.accounts.clear();
        for (const Account &a : c.accounts)
            identity.accounts.push_back({a.user.toStdString(), a.password.toStdString(), 1, 0});
        return identity;
    }

    ParamState state;
    QHash<int, QByteArray> documents; // JSON command -> the document it answers, once written
    std::map<int, int> statusMatches; // index in "statusFaults" -> requests it selected so far
    QList<int> presets;               // PTZ presets in the order they were set
    QString ptzMove;                  // the running PTZ move's JSON, empty while stopped
};

CameraParams &paramsOf(HttpService &service)
{
    return service.data<CameraParams>("params");
}

// Basic authorization follows the accounts of the user table; disabled accounts are not accepted.
void publishAccounts(Camera &camera, const std::vector<CameraAccount> &accounts)
{
    QList<Account> list;
    for (const CameraAccount &a : accounts)
        if (a.flag != 0)
            list.append({QString::fromStdString(a.name), QString::fromStdString(a.password)});
    camera.update([&](CameraState &s) { s.accounts = list; });
}

HttpResponse status(int code)
{
    HttpResponse response;
    response.status = code;
    return response;
}

// The status of the first "statusFaults" rule whose n-th request on this is, 0 when none applies. Every rule
// counts the requests it selects, also those that an earlier rule answered.
int statusFault(HttpService &service, const std::string &method, int property, int stream, int command)
{
    const QJsonArray rules = service.camera().fault(kHttp).value("statusFaults").toArray();
    CameraParams &params = paramsOf(service);
    int status = 0;
    for (int k = 0; k < rules.size(); ++k) {
        const QJsonObject rule = rules.at(k).toObject();
        if (rule.value("method").toString().toStdString() != method)
            continue;
        if (rule.contains("property") && rule.value("property").toInt(-1) != property)
            continue;
        if (rule.contains("stream") && rule.value("stream").toInt(-1) != stream)
            continue;
        if (rule.contains("command") && rule.value("command").toInt(-1) != command)
            continue;
        if (rule.contains("property") == rule.contains("command"))
            continue; // names neither or both: selects nothing
        const int seen = ++params.statusMatches[k];
        if (status == 0 && seen >= rule.value("from").toInt(1) && seen <= rule.value("until").toInt(INT_MAX))
            status = rule.value("status").toInt(500);
    }
    return status;
}

HttpResponse readProperty(HttpService &service, HttpRequest &request)
{
    PropertyHead head;
    if (!parseHead(request.body, &head) || request.body.size() != 16)
        return status(400);
    HttpResponse response;
    response.logFields = {{"property", head.property}, {"stream", head.stream}, {"headLength", int(head.length)}};
    const PropertySpec *spec = propertyById(head.property);
    if (!spec)
        return status(404);
    if (head.length != spec->wireLength)
        return status(400);
    if (const int fault = statusFault(service, "GET", head.property, head.stream, -1)) {
        response.status = fault;
        return response;
    }
    std::string wire;
    response.status = paramsOf(service).state.read(head.property, head.stream, &wire);
    if (response.status != 200)
        return response;
    Camera &camera = service.camera();
    QJsonObject faults = camera.fault(kHttp);
    const QJsonArray only = faults.value("faultProperties").toArray();
    if (!only.isEmpty() && !only.contains(QJsonValue(int(head.property))))
        faults = QJsonObject();
    if (faults.contains("listCount")) {
        const uint32_t count = uint32_t(faults.value("listCount").toDouble());
        for (const WireValue &v : spec->values)
            if (v.listOffset())
                putWord(wire, v.listOffset(), count);
    }
    uint16_t stream = head.stream;
    if (faults.value("wrongStream").toBool())
        stream ^= 1;
    std::string reply = makeHead(spec->wireLength, stream, uint16_t(spec->property));
    if (faults.value("badMagic").toBool())
        reply.replace(0, 4, "XXXX");
    reply += wire;
    if (faults.value("shortBody").toBool())
        reply.resize(16 + wire.size() / 2);
    response.contentType = "application/octet-stream";
    response.body = std::move(reply);
    return response;
}

HttpResponse writeProperty(HttpService &service, HttpRequest &request)
{
    PropertyHead head;
    if (!parseHead(request.body, &head))
        return status(400);
    HttpResponse response;
    response.logFields = {{"property", head.property}, {"stream", head.stream}, {"headLength", int(head.length)}};
    if (head.length != request.body.size() - 16)
        return status(400);
    if (const int fault = statusFault(service, "PUT", head.property, head.stream, -1)) {
        response.status = fault;
        return response;
    }
    CameraParams &params = paramsOf(service);
    WriteEffect effect;
    response.status = params.state.write(head.property, head.stream, request.body.substr(16), &effect);
    if (response.status != 200)
        return response;
    Camera &camera = service.camera();
    if (effect.accountsChanged)
        publishAccounts(camera, params.state.accounts());
    if (effect.titleChanged)
        publishName(camera, params.state);
    if (effect.networkChanged) {
        response.logFields.insert("address", QString::fromStdString(effect.address));
        response.logFields.insert("mask", QString::fromStdString(effect.mask));
        response.logFields.insert("gateway", QString::fromStdString(effect.gateway));
        response.logFields.insert("dhcp", effect.dhcp);
        const QHostAddress address(QString::fromStdString(effect.address));
        const QHostAddress mask(QString::fromStdString(effect.mask));
        const QHostAddress gateway(QString::fromStdString(effect.gateway));
        camera.update([&](CameraState &s) {
            if (!gateway.isNull())
                s.gateway = gateway;
        });
        if (!address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol && address != camera.address() &&
            !address.isEqual(QHostAddress::AnyIPv4)) {
            Camera *target = &camera;
            response.afterSent = [target, address, mask] { target->moveTo(address, mask); };
        }
    }
    return response;
}

HttpResponse reboot(HttpService &service, HttpRequest &)
{
    HttpResponse response;
    Camera *camera = &service.camera();
    response.afterSent = [camera] { camera->goAway(-1, QStringLiteral("reboot")); };
    return response;
}

HttpResponse factoryReset(HttpService &service, HttpRequest &)
{
    HttpResponse response;
    CameraParams &params = paramsOf(service);
    params.state.factoryReset();
    Camera *camera = &service.camera();
    publishAccounts(*camera, params.state.accounts());
    publishName(*camera, params.state);
    response.afterSent = [camera] { camera->goAway(-1, QStringLiteral("factory reset")); };
    return response;
}

HttpResponse alarmTone(HttpService &, HttpRequest &request)
{
    HttpResponse response;
    const std::string type = request.queryValue("Type");
    response.logFields = {{"action", QString::fromStdString(request.queryValue("Action"))},
                          {"type", QString::fromStdString(type)}};
    if (request.queryValue("Action") != "Play" || type.size() != 6 || type.compare(0, 4, "Type") != 0)
        response.status = 400;
    return response;
}

QJsonObject capabilities()
{
    QJsonObject caps;
    for (const char *key : {"snapshot", "web", "hard_ldr", "audio_in", "audio_out", "red_light", "white_light",
                            "motion_detect", "human_detect", "cover_detect", "onvif", "gb28181"})
        caps.insert(QLatin1String(key), true);
    return QJsonObject{{"capabilities", caps}};
}

// What a camera answers to the JSON commands of storage, recording and JT/T 808 when the scenario gives no reply.
QJsonObject cameraDocument(int command)
{
    const QJsonArray workHours{QJsonObject{{"start_time", 9 * 3600}, {"duration", 9 * 3600}}};
    switch (command) {
    case 50:
        return QJsonObject{{"total", 30000}, {"free", 10000}};
    case 52:
    case 54:
        return QJsonObject{{"allow_overwrite", true},
                           {"max_record_time", command == 52 ? 10 : 30},
                           {"max_record_time_enum", QJsonArray{5, 10, 20, 30, 60}},
                           {"video_stream", 0},
                           {"media_format", 0},
                           {"with_audio", command == 52}};
    case 55:
        return QJsonObject{{"enabled", true},        {"monday", workHours},   {"tuesday", workHours},
                           {"wednesday", workHours}, {"thursday", workHours}, {"friday", workHours}};
    case 57:
        return QJsonObject{{"enabled", false}};
    case 130:
        return QJsonObject{
            {"enabled", false}, {"server_host", "192.0.2.200"},  {"server_port", 7611},     {"plate_number", ""},
            {"plate_color", 1}, {"terminal_id", "000000000001"}, {"manufacturer_id", "KV"}, {"province_id", 44},
            {"city_id", 300}};
    default:
        return QJsonObject();
    }
}

// The command whose document a JSON write replaces, -1 for a command that writes nothing.
int writtenDocument(int command)
{
    switch (command) {
    case 53: // recording configuration
        return 52;
    case 56: // recording schedule
        return 55;
    case 131: // JT/T 808 settings
        return 130;
    default:
        return -1;
    }
}

// PTZ: 80 and 85 start a move or lens operation, 81 stops it, 82 resets, 83 lists the presets, 84 calls, sets or
// clears one. A body that 80, 84 or 85 cannot use is refused with 400.
HttpResponse ptzCommand(CameraParams &params, int command, const std::string &body, HttpResponse &response)
{
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    QJsonObject reply;
    switch (command) {
    case 80:
    case 85:
        if (request.isEmpty()) {
            response.status = 400;
            return response;
        }
        params.ptzMove = QString::fromStdString(body);
        break;
    case 81:
    case 82:
        params.ptzMove.clear();
        break;
    case 83: {
        QJsonArray list;
        for (int preset : params.presets)
            list.append(preset);
        reply.insert("list", list);
        break;
    }
    case 84: {
        const QString operate = request.value("operate").toString();
        const int preset = request.value("preset").toInt(-1);
        if (preset < 1 || preset > 255 || (operate != "call" && operate != "set" && operate != "clear")) {
            response.status = 400;
            return response;
        }
        if (operate == "set" && !params.presets.contains(preset))
            params.presets.append(preset);
        else if (operate == "clear")
            params.presets.removeAll(preset);
        break;
    }
    }
    response.contentType = "application/json";
    response.body = QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
    return response;
}

HttpResponse productTest(HttpService &service, HttpRequest &request)
{
    HttpResponse response;
    const std::string cmdText = request.queryValue("Cmd");
    bool ok = false;
    const int command = QString::fromStdString(cmdText).toInt(&ok, 16);
    response.logFields = {{"cmd", QString::fromStdString(cmdText)},
                          {"command", ok ? command : -1},
                          {"contentType", QString::fromStdString(request.header("Content-Type"))},
                          {"json", QString::fromStdString(request.body)}};
    if (!ok || cmdText.empty())
        return status(400);
    if (const int fault = statusFault(service, "POST", -1, -1, command)) {
        response.status = fault;
        return response;
    }
    CameraParams &params = paramsOf(service);
    const QJsonObject replies = service.camera().config().params.value("productTest").toObject();
    // A reply the scenario scripts wins over the PTZ state.
    if (command >= 80 && command <= 85 && !replies.contains(QString::number(command)))
        return ptzCommand(params, command, request.body, response);
    const int replaces = writtenDocument(command);
    if (replaces >= 0 && !request.body.empty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &error);
        if (error.error != QJsonParseError::NoError) {
            response.status = 400;
            return response;
        }
        params.documents.insert(replaces, document.toJson(QJsonDocument::Compact));
    } else if (params.documents.contains(command)) {
        response.contentType = "application/json";
        response.body = params.documents.value(command).toStdString();
        return response;
    }
    const QJsonValue reply = replies.value(QString::number(command));
    QByteArray text;
    if (reply.isObject())
        text = QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact);
    else if (reply.isArray())
        text = QJsonDocument(reply.toArray()).toJson(QJsonDocument::Compact);
    else if (reply.isString())
        text = reply.toString().toUtf8(); // sent as it stands, also when it is not JSON
    else if (command == 120)
        text = QJsonDocument(capabilities()).toJson(QJsonDocument::Compact);
    else
        text = QJsonDocument(cameraDocument(command)).toJson(QJsonDocument::Compact);
    response.contentType = "application/json";
    response.body = text.toStdString();
    return response;
}

HttpResponse snapshot(HttpService &, HttpRequest &request)
{
    HttpResponse response;
    response.logFields = {{"channel", QString::fromStdString(request.queryValue("Channel"))},
                          {"stream", QString::fromStdString(request.queryValue("Stream"))}};
    response.contentType = "image/jpeg";
    response.body.assign(reinterpret_cast<const char *>(kSnapshotJpeg), kSnapshotJpegSize);
    return response;
}

} // namespace

CAMSIM_REGISTER_HTTP_ROUTE(PropertyRead, "GET", "/NetSDK/Device/Property", readProperty)
CAMSIM_REGISTER_HTTP_ROUTE(PropertyWrite, "PUT", "/NetSDK/Device/Property", writeProperty)
CAMSIM_REGISTER_HTTP_ROUTE(Reboot, "PUT", "/NetSDK/System/Reboot", reboot)
CAMSIM_REGISTER_HTTP_ROUTE(FactoryReset, "PUT", "/NetSDK/System/DefaultFactory", factoryReset)
CAMSIM_REGISTER_HTTP_ROUTE(AlarmTone, "PUT", "/NetSDK/System/AlarmTone", alarmTone)
CAMSIM_REGISTER_HTTP_ROUTE(ProductTest, "POST", "/NetSDK/System/ProductTest", productTest)
CAMSIM_REGISTER_HTTP_ROUTE(Snapshot, "GET", "/NetSDK/Media/Video/Snapshot", snapshot)

} // namespace camsim
