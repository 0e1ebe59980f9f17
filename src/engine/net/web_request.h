#pragma once
// HTTP requests on libcurl's multi interface, driven by the frame loop: the running engine performs
// every started transfer once per frame, in its Input phase, on the main thread.
//
//   auto request = engine::WebRequest::Get(url);
//   request->SetRequestHeader("Authorization", "Bearer " + token);
//   request->SetTimeout(10);
//   co_await request->SendAndWait();             // or: Send(); co_await engine::WaitFor(request);
//   if (request->result() == engine::WebResult::Success) Use(request->downloadHandler().text());
//
// A status of 400 or more is a ProtocolError with the body still delivered; no usable response
// (refused, broken, timed out, aborted) is a ConnectionError; a failure to store the body is a
// DataProcessingError. Redirects are followed for GET only, at most 5. A request still running when
// its last holder lets go (say, the routine awaiting it was stopped) is aborted.
//
// A body larger than its kind's limit (SetBodyKind; engine::ContentLimits) fails the request with a
// DataProcessingError naming the limit: a declared Content-Length at once, a streamed body as soon
// as it passes the limit. A download's partial file is removed.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "engine/net/web_form.h"

struct curl_slist;
struct curl_mime;

namespace engine {

namespace detail {
class WebPump;
}

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// What an answer's body carries, which sets the size it may reach: JSON unless said otherwise.
enum class WebBodyKind { Json, Picture, Archive };

// The body of the response held in memory (empty when it went to a file).
class DownloadHandler {
public:
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    friend class WebRequest;
    std::vector<uint8_t> bytes_;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
    struct Token {};

public:
    using Ptr = std::shared_ptr<WebRequest>;

    static Ptr Get(std::string url);
    static Ptr Delete(std::string url);
    static Ptr Post(std::string url, const WebForm& form);
    static Ptr Post(std::string url, const UrlEncodedForm& form);
    static Ptr Put(std::string url, const WebForm& form);
    static Ptr Put(std::string url, const UrlEncodedForm& form);
    static Ptr Patch(std::string url, const WebForm& form);
    static Ptr Patch(std::string url, const UrlEncodedForm& form);
    // The bytes as the body, with this Content-Type (none when empty).
    static Ptr PostRaw(std::string url, std::span<const uint8_t> body, std::string contentType);
    static Ptr PostRaw(std::string url, std::string_view body, std::string contentType);
    static Ptr PutRaw(std::string url, std::span<const uint8_t> body, std::string contentType);
    static Ptr PutRaw(std::string url, std::string_view body, std::string contentType);
    static Ptr PatchRaw(std::string url, std::span<const uint8_t> body, std::string contentType);
    static Ptr PatchRaw(std::string url, std::string_view body, std::string contentType);
    // A PUT whose raw body is the file at `path`, read while it is sent, without a Content-Type.
    // A file that cannot be read when the request is sent fails it with a DataProcessingError.
    static Ptr PutFile(std::string url, std::filesystem::path path);

    WebRequest(Token, std::string method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before Send. Replaces a header of the same name (case-insensitive); a name or value with a
    // line break, or a name with a colon, is refused with a logged error.
    void SetRequestHeader(std::string_view name, std::string_view value);
    // The URL itself is a credential (a signed storage target): the log shows only its origin.
    void SetUrlSecret() { urlSecret_ = true; }
    // Seconds for the whole transfer; 0 means no limit.
    void SetTimeout(double seconds);
    double timeout() const { return timeout_; }
    // Streams the body into a temporary file beside `path`, moved into place on success and
    // removed on any failure. An error response (400 or more) stays in memory and the file is not
    // written. The folder must exist.
    void DownloadToFile(std::filesystem::path path);
    // Before Send: the kind of body expected, whose limit applies (error bodies included).
    void SetBodyKind(WebBodyKind kind);
    WebBodyKind bodyKind() const { return bodyKind_; }

    // Starts the transfer; it progresses as the engine steps frames.
    void Send();
    // Send, then an awaitable that resumes a routine once the request is done.
    WaitUntil SendAndWait();
    // Stops a request that has not finished: ConnectionError "Request aborted". Harmless after the end.
    void Abort();

    bool isDone() const;
    WebResult result() const { return result_; }
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    const DownloadHandler& downloadHandler() const { return download_; }
    // The first response header of that name (case-insensitive), or empty.
    std::string GetResponseHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const {
        return responseHeaders_;
    }
    float uploadProgress() const { return uploadProgress_; }
    float downloadProgress() const { return downloadProgress_; }
    const std::string& method() const { return method_; }
    const std::string& url() const { return url_; }

    // Waits at most this long for network activity of the running requests (returns at once when
    // none runs). For hosts and tests that step frames as fast as possible.
    static void PollNetwork(double maxSeconds);

private:
    friend class detail::WebPump;
    enum class State { Created, Running, Done };

    static Ptr Make(std::string method, std::string url);
    static Ptr WithBody(std::string method, std::string url, std::span<const uint8_t> body,
                        std::string contentType);
    static Ptr WithForm(std::string method, std::string url, const WebForm& form);

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                          int64_t uploaded);

    bool Configure(std::string* error);
    void Finish(int curlCode);
    void Complete(WebResult result, std::string error);
    void ReleaseTransfer();
    void DiscardTempFile();
    bool OpenUploads(std::string* error);
    std::string DescribeForLog() const;
    std::string UrlForLog() const;

    std::string method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    bool hasBody_ = false;
    std::vector<uint8_t> body_;
    std::string bodyContentType_;
    std::filesystem::path uploadPath_;  // PutFile's body
    std::FILE* uploadFile_ = nullptr;
    bool hasForm_ = false;
    WebForm form_;
    double timeout_ = 0;
    bool urlSecret_ = false;
    std::filesystem::path downloadPath_;
    std::filesystem::path tempPath_;
    std::FILE* file_ = nullptr;
    bool bodyDecided_ = false;
    bool bodyToFile_ = false;
    std::string writeError_;
    WebBodyKind bodyKind_ = WebBodyKind::Json;
    int64_t bodyLimit_ = 0;     // fixed when sent
    int64_t bodyReceived_ = 0;  // of the current response

    void* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    curl_mime* mime_ = nullptr;
    std::array<char, 256> curlError_{};

    State state_ = State::Created;
    WebResult result_ = WebResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::string statusLine_;
    DownloadHandler download_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    float uploadProgress_ = 0;
    float downloadProgress_ = 0;
};

}  // namespace engine
