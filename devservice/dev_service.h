#pragma once
// A loopback HTTP service for tests and offline runs: a route table on cpp-httplib, served from its
// own thread on a free 127.0.0.1 port, with a log of every request and per-route faults.
//
//   devservice::DevService service;
//   service.Route("GET", "/items/{id}", [](const devservice::Request& r) {
//       return devservice::Response::Json("{\"id\":\"" + r.Capture("id") + "\"}");
//   });
//   service.Start();
//   ... engine::WebRequest::Get(service.Url("/items/7")) ...
//   service.requests().back().form   // what the client sent, in order
//
// A pattern is a path with literal segments, "{name}" captures of one segment, and a last "{name*}"
// capturing the rest of the path. Routes and faults may change while the service runs.

#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace devservice {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct FormField {
    std::string name;
    std::string value;        // the bytes as sent
    std::string fileName;     // multipart file sections
    std::string contentType;  // multipart sections that name one
    bool isFile() const { return !fileName.empty(); }
};

struct Request {
    std::string method;
    std::string path;             // decoded, without the query
    std::string target;           // as sent
    Pairs headers;                // names as sent; order by name
    Pairs query;                  // decoded, in order
    std::vector<FormField> form;  // multipart or url-encoded body, in order
    std::string body;             // the raw body (empty for multipart, which is parsed into form)
    std::map<std::string, std::string> captures;

    // Case-insensitive; empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // The first value of that name, or empty.
    std::string Query(std::string_view name) const;
    std::string Capture(const std::string& name) const;
    const FormField* Field(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    Pairs headers;

    static Response Text(std::string body, int status = 200);
    static Response Json(std::string body, int status = 200);
    static Response Bytes(std::string body, std::string contentType, int status = 200);
};

using Handler = std::function<Response(const Request&)>;

// What a route does instead of (or to) its normal answer.
struct Fault {
    enum class Kind {
        None,
        Status,     // answer `status` with `body`, without running the handler
        EmptyBody,  // the handler's answer with no body
        Garbage,    // the handler's status, a body of bytes that parse as nothing
        Truncated,  // the handler's headers, then half the body and a closed connection
        Success,    // `status` (201 or 204) where the handler answered any success
        Stall,      // wait `seconds` (or until the service stops), then answer normally
    };
    Kind kind = Kind::None;
    int status = 0;
    std::string body;
    std::string contentType = "text/plain";
    double seconds = 0;

    static Fault StatusCode(int status, std::string body = "", std::string contentType = "text/plain");
    static Fault EmptyBody();
    static Fault Garbage();
    static Fault Truncated();
    static Fault SuccessCode(int status);
    static Fault Stall(double seconds = std::numeric_limits<double>::infinity());
};

class DevService {
public:
    DevService();
    ~DevService();
    DevService(const DevService&) = delete;
    DevService& operator=(const DevService&) = delete;

    // Binds 127.0.0.1 on a free port (or the given one) and serves from a new thread.
    bool Start(std::string* error = nullptr) { return Start(0, error); }
    bool Start(int port, std::string* error);
    // Releases stalled requests and joins the thread. Called by the destructor.
    void Stop();
    // Lets every request stalled so far go on to its normal answer; later ones stall anew.
    void ReleaseStalls();
    bool running() const { return thread_.joinable(); }
    int port() const { return port_; }
    std::string baseUrl() const;
    // baseUrl() + path ("/items/7?x=1").
    std::string Url(std::string_view path) const;

    // Adds a route, replacing one with the same method and pattern.
    void Route(std::string method, std::string pattern, Handler handler);
    void SetFault(const std::string& method, const std::string& pattern, Fault fault);
    void ClearFault(const std::string& method, const std::string& pattern);

    // Serves the blob store: GET prefix + "/" + name answers the blob, or 404.
    void ServeBlobs(const std::string& prefix);
    void PutBlob(std::string name, std::string bytes, std::string contentType = "application/octet-stream");
    void RemoveBlob(const std::string& name);

    // Every request received, routed or not, in arrival order.
    std::vector<Request> requests() const;
    size_t requestCount() const;
    void ClearRequests();

private:
    struct RouteEntry {
        std::string method;
        std::string pattern;
        std::vector<std::string> segments;
        Handler handler;
        Fault fault;
    };
    struct Blob {
        std::string bytes;
        std::string contentType;
    };
    struct Answer;

    void Serve(const httplib::Request& in, httplib::Response& out, const httplib::ContentReader* reader);
    Answer Handle(Request request);
    bool WaitStall(double seconds);

    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    uint64_t releases_ = 0;  // ReleaseStalls calls so far
    std::vector<RouteEntry> routes_;
    std::map<std::string, Blob> blobs_;
    std::vector<Request> log_;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace devservice
