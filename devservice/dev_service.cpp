/*
 * Runs a local HTTP server whose routes, stored blobs and faults can be changed while it runs.
 * httplib passes each accepted request to Serve, which turns it into a Request and calls Handle;
 * Handle finds the route, logs the request, runs the handler and bends the result to the route's
 * fault, and Serve writes the answer out. Routes, blobs, the log and the stall state are shared
 * between the server's threads and the callers, guarded by mutex_. Handlers run without that lock,
 * so they may call back into the service. Stop wakes stalled requests before it waits for the
 * server thread.
 */
#include "devservice/dev_service.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <exception>

namespace devservice {
namespace {

using namespace std::string_literals;

// Starts like JSON, is not JSON, and is not valid UTF-8 either.
const std::string kGarbage = "\x00\xff\xfe{\"broken\": [1, 2,\x7f<<"s + "\xc3\x28 ]]}}"s;

// Changes ASCII letters only and ignores the locale, which suits header names.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The -1 for other characters doubles as the test for a hex digit in Decode.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form-style decoding: "+" is a space, "%XX" a byte; a broken escape stays as it is.
std::string Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the slash. The loop's own step and the 2 added below
            // skip the three characters together.
            out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Splits at "&" and "=" before decoding, so an encoded "%26" or "%3D" stays inside its value.
// Order and repeated names are kept and empty pieces dropped: "a=1&&b&c=x=y" gives a with "1", b
// with an empty value and c with "x=y".
Pairs ParsePairs(std::string_view text) {
    Pairs pairs;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(start, end - start);
        if (!item.empty()) {
            size_t eq = item.find('=');
            if (eq == std::string_view::npos) {
                pairs.emplace_back(Decode(item), "");
            } else {
                pairs.emplace_back(Decode(item.substr(0, eq)), Decode(item.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return pairs;
}

// Used for patterns and paths alike, so that Match can compare them by position. "/a/b" gives "a"
// and "b"; a trailing slash leaves an empty last part, and an empty path or "/" gives one empty
// part.
std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> parts;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            parts.emplace_back(path.substr(start));
            break;
        }
        parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The multipart boundary named by a Content-Type, or empty.
std::string MultipartBoundary(std::string_view contentType) {
    size_t at = contentType.find("boundary=");
    if (at == std::string_view::npos) return "";
    std::string_view value = contentType.substr(at + 9);
    // Without a semicolon find gives npos, and substr then keeps the whole rest.
    value = value.substr(0, value.find(';'));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The size test makes "{}" a literal segment, since it names nothing.
bool IsCapture(const std::string& segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

// Compares segment by segment and writes captures only on success, so a route that fails halfway
// leaves nothing behind for the next one tried. The pattern "/files/{name*}" matches
// "/files/models/5001.zip" with name set to "models/5001.zip", while "/files/{name}" does not
// match it.
bool Match(const std::vector<std::string>& pattern, const std::vector<std::string>& path,
           std::map<std::string, std::string>* captures) {
    std::map<std::string, std::string> found;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const std::string& seg = pattern[i];
        bool rest = IsCapture(seg) && seg[seg.size() - 2] == '*';
        if (rest) {
            // A capture of the rest has to be the pattern's last segment and needs at least one
            // path segment to take.
            if (i + 1 != pattern.size() || i >= path.size()) return false;
            std::string joined;
            for (size_t j = i; j < path.size(); ++j) joined += (j > i ? "/" : "") + path[j];
            if (joined.empty()) return false;
            // Cuts three characters, the two braces and the star; a plain capture below loses just
            // its braces.
            found[seg.substr(1, seg.size() - 3)] = joined;
            *captures = std::move(found);
            return true;
        }
        if (i >= path.size()) return false;
        if (IsCapture(seg)) {
            // An empty segment does not fill a capture, so "/items/" is no match for
            // "/items/{id}".
            if (path[i].empty()) return false;
            found[seg.substr(1, seg.size() - 2)] = path[i];
        } else if (seg != path[i]) {
            return false;
        }
    }
    // Reached when the pattern is used up, so this turns away paths that still have segments left.
    if (pattern.size() != path.size()) return false;
    *captures = std::move(found);
    return true;
}

}  // namespace

// ---- Request / Response / Fault ----

std::string Request::Header(std::string_view name) const {
    // The first header of that name wins. A missing header and an empty one both give an empty
    // string; HasHeader tells them apart.
    for (auto& [n, v] : headers)
        if (EqualsIgnoreCase(n, name)) return v;
    return {};
}

bool Request::HasHeader(std::string_view name) const {
    for (auto& [n, v] : headers)
        if (EqualsIgnoreCase(n, name)) return true;
    return false;
}

// Unlike header names, query names are compared with case. The first of several equal names is
// returned.
std::string Request::Query(std::string_view name) const {
    for (auto& [n, v] : query)
        if (n == name) return v;
    return {};
}

std::string Request::Capture(const std::string& name) const {
    auto it = captures.find(name);
    return it == captures.end() ? std::string() : it->second;
}

// The pointer leads into this request's form, so it holds only as long as the request lives and
// its form is not changed.
const FormField* Request::Field(std::string_view name) const {
    for (auto& f : form)
        if (f.name == name) return &f;
    return nullptr;
}

Response Response::Text(std::string body, int status) {
    return Response{status, "text/plain", std::move(body), {}};
}
Response Response::Json(std::string body, int status) {
    return Response{status, "application/json", std::move(body), {}};
}
Response Response::Bytes(std::string body, std::string contentType, int status) {
    return Response{status, std::move(contentType), std::move(body), {}};
}

// Replaces the answer outright: Handle returns it without running the handler, so the handler's
// side effects do not happen either.
Fault Fault::StatusCode(int status, std::string body, std::string contentType) {
    Fault f;
    f.kind = Kind::Status;
    f.status = status;
    f.body = std::move(body);
    f.contentType = std::move(contentType);
    return f;
}
// The handler still runs, and its status and content type are kept.
Fault Fault::EmptyBody() {
    Fault f;
    f.kind = Kind::EmptyBody;
    return f;
}
Fault Fault::Garbage() {
    Fault f;
    f.kind = Kind::Garbage;
    return f;
}
// The handler runs and its full length is announced, but the connection drops after half of the
// body.
Fault Fault::Truncated() {
    Fault f;
    f.kind = Kind::Truncated;
    return f;
}
// Swaps one success status for another; a handler's error passes through unchanged.
Fault Fault::SuccessCode(int status) {
    Fault f;
    f.kind = Kind::Success;
    f.status = status;
    return f;
}
// Delays the request before its handler runs. Infinity waits until ReleaseStalls or Stop.
Fault Fault::Stall(double seconds) {
    Fault f;
    f.kind = Kind::Stall;
    f.seconds = seconds;
    return f;
}

// ---- DevService ----

struct DevService::Answer {
    Response response;
    // Carries the Truncated fault from Handle to Serve, since the cut can be made only while
    // httplib sends the body.
    bool truncate = false;
};

DevService::DevService() = default;

DevService::~DevService() { Stop(); }

// Returns once the server accepts connections, so a caller can send requests straight away. A port
// of 0 or less lets the system choose one, which baseUrl then reports.
bool DevService::Start(int port, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    // A joinable thread is the mark of a running service, here and in Stop.
    if (thread_.joinable()) return fail("the service is already running");
    {
        std::lock_guard lock(mutex_);
        // Left set by an earlier Stop; without the reset, stalls after a restart would end at once
        // with a 503.
        stopping_ = false;
    }
    server_ = std::make_unique<httplib::Server>();
    // One request per connection: an idle kept-alive connection would hold up Stop.
    server_->set_keep_alive_max_count(1);
    // A client on a loaded machine may pause for seconds before its request or inside its body (the
    // defaults allow 5 s, after which the connection was closed under it).
    server_->set_keep_alive_timeout(30);
    server_->set_read_timeout(30, 0);
    server_->set_write_timeout(30, 0);
    // httplib offers requests that carry a body to the ContentReader handlers, which lets Serve
    // collect multipart fields itself. For the plain handlers the body has already been read into
    // the request.
    auto plain = [this](const httplib::Request& in, httplib::Response& out) { Serve(in, out, nullptr); };
    auto reading = [this](const httplib::Request& in, httplib::Response& out,
                          const httplib::ContentReader& reader) { Serve(in, out, &reader); };
    // httplib matches everything and leaves the routing to Handle, so routes can be added or
    // replaced while the server runs.
    const std::string any = ".*";
    // httplib sends HEAD requests through the Get handlers too; Handle maps them to GET routes.
    server_->Get(any, plain);
    server_->Post(any, plain);
    server_->Post(any, reading);
    server_->Put(any, plain);
    server_->Put(any, reading);
    server_->Patch(any, plain);
    server_->Patch(any, reading);
    server_->Delete(any, plain);
    server_->Delete(any, reading);
    server_->Options(any, plain);

    // bind_to_port answers yes or no and bind_to_any_port gives the port or a negative number;
    // both are brought to a port_ that is above zero only on success.
    if (port > 0) {
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : 0;
    } else {
        port_ = server_->bind_to_any_port("127.0.0.1");
    }
    if (port_ <= 0) {
        server_.reset();
        port_ = 0;
        return fail(port > 0 ? "cannot bind 127.0.0.1:" + std::to_string(port)
                             : "cannot bind a port on 127.0.0.1");
    }
    // The thread gets the raw pointer and does not touch server_. Stop joins the thread before it
    // destroys the server, so the pointer stays valid throughout.
    httplib::Server* server = server_.get();
    thread_ = std::thread([server] { server->listen_after_bind(); });
    // Stop only works once the accept loop runs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (!server->is_running()) {
        Stop();
        return fail("the service did not start listening");
    }
    return true;
}

// The order matters: stalled requests must be woken first, because the server thread does not
// finish while they are being served and join would wait for them. The lock is given up before
// joining, as those requests need it to leave WaitStall. A second call does nothing, so the
// destructor may follow an explicit Stop.
void DevService::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    server_->stop();
    thread_.join();
    server_.reset();
}

std::string DevService::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// The path should begin with a slash, because baseUrl ends with the port.
std::string DevService::Url(std::string_view path) const { return baseUrl() + std::string(path); }

// An equal method and pattern replaces the handler but keeps the route's place and its fault, so a
// fault may be set before the handler arrives. New routes go last and Handle takes the first
// match, so specific patterns have to be added before broader ones.
void DevService::Route(std::string method, std::string pattern, Handler handler) {
    std::lock_guard lock(mutex_);
    for (auto& r : routes_) {
        if (r.method == method && r.pattern == pattern) {
            r.handler = std::move(handler);
            return;
        }
    }
    RouteEntry entry;
    // Must happen before pattern is moved from below.
    entry.segments = Split(pattern);
    entry.method = std::move(method);
    entry.pattern = std::move(pattern);
    entry.handler = std::move(handler);
    routes_.push_back(std::move(entry));
}

// Takes the pattern exactly as given to Route, not a path that matches it. The fault applies to
// every matching request until it is replaced or cleared.
void DevService::SetFault(const std::string& method, const std::string& pattern, Fault fault) {
    std::lock_guard lock(mutex_);
    for (auto& r : routes_) {
        if (r.method == method && r.pattern == pattern) {
            r.fault = std::move(fault);
            return;
        }
    }
    // A fault on a route not added yet: the route answers 404 until a handler comes.
    RouteEntry entry;
    entry.segments = Split(pattern);
    entry.method = method;
    entry.pattern = pattern;
    entry.handler = [](const Request& r) { return Response::Text("no handler for " + r.path, 404); };
    entry.fault = std::move(fault);
    routes_.push_back(std::move(entry));
}

// A placeholder route made by SetFault stays in the list and goes on answering 404.
void DevService::ClearFault(const std::string& method, const std::string& pattern) {
    std::lock_guard lock(mutex_);
    for (auto& r : routes_)
        if (r.method == method && r.pattern == pattern) r.fault = Fault{};
}

// Blobs are looked up when a request comes in, so those put or removed later count as well. The
// handler takes mutex_ itself, which works because Handle has released it by then. Several
// prefixes would serve the same blobs.
void DevService::ServeBlobs(const std::string& prefix) {
    Route("GET", prefix + "/{name*}", [this](const Request& r) {
        std::lock_guard lock(mutex_);
        auto it = blobs_.find(r.Capture("name"));
        if (it == blobs_.end()) return Response::Text("no blob " + r.Capture("name"), 404);
        return Response::Bytes(it->second.bytes, it->second.contentType);
    });
}

void DevService::PutBlob(std::string name, std::string bytes, std::string contentType) {
    std::lock_guard lock(mutex_);
    // An existing blob of that name is replaced.
    blobs_[std::move(name)] = Blob{std::move(bytes), std::move(contentType)};
}

void DevService::RemoveBlob(const std::string& name) {
    std::lock_guard lock(mutex_);
    blobs_.erase(name);
}

// Returns a copy made under the lock, so the caller can read it while new requests are logged.
std::vector<Request> DevService::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

size_t DevService::requestCount() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

void DevService::ClearRequests() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void DevService::ReleaseStalls() {
    {
        std::lock_guard lock(mutex_);
        // A counter needs no reset: a stall compares it with the value it saw at its start, so
        // this frees the stalls now waiting and leaves later ones to wait.
        ++releases_;
    }
    stopSignal_.notify_all();
}

// Returns false when the service is stopping, and true when the time ran out or the stall was
// released. The wait gives up the lock, so other requests go on meanwhile.
bool DevService::WaitStall(double seconds) {
    std::unique_lock lock(mutex_);
    const uint64_t releases = releases_;
    auto over = [&] { return stopping_ || releases_ != releases; };
    // An infinite duration cannot be converted to the clock's whole ticks, so it needs the wait
    // without a limit.
    if (std::isinf(seconds)) {
        stopSignal_.wait(lock, over);
    } else {
        stopSignal_.wait_for(lock, std::chrono::duration<double>(seconds), over);
    }
    return !stopping_;
}

// Translates between httplib's types and the service's own. The reader is null for the plain
// handlers, whose body is already in the request.
void DevService::Serve(const httplib::Request& in, httplib::Response& out,
                       const httplib::ContentReader* reader) {
    Request r;
    r.method = in.method;
    r.path = in.path;
    r.target = in.target;
    for (auto& [name, value] : in.headers) {
        // httplib files the peer's addresses among the headers.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        r.headers.emplace_back(name, value);
    }
    // Parsed from the raw target, which still has its escapes, so the pairs are split before they
    // are decoded.
    if (size_t q = in.target.find('?'); q != std::string::npos) r.query = ParsePairs(in.target.substr(q + 1));

    bool malformed = false;
    // A form without fields is its close delimiter alone, which httplib's parser does not always
    // take: a failed parse of a body too short to hold a field is an empty form.
    const std::string boundary = MultipartBoundary(in.get_header_value("Content-Type"));
    // With a boundary of 20 characters the limit is 28 bytes: the close delimiter takes 24, and a
    // line break on either side adds 4.
    const bool tooShortForAField = in.has_header("Content-Length") && !boundary.empty() &&
                                   in.get_header_value<uint64_t>("Content-Length") <= boundary.size() + 8;
    if (reader && in.is_multipart_form_data()) {
        bool ok = (*reader)(
            [&](const httplib::MultipartFormData& part) {
                // Called at the start of a part; its content follows in one or more chunks, which
                // the second callback appends to the newest field.
                r.form.push_back(FormField{part.name, "", part.filename, part.content_type});
                return true;
            },
            [&](const char* data, size_t size) {
                // Content before the first part has no field to go to; returning false ends the
                // read as failed.
                if (r.form.empty()) return false;
                r.form.back().value.append(data, size);
                return true;
            });
        malformed = !ok && !(tooShortForAField && r.form.empty());
    } else if (reader) {
        (*reader)([&](const char* data, size_t size) {
            r.body.append(data, size);
            return true;
        });
    } else {
        r.body = in.body;
    }
    // Such a form fills the same list as a multipart one, so Field works for both, and the raw
    // body is kept. Comparing just the start allows parameters such as a charset after the type.
    if (!malformed && StartsWithIgnoreCase(r.Header("Content-Type"), "application/x-www-form-urlencoded")) {
        for (auto& [name, value] : ParsePairs(r.body)) r.form.push_back(FormField{name, value, "", ""});
    }

    Answer answer;
    if (malformed) {
        std::lock_guard lock(mutex_);
        // Handle does the logging otherwise, and a malformed request does not get that far.
        log_.push_back(r);
        answer.response = Response::Text("malformed multipart body", 400);
    } else {
        answer = Handle(std::move(r));
    }

    Response& res = answer.response;
    out.status = res.status;
    for (auto& [name, value] : res.headers) out.set_header(name, value);
    if (answer.truncate) {
        // httplib calls the provider after Serve has returned, so the body needs an owner that the
        // lambda keeps alive.
        auto body = std::make_shared<std::string>(std::move(res.body));
        out.set_content_provider(body->size(), res.contentType,
                                 [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // For a body of 100 bytes the header promises 100 and 50 are
                                     // sent, so the client sees the transfer break off.
                                     sink.write(body->data(), body->size() / 2);
                                     return false;  // drops the connection
                                 });
    } else if (!res.body.empty() || res.status != 204) {
        // Skipped for an empty 204, which then carries no content type; other empty answers still
        // state theirs.
        out.set_content(res.body, res.contentType);
    }
}

// Takes the request by value because matching fills in its captures. The handler and fault are
// copied under the lock and used after it is released, so a slow or stalled handler does not block
// other requests, and changes to the route apply from the next request on.
DevService::Answer DevService::Handle(Request request) {
    Handler handler;
    Fault fault;
    {
        std::lock_guard lock(mutex_);
        // The request itself keeps "HEAD", so the log and the handler see the real method.
        std::string method = request.method == "HEAD" ? "GET" : request.method;
        auto path = Split(request.path);
        for (auto& route : routes_) {
            if (route.method == method && Match(route.segments, path, &request.captures)) {
                handler = route.handler;
                fault = route.fault;
                break;
            }
        }
        // Logged after matching, so the entry has its captures, and before a stall, so a waiting
        // request is already visible. Requests without a route are logged too.
        log_.push_back(request);
    }
    Answer answer;
    if (!handler) {
        answer.response = Response::Text("no route for " + request.method + " " + request.path, 404);
        return answer;
    }
    // Faults that act before the handler. Status skips it, while a stall that ends normally goes
    // on to run it.
    switch (fault.kind) {
        case Fault::Kind::Status:
            answer.response = Response{fault.status, fault.contentType, fault.body, {}};
            return answer;
        case Fault::Kind::Stall:
            if (!WaitStall(fault.seconds)) {
                answer.response = Response::Text("service stopping", 503);
                return answer;
            }
            break;
        default:
            break;
    }
    try {
        answer.response = handler(request);
    } catch (const std::exception& e) {
        // An exception becomes an answer here, so the client gets the reason; the faults below
        // still apply to it.
        answer.response = Response::Text(std::string("handler failed: ") + e.what(), 500);
    }
    Response& res = answer.response;
    // Faults that reshape what the handler returned.
    switch (fault.kind) {
        case Fault::Kind::EmptyBody:
            res.body.clear();
            break;
        case Fault::Kind::Garbage:
            // The status and content type stay as the handler set them, so a client meets the bad
            // bytes under a normal looking answer.
            res.body = kGarbage;
            break;
        case Fault::Kind::Success:
            // Any success of the handler: the storage form's own is 204.
            if (res.status >= 200 && res.status < 300) res.status = fault.status;
            // A 204 has no body, so a handler's 200 with JSON turned into 204 must lose it.
            if (res.status == 204) res.body.clear();
            break;
        case Fault::Kind::Truncated:
            // Half of a body of 0 or 1 bytes is nothing, so a longer one is put in to have
            // something to cut.
            if (res.body.size() < 2) res.body = kGarbage;
            answer.truncate = true;
            break;
        default:
            break;
    }
    return answer;
}

}  // namespace devservice
