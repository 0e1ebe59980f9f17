/*
 * Carries one HTTP request from its factory to a final result. Send builds a curl easy handle in
 * Configure and hands it to WebPump; while the pump performs, curl calls OnHeader, OnBody and
 * OnProgress, and at the end Finish turns curl's outcome into a WebResult. Headers, body kind and
 * download path must be set before Send, and state_ only moves forward, ending in Done. A handle
 * that was added to the pump leaves it before ReleaseTransfer frees it. A download goes to a
 * temporary file next to its target and is renamed only on success.
 */
#include "engine/net/web_request.h"

#include "engine/net/curl_library.h"
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/data/content_limits.h"
#include "engine/net/web_pump.h"

namespace engine {
// curl takes callbacks through a variadic call, so the compiler would not notice OnProgress having
// other integer types than curl passes.
static_assert(std::is_same_v<curl_off_t, int64_t>, "progress callback signature");

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The comparison ignores case, so "authorization" is redacted by DescribeForLog as well.
bool IsSecretHeader(std::string_view name) {
    return EqualsIgnoreCase(name, "Authorization") || EqualsIgnoreCase(name, "Proxy-Authorization");
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // curl delivers header lines with their line ending, so CR and LF are cut from the end too.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::string ConnectionErrorText(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "Request timeout";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Cannot resolve proxy";
        case CURLE_URL_MALFORMAT:
            return "Malformed URL";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "Unsupported protocol";
        case CURLE_TOO_MANY_REDIRECTS:
            return "Redirect limit exceeded";
        case CURLE_GOT_NOTHING:
            return "Received no data in response";
        case CURLE_SEND_ERROR:
            return "Failed to transmit data";
        case CURLE_RECV_ERROR:
            return "Failed to receive data";
        case CURLE_PARTIAL_FILE:
            return "Connection closed before the response was complete";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return "Unable to complete SSL connection";
        default:
            return std::string("Network error: ") + curl::curl_easy_strerror(code);
    }
}

// Returning 0 tells curl that the upload has reached its end.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

// Used by Finish when the server sent no reason phrase; for a code not listed, the message ends
// after the number.
std::string StandardReason(long code) {
    switch (code) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

// Send stores the result in bodyLimit_, so a later change of the content limits does not affect a
// request already running.
int64_t BodyLimit(WebBodyKind kind) {
    const ContentLimits limits = contentLimits();
    switch (kind) {
        case WebBodyKind::Picture:
            return limits.maxPictureAnswerBytes;
        case WebBodyKind::Archive:
            return limits.maxArchiveAnswerBytes;
        case WebBodyKind::Json:
        default:
            return limits.maxJsonAnswerBytes;
    }
}

std::string LimitText(WebBodyKind kind, int64_t limit) {
    const char* what = kind == WebBodyKind::Picture   ? "a picture"
                       : kind == WebBodyKind::Archive ? "an archive"
                                                      : "a JSON answer";
    constexpr int64_t kKb = 1024, kMb = kKb * kKb;
    // A larger unit is used only when it divides evenly, so the text never rounds: 5242880 gives
    // "5 MB", 1572864 gives "1536 KB" and 1500 gives "1500 bytes".
    const std::string size = limit >= kMb && limit % kMb == 0   ? std::to_string(limit / kMb) + " MB"
                             : limit >= kKb && limit % kKb == 0 ? std::to_string(limit / kKb) + " KB"
                                                                : std::to_string(limit) + " bytes";
    return "The answer is larger than the " + size + " allowed for " + what;
}

}  // namespace

// ---- factories ----

WebRequest::WebRequest(Token, std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

// Requests are created inside a shared_ptr because SendAndWait calls shared_from_this, which needs
// an existing owner.
WebRequest::Ptr WebRequest::Make(std::string method, std::string url) {
    return std::make_shared<WebRequest>(Token{}, std::move(method), std::move(url));
}

WebRequest::Ptr WebRequest::WithBody(std::string method, std::string url, std::span<const uint8_t> body,
                                     std::string contentType) {
    auto r = Make(std::move(method), std::move(url));
    r->hasBody_ = true;
    // The bytes are copied because curl later reads them straight from body_ for as long as the
    // transfer runs; the caller's buffer need only last for this call.
    r->body_.assign(body.begin(), body.end());
    r->bodyContentType_ = std::move(contentType);
    return r;
}

WebRequest::Ptr WebRequest::WithForm(std::string method, std::string url, const WebForm& form) {
    auto r = Make(std::move(method), std::move(url));
    r->hasForm_ = true;
    // A copy, so changes the caller makes to the form afterwards do not reach this request.
    r->form_ = form;
    return r;
}

namespace {
std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
constexpr const char* kUrlEncoded = "application/x-www-form-urlencoded";
}  // namespace

WebRequest::Ptr WebRequest::Get(std::string url) { return Make("GET", std::move(url)); }
WebRequest::Ptr WebRequest::Delete(std::string url) { return Make("DELETE", std::move(url)); }
WebRequest::Ptr WebRequest::Post(std::string url, const WebForm& form) {
    return WithForm("POST", std::move(url), form);
}
WebRequest::Ptr WebRequest::Put(std::string url, const WebForm& form) {
    return WithForm("PUT", std::move(url), form);
}
WebRequest::Ptr WebRequest::Patch(std::string url, const WebForm& form) {
    return WithForm("PATCH", std::move(url), form);
}
WebRequest::Ptr WebRequest::Post(std::string url, const UrlEncodedForm& form) {
    // The temporary string from Encode lives until the full expression ends, and WithBody has
    // copied its bytes by then.
    return WithBody("POST", std::move(url), Bytes(form.Encode()), kUrlEncoded);
}
WebRequest::Ptr WebRequest::Put(std::string url, const UrlEncodedForm& form) {
    return WithBody("PUT", std::move(url), Bytes(form.Encode()), kUrlEncoded);
}
WebRequest::Ptr WebRequest::Patch(std::string url, const UrlEncodedForm& form) {
    return WithBody("PATCH", std::move(url), Bytes(form.Encode()), kUrlEncoded);
}
WebRequest::Ptr WebRequest::PostRaw(std::string url, std::span<const uint8_t> body, std::string contentType) {
    return WithBody("POST", std::move(url), body, std::move(contentType));
}
WebRequest::Ptr WebRequest::PostRaw(std::string url, std::string_view body, std::string contentType) {
    return WithBody("POST", std::move(url), Bytes(body), std::move(contentType));
}
WebRequest::Ptr WebRequest::PutRaw(std::string url, std::span<const uint8_t> body, std::string contentType) {
    return WithBody("PUT", std::move(url), body, std::move(contentType));
}
WebRequest::Ptr WebRequest::PutRaw(std::string url, std::string_view body, std::string contentType) {
    return WithBody("PUT", std::move(url), Bytes(body), std::move(contentType));
}
WebRequest::Ptr WebRequest::PatchRaw(std::string url, std::span<const uint8_t> body,
                                     std::string contentType) {
    return WithBody("PATCH", std::move(url), body, std::move(contentType));
}
WebRequest::Ptr WebRequest::PatchRaw(std::string url, std::string_view body, std::string contentType) {
    return WithBody("PATCH", std::move(url), Bytes(body), std::move(contentType));
}

// Only the path is kept here; OpenUploads opens the file during Send.
WebRequest::Ptr WebRequest::PutFile(std::string url, std::filesystem::path path) {
    auto r = Make("PUT", std::move(url));
    r->uploadPath_ = std::move(path);
    return r;
}

// The pump holds no shared_ptr, so dropping the last one during a transfer lands here. Without
// Remove, curl would keep a handle whose private pointer leads to a destroyed request.
WebRequest::~WebRequest() {
    if (state_ == State::Running) {
        Log::Info("web: " + method_ + " " + UrlForLog() + " dropped while running; aborted");
        detail::WebPump::Remove(*this);
        ReleaseTransfer();
        DiscardTempFile();
    }
    ReleaseTransfer();
}

// ---- set-up ----

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (state_ != State::Created) {
        Log::Error("web: header '" + std::string(name) + "' set after the request was sent; ignored");
        return;
    }
    // A line break in a name or value would end the header and start another one, and a colon or
    // space in the name would change how the line is read. A rejected header is only logged; the
    // request can still be sent without it.
    auto bad = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (name.empty() || bad(name) || bad(value) || name.find(':') != std::string_view::npos ||
        name.find(' ') != std::string_view::npos) {
        Log::Error("web: invalid request header name or value for '" + std::string(name) + "'; ignored");
        return;
    }
    // Setting a name again replaces its value, ignoring case: "accept" followed by "Accept" keeps
    // one entry with the first spelling and the second value.
    for (auto& [n, v] : requestHeaders_) {
        if (EqualsIgnoreCase(n, name)) {
            v = std::string(value);
            return;
        }
    }
    requestHeaders_.emplace_back(std::string(name), std::string(value));
}

void WebRequest::SetBodyKind(WebBodyKind kind) {
    // Send turns the kind into bodyLimit_ once, so a later change would have no effect on the
    // limit.
    if (state_ != State::Created) {
        Log::Error("web: body kind set after the request was sent; ignored");
        return;
    }
    bodyKind_ = kind;
}

// Zero and negative values both mean no timeout. Otherwise the time covers the whole transfer, not
// just the connection.
void WebRequest::SetTimeout(double seconds) { timeout_ = seconds > 0 ? seconds : 0; }

void WebRequest::DownloadToFile(std::filesystem::path path) {
    if (state_ != State::Created) {
        Log::Error("web: download file set after the request was sent; ignored");
        return;
    }
    // With an empty path the answer stays in memory.
    downloadPath_ = std::move(path);
}

// On failure, whatever was acquired so far stays in the members, so the caller must run
// ReleaseTransfer and DiscardTempFile, as Send does.
bool WebRequest::Configure(std::string* error) {
    if (!curl::Load(error)) return false;
    CURL* h = curl::curl_easy_init();
    if (!h) {
        *error = "Cannot create the network client";
        return false;
    }
    easy_ = h;
    curl::curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
    // Perform reads this pointer back to find the request that a finished handle belongs to.
    curl::curl_easy_setopt(h, CURLOPT_PRIVATE, this);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl::curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // curl keeps this pointer and writes into it during the transfer, so curlError_ must outlive
    // the handle; Finish reads the text.
    curl::curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curlError_.data());
    // The first URL and redirects are held to the same two schemes; others, such as file, end as
    // an unsupported protocol.
    curl::curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl::curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl::curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl::curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl::curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl::curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl::curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
    curl::curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    // Progress callbacks are off by default in curl, and OnProgress would not be called without
    // this.
    curl::curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (timeout_ > 0) {
        // curl reads 0 as no timeout, so a tiny value such as 0.0004 s, which truncates to 0,
        // becomes 1 ms.
        long ms = static_cast<long>(timeout_ * 1000.0);
        curl::curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms < 1 ? 1L : ms);
    }
    // Only GET follows redirects, at most five. For other methods the 3xx answer itself is the
    // result, and as it is below 400, Finish reports it as Success.
    if (method_ == "GET") {
        curl::curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        curl::curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl::curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    } else {
        curl::curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    }

    auto userHas = [this](std::string_view name) {
        for (auto& [n, v] : requestHeaders_)
            if (EqualsIgnoreCase(n, name)) return true;
        return false;
    };
    std::vector<std::string> lines;
    // Must come before the body set-up, which hands the uploadFile_ opened here to curl.
    if (!OpenUploads(error)) return false;
    if (!uploadPath_.empty()) {
        curl::curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl::curl_easy_setopt(h, CURLOPT_READDATA, uploadFile_);
        curl::curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadUpload);
        std::error_code ec;
        const auto size = std::filesystem::file_size(uploadPath_, ec);
        curl::curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(ec ? 0 : size));
    } else if (hasForm_) {
        mime_ = curl::curl_mime_init(h);
        for (const auto& s : form_.sections()) {
            curl_mimepart* part = curl::curl_mime_addpart(mime_);
            curl::curl_mime_name(part, s.name.c_str());
            if (s.path.empty()) {
                curl::curl_mime_data(part, reinterpret_cast<const char*>(s.data.data()), s.data.size());
            } else if (curl::curl_mime_filedata(part, s.path.c_str()) != CURLE_OK) {
                *error = "Cannot read " + s.path.string();
                return false;
            }
            // curl_mime_filedata gives the part a file name taken from the path, so the chosen
            // name has to be set after it.
            if (s.isFile) {
                curl::curl_mime_filename(part, s.fileName.c_str());
                curl::curl_mime_type(part, s.mimeType.c_str());
            }
        }
        curl::curl_easy_setopt(h, CURLOPT_MIMEPOST, mime_);
        // CURLOPT_MIMEPOST makes the request a POST; the custom request replaces the verb and
        // leaves the body handling alone.
        if (method_ != "POST") curl::curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method_.c_str());
    } else if (hasBody_) {
        static const char kEmpty[] = "";
        // The explicit size lets the body contain zero bytes; otherwise curl would measure it as a
        // C string. An empty vector may return a null data(), which curl would take as a request
        // to read the body through a callback, hence the non-null stand-by pointer.
        curl::curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl::curl_easy_setopt(h, CURLOPT_POSTFIELDS,
                         body_.empty() ? kEmpty : reinterpret_cast<const char*>(body_.data()));
        if (method_ != "POST") curl::curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method_.c_str());
        // curl would otherwise claim a url-encoded body.
        if (!userHas("Content-Type"))
            lines.push_back(bodyContentType_.empty() ? "Content-Type:" : "Content-Type: " + bodyContentType_);
    } else if (method_ != "GET") {
        curl::curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method_.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    if (!userHas("Expect")) lines.push_back("Expect:");
    for (auto& [n, v] : requestHeaders_) {
        // "Name;" is curl's way to send a header with an empty value.
        lines.push_back(v.empty() ? n + ";" : n + ": " + v);
    }
    for (auto& line : lines) {
        // On failure curl returns null and leaves the old list intact, so headerList_ is
        // overwritten only after the check and can still be freed.
        curl_slist* next = curl::curl_slist_append(headerList_, line.c_str());
        if (!next) {
            *error = "Out of memory";
            return false;
        }
        headerList_ = next;
    }
    // curl does not copy the list, so it must stay allocated until the handle is cleaned up.
    curl::curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList_);

    if (!downloadPath_.empty()) {
        static std::atomic<unsigned> counter{0};
        int fd = -1;
        // A name that is already taken moves on to the next counter value, up to 16 times; other
        // errors stop at once. With process id 812 and counter 0, "clip.mp4" becomes
        // "clip.mp4.part-812-0". Staying in the target's directory lets the final rename work
        // without copying.
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
            tempPath_ = downloadPath_;
            tempPath_ += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
            // O_EXCL makes the open fail if the name exists, so a file that belongs to something
            // else is never overwritten.
            fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            *error = "Cannot create " + downloadPath_.string() + ": " + std::strerror(errno);
            // Nothing was created, and a path left here would make DiscardTempFile delete another
            // owner's file.
            tempPath_.clear();
            return false;
        }
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            DiscardTempFile();
            *error = "Cannot create " + downloadPath_.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Every file the body streams from must be a readable regular file now, not halfway through.
bool WebRequest::OpenUploads(std::string* error) {
    auto readable = [](const std::filesystem::path& path) {
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
    };
    // Form files are only checked here, because curl opens them itself when it reaches their part;
    // the single upload file is opened below and kept open.
    if (hasForm_) {
        for (const auto& s : form_.sections()) {
            if (!s.path.empty() && !readable(s.path)) {
                *error = "Cannot read " + s.path.string();
                return false;
            }
        }
    }
    if (uploadPath_.empty()) return true;
    if (readable(uploadPath_)) uploadFile_ = std::fopen(uploadPath_.c_str(), "rbe");
    if (!uploadFile_) {
        *error = "Cannot read " + uploadPath_.string();
        return false;
    }
    return true;
}

// Failures to start do not throw: the request is already Done with its error text when this
// returns. Set-up problems give DataProcessingError, a refusal by the pump ConnectionError.
void WebRequest::Send() {
    if (state_ != State::Created) {
        Log::Error("web: " + method_ + " " + url_ + " was already sent; ignored");
        return;
    }
    state_ = State::Running;
    bodyLimit_ = BodyLimit(bodyKind_);
    std::string error;
    if (!Configure(&error)) {
        ReleaseTransfer();
        DiscardTempFile();
        Complete(WebResult::DataProcessingError, std::move(error));
        return;
    }
    // When Add fails the handle is not in the multi handle, so it can be freed without Remove.
    if (!detail::WebPump::Add(*this, &error)) {
        ReleaseTransfer();
        DiscardTempFile();
        Complete(WebResult::ConnectionError, std::move(error));
        return;
    }
    Log::Info("web: " + DescribeForLog());
}

// If Send fails at once, the wait starts on a request that is already done.
WaitUntil WebRequest::SendAndWait() {
    Send();
    return WaitFor(shared_from_this());
}

// A finished request keeps its result. One that was never sent is completed as aborted too, and a
// later Send is then ignored.
void WebRequest::Abort() {
    if (state_ == State::Done) return;
    if (state_ == State::Running) {
        detail::WebPump::Remove(*this);
        ReleaseTransfer();
        DiscardTempFile();
    }
    Complete(WebResult::ConnectionError, "Request aborted");
}

bool WebRequest::isDone() const {
    // A request started under an earlier engine keeps moving under the current one.
    if (state_ == State::Running) detail::WebPump::EnsureHook();
    return state_ == State::Done;
}

// Returns the first match when a header repeats; a missing header and one with an empty value both
// give an empty string.
std::string WebRequest::GetResponseHeader(std::string_view name) const {
    for (auto& [n, v] : responseHeaders_)
        if (EqualsIgnoreCase(n, name)) return v;
    return {};
}

void WebRequest::PollNetwork(double maxSeconds) { detail::WebPump::Poll(maxSeconds); }

// ---- transfer callbacks (inside curl_multi_perform, on the main thread) ----

size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    size_t n = size * count;
    // The destination is chosen at the first chunk, when the status is known.
    if (!r->bodyDecided_) {
        r->bodyDecided_ = true;
        long code = 0;
        curl::curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_RESPONSE_CODE, &code);
        // The body of an error answer goes to memory even if a download file was set, so the
        // server's message can be read and never lands in the file.
        r->bodyToFile_ = r->file_ && code < 400;
        curl_off_t declared = -1;
        curl::curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
        // An undeclared length is -1 and passes this test; the running count below still holds the
        // answer to the limit.
        if (declared > r->bodyLimit_) {
            r->writeError_ = LimitText(r->bodyKind_, r->bodyLimit_);
            return 0;
        }
    }
    // Comparing with the remaining room avoids overflow in a sum. With a limit of 100 and 90
    // received, a chunk of 10 is accepted and one of 11 is refused before any of it is stored.
    if (static_cast<int64_t>(n) > r->bodyLimit_ - r->bodyReceived_) {
        r->writeError_ = LimitText(r->bodyKind_, r->bodyLimit_);
        return 0;
    }
    r->bodyReceived_ += static_cast<int64_t>(n);
    if (r->bodyToFile_) {
        if (std::fwrite(data, 1, n, r->file_) != n) {
            r->writeError_ = "Cannot write " + r->downloadPath_.string() + ": " + std::strerror(errno);
            return 0;
        }
    } else {
        r->download_.bytes_.insert(r->download_.bytes_.end(), data, data + n);
    }
    return n;
}

size_t WebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or an interim 100): start over.
        r->responseHeaders_.clear();
        r->bodyReceived_ = 0;
        r->statusLine_ = std::string(Trim(line));
        return n;
    }
    // Only the first colon separates, so "Host: a:80" gives the value "a:80". The blank line that
    // ends the headers has no colon and is dropped.
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        r->responseHeaders_.emplace_back(std::string(Trim(line.substr(0, colon))),
                                         std::string(Trim(line.substr(colon + 1))));
    }
    return n;
}

int WebRequest::OnProgress(void* self, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                           int64_t uploaded) {
    auto* r = static_cast<WebRequest*>(self);
    // curl reports a total of 0 while the size is unknown; the test avoids a division by zero and
    // leaves the progress as it was.
    if (downloadTotal > 0) r->downloadProgress_ = static_cast<float>(downloaded) / downloadTotal;
    if (uploadTotal > 0) r->uploadProgress_ = static_cast<float>(uploaded) / uploadTotal;
    // Any other plain value would make curl abort the transfer.
    return 0;
}

// ---- completion ----

void WebRequest::Finish(int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    CURL* h = static_cast<CURL*>(easy_);
    // The status code and error text must be taken before ReleaseTransfer, because the handle is
    // gone after it.
    curl::curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &responseCode_);
    std::string curlDetail = curlError_.data();
    detail::WebPump::Remove(*this);
    ReleaseTransfer();

    WebResult result;
    std::string error;
    // curl counts an HTTP error status as a completed transfer, so codes from 400 up have to be
    // told apart here.
    if (code == CURLE_OK && responseCode_ >= 400) {
        result = WebResult::ProtocolError;
        error = statusLine_;
        // An HTTP/2 status line has no reason phrase.
        if (error.empty() || error.find(' ', error.find(' ') + 1) == std::string::npos) {
            // "HTTP/2 404" has no second space, so the message becomes "HTTP/1.1 404 Not Found".
            std::string reason = StandardReason(responseCode_);
            error = "HTTP/1.1 " + std::to_string(responseCode_) + (reason.empty() ? "" : " " + reason);
        }
    } else if (code == CURLE_OK) {
        result = WebResult::Success;
    } else if (code == CURLE_WRITE_ERROR && !writeError_.empty()) {
        // OnBody stopped the transfer itself, over the size limit or a failed file write, and its
        // text says more than curl's code.
        result = WebResult::DataProcessingError;
        error = writeError_;
    } else {
        result = WebResult::ConnectionError;
        error = ConnectionErrorText(code);
        if (!curlDetail.empty() && !urlSecret_) Log::Info("web: " + method_ + " " + url_ + ": " + curlDetail);
    }

    if (file_) {
        // The data is forced to disk before the rename, so the final name does not appear ahead of
        // its contents.
        bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
        int savedErrno = errno;
        // fclose stands first so that it runs even when the flush failed; its own failure counts
        // as well.
        flushed = std::fclose(file_) == 0 && flushed;
        file_ = nullptr;
        if (result == WebResult::Success && !flushed) {
            result = WebResult::DataProcessingError;
            error = "Cannot write " + downloadPath_.string() + ": " + std::strerror(savedErrno);
        }
        if (result == WebResult::Success) {
            // rename replaces an existing target in one step, so a reader sees either the old file
            // or the complete new one.
            if (::rename(tempPath_.c_str(), downloadPath_.c_str()) != 0) {
                result = WebResult::DataProcessingError;
                error = "Cannot move the download into place at " + downloadPath_.string() + ": " +
                        std::strerror(errno);
                DiscardTempFile();
            } else {
                tempPath_.clear();
            }
        } else {
            // A failed transfer or an error status removes only the temporary file; a file already
            // at the target stays untouched.
            DiscardTempFile();
        }
    }
    if (result == WebResult::Success || result == WebResult::ProtocolError) {
        // An answer without a declared length never moved the progress, so both values are set to
        // the end here.
        uploadProgress_ = 1;
        downloadProgress_ = 1;
    }
    Complete(result, std::move(error));
}

// Every path that ends in Done passes through here, after the transfer's resources have been
// released; failures, aborts included, are logged as warnings.
void WebRequest::Complete(WebResult result, std::string error) {
    state_ = State::Done;
    result_ = result;
    error_ = std::move(error);
    if (result_ != WebResult::Success) Log::Warning("web: " + DescribeForLog() + " failed: " + error_);
}

// The handle goes first because it still refers to the MIME parts, the header list and the upload
// file. Each pointer is cleared, so repeated calls do nothing.
void WebRequest::ReleaseTransfer() {
    if (easy_) {
        curl::curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (mime_) {
        curl::curl_mime_free(mime_);
        mime_ = nullptr;
    }
    if (headerList_) {
        curl::curl_slist_free_all(headerList_);
        headerList_ = nullptr;
    }
    if (uploadFile_) {
        std::fclose(uploadFile_);
        uploadFile_ = nullptr;
    }
}

// Has nothing to do after a successful download, because Finish has cleared both file_ and
// tempPath_ by then.
void WebRequest::DiscardTempFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

std::string WebRequest::UrlForLog() const {
    if (!urlSecret_) return url_;
    const size_t scheme = url_.find("://");
    // The search starts three characters on, past the slashes of "://", so the scheme and host
    // stay in the log and the path, query and fragment are replaced.
    const size_t path = scheme == std::string::npos ? std::string::npos : url_.find_first_of("/?#", scheme + 3);
    return url_.substr(0, path) + "/<signed>";
}

// Send and Complete both log this text, so anything added here shows up in the logs for started
// and failed requests.
std::string WebRequest::DescribeForLog() const {
    std::string text = method_ + " " + UrlForLog();
    if (!requestHeaders_.empty()) {
        text += " [";
        bool first = true;
        for (auto& [n, v] : requestHeaders_) {
            if (!first) text += ", ";
            first = false;
            text += n + ": " + (IsSecretHeader(n) ? std::string("<redacted>") : v);
        }
        text += "]";
    }
    return text;
}

}  // namespace engine
