// The simulated camera's HTTP/1.1 server: one request per connection, read whole (bodies on every method, since
// parameter reads carry their head as the body of a GET), Basic authorization against the camera's accounts,
// and routes by method and path prefix that any camsim file can add:
//
//     static camsim::HttpResponse onUpload(camsim::HttpService& service, camsim::HttpRequest& request);
//     CAMSIM_REGISTER_HTTP_ROUTE(UploadOem, "POST", "/System/OEM/UploadFile", onUpload)
//
// Every request that arrived whole is written to the event log (channel "http", what "request"): method, path,
// query, headers (the Authorization value replaced by the user name it carries), body length, MD5 and, for
// bodies up to 64 KiB, the body in hex; a route adds its own decoded fields through HttpResponse::logFields.
// Passwords never reach the log.
//
// Fault switches, channel "http" of the scenario: "status" (answer every request with it), "delayMs" (answer this
// late), "silent" (never answer), "closeEarly" (close without an answer).
#pragma once

#include "service.h"

#include <QByteArray>
#include <QJsonObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace camsim {

struct HttpRequest {
    std::string method;
    std::string target; // as sent: path and query
    std::string path;
    std::string query; // after '?'
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers; // in the order received
    std::string body;
    std::string from; // "ip:port" of the client
    std::string user; // the account that authorised it ("" for routes without authorization)

    // First header of that name, compared without regard to case; "" when absent.
    std::string header(const std::string &name) const;
    bool hasHeader(const std::string &name) const;
    // Value of "name=value" in the query; "" when absent.
    std::string queryValue(const std::string &name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    int delayMs = 0;                 // answer this late
    bool silent = false;             // never answer (the connection stays open until the client gives up)
    bool closeEarly = false;         // close without an answer
    QJsonObject logFields;           // decoded fields for the event line of the request
    std::function<void()> afterSent; // runs on the main thread once the answer went out (reboot, move)
};

// The reason phrase of an HTTP status, and of the RTSP statuses camsim answers with ("Status" for others).
const char *statusReason(int status);

// Parses one request from the bytes received so far. 0: incomplete; 1: complete (request filled); otherwise the
// HTTP status to refuse it with (400 malformed, 413 body over maxBody, 431 head over 64 KiB).
int parseHttpRequest(const QByteArray &data, size_t maxBody, HttpRequest *request);

class HttpService;
using HttpRouteHandler = std::function<HttpResponse(HttpService &service, HttpRequest &request)>;

struct HttpRoutes {
    struct Route {
        std::string method; // "" matches every method
        std::string prefix;
        HttpRouteHandler handler;
        bool requireAuth;
    };
    // Routes are tried in the order added; the longest matching prefix wins.
    static bool add(const char *method, const char *prefix, HttpRouteHandler handler, bool requireAuth = true);
    static const std::vector<Route> &all();
};

#define CAMSIM_REGISTER_HTTP_ROUTE(Id, method, prefix, handler)                                                        \
    static const bool camsimHttpRoute_##Id = ::camsim::HttpRoutes::add(method, prefix, handler);

class HttpService : public TcpService
{
    Q_OBJECT
public:
    explicit HttpService(Camera &camera);
    ~HttpService() override;

    quint16 port() const override;
    void acceptConnection(QTcpSocket *socket) override;

    // Per-camera data of a route family, made on first use and kept for the camera's life.
    template <typename T> T &data(const std::string &key)
    {
        auto &slot = m_data[key];
        if (!slot)
            slot = std::shared_ptr<void>(new T(camera()), [](void *p) { delete static_cast<T *>(p); });
        return *static_cast<T *>(slot.get());
    }

    static constexpr size_t kMaxBody = 16 * 1024 * 1024;

private:
    void onReadable(QTcpSocket *socket);
    HttpResponse dispatch(HttpRequest &request);
    void answer(QTcpSocket *socket, HttpResponse response);

    std::map<std::string, std::shared_ptr<void>> m_data;
};

} // namespace camsim
